// The worker frame in the main window, offscreen, on a real register: a new
// worker typed from scratch, saved and shown again as typed; each refused
// check with its prefix, its page and its field; a change refused keeps the
// typing; closed bonds are shown only; a bond deleted with its tree entry.
// Pictures of both pages go to the build folder (screenshots/frame-worker-*).
#include "../register/RegisterBuilders.h"
#include "ModalWatcher.h"
#include "db/unFBUtils.h"
#include "register/RegisterTree.h"
#include "shell/unGlobal.h"
#include "support/ScriptedInteraction.h"
#include "support/TestHome.h"
#include "ui/uDadosComplementares.h"
#include "ui/uEmpresas.h"
#include "ui/uFramePadrao.h"
#include "ui/uFuncionarios.h"
#include "ui/uPrincipal.h"
#include "ui/widgets/CodeComboBox.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/DateField.h"
#include "ui/widgets/MaskedField.h"
#include "ui/widgets/NumberField.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <tuple>

namespace {

// Registration number of a second company row that SetUp inserts beside the builder's employer;
// none of the tests below select that company in the tree.
constexpr qint64 kOffice = 11222333000181LL;

// Fixture that gives each test a fresh connected register with the builder's employer "EMPRESA
// TESTE" and an empty tree. Its helpers drive the main window's widgets by object name. Open must
// run before any helper that reaches window_, because they all go through the window created
// there. ui_ collects every message the program shows, so a test can compare Codes() after each
// click.
class WorkerFrame : public ::testing::Test {
protected:
    // Order matters: db_ must be connected before the inserts at the end, and the shared tree,
    // payment date and frame mode are reset first so that nothing a previous test left behind
    // shows up in this one.
    void SetUp() override
    {
        // home_ owns the connection; db_ is a plain pointer into it and stays valid as long as the
        // fixture lives.
        db_ = &home_.Connect();
        // Arvore() is shared outside the fixture, so it is emptied here and again in TearDown.
        Arvore().Clear();
        // A null payment date is the default every test starts from; the complement tests that
        // need a date set it themselves, and the one without an open movement relies on it staying
        // null.
        global::SetPaymentDate(global::NullDate());
        // The frame mode is read through the free function FrameMode(), not through the window, so
        // a test that ended in kNew or kEditing would otherwise leak its mode into the next test.
        SetFrameMode(frame_mode::kViewing);
        db_->Execute(
            QStringLiteral("INSERT INTO QDVTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NO_RAZAO_SOCIAL, "
                           "NU_INSS, NU_SIMPLES, IC_ESTADO_EMPRESA) VALUES (1, %1, 'ESCRITORIO CONTABIL', 515, "
                           "1, 'R')")
                .arg(kOffice));
        // Adds the employer that the tree shows as "EMPRESA TESTE"; every new worker in these
        // tests is started from that node.
        builders::InsertEmployer(*db_);
    }
    // Runs after each test body, whether the test passed or stopped early on an ASSERT.
    void TearDown() override
    {
        // Destroys the main window and every frame inside it; on a test that never called Open,
        // reset on an empty pointer does nothing.
        window_.reset();
        Arvore().Clear();
    }

    // The builder's bond of "JOAO PEREIRA", stored, in a movement state.
    void StoredBond(int state)
    {
        TTrabalhador w;
        // kOtherPis is the PIS that the change test expects the frame to show as "20000000005".
        builders::FillWorker(w, builders::kOtherPis);
        w.name = QStringLiteral("JOAO PEREIRA");
        TransactionGuard transaction(*db_);
        ASSERT_TRUE(w.Insert()) << w.MessageCode().toStdString();
        transaction.Commit();
        // The UPDATE matches every bond of kOtherPis. Most tests pass 0; the closed-bond test
        // passes 2, which the frame treats as read-only.
        db_->Execute(
            QStringLiteral("UPDATE QDVTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = %1 WHERE NU_PIS = %2")
                .arg(state)
                .arg(builders::kOtherPis));
    }
    // Trims surrounding whitespace from the single value that builders::One returns, so every
    // comparison is against the bare text.
    QString One(const QString& sql) { return builders::One(*db_, sql).trimmed(); }

    // Shows the window and waits for it to become active. Focused() reads
    // QApplication::focusWidget, which stays null while no window of the application has focus.
    // EXPECT rather than ASSERT lets the test report later failures too.
    TfrmPrincipal& Open()
    {
        window_ = std::make_unique<TfrmPrincipal>();
        window_->show();
        window_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        return *window_;
    }
    // Looked up anew on each call, so it always refers to the current window.
    QTreeWidget* Tree() const { return window_->findChild<QTreeWidget*>(QStringLiteral("trvCadastro")); }
    QTreeWidgetItem* Item(const QString& text) const
    {
        // value(0) gives nullptr when nothing matches, and the first match when several entries
        // share the text.
        return Tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive).value(0);
    }
    void Select(const QString& text)
    {
        // A missing entry fails the test and returns from Select without changing the current
        // item.
        ASSERT_NE(Item(text), nullptr) << text.toStdString();
        Tree()->setCurrentItem(Item(text));
    }
    // Triggering the QAction emits its triggered signal, which is the same thing a menu click or
    // shortcut does.
    void Run(const char* action) { window_->findChild<QAction*>(QString::fromLatin1(action))->trigger(); }
    // Looked up on each call because tests switch between tree nodes and actions between uses.
    TfrmFuncionarios* Frame() const { return window_->findChild<TfrmFuncionarios*>(QStringLiteral("frmFuncionarios")); }
    template <typename T> static T* Child(QWidget* w, const char* name)
    {
        // The EXPECT records a missing widget with its name, but the null pointer still goes back
        // to the caller.
        T* child = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    // Types key by key, so the field's own input handling applies. For example, "maria da silva"
    // is shown as "MARIA DA SILVA", and "02032015" is shown as "02/03/2015" in a date field.
    static void Type(QWidget* w, const char* name, const QString& text)
    {
        auto* field = Child<QLineEdit>(w, name);
        field->setFocus();
        field->selectAll();
        // keyClicks with an empty string would type nothing and leave the old text selected, so
        // Delete is sent to clear it.
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Delete);
        else
            QTest::keyClicks(field, text);
    }
    static void Choose(QWidget* w, const char* name, const QString& code)
    {
        // Focus is given first so that any handler the combo runs on losing focus fires later, as
        // it would for a clerk.
        auto* combo = Child<CodeComboBox>(w, name);
        combo->setFocus();
        // An empty code clears the choice; SetCode returns false for a code the combo does not
        // list, and the test reports that as a failure.
        if (code.isEmpty())
            combo->ClearChoice();
        else
            EXPECT_TRUE(combo->SetCode(code)) << name << " " << code.toStdString();
    }
    static void ChooseIndex(QWidget* w, const char* name, int index)
    {
        // A plain QComboBox chosen by position; -1 leaves no item chosen, which is how the
        // refused-sex case is built.
        auto* combo = Child<QComboBox>(w, name);
        combo->setFocus();
        combo->setCurrentIndex(index);
    }
    // Page 0 holds the personal and bond data, page 1 the amounts and bank details, and page 2 the
    // loans and the vacancy replacement.
    static void Page(QWidget* w, int page) { Child<QTabWidget>(w, "pgcTrabalhador")->setCurrentIndex(page); }

