// zolt-cli, run as the accountant's scripts run it.
#include "../register/RegisterBuilders.h"
#include "db/unFBUtils.h"
#include "movement/UnInconsistencia.h"
#include "shell/SqlLiterals.h"
#include "support/TestHome.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace builders;

// Result of one zolt-cli run: the exit code plus everything the process wrote to standard output
// and standard error. The output is kept as raw bytes so tests can check the exact printed format
// before any JSON parsing.
struct CliRun {
    // Stays -1 unless the process ended normally, and Cli also writes -1 for a crash, so a crashed
    // run can never match an expected code of 0, 2 or 3.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Starts the binary named by the ZOLT_CLI macro in the test's own environment; the macro must
// expand to a string literal for QStringLiteral. It waits up to 60 seconds and then reads both
// pipes in full.
CliRun Cli(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(ZOLT_CLI), args);
    p.waitForFinished(60000);
    // exitCode() is only meaningful after a normal exit, which is why exitStatus is checked first.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

// Each test gets a fresh TestHome database holding one employer, two workers terminated on
// 05/03/2024 and a single pro-rata index row. SetUp ends with the connection closed, so a test
// that reads the database afterwards reconnects itself.
class CliCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        TIbxUtils& db = home_.Connect();
        // Emptying the guide, simplified and pro-rata index tables leaves the row inserted below
        // as the only row these three tables hold when zolt-cli runs.
        for (const char* t :
             {"QDVTBT16_INDICE_GUIA_RESCISORIA", "QDVTBT17_INDICE_SIMPLIFICADO", "QDVTBT18_INDICE_PRORATA"})
            db.Execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        // The employer goes in first; the simulation reports both bonds under its inscription
        // 12345678000195.
        InsertEmployer(db);
        // Two terminations of 05/03/2024; the second one's notice is worked
        // and its guide index for 15/03 is missing.
        for (const qint64 pis : {kPis, kOtherPis}) {
            // Each worker is saved in its own transaction and committed, because zolt-cli opens
            // the database file as a separate process and sees only committed rows.
            TTrabalhador w;
            FillWorker(w, pis);
            TransactionGuard guard(db);
            w.Insert();
            guard.Commit();
        }
        // The single pro-rata index row: edital 01/03/2024, collection date 21/03/2024, with its
        // three late factors stored as given.
        db.Execute(
            QStringLiteral("INSERT INTO QDVTBT18_INDICE_PRORATA (DT_EDITAL_PRORATA, DT_RECOLHIMENTO_PRORATA, "
                           "IN_ATRASO_MES, IN_ATRASO_1_MES, IN_ATRASO_2_MESES) VALUES ('2024-03-01', '2024-03-21', "
                           "0.0805, 0.0812, 0.083)"));
        home_.Disconnect(); // the command opens the database file itself
    }
    // The test program folder: Path() is passed as --home, and its BD/ZOLT.FDB is the database
    // zolt-cli opens. Path(relative) names a file inside it.
    TestHome home_;
};

