// zolt-cli import payroll, run as an accountant's script runs it: a sound
// file imported with its counts, a faulty one refused with its findings,
// usage errors, no database; and an import of thousands of workers killed
// while it writes, which leaves the register as it was.
#include "PayrollLines.h"
#include "db/unFBUtils.h"
#include "support/CliTestSupport.h"
#include "support/TestHome.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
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

using namespace payroll_lines;

// exitCode stays -1 when the command crashed or did not finish within the wait.
struct CliRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// RowCounts returns one count per table in this order, so expected vectors read {openings,
// employers, workers, bonds, terminations, complements}.
const char* const kRegisterTables[] = {
    "QDVTBG01_ABERTURA_RECOLHIMENTO",
    "QDVTBG02_EMPRESA",
    "QDVTBG03_EMPREGADO",
    "QDVTBG04_VINCULO_EMPREGATICIO",
    "QDVTBG06_INFORMACAO_RESCISAO",
    "QDVTBG07_COMPLEMENTO_SALDO",
};

class PayrollCli : public ::testing::Test {
protected:
    // Defaults --home to the fixture's folder. A given home is used for the no-database case. Exit
    // codes from a crash become -1.
    CliRun Cli(const QStringList& args, const QString& home = QString())
    {
        QProcess p;
        p.start(QStringLiteral(ZOLT_CLI),
                QStringList{QStringLiteral("--home"), home.isEmpty() ? home_.Path() : home} + args);
        p.waitForFinished(300000);
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
                p.readAllStandardError()};
    }

    QString Write(const QStringList& lines, const QString& name = QStringLiteral("ZOLT.RE"))
    {
        QByteArray bytes;
        for (const QString& l : lines)
            bytes += l.toLatin1() + "\r\n";
        home_.WriteFile(name, bytes);
        return home_.Path(name);
    }

    // Connects, counts and disconnects on every call, so no connection is held while a child
    // command runs.
    std::vector<int> RowCounts()
    {
        TIbxUtils& db = home_.Connect();
        std::vector<int> counts;
        for (const char* table : kRegisterTables) {
            auto rows = db.Select(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table));
            rows->First();
            counts.push_back(rows->Fields(0).AsInteger());
        }
        home_.Disconnect();
        return counts;
    }

    TestHome home_;
};

