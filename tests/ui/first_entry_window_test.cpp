// The first-entry dialog on an empty register, offscreen: its choices, the
// responsible party registered in its frame with the checks and the
// confirmation, "&Voltar", and the first start carried through to the main
// window with a new employer. Pictures go to the build folder
// (screenshots/first-entry-*.png).
#include "ModalWatcher.h"
#include "db/unFBUtils.h"
#include "register/RegisterTree.h"
#include "shell/Startup.h"
#include "shell/unGlobal.h"
#include "support/ScriptedInteraction.h"
#include "support/TestHome.h"
#include "ui/uEmpresas.h"
#include "ui/uEntrada.h"
#include "ui/uFramePadrao.h"
#include "ui/uPrincipal.h"
#include "ui/uResponsavel.h"
#include "ui/widgets/CodeComboBox.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Every test starts with no employers, a cleared tree, a null payment date and the frame in
// viewing mode.
class FirstEntry : public ::testing::Test {
protected:
    void SetUp() override
    {
        db_ = &home_.Connect();
        // Emptying the employer table gives the register the first-entry dialog works on;
        // RegisterHasEmployer relies on it being empty.
        db_->Execute(QStringLiteral("DELETE FROM QDVTBG02_EMPRESA"));
        Arvore().Clear();
        global::SetPaymentDate(global::NullDate());
        // Starting in viewing mode means that finding kNew later proves the dialog set the mode
        // when the frame opened.
        SetFrameMode(frame_mode::kViewing);
    }
    void TearDown() override { Arvore().Clear(); }

    template <typename T> static T* Child(QWidget* w, const char* name)
    {
        T* child = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    // Focuses and selects the field, then types key by key, so existing text is replaced through
    // real key input.
    static void Type(QWidget* w, const char* name, const QString& text)
    {
        auto* field = Child<QLineEdit>(w, name);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
    }
    static void Choose(QWidget* w, const char* name, const QString& code)
    {
        auto* combo = Child<CodeComboBox>(w, name);
        combo->setFocus();
        // SetCode returns false for a code the combo does not hold, and the failure names the
        // field.
        EXPECT_TRUE(combo->SetCode(code)) << name;
    }
    QStringList Codes() const
    {
        QStringList codes;
        for (const auto& m : ui_.Messages())
            codes << m.text.section(QLatin1Char(' '), 0, 0);
        return codes;
    }
    QString One(const QString& sql)
    {
        auto rows = db_->Select(sql);
        if (rows->IsEmpty())
            return QStringLiteral("<none>");
        rows->First();
        return rows->Fields(0).AsString().trimmed();
    }
    // The contact "MARIA 2" is one that "&Avançar" refuses. Each test types a new contact before
    // the responsible party can be saved.
    static void FillResponsible(QWidget* f)
    {
        Choose(f, "cmbTipoInscricao", QStringLiteral("1"));
        Type(f, "edtInscricao", QStringLiteral("11222333000181"));
        Type(f, "edtRazaoSocial", QStringLiteral("ESCRITORIO CONTABIL"));
        Type(f, "edtLogradouro", QStringLiteral("RUA DAS FLORES 100"));
        Type(f, "edtBairro", QStringLiteral("CENTRO"));
        Type(f, "edtCidade", QStringLiteral("BRASILIA"));
        Choose(f, "cmbUF", QStringLiteral("DF"));
        Type(f, "edtCEP", QStringLiteral("70040010"));
        Type(f, "edtContato", QStringLiteral("MARIA 2"));
        Type(f, "edtDDD", QStringLiteral("61"));
        Type(f, "edtTelefone", QStringLiteral("32345678"));
        Type(f, "edtEmail", QStringLiteral("rh@escritorio.com.br"));
    }

    TestHome home_;
    TIbxUtils* db_ = nullptr;
    ScriptedInteraction ui_;
};

TEST_F(FirstEntry, ShowsTheChoicesAndRunsTheRestore)
{
    TfrmEntrada entry;
    entry.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&entry));
    EXPECT_EQ(entry.windowTitle(), QStringLiteral("ZOLT Eletrônica"));
    EXPECT_EQ(entry.size(), QSize(772, 296));
    EXPECT_TRUE(entry.ImportChoice()->isChecked());
    EXPECT_TRUE(entry.ResponsibleChoice()->isEnabled());
    EXPECT_TRUE(entry.RestoreChoice()->isEnabled());
    EXPECT_FALSE(Child<QRadioButton>(&entry, "rbRestaurarBackupAntigo")->isVisible());
    EXPECT_FALSE(entry.VoltarButton()->isVisible());
    EXPECT_FALSE(entry.Frame()->isVisible());
    EXPECT_TRUE(entry.AvancarButton()->isDefault());
    EXPECT_EQ(entry.focusWidget(), entry.AvancarButton());
    entry.grab().save(ui_test::ScreenshotFolder() + QStringLiteral("/first-entry-choices.png"));

    // The restore runs in its own window; the dialog closes only when the
    // register has its data afterwards.
    int restored = 0;
    bool fill = false;
    // SetRestoreOperation returns the operation it replaces, and the test puts that one back at
    // the end. A legacy run adds 10 and a normal run adds 1, so a count of 1 means one normal
    // restore.
    const TfrmEntrada::RestoreOperation previous = TfrmEntrada::SetRestoreOperation([&](QWidget*, bool legacy) {
        restored += legacy ? 10 : 1;
        if (fill)
            db_->Execute(QStringLiteral("INSERT INTO QDVTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, "
                                        "NO_RAZAO_SOCIAL, IC_ESTADO_EMPRESA) VALUES (1, 11222333000181, "
                                        "'ESCRITORIO', 'R')"));
    });
    TfrmEntrada withRestore;
    withRestore.show();
    withRestore.RestoreChoice()->click();
    // The first restore leaves the register empty, so the dialog stays open.
    withRestore.AvancarButton()->click();
    EXPECT_EQ(restored, 1);
    EXPECT_TRUE(withRestore.isVisible());
    // This time the restore inserts an employer, and the dialog is accepted.
    fill = true;
    withRestore.AvancarButton()->click();
    EXPECT_EQ(restored, 2);
    EXPECT_EQ(withRestore.result(), QDialog::Accepted);

    // With no restore operation, the restore choice is disabled.
    TfrmEntrada::SetRestoreOperation({});
    TfrmEntrada without;
    EXPECT_FALSE(without.RestoreChoice()->isEnabled());
    TfrmEntrada::SetRestoreOperation(previous);
}

