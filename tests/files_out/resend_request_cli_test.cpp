// zolt-cli request resend: the resend request of the guides given on the
// command line, with the envelope in the --output folder; a guide that fails
// a check is refused with the window's "SP" message and nothing is kept, an
// envelope of the same name is never replaced, and a malformed command line
// is a usage error.
#include "../movement/MovementFixture.h"
#include "seal/EnvelopeFormat.h"

#include <QDate>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

using namespace movement_test;

// Runs the zolt-cli resend request as a child process against the fixture's home, then checks its
// exit code, stdout, stderr, the envelope in the output folder and the registry rows. Cli closes
// the fixture's database connection before starting the program and opens it again after it ends,
// so row checks always see what the run committed. Exit code 0 means the request was made, 1 means
// a refused guide or a name clash, and 2 means a usage error. Every failing run must leave no new
// registry rows and an unchanged output folder. EnvelopeLines opens the sealed envelope so its
// request lines can be compared one by one.
struct CliRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Two guides of the bank: typed lines as printed and the barcodes inside.
const QString kLine1 = QStringLiteral("85800000012 7 34560239202 0 61215349612 8 34567812342 9");
const QString kLine2 = QStringLiteral("85800000009 7 87650239202 0 61110314610 9 00012345672 0");
// Each barcode joins the four 11-digit blocks of its typed line without their check digits: kLine1
// gives 85800000012, 34560239202, 61215349612 and 34567812342.
const QString kBarcode1 = QStringLiteral("85800000012345602392026121534961234567812342");
const QString kBarcode2 = QStringLiteral("85800000009876502392026111031461000012345672");
// Fields are split on ':' as type, inscription, date and typed line, so the CNPJ can keep its
// punctuation; the detail line carries it as 12345678000195. UsageErrors shows that three or five
// fields are refused.
const QString kGuide1 = QStringLiteral("1:12.345.678/0001-95:15/12/2026:") + kLine1;
// A CEI without its leading zeros: the file gives it 14 places.
const QString kGuide2 = QStringLiteral("2:123456789010:10/11/2026:") + kLine2;

// Blank padding for the expected record lines.
QString B(int blanks)
{
    return QString(blanks, QLatin1Char(' '));
}

class RequestResendCli : public MovementRegister {
public:
    void SetUp() override
    {
        MovementRegister::SetUp();
        // The output folder must exist before each run, since a --output folder that does not
        // exist is a usage error.
        QDir().mkpath(Output());
    }
    QString Output() const { return home_.Path(QStringLiteral("saida")); }
    // The default name is the one the command uses when --name is not given.
    QString Envelope(const QString& name = QStringLiteral("GuiaZOLT.ZKF")) const
    {
        return QDir(Output()).filePath(name);
    }
    CliRun Cli(const QStringList& args)
    {
        // The command opens the database itself.
        home_.Disconnect();
        QProcess p;
        p.start(QStringLiteral(ZOLT_CLI), QStringList{QStringLiteral("--home"), home_.Path()} + args);
        p.waitForFinished(240000);
        // Waits at most four minutes. A crash or kill reports -1, which never matches an expected
        // 0, 1 or 2.
        CliRun run{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
                   p.readAllStandardError()};
        // The connection is reopened so queries after the run see the command's commits, and db_
        // is pointed at the new connection.
        db_ = &home_.Connect();
        return run;
    }
    QStringList OutputEntries() const
    {
        // Hidden entries and folders are listed too, so a leftover temporary file or work folder
        // makes the emptiness checks fail.
        return QDir(Output()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    int RegistryRows()
    {
        // Counts only the file and employer tables. A successful request of two guides adds 1 + 2
        // = 3.
        return Value(QStringLiteral("SELECT COUNT(*) FROM QDVTBG13_ARQUIVO")).toInt() +
               Value(QStringLiteral("SELECT COUNT(*) FROM QDVTBG15_ENVIO_EMPRESA")).toInt();
    }
    // The request's lines after the header, as the envelope carries them.
    QStringList EnvelopeLines(const QString& path)
    {
        const zoltseal::Inspection envelope = zoltseal::InspectEnvelope(path.toStdString());
        EXPECT_TRUE(envelope.Valid());
        // Anything other than exactly one carried file named GuiaZOLT.ZK gives an empty list, so
        // the size checks that follow fail.
        if (envelope.files.size() != 1 || envelope.files.front().name != "GuiaZOLT.ZK")
            return {};
        QStringList lines = QString::fromLatin1(QByteArray::fromStdString(envelope.files.front().content))
                                .split(QStringLiteral("\r\n"));
        // The content ends with CRLF, so the split leaves an empty last piece, which is dropped
        // here.
        lines.removeLast();
        return lines;
    }
};

TEST_F(RequestResendCli, TheGuidesGivenAreRequestedInTheirOrder)
{
    const CliRun run = Cli({"request", "resend", "--output", Output(), "--guide", kGuide1, "--guide", kGuide2});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData() << run.out.constData();
    // The three output lines each end in '\n', so the split gives 4 pieces and the last one is
    // empty.
    const QStringList text = QString::fromUtf8(run.out).split(QLatin1Char('\n'));
    ASSERT_EQ(text.size(), 4) << run.out.constData();
    EXPECT_EQ(text[0], QStringLiteral("Envelope: ") + Envelope());
    ASSERT_TRUE(text[1].startsWith(QStringLiteral("Identificador: "))) << text[1].toStdString();
    // "Identificador: " is 15 characters long; the rest of the line is the 30-character file
    // identifier.
    const QString id = text[1].mid(15);
    EXPECT_EQ(id.size(), 30);
    EXPECT_EQ(text[2], QStringLiteral("Guias: 2"));
    EXPECT_EQ(OutputEntries(), QStringList{QStringLiteral("GuiaZOLT.ZKF")});

    const QStringList lines = EnvelopeLines(Envelope());
    ASSERT_EQ(lines.size(), 4);
    // The header holds record type 0, today's date, the office as a type 1 CNPJ responsible party,
    // its name padded to 21 places, then the identifier and sequence 000001.
    EXPECT_EQ(lines[0], "0" + QDate::currentDate().toString(QStringLiteral("ddMMyyyy")) + "02KAVO" + "1" +
                            "11222333000181" + "ESCRITORIO CONTABIL  " + "ICP" + id + "000001");
    // Each detail holds the guide's type, the inscription in 14 places, the date as ddMMyyyy and
    // the barcode. The trailer counts 2 guides, and the sequences run from 000002 to 000004.
    EXPECT_EQ(lines.mid(1),
              (QStringList{"1" + QStringLiteral("1") + "12345678000195" + "15122026" + kBarcode1 + B(16) + "000002",
                           "1" + QStringLiteral("2") + "00123456789010" + "10112026" + kBarcode2 + B(16) + "000003",
                           "9" + QStringLiteral("00000002") + B(75) + "000004"}));
    // The file row is found by the printed identifier and must have file type 6.
    EXPECT_EQ(Value(QStringLiteral("SELECT NU_ARQUIVO FROM QDVTBG13_ARQUIVO WHERE NU_IDENTIFICADOR_ARQUIVO = ") +
                    SqlText(id)),
              QStringLiteral("6"));
    // One employer row is kept per guide given.
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM QDVTBG15_ENVIO_EMPRESA WHERE NU_IDENTIFICADOR_ARQUIVO = ") +
                    SqlText(id)),
              QStringLiteral("2"));

