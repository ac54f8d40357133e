// zolt-cli request resend: the resend request for processed guides, each
// guide given with its employer, payment date and typed line, checked as the
// window checks them and written and sealed as the window writes them, with
// the save dialog answered by --output (and --name).
#include "files/out/unSolicitacaoReenvio.h"
#include "shell/Conversions.h"
#include "shell/Dates.h"
#include "tools/cli/Cli.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

const char* const kResendUsage =
    "uso: zolt-cli [--home PASTA] request resend --output PASTA --guide GUIA [--guide GUIA ...]\n"
    "                                            [--name ARQUIVO] [--json]\n"
    "\n"
    "Gera a solicitação de reenvio de guias processadas na MOLVI com as guias dadas,\n"
    "na ordem dada, registra o arquivo e grava o envelope em PASTA. Cada guia passa\n"
    "pelas verificações da janela; uma guia recusada mostra a mensagem \"SP\" e nada\n"
    "é gravado.\n"
    "  --output PASTA     pasta do envelope\n"
    "  --guide GUIA       TIPO:INSCRICAO:DD/MM/AAAA:LINHA_DIGITAVEL\n"
    "                     TIPO 1 = CNPJ, 2 = CEI; INSCRICAO com ou sem a máscara;\n"
    "                     a data de pagamento da guia; a linha digitável de 48\n"
    "                     dígitos, com brancos, pontos ou hífens entre eles\n"
    "                     (ex.: 1:12.345.678/0001-95:15/12/2026:85800000012 7 ...)\n"
    "  --name ARQUIVO     nome do envelope (padrão GuiaZOLT.ZKF); um arquivo que já\n"
    "                     existe na pasta não é substituído\n"
    "  --json             resultado em JSON\n";

// The save dialog answered with one path; everything else goes on to the
// interaction installed before. The window's dialog asks before replacing a
// file; here nobody can answer, and an envelope of the same name may be a
// termination file's: a path that exists is not chosen, as if cancelled.
class SaveAs final : public IUserInteraction {
public:
    explicit SaveAs(QString path) : path_(std::move(path)), previous_(Interaction()) { SetInteraction(this); }
    ~SaveAs() override { SetInteraction(&previous_); }
    SaveAs(const SaveAs&) = delete;
    SaveAs& operator=(const SaveAs&) = delete;

    int MessageDialog(const QString& text, DialogKind kind, unsigned buttonSet, int defaultButton) override
    {
        return previous_.MessageDialog(text, kind, buttonSet, defaultButton);
    }
    void SystemMessageBox(const QString& text, const QString& caption, DialogKind icon) override
    {
        previous_.SystemMessageBox(text, caption, icon);
    }
    QString SaveFileName(const QString&, const QString&, const QString&, const QString&) override
    {
        return QFileInfo::exists(path_) ? QString() : path_;
    }

private:
    QString path_;
    IUserInteraction& previous_;
};

// The inscription as a number with the type's places: the leading zeros
// may be left out, or given beyond them as the file writes a CEI. Anything
// that is not digits and mask literals goes as it is, for the check to
// refuse.
QString InscriptionOfOption(int type, const QString& text)
{
    const QString digits = DigitsOnly(text);
    QString bare = text;
    for (const QChar c : {QLatin1Char('.'), QLatin1Char('/'), QLatin1Char('-')})
        bare.remove(c);
    if (digits.isEmpty() || bare != digits || (type != 1 && type != 2))
        return text;
    QString number = digits;
    while (number.size() > 1 && number.startsWith(QLatin1Char('0')))
        number.remove(0, 1);
    const int width = type == 1 ? reenvio::kCnpjDigits : reenvio::kCeiDigits;
    return number.size() <= width ? PadLeftZeros(number, width) : digits;
}

// "TYPE:INSCRIPTION:DD/MM/YYYY:TYPED_LINE"; nothing when the option is not
// four fields. The fields themselves are the checks' to judge.
std::optional<reenvio::TGuiaReenvio> ParseGuide(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 4)
        return std::nullopt;
    reenvio::TGuiaReenvio guide;
    const QString type = parts[0].trimmed();
    guide.inscriptionType = type == QLatin1String("1") ? 1 : type == QLatin1String("2") ? 2 : 0;
    guide.inscription = InscriptionOfOption(guide.inscriptionType, parts[1].trimmed());
    const QString date = parts[2].trimmed();
    if (date.isEmpty())
        guide.paymentDate = TDateTime::Null();
    else if (const auto parsed = cli::ParseDateOption(date))
        guide.paymentDate = *parsed;
    else
        guide.paymentDate = TDateTime::Invalid();
    guide.typedLine = parts[3].trimmed();
    return guide;
}

} // namespace