TEST_F(FirstEntry, TheResponsiblePartyIsRegisteredThroughAvancar)
{
    TfrmEntrada entry;
    entry.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&entry));
    entry.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&entry));
    entry.ResponsibleChoice()->click();
    entry.AvancarButton()->click();
    TfrmResponsavel* frame = entry.Frame();
    ASSERT_TRUE(frame->isVisible());
    // The dialog grows to 430 to fit the frame; the frame's own Salvar is hidden, and "&Avançar"
    // saves instead.
    EXPECT_EQ(entry.height(), 430);
    EXPECT_TRUE(entry.VoltarButton()->isVisible());
    EXPECT_EQ(FrameMode(), frame_mode::kNew);
    EXPECT_FALSE(Child<QPushButton>(frame, "btnSalvar")->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), Child<QWidget>(frame, "cmbTipoInscricao"));

    FillResponsible(frame);
    entry.grab().save(ui_test::ScreenshotFolder() + QStringLiteral("/first-entry-responsible.png"));
    // Enter anywhere in the frame is "&Avançar".
    QTest::keyClick(Child<QLineEdit>(frame, "edtEmail"), Qt::Key_Return);
    // The contact "MARIA 2" is refused with 000097. Focus goes to edtContato and nothing is
    // stored.
    EXPECT_EQ(Codes(), QStringList{QStringLiteral("000097")});
    EXPECT_EQ(QApplication::focusWidget(), Child<QWidget>(frame, "edtContato"));
    EXPECT_TRUE(entry.isVisible());
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM QDVTBG02_EMPRESA")), QStringLiteral("0"));

    ui_.Reset();
    Type(frame, "edtContato", QStringLiteral("MARIA SOUZA"));
    // Answering No to the 000035 confirmation keeps the dialog open and stores nothing.
    ui_.Answer(results::kNo);
    entry.AvancarButton()->click();
    EXPECT_EQ(Codes(), QStringList{QStringLiteral("000035")});
    EXPECT_TRUE(entry.isVisible());
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM QDVTBG02_EMPRESA")), QStringLiteral("0"));

    ui_.Reset();
    // Without a scripted No, the confirmation goes through: 000078 follows and the dialog is
    // accepted.
    entry.AvancarButton()->click();
    EXPECT_EQ(Codes(), (QStringList{QStringLiteral("000035"), QStringLiteral("000078")}));
    EXPECT_EQ(entry.result(), QDialog::Accepted);
    EXPECT_FALSE(entry.isVisible());
    // State R, the retyped contact, the CEP and the DDD are stored in one row, concatenated here
    // into one string.
    EXPECT_EQ(One(QStringLiteral("SELECT IC_ESTADO_EMPRESA || '/' || NO_CONTATO || '/' || NU_CEP || '/' || NU_DDD "
                                 "FROM QDVTBG02_EMPRESA WHERE NU_INSCRICAO = 11222333000181")),
              QStringLiteral("R/MARIA SOUZA/70040010/61"));
}

