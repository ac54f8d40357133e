// The program's own input controls, typed into as a user types into them:
// the date field and its calendar, the number, masked and code fields, and
// the sortable grid. Each test also writes a picture of the control into the
// build folder (screenshots/widgets-*.png) to be looked at.
#include "db/TDataSet.h"
#include "shell/Conversions.h"
#include "support/TestHome.h"
#include "ui/widgets/CodeComboBox.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/DateField.h"
#include "ui/widgets/MaskedField.h"
#include "ui/widgets/NumberField.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Writes a picture of the widget as widgets-<name>.png into a screenshots folder one level above
// the program folder. Pending events are processed first, so the picture shows the latest text and
// layout. A failed save is recorded as a non-fatal failure, so the test goes on running.
void SaveScreenshot(QWidget& widget, const QString& name)
{
    // Adjacent string literals are joined at compile time, so ZOLT_PROGRAM_DIR must expand to a
    // string literal for this line to build.
    const QString folder = QStringLiteral(ZOLT_PROGRAM_DIR "/../screenshots");
    // mkpath also succeeds when the folder already exists, so repeated runs pass here. Its result
    // is not checked; a missing folder shows up instead as the save failing.
    QDir().mkpath(folder);
    QApplication::processEvents();
    // grab renders the widget into a pixmap, and save picks the PNG format from the .png suffix.
    EXPECT_TRUE(widget.grab().save(folder + QStringLiteral("/widgets-") + name + QStringLiteral(".png")));
}

// A window holding the controls under test and a plain field to leave them
// for, shown and active so that focus moves as it does in a form.
class Window {
public:
    // The plain field is created here but added to the layout only in Show, so it lands below
    // every control added before Show.
    Window()
    {
        window_.setObjectName(QStringLiteral("frmTeste"));
        layout_ = new QFormLayout(&window_);
        other_ = new QLineEdit(&window_);
        other_->setObjectName(QStringLiteral("edtOutro"));
    }
    // Adds a labelled row and returns the same pointer typed as W, so a test can create, place and
    // keep a control in one expression. The layout reparents the widget to the window, which then
    // owns it and deletes it.
    template <typename W> W* Add(const QString& label, W* widget)
    {
        layout_->addRow(label, widget);
        return widget;
    }
    // Rows added after Show land below the plain field, as the hours field in the number test
    // does.
    void Show()
    {
        layout_->addRow(QStringLiteral("Outro:"), other_);
        window_.show();
        // Making the window active matters because Qt holds back focus given to a widget in an
        // inactive window until that window becomes active. The tests need real focus changes so
        // that fields react to being entered and left.
        QApplication::setActiveWindow(&window_);
        QApplication::processEvents();
    }
    // Moves focus away with a tab reason, as a user tabbing out would. Controls that complete
    // their text on losing focus do so here, and the number test reads the completed text right
    // after this call.
    void Leave() { other_->setFocus(Qt::TabFocusReason); }
    QWidget& Widget() { return window_; }

private:
    // Held by value and owning the layout and every added control, so pointers returned by Add
    // stay usable only while this Window lives.
    QWidget window_;
    QFormLayout* layout_;
    QLineEdit* other_;
};

// Focus is given first, with a tab reason, so the field is entered as in a form and the previously
// focused control is left. Then each character is sent as a key press and release.
void TypeInto(QWidget* field, const QString& keys)
{
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(field, keys);
}

// The number a TDateTime holds for that day, used as the expected Value() in the date cases.
double Days(int year, int month, int day)
{
    return TDateTime::FromYmd(year, month, day).Value();
}

// ---------------------------------------------------------------- date field

struct DateCase {
    const char* typed;
    const char* shown;
    bool valid;
    // What Value().Value() must return: a day number from Days, or the invalid or null value.
    double value;
};

TEST(DateField, TypedDatesAndWhatTheyAreWorth)
{
    // The cases show these rules: a slash appears after the second and fourth digit ("0105" shows
    // "01/05"), typed slashes and letters are skipped, and digits past the eighth are refused. An
    // empty field and "00/00/0000" are valid and null. Half a date and impossible days are
    // invalid, including 29/02 in a non-leap year.
    const DateCase cases[] = {
        {"31122024", "31/12/2024", true, Days(2024, 12, 31)},
        {"29022024", "29/02/2024", true, Days(2024, 2, 29)}, // leap year
        {"29022023", "29/02/2023", false, TDateTime::kInvalidValue},
        {"29021900", "29/02/1900", false, TDateTime::kInvalidValue}, // a century, not leap
        {"29022000", "29/02/2000", true, Days(2000, 2, 29)},         // every 400 years leap
        {"31042024", "31/04/2024", false, TDateTime::kInvalidValue},
        {"13/05/2024", "13/05/2024", true, Days(2024, 5, 13)}, // the slashes typed are skipped
        {"0105", "01/05", false, TDateTime::kInvalidValue},    // half a date
        {"1", "1", false, TDateTime::kInvalidValue},
        {"", "", true, TDateTime::kNullValue},
        {"0a1b0c12024", "01/01/2024", true, Days(2024, 1, 1)},   // letters refused
        {"010120249", "01/01/2024", true, Days(2024, 1, 1)},     // a ninth digit refused
        {"00000000", "00/00/0000", true, TDateTime::kNullValue}, // zeros: no date
    };
    Window window;
    // Placed in a shown window so the field really has focus while keys arrive.
    auto* field = window.Add(QStringLiteral("Data:"), new DateField);
    field->setObjectName(QStringLiteral("edtData"));
    window.Show();
    for (const DateCase& c : cases) {
        // Cleared between cases. Otherwise the digits would be appended to the previous date and
        // refused past the eighth.
        field->clear();
        TypeInto(field, QString::fromUtf8(c.typed));
        EXPECT_EQ(field->text(), QString::fromUtf8(c.shown)) << c.typed;
        EXPECT_EQ(field->IsValid(), c.valid) << c.typed;
        EXPECT_EQ(field->Value().Value(), c.value) << c.typed;
        // Complete means exactly the full ten characters of dd/mm/yyyy. So "00/00/0000" is
        // complete though it holds no date, and "01/05" is not complete.
        EXPECT_EQ(field->IsComplete(), QString::fromUtf8(c.shown).size() == 10) << c.typed;
    }
}

