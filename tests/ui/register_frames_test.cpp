// The responsible and employer frames in the main window, offscreen, on a
// real register: a new employer typed in and saved, an employer changed and
// deleted with and without bonds, each validation message with its prefix and
// the focus on its field, the inscription checks while typing, and the
// responsible party changed. Pictures of both frames go to the build folder
// (screenshots/frame-*.png).
#include "ModalWatcher.h"
#include "db/unFBUtils.h"
#include "register/RegisterTree.h"
#include "shell/unGlobal.h"
#include "support/ScriptedInteraction.h"
#include "support/TestHome.h"
#include "ui/UnArvoreView.h"
#include "ui/uEmpresas.h"
#include "ui/uFramePadrao.h"
#include "ui/uPrincipal.h"
#include "ui/uResponsavel.h"
#include "ui/widgets/CodeComboBox.h"
#include "ui/widgets/MaskedField.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// These inscriptions are the keys of the four employers. SetUp registers kOffice with state 'R'
// and the other three with state 'E'.
constexpr qint64 kOffice = 11222333000181LL;
constexpr qint64 kAlfa = 12345678000195LL;
constexpr qint64 kBeta = 22222222000191LL;
constexpr qint64 kGama = 33333333000191LL;

// Each test gets a fresh home folder holding the four employers. The main window is built only
// when the test calls Open().
class RegisterFrames : public ::testing::Test {
protected:
    void SetUp() override
    {
        // db_ points into home_ and does not own the connection.
        db_ = &home_.Connect();
        // Arvore() is cleared here and again in TearDown, so no test starts or ends with another
        // test's tree.
        Arvore().Clear();
        // The payment date and the frame mode are set before each test, so every test starts
        // viewing with no date.
        global::SetPaymentDate(global::NullDate());
        SetFrameMode(frame_mode::kViewing);
        Employer(kOffice, "ESCRITORIO CONTABIL", "R");
        Employer(kAlfa, "ALFA INDUSTRIA", "E");
        Employer(kBeta, "BETA COMERCIO", "E");
        Employer(kGama, "GAMA SERVICOS", "E");
    }
    void TearDown() override
    {
        // The window is destroyed before Arvore() is cleared.
        window_.reset();
        Arvore().Clear();
    }

    void Employer(qint64 inscription, const char* name, const char* state)
    {
        // The name and state are placed inside quotes without escaping, so callers pass values
        // that contain no quote.
        db_->Execute(QStringLiteral("INSERT INTO QDVTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NO_RAZAO_SOCIAL, "
                                    "DE_LOGRADOURO, NO_BAIRRO, NU_CEP, NO_LOCALIDADE, SG_UF, NU_DDD, NU_TELEFONE, "
                                    "NU_IBGE, NU_INSS, NU_SIMPLES, NO_CONTATO, IC_ESTADO_EMPRESA) VALUES (1, %1, '%2', "
                                    "'RUA DAS FLORES 100', 'CENTRO', 70040010, 'BRASILIA', 'DF', 61, 32345678, "
                                    "6201501, 515, 1, 'MARIA SOUZA', '%3')")
                         .arg(inscription)
                         .arg(QLatin1String(name), QLatin1String(state)));
    }
    // This inserts one employee and one bond to the employer, with the given movement state. Each
    // call needs a distinct pis, because the employee row is inserted every time.
    void Bond(qint64 inscription, qint64 pis, int state)
    {
        db_->Execute(
            QStringLiteral("INSERT INTO QDVTBG03_EMPREGADO (NU_PIS, NO_EMPREGADO) VALUES (%1, 'ANA LIMA')").arg(pis));
        db_->Execute(QStringLiteral("INSERT INTO QDVTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, "
                                    "NU_PIS, NU_CATEGORIA, DT_ADMISSAO_VINCULO, IC_ESTADO_MOVIMENTO) VALUES "
                                    "(1, %1, %2, 1, '2015-03-02', %3)")
                         .arg(inscription)
                         .arg(pis)
                         .arg(state));
    }
    QString One(const QString& sql)
    {
        auto rows = db_->Select(sql);
        if (rows->IsEmpty())
            return QStringLiteral("<none>");
        rows->First();
        return rows->Fields(0).AsString().trimmed();
    }

