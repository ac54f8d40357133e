#pragma once

#include "shell/TDateTime.h"

#include <QString>

// Date texts of forms and files and the program-wide date rules.

// order 0: day, month, year; order 1: "yyyymmdd". "00/00/0000" (all zeros)
// gives the null date; anything that is not a calendar date of 8 digits the
// invalid date.
TDateTime ParseDate(const QString& text, int order = 0);
// The "dd/mm/yyyy" text the parser works from.
QString NormalizeDateText(const QString& text, int order = 0);
// "dd/mm/yyyy"; the null date shows as "00/00/0000".
QString FormatDate(TDateTime date);
// "dd/mm/yyyy", or empty when DateValidity is not 0.
QString DateToText(TDateTime date);
// The date in the pattern when above 0; otherwise empty (blank) or "00000000".
QString DateTextOrZeros(const QString& pattern, TDateTime date, bool blank);
// 0 usable (or the null date), 1 invalid, 2 before 1900 or 01/01/1900.
int DateValidity(TDateTime date);
// Clears the conversion error; see the implementation for the outcomes.
QString CheckDateText(const QString& text, int order = 0);
// Shows prefix + code through the message catalogue and returns false when the
// field is empty (and an empty-code is given) or not a date.
bool CheckDateField(const QString& text, const QString& prefix, const QString& codeWhenEmpty,
                    const QString& codeWhenInvalid);
// The database engine's clock.
TDateTime ServerNow(bool withTime);
int MonthsBetween(TDateTime a, TDateTime b);
bool IsBusinessDay(TDateTime date);
// Payment dates a collection movement may use: from day 10 of the month of the
// pro-rata table's payment date to day 9 of the following month. With no
// pro-rata row no date is allowed.
bool PaymentDateAllowed(TDateTime date);
// Style 1: "min à max"; style 0: "(entre min e max)".
QString PaymentRangeText(int style);
// "3.3.15 " and, with the date, " - dd/mm/yyyy".
QString VersionText(bool withDate);
