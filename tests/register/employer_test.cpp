// Employer, establishment and address: validations as tables of cases, and
// the register operations on a real database.
#include "db/unFBUtils.h"
#include "register/RegisterTree.h"
#include "register/unEmpresa.h"
#include "support/TestHome.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Exercises the employer register class against a test database that the fixture connects to
// through TestHome, clearing the register tree before and after each test. Fill gives every field
// a value that the "ok" cases accept unchanged, so each case edits only what it tests. One reads
// the first column of a query's first row, and AddBond seeds a worker and the same bond key into
// four related tables. The validation table runs on objects in memory. The later tests call
// Insert, Update, Delete, FindEmployer and the listing queries, then read the tables directly to
// check what was written.
constexpr qint64 kCnpj = 12345678000195LL;  // valid check digits
constexpr qint64 kCei = 123456789010LL;     // valid check digit

// Fixture that owns the connection and the seeding helpers shared by every test below.
class EmployerRegister : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Connect returns a reference that is kept as a pointer, so home_ must stay alive as long
        // as db_ is used, which holding both as members ensures.
        db_ = &home_.Connect();
        // Clearing the tree here and in TearDown keeps a root set by one test, such as the one
        // SetRoot installs below, from reaching the next.
        Arvore().Clear();
    }
    void TearDown() override { Arvore().Clear(); }

    // Builds an employer that passes the "ok" cases; the inscription is zero-padded to 14
    // characters, so kCei (12 digits) becomes "00123456789010" while kCnpj already has 14.
    static void Fill(TEmpresa& e, int type, qint64 inscription)
    {
        e.inscriptionType = type;
        e.inscription = QString::number(inscription).rightJustified(14, QLatin1Char('0'));
        e.name = QStringLiteral("EMPRESA TESTE LTDA");
        e.simples = 1;
        e.activity = QStringLiteral("6201501");
        e.fpas = QStringLiteral("515");
        e.areaCode = QStringLiteral("61");
        e.phone = QStringLiteral("32345678");
        e.email = QStringLiteral("rh@empresa.com.br");
        e.Address().street = QStringLiteral("RUA DAS FLORES 100");
        e.Address().district = QStringLiteral("CENTRO");
        e.Address().city = QStringLiteral("BRASILIA");
        e.Address().postalCode = QStringLiteral("70040010");
        e.Address().state = QStringLiteral("DF");
    }
    QString One(const QString& sql)
    {
        auto rows = db_->Select(sql);
        if (rows->IsEmpty())
            return QStringLiteral("<none>");
        rows->First();
        return rows->Fields(0).AsString();
    }
    // Seeds one bond for a worker; type defaults to 1 and is passed as 2 for the CEI employer,
    // matching the inscription type used by Fill.
    void AddBond(qint64 inscription, qint64 pis, int category, int type = 1)
    {
        // The NOT EXISTS guard inserts the worker only once, so the same PIS can be bonded to two
        // employers without a duplicate in the worker table.
        db_->Execute(QStringLiteral("INSERT INTO QDVTBG03_EMPREGADO (NU_PIS, NO_EMPREGADO) SELECT %1, 'TRABALHADOR' "
                                    "FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM QDVTBG03_EMPREGADO WHERE "
                                    "NU_PIS = %1)")
                         .arg(pis));
        // For AddBond(kCnpj, 11111111111, 1) the key reads "1, 12345678000195, 11111111111, 1,
        // '2020-01-02'", and it is reused verbatim for all four tables.
        const QString key = QStringLiteral("%1, %2, %3, %4, '2020-01-02'").arg(type).arg(inscription).arg(pis).arg(category);
        const QString cols = QStringLiteral("NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, DT_ADMISSAO_VINCULO");
        db_->Execute(QStringLiteral("INSERT INTO QDVTBG04_VINCULO_EMPREGATICIO (%1) VALUES (%2)").arg(cols, key));
        db_->Execute(QStringLiteral("INSERT INTO QDVTBG06_INFORMACAO_RESCISAO (%1) VALUES (%2)").arg(cols, key));
        // Each bond carries a rescission balance of 10, so two bonds at one employer add up to the
        // 20.0 checked in QueriesAndBalances.
        db_->Execute(QStringLiteral("INSERT INTO QDVTBG10_CONTA_EMPREGADO_KAVO (%1, VR_SALDO_RESCISORIO, NU_SITUACAO_CONTA_EMPREGADO) VALUES (%2, 10, 0)")
                         .arg(cols, key));
        db_->Execute(QStringLiteral("INSERT INTO QDVTBG07_COMPLEMENTO_SALDO (%1, NU_COMPLEMENTO, AA_COMPETENCIA, "
                                    "MM_COMPETENCIA) VALUES (%2, 1, 2024, 1)")
                         .arg(cols, key));
    }
    TestHome home_;
    TIbxUtils* db_ = nullptr;
};