    TfrmPrincipal& Open()
    {
        // Each call replaces the previous window. The wait for activation lets focus and key
        // clicks land on the new window.
        window_ = std::make_unique<TfrmPrincipal>();
        window_->show();
        window_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        return *window_;
    }
    QTreeWidget* Tree() const { return window_->findChild<QTreeWidget*>(QStringLiteral("trvCadastro")); }
    QTreeWidgetItem* Item(const QString& text) const
    {
        const QList<QTreeWidgetItem*> found = Tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        // value(0) gives nullptr when nothing matches. The delete tests rely on this to see that a
        // node is gone.
        return found.value(0);
    }
    // A text missing from the tree makes the current item null.
    void Select(const QString& text) { Tree()->setCurrentItem(Item(text)); }
    // The action is looked up by object name and triggered as the menu or shortcut would trigger
    // it.
    void Run(const char* action) { window_->findChild<QAction*>(QString::fromLatin1(action))->trigger(); }
    TfrmEmpresas* EmployerFrame() const { return window_->findChild<TfrmEmpresas*>(QStringLiteral("frmEmpresas")); }
    TfrmResponsavel* ResponsibleFrame() const
    {
        return window_->findChild<TfrmResponsavel*>(QStringLiteral("frmResponsavel"));
    }
    template <typename T> static T* Child(QWidget* w, const char* name)
    {
        T* child = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    static void Type(QWidget* w, const char* name, const QString& text)
    {
        auto* field = Child<QLineEdit>(w, name);
        field->setFocus();
        // Selecting all first makes the typed keys replace the field's text instead of being added
        // to it.
        field->selectAll();
        // Real key clicks go through the field's own filtering and uppercasing, unlike setText.
        QTest::keyClicks(field, text);
    }
    static void Choose(QWidget* w, const char* name, const QString& code)
    {
        auto* combo = Child<CodeComboBox>(w, name);
        combo->setFocus();
        // An empty code clears the choice. Any other code must be accepted by SetCode, or the
        // expectation fails and names the field.
        if (code.isEmpty())
            combo->ClearChoice();
        else
            EXPECT_TRUE(combo->SetCode(code)) << name << " " << code.toStdString();
    }
    // A new employer that passes every check.
    static void FillEmployer(QWidget* f, const QString& inscription, const QString& name)
    {
        Choose(f, "cmbTipoInscricao", QStringLiteral("1"));
        Type(f, "edtInscricao", inscription);
        Type(f, "edtRazaoSocial", name);
        Type(f, "edtLogradouro", QStringLiteral("rua das palmeiras 20"));
        Type(f, "edtBairro", QStringLiteral("ASA SUL"));
        Type(f, "edtCidade", QStringLiteral("BRASILIA"));
        Type(f, "edtCEP", QStringLiteral("70040010"));
        Choose(f, "cmbUF", QStringLiteral("DF"));
        Type(f, "edtDDD", QStringLiteral("61"));
        Type(f, "edtTelefone", QStringLiteral("32345678"));
        Choose(f, "cmbCNAE", QStringLiteral("6201501"));
        Choose(f, "cmbFPAS", QStringLiteral("515"));
        Choose(f, "cmbSimples", QStringLiteral("1"));
    }
    QStringList Codes() const
    {
        QStringList codes;
        // The code of each recorded message is the first space-separated word of its text.
        for (const auto& m : ui_.Messages())
            codes << m.text.section(QLatin1Char(' '), 0, 0);
        return codes;
    }
    QString Focused() const
    {
        QWidget* w = QApplication::focusWidget();
        // A typing drop-down's editor stands for the drop-down.
        while (w && w->objectName().isEmpty())
            w = w->parentWidget();
        // With no focused widget, or no named ancestor, the result is an empty string.
        return w ? w->objectName() : QString();
    }

    // This member is declared first, so it is destroyed last, after the window and the scripted
    // interaction.
    TestHome home_;
    TIbxUtils* db_ = nullptr;
    ScriptedInteraction ui_;
    std::unique_ptr<TfrmPrincipal> window_;
};

TEST_F(RegisterFrames, NewEmployerFromTheResponsibleFrameIsSavedAndAddedToTheTree)
{
    Open();
    Select(QStringLiteral("ESCRITORIO CONTABIL"));
    TfrmResponsavel* responsible = ResponsibleFrame();
    ASSERT_TRUE(responsible->isVisible());
    EXPECT_EQ(Child<QLineEdit>(responsible, "edtRazaoSocial")->text(), QStringLiteral("ESCRITORIO CONTABIL"));
    // The stored inscription is shown with its mask: dots, a slash and a dash.
    EXPECT_EQ(Child<QLineEdit>(responsible, "edtInscricao")->text(), QStringLiteral("11.222.333/0001-81"));
    EXPECT_FALSE(Child<QPushButton>(responsible, "btnExcluir")->isVisible());
    window_->grab().save(ui_test::ScreenshotFolder() + QStringLiteral("/frame-responsible.png"));

    // The responsible frame's new-employer button leads to the employer frame in new mode, with
    // the tree locked while editing.
    responsible->NovaEmpresaButton()->click();
    TfrmEmpresas* frame = EmployerFrame();
    ASSERT_TRUE(frame->isVisible());
    EXPECT_EQ(FrameMode(), frame_mode::kNew);
    EXPECT_FALSE(Tree()->isEnabled());
    EXPECT_TRUE(Child<QPushButton>(frame, "btnSalvar")->isVisible());
    EXPECT_FALSE(frame->NovoTrabalhadorButton()->isVisible());
    EXPECT_EQ(Focused(), QStringLiteral("cmbTipoInscricao"));
    FillEmployer(frame, QStringLiteral("44444444000191"), QStringLiteral("delta ltda"));
    // The lower-case name typed is uppercased by the field.
    EXPECT_EQ(Child<QLineEdit>(frame, "edtRazaoSocial")->text(), QStringLiteral("DELTA LTDA"));
    window_->grab().save(ui_test::ScreenshotFolder() + QStringLiteral("/frame-employer-new.png"));
    Child<QPushButton>(frame, "btnSalvar")->click();

    // These are the two messages the save shows, in order.
    EXPECT_EQ(Codes(), (QStringList{QStringLiteral("100035"), QStringLiteral("100078")}));
    // Four columns are joined into one string so a single query checks them all: 'E' + 515 + 1 +
    // 'BRASILIA' gives "E5151BRASILIA".
    EXPECT_EQ(One(QStringLiteral("SELECT IC_ESTADO_EMPRESA || NU_INSS || NU_SIMPLES || NO_LOCALIDADE FROM "
                                 "QDVTBG02_EMPRESA WHERE NU_INSCRICAO = 44444444000191")),
              QStringLiteral("E5151BRASILIA"));
    EXPECT_EQ(One(QStringLiteral("SELECT NU_DDD FROM QDVTBG02_EMPRESA WHERE NU_INSCRICAO = 44444444000191")),
              QStringLiteral("61"));
    ASSERT_NE(Item(QStringLiteral("DELTA LTDA")), nullptr);
    // The saved employer becomes a child of the responsible party's node.
    EXPECT_EQ(Item(QStringLiteral("DELTA LTDA"))->parent(), Item(QStringLiteral("ESCRITORIO CONTABIL")));
    EXPECT_TRUE(Tree()->isEnabled());
    EXPECT_EQ(FrameMode(), frame_mode::kViewing);
}

TEST_F(RegisterFrames, EachRefusedCheckShowsItsCodeWithThePrefixAndFocusesItsField)
{
    Open();
    struct Case {
        const char* code;
        const char* field;
        std::function<void(QWidget*)> breakIt;
    };
    // Each case fills a valid employer and then breaks one thing. An empty name and a name with a
    // double space give the same code. The last code comes only from FPAS 582 combined with
    // Simples 2, not from either choice alone.
    const Case cases[] = {
        {"100129", "cmbTipoInscricao", [](QWidget* f) { Choose(f, "cmbTipoInscricao", QString()); }},
        {"100021", "edtInscricao", [](QWidget* f) { Type(f, "edtInscricao", QStringLiteral("44444444000192")); }},
        {"100177", "edtRazaoSocial", [](QWidget* f) { Child<QLineEdit>(f, "edtRazaoSocial")->clear(); }},
        {"100177", "edtRazaoSocial", [](QWidget* f) { Type(f, "edtRazaoSocial", QStringLiteral("DELTA  LTDA")); }},
        {"100096", "edtLogradouro", [](QWidget* f) { Type(f, "edtLogradouro", QStringLiteral("RUA Nº 5")); }},
        {"100095", "edtBairro", [](QWidget* f) { Child<QLineEdit>(f, "edtBairro")->clear(); }},
        {"100101", "edtCEP", [](QWidget* f) { Type(f, "edtCEP", QStringLiteral("70000000")); }},
        {"100094", "edtCidade", [](QWidget* f) { Type(f, "edtCidade", QStringLiteral("AAA")); }},
        {"100132", "cmbUF", [](QWidget* f) { Choose(f, "cmbUF", QString()); }},
        {"100024", "edtDDD", [](QWidget* f) { Child<QLineEdit>(f, "edtDDD")->setText(QStringLiteral("10")); }},
        {"100128", "edtTelefone", [](QWidget* f) { Type(f, "edtTelefone", QStringLiteral("0234567")); }},
        {"100019", "cmbCNAE", [](QWidget* f) { Choose(f, "cmbCNAE", QString()); }},
        {"100070", "cmbFPAS", [](QWidget* f) { Choose(f, "cmbFPAS", QString()); }},
        {"100226", "cmbFPAS", [](QWidget* f) { Choose(f, "cmbFPAS", QStringLiteral("868")); }},
        {"100125", "cmbSimples", [](QWidget* f) { Choose(f, "cmbSimples", QString()); }},
        {"100124", "cmbSimples",
         [](QWidget* f) {
             Choose(f, "cmbFPAS", QStringLiteral("582"));
             Choose(f, "cmbSimples", QStringLiteral("2"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Every round starts a fresh new employer from the office's node.
        Select(QStringLiteral("ESCRITORIO CONTABIL"));
        Run("actNovaEmpresa");
        TfrmEmpresas* frame = EmployerFrame();
        FillEmployer(frame, QStringLiteral("44444444000191"), QStringLiteral("DELTA LTDA"));
        c.breakIt(frame);
        QLineEdit* name = Child<QLineEdit>(frame, "edtRazaoSocial");
        const QString typedName = name->text();
        // Messages are cleared just before the save, so only the save's messages are counted.
        ui_.Reset();
        Child<QPushButton>(frame, "btnSalvar")->click();
        // Exactly one message must appear, with the case's code.
        ASSERT_EQ(Codes(), QStringList{QString::fromLatin1(c.code)});
        EXPECT_EQ(ui_.Messages().at(0).kind, DialogKind::Error);
        EXPECT_EQ(Focused(), QString::fromLatin1(c.field));
        // Still editing, with what was typed.
        EXPECT_EQ(FrameMode(), frame_mode::kNew);
        EXPECT_TRUE(Child<QPushButton>(frame, "btnSalvar")->isVisible());
        EXPECT_EQ(name->text(), typedName);
        EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM QDVTBG02_EMPRESA WHERE NU_INSCRICAO = 44444444000191")),
                  QStringLiteral("0"));
        // Cancelling leaves new mode and unlocks the tree for the next round.
        Child<QPushButton>(frame, "btnCancelar")->click();
        EXPECT_TRUE(Tree()->isEnabled());
    }
}

TEST_F(RegisterFrames, FieldsRefuseWhatTheyCannotHoldAndTabRunsInReadingOrder)
{
    Open();
    Select(QStringLiteral("ESCRITORIO CONTABIL"));
    Run("actNovaEmpresa");
    TfrmEmpresas* frame = EmployerFrame();
    // Each character goes in as a bare KeyPress with Key_unknown and the character as its text.
    // Only the field's character filtering decides what stays.
    auto typeText = [](QWidget* w, const QString& text) {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &press);
        }
    };
    auto* name = Child<QLineEdit>(frame, "edtRazaoSocial");
    name->setFocus();
    typeText(name, QStringLiteral("padaria ação ✓ € "));
    // The 16 characters are uppercased; the check mark is dropped while "€" and the spaces stay.
    EXPECT_EQ(name->text(), QStringLiteral("PADARIA AÇÃO  € ")); // the check mark is refused
    typeText(name, QString(40, QLatin1Char('x')));
    // The field already holds 16 characters, and 40 more are typed. The 56 would-be characters are
    // cut to 40.
    EXPECT_EQ(name->text().size(), 40);
    auto* areaCode = Child<QLineEdit>(frame, "edtDDD");
    areaCode->setFocus();
    typeText(areaCode, QStringLiteral("6a-1"));
    // Only digits are kept: "6a-1" becomes "61".
    EXPECT_EQ(areaCode->text(), QStringLiteral("61"));
    auto* activity = Child<CodeComboBox>(frame, "cmbCNAE");
    activity->setFocus();
    typeText(activity->lineEdit(), QStringLiteral("62x015019"));
    // Letters are dropped and the code stops at 7 digits: the 8 digits 62015019 give 6201501.
    EXPECT_EQ(activity->currentText(), QStringLiteral("6201501"));
    auto* number = Child<MaskedField>(frame, "edtInscricao");
    number->setFocus();
    typeText(number, QStringLiteral("12a3"));
    // Value gives the typed digits without the mask: "12a3" gives "123".
    EXPECT_EQ(number->Value(), QStringLiteral("123"));

    Child<QWidget>(frame, "cmbTipoInscricao")->setFocus();
    QStringList order;
    // Fourteen tabs from the type combo visit every field, then the two buttons.
    for (int i = 0; i < 14; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << Focused();
    }
    EXPECT_EQ(order,
              (QStringList{QStringLiteral("edtInscricao"), QStringLiteral("edtRazaoSocial"),
                           QStringLiteral("edtLogradouro"), QStringLiteral("edtBairro"), QStringLiteral("edtCidade"),
                           QStringLiteral("edtCEP"), QStringLiteral("cmbUF"), QStringLiteral("edtDDD"),
                           QStringLiteral("edtTelefone"), QStringLiteral("cmbCNAE"), QStringLiteral("cmbFPAS"),
                           QStringLiteral("cmbSimples"), QStringLiteral("btnSalvar"), QStringLiteral("btnCancelar")}));
}

TEST_F(RegisterFrames, TheInscriptionTypedIsPaddedAndChecked)
{
    Open();
    Select(QStringLiteral("ESCRITORIO CONTABIL"));
    Run("actNovaEmpresa");
    TfrmEmpresas* frame = EmployerFrame();
    auto* number = Child<MaskedField>(frame, "edtInscricao");
    Choose(frame, "cmbTipoInscricao", QStringLiteral("1"));
    Type(frame, "edtInscricao", QStringLiteral("191"));
    Child<QLineEdit>(frame, "edtRazaoSocial")->setFocus();
    // Leaving the field pads type 1 to 14 digits: "191" becomes "00000000000191".
    EXPECT_EQ(number->Value(), QStringLiteral("00000000000191"));
    Choose(frame, "cmbTipoInscricao", QStringLiteral("2"));
    // Changing the type clears the number. Type 2 then pads to 12 digits, giving "000000000191".
    EXPECT_TRUE(number->Value().isEmpty());
    Type(frame, "edtInscricao", QStringLiteral("191"));
    Child<QLineEdit>(frame, "edtRazaoSocial")->setFocus();
    EXPECT_EQ(number->Value(), QStringLiteral("000000000191"));
    Type(frame, "edtDDD", QStringLiteral("61"));
    Type(frame, "edtCEP", QStringLiteral("1234567"));
    Child<QLineEdit>(frame, "edtRazaoSocial")->setFocus();
    // On leaving, the area code is padded to 4 digits ("0061") and the postal code to 8
    // ("01234567").
    EXPECT_EQ(Child<QLineEdit>(frame, "edtDDD")->text(), QStringLiteral("0061"));
    EXPECT_EQ(Child<MaskedField>(frame, "edtCEP")->Value(), QStringLiteral("01234567"));

    // A registered employer's inscription is refused as it is left.
    Choose(frame, "cmbTipoInscricao", QStringLiteral("1"));
    Type(frame, "edtInscricao", QStringLiteral("22222222000191"));
    Child<QLineEdit>(frame, "edtRazaoSocial")->setFocus();
    // An inscription already registered as an employer gives one message, and the field is
    // emptied.
    EXPECT_EQ(Codes(), QStringList{QStringLiteral("100207")});
    EXPECT_TRUE(number->Value().isEmpty());

    // The responsible party's brings its data in, still a new record.
    ui_.Reset();
    Type(frame, "edtInscricao", QStringLiteral("11222333000181"));
    // Moving the focus away from the inscription field brings in the responsible party's data
    // without any message, and the frame stays in new mode.
    Child<QLineEdit>(frame, "edtBairro")->setFocus();
    EXPECT_TRUE(ui_.Messages().isEmpty());
    EXPECT_EQ(Child<QLineEdit>(frame, "edtRazaoSocial")->text(), QStringLiteral("ESCRITORIO CONTABIL"));
    EXPECT_EQ(Child<QLineEdit>(frame, "edtCidade")->text(), QStringLiteral("BRASILIA"));
    EXPECT_EQ(FrameMode(), frame_mode::kNew);
    Type(frame, "edtRazaoSocial", QStringLiteral("ESCRITORIO E CONTABIL"));
    Choose(frame, "cmbCNAE", QStringLiteral("6201501"));
    Choose(frame, "cmbFPAS", QStringLiteral("515"));
    Choose(frame, "cmbSimples", QStringLiteral("1"));
    Child<QPushButton>(frame, "btnSalvar")->click();
    EXPECT_EQ(Codes(), (QStringList{QStringLiteral("100035"), QStringLiteral("100078")}));
    // Saving the responsible party's inscription as an employer changes its state from 'R' to 'A'.
    // The tree root then has kind 'A' and is renamed.
    EXPECT_EQ(One(QStringLiteral("SELECT IC_ESTADO_EMPRESA FROM QDVTBG02_EMPRESA WHERE NU_INSCRICAO = 11222333000181")),
              QStringLiteral("A"));
    ASSERT_TRUE(Arvore().Root().has_value());
    EXPECT_EQ(Arvore().Root()->kind, QStringLiteral("A"));
    EXPECT_EQ(Tree()->topLevelItem(0)->text(0), QStringLiteral("ESCRITORIO E CONTABIL"));
    EXPECT_NE(Item(QStringLiteral("ESCRITORIO E CONTABIL")), nullptr);
}

TEST_F(RegisterFrames, AnEmployerIsChangedAndItsNodeRenamed)
{
    Open();
    Select(QStringLiteral("BETA COMERCIO"));
    TfrmEmpresas* frame = EmployerFrame();
    ASSERT_TRUE(frame->isVisible());
    EXPECT_EQ(Child<CodeComboBox>(frame, "cmbCNAE")->Code(), QStringLiteral("6201501"));
    EXPECT_EQ(Child<CodeComboBox>(frame, "cmbSimples")->Code(), QStringLiteral("1"));
    EXPECT_EQ(Child<MaskedField>(frame, "edtCEP")->Value(), QStringLiteral("70040010"));
    window_->grab().save(ui_test::ScreenshotFolder() + QStringLiteral("/frame-employer.png"));
    // In viewing mode the name field cannot be edited.
    EXPECT_FALSE(Child<QLineEdit>(frame, "edtRazaoSocial")->isEnabled());
    Run("actAlterar");
    // Editing locks the inscription and the tree, and puts the focus on the name.
    EXPECT_EQ(FrameMode(), frame_mode::kEditing);
    EXPECT_FALSE(Child<QWidget>(frame, "edtInscricao")->isEnabled());
    EXPECT_EQ(Focused(), QStringLiteral("edtRazaoSocial"));
    EXPECT_FALSE(Tree()->isEnabled());
    Type(frame, "edtRazaoSocial", QStringLiteral("BETA COMERCIO E SERVICOS"));
    // F9 while editing deletes nothing.
    Run("actExcluir");
    EXPECT_TRUE(ui_.Messages().isEmpty());
    EXPECT_EQ(FrameMode(), frame_mode::kEditing);
    ui_.Answer(results::kNo); // declined: still editing, nothing saved
    // The queued No declines this save: the mode stays editing and the stored name is unchanged.
    Child<QPushButton>(frame, "btnSalvar")->click();
    EXPECT_EQ(FrameMode(), frame_mode::kEditing);
    EXPECT_EQ(One(QStringLiteral("SELECT NO_RAZAO_SOCIAL FROM QDVTBG02_EMPRESA WHERE NU_INSCRICAO = 22222222000191")),
              QStringLiteral("BETA COMERCIO"));
    // With no queued answer, this save goes through. The codes show the question asked on each
    // save, then one more message after the update.
    Child<QPushButton>(frame, "btnSalvar")->click();
    EXPECT_EQ(Codes(), (QStringList{QStringLiteral("100035"), QStringLiteral("100035"), QStringLiteral("100001")}));
    EXPECT_EQ(One(QStringLiteral("SELECT NO_RAZAO_SOCIAL FROM QDVTBG02_EMPRESA WHERE NU_INSCRICAO = 22222222000191")),
              QStringLiteral("BETA COMERCIO E SERVICOS"));
    EXPECT_NE(Item(QStringLiteral("BETA COMERCIO E SERVICOS")), nullptr);
    EXPECT_TRUE(Tree()->isEnabled());
    EXPECT_EQ(FrameMode(), frame_mode::kViewing);
}

TEST_F(RegisterFrames, DeletingAnEmployerAsksByItsBondsAndKeepsItOnNo)
{
    // Alfa gets a bond with state 2 and Beta one with state 0; Gama has none. Each of the three
    // gets a different question.
    Bond(kAlfa, 10000000001LL, 2);
    Bond(kBeta, 10000000002LL, 0);
    Open();
    struct Case {
        const char* employer;
        int answer;
        const char* question;
        bool deleted;
    };
    const Case cases[] = {
        {"ALFA INDUSTRIA", results::kNo, "100446", false},
        {"BETA COMERCIO", 0, "100002", false}, // the default button: No
        {"BETA COMERCIO", results::kYes, "100002", true},
        {"GAMA SERVICOS", results::kYes, "100036", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.employer);
        ui_.Reset();
        // An answer of 0 queues nothing, so the question is closed on its default button.
        if (c.answer != 0)
            ui_.Answer(c.answer);
        Select(QString::fromLatin1(c.employer));
        Run("actExcluir");
        ASSERT_FALSE(ui_.Messages().isEmpty());
        EXPECT_EQ(ui_.Messages().at(0).text.section(QLatin1Char(' '), 0, 0), QString::fromLatin1(c.question));
        // Every delete question has No as its default button.
        EXPECT_EQ(ui_.Messages().at(0).defaultButton, buttons::kBitNo);
        EXPECT_EQ(Item(QString::fromLatin1(c.employer)) == nullptr, c.deleted);
        EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM QDVTBG02_EMPRESA WHERE NO_RAZAO_SOCIAL = '%1'")
                          .arg(QLatin1String(c.employer))),
                  c.deleted ? QStringLiteral("0") : QStringLiteral("1"));
        if (c.deleted) {
            EXPECT_EQ(Codes().last(), QStringLiteral("100068"));
        }
    }
    // One of the two bonds is left, Alfa's, since Beta's went with Beta.
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM QDVTBG04_VINCULO_EMPREGATICIO")), QStringLiteral("1"));
    EXPECT_TRUE(Tree()->isEnabled());
}