    // A category 1 worker dismissed without cause, typed as a clerk would.
    static void FillNewWorker(QWidget* f)
    {
        Page(f, 0);
        Type(f, "edtPIS", QStringLiteral("17000000005"));
        Type(f, "edtCPF", QStringLiteral("52998224725"));
        Type(f, "edtNome", QStringLiteral("maria da silva"));
        ChooseIndex(f, "cmbSexo", 1);
        Choose(f, "cmbGrauInstrucao", QStringLiteral("07"));
        Choose(f, "cmbCategoria", QStringLiteral("01"));
        Choose(f, "cmbCBO", QStringLiteral("411005"));
        Type(f, "edtCTPS", QStringLiteral("1234567"));
        Type(f, "edtSerie", QStringLiteral("12345"));
        Type(f, "edtDataNascimento", QStringLiteral("10051980"));
        Type(f, "edtDataAdmissao", QStringLiteral("02032015"));
        Type(f, "edtDataMovimentacao", QStringLiteral("05032024"));
        Choose(f, "cmbMovimentacao", QStringLiteral("I1"));
        // Index 1 is stored as IC_AVISO_PREVIO 2, as the first test reads back.
        ChooseIndex(f, "cmbAvisoPrevio", 1);
        Type(f, "edtHorasSemanais", QStringLiteral("44"));
        Choose(f, "cmbSaque", QStringLiteral("01"));
        Type(f, "edtDDDCelular", QStringLiteral("61"));
        Type(f, "edtCelular", QStringLiteral("991234567"));
        Page(f, 1);
        Type(f, "edtRemuneracaoAnterior", QStringLiteral("3000"));
        // The comma is the decimal separator here: "3100,5" is stored as 3100.50.
        Type(f, "edtRemuneracaoRescisao", QStringLiteral("3100,5"));
        Type(f, "edtAvisoIndenizado", QStringLiteral("3200"));
        // Index 0 is stored as IC_TIPO_PNSO_ALMNA 'N'.
        ChooseIndex(f, "cmbPensao", 0);
        Type(f, "edtBanco", QStringLiteral("1"));
        Type(f, "edtAgencia", QStringLiteral("1234"));
        // Stored left-padded with zeros to 13 digits: "123456" becomes "0000000123456".
        Type(f, "edtConta", QStringLiteral("123456"));
        Page(f, 0);
        Child<QLineEdit>(f, "edtNome")->setFocus();
    }
    // What every field of the frame shows, by name.
    static std::map<QString, QString> Shown(QWidget* f)
    {
        // findChildren searches recursively, so the map holds fields on every page, including
        // pages that are hidden or disabled.
        std::map<QString, QString> shown;
        // Unnamed line edits are skipped so they do not collide under one empty key.
        for (QLineEdit* e : f->findChildren<QLineEdit*>())
            if (!e->objectName().isEmpty())
                shown[e->objectName()] = e->text();
        // Combos are taken even when unnamed; all of those share the "" key, and the last one
        // found wins.
        for (QComboBox* c : f->findChildren<QComboBox*>())
            shown[c->objectName()] = c->currentText();
        return shown;
    }
    // The first word of each message, in the order shown; a message "400146 ..." gives "400146",
    // and a message with no space gives its whole text.
    QStringList Codes() const
    {
        QStringList codes;
        for (const auto& m : ui_.Messages())
            codes << m.text.section(QLatin1Char(' '), 0, 0);
        return codes;
    }
    // Climbs from the focused widget to the first ancestor with an object name, because focus can
    // sit on an unnamed inner widget of a composite field. It returns an empty string when nothing
    // has focus.
    static QString Focused()
    {
        QWidget* w = QApplication::focusWidget();
        while (w && w->objectName().isEmpty())
            w = w->parentWidget();
        return w ? w->objectName() : QString();
    }

    // Declared first, so it is destroyed last: the window and db_ never outlive the register home.
    TestHome home_;
    // Non-owning; points into home_.
    TIbxUtils* db_ = nullptr;
    // Records every message the program shows, in order, and answers questions from the queue
    // filled by Answer. The delete test shows that, with nothing queued, the question does not let
    // the delete go ahead.
    ScriptedInteraction ui_;
    // Declared last, so it is destroyed first among the members, even when TearDown does not run.
    std::unique_ptr<TfrmPrincipal> window_;
};

