// zolt-cli backup and restore as scripts run them: exit statuses, messages
// on standard error, JSON; and a restore killed with SIGKILL while it writes
// leaves the database it replaced whole.
#include "BackupFixture.h"
#include "backup/BackupRun.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
#include <csignal>

namespace {

using namespace backup_test;

// Outcome of one zolt-cli run: the exit code, -1 until set, and the raw bytes of standard output
// and standard error.
struct CliRun {
    int code = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the program named by ZOLT_CLI on the given program folder and waits up to ten minutes. A
// run that does not finish is reported by the EXPECT, but its exit code and output so far are
// still returned.
CliRun Cli(const QString& home, const QStringList& arguments)
{
    QProcess p;
    p.start(QStringLiteral(ZOLT_CLI), QStringList{QStringLiteral("--home"), home} + arguments);
    EXPECT_TRUE(p.waitForFinished(600000));
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

TEST(BackupCli, BackupAndRestoreWithTheirStatusesAndMessages)
{
    TestHome home;
    TIbxUtils& db = home.Connect();
    FillRegister(db);
    // The picture is taken and the connection dropped before the runs, so the child process works
    // on the database alone.
    const QMap<QString, QStringList> before = Picture(db);
    home.Disconnect();

    const QString archive = home.Path(QStringLiteral("copia.zip"));
    // --json asks for a JSON object on standard output; its "archive" value is the path written.
    const CliRun backup = Cli(home.Path(), {QStringLiteral("backup"), archive, QStringLiteral("--json")});
    ASSERT_EQ(backup.code, 0) << backup.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(backup.out).object().value(QStringLiteral("archive")).toString(), archive);

    const CliRun restore = Cli(home.Path(), {QStringLiteral("restore"), archive, QStringLiteral("--json")});
    ASSERT_EQ(restore.code, 0) << restore.err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(restore.out).object();
    // The restore reports the archive's version and whether it matches the program's; here it
    // matches, since the same program just made the archive.
    EXPECT_EQ(o.value(QStringLiteral("version")).toString(), QStringLiteral("3.3.15"));
    EXPECT_TRUE(o.value(QStringLiteral("sameVersion")).toBool());

    // A file that is no archive: exit 1, the message as the program shows it.
    home.WriteFile(QStringLiteral("nada.zip"), "nada");
    const CliRun refused = Cli(home.Path(), {QStringLiteral("restore"), home.Path(QStringLiteral("nada.zip"))});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.startsWith("990104 - Não foi possível restaurar o backup.")) << refused.err.toStdString();
    const CliRun missing =
        Cli(home.Path(), {QStringLiteral("restore"), home.Path(QStringLiteral("nao.zip")), QStringLiteral("--old")});
    // A missing archive, here with --old, gets 990251. A backup into a folder that does not exist
    // gets 990107.
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.err.startsWith("990251 - ")) << missing.err.toStdString();
    const CliRun unwritable = Cli(home.Path(), {QStringLiteral("backup"), home.Path(QStringLiteral("x/y/z.zip"))});
    EXPECT_EQ(unwritable.code, 1);
    EXPECT_TRUE(unwritable.err.startsWith("990107 - ")) << unwritable.err.toStdString();

    // Exit 2 for arguments that do not parse: no archive, both --yes and --no, or an extra
    // argument after the archive. Exit 3 when the home is an empty folder.
    EXPECT_EQ(Cli(home.Path(), {QStringLiteral("restore")}).code, 2);
    EXPECT_EQ(
        Cli(home.Path(), {QStringLiteral("restore"), archive, QStringLiteral("--yes"), QStringLiteral("--no")}).code,
        2);
    EXPECT_EQ(Cli(home.Path(), {QStringLiteral("backup"), archive, QStringLiteral("outro")}).code, 2);
    QTemporaryDir empty;
    EXPECT_EQ(Cli(empty.path(), {QStringLiteral("restore"), archive}).code, 3);

    TIbxUtils& again = home.Connect();
    // None of the refused runs changed the database: its picture still equals the one taken before
    // the backup.
    EXPECT_EQ(Picture(again), before);
}

