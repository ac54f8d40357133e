// The bank's fund accounts of a bond: their checks, storing them with the
// balance they carry into the termination data, the queries over them and
// deleting them, on a real database.
#include "calc/unContaSaldo.h"
#include "db/unFBUtils.h"
#include "register/RegisterBuilders.h"
#include "support/TestHome.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace builders;

// Builds a TDateTime from year, month and day, so that the dates set here compare equal to the
// dates read back from the database.
TDateTime D(int y, int m, int d)
{
    return TDateTime::FromYmd(y, m, d);
}

// The admission of the bond that SetUp saves. TerminationBalance and the UPDATE statements filter
// on the literal '2015-03-02', so those queries must be changed along with this date.
const TDateTime kAdmission = D(2015, 3, 2);

// A regular account (situation 0) of the builders' bond, as the balance load
// fills it: the worker object carries the bank's name, not the register's.
void FillAccount(TContaSaldoTrabalhador& a, int pisSituation, double balance, qint64 bankWorker)
{
    // With related loading off, the name set below is the one Store writes. The last part of
    // StoreWritesTheRegisterNameWhenTheWorkerIsLoaded relies on this.
    a.SetLoadRelated(false);
    // Matches the bond that SetUp saves for kCnpj and kPis. Without that bond the stored account
    // would have no bond and no termination data.
    a.key = TBondKey{1, kCnpj, kPis, 1, kAdmission};
    a.Worker().name = QStringLiteral("MARIA DA SILVA");
    // The bank worker number is what the tests use to tell the rows apart in query results and
    // deletions.
    a.bankWorkerNumber = bankWorker;
    a.accountSituation = 0;
    a.pisSituation = pisSituation;
    a.balance = balance;
    // Competence 2024/2 passes CheckCompetence: the year is 1967 or later and the month is 1 to
    // 12.
    a.competenceYear = 2024;
    a.competenceMonth = 2;
    a.fileDate = D(2024, 3, 20);
    // With employer situation 0, a non-null interest date from 1967 on passes CheckInterestDate.
    // With employer situation 1 the same date gives 0346.
    a.employerAccountSituation = 0;
    a.bankEmployerNumber = 4455;
    a.interestCreditDate = D(2024, 2, 10);
}

// Every test starts with one employer (kCnpj) and one saved bond of kPis admitted on kAdmission,
// with no accounts yet.
class AccountBalance : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The connection belongs to home_, which lives as long as the fixture, so db_ stays valid
        // through every test.
        db_ = &home_.Connect();
        // The employer is inserted before any bond that names its inscription. The later tests
        // keep the same order for the other employer.
        InsertEmployer(*db_);
        SaveBond(kPis, kAdmission);
    }
    // Inserts a worker with one bond in its own transaction, with the option date set to the
    // admission. If Insert fails, ASSERT_TRUE returns from the helper before Commit, so the guard
    // is left uncommitted.
    void SaveBond(qint64 pis, TDateTime admission, qint64 inscription = kCnpj)
    {
        TTrabalhador w;
        FillWorker(w, pis);
        w.Bond().employerInscription = inscription;
        w.Bond().admission = admission;
        w.Bond().optionDate = admission;
        TransactionGuard guard(*db_);
        ASSERT_TRUE(w.Insert());
        guard.Commit();
    }
    // With updateBalance the termination data gets the balance as well (see TerminationBalance).
    // On failure the account's message code is printed with the assertion.
    void Store(int pisSituation, double balance, qint64 bankWorker, bool updateBalance = true)
    {
        TContaSaldoTrabalhador a;
        FillAccount(a, pisSituation, balance, bankWorker);
        ASSERT_TRUE(a.Store(updateBalance)) << a.MessageCode().toStdString();
    }
    // Returns the query's single value as text, so counts and balances are compared as strings
    // such as "2" or "C 1000.00".
    QString Sql(const QString& sql) { return One(*db_, sql); }
    QString Accounts() { return Sql(QStringLiteral("SELECT COUNT(*) FROM QDVTBG10_CONTA_EMPREGADO_KAVO")); }
    // Joins the balance origin indicator and the value, for example "C 1000.00" after a stored
    // main PIS balance, or "N 0.00" when nothing was carried.
    QString TerminationBalance()
    {
        return Sql(QStringLiteral("SELECT IC_ORIGEM_SALDO_RESCISORIO || ' ' || VR_SALDO_RESCISORIO FROM "
                                  "QDVTBG06_INFORMACAO_RESCISAO WHERE DT_ADMISSAO_VINCULO = '2015-03-02'"));
    }
    // Makes every update of the termination data fail, as a lost connection
    // or a locked row would, after the account row is already written.
    void BreakTerminationUpdates()
    {
        // The exception must exist before the trigger that raises it is created. After both exist,
        // every later UPDATE of QDVTBG06 in the test fails.
        db_->Execute(QStringLiteral("CREATE EXCEPTION E_TESTE_FALHA 'falha provocada'"));
        db_->Execute(QStringLiteral("CREATE TRIGGER T_TESTE_FALHA FOR QDVTBG06_INFORMACAO_RESCISAO BEFORE UPDATE AS "
                                    "BEGIN EXCEPTION E_TESTE_FALHA; END"));
    }
    TestHome home_;
    TIbxUtils* db_ = nullptr;
};

