// zolt-cli movement close: the termination file and its envelope from the
// command line, the bonds closed and the movement ended; refused with its
// findings and nothing kept.
#include "../movement/MovementFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

using namespace movement_test;

// exitCode stays -1 when the process does not end in a normal exit, so a crash never passes as
// exit code 0.
struct CliRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Each test starts with the office's state set to SP and every other employer's set to RJ, so no
// employer row reaches the close with a NULL state.
class MovementClose : public MovementRegister {
public:
    void SetUp() override
    {
        MovementRegister::SetUp();
        Execute(QStringLiteral("UPDATE QDVTBG02_EMPRESA SET SG_UF = 'SP' WHERE NU_INSCRICAO = ") +
                QString::number(kOffice));
        Execute(QStringLiteral("UPDATE QDVTBG02_EMPRESA SET SG_UF = 'RJ' WHERE NU_INSCRICAO <> ") +
                QString::number(kOffice));
        // The close writes into this folder. WithoutOutputIsAUsageError runs without it.
        QDir().mkpath(Output());
    }
    QString Output() const { return home_.Path(QStringLiteral("saida")); }
    // The test's connection is dropped before the run and opened again after it, and db_ is
    // pointed at the new connection. Value and State then read what the command committed. The
    // 240-second wait is not checked: a run still going leaves a non-normal status, so exitCode is
    // -1.
    CliRun Cli(const QStringList& args)
    {
        // The command opens the database itself.
        home_.Disconnect();
        QProcess p;
        p.start(QStringLiteral(ZOLT_CLI), QStringList{QStringLiteral("--home"), home_.Path()} + args);
        p.waitForFinished(240000);
        CliRun run{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
                   p.readAllStandardError()};
        db_ = &home_.Connect();
        return run;
    }
    // Bond n goes under kFirst with a movement date and state 1. The close picks up bonds in state
    // 1 and leaves them in state 2.
    TBondKey Participating(int n)
    {
        const TBondKey key = AddBond(n, kFirst, [](TTrabalhador& w) { w.Bond().movementDate = D(2026, 12, 8); });
        SetState(key, 1);
        return key;
    }
};

