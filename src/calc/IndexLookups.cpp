/*
 * Looks up correction indexes and minimum amounts in the reference tables QDVTBT14, 16, 17 and 18
 * by edital, competence and payment dates. A termination date on 1 or 2 January 2020 moves the
 * guide keys to the tables of 13/01/2020. The option date picks which column of the simplified and
 * JAM tables is read. Missing dates or rows give nullopt, 0, -1 or unchanged outputs, depending on
 * the function.
 */
#include "calc/IndexLookups.h"

#include "calc/unTDiaUtil.h"
#include "db/ReferenceCache.h"
#include "db/unTDBUtils.h"
#include "movement/Findings.h"
#include "shell/Conversions.h"
#include "shell/SqlLiterals.h"
#include "shell/unGlobal.h"
#include "shell/unNegocio.h"

namespace {

using global::Db;

// The keys of QDVTBT16: the first business days of 2020 were priced with the
// tables of 13/01/2020 (and a payment on that day with those of the 14th).
struct GuideKeys {
    TDateTime due;
    TDateTime payment;
};

GuideKeys PrepareGuideKeys(TDateTime dueDate, TDateTime paymentDate, TDateTime terminationDate)
{
    // The payment key moves only together with the due key, and only when the termination fell on
    // 1 or 2 January 2020.
    GuideKeys keys{dueDate, paymentDate};
    const TDateTime t = terminationDate.DateOnly();
    if (t == TDateTime::FromYmd(2020, 1, 1) || t == TDateTime::FromYmd(2020, 1, 2)) {
        keys.due = TDateTime::FromYmd(2020, 1, 13);
        if (paymentDate.DateOnly() == TDateTime::FromYmd(2020, 1, 13))
            keys.payment = TDateTime::FromYmd(2020, 1, 14);
    }
    // The due key always passes through BusinessDay with Direction::Previous, whether or not it
    // was replaced above.
    keys.due = BusinessDay(Direction::Previous, keys.due);
    return keys;
}

std::optional<double> GuideColumn(const QString& column, TDateTime edital, TDateTime dueDate, TDateTime paymentDate,
                                  TDateTime terminationDate)
{
    const GuideKeys keys = PrepareGuideKeys(dueDate, paymentDate, terminationDate);
    // An unset edital, due key or payment key gives nullopt with no query made.
    if (!edital.IsSet() || !keys.due.IsSet() || !keys.payment.IsSet())
        return std::nullopt;
    auto rows =
        ReferenceSelect(Db(), QStringLiteral("SELECT %1 FROM QDVTBT16_INDICE_GUIA_RESCISORIA WHERE DT_EDITAL_GUIA = %2 "
                                             "AND DT_VENCIMENTO = %3 AND DT_RCLTO_INDICE_RESCISORIA = %4")
                                  .arg(column, SqlDate(edital), SqlDate(keys.due), SqlDate(keys.payment)));
    if (rows->IsEmpty())
        return std::nullopt;
    rows->First();
    return rows->Fields(0).AsFloat();
}

int MonthsFrom(TDateTime later, TDateTime earlier)
{
    // Only years and months count, days are ignored: 10/03/2020 against 31/12/2019 gives 12 × 1 +
    // 3 − 12 = 3. An earlier later date gives a negative count.
    const QDate a = later.Date();
    const QDate b = earlier.Date();
    return (a.year() - b.year()) * 12 + a.month() - b.month();
}

}  // namespace

OptionPeriod OptionPeriodOf(TDateTime optionDate)
{
    if (!optionDate.IsSet())
        return OptionPeriod::None;
    const QDate d = optionDate.Date();
    // 1967 to 1970 each have their own column. Before 1967 there is none. From 1971 on, the split
    // falls at 23/09/1971.
    switch (d.year()) {
    case 1967:
        return OptionPeriod::Y1967;
    case 1968:
        return OptionPeriod::Y1968;
    case 1969:
        return OptionPeriod::Y1969;
    case 1970:
        return OptionPeriod::Y1970;
    default:
        break;
    }
    if (d.year() < 1967)
        return OptionPeriod::None;
    return d < QDate(1971, 9, 23) ? OptionPeriod::UpTo0971 : OptionPeriod::After0971;
}

