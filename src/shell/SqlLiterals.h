#pragma once

#include "shell/TDateTime.h"

#include <QString>

// The only way values enter SQL text: quoted and escaped text, unquoted
// numbers, 'yyyy-mm-dd' dates, and NULL for blanks, zeros and unset dates.
QString SqlText(const QString& text);       // 'it''s'; Null when the trimmed text is empty
QString SqlFlag(bool flag);                 // 'S' / 'N'
QString SqlInteger(int value);              // Null for 0
QString SqlInt64(qint64 value);             // Null for 0
QString SqlNumber(double value);            // shortest form, "." decimal point; Null for 0
QString SqlDate(TDateTime date, bool dateOnly = true, bool withMilliseconds = false);  // NULL when not above the null date
QString SqlAmount(double value);            // two decimals, "." decimal point: 1234.50
// A number kept as digit text (inscriptions, postal codes, telephones),
// written unquoted without its leading zeros; Null when it holds no digit.
QString SqlDigits(const QString& digits);
