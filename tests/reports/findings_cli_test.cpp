// zolt-cli report inconsistencies / occurrences / balances, run as a script
// runs them, without a display: the PDF they write, RE0086 when there is
// nothing to print, and the usage errors.
#include "../files_in/PayrollLines.h"
#include "FindingsFixtures.h"
#include "PdfReading.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

namespace {

using namespace findings;

// Result of one run. exitCode stays -1 when the process did not end normally, so a crash never
// reads as success or as one of the tool's codes.
struct CliRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// One parameterized case. Its name also names the test and the PDF file; the other fields are the
// arguments after "report", the exit code and the text expected.
struct CliCase {
    const char* name;
    std::vector<const char*> args; // after "report"; "PDF" stands for the file
    int exitCode;
    const char* inOutput; // expected in standard error (failures) or the PDF's first page
};

class ReportCli : public Register {
protected:
    // Stores one payroll finding, one employer with two workers, their bonds and their accounts.
    // The balances 1500.75 and 10 add to the 1.510,75 the balances case looks for. The first
    // account's name differs from the registered one, which gives the occurrence the occurrences
    // case expects.
    void SetUp() override
    {
        Register::SetUp();
        Finding(1, 359, QStringLiteral("1"), QStringLiteral("12345678000195"), QStringLiteral("PADARIA BOM PAO"),
                QStringLiteral("MARIA"), QStringLiteral("MARIA DA SILVA"), QStringLiteral("20000000005"), 4,
                QStringLiteral("30"));
        Employer(1, kEmployerA, QStringLiteral("PADARIA BOM PAO"));
        Worker(kPis1, QStringLiteral("MARIA DA SILVA"));
        Worker(kPis2, QStringLiteral("JOSE DE SOUZA"));
        BondRow(Bond(1, kEmployerA, kPis1), 0);
        BondRow(Bond(1, kEmployerA, kPis2), 0);
        StoreAccount({Bond(1, kEmployerA, kPis1), QStringLiteral("MARIA SILVA"), 11, 501, 0, 0, 1, 1500.75});
        StoreAccount({Bond(1, kEmployerA, kPis2), QStringLiteral("JOSE DE SOUZA"), 12, 501, 0, 0, 1, 10});
        home_.Disconnect(); // the command opens the database file itself
    }

    // Clears the display variables so the tool must work as it would from a script with no
    // display. Waits up to two minutes and collects both outputs.
    CliRun Run(const QStringList& args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ZOLT_CLI), QStringList{QStringLiteral("--home"), home_.Path()} + args);
        p.waitForFinished(120000);
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
                p.readAllStandardError()};
    }
};

// Adds gtest's parameter interface to the fixture, so each CliCase runs as its own test.
class FindingsCli : public ReportCli, public ::testing::WithParamInterface<CliCase> {};

TEST_P(FindingsCli, WritesThePdfOrSaysWhyNot)
{
    const CliCase c = GetParam();
    // Each case writes a file named after itself, so no case reads another's PDF. The file is
    // removed first, so any file found afterwards comes from this run.
    const QString path = pdf::OutputPath(QStringLiteral("cli-%1.pdf").arg(QLatin1String(c.name)));
    QFile::remove(path);
    QStringList args{QStringLiteral("report")};
    // The placeholder "PDF" becomes that path; every other argument is passed as UTF-8 text.
    for (const char* a : c.args)
        args << (QByteArray(a) == "PDF" ? path : QString::fromUtf8(a));
    const CliRun r = Run(args);
    ASSERT_EQ(r.exitCode, c.exitCode) << r.err.toStdString() << r.out.toStdString();
    const QString expected = QString::fromUtf8(c.inOutput);
    if (c.exitCode != 0) {
        EXPECT_TRUE(QString::fromUtf8(r.err).contains(expected)) << r.err.toStdString();
        // Nothing half-written is left behind.
        EXPECT_FALSE(QFile::exists(path));
        return;
    }
    // A successful run also says on standard output where the pages were written.
    EXPECT_TRUE(r.out.contains("página(s) gravada(s) em")) << r.out.toStdString();
    const auto document = pdf::Open(path);
    ASSERT_TRUE(document);
    const QString text = pdf::Text(*document, 0);
    EXPECT_TRUE(text.contains(expected)) << text.toStdString();
}

