// The resend request window, offscreen, on a real database: guides typed key
// by key with the focus moving on as each field fills, added with Enter,
// refused with "SP" and the focus on their field, saved with Escape into the
// envelope and the registry, and the ways a save stops. Pictures go to the
// build folder (screenshots/resend-request-*.png).
#include "ModalWatcher.h"
#include "db/unFBUtils.h"
#include "shell/SqlLiterals.h"
#include "support/ScriptedInteraction.h"
#include "support/TestHome.h"
#include "ui/uSolicitacaoReenvio.h"
#include "ui/widgets/CodeComboBox.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/DateField.h"
#include "ui/widgets/MaskedField.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Inscription of the employer row that SetUp inserts. The refused guide in the first test is typed
// with these same digits.
constexpr qint64 kOffice = 11222333000181LL;

// Two guides of the bank: the eight parts of each typed line as printed.
const QStringList kParts1{"85800000012", "7", "34560239202", "0", "61215349612", "8", "34567812342", "9"};
const QStringList kParts2{"85800000009", "7", "87650239202", "0", "61110314610", "9", "00012345672", "0"};

// One guide as a user keys it in. An empty type clears the combo's choice instead of typing. The
// parts go to edtBloco1, edtDigito1 … edtDigito4 in order, and a missing or empty part types
// nothing, because value(i) yields an empty string.
struct Typed {
    QString type; // "1", "2" or "" for none
    QString inscription;
    QString date; // the digits as typed
    QStringList parts;
};

class ResendRequestWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Before each test, one employer row is inserted with state 'R' next to the connection.
        db_ = &home_.Connect();
        db_->Execute(QStringLiteral("INSERT INTO QDVTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, "
                                    "NO_RAZAO_SOCIAL, IC_ESTADO_EMPRESA) VALUES (1, %1, 'ESCRITORIO CONTABIL', 'R')")
                         .arg(kOffice));
    }
    // Destroys any window that Open() created before the fixture's other members are torn down.
    void TearDown() override { form_.reset(); }

    // The window shown on its own, for the cases that need no modal loop.
    TfrmSolicitacaoReenvio* Open()
    {
        // Replaces any earlier window. Waiting until it is active lets the focus checks that
        // follow see real focus changes.
        form_ = std::make_unique<TfrmSolicitacaoReenvio>();
        form_->show();
        form_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form_.get()));
        return form_.get();
    }
    template <typename T> static T* Child(QWidget* w, const QString& name)
    {
        // A missing child is reported by name as a non-fatal failure, and nullptr is returned.
        T* child = w->findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name.toStdString();
        return child;
    }
    static QString Focused()
    {
        // Walks up from the focused widget to the first ancestor with an object name. An unnamed
        // inner child of a named field therefore reports the field's name, and an empty string
        // means nothing has focus.
        QWidget* w = QApplication::focusWidget();
        while (w && w->objectName().isEmpty())
            w = w->parentWidget();
        return w ? w->objectName() : QString();
    }
    static QLineEdit* Part(QWidget* form, int i)
    {
        // Maps 0..7 onto the eight fields: even i gives edtBloco(i/2+1) and odd i gives
        // edtDigito(i/2+1). So i=5 is edtDigito3 and i=6 is edtBloco4.
        return Child<QLineEdit>(form, i % 2 == 0 ? QStringLiteral("edtBloco%1").arg(i / 2 + 1)
                                                 : QStringLiteral("edtDigito%1").arg(i / 2 + 1));
    }
    // Types a guide field by field as a user does.
    static void Type(QWidget* form, const Typed& t)
    {
        auto* type = Child<CodeComboBox>(form, QStringLiteral("cmbTipoInscricao"));
        // The focus is set before each field, so every field gets its keys whatever focus move the
        // form made after the previous field filled.
        type->setFocus();
        if (t.type.isEmpty())
            type->ClearChoice();
        else
            QTest::keyClicks(type, t.type);
        auto* number = Child<MaskedField>(form, QStringLiteral("edtInscricao"));
        number->setFocus();
        QTest::keyClicks(number, t.inscription);
        auto* date = Child<DateField>(form, QStringLiteral("dtPagamento"));
        date->setFocus();
        QTest::keyClicks(date, t.date);
        for (int i = 0; i < 8; ++i) {
            Part(form, i)->setFocus();
            QTest::keyClicks(Part(form, i), t.parts.value(i));
        }
    }
    // Each grid row becomes its first five cells joined with "|". A grid with one empty row gives
    // "||||".
    static QStringList GridRows(QWidget* form)
    {
        auto* grid = Child<DataGrid>(form, QStringLiteral("grdGuias"));
        QStringList rows;
        for (int r = 0; r < grid->RowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < 5; ++c)
                cells << grid->Model().Text(r, c);
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }
    QStringList Codes() const
    {
        QStringList codes;
        for (const auto& m : ui_.Messages())
            codes << m.text.section(QLatin1Char(' '), 0, 0);
        return codes;
    }
    // Returns the first column of the first row, trimmed, or an empty string when the query
    // returns no rows.
    QString One(const QString& sql)
    {
        auto rows = db_->Select(sql);
        rows->First();
        return rows->Eof() ? QString() : rows->Fields(0).AsString().trimmed();
    }
    static void Shot(QWidget* form, const char* name)
    {
        form->grab().save(ui_test::ScreenshotFolder() + QStringLiteral("/resend-request-") + QLatin1String(name) +
                          QStringLiteral(".png"));
    }

    TestHome home_;
    TIbxUtils* db_ = nullptr;
    ScriptedInteraction ui_;
    std::unique_ptr<TfrmSolicitacaoReenvio> form_;
    // The envelope is written in this temporary folder, which is removed with the fixture.
    QTemporaryDir folder_;
};