using Account = TContaSaldoTrabalhador;

// change is applied to a regular account filled by FillAccount. check runs one check, or all of
// them. code is the expected MessageCode, and an empty code means the check must pass.
struct CheckCase {
    const char* what;
    std::function<void(Account&)> change;
    std::function<bool(Account&)> check;
    const char* code;
};

TEST_F(AccountBalance, ChecksGiveTheirMessageCodes)
{
    const auto situation = [](int s) { return [s](Account& a) { a.accountSituation = s; }; };
    // An account without data: situation 3 and nothing else reported.
    const auto noData = [](Account& a) {
        a.accountSituation = 3;
        a.bankWorkerNumber = 0;
        a.pisSituation = 0;
        a.balance = 0;
        a.competenceYear = 0;
        a.competenceMonth = 0;
    };
    // The extra change runs after noData, so its value overrides the one noData set. For example,
    // bankWorkerNumber ends as 77 instead of 0.
    const auto noDataWith = [noData](std::function<void(Account&)> more) {
        return [noData, more](Account& a) {
            noData(a);
            more(a);
        };
    };
    const auto competence = [](int year, int month) {
        return [year, month](Account& a) {
            a.competenceYear = year;
            a.competenceMonth = month;
        };
    };
    const auto interest = [](int employerSituation, TDateTime date) {
        return [employerSituation, date](Account& a) {
            a.employerAccountSituation = employerSituation;
            a.interestCreditDate = date;
        };
    };
    const auto none = [](Account&) {};
    const auto accountCheck = [](Account& a) { return a.CheckAccountSituation(); };
    const auto closedNumber = [](Account& a) { return a.CheckClosedAccountNumber(); };
    const auto balanceCheck = [](Account& a) { return a.CheckBalanceSituation(); };
    const auto pisCheck = [](Account& a) { return a.CheckPisSituation(); };
    const auto competenceCheck = [](Account& a) { return a.CheckCompetence(); };
    const auto interestCheck = [](Account& a) { return a.CheckInterestDate(); };
    // The && stops at the first failing check, so MessageCode holds only that check's code.
    const auto everyCheck = [](Account& a) {
        return a.CheckAccountSituation() && a.CheckClosedAccountNumber() && a.CheckBalanceSituation() &&
               a.CheckPisSituation() && a.CheckCompetence() && a.CheckInterestDate();
    };
    // The boundary cases: account situation 3 passes and 4 gives 0216. Year 1966 gives 0102 and
    // 1967 passes. Month 13 gives 0034, but with 1966 the year's 0102 wins. Interest dates before
    // 01/01/1967, or null, give 0369 for a regular employer.
    const CheckCase cases[] = {
        {"regular account passes every check", none, everyCheck, ""},
        {"account without data, nothing reported, passes every check",
         noDataWith(interest(0, D(2024, 2, 10))), everyCheck, ""},
        {"account situation 3", situation(3), accountCheck, ""},
        {"account situation 4", situation(4), accountCheck, "0216"},
        {"account without data with a bank worker number", noDataWith([](Account& a) { a.bankWorkerNumber = 77; }),
         closedNumber, "0282"},
        {"regular account with a bank worker number", none, closedNumber, ""},
        {"account situation 1 with a balance", situation(1), balanceCheck, "0379"},
        {"account situation 2 without a balance", [](Account& a) { a.accountSituation = 2; a.balance = 0; },
         balanceCheck, ""},
        {"regular account with a balance", none, balanceCheck, ""},
        {"PIS situation 0 on a regular account", [](Account& a) { a.pisSituation = 0; }, pisCheck, "0285"},
        {"PIS situation 3", [](Account& a) { a.pisSituation = 3; }, pisCheck, "0285"},
        {"PIS situation 2", [](Account& a) { a.pisSituation = 2; }, pisCheck, ""},
        {"account without data with PIS situation 1", noDataWith([](Account& a) { a.pisSituation = 1; }), pisCheck,
         "0345"},
        {"account without data with month 5", noDataWith(competence(0, 5)), competenceCheck, "0286"},
        {"account without data with a year", noDataWith(competence(2023, 0)), competenceCheck, "0286"},
        {"month 13", competence(2023, 13), competenceCheck, "0034"},
        {"month 12 of 2023", competence(2023, 12), competenceCheck, ""},
        {"year 1966", competence(1966, 5), competenceCheck, "0102"},
        {"year 1967", competence(1967, 1), competenceCheck, ""},
        {"no competence on a regular account", competence(0, 0), competenceCheck, ""},
        {"month 13 of 1966: the year's fault is reported", competence(1966, 13), competenceCheck, "0102"},
        {"employer with an occurrence and an interest date", interest(1, D(2024, 2, 10)), interestCheck, "0346"},
        {"employer with an occurrence and no interest date", interest(1, TDateTime::Null()), interestCheck, ""},
        {"regular employer, interest date 31/12/1966", interest(0, D(1966, 12, 31)), interestCheck, "0369"},
        {"regular employer, interest date 01/01/1967", interest(0, D(1967, 1, 1)), interestCheck, ""},
        {"regular employer without an interest date", interest(0, TDateTime::Null()), interestCheck, "0369"},
    };
    // Each case gets a fresh account, so no change or message code carries over from one case to
    // the next.
    for (const CheckCase& c : cases) {
        Account a;
        FillAccount(a, 1, 1000, 111);
        c.change(a);
        EXPECT_EQ(c.check(a), *c.code == '\0') << c.what;
        EXPECT_EQ(a.MessageCode(), QString::fromLatin1(c.code)) << c.what;
    }
}