TEST_F(RegisterFrames, TheResponsiblePartyIsChangedWithItsChecks)
{
    Open();
    Select(QStringLiteral("ESCRITORIO CONTABIL"));
    TfrmResponsavel* frame = ResponsibleFrame();
    Run("actAlterar");
    EXPECT_EQ(Focused(), QStringLiteral("cmbTipoInscricao"));
    EXPECT_FALSE(frame->NovaEmpresaButton()->isVisible());
    struct Case {
        const char* code;
        const char* field;
        const char* contact;
        const char* email;
    };
    // Each case breaks the contact or the e-mail and expects one code, with the focus on that
    // field.
    const Case cases[] = {
        {"000097", "edtContato", "MARIA 2", "rh@empresa.com.br"},
        {"000177", "edtContato", "MARIAAA", "rh@empresa.com.br"},
        {"000065", "edtEmail", "MARIA SOUZA", "rh.empresa.com.br"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ui_.Reset();
        Type(frame, "edtContato", QString::fromLatin1(c.contact));
        Type(frame, "edtEmail", QString::fromLatin1(c.email));
        Child<QPushButton>(frame, "btnSalvar")->click();
        EXPECT_EQ(Codes(), QStringList{QString::fromLatin1(c.code)});
        EXPECT_EQ(Focused(), QString::fromLatin1(c.field));
    }
    // The e-mail field takes no "ç" nor "#".
    Type(frame, "edtEmail", QStringLiteral("rh#"));
    // The cedilla is sent straight to the field as a key press. The text read back shows that both
    // it and the "#" typed earlier are refused.
    QKeyEvent cedilla(QEvent::KeyPress, Qt::Key_Ccedilla, Qt::NoModifier, QStringLiteral("ç"));
    QApplication::sendEvent(Child<QLineEdit>(frame, "edtEmail"), &cedilla);
    QTest::keyClicks(Child<QLineEdit>(frame, "edtEmail"), QStringLiteral("@empresa.com.br"));
    EXPECT_EQ(Child<QLineEdit>(frame, "edtEmail")->text(), QStringLiteral("rh@empresa.com.br"));
    Type(frame, "edtContato", QStringLiteral("JOANA"));
    Type(frame, "edtRazaoSocial", QStringLiteral("ESCRITORIO CONTABIL NORTE"));
    window_->grab().save(ui_test::ScreenshotFolder() + QStringLiteral("/frame-responsible-editing.png"));
    ui_.Reset();
    Child<QPushButton>(frame, "btnSalvar")->click();
    // These are the two messages of a successful save.
    EXPECT_EQ(Codes(), (QStringList{QStringLiteral("000035"), QStringLiteral("000001")}));
    // The contact and the e-mail are joined with "/" so one query checks both.
    EXPECT_EQ(One(QStringLiteral("SELECT NO_CONTATO || '/' || CO_ENDERECO_VIRTUAL_CONTATO FROM QDVTBG02_EMPRESA "
                                 "WHERE IC_ESTADO_EMPRESA = 'R'")),
              QStringLiteral("JOANA/rh@empresa.com.br"));
    EXPECT_EQ(Tree()->topLevelItem(0)->text(0), QStringLiteral("ESCRITORIO CONTABIL NORTE"));
    EXPECT_TRUE(frame->NovaEmpresaButton()->isVisible());
    EXPECT_FALSE(Child<QPushButton>(frame, "btnExcluir")->isVisible());
    EXPECT_TRUE(Tree()->isEnabled());
}

} // namespace

