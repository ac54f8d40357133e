// zolt-cli request balances: the balance request of the register's bonds
// from the command line, with the envelope in the --output folder; refused
// with a clear message when there is nothing to request or the envelope
// cannot be made, and nothing kept.
#include "../movement/MovementFixture.h"
#include "seal/EnvelopeFormat.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

using namespace movement_test;

// The result of one command run. exitCode stays -1 unless the process exited normally, so a crash
// never matches the expected 0, 1 or 2.
struct CliRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

class RequestBalancesCli : public MovementRegister {
public:
    // The output folder exists before every test, since only one usage case names a folder that
    // does not.
    void SetUp() override
    {
        MovementRegister::SetUp();
        QDir().mkpath(Output());
    }
    QString Output() const { return home_.Path(QStringLiteral("saida")); }
    QString Envelope() const { return QDir(Output()).filePath(QStringLiteral("SolicitacaoIS.ZKF")); }
    // Runs the command against the test home with the given arguments appended and waits up to 240
    // seconds. It returns the exit code and both output streams.
    CliRun Cli(const QStringList& args)
    {
        // The command opens the database itself.
        home_.Disconnect();
        QProcess p;
        // ZOLT_CLI is the path of the built command, given at compile time; --home makes the
        // command use this test's home and database.
        p.start(QStringLiteral(ZOLT_CLI), QStringList{QStringLiteral("--home"), home_.Path()} + args);
        p.waitForFinished(240000);
        CliRun run{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
                   p.readAllStandardError()};
        // db_ is taken again from the new connection, since the one held before the run was closed
        // by Disconnect.
        db_ = &home_.Connect();
        return run;
    }
    // Hidden files and folders count too, so a work folder or temporary file left behind shows up
    // as an entry.
    QStringList OutputEntries() const
    {
        return QDir(Output()).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // Counts the rows of the three tables a request fills; zero means no request was registered.
    int RegistryRows()
    {
        return Value(QStringLiteral("SELECT COUNT(*) FROM QDVTBG13_ARQUIVO")).toInt() +
               Value(QStringLiteral("SELECT COUNT(*) FROM QDVTBG15_ENVIO_EMPRESA")).toInt() +
               Value(QStringLiteral("SELECT COUNT(*) FROM QDVTBG16_ENVIO_EMPREGADO")).toInt();
    }
    // The request's lines, as the envelope carries them.
    QStringList EnvelopeLines()
    {
        const zoltseal::Inspection envelope = zoltseal::InspectEnvelope(Envelope().toStdString());
        EXPECT_TRUE(envelope.Valid());
        // An envelope holding anything but the one file SolicitacaoIS.ZK gives no lines, which
        // fails the callers' count checks.
        if (envelope.files.size() != 1 || envelope.files.front().name != "SolicitacaoIS.ZK")
            return {};
        QStringList lines = QString::fromLatin1(QByteArray::fromStdString(envelope.files.front().content))
                                .split(QStringLiteral("\r\n"));
        // The content ends in CRLF, so the split leaves an empty last item; it is dropped here.
        lines.removeLast();
        return lines;
    }
};

TEST_F(RequestBalancesCli, EveryBondOfTheRegisterOrOneEmployersAreRequested)
{
    // Two bonds of the first employer and one of the second, which makes a request with two
    // employer lines and three worker lines.
    AddBond(0, kFirst);
    AddBond(1, kFirst);
    AddBond(3, kSecond);

    const CliRun run = Cli({"request", "balances", "--output", Output(), "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData() << run.out.constData();
    // With --json the standard output is one JSON object, holding the envelope path, the
    // 30-character identifier and the employer and worker counts.
    const QJsonObject result = QJsonDocument::fromJson(run.out).object();
    EXPECT_TRUE(result.value("requested").toBool());
    EXPECT_EQ(result.value("envelope").toString(), Envelope());
    const QString id = result.value("file_identifier").toString();
    EXPECT_EQ(id.size(), 30);
    EXPECT_EQ(result.value("employers").toInt(), 2);
    EXPECT_EQ(result.value("workers").toInt(), 3);
    EXPECT_EQ(OutputEntries(), QStringList{QStringLiteral("SolicitacaoIS.ZKF")});
    // The registry row found by the printed identifier carries NU_ARQUIVO 7.
    EXPECT_EQ(Value(QStringLiteral("SELECT NU_ARQUIVO FROM QDVTBG13_ARQUIVO WHERE NU_IDENTIFICADOR_ARQUIVO = ") +
                    SqlText(id)),
              QStringLiteral("7"));
    QStringList types;
    for (const QString& line : EnvelopeLines())
        types << line.left(1);
    // The line types in order: header 0, the first employer 1 with its two workers 2, the second
    // employer with its one worker, and trailer 9.
    EXPECT_EQ(types, (QStringList{"0", "1", "2", "2", "1", "2", "9"}));

    // One employer, for people: its one worker, over the envelope before.
    const CliRun one = Cli({"request", "balances", "--output", Output(), "--employer", "1:33444555000100"});
    ASSERT_EQ(one.exitCode, 0) << one.err.constData() << one.out.constData();
    // Without --json the output is four text lines; the final newline makes the split give a
    // fifth, empty part.
    const QStringList text = QString::fromUtf8(one.out).split(QLatin1Char('\n'));
    ASSERT_EQ(text.size(), 5) << one.out.constData();
    EXPECT_EQ(text[0], QStringLiteral("Envelope: ") + Envelope());
    EXPECT_TRUE(text[1].startsWith(QStringLiteral("Identificador: "))) << text[1].toStdString();
    // "Identificador: " is 15 characters, and the 30-character identifier follows it.
    EXPECT_EQ(text[1].size(), 15 + 30);
    EXPECT_EQ(text[2], QStringLiteral("Empregadores: 1"));
    EXPECT_EQ(text[3], QStringLiteral("Trabalhadores: 1"));
    const QStringList lines = EnvelopeLines();
    // The lines are header, the one employer, its one worker and trailer. On the employer line,
    // positions 3-16 hold the inscription. On the worker line, the PIS follows the 16 characters
    // of type, inscription type and inscription.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[1].mid(2, 14), QStringLiteral("33444555000100"));
    EXPECT_EQ(lines[2].mid(16, 11), QStringLiteral("10000000003"));
    // The first run's registry row stays, and the second run adds its own.
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM QDVTBG13_ARQUIVO")), QStringLiteral("2"));
}

TEST_F(RequestBalancesCli, NothingToRequestOrNoEnvelopeIsAFailureThatKeepsNothing)
{
    struct Case {
        const char* name;
        QStringList args;
        const char* message;
    };
    // The envelope's place is taken by a folder: made, committed, and taken back.
    const QString taken = home_.Path(QStringLiteral("ocupada"));
    // mkpath makes a folder, not a file, at the very path the envelope would take.
    QDir().mkpath(QDir(taken).filePath(QStringLiteral("SolicitacaoIS.ZKF")));
    const std::vector<Case> cases{
        {"an employer without bonds", {"--output", Output(), "--employer", "1:11222333000181"}, "SS0088 - "},
        {"the envelope cannot take its place", {"--output", taken}, "SS0524 - "},
    };
    // One bond is in the register so each case fails only for its own reason. The office's
    // inscription has no bonds, and the taken path cannot receive the envelope.
    AddBond(0, kFirst);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun run = Cli(QStringList{"request", "balances"} + c.args);
        // A refusal exits 1 with its message code on standard error and nothing on standard
        // output. It leaves no registry rows and nothing in the output folder, even in the case
        // that writes elsewhere.
        EXPECT_EQ(run.exitCode, 1) << run.err.constData();
        EXPECT_TRUE(run.out.isEmpty()) << run.out.constData();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.constData();
        EXPECT_EQ(RegistryRows(), 0);
        EXPECT_EQ(OutputEntries(), QStringList());
    }
    // The taken folder is left as it was, holding only its own SolicitacaoIS.ZKF folder.
    EXPECT_EQ(QDir(taken).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("SolicitacaoIS.ZKF")});

    // An empty register.
    Execute(QStringLiteral("DELETE FROM QDVTBG06_INFORMACAO_RESCISAO"));
    const CliRun none = Cli({"request", "balances", "--output", Output(), "--json"});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.err.contains("nenhum vínculo com dados de rescisão")) << none.err.constData();
    EXPECT_EQ(RegistryRows(), 0);
    EXPECT_EQ(OutputEntries(), QStringList());
}