// One row of the validation table: an edit applied to a freshly filled employer, the check to run,
// and the message code expected afterwards.
struct Case {
    const char* what;
    std::function<void(TEmpresa&)> change;
    std::function<bool(TEmpresa&)> validate;
    // Validate must return true exactly when this string is empty.
    const char* code;  // "" when valid
};

TEST_F(EmployerRegister, ValidationsGiveTheirMessageCodes)
{
    using E = TEmpresa;
    // Works for any QString member of the employer through a pointer to member; the value is read
    // as UTF-8 so the accented and ligature cases keep their characters.
    const auto set = [](auto member, const char* v) {
        return [member, v](E& e) { e.*member = QString::fromUtf8(v); };
    };
    // Same as set, but writes into the employer's address object instead of the employer itself.
    const auto addr = [](QString TEndereco::*member, const char* v) {
        return [member, v](E& e) { e.Address().*member = QString::fromUtf8(v); };
    };
    const auto street = [](E& e) { return e.Address().ValidateStreet(); };
    const auto district = [](E& e) { return e.Address().ValidateDistrict(); };
    const auto city = [](E& e) { return e.Address().ValidateCity(); };
    const auto postal = [](E& e) { return e.Address().ValidatePostalCode(); };
    const auto uf = [](E& e) { return e.Address().ValidateState(); };
    const auto inscription = [](E& e) { return e.ValidateInscription(); };
    // Calls ValidateName with true; the "double blank allowed" case calls it with false, where
    // "ACME  LTDA" passes instead of giving 0177.
    const auto name = [](E& e) { return e.ValidateName(true); };
    const auto area = [](E& e) { return e.ValidateAreaCode(); };
    const auto phone = [](E& e) { return e.ValidatePhone(); };
    const auto email = [](E& e) { return e.ValidateEmail(); };
    const auto simples = [](E& e) { return e.ValidateSimples(); };
    const auto fpas = [](E& e) { return e.ValidateFpas(); };
    const auto activity = [](E& e) { return e.ValidateActivity(); };
    const auto none = [](E&) {};
    // Switches to inscription type 2 with the padded CEI, the same form Fill produces for kCei.
    const auto cei = [](E& e) {
        e.inscriptionType = 2;
        e.inscription = QString::number(kCei).rightJustified(14, QLatin1Char('0'));
    };
    // Employer checks report four-digit codes with leading zeros, while address checks report
    // shorter codes such as "96" or "101", which the loop reads from the address.
    const Case cases[] = {
        {"valid CNPJ", none, inscription, ""},
        {"CNPJ last digit changed", set(&E::inscription, "12345678000196"), inscription, "0021"},
        {"valid CEI", cei, inscription, ""},
        {"CEI check digit wrong", [](E& e) { e.inscriptionType = 2; e.inscription = QStringLiteral("123456789011"); },
         inscription, "0018"},
        {"type 3", [](E& e) { e.inscriptionType = 3; }, [](E& e) { return e.ValidateType(); }, "0129"},
        {"name ok", none, name, ""},
        {"name empty", set(&E::name, ""), name, "0177"},
        {"name leading blank", set(&E::name, " ACME"), name, "0177"},
        {"name double blank", set(&E::name, "ACME  LTDA"), name, "0177"},
        {"name double blank allowed", set(&E::name, "ACME  LTDA"), [](E& e) { return e.ValidateName(false); }, ""},
        {"name three equal letters", set(&E::name, "AAA LTDA"), name, "0177"},
        {"name digits may repeat", set(&E::name, "ACME 111"), name, ""},
        {"name accent", set(&E::name, "AÇME"), name, "0177"},
        {"name sharp s", set(&E::name, "STRAßE LTDA"), name, "0177"},
        {"name dotless i", set(&E::name, "FIDELıS LTDA"), name, "0177"},
        {"name ligature", set(&E::name, "ﬁDELIS LTDA"), name, "0177"},
        {"street sharp s", addr(&TEndereco::street, "RUA STRAßE"), street, "96"},
        {"street ok", none, street, ""},
        {"street double blank", addr(&TEndereco::street, "RUA  X"), street, "96"},
        {"street three equal", addr(&TEndereco::street, "RUA XXX"), street, "96"},
        {"district empty", addr(&TEndereco::district, ""), district, "95"},
        {"city leading blank", addr(&TEndereco::city, " BRASILIA"), city, "94"},
        {"postal code ok", addr(&TEndereco::postalCode, "01310100"), postal, ""},
        {"postal code listed", addr(&TEndereco::postalCode, "70000000"), postal, "101"},
        {"postal code seven digits", addr(&TEndereco::postalCode, "7004001"), postal, "101"},
        {"postal code below 01000", addr(&TEndereco::postalCode, "00999999"), postal, "101"},
        {"postal code all equal", addr(&TEndereco::postalCode, "11111111"), postal, "101"},
        {"postal code letter", addr(&TEndereco::postalCode, "7004001A"), postal, "101"},
        {"state ok", none, uf, ""},
        {"state empty", addr(&TEndereco::state, ""), uf, "132"},
        {"state unknown", addr(&TEndereco::state, "XX"), uf, "133"},
        {"state of blanks is given, and unknown", addr(&TEndereco::state, "  "), uf, "133"},
        {"area code 61", none, area, ""},
        {"area code 101", set(&E::areaCode, "101"), area, ""},
        {"area code 10", set(&E::areaCode, "10"), area, "0024"},
        {"area code 0", set(&E::areaCode, "0"), area, "0024"},
        {"area code text", set(&E::areaCode, "ab"), area, "0024"},
        {"phone 8 digits starting with 3", none, phone, ""},
        {"phone 7 digits", set(&E::phone, "3234567"), phone, ""},
        {"phone 7 digits starting with 0", set(&E::phone, "0234567"), phone, "0128"},
        {"phone 6 digits", set(&E::phone, "323456"), phone, "0128"},
        {"phone zero after area", set(&E::phone, "6100000000"), phone, "0128"},
        {"phone beyond 32 bits", set(&E::phone, "99999999999"), phone, "0128"},
        {"phone letters", set(&E::phone, "3234567a"), phone, "0128"},
        {"e-mail ok", none, email, ""},
        {"e-mail empty", set(&E::email, ""), email, ""},
        {"e-mail two at signs", set(&E::email, "a@@b.com"), email, "0065"},
        {"e-mail accent", set(&E::email, "joão@b.com"), email, "0065"},
        {"e-mail blank inside", set(&E::email, "a b@c.com"), email, "0065"},
        {"e-mail without dot", set(&E::email, "a@bcom"), email, "0065"},
        {"SIMPLES ok", none, simples, ""},
        {"FPAS 868 needs SIMPLES 1", [](E& e) { e.fpas = QStringLiteral("868"); e.simples = 2; }, simples, "0123"},
        {"FPAS 582 needs SIMPLES 1 or 5", [](E& e) { e.fpas = QStringLiteral("582"); e.simples = 2; }, simples, "0124"},
        {"FPAS 639 with SIMPLES 5", [](E& e) { e.fpas = QStringLiteral("639"); e.simples = 5; }, simples, ""},
        {"SIMPLES unknown", [](E& e) { e.simples = 9; }, simples, "0213"},
        {"SIMPLES 4 needs FPAS 604 and CEI", [](E& e) { e.simples = 4; e.fpas = QStringLiteral("604"); }, simples, "0126"},
        {"FPAS ok", none, fpas, ""},
        {"FPAS empty", set(&E::fpas, ""), fpas, "0070"},
        {"FPAS unknown", set(&E::fpas, "999"), fpas, "0244"},
        {"FPAS 868 with a CNPJ", set(&E::fpas, "868"), fpas, "0226"},
        {"activity ok", none, activity, ""},
        {"activity empty", set(&E::activity, " "), activity, "0019"},
        {"activity unknown", set(&E::activity, "9999999"), activity, "0140"},
        {"activity not digits", set(&E::activity, "62015O1"), activity, "0140"},
    };
    // A fresh employer per case keeps a message code or an edit from one case out of the next.
    for (const Case& c : cases) {
        TEmpresa e;
        Fill(e, 1, kCnpj);
        c.change(e);
        // Comparing *c.code with '\0' tests for the empty string, so the returned bool must match
        // the case's validity.
        EXPECT_EQ(c.validate(e), *c.code == '\0') << c.what;
        // The address keeps its own code; the employer's stays empty then.
        const QString code = e.MessageCode().isEmpty() ? e.Address().MessageCode() : e.MessageCode();
        EXPECT_EQ(code, QString::fromLatin1(c.code)) << c.what;
    }
}

