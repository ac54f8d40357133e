// Builds the delivered database: an empty WIN1252 database file, the schema
// scripts, then the reference content. The file is built under a temporary
// name and moved into place only when complete, so an interrupted build never
// leaves a half-filled database behind.
#include "db/ScriptRunner.h"
#include "db/unFBUtils.h"
#include "shell/Exceptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "uso: zolt-mkdb BANCO.FDB PASTA_ESQUEMA [PASTA_DADOS...]\n");
        return 2;
    }
    const QString target = QFileInfo(args[1]).absoluteFilePath();
    const QString temp = target + QStringLiteral(".building");
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile::remove(temp);
    int rc = 0;
    try {
        TIbxUtils::CreateDatabase(temp);
        {
            TIbxUtils db;
            db.DatabasePath = temp;
            db.UserName = QStringLiteral("SYSDBA");
            db.Password = QStringLiteral("plinkerow");
            db.Connect();
            int statements = script::RunFolder(db, args[2], true);
            for (int i = 3; i < args.size(); ++i)
                statements += script::RunFolder(db, args[i], false);
            db.Disconnect();
            std::printf("zolt-mkdb: %d comandos executados\n", statements);
        }
        QFile::remove(target);
        if (!QFile::rename(temp, target))
            throw Exception(QStringLiteral("Não foi possível gravar %1").arg(target));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zolt-mkdb: %s\n", ExceptionMessage(e).toUtf8().constData());
        QFile::remove(temp);
        rc = 1;
    }
    ShutdownEmbeddedEngine();
    return rc;
}