    // Into the same folder: the envelope there is never replaced; under
    // another name the request goes through, in JSON.
    const QByteArray before = [&] {
        QFile f(Envelope());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // The default name again, in the same folder. The default passed to toBool is true, so
    // "requested" must be present and false for the check to pass.
    const CliRun again = Cli({"request", "resend", "--output", Output(), "--guide", kGuide2, "--json"});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains("já existe")) << again.err.constData();
    EXPECT_EQ(QJsonDocument::fromJson(again.out).object().value("requested").toBool(true), false);
    QFile kept(Envelope());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The byte comparison with the copy taken before shows that the clash left the first envelope
    // untouched.
    EXPECT_EQ(kept.readAll(), before);
    // Still only the 3 rows of the first request: a name clash writes no rows.
    EXPECT_EQ(RegistryRows(), 3);

    // --name sets another file name in the same folder. One guide gives a header, one detail and a
    // trailer, hence 3 lines below.
    const CliRun named =
        Cli({"request", "resend", "--output", Output(), "--name", "reenvio-2.ZKF", "--guide", kGuide2, "--json"});
    ASSERT_EQ(named.exitCode, 0) << named.err.constData();
    const QJsonObject result = QJsonDocument::fromJson(named.out).object();
    EXPECT_TRUE(result.value("requested").toBool());
    EXPECT_EQ(result.value("envelope").toString(), Envelope(QStringLiteral("reenvio-2.ZKF")));
    EXPECT_EQ(result.value("file_identifier").toString().size(), 30);
    EXPECT_EQ(result.value("guides").toInt(), 1);
    EXPECT_EQ(EnvelopeLines(Envelope(QStringLiteral("reenvio-2.ZKF"))).size(), 3);
    EXPECT_EQ(OutputEntries(), (QStringList{QStringLiteral("GuiaZOLT.ZKF"), QStringLiteral("reenvio-2.ZKF")}));
}

