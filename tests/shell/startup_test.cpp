// Start-up without windows: configuration, database, program-wide dates,
// working folders, and the error log of a failed start.
#include "db/unFBUtils.h"
#include "shell/ErrorLog.h"
#include "shell/Exceptions.h"
#include "shell/ProgramFolder.h"
#include "shell/Startup.h"
#include "shell/ZolcConfig.h"
#include "shell/unGlobal.h"
#include "support/ScriptedInteraction.h"
#include "support/TestHome.h"

#include <QDir>
#include <QElapsedTimer>
#include <functional>
#include <sys/stat.h>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

class Startup : public ::testing::Test {
protected:
    // The opened database is program-wide. Closing it after each test keeps it from carrying into
    // the next one.
    void TearDown() override { startup::CloseDatabase(); }
    // Runs SQL on the folder's database before the program opens it.
    void Prepare(TestHome& home, const QStringList& statements)
    {
        // The test's own connection is closed again before the program opens the same database
        // itself.
        TIbxUtils& db = home.Connect();
        for (const QString& s : statements)
            db.Execute(s);
        home.Disconnect();
    }
    ScriptedInteraction ui_;
};

TEST_F(Startup, MissingConfigurationStopsWithItsMessage)
{
    // A missing configuration gets its own message and caption and writes no error log, unlike the
    // database failures below.
    TestHome home(QString{});  // no ZOLC.ini
    EXPECT_FALSE(startup::OpenDatabase());
    ASSERT_EQ(ui_.Messages().size(), 1);
    EXPECT_EQ(ui_.Messages()[0].text, QStringLiteral("Arquivo ZOLC.ini não existente."));
    EXPECT_EQ(ui_.Messages()[0].caption, QStringLiteral("ZOLT Eletrônica - Arquivo não encontrado"));
    EXPECT_EQ(ui_.Messages()[0].kind, DialogKind::Error);
    EXPECT_FALSE(QFile::exists(home.Path(QStringLiteral("LogErro.log"))));
}

TEST_F(Startup, MissingDatabaseGoesThroughTheErrorHandler)
{
    TestHome home;
    QFile::remove(home.Path(QStringLiteral("BD/ZOLT.FDB")));
    EXPECT_FALSE(startup::OpenDatabase());
    ASSERT_EQ(ui_.Messages().size(), 1);
    EXPECT_EQ(ui_.Messages()[0].text, QStringLiteral("Ocorreu um erro ao tentar acessar o banco de dados."));
    EXPECT_EQ(ui_.Messages()[0].caption, QStringLiteral("ZOLT Eletrônica"));
    // Each log entry starts with CRLF, as the ErrorLog test below shows, so log[0] is empty and
    // the 68-dash rule is log[1]. log[4] must name the database file that failed.
    const QStringList log = home.ReadText(QStringLiteral("LogErro.log")).split(QStringLiteral("\r\n"));
    ASSERT_GE(log.size(), 8);
    EXPECT_EQ(log[1], QString(68, QLatin1Char('-')));
    EXPECT_TRUE(log[2].startsWith(QStringLiteral("Data e Hora: ")));
    EXPECT_EQ(log[3], QStringLiteral("Erro: Ocorreu um erro ao tentar acessar o banco de dados."));
    EXPECT_TRUE(log[4].startsWith(QStringLiteral("Erro Técnico: ")));
    EXPECT_TRUE(log[4].contains(QStringLiteral("ZOLT.FDB"))) << log[4].toStdString();
    EXPECT_EQ(log[5], QStringLiteral("Tipo de Erro: EDatabaseError"));
}

// A server that cannot be reached, a wrong SERVIDOR or wrong credentials are
// told as a missing database file is: the start's database message and the
// error-log entry naming the cause.
TEST_F(Startup, ServerThatCannotBeUsedGoesThroughTheErrorHandler)
{
    struct Case {
        const char* lines;
        const char* inLog;
    };
    // The first case's log must name the unreachable address. For the other two SERVIDOR values,
    // the log must show the expected servidor[/porta]:base de dados form.
    const Case cases[] = {
        // Port 1 of this machine: nobody listens there.
        {"SERVIDOR=127.0.0.1/1:/var/lib/zolt/zolt.fdb\r\nUSUARIO=ZOLT\r\nSENHA=x\r\n", "127.0.0.1"},
        {"SERVIDOR=/var/lib/zolt/zolt.fdb\r\n", "servidor[/porta]:base de dados"},
        {"SERVIDOR=servidor escritorio:zolt\r\n", "servidor[/porta]:base de dados"},
    };
    for (const Case& c : cases) {
        TestHome home(QString{});
        ui_.Reset();
        // Written directly: the test folder's own server lines stay out.
        QFile ini(home.Path(QStringLiteral("ZOLC.ini")));
        // Each case starts from a fresh folder with no configuration, so only the case's own lines
        // are read.
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(c.lines);
        ini.close();
        EXPECT_FALSE(startup::OpenDatabase()) << c.lines;
        ASSERT_EQ(ui_.Messages().size(), 1) << c.lines;
        EXPECT_EQ(ui_.Messages()[0].text, QStringLiteral("Ocorreu um erro ao tentar acessar o banco de dados."));
        const QString log = home.ReadText(QStringLiteral("LogErro.log"));
        EXPECT_TRUE(log.contains(QString::fromLatin1(c.inLog))) << log.toStdString();
        // Closed inside the loop, because TearDown runs only once for the whole test.
        startup::CloseDatabase();
    }
}

