/*
 * Writes a table's rows into a file as one INSERT statement per row. Columns reads the engine's
 * catalogue for the table's columns in field-position order, and drops arrays, computed columns
 * and any type it does not map. ExportTableRows selects exactly those columns, and Literal turns
 * each value into SQL text according to its column's kind. The same column list is used in the
 * SELECT and in every INSERT, so field i of a row always matches columns[i]. The text is encoded
 * to Windows-1252 and written through QSaveFile.
 */
#include "files/out/TableExport.h"

#include "db/TDataSet.h"
#include "db/unTDBUtils.h"
#include "shell/Cp1252.h"
#include "shell/SqlLiterals.h"
#include "shell/unGlobal.h"

#include <QLocale>
#include <QSaveFile>
#include <vector>

namespace {

// The engine's field type codes the export tells apart.
enum class ColumnKind { Text, Integer, Scaled, Float, Date, Time, Timestamp };

struct TColumn {
    QString name;
    ColumnKind kind;
};

// Returns the columns in RDB$FIELD_POSITION order, with the table name passed as a literal through
// SqlText; the vector is empty when the table has no column it can export or no such table exists.
std::vector<TColumn> Columns(TDBUtils& db, const QString& table)
{
    auto rows = db.Select(QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, F.RDB$FIELD_SCALE, "
                                         "F.RDB$DIMENSIONS, F.RDB$COMPUTED_BLR "
                                         "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F "
                                         "ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                                         "WHERE RF.RDB$RELATION_NAME = ") +
                          SqlText(table) + QStringLiteral(" ORDER BY RF.RDB$FIELD_POSITION"));
    std::vector<TColumn> columns;
    for (rows->First(); !rows->Eof(); rows->Next()) {
        // Field 3 is RDB$DIMENSIONS and field 4 is RDB$COMPUTED_BLR: a value in either one drops
        // the column.
        if (!rows->Fields(3).IsNull() || !rows->Fields(4).IsNull())
            continue;  // arrays and computed columns
        const int type = rows->Fields(1).AsInteger();
        // A null scale counts as zero, so an INTEGER with scale -2 is Scaled, while one with scale
        // 0 or a null scale is Integer.
        const int scale = rows->Fields(2).IsNull() ? 0 : rows->Fields(2).AsInteger();
        ColumnKind kind;
        switch (type) {
        case 7:   // SMALLINT
        case 8:   // INTEGER
        case 16:  // BIGINT
            kind = scale < 0 ? ColumnKind::Scaled : ColumnKind::Integer;
            break;
        case 10:  // FLOAT
        case 27:  // DOUBLE PRECISION
            kind = ColumnKind::Float;
            break;
        case 12:
            kind = ColumnKind::Date;
            break;
        case 13:
            kind = ColumnKind::Time;
            break;
        case 35:
            kind = ColumnKind::Timestamp;
            break;
        case 14:  // CHAR
        case 37:  // VARCHAR
            kind = ColumnKind::Text;
            break;
        default:
            // This continue applies to the for loop, so the column is skipped before push_back.
            continue;  // large objects and anything else the files do not carry
        }
        columns.push_back({rows->Fields(0).AsString(), kind});
    }
    return columns;
}

// Doubles each single quote and wraps the result in quotes, so O'Brien becomes 'O''Brien'.
QString Quoted(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// A null value gives NULL before the kind is looked at, so a null date or number is never
// formatted.
QString Literal(const TField& field, ColumnKind kind)
{
    if (field.IsNull())
        return QStringLiteral("NULL");
    switch (kind) {
    case ColumnKind::Text:
        return Quoted(field.AsString());
    case ColumnKind::Integer:
        return QString::number(field.AsInt64());
    case ColumnKind::Scaled:
    case ColumnKind::Float:
        // QString::number ignores the locale, so the decimal point is always "."; the shortest
        // form gives 12.5 as "12.5" and 3 as "3".
        return QString::number(field.AsFloat(), 'g', QLocale::FloatingPointShortest);
    case ColumnKind::Date:
        // Month comes first and each part has fixed width, for example '03/05/2024'.
        return Quoted(field.AsDateTime().ToDateTime().toString(QStringLiteral("MM/dd/yyyy")));
    case ColumnKind::Time:
        return Quoted(field.AsDateTime().ToDateTime().toString(QStringLiteral("HH:mm:ss")));
    case ColumnKind::Timestamp:
        return Quoted(field.AsDateTime().ToDateTime().toString(QStringLiteral("MM/dd/yyyy HH:mm:ss")));
    }
    return QStringLiteral("NULL");
}

}  // namespace

bool ExportTableRows(const QString& table, const QString& where, const QString& path)
{
    TDBUtils& db = global::Db();
    const std::vector<TColumn> columns = Columns(db, table);
    // With no exportable column nothing is queried and no file is created or replaced.
    if (columns.empty())
        return false;
    QStringList names;
    for (const TColumn& c : columns)
        names << c.name;
    const QString list = names.join(QStringLiteral(", "));
    // The WHERE clause is added only when the caller gives one, so an empty where exports every
    // row.
    auto rows = db.Select(QStringLiteral("SELECT ") + list + QStringLiteral(" FROM ") + table +
                          (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where));
    // The whole text is built in memory before the file is opened, so a database error while
    // fetching rows leaves the target file as it was.
    QString text;
    for (rows->First(); !rows->Eof(); rows->Next()) {
        QStringList values;
        for (size_t i = 0; i < columns.size(); ++i)
            values << Literal(rows->Fields(static_cast<int>(i)), columns[i].kind);
        // Each statement ends in CR LF; zero rows leave the text empty, and an empty file is still
        // written.
        text += QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + list + QStringLiteral(") VALUES (") +
                values.join(QStringLiteral(", ")) + QStringLiteral(");\r\n");
    }
    // QSaveFile writes to a temporary file and replaces path only in commit(), which gives the
    // function's result.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(cp1252::Encode(text));
    return file.commit();
}
