// Registration changes: the bank's balance file reporting a worker's name
// that differs from the register, recorded as pending changes, and the user's
// answer to them, on a real database.
#include "RegisterBuilders.h"
#include "db/unFBUtils.h"
#include "register/unAlteracaoCadastral.h"
#include "support/TestHome.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace builders;

// Builds one worker with two bonds at one employer, admitted on different dates, then drives
// TAlteracaoCadastral against the real tables and reads QDVTBG05_ALTERACAO_CADASTRAL back through
// Changes(). Record stands in for the balance load: RecordNameChange returns nullopt when it
// records nothing, true when it writes or updates a pending row, and false with code 0144 on a
// database error. ResolveChange is the user's answer. On N it writes the bank's name into the
// shared worker row and removes every change of that bond. On S it confirms the change whose name
// matches and removes the bond's other changes.
const TDateTime kAdmission = TDateTime::FromYmd(2015, 3, 2);
const TDateTime kSecondAdmission = TDateTime::FromYmd(2020, 1, 6);
// The fields are employer type, inscription, PIS, category and admission; the two keys differ only
// in admission.
const TBondKey kBond{1, kCnpj, kPis, 1, kAdmission};
const TBondKey kSecondBond{1, kCnpj, kPis, 1, kSecondAdmission};
// Every RecordNameChange call receives this value, and it is stored as
// NU_EMPRESA_MOLVI_ALT_CADASTRAL.
constexpr qint64 kBankEmployer = 4455;

class RegistrationChange : public ::testing::Test {
protected:
    void SetUp() override
    {
        db_ = &home_.Connect();
        InsertEmployer(*db_);
        // One worker (MARIA DA SILVA) with two bonds at the same employer.
        for (const TDateTime admission : {kAdmission, kSecondAdmission}) {
            TTrabalhador w;
            FillWorker(w);
            // The option date follows the admission. Each Insert is committed on its own, and the
            // second one adds a bond to the same worker.
            w.Bond().admission = admission;
            w.Bond().optionDate = admission;
            TransactionGuard guard(*db_);
            ASSERT_TRUE(w.Insert());
            guard.Commit();
        }
    }
    // An account of the bank for the bond, under the name the bank holds.
    void AddAccount(const TBondKey& key, qint64 bankWorker, const char* name)
    {
        // The multi-argument arg substitutes every value in a single pass, so a name containing
        // "%1" is not expanded again. The account is fixed at situation 0, PIS situation 2 and
        // balance 100.
        db_->Execute(QStringLiteral("INSERT INTO QDVTBG10_CONTA_EMPREGADO_KAVO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                                    "NU_CATEGORIA, DT_ADMISSAO_VINCULO, NO_EMPREGADO, NU_EMPREGADO_MOLVI, "
                                    "NU_SITUACAO_CONTA_EMPREGADO, NU_SITUACAO_PIS, VR_SALDO_RESCISORIO) VALUES "
                                    "(%1, %2, %3, %4, '%5', '%6', %7, 0, 2, 100)")
                         .arg(QString::number(key.employerType), QString::number(key.employerInscription),
                              QString::number(key.pis), QString::number(key.category),
                              key.admission.Format(QStringLiteral("yyyy-MM-dd")), QString::fromUtf8(name),
                              QString::number(bankWorker)));
    }
    // What the balance load does for a PIS-situation-2 account.
    std::optional<bool> Record(const TBondKey& key, qint64 bankWorker, const char* bankName, int pisSituation = 2)
    {
        TAlteracaoCadastral change;
        // pisSituation defaults to 2 because only accounts in situation 2 get a row recorded.
        return change.RecordNameChange(key, kBankEmployer, bankWorker, pisSituation, QString::fromUtf8(bankName));
    }
    // The change rows, ordered, as "admission bank-worker name confirmation".
    QStringList Changes()
    {
        // Ordering by admission and then by bank worker number keeps the rows stable. Dates come
        // back as dd/MM/yyyy text.
        auto rows = db_->Select(QStringLiteral(
            "SELECT DT_ADMISSAO_VINCULO, NU_EMPREGADO_MOLVI_ALT_CDSTL, DE_CONTEUDO_ANTERIOR, IC_CONFIRMACAO FROM "
            "QDVTBG05_ALTERACAO_CADASTRAL ORDER BY DT_ADMISSAO_VINCULO, NU_EMPREGADO_MOLVI_ALT_CDSTL"));
        QStringList found;
        for (rows->First(); !rows->Eof(); rows->Next())
            found << QStringList{rows->Fields(0).AsString(), rows->Fields(1).AsString(), rows->Fields(2).AsString(),
                                 rows->Fields(3).AsString()}
                         .join(QLatin1Char(' '));
        return found;
    }
    // The table holds a single worker row, so its name is the register name.
    QString RegisterName() { return One(*db_, QStringLiteral("SELECT NO_EMPREGADO FROM QDVTBG03_EMPREGADO")); }
    // Makes every delete of change rows fail, after the statements before
    // it in the same resolution went through.
    void BreakChangeDeletes()
    {
        // The exception, raised by a BEFORE DELETE trigger on the change table, makes every delete
        // there fail, while statements on other tables still run.
        db_->Execute(QStringLiteral("CREATE EXCEPTION E_TESTE_FALHA 'falha provocada'"));
        db_->Execute(QStringLiteral("CREATE TRIGGER T_TESTE_FALHA FOR QDVTBG05_ALTERACAO_CADASTRAL BEFORE DELETE AS "
                                    "BEGIN EXCEPTION E_TESTE_FALHA; END"));
    }
    TestHome home_;
    TIbxUtils* db_ = nullptr;
};

