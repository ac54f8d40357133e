// How "ZOLC.ini" lines switch the two settings on.
#include "shell/ZolcConfig.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// name becomes the suffix of the generated test name, so it must be a letters-digits-underscore
// identifier that is unique among the cases. gravaArquivo holds the expected text, "N" by default.
struct ConfigCase {
    const char* name;
    QStringList lines;
    bool logSql;
    const char* gravaArquivo;
};

class ZolcConfigCases : public ::testing::TestWithParam<ConfigCase> {};

// The config is built from the lines alone, so no file is read.
TEST_P(ZolcConfigCases, AppliesTheLineMatchingRules)
{
    const ConfigCase& c = GetParam();
    const ZolcConfig config = ZolcConfig::FromLines(c.lines);
    EXPECT_EQ(config.logSql, c.logSql);
    EXPECT_EQ(config.gravaArquivo, QString::fromLatin1(c.gravaArquivo));
}

// The key may appear anywhere in a line and is case-sensitive. The value is everything after the
// first '=', upper-cased, and must be exactly S. A line without '=' is its own whole value. Once a
// setting is on, a later N does not switch it off.
const ConfigCase kCases[] = {
    {"EmptyFileKeepsDefaults", {}, false, "N"},
    {"UpperS", {QStringLiteral("LOGSQL=S")}, true, "N"},
    {"LowerSIsUpperCased", {QStringLiteral("LOGSQL=s")}, true, "N"},
    {"BlankAfterValueMatchesNothing", {QStringLiteral("LOGSQL=S ")}, false, "N"},
    {"BlankBeforeValueMatchesNothing", {QStringLiteral("LOGSQL= S")}, false, "N"},
    {"KeyAnywhereInTheLine", {QStringLiteral("XLOGSQLY=S")}, true, "N"},
    {"KeyIsCaseSensitive", {QStringLiteral("logsql=S")}, false, "N"},
    {"LaterOffDoesNotSwitchOff", {QStringLiteral("LOGSQL=S"), QStringLiteral("LOGSQL=N")}, true, "N"},
    {"GravaArquivoLower", {QStringLiteral("GRAVA_ARQUIVO=s")}, false, "S"},
    {"ValueAfterTheFirstEqualsSign", {QStringLiteral("LOGSQL=S=S")}, false, "N"},
    {"LineWithoutEqualsIsItsOwnValue", {QStringLiteral("S LOGSQL")}, false, "N"},
    {"OneLineMatchesBothKeys", {QStringLiteral("LOGSQL GRAVA_ARQUIVO=S")}, true, "S"},
    {"SectionHeadersAreJustLines", {QStringLiteral("[Geral]"), QStringLiteral("GRAVA_ARQUIVO=S")}, false, "S"},
};

// The generator returns each case's name, so a failure names the rule that broke.
INSTANTIATE_TEST_SUITE_P(Lines, ZolcConfigCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ConfigCase>& param) { return param.param.name; });

}  // namespace

// The server lines: their own keys at the start of a line, trimmed values;
// the access object pointed at the server or at the folder's own file.
#include "db/unFBUtils.h"
#include "shell/DatabaseTarget.h"
#include "shell/Exceptions.h"
#include "shell/ProgramFolder.h"
#include "support/TestHome.h"

namespace {

TEST(ZolcServer, ServerLinesPointTheAccessObjectAtTheServer)
{
    // Unlike LOGSQL, XSENHA does not override SENHA. Blanks around a value are trimmed, inner
    // blanks are kept, and leading blanks before SERVIDOR are accepted.
    const ZolcConfig config = ZolcConfig::FromLines(
        {QStringLiteral("LOGSQL=N"), QStringLiteral("  SERVIDOR= servidor.escritorio/3050:/dados/zolt.fdb "),
         QStringLiteral("USUARIO=ZOLT"), QStringLiteral("SENHA=segredo com espaço"),
         QStringLiteral("XSENHA=outra")});
    EXPECT_EQ(config.servidor, QStringLiteral("servidor.escritorio/3050:/dados/zolt.fdb"));
    EXPECT_EQ(config.usuario, QStringLiteral("ZOLT"));
    EXPECT_EQ(config.senha, QStringLiteral("segredo com espaço"));
    TIbxUtils db;
    // A server line makes ApplyDatabaseTarget mark the object remote and copy the path, user and
    // password.
    ApplyDatabaseTarget(db, config);
    EXPECT_TRUE(db.Remote);
    EXPECT_EQ(db.DatabasePath, QStringLiteral("servidor.escritorio/3050:/dados/zolt.fdb"));
    EXPECT_EQ(db.UserName, QStringLiteral("ZOLT"));
    EXPECT_EQ(db.Password, QStringLiteral("segredo com espaço"));
}

TEST(ZolcServer, WithoutServerTheFoldersOwnDatabaseIsOpened)
{
    TestHome home(QString{});
    TIbxUtils db;
    // Remote starts as true so the test shows ApplyDatabaseTarget clears it, rather than merely
    // leaving a default.
    db.Remote = true;
    ApplyDatabaseTarget(db, ZolcConfig::FromLines({QStringLiteral("USUARIO=ZOLT"), QStringLiteral("SENHA=x")}));
    EXPECT_FALSE(db.Remote);
    EXPECT_EQ(db.DatabasePath, ProgramPath(QStringLiteral("BD/ZOLT.FDB")));
    // Without a server, the configured USUARIO is ignored and SYSDBA is used.
    EXPECT_EQ(db.UserName, QStringLiteral("SYSDBA"));
}

TEST(ZolcServer, OnlyHostPortAndDatabaseAreAServer)
{
    // A valid target has a host, an optional /port (a service name such as gds_db also counts), a
    // colon and a non-empty path, which may be a drive path. Blanks are not allowed anywhere in
    // it.
    for (const char* good : {"srv:/dados/zolt.fdb", "192.168.0.10/3050:/dados/zolt.fdb", "srv/gds_db:zolt",
                             "srv-01.escritorio.local:C:\\dados\\zolt.fdb"})
        EXPECT_TRUE(ValidServerDatabase(QString::fromLatin1(good))) << good;
    for (const char* bad : {"", "/dados/zolt.fdb", "srv", "srv:", "srv/3050", "srv /3050:/x", "srv: /x",
                            "srv/30 50:/x"})
        EXPECT_FALSE(ValidServerDatabase(QString::fromLatin1(bad))) << bad;
    TIbxUtils db;
    // A SERVIDOR that is not a valid target throws instead of falling back to the folder's own
    // file.
    EXPECT_THROW(ApplyDatabaseTarget(db, ZolcConfig::FromLines({QStringLiteral("SERVIDOR=srv")})), Exception);
}

}  // namespace
