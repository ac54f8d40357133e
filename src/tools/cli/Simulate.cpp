// zolt-cli simulate: the four parts of every bond with termination data (or
// the selected ones) at a payment date, computed and never stored.
#include "calc/unTCalculo.h"
#include "register/unVinculo.h"
#include "shell/Conversions.h"
#include "shell/Dates.h"
#include "shell/SqlLiterals.h"
#include "shell/unGlobal.h"
#include "tools/cli/Cli.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTextStream>

const char* const kSimulateUsage =
    "uso: zolt-cli [--home PASTA] simulate --payment-date DD/MM/AAAA [--employer TIPO:INSCRICAO] [--pis PIS] [--json]\n"
    "\n"
    "Calcula, sem gravar nada, as quatro parcelas de cada vínculo com dados de rescisão\n"
    "(ou dos selecionados) na data de pagamento.\n"
    "  --payment-date DD/MM/AAAA   data de pagamento\n"
    "  --employer TIPO:INSCRICAO   só os vínculos deste empregador (1 = CNPJ, 2 = CEI)\n"
    "  --pis PIS                   só os vínculos deste PIS\n"
    "  --json                      resultado em JSON\n";

namespace {

// The checked command line. An absent employer means every employer, and pis stays 0 when no PIS
// filter was given, because RunSimulate stores only a positive PIS.
struct Options {
    TDateTime payment = TDateTime::Null();
    std::optional<std::pair<int, qint64>> employer;
    qint64 pis = 0;
    bool json = false;
};

// Gives an empty string for a date whose value is not positive, so an unset date prints blank and
// not as a day.
QString DateText(TDateTime d)
{
    return d.Value() > 0 ? d.Format(QStringLiteral("dd/MM/yyyy")) : QString();
}

// One row per selected bond. When the bond cannot be loaded, the row keeps success false, code 0,
// zero amounts and default parts, and is still printed.
struct BondResult {
    TBondKey key;
    bool success = false;
    int errorCode = 0;
    double balanceJam = 0;
    double fineBase = 0;
    double total = 0;
    std::array<TPartRecord, 4> parts{};
};

// Pads the number to 12 digits for type 2 (CEI) and to 14 for any other type. For example, type 2
// with inscription 123 gives "000000000123".
QString Inscription(const TBondKey& key)
{
    return PadLeftZeros(QString::number(key.employerInscription), key.employerType == 2 ? 12 : 14);
}

// Builds one object per bond, with its four parts numbered 1 to 4. Amounts and dates go through
// cli::JsonAmount and cli::JsonDate.
QJsonObject Json(const QList<BondResult>& results)
{
    QJsonArray bonds;
    for (const BondResult& r : results) {
        QJsonArray parts;
        for (int i = 0; i < 4; ++i) {
            const TPartRecord& p = r.parts[static_cast<std::size_t>(i)];
            // The competence is null when unset or not positive, rather than a month formatted
            // from an empty date.
            parts.append(QJsonObject{
                {QStringLiteral("part"), i + 1},
                {QStringLiteral("success"), p.success},
                {QStringLiteral("competence"), p.competence.IsSet() && p.competence.Value() > 0
                                                   ? QJsonValue(p.competence.Format(QStringLiteral("MM/yyyy")))
                                                   : QJsonValue(QJsonValue::Null)},
                {QStringLiteral("due_date"), cli::JsonDate(p.due)},
                {QStringLiteral("regular_due_date"), cli::JsonDate(p.regularDue)},
                {QStringLiteral("contribution_flag"), p.contributionFlag},
                {QStringLiteral("on_time"), p.onTimeFlag},
                {QStringLiteral("deposit"), cli::JsonAmount(p.deposit)},
                {QStringLiteral("jam"), cli::JsonAmount(p.jam)},
                {QStringLiteral("penalty"), cli::JsonAmount(p.penalty)},
                {QStringLiteral("contribution"), cli::JsonAmount(p.contribution)},
                {QStringLiteral("contribution_penalty"), cli::JsonAmount(p.contributionPenalty)},
                {QStringLiteral("base"), cli::JsonAmount(p.base)},
                {QStringLiteral("accrued"), cli::JsonAmount(p.accrued)},
            });
        }
        // fine_balance is the base of the fourth part, the same figure the text output shows as
        // that part's base.
        bonds.append(QJsonObject{
            {QStringLiteral("employer_type"), r.key.employerType},
            {QStringLiteral("employer"), Inscription(r.key)},
            {QStringLiteral("pis"), PadLeftZeros(QString::number(r.key.pis), 11)},
            {QStringLiteral("category"), r.key.category},
            {QStringLiteral("admission"), cli::JsonDate(r.key.admission)},
            {QStringLiteral("success"), r.success},
            {QStringLiteral("error_code"), r.errorCode},
            {QStringLiteral("balance_jam"), cli::JsonAmount(r.balanceJam)},
            {QStringLiteral("fine_balance"), cli::JsonAmount(r.parts[3].base)},
            {QStringLiteral("fine_base"), cli::JsonAmount(r.fineBase)},
            {QStringLiteral("total"), cli::JsonAmount(r.total)},
            {QStringLiteral("parts"), parts},
        });
    }
    return QJsonObject{{QStringLiteral("bonds"), bonds}};
}

// Writes two header lines per bond, then one line for each of its four parts.
QString Text(const QList<BondResult>& results)
{
    // Indexed in the same order as BondResult::parts, so names[i] labels parts[i].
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
            // leftJustified(17) pads the part name so the columns line up. A due date whose value
            // is not positive prints as dashes.
            s << "  " << i + 1 << ' ' << QString::fromUtf8(names[i]).leftJustified(17) << " venc. "
              << (p.due.Value() > 0 ? DateText(p.due) : QStringLiteral("--/--/----")) << "  depósito "
              << FormatAmount(p.deposit) << "  JAM " << FormatAmount(p.jam) << "  multa " << FormatAmount(p.penalty)
              << "  contribuição " << FormatAmount(p.contribution) << "  multa contrib. "
              << FormatAmount(p.contributionPenalty) << "  base " << FormatAmount(p.base) << "  acumulado "
              << FormatAmount(p.accrued) << '\n';
        }
    }
    // Printed only when the query matched no bond, so the text output is never empty.
    if (results.isEmpty())
        s << "Nenhum vínculo com dados de rescisão.\n";
    return out;
}