TEST_F(RegistrationChange, NameMatchesIgnoresLetterCaseAndSurroundingBlanks)
{
    struct Case {
        const char* name;
        qint64 pis;
        bool matches;
    };
    const Case cases[] = {
        {"MARIA DA SILVA", kPis, true},
        {"maria da Silva", kPis, true},
        {"MARIA DA SILVA      ", kPis, true},
        {"MARIA SILVA", kPis, false},
        {"", kPis, false},
        {"", kOtherPis, true},  // a PIS not in the register has no name
        {"MARIA DA SILVA", kOtherPis, false},
    };
    for (const Case& c : cases) {
        TAlteracaoCadastral change;
        // An empty bank name matches only a PIS that has no register row; for kPis it does not
        // match.
        EXPECT_EQ(change.NameMatches(QString::fromLatin1(c.name), c.pis), c.matches) << c.name << " " << c.pis;
        // A plain mismatch is not an error, so no message code is set.
        EXPECT_TRUE(change.MessageCode().isEmpty());
    }
}

TEST_F(RegistrationChange, OnlyADifferentNameOnAPisTwoAccountIsRecorded)
{
    // Situation 1 records nothing even though the name differs, and a name that differs only in
    // case records nothing either.
    EXPECT_EQ(Record(kBond, 111, "MARIA SILVA", 1), std::nullopt);
    EXPECT_EQ(Record(kBond, 111, "Maria da Silva"), std::nullopt);
    EXPECT_TRUE(Changes().isEmpty());

    // The new row holds the bank's name as previous content, with confirmation N.
    EXPECT_EQ(Record(kBond, 111, "MARIA SILVA"), std::optional<bool>(true));
    EXPECT_EQ(Changes(), QStringList{QStringLiteral("02/03/2015 111 MARIA SILVA N")});
    // The bond key is stored along with change type 406 and bank employer 4455.
    EXPECT_EQ(One(*db_, QStringLiteral("SELECT NU_TIPO_INSO_EMPRA || ' ' || NU_INSCRICAO || ' ' || NU_PIS || ' ' || "
                                       "NU_CATEGORIA || ' ' || NU_TIPO_ALTERACAO || ' ' || "
                                       "NU_EMPRESA_MOLVI_ALT_CADASTRAL FROM QDVTBG05_ALTERACAO_CADASTRAL")),
              QStringLiteral("1 %1 %2 1 406 4455").arg(kCnpj).arg(kPis));
}