namespace {

TEST_F(RegisterFrames, TypingARegisteredInscriptionInTheResponsibleFrameBringsItsDataAndCancelKeepsTheParty)
{
    Open();
    Select(QStringLiteral("ESCRITORIO CONTABIL"));
    TfrmResponsavel* frame = ResponsibleFrame();
    Child<QPushButton>(frame, "btnAlterar")->click();
    EXPECT_EQ(FrameMode(), frame_mode::kEditing);
    // The inscription field is editable on the responsible frame. Leaving it with a registered
    // employer's number loads that employer's data into the frame.
    Type(frame, "edtInscricao", QStringLiteral("22222222000191"));
    Child<QLineEdit>(frame, "edtLogradouro")->setFocus();
    EXPECT_EQ(Child<QLineEdit>(frame, "edtRazaoSocial")->text(), QStringLiteral("BETA COMERCIO"));
    // Escape cancels the edit and puts the responsible party's own data back.
    QTest::keyClick(Child<QLineEdit>(frame, "edtLogradouro"), Qt::Key_Escape);
    EXPECT_EQ(FrameMode(), frame_mode::kViewing);
    EXPECT_TRUE(Tree()->isEnabled());
    EXPECT_EQ(Child<QLineEdit>(frame, "edtRazaoSocial")->text(), QStringLiteral("ESCRITORIO CONTABIL"));
    EXPECT_TRUE(ui_.Messages().isEmpty());
    // The responsible party's row keeps its inscription, so nothing was saved.
    EXPECT_EQ(One(QStringLiteral("SELECT NU_INSCRICAO FROM QDVTBG02_EMPRESA WHERE IC_ESTADO_EMPRESA = 'R'")),
              QStringLiteral("11222333000181"));
}

} // namespace

