// zolt-cli movement close: the termination file and its envelope from the
// command line, the bonds closed and the movement ended; refused with its
// findings and nothing kept.
#include "../movement/MovementFixture.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

using namespace movement_test;

struct CliRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

class MovementClose : public MovementRegister {
public:
    void SetUp() override
    {
        MovementRegister::SetUp();
        Execute(QStringLiteral("UPDATE QDVTBG02_EMPRESA SET SG_UF = 'SP' WHERE NU_INSCRICAO = ") +
                QString::number(kOffice));
        Execute(QStringLiteral("UPDATE QDVTBG02_EMPRESA SET SG_UF = 'RJ' WHERE NU_INSCRICAO <> ") +
                QString::number(kOffice));
        QDir().mkpath(Output());
    }
    QString Output() const { return home_.Path(QStringLiteral("saida")); }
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
    const CliRun run = Cli({"movement", "close", "--output", Output(), "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData() << run.out.constData();
    const QJsonObject result = QJsonDocument::fromJson(run.out).object();
    EXPECT_TRUE(result.value("closed").toBool());
    EXPECT_EQ(result.value("envelope").toString(), QDir(Output()).filePath(QStringLiteral("GuiaZOLT.ZKF")));
    EXPECT_EQ(result.value("file_identifier").toString().size(), 30);
    EXPECT_EQ(result.value("employers").toInt(), 1);
    EXPECT_EQ(result.value("bonds").toInt(), 2);
    EXPECT_DOUBLE_EQ(result.value("total").toDouble(), 1344.00) << QJsonDocument(result).toJson().constData();
    EXPECT_EQ(QDir(Output()).entryList(QDir::Files), QStringList{QStringLiteral("GuiaZOLT.ZKF")});
    EXPECT_EQ(State(a), 2);
    EXPECT_EQ(State(b), 2);
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM QDVTBG01_ABERTURA_RECOLHIMENTO")), QStringLiteral("0"));
    EXPECT_EQ(Value(QStringLiteral("SELECT NU_IDENTIFICADOR_ARQUIVO FROM QDVTBG13_ARQUIVO")),
              result.value("file_identifier").toString());
}

TEST_F(MovementClose, RefusedWithItsFindingsAndNothingKept)
{
    Participating(0);
    const TBondKey broken = Participating(1);
    SetTerminationColumn(broken, "DT_DISSIDIO = '1899-12-01'");
    ASSERT_EQ(Cli({"movement", "open", "--payment-date", "10/12/2026"}).exitCode, 0);
    const CliRun run = Cli({"movement", "close", "--output", Output(), "--json"});
    EXPECT_EQ(run.exitCode, 1) << run.err.constData();
    const QJsonObject result = QJsonDocument::fromJson(run.out).object();
    EXPECT_FALSE(result.value("closed").toBool(true));
    EXPECT_EQ(result.value("result").toString(), QStringLiteral("0422"));
    ASSERT_EQ(result.value("findings").toArray().size(), 1);
    EXPECT_EQ(result.value("findings").toArray().at(0).toObject().value("message").toString(),
              QStringLiteral("0422"));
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
    EXPECT_TRUE(out.contains(QStringLiteral("Empregadores: 1\nVínculos: 1\n"))) << run.out.constData();
    EXPECT_TRUE(out.contains(QStringLiteral("Total a recolher: 672,00\n"))) << run.out.constData();
}

TEST_F(MovementClose, WithoutOutputIsAUsageError)
{
    const CliRun run = Cli({"movement", "close"});
    EXPECT_EQ(run.exitCode, 2) << run.err.constData();
    EXPECT_TRUE(run.err.contains("--output")) << run.err.constData();
}

}  // namespace
