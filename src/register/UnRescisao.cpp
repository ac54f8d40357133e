/*
 * Holds the termination row of one bond. LoadFromRecord reads the row's stated amounts and its
 * four calculated parts into fields. Statement builders find rows by bond key or for every
 * participating bond, and ClearCalculation blanks the calculated columns in bulk. Each Validate
 * method resets the message code, checks one field against the others and against the bond from
 * Bond(), and succeeds when the code stays empty. Bond() loads the related TVinculo lazily unless
 * an owner bond was set, so `key` must be filled before any validation runs.
 */
#include "register/UnRescisao.h"

#include "calc/IndexLookups.h"
#include "db/unTDBUtils.h"
#include "register/DateChecks.h"
#include "register/unVinculo.h"
#include "shell/Conversions.h"
#include "shell/Dates.h"
#include "shell/SqlLiterals.h"

namespace {

// The empty code that BelowMinimumCode returns when there is nothing to report; callers test it
// with isEmpty().
const QString kNone;

using datecheck::Real;

}  // namespace

// Built once, on the first call, as a function-local static. Index i matches parts[i] and
// TerminationPart, so LoadFromRecord and ClearCalculation walk the same six columns per part in
// the same order.
const std::array<TPartColumns, 4>& PartColumns()
{
    static const std::array<TPartColumns, 4> columns = {{
        {"DT_DEVIDA_ANTERIOR_RESCISAO", "VR_DEPOSITO_ANTERIOR_RESCISAO", "VR_JAM_ANTERIOR_RESCISAO",
         "VR_MULTA_ANTERIOR_RESCISAO", "VR_CNTRO_ANTERIOR_RESCISAO", "VR_MULTA_CNTRO_ANTERIOR_RSCSO"},
        {"DT_DEVIDA_RESCISAO", "VR_DEPOSITO_RESCISAO", "VR_JAM_RESCISAO", "VR_MULTA_RESCISAO", "VR_CNTRO_RESCISAO",
         "VR_MULTA_CNTRO_RESCISAO"},
        {"DT_DEVIDA_AVISO_PREVIO", "VR_DEPOSITO_AVISO_PREVIO", "VR_JAM_AVISO_PREVIO", "VR_MULTA_AVISO_PREVIO",
         "VR_CNTRO_AVISO_PREVIO", "VR_MULTA_CNTRO_AVISO_PREVIO"},
        {"DT_DEVIDA_MULTA_RESCISORIA", "VR_DEPOSITO_MULTA_RESCISORIA", "VR_JAM_MULTA_RESCISORIA",
         "VR_MULTA_MULTA_RESCISORIA", "VR_CNTRO_MULTA_RESCISORIA", "VR_MULTA_CNTRO_MULTA_RESCISORIA"},
    }};
    return columns;
}

TRescisao::TRescisao()
{
    // The qualified call runs this class's Initialize; inside a constructor, a virtual call would
    // not reach a derived override anyway.
    TRescisao::Initialize();
}

TRescisao::~TRescisao() = default;

// Resets every field to its empty state and sets the base SELECT and FROM clauses that
// ParticipatingStatement concatenates. The constructor calls it, so the clauses exist before any
// query is built.
void TRescisao::Initialize()
{
    ClearMessageCode();
    key = TBondKey{};
    dissidioDate = TDateTime::Null();
    dissidioValue = previousRemuneration = terminationRemuneration = noticeAmount = 0;
    balance = balanceJam = complementDeposit = pensionValue = 0;
    // The same "N" that LoadFromRecord uses for a blank column, so a fresh object and a blank row
    // both pass the origin test in ValidateDissidioValue.
    balanceOrigin = QStringLiteral("N");
    pensionIndicator.clear();
    parts = {};
    selectClause_ = QStringLiteral("SELECT RES.* ");
    fromClause_ = QStringLiteral("FROM QDVTBG06_INFORMACAO_RESCISAO RES ");
}

// Drops only the lazily loaded bond, so the next Bond() call reloads it; an owner bond given
// through SetOwnerBond stays in use.
void TRescisao::Clear()
{
    bond_.reset();
}