TEST_F(AccountBalance, TwoAccountsOfABondCarryTheMainPisBalanceIntoTheTermination)
{
    // The PIS situation 1 account (1000) is the main one. The PIS situation 2 account (500) counts
    // in the sum but is not carried into the termination, which shows "C 1000.00".
    Store(1, 1000.00, 111);
    Store(2, 500.00, 222);

    // Only the key is set: the sum and the two tests query the stored accounts by this bond key.
    Account bond;
    bond.key = TBondKey{1, kCnpj, kPis, 1, kAdmission};
    EXPECT_DOUBLE_EQ(bond.BalanceSum(), 1500.00);
    EXPECT_TRUE(bond.HasBalance());
    EXPECT_TRUE(bond.HasPisTwoBalance());
    EXPECT_EQ(TerminationBalance(), QStringLiteral("C 1000.00"));

    // The default load leaves out situation 3, and both stored accounts are in situation 0, so
    // both are loaded.
    ASSERT_TRUE(bond.LoadBondAccounts());
    EXPECT_EQ(bond.RecordCount(), 2);
    // Positions the loaded set on the row with bank worker number 222 and fills the members from
    // it. The check on 234 shows it returns false for 333, which was never stored.
    ASSERT_TRUE(bond.FindLoaded(1, 1, 222, kPis, kAdmission, kCnpj));
    EXPECT_EQ(bond.pisSituation, 2);
    EXPECT_DOUBLE_EQ(bond.balance, 500.00);
    EXPECT_EQ(bond.competenceYear, 2024);
    EXPECT_EQ(bond.competenceMonth, 2);
    EXPECT_EQ(bond.fileDate, D(2024, 3, 20));
    EXPECT_EQ(bond.interestCreditDate, D(2024, 2, 10));
    EXPECT_EQ(bond.bankEmployerNumber, 4455);
    EXPECT_EQ(bond.accountSituation, 0);
    EXPECT_EQ(bond.Field(QStringLiteral("NO_EMPREGADO")).AsString(), QStringLiteral("MARIA DA SILVA"));
    EXPECT_EQ(bond.Termination().balanceOrigin, QStringLiteral("C"));
    EXPECT_FALSE(bond.FindLoaded(1, 1, 333, kPis, kAdmission, kCnpj));
    // A regular situation is stored as 0, so that the queries that leave out
    // accounts without data (situation 3) still find it.
    EXPECT_EQ(Sql(QStringLiteral("SELECT COUNT(*) FROM QDVTBG10_CONTA_EMPREGADO_KAVO WHERE "
                                 "NU_SITUACAO_CONTA_EMPREGADO = 0 AND NU_SITUACAO_CONTA_EMPRESA = 0")),
              QStringLiteral("2"));
}

