/*
 * Converts date texts typed in forms and files to TDateTime and back, grades dates by the
 * program's rules, and answers date questions from the database. Text is first brought to a fixed
 * "dd/mm/yyyy" shape by NormalizeDateText, then parsed digit by digit by DateOfText. ParseDate
 * turns that into the null date, a date or the invalid date. CheckDateText and CheckDateField
 * report through the shared conversion error slot and the message catalogue. The database
 * functions use the global Db() object for the engine clock, the business-day table, the pro-rata
 * payment window and the system version.
 */
#include "shell/Dates.h"

#include "db/unTDBUtils.h"
#include "shell/ConversionError.h"
#include "shell/Exceptions.h"
#include "shell/Conversions.h"
#include "shell/Messages.h"
#include "shell/SqlLiterals.h"
#include "shell/TextChecks.h"
#include "shell/unGlobal.h"

namespace {

using global::Db;

// "dd/MM/yyyy" with every digit in place, read by hand: the date parser of
// the library costs more than the rest of a file's checks.
QDate DateOfText(const QString& ddmmyyyy)
{
    // Only the exact 10-character shape passes; a part that NormalizeDateText padded with spaces
    // keeps the length but fails in the digit loop below.
    if (ddmmyyyy.size() != 10 || ddmmyyyy.at(2) != QLatin1Char('/') || ddmmyyyy.at(5) != QLatin1Char('/'))
        return {};
    const auto number = [&ddmmyyyy](int first, int length) {
        int n = 0;
        for (int i = first; i < first + length; ++i) {
            const QChar c = ddmmyyyy.at(i);
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return -1;
            n = n * 10 + (c.unicode() - '0');
        }
        return n;
    };
    // Out-of-range values such as month 13 or day 32 pass these checks and are left to QDate,
    // which gives an invalid date for them; year 0 is refused here.
    const int day = number(0, 2);
    const int month = number(3, 2);
    const int year = number(6, 4);
    if (day < 0 || month < 0 || year <= 0)
        return {};
    return QDate(year, month, day);
}

// Day 10 of the date's month and day 9 of the following month.
std::pair<QDate, QDate> PaymentWindow(const QDate& month)
{
    // Starting from day 1 keeps addMonths from clamping a day such as 31. For March 2024: the 1st
    // plus 9 days is 10/03/2024, and 1 April plus 8 days is 09/04/2024.
    const QDate first(month.year(), month.month(), 1);
    return {first.addDays(9), first.addMonths(1).addDays(8)};
}

}  // namespace

QString NormalizeDateText(const QString& text, int order)
{
    const QString d = DigitsOnly(text);
    QString day, month, year;
    // With d as "20241225" and order 1, the eight-digit branch gives "25/12/2024"; order 0 reads
    // "25122024" from the front into the same text.
    if (order == 1 && d.size() == 10) {
        day = d.mid(5, 2);
        month = d.mid(3, 2);
        year = d.left(4);
    } else if (order == 1 && d.size() == 8) {
        day = d.mid(6, 2);
        month = d.mid(4, 2);
        year = d.left(4);
    } else {
        day = d.left(2);
        month = d.mid(2, 2);
        year = d.mid(4, 4);
    }
    // Each part is right-padded with spaces to its width, so short input still yields ten
    // characters: d as "2512" with order 0 gives "25/12/    ", which DateOfText then rejects.
    return day.leftJustified(2, QLatin1Char(' ')) + QLatin1Char('/') + month.leftJustified(2, QLatin1Char(' ')) +
           QLatin1Char('/') + year.leftJustified(4, QLatin1Char(' '));
}

TDateTime ParseDate(const QString& text, int order)
{
    const QString normal = NormalizeDateText(text, order);
    // A part counts as zero when, with spaces removed, it is empty or all zeros, so empty text
    // gives the null date rather than the invalid one.
    const auto zeros = [](QString part) {
        part.remove(QLatin1Char(' '));
        return part.isEmpty() || AllZeros(part, static_cast<int>(part.size()));
    };
    if (zeros(normal.mid(0, 2)) && zeros(normal.mid(3, 2)) && zeros(normal.mid(6, 4)))
        return TDateTime::Null();
    const QDate date = DateOfText(normal);
    if (date.isValid() && DigitsOnly(normal).size() > 7)
        return TDateTime::FromDate(date);
    return TDateTime::Invalid();
}

