// zolt-cli movement close killed with SIGKILL while it writes the termination
// file of thousands of bonds: nothing of the closing survives, in the database
// or in the output folder, and the same command left alone then closes.
#include "MovementFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <csignal>

namespace {

using namespace movement_test;

class ClosingKill : public MovementRegister {
public:
    void SetUp() override
    {
        MovementRegister::SetUp();
        GiveStates();
        QDir().mkpath(Output());
    }
    QString Output() const { return home_.Path(QStringLiteral("saida")); }

    // Every row count of every table of the program: the database as a
    // closing could have changed it.
    QMap<QString, qint64> RowCounts()
    {
        QStringList tables;
        auto rows = db_->Select(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE "
                                               "COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL "
                                               "ORDER BY 1"));
        for (rows->First(); !rows->Eof(); rows->Next())
            tables << rows->Fields(0).AsString();
        QMap<QString, qint64> counts;
        for (const QString& table : tables)
            counts.insert(table, Value(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong());
        return counts;
    }
    int Count(const QString& sql) { return Value(sql).toInt(); }
    // Everything in the output folder, hidden and temporary names included.
    QStringList OutputEntries() const
    {
        return QDir(Output()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                        QDir::Name);
    }
};

TEST_F(ClosingKill, KilledWhileWritingTheFileLeavesNeitherRowsNorFiles)
{
    constexpr int kBonds = 2000;
    // Marked bonds, terminated and with termination data that pass every
    // rule at the payment date of the open movement, written in one block.
    AddTerminatedBonds(kBonds, 1, "2026-12-08");
    Execute(QStringLiteral("INSERT INTO QDVTBG01_ABERTURA_RECOLHIMENTO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, "
                           "DT_PAGAMENTO) VALUES (1, %1, '2026-12-10')")
                .arg(kOffice));
    const QMap<QString, qint64> before = RowCounts();
    ASSERT_EQ(before.value(QStringLiteral("QDVTBG13_ARQUIVO"), -1), 0);
    home_.Disconnect();

    // In text form the command reports the file's progress on its standard
    // output, a tenth at a time, as each bond is written.
    QProcess cli;
    cli.setProcessChannelMode(QProcess::SeparateChannels);
    cli.start(QStringLiteral(ZOLT_CLI), {QStringLiteral("--home"), home_.Path(), QStringLiteral("movement"),
                                         QStringLiteral("close"), QStringLiteral("--output"), Output()});
    ASSERT_TRUE(cli.waitForStarted(30000));
    QByteArray progress;
    QElapsedTimer clock;
    clock.start();
    while (!progress.contains("10%") && clock.elapsed() < 240000 && cli.state() == QProcess::Running) {
        cli.waitForReadyRead(100);
        progress += cli.readAllStandardOutput();
    }
    ASSERT_TRUE(progress.contains("10%")) << progress.toStdString() << cli.readAllStandardError().toStdString();
    ASSERT_FALSE(progress.contains("100%")) << "the file must still be being written";
    ASSERT_EQ(cli.state(), QProcess::Running);
    ::kill(static_cast<pid_t>(cli.processId()), SIGKILL);
    ASSERT_TRUE(cli.waitForFinished(30000));
    EXPECT_EQ(cli.exitStatus(), QProcess::CrashExit);

    db_ = &home_.Connect();
    EXPECT_EQ(RowCounts(), before);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM QDVTBG13_ARQUIVO")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM QDVTBG08_GUIA_TOTALIZADORA")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM QDVTBG04_VINCULO_EMPREGATICIO WHERE "
                                   "IC_ESTADO_MOVIMENTO = 1")),
              kBonds);
    EXPECT_EQ(Value(QStringLiteral("SELECT DT_PAGAMENTO FROM QDVTBG01_ABERTURA_RECOLHIMENTO")),
              QStringLiteral("10/12/2026"));
    EXPECT_EQ(OutputEntries(), QStringList()) << "no envelope, plain file or temporary name";
    home_.Disconnect();

    // Left alone, the same command closes every bond.
    QProcess whole;
    whole.start(QStringLiteral(ZOLT_CLI), {QStringLiteral("--home"), home_.Path(), QStringLiteral("movement"),
                                           QStringLiteral("close"), QStringLiteral("--output"), Output(),
                                           QStringLiteral("--json")});
    ASSERT_TRUE(whole.waitForFinished(600000));
    const QByteArray out = whole.readAllStandardOutput();
    ASSERT_EQ(whole.exitCode(), 0) << whole.readAllStandardError().toStdString() << out.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(out).object().value(QStringLiteral("bonds")).toInt(), kBonds)
        << out.toStdString();
    EXPECT_EQ(OutputEntries(), QStringList{QStringLiteral("GuiaZOLT.ZKF")});
    db_ = &home_.Connect();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM QDVTBG13_ARQUIVO")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM QDVTBG04_VINCULO_EMPREGATICIO WHERE "
                                   "IC_ESTADO_MOVIMENTO = 2")),
              kBonds);
}

} // namespace