// Builds the filter, lists the bond keys and runs the calculator on each bond. Nothing is written
// back.
QList<BondResult> Simulate(const Options& o)
{
    QString where;
    // Both filter values reach the SQL as numbers formatted by QString::number, so only digits are
    // added to the query text.
    if (o.employer)
        where += QStringLiteral(" AND V.NU_TIPO_INSO_EMPRA = %1 AND V.NU_INSCRICAO = %2")
                     .arg(QString::number(o.employer->first), QString::number(o.employer->second));
    if (o.pis > 0)
        where += QStringLiteral(" AND V.NU_PIS = %1").arg(o.pis);
    // The join on all five key columns keeps only bonds that have termination data. ORDER BY 1, 2,
    // 3, 5, 4 sorts by employer type, inscription and PIS, then by admission before category.
    auto keys = global::Db().Select(
        QStringLiteral("SELECT V.NU_TIPO_INSO_EMPRA, V.NU_INSCRICAO, V.NU_PIS, V.NU_CATEGORIA, V.DT_ADMISSAO_VINCULO "
                       "FROM QDVTBG04_VINCULO_EMPREGATICIO V JOIN QDVTBG06_INFORMACAO_RESCISAO R ON "
                       "R.NU_TIPO_INSO_EMPRA = V.NU_TIPO_INSO_EMPRA AND R.NU_INSCRICAO = V.NU_INSCRICAO AND "
                       "R.NU_PIS = V.NU_PIS AND R.NU_CATEGORIA = V.NU_CATEGORIA AND R.DT_ADMISSAO_VINCULO = "
                       "V.DT_ADMISSAO_VINCULO WHERE 1 = 1") +
        where + QStringLiteral(" ORDER BY 1, 2, 3, 5, 4"));
    QList<BondResult> results;
    // One calculator serves every bond, with the payment date set once before the loop. Each
    // result is read from it right after its Compute.
    TCalculo calculator;
    calculator.SetPaymentDate(o.payment);
    for (keys->First(); !keys->Eof(); keys->Next()) {
        BondResult r;
        r.key = {keys->Fields(0).AsInteger(), keys->Fields(1).AsInt64(), keys->Fields(2).AsInt64(),
                 keys->Fields(3).AsInteger(), keys->Fields(4).AsDateOrNull()};
        TVinculo bond;
        // A bond that fails LoadByKey is still appended, with the defaults of BondResult.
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

} // namespace

// Parses and checks every option first, then opens the database, simulates and prints. It returns
// 0 when done or the status of the failing step.
int RunSimulate(const QStringList& arguments)
{
    cli::Options options(kSimulateUsage);
    const QCommandLineOption payment(QStringLiteral("payment-date"), QString(), QStringLiteral("data"));
    const QCommandLineOption employer(QStringLiteral("employer"), QString(), QStringLiteral("empregador"));
    const QCommandLineOption pis(QStringLiteral("pis"), QString(), QStringLiteral("pis"));
    const QCommandLineOption json(QStringLiteral("json"));
    // The four options are added in one loop; the "pis" value name is shown in the command's own
    // usage.
    for (const auto& o : {payment, employer, pis, json})
        options.Add(o);
    if (const auto status = options.Parse(arguments))
        return *status;
    Options o;
    o.json = options.IsSet(json);
    // The payment date is required; without it the calculator would have no date to compute the
    // parts at.
    if (!options.IsSet(payment))
        return options.Fail(QStringLiteral("falta --payment-date"));
    const auto date = cli::ParseDateOption(options.Value(payment));
    if (!date)
        return options.Fail(QStringLiteral("data de pagamento inválida: ") + options.Value(payment));
    o.payment = *date;
    if (options.IsSet(employer)) {
        o.employer = cli::ParseEmployerOption(options.Value(employer));
        if (!o.employer)
            return options.Fail(QStringLiteral("empregador inválido (use TIPO:INSCRICAO, tipo 1 ou 2): ") +
                                options.Value(employer));
    }
    if (options.IsSet(pis)) {
        // Only the digits are kept, so a masked PIS is accepted. A value with no digits, or one
        // whose digits make 0, fails here.
        o.pis = ToInt64(DigitsOnly(options.Value(pis)));
        if (o.pis <= 0)
            return options.Fail(QStringLiteral("PIS inválido: ") + options.Value(pis));
    }

    // The database is opened only after every option has passed, so a usage error never touches
    // it. A nonzero status from Open is returned as it stands.
    cli::ProgramDatabase database;
    if (const int status = database.Open())
        return status;
    // An exception from the query or the calculation becomes the status cli::Failed gives, and
    // nothing further is printed.
    try {
        const QList<BondResult> results = Simulate(o);
        if (o.json)
            cli::PrintJson(Json(results));
        else
            cli::Print(Text(results));
    } catch (const std::exception& e) {
        return cli::Failed(e);
    }
    return cli::kDone;
}
