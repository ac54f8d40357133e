// Command-line companion of the program for accountants who script their
// work. It runs on the same program folder (ZOLT_HOME, or --home DIR).
//
//   zolt-cli [--home DIR] simulate --payment-date DD/MM/YYYY
//            [--employer TYPE:INSCRIPTION] [--pis PIS] [--json]
//   zolt-cli --help | --version
//
// "simulate" computes every bond that has termination data (or the selected
// ones) at the payment date without storing anything, and prints the four
// parts of each.
#include "calc/unTCalculo.h"
#include "db/unFBUtils.h"
#include "register/unVinculo.h"
#include "shell/Conversions.h"
#include "shell/Dates.h"
#include "shell/Exceptions.h"
#include "shell/ProgramFolder.h"
#include "shell/SqlLiterals.h"
#include "shell/Startup.h"
#include "shell/TerminationSignals.h"
#include "shell/unGlobal.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>
#include <cstdio>
#include <optional>

namespace {

// Exit status, as scripts rely on it.
constexpr int kOperationFailed = 1;
constexpr int kUsageError = 2;
constexpr int kDatabaseError = 3;

const char* const kUsage =
    "uso: zolt-cli [--home PASTA] COMANDO [OPÇÕES]\n"
    "\n"
    "Executa as operações do ZOLT Eletrônica sem janelas, na pasta do programa\n"
    "(--home PASTA, senão $ZOLT_HOME, senão a pasta do programa).\n"
    "\n"
    "Comandos:\n"
    "  simulate --payment-date DD/MM/AAAA [--employer TIPO:INSCRICAO] [--pis PIS] [--json]\n"
    "      calcula as quatro parcelas de cada vínculo com dados de rescisão, sem gravar nada\n"
    "\n"
    "Opções gerais:\n"
    "  --home PASTA   pasta do programa (antes ou depois do comando)\n"
    "  --help         esta ajuda; COMANDO --help mostra a ajuda do comando\n"
    "  --version      versão do programa\n"
    "\n"
    "Situação de saída: 0 concluído; 1 operação recusada ou com falha; 2 uso incorreto;\n"
    "3 a base de dados não pôde ser aberta.\n";

const char* const kSimulateUsage =
    "uso: zolt-cli [--home PASTA] simulate --payment-date DD/MM/AAAA [--employer TIPO:INSCRICAO] [--pis PIS] [--json]\n"
    "\n"
    "Calcula, sem gravar nada, as quatro parcelas de cada vínculo com dados de rescisão\n"
    "(ou dos selecionados) na data de pagamento.\n"
    "  --payment-date DD/MM/AAAA   data de pagamento\n"
    "  --employer TIPO:INSCRICAO   só os vínculos deste empregador (1 = CNPJ, 2 = CEI)\n"
    "  --pis PIS                   só os vínculos deste PIS\n"
    "  --json                      resultado em JSON\n";

struct Options {
    TDateTime payment = TDateTime::Null();
    std::optional<std::pair<int, qint64>> employer;
    qint64 pis = 0;
    bool json = false;
};

int Usage(const QString& problem, const char* usage)
{
    std::fprintf(stderr, "zolt-cli: %s\n%s", problem.toUtf8().constData(), usage);
    return kUsageError;
}

QString Amount(double value)
{
    return FormatPlainAmount(value);
}

QString DateText(TDateTime d)
{
    return d.Value() > 0 ? d.Format(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString JsonString(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\') + QString(c);
        else if (c.unicode() < 0x20)
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out + QLatin1Char('"');
}

struct BondResult {
    TBondKey key;
    bool success = false;
    int errorCode = 0;
    double balanceJam = 0;
    double fineBase = 0;
    double total = 0;
    std::array<TPartRecord, 4> parts{};
};

QString Json(const QList<BondResult>& results)
{
    QStringList bonds;
    for (const BondResult& r : results) {
        QStringList parts;
        for (int i = 0; i < 4; ++i) {
            const TPartRecord& p = r.parts[static_cast<std::size_t>(i)];
            const QString due = p.due.Value() > 0 ? JsonString(DateText(p.due)) : QStringLiteral("null");
            parts << QStringLiteral("{\"part\":%1,\"due_date\":%2,\"deposit\":%3,\"jam\":%4,\"penalty\":%5,"
                                    "\"contribution\":%6,\"contribution_penalty\":%7,\"base\":%8,\"accrued\":%9}")
                         .arg(QString::number(i + 1), due, Amount(p.deposit), Amount(p.jam), Amount(p.penalty),
                              Amount(p.contribution), Amount(p.contributionPenalty), Amount(p.base),
                              Amount(p.accrued));
        }
        // One substitution pass: text put in by one arg() must never be read
        // as a placeholder by the next.
        const QStringList values = {
            QString::number(r.key.employerType),
            JsonString(PadLeftZeros(QString::number(r.key.employerInscription), r.key.employerType == 2 ? 12 : 14)),
            JsonString(PadLeftZeros(QString::number(r.key.pis), 11)),
            QString::number(r.key.category),
            JsonString(DateText(r.key.admission)),
            QLatin1String(r.success ? "true" : "false"),
            QString::number(r.errorCode),
            Amount(r.balanceJam),
            Amount(r.fineBase),
            Amount(r.total),
            QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']'),
        };
        static const char* const names[] = {"employer_type", "employer", "pis",       "category",
                                            "admission",     "success",  "error_code", "balance_jam",
                                            "fine_base",     "total",    "parts"};
        QStringList fields;
        for (std::size_t k = 0; k < std::size(names); ++k)
            fields << QLatin1Char('"') + QLatin1String(names[k]) + QStringLiteral("\":") + values[static_cast<int>(k)];
        bonds << QLatin1Char('{') + fields.join(QLatin1Char(',')) + QLatin1Char('}');
    }
    return QStringLiteral("{\"bonds\":[") + bonds.join(QLatin1Char(',')) + QStringLiteral("]}\n");
}

QString Text(const QList<BondResult>& results)
{
    static const char* const names[] = {"Mês anterior", "Mês da rescisão", "Aviso prévio", "Multa rescisória"};
    QString out;
    QTextStream s(&out);
    for (const BondResult& r : results) {
        s << "Empregador " << r.key.employerType << ':' << r.key.employerInscription << "  PIS "
          << FormatPis(QString::number(r.key.pis)) << "  categoria " << r.key.category << "  admissão "
          << DateText(r.key.admission) << '\n';
        s << "  " << (r.success ? "calculado" : "não calculado") << "  código " << r.errorCode << "  JAM do saldo "
          << FormatAmount(r.balanceJam) << "  base da multa " << FormatAmount(r.fineBase) << "  total "
          << FormatAmount(r.total) << '\n';
        for (int i = 0; i < 4; ++i) {
            const TPartRecord& p = r.parts[static_cast<std::size_t>(i)];
            s << "  " << i + 1 << ' ' << QString::fromUtf8(names[i]).leftJustified(17) << " venc. "
              << (p.due.Value() > 0 ? DateText(p.due) : QStringLiteral("--/--/----")) << "  depósito "
              << FormatAmount(p.deposit) << "  JAM " << FormatAmount(p.jam) << "  multa " << FormatAmount(p.penalty)
              << "  contribuição " << FormatAmount(p.contribution) << "  multa contrib. "
              << FormatAmount(p.contributionPenalty) << "  base " << FormatAmount(p.base) << "  acumulado "
              << FormatAmount(p.accrued) << '\n';
        }
    }
    if (results.isEmpty())
        s << "Nenhum vínculo com dados de rescisão.\n";
    return out;
}

QList<BondResult> Simulate(const Options& o)
{
    QString where;
    if (o.employer)
        where += QStringLiteral(" AND V.NU_TIPO_INSO_EMPRA = %1 AND V.NU_INSCRICAO = %2")
                     .arg(QString::number(o.employer->first), QString::number(o.employer->second));
    if (o.pis > 0)
        where += QStringLiteral(" AND V.NU_PIS = %1").arg(o.pis);
    auto keys = global::Db().Select(
        QStringLiteral("SELECT V.NU_TIPO_INSO_EMPRA, V.NU_INSCRICAO, V.NU_PIS, V.NU_CATEGORIA, V.DT_ADMISSAO_VINCULO "
                       "FROM QDVTBG04_VINCULO_EMPREGATICIO V JOIN QDVTBG06_INFORMACAO_RESCISAO R ON "
                       "R.NU_TIPO_INSO_EMPRA = V.NU_TIPO_INSO_EMPRA AND R.NU_INSCRICAO = V.NU_INSCRICAO AND "
                       "R.NU_PIS = V.NU_PIS AND R.NU_CATEGORIA = V.NU_CATEGORIA AND R.DT_ADMISSAO_VINCULO = "
                       "V.DT_ADMISSAO_VINCULO WHERE 1 = 1") +
        where + QStringLiteral(" ORDER BY 1, 2, 3, 5, 4"));
    QList<BondResult> results;
    TCalculo calculator;
    calculator.SetPaymentDate(o.payment);
    for (keys->First(); !keys->Eof(); keys->Next()) {
        BondResult r;
        r.key = {keys->Fields(0).AsInteger(), keys->Fields(1).AsInt64(), keys->Fields(2).AsInt64(),
                 keys->Fields(3).AsInteger(), keys->Fields(4).AsDateOrNull()};
        TVinculo bond;
        if (bond.LoadByKey(r.key.employerType, r.key.employerInscription, r.key.pis, r.key.category, r.key.admission)) {
            r.success = calculator.Compute(bond);
            r.errorCode = calculator.LastErrorCode();
            r.balanceJam = calculator.BalanceJam();
            r.fineBase = calculator.FineBase();
            r.total = calculator.Total();
            r.parts = calculator.Parts();
        }
        results << r;
    }
    return results;
}

// What the user asked for on the command line, parsed. The parser's own help
// text is English; ours is in Portuguese, like everything the program says.
std::optional<Options> ParseSimulate(const QStringList& arguments, int& status)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption payment(QStringLiteral("payment-date"), QString(), QStringLiteral("data"));
    const QCommandLineOption employer(QStringLiteral("employer"), QString(), QStringLiteral("empregador"));
    const QCommandLineOption pis(QStringLiteral("pis"), QString(), QStringLiteral("pis"));
    const QCommandLineOption json(QStringLiteral("json"));
    parser.addOptions({help, payment, employer, pis, json});
    if (!parser.parse(QStringList{QStringLiteral("zolt-cli")} + arguments)) {
        status = Usage(parser.errorText(), kSimulateUsage);
        return std::nullopt;
    }
    if (parser.isSet(help)) {
        std::fputs(kSimulateUsage, stdout);
        status = 0;
        return std::nullopt;
    }
    if (!parser.positionalArguments().isEmpty()) {
        status = Usage(QStringLiteral("argumento inesperado: ") + parser.positionalArguments().first(), kSimulateUsage);
        return std::nullopt;
    }
    Options o;
    o.json = parser.isSet(json);
    if (!parser.isSet(payment)) {
        status = Usage(QStringLiteral("falta --payment-date"), kSimulateUsage);
        return std::nullopt;
    }
    const QString date = parser.value(payment);
    if (!QRegularExpression(QStringLiteral("^\\d{2}/\\d{2}/\\d{4}$")).match(date).hasMatch() ||
        !ParseDate(date).IsSet()) {
        status = Usage(QStringLiteral("data de pagamento inválida: ") + date, kSimulateUsage);
        return std::nullopt;
    }
    o.payment = ParseDate(date);
    if (parser.isSet(employer)) {
        const QString v = parser.value(employer);
        const QStringList parts = v.split(QLatin1Char(':'));
        const int type = parts.size() == 2 ? ToInt(parts[0]) : 0;
        const qint64 inscription = parts.size() == 2 ? ToInt64(DigitsOnly(parts[1])) : 0;
        if ((type != 1 && type != 2) || inscription <= 0) {
            status = Usage(QStringLiteral("empregador inválido (use TIPO:INSCRICAO, tipo 1 ou 2): ") + v,
                           kSimulateUsage);
            return std::nullopt;
        }
        o.employer = std::make_pair(type, inscription);
    }
    if (parser.isSet(pis)) {
        const QString v = parser.value(pis);
        o.pis = ToInt64(DigitsOnly(v));
        if (o.pis <= 0) {
            status = Usage(QStringLiteral("PIS inválido: ") + v, kSimulateUsage);
            return std::nullopt;
        }
    }
    return o;
}

int RunSimulate(const QStringList& arguments)
{
    int status = 0;
    const std::optional<Options> o = ParseSimulate(arguments, status);
    if (!o)
        return status;

    const QString path = ProgramPath(QStringLiteral("BD/ZOLT.FDB"));
    if (!QFileInfo(path).isFile()) {
        std::fprintf(stderr, "zolt-cli: base de dados não encontrada: %s\n", path.toUtf8().constData());
        return kDatabaseError;
    }
    TIbxUtils db;
    db.DatabasePath = path;
    db.UserName = QStringLiteral("SYSDBA");
    db.Password = QStringLiteral("plinkerow");
    try {
        db.Connect();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zolt-cli: %s\n", ExceptionMessage(e).toUtf8().constData());
        return kDatabaseError;
    }
    try {
        global::SetDatabase(&db);
        global::LoadProRataEditalDate();
        const QList<BondResult> results = Simulate(*o);
        const QByteArray out = (o->json ? Json(results) : Text(results)).toUtf8();
        std::fwrite(out.constData(), 1, static_cast<std::size_t>(out.size()), stdout);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zolt-cli: %s\n", ExceptionMessage(e).toUtf8().constData());
        global::SetDatabase(nullptr);
        return kOperationFailed;
    }
    global::SetDatabase(nullptr);
    return 0;
}

int Run(const QStringList& args)
{
    // --home may stand before or after the command.
    QStringList rest;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QStringLiteral("--home") || a.startsWith(QStringLiteral("--home="))) {
            QString home;
            if (a == QStringLiteral("--home")) {
                if (i + 1 >= args.size())
                    return Usage(QStringLiteral("--home sem pasta"), kUsage);
                home = args[++i];
            } else {
                home = a.mid(7);
            }
            if (home.isEmpty())
                return Usage(QStringLiteral("--home sem pasta"), kUsage);
            qputenv("ZOLT_HOME", home.toUtf8());
            ResetProgramFolder();
        } else {
            rest << a;
        }
    }
    if (rest.isEmpty())
        return Usage(QStringLiteral("falta o comando"), kUsage);
    const QString command = rest.takeFirst();
    if (command == QStringLiteral("--help") || command == QStringLiteral("-h") || command == QStringLiteral("help")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (command == QStringLiteral("--version")) {
        std::printf("zolt-cli %s\n", ZOLT_VERSION);
        return 0;
    }
    if (command == QStringLiteral("simulate"))
        return RunSimulate(rest);
    return Usage(QStringLiteral("comando desconhecido: ") + command, kUsage);
}

}  // namespace

int main(int argc, char** argv)
{
    ExitOnTerminationSignals();  // before any thread starts
    QCoreApplication app(argc, argv);
    startup::SetProcessFormats();
    const int rc = Run(app.arguments());
    ShutdownEmbeddedEngine();
    return rc;
}