TEST_F(RegistrationChange, ARepeatedNameChangeUpdatesItsPendingRow)
{
    ASSERT_EQ(Record(kBond, 111, "MARIA SILVA"), std::optional<bool>(true));
    // The same bond and bank worker number give the same pending row, whose content is replaced
    // instead of a second row being added.
    ASSERT_EQ(Record(kBond, 111, "MARIA S SILVA"), std::optional<bool>(true));
    EXPECT_EQ(Changes(), QStringList{QStringLiteral("02/03/2015 111 MARIA S SILVA N")});

    // Another account of the bond, or the same account of another bond, is a
    // change of its own.
    ASSERT_EQ(Record(kBond, 222, "MARIA SOUZA"), std::optional<bool>(true));
    // A pending row is identified by both its bond, including the admission, and its bank worker
    // number.
    ASSERT_EQ(Record(kSecondBond, 111, "MARIA SILVA"), std::optional<bool>(true));
    EXPECT_EQ(Changes(), (QStringList{QStringLiteral("02/03/2015 111 MARIA S SILVA N"),
                                      QStringLiteral("02/03/2015 222 MARIA SOUZA N"),
                                      QStringLiteral("06/01/2020 111 MARIA SILVA N")}));
}

TEST_F(RegistrationChange, InsertedChangeLoadsBackAsText)
{
    TAlteracaoCadastral change;
    change.inscriptionType = QStringLiteral("1");
    change.inscription = QString::number(kCnpj);
    change.pis = QString::number(kPis);
    change.category = QStringLiteral("1");
    change.admission = kAdmission;
    change.changeType = TAlteracaoCadastral::NameChange();
    change.previousContent = QStringLiteral("MARIA D'AVILA");
    change.confirmation = QStringLiteral("N");
    change.bankEmployerNumber = QStringLiteral("4455");
    change.bankWorkerNumber = QStringLiteral("111");
    ASSERT_TRUE(change.InsertChange());
    // When a bank worker number is set, the lookup must match it, so 999 finds nothing.
    EXPECT_TRUE(change.PendingNameChangeExists());
    change.bankWorkerNumber = QStringLiteral("999");
    EXPECT_FALSE(change.PendingNameChangeExists());
    change.bankWorkerNumber.clear();  // any account of the bond
    EXPECT_TRUE(change.PendingNameChangeExists());

    TAlteracaoCadastral loaded;
    // After SetDataSet, First fills the fields from the current row. Worker() then reaches the
    // register's worker for that PIS.
    loaded.SetDataSet(db_->Select(QStringLiteral("SELECT * FROM QDVTBG05_ALTERACAO_CADASTRAL")));
    loaded.First();
    EXPECT_EQ(loaded.inscriptionType, QStringLiteral("1"));
    EXPECT_EQ(loaded.inscription, QString::number(kCnpj));
    EXPECT_EQ(loaded.pis, QString::number(kPis));
    EXPECT_EQ(loaded.category, QStringLiteral("1"));
    EXPECT_EQ(loaded.admission, kAdmission);
    // NameChange() is stored and read back as "406".
    EXPECT_EQ(loaded.changeType, QStringLiteral("406"));
    // The apostrophe survives the insert and load round trip.
    EXPECT_EQ(loaded.previousContent, QStringLiteral("MARIA D'AVILA"));
    EXPECT_EQ(loaded.confirmation, QStringLiteral("N"));
    EXPECT_EQ(loaded.bankEmployerNumber, QStringLiteral("4455"));
    EXPECT_EQ(loaded.bankWorkerNumber, QStringLiteral("111"));
    EXPECT_EQ(loaded.Worker().name, QStringLiteral("MARIA DA SILVA"));

    loaded.previousContent = QStringLiteral("MARIA DAVILA");
    loaded.confirmation = QStringLiteral("S");
    // UpdateChange rewrites the content and confirmation of the loaded row, leaving no second row.
    ASSERT_TRUE(loaded.UpdateChange());
    EXPECT_EQ(Changes(), QStringList{QStringLiteral("02/03/2015 111 MARIA DAVILA S")});
}