TEST_F(WorkerFrame, ANewWorkerTypedFromScratchIsSavedAddedToTheTreeAndShownAsTyped)
{
    Open();
    Select(QStringLiteral("EMPRESA TESTE"));
    // Uses the employer frame's own button; the other tests reach the same new mode through
    // actNovoTrabalhador.
    window_->findChild<TfrmEmpresas*>(QStringLiteral("frmEmpresas"))->NovoTrabalhadorButton()->click();
    TfrmFuncionarios* f = Frame();
    ASSERT_TRUE(f->isVisible());
    EXPECT_EQ(FrameMode(), frame_mode::kNew);
    // While a worker is being typed, the tree is disabled, so the selection cannot move away from
    // unsaved input.
    EXPECT_FALSE(Tree()->isEnabled());
    EXPECT_EQ(Focused(), QStringLiteral("edtPIS"));
    // The label joins the employer's formatted registration number with its name.
    EXPECT_TRUE(Child<QLabel>(f, "lblEmpresa")->text().startsWith(QStringLiteral("12.345.678/0001-95 - EMPRESA")));
    FillNewWorker(f);
    // Category 1 admitted after 05/10/1988: the option is the admission.
    EXPECT_EQ(Child<DateField>(f, "edtDataOpcao")->text(), QStringLiteral("02/03/2015"));
    EXPECT_FALSE(Child<DateField>(f, "edtDataOpcao")->isEnabled());
    EXPECT_EQ(Child<QLineEdit>(f, "edtNome")->text(), QStringLiteral("MARIA DA SILVA"));
    window_->grab().save(ui_test::ScreenshotFolder() + QStringLiteral("/frame-worker-new.png"));
    Page(f, 1);
    window_->grab().save(ui_test::ScreenshotFolder() + QStringLiteral("/frame-worker-financial.png"));
    Page(f, 0);
    // Snapshot of what the clerk sees before saving, taken on page 0, so it can be compared after
    // reading the worker back.
    const std::map<QString, QString> typed = Shown(f);

    Child<QPushButton>(f, "btnSalvar")->click();
    // ASSERT, because if the save were refused, none of the register reads below would mean
    // anything.
    ASSERT_EQ(Codes(), (QStringList{QStringLiteral("400146"), QStringLiteral("400078")}));
    EXPECT_EQ(One(QStringLiteral("SELECT NO_EMPREGADO || '|' || NU_CTPS || '|' || NU_SERIE_CTPS || '|' || "
                                 "NU_INSCRICAO_CPF FROM QDVTBG03_EMPREGADO WHERE NU_PIS = 17000000005")),
              QStringLiteral("MARIA DA SILVA|1234567|12345|52998224725"));
    EXPECT_EQ(One(QStringLiteral("SELECT CO_MOVIMENTACAO || '|' || CO_SAQUE || '|' || DT_OPCAO || '|' || "
                                 "IC_AVISO_PREVIO || '|' || NU_CONTA_BANCARIA FROM QDVTBG04_VINCULO_EMPREGATICIO "
                                 "WHERE NU_PIS = 17000000005")),
              QStringLiteral("I1|01|2015-03-02|2|0000000123456"));
    EXPECT_EQ(One(QStringLiteral("SELECT VR_REMUNERACAO_RESCISAO || '|' || IC_TIPO_PNSO_ALMNA || '|' || "
                                 "IC_ORIGEM_SALDO_RESCISORIO FROM QDVTBG06_INFORMACAO_RESCISAO WHERE NU_PIS = "
                                 "17000000005")),
              QStringLiteral("3100.50|N|N"));
    QTreeWidgetItem* added = Item(QStringLiteral("MARIA DA SILVA"));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->parent(), Item(QStringLiteral("EMPRESA TESTE")));
    // The new entry is selected and the tree is enabled again once the save leaves kNew.
    EXPECT_EQ(Tree()->currentItem(), added);
    EXPECT_TRUE(Tree()->isEnabled());
    EXPECT_EQ(FrameMode(), frame_mode::kViewing);

    // Read back from the register, the frame shows what was typed.
    Select(QStringLiteral("EMPRESA TESTE"));
    Select(QStringLiteral("MARIA DA SILVA"));
    ASSERT_TRUE(f->isVisible());
    std::map<QString, QString> reloaded = Shown(f);
    // Only the names captured before saving are compared; a name missing after reload is inserted
    // by operator[] as empty and fails the check.
    for (const auto& [name, text] : typed)
        EXPECT_EQ(reloaded[name], text) << name.toStdString();
    // In viewing mode, the personal data page is shown but locked.
    EXPECT_FALSE(Child<QWidget>(f, "tabDadosCadastrais")->isEnabled());
}

TEST_F(WorkerFrame, TabRunsThroughTheFirstPageInReadingOrder)
{
    Open();
    Select(QStringLiteral("EMPRESA TESTE"));
    Run("actNovoTrabalhador");
    TfrmFuncionarios* f = Frame();
    ASSERT_EQ(Focused(), QStringLiteral("edtPIS"));
    // A category admitted before the constitution keeps the option date open.
    Choose(f, "cmbCategoria", QStringLiteral("05"));
    // Choose moved focus to the category combo, so focus goes back to the first field before
    // tabbing.
    Child<QWidget>(f, "edtPIS")->setFocus();
    QStringList order;
    // 18 presses, one per name in the expected list; the last two reach the buttons below the
    // page.
    for (int i = 0; i < 18; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << Focused();
    }
    // edtCTPS, edtSerie and cmbAvisoPrevio are missing from the order because disabled widgets are
    // left out of the tab chain. edtDataOpcao appears because category 05 leaves it open.
    EXPECT_EQ(
        order,
        (QStringList{QStringLiteral("edtCPF"), QStringLiteral("edtNome"), QStringLiteral("cmbSexo"),
                     QStringLiteral("cmbGrauInstrucao"), QStringLiteral("cmbCategoria"), QStringLiteral("cmbCBO"),
                     QStringLiteral("edtDataNascimento"), QStringLiteral("edtDataAdmissao"),
                     QStringLiteral("edtDataOpcao"), QStringLiteral("edtDataMovimentacao"),
                     QStringLiteral("cmbMovimentacao"), QStringLiteral("edtInicioAviso"),
                     QStringLiteral("edtHorasSemanais"), QStringLiteral("cmbSaque"), QStringLiteral("edtDDDCelular"),
                     QStringLiteral("edtCelular"), QStringLiteral("btnSalvar"), QStringLiteral("btnCancelar")}));
    // Category 5 (a director) has no work card and absence notice only.
    EXPECT_FALSE(Child<QWidget>(f, "edtCTPS")->isEnabled());
    EXPECT_FALSE(Child<QWidget>(f, "cmbAvisoPrevio")->isEnabled());
    // Index 2 is the choice the frame forces for this category.
    EXPECT_EQ(Child<QComboBox>(f, "cmbAvisoPrevio")->currentIndex(), 2);
    // Cancel leaves the new entry unsaved and gives the tree back.
    Child<QPushButton>(f, "btnCancelar")->click();
    EXPECT_EQ(FrameMode(), frame_mode::kViewing);
    EXPECT_TRUE(Tree()->isEnabled());
}

TEST_F(WorkerFrame, EachRefusedCheckShowsItsCodeBehindThePrefixOnItsPageAndField)
{
    Open();
    // One refused check: the expected first message code, the field that must take focus, and how
    // to break a valid fill.
    struct Case {
        const char* code;
        const char* field;
        std::function<void(QWidget*)> breakIt;
    };
    const Case cases[] = {
        {"400109", "edtPIS", [](QWidget* f) { Type(f, "edtPIS", QStringLiteral("17000000006")); }},
        {"400038", "edtCPF", [](QWidget* f) { Type(f, "edtCPF", QStringLiteral("52998224726")); }},
        {"400093", "edtNome", [](QWidget* f) { Type(f, "edtNome", QString()); }},
        {"400121", "cmbSexo", [](QWidget* f) { ChooseIndex(f, "cmbSexo", -1); }},
        {"400329", "edtDataNascimento", [](QWidget* f) { Type(f, "edtDataNascimento", QString()); }},
        {"400055", "edtDataNascimento", [](QWidget* f) { Type(f, "edtDataNascimento", QStringLiteral("3102")); }},
        {"400039", "edtDataAdmissao", [](QWidget* f) { Type(f, "edtDataAdmissao", QString()); }},
        {"400050", "edtDataMovimentacao", [](QWidget* f) { Type(f, "edtDataMovimentacao", QString()); }},
        {"400022", "edtAgencia", [](QWidget* f) { Type(f, "edtAgencia", QString()); }},
    };
    for (const Case& c : cases) {
        // Labels every failure in this round with the code being tested.
        SCOPED_TRACE(c.code);
        // A new worker is started from the employer node in each round, after the previous round's
        // cancel.
        Select(QStringLiteral("EMPRESA TESTE"));
        Run("actNovoTrabalhador");
        TfrmFuncionarios* f = Frame();
        ASSERT_EQ(FrameMode(), frame_mode::kNew);
        FillNewWorker(f);
        c.breakIt(f);
        // The save starts from page 0 even when the broken field is on page 1, as edtAgencia is,
        // so the check shows that a refusal brings the field's page forward.
        Page(f, 0);
        const QString typedName = Child<QLineEdit>(f, "edtNome")->text();
        // Clears earlier rounds' messages so Codes() holds only this save.
        ui_.Reset();
        Child<QPushButton>(f, "btnSalvar")->click();
        // value(0) is empty when no message was shown, which fails the ASSERT and ends the loop.
        ASSERT_EQ(Codes().value(0), QString::fromLatin1(c.code));
        EXPECT_EQ(ui_.Messages().at(0).kind, DialogKind::Error);
        EXPECT_EQ(Focused(), QString::fromLatin1(c.field));
        EXPECT_EQ(FrameMode(), frame_mode::kNew);
        EXPECT_EQ(Child<QLineEdit>(f, "edtNome")->text(), typedName);
        // A refused save writes nothing, so the register still has no bond.
        EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM QDVTBG04_VINCULO_EMPREGATICIO")), QStringLiteral("0"));
        // Cancel re-enables the tree so the next round can select the employer.
        Child<QPushButton>(f, "btnCancelar")->click();
        EXPECT_TRUE(Tree()->isEnabled());
    }
}