TEST_F(MovementClose, WritesTheEnvelopeClosesTheBondsAndEndsTheMovement)
{
    const TBondKey a = Participating(0);
    const TBondKey b = Participating(1);
    ASSERT_EQ(Cli({"movement", "open", "--payment-date", "10/12/2026"}).exitCode, 0);
    // The close is run only after the open has succeeded, so an opening row exists.
    const CliRun run = Cli({"movement", "close", "--output", Output(), "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData() << run.out.constData();
    const QJsonObject result = QJsonDocument::fromJson(run.out).object();
    EXPECT_TRUE(result.value("closed").toBool());
    EXPECT_EQ(result.value("envelope").toString(), QDir(Output()).filePath(QStringLiteral("GuiaZOLT.ZKF")));
    EXPECT_EQ(result.value("file_identifier").toString().size(), 30);
    EXPECT_EQ(result.value("employers").toInt(), 1);
    EXPECT_EQ(result.value("bonds").toInt(), 2);
    // Each of the two bonds comes to 672.00, so the total is 2 × 672.00 = 1344.00 for the single
    // employer.
    EXPECT_DOUBLE_EQ(result.value("total").toDouble(), 1344.00) << QJsonDocument(result).toJson().constData();
    EXPECT_EQ(QDir(Output()).entryList(QDir::Files), QStringList{QStringLiteral("GuiaZOLT.ZKF")});
    EXPECT_EQ(State(a), 2);
    EXPECT_EQ(State(b), 2);
    // An empty opening table means the movement is ended. The registry row carries the same
    // identifier the JSON reported.
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM QDVTBG01_ABERTURA_RECOLHIMENTO")), QStringLiteral("0"));
    EXPECT_EQ(Value(QStringLiteral("SELECT NU_IDENTIFICADOR_ARQUIVO FROM QDVTBG13_ARQUIVO")),
              result.value("file_identifier").toString());
}

// What a script does on a fresh register: open, mark every bond, close, and
// check the envelope with the envelope tool, which gives back the very lines
// the registry kept.
TEST_F(MovementClose, FromOpeningToTheExtractedFile)
{
    // These bonds are added without SetState, so here it is mark --all that brings them into the
    // close.
    AddBond(0, kFirst, [](TTrabalhador& w) { w.Bond().movementDate = D(2026, 12, 8); });
    AddBond(1, kFirst, [](TTrabalhador& w) { w.Bond().movementDate = D(2026, 12, 8); });
    ASSERT_EQ(Cli({"movement", "open", "--payment-date", "10/12/2026"}).exitCode, 0);
    const CliRun marked = Cli({"movement", "mark", "--all"});
    ASSERT_EQ(marked.exitCode, 0) << marked.err.constData() << marked.out.constData();
    const CliRun closed = Cli({"movement", "close", "--output", Output(), "--json"});
    ASSERT_EQ(closed.exitCode, 0) << closed.err.constData() << closed.out.constData();
    const QJsonObject result = QJsonDocument::fromJson(closed.out).object();
    EXPECT_EQ(result.value("bonds").toInt(), 2);
    const QString envelope = result.value("envelope").toString();

    QProcess inspect;
    inspect.start(QStringLiteral(ZOLT_ENVELOPE_TOOL), {QStringLiteral("inspect"), envelope});
    ASSERT_TRUE(inspect.waitForFinished(60000));
    const QByteArray listing = inspect.readAllStandardOutput();
    EXPECT_EQ(inspect.exitCode(), 0) << listing.constData() << inspect.readAllStandardError().constData();
    EXPECT_TRUE(listing.contains("GuiaZOLT.ZK")) << listing.constData();
    EXPECT_TRUE(listing.contains(result.value("file_identifier").toString().toLatin1())) << listing.constData();

    const QString plain = home_.Path(QStringLiteral("aberto"));
    QProcess extract;
    extract.start(QStringLiteral(ZOLT_ENVELOPE_TOOL), {QStringLiteral("extract"), envelope, plain});
    ASSERT_TRUE(extract.waitForFinished(60000));
    ASSERT_EQ(extract.exitCode(), 0) << extract.readAllStandardError().constData();
    QFile file(QDir(plain).filePath(QStringLiteral("GuiaZOLT.ZK")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();

    QByteArray stored;
    // The stored lines are joined with CRLF so they can be compared with the extracted file byte
    // for byte.
    auto rows = db_->Select(QStringLiteral("SELECT DE_LINHA_ARQUIVO FROM QDVTBG14_OCORRENCIA_GUIA ORDER BY NU_LINHA"));
    for (rows->First(); !rows->Eof(); rows->Next())
        stored += rows->Fields(0).AsString().toLatin1() + "\r\n";
    EXPECT_EQ(rows->RecordCount(), 8) << "header, employer, each bond with its deposits, totals, trailer";
    EXPECT_EQ(bytes, stored);
    for (const QByteArray& line : bytes.split('\n')) {
        if (!line.isEmpty()) {
            // Splitting on '\n' leaves the '\r' on each line, so 534 is the 533 characters of a
            // stored line plus one. The empty piece after the last '\n' is skipped.
            EXPECT_EQ(line.size(), 534) << line.constData();
        }
    }
}

TEST_F(MovementClose, RefusedWithItsFindingsAndNothingKept)
{
    Participating(0);
    const TBondKey broken = Participating(1);
    // This termination column makes the bond's calculation fail with finding 0422, the same case
    // as BondThatCannotBeCalculatedLeavesOnlyItsFinding.
    SetTerminationColumn(broken, "DT_DISSIDIO = '1899-12-01'");
    ASSERT_EQ(Cli({"movement", "open", "--payment-date", "10/12/2026"}).exitCode, 0);
    const CliRun run = Cli({"movement", "close", "--output", Output(), "--json"});
    // A refused close exits 1, and the finding code is both the result and the single finding's
    // message.
    EXPECT_EQ(run.exitCode, 1) << run.err.constData();
    const QJsonObject result = QJsonDocument::fromJson(run.out).object();
    EXPECT_FALSE(result.value("closed").toBool(true));
    EXPECT_EQ(result.value("result").toString(), QStringLiteral("0422"));
    ASSERT_EQ(result.value("findings").toArray().size(), 1);
    EXPECT_EQ(result.value("findings").toArray().at(0).toObject().value("message").toString(),
              QStringLiteral("0422"));
    // On refusal no file is written, the bond stays in state 1, no registry row is added, and the
    // opening row stays.
    EXPECT_EQ(QDir(Output()).entryList(QDir::Files), QStringList());
    EXPECT_EQ(State(broken), 1);
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM QDVTBG13_ARQUIVO")), QStringLiteral("0"));
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM QDVTBG01_ABERTURA_RECOLHIMENTO")), QStringLiteral("1"));
}

TEST_F(MovementClose, TextSaysWhereTheEnvelopeIs)
{
    Participating(0);
    ASSERT_EQ(Cli({"movement", "open", "--payment-date", "10/12/2026"}).exitCode, 0);
    const CliRun run = Cli({"movement", "close", "--output", Output()});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    const QString out = QString::fromUtf8(run.out);
    EXPECT_TRUE(out.contains(QStringLiteral("Envelope: ") + QDir(Output()).filePath(QStringLiteral("GuiaZOLT.ZKF")) +
                             QStringLiteral("\n")))
        << run.out.constData();
    // The text output is in Portuguese with a decimal comma; the single bond gives 672,00.
    EXPECT_TRUE(out.contains(QStringLiteral("Empregadores: 1\nVínculos: 1\n"))) << run.out.constData();
    EXPECT_TRUE(out.contains(QStringLiteral("Total a recolher: 672,00\n"))) << run.out.constData();
}

TEST_F(MovementClose, WithoutOutputIsAUsageError)
{
    // The database is never opened here: the missing option alone makes the command exit 2 and
    // name it on stderr.
    const CliRun run = Cli({"movement", "close"});
    EXPECT_EQ(run.exitCode, 2) << run.err.constData();
    EXPECT_TRUE(run.err.contains("--output")) << run.err.constData();
}

}  // namespace
