// Speed of the termination calculation: N bonds computed at one payment date
// on a copy of the delivered database, reported as bonds per second and SQL
// statements per bond.
#include "calc/unTCalculo.h"
#include "db/unFBUtils.h"
#include "register/unVinculo.h"
#include "shell/Startup.h"
#include "shell/unGlobal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Writes one employer and, for each i, a worker with PIS 10000000000 + i, its bond and its
// termination data. Each row is a separate Execute, 3n + 1 statements in all, inside one
// transaction.
void InsertBonds(TIbxUtils& db, int n)
{
    TransactionGuard guard(db);
    db.Execute(QStringLiteral("INSERT INTO QDVTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NO_RAZAO_SOCIAL, NU_INSS, "
                              "NU_SIMPLES, IC_ESTADO_EMPRESA) VALUES (1, 12345678000195, 'EMPRESA', 515, 1, 'E')"));
    // The bond key with %1 left for the PIS. For i = 7 it reads "1, 12345678000195, 10000000007,
    // 1, '2015-03-02'", the same key LoadByKey is given below.
    const QString key = QStringLiteral("1, 12345678000195, %1, 1, '2015-03-02'");
    for (int i = 0; i < n; ++i) {
        const QString pis = QString::number(10000000000LL + i);
        db.Execute(QStringLiteral("INSERT INTO QDVTBG03_EMPREGADO (NU_PIS, NO_EMPREGADO) VALUES (%1, 'TRABALHADOR')").arg(pis));
        db.Execute(QStringLiteral("INSERT INTO QDVTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                                  "NU_CATEGORIA, DT_ADMISSAO_VINCULO, CO_MOVIMENTACAO, DT_OPCAO, IC_AVISO_PREVIO, "
                                  "DT_MOVIMENTACAO_VINCULO, IC_ESTADO_MOVIMENTO) VALUES (%1, 'I1', '2015-03-02', 2, "
                                  "'2026-12-03', 1)")
                       .arg(key.arg(pis)));
        db.Execute(QStringLiteral("INSERT INTO QDVTBG06_INFORMACAO_RESCISAO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                                  "NU_CATEGORIA, DT_ADMISSAO_VINCULO, VR_REMUNERACAO_ANTERIOR_RSCSO, "
                                  "VR_REMUNERACAO_RESCISAO, VR_AVISO_PREVIO, VR_SALDO_RESCISORIO, "
                                  "IC_ORIGEM_SALDO_RESCISORIO) VALUES (%1, 3000, 3000, 3000, 10000, 'E')")
                       .arg(key.arg(pis)));
    }
    guard.Commit();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    startup::SetProcessFormats();
    QList<int> sizes;
    // Each argument is one size. A non-numeric argument gives 0.
    for (int i = 1; i < argc; ++i)
        sizes << QString::fromLocal8Bit(argv[i]).toInt();
    if (sizes.isEmpty())
        sizes = {1000, 10000};
    for (const int n : sizes) {
        // Each size gets its own folder and a fresh copy of the database, so no rows carry over
        // between sizes.
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/BENCH.FDB");
        QFile::copy(QStringLiteral(ZOLT_TEMPLATE_DB), path);
        QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        qputenv("ZOLT_HOME", dir.path().toUtf8());
        TIbxUtils db;
        db.DatabasePath = path;
        db.UserName = QStringLiteral("SYSDBA");
        db.Connect();
        global::SetDatabase(&db);
        InsertBonds(db, n);
        // A payment date of the sample index tables, after the due dates:
        // every part is late and reads its index rows.
        global::SetPaymentDate(TDateTime::FromYmd(2026, 12, 21));
        TCalculo calculator;
        // The keys are selected before the timer starts, so this query is not counted.
        auto keys = db.Select(QStringLiteral("SELECT NU_PIS FROM QDVTBG04_VINCULO_EMPREGATICIO"));
        int succeeded = 0;
        // A snapshot of the statement counter, so only the statements of loading and computing are
        // counted.
        const qint64 before = db.StatementCount();
        QElapsedTimer timer;
        timer.start();
        for (keys->First(); !keys->Eof(); keys->Next()) {
            TVinculo bond;
            // Loading each bond happens inside the timed loop, so its statements count as part of
            // the calculation.
            bond.LoadByKey(1, 12345678000195LL, keys->Fields(0).AsInt64(), 1, TDateTime::FromYmd(2015, 3, 2));
            if (calculator.Compute(bond))
                ++succeeded;
        }
        const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        // The statement count per bond: 45000 statements over 1000 bonds give 45.0.
        const double statements = static_cast<double>(db.StatementCount() - before) / n;
        std::printf("bonds: %d (computed %d), %.0f bonds/s, %.1f SQL statements per bond\n", n, succeeded,
                    n / seconds, statements);
        // Cleared before this size's connection is destroyed at the end of the loop body.
        global::SetDatabase(nullptr);
    }
    ShutdownEmbeddedEngine();
    return 0;
}