TEST_F(AccountBalance, SumsAndTestsOfBondsWithoutABalance)
{
    // A second bond of the same PIS with no accounts, for the first case.
    SaveBond(kPis, D(2020, 1, 6));
    // Both accounts hold zero, so no balance is carried and the termination stays "N 0.00".
    Store(1, 0, 111);
    Store(2, 0, 222);
    struct Case {
        const char* what;
        TDateTime admission;
        double sum;
        bool hasBalance;
        bool pisTwo;
    };
    const Case cases[] = {
        {"bond without accounts", D(2020, 1, 6), 0, false, false},
        {"bond whose accounts hold nothing", kAdmission, 0, false, false},
    };
    for (const Case& c : cases) {
        Account a;
        a.key = TBondKey{1, kCnpj, kPis, 1, c.admission};
        EXPECT_DOUBLE_EQ(a.BalanceSum(), c.sum) << c.what;
        EXPECT_EQ(a.HasBalance(), c.hasBalance) << c.what;
        EXPECT_EQ(a.HasPisTwoBalance(), c.pisTwo) << c.what;
    }
    EXPECT_EQ(TerminationBalance(), QStringLiteral("N 0.00"));

    // Only the main PIS holding a balance: there is one, but none of PIS 2.
    Store(1, 300, 333);
    // HasBalance is true from the 300 of the PIS situation 1 account (333). HasPisTwoBalance is
    // still false, because the PIS 2 account (222) holds 0.
    Account a;
    a.key = TBondKey{1, kCnpj, kPis, 1, kAdmission};
    EXPECT_TRUE(a.HasBalance());
    EXPECT_FALSE(a.HasPisTwoBalance());
}

TEST_F(AccountBalance, StoringWithoutBalanceUpdateLeavesTheTerminationAlone)
{
    // updateBalance false: the account row is written, but the termination data keeps its "N
    // 0.00".
    Store(1, 1000.00, 111, false);
    EXPECT_EQ(Accounts(), QStringLiteral("1"));
    EXPECT_EQ(TerminationBalance(), QStringLiteral("N 0.00"));
}