TEST_F(WorkerFrame, AChangeRefusedKeepsTheTypingAndAChangeSavedRenamesTheNode)
{
    StoredBond(0);
    Open();
    Select(QStringLiteral("JOAO PEREIRA"));
    TfrmFuncionarios* f = Frame();
    ASSERT_TRUE(f->isVisible());
    // Viewing mode shows the stored bond as loaded by StoredBond.
    EXPECT_EQ(Child<MaskedField>(f, "edtPIS")->Value(), QStringLiteral("20000000005"));
    Run("actAlterar");
    EXPECT_EQ(FrameMode(), frame_mode::kEditing);
    EXPECT_EQ(Focused(), QStringLiteral("edtNome"));
    // The bond's key stays as it is.
    EXPECT_FALSE(Child<QWidget>(f, "edtPIS")->isEnabled());
    EXPECT_FALSE(Child<QWidget>(f, "cmbCategoria")->isEnabled());
    EXPECT_FALSE(Child<QWidget>(f, "edtDataAdmissao")->isEnabled());
    // Two inner spaces are refused with the same code as an empty name.
    Type(f, "edtNome", QStringLiteral("JOAO  PEREIRA"));
    Type(f, "edtHorasSemanais", QStringLiteral("40"));
    Child<QPushButton>(f, "btnSalvar")->click();
    ASSERT_EQ(Codes(), QStringList{QStringLiteral("400093")});
    EXPECT_EQ(Focused(), QStringLiteral("edtNome"));
    EXPECT_EQ(Child<QLineEdit>(f, "edtNome")->text(), QStringLiteral("JOAO  PEREIRA"));
    // The refused save keeps both typed fields, including the one that passed its checks.
    EXPECT_EQ(Child<QLineEdit>(f, "edtHorasSemanais")->text(), QStringLiteral("40"));
    EXPECT_EQ(FrameMode(), frame_mode::kEditing);
    // The stored hours are still the builder's 44; nothing was written on refusal.
    EXPECT_EQ(One(QStringLiteral("SELECT QT_HORAS_TRBS_SMNA FROM QDVTBG04_VINCULO_EMPREGATICIO")),
              QStringLiteral("44"));

    // Clears the refusal so the next Codes() check sees only the second save.
    ui_.Reset();
    Type(f, "edtNome", QStringLiteral("JOAO PEREIRA SOUZA"));
    Child<QPushButton>(f, "btnSalvar")->click();
    ASSERT_EQ(Codes(), (QStringList{QStringLiteral("400147"), QStringLiteral("400001")}));
    EXPECT_EQ(One(QStringLiteral("SELECT QT_HORAS_TRBS_SMNA FROM QDVTBG04_VINCULO_EMPREGATICIO")),
              QStringLiteral("40"));
    // The tree entry takes the new name after the save.
    EXPECT_NE(Item(QStringLiteral("JOAO PEREIRA SOUZA")), nullptr);
    EXPECT_EQ(FrameMode(), frame_mode::kViewing);
    EXPECT_TRUE(Tree()->isEnabled());
}

TEST_F(WorkerFrame, ThePayrollLoanContractsOfABondStayWhenItIsChanged)
{
    StoredBond(0);
    // The loan flag and the contract row are written directly, with no frame involved.
    db_->Execute(QStringLiteral("UPDATE QDVTBG04_VINCULO_EMPREGATICIO SET IC_CONSIGNADO = 'S'"));
    db_->Execute(QStringLiteral("INSERT INTO QDVTBG22_EMPREGADO_CNSGTRA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                                "NU_CATEGORIA, DT_ADMISSAO_VINCULO, CO_INSTITUICAO_CNSGTRA, NU_CONTRATO, "
                                "DT_NU_CONTRATO) VALUES (1, %1, %2, 1, '2015-03-02', '00001', 'CT-77', '2023-04-10')")
                     .arg(builders::kCnpj)
                     .arg(builders::kOtherPis));
    Open();
    Select(QStringLiteral("JOAO PEREIRA"));
    auto* contracts = Child<QTableWidget>(Frame(), "grdContratos");
    ASSERT_EQ(contracts->rowCount(), 1);
    // Column 0 joins the institution code with its name from the institutions table; column 2
    // shows the stored date as day/month/year.
    EXPECT_EQ(contracts->item(0, 0)->text(), QStringLiteral("00001 - Banco do Brasil S.A."));
    EXPECT_EQ(contracts->item(0, 2)->text(), QStringLiteral("10/04/2023"));
    EXPECT_TRUE(Child<QCheckBox>(Frame(), "chkConsignado")->isChecked());
    Run("actAlterar");
    Type(Frame(), "edtHorasSemanais", QStringLiteral("40"));
    // The save changes only the hours; the check below shows that the contract row and flag
    // survive it.
    Child<QPushButton>(Frame(), "btnSalvar")->click();
    ASSERT_EQ(Codes(), (QStringList{QStringLiteral("400147"), QStringLiteral("400001")}));
    EXPECT_EQ(One(QStringLiteral("SELECT CO_INSTITUICAO_CNSGTRA || '|' || NU_CONTRATO || '|' || DT_NU_CONTRATO FROM "
                                 "QDVTBG22_EMPREGADO_CNSGTRA")),
              QStringLiteral("00001|CT-77|2023-04-10"));
    EXPECT_EQ(One(QStringLiteral("SELECT IC_CONSIGNADO FROM QDVTBG04_VINCULO_EMPREGATICIO")), QStringLiteral("S"));
}