// A script run without a locale (cron, a service: "C") on a program folder
// whose path has an accent, as the user's data folder has.
TEST_F(CliCommand, RunsWithoutALocaleOnAFolderNamedWithAnAccent)
{
    // Removed with everything under it when the test ends, so the copied database does not outlive
    // the run.
    QTemporaryDir parent;
    ASSERT_TRUE(parent.isValid());
    // The accented letter in this folder name is what the C locale has to cope with in the path
    // given to --home.
    const QString folder = parent.filePath(QStringLiteral("ZOLT Eletrônica"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/BD")));
    // Copies the fixture's database into the BD/ZOLT.FDB layout that --home expects, so the
    // command works on the accented path instead of the fixture's own.
    ASSERT_TRUE(QFile::copy(home_.Path() + QStringLiteral("/BD/ZOLT.FDB"), folder + QStringLiteral("/BD/ZOLT.FDB")));
    QProcess p;
    // A default-constructed QProcessEnvironment is empty, so nothing of the test runner's
    // environment reaches the child, its locale included. Only PATH, HOME and the one locale
    // variable under test are set.
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    env.insert(QStringLiteral("HOME"), parent.path());
    // Two runs: the first with LC_ALL=C alone, the second with LANG=C alone. Each variable is
    // removed at the end of its own iteration, before the next one is added.
    for (const char* name : {"LC_ALL", "LANG"}) {
        env.insert(QString::fromLatin1(name), QStringLiteral("C"));
        // Set again on every iteration because setProcessEnvironment copies the environment as it
        // is at the call; later inserts and removals would not reach the process otherwise.
        p.setProcessEnvironment(env);
        // The files command only has to succeed here. The exit code is the sole check, and the
        // variable name and standard error are shown on failure.
        p.start(QStringLiteral(ZOLT_CLI), {QStringLiteral("--home"), folder, QStringLiteral("files")});
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << name << " " << p.readAllStandardError().toStdString();
        env.remove(QString::fromLatin1(name));
    }
}

TEST_F(CliCommand, SimulateJsonPrintsThePartsOfEveryBondWithoutStoring)
{
    // Simulates every bond for a payment on 14/03/2024 and prints JSON.
    const CliRun on = Cli({QStringLiteral("--home"), home_.Path(), QStringLiteral("simulate"),
                           QStringLiteral("--payment-date"), QStringLiteral("14/03/2024"), QStringLiteral("--json")});
    ASSERT_EQ(on.exitCode, 0) << on.err.toStdString();
    // Checked on the raw bytes, as is the total below, because JSON parsing would read 240.00 as
    // 240 and hide whether two decimals are printed.
    EXPECT_TRUE(on.out.contains("\"deposit\":240.00")) << on.out.toStdString();
    const QJsonObject root = QJsonDocument::fromJson(on.out).object();
    const QJsonArray bonds = root.value(QStringLiteral("bonds")).toArray();
    // One entry per worker saved in SetUp.
    ASSERT_EQ(bonds.size(), 2);
    const QJsonObject first = bonds[0].toObject();
    EXPECT_EQ(first.value(QStringLiteral("employer")).toString(), QStringLiteral("12345678000195"));
    // The bond with PIS 17000000005 is listed first, and its admission comes out as DD/MM/YYYY.
    EXPECT_EQ(first.value(QStringLiteral("pis")).toString(), QStringLiteral("17000000005"));
    EXPECT_EQ(first.value(QStringLiteral("admission")).toString(), QStringLiteral("02/03/2015"));
    EXPECT_TRUE(first.value(QStringLiteral("success")).toBool());
    EXPECT_EQ(first.value(QStringLiteral("error_code")).toInt(), 0);
    // 1008.00 matches three parts of 240.00 (720.00) plus a 40 % fine on that 720.00, which is
    // 288.00, with no balance.
    EXPECT_DOUBLE_EQ(first.value(QStringLiteral("total")).toDouble(), 1008.00);
    const QJsonArray parts = first.value(QStringLiteral("parts")).toArray();
    // Four parts per bond. Index 3 is the fine part, due 15/03/2024, and its accrued 720.00 equals
    // 3 x 240.00.
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts[3].toObject().value(QStringLiteral("due_date")).toString(), QStringLiteral("15/03/2024"));
    EXPECT_DOUBLE_EQ(parts[3].toObject().value(QStringLiteral("accrued")).toDouble(), 720.00);
    EXPECT_TRUE(on.out.contains("\"total\":1008.00")) << on.out.toStdString();
    EXPECT_DOUBLE_EQ(first.value(QStringLiteral("fine_balance")).toDouble(), 0.00); // no balance from the bank
    // Termination 05/03/2024: the month before is 02/2024, due on the 7th of
    // March (a Thursday); March's deposit falls due on 07/04/2024, a Sunday,
    // so on the Friday before. Only the fine carries the social contribution.
    struct PartCase {
        // The competence as MM/YYYY, the regular due date as DD/MM/YYYY, and the social
        // contribution flag, S or N.
        const char* competence;
        const char* regularDue;
        const char* contribution;
    };
    const PartCase expected[] = {{"02/2024", "07/03/2024", "N"},
                                 {"03/2024", "05/04/2024", "N"},
                                 {"03/2024", "05/04/2024", "N"},
                                 {"03/2024", "05/04/2024", "S"}};
    // Parts are numbered from 1 in the JSON, so part i + 1 sits at index i. Each part must succeed
    // and be reported on time.
    for (int i = 0; i < 4; ++i) {
        const QJsonObject part = parts[i].toObject();
        EXPECT_EQ(part.value(QStringLiteral("part")).toInt(), i + 1);
        EXPECT_TRUE(part.value(QStringLiteral("success")).toBool());
        EXPECT_EQ(part.value(QStringLiteral("competence")).toString(), QLatin1String(expected[i].competence)) << i;
        EXPECT_EQ(part.value(QStringLiteral("regular_due_date")).toString(), QLatin1String(expected[i].regularDue))
            << i;
        EXPECT_EQ(part.value(QStringLiteral("contribution_flag")).toString(), QLatin1String(expected[i].contribution))
            << i;
        EXPECT_EQ(part.value(QStringLiteral("on_time")).toString(), QStringLiteral("S")) << i;
    }

    // Reconnects only after the process has finished; no termination row may have gained a deposit
    // value from the simulation.
    TIbxUtils& db = home_.Connect();
    EXPECT_EQ(One(db, QStringLiteral(
                          "SELECT COUNT(*) FROM QDVTBG06_INFORMACAO_RESCISAO WHERE VR_DEPOSITO_RESCISAO IS NOT NULL")),
              QStringLiteral("0"));
}

TEST_F(CliCommand, AMissingIndexRowIsReportedPerBond)
{
    // Payment on 21/03/2024 for one PIS only; --pis limits the list to that bond.
    const CliRun late = Cli({QStringLiteral("--home"), home_.Path(), QStringLiteral("simulate"),
                             QStringLiteral("--payment-date"), QStringLiteral("21/03/2024"), QStringLiteral("--pis"),
                             QStringLiteral("17000000005"), QStringLiteral("--json")});
    // A bond that cannot be computed does not fail the command. The exit code stays 0, and the
    // failure sits in the bond's own success flag while error_code is left at 0.
    ASSERT_EQ(late.exitCode, 0) << late.err.toStdString();
    const QJsonArray bonds = QJsonDocument::fromJson(late.out).object().value(QStringLiteral("bonds")).toArray();
    ASSERT_EQ(bonds.size(), 1);
    EXPECT_FALSE(bonds[0].toObject().value(QStringLiteral("success")).toBool());
    EXPECT_EQ(bonds[0].toObject().value(QStringLiteral("error_code")).toInt(), 0) << "the guide index row is missing";
}

TEST_F(CliCommand, TextOutputAndEmployerFilter)
{
    // Text output (no --json) with the employer filter given as type:inscription. Amounts use a
    // dot for thousands and a comma for decimals, so the JSON total 1008.00 reads 1.008,00 here.
    const CliRun text =
        Cli({QStringLiteral("--home"), home_.Path(), QStringLiteral("simulate"), QStringLiteral("--payment-date"),
             QStringLiteral("14/03/2024"), QStringLiteral("--employer"), QStringLiteral("1:12345678000195")});
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(text.out).contains(QStringLiteral("total 1.008,00"))) << text.out.toStdString();
    // An employer of type 2 that holds no bonds is not an error: the run exits 0 and prints an
    // empty bonds array, compared whole after trimming.
    const CliRun other =
        Cli({QStringLiteral("--home"), home_.Path(), QStringLiteral("simulate"), QStringLiteral("--payment-date"),
             QStringLiteral("14/03/2024"), QStringLiteral("--employer"), QStringLiteral("2:123456789010"),
             QStringLiteral("--json")});
    ASSERT_EQ(other.exitCode, 0);
    EXPECT_EQ(other.out.trimmed(), QByteArray("{\"bonds\":[]}"));
}

