// The search dialogs on a real register, offscreen: the register search with
// its keys, grid and answer, the main window's "&Localizar" selecting what it
// answered, and the three criterion dialogs with their answers. Pictures of
// the dialogs go to the build folder (screenshots/search-*.png).
#include "ModalWatcher.h"
#include "db/unFBUtils.h"
#include "register/RegisterTree.h"
#include "shell/unGlobal.h"
#include "support/ScriptedInteraction.h"
#include "support/TestHome.h"
#include "ui/UnArvoreView.h"
#include "ui/uFramePadrao.h"
#include "ui/uLocalizaPadrao.h"
#include "ui/uLocalizar.h"
#include "ui/uPrincipal.h"
#include "ui/widgets/DataGrid.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using ui_test::ModalWatcher;

// Inscriptions of the rows SetUp inserts. The names of kAlfa and kBeta both hold "ALFA" and
// kOffice's does not, so a name search for "alfa" returns exactly two rows. kAna is the only
// worker, bonded to both of those employers.
constexpr qint64 kOffice = 11222333000181LL;
constexpr qint64 kAlfa = 22222222000191LL;
constexpr qint64 kBeta = 33333333000191LL;
constexpr qint64 kAna = 10000000001LL;

// Each test starts from a fresh home and connection, an empty register tree, no payment date and
// the frame in viewing mode. ui_ records the messages the dialogs show, which the tests read back
// through Messages() and Codes().
class SearchDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // db_ only borrows the connection owned by home_, and every insert below goes through it.
        db_ = &home_.Connect();
        // Arvore() is reached as a free function, so its tree outlives the fixture. It is cleared
        // here and again in TearDown so nodes from one test stay out of the next.
        Arvore().Clear();
        global::SetPaymentDate(global::NullDate());
        SetFrameMode(frame_mode::kViewing);
        // Inserts one employer with inscription type 1. The first arg() fills %1, then the
        // two-argument arg() fills the lowest remaining markers: %2 with the name and %3 with the
        // state. The text goes inside quotes unescaped, so names passed here must hold no single
        // quote.
        auto employer = [this](qint64 inscription, const char* name, const char* state) {
            db_->Execute(QStringLiteral("INSERT INTO QDVTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, "
                                        "NO_RAZAO_SOCIAL, IC_ESTADO_EMPRESA) VALUES (1, %1, '%2', '%3')")
                             .arg(inscription)
                             .arg(QLatin1String(name), QLatin1String(state)));
        };
        employer(kOffice, "ESCRITORIO CONTABIL", "R");
        employer(kAlfa, "ALFA INDUSTRIA", "E");
        employer(kBeta, "BETA ALFAIATARIA", "E");
        // The loop below bonds ANA LIMA to ALFA and to BETA with different admission dates. The
        // main-window test tells the two result rows apart by that date.
        db_->Execute(
            QStringLiteral("INSERT INTO QDVTBG03_EMPREGADO (NU_PIS, NO_EMPREGADO) VALUES (%1, 'ANA LIMA')").arg(kAna));
        for (const auto& [inscription, admission] : {std::pair{kAlfa, "2015-03-02"}, std::pair{kBeta, "2019-07-01"}})
            db_->Execute(QStringLiteral("INSERT INTO QDVTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, "
                                        "NU_PIS, NU_CATEGORIA, DT_ADMISSAO_VINCULO, IC_ESTADO_MOVIMENTO) VALUES "
                                        "(1, %1, %2, 1, '%3', 0)")
                             .arg(inscription)
                             .arg(kAna)
                             .arg(QLatin1String(admission)));
    }
    void TearDown() override { Arvore().Clear(); }

    // Looks a child up by object name. It uses EXPECT_NE because gtest's ASSERT macros work only
    // in functions returning void. A missing child still fails the test with its name, and nullptr
    // is returned.
    template <typename T> static T* Child(QWidget* w, const char* name)
    {
        T* child = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    // Reduces each recorded message to its first space-separated word, its code, in the order the
    // messages were shown. A message starting "990092 " gives "990092".
    QStringList Codes() const
    {
        QStringList codes;
        for (const auto& m : ui_.Messages())
            codes << m.text.section(QLatin1Char(' '), 0, 0);
        return codes;
    }

    TestHome home_;
    TIbxUtils* db_ = nullptr;
    ScriptedInteraction ui_;
};