void TRescisao::LoadFromRecord()
{
    // The base load runs first, and the key is then taken from the current row of the same data
    // set.
    TNegocio::LoadFromRecord();
    key = TBondKey::FromRow(*GetDataSet());
    dissidioDate = Field(QStringLiteral("DT_DISSIDIO")).AsDateOrNull();
    dissidioValue = Field(QStringLiteral("VR_DISSIDIO")).AsFloat();
    previousRemuneration = Field(QStringLiteral("VR_REMUNERACAO_ANTERIOR_RSCSO")).AsFloat();
    terminationRemuneration = Field(QStringLiteral("VR_REMUNERACAO_RESCISAO")).AsFloat();
    noticeAmount = Field(QStringLiteral("VR_AVISO_PREVIO")).AsFloat();
    balance = Field(QStringLiteral("VR_SALDO_RESCISORIO")).AsFloat();
    balanceOrigin = Field(QStringLiteral("IC_ORIGEM_SALDO_RESCISORIO")).AsString().trimmed();
    if (balanceOrigin.isEmpty())
        balanceOrigin = QStringLiteral("N");
    balanceJam = Field(QStringLiteral("VR_JAM_SALDO_RESCISORIO")).AsFloat();
    complementDeposit = Field(QStringLiteral("VR_DEPOSITO_CMPLO_SALDO")).AsFloat();
    pensionIndicator = Field(QStringLiteral("IC_TIPO_PNSO_ALMNA")).AsString().trimmed();
    pensionValue = Field(QStringLiteral("VR_PENSAO_ALMNA")).AsFloat();
    // parts has four entries, like PartColumns(), so entry i reads the six columns of part i; null
    // due dates stay null.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const TPartColumns& c = PartColumns()[i];
        TPartResult& r = parts[i];
        r.due = Field(QLatin1String(c.due)).AsDateOrNull();
        r.deposit = Field(QLatin1String(c.deposit)).AsFloat();
        r.jam = Field(QLatin1String(c.jam)).AsFloat();
        r.penalty = Field(QLatin1String(c.penalty)).AsFloat();
        r.contribution = Field(QLatin1String(c.contribution)).AsFloat();
        r.contributionPenalty = Field(QLatin1String(c.contributionPenalty)).AsFloat();
    }
}

// Gives the same WHERE that LoadByKey passes to FindWhere, with the key's columns qualified by the
// RES alias of fromClause_.
QString TRescisao::ByKeyStatement(const TBondKey& k) const
{
    return FindStatement(QStringLiteral("WHERE ") + k.Where(QStringLiteral("RES")));
}

QString TRescisao::ParticipatingStatement() const
{
    // Adds no WHERE of its own; the join alone limits the rows to participating bonds, so all of
    // them are read in one statement.
    return selectClause_ + fromClause_ + TBondKey::ParticipatingJoin(QStringLiteral("RES"));
}

// Mirrors in memory what the row holds after the calculation wrote it. Each amount becomes a whole
// number of cents from AmountCents, divided by 100; for example, 1234 cents is kept as 12.34.
void TRescisao::KeepStoredParts(const std::array<TPartResult, 4>& written, double writtenBalanceJam)
{
    const auto stored = [](double amount) { return static_cast<double>(AmountCents(amount)) / 100.0; };
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const TPartResult& w = written[i];
        TPartResult& r = parts[i];
        // A due date whose value is zero or less is kept as null; any other due date loses its
        // time of day.
        r.due = w.due.Value() > 0 ? w.due.DateOnly() : TDateTime::Null();
        r.deposit = stored(w.deposit);
        r.jam = stored(w.jam);
        r.penalty = stored(w.penalty);
        r.contribution = stored(w.contribution);
        r.contributionPenalty = stored(w.contributionPenalty);
    }
    balanceJam = stored(writtenBalanceJam);
}

