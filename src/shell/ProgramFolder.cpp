#include "shell/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

QMutex gMutex;
QString gFolder;

QString WithSlash(QString path)
{
    path = QDir::cleanPath(path);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

bool FolderWritable(const QString& folder)
{
    QTemporaryFile probe(folder + QStringLiteral("/.zolt-write-probe-XXXXXX"));
    return probe.open();
}

// A per-user folder gets its own copy of what the installation delivers, once.
void SeedUserFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to + QStringLiteral("BD"));
    for (const QString& rel : {QStringLiteral("BD/ZOLT.FDB"), QStringLiteral("ZOLC.ini")}) {
        if (!QFileInfo::exists(to + rel) && QFileInfo::exists(from + rel)) {
            QFile::copy(from + rel, to + rel);
            QFile(to + rel).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
    }
}

QString Resolve()
{
    const QString home = qEnvironmentVariable("ZOLT_HOME");
    if (!home.isEmpty())
        return WithSlash(home);
    const QString exeDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                        : QDir::currentPath();
    if (FolderWritable(exeDir))
        return WithSlash(exeDir);
    const QString user = WithSlash(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    SeedUserFolder(WithSlash(exeDir), user);
    return user;
}

}  // namespace

QString ProgramFolder()
{
    QMutexLocker lock(&gMutex);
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
    for (const QString& folder : WorkingFolders())
        CreateFolder(ProgramPath(folder));
}