TEST_F(RegistrationChange, AnsweringNoGivesTheRegisterTheBanksName)
{
    AddAccount(kBond, 111, "MARIA SILVA");
    // This records two changes for accounts of the first bond and one for the second bond.
    ASSERT_EQ(Record(kBond, 111, "MARIA SILVA"), std::optional<bool>(true));
    ASSERT_EQ(Record(kBond, 222, "MARIA SOUZA"), std::optional<bool>(true));
    ASSERT_EQ(Record(kSecondBond, 111, "MARIA SILVA"), std::optional<bool>(true));
    {
        TransactionGuard guard(*db_);
        TAlteracaoCadastral change;
        // Answer N with the bank's name for the first bond, given by kAdmission, kPis and kCnpj.
        change.ResolveChange(1, 1, QStringLiteral("N"), QStringLiteral("MARIA SILVA"), kAdmission, kPis, kCnpj);
        EXPECT_TRUE(change.MessageCode().isEmpty());
        guard.Commit();
    }
    // The worker row is shared: both bonds show the new name.
    TTrabalhador w;
    ASSERT_TRUE(w.LoadByPis(kPis));
    // LoadByPis returns one record for each bond.
    ASSERT_EQ(w.RecordCount(), 2);
    for (w.First(); !w.Eof(); w.Next())
        EXPECT_EQ(w.name, QStringLiteral("MARIA SILVA"));
    // Every change of the answered bond is gone; the other bond's stays.
    EXPECT_EQ(Changes(), QStringList{QStringLiteral("06/01/2020 111 MARIA SILVA N")});
}

TEST_F(RegistrationChange, AnsweringYesConfirmsTheChangeOfTheAccountWithThatName)
{
    AddAccount(kBond, 111, "MARIA SILVA");
    AddAccount(kBond, 222, "MARIA SOUZA");
    ASSERT_EQ(Record(kBond, 111, "MARIA SILVA"), std::optional<bool>(true));
    ASSERT_EQ(Record(kBond, 222, "MARIA SOUZA"), std::optional<bool>(true));
    ASSERT_EQ(Record(kSecondBond, 333, "MARIA SOUZA"), std::optional<bool>(true));
    {
        TransactionGuard guard(*db_);
        TAlteracaoCadastral change;
        // With S and MARIA SOUZA, the 222 change is confirmed and the 111 change of the same bond
        // is removed. The second bond's change and the register name stay as they were.
        change.ResolveChange(1, 1, QStringLiteral("S"), QStringLiteral("MARIA SOUZA"), kAdmission, kPis, kCnpj);
        guard.Commit();
    }
    EXPECT_EQ(RegisterName(), QStringLiteral("MARIA DA SILVA"));
    EXPECT_EQ(Changes(), (QStringList{QStringLiteral("02/03/2015 222 MARIA SOUZA S"),
                                      QStringLiteral("06/01/2020 333 MARIA SOUZA N")}));

    // The confirmed change is no longer pending, but a balance file reporting
    // it again reopens it.
    ASSERT_EQ(Record(kBond, 222, "MARIA SOUZA"), std::optional<bool>(true));
    EXPECT_EQ(Changes().first(), QStringLiteral("02/03/2015 222 MARIA SOUZA N"));
}