// ValidateFpas consults the bond categories in the database, so these checks need seeded rows and
// cannot run from the table in memory.
TEST_F(EmployerRegister, FpasMustAgreeWithTheBondCategories)
{
    // A category 6 bond at the CNPJ employer, whose FPAS from Fill is "515", makes validation fail
    // with 0429.
    AddBond(kCnpj, 12345678919LL, 6);
    TEmpresa e;
    Fill(e, 1, kCnpj);
    EXPECT_FALSE(e.ValidateFpas());
    EXPECT_EQ(e.MessageCode(), QStringLiteral("0429"));
    // The same PIS is bonded again under type 2; AddBond's guard skips the duplicate worker row,
    // so only the bond rows are added.
    AddBond(kCei, 12345678919LL, 1, 2);
    TEmpresa domestic;
    Fill(domestic, 2, kCei);
    domestic.fpas = QStringLiteral("868");
    EXPECT_FALSE(domestic.ValidateFpas());
    EXPECT_EQ(domestic.MessageCode(), QStringLiteral("0432"));
}

// A first Insert stores state "E" and no contact name; a second Insert with the same key is
// refused with 0207 and leaves a single row.
TEST_F(EmployerRegister, InsertingTheSameEmployerTwiceGives0207)
{
    TEmpresa e;
    Fill(e, 1, kCnpj);
    ASSERT_TRUE(e.Insert());
    EXPECT_EQ(One(QStringLiteral("SELECT IC_ESTADO_EMPRESA FROM QDVTBG02_EMPRESA")), QStringLiteral("E"));
    EXPECT_EQ(One(QStringLiteral("SELECT NO_CONTATO FROM QDVTBG02_EMPRESA")), QString());
    TEmpresa again;
    Fill(again, 1, kCnpj);
    EXPECT_FALSE(again.Insert());
    EXPECT_EQ(again.MessageCode(), QStringLiteral("0207"));
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM QDVTBG02_EMPRESA")), QStringLiteral("1"));
}