QString FormatDate(TDateTime date)
{
    if (date.IsNull())
        return QStringLiteral("00/00/0000");
    return date.Format(QStringLiteral("dd/MM/yyyy"));
}

int DateValidity(TDateTime date)
{
    if (date.IsNull())
        return 0;
    if (date.IsInvalid())
        return 1;
    const QDate d = date.Date();
    // A date whose text would not read back (no four-digit year) is no date.
    if (!d.isValid() || d.year() < 1 || d.year() > 9999)
        return 1;
    // Year 1900 passes except its first day: 02/01/1900 gives 0, while 01/01/1900 and 31/12/1899
    // give 2.
    if (d.year() < 1900 || d == QDate(1900, 1, 1))
        return 2;
    return 0;
}

QString DateToText(TDateTime date)
{
    // Because DateValidity returns 0 for the null date, that date comes back as "00/00/0000", not
    // as empty text.
    return DateValidity(date) == 0 ? FormatDate(date) : QString();
}

QString DateTextOrZeros(const QString& pattern, TDateTime date, bool blank)
{
    if (date.Value() > 0)
        return date.Format(pattern);
    return blank ? QString() : QStringLiteral("00000000");
}

// Text of 7 characters or fewer is no date at all (the null date's text). A
// text that is not a date comes back as "1" and, like any text that is not
// made of digits and separators, sets "0212" in the conversion error slot, so
// that a field check never lets it through.
QString CheckDateText(const QString& text, int order)
{
    // Cleared first so that a caller such as CheckDateField reads only this call's outcome through
    // Failed().
    ConversionError().Clear();
    const QString trimmed = text.trimmed();
    const QString nullText = FormatDate(TDateTime::Null());
    if (trimmed.size() <= 7)
        return nullText;
    // The separators are stripped only to test for digits; order 1 still parses the trimmed text
    // with them in place.
    QString bare = trimmed;
    for (const QChar sep : {QLatin1Char('/'), QLatin1Char('-'), QLatin1Char('.'), QLatin1Char(' ')})
        bare.remove(sep);
    if (!AllDigits(bare)) {
        ConversionError().Set(QStringLiteral("0212"), text);
        return nullText;
    }
    QString result;
    // Order 1 returns the parsed date reformatted; order 0 returns the normalized text itself,
    // e.g. "25-12-2024" gives bare "25122024" and then "25/12/2024".
    if (order == 1) {
        const TDateTime d = ParseDate(trimmed, 1);
        result = d.IsSet() ? FormatDate(d) : QStringLiteral("1");
    } else {
        const QString masked = NormalizeDateText(bare, 0);
        result = DateOfText(masked).isValid() ? masked : QStringLiteral("1");
    }
    // An all-zero date such as "00/00/0000" with order 0 ends here as "1" with the error set,
    // because DateOfText refuses year 0.
    if (result == QStringLiteral("1"))
        ConversionError().Set(QStringLiteral("0212"), text);
    return result;
}

bool CheckDateField(const QString& text, const QString& prefix, const QString& codeWhenEmpty,
                    const QString& codeWhenInvalid)
{
    // Text with no digits at all is treated as an empty field, whatever else it holds.
    if (!DigitsOnly(text).isEmpty()) {
        // The returned text is dropped; only the error slot decides, and order 0 is always used.
        CheckDateText(text, 0);
        if (ConversionError().Failed()) {
            ShowMessageCode(prefix + codeWhenInvalid, DialogKind::Error);
            return false;
        }
        return true;
    }
    if (!codeWhenEmpty.isEmpty()) {
        ShowMessageCode(prefix + codeWhenEmpty, DialogKind::Error);
        return false;
    }
    return true;
}

TDateTime ServerNow(bool withTime)
{
    // Firebird's rdb$database holds a single row, so the select yields exactly one row to read.
    auto rows = Db().Select(QStringLiteral("Select current_timestamp AS DATA from rdb$database"));
    rows->First();
    const TDateTime now = rows->FieldByName(QStringLiteral("DATA")).AsDateTime();
    return withTime ? now : now.DateOnly();
}

