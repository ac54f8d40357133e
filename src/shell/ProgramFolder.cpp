/*
 * Finds the folder where the program keeps its files, resolving it once and caching it under a
 * mutex. Resolution tries ZOLT_HOME, then the executable's folder if a file can be created there,
 * and otherwise the user's data folder. In the last case it first seeds that folder with the
 * delivered database and ZOLC.ini. Paths are returned with a trailing slash, so callers append
 * relative paths directly. The working folders are created one level at a time, which is why their
 * list puts each parent first.
 */
#include "shell/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <QTemporaryFile>

// Where an installed program finds its delivered data, relative to the
// executable's folder (the build sets it from the installation layout).
#ifndef ZOLT_DATA_FROM_EXECUTABLE
#define ZOLT_DATA_FROM_EXECUTABLE "../../share/zolt"
#endif

namespace {

// Guards gFolder; an empty gFolder means the folder has not been resolved yet.
QMutex gMutex;
QString gFolder;

QString WithSlash(QString path)
{
    // cleanPath drops any trailing slash, so one is added back: "a/b/" becomes "a/b", then "a/b/".
    path = QDir::cleanPath(path);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

bool FolderWritable(const QString& folder)
{
    // The probe file exists only while open and is removed when it goes out of scope; the open
    // succeeds only where a file can be created.
    QTemporaryFile probe(folder + QStringLiteral("/.zolt-write-probe-XXXXXX"));
    return probe.open();
}

QString Resolve()
{
    const QString home = qEnvironmentVariable("ZOLT_HOME");
    if (!home.isEmpty())
        return WithSlash(home);
    // Without an application object, the current directory stands in for the executable's folder.
    const QString exeDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    if (FolderWritable(exeDir))
        return WithSlash(exeDir);
    const QString user = UserDataFolder();
    // Seeding runs on every resolution that falls back here, but files already in place are kept.
    SeedUserFolder(exeDir, user);
    return user;
}

} // namespace

QString UserDataFolder()
{
    // Named here rather than after the running program, so that zolt-cli
    // finds the register of the window program.
    return WithSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                     QStringLiteral("/ZOLT/ZOLT Eletrônica"));
}

QString InstalledDataFolder(const QString& executableFolder)
{
    // For example, "/usr/lib/zolt" with "/../../share/zolt" cleans to "/usr/share/zolt/".
    return WithSlash(executableFolder + QStringLiteral("/" ZOLT_DATA_FROM_EXECUTABLE));
}

QString DeliveredFolder(const QString& executableFolder)
{
    // The executable's own folder wins over the installed data folder when both hold the database.
    for (const QString& folder : {WithSlash(executableFolder), InstalledDataFolder(executableFolder)})
        if (QFileInfo::exists(folder + QStringLiteral("BD/ZOLT.FDB")))
            return folder;
    return QString();
}

void SeedUserFolder(const QString& executableFolder, const QString& userFolder)
{
    const QString from = DeliveredFolder(executableFolder);
    const QString to = WithSlash(userFolder);
    // The BD folder is created even when there is nothing to copy.
    QDir().mkpath(to + QStringLiteral("BD"));
    if (from.isEmpty())
        return;
    for (const QString& rel : {QStringLiteral("BD/ZOLT.FDB"), QStringLiteral("ZOLC.ini")}) {
        if (!QFileInfo::exists(to + rel) && QFileInfo::exists(from + rel)) {
            QFile::copy(from + rel, to + rel);
            // The copy gets owner read and write, so it is writable even if the delivered file was
            // read-only.
            QFile(to + rel).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
    }
}

QString ProgramFolder()
{
    QMutexLocker lock(&gMutex);
    // Once resolved, later changes to ZOLT_HOME are ignored until ResetProgramFolder clears the
    // cache.
    if (gFolder.isEmpty())
        gFolder = Resolve();
    return gFolder;
}

void ResetProgramFolder()
{
    QMutexLocker lock(&gMutex);
    gFolder.clear();
}

QString ProgramPath(const QString& relative)
{
    return ProgramFolder() + relative;
}

void CreateFolder(const QString& path)
{
    QDir dir(path);
    if (!dir.exists())
        QDir().mkdir(path);
}

const QStringList& WorkingFolders()
{
    static const QStringList folders = {
        QStringLiteral("Arquivos"),
        QStringLiteral("Arquivos/Solicitacao de Saldo"),
        QStringLiteral("Arquivos/Solicitacao de Reenvio"),
        QStringLiteral("Arquivos/Saldo Rescisorio"),
        QStringLiteral("Arquivos/Guia Processada"),
        QStringLiteral("Arquivos/Guia Rescisoria"),
        QStringLiteral("Arquivos/Arquivo de Ocorrencia"),
    };
    return folders;
}

void CreateWorkingFolders()
{
    // Each folder is created only if its parent exists, so the list order makes "Arquivos" exist
    // first.
    for (const QString& folder : WorkingFolders())
        CreateFolder(ProgramPath(folder));
}