TEST_F(RegistrationChange, BankNamesWithPlaceholderMarksReachTheRegisterUnchanged)
{
    // The bank's balance file brings the name; "%1" in it is just text,
    // never a slot for the PIS or any other value of the statement.
    for (const char* name : {"MARIA %1 SILVA", "MARIA %2 SILVA", "MARIA %10%2 %1"}) {
        const QString bankName = QString::fromLatin1(name);
        TransactionGuard guard(*db_);  // every case starts from the same rows
        AddAccount(kBond, 111, name);
        // A different name is recorded first, so the next call goes through the update path.
        ASSERT_EQ(Record(kBond, 111, "MARIA SILVA"), std::optional<bool>(true)) << name;
        ASSERT_EQ(Record(kBond, 111, name), std::optional<bool>(true)) << name;  // updates the pending row
        ASSERT_EQ(Record(kSecondBond, 222, name), std::optional<bool>(true)) << name;
        EXPECT_EQ(Changes(), (QStringList{QStringLiteral("02/03/2015 111 ") + bankName + QStringLiteral(" N"),
                                          QStringLiteral("06/01/2020 222 ") + bankName + QStringLiteral(" N")}))
            << name;

        TAlteracaoCadastral confirm;
        // S with the marked name confirms the first bond's 111 change.
        confirm.ResolveChange(1, 1, QStringLiteral("S"), bankName, kAdmission, kPis, kCnpj);
        EXPECT_EQ(Changes().first(), QStringLiteral("02/03/2015 111 ") + bankName + QStringLiteral(" S")) << name;

        TAlteracaoCadastral refuse;
        // N writes the marked name unchanged into the register and removes the second bond's
        // change, leaving one row.
        refuse.ResolveChange(1, 1, QStringLiteral("N"), bankName, kSecondAdmission, kPis, kCnpj);
        EXPECT_TRUE(refuse.MessageCode().isEmpty()) << name;
        EXPECT_EQ(RegisterName(), bankName) << name;
        EXPECT_EQ(Changes().size(), 1) << name;
    }
}

TEST_F(RegistrationChange, DeletingChangesOfTheEmployerNarrowedByWhatIsGiven)
{
    // This inscription differs from kCnpj, so its change (555) is outside every narrowed delete.
    const qint64 otherEmployer = 11222333000181LL;
    ASSERT_EQ(Record(kBond, 111, "MARIA SILVA"), std::optional<bool>(true));
    ASSERT_EQ(Record(kSecondBond, 222, "MARIA SOUZA"), std::optional<bool>(true));
    // Category 2 gives row 333, the other PIS gives 444, and the other employer gives 555.
    ASSERT_EQ(Record(TBondKey{1, kCnpj, kPis, 2, kAdmission}, 333, "MARIA SOUZA"), std::optional<bool>(true));
    ASSERT_EQ(Record(TBondKey{1, kCnpj, kOtherPis, 1, kAdmission}, 444, "JOAO"), std::optional<bool>(true));
    ASSERT_EQ(Record(TBondKey{1, otherEmployer, kPis, 1, kAdmission}, 555, "MARIA SOUZA"), std::optional<bool>(true));
    // Row 111 is retyped to 407 so that narrowing by change type can be seen.
    db_->Execute(QStringLiteral("UPDATE QDVTBG05_ALTERACAO_CADASTRAL SET NU_TIPO_ALTERACAO = 407 WHERE "
                                "NU_EMPREGADO_MOLVI_ALT_CDSTL = 111"));
    struct Case {
        const char* what;
        std::function<void(TAlteracaoCadastral&)> narrow;
        bool all;
        const char* remaining;  // bank worker numbers of the rows left
    };
    const auto none = [](TAlteracaoCadastral&) {};
    // With all set, every row goes, including the other employer's. Otherwise only the employer's
    // rows go, narrowed by each field set. For example, change type 406 deletes 222, 333 and 444,
    // leaving 111 and 555.
    const Case cases[] = {
        {"every change", none, true, ""},
        {"the employer's changes", none, false, "555"},
        {"of a PIS", [](TAlteracaoCadastral& c) { c.pis = QString::number(kPis); }, false, "444,555"},
        {"of a category", [](TAlteracaoCadastral& c) { c.category = QStringLiteral("2"); }, false, "111,222,444,555"},
        {"of an admission date", [](TAlteracaoCadastral& c) { c.admission = kSecondAdmission; }, false,
         "111,333,444,555"},
        {"of a change type", [](TAlteracaoCadastral& c) { c.changeType = QStringLiteral("406"); }, false, "111,555"},
        {"of a bond and change type",
         [](TAlteracaoCadastral& c) {
             c.pis = QString::number(kPis);
             c.category = QStringLiteral("1");
             c.admission = kAdmission;
             c.changeType = QStringLiteral("407");
         },
         false, "222,333,444,555"},
    };
    const auto remaining = [this] {
        auto rows = db_->Select(QStringLiteral(
            "SELECT NU_EMPREGADO_MOLVI_ALT_CDSTL FROM QDVTBG05_ALTERACAO_CADASTRAL ORDER BY 1"));
        QStringList numbers;
        for (rows->First(); !rows->Eof(); rows->Next())
            numbers << rows->Fields(0).AsString();
        return numbers.join(QLatin1Char(','));
    };
    for (const Case& c : cases) {
        TransactionGuard guard(*db_);  // every case starts from the same rows
        TAlteracaoCadastral change;
        change.inscriptionType = QStringLiteral("1");
        change.inscription = QString::number(kCnpj);
        // Fields left empty by narrow do not restrict the delete.
        c.narrow(change);
        EXPECT_TRUE(change.DeleteChanges(c.all)) << c.what;
        EXPECT_EQ(remaining(), QString::fromLatin1(c.remaining)) << c.what;
    }
}

