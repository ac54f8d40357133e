// zolt-cli load balances, run as a script runs it: a sound file loaded, a
// file with findings and an account waiting for confirmation, usage errors;
// and a long load killed while it stores, which leaves every bond with all
// of its accounts and their balance, or with none.
#include "BalanceLines.h"
#include "PayrollLines.h"
#include "db/unFBUtils.h"
#include "support/CliTestSupport.h"
#include "support/TestHome.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

using namespace balance_lines;

// exitCode stays -1 when the process did not end normally, so a crash never reads as exit code 0.
struct CliRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

class BalanceCli : public ::testing::Test {
protected:
    // Runs the binary named by the ZOLT_CLI macro against this test's home, waits up to ten
    // minutes and reads both output streams only after it has ended.
    CliRun Cli(const QStringList& args)
    {
        QProcess p;
        p.start(QStringLiteral(ZOLT_CLI), QStringList{QStringLiteral("--home"), home_.Path()} + args);
        p.waitForFinished(600000);
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
                p.readAllStandardError()};
    }

    // Every line, the last one included, is written as Latin-1 with CRLF, and the full path is
    // returned for the command line.
    QString Write(const QStringList& lines, const QString& name)
    {
        QByteArray bytes;
        for (const QString& l : lines)
            bytes += l.toLatin1() + "\r\n";
        home_.WriteFile(name, bytes);
        return home_.Path(name);
    }

    // The register: employer A with Maria and José.
    void ImportRegister(const QStringList& payroll)
    {
        // A failed import stops this helper only; the calling test carries on with an empty
        // register.
        const CliRun run =
            Cli({QStringLiteral("import"), QStringLiteral("payroll"), Write(payroll, QStringLiteral("ZOLT.RE"))});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    }

    QStringList Rows(const QString& sql)
    {
        // A connection is opened for each query and closed afterwards, so none stays open while a
        // later CLI run uses the database.
        TIbxUtils& db = home_.Connect();
        QStringList out;
        {
            // The inner block releases the result set before Disconnect.
            auto rows = db.Select(sql);
            for (rows->First(); !rows->Eof(); rows->Next()) {
                QStringList values;
                for (int i = 0; i < rows->FieldCount(); ++i)
                    values << rows->Fields(i).AsString().trimmed();
                out << values.join(QLatin1Char('|'));
            }
        }
        home_.Disconnect();
        return out;
    }

    void Execute(const QString& sql)
    {
        home_.Connect().Execute(sql);
        home_.Disconnect();
    }

    TestHome home_;
};

// The register holds the default employer with two workers, the second with kPis2, the PIS of the
// balance file's second account.
QStringList TwoWorkers()
{
    payroll_lines::WorkerFields jose;
    jose.pis = payroll_lines::kPis2;
    jose.name = QStringLiteral("JOSE DE SOUZA");
    return {payroll_lines::Header(), payroll_lines::Employer(), payroll_lines::Worker(), payroll_lines::Worker(jose),
            payroll_lines::Trailer()};
}

