/*
 * Keeps the months that an employer declares as missing from a bond's balance. It loads them,
 * prices each month's deposit, inserts, rewrites and deletes rows of QDVTBG07_COMPLEMENTO_SALDO,
 * and carries their sum into VR_DEPOSITO_CMPLO_SALDO of QDVTBG06_INFORMACAO_RESCISAO. Every query
 * selects the same key and complement columns, so LoadFromRecord fills the public fields from any
 * of them. ComplementDeposit reads the rate table once per object through Rates, the bond's option
 * date through Bond, and the JAM index at the pro-rata edital. AddComplement, RecomputeComplement
 * and RecomputeAll store its result. The storing, testing and checking methods start by clearing
 * the message code and leave "0144" or a check's code in it.
 */
#include "calc/unComplementoSaldo.h"

#include "calc/IndexLookups.h"
#include "db/ReferenceCache.h"
#include "db/unTDBUtils.h"
#include "register/DateChecks.h"
#include "register/UnRescisao.h"
#include "register/unVinculo.h"
#include "shell/Conversions.h"
#include "shell/SqlLiterals.h"
#include "shell/TextChecks.h"
#include "shell/unGlobal.h"

namespace {

// Message code set on any database exception caught in this file.
const QString kDatabase = QStringLiteral("0144");
// Message code for a month whose deposit ComplementDeposit could not work out, that is, an answer
// below 0.
const QString kNoDeposit = QStringLiteral("0372");

// The bond key columns of two aliases equal.
QString SameBond(const QString& a, const QString& b)
{
    // Example: SameBond("C", "V") gives "C.NU_TIPO_INSO_EMPRA = V.NU_TIPO_INSO_EMPRA AND
    // C.NU_INSCRICAO = V.NU_INSCRICAO AND ..." over the five key columns; %1 and %2 are the
    // aliases and %3 is the column.
    QStringList parts;
    for (const char* column : {"NU_TIPO_INSO_EMPRA", "NU_INSCRICAO", "NU_PIS", "NU_CATEGORIA", "DT_ADMISSAO_VINCULO"})
        parts << QStringLiteral("%1.%3 = %2.%3").arg(a, b, QLatin1String(column));
    return parts.join(QStringLiteral(" AND "));
}

// Employer filter on one alias, with type and inscription written as bare numbers; alias C and
// employer (1, 123) give "C.NU_TIPO_INSO_EMPRA = 1 AND C.NU_INSCRICAO = 123".
QString EmployerWhere(const QString& alias, const std::pair<int, qint64>& employer)
{
    return QStringLiteral("%1.NU_TIPO_INSO_EMPRA = %2 AND %1.NU_INSCRICAO = %3")
        .arg(alias, QString::number(employer.first), QString::number(employer.second));
}

// The complement columns every query of the object returns, so that one
// LoadFromRecord reads them all.
QString ComplementColumns(const QString& keyAlias)
{
    // The key columns come from keyAlias while the complement columns always come from C.
    // LoadComplements passes V, so a bond without complements still yields its key through the
    // left join.
    QStringList columns;
    for (const char* column : {"NU_TIPO_INSO_EMPRA", "NU_INSCRICAO", "NU_PIS", "NU_CATEGORIA", "DT_ADMISSAO_VINCULO"})
        columns << keyAlias + QLatin1Char('.') + QLatin1String(column);
    columns << QStringLiteral("C.NU_COMPLEMENTO, C.AA_COMPETENCIA, C.MM_COMPETENCIA, C.VR_REMUNERACAO, C.VR_DEPOSITO");
    // Ends with a space so that a FROM clause can follow directly.
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QLatin1Char(' ');
}

// A number written as text in the complement (kind, year, month); 0 when it
// is empty or not a number.
int Number(const QString& text)
{
    // Examples: " 7 " gives 7 after trimming; "" or "ab" gives 0, which the queries and checks
    // treat as no value.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

QString NumberText(const TField& field, int width)
{
    // A NULL column gives empty text; otherwise the number is padded with leading zeros, so month
    // 3 with width 2 gives "03".
    return field.IsNull() ? QString() : PadLeftZeros(QString::number(field.AsInteger()), width);
}

int YearMonth(TDateTime date)
{
    // Example: March 2003 gives 200303, the same yyyymm encoding as TRate::yearMonth, so the two
    // compare directly.
    return date.Year() * 100 + date.Month();
}

TDateTime FirstOfMonth(TDateTime date, int monthsToAdd)
{
    // Example: 17/03/2020 with monthsToAdd 1 gives 01/04/2020. Starting from day 1 keeps addMonths
    // from clamping a day 31.
    const QDate d = date.Date();
    return TDateTime::FromDate(QDate(d.year(), d.month(), 1).addMonths(monthsToAdd));
}

}  // namespace

TComplementoSaldo::TComplementoSaldo()
{
    TComplementoSaldo::Initialize();
}

TComplementoSaldo::~TComplementoSaldo() = default;

void TComplementoSaldo::Initialize()
{
    // Resets the fields and the clauses that LoadComplementsOfKind and RecomputeAll build on. The
    // related objects loaded so far, the owner bond and the cached rates are left as they are.
    ClearMessageCode();
    key = TBondKey{};
    kind.clear();
    year.clear();
    month.clear();
    remuneration = 0;
    deposit = 0;
    selectClause_ = ComplementColumns(QStringLiteral("C"));
    fromClause_ = QStringLiteral("FROM QDVTBG07_COMPLEMENTO_SALDO C ");
}

void TComplementoSaldo::Clear()
{
    // Drops the related objects loaded by key, so the next Bond or Termination call loads them
    // with the current key. An owner bond set by SetOwnerBond still takes precedence.
    bond_.reset();
    termination_.reset();
}

void TComplementoSaldo::LoadFromRecord()
{
    TNegocio::LoadFromRecord();
    key = TBondKey::FromRow(*GetDataSet());
    // A NULL kind, year or month, as in a LoadComplements row of a bond without complements,
    // leaves the text empty.
    kind = NumberText(Field(QStringLiteral("NU_COMPLEMENTO")), 1);
    year = NumberText(Field(QStringLiteral("AA_COMPETENCIA")), 4);
    month = NumberText(Field(QStringLiteral("MM_COMPETENCIA")), 2);
    remuneration = Field(QStringLiteral("VR_REMUNERACAO")).AsFloat();
    deposit = Field(QStringLiteral("VR_DEPOSITO")).AsFloat();
}

// ---------------------------------------------------------- related objects

TVinculo& TComplementoSaldo::Bond()
{
    // A bond handed over by SetOwnerBond wins; it is neither loaded nor owned here.
    if (ownerBond_)
        return *ownerBond_;
    // Created once and loaded only when LoadRelated() allows; otherwise an empty TVinculo is
    // returned. A later change of key does not reload it until Clear.
    if (!bond_) {
        bond_ = std::make_unique<TVinculo>();
        if (LoadRelated())
            bond_->LoadByKey(key.employerType, key.employerInscription, key.pis, key.category, key.admission);
    }
    return *bond_;
}

TRescisao& TComplementoSaldo::Termination()
{
    // With an owner bond, the termination data is the owner's own, so both objects see the same
    // one.
    if (ownerBond_)
        return ownerBond_->Termination();
    if (!termination_) {
        termination_ = std::make_unique<TRescisao>();
        if (LoadRelated())
            termination_->LoadByKey(key.employerType, key.category, key.admission, key.pis, key.employerInscription);
    }
    return *termination_;
}

void TComplementoSaldo::SetOwnerBond(TVinculo* bond)
{
    // The key follows the handed bond, so queries and stores address that bond. Passing null only
    // detaches and keeps the current key.
    ownerBond_ = bond;
    if (bond)
        key = bond->Key();
}

// ------------------------------------------------------------------ queries

bool TComplementoSaldo::LoadComplements()
{
    // Starts from the bond table and left-joins the months, so the bond's row appears even with no
    // complement; its C columns are then NULL.
    return LoadRows(ComplementColumns(QStringLiteral("V")) +
                    QStringLiteral("FROM QDVTBG04_VINCULO_EMPREGATICIO V LEFT JOIN QDVTBG07_COMPLEMENTO_SALDO C ON ") +
                    SameBond(QStringLiteral("C"), QStringLiteral("V")) + QStringLiteral(" WHERE ") +
                    key.Where(QStringLiteral("V")) +
                    QStringLiteral(" ORDER BY C.NU_COMPLEMENTO, C.AA_COMPETENCIA, C.MM_COMPETENCIA"));
}

bool TComplementoSaldo::LoadComplementsOfKind()
{
    // Number(kind) turns an empty or non-numeric kind into 0, so such a call matches only rows of
    // kind 0.
    return LoadRows(selectClause_ + fromClause_ + QStringLiteral("WHERE ") + key.Where(QStringLiteral("C")) +
                    QStringLiteral(" AND C.NU_COMPLEMENTO = ") + SqlInteger(Number(kind)) +
                    QStringLiteral(" ORDER BY C.AA_COMPETENCIA, C.MM_COMPETENCIA"));
}

bool TComplementoSaldo::HasComplements()
{
    ClearMessageCode();
    try {
        // FIRST 1 stops at the first matching row; only whether one exists matters.
        return !Db().Select(QStringLiteral("SELECT FIRST 1 1 FROM QDVTBG07_COMPLEMENTO_SALDO C WHERE ") +
                            key.Where(QStringLiteral("C")))
                    ->IsEmpty();
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
        return false;
    }
}

bool TComplementoSaldo::MonthRegistered()
{
    ClearMessageCode();
    try {
        // Matches kind, year and month through MonthWhere, so empty text there counts as 0.
        return !Db().Select(QStringLiteral("SELECT FIRST 1 1 FROM QDVTBG07_COMPLEMENTO_SALDO WHERE ") + MonthWhere())
                    ->IsEmpty();
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
        return false;
    }
}

// -------------------------------------------------------------- the deposit

const std::vector<TComplementoSaldo::TRate>& TComplementoSaldo::Rates()
{
    // Read once per object. Within a category the rows are taken oldest
    // first, so that the last one already started is the rate in force
    // (category 4, for instance, deposits 2 % up to 01/2003 and 8 % after).
    if (!rates_) {
        // Each row's year and month become yyyymm (2003 and 1 give 200301), the encoding that
        // ComplementDeposit compares with YearMonth.
        auto rows = ReferenceSelect(
            Db(), QStringLiteral("SELECT NU_CATEGORIA, AA_COMPETENCIA_ALIQUOTA, MM_COMPETENCIA_ALIQUOTA, PC_ALIQUOTA "
                                 "FROM QDVTBT14_ALIQUOTA_CALCULO_DPSTO ORDER BY NU_CATEGORIA, AA_COMPETENCIA_ALIQUOTA, "
                                 "MM_COMPETENCIA_ALIQUOTA"));
        std::vector<TRate> rates;
        for (rows->First(); !rows->Eof(); rows->Next())
            rates.push_back({rows->Fields(0).AsInteger(),
                             rows->Fields(1).AsInteger() * 100 + rows->Fields(2).AsInteger(),
                             rows->Fields(3).AsFloat()});
        rates_ = std::move(rates);
    }
    return *rates_;
}

double TComplementoSaldo::ComplementDeposit()
{
    try {
        // A missing or non-numeric year or month becomes 0; when FromYmd then gives no set date,
        // the deposit is -1.
        const TDateTime competence = TDateTime::FromYmd(Number(year), Number(month), 1);
        if (!competence.IsSet())
            return -1;
        const int ym = YearMonth(competence);
        const int category = key.category;

        double percent = 0;
        // Rows are oldest first within the category, so the last one not after the month wins. A
        // category with no such row prices the month at 0 %, which gives a deposit of 0, not -1.
        for (const TRate& rate : Rates())
            if (rate.category == category && rate.yearMonth <= ym)
                percent = rate.percent;
        // Example: remuneration 1000.00 at 8 % gives d0 = 80.00. d0 stays in the month's own
        // currency and is the base of the JAM below.
        const double d0 = Truncate(remuneration * percent / 100, 2);

        // The currencies before the real: cruzeiro to cruzado (03/1986),
        // cruzado to cruzado novo (01/1989), cruzeiro to cruzeiro real
        // (08/1993) and cruzeiro real to real (07/1994), one after the other.
        double d = d0;
        // The steps are cumulative. A month of 01/1990 skips the first two and is divided by 1000
        // and then by 2750, so 2750000.00 becomes 2750.00 and then 1.00; a month of 1995 or later
        // is left as it is. Each division truncates on its own.
        if (ym >= 196701 && ym <= 198602)
            d = Truncate(d / 1000, 2);
        if (ym <= 198812)
            d = Truncate(d / 1000, 2);
        if (ym <= 199307)
            d = Truncate(d / 1000, 2);
        if (ym <= 199406)
            d = Truncate(d / 2750, 2);

        // JAM once the pro-rata edital in force prices the month: its
        // deposit fell due on day 10 of the following month. The index of an
        // old month already carries the change of currency, so it applies to
        // the deposit as it was owed.
        const TDateTime edital = global::ProRataEditalDate();
        // The due date is day 10 of the month after the competence; the edital side is day 1 of
        // the month after the edital's. For 03/2020, due 10/04/2020: an edital of 15/03/2020 gives
        // 01/04/2020 and no JAM; one of 20/04/2020 gives 01/05/2020 and JAM.
        if (edital.IsSet() && FirstOfMonth(competence, 1).AddDays(9) <= FirstOfMonth(edital, 1)) {
            const double jam = JamIndex(category, competence, Bond().optionDate, edital);
            // JamIndex answers -1 for a missing row or an option before 1967, and 0 would add
            // nothing, so only a positive factor is applied.
            if (jam > 0)
                d += Truncate(d0 * jam, 2);
        }
        return d;
    } catch (const std::exception&) {
        // Any exception, whether from the rates, the bond or the JAM lookup, leaves the month
        // unpriced; the callers turn -1 into "0372".
        return -1;
    }
}

// ------------------------------------------------------------------ storing

QString TComplementoSaldo::MonthWhere() const
{
    // Written without an alias, so it applies only to the unaliased table; an empty kind, year or
    // month becomes 0.
    return key.Where() + QStringLiteral(" AND NU_COMPLEMENTO = %1 AND AA_COMPETENCIA = %2 AND MM_COMPETENCIA = %3")
                             .arg(SqlInteger(Number(kind)), SqlInteger(Number(year)), SqlInteger(Number(month)));
}

bool TComplementoSaldo::AddComplement()
{
    ClearMessageCode();
    const double computed = ComplementDeposit();
    if (computed < 0) {
        messageCode_ = kNoDeposit;
        return false;
    }
    // The field takes the new deposit before the insert, so it holds that value even when the
    // insert fails.
    deposit = computed;
    try {
        // Kind, year and month are never 0: written as NULL they are refused.
        Db().Execute(key.InsertStatement(
            QStringLiteral("QDVTBG07_COMPLEMENTO_SALDO"),
            {QStringLiteral("NU_COMPLEMENTO"), QStringLiteral("AA_COMPETENCIA"), QStringLiteral("MM_COMPETENCIA"),
             QStringLiteral("VR_REMUNERACAO"), QStringLiteral("VR_DEPOSITO")},
            {SqlInteger(Number(kind)), SqlInteger(Number(year)), SqlInteger(Number(month)), SqlAmount(remuneration),
             SqlAmount(deposit)}));
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
        return false;
    }
    return true;
}

bool TComplementoSaldo::RecomputeComplement()
{
    ClearMessageCode();
    const double computed = ComplementDeposit();
    if (computed < 0) {
        messageCode_ = kNoDeposit;
        return false;
    }
    deposit = computed;
    try {
        // Rewrites only remuneration and deposit. The kind, year and month in the fields pick the
        // row, so changing them first would address another month.
        Db().Execute(
            QStringLiteral("UPDATE QDVTBG07_COMPLEMENTO_SALDO SET VR_REMUNERACAO = %1, VR_DEPOSITO = %2 WHERE ")
                .arg(SqlAmount(remuneration), SqlAmount(deposit)) +
            MonthWhere());
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
        return false;
    }
    return true;
}

bool TComplementoSaldo::RecomputeAll(const std::optional<std::pair<int, qint64>>& employer, std::optional<qint64> pis)
{
    ClearMessageCode();
    // A closed or processed bond keeps the deposits its guide was made with.
    QString sql = selectClause_ + fromClause_ + QStringLiteral("JOIN QDVTBG04_VINCULO_EMPREGATICIO V ON ") +
                  SameBond(QStringLiteral("V"), QStringLiteral("C")) +
                  QStringLiteral(" WHERE COALESCE(V.IC_ESTADO_MOVIMENTO, 0) IN (0, 1)");
    // Optional filters narrow the walk; with neither, every month of every open bond is
    // recomputed.
    if (employer)
        sql += QStringLiteral(" AND ") + EmployerWhere(QStringLiteral("C"), *employer);
    if (pis)
        sql += QStringLiteral(" AND C.NU_PIS = ") + QString::number(*pis);
    sql += QStringLiteral(" ORDER BY C.NU_TIPO_INSO_EMPRA, C.NU_INSCRICAO, C.NU_PIS, C.NU_CATEGORIA, "
                          "C.DT_ADMISSAO_VINCULO, C.NU_COMPLEMENTO, C.AA_COMPETENCIA, C.MM_COMPETENCIA");
    try {
        // A transaction is opened only when none is running; inside a caller's transaction, the
        // caller commits or rolls back.
        std::optional<TransactionGuard> own;
        if (!Db().InTransaction())
            own.emplace(Db());
        // One working object walks the months, so the rate table is read once.
        TComplementoSaldo each;
        // The working object gets this object's rate table, so Rates() on it does not read the
        // table again.
        each.rates_ = Rates();
        // When LoadRows answers false, the method answers true and writes nothing.
        if (!each.LoadRows(sql, true))
            return true;
        bool unpriced = false;
        for (each.First(); !each.Eof(); each.Next()) {
            if (each.RecomputeComplement())
                continue;
            // Any failure other than an unpriced month aborts the walk. The throw reaches the
            // catch below, so an own transaction is never committed.
            if (each.MessageCode() != kNoDeposit)
                throw EDatabaseError(QStringLiteral("Complemento não regravado"));
            unpriced = true;
        }
        // Committed even when some months are unpriced: the other months keep their new deposits.
        if (own)
            own->Commit();
        if (unpriced)
            messageCode_ = kNoDeposit;
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
    }
    return messageCode_.isEmpty();
}

bool TComplementoSaldo::RemoveComplements(bool wholeBond, bool updateTotal)
{
    ClearMessageCode();
    try {
        std::optional<TransactionGuard> own;
        if (!Db().InTransaction())
            own.emplace(Db());
        // wholeBond deletes every month of every kind of the bond; otherwise only the kind, year
        // and month held in the fields.
        Db().Execute(QStringLiteral("DELETE FROM QDVTBG07_COMPLEMENTO_SALDO WHERE ") +
                     (wholeBond ? key.Where() : MonthWhere()));
        // The total is updated in the same transaction, so the deleted months and the new sum are
        // committed together.
        if (updateTotal)
            UpdateBondTotal();
        if (own)
            own->Commit();
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
        // Rethrown after the code is set, so the caller's transaction can roll back; an own
        // transaction is left uncommitted.
        throw;
    }
    // Answers true whenever no exception escapes.
    return true;
}

bool TComplementoSaldo::UpdateBondTotal()
{
    ClearMessageCode();
    try {
        // COALESCE makes the sum 0 when the bond has no months left, so removing the last month
        // clears the total.
        Db().Execute(QStringLiteral("UPDATE QDVTBG06_INFORMACAO_RESCISAO SET VR_DEPOSITO_CMPLO_SALDO = (SELECT "
                                    "COALESCE(SUM(C.VR_DEPOSITO), 0) FROM QDVTBG07_COMPLEMENTO_SALDO C WHERE ") +
                     key.Where(QStringLiteral("C")) + QStringLiteral(") WHERE ") + key.Where());
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
        throw;
    }
    return true;
}

bool TComplementoSaldo::UpdateTotals(const std::optional<std::pair<int, qint64>>& employer,
                                     const std::optional<TBondKey>& bond)
{
    ClearMessageCode();
    // Subquery tail shared by the sum and the EXISTS test, correlated with R by the bond key.
    const QString months =
        QStringLiteral("FROM QDVTBG07_COMPLEMENTO_SALDO C WHERE ") + SameBond(QStringLiteral("C"), QStringLiteral("R"));
    // Only termination rows with at least one month are touched, so SUM is never NULL here. A bond
    // whose months are all gone keeps its old total, unlike with UpdateBondTotal.
    QString sql = QStringLiteral("UPDATE QDVTBG06_INFORMACAO_RESCISAO R SET VR_DEPOSITO_CMPLO_SALDO = (SELECT "
                                 "SUM(C.VR_DEPOSITO) ") +
                  months + QStringLiteral(") WHERE EXISTS (SELECT 1 ") + months + QLatin1Char(')');
    // With no filter, every termination row that has months is updated.
    if (employer)
        sql += QStringLiteral(" AND ") + EmployerWhere(QStringLiteral("R"), *employer);
    if (bond)
        sql += QStringLiteral(" AND ") + bond->Where(QStringLiteral("R"));
    try {
        Db().Execute(sql);
    } catch (const std::exception&) {
        // Unlike UpdateBondTotal, the error is not rethrown; the answer is false.
        messageCode_ = kDatabase;
    }
    return messageCode_.isEmpty();
}

// ------------------------------------------------------------------- checks

bool TComplementoSaldo::CheckComplementAllowed()
{
    // Reads Termination and Bond, which load by key on first use. The movement code is trimmed and
    // upper-cased first, so " i3" also counts as "I3".
    ClearMessageCode();
    // The fine of a bond with a dissídio is computed on the dissídio's
    // amount, and a term end (I3) owes no fine: a complement would change
    // nothing the guide collects.
    if (datecheck::Dated(Termination().dissidioDate) || Bond().movementCode.trimmed().toUpper() == QStringLiteral("I3"))
        messageCode_ = QStringLiteral("0489");
    return messageCode_.isEmpty();
}

bool TComplementoSaldo::CheckComplementCompetence(bool allowEmpty)
{
    ClearMessageCode();
    const QString y = year.trimmed();
    const QString m = month.trimmed();
    // An empty year or month is not checked here and passes.
    if (y.isEmpty() || m.isEmpty())
        return true;
    bool monthIsNumber = false;
    const int mm = m.toInt(&monthIsNumber);
    const bool yearIsNumber = AllDigits(y);
    // With allowEmpty, a month and a year that are both numerically 0, such as "00" and "0000",
    // pass as no competence.
    if (allowEmpty && monthIsNumber && mm == 0 && yearIsNumber && y.toInt() == 0)
        return true;
    // The month is checked first, so a bad month hides a bad year.
    if (!monthIsNumber || mm < 1 || mm > 12) {
        messageCode_ = QStringLiteral("0034");
    } else if (!yearIsNumber || y.size() < 4) {
        messageCode_ = QStringLiteral("0034");
    } else if (y.toInt() <= 1966) {
        messageCode_ = QStringLiteral("0102");
    } else {
        // Example: option date 10/05/1990 gives 199005, so 04/1990 gets "0395"; a movement date in
        // 02/2000 gives 200002, so 03/2000 gets "0411".
        const int ym = y.toInt() * 100 + mm;
        TVinculo& b = Bond();
        // No option or movement date yet: nothing to hold the month against.
        if (b.optionDate.IsSet() && ym < YearMonth(b.optionDate))
            messageCode_ = QStringLiteral("0395");
        else if (b.movementDate.IsSet() && ym > YearMonth(b.movementDate))
            messageCode_ = QStringLiteral("0411");
    }
    return messageCode_.isEmpty();
}

bool TComplementoSaldo::CheckRemuneration()
{
    ClearMessageCode();
    // An empty or non-numeric month or year counts as 0. No month or year with remuneration 500
    // gives "0355"; 03/2005 with remuneration 0 gives "0356"; no month, no year and remuneration 0
    // passes.
    const bool noMonth = Number(month) == 0;
    const bool noYear = Number(year) == 0;
    if (noMonth && noYear && remuneration > 0)
        messageCode_ = QStringLiteral("0355");
    else if (remuneration == 0 && (!noMonth || !noYear))
        messageCode_ = QStringLiteral("0356");
    return messageCode_.isEmpty();
}