TEST(DateField, BackspaceTakesTheSlashWithTheDigitBeforeItAndSetValueShowsTheDate)
{
    // No window here: the keys are sent straight to the field and nothing depends on leaving it.
    DateField field;
    TypeInto(&field, QStringLiteral("1203"));
    EXPECT_EQ(field.text(), QStringLiteral("12/03"));
    // From "12/03" one Backspace removes only the last digit. A slash ends up dangling only after
    // that.
    QTest::keyClick(&field, Qt::Key_Backspace);
    EXPECT_EQ(field.text(), QStringLiteral("12/0"));
    // From "12/0" one Backspace removes the 0 and the slash before it, giving "12" rather than
    // "12/".
    QTest::keyClick(&field, Qt::Key_Backspace);
    EXPECT_EQ(field.text(), QStringLiteral("12"));
    // Typing in the middle keeps the caret after the digit just typed.
    field.clear();
    TypeInto(&field, QStringLiteral("01032024"));
    // With the caret at the start, Delete removes the first 0 and typing 2 puts it in that place.
    // "01/03/2024" becomes "21/03/2024", and the caret sits at 1, just after the new digit.
    field.setCursorPosition(0);
    QTest::keyClick(&field, Qt::Key_Delete);
    QTest::keyClicks(&field, QStringLiteral("2"));
    EXPECT_EQ(field.text(), QStringLiteral("21/03/2024"));
    EXPECT_EQ(field.cursorPosition(), 1);

    // SetValue lays the date out as dd/mm/yyyy. Both the null and the invalid date show as an
    // empty field.
    field.SetValue(TDateTime::FromYmd(1988, 10, 5));
    EXPECT_EQ(field.text(), QStringLiteral("05/10/1988"));
    field.SetValue(TDateTime::Null());
    EXPECT_EQ(field.text(), QString());
    EXPECT_TRUE(field.Value().IsNull());
    field.SetValue(TDateTime::Invalid());
    EXPECT_EQ(field.text(), QString());
}

TEST(DateField, TheCalendarOpensOnTheDateAndWritesTheChosenDayBack)
{
    Window window;
    auto* field = window.Add(QStringLiteral("Admissão:"), new DateField);
    field->setObjectName(QStringLiteral("edtAdmissao"));
    window.Show();
    // Counts only dates written back from the calendar. The SetValue just below emits nothing,
    // since the count is 1 after the first choice.
    QSignalSpy chosen(field, &DateField::DateChosen);
    field->SetValue(TDateTime::FromYmd(2024, 3, 15));
    field->setFocus();

    // Keyboard: Alt+Down opens, the arrows move, Enter writes back.
    QTest::keyClick(field, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(field->IsCalendarVisible());
    // The calendar opens selected on the field's current date.
    EXPECT_EQ(field->Calendar()->selectedDate(), QDate(2024, 3, 15));
    // Keys must go to whatever widget inside the calendar holds focus, not to the field. So the
    // test fetches the focus widget rather than naming the calendar's inner view.
    QWidget* keys = QApplication::focusWidget();
    ASSERT_NE(keys, nullptr);
    EXPECT_TRUE(field->Calendar()->isAncestorOf(keys)) << keys->metaObject()->className();
    SaveScreenshot(*field->Calendar()->window(), QStringLiteral("date-calendar"));
    // From 15 March 2024, Right moves to the 16th and Down moves a week on to the 23rd. Enter then
    // writes 23/03/2024 and emits DateChosen once.
    QTest::keyClick(keys, Qt::Key_Right);
    QTest::keyClick(keys, Qt::Key_Down);
    QTest::keyClick(keys, Qt::Key_Return);
    EXPECT_FALSE(field->IsCalendarVisible());
    EXPECT_EQ(field->text(), QStringLiteral("23/03/2024"));
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen[0][0].value<TDateTime>().Value(), Days(2024, 3, 23));
    // After writing back, focus returns to the field so typing can go on there.
    EXPECT_EQ(QApplication::focusWidget(), field);

    // Escape closes and leaves the date as it was.
    QTest::keyClick(field, Qt::Key_F4);
    // F4 also opens the calendar.
    ASSERT_TRUE(field->IsCalendarVisible());
    // Left would move to the 22nd, but Escape drops it: the text and the chosen count stay as they
    // were.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(field->IsCalendarVisible());
    EXPECT_EQ(field->text(), QStringLiteral("23/03/2024"));
    EXPECT_EQ(chosen.count(), 1);
    EXPECT_EQ(QApplication::focusWidget(), field);

    // Mouse: the button opens, a click on a day writes it.
    auto* button = field->findChild<QWidget*>(QStringLiteral("btnCalendario"));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(field->IsCalendarVisible());
    // The calendar's day grid is looked up as its QTableView child, and its cells are scanned row
    // by row for the text "7".
    auto* days = field->Calendar()->findChild<QTableView*>();
    ASSERT_NE(days, nullptr);
    QModelIndex day7;
    // The outer condition stops the scan once a match is found; the inner break only leaves the
    // current row.
    for (int r = 0; r < days->model()->rowCount() && !day7.isValid(); ++r)
        for (int c = 0; c < days->model()->columnCount(); ++c) {
            const QModelIndex index = days->model()->index(r, c);
            // The first 7 on the grid is this month's (the previous month's
            // days shown before the 1st are all above 20).
            if (index.data().toString() == QStringLiteral("7")) {
                day7 = index;
                break;
            }
        }
    ASSERT_TRUE(day7.isValid());
    // Clicks the centre of the cell's rectangle. visualRect is in viewport coordinates, which is
    // why the click goes to the viewport.
    QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, days->visualRect(day7).center());
    EXPECT_FALSE(field->IsCalendarVisible());
    EXPECT_EQ(field->text(), QStringLiteral("07/03/2024"));
    // The mouse choice is the second DateChosen emission.
    EXPECT_EQ(chosen.count(), 2);

    // An empty field opens on today.
    field->clear();
    QTest::keyClick(field, Qt::Key_Down, Qt::AltModifier);
    // Compares with QDate::currentDate, so a run that crosses midnight between these two lines
    // could see a different day.
    EXPECT_EQ(field->Calendar()->selectedDate(), QDate::currentDate());
    // Closed before the picture so the form is taken without the popup over it.
    field->HideCalendar();
    SaveScreenshot(window.Widget(), QStringLiteral("date"));
}