TEST_F(RequestBalancesCli, UsageErrors)
{
    AddBond(0, kFirst);
    // Each case is a misuse: no arguments, --output without a value, a folder that does not exist,
    // inscription type 3, an employer with no type, an unknown option, and an extra word.
    const std::vector<QStringList> cases{
        {},
        {"--output"},
        {"--output", home_.Path(QStringLiteral("nao-existe"))},
        {"--output", Output(), "--employer", "3:12345678000195"},
        {"--output", Output(), "--employer", "12345678000195"},
        {"--output", Output(), "--all"},
        {"--output", Output(), "a-mais"},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        const CliRun run = Cli(QStringList{"request", "balances"} + args);
        // Usage errors exit 2 with the usage line and, like refusals, leave no rows and no files
        // behind.
        EXPECT_EQ(run.exitCode, 2) << run.err.constData();
        EXPECT_TRUE(run.err.contains("uso: zolt-cli")) << run.err.constData();
        EXPECT_EQ(RegistryRows(), 0);
        EXPECT_EQ(OutputEntries(), QStringList());
    }
    // --help is no error: it exits 0 and prints the usage, with the --employer form, on standard
    // output.
    const CliRun help = Cli({"request", "balances", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("--employer TIPO:INSCRICAO")) << help.out.constData();
}

} // namespace