TEST(BackupCli, ARestoreKilledWhileItWritesLeavesTheDatabaseAsItWas)
{
    // Each loop turn below inserts one employee, one bond and one termination row. The archive
    // therefore carries 45000 rows in those three tables.
    constexpr int kBonds = 15000;
    QTemporaryDir keep;
    const QString archive = keep.filePath(QStringLiteral("grande.zip"));
    {
        TestHome big;
        TIbxUtils& db = big.Connect();
        db.Execute(QStringLiteral(
                       "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                       "INSERT INTO QDVTBG03_EMPREGADO (NU_PIS, NO_EMPREGADO) VALUES (20000000000 + :I, "
                       "'TRABALHADOR ' || :I); "
                       "INSERT INTO QDVTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                       "NU_CATEGORIA, DT_ADMISSAO_VINCULO, CO_MOVIMENTACAO, IC_ESTADO_MOVIMENTO, "
                       "IC_VALIDACAO_VINCULO) VALUES (1, 11222333000181, 20000000000 + :I, 1, '2015-03-02', 'I1', 0, "
                       "'N'); "
                       "INSERT INTO QDVTBG06_INFORMACAO_RESCISAO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                       "NU_CATEGORIA, DT_ADMISSAO_VINCULO, VR_REMUNERACAO_RESCISAO) VALUES (1, 11222333000181, "
                       "20000000000 + :I, 1, '2015-03-02', 3000.55); I = I + 1; END END")
                       .arg(kBonds));
        ScriptedInteraction ui;
        // The large archive is written in big's scope; it lives in keep, so it outlives big.
        ASSERT_TRUE(backup::WriteBackup(archive).done);
    }

    TestHome home;
    TIbxUtils& db = home.Connect();
    FillRegister(db);
    const QMap<QString, QStringList> before = Picture(db);

    // The restore inserts rows only inside its one transaction: once the
    // engine counts twenty thousand inserts by it, the transaction is open
    // and far from its commit.
    QProcess cli;
    // Started asynchronously so the test can watch the engine while the restore runs; this test's
    // own connection stays open.
    cli.start(QStringLiteral(ZOLT_CLI), {QStringLiteral("--home"), home.Path(), QStringLiteral("restore"), archive});
    ASSERT_TRUE(cli.waitForStarted(30000));
    qint64 inserted = 0;
    QElapsedTimer clock;
    clock.start();
    // Polls every 5 ms until 20000 inserts are counted, the process ends or five minutes pass.
    // 20000 is under half of the 45000 rows in the three large tables, so the restore is still
    // mid-way.
    while (inserted < 20000 && cli.state() == QProcess::Running && clock.elapsed() < 300000) {
        // Sums the inserts the monitoring tables count for every attachment except this one, so
        // only the restore's inserts are counted.
        inserted = Value(db, QStringLiteral("SELECT COALESCE(SUM(R.MON$RECORD_INSERTS), 0) FROM MON$ATTACHMENTS A "
                                            "JOIN MON$RECORD_STATS R ON R.MON$STAT_ID = A.MON$STAT_ID "
                                            "WHERE A.MON$ATTACHMENT_ID <> CURRENT_CONNECTION"))
                       .toLongLong();
        if (inserted < 20000)
            QThread::msleep(5);
    }
    // Had the restore already finished, killing it would show nothing.
    ASSERT_EQ(cli.state(), QProcess::Running) << "the restore must still be running";
    ASSERT_GE(inserted, 20000);
    ::kill(static_cast<pid_t>(cli.processId()), SIGKILL);
    ASSERT_TRUE(cli.waitForFinished(30000));
    EXPECT_EQ(cli.exitStatus(), QProcess::CrashExit);
    home.Disconnect();

    TIbxUtils& after = home.Connect();
    // The killed restore left no trace in the data.
    EXPECT_EQ(Picture(after), before);
    home.Disconnect();

    // Left alone, the same restore replaces the register, and the plain
    // files the killed run left are gone.
    const CliRun r = Cli(home.Path(), {QStringLiteral("restore"), archive});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    TIbxUtils& restored = home.Connect();
    EXPECT_EQ(Count(restored, QStringLiteral("QDVTBG04_VINCULO_EMPREGATICIO")), kBonds);
    EXPECT_EQ(QDir(home.Path(QStringLiteral("TEMP"))).entryList(QDir::Files), QStringList());
}

} // namespace