// -------------------------------------------------------------- number field

struct NumberCase {
    NumberField::Kind kind;
    // For Amount, how many whole-number digits are accepted ("1234567" keeps "12345" at 5). For
    // Integer, how many digits in all.
    int maxDigits;
    const char* typed;
    const char* whileTyping;
    const char* afterLeaving;
    double value;
    // Value times 100 as an integer, even for the Integer kind (125 gives 12500). So IntValue is
    // checked as cents / 100.
    qint64 cents;
};

TEST(NumberField, TypedAmountsAndWholeNumbers)
{
    using K = NumberField::Kind;
    // Dots group thousands and a comma starts the decimals. While typing, only the digits given
    // are shown; on leaving, an Amount gets two decimals, so "1234567,8" shows "1.234.567,8" and
    // then "1.234.567,80". The largest row's cents, 99999999999999999, fits in qint64.
    // EXPECT_DOUBLE_EQ's few-ulp tolerance covers its double, which is not exact.
    const NumberCase cases[] = {
        {K::Amount, 15, "123456", "123.456", "123.456,00", 123456.0, 12345600},
        {K::Amount, 15, "1234,56", "1.234,56", "1.234,56", 1234.56, 123456},
        {K::Amount, 15, "1234567,8", "1.234.567,8", "1.234.567,80", 1234567.8, 123456780},
        {K::Amount, 15, "1234,567", "1.234,56", "1.234,56", 1234.56, 123456}, // a third decimal refused
        {K::Amount, 15, "1.234,56", "1.234,56", "1.234,56", 1234.56, 123456}, // dots typed are laid again
        {K::Amount, 15, "12a,3", "12,3", "12,30", 12.3, 1230},
        {K::Amount, 15, "1,2,3", "1,23", "1,23", 1.23, 123}, // one comma only
        {K::Amount, 15, "0007", "7", "7,00", 7.0, 700},
        {K::Amount, 15, ",5", ",5", "0,50", 0.5, 50},
        {K::Amount, 15, "", "", "0,00", 0.0, 0},
        {K::Amount, 15, "-5", "5", "5,00", 5.0, 500}, // no sign
        {K::Amount, 5, "1234567", "12.345", "12.345,00", 12345.0, 1234500},
        {K::Amount, 15, "999999999999999,99", "999.999.999.999.999,99", "999.999.999.999.999,99", 999999999999999.99,
         99999999999999999},
        {K::Integer, 18, "12,5", "125", "125", 125.0, 12500},
        {K::Integer, 3, "1234", "123", "123", 123.0, 12300},
        {K::Integer, 18, "1234567", "1234567", "1234567", 1234567.0, 123456700},
    };
    Window window;
    auto* field = window.Add(QStringLiteral("Valor:"), new NumberField);
    field->setObjectName(QStringLiteral("edtValor"));
    window.Show();
    for (const NumberCase& c : cases) {
        // Kind and digit limit are set before clearing, so each row's rules apply from its first
        // key.
        field->SetKind(c.kind);
        field->SetMaxDigits(c.maxDigits);
        field->clear();
        TypeInto(field, QString::fromUtf8(c.typed));
        EXPECT_EQ(field->text(), QString::fromUtf8(c.whileTyping)) << c.typed;
        // Leaving the field is what completes "123.456" to "123.456,00".
        window.Leave();
        EXPECT_EQ(field->text(), QString::fromUtf8(c.afterLeaving)) << c.typed;
        EXPECT_DOUBLE_EQ(field->Value(), c.value) << c.typed;
        EXPECT_EQ(field->Cents(), c.cents) << c.typed;
        // Integer division drops the decimals: 123456 cents gives 1234.
        EXPECT_EQ(field->IntValue(), c.cents / 100) << c.typed;
    }
    // Amounts and whole numbers are laid out against the right edge.
    EXPECT_TRUE(field->alignment() & Qt::AlignRight);
}

