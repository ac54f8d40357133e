// zolt-cli report: guides and statements written to PDF by the command, run
// as a script runs it, without a display.
#include "GuideFixtures.h"
#include "PdfReading.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

using namespace guides;

struct CliRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Starts the ZOLT_CLI program with the given arguments, waits up to 120000 ms (two minutes) for
// it, and returns its exit code with everything it wrote to stdout and stderr. The exit code is -1
// when the child did not end with a normal exit, so a crash can never pass as a success or refusal
// code.
CliRun Cli(const QStringList& args)
{
    QProcess p;
    // As from a terminal with no display and no platform chosen.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The test main sets QT_QPA_PLATFORM to "offscreen" in this process, and systemEnvironment()
    // would pass that on to the child. Removing it, along with both display variables, makes the
    // command pick its platform the way it would from a bare terminal.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ZOLT_CLI), args);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

// Fixture that stores one guide with two worker lines, MARIA on kPis and JOSE on kOtherPis, then
// runs the command against that same home directory.
class ReportCommand : public StoredGuides {
protected:
    void SetUp() override
    {
        StoredGuides::SetUp();
        StoreGuide();
        StoreLine(kPis, QStringLiteral("MARIA DA SILVA"));
        StoreLine(kOtherPis, QStringLiteral("JOSE DE SOUZA"));
        home_.Disconnect(); // the command opens the database file itself
    }

    // Two prepends in reverse order put the home first, so {"report", "guide", ...} becomes
    // {"--home", <home path>, "report", "guide", ...}.
    CliRun Run(QStringList args)
    {
        args.prepend(home_.Path());
        args.prepend(QStringLiteral("--home"));
        return Cli(args);
    }
};

TEST_F(ReportCommand, GuidesOfAFileAsAPdfWhoseSymbolsDecode)
{
    const QString path = pdf::OutputPath(QStringLiteral("cli-guide.pdf"));
    // The file is removed first so that the checks below can only pass on a PDF written by this
    // run.
    QFile::remove(path);
    const CliRun r = Run({QStringLiteral("report"), QStringLiteral("guide"), QStringLiteral("--pdf"), path,
                          QStringLiteral("--file-id"), kFile});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("1 guia(s)")) << r.out.toStdString();
    const auto doc = pdf::Open(path);
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->numPages(), 1);
    const QString text = pdf::Text(*doc, 0);
    EXPECT_TRUE(text.contains(QStringLiteral("1.234,56")));
    EXPECT_TRUE(text.contains(QStringLiteral("21/12/2026")));
    // The page is rendered at 300 dpi, and only its top-left 2480 by 1754 pixels (about 8.3 by 5.8
    // inches) are searched. Exactly one barcode must be found there, and it must read back as
    // kBarcode.
    EXPECT_EQ(pdf::DecodeInterleaved2of5(pdf::Render(*doc, 0, 300).copy(0, 0, 2480, 1754)), QStringList{kBarcode});
}

// The first employer pair matches the stored guide and exits 0. The second matches nothing and
// must exit 1 with "nenhuma guia" on stderr.
TEST_F(ReportCommand, GuidesOfOneEmployerOnly)
{
    const QString path = pdf::OutputPath(QStringLiteral("cli-guide-employer.pdf"));
    const CliRun mine =
        Run({QStringLiteral("report"), QStringLiteral("guide"), QStringLiteral("--pdf"), path,
             QStringLiteral("--file-id"), kFile, QStringLiteral("--employer"), QStringLiteral("1:12345678000195")});
    EXPECT_EQ(mine.exitCode, 0) << mine.err.toStdString();
    const CliRun other = Run({QStringLiteral("report"), QStringLiteral("guide"), QStringLiteral("--pdf"),
                              pdf::OutputPath(QStringLiteral("cli-guide-none.pdf")), QStringLiteral("--file-id"), kFile,
                              QStringLiteral("--employer"), QStringLiteral("2:123456789010")});
    EXPECT_EQ(other.exitCode, 1);
    EXPECT_TRUE(other.err.contains("nenhuma guia")) << other.err.toStdString();
    // A refusal leaves no empty or partial PDF behind.
    EXPECT_FALSE(QFile::exists(pdf::OutputPath(QStringLiteral("cli-guide-none.pdf"))));
}