// A row with state R and contact ANA already exists and is the tree root, and Insert is expected
// to take over that row rather than fail with 0207.
TEST_F(EmployerRegister, ResponsiblePartysInscriptionBecomesAAndBackToRWithoutTaxData)
{
    db_->Execute(QStringLiteral("INSERT INTO QDVTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NO_RAZAO_SOCIAL, "
                                "NO_CONTATO, IC_ESTADO_EMPRESA) VALUES (1, %1, 'ESCRITORIO', 'ANA', 'R')")
                     .arg(kCnpj));
    Arvore().SetRoot({1, kCnpj, QStringLiteral("R")});
    TEmpresa e;
    Fill(e, 1, kCnpj);
    ASSERT_TRUE(e.Insert());
    // The concatenation checks in one read that the state became A, FPAS 515 and SIMPLES 1 were
    // filled in, the name was replaced and the contact ANA was kept.
    EXPECT_EQ(One(QStringLiteral("SELECT IC_ESTADO_EMPRESA || NU_INSS || NU_SIMPLES || NO_RAZAO_SOCIAL || NO_CONTATO "
                                 "FROM QDVTBG02_EMPRESA")),
              QStringLiteral("A5151EMPRESA TESTE LTDAANA"));

    TEmpresa loaded;
    // FindEmployer returns the inscription in its 14-digit stored form and loads the address along
    // with the employer.
    ASSERT_TRUE(loaded.FindEmployer(1, kCnpj));
    EXPECT_EQ(loaded.state, QStringLiteral("A"));
    EXPECT_EQ(loaded.inscription, QStringLiteral("12345678000195"));
    EXPECT_EQ(loaded.Address().city, QStringLiteral("BRASILIA"));
    AddBond(kCnpj, 12345678919LL, 1);
    {
        // Delete runs inside the caller's transaction; Commit is what makes its changes persist
        // past the guard.
        TransactionGuard guard(*db_);
        ASSERT_TRUE(loaded.Delete());
        guard.Commit();
    }
    // After Delete the row is kept with state R and FPAS, SIMPLES and IBGE code empty, COALESCE
    // turning each empty value into 0; the tree root reverts to R and the bond is gone.
    EXPECT_EQ(One(QStringLiteral("SELECT IC_ESTADO_EMPRESA || '/' || COALESCE(NU_INSS, 0) || '/' || "
                                 "COALESCE(NU_SIMPLES, 0) || '/' || COALESCE(NU_IBGE, 0) FROM QDVTBG02_EMPRESA")),
              QStringLiteral("R/0/0/0"));
    EXPECT_EQ(Arvore().Root()->kind, QStringLiteral("R"));
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM QDVTBG04_VINCULO_EMPREGATICIO")), QStringLiteral("0"));
}

