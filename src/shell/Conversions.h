#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Conversions between the texts of the forms and files and the numbers the
// program works with. Reading never raises: a bad text gives 0 (and, for the
// validating ones, "0011" in the conversion error slot). Writing an amount
// raises EConvertError (ConversionError.h) for a value that is not a finite
// number or does not fit in 64-bit cents: such a value is a fault upstream,
// and no text written for it (0.00, 0.01) would be the truth.

// Removes every "." and reads the rest with "," as decimal separator: an
// optional sign, digits with one decimal separator, an optional exponent.
// Anything else ("nan", "inf", "0x1p3", "1e999") is not a number and gives 0.
double ParseNumber(const QString& text);
int ToInt(const QString& text);
qint64 ToInt64(const QString& text);
// Like ToInt/ParseNumber for all-digit text; else 0 with "0011" and the text.
int ValidatedInt(const QString& text);
double ValidatedNumber(const QString& text);
// Fifteen digits read as an amount in cents: characters 1-10 x 1000 plus
// characters 11-15 / 100.
double ParseFixedAmount(const QString& text);

QString DigitsOnly(const QString& text);
QString RemoveDots(const QString& text);
QString PositiveOrEmpty(const QString& text);
QString IntOrText(const QString& text, qint64 value);
QString JoinIntegers(const QList<qint64>& values);
// Sum of the Windows-1252 codes of the characters.
qint64 SumOfCodes(const QString& text);
QString FirstChar(const QString& text);

// The system's one truncation rule: v = x * 10^n in double precision, written
// with at most 15 significant digits, the digits before the decimal separator
// kept and divided by 10^n. So 0.29 x 100 (28.999999999999996) gives 0.29,
// and negative values go towards zero.
double Truncate(double value, int decimals);

// The amount in cents, rounded to the nearest cent on the exact decimal value
// of the double (half away from zero, as amounts are printed: 2.005, stored
// as 2.00499..., gives 200). Raises EConvertError for NaN, an infinity or an
// amount of 2^63 cents or more (either sign). Every amount writer below goes
// through it.
qint64 AmountCents(double value);
// "#,##0.00" with "." for thousands and "," for decimals: 1234.56 -> "1.234,56".
// Raises as AmountCents.
QString FormatAmount(double value);
// "0.00" with "." as decimal point, rounded as AmountCents (and raising as it).
QString FormatPlainAmount(double value);
QString Format12(qint64 value);
QString PadLeftZeros(const QString& text, int length);
QString PadBlanks(const QString& text, int length, bool left);
QString PadChar(const QString& text, QChar fill, int length, bool left);
// Mode 1: every occurrence of each list item becomes the value. Mode 0: for
// each list item in order, the first occurrence of the value becomes the item.
QString ReplaceAll(const QString& text, const QString& value, const QStringList& list, int mode);
QString FormatCnpj(const QString& text);
QString FormatPis(const QString& text);
// Lays the digits into "00.000.000/0000-00" (kind "CNPJ") or "000.00000.00-0"
// ("PIS") from the left; missing digits leave blanks.
QString ApplyMask(const QString& digits, const QString& kind);