// The key is built in TBondKey's field order (type, inscription, PIS, category, admission), which
// differs from this method's parameter order. The result is true only when the query ran and found
// a row.
bool TRescisao::LoadByKey(int type, int category, TDateTime admission, qint64 pis, qint64 inscription)
{
    const TBondKey k{type, inscription, pis, category, admission};
    return FindWhere(QStringLiteral("WHERE ") + k.Where(QStringLiteral("RES"))) && !GetDataSet()->IsEmpty();
}

// An owner bond takes precedence. Otherwise a TVinculo is created once and loaded by this row's
// key only when LoadRelated() allows; when it does not, the returned bond keeps its default
// values.
TVinculo& TRescisao::Bond()
{
    if (ownerBond_)
        return *ownerBond_;
    if (!bond_) {
        bond_ = std::make_unique<TVinculo>();
        if (LoadRelated())
            bond_->LoadByKey(key.employerType, key.employerInscription, key.pis, key.category, key.admission);
    }
    return *bond_;
}

// Uses the row's category when it is positive and otherwise falls back to the bond's category,
// which may trigger loading the bond. Kind 0 asks for the remuneration minimum and any other kind
// for the balance minimum.
void TRescisao::MinimumAmounts(int kind, TDateTime date, double& minimum, double& rate)
{
    ::MinimumAmounts(key.category > 0 ? key.category : Bond().category,
                     kind == 0 ? MinimumKind::Remuneration : MinimumKind::Balance, date, minimum, rate);
}

// One UPDATE sets all 24 part columns and the balance JAM column to NULL. EXISTS limits it to rows
// whose bond has IC_ESTADO_MOVIMENTO 2 or 3. The employer pair and the bond key each narrow it
// further when given; with neither, every such row is cleared.
bool TRescisao::ClearCalculation(const std::optional<std::pair<int, qint64>>& employer,
                                 const std::optional<TBondKey>& bond)
{
    ClearMessageCode();
    QStringList sets;
    for (const TPartColumns& c : PartColumns())
        for (const char* column : {c.due, c.deposit, c.jam, c.penalty, c.contribution, c.contributionPenalty})
            sets << QLatin1String(column) + QStringLiteral(" = NULL");
    sets << QStringLiteral("VR_JAM_SALDO_RESCISORIO = NULL");
    QString where = QStringLiteral(
        "EXISTS (SELECT 1 FROM QDVTBG04_VINCULO_EMPREGATICIO V WHERE V.NU_TIPO_INSO_EMPRA = R.NU_TIPO_INSO_EMPRA AND "
        "V.NU_INSCRICAO = R.NU_INSCRICAO AND V.NU_PIS = R.NU_PIS AND V.NU_CATEGORIA = R.NU_CATEGORIA AND "
        "V.DT_ADMISSAO_VINCULO = R.DT_ADMISSAO_VINCULO AND V.IC_ESTADO_MOVIMENTO IN (2, 3))");
    if (employer)
        where += QStringLiteral(" AND R.NU_TIPO_INSO_EMPRA = %1 AND R.NU_INSCRICAO = %2")
                     .arg(QString::number(employer->first), QString::number(employer->second));
    if (bond)
        where += QStringLiteral(" AND ") + bond->Where(QStringLiteral("R"));
    try {
        Db().Execute(QStringLiteral("UPDATE QDVTBG06_INFORMACAO_RESCISAO R SET ") + sets.join(QStringLiteral(", ")) +
                     QStringLiteral(" WHERE ") + where);
    } catch (const std::exception&) {
        // The exception is not rethrown, so a failed update shows only as code 0144 and a false
        // result.
        messageCode_ = QStringLiteral("0144");
    }
    return messageCode_.isEmpty();
}

// The checks run in order, and the first one that fails sets the code. The admission and
// movement-date comparisons apply only when a date is given. A date equal to the movement date
// fails with 0409.
bool TRescisao::ValidateDissidioDate()
{
    ClearMessageCode();
    TVinculo& b = Bond();
    const bool given = datecheck::Dated(dissidioDate);
    if (datecheck::YearBefore1900(dissidioDate))
        messageCode_ = QStringLiteral("0472");
    else if (datecheck::NotADate(dissidioDate))
        messageCode_ = QStringLiteral("0048");
    else if (given && dissidioDate < b.admission)
        messageCode_ = QStringLiteral("0047");
    else if (given && dissidioDate <= b.movementDate)
        messageCode_ = QStringLiteral("0409");
    return messageCode_.isEmpty();
}