// Worker 11111111111 is bonded only to the employer being deleted, while 22222222222 is also
// bonded to the CEI employer.
TEST_F(EmployerRegister, DeletingAnEmployerTakesItsBondsDependantsAndOrphanWorkers)
{
    TEmpresa first;
    Fill(first, 1, kCnpj);
    ASSERT_TRUE(first.Insert());
    TEmpresa second;
    Fill(second, 2, kCei);
    ASSERT_TRUE(second.Insert());
    AddBond(kCnpj, 11111111111LL, 1);     // only at the first employer
    AddBond(kCnpj, 22222222222LL, 1);     // at both
    AddBond(kCei, 22222222222LL, 1, 2);
    ASSERT_TRUE(first.FindEmployer(1, kCnpj));
    {
        TransactionGuard guard(*db_);
        ASSERT_TRUE(first.Delete());
        guard.Commit();
    }
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM QDVTBG02_EMPRESA")), QStringLiteral("1"));
    // LIST joins all remaining PIS values, so a result of exactly the shared worker shows the
    // orphaned worker was removed and the other kept.
    EXPECT_EQ(One(QStringLiteral("SELECT LIST(NU_PIS) FROM QDVTBG03_EMPREGADO")), QStringLiteral("22222222222"));
    for (const char* table : {"QDVTBG04_VINCULO_EMPREGATICIO", "QDVTBG06_INFORMACAO_RESCISAO",
                              "QDVTBG10_CONTA_EMPREGADO_KAVO", "QDVTBG07_COMPLEMENTO_SALDO"})
        EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NU_INSCRICAO = %2").arg(QLatin1String(table)).arg(kCnpj)),
                  QStringLiteral("0"))
            << table;
    // The one bond left belongs to the CEI employer, showing Delete touches only the deleted
    // employer's rows.
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM QDVTBG04_VINCULO_EMPREGATICIO")), QStringLiteral("1"));
}

TEST_F(EmployerRegister, FailedDeleteRollsBackWithTheCallersTransaction)
{
    TEmpresa e;
    Fill(e, 1, kCnpj);
    ASSERT_TRUE(e.Insert());
    AddBond(kCnpj, 11111111111LL, 1);
    ASSERT_TRUE(e.FindEmployer(1, kCnpj));
    // With this table gone, Delete fails after it has already changed other tables, which is what
    // makes the rollback observable.
    db_->Execute(QStringLiteral("DROP TABLE QDVTBG30_REPOSICAO_VAGA"));  // the delete fails half-way
    {
        TransactionGuard guard(*db_);
        // Delete throws and leaves 0144 as its message code; the guard then goes out of scope
        // without Commit.
        EXPECT_ANY_THROW(e.Delete());
        EXPECT_EQ(e.MessageCode(), QStringLiteral("0144"));
    }
    // The checks read rows that Delete had already reached, so their presence shows that the whole
    // transaction was undone and not just the step that failed.
    EXPECT_FALSE(db_->InTransaction());
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM QDVTBG06_INFORMACAO_RESCISAO")), QStringLiteral("1"));
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM QDVTBG02_EMPRESA")), QStringLiteral("1"));
}

