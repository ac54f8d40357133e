// Command-line companion of the program for accountants who script their
// work. It runs on the same program folder (ZOLT_HOME, or --home DIR).
//
//   zolt-cli [--home DIR] simulate --payment-date DD/MM/YYYY
//            [--employer TYPE:INSCRIPTION] [--pis PIS] [--json]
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

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QTextStream>
#include <cstdio>
#include <optional>

namespace {

constexpr int kUsageError = 2;
constexpr int kDatabaseError = 1;

const char* const kUsage =
    "uso: zolt-cli [--home PASTA] simulate --payment-date DD/MM/AAAA [--employer TIPO:INSCRICAO] [--pis PIS] [--json]\n";

struct Options {
    TDateTime payment = TDateTime::Null();
    std::optional<std::pair<int, qint64>> employer;
    qint64 pis = 0;
    bool json = false;
};

int Usage(const QString& problem)
{
    std::fprintf(stderr, "zolt-cli: %s\n%s", problem.toUtf8().constData(), kUsage);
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
        bonds << QStringLiteral("{\"employer_type\":%1,\"employer\":%2,\"pis\":%3,\"category\":%4,\"admission\":%5,"
                                "\"success\":%6,\"error_code\":%7,\"balance_jam\":%8,\"fine_base\":%9,\"total\":%10,"
                                "\"parts\":[%11]}")
                     .arg(QString::number(r.key.employerType),
                          JsonString(PadLeftZeros(QString::number(r.key.employerInscription),
                                                  r.key.employerType == 2 ? 12 : 14)),
                          JsonString(PadLeftZeros(QString::number(r.key.pis), 11)), QString::number(r.key.category),
                          JsonString(DateText(r.key.admission)), QLatin1String(r.success ? "true" : "false"),
                          QString::number(r.errorCode), Amount(r.balanceJam), Amount(r.fineBase))
                     .arg(Amount(r.total), parts.join(QLatin1Char(',')));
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
                     .arg(o.employer->first)
                     .arg(o.employer->second);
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

int Run(const QStringList& args)
{
    int i = 1;
    if (i < args.size() && args[i] == QStringLiteral("--home")) {
        if (i + 1 >= args.size())
            return Usage(QStringLiteral("--home sem pasta"));
        qputenv("ZOLT_HOME", args[i + 1].toUtf8());
        ResetProgramFolder();
        i += 2;
    }
    if (i >= args.size() || args[i] != QStringLiteral("simulate"))
        return Usage(i >= args.size() ? QStringLiteral("falta o comando") : QStringLiteral("comando desconhecido: ") + args[i]);
    Options o;
    for (++i; i < args.size(); ++i) {
        const QString& a = args[i];
        const auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= args.size())
                return std::nullopt;
            return args[++i];
        };
        if (a == QStringLiteral("--json")) {
            o.json = true;
        } else if (a == QStringLiteral("--payment-date")) {
            const auto v = value();
            if (!v || !QRegularExpression(QStringLiteral("^\\d{2}/\\d{2}/\\d{4}$")).match(*v).hasMatch() ||
                !ParseDate(*v).IsSet())
                return Usage(QStringLiteral("data de pagamento inválida: ") + v.value_or(QString()));
            o.payment = ParseDate(*v);
        } else if (a == QStringLiteral("--employer")) {
            const auto v = value();
            const QStringList parts = v ? v->split(QLatin1Char(':')) : QStringList();
            const int type = parts.size() == 2 ? ToInt(parts[0]) : 0;
            const qint64 inscription = parts.size() == 2 ? ToInt64(DigitsOnly(parts[1])) : 0;
            if ((type != 1 && type != 2) || inscription <= 0)
                return Usage(QStringLiteral("empregador inválido (use TIPO:INSCRICAO, tipo 1 ou 2): ") +
                             v.value_or(QString()));
            o.employer = std::make_pair(type, inscription);
        } else if (a == QStringLiteral("--pis")) {
            const auto v = value();
            const qint64 pis = v ? ToInt64(DigitsOnly(*v)) : 0;
            if (pis <= 0)
                return Usage(QStringLiteral("PIS inválido: ") + v.value_or(QString()));
            o.pis = pis;
        } else {
            return Usage(QStringLiteral("opção desconhecida: ") + a);
        }
    }
    if (!o.payment.IsSet())
        return Usage(QStringLiteral("falta --payment-date"));

    const QString path = ProgramPath(QStringLiteral("BD/ZOLT.FDB"));
    if (!QFileInfo::exists(path)) {
        std::fprintf(stderr, "zolt-cli: base de dados não encontrada: %s\n", path.toUtf8().constData());
        return kDatabaseError;
    }
    TIbxUtils db;
    db.DatabasePath = path;
    db.UserName = QStringLiteral("SYSDBA");
    db.Password = QStringLiteral("plinkerow");
    try {
        db.Connect();
        global::SetDatabase(&db);
        global::LoadProRataEditalDate();
        const QList<BondResult> results = Simulate(o);
        const QByteArray out = (o.json ? Json(results) : Text(results)).toUtf8();
        std::fwrite(out.constData(), 1, static_cast<std::size_t>(out.size()), stdout);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zolt-cli: %s\n", ExceptionMessage(e).toUtf8().constData());
        global::SetDatabase(nullptr);
        return kDatabaseError;
    }
    global::SetDatabase(nullptr);
    return 0;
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
