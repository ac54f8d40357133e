// The worker: its own checks, and saving and deleting a bond with everything
// that hangs on it, on a real database.
#include "RegisterBuilders.h"
#include "db/unFBUtils.h"
#include "support/TestHome.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace builders;

// Each test gets its own TestHome and connection; SetUp inserts the employer row before any worker
// is built, and every test starts from the valid worker that FillWorker produces.
class WorkerRegister : public ::testing::Test {
protected:
    void SetUp() override
    {
        // db_ points at the connection held by home_, so it stays valid only as long as this
        // fixture object.
        db_ = &home_.Connect();
        InsertEmployer(*db_);
    }
    // Runs Insert inside a TransactionGuard and commits only when it returns true, so a failed
    // save leaves its transaction uncommitted and a test can go on to count rows or read
    // MessageCode.
    bool Save(TTrabalhador& w)
    {
        TransactionGuard guard(*db_);
        const bool ok = w.Insert();
        if (ok)
            guard.Commit();
        return ok;
    }
    // COUNT(*) comes back as text through One, which is why every count is compared with a QString
    // such as "1"; the table name is spliced straight into the SQL, so only fixed table names from
    // these tests are passed.
    QString Count(const char* table) { return One(*db_, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))); }
    TestHome home_;
    TIbxUtils* db_ = nullptr;
};

// One row of the check table: change is applied to a freshly filled worker, check runs one
// validation, and code is the message code expected afterwards, with an empty code meaning the
// check must pass and leave no message.
struct WorkerCase {
    const char* what;
    std::function<void(TTrabalhador&)> change;
    std::function<bool(TTrabalhador&)> check;
    const char* code;
};

