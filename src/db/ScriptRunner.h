#pragma once

#include <QString>
#include <QStringList>

class TDBUtils;

// Runs the scripts that build the delivered database. SQL scripts follow the
// habits of the engine's interactive tool: statements end with the terminator
// (";" unless changed by "SET TERM x ;"), with "--" and "/* */" comments.
// CSV data files are UTF-8, ";"-separated with RFC 4180 quoting, "#" comment
// lines, a header of column names, one row per line; the table is the file
// name without its "NNN_" ordering prefix; an empty field is NULL.
namespace script {

QStringList SplitStatements(const QString& script);
// One row of a ";"-separated line with RFC 4180 quoting.
QStringList SplitCsvLine(const QString& line);
// The INSERT statements of a CSV data file.
QStringList CsvInserts(const QString& table, const QString& content);

// Runs every statement of the file. DDL files (schema) commit statement by
// statement, since the engine needs a table committed before it is used;
// data files run in one transaction. Returns the number of statements run.
int RunSqlFile(TDBUtils& db, const QString& path, bool eachStatementAlone);
int RunCsvFile(TDBUtils& db, const QString& path);
// Every *.sql and *.csv of the folder in file-name order.
int RunFolder(TDBUtils& db, const QString& folder, bool eachStatementAlone);

}  // namespace script
