// zolt-cli movement, run as an accountant's script runs it: opening the
// movement, marking every bond, the simulation in JSON, unmarking and
// withdrawing; usage errors and refusals with their exit statuses; and a
// marking of thousands of bonds killed halfway, which leaves the database as
// it was.
#include "MovementFixture.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

using namespace movement_test;

// exitCode stays -1 unless the process exits normally, so a crash never matches an expected
// status.
struct CliRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

class MovementCli : public MovementRegister {
public:
    // ZOLT_CLI is the program path given at build time. Every run gets --home with the test home,
    // so it works on that database. The wait is at most 300000 ms, five minutes.
    CliRun Cli(const QStringList& args)
    {
        QProcess p;
        p.start(QStringLiteral(ZOLT_CLI), QStringList{QStringLiteral("--home"), home_.Path()} + args);
        p.waitForFinished(300000);
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
                p.readAllStandardError()};
    }
    // Output that is not a JSON object yields an empty object, so checks on it fail rather than
    // crash.
    static QJsonObject Json(const CliRun& run) { return QJsonDocument::fromJson(run.out).object(); }

    // Bonds terminated on 08/12/2026, whose parts are all paid on time on
    // 10/12/2026.
    TBondKey OnTime(int n, qint64 employer = kFirst)
    {
        // Only the movement date is changed from what AddBond builds by default.
        return AddBond(n, employer, [](TTrabalhador& w) { w.Bond().movementDate = D(2026, 12, 8); });
    }
    int Count(const QString& where)
    {
        // Counts bonds matching the caller's condition on the bond table.
        return Value(QStringLiteral("SELECT COUNT(*) FROM QDVTBG04_VINCULO_EMPREGATICIO WHERE ") + where).toInt();
    }
};

// The --bond form is "1:inscription:pis:category:dd/MM/yyyy". For example,
// "1:12345678000195:17000000005:1:02/03/2015".
QString BondOption(const TBondKey& key)
{
    return QStringLiteral("1:%1:%2:%3:%4")
        .arg(QString::number(key.employerInscription), QString::number(key.pis), QString::number(key.category),
             key.admission.Format(QStringLiteral("dd/MM/yyyy")));
}

