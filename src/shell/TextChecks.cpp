#include "shell/TextChecks.h"

namespace {

bool IsAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool IsAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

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
    const QString t = text.trimmed().toUpper();
    if (t.isEmpty())
        return true;
    return !AllSameChar(t);
}

bool ValidName(const QString& text)
{
    if (text.isEmpty() || text[0] == QLatin1Char(' '))
        return false;
    const QString t = text.trimmed().toUpper();
    for (const QChar c : t)
        if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != QLatin1Char(' '))
            return false;
    return NoRepeatedRun(t) && NoDoubleBlanks(t);
}

bool HasTwoWords(const QString& text)
{
    const qsizetype first = text.indexOf(QLatin1Char(' '));
    if (first < 2)
        return false;  // no blank, or a first part shorter than 2
    const qsizetype last = text.lastIndexOf(QLatin1Char(' '));
    return text.size() - last - 1 >= 2;
}

bool ContainsAfterStart(const QString& text, const QString& part)
{
    return text.indexOf(part) > 0;
}

bool AllowedKey(QChar key)
{
    return IsAsciiDigit(key) || key == QChar(8) || key == QChar(9);
}
