/*
 * Turns SQL script files and semicolon-separated CSV files into statements and runs them against a
 * database object. SplitStatements breaks a script on its current terminator, skips comments,
 * leaves quoted text whole and follows SET TERM changes. CsvInserts builds one INSERT per data
 * line under the header's columns. RunFolder runs a folder's files in name order, and a failing
 * statement is rethrown with the file path, the error and the statement's first 400 characters.
 */
#include "db/ScriptRunner.h"

#include "db/unTDBUtils.h"
#include "shell/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace script {
namespace {

QString ReadUtf8(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Não foi possível ler %1").arg(path));
    return QString::fromUtf8(file.readAll());
}

QString Quoted(const QString& value)
{
    QString v = value;
    // Single quotes are doubled so the value stays one SQL string literal: it's becomes 'it''s'.
    v.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

}  // namespace

QStringList SplitStatements(const QString& script)
{
    // The terminator is already stripped when this is matched, so usually one word follows TERM,
    // and that word becomes the new terminator.
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*(\\S+)?\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    QString terminator = QStringLiteral(";");
    QString current;
    bool inQuote = false;
    bool inBlockComment = false;
    // Trims and emits the gathered text; a SET TERM statement only switches the terminator and is
    // not emitted, and blank text between terminators is skipped.
    const auto flush = [&] {
        const QString stmt = current.trimmed();
        current.clear();
        if (stmt.isEmpty())
            return;
        const auto m = setTerm.match(stmt);
        if (m.hasMatch()) {
            terminator = m.captured(1);
            return;
        }
        statements << stmt;
    };
    const qsizetype n = script.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = script[i];
        if (inBlockComment) {
            if (c == QLatin1Char('*') && i + 1 < n && script[i + 1] == QLatin1Char('/')) {
                inBlockComment = false;
                ++i;
            }
            continue;
        }
        if (inQuote) {
            current += c;
            if (c == QLatin1Char('\''))
                inQuote = false;  // a doubled quote re-opens on the next character
            continue;
        }
        if (c == QLatin1Char('\'')) {
            inQuote = true;
            current += c;
            continue;
        }
        // A line comment is dropped up to its newline, and a newline is kept so the words on
        // either side stay apart.
        if (c == QLatin1Char('-') && i + 1 < n && script[i + 1] == QLatin1Char('-')) {
            while (i < n && script[i] != QLatin1Char('\n'))
                ++i;
            current += QLatin1Char('\n');
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && script[i + 1] == QLatin1Char('*')) {
            inBlockComment = true;
            ++i;
            continue;
        }
        // Terminators may be longer than one character, and the whole match is skipped: with
        // terminator ^, the text END^ flushes END.
        if (script.mid(i, terminator.size()) == terminator) {
            // "SET TERM ^ ;" ends with the old terminator; its text already
            // holds the new one.
            i += terminator.size() - 1;
            flush();
            continue;
        }
        current += c;
    }
    // Text after the last terminator still becomes a statement.
    flush();
    return statements;
}

// Splits on semicolons outside double quotes; inside quotes a doubled quote stands for one quote,
// and the enclosing quotes are not kept. An empty line gives one empty field.
QStringList SplitCsvLine(const QString& line)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(';')) {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    fields << field;
    return fields;
}

// The first line that is not blank and does not start with # is the header. Every later line must
// have as many fields, or an exception names the line number, and empty fields become NULL.
QStringList CsvInserts(const QString& table, const QString& content)
{
    QStringList inserts;
    QStringList header;
    int lineNo = 0;
    for (QString line : content.split(QLatin1Char('\n'))) {
        ++lineNo;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = SplitCsvLine(line);
        if (header.isEmpty()) {
            header = fields;
            continue;
        }
        if (fields.size() != header.size())
            throw Exception(QStringLiteral("%1, linha %2: %3 campos, esperados %4")
                                .arg(table, QString::number(lineNo), QString::number(fields.size()),
                                     QString::number(header.size())));
        QStringList values;
        for (const QString& f : fields)
            values << (f.isEmpty() ? QStringLiteral("NULL") : Quoted(f));
        inserts << QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(table, header.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
    }
    return inserts;
}

int RunSqlFile(TDBUtils& db, const QString& path, bool eachStatementAlone)
{
    const QStringList statements = SplitStatements(ReadUtf8(path));
    const auto run = [&] {
        for (const QString& s : statements) {
            try {
                db.Execute(s);
            } catch (const std::exception& e) {
                throw Exception(QStringLiteral("%1: %2\n%3").arg(path, ExceptionMessage(e), s.left(400)));
            }
        }
    };
    // With eachStatementAlone set, no guard is opened around the file. Otherwise all statements
    // share one TransactionGuard, and Commit is reached only after the last one ran without
    // throwing.
    if (eachStatementAlone) {
        run();
    } else {
        TransactionGuard guard(db);
        run();
        guard.Commit();
    }
    return static_cast<int>(statements.size());
}

int RunCsvFile(TDBUtils& db, const QString& path)
{
    // The table is the file name without its last suffix and without a leading
    // digits-and-underscore prefix: 020_QDVTBT15_DIA_UTIL.csv loads QDVTBT15_DIA_UTIL.
    QString table = QFileInfo(path).completeBaseName();
    static const QRegularExpression prefix(QStringLiteral("^\\d+_"));
    table.remove(prefix);
    const QStringList inserts = CsvInserts(table, ReadUtf8(path));
    TransactionGuard guard(db);
    for (const QString& s : inserts) {
        try {
            db.Execute(s);
        } catch (const std::exception& e) {
            throw Exception(QStringLiteral("%1: %2\n%3").arg(path, ExceptionMessage(e), s.left(400)));
        }
    }
    guard.Commit();
    return static_cast<int>(inserts.size());
}

int RunFolder(TDBUtils& db, const QString& folder, bool eachStatementAlone)
{
    const QDir dir(folder);
    // Only .sql and .csv files are taken, sorted by name, so numeric prefixes set the order they
    // run in.
    const QStringList files =
        dir.entryList({QStringLiteral("*.sql"), QStringLiteral("*.csv")}, QDir::Files, QDir::Name);
    int count = 0;
    for (const QString& name : files) {
        const QString path = dir.filePath(name);
        count += name.endsWith(QStringLiteral(".csv")) ? RunCsvFile(db, path)
                                                       : RunSqlFile(db, path, eachStatementAlone);
    }
    return count;
}

}  // namespace script