TEST_F(AccountBalance, StoreWritesTheRegisterNameWhenTheWorkerIsLoaded)
{
    Account a;
    FillAccount(a, 1, 10, 111);
    a.Worker().name = QStringLiteral("MARIA SILVA SOUZA");
    // With related loading on, Clear replaces the name set just above with the register's, so the
    // register name is the one stored.
    a.SetLoadRelated(true);
    a.Clear();  // the worker comes back from the register by PIS
    ASSERT_TRUE(a.Store(true));
    EXPECT_EQ(Sql(QStringLiteral("SELECT NO_EMPREGADO FROM QDVTBG10_CONTA_EMPREGADO_KAVO")),
              QStringLiteral("MARIA DA SILVA"));
    a.SetLoadRelated(false);
    // With related loading off, Clear does not reload the worker, so the name set after it is
    // stored. The query doubles the apostrophe to match it.
    a.Clear();
    a.Worker().name = QStringLiteral("MARIA D'AVILA");
    ASSERT_TRUE(a.Store(false));
    EXPECT_EQ(Sql(QStringLiteral("SELECT COUNT(*) FROM QDVTBG10_CONTA_EMPREGADO_KAVO WHERE NO_EMPREGADO = 'MARIA D''AVILA'")),
              QStringLiteral("1"));
}

TEST_F(AccountBalance, QueriesLeaveOutAccountsWithoutData)
{
    const TDateTime second = D(2020, 1, 6);
    const qint64 otherEmployer = 11222333000181LL;
    SaveBond(kPis, second);
    SaveBond(kOtherPis, kAdmission);
    InsertEmployer(*db_, 1, otherEmployer);
    SaveBond(kPis, kAdmission, otherEmployer);
    // Accounts in situation 3 get PIS situation 0, the others get 1, and all hold no balance. Each
    // row is identified by its bank worker number.
    const auto store = [](qint64 inscription, qint64 pis, TDateTime admission, int situation, qint64 bankWorker) {
        Account a;
        FillAccount(a, situation == 3 ? 0 : 1, 0, bankWorker);
        a.key = TBondKey{1, inscription, pis, 1, admission};
        a.accountSituation = situation;
        ASSERT_TRUE(a.Store(true));
    };
    // 101 and 102 are the main bond's accounts, in situations 0 and 3. 103 is on the 2020 bond,
    // 104 on the other PIS's bond, and 105 on the other employer's bond.
    store(kCnpj, kPis, kAdmission, 0, 101);
    store(kCnpj, kPis, kAdmission, 3, 102);
    store(kCnpj, kPis, second, 1, 103);
    store(kCnpj, kOtherPis, kAdmission, 0, 104);
    store(otherEmployer, kPis, kAdmission, 2, 105);
    // Sets movement state 2 on every bond admitted 2015-03-02, which holds the accounts 101, 102,
    // 104 and 105. The 2020 bond (103) keeps its own state.
    db_->Execute(QStringLiteral("UPDATE QDVTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 2 WHERE "
                                "DT_ADMISSAO_VINCULO = '2015-03-02'"));

    // The bank worker numbers of the loaded rows, in their order.
    const auto numbers = [](Account& a) {
        QList<qint64> found;
        // With no data set or no rows, the list is empty, so the cases that expect no accounts are
        // compared without iterating.
        if (!a.HasDataSet() || a.RecordCount() == 0)
            return found;
        for (a.First(); !a.Eof(); a.Next())
            found << a.bankWorkerNumber;
        return found;
    };
    using L = QList<qint64>;
    struct Case {
        const char* what;
        std::function<bool(Account&)> query;
        L expected;
        bool ordered = false;  // otherwise compared in ascending order
    };
    // Situation 3 (102) is left out unless asked for. The employer load takes kCnpj's accounts,
    // and the PIS load takes every employer's. With true, the movement load keeps to the key's
    // employer, which drops 105. The chosen list drops 103, whose bond is not in state 2.
    const Case cases[] = {
        {"bond, without situation 3", [](Account& a) { return a.LoadBondAccounts(); }, L{101}},
        {"bond, every situation", [](Account& a) { return a.LoadBondAccounts({0, 1, 2, 3}); }, L{101, 102}},
        {"bond, situation 3 only", [](Account& a) { return a.LoadBondAccounts({3}); }, L{102}},
        {"employer, ordered",
         [](Account& a) { return a.LoadEmployerAccounts(QStringLiteral("CONTA.NU_EMPREGADO_MOLVI DESC")); },
         L{104, 103, 101}, true},
        {"PIS at every employer, ordered",
         [](Account& a) { return a.LoadPisAccounts(kPis, QStringLiteral("CONTA.NU_EMPREGADO_MOLVI")); },
         L{101, 103, 105}, true},
        {"closed bonds", [](Account& a) { return a.LoadMovementAccounts({2}, false); }, L{101, 104, 105}},
        {"closed bonds of the employer", [](Account& a) { return a.LoadMovementAccounts({2, 3}, true); }, L{101, 104}},
        {"closed bonds, chosen accounts",
         [](Account& a) { return a.LoadMovementAccounts({2}, false, {104, 105, 103}); }, L{104, 105}},
        {"bonds not in a movement", [](Account& a) { return a.LoadMovementAccounts({0, 1}, false); }, L{103}},
        {"no movement state asked", [](Account& a) { return a.LoadMovementAccounts({}, false); }, L{}},
    };
    for (const Case& c : cases) {
        Account a;
        a.key = TBondKey{1, kCnpj, kPis, 1, kAdmission};
        EXPECT_EQ(c.query(a), !c.expected.isEmpty()) << c.what;
        EXPECT_TRUE(a.MessageCode().isEmpty()) << c.what;
        L found = numbers(a);
        if (!c.ordered)
            std::sort(found.begin(), found.end());
        EXPECT_EQ(found, c.expected) << c.what;
    }
}

