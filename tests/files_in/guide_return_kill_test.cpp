// zolt-cli load guides killed with SIGKILL while it writes the guides of a
// long processed-guide file: nothing of the load survives, and the same
// command left alone then stores every guide.
#include "db/unFBUtils.h"
#include "shell/Cp1252.h"
#include "support/CliTestSupport.h"
#include "support/TestHome.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

QStringList FixtureLines()
{
    QFile file(QStringLiteral(ZOLT_SOURCE_DIR "/tests/files_in/data/one-employer-one-worker.zkf"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return cp1252::Decode(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// The number fields (1-based first position, length) of a line multiplied.
void Scale(QString& line, const std::vector<std::pair<int, int>>& fields, qint64 times)
{
    for (const auto& [first, length] : fields)
        line.replace(
            first - 1, length,
            QString::number(line.mid(first - 1, length).toLongLong() * times).rightJustified(length, QLatin1Char('0')));
}

// The fixture's one worker repeated: header, the employer guide, `workers`
// pairs of records 40 and 42 with ascending PIS numbers, the employer's and
// the file's totals multiplied to match.
QStringList LongAnswer(int workers)
{
    const QStringList fixture = FixtureLines();
    QStringList lines{fixture[0], fixture[1]};
    for (int i = 1; i <= workers; ++i) {
        const QString pis = cli_test::Pis(2100000000LL + i);
        for (QString line : {fixture[2], fixture[3]}) {
            line.replace(32, 11, pis);
            line.replace(494, 6, QString::number(lines.size() + 1).rightJustified(6, QLatin1Char('0')));
            lines << line;
        }
    }
    QString employer = fixture[4];
    // deposit, JAM, fine, contribution, its fine, remuneration, balance;
    // counts of 40 and 42.
    Scale(employer, {{54, 15}, {69, 15}, {84, 15}, {99, 15}, {114, 15}, {129, 15}, {144, 15}, {159, 6}, {165, 6}},
          workers);
    QString file = fixture[5];
    Scale(file, {{54, 17}, {71, 16}, {87, 15}, {102, 15}, {117, 15}, {132, 15}, {147, 6}, {153, 6}}, workers);
    lines << employer << file;
    return lines;
}

TEST(GuideReturnKill, KilledWhileWritingTheGuidesKeepsNoneOfThem)
{
    constexpr int kWorkers = 2000;
    TestHome home;
    TIbxUtils* db = &home.Connect();
    const auto count = [&db](const char* table) {
        auto rows = db->Select(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table));
        rows->First();
        return rows->Fields(0).AsInteger();
    };
    QByteArray bytes;
    for (const QString& line : LongAnswer(kWorkers))
        bytes += cp1252::Encode(line) + "\r\n";
    home.WriteFile(QStringLiteral("GuiaProcessada.ZKF"), bytes);
    const QString path = home.Path(QStringLiteral("GuiaProcessada.ZKF"));
    home.Disconnect();

    QProcess cli;
    cli.start(QStringLiteral(ZOLT_CLI),
              {QStringLiteral("--home"), home.Path(), QStringLiteral("load"), QStringLiteral("guides"), path});
    ASSERT_TRUE(cli.waitForStarted(30000));
    QByteArray progress;
    QElapsedTimer clock;
    clock.start();
    // The text form names each step as it starts; the guides are being
    // written once the third is named.
    const QByteArray writing = QStringLiteral("Incluindo informações na base").toUtf8();
    while (!progress.contains(writing) && clock.elapsed() < 240000 && cli.state() == QProcess::Running) {
        cli.waitForReadyRead(50);
        progress += cli.readAllStandardOutput();
    }
    ASSERT_TRUE(progress.contains(writing)) << progress.toStdString() << cli.readAllStandardError().toStdString();
    ASSERT_EQ(cli.state(), QProcess::Running) << "the guides must still be being written";
    ::kill(static_cast<pid_t>(cli.processId()), SIGKILL);
    ASSERT_TRUE(cli.waitForFinished(30000));
    EXPECT_EQ(cli.exitStatus(), QProcess::CrashExit);

    db = &home.Connect();
    EXPECT_EQ(count("QDVTBG08_GUIA_TOTALIZADORA"), 0);
    EXPECT_EQ(count("QDVTBG09_GUIA_INDIVIDUAL"), 0);
    home.Disconnect();

    QProcess whole;
    whole.start(QStringLiteral(ZOLT_CLI), {QStringLiteral("--home"), home.Path(), QStringLiteral("load"),
                                           QStringLiteral("guides"), path, QStringLiteral("--json")});
    ASSERT_TRUE(whole.waitForFinished(600000));
    const QByteArray out = whole.readAllStandardOutput();
    ASSERT_EQ(whole.exitCode(), 0) << whole.readAllStandardError().toStdString() << out.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(out).object().value(QStringLiteral("worker_guides")).toInt(), kWorkers);
    db = &home.Connect();
    EXPECT_EQ(count("QDVTBG08_GUIA_TOTALIZADORA"), 1);
    EXPECT_EQ(count("QDVTBG09_GUIA_INDIVIDUAL"), kWorkers);
}

} // namespace