// A worker whose employer deducts a payroll loan and whose vacancy is to be
// filled again: two contracts and the replacement details typed on the third
// page, saved, and shown again as typed.
TEST_F(WorkerFrame, LoansAndAVacancyReplacementAreTypedSavedAndShownAgain)
{
    Open();
    Select(QStringLiteral("EMPRESA TESTE"));
    Run("actNovoTrabalhador");
    TfrmFuncionarios* f = Frame();
    FillNewWorker(f);
    // The loan and replacement fields are on page 2.
    Page(f, 2);
    // The institution combo stays locked until the loan box is ticked.
    EXPECT_FALSE(Child<QWidget>(f, "cmbInstituicao")->isEnabled());
    Child<QCheckBox>(f, "chkConsignado")->click();
    ASSERT_TRUE(Child<QWidget>(f, "cmbInstituicao")->isEnabled());
    Choose(f, "cmbInstituicao", QStringLiteral("00001"));
    // Typed in lowercase and stored uppercased, as "CT-2023/001".
    Type(f, "edtNumeroContrato", QStringLiteral("ct-2023/001"));
    Type(f, "edtDataContrato", QStringLiteral("10042023"));
    // Moves the first contract from the entry row into the contracts grid.
    Child<QPushButton>(f, "btnIncluirContrato")->click();
    // The second contract is left in the entry row: saving takes it along.
    Choose(f, "cmbInstituicao", QStringLiteral("00003"));
    Type(f, "edtNumeroContrato", QStringLiteral("88776655"));
    Type(f, "edtDataContrato", QStringLiteral("01022024"));
    // Ticking the replacement box unlocks its fields.
    Child<QCheckBox>(f, "chkReposicao")->click();
    Choose(f, "cmbVagaPNE", QStringLiteral("N"));
    Choose(f, "cmbAppMolvi", QStringLiteral("S"));
    Choose(f, "cmbCBOReposicao", QStringLiteral("411005"));
    Type(f, "edtDDDContato", QStringLiteral("61"));
    Type(f, "edtTelefoneContato", QStringLiteral("33224455"));
    Type(f, "edtEmailContato", QStringLiteral("rh@empresa.com.br"));
    window_->grab().save(ui_test::ScreenshotFolder() + QStringLiteral("/frame-worker-loans.png"));

    Child<QPushButton>(f, "btnSalvar")->click();
    ASSERT_EQ(Codes(), (QStringList{QStringLiteral("400146"), QStringLiteral("400078")}));
    EXPECT_EQ(One(QStringLiteral("SELECT IC_CONSIGNADO || '|' || IC_REPOSICAO_VAGAS FROM "
                                 "QDVTBG04_VINCULO_EMPREGATICIO WHERE NU_PIS = 17000000005")),
              QStringLiteral("S|N"));
    // The inner ORDER BY fixes the order of the joined list, so the expected text does not depend
    // on row order. Dates typed as "10042023" are stored as 2023-04-10.
    EXPECT_EQ(One(QStringLiteral("SELECT LIST(CO_INSTITUICAO_CNSGTRA || '/' || NU_CONTRATO || '/' || DT_NU_CONTRATO, "
                                 "' ') FROM (SELECT * FROM QDVTBG22_EMPREGADO_CNSGTRA WHERE NU_PIS = 17000000005 "
                                 "ORDER BY CO_INSTITUICAO_CNSGTRA)")),
              QStringLiteral("00001/CT-2023/001/2023-04-10 00003/88776655/2024-02-01"));
    EXPECT_EQ(One(QStringLiteral("SELECT NU_REPOSICAO_VAGA || '|' || IC_VAGA_PNE || '|' || IC_APP_EN_MOLVI || '|' || "
                                 "CO_CBO_REPOSICAO || '|' || NU_DDD_TEL_RCTDOR || '|' || NU_TEL_RCTDOR || '|' || "
                                 "END_EMAIL FROM QDVTBG30_REPOSICAO_VAGA WHERE NU_PIS = 17000000005")),
              QStringLiteral("1|N|S|411005|61|33224455|rh@empresa.com.br"));

    // Selecting away and back forces a reload from the register.
    Select(QStringLiteral("EMPRESA TESTE"));
    Select(QStringLiteral("MARIA DA SILVA"));
    auto* contracts = Child<QTableWidget>(f, "grdContratos");
    // Two rows: the one added with the button and the one left in the entry row.
    ASSERT_EQ(contracts->rowCount(), 2);
    EXPECT_EQ(contracts->item(1, 0)->text(), QStringLiteral("00003 - Banco da Amazônia S.A."));
    EXPECT_EQ(contracts->item(1, 1)->text(), QStringLiteral("88776655"));
    EXPECT_EQ(contracts->item(1, 2)->text(), QStringLiteral("01/02/2024"));
    EXPECT_TRUE(Child<QCheckBox>(f, "chkReposicao")->isChecked());
    EXPECT_EQ(Child<QComboBox>(f, "cmbCBOReposicao")->currentText(), QStringLiteral("411005"));
    EXPECT_EQ(Child<QLineEdit>(f, "edtEmailContato")->text(), QStringLiteral("rh@empresa.com.br"));
    Page(f, 2);
    window_->grab().save(ui_test::ScreenshotFolder() + QStringLiteral("/frame-worker-loans-shown.png"));

    // Both unticked, the contracts and the replacement leave the register.
    Run("actAlterar");
    // Unticking both boxes in editing mode; the save then removes the contract and replacement
    // rows, not just the flags.
    Child<QCheckBox>(f, "chkConsignado")->click();
    Child<QCheckBox>(f, "chkReposicao")->click();
    // Clears the messages of the first save.
    ui_.Reset();
    Child<QPushButton>(f, "btnSalvar")->click();
    ASSERT_EQ(Codes(), (QStringList{QStringLiteral("400147"), QStringLiteral("400001")}));
    EXPECT_EQ(One(QStringLiteral("SELECT IC_CONSIGNADO FROM QDVTBG04_VINCULO_EMPREGATICIO WHERE NU_PIS = "
                                 "17000000005")),
              QStringLiteral("N"));
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM QDVTBG22_EMPREGADO_CNSGTRA")), QStringLiteral("0"));
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM QDVTBG30_REPOSICAO_VAGA")), QStringLiteral("0"));
}

