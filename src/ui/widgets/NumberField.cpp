/*
 * Keeps a Brazilian-style number in a line edit. On each edit a private validator rewrites the
 * whole text: it drops the dots, checks the digits, the comma and the decimals, and lays the dots
 * back. The kind, digit limit, grouping and maximum are kept on the field. Each setter calls
 * Reconfigure, which builds a fresh validator from them and refits the current text. Reading goes
 * back to the text: Value parses it, while IntValue and Cents read its digit runs.
 */
#include "ui/widgets/NumberField.h"

#include "shell/Conversions.h"

#include <QKeyEvent>
#include <QStyle>
#include <QValidator>

namespace {

// Keeps the text a well-formed number while it is typed: dots regrouped,
// leading zeros gone, at most one comma and the allowed decimals, and the
// caret after the character it followed.
class NumberValidator final : public QValidator {
public:
    NumberValidator(QObject* parent, int decimals, int maxDigits, bool grouping, std::optional<double> maximum)
        : QValidator(parent), decimals_(decimals), maxDigits_(maxDigits), grouping_(grouping), maximum_(maximum)
    {
    }

    // Each digit is filed as whole or fraction, with a note of whether it stood before the caret,
    // so that the caret can be placed again once dots are added or removed.
    State validate(QString& input, int& pos) const override
    {
        struct Typed {
            QChar c;
            bool beforeCaret;
        };
        QList<Typed> whole;
        QList<Typed> fraction;
        bool comma = false;
        bool commaBeforeCaret = false;
        for (qsizetype i = 0; i < input.size(); ++i) {
            const QChar c = input[i];
            if (c == QLatin1Char('.') || c == QLatin1Char(' '))
                continue; // the dots are laid again below
            if (c == QLatin1Char(',')) {
                // A second comma, or any comma in a whole number, is refused.
                if (comma || decimals_ == 0)
                    return Invalid;
                comma = true;
                commaBeforeCaret = i < pos;
                continue;
            }
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return Invalid;
            (comma ? fraction : whole).append({c, i < pos});
        }
        // Leading zeros go but one is kept: "007" becomes "7", "00,5" becomes "0,5", and "0"
        // stays.
        while (whole.size() > 1 && whole.first().c == QLatin1Char('0'))
            whole.removeFirst();
        // The limits are checked after the zeros are dropped, so leading zeros never count against
        // maxDigits.
        if (whole.size() > maxDigits_ || fraction.size() > decimals_)
            return Invalid;

        QString out;
        int caret = 0;
        for (qsizetype i = 0; i < whole.size(); ++i) {
            const qsizetype left = whole.size() - i;
            // A dot goes before a digit when the digits left from it are a multiple of three. For
            // "1234567", i=1 leaves 6 and i=4 leaves 3, giving "1.234.567".
            if (grouping_ && i > 0 && left % 3 == 0)
                out += QLatin1Char('.');
            out += whole[i].c;
            // The caret lands after the last character that preceded it, or at 0 if none did.
            // "1234" typed with the caret at 4 gives "1.234" with the caret at 5.
            if (whole[i].beforeCaret)
                caret = static_cast<int>(out.size());
        }
        if (comma) {
            out += QLatin1Char(',');
            if (commaBeforeCaret)
                caret = static_cast<int>(out.size());
        }
        for (const Typed& t : fraction) {
            out += t.c;
            if (t.beforeCaret)
                caret = static_cast<int>(out.size());
        }
        // The maximum is checked on the regrouped text, so a keystroke that would pass it is
        // refused whole.
        if (maximum_ && ParseNumber(out) > *maximum_)
            return Invalid;
        // Empty input comes out empty and Acceptable.
        input = out;
        pos = caret;
        return Acceptable;
    }

private:
    int decimals_;
    int maxDigits_;
    bool grouping_;
    std::optional<double> maximum_;
};

} // namespace

NumberField::NumberField(Kind kind, QWidget* parent)
    : QLineEdit(parent), kind_(kind), maxDigits_(kind == Kind::Amount ? 15 : 18), grouping_(kind == Kind::Amount)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // As wide as the value needs, not as wide as the row: a form lines its
    // fields up on the left and lets the blank take the rest.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Installs the first validator; until then nothing checks what is typed.
    Reconfigure();
}