// Exit codes: 0 written, 1 nothing to print (RE0086), 2 usage error. Origin 3 has no stored
// findings. Occurrences take --bond as five colon-separated parts and refuse --origin; the second
// worker's bond has no occurrence. The other employer has no balances.
INSTANTIATE_TEST_SUITE_P(
    Commands, FindingsCli,
    ::testing::Values(
        CliCase{"payroll", {"inconsistencies", "--pdf", "PDF", "--origin", "1"}, 0, "FOLHA DE PAGAMENTO"},
        CliCase{"closing-empty",
                {"inconsistencies", "--pdf", "PDF", "--origin", "3"},
                1,
                "RE0086 - Não existem dados para emissão do relatório."},
        CliCase{"origin-9", {"inconsistencies", "--pdf", "PDF", "--origin", "9"}, 2, "--origin inválida"},
        CliCase{"origin-missing", {"inconsistencies", "--pdf", "PDF"}, 2, "falta --origin"},
        CliCase{"pdf-missing", {"inconsistencies", "--origin", "1"}, 2, "falta --pdf"},
        CliCase{"occurrences", {"occurrences", "--pdf", "PDF"}, 0, "0233 - Nome do trabalhador na MOLVI"},
        CliCase{"occurrences-bond",
                {"occurrences", "--pdf", "PDF", "--bond", "1:12345678000195:20000000005:1:01/03/2010"},
                0,
                "MARIA DA SILVA"},
        CliCase{"occurrences-bond-none",
                {"occurrences", "--pdf", "PDF", "--bond", "1:12345678000195:17000000005:1:01/03/2010"},
                1,
                "RE0086"},
        CliCase{"occurrences-bond-bad",
                {"occurrences", "--pdf", "PDF", "--bond", "1:12345678000195:ABC:1:01/03/2010"},
                2,
                "--bond inválido"},
        CliCase{"occurrences-origin", {"occurrences", "--pdf", "PDF", "--origin", "1"}, 2, "occurrences aceita só"},
        CliCase{"balances", {"balances", "--pdf", "PDF"}, 0, "1.510,75"},
        CliCase{"balances-employer", {"balances", "--pdf", "PDF", "--employer", "1:12345678000195"}, 0, "POR EMPRESA"},
        CliCase{"balances-other-employer", {"balances", "--pdf", "PDF", "--employer", "2:123456789010"}, 1, "RE0086"},
        CliCase{"balances-pis", {"balances", "--pdf", "PDF", "--pis", "17000000005"}, 0, "POR TRABALHADOR"},
        CliCase{"balances-pis-bad", {"balances", "--pdf", "PDF", "--pis", "17x"}, 2, "--pis inválido"}),
    [](const ::testing::TestParamInfo<CliCase>& param) {
        // gtest test names may hold only letters, digits and underscores, so each dash in the case
        // name becomes an underscore.
        std::string name = param.param.name;
        for (char& ch : name)
            if (ch == '-')
                ch = '_';
        return name;
    });

} // namespace

namespace {

using namespace findings;

// A payroll file the payroll software got wrong: its findings, recorded by
// the import, are what the report prints, and the report prints them whole.
TEST_F(ReportCli, FindingsOfARejectedPayrollImport)
{
    // The worker line is cut 40 characters short so the import rejects the file and records
    // findings. Lines are written as Latin-1 and end in CR LF.
    const QString worker = payroll_lines::Worker();
    QByteArray bytes;
    for (const QString& line : {payroll_lines::Header(), payroll_lines::Employer(), worker.left(worker.size() - 40),
                                payroll_lines::Trailer()})
        bytes += line.toLatin1() + "\r\n";
    home_.WriteFile(QStringLiteral("ZOLT.RE"), bytes);
    const CliRun import =
        Run({QStringLiteral("import"), QStringLiteral("payroll"), home_.Path(QStringLiteral("ZOLT.RE"))});
    // Exit 1 from the import is the rejection this test needs; any other code stops the test here.
    ASSERT_EQ(import.exitCode, 1) << import.err.toStdString() << import.out.toStdString();

    const QString path = pdf::OutputPath(QStringLiteral("cli-payroll-rejected.pdf"));
    const CliRun r = Run({QStringLiteral("report"), QStringLiteral("inconsistencies"), QStringLiteral("--pdf"), path,
                          QStringLiteral("--origin"), QStringLiteral("1")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const auto document = pdf::Open(path);
    ASSERT_TRUE(document);
    const QString text = pdf::Text(*document, 0);
    EXPECT_TRUE(text.contains(QStringLiteral("FOLHA DE PAGAMENTO"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("RESPONSÁVEL: "))) << text.toStdString();
    // At least one finding prints as a four-digit number starting with 0, a dash and its message.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\b0\\d{3} - \\w")))) << text.toStdString();
    // The earlier finding of the fixture went with the import's start.
    EXPECT_FALSE(text.contains(QStringLiteral("Trabalhador em duplicidade"))) << text.toStdString();
}

} // namespace