TEST(NumberField, CaretKeypadCommaMaximumAndSetValue)
{
    Window window;
    auto* field = window.Add(QStringLiteral("Remuneração:"), new NumberField);
    window.Show();
    field->clear();
    TypeInto(field, QStringLiteral("1234"));
    EXPECT_EQ(field->text(), QStringLiteral("1.234"));
    // A digit typed at the start regroups the number, "1.234" becoming "51.234". The caret still
    // stays just after the new digit, at 1, not after the inserted dot.
    QTest::keyClick(field, Qt::Key_Home);
    QTest::keyClicks(field, QStringLiteral("5"));
    EXPECT_EQ(field->text(), QStringLiteral("51.234"));
    EXPECT_EQ(field->cursorPosition(), 1);
    QTest::keyClick(field, Qt::Key_End);
    // The keypad's decimal key is taken as the comma, so "9" becomes the first decimal.
    QTest::keyClick(field, Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClicks(field, QStringLiteral("9"));
    EXPECT_EQ(field->text(), QStringLiteral("51.234,9"));
    // Deleting a digit regroups the rest.
    QTest::keyClick(field, Qt::Key_Home);
    QTest::keyClick(field, Qt::Key_Delete);
    EXPECT_EQ(field->text(), QStringLiteral("1.234,9"));

    // SetValue writes the completed form with two decimals at once, without any focus change.
    field->SetValue(1234.5);
    EXPECT_EQ(field->text(), QStringLiteral("1.234,50"));
    EXPECT_DOUBLE_EQ(field->Value(), 1234.5);

    // A percentage: nothing above 100 can be typed.
    field->SetMaximum(100.0);
    field->clear();
    // "1" and "5" are accepted, but the "0" would make 150, above the maximum, so it is refused
    // and "15" stays.
    TypeInto(field, QStringLiteral("150"));
    EXPECT_EQ(field->text(), QStringLiteral("15"));
    // The maximum is removed again so the field is back to plain amounts for the rest of the test.
    field->SetMaximum(std::nullopt);

    // The kind can be given to the constructor. Added after Show, this row goes below the plain
    // field.
    auto* hours = window.Add(QStringLiteral("Horas:"), new NumberField(NumberField::Kind::Integer));
    hours->SetMaxDigits(2);
    // With two digits allowed, the final 0 of "440" is refused.
    TypeInto(hours, QStringLiteral("440"));
    EXPECT_EQ(hours->IntValue(), 44);
    field->SetValue(1234567.89);
    SaveScreenshot(window.Widget(), QStringLiteral("number"));
}

// -------------------------------------------------------------- masked field

struct MaskCase {
    MaskedField::Kind kind;
    const char* typed;
    const char* shown;
    // The characters typed into the slots, without the mask's dots, slashes and dashes.
    const char* value;
    // True only when every slot of the mask is filled.
    bool complete;
};

TEST(MaskedField, TypedIntoEachMask)
{
    using K = MaskedField::Kind;
    // The cases show these rules: separators appear only once a character follows them ("7004"
    // shows no dash, "70040" still none). Separators and letters typed are skipped, and characters
    // beyond the mask are refused, so a fifteenth digit leaves the 14-digit value as it was.
    // CeiDigits has no separators at all, and an empty field is incomplete.
    const MaskCase cases[] = {
        {K::Cnpj, "12345678000195", "12.345.678/0001-95", "12345678000195", true},
        {K::Cnpj, "12345", "12.345", "12345", false},
        {K::Cnpj, "12.345.678/0001-95", "12.345.678/0001-95", "12345678000195", true},
        {K::Cnpj, "123456780001951", "12.345.678/0001-95", "12345678000195", true}, // one too many
        {K::Cnpj, "12a3", "12.3", "123", false},
        {K::Cei, "123456789012", "12.345.67890/12", "123456789012", true},
        {K::Cei, "1234567", "12.345.67", "1234567", false},
        {K::CeiDigits, "123456789012", "123456789012", "123456789012", true},
        {K::Pis, "12345678901", "123.45678.90-1", "12345678901", true},
        {K::Pis, "1234", "123.4", "1234", false},
        {K::Cpf, "12345678909", "123.456.789-09", "12345678909", true},
        {K::Cep, "7004", "7004", "7004", false},
        {K::Cep, "70040010", "70040-010", "70040010", true},
        {K::Cep, "70a04-0", "70040", "70040", false},
        {K::Telephone, "33445566", "3344-5566", "33445566", true},
        {K::Mobile, "988776655", "98877-6655", "988776655", true},
        {K::Cep, "", "", "", false},
    };
    Window window;
    auto* field = window.Add(QStringLiteral("Número:"), new MaskedField);
    field->setObjectName(QStringLiteral("edtNumero"));
    window.Show();
    for (const MaskCase& c : cases) {
        field->SetKind(c.kind);
        field->clear();
        TypeInto(field, QString::fromUtf8(c.typed));
        // Failure messages name the mask and what was typed, since one field runs every case.
        const QString label = MaskedField::PatternOf(c.kind) + QStringLiteral(" <- ") + QString::fromUtf8(c.typed);
        EXPECT_EQ(field->text(), QString::fromUtf8(c.shown)) << label.toStdString();
        EXPECT_EQ(field->Value(), QString::fromUtf8(c.value)) << label.toStdString();
        EXPECT_EQ(field->IsComplete(), c.complete) << label.toStdString();
    }
}

TEST(MaskedField, BackspaceInscriptionTypeAndLettersMask)
{
    MaskedField field(MaskedField::Kind::Cnpj);
    // Typing a third digit brings in the dot after "12".
    TypeInto(&field, QStringLiteral("123"));
    EXPECT_EQ(field.text(), QStringLiteral("12.3"));
    QTest::keyClick(&field, Qt::Key_Backspace);
    EXPECT_EQ(field.text(), QStringLiteral("12"));
    // As in the date field, a separator left at the end goes with the digit before it.
    QTest::keyClick(&field, Qt::Key_Backspace);
    EXPECT_EQ(field.text(), QStringLiteral("1"));

    // The inscription's mask follows its type; the other type empties it.
    field.SetInscriptionType(1);
    // The value is padded on the left with zeros to all 14 slots, then laid into the mask.
    field.SetValue(PadLeftZeros(QStringLiteral("191"), 14));
    EXPECT_EQ(field.text(), QStringLiteral("00.000.000/0001-91"));
    EXPECT_EQ(field.InscriptionType(), 1);
    // Setting the type already in force keeps the value.
    field.SetInscriptionType(1);
    EXPECT_EQ(field.Value(), QStringLiteral("00000000000191"));
    // A different type empties the field and, with the kind given, switches the mask to twelve
    // plain digits.
    field.SetInscriptionType(2, MaskedField::Kind::CeiDigits);
    EXPECT_EQ(field.Value(), QString());
    EXPECT_EQ(field.Pattern(), QStringLiteral("999999999999"));
    TypeInto(&field, QStringLiteral("000000000191"));
    // The same type again keeps the twelve digits but lays them into the separated mask
    // "00.000.00001/91". So this call without a kind does not keep the plain-digit mask.
    field.SetInscriptionType(2);
    EXPECT_EQ(field.text(), QStringLiteral("00.000.00001/91"));
    EXPECT_EQ(field.InscriptionType(), 2);
    // Switching back to type 1 empties the field, as any change of type does here.
    field.SetInscriptionType(1);
    EXPECT_EQ(field.text(), QString());

    // Letters and digits, upper-cased, as in a protocol.
    MaskedField protocol;
    // An A slot takes letters or digits and stores them upper-cased. The dash is refused, and the
    // dot appears once a ninth character follows.
    protocol.SetPattern(QStringLiteral("AAAAAAAA.AAAAAAAA"));
    TypeInto(&protocol, QStringLiteral("ab12cd34ef-"));
    EXPECT_EQ(protocol.text(), QStringLiteral("AB12CD34.EF"));
    // Value leaves out the dot, as with the other masks.
    EXPECT_EQ(protocol.Value(), QStringLiteral("AB12CD34EF"));

    Window window;
    for (const auto kind : {MaskedField::Kind::Cnpj, MaskedField::Kind::Cei, MaskedField::Kind::Pis,
                            MaskedField::Kind::Cpf, MaskedField::Kind::Cep, MaskedField::Kind::Telephone}) {
        // Each row is labelled with its own pattern. Two are given values, PIS only partly, so the
        // picture shows full and partial masks.
        auto* shown = window.Add(MaskedField::PatternOf(kind), new MaskedField(kind));
        if (kind == MaskedField::Kind::Cnpj)
            shown->SetValue(QStringLiteral("12345678000195"));
        if (kind == MaskedField::Kind::Pis)
            shown->SetValue(QStringLiteral("1234567"));
    }
    window.Show();
    SaveScreenshot(window.Widget(), QStringLiteral("masked"));
}

// ---------------------------------------------------------------- drop-down

TEST(CodeComboBox, TypingACodeSelectsItsEntry)
{
    // The Fill calls below take SQL text, so the test connects first and disconnects at its end.
    TestHome home;
    home.Connect();
    Window window;

    // A typing drop-down: the code typed is the value, with or without entry.
    auto* uf = window.Add(QStringLiteral("UF:"), new CodeComboBox);
    uf->setObjectName(QStringLiteral("cmbUF"));
    uf->SetTyping(true);
    // With a two-character limit, "df" is a whole code.
    uf->SetMaxCodeLength(2);
    uf->Fill(QStringLiteral("SELECT SG_UF FROM QDVTBT08_UNIDADE_FEDERACAO ORDER BY 1"));
    // The test is tied to the number of rows that query returns.
    ASSERT_EQ(uf->count(), 27);

    // Choice from the list only, entries "code - description", an empty one first.
    auto* simples = window.Add(QStringLiteral("Opção:"), new CodeComboBox);
    simples->setObjectName(QStringLiteral("cmbSimples"));
    simples->Fill(QStringLiteral("SELECT CAST(NU_SIMPLES AS CHAR(5)) || ' - ' || DE_SIMPLES "
                                 "FROM QDVTBT02_TIPO_OPCAO_SIMPLES ORDER BY 1"),
                  true);
    // Index 0 is the empty entry, which Delete selects further down.
    ASSERT_EQ(simples->count(), 7);

    auto* movement = window.Add(QStringLiteral("Movimentação:"), new CodeComboBox);
    movement->setObjectName(QStringLiteral("cmbMovimentacao"));
    movement->Fill(
        QStringLiteral("SELECT CO_MOVIMENTACAO || ' - ' || DE_MOVIMENTACAO FROM QDVTBT07_TIPO_MOVIMENTACAO"));

    auto* cnae = window.Add(QStringLiteral("CNAE:"), new CodeComboBox);
    cnae->SetTyping(true);
    // The test expects the seven-character code "0111302" typed below to find an entry among
    // these.
    cnae->FillPadded(QStringLiteral("SELECT NU_IBGE FROM QDVTBT03_ATIVIDADE_CNAE_NIVEL_5 WHERE NU_IBGE < 112000"), 7);
    window.Show();

    // The typed code is upper-cased and selects the matching entry, as FindCode reports.
    TypeInto(uf, QStringLiteral("df"));
    EXPECT_EQ(uf->Code(), QStringLiteral("DF"));
    EXPECT_EQ(uf->currentIndex(), uf->FindCode(QStringLiteral("DF")));
    EXPECT_EQ(uf->currentText(), QStringLiteral("DF"));
    // One character short of any entry, nothing is selected, yet Code still holds what was typed.
    QTest::keyClick(uf, Qt::Key_Backspace);
    EXPECT_EQ(uf->currentIndex(), -1);
    EXPECT_EQ(uf->Code(), QStringLiteral("D"));
    QTest::keyClicks(uf, QStringLiteral("X"));
    EXPECT_EQ(uf->Code(), QStringLiteral("DX")); // no entry: still what was typed
    EXPECT_EQ(uf->currentIndex(), -1);
    // SetCode matches regardless of case, returns true when an entry is found, and shows the entry
    // in upper case.
    EXPECT_TRUE(uf->SetCode(QStringLiteral("sp")));
    EXPECT_EQ(uf->currentText(), QStringLiteral("SP"));
    uf->ClearChoice();
    EXPECT_EQ(uf->Code(), QString());

    // A typing drop-down whose entries have descriptions holds the code.
    auto* cbo = window.Add(QStringLiteral("CBO:"), new CodeComboBox);
    cbo->SetTyping(true);
    cbo->AddEntry(QStringLiteral("005121"), QStringLiteral("Empregado doméstico"));
    cbo->AddEntry(QStringLiteral("010105"), QStringLiteral("Oficial general da aeronáutica"));
    cbo->ClearChoice();
    // Typing the full code selects its entry. The edit then shows only the code, while Description
    // gives the entry's text.
    TypeInto(cbo, QStringLiteral("010105"));
    EXPECT_EQ(cbo->currentIndex(), 1);
    EXPECT_EQ(cbo->currentText(), QStringLiteral("010105"));
    EXPECT_EQ(cbo->Description(), QStringLiteral("Oficial general da aeronáutica"));
    cbo->setCurrentIndex(0); // as a choice from the open list does
    EXPECT_EQ(cbo->currentText(), QStringLiteral("005121"));

    TypeInto(cnae, QStringLiteral("0111302"));
    EXPECT_EQ(cnae->Code(), QStringLiteral("0111302"));
    EXPECT_GE(cnae->currentIndex(), 0);

    // activated is emitted each time typing or a key chooses an entry, not only on a choice from
    // the open list.
    QSignalSpy chosen(simples, &QComboBox::activated);
    // In a list-only drop-down the single key "4" chooses the entry whose code is 4. Code gives
    // the part before " - " and Description the rest.
    TypeInto(simples, QStringLiteral("4"));
    EXPECT_EQ(simples->Code(), QStringLiteral("4"));
    EXPECT_TRUE(simples->Description().startsWith(QStringLiteral("Não optante - produtor rural")))
        << simples->Description().toStdString();
    EXPECT_EQ(chosen.count(), 1);
    // Delete chooses the empty first entry, clearing the code, and counts as a second activation.
    QTest::keyClick(simples, Qt::Key_Delete);
    EXPECT_EQ(simples->currentIndex(), 0);
    EXPECT_EQ(simples->Code(), QString());
    EXPECT_EQ(chosen.count(), 2);

    // Keys in quick succession make one code; one that starts no code
    // starts a new one. (A busy machine must not split the code in two.)
    const int interval = QApplication::keyboardInputInterval();
    // A sixty-second interval keeps the two keys of "i4" inside one code however slowly the
    // machine sends them.
    QApplication::setKeyboardInputInterval(60000);
    TypeInto(movement, QStringLiteral("i4"));
    EXPECT_EQ(movement->Code(), QStringLiteral("I4"));
    // "L" cannot continue "I4" into a code, so it starts a new code.
    QTest::keyClicks(movement, QStringLiteral("L"));
    EXPECT_EQ(movement->Code(), QStringLiteral("L"));
    QApplication::setKeyboardInputInterval(interval);
    EXPECT_TRUE(movement->SetCode(QStringLiteral("I2")));
    EXPECT_EQ(movement->Description(), QStringLiteral("Rescisão por culpa recíproca ou força maior"));
    // An unknown code returns false and also clears the current choice.
    EXPECT_FALSE(movement->SetCode(QStringLiteral("I9")));
    EXPECT_EQ(movement->currentIndex(), -1);
    EXPECT_EQ(movement->Code(), QString());

    // Alt+Down opens the list, Escape closes it.
    movement->SetCode(QStringLiteral("I1"));
    movement->setFocus();
    QTest::keyClick(movement, Qt::Key_Down, Qt::AltModifier);
    // Alt+Down opens the list, shown by its view becoming visible.
    ASSERT_TRUE(movement->view()->isVisible());
    SaveScreenshot(*movement->view()->window(), QStringLiteral("codes-list"));
    // Escape goes to the open view and closes it without changing the chosen code.
    QTest::keyClick(movement->view(), Qt::Key_Escape);
    EXPECT_FALSE(movement->view()->isVisible());
    EXPECT_EQ(movement->Code(), QStringLiteral("I1"));
    simples->SetCode(QStringLiteral("2"));
    uf->SetCode(QStringLiteral("DF"));
    SaveScreenshot(window.Widget(), QStringLiteral("codes"));
    home.Disconnect();
}

// -------------------------------------------------------------------- grid

QList<int> ShownOrder(const DataGrid& grid)
{
    QList<int> rows;
    for (int i = 0; i < grid.RowCount(); ++i)
        rows << grid.RowAt(i);
    return rows;
}

// Clicks the middle of a column's title. sectionViewportPosition allows for horizontal scrolling,
// and the point is in the header viewport's coordinates, where mouse events are taken.
void ClickTitle(DataGrid& grid, int column)
{
    QHeaderView* header = grid.horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// Five columns, one of each kind that sorts differently. They have no field name, width or
// formatter, since these tests append rows as text.
QList<GridColumn> PeopleColumns()
{
    using K = GridColumn::Kind;
    return {{QStringLiteral("Nome"), K::Text, {}, 0, {}},
            {QStringLiteral("Admissão"), K::Date, {}, 0, {}},
            {QStringLiteral("Salário"), K::Amount, {}, 0, {}},
            {QStringLiteral("Competência"), K::MonthYear, {}, 0, {}},
            {QStringLiteral("Horas"), K::Integer, {}, 0, {}}};
}

TEST(DataGrid, ATitleClickSortsByValueNotByText)
{
    Window window;
    auto* grid = window.Add(QString(), new DataGrid);
    grid->setObjectName(QStringLiteral("grdPessoas"));
    grid->SetColumns(PeopleColumns());
    grid->AppendRow({QStringLiteral("Zélia"), QStringLiteral("01/02/2023"), QStringLiteral("1.000,00"),
                     QStringLiteral("12/2023"), QStringLiteral("44")});
    grid->AppendRow({QStringLiteral("ana"), QStringLiteral("15/01/2024"), QStringLiteral("9,00"),
                     QStringLiteral("01/2024"), QStringLiteral("8")});
    grid->AppendRow({QStringLiteral("Álvaro"), QString(), QStringLiteral("100,00"), QStringLiteral("03/2023"),
                     QStringLiteral("220")});
    grid->AppendRow({QStringLiteral("Bruno"), QStringLiteral("31/12/2022"), QStringLiteral("10.000,50"),
                     QStringLiteral("11/2023"), QStringLiteral("30")});
    // Wide enough that every title is on screen, so a click at a title's middle lands on it.
    grid->setMinimumSize(520, 160);
    window.Show();
    EXPECT_EQ(ShownOrder(*grid), (QList<int>{0, 1, 2, 3}));

    struct SortCase {
        int column;
        QList<int> ascending;
    };
    // Each title click moves from ascending to descending and then back to the order the rows were
    // added, as the loop checks. Every column here has distinct values, so descending is ascending
    // reversed. The empty date sorts before every date.
    const SortCase cases[] = {
        {0, {2, 1, 3, 0}}, // Álvaro, ana, Bruno, Zélia: accents and letter case aside
        {1, {2, 3, 0, 1}}, // no date first, then 2022, 2023, 2024
        {2, {1, 2, 0, 3}}, // 9,00 < 100,00 < 1.000,00 < 10.000,50
        {3, {2, 3, 0, 1}}, // 03/2023 < 11/2023 < 12/2023 < 01/2024
        {4, {1, 3, 0, 2}}, // 8 < 30 < 44 < 220
    };
    for (const SortCase& c : cases) {
        ClickTitle(*grid, c.column);
        EXPECT_EQ(ShownOrder(*grid), c.ascending) << "column " << c.column;
        ClickTitle(*grid, c.column);
        QList<int> descending(c.ascending.rbegin(), c.ascending.rend());
        EXPECT_EQ(ShownOrder(*grid), descending) << "column " << c.column;
        ClickTitle(*grid, c.column);
        EXPECT_EQ(ShownOrder(*grid), (QList<int>{0, 1, 2, 3})) << "column " << c.column;
    }
    // Left sorted by salary ascending for the picture.
    ClickTitle(*grid, 2);
    SaveScreenshot(window.Widget(), QStringLiteral("grid"));
}

TEST(DataGrid, KeyboardMouseActivationAndSelection)
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* grid = new DataGrid(&dialog);
    grid->setObjectName(QStringLiteral("grdResultado"));
    layout->addWidget(grid);
    auto* close = new QPushButton(QStringLiteral("&Fechar"), &dialog);
    // A default button in a dialog would normally take Enter. It is here to show that Enter stays
    // with the grid.
    close->setDefault(true);
    layout->addWidget(close);
    grid->SetColumns(PeopleColumns());
    for (const char* amount : {"300,00", "1.000,00", "20,00", "4.000,00"})
        grid->AppendRow({QStringLiteral("Pessoa"), QString(), QString::fromUtf8(amount), QString(), QString()});
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    grid->setFocus();
    ClickTitle(*grid, 2); // shown: 20,00 (2), 300,00 (0), 1.000,00 (1), 4.000,00 (3)
    ASSERT_EQ(ShownOrder(*grid), (QList<int>{2, 0, 1, 3}));

    QSignalSpy activated(grid, &DataGrid::RowActivated);
    QSignalSpy closed(close, &QPushButton::clicked);
    // SetCurrentRow and CurrentRow use appended row numbers, not shown positions. From row 2,
    // shown first, two Down keys pass through shown rows 0 and 1, ending on row 1.
    grid->SetCurrentRow(2);
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->CurrentRow(), 1);
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_EQ(activated.count(), 1);
    // RowActivated also carries the appended row number.
    EXPECT_EQ(activated[0][0].toInt(), 1);
    EXPECT_EQ(closed.count(), 0); // Enter belongs to the grid, not to the default button
    EXPECT_EQ(grid->SelectedRows(), QList<int>{1});

    const QRect last = grid->visualRect(grid->model()->index(3, 0));
    // A double-click as the mouse gives it: a click, then the second press.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, last.center());
    // mouseDClick sends a press followed by the double-click event, so with the click before it
    // the sequence matches a real double-click.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, last.center());
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, last.center());
    ASSERT_EQ(activated.count(), 2);
    EXPECT_EQ(activated[1][0].toInt(), 3);

    // Several rows: Shift+Down extends from the current one.
    grid->SetMultiSelection(true);
    grid->SetCurrentRow(2);
    QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(grid->SelectedRows(), (QList<int>{2, 0, 1}));
    grid->SetMultiSelection(false);

    // Tab leaves the grid.
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), close);
}

