/*
 * Reads, writes, deletes and checks the bank's account rows of a bond in
 * QDVTBG10_CONTA_EMPREGADO_KAVO, which carry the termination balance. The load methods build a
 * statement from selectClause_ and fromClause_, set by Initialize, plus a filter; LoadFromRecord
 * maps the current row onto the public fields, and FindLoaded searches rows already loaded. The
 * worker, bond and termination data are loaded by key on first access and dropped by Clear. Store
 * inserts the fields as a row and can update the bond's balance through the worker in the same
 * transaction. The checks each clear the message code and leave at most one code.
 */
#include "calc/unContaSaldo.h"

#include "db/unTDBUtils.h"
#include "register/UnRescisao.h"
#include "register/unTrabalhador.h"
#include "register/unVinculo.h"
#include "shell/Conversions.h"
#include "shell/SqlLiterals.h"

#include <optional>

namespace {

// Message code set on any database exception caught in this file.
const QString kDatabase = QStringLiteral("0144");
// Table name used by the sum and existence queries.
const QString kAccounts = QStringLiteral("QDVTBG10_CONTA_EMPREGADO_KAVO");

// Account situation 3: the bank has no data for the account.
constexpr int kNoData = 3;

// Excludes situation 3 rows, the same value as kNoData; used whenever the caller gives no
// situation list.
QString WithoutNoDataRows(const QString& alias)
{
    return alias + QStringLiteral(".NU_SITUACAO_CONTA_EMPREGADO <> 3");
}

// The bond key columns of two aliases equal.
QString SameBond(const QString& a, const QString& b)
{
    QStringList parts;
    for (const char* column :
         {"NU_TIPO_INSO_EMPRA", "NU_INSCRICAO", "NU_PIS", "NU_CATEGORIA", "DT_ADMISSAO_VINCULO"})
        parts << QStringLiteral("%1.%3 = %2.%3").arg(a, b, QLatin1String(column));
    return parts.join(QStringLiteral(" AND "));
}

QString InList(const QString& column, const QList<qint64>& values)
{
    // No value can match an empty list (and "IN ()" is not SQL).
    if (values.isEmpty())
        return QStringLiteral("1 = 0");
    return column + QStringLiteral(" IN (") + JoinIntegers(values) + QLatin1Char(')');
}

// Widens int lists so that movement states and situations go through the same InList as bank
// worker numbers.
QList<qint64> Wide(const QList<int>& values)
{
    QList<qint64> wide;
    for (const int v : values)
        wide << v;
    return wide;
}

QString OrderBy(const QString& order)
{
    // A blank order adds nothing; any other text is appended after ORDER BY as given.
    return order.trimmed().isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + order;
}

}  // namespace

TContaSaldoTrabalhador::TContaSaldoTrabalhador()
{
    TContaSaldoTrabalhador::Initialize();
}

TContaSaldoTrabalhador::~TContaSaldoTrabalhador() = default;

void TContaSaldoTrabalhador::Initialize()
{
    // Resets the fields; the related objects loaded so far stay until Clear.
    ClearMessageCode();
    key = TBondKey{};
    bankWorkerNumber = 0;
    accountSituation = 0;
    pisSituation = 0;
    balance = 0;
    competenceYear = 0;
    competenceMonth = 0;
    fileDate = TDateTime::Null();
    employerAccountSituation = 0;
    bankEmployerNumber = 0;
    interestCreditDate = TDateTime::Null();
    // The bank's name (NO_EMPREGADO) comes along for the windows that list
    // accounts; the object itself writes the worker's name and never reads it.
    selectClause_ = QStringLiteral(
        "SELECT CONTA.NU_TIPO_INSO_EMPRA, CONTA.NU_INSCRICAO, CONTA.NU_PIS, CONTA.NU_CATEGORIA, "
        "CONTA.DT_ADMISSAO_VINCULO, CONTA.NO_EMPREGADO, CONTA.NU_EMPREGADO_MOLVI, CONTA.NU_SITUACAO_CONTA_EMPREGADO, "
        "CONTA.NU_SITUACAO_PIS, CONTA.AA_MAIOR_COMPETENCIA, CONTA.MM_MAIOR_COMPETENCIA, CONTA.VR_SALDO_RESCISORIO, "
        "CONTA.DT_GRAVACAO_ARQUIVO, CONTA.NU_SITUACAO_CONTA_EMPRESA, CONTA.NU_EMPRESA_MOLVI, CONTA.DT_CREDITO_JUROS ");
    fromClause_ = QStringLiteral("FROM QDVTBG10_CONTA_EMPREGADO_KAVO CONTA ");
}