TEST_F(EmployerRegister, NamesAndAddressesWithPlaceholderMarksAreStoredAsGiven)
{
    // What a payroll file brings is text, "%1" included.
    const auto stored = [this] {
        return One(QStringLiteral("SELECT NO_RAZAO_SOCIAL || '|' || DE_LOGRADOURO || '|' || NO_BAIRRO || '|' || "
                                  "NO_LOCALIDADE || '|' || NU_DDD || '|' || NU_TELEFONE || '|' || SG_UF FROM "
                                  "QDVTBG02_EMPRESA"));
    };
    TEmpresa e;
    Fill(e, 1, kCnpj);
    // Marks such as %1, %2 and %10 would be replaced if the text were used as a QString::arg
    // format string; the test requires them to be stored character for character.
    e.name = QStringLiteral("ACME %2 %1 LTDA");
    e.Address().street = QStringLiteral("RUA %1");
    e.Address().district = QStringLiteral("%2 CENTRO");
    e.Address().city = QStringLiteral("CIDADE %10");
    ASSERT_TRUE(e.Insert());
    EXPECT_EQ(stored(), QStringLiteral("ACME %2 %1 LTDA|RUA %1|%2 CENTRO|CIDADE %10|61|32345678|DF"));

    e.name = QStringLiteral("ACME %1 LTDA");
    e.Address().street = QStringLiteral("RUA %2 %11");
    e.Address().district = QStringLiteral("CENTRO %9");
    e.Address().city = QStringLiteral("%1%2");
    // Update goes through the same check with different marks, and FindEmployer reads them back
    // unchanged.
    ASSERT_TRUE(e.Update()) << e.MessageCode().toStdString();
    EXPECT_EQ(stored(), QStringLiteral("ACME %1 LTDA|RUA %2 %11|CENTRO %9|%1%2|61|32345678|DF"));
    TEmpresa loaded;
    ASSERT_TRUE(loaded.FindEmployer(1, kCnpj));
    EXPECT_EQ(loaded.name, QStringLiteral("ACME %1 LTDA"));
    EXPECT_EQ(loaded.Address().street, QStringLiteral("RUA %2 %11"));
}

TEST_F(EmployerRegister, QueriesAndBalances)
{
    TEmpresa a;
    Fill(a, 1, kCnpj);
    a.name = QStringLiteral("BETA COMERCIO");
    ASSERT_TRUE(a.Insert());
    TEmpresa b;
    Fill(b, 2, kCei);
    b.name = QStringLiteral("ALFA SERVICOS");
    ASSERT_TRUE(b.Insert());
    AddBond(kCnpj, 11111111111LL, 1);
    AddBond(kCnpj, 22222222222LL, 1);

    TEmpresa list;
    // The first current record is ALFA SERVICOS although it was inserted second, so the listing is
    // ordered by name and not by insertion.
    ASSERT_TRUE(list.ListEmployers());
    EXPECT_EQ(list.RecordCount(), 2);
    EXPECT_EQ(list.name, QStringLiteral("ALFA SERVICOS"));
    // LocateInscription moves the current record to the matching employer and returns false for an
    // inscription that is not listed.
    ASSERT_TRUE(list.LocateInscription(kCnpj));
    EXPECT_EQ(list.name, QStringLiteral("BETA COMERCIO"));
    EXPECT_FALSE(list.LocateInscription(1));

    TEmpresa withBonds;
    // Only the CNPJ employer has bonds, so exactly one row is listed.
    ASSERT_TRUE(withBonds.ListEmployersWithBonds());
    EXPECT_EQ(withBonds.RecordCount(), 1);
    TEmpresa byName;
    ASSERT_TRUE(byName.ListEmployersByName(QStringLiteral("ALF")));
    EXPECT_EQ(byName.RecordCount(), 1);
    EXPECT_EQ(byName.inscriptionType, 2);
    // InscriptionDigits gives the CEI without the zero padding that Fill applied.
    EXPECT_EQ(byName.InscriptionDigits(), QStringLiteral("123456789010"));

    TEmpresa balances;
    // The single listed employer is the CNPJ one, whose two bonds of 10 sum to 20.0.
    ASSERT_TRUE(balances.ListEmployersWithBalance(0, false, QStringLiteral("EMP.NO_RAZAO_SOCIAL"), 0, 0));
    EXPECT_EQ(balances.RecordCount(), 1);
    EXPECT_EQ(balances.balance, 20.0);
    // The same two bonds are counted when the last argument is true and none when it is false.
    EXPECT_EQ(balances.CountBonds(1, kCnpj, 1, true), 2);
    EXPECT_EQ(balances.CountBonds(1, kCnpj, 1, false), 0);
}

}  // namespace
