// Two seats (two zolt-cli processes) on one register at once: marking the
// same bonds, or closing the same movement, never lets both win. The one
// that loses is told so (0541, 0542), exits 1 and leaves nothing behind; the
// bonds are in exactly one termination file. Runs embedded and, in the
// server runs, on the database server.
#include "MovementFixture.h"
#include "support/TestHome.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
#include <memory>

namespace {

using namespace movement_test;

constexpr int kBonds = 200;

class ConcurrentSeats : public MovementRegister {
public:
    void SetUp() override
    {
        MovementRegister::SetUp();
        GiveStates();
        // Terminated bonds, not yet marked, that pass every rule at the
        // payment date of the open movement.
        AddTerminatedBonds(kBonds, 0, "2026-12-08");
        Execute(QStringLiteral("INSERT INTO QDVTBG01_ABERTURA_RECOLHIMENTO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, "
                               "DT_PAGAMENTO) VALUES (1, %1, '2026-12-10')")
                    .arg(kOffice));
    }

    int Count(const QString& sql) { return Value(sql).toInt(); }
    QString Output(int seat) const { return home_.Path(QStringLiteral("saida%1").arg(seat)); }

    // A connection of the test's own, as a third seat.
    std::unique_ptr<TIbxUtils> Seat()
    {
        auto db = std::make_unique<TIbxUtils>();
        home_.Target(*db);
        db->Connect();
        return db;
    }

    std::unique_ptr<QProcess> Start(const QStringList& arguments)
    {
        auto cli = std::make_unique<QProcess>();
        cli->setProcessChannelMode(QProcess::SeparateChannels);
        cli->start(QStringLiteral(ZOLT_CLI), QStringList{QStringLiteral("--home"), home_.Path()} + arguments);
        EXPECT_TRUE(cli->waitForStarted(30000));
        return cli;
    }

    // Waits until the given number of statements of other attachments are
    // running: the two commands, each waiting for rows another holds.
    void WaitUntilWaiting(int statements)
    {
        auto monitor = Seat();
        QElapsedTimer clock;
        clock.start();
        int running = 0;
        while (clock.elapsed() < 20000) {
            running = One(*monitor, QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE = 1 AND "
                                                   "MON$ATTACHMENT_ID <> CURRENT_CONNECTION"))
                          .toInt();
            if (running >= statements)
                return;
            QThread::msleep(50);
        }
        FAIL() << "only " << running << " statements are waiting";
    }
};

struct Finished {
    int status;
    QString out;
    QString err;
};

Finished Wait(QProcess& cli)
{
    EXPECT_TRUE(cli.waitForFinished(300000));
    return {cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1,
            QString::fromUtf8(cli.readAllStandardOutput()), QString::fromUtf8(cli.readAllStandardError())};
}

// Exactly one of the two commands done, the other refused.
::testing::AssertionResult OneWonOneLost(const Finished& a, const Finished& b)
{
    if ((a.status == 0 && b.status == 1) || (a.status == 1 && b.status == 0))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a.status << " " << a.err.toStdString() << "\n"
                                         << b.status << " " << b.err.toStdString();
}

TEST_F(ConcurrentSeats, TwoSeatsClosingAtOnceNeverPutABondIntoTwoFiles)
{
    Execute(QStringLiteral("UPDATE QDVTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 1"));
    QDir().mkpath(Output(1));
    QDir().mkpath(Output(2));
    // A third seat holds the open movement, so that both closings are
    // surely under way together when it lets go.
    auto holder = Seat();
    holder->StartTransaction();
    holder->Execute(QStringLiteral("UPDATE QDVTBG01_ABERTURA_RECOLHIMENTO SET DT_PAGAMENTO = DT_PAGAMENTO"));
    auto first = Start({QStringLiteral("movement"), QStringLiteral("close"), QStringLiteral("--output"), Output(1),
                        QStringLiteral("--json")});
    auto second = Start({QStringLiteral("movement"), QStringLiteral("close"), QStringLiteral("--output"), Output(2),
                         QStringLiteral("--json")});
    WaitUntilWaiting(2);
    holder->Rollback();

    const Finished a = Wait(*first);
    const Finished b = Wait(*second);
    ASSERT_TRUE(OneWonOneLost(a, b));
    const Finished& winner = a.status == 0 ? a : b;
    const Finished& loser = a.status == 0 ? b : a;
    const int loserSeat = a.status == 0 ? 2 : 1;
    EXPECT_TRUE(loser.err.contains(QStringLiteral("0542 - Outro usuário fechou o movimento ao mesmo tempo")))
        << loser.err.toStdString();
    const QJsonObject closed = QJsonDocument::fromJson(winner.out.toUtf8()).object();
    EXPECT_EQ(closed.value(QStringLiteral("bonds")).toInt(), kBonds) << winner.out.toStdString();

    // One file, every bond in it once, nothing of the loser anywhere.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM QDVTBG13_ARQUIVO")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM QDVTBG16_ENVIO_EMPREGADO")), kBonds);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(DISTINCT NU_PIS_ENVIO) FROM QDVTBG16_ENVIO_EMPREGADO")), kBonds);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM QDVTBG04_VINCULO_EMPREGATICIO WHERE "
                                   "IC_ESTADO_MOVIMENTO = 2")),
              kBonds);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM QDVTBG01_ABERTURA_RECOLHIMENTO")), 0);
    EXPECT_EQ(QDir(Output(loserSeat)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
    EXPECT_EQ(QDir(Output(3 - loserSeat)).entryList(QDir::Files).size(), 1);
}

TEST_F(ConcurrentSeats, TwoSeatsMarkingTheSameBondsAtOnceLetOneWin)
{
    // A third seat holds the last bond: the first command to reach it waits
    // there with the others already in hand, the second waits behind it.
    auto holder = Seat();
    holder->StartTransaction();
    holder->Execute(QStringLiteral("UPDATE QDVTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 0 WHERE "
                                   "NU_PIS = %1")
                        .arg(20000000000LL + kBonds));
    auto first = Start({QStringLiteral("movement"), QStringLiteral("mark"), QStringLiteral("--all")});
    auto second = Start({QStringLiteral("movement"), QStringLiteral("mark"), QStringLiteral("--all")});
    WaitUntilWaiting(2);
    holder->Rollback();

    const Finished a = Wait(*first);
    const Finished b = Wait(*second);
    ASSERT_TRUE(OneWonOneLost(a, b));
    const Finished& loser = a.status == 0 ? b : a;
    EXPECT_TRUE(loser.err.contains(QStringLiteral("0541 - Outro usuário alterou os mesmos dados ao mesmo tempo")))
        << loser.err.toStdString();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM QDVTBG04_VINCULO_EMPREGATICIO WHERE "
                                   "IC_ESTADO_MOVIMENTO = 1")),
              kBonds);

    // And the movement the winner marked then closes as usual.
    QDir().mkpath(Output(1));
    auto close = Start({QStringLiteral("movement"), QStringLiteral("close"), QStringLiteral("--output"), Output(1),
                        QStringLiteral("--json")});
    const Finished closed = Wait(*close);
    EXPECT_EQ(closed.status, 0) << closed.err.toStdString();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM QDVTBG16_ENVIO_EMPREGADO")), kBonds);
}

}  // namespace