TEST_F(AccountBalance, DeletingAccountsByEmployerBondBankNumberAndMovementState)
{
    // The bond admitted on 2020-01-06 is set to movement state 2 and the one admitted on
    // 2021-02-01 to state 3 below.
    const TDateTime closed = D(2020, 1, 6);
    const TDateTime processed = D(2021, 2, 1);
    const qint64 otherEmployer = 11222333000181LL;
    SaveBond(kPis, closed);
    SaveBond(kPis, processed);
    InsertEmployer(*db_, 1, otherEmployer);
    SaveBond(kOtherPis, kAdmission, otherEmployer);
    db_->Execute(QStringLiteral("UPDATE QDVTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 2 WHERE "
                                "DT_ADMISSAO_VINCULO = '2020-01-06'"));
    db_->Execute(QStringLiteral("UPDATE QDVTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 3 WHERE "
                                "DT_ADMISSAO_VINCULO = '2021-02-01'"));
    // Stored without balance update, so the termination data plays no part in the deletions.
    const auto store = [](qint64 inscription, qint64 pis, TDateTime admission, qint64 bankWorker) {
        Account a;
        FillAccount(a, 1, 10, bankWorker);
        a.key = TBondKey{1, inscription, pis, 1, admission};
        ASSERT_TRUE(a.Store(false));
    };
    store(kCnpj, kPis, kAdmission, 101);
    store(kCnpj, kPis, kAdmission, 102);
    store(kCnpj, kPis, closed, 103);
    store(otherEmployer, kOtherPis, kAdmission, 104);
    store(kCnpj, kPis, processed, 105);
    // The remaining bank worker numbers, ascending and comma-joined.
    const auto remaining = [this] {
        auto rows = db_->Select(QStringLiteral("SELECT NU_EMPREGADO_MOLVI FROM QDVTBG10_CONTA_EMPREGADO_KAVO ORDER BY 1"));
        QStringList numbers;
        for (rows->First(); !rows->Eof(); rows->Next())
            numbers << rows->Fields(0).AsString();
        return numbers.join(QLatin1Char(','));
    };

    struct Case {
        const char* what;
        bool employerOnly;
        bool byBankWorker;
        bool keepClosed;
        const char* remaining;
    };
    // The bond's accounts are 101 and 102. byBankWorker narrows the deletion to 102, the number
    // set on 418. employerOnly covers all of kCnpj's accounts (101, 102, 103, 105). keepClosed
    // spares the bonds in states 2 and 3 (103, 105).
    const Case cases[] = {
        {"the bond's accounts", false, false, false, "103,104,105"},
        {"one account of the bond", false, true, false, "101,103,104,105"},
        {"the employer's accounts", true, false, false, "104"},
        {"the employer's accounts but the closed and processed bonds'", true, false, true, "103,104,105"},
        {"the employer's accounts of one bank number", true, true, true, "101,103,104,105"},
    };
    for (const Case& c : cases) {
        // The guard is never committed, so leaving the loop body undoes the case's deletion.
        TransactionGuard guard(*db_);  // every case starts from the same rows
        Account a;
        a.key = TBondKey{1, kCnpj, kPis, 1, kAdmission};
        a.bankWorkerNumber = 102;
        EXPECT_TRUE(a.DeleteAccounts(c.employerOnly, c.byBankWorker, c.keepClosed)) << c.what;
        EXPECT_EQ(remaining(), QString::fromLatin1(c.remaining)) << c.what;
    }

    // A closed bond keeps its accounts when its own are deleted with keepClosed.
    Account closedBond;
    closedBond.key = TBondKey{1, kCnpj, kPis, 1, closed};
    // 103 is on a bond in state 2, so keepClosed spares it. The count of 5 also shows that every
    // deletion in the loop was undone.
    ASSERT_TRUE(closedBond.DeleteAccounts(false, false, true));
    EXPECT_EQ(Accounts(), QStringLiteral("5"));
}