TEST_F(RegistrationChange, AFailedResolutionLeavesNothingHalfWritten)
{
    AddAccount(kBond, 111, "MARIA SILVA");
    ASSERT_EQ(Record(kBond, 111, "MARIA SILVA"), std::optional<bool>(true));
    ASSERT_EQ(Record(kBond, 222, "MARIA SOUZA"), std::optional<bool>(true));
    // From here every resolution fails at its delete, after the statements that come before it
    // have run.
    BreakChangeDeletes();
    for (const char* answer : {"N", "S"}) {
        {
            TransactionGuard guard(*db_);
            TAlteracaoCadastral change;
            // ResolveChange throws and sets 0144. The guard is never committed, and the checks
            // below show that both answers leave the name and the changes as they were.
            EXPECT_ANY_THROW(change.ResolveChange(1, 1, QString::fromLatin1(answer), QStringLiteral("MARIA SILVA"),
                                                  kAdmission, kPis, kCnpj))
                << answer;
            EXPECT_EQ(change.MessageCode(), QStringLiteral("0144")) << answer;
        }
        EXPECT_EQ(RegisterName(), QStringLiteral("MARIA DA SILVA")) << answer;
        EXPECT_EQ(Changes(), (QStringList{QStringLiteral("02/03/2015 111 MARIA SILVA N"),
                                          QStringLiteral("02/03/2015 222 MARIA SOUZA N")}))
            << answer;
    }
}

TEST_F(RegistrationChange, DatabaseErrorsGive0144)
{
    // With the table gone, every statement on it fails, and each method must return false with
    // 0144.
    db_->Execute(QStringLiteral("DROP TABLE QDVTBG05_ALTERACAO_CADASTRAL"));
    using C = TAlteracaoCadastral;
    struct Case {
        const char* what;
        std::function<bool(C&)> run;
    };
    const Case cases[] = {
        {"insert", [](C& c) { return c.InsertChange(); }},
        {"update", [](C& c) { return c.UpdateChange(); }},
        {"delete", [](C& c) { return c.DeleteChanges(false); }},
        {"delete all", [](C& c) { return c.DeleteChanges(true); }},
        {"pending change", [](C& c) { return c.PendingNameChangeExists(); }},
        {"recording", [](C& c) { return c.RecordNameChange(kBond, 1, 111, 2, QStringLiteral("MARIA SILVA")).value_or(true); }},
    };
    for (const Case& c : cases) {
        C change;
        change.inscriptionType = QStringLiteral("1");
        change.inscription = QString::number(kCnpj);
        change.pis = QString::number(kPis);
        change.previousContent = QStringLiteral("MARIA SILVA");
        EXPECT_FALSE(c.run(change)) << c.what;
        EXPECT_EQ(change.MessageCode(), QStringLiteral("0144")) << c.what;
    }
    // NameMatches reads the worker table, so dropping it gives false with 0144.
    db_->Execute(QStringLiteral("DROP TABLE QDVTBG03_EMPREGADO"));
    C change;
    EXPECT_FALSE(change.NameMatches(QStringLiteral("MARIA DA SILVA"), kPis));
    EXPECT_EQ(change.MessageCode(), QStringLiteral("0144"));
}

}  // namespace
