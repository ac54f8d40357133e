// The real program as a process: it starts on its program folder and a
// termination signal ends it cleanly instead of leaving it hanging in the
// database engine.
#include "db/unFBUtils.h"
#include "support/TestHome.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <vector>
#include <gtest/gtest.h>

namespace {

// Up and showing its first window once the working folders exist.
void WaitUntilUp(const QString& home)
{
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(home + QStringLiteral("/Arquivos/Arquivo de Ocorrencia")) && waited.elapsed() < 20000)
        QThread::msleep(50);
    QThread::msleep(300);
}

void ExpectCleanEndOnSignal(const QString& home, int signalNumber)
{
    QProcess zolt;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZOLT_HOME"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    zolt.setProcessEnvironment(env);
    zolt.start(QStringLiteral(ZOLT_EXE));
    ASSERT_TRUE(zolt.waitForStarted(10000));
    WaitUntilUp(home);
    ASSERT_EQ(zolt.state(), QProcess::Running);
    ::kill(static_cast<pid_t>(zolt.processId()), signalNumber);
    const bool ended = zolt.waitForFinished(20000);
    if (!ended)
        zolt.kill();
    EXPECT_TRUE(ended) << "the program did not end after signal " << signalNumber;
    EXPECT_EQ(zolt.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(zolt.exitCode(), 0);
}

TEST(Process, FirstEntryDialogEndsOnSigterm)
{
    TestHome home;
    ExpectCleanEndOnSignal(home.Path(), SIGTERM);
    EXPECT_FALSE(QFile::exists(home.Path(QStringLiteral("LogErro.log"))));
}

TEST(Process, MainWindowEndsOnSigint)
{
    TestHome home;
    home.Connect().Execute(QStringLiteral("INSERT INTO QDVTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, "
                                          "NO_RAZAO_SOCIAL, IC_ESTADO_EMPRESA) VALUES (1, 12345678000195, 'EMPRESA', 'A')"));
    home.Disconnect();
    ExpectCleanEndOnSignal(home.Path(), SIGINT);
}

// Starts the program on a folder and waits until it has shown what it shows
// first (a box or a window). Returns the process for the caller to end.
std::unique_ptr<QProcess> StartProgram(const QString& home, const QProcessEnvironment& extra = {})
{
    auto zolt = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZOLT_HOME"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const QString& key : extra.keys())
        env.insert(key, extra.value(key));
    zolt->setProcessEnvironment(env);
    zolt->start(QStringLiteral(ZOLT_EXE));
    return zolt;
}

// Ends the program with SIGTERM; true when it ended by itself in time.
bool EndsOnSigterm(QProcess& zolt)
{
    ::kill(static_cast<pid_t>(zolt.processId()), SIGTERM);
    const bool ended = zolt.waitForFinished(20000);
    if (!ended) {
        zolt.kill();
        zolt.waitForFinished(5000);
    }
    return ended;
}

// A box shown before the database is open (missing or unusable ZOLC.ini, a
// database that does not open) still gives way to a termination signal.
TEST(Process, StartupBoxesEndOnSigterm)
{
    const std::function<void(TestHome&)> breakers[] = {
        [](TestHome& home) { QFile::remove(home.Path(QStringLiteral("ZOLC.ini"))); },
        [](TestHome& home) {
            QFile::remove(home.Path(QStringLiteral("ZOLC.ini")));
            ASSERT_EQ(::mkfifo(QFile::encodeName(home.Path(QStringLiteral("ZOLC.ini"))).constData(), 0600), 0);
        },
        [](TestHome& home) {
            QFile::remove(home.Path(QStringLiteral("ZOLC.ini")));
            ASSERT_TRUE(QDir().mkpath(home.Path(QStringLiteral("ZOLC.ini/sub"))));
        },
        [](TestHome& home) { QFile::remove(home.Path(QStringLiteral("BD/ZOLT.FDB"))); },
    };
    int index = 0;
    for (const auto& breakIt : breakers) {
        TestHome home;
        breakIt(home);
        auto zolt = StartProgram(home.Path());
        ASSERT_TRUE(zolt->waitForStarted(10000));
        // Time to reach its box (a pipe would have stalled it before).
        zolt->waitForFinished(1500);
        ASSERT_EQ(zolt->state(), QProcess::Running) << "case " << index;
        EXPECT_TRUE(EndsOnSigterm(*zolt)) << "case " << index << " did not end on SIGTERM";
        EXPECT_EQ(zolt->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(zolt->exitCode(), 1) << "case " << index;  // the start failed
        ++index;
    }
}

// A folder the user cannot write is told and logged (on standard error when
// the log itself cannot be written), never a silent end with success.
TEST(Process, UnwritableProgramFolderIsToldAndFails)
{
    auto zolt = StartProgram(QStringLiteral("/proc"));
    ASSERT_TRUE(zolt->waitForStarted(10000));
    zolt->waitForFinished(1500);
    ASSERT_EQ(zolt->state(), QProcess::Running) << "ended without telling the user";
    EXPECT_TRUE(EndsOnSigterm(*zolt));
    EXPECT_EQ(zolt->exitCode(), 1);
    const QString err = QString::fromUtf8(zolt->readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("Não é possível gravar na pasta do programa /proc"))) << err.toStdString();
}

// The window program, zolt-cli runs and this process on one program folder
// at the same time: the engine shares the file between processes.
TEST(Process, ProgramAndCommandLineRunsShareTheDatabase)
{
    TestHome home;
    home.Connect().Execute(QStringLiteral("INSERT INTO QDVTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, "
                                          "NO_RAZAO_SOCIAL, IC_ESTADO_EMPRESA) VALUES (1, 12345678000195, 'EMPRESA', 'A')"));
    auto zolt = StartProgram(home.Path());
    ASSERT_TRUE(zolt->waitForStarted(10000));
    WaitUntilUp(home.Path());
    ASSERT_EQ(zolt->state(), QProcess::Running);

    // This process writes while the program holds the file open.
    home.Db().Execute(QStringLiteral("UPDATE QDVTBG02_EMPRESA SET NO_RAZAO_SOCIAL = 'EMPRESA ALTERADA'"));

    std::vector<std::unique_ptr<QProcess>> runs;
    for (int i = 0; i < 4; ++i) {
        auto cli = std::make_unique<QProcess>();
        cli->start(QStringLiteral(ZOLT_CLI), {QStringLiteral("--home"), home.Path(), QStringLiteral("simulate"),
                                              QStringLiteral("--payment-date"), QStringLiteral("21/12/2026"),
                                              QStringLiteral("--json")});
        runs.push_back(std::move(cli));
    }
    for (auto& cli : runs) {
        ASSERT_TRUE(cli->waitForFinished(60000));
        EXPECT_EQ(cli->exitCode(), 0) << cli->readAllStandardError().toStdString();
        EXPECT_TRUE(cli->readAllStandardOutput().startsWith("{\"bonds\":[")) ;
    }
    home.Disconnect();
    EXPECT_TRUE(EndsOnSigterm(*zolt));
    EXPECT_EQ(zolt->exitCode(), 0);
}

// A process whose engine takes the file for itself alone (an engine of the
// older, exclusive kind) cannot share it: the command says so in its own words.
TEST(Process, ExclusiveHolderIsReportedInTheProgramsOwnWords)
{
    TestHome home;
    home.Connect().Execute(QStringLiteral("INSERT INTO QDVTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, "
                                          "NO_RAZAO_SOCIAL, IC_ESTADO_EMPRESA) VALUES (1, 12345678000195, 'EMPRESA', 'A')"));
    home.Disconnect();
    // An engine root like ours, configured for exclusive use.
    const QString ours = qEnvironmentVariable("FIREBIRD");
    ASSERT_FALSE(ours.isEmpty());
    QTemporaryDir exclusive;
    for (const QFileInfo& entry : QDir(ours).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
        if (entry.fileName() == QStringLiteral("firebird.conf"))
            continue;
        // The character-set module must be a real file under the root.
        if (entry.fileName() == QStringLiteral("intl")) {
            ASSERT_TRUE(QDir().mkpath(exclusive.filePath(QStringLiteral("intl"))));
            for (const QFileInfo& f : QDir(entry.absoluteFilePath()).entryInfoList(QDir::Files))
                ASSERT_TRUE(QFile::copy(f.absoluteFilePath(), exclusive.filePath(QStringLiteral("intl/") + f.fileName())));
            continue;
        }
        ASSERT_TRUE(QFile::link(entry.symLinkTarget().isEmpty() ? entry.absoluteFilePath() : entry.symLinkTarget(),
                                exclusive.filePath(entry.fileName())));
    }
    QFile conf(exclusive.filePath(QStringLiteral("firebird.conf")));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write("ServerMode = Super\n");
    conf.close();
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("FIREBIRD"), exclusive.path());
    extra.insert(QStringLiteral("FIREBIRD_LOCK"), exclusive.filePath(QStringLiteral("lock")));
    auto zolt = StartProgram(home.Path(), extra);
    ASSERT_TRUE(zolt->waitForStarted(10000));
    WaitUntilUp(home.Path());
    ASSERT_EQ(zolt->state(), QProcess::Running);

    QProcess cli;
    cli.start(QStringLiteral(ZOLT_CLI), {QStringLiteral("--home"), home.Path(), QStringLiteral("simulate"),
                                         QStringLiteral("--payment-date"), QStringLiteral("21/12/2026")});
    ASSERT_TRUE(cli.waitForFinished(60000));
    const QString err = QString::fromUtf8(cli.readAllStandardError());
    EXPECT_EQ(cli.exitCode(), 3);
    EXPECT_TRUE(err.contains(QStringLiteral("A base de dados está aberta por outro programa"))) << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("engine instance"))) << err.toStdString();
    EXPECT_TRUE(EndsOnSigterm(*zolt));
}

}  // namespace