TEST_F(CliCommand, UsageErrorsAndAMissingDatabase)
{
    // Each list must fail with exit 2 and the usage line on standard error. The lists are: no
    // command, simulate without a date, an impossible date (31/02), employer type 3, an unknown
    // option and an unknown command.
    const QStringList bad[] = {
        {},
        {QStringLiteral("simulate")},
        {QStringLiteral("simulate"), QStringLiteral("--payment-date"), QStringLiteral("31/02/2024")},
        {QStringLiteral("simulate"), QStringLiteral("--payment-date"), QStringLiteral("14/03/2024"),
         QStringLiteral("--employer"), QStringLiteral("3:1")},
        {QStringLiteral("simulate"), QStringLiteral("--payment-date"), QStringLiteral("14/03/2024"),
         QStringLiteral("--x")},
        {QStringLiteral("calcular")},
    };
    for (const QStringList& args : bad) {
        // The database is still in place for these runs, so the exit code 2 comes from the
        // arguments alone.
        const CliRun r = Cli(QStringList{QStringLiteral("--home"), home_.Path()} + args);
        EXPECT_EQ(r.exitCode, 2) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.err.contains("uso: zolt-cli")) << r.err.toStdString();
    }
    // Removed only after the usage checks. With the file gone, the same valid command must name
    // the file on standard error.
    QFile::remove(home_.Path(QStringLiteral("BD/ZOLT.FDB")));
    const CliRun missing = Cli({QStringLiteral("--home"), home_.Path(), QStringLiteral("simulate"),
                                QStringLiteral("--payment-date"), QStringLiteral("14/03/2024")});
    EXPECT_EQ(missing.exitCode, 3); // the database cannot be opened
    EXPECT_TRUE(missing.err.contains("ZOLT.FDB")) << missing.err.toStdString();
}