void TContaSaldoTrabalhador::Clear()
{
    // The next Worker, Bond or Termination call loads again with the current key.
    worker_.reset();
    bond_.reset();
    termination_.reset();
}

void TContaSaldoTrabalhador::LoadFromRecord()
{
    TNegocio::LoadFromRecord();
    key = TBondKey::FromRow(*GetDataSet());
    bankWorkerNumber = Field(QStringLiteral("NU_EMPREGADO_MOLVI")).AsInt64();
    accountSituation = Field(QStringLiteral("NU_SITUACAO_CONTA_EMPREGADO")).AsInteger();
    pisSituation = Field(QStringLiteral("NU_SITUACAO_PIS")).AsInteger();
    balance = Field(QStringLiteral("VR_SALDO_RESCISORIO")).AsFloat();
    competenceYear = Field(QStringLiteral("AA_MAIOR_COMPETENCIA")).AsInteger();
    competenceMonth = Field(QStringLiteral("MM_MAIOR_COMPETENCIA")).AsInteger();
    // Null dates stay null through AsDateOrNull, which the IsNull test in CheckInterestDate relies
    // on.
    fileDate = Field(QStringLiteral("DT_GRAVACAO_ARQUIVO")).AsDateOrNull();
    employerAccountSituation = Field(QStringLiteral("NU_SITUACAO_CONTA_EMPRESA")).AsInteger();
    bankEmployerNumber = Field(QStringLiteral("NU_EMPRESA_MOLVI")).AsInt64();
    interestCreditDate = Field(QStringLiteral("DT_CREDITO_JUROS")).AsDateOrNull();
}

// ---------------------------------------------------------- related objects

TTrabalhador& TContaSaldoTrabalhador::Worker()
{
    // Loaded by PIS alone. Once created, it is not reloaded when the key changes until Clear, and
    // without LoadRelated() it stays empty.
    if (!worker_) {
        worker_ = std::make_unique<TTrabalhador>();
        if (LoadRelated())
            worker_->LoadByPis(key.pis);
    }
    return *worker_;
}

TVinculo& TContaSaldoTrabalhador::Bond()
{
    // Same lazy rule, by the full bond key.
    if (!bond_) {
        bond_ = std::make_unique<TVinculo>();
        if (LoadRelated())
            bond_->LoadByKey(key.employerType, key.employerInscription, key.pis, key.category, key.admission);
    }
    return *bond_;
}

TRescisao& TContaSaldoTrabalhador::Termination()
{
    if (!termination_) {
        termination_ = std::make_unique<TRescisao>();
        if (LoadRelated())
            termination_->LoadByKey(key.employerType, key.category, key.admission, key.pis, key.employerInscription);
    }
    return *termination_;
}

// ------------------------------------------------------------------ queries

bool TContaSaldoTrabalhador::Query(const QString& where, const QString& order)
{
    // where goes straight after the FROM clause, so it may begin with a JOIN, as in
    // LoadMovementAccounts.
    return LoadRows(selectClause_ + fromClause_ + where + OrderBy(order));
}

QString TContaSaldoTrabalhador::EmployerWhere(const QString& alias) const
{
    // Employer of this object's key, written as bare numbers.
    return QStringLiteral("%1.NU_TIPO_INSO_EMPRA = %2 AND %1.NU_INSCRICAO = %3")
        .arg(alias, QString::number(key.employerType), QString::number(key.employerInscription));
}

namespace {
QString AccountSituations(const QList<int>& situations)
{
    const QString a = QStringLiteral("CONTA");
    // An empty list means every situation except no data; a given list is taken exactly and may
    // include situation 3.
    return situations.isEmpty() ? WithoutNoDataRows(a)
                                : InList(a + QStringLiteral(".NU_SITUACAO_CONTA_EMPREGADO"), Wide(situations));
}
} // namespace

