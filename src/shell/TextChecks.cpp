/*
 * Character-level tests on texts stored as Windows-1252: small helpers for ASCII digits, letters
 * and one-character texts, the upper-casing and trimming that keep a text inside the code page,
 * and the field rules built on them. ValidName and NoRepeatedRun trim and upper-case through these
 * helpers before testing. A character the code page lacks is therefore judged as it stands rather
 * than mapped into A-Z.
 */
#include "shell/TextChecks.h"

#include "shell/Cp1252.h"

namespace {

bool IsAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool IsAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

// True only when the size is exactly length and every character is c, so AllZeros("000", 4) is
// false.
bool AllOf(const QString& text, int length, QChar c)
{
    if (text.size() != length)
        return false;
    for (const QChar x : text)
        if (x != c)
            return false;
    return true;
}

}  // namespace

QChar UpperSingleByte(QChar c)
{
    const QChar upper = c.toUpper();  // simple mapping: one character for one
    // The capital is used only when it differs and both forms are in the code page. QChar::toUpper
    // maps one UTF-16 unit to one, so the length never changes.
    if (upper == c || !cp1252::Representable(QString(c)) || !cp1252::Representable(QString(upper)))
        return c;
    return upper;
}

QString UpperSingleByte(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        c = UpperSingleByte(c);
    return out;
}

QString TrimSingleByte(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    // Everything at or below U+0020 counts as blank, control characters included. Characters above
    // it, such as U+00A0, are kept.
    while (from < to && text[from].unicode() <= 0x20)
        ++from;
    while (to > from && text[to - 1].unicode() <= 0x20)
        --to;
    return text.mid(from, to - from);
}

bool AllDigits(const QString& text)
{
    for (const QChar c : text)
        if (!IsAsciiDigit(c))
            return false;
    return true;
}

bool LettersAndBlanks(const QString& text)
{
    for (const QChar c : text)
        if (!IsAsciiLetter(c) && c != QLatin1Char(' '))
            return false;
    return true;
}

bool AllZeros(const QString& text, int length)
{
    return AllOf(text, length, QLatin1Char('0'));
}

bool AllNines(const QString& text, int length)
{
    return AllOf(text, length, QLatin1Char('9'));
}

bool AllSameChar(const QString& text)
{
    for (const QChar c : text)
        if (c != text[0])
            return false;
    return true;
}

bool IsBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

bool NoDoubleBlanks(const QString& text)
{
    return !text.contains(QStringLiteral("  "));
}

bool NoRepeatedRun(const QString& text)
{
    const QString t = TrimSingleByte(text);
    if (t.isEmpty())
        return true;
    // Example: "aA" upper-cases to "AA", every character matches first, and the result is false.
    // "ab" returns true at its second character.
    const QChar first = UpperSingleByte(t[0]);
    for (const QChar c : t)
        if (UpperSingleByte(c) != first)
            return true;
    return false;
}

bool ValidName(const QString& text)
{
    // The leading blank is refused on the raw text, because the trimming below would hide it.
    if (text.isEmpty() || text[0] == QLatin1Char(' '))
        return false;
    // Judged character by character on the single-byte text: "STRAßE" must
    // not become "STRASSE", nor "FIDELıS" "FIDELIS", and pass here only to
    // be refused by the database at the save.
    const QString t = UpperSingleByte(TrimSingleByte(text));
    if (t.isEmpty())
        return false;  // nothing but control characters
    for (const QChar c : t)
        if (!(c >= QLatin1Char('A') && c <= QLatin1Char('Z')) && !IsAsciiDigit(c) && c != QLatin1Char(' '))
            return false;
    return NoRepeatedRun(t) && NoDoubleBlanks(t);
}

bool HasTwoWords(const QString& text)
{
    const qsizetype first = text.indexOf(QLatin1Char(' '));
    // indexOf gives -1 when there is no blank, so "A BC" is refused here too. Example: for "AB
    // CD", first is 2 and last is 2, and 5-2-1=2 passes. Only the part after the last blank is
    // measured.
    if (first < 2)
        return false;  // no blank, or a first part shorter than 2
    const qsizetype last = text.lastIndexOf(QLatin1Char(' '));
    return text.size() - last - 1 >= 2;
}

bool AreaCodeAllowed(const QString& text)
{
    const QString trimmed = text.trimmed();
    bool ok = !trimmed.isEmpty() && AllDigits(trimmed);
    // toInt fails for a digit run beyond int's range, which then counts as "0000". Example: "61"
    // becomes "0061" with two zeros and passes; "100" becomes "0100" with three zeros and fails.
    const int value = ok ? trimmed.toInt(&ok) : 0;
    // The whole number, four digits at least: 100023 holds three zeros even
    // though its last four digits hold two.
    const QString digits = ok ? QString::number(value).rightJustified(4, QLatin1Char('0')) : QStringLiteral("0000");
    return digits.count(QLatin1Char('0')) <= 2;
}

bool ContainsAfterStart(const QString& text, const QString& part)
{
    // indexOf is -1 when the part is absent and 0 when the text starts with it. Both are refused,
    // even if the part occurs again later.
    return text.indexOf(part) > 0;
}

bool AllowedKey(QChar key)
{
    return IsAsciiDigit(key) || key == QChar(8) || key == QChar(9);
}