TEST_F(Startup, CorruptDatabaseGoesThroughTheErrorHandler)
{
    TestHome home;
    // 16384 bytes of 'x' make a file that exists but holds no database.
    home.WriteFile(QStringLiteral("BD/ZOLT.FDB"), QByteArray(16384, 'x'));
    EXPECT_FALSE(startup::OpenDatabase());
    EXPECT_TRUE(home.ReadText(QStringLiteral("LogErro.log")).contains(QStringLiteral("Tipo de Erro: EDatabaseError")));
}

// Anything but a regular file is no configuration: the start tells so at once
// instead of blocking on a pipe that nobody writes.
TEST_F(Startup, ConfigurationThatIsNoRegularFileCountsAsMissing)
{
    // A folder, a named pipe with no writer, a link to /dev/zero, which never ends, and a link to
    // nothing: each must count as a missing configuration.
    const std::function<void(const QString&)> makers[] = {
        [](const QString& path) { ASSERT_TRUE(QDir().mkpath(path)); },
        [](const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); },
        [](const QString& path) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path)); },
        [](const QString& path) { ASSERT_TRUE(QFile::link(path + QStringLiteral(".nowhere"), path)); },
    };
    for (const auto& make : makers) {
        TestHome home(QString{});
        ui_.Reset();
        make(home.Path(QStringLiteral("ZOLC.ini")));
        QElapsedTimer took;
        took.start();
        EXPECT_FALSE(startup::OpenDatabase());
        // The 20-second bound fails a start that blocks on the pipe or keeps reading /dev/zero.
        EXPECT_LT(took.elapsed(), 20000);
        ASSERT_EQ(ui_.Messages().size(), 1);
        EXPECT_EQ(ui_.Messages()[0].text, QStringLiteral("Arquivo ZOLC.ini não existente."));
        EXPECT_FALSE(QFile::exists(home.Path(QStringLiteral("LogErro.log"))));
        startup::CloseDatabase();
    }
}

TEST_F(Startup, ConfigurationLinesEndWithCrLfLfOrALoneCr)
{
    TestHome home(QString{});
    // CRLF counts as one break, so "\r\r" gives one empty line between LOGSQL and GRAVA_ARQUIVO.
    // The last line counts even with no break after it.
    home.WriteFile(QStringLiteral("ZOLC.ini"), QByteArray("A=1\r\nB=2\nC=3\rLOGSQL=S\r\rGRAVA_ARQUIVO=s"));
    const std::optional<QStringList> lines = ReadConfigLines(home.Path(QStringLiteral("ZOLC.ini")));
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(*lines, (QStringList{QStringLiteral("A=1"), QStringLiteral("B=2"), QStringLiteral("C=3"),
                                   QStringLiteral("LOGSQL=S"), QString(), QStringLiteral("GRAVA_ARQUIVO=s")}));
    const ZolcConfig config = ZolcConfig::FromLines(*lines);
    EXPECT_TRUE(config.logSql);
    // The lower-case "s" of GRAVA_ARQUIVO is stored as "S", and LOGSQL=S turns SQL logging on.
    EXPECT_EQ(config.gravaArquivo, QStringLiteral("S"));
}