TEST_F(SearchDialogs, EmployersByNameFragmentAndTheRowLeftSelectedIsTheAnswer)
{
    TfrmLocalizar dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Localizar Empresa/Trabalhador"));
    auto* search = Child<QPushButton>(&dialog, "btnLocalizar");
    auto* content = Child<QLineEdit>(&dialog, "edtConteudo");
    EXPECT_FALSE(search->isEnabled());
    EXPECT_TRUE(Child<QRadioButton>(&dialog, "rbNome")->isChecked());
    EXPECT_EQ(content->maxLength(), 115);
    EXPECT_TRUE(content->hasFocus());

    // The fragment is typed in lowercase, yet the name search finds "ALFA INDUSTRIA" and "BETA
    // ALFAIATARIA", matching the fragment inside the name.
    QTest::keyClicks(content, QStringLiteral("alfa"));
    EXPECT_TRUE(search->isEnabled());
    EXPECT_TRUE(search->isDefault());
    QTest::keyClick(content, Qt::Key_Return); // the default button
    // After a search with rows, focus moves to the grid and "btnFechar" becomes the default
    // button, so Return there closes the dialog with the current row. Column 1 shows the
    // inscription punctuated.
    DataGrid* grid = dialog.Grid();
    ASSERT_EQ(grid->RowCount(), 2);
    EXPECT_EQ(grid->Model().Text(0, 0), QStringLiteral("ALFA INDUSTRIA"));
    EXPECT_EQ(grid->Model().Text(0, 1), QStringLiteral("22.222.222/0001-91"));
    EXPECT_EQ(grid->Model().Text(1, 0), QStringLiteral("BETA ALFAIATARIA"));
    EXPECT_TRUE(grid->hasFocus());
    EXPECT_TRUE(Child<QPushButton>(&dialog, "btnFechar")->isDefault());
    dialog.grab().save(ui_test::ScreenshotFolder() + QStringLiteral("/search-register.png"));

    // The answer is the row that is current when the dialog closes, not the first row. Choosing
    // row 1 gives kind 0, inscription type 1 and kBeta, with no message.
    grid->SetCurrentRow(1);
    Child<QPushButton>(&dialog, "btnFechar")->click();
    EXPECT_EQ(dialog.Result().kind, 0);
    EXPECT_EQ(dialog.Result().inscriptionType, 1);
    EXPECT_EQ(dialog.Result().inscription, kBeta);
    EXPECT_TRUE(ui_.Messages().isEmpty());
}

TEST_F(SearchDialogs, CnpjKeyTakesDigitsOnlyAndKeepsTheKindOnEmployer)
{
    TfrmLocalizar dialog;
    dialog.show();
    auto* kind = Child<QComboBox>(&dialog, "cmbProcurarPor");
    auto* content = Child<QLineEdit>(&dialog, "edtConteudo");
    // Choosing the second kind sets the limit to 70. Checking "rbCnpj" then forces the kind back
    // to "Empresa" and locks the combo.
    kind->setCurrentIndex(1);
    EXPECT_EQ(content->maxLength(), 70);
    Child<QRadioButton>(&dialog, "rbCnpj")->click();
    EXPECT_EQ(kind->currentText(), QStringLiteral("Empresa"));
    EXPECT_FALSE(kind->isEnabled());
    EXPECT_EQ(content->maxLength(), 14);
    // Non-digits are dropped as they are typed, and the limit of 14 holds. From
    // "2a2.222222-000191x1" the field keeps 2, 2, 222222 and 000191, which is 14 digits, and
    // refuses the final 1. The result is kAlfa's inscription.
    QTest::keyClicks(content, QStringLiteral("2a2.222222-000191x1"));
    EXPECT_EQ(content->text(), QStringLiteral("22222222000191"));
    Child<QPushButton>(&dialog, "btnLocalizar")->click();
    ASSERT_EQ(dialog.Grid()->RowCount(), 1);
    EXPECT_EQ(dialog.Grid()->Model().Text(0, 0), QStringLiteral("ALFA INDUSTRIA"));

    Child<QRadioButton>(&dialog, "rbPis")->click();
    EXPECT_EQ(kind->currentText(), QStringLiteral("Trabalhador"));
    EXPECT_TRUE(content->text().isEmpty());
    EXPECT_EQ(content->maxLength(), 11);
}

