#pragma once

#include <QString>
#include <functional>

// A whole backup or restore run as the windows and zolt-cli start it: the
// working folder, the archive, the version question and the clean-up. The
// messages are four-digit codes the caller shows behind "99".
namespace backup {

// Status texts ("Aguarde geração do Backup!"); an empty text clears it.
using StatusSink = std::function<void(const QString&)>;

// "Backup" under the program folder: where archives are offered.
QString BackupFolder();
// "TEMP" under the program folder: where the table files are written and
// extracted.
QString WorkFolder();
// "ZOLT_db_" + the database server's date and time as yyyymmddhhnn + ".zip".
QString DefaultArchiveName();

struct TRunResult {
    bool done = false;
    QString messageCode; // shown behind "99": 0252, 0255, 0104, 0479, ...
    QString detail;      // why it failed, for the log and the command line
    QString archiveVersion;
    bool sameVersion = false;
    bool revalidated = false;
    bool findingsRecorded = false; // the revalidation recorded findings (ask 0478)
};

// Writes the archive of the whole register at target: "0252" when written;
// "0227" when the working folder cannot be made, "0107" on any other
// failure, and then no archive is left at target (an existing one stays).
TRunResult WriteBackup(const QString& target, const StatusSink& status = {});

// Replaces the register by the archive's: "0255" when done (or done with
// findingsRecorded), "0251" when the archive does not exist, "0479" when a
// table has a column the archive does not name, "0104" for everything else;
// then the database is as it was. An archive of another version asks
// "0477" through the user interaction: Yes revalidates the bonds, No marks
// them inconsistent. olderFormat: the comma-separated archive of 3.3.15.
TRunResult RestoreBackup(const QString& archive, bool olderFormat, const StatusSink& status = {});

} // namespace backup