TEST_F(RequestResendCli, ABadGuideIsRefusedWithTheWindowsMessageAndNothingIsKept)
{
    struct Case {
        const char* name;
        QStringList guides;
        const char* message;
        int guide; // which one is refused, from 1
    };
    // Index 54 of kLine1 is the fourth block's check digit and index 26 is the second's: each
    // block takes 11 digits, a space, its digit and a space.
    QString wrongFourth = kLine1;
    wrongFourth[54] = QLatin1Char('0');
    QString wrongSecond = kLine1;
    wrongSecond[26] = QLatin1Char('1');
    // In the multi-guide cases the valid guides come first, so the refusal is reported for guide 2
    // or 3. The last case puts kLine2 under another inscription and date and is still refused as a
    // duplicate.
    const std::vector<Case> cases{
        {"no type", {"::15/12/2026:" + kLine1}, "SP0239 - ", 1},
        {"a type that is none", {"3:12345678000195:15/12/2026:" + kLine1}, "SP0239 - ", 1},
        {"no inscription", {"1::15/12/2026:" + kLine1}, "SP0240 - ", 1},
        {"a CNPJ failing its check digits", {"1:12345678000196:15/12/2026:" + kLine1}, "SP0021 - ", 1},
        {"a CEI failing its check digit", {"2:123456789011:15/12/2026:" + kLine1}, "SP0018 - ", 1},
        {"a payment date that is no date", {kGuide2, "1:12345678000195:31/02/2026:" + kLine1}, "SP0063 - ", 2},
        {"a payment date before 1900", {"1:12345678000195:31/12/1899:" + kLine1}, "SP0063 - ", 1},
        {"no payment date", {"1:12345678000195::" + kLine1}, "SP0063 - ", 1},
        {"no typed line", {"1:12345678000195:15/12/2026:"}, "SP0241 - ", 1},
        {"the second block's check digit wrong", {"1:12345678000195:15/12/2026:" + wrongSecond}, "SP0242 - ", 1},
        {"the fourth block's check digit wrong",
         {kGuide2, "1:12345678000195:15/12/2026:" + wrongFourth},
         "SP0242 - ",
         2},
        {"the same guide twice", {kGuide1, kGuide2, "1:11222333000181:01/12/2026:" + kLine2}, "SP0471 - ", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList args{"request", "resend", "--output", Output(), "--json"};
        for (const QString& g : c.guides)
            args << "--guide" << g;
        const CliRun run = Cli(args);
        EXPECT_EQ(run.exitCode, 1) << run.err.constData();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.constData();
        // The message names the refused guide by its position, counted from 1.
        EXPECT_TRUE(run.err.contains(QStringLiteral("guia %1 recusada").arg(c.guide).toUtf8())) << run.err.constData();
        const QJsonObject result = QJsonDocument::fromJson(run.out).object();
        EXPECT_FALSE(result.value("requested").toBool(true));
        // The JSON "result" holds only the code, for example "0239" for "SP0239 - ".
        EXPECT_EQ(QStringLiteral("SP") + result.value("result").toString() + QStringLiteral(" - "),
                  QString::fromLatin1(c.message));
        EXPECT_EQ(result.value("guide").toInt(), c.guide);
        // Nothing is kept even when earlier guides in the list were valid.
        EXPECT_EQ(RegistryRows(), 0);
        EXPECT_EQ(OutputEntries(), QStringList());
    }
}

// Without a responsible party the header would name nobody.
TEST_F(RequestResendCli, NoResponsiblePartyNoRequest)
{
    // Changing the state of the kOffice row leaves no responsible party. The command then fails
    // with SP0088 before writing anything and prints nothing on stdout.
    Execute(QStringLiteral("UPDATE QDVTBG02_EMPRESA SET IC_ESTADO_EMPRESA = 'E' WHERE NU_INSCRICAO = %1").arg(kOffice));
    const CliRun run = Cli({"request", "resend", "--output", Output(), "--guide", kGuide1});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty()) << run.out.constData();
    EXPECT_TRUE(run.err.contains("nenhum responsável cadastrado")) << run.err.constData();
    EXPECT_TRUE(run.err.contains("SP0088 - ")) << run.err.constData();
    EXPECT_EQ(RegistryRows(), 0);
    EXPECT_EQ(OutputEntries(), QStringList());
}

TEST_F(RequestResendCli, UsageErrors)
{
    // In order: no arguments, no --output, --output with no value, a folder that does not exist,
    // no --guide, a guide of three fields, one of five fields, a --name with a folder part, an
    // empty --name and a stray argument.
    const std::vector<QStringList> cases{
        {},
        {"--guide", kGuide1},
        {"--output"},
        {"--output", home_.Path(QStringLiteral("nao-existe")), "--guide", kGuide1},
        {"--output", Output()},
        {"--output", Output(), "--guide", "1:12345678000195:15/12/2026"},
        {"--output", Output(), "--guide", kGuide1 + ":a-mais"},
        {"--output", Output(), "--guide", kGuide1, "--name", "sub/GuiaZOLT.ZKF"},
        {"--output", Output(), "--guide", kGuide1, "--name", ""},
        {"--output", Output(), "--guide", kGuide1, "a-mais"},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        const CliRun run = Cli(QStringList{"request", "resend"} + args);
        // Exit code 2 keeps usage errors apart from refusals, which exit with 1.
        EXPECT_EQ(run.exitCode, 2) << run.err.constData();
        EXPECT_TRUE(run.err.contains("uso: zolt-cli")) << run.err.constData();
        EXPECT_EQ(RegistryRows(), 0);
        EXPECT_EQ(OutputEntries(), QStringList());
    }
    // --help succeeds for the subcommand, and the help of "request" lists the resend subcommand.
    const CliRun help = Cli({"request", "resend", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("--guide GUIA")) << help.out.constData();
    const CliRun request = Cli({"request", "--help"});
    EXPECT_TRUE(request.out.contains("resend --output PASTA")) << request.out.constData();
}

} // namespace