TEST_F(SearchDialogs, NothingFoundIsToldAndLeavesAnEmptyGridAndNoAnswer)
{
    TfrmLocalizar dialog;
    dialog.show();
    // "zeta" is in no name. One information message, 990092, is recorded, the grid stays empty,
    // and closing with no row leaves Result() empty.
    QTest::keyClicks(Child<QLineEdit>(&dialog, "edtConteudo"), QStringLiteral("zeta"));
    Child<QPushButton>(&dialog, "btnLocalizar")->click();
    EXPECT_EQ(Codes(), QStringList{QStringLiteral("990092")});
    EXPECT_EQ(ui_.Messages().at(0).kind, DialogKind::Information);
    EXPECT_EQ(dialog.Grid()->RowCount(), 0);
    dialog.close();
    EXPECT_TRUE(dialog.Result().IsEmpty());

    ui_.Reset();
    TfrmLocalizar blank;
    blank.show();
    // Three spaces are enough to enable the button: click() on a disabled QPushButton does
    // nothing, yet a message does come. The search itself then refuses the blank content with
    // 990405.
    QTest::keyClicks(Child<QLineEdit>(&blank, "edtConteudo"), QStringLiteral("   "));
    Child<QPushButton>(&blank, "btnLocalizar")->click();
    EXPECT_EQ(Codes(), QStringList{QStringLiteral("990405")});
}

TEST_F(SearchDialogs, TheMainWindowSelectsTheBondChosenWithEnter)
{
    TfrmPrincipal window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    int rows = 0;
    // The callback drives the dialog that "actLocalizar" opens. It runs a PIS search for kAna with
    // Return, which lists her two bonds, and stores the row count in rows so it can be checked
    // after trigger() returns. It then answers with Return on the grid.
    ModalWatcher watcher(QStringLiteral("frmLocalizar"), [&rows](QWidget* dialog) {
        Child<QRadioButton>(dialog, "rbPis")->click();
        QTest::keyClicks(Child<QLineEdit>(dialog, "edtConteudo"), QStringLiteral("10000000001"));
        QTest::keyClick(Child<QLineEdit>(dialog, "edtConteudo"), Qt::Key_Return);
        auto* grid = dialog->findChild<DataGrid*>(QStringLiteral("grdResultado"));
        rows = grid->RowCount();
        // The bond of BETA, whichever row it came in.
        for (int r = 0; r < rows; ++r)
            if (grid->Model().Text(r, 2) == QStringLiteral("01/07/2019"))
                grid->SetCurrentRow(r);
        dialog->grab().save(ui_test::ScreenshotFolder() + QStringLiteral("/search-register-workers.png"));
        QTest::keyClick(grid, Qt::Key_Return);
    });
    // Once the dialog answers, the window selects in "trvCadastro" the worker node under the
    // employer of the chosen row. That is BETA, because BETA's admission was the one picked, and
    // the tree is left enabled.
    window.findChild<QAction*>(QStringLiteral("actLocalizar"))->trigger();
    EXPECT_EQ(watcher.Seen(), 1);
    EXPECT_EQ(rows, 2);
    QTreeWidget* tree = window.findChild<QTreeWidget*>(QStringLiteral("trvCadastro"));
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("ANA LIMA"));
    EXPECT_EQ(tree->currentItem()->parent()->text(0), QStringLiteral("BETA ALFAIATARIA"));
    EXPECT_TRUE(tree->isEnabled());
}