TEST_F(WorkerFrame, EachRefusedLoanOrReplacementShowsItsCodeOnItsField)
{
    Open();
    struct Case {
        const char* code;
        const char* field;
        std::function<void(QWidget*)> breakIt;
    };
    // Each factory returns a lambda that captures its arguments by value, so every Case keeps its
    // own values after the factory returns.
    auto loan = [](const QString& institution, const QString& number, const QString& date) {
        return [=](QWidget* f) {
            Child<QCheckBox>(f, "chkConsignado")->click();
            Choose(f, "cmbInstituicao", institution);
            Type(f, "edtNumeroContrato", number);
            Type(f, "edtDataContrato", date);
        };
    };
    auto replacement = [](const QString& pne, const QString& app, const QString& cbo, const QString& ddd,
                          const QString& phone, const QString& email) {
        return [=](QWidget* f) {
            Child<QCheckBox>(f, "chkReposicao")->click();
            Choose(f, "cmbVagaPNE", pne);
            Choose(f, "cmbAppMolvi", app);
            Choose(f, "cmbCBOReposicao", cbo);
            Type(f, "edtDDDContato", ddd);
            Type(f, "edtTelefoneContato", phone);
            Type(f, "edtEmailContato", email);
        };
    };
    // An institution code the register lists; only the field named in each case is broken.
    const QString ok = QStringLiteral("00001");
    const Case cases[] = {
        {"400514", "cmbInstituicao", loan(QString(), QString(), QString())},
        {"400514", "cmbInstituicao", loan(QString(), QStringLiteral("123"), QStringLiteral("10042023"))},
        {"400494", "edtNumeroContrato", loan(ok, QString(), QStringLiteral("10042023"))},
        {"400521", "edtNumeroContrato", loan(ok, QStringLiteral("0000000"), QStringLiteral("10042023"))},
        {"400516", "edtDataContrato", loan(ok, QStringLiteral("123"), QString())},
        {"400516", "edtDataContrato", loan(ok, QStringLiteral("123"), QStringLiteral("3102"))},
        {"400496", "cmbVagaPNE",
         replacement(QString(), QStringLiteral("S"), QStringLiteral("411005"), QStringLiteral("61"),
                     QStringLiteral("33224455"), QStringLiteral("a@b.com"))},
        {"400497", "cmbAppMolvi",
         replacement(QStringLiteral("N"), QString(), QStringLiteral("411005"), QStringLiteral("61"),
                     QStringLiteral("33224455"), QStringLiteral("a@b.com"))},
        {"400493", "cmbCBOReposicao",
         replacement(QStringLiteral("N"), QStringLiteral("S"), QString(), QStringLiteral("61"),
                     QStringLiteral("33224455"), QStringLiteral("a@b.com"))},
        {"400500", "edtDDDContato",
         replacement(QStringLiteral("N"), QStringLiteral("S"), QStringLiteral("411005"), QStringLiteral("6"),
                     QStringLiteral("33224455"), QStringLiteral("a@b.com"))},
        {"400501", "edtTelefoneContato",
         replacement(QStringLiteral("N"), QStringLiteral("S"), QStringLiteral("411005"), QStringLiteral("61"),
                     QStringLiteral("3322445"), QStringLiteral("a@b.com"))},
        {"400498", "edtEmailContato",
         replacement(QStringLiteral("N"), QStringLiteral("S"), QStringLiteral("411005"), QStringLiteral("61"),
                     QStringLiteral("33224455"), QString())},
        {"400065", "edtEmailContato",
         replacement(QStringLiteral("N"), QStringLiteral("S"), QStringLiteral("411005"), QStringLiteral("61"),
                     QStringLiteral("33224455"), QStringLiteral("rh@@empresa.com"))},
    };
    for (const Case& c : cases) {
        // Codes repeat across cases, so the position in the array, computed as the pointer
        // difference from cases, tells apart the failing row.
        SCOPED_TRACE(std::string(c.code) + " " + c.field + " #" + std::to_string(&c - cases));
        Select(QStringLiteral("EMPRESA TESTE"));
        Run("actNovoTrabalhador");
        TfrmFuncionarios* f = Frame();
        ASSERT_EQ(FrameMode(), frame_mode::kNew);
        FillNewWorker(f);
        // breakIt needs page 2, where its fields are, to be current.
        Page(f, 2);
        c.breakIt(f);
        Page(f, 0);
        ui_.Reset();
        Child<QPushButton>(f, "btnSalvar")->click();
        ASSERT_EQ(Codes().value(0), QString::fromLatin1(c.code));
        EXPECT_EQ(Focused(), QString::fromLatin1(c.field));
        EXPECT_EQ(Child<QTabWidget>(f, "pgcTrabalhador")->currentIndex(), 2);
        EXPECT_EQ(FrameMode(), frame_mode::kNew);
        EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM QDVTBG04_VINCULO_EMPREGATICIO")), QStringLiteral("0"));
        // Cancel frees the tree for the next round's employer selection.
        Child<QPushButton>(f, "btnCancelar")->click();
    }
}

TEST_F(WorkerFrame, WithoutConsigneeInstitutionsNoLoanCanBeTicked)
{
    // With the institutions table empty, ticking the loan box is refused.
    db_->Execute(QStringLiteral("DELETE FROM QDVTBT24_INSTITUICAO_CNSGTRA"));
    Open();
    Select(QStringLiteral("EMPRESA TESTE"));
    Run("actNovoTrabalhador");
    TfrmFuncionarios* f = Frame();
    Page(f, 2);
    // The click is refused with an error, and the box stays unticked with the combo locked.
    Child<QCheckBox>(f, "chkConsignado")->click();
    ASSERT_EQ(ui_.Messages().size(), 1);
    EXPECT_TRUE(ui_.Messages().at(0).text.startsWith(QStringLiteral("Lista de instituições consignatárias vazia")))
        << ui_.Messages().at(0).text.toStdString();
    EXPECT_EQ(ui_.Messages().at(0).kind, DialogKind::Error);
    EXPECT_FALSE(Child<QCheckBox>(f, "chkConsignado")->isChecked());
    EXPECT_FALSE(Child<QWidget>(f, "cmbInstituicao")->isEnabled());
    // Dates are typed as ever.
    ui_.Reset();
    // edtDataNascimento is found by name even though page 2 is showing; typing it must not repeat
    // the institutions error.
    Type(f, "edtDataNascimento", QStringLiteral("10051980"));
    EXPECT_TRUE(ui_.Messages().isEmpty());
}

TEST_F(WorkerFrame, TheBalanceOccurrencesOfTheBondArePrintedWhileItIsChanged)
{
    StoredBond(0);
    Open();
    Select(QStringLiteral("JOAO PEREIRA"));
    TfrmFuncionarios* f = Frame();
    // asked records each bond passed to the report, and has sets what the report returns.
    std::vector<qint64> asked;
    bool has = false;
    // Replaces the frame's occurrence report with a lambda that captures asked and has by
    // reference, so changing has between clicks changes the answer.
    f->SetOccurrenceReport([&](const TRecArvore& entry) {
        asked.push_back(entry.pis);
        return has;
    });
    // Viewing mode keeps the button locked; only editing unlocks it.
    EXPECT_FALSE(f->OcorrenciaSaldoButton()->isEnabled());
    Run("actAlterar");
    ASSERT_TRUE(f->OcorrenciaSaldoButton()->isEnabled());
    f->OcorrenciaSaldoButton()->click();
    // The report is called once with the bond's PIS.
    EXPECT_EQ(asked, std::vector<qint64>{builders::kOtherPis});
    // A report that returns false leads to message 400419.
    EXPECT_EQ(Codes(), QStringList{QStringLiteral("400419")});
    ui_.Reset();
    has = true;
    f->OcorrenciaSaldoButton()->click();
    // A report that returns true leads to no message.
    EXPECT_TRUE(ui_.Messages().isEmpty());
    Child<QPushButton>(f, "btnCancelar")->click();
    // Cancel returns to viewing and locks the button again.
    EXPECT_FALSE(f->OcorrenciaSaldoButton()->isEnabled());
}