int MonthsBetween(TDateTime a, TDateTime b)
{
    const QDate da = a.Date();
    const QDate db = b.Date();
    // Only year and month count: 31/03/2024 against 01/02/2024 gives 1, and 01/01/2025 against
    // 31/12/2024 also gives 1; the result is negative when a is earlier.
    return (da.year() - db.year()) * 12 + da.month() - db.month();
}

bool IsBusinessDay(TDateTime date)
{
    // A date is a business day only when the table holds a row for it; a date absent from the
    // table counts as not one.
    return !Db().Select(QStringLiteral("SELECT DT_UTIL AS DATA FROM QDVTBT15_DIA_UTIL WHERE DT_UTIL = ") +
                        SqlDate(date, true))
                ->IsEmpty();
}

bool PaymentDateAllowed(TDateTime date)
{
    auto rows = Db().Select(QStringLiteral("SELECT DT_RECOLHIMENTO_PRORATA FROM QDVTBT18_INDICE_PRORATA "));
    if (rows->IsEmpty())
        return false;  // no pro-rata table: no payment date can be priced
    rows->First();
    // The first row the engine returns is used; the query has no ORDER BY.
    const TDateTime month = rows->FieldByName(QStringLiteral("DT_RECOLHIMENTO_PRORATA")).AsDateTime();
    if (!month.IsSet() || !date.IsSet())
        return false;
    // For a pro-rata date in March 2024, dates from 10/03/2024 through 09/04/2024 are allowed,
    // both ends included.
    const auto [from, to] = PaymentWindow(month.Date());
    const QDate d = date.Date();
    return d >= from && d <= to;
}

QString PaymentRangeText(int style)
{
    // MIN and MAX always give one row, holding NULLs when the table is empty, so First needs no
    // emptiness check.
    auto rows = Db().Select(QStringLiteral(
        " SELECT MIN(DT_RECOLHIMENTO_PRORATA) AS MIN_RECOLHIMENTO, MAX(DT_RECOLHIMENTO_PRORATA) AS "
        "MAX_RECOLHIMENTO  FROM qdvtbt18_indice_prorata "));
    rows->First();
    QString minText;
    QString maxText;
    if (rows->FieldByName(QStringLiteral("MIN_RECOLHIMENTO")).IsNull()) {
        // With no pro-rata rows the window is built from the edital date; with neither, both ends
        // show "00/00/0000".
        const TDateTime edital = global::ProRataEditalDate();
        if (edital.IsSet()) {
            const auto [from, to] = PaymentWindow(edital.Date());
            minText = from.toString(QStringLiteral("dd/MM/yyyy"));
            maxText = to.toString(QStringLiteral("dd/MM/yyyy"));
        } else {
            minText = maxText = FormatDate(TDateTime::Null());
        }
    } else {
        minText = FormatDate(rows->FieldByName(QStringLiteral("MIN_RECOLHIMENTO")).AsDateTime());
        maxText = FormatDate(rows->FieldByName(QStringLiteral("MAX_RECOLHIMENTO")).AsDateTime());
    }
    // Any style other than 1 gives the parenthesised form.
    if (style == 1)
        return minText + QStringLiteral(" à ") + maxText;
    return QStringLiteral("(entre ") + minText + QStringLiteral(" e ") + maxText + QStringLiteral(")");
}

QString VersionText(bool withDate)
{
    auto rows = Db().Select(QStringLiteral(
        "SELECT CO_VERSAO_SISTEMA, DT_VERSAO_SISTEMA FROM QDVTBT22_PARAMETRO_SISTEMA ORDER BY DT_VERSAO_SISTEMA DESC"));
    // The newest version row by date comes first; an empty table gives empty text.
    if (rows->IsEmpty())
        return QString();
    rows->First();
    // The trailing space stays even without the date, so with it the text reads e.g. "3.3.15  -
    // 25/12/2024" with two spaces.
    QString text = rows->FieldByName(QStringLiteral("CO_VERSAO_SISTEMA")).AsString().trimmed() + QLatin1Char(' ');
    if (withDate) {
        // A date that DateValidity rejects is left out rather than printed.
        const QString date = DateToText(rows->FieldByName(QStringLiteral("DT_VERSAO_SISTEMA")).AsDateTime());
        if (!date.isEmpty())
            text += QStringLiteral(" - ") + date;
    }
    return text;
}
