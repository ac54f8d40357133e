/*
 * Converts between the texts of forms and files and numbers. Readers give 0 for text they cannot
 * take. The validating ones first clear the shared ConversionError slot, then set "0011" with the
 * text when AllDigits rejects it. Every amount writer goes through SplitCents and so AmountCents,
 * which raises EConvertError instead of writing an invented value. The padding and mask helpers
 * keep no state.
 */
#include "shell/Conversions.h"

#include "shell/ConversionError.h"
#include "shell/Cp1252.h"
#include "shell/TextChecks.h"

#include <QLocale>

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Repeated multiplication by 10; an n of 0 or less gives 1.
double Pow10(int n)
{
    double p = 1.0;
    for (int i = 0; i < n; ++i)
        p *= 10.0;
    return p;
}

// Whether the text is a plain decimal number: an optional sign, digits with
// at most one decimal point (digits on at least one side), an optional
// exponent. No "nan", "inf", "infinity", hexadecimal or blanks inside.
bool IsDecimalNumberText(const QString& t)
{
    qsizetype i = 0;
    const qsizetype n = t.size();
    const auto digit = [&](qsizetype at) { return at < n && t[at] >= QLatin1Char('0') && t[at] <= QLatin1Char('9'); };
    const auto sign = [&](qsizetype at) { return at < n && (t[at] == QLatin1Char('+') || t[at] == QLatin1Char('-')); };
    if (sign(i))
        ++i;
    qsizetype digits = 0;
    for (; digit(i); ++i)
        ++digits;
    // A point may end the digits ("5.") or start them (".5"); a lone "." has no digits and is
    // refused.
    if (i < n && t[i] == QLatin1Char('.'))
        for (++i; digit(i); ++i)
            ++digits;
    if (digits == 0)
        return false;
    // An exponent needs a digit after its optional sign: "1e+5" passes, "1e" and "1e+" do not.
    if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        ++i;
        if (sign(i))
            ++i;
        if (!digit(i))
            return false;
        while (digit(i))
            ++i;
    }
    return i == n;
}

QString ValueText(double value)
{
    // Seventeen significant digits, so the message shows the value closely enough to tell doubles
    // apart.
    return QString::number(value, 'g', 17);
}

}  // namespace

qint64 AmountCents(double value)
{
    if (!std::isfinite(value))
        throw EConvertError(QStringLiteral("Valor monetário inválido: ") + ValueText(value));
    // Rounded on the exact decimal value of the double, halves away from
    // zero: 0.125 gives 13 cents, while 2.005, stored as 2.00499999..., gives
    // 200. The largest double needs 309 digits before the point.
    char buffer[400];
    // The magnitude with 40 decimals, so three decimals always follow the point; the sign is put
    // back at the end.
    std::snprintf(buffer, sizeof buffer, "%.40f", std::fabs(value));
    const QString text = QString::fromLatin1(buffer);
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    constexpr qint64 kLargest = std::numeric_limits<qint64>::max();
    bool fits = dot > 0 && dot <= 18;  // 19 digits before the point are already too many cents
    const qint64 whole = fits ? text.left(dot).toLongLong(&fits) : 0;
    // Example: 1.375 is exact in binary, so cents "37" with third decimal "5" gives 38 and a total
    // of 138. A 99 that rounds up becomes 100 and carries into the whole part through the total.
    int cents = text.mid(dot + 1, 2).toInt();
    if (text.at(dot + 3) >= QLatin1Char('5'))
        ++cents;
    // Tests whole * 100 + cents against the qint64 maximum without overflowing during the test.
    if (!fits || whole > (kLargest - cents) / 100)
        throw EConvertError(QStringLiteral("Valor monetário fora do limite: ") + ValueText(value));
    const qint64 total = whole * 100 + cents;
    return value < 0 ? -total : total;
}

namespace {

// Sign, whole part and cents of an amount rounded to the cent.
void SplitCents(double value, bool& negative, qint64& whole, int& cents)
{
    const qint64 total = AmountCents(value);
    negative = total < 0;
    const qint64 magnitude = negative ? -total : total;
    whole = magnitude / 100;
    cents = static_cast<int>(magnitude % 100);
}

QString LayIntoMask(const QString& digits, const QString& mask)
{
    QString out;
    int next = 0;
    for (const QChar m : mask) {
        if (m == QLatin1Char('0'))
            out += next < digits.size() ? digits[next++] : QLatin1Char(' ');
        else
            out += m;
    }
    return out;
}

}  // namespace

double ParseNumber(const QString& text)
{
    // Dots count as thousands separators and go first: "1.234,56" becomes "1234.56" and reads
    // 1234.56, but "1.5" reads 15.
    QString t = RemoveDots(text).trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (!IsDecimalNumberText(t))
        return 0.0;
    bool ok = false;
    // The C locale reads "." as the decimal point whatever the system's locale is.
    const double v = QLocale::c().toDouble(t, &ok);
    // "1e999" is written like a number but is none: it would come back as an
    // infinity, which no amount can hold.
    return ok && std::isfinite(v) ? v : 0.0;
}

int ToInt(const QString& text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    // Any text that toInt refuses, including values out of int range, reads 0. So 0 cannot tell a
    // bad text from a real zero.
    return ok ? v : 0;
}