TEST_F(SearchDialogs, CriterionDialogsAnswerTheFirstFilledField)
{
    {
        // With 3, the employer dialog offers both the inscription and the name. The inscription
        // keeps digits only, so "12x3" becomes "123", and typing a name clears it.
        TfrmLocalizaEmpresa dialog(3);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Localizar Empresa"));
        auto* inscription = Child<QLineEdit>(&dialog, "edtInscricao");
        auto* name = Child<QLineEdit>(&dialog, "edtRazaoSocial");
        EXPECT_FALSE(dialog.LocalizarButton()->isEnabled());
        QTest::keyClicks(inscription, QStringLiteral("12x3"));
        EXPECT_EQ(inscription->text(), QStringLiteral("123"));
        EXPECT_TRUE(dialog.LocalizarButton()->isEnabled());
        QTest::keyClicks(name, QStringLiteral("alfa ltda"));
        EXPECT_TRUE(inscription->text().isEmpty());
        dialog.grab().save(ui_test::ScreenshotFolder() + QStringLiteral("/search-employer-criterion.png"));
        dialog.LocalizarButton()->click();
        // The criterion is the field's label, a dash and the value in upper case: "alfa ltda"
        // gives "RAZAO-ALFA LTDA".
        EXPECT_EQ(dialog.Criterion(), QStringLiteral("RAZAO-ALFA LTDA"));
    }
    {
        // With 1, the name and PIS fields are hidden. Escape closes the dialog without an answer
        // even when an inscription was typed, so Criterion() stays empty.
        TfrmLocalizaEmpresa dialog(1);
        dialog.show();
        EXPECT_FALSE(Child<QLineEdit>(&dialog, "edtRazaoSocial")->isVisible());
        EXPECT_FALSE(Child<QLineEdit>(&dialog, "edtPis")->isVisible());
        QTest::keyClicks(Child<QLineEdit>(&dialog, "edtInscricao"), QStringLiteral("22222222000191"));
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_TRUE(dialog.Criterion().isEmpty());
    }
    {
        TfrmLocalizaTrabalhador dialog;
        dialog.show();
        // Typing the PIS clears the name typed before it, and Return in the PIS field answers like
        // the button does.
        QTest::keyClicks(Child<QLineEdit>(&dialog, "edtNome"), QStringLiteral("ana"));
        QTest::keyClicks(Child<QLineEdit>(&dialog, "edtPis"), QStringLiteral("10000000001"));
        EXPECT_TRUE(Child<QLineEdit>(&dialog, "edtNome")->text().isEmpty());
        QTest::keyClick(Child<QLineEdit>(&dialog, "edtPis"), Qt::Key_Return);
        EXPECT_EQ(dialog.Criterion(), QStringLiteral("PIS/PASEP-10000000001"));
    }
    {
        // With 2, the protocol dialog shows the PIS field. The answer names the PIS, and the
        // protocol field stays empty.
        TfrmLocalizaProtocolo dialog(2);
        dialog.show();
        auto* protocol = Child<QLineEdit>(&dialog, "edtProtocolo");
        EXPECT_TRUE(Child<QLineEdit>(&dialog, "edtPis")->isVisible());
        QTest::keyClicks(Child<QLineEdit>(&dialog, "edtPis"), QStringLiteral("10000000001"));
        EXPECT_TRUE(dialog.LocalizarButton()->isEnabled());
        dialog.grab().save(ui_test::ScreenshotFolder() + QStringLiteral("/search-protocol-criterion.png"));
        dialog.LocalizarButton()->click();
        EXPECT_EQ(dialog.Criterion(), QStringLiteral("PIS/PASEP-10000000001"));
        EXPECT_TRUE(protocol->text().isEmpty());
    }
    {
        // Typing the protocol clears the inscription. The protocol is upper-cased and a dot goes
        // after its eighth character: "ab12cd34ef56gh78" gives "AB12CD34.EF56GH78".
        TfrmLocalizaProtocolo dialog(1);
        dialog.show();
        EXPECT_FALSE(Child<QLineEdit>(&dialog, "edtPis")->isVisible());
        QTest::keyClicks(Child<QLineEdit>(&dialog, "edtInscricao"), QStringLiteral("123"));
        QTest::keyClicks(Child<QLineEdit>(&dialog, "edtProtocolo"), QStringLiteral("ab12cd34ef56gh78"));
        EXPECT_TRUE(Child<QLineEdit>(&dialog, "edtInscricao")->text().isEmpty());
        dialog.LocalizarButton()->click();
        EXPECT_EQ(dialog.Criterion(), QStringLiteral("PROTOCOLO-AB12CD34.EF56GH78"));
    }
}

TEST(EmployerCriterion, KindAndValueAsTheCallersReadThem)
{
    // The criterion splits at its first dash. "PIS/PASEP" maps to kind "F" and "RAZAO" to "E", and
    // the rest, later dashes included, is the value, as in "ALFA-BETA". An empty criterion is not
    // found.
    const TRegLocalizar pis = ReadEmployerCriterion(QStringLiteral("PIS/PASEP-10000000001"));
    EXPECT_TRUE(pis.found);
    EXPECT_EQ(pis.kind, QStringLiteral("F"));
    EXPECT_EQ(pis.value, QStringLiteral("10000000001"));
    const TRegLocalizar name = ReadEmployerCriterion(QStringLiteral("RAZAO-ALFA-BETA"));
    EXPECT_EQ(name.kind, QStringLiteral("E"));
    EXPECT_EQ(name.value, QStringLiteral("ALFA-BETA"));
    EXPECT_FALSE(ReadEmployerCriterion(QString()).found);
}

} // namespace