// Table-driven: a 'none' row with an empty code shows that the builder's data passes that check,
// and every other row breaks exactly one field.
TEST_F(WorkerRegister, ChecksGiveTheirMessageCodes)
{
    using W = TTrabalhador;
    // These factories return setters that capture string literals, which have static storage, so
    // the setters stay valid inside the cases array.
    const auto pis = [](const char* p) { return [p](W& w) { w.pis = QString::fromLatin1(p); }; };
    const auto cpf = [](const char* c) { return [c](W& w) { w.cpf = QString::fromLatin1(c); }; };
    const auto name = [](const char* n) { return [n](W& w) { w.name = QString::fromUtf8(n); }; };
    const auto none = [](W&) {};
    const auto checkPis = [](W& w) { return w.ValidatePis(); };
    const auto checkCpf = [](W& w) { return w.ValidateCpf(); };
    const auto checkName = [](W& w) { return w.ValidateName(); };
    const auto checkCtps = [](W& w) { return w.ValidateCtps(true); };
    const auto checkSeries = [](W& w) { return w.ValidateCtpsSeries(true); };
    // The director cases show that category 5 reverses the work-card rule: a filled card gives
    // 0100, a filled series gives 0120, and a cleared card passes.
    const auto director = [](W& w) { w.Bond().category = 5; };
    // Every PIS fault (range, length, all zeros or a wrong digit) gives the same code 0109; an
    // empty CPF passes while an all-zero one gives 0038; a mobile number of 7 digits gives 0502
    // while 9 digits pass.
    const WorkerCase cases[] = {
        {"valid PIS", none, checkPis, ""},
        {"PIS excluded despite its digit", pis("12345678900"), checkPis, "0109"},
        {"PIS excluded 19999999991", pis("19999999991"), checkPis, "0109"},
        {"PIS all zeros", pis("00000000000"), checkPis, "0109"},
        {"PIS below the range", pis("09999999994"), checkPis, "0109"},
        {"PIS check digit wrong", pis("17000000006"), checkPis, "0109"},
        {"PIS short", pis("1700000000"), checkPis, "0109"},
        {"valid CPF", none, checkCpf, ""},
        {"empty CPF", cpf(""), checkCpf, ""},
        {"CPF zero", cpf("00000000000"), checkCpf, "0038"},
        {"CPF digit wrong", cpf("52998224724"), checkCpf, "0038"},
        {"name ok", none, checkName, ""},
        {"name with digit", name("MARIA 2"), checkName, "0093"},
        {"name double blank", name("MARIA  SILVA"), checkName, "0093"},
        {"name leading blank", name(" MARIA"), checkName, "0093"},
        {"name accent", name("JOSÉ DA SILVA"), checkName, "0093"},
        {"name sharp s", name("MARIA STRAßE"), checkName, "0093"},
        {"name dotless i", name("FIDELıS SILVA"), checkName, "0093"},
        {"an initial alone passes", name("M SILVA"), checkName, ""},
        {"name one letter repeated", name("AAAA"), checkName, "0093"},
        {"sex 0", [](W& w) { w.sex = 0; }, [](W& w) { return w.ValidateSex(); }, "0121"},
        {"sex 3", [](W& w) { w.sex = 3; }, [](W& w) { return w.ValidateSex(); }, "0122"},
        {"education blank", [](W& w) { w.education.clear(); }, [](W& w) { return w.ValidateEducation(); }, "0071"},
        {"education 14", [](W& w) { w.education = QStringLiteral("14"); }, [](W& w) { return w.ValidateEducation(); }, "0072"},
        {"work card blank", [](W& w) { w.ctps.clear(); }, checkCtps, "0098"},
        {"work card repeated", [](W& w) { w.ctps = QStringLiteral("1111111"); }, checkCtps, "0099"},
        {"work card zero", [](W& w) { w.ctps = QStringLiteral("0"); }, checkCtps, "0099"},
        {"director without work card", [](W& w) { w.Bond().category = 5; w.ctps.clear(); }, checkCtps, ""},
        {"director with work card", director, checkCtps, "0100"},
        {"director with series", director, checkSeries, "0120"},
        {"series blank", [](W& w) { w.ctpsSeries.clear(); }, checkSeries, "0118"},
        {"series letters", [](W& w) { w.ctpsSeries = QStringLiteral("12A"); }, checkSeries, "0119"},
        {"mobile 7 digits", [](W& w) { w.mobileAreaCode = 11; w.mobileNumber = 9999999; },
         [](W& w) { return w.ValidateMobile(); }, "0502"},
        {"mobile none", none, [](W& w) { return w.ValidateMobile(); }, ""},
        {"mobile ok", [](W& w) { w.mobileAreaCode = 11; w.mobileNumber = 999999999; },
         [](W& w) { return w.ValidateMobile(); }, ""},
        {"birth date missing", [](W& w) { w.birthDate = TDateTime::Null(); }, [](W& w) { return w.ValidateBirthDate(); }, "0329"},
        {"birth date invalid", [](W& w) { w.birthDate = TDateTime::Invalid(); }, [](W& w) { return w.ValidateBirthDate(); }, "0055"},
        {"birth before 1900", [](W& w) { w.birthDate = TDateTime::FromYmd(1899, 5, 1); }, [](W& w) { return w.ValidateBirthDate(); }, "0053"},
    };
    // A new worker for each case keeps one row's change from leaking into the next.
    for (const WorkerCase& c : cases) {
        TTrabalhador w;
        FillWorker(w);
        c.change(w);
        // *c.code == '\0' turns an empty expected code into an expected true result, and any code
        // into false.
        EXPECT_EQ(c.check(w), *c.code == '\0') << c.what;
        // A passing check must also leave MessageCode empty, since fromLatin1("") compares equal
        // to an empty QString.
        EXPECT_EQ(w.MessageCode(), QString::fromLatin1(c.code)) << c.what;
    }
}