TEST_F(ResendRequestWindow, GuidesTypedAddedWithEnterAndSavedWithEscape)
{
    // The save dialog's answer is queued before the window opens, so the Escape save writes to
    // this path without a real dialog.
    const QString envelope = folder_.filePath(QStringLiteral("GuiaZOLT.ZKF"));
    ui_.AnswerSave(envelope);
    QStringList focusTrail;
    QStringList listed;
    QStringList afterSave;
    bool hidden = false;
    // ShowResendRequest runs the window modally and returns only after it closes. All typing
    // therefore happens in this callback, and the results are copied to the locals that are
    // checked afterwards.
    ui_test::ModalWatcher watcher(QStringLiteral("frmSolicitacaoReenvio"), [&](QWidget* form) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Geração de Reenvio de Guias Processadas na MOLVI"));
        EXPECT_EQ(Focused(), QStringLiteral("cmbTipoInscricao"));
        Shot(form, "empty");

        // Each field typed full hands the focus on.
        auto* type = Child<CodeComboBox>(form, QStringLiteral("cmbTipoInscricao"));
        QTest::keyClicks(type, QStringLiteral("1"));
        EXPECT_EQ(type->currentText(), QStringLiteral("1 - CNPJ"));
        // After this point keys go to whatever has the focus. focusTrail records where the focus
        // moved after each field filled.
        Child<MaskedField>(form, QStringLiteral("edtInscricao"))->setFocus();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12345678000195"));
        focusTrail << Focused();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("15122026"));
        focusTrail << Focused();
        for (const QString& part : kParts1) {
            QTest::keyClicks(QApplication::focusWidget(), part);
            focusTrail << Focused();
        }
        EXPECT_EQ(Child<MaskedField>(form, QStringLiteral("edtInscricao"))->text(),
                  QStringLiteral("12.345.678/0001-95"));
        // Enter adds it wherever the focus is.
        QTest::keyClick(Part(form, 3), Qt::Key_Return);
        EXPECT_EQ(Focused(), QStringLiteral("cmbTipoInscricao"));
        // -1 means the add cleared the type choice along with the other fields.
        EXPECT_EQ(type->currentIndex(), -1);
        EXPECT_TRUE(Child<MaskedField>(form, QStringLiteral("edtInscricao"))->IsEmpty());
        EXPECT_TRUE(Child<DateField>(form, QStringLiteral("dtPagamento"))->IsEmpty());
        EXPECT_TRUE(Part(form, 7)->text().isEmpty());

        Type(form, {QStringLiteral("2"), QStringLiteral("123456789010"), QStringLiteral("10112026"), kParts2});
        // The keypad Enter key adds a guide as Return does.
        QTest::keyClick(Part(form, 7), Qt::Key_Enter);
        // The first guide's line again, for another employer: refused.
        Type(form, {QStringLiteral("1"), QStringLiteral("11222333000181"), QStringLiteral("01122026"), kParts1});
        QTest::keyClick(Part(form, 7), Qt::Key_Return);
        EXPECT_EQ(Focused(), QStringLiteral("edtBloco1"));
        listed = GridRows(form);
        auto* grid = Child<DataGrid>(form, QStringLiteral("grdGuias"));
        // The type code and the full line are kept in columns 3 and 4, as listed shows, but hidden
        // from the user. Column 2, the typed parts, stays visible.
        hidden = grid->isColumnHidden(3) && grid->isColumnHidden(4) && !grid->isColumnHidden(2);
        Shot(form, "listed");

        QTest::keyClick(Part(form, 0), Qt::Key_Escape);
        afterSave = GridRows(form);
        EXPECT_TRUE(form->isVisible()) << "Escape saves, it does not close";
        EXPECT_EQ(Focused(), QStringLiteral("cmbTipoInscricao"));
        EXPECT_TRUE(Part(form, 0)->text().isEmpty()) << "the refused guide's fields are cleared too";
        Shot(form, "saved");
        // Closing the window ends the modal loop so ShowResendRequest returns.
        Child<QPushButton>(form, QStringLiteral("btnFechar"))->click();
    });
    ShowResendRequest(nullptr);
    ASSERT_EQ(watcher.Seen(), 1);

    // Ten entries: one after the inscription, one after the date and eight after the parts. The
    // last part hands the focus to btnIncluir.
    EXPECT_EQ(focusTrail, (QStringList{"dtPagamento", "edtBloco1", "edtDigito1", "edtBloco2", "edtDigito2", "edtBloco3",
                                       "edtDigito3", "edtBloco4", "edtDigito4", "btnIncluir"}));
    EXPECT_TRUE(hidden);
    // The fifth cell is the four 11-digit blocks run together without their check digits. For
    // kParts1, 85800000012+34560239202+61215349612+34567812342 gives the 44 digits below.
    // Inscriptions show as masked, dates as dd/MM/yyyy and parts joined by spaces.
    EXPECT_EQ(listed, (QStringList{"12.345.678/0001-95|15/12/2026|" + kParts1.join(' ') + "|1|" +
                                       "85800000012345602392026121534961234567812342",
                                   "123456789010|10/11/2026|" + kParts2.join(' ') + "|2|" +
                                       "85800000009876502392026111031461000012345672"}));
    // A successful save empties the list back to one blank row.
    EXPECT_EQ(afterSave, QStringList{QStringLiteral("||||")}) << "one empty row";

    // Three messages in order. The first is shown as an error, and the last reports the save's
    // success.
    ASSERT_EQ(ui_.Messages().size(), 3);
    EXPECT_EQ(Codes(), (QStringList{"SP0471", "SP0243", "SP0485"}));
    EXPECT_EQ(ui_.Messages()[0].kind, DialogKind::Error);
    EXPECT_EQ(ui_.Messages()[2].text, QStringLiteral("SP0485 - Arquivo de Reenvio gerado com sucesso."));
    ASSERT_EQ(ui_.SaveDialogs().size(), 1);
    EXPECT_EQ(ui_.SaveDialogs()[0].proposedName, QStringLiteral("GuiaZOLT.ZKF"));
    EXPECT_EQ(ui_.SaveDialogs()[0].filter, QStringLiteral("Arquivo de Solicitação de Reenvio|*.ZKF"));
    // The save dialog opens in the program folder's "Arquivos/Solicitacao de Reenvio" directory
    // and proposes the envelope's file name.
    EXPECT_EQ(QDir::cleanPath(ui_.SaveDialogs()[0].folder),
              QDir::cleanPath(home_.Path("Arquivos/Solicitacao de Reenvio")));

    EXPECT_GT(QFileInfo(envelope).size(), 4 * 92) << "the envelope holds header, two guides and trailer";
    EXPECT_EQ(One(QStringLiteral("SELECT NU_ARQUIVO FROM QDVTBG13_ARQUIVO")), QStringLiteral("6"));
    // Both guides' employers are registered as plain digits, without the mask, ordered by
    // inscription type.
    EXPECT_EQ(One(QStringLiteral("SELECT LIST(NU_INSCRICAO_ENVIO, ',') FROM (SELECT NU_INSCRICAO_ENVIO FROM "
                                 "QDVTBG15_ENVIO_EMPRESA ORDER BY NU_TIPO_INSCRICAO_ENVIO)")),
              QStringLiteral("12345678000195,123456789010"));
    // Nothing but the envelope is left in the folder, so no side file remains after the write.
    EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("GuiaZOLT.ZKF")});
}