TEST_F(BalanceCli, ASoundFileIsLoaded)
{
    ImportRegister(TwoWorkers());
    const QString file = Write(SoundFile(), QStringLiteral("SALDO.ZKF"));
    CliRun run = Cli({QStringLiteral("load"), QStringLiteral("balances"), file, QStringLiteral("--json")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // On success the JSON holds its keys in alphabetical order, with empty findings and pending
    // lists and a null result.
    EXPECT_EQ(run.out.trimmed(), QByteArray("{\"accounts\":2,\"changes\":true,\"findings\":[],\"loaded\":true,"
                                            "\"pending\":[],\"result\":null}"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT NU_PIS, VR_SALDO_RESCISORIO FROM QDVTBG10_CONTA_EMPREGADO_KAVO ORDER BY 1")),
              (QStringList{"17000000005|1234,56", "20000000005|500"}));

    // A second load of the same file also succeeds and the table still holds two accounts, so
    // reloading does not add duplicates.
    run = Cli({QStringLiteral("load"), QStringLiteral("balances"), file});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QByteArray("Arquivo de saldo rescisório carregado.\nContas gravadas: 2\n"
                                  "Alterações cadastrais pendentes registradas.\n"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM QDVTBG10_CONTA_EMPREGADO_KAVO")), QStringList{"2"});
}

TEST_F(BalanceCli, FindingsAndAccountsWaitingForConfirmationAreListed)
{
    ImportRegister(TwoWorkers());
    // Movement state 1 on the second worker's bond puts its account in the pending list, as the
    // movement_state value checked below shows.
    Execute(QStringLiteral("UPDATE QDVTBG04_VINCULO_EMPREGATICIO SET IC_ESTADO_MOVIMENTO = 1 WHERE NU_PIS = "
                           "20000000005"));
    QStringList lines = SoundFile();
    lines[2].replace(129, 1, QStringLiteral("1")); // Maria's zeros
    const QString file = Write(lines, QStringLiteral("SALDO.ZKF"));
    CliRun run = Cli({QStringLiteral("load"), QStringLiteral("balances"), file, QStringLiteral("--json")});
    // One finding stops the whole file: exit 1, loaded false, no accounts stored and the table
    // left empty.
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    const QJsonObject answer = QJsonDocument::fromJson(run.out).object();
    EXPECT_FALSE(answer.value(QStringLiteral("loaded")).toBool(true));
    // The result code comes without the CT prefix that the stderr text shows.
    EXPECT_EQ(answer.value(QStringLiteral("result")).toString(), QStringLiteral("0402"));
    EXPECT_EQ(answer.value(QStringLiteral("accounts")).toInt(-1), 0);
    const QJsonArray findings = answer.value(QStringLiteral("findings")).toArray();
    ASSERT_EQ(findings.size(), 1);
    EXPECT_EQ(findings.at(0).toObject().value(QStringLiteral("line")).toInt(), 3);
    EXPECT_EQ(findings.at(0).toObject().value(QStringLiteral("message")).toString(), QStringLiteral("0013"));
    EXPECT_EQ(findings.at(0).toObject().value(QStringLiteral("record_type")).toString(), QStringLiteral("02"));
    const QJsonArray pending = answer.value(QStringLiteral("pending")).toArray();
    ASSERT_EQ(pending.size(), 1);
    const QJsonObject p = pending.at(0).toObject();
    // The bond key joins five parts with colons, ending in the admission date with slashes.
    EXPECT_EQ(p.value(QStringLiteral("bond")).toString(), QStringLiteral("1:12345678000195:20000000005:1:02/03/2015"));
    EXPECT_DOUBLE_EQ(p.value(QStringLiteral("balance")).toDouble(), 500.00);
    EXPECT_TRUE(p.value(QStringLiteral("clean")).toBool());
    EXPECT_EQ(p.value(QStringLiteral("movement_state")).toInt(), 1);
    EXPECT_TRUE(run.err.contains("CT0402 - ")) << run.err.toStdString();
    EXPECT_TRUE(Rows(QStringLiteral("SELECT * FROM QDVTBG10_CONTA_EMPREGADO_KAVO")).isEmpty());

    run = Cli({QStringLiteral("load"), QStringLiteral("balances"), file});
    // The text form also exits 1; the finding with its line goes to stderr and the waiting bond
    // goes to stdout, with a comma as the decimal mark.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("linha 3  0013 - ")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("CT0402 - ")) << run.err.toStdString();
    EXPECT_TRUE(
        run.out.contains("Aguardando confirmação (1):\n  1:12345678000195:20000000005:1:02/03/2015  saldo 500,00"))
        << run.out.toStdString();
}

TEST_F(BalanceCli, UsageErrors)
{
    const QString file = Write(SoundFile(), QStringLiteral("SALDO.ZKF"));
    // A missing file, a second file and an unknown option must each exit with 2 and print nothing
    // on stdout, while --help exits with 0.
    const QStringList usageErrors[] = {
        {QStringLiteral("load"), QStringLiteral("balances")},
        {QStringLiteral("load"), QStringLiteral("balances"), file, file},
        {QStringLiteral("load"), QStringLiteral("balances"), file, QStringLiteral("--xml")},
    };
    for (const QStringList& args : usageErrors) {
        const CliRun run = Cli(args);
        EXPECT_EQ(run.exitCode, 2) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
    const CliRun help = Cli({QStringLiteral("load"), QStringLiteral("balances"), QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("load balances ARQUIVO"));
}

// Each bond's two accounts and its balance land together: a load killed
// while it stores leaves every bond with both accounts and the bank's
// balance, or with none and the balance it had.
TEST_F(BalanceCli, ALoadKilledWhileStoringLeavesEveryBondWhole)
{
    // Enough bonds make the storing phase long; the test still asserts below that the process was
    // running when it was killed.
    constexpr int kBonds = 1500;
    QStringList payroll{payroll_lines::Header(),
                        payroll_lines::Employer(payroll_lines::kEmployerB, QStringLiteral("INDUSTRIA GRANDE LTDA"))};
    QStringList balance{Header(), Employer(kEmployerB)};
    qint64 sum = 0;
    for (int i = 0; i < kBonds; ++i) {
        payroll_lines::WorkerFields w;
        w.inscription = payroll_lines::kEmployerB;
        w.pis = cli_test::Pis(1200000000LL + i);
        w.name = QStringLiteral("TRABALHADOR ") + cli_test::Syllables(i);
        payroll << payroll_lines::Worker(w);
        AccountFields main;
        main.inscription = kEmployerB;
        main.pis = w.pis;
        main.name = w.name;
        main.bankWorker = 100000 + i;
        // Each main account gets its own balance of 100000 + i cents, so bond 7 must hold 1000,07,
        // while every other account holds 50000 with PIS situation 2.
        main.balance = 100000 + i;
        AccountFields other = main;
        other.bankWorker = 200000 + i;
        other.balance = 50000;
        other.pisSituation = 2;
        balance << Account(main) << Account(other);
        sum += main.balance + other.balance;
    }
    payroll << payroll_lines::Trailer();
    // The totals and trailer give 2 * kBonds accounts and the sum of all balances, so the file
    // passes its own checks.
    balance << Totals(2 * kBonds, sum) << Trailer(1, 2 * kBonds, 1, sum);
    ImportRegister(payroll);
    const QString file = Write(Numbered(balance), QStringLiteral("SALDO.ZKF"));

    // Progress is read from the pseudo-terminal that receives stderr; stdout is discarded.
    cli_test::PseudoTerminal terminal;
    ASSERT_FALSE(terminal.SlavePath().isEmpty());
    QProcess cli;
    cli.setStandardErrorFile(terminal.SlavePath(), QIODevice::Append);
    cli.setStandardOutputFile(QProcess::nullDevice());
    cli.start(QStringLiteral(ZOLT_CLI),
              {QStringLiteral("--home"), home_.Path(), QStringLiteral("load"), QStringLiteral("balances"), file});
    ASSERT_TRUE(cli.waitForStarted(30000));
    // The checks take three quarters of the gauge; at nine tenths the
    // accounts are being stored.
    QByteArray progress;
    QElapsedTimer clock;
    clock.start();
    // Reads more progress until "90%" shows, five minutes pass or the process ends on its own.
    while (!progress.contains("90%") && clock.elapsed() < 300000 && cli.state() == QProcess::Running)
        terminal.Read(progress, 20);
    // Taken before the kill, so a load that had already finished is told apart from one killed
    // while storing.
    const bool running = cli.state() == QProcess::Running;
    ::kill(static_cast<pid_t>(cli.processId()), SIGKILL);
    ASSERT_TRUE(cli.waitForFinished(30000));
    ASSERT_TRUE(progress.contains("90%")) << progress.right(2000).toStdString();
    ASSERT_TRUE(running) << "the load must still be storing";
    EXPECT_EQ(cli.exitStatus(), QProcess::CrashExit);

    // One row per bond: PIS, balance origin, balance, and how many accounts share its five key
    // columns.
    const QStringList bonds = Rows(QStringLiteral(
        "SELECT R.NU_PIS, R.IC_ORIGEM_SALDO_RESCISORIO, R.VR_SALDO_RESCISORIO, (SELECT COUNT(*) FROM "
        "QDVTBG10_CONTA_EMPREGADO_KAVO C WHERE C.NU_TIPO_INSO_EMPRA = R.NU_TIPO_INSO_EMPRA AND C.NU_INSCRICAO = "
        "R.NU_INSCRICAO AND C.NU_PIS = R.NU_PIS AND C.NU_CATEGORIA = R.NU_CATEGORIA AND C.DT_ADMISSAO_VINCULO = "
        "R.DT_ADMISSAO_VINCULO) FROM QDVTBG06_INFORMACAO_RESCISAO R ORDER BY R.NU_PIS"));
    ASSERT_EQ(bonds.size(), kBonds);
    int whole = 0;
    int untouched = 0;
    for (int i = 0; i < kBonds; ++i) {
        QStringList b = bonds[i].split(QLatin1Char('|'));
        ASSERT_EQ(b.size(), 4);
        EXPECT_EQ(b[0], cli_test::Pis(1200000000LL + i));
        // Two accounts mean the bond was stored, with origin C and its main balance: i = 7 reads
        // "1000,07", parsed as 1000.07. Otherwise it must have no accounts, origin E and the
        // register's 5000 from the default worker balance of 500000 cents.
        if (b[3] == QLatin1String("2")) {
            ++whole;
            EXPECT_EQ(b[1], QStringLiteral("C")) << b[0].toStdString();
            EXPECT_DOUBLE_EQ(b[2].replace(QLatin1Char(','), QLatin1Char('.')).toDouble(), (100000 + i) / 100.0);
        } else {
            ++untouched;
            EXPECT_EQ(b[3], QStringLiteral("0")) << b[0].toStdString();
            EXPECT_EQ(b[1], QStringLiteral("E")) << b[0].toStdString();
            EXPECT_EQ(b[2], QStringLiteral("5000")) << b[0].toStdString();
        }
    }
    // Both counts above zero show that the kill fell in the middle of storing, neither before nor
    // after it.
    EXPECT_GT(whole, 0);
    EXPECT_GT(untouched, 0);

    // Loaded again and left alone, every bond gets its accounts.
    const CliRun again = Cli({QStringLiteral("load"), QStringLiteral("balances"), file, QStringLiteral("--json")});
    // Exit 1 comes from a finding, yet all 2 * kBonds accounts are stored.
    EXPECT_EQ(again.exitCode, 1) << again.err.toStdString(); // the other PIS holds the same name
    EXPECT_EQ(QJsonDocument::fromJson(again.out).object().value(QStringLiteral("accounts")).toInt(), 2 * kBonds);
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM QDVTBG10_CONTA_EMPREGADO_KAVO")),
              QStringList{QString::number(2 * kBonds)});
}

} // namespace
