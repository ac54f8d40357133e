/*
 * Manages a temporary program folder for tests. The constructor points ZOLT_HOME at a fresh
 * QTemporaryDir, copies the template database into BD/ZOLT.FDB and writes ZOLC.ini. Connect builds
 * a database-access object aimed by Target and installs it as the global database until
 * Disconnect. Target aims at the local file or, when ZOLT_TEST_SERVER is set, at that same path
 * through the server. The destructor disconnects and resets the program folder.
 */
#include "support/TestHome.h"

#include "db/unFBUtils.h"
#include "shell/Cp1252.h"
#include "shell/ProgramFolder.h"
#include "shell/unGlobal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

TestHome::TestHome(const QString& zolcIni)
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary program folder");
    qputenv("ZOLT_HOME", dir_.path().toUtf8());
    ResetProgramFolder();
    QDir(dir_.path()).mkpath(QStringLiteral("BD"));
    if (!QFile::copy(QStringLiteral(ZOLT_TEMPLATE_DB), Path(QStringLiteral("BD/ZOLT.FDB"))))
        throw std::runtime_error("cannot copy the delivered database " ZOLT_TEMPLATE_DB);
    // QFile::copy carries the template's permissions over; owner read and write are set so the
    // copy can be opened for writing.
    QFile(Path(QStringLiteral("BD/ZOLT.FDB"))).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A null string skips ZOLC.ini entirely, while an empty one still writes the file, which gets
    // the server lines when on a server.
    if (!zolcIni.isNull())
        WriteFile(QStringLiteral("ZOLC.ini"), cp1252::Encode(zolcIni));
}

bool TestHome::OnServer()
{
    return !qEnvironmentVariableIsEmpty("ZOLT_TEST_SERVER");
}

namespace {

QString ServerDatabase(const QString& file)
{
    return qEnvironmentVariable("ZOLT_TEST_SERVER") + QLatin1Char(':') + file;
}

}  // namespace

void TestHome::Target(TIbxUtils& db) const
{
    db.DatabasePath = Path(QStringLiteral("BD/ZOLT.FDB"));
    db.UserName = QStringLiteral("SYSDBA");
    db.Password = QStringLiteral("plinkerow");
    db.Remote = false;
    // The local path is kept but prefixed with the server and a colon, e.g.
    // host/port:<folder>/BD/ZOLT.FDB, with the user and password taken from the environment.
    if (OnServer()) {
        db.DatabasePath = ServerDatabase(db.DatabasePath);
        db.UserName = qEnvironmentVariable("ZOLT_TEST_SERVER_USER");
        db.Password = qEnvironmentVariable("ZOLT_TEST_SERVER_PASSWORD");
        db.Remote = true;
    }
}

TestHome::~TestHome()
{
    Disconnect();
    ResetProgramFolder();
}

QString TestHome::Path(const QString& relative) const
{
    return dir_.path() + QLatin1Char('/') + relative;
}

TIbxUtils& TestHome::Connect()
{
    Disconnect();
    db_ = std::make_unique<TIbxUtils>();
    Target(*db_);
    db_->Connect();
    global::SetDatabase(db_.get());
    return *db_;
}

void TestHome::Disconnect()
{
    if (!db_)
        return;
    // The global pointer is cleared only while it still points at this object, so a database
    // installed by someone else is left in place.
    if (global::Database() == db_.get())
        global::SetDatabase(nullptr);
    db_->Disconnect();
    db_.reset();
}

QString TestHome::ReadText(const QString& relative) const
{
    QFile f(Path(relative));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return cp1252::Decode(f.readAll());
}

void TestHome::WriteFile(const QString& relative, const QByteArray& content) const
{
    QFile f(Path(relative));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write a test file");
    f.write(content);
    if (relative == QStringLiteral("ZOLC.ini") && OnServer()) {
        // Every process of the test meets the same database the same way.
        f.write(cp1252::Encode(QStringLiteral("\r\nSERVIDOR=%1\r\nUSUARIO=%2\r\nSENHA=%3\r\n")
                                   .arg(ServerDatabase(Path(QStringLiteral("BD/ZOLT.FDB"))),
                                        qEnvironmentVariable("ZOLT_TEST_SERVER_USER"),
                                        qEnvironmentVariable("ZOLT_TEST_SERVER_PASSWORD"))));
    }
}