qint64 ToInt64(const QString& text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

int ValidatedInt(const QString& text)
{
    // Clearing first means an error left by an earlier call never survives a success.
    ConversionError().Clear();
    if (AllDigits(text))
        return ToInt(text);
    ConversionError().Set(QStringLiteral("0011"), text);
    return 0;
}

double ValidatedNumber(const QString& text)
{
    ConversionError().Clear();
    if (AllDigits(text))
        return ParseNumber(text);
    ConversionError().Set(QStringLiteral("0011"), text);
    return 0.0;
}

double ParseFixedAmount(const QString& text)
{
    ConversionError().Clear();
    const QString high = text.left(10);
    const QString low = text.mid(10, 5);
    if (!AllDigits(high) || !AllDigits(low)) {
        ConversionError().Set(QStringLiteral("0011"), text);
        return 0.0;
    }
    // Example: "000000001200050" gives high 12 and low 50, so 12 x 1000 + 0.5 = 12000.5.
    return ParseNumber(high) * 1000.0 + ParseNumber(low) / 100.0;
}

QString DigitsOnly(const QString& text)
{
    QString out;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out += c;
    return out;
}

QString RemoveDots(const QString& text)
{
    QString out = text;
    out.remove(QLatin1Char('.'));
    return out;
}

QString PositiveOrEmpty(const QString& text)
{
    // The text is returned unchanged, blanks included, only when it reads as a number above zero.
    return ToInt64(text) > 0 ? text : QString();
}

QString IntOrText(const QString& text, qint64 value)
{
    return value != 0 ? QString::number(value) : text;
}

QString JoinIntegers(const QList<qint64>& values)
{
    QStringList parts;
    for (const qint64 v : values)
        parts << QString::number(v);
    return parts.join(QLatin1Char(','));
}

qint64 SumOfCodes(const QString& text)
{
    qint64 sum = 0;
    // A character with no Windows-1252 byte counts as "?", because Encode writes it that way.
    for (const char b : cp1252::Encode(text))
        sum += static_cast<unsigned char>(b);
    return sum;
}

QString FirstChar(const QString& text)
{
    return text.isEmpty() ? QStringLiteral(" ") : text.left(1);
}

double Truncate(double value, int decimals)
{
    const double p = Pow10(decimals);
    const double v = value * p;
    char buffer[64];
    // Example: 1.239 with 2 decimals gives v near 123.9, printed "123.9". Keeping 123 returns
    // 1.23, and -1.239 gives -1.23.
    std::snprintf(buffer, sizeof buffer, "%.15g", v);
    const QString text = QString::fromLatin1(buffer);
    // Exponent notation, "nan" and "inf" have no plain whole part to cut at the point.
    if (text.contains(QLatin1Char('e')) || text.contains(QLatin1Char('n')) || text.contains(QLatin1Char('i')))
        return std::trunc(v) / p;  // beyond 15 digits there is no fraction left to cut
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    const qint64 whole = (dot < 0 ? text : text.left(dot)).toLongLong();
    return static_cast<double>(whole) / p;
}

QString FormatAmount(double value)
{
    bool negative = false;
    qint64 whole = 0;
    int cents = 0;
    SplitCents(value, negative, whole, cents);
    QString digits = QString::number(whole);
    // Puts a dot every three digits from the right, never in front: 1234567 becomes "1.234.567",
    // and 123 stays as it is.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char('.'));
    return (negative ? QStringLiteral("-") : QString()) + digits + QLatin1Char(',') +
           QString::number(cents).rightJustified(2, QLatin1Char('0'));
}

QString FormatPlainAmount(double value)
{
    bool negative = false;
    qint64 whole = 0;
    int cents = 0;
    SplitCents(value, negative, whole, cents);
    return (negative ? QStringLiteral("-") : QString()) + QString::number(whole) + QLatin1Char('.') +
           QString::number(cents).rightJustified(2, QLatin1Char('0'));
}

QString Format12(qint64 value)
{
    return QString::number(value).rightJustified(12, QLatin1Char('0'));
}

QString PadLeftZeros(const QString& text, int length)
{
    return text.rightJustified(length, QLatin1Char('0'));
}

QString PadBlanks(const QString& text, int length, bool left)
{
    return PadChar(text, QLatin1Char(' '), length, left);
}

QString PadChar(const QString& text, QChar fill, int length, bool left)
{
    // A text that is too long is cut to its first characters, whichever side would pad.
    if (text.size() >= length)
        return text.left(length);
    return left ? text.rightJustified(length, fill) : text.leftJustified(length, fill);
}

QString ReplaceAll(const QString& text, const QString& value, const QStringList& list, int mode)
{
    QString out = text;
    if (mode == 1) {
        for (const QString& item : list)
            if (!item.isEmpty())
                out.replace(item, value);
        return out;
    }
    // Any mode other than 1 works as mode 0. Example: "? e ?" with value "?" and list {"A", "B"}
    // gives "A e B". Items left over once the value is gone are ignored.
    for (const QString& item : list) {
        const qsizetype at = out.indexOf(value);
        if (at < 0 || value.isEmpty())
            break;
        out.replace(at, value.size(), item);
    }
    return out;
}

QString FormatCnpj(const QString& text)
{
    // The digits are padded to 14 with zeros. A longer digit text is not cut here, and LayIntoMask
    // uses only its first 14 digits.
    return LayIntoMask(PadLeftZeros(DigitsOnly(text), 14), QStringLiteral("00.000.000/0000-00"));
}

QString FormatPis(const QString& text)
{
    // Text that IsBlank accepts gives an empty result instead of a mask of zeros.
    if (IsBlank(text))
        return QString();
    return LayIntoMask(PadLeftZeros(DigitsOnly(text), 11), QStringLiteral("000.00000.00-0"));
}

QString ApplyMask(const QString& digits, const QString& kind)
{
    // The kind must match exactly, in capitals; any other kind returns the digits as given.
    if (kind == QStringLiteral("CNPJ"))
        return LayIntoMask(digits, QStringLiteral("00.000.000/0000-00"));
    if (kind == QStringLiteral("PIS"))
        return LayIntoMask(digits, QStringLiteral("000.00000.00-0"));
    return digits;
}