// The checks run in order. A non-zero value needs a date; a positive value is refused under
// movement code I3, or when the balance origin is not "N"; a zero value with a real date is
// refused.
bool TRescisao::ValidateDissidioValue()
{
    ClearMessageCode();
    const QString code = Bond().movementCode.trimmed().toUpper();
    if (dissidioValue != 0 && dissidioDate.IsNull())
        messageCode_ = QStringLiteral("0191");
    else if (dissidioValue > 0 && code == QStringLiteral("I3"))
        messageCode_ = QStringLiteral("0444");
    else if (dissidioValue > 0 && balanceOrigin != QStringLiteral("N"))
        messageCode_ = QStringLiteral("0482");
    else if (dissidioValue == 0 && Real(dissidioDate))
        messageCode_ = QStringLiteral("0136");
    else if (dissidioValue == 0)
        dissidioValue = 0;
    return messageCode_.isEmpty();
}

// The indicator is trimmed and upper-cased before the check, so " p " passes here, while the
// percentage and value checks compare pensionIndicator exactly as it is stored.
bool TRescisao::ValidatePensionIndicator()
{
    ClearMessageCode();
    const QString p = pensionIndicator.trimmed().toUpper();
    if (p.isEmpty())
        messageCode_ = QStringLiteral("0081");
    else if (p != QStringLiteral("N") && p != QStringLiteral("P") && p != QStringLiteral("V"))
        messageCode_ = QStringLiteral("82");
    return messageCode_.isEmpty();
}

// Only an exact "P" requires a positive value. "N" forces the value to zero, and any other
// indicator leaves the value untouched.
bool TRescisao::ValidatePensionPercentage()
{
    ClearMessageCode();
    if (pensionIndicator == QStringLiteral("P") && !(pensionValue > 0))
        messageCode_ = QStringLiteral("0183");
    else if (pensionIndicator == QStringLiteral("N"))
        pensionValue = 0;
    return messageCode_.isEmpty();
}

// The indicator is compared case-insensitively. For "P", the value must be above 0 and at most
// 100: 100 passes, and 100.01 gives 0378.
bool TRescisao::ValidatePensionPercentageLimit()
{
    ClearMessageCode();
    if (pensionIndicator.toUpper() == QStringLiteral("P")) {
        if (!(pensionValue > 0))
            messageCode_ = QStringLiteral("0183");
        else if (pensionValue > 100)
            messageCode_ = QStringLiteral("0378");
    }
    return messageCode_.isEmpty();
}

// Same pattern as ValidatePensionPercentage, applied to the indicator "V".
bool TRescisao::ValidatePensionValue()
{
    ClearMessageCode();
    if (pensionIndicator == QStringLiteral("V") && !(pensionValue > 0))
        messageCode_ = QStringLiteral("0210");
    else if (pensionIndicator == QStringLiteral("N"))
        pensionValue = 0;
    return messageCode_.isEmpty();
}

// The import variant compares the indicator case-insensitively and, unlike ValidatePensionValue,
// leaves the value untouched for "N".
bool TRescisao::ValidatePensionValueImport()
{
    ClearMessageCode();
    if (pensionIndicator.toUpper() == QStringLiteral("V") && !(pensionValue > 0))
        messageCode_ = QStringLiteral("0210");
    return messageCode_.isEmpty();
}

// Amounts of zero or less are not checked. Otherwise the remuneration minimum at the given date is
// fetched. An amount at or above it passes; below it, the code depends on the returned rate. For
// example, with a minimum of 500, an amount of 400 and a rate of 8, the result is 0448; any rate
// other than 2 or 8 gives no code.
QString TRescisao::BelowMinimumCode(double amount, TDateTime date)
{
    if (!(amount > 0))
        return kNone;
    double minimum = 0;
    double rate = 0;
    MinimumAmounts(0, date, minimum, rate);
    if (amount >= minimum)
        return kNone;
    if (rate == 2.0)
        return QStringLiteral("0447");
    if (rate == 8.0)
        return QStringLiteral("0448");
    return kNone;
}

