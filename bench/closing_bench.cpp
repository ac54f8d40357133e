// Closing a large movement through the core, end to end: the register tree,
// the recheck of every marked bond, the termination file with its rows,
// guides and envelope, and the bonds closed; against the engine's own rate
// for inserting as many rows of a file line through one prepared statement
// (a floor no closing can go below: the closing stores at least one line per
// bond).
//   build/bin/bench_closing [bonds] [employers]
//
// The barcode of each employer's guide is made with a clock that does not
// really sleep: the program waits one second per guide so that no two share a
// moment, and that wait (one second per employer) is printed apart.
#include "BenchSupport.h"
#include "db/unFBUtils.h"
#include "files/out/uEnvelopadorRVK.h"
#include "files/out/unTArqRescisorio.h"
#include "movement/Closing.h"
#include "movement/unMovimento.h"
#include "register/RegisterTree.h"
#include "shell/Barcode.h"
#include "shell/LongOperation.h"
#include "shell/unGlobal.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>


namespace {

constexpr qint64 kOffice = 11222333000181LL;

// One virtual second per guide, so that the guides still differ.
class VirtualClock final : public IBarcodeClock {
public:
    void WaitOneSecond() override
    {
        now_ = now_.addSecs(1);
        ++waits;
    }
    QDateTime Now() const override { return now_; }
    int waits = 0;

private:
    QDateTime now_{QDate(2026, 12, 9), QTime(8, 0, 0)};
};

class Quiet final : public IProgressSink {
public:
    void SetMaximum(int) override {}
    void SetPosition(int) override {}
    void Advance() override {}
    void SetStatus(const QString&) override {}
    void SetStep(int) override {}
    bool Cancelled() const override { return false; }
};

// The office, the employers and their marked bonds, each terminated on
// 08/12/2026 and paid on time on 10/12/2026, generated inside the engine.
// One bond in ten has a payroll loan contract; one in seven has two months of
// balance complement.
void FillMovement(TDBUtils& db, int employers, int bonds)
{
    TransactionGuard guard(db);
    db.Execute(QStringLiteral(
                   "EXECUTE BLOCK AS DECLARE E INTEGER = 0; DECLARE B INTEGER = 0; DECLARE INSC BIGINT; "
                   "DECLARE PIS BIGINT; BEGIN "
                   "INSERT INTO QDVTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NO_RAZAO_SOCIAL, "
                   "IC_ESTADO_EMPRESA, SG_UF, NO_LOCALIDADE) VALUES (1, %3, 'ESCRITORIO CONTABIL', 'R', 'SP', "
                   "'SAO PAULO'); "
                   "WHILE (E < %1) DO BEGIN "
                   "INSERT INTO QDVTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NO_RAZAO_SOCIAL, NU_INSS, "
                   "NU_SIMPLES, IC_ESTADO_EMPRESA, SG_UF) VALUES (1, 10000000000000 + :E, "
                   "'EMPRESA ' || LPAD(:E, 4, '0'), 515, 1, 'E', 'RJ'); E = E + 1; END "
                   "WHILE (B < %2) DO BEGIN "
                   "INSC = 10000000000000 + MOD(B, %1); PIS = 20000000000 + B; "
                   "INSERT INTO QDVTBG03_EMPREGADO (NU_PIS, NO_EMPREGADO) VALUES (:PIS, 'TRABALHADOR ' || :B); "
                   "INSERT INTO QDVTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                   "NU_CATEGORIA, DT_ADMISSAO_VINCULO, CO_MOVIMENTACAO, CO_CBO, CO_SAQUE, DT_OPCAO, "
                   "NU_TIPO_INSO_TMDR, IC_AVISO_PREVIO, QT_HORAS_TRBS_SMNA, IC_ESTADO_MOVIMENTO, "
                   "DT_MOVIMENTACAO_VINCULO, IC_VALIDACAO_VINCULO, IC_CONSIGNADO) VALUES (1, :INSC, :PIS, 1, "
                   "'2015-03-02', 'I1', '411005', '01', '2015-03-02', 0, 2, 44, 1, '2026-12-08', 'N', "
                   "IIF(MOD(:B, 10) = 3, 'S', 'N')); "
                   "INSERT INTO QDVTBG06_INFORMACAO_RESCISAO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                   "NU_CATEGORIA, DT_ADMISSAO_VINCULO, VR_REMUNERACAO_RESCISAO, VR_AVISO_PREVIO, "
                   "IC_ORIGEM_SALDO_RESCISORIO, IC_TIPO_PNSO_ALMNA) VALUES (1, :INSC, :PIS, 1, '2015-03-02', "
                   "3000, 3000, 'N', 'N'); "
                   "IF (MOD(B, 10) = 3) THEN "
                   "INSERT INTO QDVTBG22_EMPREGADO_CNSGTRA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                   "NU_CATEGORIA, DT_ADMISSAO_VINCULO, CO_INSTITUICAO_CNSGTRA, NU_CONTRATO, DT_NU_CONTRATO) "
                   "VALUES (1, :INSC, :PIS, 1, '2015-03-02', '00341', 'CONTRATO-' || :B, '2026-01-10'); "
                   "IF (MOD(B, 7) = 5) THEN BEGIN "
                   "INSERT INTO QDVTBG07_COMPLEMENTO_SALDO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                   "NU_CATEGORIA, DT_ADMISSAO_VINCULO, NU_COMPLEMENTO, AA_COMPETENCIA, MM_COMPETENCIA, "
                   "VR_REMUNERACAO, VR_DEPOSITO) VALUES (1, :INSC, :PIS, 1, '2015-03-02', 1, 2023, 1, 3000, 240); "
                   "INSERT INTO QDVTBG07_COMPLEMENTO_SALDO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                   "NU_CATEGORIA, DT_ADMISSAO_VINCULO, NU_COMPLEMENTO, AA_COMPETENCIA, MM_COMPETENCIA, "
                   "VR_REMUNERACAO, VR_DEPOSITO) VALUES (1, :INSC, :PIS, 1, '2015-03-02', 1, 2023, 2, 3000, 240); "
                   "END "
                   "B = B + 1; END "
                   "INSERT INTO QDVTBG01_ABERTURA_RECOLHIMENTO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, DT_PAGAMENTO) "
                   "VALUES (1, %3, '2026-12-10'); END")
                   .arg(QString::number(employers), QString::number(bonds), QString::number(kOffice)));
    guard.Commit();
}

