#pragma once

#include "shell/TDateTime.h"

#include <QString>

// The only way values enter SQL text: quoted and escaped text, unquoted
// numbers, 'yyyy-mm-dd' dates, and NULL for blanks, zeros and unset dates.
// A number that is not finite, or an amount that does not fit in 64-bit
// cents, raises EConvertError (ConversionError.h): the statement is never
// built, so the operation's transaction guard rolls back and nothing invented
// (0.00, 0.01) is stored.
QString SqlText(const QString& text);       // 'it''s'; Null when the trimmed text is empty
QString SqlFlag(bool flag);                 // 'S' / 'N'
QString SqlInteger(int value);              // Null for 0
QString SqlInt64(qint64 value);             // Null for 0
QString SqlNumber(double value);            // shortest form, "." decimal point; Null for 0; raises for NaN/inf
// NULL when not above the null date; the date is always the day part (see
// TDateTime::ToDateTime). Raises EConvertError for the invalid date (-600000,
// text that was no date) and for a value that is not finite.
QString SqlDate(TDateTime date, bool dateOnly = true, bool withMilliseconds = false);
QString SqlAmount(double value);            // two decimals, "." decimal point: 1234.50; raises as AmountCents
// A number kept as digit text (inscriptions, postal codes, telephones),
// written unquoted without its leading zeros; Null when it holds no digit;
// raises EConvertError when the digits do not fit in 64 bits.
QString SqlDigits(const QString& digits);