TEST_F(CliCommand, HelpAndVersionAnswerOnStandardOutput)
{
    // Help and version must exit 0, print on standard output and leave standard error empty,
    // unlike usage errors, which exit 2 on standard error.
    struct Case {
        QStringList args;
        const char* expected;
    };
    const Case cases[] = {
        {{QStringLiteral("--help")}, "uso: zolt-cli [--home PASTA] COMANDO"},
        {{QStringLiteral("-h")}, "uso: zolt-cli [--home PASTA] COMANDO"},
        {{QStringLiteral("simulate"), QStringLiteral("--help")}, "--payment-date DD/MM/AAAA"},
        // Help wins over missing or wrong options of the command.
        {{QStringLiteral("simulate"), QStringLiteral("--payment-date"), QStringLiteral("99/99/9999"),
          QStringLiteral("--help")},
         "--payment-date DD/MM/AAAA"},
        {{QStringLiteral("--version")}, "zolt-cli 3.3.15"},
    };
    // No --home is passed here, so none of these answers may depend on the program folder or its
    // database.
    for (const Case& c : cases) {
        const CliRun r = Cli(c.args);
        EXPECT_EQ(r.exitCode, 0) << c.args.join(QLatin1Char(' ')).toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(c.expected)) << r.out.toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    }
}

TEST_F(CliCommand, HomeMayFollowTheCommand)
{
    // The same simulation is run twice: with --home as a separate argument before the command, and
    // as --home=PATH after its options. Both runs must print byte-identical output.
    const CliRun before =
        Cli({QStringLiteral("--home"), home_.Path(), QStringLiteral("simulate"), QStringLiteral("--payment-date"),
             QStringLiteral("14/03/2024"), QStringLiteral("--json")});
    const CliRun after =
        Cli({QStringLiteral("simulate"), QStringLiteral("--payment-date"), QStringLiteral("14/03/2024"),
             QStringLiteral("--json"), QStringLiteral("--home=") + home_.Path()});
    ASSERT_EQ(before.exitCode, 0) << before.err.toStdString();
    ASSERT_EQ(after.exitCode, 0) << after.err.toStdString();
    EXPECT_EQ(after.out, before.out);
    EXPECT_EQ(QJsonDocument::fromJson(after.out)["bonds"].toArray().size(), 2);
}

