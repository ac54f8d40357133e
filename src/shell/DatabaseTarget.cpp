#include "shell/DatabaseTarget.h"

#include "db/unTDBUtils.h"
#include "shell/Exceptions.h"
#include "shell/ProgramFolder.h"
#include "shell/ZolcConfig.h"

#include <QRegularExpression>

bool ValidServerDatabase(const QString& text)
{
    // A host name or address, an optional port or service after "/", and the
    // database (a path or an alias the server knows) after the first ":".
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9._-]+(/[A-Za-z0-9_-]+)?:\\S.*$"));
    return shape.match(text).hasMatch();
}

void ApplyDatabaseTarget(TDBUtils& db, const ZolcConfig& config)
{
    if (config.servidor.isEmpty()) {
        db.DatabasePath = ProgramPath(QStringLiteral("BD/ZOLT.FDB"));
        db.UserName = QStringLiteral("SYSDBA");
        db.Password = QStringLiteral("plinkerow");
        db.Remote = false;
        return;
    }
    if (!ValidServerDatabase(config.servidor))
        throw Exception(QStringLiteral("O valor de SERVIDOR no arquivo ZOLC.ini (\"%1\") não está na forma "
                                       "servidor[/porta]:base de dados, por exemplo "
                                       "\"servidor.escritorio/3050:/var/lib/firebird/3.0/data/zolt.fdb\".")
                            .arg(config.servidor));
    db.DatabasePath = config.servidor;
    db.UserName = config.usuario;
    db.Password = config.senha;
    db.Remote = true;
}