TEST(DataGrid, FilledFromAResultSet)
{
    auto text = [](const char* s) {
        TFieldValue v;
        v.kind = TFieldValue::Kind::Text;
        v.text = QString::fromUtf8(s);
        return v;
    };
    // An integer with scale 2 is a count of cents: 123456 is shown as "1.234,56".
    auto cents = [](qint64 c) {
        TFieldValue v;
        v.kind = TFieldValue::Kind::Integer;
        v.integer = c;
        v.scale = 2;
        return v;
    };
    auto date = [](int y, int m, int d) {
        TFieldValue v;
        v.kind = TFieldValue::Kind::Date;
        v.number = TDateTime::FromYmd(y, m, d).Value();
        return v;
    };
    auto number = [](qint64 n) {
        TFieldValue v;
        v.kind = TFieldValue::Kind::Integer;
        v.integer = n;
        return v;
    };
    // Field names are given first, then rows of values in that order. The second row's date is a
    // default TFieldValue, which the grid shows as an empty cell.
    TDataSet rows({QStringLiteral("NO_RAZAO_SOCIAL"), QStringLiteral("NU_INSCRICAO"), QStringLiteral("DT_ADMISSAO"),
                   QStringLiteral("VR_SALDO")},
                  {{text("EMPRESA B   "), number(12345678000195), date(2020, 5, 4), cents(123456)},
                   {text("EMPRESA A"), number(191), TFieldValue{}, cents(99)}});
    DataGrid grid;
    using K = GridColumn::Kind;
    // Columns pick their fields by name, in any order. The first column is 140 wide and formats
    // its integer with FormatCnpj, which also pads 191 to "00.000.000/0001-91".
    grid.SetColumns({{QStringLiteral("Inscrição"), K::Text, QStringLiteral("NU_INSCRICAO"), 140,
                      [](const TField& f) { return FormatCnpj(QString::number(f.AsInt64())); }},
                     {QStringLiteral("Razão Social"), K::Text, QStringLiteral("NO_RAZAO_SOCIAL"), 0, {}},
                     {QStringLiteral("Saldo"), K::Amount, QStringLiteral("VR_SALDO"), 0, {}},
                     {QStringLiteral("Admissão"), K::Date, QStringLiteral("DT_ADMISSAO"), 0, {}}});
    grid.Fill(rows);
    ASSERT_EQ(grid.RowCount(), 2);
    const GridModel& model = grid.Model();
    EXPECT_EQ(model.Text(0, 0), QStringLiteral("12.345.678/0001-95"));
    // The trailing spaces of "EMPRESA B   " are not shown.
    EXPECT_EQ(model.Text(0, 1), QStringLiteral("EMPRESA B"));
    EXPECT_EQ(model.Text(0, 2), QStringLiteral("1.234,56"));
    EXPECT_EQ(model.Text(0, 3), QStringLiteral("04/05/2020"));
    EXPECT_EQ(model.Text(1, 0), QStringLiteral("00.000.000/0001-91"));
    EXPECT_EQ(model.Text(1, 2), QStringLiteral("0,99"));
    EXPECT_EQ(model.Text(1, 3), QString());
    // After Fill, the first row is current.
    EXPECT_EQ(grid.CurrentRow(), 0);
    EXPECT_EQ(grid.columnWidth(0), 140);
    // Sorting through QTableView's own call also sorts by value: 0,99 comes before 1.234,56.
    grid.sortByColumn(2, Qt::AscendingOrder);
    EXPECT_EQ(ShownOrder(grid), (QList<int>{1, 0}));
}