// A single Insert fills the worker, bond, termination, loan and replacement tables.
TEST_F(WorkerRegister, InsertWritesWorkerBondTerminationLoansAndReplacement)
{
    TTrabalhador w;
    FillWorker(w);
    TVinculo& b = w.Bond();
    b.loanFlag = QStringLiteral("S");
    // Two loans with the loan flag "S" must become exactly two rows in QDVTBG22.
    b.loans = {{QStringLiteral("00001"), QStringLiteral("C-1"), QStringLiteral("10/01/2023")},
               {QStringLiteral("00104"), QStringLiteral("C-2"), QStringLiteral("11/02/2023")}};
    b.replacementFlag = QStringLiteral("S");
    b.vacancyPne = QStringLiteral("N");
    b.replacementCbo = QStringLiteral("411005");
    ASSERT_TRUE(Save(w));
    EXPECT_EQ(Count("QDVTBG03_EMPREGADO"), QStringLiteral("1"));
    // The four one-character flag columns are concatenated so that one query checks all of them
    // together.
    EXPECT_EQ(One(*db_, QStringLiteral("SELECT IC_REPOSICAO_VAGAS || IC_ESTADO_MOVIMENTO || IC_VALIDACAO_VINCULO || "
                                       "IC_CONSIGNADO FROM QDVTBG04_VINCULO_EMPREGATICIO")),
              QStringLiteral("N0NS"));
    EXPECT_EQ(Count("QDVTBG22_EMPREGADO_CNSGTRA"), QStringLiteral("2"));
    EXPECT_EQ(One(*db_, QStringLiteral("SELECT CO_CBO_REPOSICAO FROM QDVTBG30_REPOSICAO_VAGA WHERE NU_REPOSICAO_VAGA = 1")),
              QStringLiteral("411005"));
    // The termination row is written with the bond even though this test sets no termination data;
    // the notice value 3000 comes from the builder.
    EXPECT_EQ(One(*db_, QStringLiteral("SELECT VR_AVISO_PREVIO FROM QDVTBG06_INFORMACAO_RESCISAO")), QStringLiteral("3000"));

    // An identical second worker has the same bond key, so its save fails with 0208 and nothing is
    // committed.
    TTrabalhador again;
    FillWorker(again);
    EXPECT_FALSE(Save(again));
    EXPECT_EQ(again.MessageCode(), QStringLiteral("0208"));
}

// BondExists returns true, with no message, while the bond's key is not yet stored; after the save
// an identical worker gets false and 0208, and changing only the category makes a new key, so it
// passes again.
TEST_F(WorkerRegister, BondExistsPassesOnlyWhileTheBondIsNotRegistered)
{
    TTrabalhador w;
    FillWorker(w);
    EXPECT_TRUE(w.BondExists());
    EXPECT_EQ(w.MessageCode(), QString());
    ASSERT_TRUE(Save(w));
    TTrabalhador again;
    FillWorker(again);
    EXPECT_FALSE(again.BondExists());
    EXPECT_EQ(again.MessageCode(), QStringLiteral("0208"));
    again.Bond().category = 3;  // another bond of the same worker and employer
    EXPECT_TRUE(again.BondExists());
    EXPECT_EQ(again.MessageCode(), QString());
}