// The findings of the last runs, as a script reads them: texts from outside
// files come back exactly as stored, whatever they hold.
TEST_F(CliCommand, FindingsListsTheRecordedFindingsPerOrigin)
{
    // Record is called with no database argument, so the connection has to be open before the
    // findings are written.
    home_.Connect();
    TInconsistencia finding;
    // Clears earlier findings of the closing origin only. The payroll finding below is the only
    // other row expected, giving the total of 2.
    finding.ClearFindings(origin::kClosing);
    // Stored as the number 141 and printed as four digits, 0141.
    finding.message = 141;
    finding.fileNumber = origin::kClosing;
    finding.employerType = QStringLiteral("1");
    finding.employerInscription = QStringLiteral("12345678000195");
    // Quotes, an apostrophe and the %1 and %2 placeholders must come back verbatim. QString::arg
    // applied over these texts would substitute the placeholders, and the double quotes need JSON
    // escaping.
    finding.employerName = QStringLiteral("PADARIA \"%1\" D'OESTE");
    finding.pis = QStringLiteral("17000000005");
    finding.workerName = QStringLiteral("MARIA %2 SILVA");
    // Stored as DDMMYYYY and printed as 02/03/2015.
    finding.admission = QStringLiteral("02032015");
    finding.category = QStringLiteral("1");
    ASSERT_EQ(finding.Record(), 1);
    TInconsistencia payroll;
    // The payroll finding carries a record type, a line and the field's content. The closing
    // finding leaves these unset, and the JSON reports them as null.
    payroll.message = 11;
    payroll.fileNumber = origin::kPayroll;
    payroll.recordType = QStringLiteral("30");
    payroll.line = 7;
    payroll.fieldContent = QStringLiteral("12A45");
    ASSERT_EQ(payroll.Record(), 1);
    // Closed before zolt-cli runs so the process opens the file on its own, as in SetUp.
    home_.Disconnect();

    const CliRun all =
        Cli({QStringLiteral("--home"), home_.Path(), QStringLiteral("findings"), QStringLiteral("--json")});
    ASSERT_EQ(all.exitCode, 0) << all.err.toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(all.out).object().value(QStringLiteral("findings")).toArray();
    ASSERT_EQ(rows.size(), 2) << all.out.toStdString();

    // Origin 3 returns the closing finding alone; --home here follows the command's options.
    const CliRun closing = Cli({QStringLiteral("findings"), QStringLiteral("--origin"), QStringLiteral("3"),
                                QStringLiteral("--json"), QStringLiteral("--home"), home_.Path()});
    ASSERT_EQ(closing.exitCode, 0) << closing.err.toStdString();
    const QJsonArray only = QJsonDocument::fromJson(closing.out).object().value(QStringLiteral("findings")).toArray();
    ASSERT_EQ(only.size(), 1);
    const QJsonObject f = only.first().toObject();
    EXPECT_EQ(f.value(QStringLiteral("origin")).toInt(), 3);
    EXPECT_EQ(f.value(QStringLiteral("message")).toString(), QStringLiteral("0141"));
    EXPECT_TRUE(f.value(QStringLiteral("text")).toString().startsWith(QStringLiteral("0141 - ")));
    EXPECT_EQ(f.value(QStringLiteral("company_name")).toString(), QStringLiteral("PADARIA \"%1\" D'OESTE"));
    EXPECT_EQ(f.value(QStringLiteral("worker_name")).toString(), QStringLiteral("MARIA %2 SILVA"));
    EXPECT_EQ(f.value(QStringLiteral("admission")).toString(), QStringLiteral("02/03/2015"));
    // Unset fields must come out as JSON null, not as 0 or an empty string.
    EXPECT_TRUE(f.value(QStringLiteral("line")).isNull());
    EXPECT_TRUE(f.value(QStringLiteral("record_type")).isNull());

    // Origin 1 is the payroll finding, printed as text: record type, line and the message with its
    // code, separated by two spaces, with the field's content also in the output.
    const CliRun payrollOnly = Cli({QStringLiteral("--home"), home_.Path(), QStringLiteral("findings"),
                                    QStringLiteral("--origin"), QStringLiteral("1")});
    ASSERT_EQ(payrollOnly.exitCode, 0);
    EXPECT_TRUE(payrollOnly.out.contains("registro 30  linha 7  0011 - ")) << payrollOnly.out.toStdString();
    EXPECT_TRUE(payrollOnly.out.contains("12A45"));

    // Origins 0 and 6 and a non-number are usage errors, exit 2.
    for (const char* bad : {"0", "6", "x"}) {
        const CliRun r = Cli({QStringLiteral("--home"), home_.Path(), QStringLiteral("findings"),
                              QStringLiteral("--origin"), QLatin1String(bad)});
        EXPECT_EQ(r.exitCode, 2) << bad;
    }
}

} // namespace
