#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// The index package the bank publishes ("IndicesZOLT.zip" or
// "IND_ZOLT.ZIP"): a ZIP of eight entries, four data files (DIAUTIL,
// GUIARESCISORIA, SIMPLIFICADO, PRORATA) with one INSERT per line into
// the calculation's index tables, and beside each its check file (".001")
// whose first line is the check number of the data file's modification time.
//
// The import replaces the four tables with the package's rows in one
// transaction, rebuilds the register tree, reloads the pro-rata edital and
// recomputes every balance complement at the new indices; nothing changes
// unless the whole package passes.
namespace indexpackage {

// The two names the package is published under.
bool IsPackageName(const QString& fileName);

// The check number of a data file stamped at that local date and time.
qint64 CheckNumber(const QDateTime& stamp);

// A data line as the package may hold it: an INSERT into `table` with
// literal values only (texts, numbers, NULL, DATE/TIMESTAMP texts),
// optionally ended by a semicolon. The package comes from outside: any
// other statement is refused rather than run.
bool IsInsertInto(const QString& line, const QString& table);

// The statement of a data line as it is run: without its ending semicolon.
QString Statement(const QString& line);

// One data file of the package as read from it.
struct TDataFile {
    QString name;  // "DIAUTIL", ...
    QString table; // "QDVTBT15_DIA_UTIL", ...
    QStringList lines;
};

// Reads and checks the package: exactly eight entries with the eight names,
// every data file with the check number of its stamp and every line an
// INSERT into its table. Empty (with the data files in their order) when
// the package passes; the reason otherwise.
std::optional<QString> ReadPackage(const QString& zipPath, std::vector<TDataFile>& dataFiles);

} // namespace indexpackage

// The index import behind "&Índices do KAVO" and zolt-cli load indexes.
class TImportacaoIndice {
public:
    // What the main window does after the tables changed (its refresh), run
    // inside the transaction; none by default.
    void SetRefresh(std::function<void()> refresh) { refresh_ = std::move(refresh); }

    // Imports the package; true when the tables were replaced. ResultCode:
    // "0192" for a package refused or a replacement that failed (nothing
    // changed), empty on success.
    bool Import(const QString& zipPath);
    const QString& ResultCode() const { return resultCode_; }
    // Why the package was refused (for the error log and zolt-cli).
    const QString& Reason() const { return reason_; }
    // Rows inserted by the last successful import.
    int RowsInserted() const { return rows_; }

private:
    std::function<void()> refresh_;
    QString resultCode_;
    QString reason_;
    int rows_ = 0;
};