TEST_F(WorkerRegister, NamesWithPlaceholderMarksAreStoredAsGiven)
{
    // A payroll file may bring any text; "%1" in a name is just text.
    for (const char* name : {"MARIA %1 SILVA", "MARIA %2 SILVA", "ANA %10 %9%1 LIMA", "JOSE 100% SOUZA"}) {
        // The three tables are emptied at the start of each name, termination and bond rows before
        // worker rows, so each iteration begins with no worker.
        db_->Execute(QStringLiteral("DELETE FROM QDVTBG06_INFORMACAO_RESCISAO"));
        db_->Execute(QStringLiteral("DELETE FROM QDVTBG04_VINCULO_EMPREGATICIO"));
        db_->Execute(QStringLiteral("DELETE FROM QDVTBG03_EMPREGADO"));
        const QString given = QString::fromLatin1(name);
        // The name is joined with the mobile and work-card columns, so a "%1" in the name that got
        // replaced by one of those values, or that shifted them, would show up as a mismatch.
        const auto stored = [this] {
            return One(*db_, QStringLiteral("SELECT NO_EMPREGADO || '/' || NU_DDD_CELULAR || '/' || NU_TEL_CELULAR || '/' "
                                            "|| NU_CTPS FROM QDVTBG03_EMPREGADO"));
        };
        // Area code 11 and mobile number 999999999 are set below; 1234567 is the work card from
        // FillWorker.
        const QString rest = QStringLiteral("/11/999999999/1234567");
        TTrabalhador w;
        FillWorker(w);
        w.name = given;
        w.mobileAreaCode = 11;
        w.mobileNumber = 999999999;
        ASSERT_TRUE(Save(w)) << name;  // a new worker row
        EXPECT_EQ(stored(), given + rest) << name;

        // A different admission date (2024-04-01) makes a second bond for the same PIS; saving it
        // rewrites the single worker row, and the name now begins with "X ".
        TTrabalhador second;  // a second bond: the known worker row is updated
        FillWorker(second);
        second.name = QStringLiteral("X ") + given;
        second.mobileAreaCode = 11;
        second.mobileNumber = 999999999;
        second.Bond().admission = second.Bond().optionDate = TDateTime::FromYmd(2024, 4, 1);
        ASSERT_TRUE(Save(second)) << name;
        EXPECT_EQ(stored(), QStringLiteral("X ") + given + rest) << name;

        // Update(false) on the first worker writes a name with yet another marker plus the bank
        // data; the bond query picks that worker's bond by its 2015-03-02 admission date and
        // expects bank, branch and account in that order, with IC_CONSIGNADO "N".
        w.name = given + QStringLiteral(" %2");
        w.Bond().account = QStringLiteral("12345");
        w.Bond().bank = QStringLiteral("001");
        w.Bond().branch = QStringLiteral("1234");
        {
            TransactionGuard guard(*db_);
            ASSERT_TRUE(w.Update(false)) << name;
            guard.Commit();
        }
        EXPECT_EQ(stored(), given + QStringLiteral(" %2") + rest) << name;
        EXPECT_EQ(One(*db_, QStringLiteral("SELECT NU_BANCO_CONTA || '/' || NU_AGENCIA_CONTA || '/' || NU_CONTA_BANCARIA || "
                                           "'/' || IC_CONSIGNADO FROM QDVTBG04_VINCULO_EMPREGATICIO WHERE "
                                           "DT_ADMISSAO_VINCULO = '2015-03-02'")),
                  QStringLiteral("001/1234/12345/N"))
            << name;
    }
}

// The second save finds the PIS already stored, so the worker count stays at one, the name becomes
// the second one, and the bond count becomes two.
TEST_F(WorkerRegister, InsertingABondForAKnownPisUpdatesTheWorker)
{
    TTrabalhador first;
    FillWorker(first);
    ASSERT_TRUE(Save(first));
    TTrabalhador second;
    FillWorker(second);
    second.name = QStringLiteral("MARIA DA SILVA SOUZA");
    second.Bond().admission = TDateTime::FromYmd(2024, 4, 1);
    second.Bond().optionDate = second.Bond().admission;
    ASSERT_TRUE(Save(second));
    EXPECT_EQ(Count("QDVTBG03_EMPREGADO"), QStringLiteral("1"));
    EXPECT_EQ(One(*db_, QStringLiteral("SELECT NO_EMPREGADO FROM QDVTBG03_EMPREGADO")), QStringLiteral("MARIA DA SILVA SOUZA"));
    EXPECT_EQ(Count("QDVTBG04_VINCULO_EMPREGATICIO"), QStringLiteral("2"));

    TTrabalhador loaded;
    // LoadByPis brings back both bonds of the PIS (RecordCount 2), and NameOfPis reads the updated
    // name.
    ASSERT_TRUE(loaded.LoadByPis(kPis));
    EXPECT_EQ(loaded.RecordCount(), 2);
    EXPECT_EQ(loaded.pis, QStringLiteral("17000000005"));
    EXPECT_EQ(loaded.NameOfPis(kPis), QStringLiteral("MARIA DA SILVA SOUZA"));
}

