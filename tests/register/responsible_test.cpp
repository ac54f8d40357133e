// The responsible party and the states of the register rows it moves.
#include "db/unFBUtils.h"
#include "register/RegisterTree.h"
#include "register/unEmpresa.h"
#include "register/unResponsavel.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

namespace {

// Saves TResponsavel inside a form-like transaction, then checks the state letter of each
// QDVTBG02_EMPRESA row and where the single QDVTBG01_ABERTURA_RECOLHIMENTO row points. The first
// save inserts the party in state R. Saving the party at an employer's inscription removes the R
// row, marks that employer A and moves the movement row to it. Saving a new inscription while the
// root is an A employer returns that employer to E. Before each further save, tests set Arvore()'s
// root to the row saved last. Validation and database errors are reported through MessageCode.
constexpr qint64 kOffice = 12345678000195LL;
constexpr qint64 kEmployer = 11222333000181LL;
constexpr qint64 kOther = 45997418000153LL;

class ResponsibleParty : public ::testing::Test {
protected:
    void SetUp() override
    {
        db_ = &home_.Connect();
        Arvore().Clear();
    }
    void TearDown() override { Arvore().Clear(); }
    static void Fill(TResponsavel& r, qint64 inscription)
    {
        r.inscriptionType = 1;
        // The inscription is left-padded with zeros to 14 digits; a 14-digit number such as
        // kOffice stays unchanged.
        r.inscription = QString::number(inscription).rightJustified(14, QLatin1Char('0'));
        r.name = QStringLiteral("ESCRITORIO CONTABIL");
        r.contactName = QStringLiteral("ANA SILVA");
        r.email = QStringLiteral("ana@escritorio.com");
        r.areaCode = QStringLiteral("11");
        r.phone = QStringLiteral("33334444");
        r.Address().street = QStringLiteral("AV PAULISTA 1000");
        r.Address().district = QStringLiteral("BELA VISTA");
        r.Address().city = QStringLiteral("SAO PAULO");
        r.Address().postalCode = QStringLiteral("01310100");
        r.Address().state = QStringLiteral("SP");
    }
    // The transaction is committed only on success, so a failed save leaves no rows behind.
    bool SaveAsForm(TResponsavel& r)
    {
        TransactionGuard guard(*db_);
        const bool ok = r.Save();
        if (ok)
            guard.Commit();
        return ok;
    }
    // Every register row as "inscription:state", ordered.
    QString States()
    {
        QStringList out;
        // Rows are ordered by inscription, so the output follows numeric order.
        auto rows = db_->Select(QStringLiteral("SELECT NU_INSCRICAO, IC_ESTADO_EMPRESA FROM QDVTBG02_EMPRESA ORDER BY 1"));
        for (rows->First(); !rows->Eof(); rows->Next())
            out << rows->Fields(0).AsString() + QLatin1Char(':') + rows->Fields(1).AsString();
        return out.join(QLatin1Char(' '));
    }
    QString Movement()
    {
        auto rows = db_->Select(QStringLiteral("SELECT NU_INSCRICAO, DT_PAGAMENTO FROM QDVTBG01_ABERTURA_RECOLHIMENTO"));
        if (rows->IsEmpty())
            return QStringLiteral("<none>");
        rows->First();
        return rows->Fields(0).AsString() + QLatin1Char(' ') + rows->Fields(1).AsString();
    }
    void AddEmployer(qint64 inscription)
    {
        // NU_INSS 515 marks data owned by the employer, so a test can see it survive a move.
        db_->Execute(QStringLiteral("INSERT INTO QDVTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NO_RAZAO_SOCIAL, "
                                    "NU_INSS, IC_ESTADO_EMPRESA) VALUES (1, %1, 'EMPREGADOR', 515, 'E')")
                         .arg(inscription));
    }
    TestHome home_;
    TIbxUtils* db_ = nullptr;
};

TEST_F(ResponsibleParty, FirstRegistrationInsertsStateRAndNoMovement)
{
    TResponsavel r;
    Fill(r, kOffice);
    ASSERT_TRUE(SaveAsForm(r));
    // Until SaveMovementDate runs, there is no movement row.
    EXPECT_EQ(States(), QStringLiteral("12345678000195:R"));
    EXPECT_EQ(Movement(), QStringLiteral("<none>"));

    r.paymentDate = TDateTime::FromYmd(2026, 12, 21);
    ASSERT_TRUE(r.SaveMovementDate());
    EXPECT_EQ(Movement(), QStringLiteral("12345678000195 21/12/2026"));
    r.paymentDate = TDateTime::FromYmd(2026, 12, 22);
    // A second call updates the date instead of adding a row, so the table still holds one row.
    ASSERT_TRUE(r.SaveMovementDate());
    EXPECT_EQ(Movement(), QStringLiteral("12345678000195 22/12/2026"));
    EXPECT_EQ(db_->Select(QStringLiteral("SELECT * FROM QDVTBG01_ABERTURA_RECOLHIMENTO"))->RecordCount(), 1);

    TResponsavel loaded;
    // Load finds the party without being given an inscription.
    loaded.Load();
    EXPECT_EQ(loaded.contactName, QStringLiteral("ANA SILVA"));
    EXPECT_EQ(loaded.email, QStringLiteral("ana@escritorio.com"));
    EXPECT_EQ(loaded.state, QStringLiteral("R"));
}

TEST_F(ResponsibleParty, MovingToAnEmployersInscriptionDeletesTheOldRow)
{
    AddEmployer(kEmployer);
    TResponsavel r;
    Fill(r, kOffice);
    ASSERT_TRUE(SaveAsForm(r));
    r.paymentDate = TDateTime::FromYmd(2026, 12, 21);
    ASSERT_TRUE(r.SaveMovementDate());
    // The root is the saved R row, so the next save is treated as a move from it.
    Arvore().SetRoot({1, kOffice, QStringLiteral("R")});

    TResponsavel moved;
    Fill(moved, kEmployer);
    ASSERT_TRUE(SaveAsForm(moved));
    // The R row is gone, the employer becomes A, and the movement row follows it to the new
    // inscription.
    EXPECT_EQ(States(), QStringLiteral("11222333000181:A"));
    EXPECT_EQ(Movement(), QStringLiteral("11222333000181 21/12/2026"));
    EXPECT_EQ(db_->Select(QStringLiteral("SELECT NU_INSS FROM QDVTBG02_EMPRESA WHERE NU_INSS = 515"))->RecordCount(), 1)
        << "the employer keeps its tax data";
}

TEST_F(ResponsibleParty, LeavingAnEmployerKeepsItAsEmployer)
{
    AddEmployer(kEmployer);
    db_->Execute(QStringLiteral("UPDATE QDVTBG02_EMPRESA SET IC_ESTADO_EMPRESA = 'A'"));
    // The root is an employer in state A; saving the office returns that employer to E and inserts
    // a new R row.
    Arvore().SetRoot({1, kEmployer, QStringLiteral("A")});
    TResponsavel r;
    Fill(r, kOffice);
    ASSERT_TRUE(SaveAsForm(r));
    EXPECT_EQ(States(), QStringLiteral("11222333000181:E 12345678000195:R"));

    // ...and moving on to another employer makes that one "A".
    AddEmployer(kOther);
    // The root is now the R row: kOther goes from E to A, and the office row is removed.
    Arvore().SetRoot({1, kOffice, QStringLiteral("R")});
    TResponsavel again;
    Fill(again, kOther);
    ASSERT_TRUE(SaveAsForm(again));
    EXPECT_EQ(States(), QStringLiteral("11222333000181:E 45997418000153:A"));
}

TEST_F(ResponsibleParty, SavingTheSameInscriptionOnlyUpdatesTheRow)
{
    TResponsavel r;
    Fill(r, kOffice);
    ASSERT_TRUE(SaveAsForm(r));
    Arvore().SetRoot({1, kOffice, QStringLiteral("R")});
    r.name = QStringLiteral("NOVO NOME");
    r.contactName = QStringLiteral("BIA COSTA");
    // With the same inscription the row is updated in place and stays in state R.
    ASSERT_TRUE(SaveAsForm(r));
    EXPECT_EQ(States(), QStringLiteral("12345678000195:R"));
    auto rows = db_->Select(QStringLiteral("SELECT NO_RAZAO_SOCIAL, NO_CONTATO FROM QDVTBG02_EMPRESA"));
    rows->First();
    EXPECT_EQ(rows->Fields(0).AsString(), QStringLiteral("NOVO NOME"));
    EXPECT_EQ(rows->Fields(1).AsString(), QStringLiteral("BIA COSTA"));
}

TEST_F(ResponsibleParty, TextsWithPlaceholderMarksAreStoredAsGiven)
{
    // A payroll file may bring the responsible party; its texts are stored
    // as they come, "%1" included.
    TResponsavel r;
    Fill(r, kOffice);
    ASSERT_TRUE(SaveAsForm(r));
    Arvore().SetRoot({1, kOffice, QStringLiteral("R")});
    r.name = QStringLiteral("ESCRITORIO %2 %1");
    r.contactName = QStringLiteral("ANA %1");
    r.email = QStringLiteral("ana%2@escritorio.com");
    r.Address().street = QStringLiteral("AV %10 %12");
    r.Address().district = QStringLiteral("%11 VISTA");
    r.Address().city = QStringLiteral("SAO %9");
    ASSERT_TRUE(SaveAsForm(r)) << r.MessageCode().toStdString();
    auto rows = db_->Select(QStringLiteral("SELECT NO_RAZAO_SOCIAL || '|' || NO_CONTATO || '|' || "
                                           "CO_ENDERECO_VIRTUAL_CONTATO || '|' || DE_LOGRADOURO || '|' || NO_BAIRRO || "
                                           "'|' || NO_LOCALIDADE || '|' || NU_TELEFONE FROM QDVTBG02_EMPRESA"));
    rows->First();
    // NU_TELEFONE holds the phone number alone, without the area code.
    EXPECT_EQ(rows->Fields(0).AsString(),
              QStringLiteral("ESCRITORIO %2 %1|ANA %1|ana%2@escritorio.com|AV %10 %12|%11 VISTA|SAO %9|33334444"));
}

TEST_F(ResponsibleParty, LoadWithoutAResponsiblePartyLeavesEverythingEmpty)
{
    AddEmployer(kEmployer);
    TResponsavel r;
    // With only an E row present, Load finds no party: the fields keep their defaults and no
    // message code is set.
    r.Load();
    EXPECT_EQ(r.inscriptionType, 0);
    EXPECT_TRUE(r.inscription.isEmpty());
    EXPECT_TRUE(r.name.isEmpty());
    EXPECT_TRUE(r.MessageCode().isEmpty());
}

TEST_F(ResponsibleParty, DatabaseErrorsMakeSaveFalse)
{
    TResponsavel r;
    Fill(r, kOffice);
    // Save returns false with 0144, and because the guard is not committed, the table stays empty.
    r.name = QStringLiteral("X").repeated(400);  // longer than the column
    EXPECT_FALSE(SaveAsForm(r));
    EXPECT_EQ(r.MessageCode(), QStringLiteral("0144"));
    EXPECT_EQ(States(), QString());
}

TEST_F(ResponsibleParty, ContactNameRules)
{
    // ValidateContactName returns true exactly when the code is empty. A double blank, a digit, an
    // empty name or a leading blank gives 0097; "ANNNA" gives 0177; lower case is accepted.
    const struct {
        const char* name;
        const char* code;
    } cases[] = {
        {"ANA SILVA", ""}, {"ANA  SILVA", "0097"}, {"ANA2 SILVA", "0097"}, {"", "0097"},
        {" ANA", "0097"},  {"ANNNA SILVA", "0177"}, {"ana silva", ""},
    };
    for (const auto& c : cases) {
        TResponsavel r;
        r.contactName = QString::fromLatin1(c.name);
        EXPECT_EQ(r.ValidateContactName(), *c.code == '\0') << c.name;
        EXPECT_EQ(r.MessageCode(), QString::fromLatin1(c.code)) << c.name;
    }
}

}  // namespace