void NumberField::SetKind(Kind kind)
{
    kind_ = kind;
    grouping_ = kind == Kind::Amount;
    Reconfigure();
}

void NumberField::SetMaxDigits(int digits)
{
    maxDigits_ = digits;
    Reconfigure();
}

void NumberField::SetMaximum(std::optional<double> maximum)
{
    maximum_ = maximum;
    Reconfigure();
}

void NumberField::SetGrouping(bool grouping)
{
    // Amounts keep their dots whatever is asked.
    grouping_ = grouping || kind_ == Kind::Amount;
    Reconfigure();
}

void NumberField::Reconfigure()
{
    const QString kept = text();
    // The new validator is installed before the old one is deleted, so the line edit never points
    // at a freed one. On the first call there is none, and deleting null does nothing.
    QValidator* previous = const_cast<QValidator*>(validator());
    setValidator(new NumberValidator(this, kind_ == Kind::Amount ? 2 : 0, maxDigits_, grouping_, maximum_));
    delete previous;
    // Laid again under the new rules; what they refuse is cleared.
    QString fitted = kept;
    int pos = 0;
    // The old text meets the new rules. "1.234,56" under the Integer kind carries a comma the new
    // validator refuses, so the field empties.
    if (validator()->validate(fitted, pos) == QValidator::Invalid)
        fitted.clear();
    // Without focus an amount is shown completed, as it would be on leaving the field. While
    // focused, the text stays as typed.
    setText(hasFocus() ? fitted : Completed(fitted));
    updateGeometry();
}

double NumberField::Value() const
{
    return ParseNumber(text());
}

qint64 NumberField::IntValue() const
{
    // Only the part before the comma is read, so decimals are cut off, not rounded.
    return ToInt64(DigitsOnly(text().section(QLatin1Char(','), 0, 0)));
}

qint64 NumberField::Cents() const
{
    // Decimals are padded to two: "12,5" gives 12*100+50 = 1250, and "12" gives 1200.
    const QString decimals = text().section(QLatin1Char(','), 1, 1).leftJustified(2, QLatin1Char('0'));
    return IntValue() * 100 + ToInt(decimals.left(2));
}

void NumberField::SetValue(double value)
{
    // A whole number is cast from the double, which truncates toward zero: 3.9 shows "3".
    setText(kind_ == Kind::Amount ? FormatAmount(value) : QString::number(static_cast<qint64>(value)));
}

void NumberField::SetIntValue(qint64 value)
{
    setText(QString::number(value));
}

QString NumberField::Completed(const QString& text) const
{
    if (kind_ != Kind::Amount)
        return text;
    QString whole = text.section(QLatin1Char(','), 0, 0);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    // ",5" becomes "0,50", "12" becomes "12,00", and "" becomes "0,00".
    return whole + QLatin1Char(',') + text.section(QLatin1Char(','), 1, 1).leftJustified(2, QLatin1Char('0'));
}

void NumberField::keyPressEvent(QKeyEvent* event)
{
    // The keypad's decimal key writes "." on many layouts; here it means the
    // decimal comma.
    if (kind_ == Kind::Amount && (event->modifiers() & Qt::KeypadModifier) &&
        (event->key() == Qt::Key_Period || event->key() == Qt::Key_Comma)) {
        // The comma goes in through insert, so the validator still judges it; a second comma is
        // refused as if typed.
        insert(QStringLiteral(","));
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void NumberField::focusOutEvent(QFocusEvent* event)
{
    const QString completed = Completed(text());
    // setText is called only when completing changes something.
    if (completed != text())
        setText(completed);
    QLineEdit::focusOutEvent(event);
}

QSize NumberField::sizeHint() const
{
    const QSize base = QLineEdit::sizeHint();
    // Wide enough for the largest value, up to an amount of twelve digits
    // before the comma; larger limits scroll.
    const int digits = std::min(maxDigits_, 12);
    QString widest(digits, QLatin1Char('0'));
    // Twelve digits take (12-1)/3 = 3 dots.
    if (grouping_)
        widest += QString((digits - 1) / 3, QLatin1Char('.'));
    if (kind_ == Kind::Amount)
        widest += QStringLiteral(",00");
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    return {fontMetrics().horizontalAdvance(widest + QLatin1Char('0')) + 2 * frame + 8, base.height()};
}