TEST_F(WorkerRegister, DeletingOneOfTwoBondsKeepsTheWorkerTheLastRemovesIt)
{
    TTrabalhador first;
    FillWorker(first);
    ASSERT_TRUE(Save(first));
    TTrabalhador second;
    FillWorker(second);
    second.Bond().admission = TDateTime::FromYmd(2024, 4, 1);
    second.Bond().optionDate = second.Bond().admission;
    ASSERT_TRUE(Save(second));
    const QString cols = QStringLiteral("NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, DT_ADMISSAO_VINCULO");
    // This key matches the first bond as FillWorker builds it: type 1, kCnpj, kPis, category 1 and
    // admission 2015-03-02, the same values passed to LoadByBond below.
    const QString key = QStringLiteral("1, %1, %2, 1, '2015-03-02'").arg(kCnpj).arg(kPis);
    for (const char* table : {"QDVTBG10_CONTA_EMPREGADO_KAVO", "QDVTBG07_COMPLEMENTO_SALDO", "QDVTBG05_ALTERACAO_CADASTRAL",
                              "QDVTBG22_EMPREGADO_CNSGTRA", "QDVTBG30_REPOSICAO_VAGA"}) {
        // Three of the five tables get extra columns with fixed values so that each insert carries
        // them; the rest use the key alone.
        QString extraCols, extraValues;
        if (QLatin1String(table) == QLatin1String("QDVTBG07_COMPLEMENTO_SALDO")) {
            extraCols = QStringLiteral(", NU_COMPLEMENTO, AA_COMPETENCIA, MM_COMPETENCIA");
            extraValues = QStringLiteral(", 1, 2024, 1");
        } else if (QLatin1String(table) == QLatin1String("QDVTBG05_ALTERACAO_CADASTRAL")) {
            extraCols = QStringLiteral(", NU_TIPO_ALTERACAO");
            extraValues = QStringLiteral(", 406");
        } else if (QLatin1String(table) == QLatin1String("QDVTBG30_REPOSICAO_VAGA")) {
            extraCols = QStringLiteral(", NU_REPOSICAO_VAGA");
            extraValues = QStringLiteral(", 1");
        }
        db_->Execute(QStringLiteral("INSERT INTO %1 (%2%3) VALUES (%4%5)")
                         .arg(QLatin1String(table), cols, extraCols, key, extraValues));
    }
    // The first bond must be loaded by its full key before Delete, so that Delete knows which bond
    // to remove.
    ASSERT_TRUE(first.LoadByBond(1, kCnpj, 1, TDateTime::FromYmd(2015, 3, 2), kPis));
    {
        TransactionGuard guard(*db_);
        ASSERT_TRUE(first.Delete(false));
        guard.Commit();
    }
    // Deleting one of two bonds keeps the worker and the other bond, removes every dependent row
    // of the deleted bond, and leaves one termination row, which belongs to the remaining bond.
    EXPECT_EQ(Count("QDVTBG03_EMPREGADO"), QStringLiteral("1"));
    EXPECT_EQ(Count("QDVTBG04_VINCULO_EMPREGATICIO"), QStringLiteral("1"));
    for (const char* table : {"QDVTBG10_CONTA_EMPREGADO_KAVO", "QDVTBG07_COMPLEMENTO_SALDO", "QDVTBG05_ALTERACAO_CADASTRAL",
                              "QDVTBG22_EMPREGADO_CNSGTRA", "QDVTBG30_REPOSICAO_VAGA"})
        EXPECT_EQ(Count(table), QStringLiteral("0")) << table;
    EXPECT_EQ(Count("QDVTBG06_INFORMACAO_RESCISAO"), QStringLiteral("1"));

    // Deleting the last bond also removes the worker row and the remaining termination row.
    ASSERT_TRUE(second.LoadByPis(kPis));
    {
        TransactionGuard guard(*db_);
        ASSERT_TRUE(second.Delete(false));
        guard.Commit();
    }
    EXPECT_EQ(Count("QDVTBG03_EMPREGADO"), QStringLiteral("0"));
    EXPECT_EQ(Count("QDVTBG06_INFORMACAO_RESCISAO"), QStringLiteral("0"));
}