// The first matching rule wins: a positive notice for category 5; a missing notice on a non-5 bond
// with notice indicator 2; a positive notice with indicator 1 or 3 outside I3; or a positive
// notice under I3. Only when none of these applies is the amount checked against the minimum at
// the movement date.
bool TRescisao::ValidateNoticeAmount()
{
    ClearMessageCode();
    TVinculo& b = Bond();
    const QString code = b.movementCode.trimmed().toUpper();
    if (noticeAmount > 0 && b.category == 5)
        messageCode_ = QStringLiteral("0513");
    else if (b.category != 5 && b.noticeIndicator == 2 && !(noticeAmount > 0))
        messageCode_ = QStringLiteral("0391");
    else if ((b.noticeIndicator == 1 || b.noticeIndicator == 3) && noticeAmount > 0 && code != QStringLiteral("I3"))
        messageCode_ = QStringLiteral("0392");
    else if (noticeAmount > 0 && code == QStringLiteral("I3"))
        messageCode_ = QStringLiteral("0428");
    else
        messageCode_ = BelowMinimumCode(noticeAmount, b.movementDate);
    return messageCode_.isEmpty();
}

// The dated-dissidio check and the same-month check exclude each other, but the minimum check
// below always runs after them.
bool TRescisao::ValidatePreviousRemuneration()
{
    ClearMessageCode();
    TVinculo& b = Bond();
    if (previousRemuneration > 0 && datecheck::Dated(dissidioDate))
        messageCode_ = QStringLiteral("0186");
    else if (previousRemuneration > 0 && Real(b.movementDate) && Real(b.admission) &&
             b.movementDate.Year() == b.admission.Year() && b.movementDate.Month() == b.admission.Month())
        messageCode_ = QStringLiteral("0425");
    // The minimum of the month before the termination is checked on its own
    // and, when it fails, its code is the one reported.
    if (Real(b.movementDate)) {
        // Uses one month before the movement date, so 15 March is checked against the minimum of
        // 15 February. QDate::addMonths clamps to the last day of the month, so 31 March gives 28
        // or 29 February.
        const QDate before = b.movementDate.Date().addMonths(-1);
        const QString below = BelowMinimumCode(previousRemuneration, TDateTime::FromDate(before));
        if (!below.isEmpty())
            messageCode_ = below;
    }
    return messageCode_.isEmpty();
}

// A positive amount with a dated dissidio gives 0187; otherwise the minimum at the movement date
// decides the result.
bool TRescisao::ValidateTerminationRemuneration()
{
    ClearMessageCode();
    TVinculo& b = Bond();
    if (terminationRemuneration > 0 && datecheck::Dated(dissidioDate))
        messageCode_ = QStringLiteral("0187");
    else
        messageCode_ = BelowMinimumCode(terminationRemuneration, b.movementDate);
    return messageCode_.isEmpty();
}

// Outside movement code I3, the six stated amounts are added together, and an exact sum of zero
// gives 0225.
bool TRescisao::ValidateCompleteness()
{
    ClearMessageCode();
    if (Bond().movementCode.trimmed().toUpper() != QStringLiteral("I3") &&
        previousRemuneration + terminationRemuneration + noticeAmount + balance + dissidioValue + complementDeposit == 0)
        messageCode_ = QStringLiteral("0225");
    return messageCode_.isEmpty();
}

// Applies only under I3, where a zero sum of the three remuneration bases fails. import selects
// 0455; otherwise the result is 0225, the code ValidateCompleteness uses outside I3.
bool TRescisao::ValidateI3Amounts(bool import)
{
    ClearMessageCode();
    if (Bond().movementCode.trimmed().toUpper() == QStringLiteral("I3") &&
        previousRemuneration + terminationRemuneration + noticeAmount == 0)
        messageCode_ = import ? QStringLiteral("0455") : QStringLiteral("0225");
    return messageCode_.isEmpty();
}