TEST_F(AccountBalance, AFailedBalanceUpdateLeavesNoAccountBehind)
{
    // The account row is written before the termination update, and it is the update that fails.
    BreakTerminationUpdates();
    {
        Account a;
        FillAccount(a, 1, 1000.00, 111);
        // Outside a transaction, Store undoes its own account row and leaves no transaction open.
        EXPECT_FALSE(a.Store(true));
        EXPECT_EQ(a.MessageCode(), QStringLiteral("0144"));
        EXPECT_FALSE(db_->InTransaction());
    }
    EXPECT_EQ(Accounts(), QStringLiteral("0"));

    // Inside the caller's transaction the failure is reported and the caller
    // rolls back.
    {
        // Inside the caller's transaction, Store reports 0144 and leaves the transaction open. The
        // guard, left uncommitted, removes the account row.
        TransactionGuard guard(*db_);
        Account a;
        FillAccount(a, 1, 1000.00, 111);
        EXPECT_FALSE(a.Store(true));
        EXPECT_EQ(a.MessageCode(), QStringLiteral("0144"));
        EXPECT_TRUE(db_->InTransaction());
    }
    EXPECT_EQ(Accounts(), QStringLiteral("0"));
    EXPECT_EQ(TerminationBalance(), QStringLiteral("N 0.00"));
}

TEST_F(AccountBalance, DatabaseErrorsGive0144)
{
    Store(1, 1000.00, 111);
    // Dropping the table makes every following operation hit a database error.
    db_->Execute(QStringLiteral("DROP TABLE QDVTBG10_CONTA_EMPREGADO_KAVO"));
    struct Case {
        const char* what;
        std::function<bool(Account&)> run;
    };
    // Every operation, including the sum and the yes/no tests, is expected to report failure as
    // false (a zero sum) with code 0144.
    const Case cases[] = {
        {"bond accounts", [](Account& a) { return a.LoadBondAccounts(); }},
        {"employer accounts", [](Account& a) { return a.LoadEmployerAccounts(); }},
        {"PIS accounts", [](Account& a) { return a.LoadPisAccounts(kPis); }},
        {"movement accounts", [](Account& a) { return a.LoadMovementAccounts({0}, true); }},
        {"balance sum", [](Account& a) { return a.BalanceSum() != 0; }},
        {"has balance", [](Account& a) { return a.HasBalance(); }},
        {"has PIS 2 balance", [](Account& a) { return a.HasPisTwoBalance(); }},
        {"store", [](Account& a) { return a.Store(false); }},
        {"delete", [](Account& a) { return a.DeleteAccounts(false, false, true); }},
    };
    for (const Case& c : cases) {
        Account a;
        FillAccount(a, 1, 1000.00, 111);
        EXPECT_FALSE(c.run(a)) << c.what;
        EXPECT_EQ(a.MessageCode(), QStringLiteral("0144")) << c.what;
    }
}

}  // namespace