TEST_F(PayrollCli, ASoundFileIsImportedWithItsCounts)
{
    const QString file = Write(SoundFile());
    CliRun run = Cli({QStringLiteral("import"), QStringLiteral("payroll"), file, QStringLiteral("--json")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The keys come out in alphabetical order, as QJsonObject stores them sorted.
    EXPECT_EQ(run.out.trimmed(), QByteArray("{\"bonds_inserted\":2,\"bonds_updated\":0,\"complements\":3,"
                                            "\"employers_inserted\":1,\"employers_updated\":0,\"imported\":true}"));
    EXPECT_EQ(RowCounts(), (std::vector<int>{1, 2, 2, 2, 2, 3}));

    // Importing the same file again turns every insert into an update. The complement rows stay at
    // three rather than growing to six.
    run = Cli({QStringLiteral("import"), QStringLiteral("payroll"), file});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QByteArray("Folha importada.\nEmpregadores: 0 novos, 1 alterados\n"
                                  "Vínculos: 0 novos, 2 alterados\nComplementos de saldo: 3\n"));
    EXPECT_EQ(RowCounts(), (std::vector<int>{1, 2, 2, 2, 2, 3}));
}

// --yes answers the question that follows an import: the imported workers'
// balances are requested, the envelope saved in the --output folder under
// the proposed name and the file registered with what it asks for.
TEST_F(PayrollCli, WithYesTheImportedWorkersBalancesAreRequested)
{
    const QString output = home_.Path(QStringLiteral("envios"));
    QDir().mkpath(output);
    // The envelope is expected under this proposed name inside the --output folder.
    const QString envelope = QDir(output).filePath(QStringLiteral("SolicitacaoIS.ZKF"));
    const QString file = Write(SoundFile());
    CliRun run = Cli({QStringLiteral("import"), QStringLiteral("payroll"), file, QStringLiteral("--yes"),
                      QStringLiteral("--output"), output, QStringLiteral("--json")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject answer = QJsonDocument::fromJson(run.out).object();
    EXPECT_TRUE(answer.value(QStringLiteral("imported")).toBool());
    const QJsonObject request = answer.value(QStringLiteral("balance_request")).toObject();
    EXPECT_EQ(request.value(QStringLiteral("envelope")).toString(), envelope) << run.out.toStdString();
    EXPECT_EQ(request.value(QStringLiteral("employers")).toInt(), 1);
    EXPECT_EQ(request.value(QStringLiteral("workers")).toInt(), 2);
    const QString id = request.value(QStringLiteral("file_identifier")).toString();
    // The registered file identifier is 30 characters long. It links the file row to its
    // per-worker rows.
    EXPECT_EQ(id.size(), 30);
    // The output folder must hold the envelope and nothing else, no temporary or hidden files.
    EXPECT_EQ(QDir(output).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("SolicitacaoIS.ZKF")});
    EXPECT_EQ(RowCounts(), (std::vector<int>{1, 2, 2, 2, 2, 3}));

    TIbxUtils& db = home_.Connect();
    QStringList rows;
    // Joins the registered file to its worker rows, ordered by PIS. Each row is flattened into
    // "number|name|inscription|PIS|worker name".
    auto sent = db.Select(QStringLiteral("SELECT A.NU_ARQUIVO, A.NM_ARQUIVO, W.NU_INSCRICAO_ENVIO, W.NU_PIS_ENVIO, "
                                         "W.NO_EMPREGADO FROM QDVTBG13_ARQUIVO A JOIN QDVTBG16_ENVIO_EMPREGADO W ON "
                                         "W.NU_IDENTIFICADOR_ARQUIVO = A.NU_IDENTIFICADOR_ARQUIVO WHERE "
                                         "A.NU_IDENTIFICADOR_ARQUIVO = '") +
                          id + QStringLiteral("' ORDER BY W.NU_PIS_ENVIO"));
    for (sent->First(); !sent->Eof(); sent->Next()) {
        QStringList row;
        for (int c = 0; c < 5; ++c)
            row << sent->Fields(c).AsString();
        rows << row.join(QLatin1Char('|'));
    }
    auto employers = db.Select(QStringLiteral("SELECT COUNT(*) FROM QDVTBG15_ENVIO_EMPRESA"));
    employers->First();
    const int employerRows = employers->Fields(0).AsInteger();
    home_.Disconnect();
    // Both workers share file number 7, the envelope path and the one employer inscription.
    const QString row = QStringLiteral("7|") + envelope + QStringLiteral("|12345678000195|");
    EXPECT_EQ(rows, (QStringList{row + QStringLiteral("17000000005|MARIA DA SILVA"),
                                 row + QStringLiteral("20000000005|JOSE DE SOUZA")}));
    EXPECT_EQ(employerRows, 1);

    // For people: the envelope's place after the counts.
    ASSERT_TRUE(QFile::remove(envelope));
    run = Cli({QStringLiteral("import"), QStringLiteral("payroll"), file, QStringLiteral("--yes"),
               QStringLiteral("--output"), output});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.endsWith("Complementos de saldo: 3\nSolicitação de saldo: " + envelope.toUtf8() + "\n"))
        << run.out.toStdString();
    EXPECT_TRUE(QFileInfo::exists(envelope));
}

TEST_F(PayrollCli, AFaultyFileIsRefusedWithItsFindings)
{
    const QString file = Write({Header(), Employer(), Worker(), Worker(), Trailer()});
    CliRun run = Cli({QStringLiteral("import"), QStringLiteral("payroll"), file, QStringLiteral("--json")});
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    const QJsonObject answer = QJsonDocument::fromJson(run.out).object();
    EXPECT_FALSE(answer.value(QStringLiteral("imported")).toBool(true));
    const QJsonArray findings = answer.value(QStringLiteral("findings")).toArray();
    ASSERT_EQ(findings.size(), 1);
    const QJsonObject f = findings.at(0).toObject();
    EXPECT_EQ(f.value(QStringLiteral("line")).toInt(), 4);
    EXPECT_EQ(f.value(QStringLiteral("message")).toString(), QStringLiteral("0359"));
    EXPECT_FALSE(f.value(QStringLiteral("text")).toString().isEmpty());
    EXPECT_EQ(f.value(QStringLiteral("record_type")).toString(), QStringLiteral("40"));
    EXPECT_EQ(RowCounts(), (std::vector<int>{0, 0, 0, 0, 0, 0}));

    // Without --json, stdout stays empty and each finding goes to stderr as "linha N  code -
    // text".
    run = Cli({QStringLiteral("import"), QStringLiteral("payroll"), file});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.contains("linha 4  0359 - ")) << run.err.toStdString();

    // A file that is not there is a finding too: the program could not open it.
    run = Cli({QStringLiteral("import"), QStringLiteral("payroll"), home_.Path(QStringLiteral("away/ZOLT.RE"))});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("linha 0  0151 - ")) << run.err.toStdString();
}