QString TContaSaldoTrabalhador::BondAccountsStatement(const TBondKey& bond, const QList<int>& situations) const
{
    // Any bond key may be given, not only this object's; OrderBy of empty text adds no ORDER BY.
    return selectClause_ + fromClause_ + QStringLiteral("WHERE ") + bond.Where(QStringLiteral("CONTA")) +
           QStringLiteral(" AND ") + AccountSituations(situations) + OrderBy(QString());
}

QString TContaSaldoTrabalhador::ParticipatingAccountsStatement(const QList<int>& situations) const
{
    // Ordered by the full bond key, so the accounts of one bond come together.
    return selectClause_ + fromClause_ + TBondKey::ParticipatingJoin(QStringLiteral("CONTA")) +
           QStringLiteral(" AND ") + AccountSituations(situations) +
           QStringLiteral(" ORDER BY CONTA.NU_TIPO_INSO_EMPRA, CONTA.NU_INSCRICAO, CONTA.NU_PIS, CONTA.NU_CATEGORIA, "
                          "CONTA.DT_ADMISSAO_VINCULO");
}

bool TContaSaldoTrabalhador::LoadBondAccounts(const QList<int>& situations)
{
    return LoadRows(BondAccountsStatement(key, situations));
}

bool TContaSaldoTrabalhador::LoadEmployerAccounts(const QString& order)
{
    const QString a = QStringLiteral("CONTA");
    // Accounts of the key's employer, with no-data rows left out.
    return Query(QStringLiteral("WHERE ") + EmployerWhere(a) + QStringLiteral(" AND ") + WithoutNoDataRows(a), order);
}

bool TContaSaldoTrabalhador::LoadPisAccounts(qint64 pis, const QString& order)
{
    const QString a = QStringLiteral("CONTA");
    // Accounts of the given PIS across every employer, with no-data rows left out.
    return Query(QStringLiteral("WHERE CONTA.NU_PIS = %1 AND ").arg(pis) + WithoutNoDataRows(a), order);
}

bool TContaSaldoTrabalhador::LoadMovementAccounts(const QList<int>& movementStates, bool employerOnly,
                                                  const QList<qint64>& bankWorkerNumbers)
{
    const QString a = QStringLiteral("CONTA");
    // An empty movementStates gives "1 = 0" and loads nothing, whereas an empty bankWorkerNumbers
    // adds no filter at all.
    QString where = QStringLiteral("JOIN QDVTBG04_VINCULO_EMPREGATICIO VINC ON ") + SameBond(QStringLiteral("VINC"), a) +
                    QStringLiteral(" WHERE ") + InList(QStringLiteral("VINC.IC_ESTADO_MOVIMENTO"), Wide(movementStates)) +
                    QStringLiteral(" AND ") + WithoutNoDataRows(a);
    if (employerOnly)
        where += QStringLiteral(" AND ") + EmployerWhere(a);
    if (!bankWorkerNumbers.isEmpty())
        where += QStringLiteral(" AND ") + InList(QStringLiteral("CONTA.NU_EMPREGADO_MOLVI"), bankWorkerNumbers);
    return Query(where, QString());
}