TEST_F(ResendRequestWindow, EachRefusalShowsItsMessageAndPointsAtItsField)
{
    // Each case is one way that adding a guide is refused: the message code expected and the field
    // that must get the focus.
    struct Case {
        const char* name;
        Typed typed;
        const char* code;
        const char* focus;
    };
    // Part 5 is edtDigito3. missing leaves it empty, and wrongThird types a different digit in it.
    QStringList missing = kParts1;
    missing[5].clear();
    QStringList wrongThird = kParts1;
    wrongThird[5] = QStringLiteral("9");
    // Every part-related refusal points the focus at edtBloco1, whichever part is at fault.
    const std::vector<Case> cases{
        {"nothing typed", {}, "SP0239", "cmbTipoInscricao"},
        {"an inscription without its type", {"", "12345678000195", "15122026", kParts1}, "SP0239", "cmbTipoInscricao"},
        {"a type without inscription", {"1", "", "15122026", kParts1}, "SP0240", "edtInscricao"},
        {"a CNPJ failing its check digits", {"1", "12345678000196", "15122026", kParts1}, "SP0021", "edtInscricao"},
        {"a CNPJ typed half", {"1", "1234567800019", "15122026", kParts1}, "SP0021", "edtInscricao"},
        {"a CEI failing its check digit", {"2", "123456789011", "15122026", kParts1}, "SP0018", "edtInscricao"},
        {"no payment date", {"1", "12345678000195", "", kParts1}, "SP0063", "dtPagamento"},
        {"a payment date typed half", {"1", "12345678000195", "151220", kParts1}, "SP0063", "dtPagamento"},
        {"a payment date that is no date", {"1", "12345678000195", "31022026", kParts1}, "SP0063", "dtPagamento"},
        {"a payment date before 1900", {"1", "12345678000195", "31121899", kParts1}, "SP0063", "dtPagamento"},
        {"a check digit left empty", {"1", "12345678000195", "15122026", missing}, "SP0241", "edtBloco1"},
        {"the third block's check digit wrong", {"1", "12345678000195", "15122026", wrongThird}, "SP0242", "edtBloco1"},
    };
    // One window serves every case, and Incluir() is called directly instead of pressing Enter.
    TfrmSolicitacaoReenvio* form = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset() clears the messages so Codes() holds only this case's message.
        ui_.Reset();
        Type(form, c.typed);
        EXPECT_FALSE(form->Incluir());
        EXPECT_EQ(Codes(), QStringList{QString::fromLatin1(c.code)});
        EXPECT_EQ(Focused(), QString::fromLatin1(c.focus));
        EXPECT_TRUE(form->Guides().empty());
        EXPECT_EQ(GridRows(form), QStringList{QStringLiteral("||||")});
        if (QLatin1String(c.code) == QLatin1String("SP0242"))
            Shot(form, "refused");
        // What was typed stays for the user to mend.
        if (!c.typed.inscription.isEmpty()) {
            EXPECT_FALSE(Child<MaskedField>(form, QStringLiteral("edtInscricao"))->IsEmpty());
        }
        // A refusal keeps what was typed, so the fields are cleared by hand before the next case.
        // The type combo is left as is, because Type sets or clears it again.
        for (int i = 0; i < 8; ++i)
            Part(form, i)->clear();
        Child<MaskedField>(form, QStringLiteral("edtInscricao"))->clear();
        Child<DateField>(form, QStringLiteral("dtPagamento"))->clear();
    }
    // No case reaches a save, so no dialog opened and no file was registered.
    EXPECT_TRUE(ui_.SaveDialogs().isEmpty());
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM QDVTBG13_ARQUIVO")), QStringLiteral("0"));
}