TEST_F(ReportCommand, StatementsOfAGuideOrOfOneWorker)
{
    const QString all = pdf::OutputPath(QStringLiteral("cli-statements.pdf"));
    const CliRun r = Run({QStringLiteral("report"), QStringLiteral("statement"), QStringLiteral("--pdf"), all,
                          QStringLiteral("--typed-line"), kTypedLine});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Without --pis, each of the two stored worker lines gets its own page.
    EXPECT_EQ(pdf::Open(all)->numPages(), 2);

    const QString one = pdf::OutputPath(QStringLiteral("cli-statement-one.pdf"));
    // The typed line here is written in dotted groups separated by spaces rather than as
    // kTypedLine. The command must still find the stored guide, and --pis then narrows the output
    // to JOSE's single page.
    const CliRun r1 = Run({QStringLiteral("report"), QStringLiteral("statement"), QStringLiteral("--pdf"), one,
                           QStringLiteral("--typed-line"),
                           QStringLiteral("85800000012.7 34560239202.0 61221355636.9 "
                                          "00012345672.0"),
                           QStringLiteral("--pis"), QString::number(kOtherPis)});
    ASSERT_EQ(r1.exitCode, 0) << r1.err.toStdString();
    const auto doc = pdf::Open(one);
    ASSERT_EQ(doc->numPages(), 1);
    const QString text = pdf::Text(*doc, 0);
    EXPECT_TRUE(text.contains(QStringLiteral("JOSE DE SOUZA")));
    EXPECT_TRUE(text.contains(QStringLiteral("Demonstrativo do Trabalhador")));
}

// The exit codes exercised in this file are: 0 on success, 1 when the guide or worker is not
// found, 2 for a malformed command line (with the usage text on stderr), and 3 when the database
// file is missing.
TEST_F(ReportCommand, RefusalsAndUsageErrors)
{
    const QString path = pdf::OutputPath(QStringLiteral("cli-refused.pdf"));
    QFile::remove(path);
    // A guide that is not stored, a worker not on the guide.
    EXPECT_EQ(Run({QStringLiteral("report"), QStringLiteral("statement"), QStringLiteral("--pdf"), path,
                   QStringLiteral("--typed-line"), QStringLiteral("999999999997999999999997999999999997999999999997")})
                  .exitCode,
              1);
    EXPECT_EQ(Run({QStringLiteral("report"), QStringLiteral("statement"), QStringLiteral("--pdf"), path,
                   QStringLiteral("--typed-line"), kTypedLine, QStringLiteral("--pis"), QStringLiteral("12345678901")})
                  .exitCode,
              1);
    EXPECT_EQ(Run({QStringLiteral("report"), QStringLiteral("guide"), QStringLiteral("--pdf"), path,
                   QStringLiteral("--file-id"), QStringLiteral("202612211030150000000000009999")})
                  .exitCode,
              1);
    // None of the three refused runs may have created the output file.
    EXPECT_FALSE(QFile::exists(path));
    // Wrong command lines.
    for (const QStringList& args :
         {QStringList{QStringLiteral("report")},
          QStringList{QStringLiteral("report"), QStringLiteral("balance"), QStringLiteral("--pdf"), path},
          QStringList{QStringLiteral("report"), QStringLiteral("guide"), QStringLiteral("--file-id"), kFile},
          QStringList{QStringLiteral("report"), QStringLiteral("guide"), QStringLiteral("--pdf"), path},
          QStringList{QStringLiteral("report"), QStringLiteral("guide"), QStringLiteral("--pdf"), path,
                      QStringLiteral("--file-id"), kFile, QStringLiteral("--employer"), QStringLiteral("3:1")},
          QStringList{QStringLiteral("report"), QStringLiteral("statement"), QStringLiteral("--pdf"), path,
                      QStringLiteral("--typed-line"), QStringLiteral("123")},
          QStringList{QStringLiteral("report"), QStringLiteral("statement"), QStringLiteral("--pdf"), path,
                      QStringLiteral("--typed-line"), kTypedLine, QStringLiteral("--pis"), QStringLiteral("abc")}}) {
        const CliRun r = Run(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(QLatin1Char(' ')).toStdString() << "\n" << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("uso: zolt-cli")) << r.err.toStdString();
    }
    // --help prints the usage to stdout, and that text must mention the guide subcommand.
    const CliRun help = Run({QStringLiteral("--help")});
    EXPECT_TRUE(help.out.contains("report guide --pdf")) << help.out.toStdString();
}

TEST_F(ReportCommand, WithoutTheDatabaseTheStatusSaysSo)
{
    // Deleting BD/ZOLT.FDB under the home must make the command exit with 3 rather than the
    // not-found code 1.
    QFile::remove(home_.Path(QStringLiteral("BD/ZOLT.FDB")));
    const CliRun r = Run({QStringLiteral("report"), QStringLiteral("guide"), QStringLiteral("--pdf"),
                          pdf::OutputPath(QStringLiteral("cli-no-db.pdf")), QStringLiteral("--file-id"), kFile});
    EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();
}

} // namespace