TEST_F(FirstEntry, VoltarGoesBackToTheChoices)
{
    TfrmEntrada entry;
    entry.show();
    entry.ResponsibleChoice()->click();
    entry.AvancarButton()->click();
    ASSERT_TRUE(entry.Frame()->isVisible());
    entry.VoltarButton()->click();
    EXPECT_FALSE(entry.Frame()->isVisible());
    EXPECT_FALSE(entry.VoltarButton()->isVisible());
    // Going back leaves a height of 324, not the 296 of the first show.
    EXPECT_EQ(entry.height(), 324);
    EXPECT_TRUE(entry.ResponsibleChoice()->isVisible());
    entry.grab().save(ui_test::ScreenshotFolder() + QStringLiteral("/first-entry-back.png"));
}

TEST_F(FirstEntry, FirstStartThroughToAnEmployerInTheMainWindow)
{
    ASSERT_FALSE(startup::RegisterHasEmployer());
    {
        TfrmEntrada entry;
        entry.show();
        entry.ResponsibleChoice()->click();
        entry.AvancarButton()->click();
        FillResponsible(entry.Frame());
        Type(entry.Frame(), "edtContato", QStringLiteral("MARIA SOUZA"));
        entry.AvancarButton()->click();
        ASSERT_EQ(entry.result(), QDialog::Accepted);
    }
    // Clearing the tree before the main window opens makes the window build its tree from the
    // newly stored row.
    ASSERT_TRUE(startup::RegisterHasEmployer());
    Arvore().Clear();

    TfrmPrincipal window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("trvCadastro"));
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("ESCRITORIO CONTABIL"));
    // The office must be current, because the new employer appears as its child.
    tree->setCurrentItem(tree->topLevelItem(0));
    window.findChild<QAction*>(QStringLiteral("actNovaEmpresa"))->trigger();
    auto* frame = window.findChild<TfrmEmpresas*>(QStringLiteral("frmEmpresas"));
    ASSERT_TRUE(frame->isVisible());
    Choose(frame, "cmbTipoInscricao", QStringLiteral("2"));
    // Type 2 takes a twelve-digit inscription.
    Type(frame, "edtInscricao", QStringLiteral("123456789010"));
    Type(frame, "edtRazaoSocial", QStringLiteral("OBRA CENTRO"));
    Type(frame, "edtLogradouro", QStringLiteral("QUADRA 5"));
    Type(frame, "edtBairro", QStringLiteral("ASA NORTE"));
    Type(frame, "edtCidade", QStringLiteral("BRASILIA"));
    Type(frame, "edtCEP", QStringLiteral("70040010"));
    Choose(frame, "cmbUF", QStringLiteral("DF"));
    Type(frame, "edtDDD", QStringLiteral("61"));
    Type(frame, "edtTelefone", QStringLiteral("32345678"));
    Choose(frame, "cmbCNAE", QStringLiteral("6201501"));
    Choose(frame, "cmbFPAS", QStringLiteral("515"));
    Choose(frame, "cmbSimples", QStringLiteral("1"));
    ui_.Reset();
    // Alt+S is "&Salvar" (the button clicks itself as it shows being pressed).
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    // The messages arrive after the key event returns, so the test waits for both: the
    // confirmation 100035 and then 100078.
    EXPECT_TRUE(QTest::qWaitFor([this] { return ui_.Messages().size() >= 2; }));
    EXPECT_EQ(Codes(), (QStringList{QStringLiteral("100035"), QStringLiteral("100078")}));
    ASSERT_EQ(tree->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0), QStringLiteral("OBRA CENTRO"));
    EXPECT_EQ(One(QStringLiteral("SELECT NU_TIPO_INSO_EMPRA FROM QDVTBG02_EMPRESA WHERE NU_INSCRICAO = 123456789010")),
              QStringLiteral("2"));
}

} // namespace