// The other type empties the inscription and takes its own mask.
TEST_F(ResendRequestWindow, ChoosingTheOtherTypeEmptiesTheInscription)
{
    TfrmSolicitacaoReenvio* form = Open();
    auto* type = Child<CodeComboBox>(form, QStringLiteral("cmbTipoInscricao"));
    auto* number = Child<MaskedField>(form, QStringLiteral("edtInscricao"));
    EXPECT_EQ(type->count(), 2);
    EXPECT_EQ(type->itemText(1), QStringLiteral("2 - CEI"));
    ASSERT_TRUE(type->SetCode(QStringLiteral("1")));
    number->setFocus();
    // Twelve digits in the CNPJ mask display as "12.345.678/0001".
    QTest::keyClicks(number, QStringLiteral("123456780001"));
    EXPECT_EQ(number->text(), QStringLiteral("12.345.678/0001"));
    ASSERT_TRUE(type->SetCode(QStringLiteral("2")));
    EXPECT_TRUE(number->text().isEmpty());
    number->setFocus();
    // Thirteen digits are typed, but the CEI mask keeps twelve.
    QTest::keyClicks(number, QStringLiteral("1234567890109"));
    EXPECT_EQ(number->text(), QStringLiteral("123456789010")) << "twelve places";
    ASSERT_TRUE(type->SetCode(QStringLiteral("2")));
    EXPECT_EQ(number->text(), QStringLiteral("123456789010")) << "the same type keeps the number";
}

