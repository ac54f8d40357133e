/*
 * Checks text against masks in which '9' and 'A' mark places and every other character is a
 * literal. Read walks a text and gives each character to the next free place that takes it,
 * skipping spaces and the pattern's literals. Lay writes the entered characters back into the
 * pattern. validate joins the two and sets the caret again, so a literal appears once the
 * character after it is typed.
 */
#include "ui/widgets/PatternValidator.h"

namespace {

bool IsPlace(QChar c)
{
    return c == QLatin1Char('9') || c == QLatin1Char('A');
}

} // namespace

PatternValidator::PatternValidator(const QString& pattern, QObject* parent) : QValidator(parent), pattern_(pattern)
{
    for (const QChar c : pattern_)
        if (IsPlace(c))
            places_ += c;
    capacity_ = static_cast<int>(places_.size());
}

bool PatternValidator::Takes(QChar place, QChar c) const
{
    if (place == QLatin1Char('9'))
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           (c.toUpper() >= QLatin1Char('A') && c.toUpper() <= QLatin1Char('Z'));
}

bool PatternValidator::Read(const QString& text, int pos, QString& entered, int& beforePos) const
{
    entered.clear();
    beforePos = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool literal = c == QLatin1Char(' ') || (!IsPlace(c) && pattern_.contains(c));
        // A character is tried as a place first, so a literal is skipped only when the next place
        // refuses it.
        if (entered.size() < capacity_ && Takes(places_[entered.size()], c)) {
            entered += places_[entered.size()] == QLatin1Char('A') ? c.toUpper() : c;
            if (i < pos)
                ++beforePos;
        } else if (!literal) {
            // With "99/99", the input "12345" fails at "5" because all four places are full.
            return false; // a character no place takes, or one too many
        }
    }
    return true;
}

QString PatternValidator::Entered(const QString& text) const
{
    QString entered;
    int before = 0;
    // Unreadable text comes back as it is.
    return Read(text, 0, entered, before) ? entered : text;
}

QString PatternValidator::Lay(const QString& entered) const
{
    QString out;
    qsizetype next = 0;
    for (const QChar c : pattern_) {
        if (next >= entered.size())
            break;
        // With "99/99", "1234" is laid as "12/34", and "123" as "12/3".
        out += IsPlace(c) ? entered[next++] : c;
    }
    return out;
}

QString PatternValidator::Placeholder() const
{
    QString out = pattern_;
    for (QChar& c : out)
        if (IsPlace(c))
            c = QLatin1Char('_');
    return out;
}

QValidator::State PatternValidator::validate(QString& input, int& pos) const
{
    QString entered;
    int before = 0;
    if (!Read(input, pos, entered, before))
        return Invalid;
    input = Lay(entered);
    // The caret goes right after the character it followed, past any literal
    // laid in before it; at the start when it preceded every character.
    int caret = 0;
    // The laid text is a prefix of the pattern, so its indices match the pattern's. For "12/3"
    // with three characters before the caret, the count passes the "/" and stops at 4.
    for (int seen = 0; caret < input.size() && seen < before; ++caret)
        if (IsPlace(pattern_[caret]))
            ++seen;
    pos = caret;
    return Acceptable;
}