TEST_F(WorkerRegister, AFailedSaveLeavesNoBondWithoutItsTerminationData)
{
    TTrabalhador w;
    FillWorker(w);
    // A two-character indicator is too long for its column, so Insert throws partway through with
    // message 0144.
    w.Bond().Termination().pensionIndicator = QStringLiteral("XX");  // too long for its column
    {
        // The guard goes out of scope without Commit, so the worker and bond rows from the same
        // Insert are not kept either: both counts are zero.
        TransactionGuard guard(*db_);
        EXPECT_ANY_THROW(w.Insert());
        EXPECT_EQ(w.MessageCode(), QStringLiteral("0144"));
    }
    EXPECT_EQ(Count("QDVTBG03_EMPREGADO"), QStringLiteral("0"));
    EXPECT_EQ(Count("QDVTBG04_VINCULO_EMPREGATICIO"), QStringLiteral("0"));
}

TEST_F(WorkerRegister, LoadingClearsTheWorkCardOfCategoriesWithoutOneAndEmptiesZeroCpf)
{
    TTrabalhador w;
    FillWorker(w);
    w.Bond().category = 5;
    w.Bond().cbo = QStringLiteral("411005");
    ASSERT_TRUE(Save(w));
    // The database is changed directly to hold a work card and an all-zero CPF for a category-5
    // worker, values that the checks would reject.
    db_->Execute(QStringLiteral("UPDATE QDVTBG03_EMPREGADO SET NU_CTPS = '1234567', NU_INSCRICAO_CPF = '00000000000'"));
    TTrabalhador loaded;
    // Loading clears the work card for category 5 and turns the zero CPF into an empty one, which
    // ValidateCpf then accepts; the stored bond reads back with movement code I1.
    ASSERT_TRUE(loaded.LoadByPis(kPis));
    EXPECT_TRUE(loaded.ctps.isEmpty());
    EXPECT_TRUE(loaded.cpf.isEmpty());
    EXPECT_TRUE(loaded.ValidateCpf());
    EXPECT_EQ(loaded.Bond().category, 5);
    EXPECT_EQ(loaded.Bond().movementCode, QStringLiteral("I1"));
}

TEST_F(WorkerRegister, BondBalanceComesFromTheBanksAccounts)
{
    TTrabalhador w;
    FillWorker(w);
    ASSERT_TRUE(Save(w));
    const TBondKey key = w.Bond().Key();
    const QString cols = QStringLiteral("NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, DT_ADMISSAO_VINCULO, "
                                        "NU_SITUACAO_PIS, VR_SALDO_RESCISORIO");
    // Two account rows for the same bond: situation 1 with 1000 and situation 2 with 500.
    db_->Execute(QStringLiteral("INSERT INTO QDVTBG10_CONTA_EMPREGADO_KAVO (%1) VALUES (1, %2, %3, 1, '2015-03-02', 1, 1000)")
                     .arg(cols).arg(kCnpj).arg(kPis));
    db_->Execute(QStringLiteral("INSERT INTO QDVTBG10_CONTA_EMPREGADO_KAVO (%1) VALUES (1, %2, %3, 1, '2015-03-02', 2, 500)")
                     .arg(cols).arg(kCnpj).arg(kPis));
    // UpdateBondBalance stores origin C with 1000.00, the situation-1 row alone; UpdateAllBalances
    // then stores 1500, which is 1000 + 500.
    ASSERT_TRUE(w.UpdateBondBalance(key));
    EXPECT_EQ(One(*db_, QStringLiteral("SELECT IC_ORIGEM_SALDO_RESCISORIO || ' ' || VR_SALDO_RESCISORIO FROM "
                                       "QDVTBG06_INFORMACAO_RESCISAO")),
              QStringLiteral("C 1000.00"));
    ASSERT_TRUE(w.UpdateAllBalances());
    EXPECT_EQ(One(*db_, QStringLiteral("SELECT VR_SALDO_RESCISORIO FROM QDVTBG06_INFORMACAO_RESCISAO")), QStringLiteral("1500"));
}

}  // namespace