bool TContaSaldoTrabalhador::FindLoaded(int type, int category, qint64 bankWorker, qint64 pis, TDateTime admission,
                                        qint64 inscription)
{
    // Walks the rows already loaded, without a query.
    TDataSet* rows = GetDataSet();
    if (rows == nullptr)
        throw ENegocio(QStringLiteral("DataSet não inicializado"));
    for (rows->First(); !rows->Eof(); rows->Next()) {
        if (rows->FieldByName(QStringLiteral("NU_TIPO_INSO_EMPRA")).AsInteger() == type &&
            rows->FieldByName(QStringLiteral("NU_CATEGORIA")).AsInteger() == category &&
            rows->FieldByName(QStringLiteral("NU_EMPREGADO_MOLVI")).AsInt64() == bankWorker &&
            rows->FieldByName(QStringLiteral("NU_PIS")).AsInt64() == pis &&
            rows->FieldByName(QStringLiteral("DT_ADMISSAO_VINCULO")).AsDateOrNull() == admission &&
            rows->FieldByName(QStringLiteral("NU_INSCRICAO")).AsInt64() == inscription) {
            // Leaves the cursor on the match and loads it into the fields. With no match the
            // cursor ends at Eof and the fields keep their previous values.
            LoadFromRecord();
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------- sums and tests

double TContaSaldoTrabalhador::BalanceSum()
{
    ClearMessageCode();
    try {
        // Sums every situation of the bond, no-data rows included; COALESCE gives 0 when the bond
        // has no account.
        auto rows = Db().Select(QStringLiteral("SELECT COALESCE(SUM(C.VR_SALDO_RESCISORIO), 0) FROM ") + kAccounts +
                                QStringLiteral(" C WHERE ") + key.Where(QStringLiteral("C")));
        rows->First();
        return rows->Fields(0).AsFloat();
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
        // Also 0 on a database error; only the message code "0144" tells the two apart.
        return 0;
    }
}

bool TContaSaldoTrabalhador::HasBalance()
{
    ClearMessageCode();
    try {
        return !Db().Select(QStringLiteral("SELECT FIRST 1 1 FROM ") + kAccounts + QStringLiteral(" C WHERE ") +
                            key.Where(QStringLiteral("C")) + QStringLiteral(" AND C.VR_SALDO_RESCISORIO > 0"))
                    ->IsEmpty();
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
        return false;
    }
}

bool TContaSaldoTrabalhador::HasPisTwoBalance()
{
    ClearMessageCode();
    try {
        // Like HasBalance, restricted to accounts whose PIS situation is 2.
        return !Db().Select(QStringLiteral("SELECT FIRST 1 1 FROM ") + kAccounts + QStringLiteral(" C WHERE ") +
                            key.Where(QStringLiteral("C")) +
                            QStringLiteral(" AND C.NU_SITUACAO_PIS = 2 AND C.VR_SALDO_RESCISORIO > 0"))
                    ->IsEmpty();
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
        return false;
    }
}

// ------------------------------------------------------- storing, deleting

bool TContaSaldoTrabalhador::Store(bool updateBalance)
{
    ClearMessageCode();
    // The account and the balance it carries into the termination data go
    // together: a balance load interrupted between them would leave a bond
    // whose guide is calculated on a balance its accounts do not show.
    try {
        // A transaction is opened only when none is running. In a caller's transaction nothing is
        // committed here, and errors are not rethrown, so the caller must check the answer to roll
        // back.
        std::optional<TransactionGuard> own;
        if (!Db().InTransaction())
            own.emplace(Db());
        // Situations and numbers are written as they are: 0 is a real
        // situation (regular), not a missing one.
        Db().Execute(key.InsertStatement(
            QStringLiteral("QDVTBG10_CONTA_EMPREGADO_KAVO"),
            QStringLiteral("NO_EMPREGADO, NU_EMPREGADO_MOLVI, NU_SITUACAO_CONTA_EMPREGADO, NU_SITUACAO_PIS, "
                           "AA_MAIOR_COMPETENCIA, MM_MAIOR_COMPETENCIA, VR_SALDO_RESCISORIO, DT_GRAVACAO_ARQUIVO, "
                           "NU_SITUACAO_CONTA_EMPRESA, NU_EMPRESA_MOLVI, DT_CREDITO_JUROS")
                .split(QStringLiteral(", ")),
            {SqlText(Worker().name), QString::number(bankWorkerNumber), QString::number(accountSituation),
             QString::number(pisSituation), QString::number(competenceYear), QString::number(competenceMonth),
             SqlAmount(balance), SqlDate(fileDate), QString::number(employerAccountSituation),
             QString::number(bankEmployerNumber), SqlDate(interestCreditDate)}));
        // Runs in the same transaction as the insert, so the account and the bond's balance are
        // committed together.
        if (updateBalance)
            Worker().UpdateBondBalance(key);
        if (own)
            own->Commit();
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
        return false;
    }
    return true;
}

bool TContaSaldoTrabalhador::DeleteAccounts(bool employerOnly, bool byBankWorkerNumber, bool keepClosed)
{
    ClearMessageCode();
    const QString a = QStringLiteral("C");
    // employerOnly widens the delete to every account of the key's employer; otherwise only the
    // bond's accounts are deleted.
    QString where = employerOnly ? EmployerWhere(a) : key.Where(a);
    // Example: with byBankWorkerNumber and bankWorkerNumber 57, only rows whose NU_EMPREGADO_MOLVI
    // is 57 are deleted.
    if (byBankWorkerNumber)
        where += QStringLiteral(" AND C.NU_EMPREGADO_MOLVI = %1").arg(bankWorkerNumber);
    // The balance of a closed or processed bond is part of a guide already
    // calculated or sent: its accounts stay with it.
    if (keepClosed)
        where += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM QDVTBG04_VINCULO_EMPREGATICIO V WHERE ") +
                 SameBond(QStringLiteral("V"), a) + QStringLiteral(" AND V.IC_ESTADO_MOVIMENTO IN (2, 3))");
    try {
        // The alias C lets the key and NOT EXISTS filters refer to the rows being deleted.
        Db().Execute(QStringLiteral("DELETE FROM QDVTBG10_CONTA_EMPREGADO_KAVO C WHERE ") + where);
    } catch (const std::exception&) {
        messageCode_ = kDatabase;
        return false;
    }
    return true;
}

// ------------------------------------------------------------------- checks

bool TContaSaldoTrabalhador::CheckAccountSituation()
{
    ClearMessageCode();
    // Situations from 0 up to kNoData pass; anything above gives "0216".
    if (accountSituation > kNoData)
        messageCode_ = QStringLiteral("0216");
    return messageCode_.isEmpty();
}

bool TContaSaldoTrabalhador::CheckClosedAccountNumber()
{
    ClearMessageCode();
    // A no-data account must carry bank worker number 0.
    if (accountSituation == kNoData && bankWorkerNumber != 0)
        messageCode_ = QStringLiteral("0282");
    return messageCode_.isEmpty();
}

bool TContaSaldoTrabalhador::CheckBalanceSituation()
{
    ClearMessageCode();
    // Only a regular account (situation 0) may carry a balance.
    if (accountSituation != 0 && balance > 0)
        messageCode_ = QStringLiteral("0379");
    return messageCode_.isEmpty();
}

bool TContaSaldoTrabalhador::CheckPisSituation()
{
    ClearMessageCode();
    // Example: an account with data and PIS situation 0 gives "0285"; a no-data account with PIS
    // situation 1 gives "0345".
    if (accountSituation != kNoData && pisSituation != 1 && pisSituation != 2)
        messageCode_ = QStringLiteral("0285");
    else if (accountSituation == kNoData && pisSituation != 0)
        messageCode_ = QStringLiteral("0345");
    return messageCode_.isEmpty();
}

bool TContaSaldoTrabalhador::CheckCompetence()
{
    ClearMessageCode();
    const bool noData = accountSituation == kNoData;
    // Example: a no-data account with month 5 and year 0 gives "0286"; month 13 with year 1950
    // first gives "0034", which the year's "0102" then replaces.
    if (noData && competenceMonth != 0)
        messageCode_ = QStringLiteral("0286");
    else if (competenceMonth > 12)
        messageCode_ = QStringLiteral("0034");
    // The year is checked whatever the month gave, and its fault is the one
    // reported.
    if (noData && competenceYear != 0)
        messageCode_ = QStringLiteral("0286");
    else if (competenceYear > 0 && competenceYear < 1967)
        messageCode_ = QStringLiteral("0102");
    return messageCode_.isEmpty();
}

bool TContaSaldoTrabalhador::CheckInterestDate()
{
    // Example: employer situation 0 with credit date 31/12/1966 gives "0369"; situation 1 with any
    // credit date set gives "0346".
    ClearMessageCode();
    // An employer account with an occurrence has no interest credit to
    // report; a regular one cannot have been credited before 01/01/1967.
    // Dates compare as day counts, so no date at all is also "before 1967".
    if (employerAccountSituation != 0) {
        if (!interestCreditDate.IsNull())
            messageCode_ = QStringLiteral("0346");
    } else if (interestCreditDate < TDateTime::FromYmd(1967, 1, 1)) {
        messageCode_ = QStringLiteral("0369");
    }
    return messageCode_.isEmpty();
}