QString SimplifiedColumn(OptionPeriod period, int n)
{
    const QString c = QString::number(n);
    switch (period) {
    case OptionPeriod::Y1967:
        return QStringLiteral("IN_SIMPLIFICADO_%1_OPCAO_67").arg(c);
    case OptionPeriod::Y1968:
        return QStringLiteral("IN_SIMPLIFICADO_%1_OPCAO_68").arg(c);
    case OptionPeriod::Y1969:
        return QStringLiteral("IN_SIMPLIFICADO_%1_OPCAO_69").arg(c);
    case OptionPeriod::Y1970:
        return QStringLiteral("IN_SIMPLIFICADO_%1_OPCAO_70").arg(c);
    case OptionPeriod::UpTo0971:
        return QStringLiteral("IN_SMPLO_%1_OPCAO_ATE_0971").arg(c);
    case OptionPeriod::After0971:
        return QStringLiteral("IN_SMPLO_%1_OPCAO_MAIOR_0971").arg(c);
    // No option period gives an empty name, which callers take as "no column to read".
    case OptionPeriod::None:
        break;
    }
    return QString();
}

QString JamColumn(OptionPeriod period)
{
    switch (period) {
    case OptionPeriod::Y1967:
        return QStringLiteral("IN_JAM_OPCAO_67");
    case OptionPeriod::Y1968:
        return QStringLiteral("IN_JAM_OPCAO_68");
    case OptionPeriod::Y1969:
        return QStringLiteral("IN_JAM_OPCAO_69");
    case OptionPeriod::Y1970:
        return QStringLiteral("IN_JAM_OPCAO_70");
    case OptionPeriod::UpTo0971:
        return QStringLiteral("IN_JAM_OPCAO_ATE_0971");
    case OptionPeriod::After0971:
        return QStringLiteral("IN_JAM_OPCAO_MAIOR_0971");
    case OptionPeriod::None:
        break;
    }
    return QString();
}

std::optional<double> TerminationGuideIndex(TDateTime edital, TDateTime dueDate, TDateTime paymentDate,
                                            TDateTime terminationDate)
{
    return GuideColumn(QStringLiteral("VR_INDICE"), edital, dueDate, paymentDate, terminationDate);
}

double FineIndex(TDateTime edital, TDateTime dueDate, TDateTime paymentDate, TDateTime terminationDate)
{
    // A missing date or row gives 0 instead of nullopt.
    return GuideColumn(QStringLiteral("VR_INDICE_MULTA_RESCISORIA"), edital, dueDate, paymentDate, terminationDate)
        .value_or(0.0);
}

double ProRataFactor(TDateTime indexCompetence, TDateTime paymentDate, TDateTime competence, TDateTime optionDate,
                     TDateTime edital)
{
    double p = 0.0;
    // s starts at 1, so a delay of 0 or 1 month, or a period without a simplified column, yields p
    // alone.
    double s = 1.0;
    if (!edital.IsSet() || !paymentDate.IsSet())
        return 0.0;
    auto prorata = ReferenceSelect(Db(), QStringLiteral("SELECT IN_ATRASO_MES, IN_ATRASO_1_MES, IN_ATRASO_2_MESES FROM "
                                                        "QDVTBT18_INDICE_PRORATA WHERE DT_EDITAL_PRORATA = %1 AND "
                                                        "DT_RECOLHIMENTO_PRORATA = %2")
                                             .arg(SqlDate(edital), SqlDate(paymentDate)));
    if (!prorata->IsEmpty()) {
        prorata->First();
        // Months from the competence to the edital choose the delay column. A negative count
        // leaves p at 0, and the result is then 0.
        const int m = MonthsFrom(edital, competence);
        if (m == 0) {
            p = prorata->FieldByName(QStringLiteral("IN_ATRASO_MES")).AsFloat();
        } else if (m == 1) {
            p = prorata->FieldByName(QStringLiteral("IN_ATRASO_1_MES")).AsFloat();
        } else if (m >= 2) {
            p = prorata->FieldByName(QStringLiteral("IN_ATRASO_2_MESES")).AsFloat();
            // Column 2 of the simplified table for payments in the first days
            // of the month (before September 1989 even up to day 7).
            const int day = paymentDate.Date().day();
            int n = 1;
            // For example, payment on day 8 reads column 2. On day 5 it reads column 2 only for
            // competences before 01/09/1989. From day 10 on it always reads column 1.
            if (day <= 7)
                n = competence < TDateTime::FromYmd(1989, 9, 1) ? 2 : 1;
            else if (day <= 9)
                n = 2;
            const QString column = SimplifiedColumn(OptionPeriodOf(optionDate), n);
            if (!column.isEmpty()) {
                auto simplified = ReferenceSelect(
                    Db(),
                    QStringLiteral("SELECT %1 FROM QDVTBT17_INDICE_SIMPLIFICADO WHERE DT_EDITAL_SIMPLIFICADO = %2 AND "
                                   "DT_COMPETENCIA_SIMPLIFICADO = %3")
                        .arg(column, SqlDate(edital), SqlDate(indexCompetence)));
                if (simplified->IsEmpty()) {
                    // A missing simplified row zeroes the factor, so the result is 0 even when p
                    // was found.
                    s = 0.0;
                } else {
                    simplified->First();
                    s = simplified->Fields(0).AsFloat();
                }
            }
        }
    }
    // The product is cut by Truncate to 9 decimals. With no prorata row it is 0, because p stays
    // 0.
    return Truncate(s * p, 9);
}