// Saving stops without a list, when the user cancels and when the envelope
// cannot be written: the list stays, nothing is registered, and a failure is
// said (the user who cancelled knows).
TEST_F(ResendRequestWindow, ASaveThatStopsKeepsTheList)
{
    TfrmSolicitacaoReenvio* form = Open();
    auto* save = Child<QPushButton>(form, QStringLiteral("btnSalvar"));
    // Saving with an empty list raises SP0088 before any save dialog opens.
    save->click();
    EXPECT_EQ(Codes(), QStringList{QStringLiteral("SP0088")});
    EXPECT_TRUE(ui_.SaveDialogs().isEmpty());

    Type(form, {QStringLiteral("1"), QStringLiteral("12345678000195"), QStringLiteral("15122026"), kParts1});
    ASSERT_TRUE(form->Incluir());
    ui_.Reset();
    // An empty answer acts as a cancelled dialog: Salvar() fails and raises no message.
    ui_.AnswerSave(QString());
    EXPECT_FALSE(form->Salvar());
    EXPECT_TRUE(Codes().isEmpty());
    // The chosen folder does not exist under the program folder, so writing the envelope fails
    // with SP0524.
    ui_.AnswerSave(home_.Path(QStringLiteral("sem-pasta/GuiaZOLT.ZKF")));
    EXPECT_FALSE(form->Salvar());
    EXPECT_EQ(Codes(), QStringList{QStringLiteral("SP0524")});
    // Both stopped saves opened the dialog; only the empty-list save did not.
    EXPECT_EQ(ui_.SaveDialogs().size(), 2);
    EXPECT_EQ(form->Guides().size(), 1u);
    EXPECT_EQ(GridRows(form).size(), 1);
    EXPECT_NE(GridRows(form).front(), QStringLiteral("||||"));
    EXPECT_TRUE(save->isEnabled());
    EXPECT_TRUE(Child<QPushButton>(form, QStringLiteral("btnIncluir"))->isEnabled());
    EXPECT_TRUE(Child<QPushButton>(form, QStringLiteral("btnFechar"))->isEnabled());
    // A null override cursor means any busy cursor set during the save was restored.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the hourglass is gone";
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM QDVTBG13_ARQUIVO")), QStringLiteral("0"));
    EXPECT_EQ(One(QStringLiteral("SELECT COUNT(*) FROM QDVTBG15_ENVIO_EMPRESA")), QStringLiteral("0"));
}

} // namespace
