// zolt-cli report files: the lists of the files generated for the bank (the
// termination files, the resend and the balance requests), as PDF.
#include "files/out/unProtocolo.h"
#include "reports/RelArquivos.h"
#include "reports/paint/BandedReport.h"
#include "shell/Conversions.h"
#include "tools/cli/Cli.h"
#include "tools/cli/ReportOutput.h"

#include <QRegularExpression>

namespace {

// Usage text handed to cli::Options. The option names and the --type values 3, 6, 7 and 9 listed
// here must stay in step with the checks in RunReportFiles.
const char* const kFilesUsage =
    "uso: zolt-cli [--home PASTA] report files --pdf ARQUIVO --type 3|6|7|9 [--protocol P]\n"
    "                                          [--file-id ID] [--employer TIPO:INSCRICAO]\n"
    "\n"
    "Grava em PDF a relação dos arquivos gerados para envio à MOLVI de um tipo:\n"
    "3 (e 9) os arquivos rescisórios com seus trabalhadores e o total recolhido,\n"
    "6 as solicitações de reenvio com as guias pedidas, 7 as solicitações de saldo\n"
    "rescisório com os trabalhadores pedidos.\n"
    "Sem dados para o relatório: a mensagem RE0086 e a saída 1.\n"
    "  --pdf ARQUIVO            arquivo PDF a gravar\n"
    "  --type N                 tipo de arquivo: 3, 6, 7 ou 9\n"
    "  --protocol P             só o arquivo com esse protocolo (com ou sem os pontos)\n"
    "  --file-id ID             só o arquivo com esse identificador (30 dígitos)\n"
    "  --employer TIPO:INSCR.   só esse empregador (tipo 1 CNPJ, 2 CEI)\n";

// Takes the selection by value so it can fill in the protocol itself. With only --file-id given,
// the protocol is looked up first. If the lookup finds nothing and returns an empty message code,
// the selection goes on with the identifier alone.
int Write(TSelecaoArquivos selection, const QString& pdf)
{
    // A file asked for by its identifier is listed under its own protocol,
    // so that a file the bank received is called sent.
    if (!selection.fileIdentifier.isEmpty() && selection.protocol.isEmpty()) {
        TProtocolo registry;
        // Load must come before LoadFromRecord, which is what fills protocolNumber. The number is
        // trimmed and its dots removed, the same form RunReportFiles gives --protocol.
        if (registry.Load(selection.fileIdentifier)) {
            registry.LoadFromRecord();
            selection.protocol = RemoveDots(registry.protocolNumber.trimmed());
        } else if (!registry.MessageCode().isEmpty()) {
            // An unknown identifier that carries a message code ends here, as "RE" plus that code,
            // before any report is built.
            return cli::NothingToPrint(registry.MessageCode());
        }
    }
    QString code;
    // Build writes its message code into code. A missing model then prints "RE" plus that code, or
    // RE0086 when the code is empty.
    std::optional<TReportModel> model = rel_arquivos::Build(selection, code);
    return cli::WriteListReport(std::move(model), code, pdf);
}

} // namespace

int RunReportFiles(const QStringList& arguments)
{
    cli::Options options(kFilesUsage);
    const QCommandLineOption pdf(QStringLiteral("pdf"), QString(), QStringLiteral("arquivo"));
    const QCommandLineOption type(QStringLiteral("type"), QString(), QStringLiteral("n"));
    const QCommandLineOption protocol(QStringLiteral("protocol"), QString(), QStringLiteral("p"));
    const QCommandLineOption fileId(QStringLiteral("file-id"), QString(), QStringLiteral("id"));
    const QCommandLineOption employer(QStringLiteral("employer"), QString(), QStringLiteral("tipo:inscricao"));
    for (const QCommandLineOption& o : {pdf, type, protocol, fileId, employer})
        options.Add(o);
    if (const auto status = options.Parse(arguments, true))
        return *status;
    // Only the first positional word is tolerated; a second one is reported as unexpected.
    const QStringList positional = options.Positional();
    if (positional.size() > 1)
        return options.Fail(QStringLiteral("argumento inesperado: ") + positional.at(1));
    // The emptiness check uses the trimmed value, but the path passed to Write is the untrimmed
    // one.
    if (options.Value(pdf).trimmed().isEmpty())
        return options.Fail(QStringLiteral("falta --pdf"));
    if (!options.IsSet(type))
        return options.Fail(QStringLiteral("falta --type"));
    const QString typeText = options.Value(type).trimmed();
    // The type is compared as text, so "03" or " 3" after trimming pass only if they equal one of
    // the four literals: " 3" passes, "03" fails. That makes the toInt below always succeed.
    if (typeText != QLatin1String("3") && typeText != QLatin1String("6") && typeText != QLatin1String("7") &&
        typeText != QLatin1String("9"))
        return options.Fail(QStringLiteral("--type inválido: ") + options.Value(type));

    TSelecaoArquivos selection;
    selection.fileType = typeText.toInt();
    if (options.IsSet(protocol)) {
        // Dots are removed before the check, so "12.345.678" becomes "12345678" and passes. A
        // value of only dots or spaces becomes empty and fails, because the pattern needs at least
        // one character.
        selection.protocol = RemoveDots(options.Value(protocol)).trimmed();
        static const QRegularExpression allowed(QStringLiteral("^[0-9A-Za-z]+$"));
        if (!allowed.match(selection.protocol).hasMatch())
            return options.Fail(QStringLiteral("--protocol inválido: ") + options.Value(protocol));
    }
    if (options.IsSet(fileId)) {
        selection.fileIdentifier = options.Value(fileId).trimmed();
        // The identifier must be 1 to 30 characters, all digits. For example, "12a" fails because
        // DigitsOnly turns it into "12", which differs from the input.
        if (selection.fileIdentifier.isEmpty() || selection.fileIdentifier.size() > 30 ||
            DigitsOnly(selection.fileIdentifier) != selection.fileIdentifier)
            return options.Fail(QStringLiteral("--file-id inválido: ") + options.Value(fileId));
    }
    if (options.IsSet(employer)) {
        const auto key = cli::ParseEmployerOption(options.Value(employer));
        if (!key)
            return options.Fail(QStringLiteral("--employer inválido: ") + options.Value(employer));
        // Only the inscription number (second) is stored. The type is checked by
        // ParseEmployerOption but not kept in the selection.
        selection.inscriptions.push_back(key->second);
    }
    // SQL-style sort clauses: employers by inscription type, then by number; workers by PIS; all
    // ascending.
    selection.employerOrder << QStringLiteral("EMP.NU_TIPO_INSCRICAO_ENVIO ASC")
                            << QStringLiteral("EMP.NU_INSCRICAO_ENVIO ASC");
    selection.workerOrder << QStringLiteral("TRAB.NU_PIS_ENVIO ASC");
    const QString path = options.Value(pdf);
    // Every option is validated before the database is opened. The lambda captures by reference
    // and passes Write a copy of the selection.
    return cli::WithDatabase([&] { return Write(selection, path); });
}