TEST_F(PayrollCli, UsageErrorsAndNoDatabase)
{
    const QString file = Write(SoundFile());
    // Each of these must be refused with exit code 2 before any import. This includes a file
    // without the ZOLT.RE name, and --yes or --output given alone or with a missing folder.
    const QStringList usageErrors[] = {
        {QStringLiteral("import")},
        {QStringLiteral("import"), QStringLiteral("payroll")},
        {QStringLiteral("import"), QStringLiteral("salaries"), file},
        {QStringLiteral("import"), QStringLiteral("payroll"), file, file},
        {QStringLiteral("import"), QStringLiteral("payroll"), file, QStringLiteral("--xml")},
        {QStringLiteral("import"), QStringLiteral("payroll"), Write(SoundFile(), QStringLiteral("folha.txt"))},
        // The balance request needs both the answer and the place.
        {QStringLiteral("import"), QStringLiteral("payroll"), file, QStringLiteral("--yes")},
        {QStringLiteral("import"), QStringLiteral("payroll"), file, QStringLiteral("--output"), home_.Path()},
        {QStringLiteral("import"), QStringLiteral("payroll"), file, QStringLiteral("--yes"), QStringLiteral("--output"),
         home_.Path(QStringLiteral("nao-existe"))},
    };
    for (const QStringList& args : usageErrors) {
        const CliRun run = Cli(args);
        EXPECT_EQ(run.exitCode, 2) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
    // None of the refused runs wrote anything to the register.
    EXPECT_EQ(RowCounts(), (std::vector<int>{0, 0, 0, 0, 0, 0}));
    const CliRun help = Cli({QStringLiteral("import"), QStringLiteral("payroll"), QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("import payroll ARQUIVO"));

    QTemporaryDir empty;
    // A home folder that does not exist means no database, exit code 3.
    const CliRun none =
        Cli({QStringLiteral("import"), QStringLiteral("payroll"), file}, empty.path() + QStringLiteral("/nada"));
    EXPECT_EQ(none.exitCode, 3) << none.err.toStdString();
}

TEST_F(PayrollCli, AnImportOfThousandsOfWorkersKilledWhileWritingLeavesTheRegisterAsItWas)
{
    constexpr int kWorkers = 2000;
    // A register that already holds the sound file.
    ASSERT_EQ(Cli({QStringLiteral("import"), QStringLiteral("payroll"), Write(SoundFile())}).exitCode, 0);
    const std::vector<int> before = RowCounts();

    // A second employer with 2000 workers. The PIS numbers come from consecutive seeds, so each
    // worker is distinct.
    QStringList lines{Header(), Employer(kEmployerB, QStringLiteral("INDUSTRIA GRANDE LTDA"))};
    for (int i = 0; i < kWorkers; ++i) {
        WorkerFields w;
        w.inscription = kEmployerB;
        w.pis = cli_test::Pis(1200000000LL + i);
        w.name = QStringLiteral("TRABALHADOR ") + cli_test::Syllables(i);
        lines << Worker(w);
    }
    lines << Trailer();
    const QString file = Write(lines);

    // The command's stderr is attached to a pseudo-terminal, and the progress text is read from
    // there.
    cli_test::PseudoTerminal terminal;
    ASSERT_FALSE(terminal.SlavePath().isEmpty());
    QProcess cli;
    cli.setStandardErrorFile(terminal.SlavePath(), QIODevice::Append);
    cli.setStandardOutputFile(QProcess::nullDevice());
    cli.start(QStringLiteral(ZOLT_CLI),
              {QStringLiteral("--home"), home_.Path(), QStringLiteral("import"), QStringLiteral("payroll"), file});
    ASSERT_TRUE(cli.waitForStarted(30000));
    // The checks take four fifths of the gauge; at nine tenths half of the
    // workers are written inside the transaction.
    QByteArray progress;
    QElapsedTimer clock;
    clock.start();
    // Reads in 50 ms slices until "90%" shows up, four minutes pass, or the command stops.
    while (!progress.contains("90%") && clock.elapsed() < 240000 && cli.state() == QProcess::Running)
        terminal.Read(progress, 50);
    // If the mark never came, the command is killed here so it does not outlive the test. The
    // assertion then shows the last 2000 bytes of progress.
    if (!progress.contains("90%")) {
        ::kill(static_cast<pid_t>(cli.processId()), SIGKILL);
        cli.waitForFinished(30000);
    }
    ASSERT_TRUE(progress.contains("90%")) << progress.right(2000).toStdString();
    ASSERT_FALSE(progress.contains("100%")) << "the import must still be writing";
    ASSERT_EQ(cli.state(), QProcess::Running);
    ::kill(static_cast<pid_t>(cli.processId()), SIGKILL);
    ASSERT_TRUE(cli.waitForFinished(30000));
    EXPECT_EQ(cli.exitStatus(), QProcess::CrashExit);

    // The counts must equal those of the earlier sound import, so none of the half-written workers
    // remain.
    EXPECT_EQ(RowCounts(), before);

    // Left alone, the same run imports every worker.
    const CliRun whole = Cli({QStringLiteral("import"), QStringLiteral("payroll"), file, QStringLiteral("--json")});
    ASSERT_EQ(whole.exitCode, 0) << whole.err.toStdString();
    // The uninterrupted run inserts one bond per worker, all 2000.
    EXPECT_EQ(QJsonDocument::fromJson(whole.out).object().value(QStringLiteral("bonds_inserted")).toInt(), kWorkers);
}

} // namespace