TEST_F(Startup, LoadsTheProgramWideDatesAndSettings)
{
    TestHome home(QStringLiteral("LOGSQL=s\r\nGRAVA_ARQUIVO=s\r\n"));
    // The edital date comes from the pro-rata table and the payment date from the opening row:
    // 01/12/2026 and 15/12/2026. The lower-case "s" values in the configuration still turn both
    // settings on.
    Prepare(home, {QStringLiteral("DELETE FROM QDVTBT18_INDICE_PRORATA"),
                   QStringLiteral("INSERT INTO QDVTBT18_INDICE_PRORATA (DT_EDITAL_PRORATA, DT_RECOLHIMENTO_PRORATA) "
                                  "VALUES ('2026-12-01', '2026-12-10')"),
                   QStringLiteral("INSERT INTO QDVTBG01_ABERTURA_RECOLHIMENTO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, "
                                  "DT_PAGAMENTO) VALUES (1, 12345678000195, '2026-12-15')")});
    ASSERT_TRUE(startup::OpenDatabase());
    EXPECT_EQ(global::ProRataEditalDate(), TDateTime::FromYmd(2026, 12, 1));
    EXPECT_EQ(global::PaymentDate(), TDateTime::FromYmd(2026, 12, 15));
    EXPECT_EQ(global::GravaArquivo(), QStringLiteral("S"));
    EXPECT_TRUE(global::Database()->LogSQL());
    EXPECT_TRUE(ui_.Messages().isEmpty());
}

TEST_F(Startup, EmptyTablesMeanNoMovementAndNoEdital)
{
    TestHome home;
    Prepare(home, {QStringLiteral("DELETE FROM QDVTBT18_INDICE_PRORATA"),
                   QStringLiteral("DELETE FROM QDVTBG01_ABERTURA_RECOLHIMENTO")});
    ASSERT_TRUE(startup::OpenDatabase());
    // Empty tables leave both dates as the Null sentinel. With the default configuration,
    // GRAVA_ARQUIVO is "N", SQL logging is off and the register has no employer.
    EXPECT_TRUE(global::ProRataEditalDate().IsNull());
    EXPECT_TRUE(global::PaymentDate().IsNull());
    EXPECT_FALSE(global::PaymentDate().IsSet());
    EXPECT_EQ(global::GravaArquivo(), QStringLiteral("N"));
    EXPECT_FALSE(global::Database()->LogSQL());
    EXPECT_FALSE(startup::RegisterHasEmployer());
}

TEST_F(Startup, WorkingFoldersAreCreatedAndRecreatedWhenDeleted)
{
    TestHome home;
    CreateWorkingFolders();
    for (const QString& f : WorkingFolders())
        EXPECT_TRUE(QDir(home.Path(f)).exists()) << f.toStdString();
    // After one nested folder is removed, a second call recreates it and does not fail on the
    // folders that remain.
    QDir(home.Path(QStringLiteral("Arquivos/Guia Rescisoria"))).removeRecursively();
    CreateWorkingFolders();
    EXPECT_TRUE(QDir(home.Path(QStringLiteral("Arquivos/Guia Rescisoria"))).exists());
}

TEST(ErrorLog, EntryHoldsFormAndControlOnlyWhenKnown)
{
    const EDatabaseError error(QStringLiteral("falha técnica"));
    const QString withContext =
        ErrorLogEntry(error, {QStringLiteral("frmEmpresas"), QStringLiteral("edtCNPJ")}, QStringLiteral("15/03/2026 10:45:00"));
    const QString rule(68, QLatin1Char('-'));
    // The exact layout is: CRLF, rule, date and time, the user message for the error type, the
    // technical text, the type name, then Form and Controle, rule and a blank line.
    EXPECT_EQ(withContext, QStringLiteral("\r\n") + rule +
                               QStringLiteral("\r\nData e Hora: 15/03/2026 10:45:00\r\n"
                                              "Erro: Ocorreu um erro ao tentar acessar o banco de dados.\r\n"
                                              "Erro Técnico: falha técnica\r\nTipo de Erro: EDatabaseError\r\n"
                                              "Form: frmEmpresas\r\nControle: edtCNPJ\r\n") +
                               rule + QStringLiteral("\r\n\r\n"));
    // With an empty context, both the Form and Controle lines are left out. A standard exception
    // shows its qualified type name.
    const QString without = ErrorLogEntry(std::runtime_error("x"), {}, QStringLiteral("15/03/2026 10:45:00"));
    EXPECT_FALSE(without.contains(QStringLiteral("Form:")));
    EXPECT_FALSE(without.contains(QStringLiteral("Controle:")));
    EXPECT_TRUE(without.contains(QStringLiteral("Tipo de Erro: std::runtime_error")));
}

TEST(ErrorLog, HandlerStillTellsTheUserWhenTheLogCannotBeWritten)
{
    TestHome home;
    // A folder where the log file should be makes the write fail, yet the user must still get
    // exactly one message with the program's caption.
    QDir().mkpath(home.Path(QStringLiteral("LogErro.log")));  // a folder in the way of the file
    ScriptedInteraction ui;
    HandleApplicationException(std::runtime_error("boom"));
    ASSERT_EQ(ui.Messages().size(), 1);
    EXPECT_EQ(ui.Messages()[0].caption, QStringLiteral("ZOLT Eletrônica"));
}

}  // namespace
