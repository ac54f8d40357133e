// The real program as a process: it starts on its program folder and a
// termination signal ends it cleanly instead of leaving it hanging in the
// database engine.
#include "db/unFBUtils.h"
#include "support/TestHome.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace {

void ExpectCleanEndOnSignal(const QString& home, int signalNumber)
{
    QProcess zolt;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZOLT_HOME"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    zolt.setProcessEnvironment(env);
    zolt.start(QStringLiteral(ZOLT_EXE));
    ASSERT_TRUE(zolt.waitForStarted(10000));
    // Up and showing its first window once the working folders exist.
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(home + QStringLiteral("/Arquivos/Arquivo de Ocorrencia")) && waited.elapsed() < 20000)
        QThread::msleep(50);
    QThread::msleep(300);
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

}  // namespace