// Three bonds on time and one in state 2. The test's connection is dropped before the CLI runs and
// reopened after, for the checks.
TEST_F(MovementCli, OpenMarkSimulateUnmarkAndWithdraw)
{
    const TBondKey a = OnTime(0);
    const TBondKey b = OnTime(1);
    const TBondKey c = OnTime(2, kSecond);
    const TBondKey closed = OnTime(3, kSecond);
    SetState(closed, 2);
    home_.Disconnect();

    CliRun run = Cli({QStringLiteral("movement"), QStringLiteral("open"), QStringLiteral("--payment-date"),
                      QStringLiteral("10/12/2026")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QByteArray("Movimento aberto com a data de pagamento 10/12/2026.\n"));

    run = Cli({QStringLiteral("movement"), QStringLiteral("mark"), QStringLiteral("--all"), QStringLiteral("--json")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The bond in state 2 is not marked, so marked is 3 with no rejections or findings.
    EXPECT_EQ(run.out.trimmed(), QByteArray("{\"findings\":[],\"marked\":3,\"message\":null,\"rejected\":0}"));

    run = Cli({QStringLiteral("movement"), QStringLiteral("simulate"), QStringLiteral("--json")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The raw text is checked because parsing into a double would drop the two decimals. The
    // 2016.00 total is 1344.00 for the first employer's two workers at 672.00 each, plus 672.00
    // for the second employer's worker.
    EXPECT_TRUE(run.out.contains("\"total\":2016.00")) << run.out.toStdString();
    const QJsonObject simulation = Json(run);
    EXPECT_EQ(simulation.value(QStringLiteral("payment_date")).toString(), QStringLiteral("10/12/2026"));
    EXPECT_EQ(simulation.value(QStringLiteral("bonds")).toInt(), 3);
    const QJsonArray employers = simulation.value(QStringLiteral("employers")).toArray();
    ASSERT_EQ(employers.size(), 2);
    const QJsonObject first = employers[0].toObject();
    EXPECT_EQ(first.value(QStringLiteral("employer")).toString(), QStringLiteral("12345678000195"));
    EXPECT_EQ(first.value(QStringLiteral("name")).toString(), QStringLiteral("EMPRESA TESTE"));
    EXPECT_DOUBLE_EQ(first.value(QStringLiteral("total")).toDouble(), 1344.00);
    const QJsonArray workers = first.value(QStringLiteral("workers")).toArray();
    ASSERT_EQ(workers.size(), 2);
    // The second worker in the first employer's list is TRABALHADOR A, which also shows the order
    // the list is in.
    const QJsonObject worker = workers[1].toObject();
    EXPECT_EQ(worker.value(QStringLiteral("pis")).toString(), QStringLiteral("17000000005"));
    EXPECT_EQ(worker.value(QStringLiteral("name")).toString(), QStringLiteral("TRABALHADOR A"));
    EXPECT_EQ(worker.value(QStringLiteral("admission")).toString(), QStringLiteral("02/03/2015"));
    EXPECT_EQ(worker.value(QStringLiteral("movement_date")).toString(), QStringLiteral("08/12/2026"));
    EXPECT_DOUBLE_EQ(worker.value(QStringLiteral("total")).toDouble(), 672.00);
    EXPECT_EQ(worker.value(QStringLiteral("parts")).toArray().size(), 4);
    EXPECT_EQ(employers[1].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("SEGUNDA EMPRESA"));

    run = Cli({QStringLiteral("movement"), QStringLiteral("unmark"), QStringLiteral("--bond"), BondOption(a)});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QByteArray("Vínculos desmarcados: 1.\n"));

    // Withdrawing the second employer acts on its closed bond. closed goes from 2 back to 0, while
    // c stays marked at 1; withdrawn is 1.
    run = Cli({QStringLiteral("movement"), QStringLiteral("withdraw"), QStringLiteral("--employer"),
               QStringLiteral("1:33444555000100"), QStringLiteral("--json")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.trimmed(), QByteArray("{\"withdrawn\":1}"));
    EXPECT_TRUE(run.err.isEmpty()) << "the command confirms the withdrawal: " << run.err.toStdString();

    db_ = &home_.Connect();
    // a was unmarked to 0, b and c remain marked, and closed was withdrawn to 0.
    EXPECT_EQ(State(a), 0);
    EXPECT_EQ(State(b), 1);
    EXPECT_EQ(State(c), 1);
    EXPECT_EQ(State(closed), 0);
    EXPECT_EQ(Value(QStringLiteral("SELECT DT_PAGAMENTO FROM QDVTBG01_ABERTURA_RECOLHIMENTO")),
              QStringLiteral("10/12/2026"));
    // Simulating writes no deposit values into the termination rows.
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM QDVTBG06_INFORMACAO_RESCISAO WHERE VR_DEPOSITO_RESCISAO IS "
                                   "NOT NULL")),
              QStringLiteral("0"));
}

TEST_F(MovementCli, RejectedBondsExitWithOneAndTheirFindings)
{
    OnTime(0);
    const TBondKey bad = OnTime(1);
    // Zero remuneration and notice make this bond fail marking with finding 0225. The opening row
    // is inserted directly instead of through the open command.
    SetTerminationColumn(bad, "VR_REMUNERACAO_RESCISAO = 0, VR_AVISO_PREVIO = 0");
    Execute(QStringLiteral("INSERT INTO QDVTBG01_ABERTURA_RECOLHIMENTO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, "
                           "DT_PAGAMENTO) VALUES (1, %1, '2026-12-10')")
                .arg(kOffice));
    home_.Disconnect();

    CliRun run = Cli({QStringLiteral("movement"), QStringLiteral("mark"), QStringLiteral("--employer"),
                      QStringLiteral("1:12345678000195"), QStringLiteral("--json")});
    // Exit status 1 when any bond is rejected, even though the other bond was marked.
    EXPECT_EQ(run.exitCode, 1);
    const QJsonObject result = Json(run);
    EXPECT_EQ(result.value(QStringLiteral("marked")).toInt(), 1);
    EXPECT_EQ(result.value(QStringLiteral("rejected")).toInt(), 1);
    EXPECT_EQ(result.value(QStringLiteral("message")).toString(), QStringLiteral("FE0400"));
    const QJsonArray findings = result.value(QStringLiteral("findings")).toArray();
    ASSERT_EQ(findings.size(), 1);
    EXPECT_EQ(findings[0].toObject().value(QStringLiteral("message")).toString(), QStringLiteral("0225"));
    EXPECT_EQ(findings[0].toObject().value(QStringLiteral("pis")).toString(), QStringLiteral("10000000001"));
    // The question about the report is answered No, as nothing says otherwise.
    EXPECT_TRUE(run.err.contains("FE0224 - ")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("FE0400 - ")) << run.err.toStdString();

    // Marking only the bad bond also exits 1, naming FE0225 on standard error.
    run = Cli({QStringLiteral("movement"), QStringLiteral("mark"), QStringLiteral("--bond"), BondOption(bad)});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("FE0225 - ")) << run.err.toStdString();
}

TEST_F(MovementCli, UsageErrorsRefusalsAndAMissingDatabase)
{
    const TBondKey bond = OnTime(0);
    home_.Disconnect();
    // Each must exit 2 with the usage line. Among them: close without a destination, an ISO date,
    // --all with --employer, --yes with --no, inscription type 3, a non-numeric PIS, a bond key
    // without admission, withdraw --all, and an extra argument.
    const QStringList usage[] = {
        {QStringLiteral("movement")},
        {QStringLiteral("movement"), QStringLiteral("close")},  // where to save is not optional
        {QStringLiteral("movement"), QStringLiteral("open")},
        {QStringLiteral("movement"), QStringLiteral("open"), QStringLiteral("--payment-date"),
         QStringLiteral("2026-12-10")},
        {QStringLiteral("movement"), QStringLiteral("mark")},
        {QStringLiteral("movement"), QStringLiteral("mark"), QStringLiteral("--all"), QStringLiteral("--employer"),
         QStringLiteral("1:12345678000195")},
        {QStringLiteral("movement"), QStringLiteral("mark"), QStringLiteral("--all"), QStringLiteral("--yes"),
         QStringLiteral("--no")},
        {QStringLiteral("movement"), QStringLiteral("mark"), QStringLiteral("--employer"), QStringLiteral("3:1")},
        {QStringLiteral("movement"), QStringLiteral("unmark"), QStringLiteral("--bond"),
         QStringLiteral("1:12345678000195:x:1:02/03/2015")},
        {QStringLiteral("movement"), QStringLiteral("unmark"), QStringLiteral("--bond"),
         QStringLiteral("1:12345678000195:17000000005:1")},
        {QStringLiteral("movement"), QStringLiteral("withdraw"), QStringLiteral("--all")},
        {QStringLiteral("movement"), QStringLiteral("simulate"), QStringLiteral("extra")},
    };
    for (const QStringList& args : usage) {
        const CliRun r = Cli(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.err.contains("uso: zolt-cli")) << r.err.toStdString();
    }

    // Each of these is refused with exit 1 and the given text on standard error. They include the
    // impossible date 31/02/2027, a PIS with no bond, and withdrawing a bond that is not closed.
    // No movement is opened in this test.
    const struct {
        QStringList args;
        const char* err;
    } refused[] = {
        {{QStringLiteral("movement"), QStringLiteral("open"), QStringLiteral("--payment-date"),
          QStringLiteral("31/02/2027")},
         "FE0063 - "},
        {{QStringLiteral("movement"), QStringLiteral("open"), QStringLiteral("--payment-date"),
          QStringLiteral("19/12/2026")},
         "FE0397 - "},
        {{QStringLiteral("movement"), QStringLiteral("mark"), QStringLiteral("--all")}, "FE0062 - "},
        {{QStringLiteral("movement"), QStringLiteral("mark"), QStringLiteral("--bond"),
          QStringLiteral("1:12345678000195:17000000006:1:02/03/2015")},
         "vínculo não cadastrado"},
        {{QStringLiteral("movement"), QStringLiteral("withdraw"), QStringLiteral("--bond"), BondOption(bond)},
         "nenhum vínculo fechado"},
        {{QStringLiteral("movement"), QStringLiteral("simulate")}, "FE0108 - "},
    };
    for (const auto& r : refused) {
        const CliRun run = Cli(r.args);
        EXPECT_EQ(run.exitCode, 1) << r.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(QString::fromUtf8(run.err).contains(QString::fromUtf8(r.err))) << run.err.toStdString();
    }

    // With the database file removed, the run exits 3.
    QFile::remove(home_.Path(QStringLiteral("BD/ZOLT.FDB")));
    EXPECT_EQ(Cli({QStringLiteral("movement"), QStringLiteral("mark"), QStringLiteral("--all")}).exitCode, 3);
}

// ---------------------------------------------------------------- kill -9

// The child's standard error as a terminal, so that it reports its progress
// as it does for a person watching.
class PseudoTerminal {
public:
    // If any of the three calls fails, slave_ stays empty, and the test asserts it is not.
    PseudoTerminal()
    {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0)
            slave_ = QString::fromLocal8Bit(ptsname(master_));
    }
    // Only the master is held here; the child opens the slave through setStandardErrorFile.
    ~PseudoTerminal()
    {
        if (master_ >= 0)
            ::close(master_);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;
    const QString& SlavePath() const { return slave_; }
    // Reads what arrived within the wait; false when the other side is gone.
    bool Read(QByteArray& into, int waitMs)
    {
        pollfd p{master_, POLLIN, 0};
        // A timeout or poll error answers true, meaning nothing has arrived yet, and the caller
        // polls again.
        if (::poll(&p, 1, waitMs) <= 0)
            return true;
        char buffer[4096];
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        // A read of 0 or less is taken as the child having closed its side.
        if (n <= 0)
            return false;
        into.append(buffer, static_cast<qsizetype>(n));
        return true;
    }

private:
    int master_ = -1;
    QString slave_;
};

TEST_F(MovementCli, AMarkingOfThousandsOfBondsKilledHalfwayLeavesTheDatabaseAsItWas)
{
    // 2000 bonds make the marking run long enough to be killed at 10%.
    constexpr int kBonds = 2000;
    // Workers, bonds and termination data written in one block; each bond
    // passes every rule at the payment date of the open movement.
    AddTerminatedBonds(kBonds, 0, "2024-03-05");
    Execute(QStringLiteral("INSERT INTO QDVTBG01_ABERTURA_RECOLHIMENTO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, "
                           "DT_PAGAMENTO) VALUES (1, %1, '2026-12-15')")
                .arg(kOffice));
    // The findings of the last closing attempt, which the marking clears.
    Execute(QStringLiteral("INSERT INTO QDVTBG18_INCONSISTENCIA_ARQUIVO (NU_INCONSISTENCIA, NU_MENSAGEM, NU_ARQUIVO) "
                           "VALUES (GEN_ID(GEN_QDVTBG18_ARQUIVO_ID, 1), 368, 3)"));
    home_.Disconnect();

    PseudoTerminal terminal;
    ASSERT_FALSE(terminal.SlavePath().isEmpty());
    QProcess cli;
    // Standard error goes to the terminal so progress percentages appear; standard output is
    // discarded.
    cli.setStandardErrorFile(terminal.SlavePath(), QIODevice::Append);
    cli.setStandardOutputFile(QProcess::nullDevice());
    cli.start(QStringLiteral(ZOLT_CLI), {QStringLiteral("--home"), home_.Path(), QStringLiteral("movement"),
                                         QStringLiteral("mark"), QStringLiteral("--all")});
    ASSERT_TRUE(cli.waitForStarted(30000));

    // Wait until a tenth of the bonds went through the rules, then kill it.
    QByteArray progress;
    QElapsedTimer clock;
    clock.start();
    // The loop stops at "10%", at 240 seconds, or when the child stops running. Read's answer is
    // not needed, since the state check covers a child that exits.
    while (!progress.contains("10%") && clock.elapsed() < 240000 && cli.state() == QProcess::Running)
        terminal.Read(progress, 100);
    ASSERT_TRUE(progress.contains("10%")) << progress.toStdString();
    // "10%" is also a substring of "100%", so this check ensures the run was caught before it
    // finished.
    ASSERT_FALSE(progress.contains("100%")) << "the marking must still be running";
    ASSERT_EQ(cli.state(), QProcess::Running);
    ::kill(static_cast<pid_t>(cli.processId()), SIGKILL);
    ASSERT_TRUE(cli.waitForFinished(30000));
    EXPECT_EQ(cli.exitStatus(), QProcess::CrashExit);

    db_ = &home_.Connect();
    // No bond is left at state 1, all 2000 are at 0, and the old 0368 finding remains.
    EXPECT_EQ(Count(QStringLiteral("IC_ESTADO_MOVIMENTO = 1")), 0);
    EXPECT_EQ(Count(QStringLiteral("IC_ESTADO_MOVIMENTO = 0")), kBonds);
    EXPECT_EQ(ClosingFindings(), QStringList{QStringLiteral("0368")});
    home_.Disconnect();

    // Left alone, the same run marks every bond.
    const CliRun whole =
        Cli({QStringLiteral("movement"), QStringLiteral("mark"), QStringLiteral("--all"), QStringLiteral("--json")});
    ASSERT_EQ(whole.exitCode, 0) << whole.err.toStdString();
    EXPECT_EQ(Json(whole).value(QStringLiteral("marked")).toInt(), kBonds);
    db_ = &home_.Connect();
    EXPECT_EQ(Count(QStringLiteral("IC_ESTADO_MOVIMENTO = 1")), kBonds);
    EXPECT_EQ(ClosingFindings(), QStringList());
}

} // namespace