struct Closing {
    bool closed = false;
    QString result;
    int bonds = 0;
    int employers = 0;
    int guideWaits = 0;
    double treeMs = 0;
    double recheckMs = 0;
    double generateMs = 0;
    double stateMs = 0;
    double TotalMs() const { return treeMs + recheckMs + generateMs + stateMs; }
};

// As the command's close does it, each step timed.
Closing Close(const QString& folder)
{
    Closing c;
    QElapsedTimer timer;
    timer.start();
    TArvore& tree = Arvore();
    if (!tree.Build()) {
        c.result = QStringLiteral("tree: ") + tree.FailureText();
        return c;
    }
    c.treeMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    TMovimento movement;
    const TMovementOutcome recheck = movement.RecheckForClosing();
    c.recheckMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    if (!recheck.done) {
        c.result = QStringLiteral("recheck: %1 rejected, %2").arg(recheck.rejected).arg(recheck.messageCode);
        return c;
    }
    timer.restart();
    VirtualClock clock;
    Quiet progress;
    TArqRescisorio writer(folder, clock);
    CloseOnCommit(writer, tree);
    const bool written = writer.Generate(progress);
    c.generateMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    c.guideWaits = clock.waits;
    if (!written) {
        c.result = QStringLiteral("generation: ") + writer.LastResult();
        return c;
    }
    timer.restart();
    MarkClosedInTree(writer, tree);
    c.stateMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    c.closed = true;
    c.bonds = writer.BondCount();
    c.employers = writer.EmployerCount();
    return c;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int bonds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    const int employers = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 100;
    QTemporaryDir dir;
    // The seal's local certificate is made in the program folder.
    qputenv("ZOLT_HOME", dir.path().toUtf8());
    const QString folder = dir.path() + QStringLiteral("/saida");
    QDir().mkpath(folder);

    // The seal's certificate is made on first use, once per installation:
    // made here, before anything is timed.
    {
        QElapsedTimer timer;
        timer.start();
        const QString warm = dir.path() + QStringLiteral("/warm");
        QDir().mkpath(warm);
        QFile probe(warm + QStringLiteral("/probe.txt"));
        if (probe.open(QIODevice::WriteOnly))
            probe.write("probe");
        probe.close();
        if (!SealFiles(warm, QStringLiteral("probe.zkf"), {}, {QStringLiteral("probe.txt")}))
            std::fprintf(stderr, "the seal's first use failed\n");
        std::printf("seal certificate made once, not counted: %.1f ms\n",
                    static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }

    Closing closing;
    {
        TIbxUtils db;
        db.DatabasePath = bench::FreshDatabase(dir, QStringLiteral("ZOLT.FDB"));
        db.UserName = QStringLiteral("SYSDBA");
        db.Connect();
        global::SetDatabase(&db);
        FillMovement(db, employers, bonds);
        global::SetPaymentDate(TDateTime::FromYmd(2026, 12, 10));
        if (qEnvironmentVariableIsSet("ZOLT_BENCH_SQL"))
            db.SetLogSQL(true);
        closing = Close(folder);
        if (qEnvironmentVariableIsSet("ZOLT_BENCH_SQL"))
            QFile::copy(dir.path() + QStringLiteral("/ZOLCBD.log"), qEnvironmentVariable("ZOLT_BENCH_SQL"));
        global::SetPaymentDate(TDateTime::Null());
        global::SetDatabase(nullptr);
        db.Disconnect();
    }
    if (!closing.closed) {
        std::fprintf(stderr, "closing failed: %s\n", closing.result.toUtf8().constData());
        ShutdownEmbeddedEngine();
        return 1;
    }

    const double rawMs = bench::RawLineInsertMs(dir, bonds, 535);

    const double total = closing.TotalMs();
    std::printf("movement: %d bonds closed in %d employers (loans on 1 in 10, complements on 1 in 7)\n",
                closing.bonds, closing.employers);
    std::printf("  register tree      %9.1f ms\n", closing.treeMs);
    std::printf("  recheck            %9.1f ms\n", closing.recheckMs);
    std::printf("  file, envelope and bonds closed %9.1f ms\n", closing.generateMs);
    std::printf("  tree entries closed %9.1f ms\n", closing.stateMs);
    std::printf("closing end to end:  %9.1f ms, %.0f bonds/s\n", total, closing.bonds / (total / 1000.0));
    std::printf("  (not counted: the one-second wait before each of the %d guide barcodes, %d s with the "
                "real clock)\n",
                closing.guideWaits, closing.guideWaits);
    std::printf("engine, %d rows through one prepared statement: %9.1f ms, %.0f rows/s\n", bonds, rawMs,
                bonds / (rawMs / 1000.0));
    std::printf("ratio closing/raw insert: %.1f\n", total / rawMs);
    ShutdownEmbeddedEngine();
    return 0;
}
