#pragma once

#include <QString>

// A table's rows as the backup's table files hold them: one SQL statement a
// line, "INSERT INTO table (columns) VALUES (values);", in Windows-1252 with
// CR LF. Large objects, arrays and computed columns are left out; NULL for a
// null column; text quoted with quotes doubled; numbers as plain text with "."
// as decimal point; dates 'mm/dd/yyyy', times 'hh:mm:ss' and timestamps
// 'mm/dd/yyyy hh:mm:ss'. The termination file's envelope carries its
// employer guides in this form.
//
// `where` (SQL text built with the literal writers, or empty for every row)
// selects the rows. True when the file was written; an empty selection gives
// an empty file. Database errors propagate to the caller's transaction.
bool ExportTableRows(const QString& table, const QString& where, const QString& path);