int RunRequestResend(const QStringList& arguments)
{
    cli::Options options(kResendUsage);
    const QCommandLineOption output(QStringLiteral("output"), QString(), QStringLiteral("pasta"));
    const QCommandLineOption guideOption(QStringLiteral("guide"), QString(), QStringLiteral("guia"));
    const QCommandLineOption nameOption(QStringLiteral("name"), QString(), QStringLiteral("arquivo"));
    const QCommandLineOption json(QStringLiteral("json"));
    options.Add(output);
    options.Add(guideOption);
    options.Add(nameOption);
    options.Add(json);
    if (const auto status = options.Parse(arguments))
        return *status;
    const QString folder = options.Value(output);
    if (folder.isEmpty())
        return options.Fail(QStringLiteral("falta --output PASTA"));
    if (!QDir(folder).exists())
        return options.Fail(QStringLiteral("a pasta de --output não existe: ") + folder);
    const QString name =
        options.IsSet(nameOption) ? options.Value(nameOption) : TSolicitacaoReenvio::EnvelopeFileName();
    if (name.trimmed().isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".") ||
        name == QLatin1String(".."))
        return options.Fail(QStringLiteral("nome de envelope inválido (um nome de arquivo, sem pasta): ") + name);
    const QStringList given = options.Values(guideOption);
    if (given.isEmpty())
        return options.Fail(QStringLiteral("falta ao menos uma --guide TIPO:INSCRICAO:DD/MM/AAAA:LINHA_DIGITAVEL"));
    std::vector<reenvio::TGuiaReenvio> guides;
    for (const QString& text : given) {
        const auto guide = ParseGuide(text);
        if (!guide)
            return options.Fail(QStringLiteral("guia inválida (use TIPO:INSCRICAO:DD/MM/AAAA:LINHA_DIGITAVEL): ") +
                                text);
        guides.push_back(*guide);
    }
    const QString path = QDir(folder).absoluteFilePath(name);

    return cli::WithDatabase([&] {
        const bool asJson = options.IsSet(json);
        SaveAs save(path);
        TSolicitacaoReenvio request;
        const bool requested = request.Request(guides);
        if (!requested && request.Cancelled()) {
            if (asJson)
                cli::PrintJson(
                    QJsonObject{{QStringLiteral("requested"), false}, {QStringLiteral("result"), QString()}});
            std::fprintf(stderr, "zolt-cli: já existe %s; nada foi gravado (use --name ou outra pasta)\n",
                         path.toUtf8().constData());
            return cli::kFailed;
        }
        if (!requested) {
            const QString code = request.LastResult();
            const int refused = request.RefusedGuide();
            if (asJson) {
                QJsonObject result{{QStringLiteral("requested"), false}, {QStringLiteral("result"), code}};
                if (refused >= 0)
                    result.insert(QStringLiteral("guide"), refused + 1);
                cli::PrintJson(result);
            }
            if (refused >= 0)
                std::fprintf(stderr, "zolt-cli: guia %d recusada (%s)\n", refused + 1,
                             given.at(refused).toUtf8().constData());
            else if (code == QLatin1String("0088"))
                // Guides were given: what is missing is the header's party.
                std::fputs("zolt-cli: nenhum responsável cadastrado para o cabeçalho do arquivo\n", stderr);
            else
                std::fprintf(stderr, "zolt-cli: solicitação de reenvio não gerada (%s)\n", code.toUtf8().constData());
            if (!code.isEmpty())
                cli::PrintMessage(QStringLiteral("SP") + code);
            return cli::kFailed;
        }
        if (asJson)
            cli::PrintJson(QJsonObject{{QStringLiteral("requested"), true},
                                       {QStringLiteral("envelope"), request.SavedFile()},
                                       {QStringLiteral("file_identifier"), request.FileIdentifier()},
                                       {QStringLiteral("guides"), static_cast<int>(guides.size())}});
        else
            cli::Print(QStringLiteral("Envelope: ") + request.SavedFile() + QStringLiteral("\nIdentificador: ") +
                       request.FileIdentifier() + QStringLiteral("\nGuias: ") + QString::number(guides.size()) +
                       QStringLiteral("\n"));
        return cli::kDone;
    });
}