namespace {

TEST_F(RegisterFrames, DeletingTheEmployerThatIsAlsoTheResponsiblePartyKeepsTheParty)
{
    // The office is made state 'A' here, so it appears both as the tree root and as one of the
    // root's children.
    db_->Execute(
        QStringLiteral("UPDATE QDVTBG02_EMPRESA SET IC_ESTADO_EMPRESA = 'A' WHERE NU_INSCRICAO = %1").arg(kOffice));
    Open();
    QTreeWidgetItem* root = Tree()->topLevelItem(0);
    QTreeWidgetItem* employer = nullptr;
    // The child with the office's name is searched for, rather than the root, which has the same
    // name.
    for (int i = 0; i < root->childCount(); ++i)
        if (root->child(i)->text(0) == QStringLiteral("ESCRITORIO CONTABIL"))
            employer = root->child(i);
    ASSERT_NE(employer, nullptr);
    Tree()->setCurrentItem(employer);
    ui_.Answer(results::kYes);
    Run("actExcluir");
    EXPECT_EQ(Codes(), (QStringList{QStringLiteral("100036"), QStringLiteral("100068")}));
    // After the delete, the row stays as 'R', and COALESCE turns its emptied NU_INSS into 0,
    // giving "R0".
    EXPECT_EQ(One(QStringLiteral("SELECT IC_ESTADO_EMPRESA || COALESCE(NU_INSS, 0) FROM QDVTBG02_EMPRESA WHERE "
                                 "NU_INSCRICAO = %1")
                      .arg(kOffice)),
              QStringLiteral("R0"));
    ASSERT_TRUE(Arvore().Root().has_value());
    EXPECT_EQ(Arvore().Root()->kind, QStringLiteral("R"));
    root = Tree()->topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("ESCRITORIO CONTABIL"));
    // The three children left are the three other employers.
    EXPECT_EQ(root->childCount(), 3);
}

} // namespace