// The bank's accounts of a bond: one matched (PIS situation 1) of 1000.00
// and two of another PIS of the worker, 200.00 and 50.00. Highlighting the
// 50.00 row adds it to the matched balance; a matched row cannot be chosen.
TEST_F(WorkerFrame, TheBalanceWindowAddsTheHighlightedUnmatchedAccountsToTheMatchedBalance)
{
    StoredBond(0);
    const QString columns = QStringLiteral("NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
                                           "DT_ADMISSAO_VINCULO, NU_SITUACAO_PIS, VR_SALDO_RESCISORIO, "
                                           "NU_EMPREGADO_MOLVI, NU_SITUACAO_CONTA_EMPREGADO");
    // Each tuple is (PIS situation, balance, account number): one matched account of 1000 and two
    // of situation 2, of 200 and 50.
    for (const auto& [situation, balance, number] :
         {std::tuple{1, "1000", 11}, std::tuple{2, "200", 12}, std::tuple{2, "50", 13}})
        db_->Execute(QStringLiteral("INSERT INTO QDVTBG10_CONTA_EMPREGADO_KAVO (%1) VALUES (1, %2, %3, 1, "
                                    "'2015-03-02', %4, %5, %6, 0)")
                         .arg(columns)
                         .arg(builders::kCnpj)
                         .arg(builders::kOtherPis)
                         .arg(situation)
                         .arg(QString::fromLatin1(balance))
                         .arg(number));
    Open();
    Select(QStringLiteral("JOAO PEREIRA"));
    TfrmFuncionarios* f = Frame();
    Run("actAlterar");
    Page(f, 1);
    // The balance button is on page 1 and is unlocked in editing.
    ASSERT_TRUE(Child<QPushButton>(f, "btnSaldoMolvi")->isEnabled());

    // Returns a handler for the modal window: it makes the given row current, presses select, and
    // closes the window itself if select did not.
    auto pick = [](int row) {
        return [row](QWidget* dialog) {
            auto* grid = dialog->findChild<DataGrid*>(QStringLiteral("grdContas"));
            // Clearing the selection first makes the chosen row the only one highlighted.
            grid->clearSelection();
            grid->SetCurrentRow(row);
            dialog->findChild<QPushButton*>(QStringLiteral("btnSelecionar"))->click();
            // A refused choice leaves the window open; the picture is taken and the window closed
            // so that the click on btnSaldoMolvi can return.
            if (dialog->isVisible()) {
                dialog->grab().save(ui_test::ScreenshotFolder() + QStringLiteral("/dialog-balance-accounts.png"));
                dialog->findChild<QPushButton*>(QStringLiteral("btnFechar"))->click();
            }
        };
    };
    {
        // The watcher runs pick(2) when frmSaldoRecisorio opens; its block scope ends the watch
        // before the second one starts.
        ui_test::ModalWatcher watcher(QStringLiteral("frmSaldoRecisorio"), pick(2));
        Child<QPushButton>(f, "btnSaldoMolvi")->click();
        // Seen() counts the openings; on failure, the messages shown instead are printed.
        ASSERT_EQ(watcher.Seen(), 1) << Codes().join(QLatin1Char(' ')).toStdString();
    }
    // The matched 1000.00 plus the highlighted 50.00 gives 1050.00; the 200.00 row is not added.
    EXPECT_DOUBLE_EQ(Child<NumberField>(f, "edtSaldoMolvi")->Value(), 1050.0);
    EXPECT_TRUE(ui_.Messages().isEmpty());
    {
        // The matched row is refused and the window closed without a choice:
        // the field keeps its amount.
        ui_test::ModalWatcher watcher(QStringLiteral("frmSaldoRecisorio"), pick(0));
        Child<QPushButton>(f, "btnSaldoMolvi")->click();
        ASSERT_EQ(watcher.Seen(), 1);
    }
    // Row 0 is the matched account, and choosing it gives 400287.
    EXPECT_EQ(Codes(), QStringList{QStringLiteral("400287")});
    EXPECT_DOUBLE_EQ(Child<NumberField>(f, "edtSaldoMolvi")->Value(), 1050.0);

    // 1050.00 is not the 1250.00 of every account: 0414 offers the window
    // again; declined, the change is saved with the chosen amount.
    ui_.Reset();
    // Answers are used in order: No to the first question (the window offered again), then Yes to
    // the next.
    ui_.Answer(results::kNo);
    ui_.Answer(results::kYes);
    Child<QPushButton>(f, "btnSalvar")->click();
    ASSERT_EQ(Codes(), (QStringList{QStringLiteral("400414"), QStringLiteral("400147"), QStringLiteral("400001")}));
    // Origin 'C' and the 1050.00 chosen in the window, not the 1250.00 total of every account.
    EXPECT_EQ(One(QStringLiteral("SELECT IC_ORIGEM_SALDO_RESCISORIO || '|' || VR_SALDO_RESCISORIO FROM "
                                 "QDVTBG06_INFORMACAO_RESCISAO")),
              QStringLiteral("C|1050.00"));
}

TEST_F(WorkerFrame, AClosedBondIsShownButCannotBeChangedOrDeleted)
{
    // State 2 makes the bond read-only in the frame.
    StoredBond(2);
    Open();
    Select(QStringLiteral("JOAO PEREIRA"));
    TfrmFuncionarios* f = Frame();
    ASSERT_TRUE(f->isVisible());
    EXPECT_EQ(Child<QLineEdit>(f, "edtNome")->text(), QStringLiteral("JOAO PEREIRA"));
    EXPECT_FALSE(Child<QPushButton>(f, "btnAlterar")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(f, "btnExcluir")->isEnabled());
    // The action is ignored: the frame stays in viewing, the page stays locked, and the tree stays
    // enabled.
    Run("actAlterar");
    EXPECT_EQ(FrameMode(), frame_mode::kViewing);
    EXPECT_FALSE(Child<QWidget>(f, "tabDadosCadastrais")->isEnabled());
    EXPECT_TRUE(Tree()->isEnabled());
    // The delete action shows no message and leaves the bond in place.
    Run("actExcluir");
    EXPECT_TRUE(ui_.Messages().isEmpty());
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM QDVTBG04_VINCULO_EMPREGATICIO")), QStringLiteral("1"));
    window_->grab().save(ui_test::ScreenshotFolder() + QStringLiteral("/frame-worker-closed.png"));
}