double JamIndex(int category, TDateTime indexCompetence, TDateTime optionDate, TDateTime edital)
{
    auto rows = ReferenceSelect(
        Db(), QStringLiteral("SELECT * FROM QDVTBT17_INDICE_SIMPLIFICADO WHERE DT_EDITAL_SIMPLIFICADO = %1 "
                             "AND DT_COMPETENCIA_SIMPLIFICADO = %2")
                  .arg(SqlDate(edital), SqlDate(indexCompetence)));
    // A missing row is recorded as finding 372 of origin 3 with the competence as its content, and
    // -1 tells the caller no index exists.
    if (rows->IsEmpty()) {
        TFinding finding;
        finding.message = 372;
        finding.origin = 3;
        finding.fieldContent = CompetenceContent(indexCompetence);
        Findings().Record(finding);
        return -1.0;
    }
    rows->First();
    // Category 2 always reads the after-0971 column, whatever the option date.
    const QString column =
        category == 2 ? JamColumn(OptionPeriod::After0971) : JamColumn(OptionPeriodOf(optionDate));
    if (column.isEmpty())
        return -1.0;
    return rows->FieldByName(column).AsFloat();
}

void MinimumAmounts(int category, MinimumKind kind, TDateTime date, double& minimum, double& rate)
{
    auto rows =
        ReferenceSelect(Db(), QStringLiteral("SELECT AA_COMPETENCIA_ALIQUOTA, MM_COMPETENCIA_ALIQUOTA, PC_ALIQUOTA, "
                                             "VR_REMUNERACAO_MINIMA, VR_SALDO_RESCISORIO_MINIMO FROM "
                                             "QDVTBT14_ALIQUOTA_CALCULO_DPSTO WHERE NU_CATEGORIA = %1 ORDER BY "
                                             "AA_COMPETENCIA_ALIQUOTA DESC, MM_COMPETENCIA_ALIQUOTA DESC")
                                  .arg(category));
    // Competences compared as year * 100 + month.
    const qint64 month = static_cast<qint64>(date.Year()) * 100 + date.Month();
    // Rows come newest first, so the first start not after the date's month is the one in force.
    // For example, a date in 05/2021 against starts 202201 and 202001 takes 202001. If no row
    // qualifies, minimum and rate keep the values the caller passed in.
    for (rows->First(); !rows->Eof(); rows->Next()) {
        const qint64 start = static_cast<qint64>(rows->Fields(0).AsInteger()) * 100 + rows->Fields(1).AsInteger();
        if (start <= month) {
            minimum = kind == MinimumKind::Remuneration
                          ? rows->FieldByName(QStringLiteral("VR_REMUNERACAO_MINIMA")).AsFloat()
                          : rows->FieldByName(QStringLiteral("VR_SALDO_RESCISORIO_MINIMO")).AsFloat();
            rate = rows->FieldByName(QStringLiteral("PC_ALIQUOTA")).AsFloat();
            return;
        }
    }
}
