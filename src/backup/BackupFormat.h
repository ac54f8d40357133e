#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class TDataSet;
class TDBUtils;

// The two forms of a backup's table files, read and written here without the
// database: the current form (one INSERT statement per row) and the older
// comma-separated form. An archive is outside input, so a row is never run as
// it stands: it is parsed into column names and values, every value is checked
// against the column's type, and the statement is written anew with literal
// writers. A row that does not parse is refused with the reason.
namespace backup {

enum class ColumnKind { Integer, Decimal, Float, Text, Date, Time, Timestamp, Boolean };

struct TColumn {
    QString name;
    ColumnKind kind = ColumnKind::Text;
    int decimals = 0; // of an exact numeric (NUMERIC(18,2): 2)
};
using TColumns = std::vector<TColumn>;

// The columns a backup carries for a table, in their order in the table:
// large objects, arrays and computed columns are left out.
TColumns TableColumns(TDBUtils& db, const QString& table);

// One value as a row gives it.
struct TValue {
    enum class Kind { Null, Number, Text, Boolean };
    Kind kind = Kind::Null;
    QString text; // the number's digits, or the text itself
};

struct TRow {
    QStringList columns;
    std::vector<TValue> values;
};

// --- Current form ---------------------------------------------------------

// The line of the current row of a result set: "INSERT INTO T (A, B) VALUES
// (1, 'x');". Texts are quoted with their quotes doubled; a line break in a
// text is written as "' || ASCII_CHAR(13) || '" so that each row stays one
// line and still reads as SQL. Dates 'mm/dd/yyyy', times 'hh:mm:ss',
// timestamps 'mm/dd/yyyy hh:mm:ss' (with ".zzz" when the time has
// milliseconds), numbers with ".".
QString InsertLine(const QString& table, const TColumns& columns, const TDataSet& rows);

// Parses a line of the current form for the table; nullopt with the reason
// when the line is not an INSERT of that table with literal values only.
std::optional<TRow> ParseInsertLine(const QString& line, const QString& table, QString& error);

// --- Older comma-separated form -------------------------------------------

// Old column names replaced by the current ones, for the table.
QString CurrentColumnName(const QString& table, const QString& oldName);
// Line 1: the column names, each in single quotes, separated by commas.
std::optional<QStringList> ParseOldHeader(const QString& line, const QString& table, QString& error);
// A row: values separated by commas, empty meaning null, texts in single
// quotes (a quote inside doubled), numbers with ".".
std::optional<std::vector<TValue>> ParseOldLine(const QString& line, QString& error);
// A day number of the older form (days from 01/01/1900, the time of day as
// the fraction) as a date literal 'yyyy-mm-dd', or, when it has a fraction,
// a date-time literal 'yyyy-mm-dd hh:mm:ss'; nullopt when not a day number.
std::optional<QString> DayNumberLiteral(const QString& text);

// --- Statements -----------------------------------------------------------

// The INSERT statement of a parsed row, every value checked against its
// column's type and written with the literal writers. With dayNumbers, a
// number given for a date or timestamp column is a day number of the older
// form. Empty, with the reason, when a column is unknown or repeated, the
// values do not match the columns, or a value does not fit its column.
QString InsertStatement(const QString& table, const TColumns& columns, const TRow& row, bool dayNumbers,
                        QString& error);

// A text as an SQL literal exactly as it is (blanks stay blanks).
QString SqlExactText(const QString& text);

} // namespace backup
