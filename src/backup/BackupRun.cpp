/*
 * Runs a full backup or a restore through the working folder and reports the outcome as a
 * TRunResult with a message code and detail rather than by throwing. Both runs make sure the
 * working folder exists, take a lock file in it, then build a TBackup and a WorkFilesCleanup, so
 * every later exit, including a caught exception, deletes the work files and clears the status. A
 * backup exports the tables and zips exactly those files with the backup password. A restore
 * extracts only the expected names, checks version and files, and then writes them into the
 * database.
 */
#include "backup/BackupRun.h"

#include "backup/BackupArchive.h"
#include "backup/unTBackup.h"
#include "db/unTDBUtils.h"
#include "shell/Exceptions.h"
#include "shell/Messages.h"
#include "shell/ProgramFolder.h"
#include "shell/unGlobal.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

namespace backup {
namespace {

// Deletes the plain table files and clears the status however the run ends.
class WorkFilesCleanup {
public:
    // Holds references, so the backup and status must outlive this object; the run functions
    // declare it after the TBackup, so it is destroyed first.
    WorkFilesCleanup(const TBackup& backup, const QString& folder, const StatusSink& status)
        : backup_(backup), folder_(folder), status_(status)
    {
    }
    ~WorkFilesCleanup()
    {
        // Removes only the names the backup reports, not everything in the folder.
        for (const QString& name : backup_.WorkFileNames())
            QFile::remove(QDir(folder_).filePath(name));
        if (status_)
            status_(QString());
    }
    // Copying is barred because each copy's destructor would run the cleanup again.
    WorkFilesCleanup(const WorkFilesCleanup&) = delete;
    WorkFilesCleanup& operator=(const WorkFilesCleanup&) = delete;

private:
    const TBackup& backup_;
    QString folder_;
    const StatusSink& status_;
};

// Turns an archive result into a message; NotFound and Done yield the detail alone.
QString ArchiveProblem(ArchiveResult result, const QString& detail)
{
    switch (result) {
    case ArchiveResult::NotZip:
        return QStringLiteral("O arquivo não é um arquivo ZIP: ") + detail;
    case ArchiveResult::WrongPassword:
        return QStringLiteral("O arquivo não abre com a senha dos backups: ") + detail;
    case ArchiveResult::UnsafeName:
        return QStringLiteral("O arquivo tem entradas fora da pasta de trabalho: ") + detail;
    case ArchiveResult::TooLarge:
        return QStringLiteral("O arquivo é grande demais para um backup: ") + detail;
    case ArchiveResult::Damaged:
        return QStringLiteral("O arquivo está danificado: ") + detail;
    case ArchiveResult::WriteFailed:
        return QStringLiteral("Não foi possível gravar: ") + detail;
    case ArchiveResult::NotFound:
    case ArchiveResult::Done:
        break;
    }
    return detail;
}

void Tell(const StatusSink& status, const QString& text)
{
    if (status)
        status(text);
}

// The program folder may be open in the program and in zolt-cli at once:
// one backup or restore at a time uses the working folder. A lock left by a
// process that died is taken over.
class WorkFolderLock {
public:
    // The lock file lives in the working folder, so the folder must already exist; both runs
    // construct this only after MakeWorkFolder succeeds.
    WorkFolderLock() : lock_(QDir(WorkFolder()).filePath(QStringLiteral(".backup.lock"))) {}
    // Waits up to two seconds; false means another process holds the lock. The lock is released
    // when the object leaves scope.
    bool Take() { return lock_.tryLock(2000); }

private:
    QLockFile lock_;
};

const QString kBusy = QStringLiteral("Outro backup ou restauração está em andamento nesta pasta do programa.");

bool MakeWorkFolder()
{
    // CreateFolder's own outcome is not relied on: the folder counts as ready when it is a
    // directory afterwards, including when it already existed.
    const QString folder = WorkFolder();
    CreateFolder(folder);
    return QFileInfo(folder).isDir();
}

} // namespace

QString BackupFolder()
{
    return ProgramPath(QStringLiteral("Backup"));
}

QString WorkFolder()
{
    return ProgramPath(QStringLiteral("TEMP"));
}

QString DefaultArchiveName()
{
    // The timestamp comes from the database server, giving a twelve-digit year, month, day, hour
    // and minute stamp in the name.
    auto rows = global::Db().Select(QStringLiteral("SELECT CURRENT_TIMESTAMP FROM RDB$DATABASE"));
    rows->First();
    return QStringLiteral("ZOLT_db_") + rows->Fields(0).AsDateTime().Format(QStringLiteral("yyyyMMddhhmm")) +
           QStringLiteral(".zip");
}

TRunResult WriteBackup(const QString& target, const StatusSink& status)
{
    TRunResult result;
    // A folder that cannot be made reports code 0227 with the folder path.
    if (!MakeWorkFolder()) {
        result.messageCode = QStringLiteral("0227");
        result.detail = WorkFolder();
        return result;
    }
    const QString folder = WorkFolder();
    // Declared before backup and cleanup, so the work files are deleted while the lock is still
    // held.
    WorkFolderLock lock;
    if (!lock.Take()) {
        result.messageCode = QStringLiteral("0107");
        result.detail = kBusy;
        return result;
    }
    TBackup backup;
    WorkFilesCleanup cleanup(backup, folder, status);
    try {
        Tell(status, QStringLiteral("Aguarde geração do Backup!"));
        // Clears leftovers first, since the archive list below is built from names, not from what
        // this export wrote; a stale file under an expected name would otherwise be zipped.
        backup.DeleteWorkFiles(folder);
        // Checked after cleanup exists, so this early return still clears the status.
        if (!global::Db().Connected()) {
            result.messageCode = QStringLiteral("0107");
            result.detail = QStringLiteral("Base de dados não conectada.");
            return result;
        }
        if (!backup.Export(folder)) {
            result.messageCode = QStringLiteral("0107");
            result.detail = backup.ErrorText();
            return result;
        }
        Tell(status, QStringLiteral("Aguarde compactação do Backup!"));
        // Exactly the files the export wrote, the version file first.
        QStringList files;
        for (const QString& name : backup.WorkFileNames())
            files << QDir(folder).filePath(name);
        QString error;
        const ArchiveResult written = WriteArchive(target, files, ArchivePassword(), error);
        if (written != ArchiveResult::Done) {
            result.messageCode = QStringLiteral("0107");
            result.detail = ArchiveProblem(written, error);
            return result;
        }
    } catch (const std::exception& e) {
        result.messageCode = QStringLiteral("0107");
        result.detail = ExceptionMessage(e);
        return result;
    }
    result.done = true;
    result.messageCode = QStringLiteral("0252");
    return result;
}

TRunResult RestoreBackup(const QString& archive, bool olderFormat, const StatusSink& status)
{
    TRunResult result;
    // Default code: any restore failure below without its own code reports 0104.
    result.messageCode = QStringLiteral("0104");
    Tell(status, QStringLiteral("Aguarde validação do Backup!"));
    // No cleanup object exists yet, so the early returns clear the status themselves.
    if (!QFileInfo(archive).isFile()) {
        Tell(status, QString());
        result.messageCode = QStringLiteral("0251");
        result.detail = archive;
        return result;
    }
    if (!MakeWorkFolder()) {
        Tell(status, QString());
        result.detail = QStringLiteral("Não foi possível criar a pasta ") + WorkFolder();
        return result;
    }
    const QString folder = WorkFolder();
    WorkFolderLock lock;
    if (!lock.Take()) {
        Tell(status, QString());
        result.detail = kBusy;
        return result;
    }
    TBackup backup(!olderFormat);
    WorkFilesCleanup cleanup(backup, folder, status);
    try {
        backup.DeleteWorkFiles(folder);
        QStringList extracted;
        QString error;
        const ArchiveResult opened =
            ExtractArchive(archive, folder, backup.WorkFileNames(), ArchivePassword(), extracted, error);
        if (opened != ArchiveResult::Done) {
            // A missing entry gets the same code as a missing archive file.
            result.messageCode = opened == ArchiveResult::NotFound ? QStringLiteral("0251") : QStringLiteral("0104");
            result.detail = ArchiveProblem(opened, error);
            return result;
        }
        Tell(status, QStringLiteral("Aguarde restauração do Backup!"));
        bool restored = false;
        if (olderFormat) {
            // The older form is refused outright on a version mismatch, while the current form
            // only records it.
            if (!backup.ReadVersion(folder, 1)) {
                result.archiveVersion = backup.ArchiveVersion();
                result.detail = QStringLiteral("Backup de outra versão: ") + backup.ArchiveVersion();
                return result;
            }
            result.archiveVersion = backup.ArchiveVersion();
            // Every file is read before the database is touched.
            restored = backup.CheckOldFiles(folder) && backup.RestoreOldFormat(folder);
        } else {
            // A version mismatch does not stop the current form; files are checked first and the
            // user is asked afterwards.
            result.sameVersion = backup.ReadVersion(folder, 0);
            result.archiveVersion = backup.ArchiveVersion();
            if (!backup.CheckFiles(folder)) {
                result.messageCode = backup.StructureChanged() ? QStringLiteral("0479") : QStringLiteral("0104");
                result.detail = backup.ErrorText();
                return result;
            }
            // Yes revalidates the restored data, No marks it inconsistent; the restore goes ahead
            // either way.
            if (!result.sameVersion) {
                const int answer = ShowMessageCode(QStringLiteral("990477"), DialogKind::Confirmation, 0, QString(),
                                                   buttons::kBitYes, buttons::kYesNo);
                result.revalidated = answer == results::kYes;
                backup.SetRevision(result.revalidated ? TBackup::Revision::Revalidate
                                                      : TBackup::Revision::MarkInconsistent);
            }
            restored = backup.Restore(folder);
        }
        if (!restored) {
            // A changed table structure gets its own code, 0479.
            result.messageCode = backup.StructureChanged() ? QStringLiteral("0479") : QStringLiteral("0104");
            result.detail = backup.ErrorText();
            return result;
        }
        Tell(status, QStringLiteral("Preparando visualização da tela!"));
        // The restored data replaced the database, so the values held in global state are loaded
        // again.
        global::LoadPaymentDate();
        global::LoadProRataEditalDate();
    } catch (const std::exception& e) {
        result.detail = ExceptionMessage(e);
        return result;
    }
    result.done = true;
    // Findings are reported only on a completed restore.
    result.findingsRecorded = backup.FindingsRecorded();
    result.messageCode = QStringLiteral("0255");
    return result;
}

} // namespace backup
