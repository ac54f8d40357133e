/*
 * Holds the program-wide database-access object in a file-level pointer and registers it globally
 * for the rest of the program. OpenDatabase creates the object, reads ZOLC.ini, applies the
 * target, connects, loads the stored dates and applies the remaining settings. Any exception goes
 * to the application handler, which returns false. CloseDatabase undoes this in reverse.
 */
#include "shell/Startup.h"

#include "db/unFBUtils.h"
#include "shell/DatabaseTarget.h"
#include "shell/ErrorLog.h"
#include "shell/ProgramFolder.h"
#include "shell/UserInteraction.h"
#include "shell/ZolcConfig.h"
#include "shell/unGlobal.h"

#include <QFileInfo>
#include <QLocale>
#include <memory>

namespace startup {
namespace {
std::unique_ptr<TIbxUtils> gDatabase;
}

void SetProcessFormats()
{
    // Brazilian Portuguese gives exactly the separators the program prints
    // and parses amounts and dates with.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Both dates start out null and stay null until OpenDatabase loads them.
    global::SetPaymentDate(TDateTime::Null());
    global::SetProRataEditalDate(TDateTime::Null());
}

bool OpenDatabase()
{
    try {
        gDatabase = std::make_unique<TIbxUtils>();
        // The object is registered before anything can fail, so the global stays set even after a
        // failed open.
        global::SetDatabase(gDatabase.get());

        const std::optional<QStringList> lines = ReadConfigLines(ProgramPath(QStringLiteral("ZOLC.ini")));
        if (!lines) {
            Interaction().SystemMessageBox(QStringLiteral("Arquivo ZOLC.ini não existente."),
                                           QStringLiteral("ZOLT Eletrônica - Arquivo não encontrado"),
                                           DialogKind::Error);
            return false;
        }

        const ZolcConfig config = ZolcConfig::FromLines(*lines);
        ApplyDatabaseTarget(*gDatabase, config);
        gDatabase->Connect();

        global::LoadProRataEditalDate();
        global::LoadPaymentDate();

        global::SetGravaArquivo(config.gravaArquivo);
        gDatabase->SetLogSQL(config.logSql);
        return true;
    } catch (const std::exception& e) {
        HandleApplicationException(e);
        return false;
    }
}

bool RegisterHasEmployer()
{
    // Any row in the employer table counts, whatever it holds.
    return !global::Db().Select(QStringLiteral("SELECT NU_INSCRICAO FROM QDVTBG02_EMPRESA"))->IsEmpty();
}

void CloseDatabase()
{
    if (gDatabase)
        gDatabase->Disconnect();
    // The global is cleared before the object is freed, so no caller can reach a deleted object.
    global::SetDatabase(nullptr);
    gDatabase.reset();
}

}  // namespace startup