TEST_F(WorkerFrame, DeletingABondAsksFirstAndRemovesItsEntry)
{
    StoredBond(0);
    Open();
    Select(QStringLiteral("JOAO PEREIRA"));
    // With no answer queued, the question 400036 is shown and the bond stays.
    Child<QPushButton>(Frame(), "btnExcluir")->click();
    ASSERT_EQ(Codes(), QStringList{QStringLiteral("400036")});
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM QDVTBG04_VINCULO_EMPREGATICIO")), QStringLiteral("1"));
    ui_.Reset();
    // A queued Yes lets the delete go ahead with confirmation 400068.
    ui_.Answer(results::kYes);
    Child<QPushButton>(Frame(), "btnExcluir")->click();
    ASSERT_EQ(Codes(), (QStringList{QStringLiteral("400036"), QStringLiteral("400068")}));
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM QDVTBG04_VINCULO_EMPREGATICIO")), QStringLiteral("0"));
    // The deleted bond's tree entry is removed as well.
    EXPECT_EQ(Item(QStringLiteral("JOAO PEREIRA")), nullptr);
}

} // namespace

namespace {

// Fixture for the complement frame: the same setup as WorkerFrame, plus a reset of the payment
// date after each test, because these tests set one through the global.
class ComplementFrame : public WorkerFrame {
protected:
    void TearDown() override
    {
        // Clears the date a test set, before the base teardown closes the window.
        global::SetPaymentDate(global::NullDate());
        WorkerFrame::TearDown();
    }
};

TEST_F(ComplementFrame, AMonthIsAddedOnItsTabWithItsDepositAndRemovedAgain)
{
    StoredBond(0);
    // A payment date opens a movement, which the next test shows is needed before a month can be
    // added.
    global::SetPaymentDate(TDateTime::FromYmd(2024, 3, 21));
    Open();
    // The movement tab of the tree shows the complement frame for a worker entry instead of the
    // worker frame.
    window_->SetCurrentTab(TTreeTab::Movement);
    Select(QStringLiteral("JOAO PEREIRA"));
    auto* f = window_->findChild<TfrmDadosComplementares*>(QStringLiteral("frmDadosComplementares"));
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->isVisible());
    // The label formats the PIS 20000000005 as "200.00000.00-5" and adds the name.
    EXPECT_EQ(Child<QLabel>(f, "lblTrabalhador")->text(), QStringLiteral("200.00000.00-5 - JOAO PEREIRA"));
    EXPECT_FALSE(Child<QPushButton>(f, "btnExcluir")->isEnabled());
    Child<QTabWidget>(f, "pgcComplementos")->setCurrentIndex(1);
    // The complement frame's message codes begin with this prefix, as the "44..." codes below
    // show.
    EXPECT_EQ(f->Prefix(), QStringLiteral("44"));

    int years = 0;
    // Runs inside the modal window: it counts the years offered, tries an empty save, then fills
    // month, year and pay and saves again.
    ui_test::ModalWatcher dialog(QStringLiteral("frmAdicionarCompetencia"), [&years](QWidget* d) {
        years = Child<QComboBox>(d, "cmbAno")->count();
        Child<QPushButton>(d, "btnSalvar")->click(); // nothing chosen yet: refused, still open
        Choose(d, "cmbMes", QStringLiteral("02"));
        Choose(d, "cmbAno", QStringLiteral("2023"));
        Type(d, "edtRemuneracao", QStringLiteral("2000"));
        Child<QPushButton>(d, "btnSalvar")->click();
    });
    Child<QPushButton>(f, "btnNovoComplemento")->click();
    EXPECT_EQ(dialog.Seen(), 1);
    // The year combo lists every year from 1967 up to the current one, so a current year Y gives Y
    // − 1966 entries.
    EXPECT_EQ(years, TDateTime::Today().Year() - 1967 + 1);
    ASSERT_EQ(Codes(), (QStringList{QStringLiteral("440278"), QStringLiteral("440078")}));
    EXPECT_EQ(One(QStringLiteral("SELECT NU_COMPLEMENTO || '|' || AA_COMPETENCIA || '|' || MM_COMPETENCIA || '|' || "
                                 "VR_REMUNERACAO FROM QDVTBG07_COMPLEMENTO_SALDO")),
              QStringLiteral("2|2023|2|2000.00"));
    // The deposit is computed by the program, so it is read back and not fixed; the rescission row
    // must hold the same total.
    const QString deposit = One(QStringLiteral("SELECT VR_DEPOSITO FROM QDVTBG07_COMPLEMENTO_SALDO"));
    EXPECT_EQ(One(QStringLiteral("SELECT VR_DEPOSITO_CMPLO_SALDO FROM QDVTBG06_INFORMACAO_RESCISAO")), deposit);
    auto* grid = Child<QAbstractItemView>(f, "grdRecolhidosNaoProcessados");
    ASSERT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), QStringLiteral("02/2023"));
    // Amounts are shown with a dot for thousands and a comma for decimals: 2000 becomes
    // "2.000,00".
    EXPECT_EQ(grid->model()->index(0, 1).data().toString(), QStringLiteral("2.000,00"));
    // With a single month, the total field equals that row's column 2.
    EXPECT_EQ(Child<QLineEdit>(f, "edtTotalRecolhidosNaoProcessados")->text(),
              grid->model()->index(0, 2).data().toString());
    EXPECT_EQ(Child<QTabWidget>(f, "pgcComplementos")->currentIndex(), 1);
    EXPECT_TRUE(Child<QPushButton>(f, "btnExcluir")->isEnabled());
    window_->grab().save(ui_test::ScreenshotFolder() + QStringLiteral("/frame-complement.png"));

    ui_.Reset();
    // Yes answers the delete question 440036.
    ui_.Answer(results::kYes);
    Child<QPushButton>(f, "btnExcluir")->click();
    ASSERT_EQ(Codes(), (QStringList{QStringLiteral("440036"), QStringLiteral("440068")}));
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM QDVTBG07_COMPLEMENTO_SALDO")), QStringLiteral("0"));
    // The grid is refreshed from the register without reselecting the worker.
    EXPECT_EQ(grid->model()->rowCount(), 0);
    EXPECT_FALSE(Child<QPushButton>(f, "btnExcluir")->isEnabled());
}

TEST_F(ComplementFrame, WithoutAnOpenMovementNoMonthIsAdded)
{
    StoredBond(0);
    Open();
    window_->SetCurrentTab(TTreeTab::Movement);
    // The payment date is left null here, so no movement is open.
    Select(QStringLiteral("JOAO PEREIRA"));
    auto* f = window_->findChild<TfrmDadosComplementares*>(QStringLiteral("frmDadosComplementares"));
    // The click is refused with 430062, and no dialog is opened.
    Child<QPushButton>(f, "btnNovoComplemento")->click();
    EXPECT_EQ(Codes(), QStringList{QStringLiteral("430062")});
}

} // namespace