// --------------------------------------------------------------- a whole form

TEST(Controls, AFormOfThemAllIsWalkedWithTab)
{
    // The drop-downs below are filled with queries, so the test connects for its whole length.
    TestHome home;
    home.Connect();
    QWidget form;
    form.setObjectName(QStringLiteral("frmControles"));
    form.setWindowTitle(QStringLiteral("Cadastro de Trabalhador"));
    auto* outer = new QVBoxLayout(&form);
    auto* box = new QGroupBox(QStringLiteral(" Dados Cadastrais "), &form);
    outer->addWidget(box);
    auto* fields = new QFormLayout(box);

    auto* inscription = new MaskedField(MaskedField::Kind::Cnpj);
    inscription->setObjectName(QStringLiteral("edtInscricao"));
    auto* type = new CodeComboBox;
    type->setObjectName(QStringLiteral("cmbTipo"));
    type->AddEntry(QStringLiteral("1"), QStringLiteral("CNPJ"));
    type->AddEntry(QStringLiteral("2"), QStringLiteral("CEI"));
    type->setCurrentIndex(0);
    auto* inscriptionRow = new QHBoxLayout;
    inscriptionRow->addWidget(type);
    inscriptionRow->addWidget(inscription);
    inscriptionRow->addStretch();
    fields->addRow(QStringLiteral("Inscrição:"), inscriptionRow);

    auto* pis = new MaskedField(MaskedField::Kind::Pis);
    pis->setObjectName(QStringLiteral("edtPIS"));
    auto* admission = new DateField;
    admission->setObjectName(QStringLiteral("edtAdmissao"));
    auto* salary = new NumberField(NumberField::Kind::Amount);
    salary->setObjectName(QStringLiteral("edtRemuneracao"));
    salary->SetMaxDigits(12);
    auto* hours = new NumberField(NumberField::Kind::Integer);
    hours->setObjectName(QStringLiteral("edtHoras"));
    hours->SetMaxDigits(2);
    auto* cep = new MaskedField(MaskedField::Kind::Cep);
    cep->setObjectName(QStringLiteral("edtCEP"));
    auto* uf = new CodeComboBox;
    uf->setObjectName(QStringLiteral("cmbUF"));
    uf->SetTyping(true);
    uf->SetMaxCodeLength(2);
    uf->Fill(QStringLiteral("SELECT SG_UF FROM QDVTBT08_UNIDADE_FEDERACAO ORDER BY 1"));
    auto* movement = new CodeComboBox;
    movement->setObjectName(QStringLiteral("cmbMovimentacao"));
    movement->Fill(QStringLiteral("SELECT CO_MOVIMENTACAO || ' - ' || DE_MOVIMENTACAO FROM QDVTBT07_TIPO_MOVIMENTACAO"),
                   true);
    movement->setMinimumWidth(260);
    // Wraps a control in a row with a stretch, so it keeps its own width at the left instead of
    // filling the form's width.
    const auto leftAligned = [](QWidget* w) {
        auto* row = new QHBoxLayout;
        row->addWidget(w);
        row->addStretch();
        return row;
    };
    fields->addRow(QStringLiteral("PIS/PASEP:"), leftAligned(pis));
    fields->addRow(QStringLiteral("Data de Admissão:"), leftAligned(admission));
    fields->addRow(QStringLiteral("Remuneração:"), leftAligned(salary));
    fields->addRow(QStringLiteral("Horas Semanais:"), leftAligned(hours));
    fields->addRow(QStringLiteral("CEP:"), leftAligned(cep));
    fields->addRow(QStringLiteral("UF:"), leftAligned(uf));
    fields->addRow(QStringLiteral("Movimentação:"), leftAligned(movement));

    auto* grid = new DataGrid;
    grid->setObjectName(QStringLiteral("grdComplementos"));
    using K = GridColumn::Kind;
    grid->SetColumns({{QStringLiteral("Competência"), K::MonthYear, {}, 100, {}},
                      {QStringLiteral("Remuneração"), K::Amount, {}, 130, {}},
                      {QStringLiteral("Depósito"), K::Amount, {}, 130, {}}});
    grid->AppendRow({QStringLiteral("01/2024"), QStringLiteral("2.500,00"), QStringLiteral("200,00")});
    grid->AppendRow({QStringLiteral("12/2023"), QStringLiteral("10.250,75"), QStringLiteral("820,06")});
    grid->AppendRow({QStringLiteral("02/2024"), QStringLiteral("980,00"), QStringLiteral("78,40")});
    grid->setMinimumHeight(110);
    outer->addWidget(grid);
    auto* save = new QPushButton(QStringLiteral("&Salvar"));
    save->setObjectName(QStringLiteral("btnSalvar"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    outer->addLayout(buttons);

    form.show();
    QApplication::setActiveWindow(&form);
    // Tab focus on the type drop-down, the first control, as when the form opens.
    type->setFocus(Qt::TabFocusReason);
    TypeInto(inscription, QStringLiteral("12345678000195"));
    TypeInto(pis, QStringLiteral("12345678901"));
    TypeInto(admission, QStringLiteral("05101988"));
    salary->clear();
    // The salary is typed without its last decimal; leaving it completes it.
    TypeInto(salary, QStringLiteral("2500,5"));
    TypeInto(hours, QStringLiteral("44"));
    TypeInto(cep, QStringLiteral("70040010"));
    TypeInto(uf, QStringLiteral("DF"));
    movement->SetCode(QStringLiteral("I1"));
    // Focus is put back on the first control so the walk starts there.
    type->setFocus(Qt::TabFocusReason);

    // Tab is expected to go down the form in the order the controls are laid out, with the type
    // drop-down before the inscription field beside it, and to pass through the grid and reach the
    // save button.
    const QStringList expected = {
        QStringLiteral("cmbTipo"),         QStringLiteral("edtInscricao"),   QStringLiteral("edtPIS"),
        QStringLiteral("edtAdmissao"),     QStringLiteral("edtRemuneracao"), QStringLiteral("edtHoras"),
        QStringLiteral("edtCEP"),          QStringLiteral("cmbUF"),          QStringLiteral("cmbMovimentacao"),
        QStringLiteral("grdComplementos"), QStringLiteral("btnSalvar")};
    QStringList walked;
    for (int i = 0; i < expected.size(); ++i) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        // A typing drop-down's keys go to its line edit.
        if (focus->objectName().isEmpty() && focus->parentWidget() != nullptr)
            focus = focus->parentWidget();
        walked << focus->objectName();
        // Tab is sent to the widget that really has focus, not the named parent, since that widget
        // is the one that receives keys.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(walked, expected);
    EXPECT_EQ(salary->text(), QStringLiteral("2.500,50")); // completed on leaving
    // The date typed before the walk survives every focus change.
    EXPECT_EQ(admission->Value().Value(), Days(1988, 10, 5));
    SaveScreenshot(form, QStringLiteral("form"));
    home.Disconnect();
}

} // namespace
