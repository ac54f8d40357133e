// Building the register tree of a large office: employers, bonds with the
// bank's account rows and some pending name changes, against the time of the
// tree's one query on its own (the floor no build can go below).
//   build/bin/bench_tree [employers] [bonds] [runs]
#include "db/unFBUtils.h"
#include "register/RegisterTree.h"
#include "shell/unGlobal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The register, generated inside the engine: one statement instead of tens
// of thousands keeps the set-up out of the way. Every bond has an account
// row; one bond in twenty has a second account under another name with a
// pending name change; the states cycle through all four.
void FillRegister(TDBUtils& db, int employers, int bonds)
{
    TransactionGuard guard(db);
    db.Execute(QStringLiteral(
                   "EXECUTE BLOCK AS DECLARE E INTEGER = 0; DECLARE B INTEGER = 0; DECLARE INSC BIGINT; "
                   "DECLARE PIS BIGINT; BEGIN "
                   "INSERT INTO QDVTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NO_RAZAO_SOCIAL, IC_ESTADO_EMPRESA) "
                   "VALUES (1, 99999999000191, 'ESCRITORIO RESPONSAVEL', 'R'); "
                   "WHILE (E < %1) DO BEGIN "
                   "INSERT INTO QDVTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NO_RAZAO_SOCIAL, IC_ESTADO_EMPRESA) "
                   "VALUES (1, 10000000000000 + :E, 'EMPRESA ' || LPAD(:E, 4, '0'), 'E'); E = E + 1; END "
                   "WHILE (B < %2) DO BEGIN "
                   "INSC = 10000000000000 + MOD(B, %1); PIS = 10000000000 + B; "
                   "INSERT INTO QDVTBG03_EMPREGADO (NU_PIS, NO_EMPREGADO) VALUES (:PIS, 'TRABALHADOR ' || LPAD(:B, 6, '0')); "
                   "INSERT INTO QDVTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
                   "DT_ADMISSAO_VINCULO, IC_ESTADO_MOVIMENTO, IC_VALIDACAO_VINCULO) "
                   "VALUES (1, :INSC, :PIS, 1, '2015-03-02', MOD(:B, 4), 'N'); "
                   "INSERT INTO QDVTBG10_CONTA_EMPREGADO_KAVO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
                   "DT_ADMISSAO_VINCULO, NO_EMPREGADO, NU_EMPREGADO_MOLVI, NU_SITUACAO_CONTA_EMPREGADO, "
                   "NU_SITUACAO_CONTA_EMPRESA) VALUES (1, :INSC, :PIS, 1, '2015-03-02', "
                   "'TRABALHADOR ' || LPAD(:B, 6, '0'), :B * 2, 1, 1); "
                   "IF (MOD(B, 20) = 0) THEN BEGIN "
                   "INSERT INTO QDVTBG10_CONTA_EMPREGADO_KAVO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
                   "DT_ADMISSAO_VINCULO, NO_EMPREGADO, NU_EMPREGADO_MOLVI, NU_SITUACAO_CONTA_EMPREGADO, "
                   "NU_SITUACAO_CONTA_EMPRESA) VALUES (1, :INSC, :PIS, 1, '2015-03-02', "
                   "'TRABALHADOR B ' || LPAD(:B, 6, '0'), :B * 2 + 1, 2, 1); "
                   "INSERT INTO QDVTBG05_ALTERACAO_CADASTRAL (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, NU_CATEGORIA, "
                   "DT_ADMISSAO_VINCULO, NU_TIPO_ALTERACAO, DE_CONTEUDO_ANTERIOR, IC_CONFIRMACAO, "
                   "NU_EMPREGADO_MOLVI_ALT_CDSTL) VALUES (1, :INSC, :PIS, 1, '2015-03-02', 406, "
                   "'TRABALHADOR B ' || LPAD(:B, 6, '0'), 'N', :B * 2 + 1); END "
                   "B = B + 1; END END")
                   .arg(QString::number(employers), QString::number(bonds)));
    guard.Commit();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int employers = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200;
    const int bonds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 10000;
    const int runs = argc > 3 ? std::max(1, QString::fromLocal8Bit(argv[3]).toInt()) : 5;
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/BENCH.FDB");
    QFile::copy(QStringLiteral(ZOLT_TEMPLATE_DB), path);
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    qputenv("ZOLT_HOME", dir.path().toUtf8());

    std::vector<double> queryMs;
    std::vector<double> buildMs;
    int rows = 0;
    int entries = 0;
    {
        TIbxUtils db;
        db.DatabasePath = path;
        db.UserName = QStringLiteral("SYSDBA");
        db.Connect();
        global::SetDatabase(&db);
        FillRegister(db, employers, bonds);

        TArvore tree;
        QElapsedTimer timer;
        // One warm-up of each, then the query alone and the whole build in
        // turn, so that both see the same cache.
        rows = db.Select(TArvore::MainQuery())->RecordCount();
        if (!tree.Build())
            std::fprintf(stderr, "build failed\n");
        for (int run = 0; run < runs; ++run) {
            timer.start();
            auto result = db.Select(TArvore::MainQuery());
            queryMs.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
            result.reset();
            timer.start();
            const bool built = tree.Build();
            buildMs.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
            if (!built)
                std::fprintf(stderr, "build failed\n");
        }
        entries = tree.EntryCount();
        global::SetDatabase(nullptr);
        db.Disconnect();
    }
    const double query = Median(queryMs);
    const double build = Median(buildMs);
    std::printf("register: %d employers, %d bonds; main query %d rows; tree %d entries; median of %d runs\n",
                employers, bonds, rows, entries, runs);
    std::printf("main query alone: %.1f ms\n", query);
    std::printf("tree build:       %.1f ms (goal: under 1000 ms and within 3x of the query alone)\n", build);
    std::printf("ratio build/query: %.2f\n", build / query);
    ShutdownEmbeddedEngine();
    return 0;
}
