// Backup and restore of a large register, against the time of copying the
// database file itself in the same run (the floor of any copy of the data).
//   build/bin/bench_backup [bonds] [runs]
#include "backup/BackupRun.h"
#include "db/unFBUtils.h"
#include "shell/ProgramFolder.h"
#include "shell/unGlobal.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The register, generated inside the engine: employers, workers, bonds with
// termination data (amounts and dates in every part), an account row each,
// and a complement month on one bond in five.
void FillRegister(TDBUtils& db, int bonds)
{
    // All rows below come from one statement in one transaction that is opened here and committed
    // at the end, so the register is written in a single round trip.
    TransactionGuard guard(db);
    // The block writes one office row, then 200 employers (inscriptions 10000000000000 to
    // 10000000000199), then the bonds. Bond B belongs to employer MOD(B, 200) and gets PIS
    // 10000000000 + B. For example, bond 437 goes to 10000000000037 with PIS 10000000437.
    // IC_ESTADO_MOVIMENTO cycles 0 to 3 by MOD(B, 4). The complement row is written when MOD(B, 5)
    // = 0, so 10000 bonds give 2000 complements. The doubled quote in 'RUA D''AGUA' is an escaped
    // apostrophe inside the SQL literal.
    db.Execute(QStringLiteral(
                   "EXECUTE BLOCK AS DECLARE B INTEGER = 0; DECLARE INSC BIGINT; DECLARE PIS BIGINT; BEGIN "
                   "INSERT INTO QDVTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NO_RAZAO_SOCIAL, "
                   "IC_ESTADO_EMPRESA) VALUES (1, 99999999000191, 'ESCRITORIO RESPONSAVEL', 'R'); "
                   "WHILE (B < 200) DO BEGIN INSERT INTO QDVTBG02_EMPRESA (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, "
                   "NO_RAZAO_SOCIAL, DE_LOGRADOURO, NO_LOCALIDADE, SG_UF, IC_ESTADO_EMPRESA) VALUES (1, "
                   "10000000000000 + :B, 'EMPRESA ' || LPAD(:B, 4, '0'), 'RUA D''AGUA, ' || :B, 'SAO PAULO', 'SP', "
                   "'E'); B = B + 1; END B = 0; "
                   "WHILE (B < %1) DO BEGIN "
                   "INSC = 10000000000000 + MOD(B, 200); PIS = 10000000000 + B; "
                   "INSERT INTO QDVTBG03_EMPREGADO (NU_PIS, NO_EMPREGADO, NU_CTPS, NU_SERIE_CTPS, DT_NASCIMENTO) "
                   "VALUES (:PIS, 'TRABALHADOR ' || LPAD(:B, 6, '0'), '1234567', '00012', '1980-01-01'); "
                   "INSERT INTO QDVTBG04_VINCULO_EMPREGATICIO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                   "NU_CATEGORIA, DT_ADMISSAO_VINCULO, CO_MOVIMENTACAO, CO_CBO, CO_SAQUE, DT_OPCAO, IC_AVISO_PREVIO, "
                   "QT_HORAS_TRBS_SMNA, IC_ESTADO_MOVIMENTO, DT_MOVIMENTACAO_VINCULO, IC_VALIDACAO_VINCULO, "
                   "IC_CONSIGNADO, IC_REPOSICAO_VAGAS) VALUES (1, :INSC, :PIS, 1, '2015-03-02', 'I1', '411005', "
                   "'01', '2015-03-02', 2, 44, MOD(:B, 4), '2026-12-08', 'N', 'N', 'N'); "
                   "INSERT INTO QDVTBG06_INFORMACAO_RESCISAO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                   "NU_CATEGORIA, DT_ADMISSAO_VINCULO, VR_REMUNERACAO_ANTERIOR_RSCSO, VR_REMUNERACAO_RESCISAO, "
                   "VR_AVISO_PREVIO, VR_SALDO_RESCISORIO, DT_DEVIDA_RESCISAO, VR_DEPOSITO_RESCISAO, VR_JAM_RESCISAO, "
                   "DT_DEVIDA_MULTA_RESCISORIA, VR_DEPOSITO_MULTA_RESCISORIA) VALUES (1, :INSC, :PIS, 1, "
                   "'2015-03-02', 3000.10, 3100.20, 3200.30, 15000.45, '2027-01-07', 248.01, 1.99, '2026-12-18', "
                   "6000.18); "
                   "INSERT INTO QDVTBG10_CONTA_EMPREGADO_KAVO (NU_TIPO_INSO_EMPRA, NU_INSCRICAO, NU_PIS, "
                   "NU_CATEGORIA, DT_ADMISSAO_VINCULO, NO_EMPREGADO, NU_EMPREGADO_MOLVI, NU_SITUACAO_CONTA_EMPREGADO, "
                   "NU_SITUACAO_CONTA_EMPRESA, VR_SALDO_RESCISORIO, DT_GRAVACAO_ARQUIVO) VALUES (1, :INSC, :PIS, 1, "
                   "'2015-03-02', 'TRABALHADOR ' || LPAD(:B, 6, '0'), :B * 2, 1, 0, 15000.45, '2026-12-01'); "
                   "IF (MOD(B, 5) = 0) THEN INSERT INTO QDVTBG07_COMPLEMENTO_SALDO VALUES (1, :INSC, :PIS, 1, "
                   "'2015-03-02', 1, 2026, 10, 3000.00, 240.00); "
                   "B = B + 1; END END")
                   .arg(QString::number(bonds)));
    // Commits the whole register at once.
    guard.Commit();
}

// Takes the vector by value, so sorting leaves the caller's order alone. For an even count it
// returns the upper middle value: four runs give index 2. The vector must not be empty; main keeps
// at least one entry by clamping runs to 1.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Ms(const QElapsedTimer& timer)
{
    // Nanoseconds to milliseconds as a double, e.g. 2 500 000 ns gives 2.5.
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A non-numeric argument gives 0, which leaves only the office and the 200 employers.
    const int bonds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    // Clamped to at least 1, so every timing vector gets an entry and Median has a value.
    const int runs = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 3;
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("BD"));
    const QString path = dir.path() + QStringLiteral("/BD/ZOLT.FDB");
    QFile::copy(QStringLiteral(ZOLT_TEMPLATE_DB), path);
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The temporary folder becomes the program folder. The database is placed at BD/ZOLT.FDB below
    // it before the folder is reset.
    qputenv("ZOLT_HOME", dir.path().toUtf8());
    // Called after qputenv, so that ZOLT_HOME already names the temporary folder when the program
    // folder is reset.
    ResetProgramFolder();
    const QString archive = dir.path() + QStringLiteral("/BENCH.zip");
    const QString copy = dir.path() + QStringLiteral("/COPIA.FDB");

    std::vector<double> backupMs;
    std::vector<double> restoreMs;
    std::vector<double> copyMs;
    bool failed = false;
    // Stops after the first run whose backup or restore fails, though that run's file copy is
    // still timed.
    for (int run = 0; run < runs && !failed; ++run) {
        {
            TIbxUtils db;
            db.DatabasePath = path;
            db.UserName = QStringLiteral("SYSDBA");
            db.Connect();
            global::SetDatabase(&db);
            // The register is generated only once. Later runs back up whatever the previous
            // restore left in the database.
            if (run == 0)
                FillRegister(db, bonds);
            QElapsedTimer timer;
            timer.start();
            const backup::TRunResult written = backup::WriteBackup(archive);
            backupMs.push_back(Ms(timer));
            timer.start();
            // Restores the archive written just above, in the same connection.
            const backup::TRunResult restored = backup::RestoreBackup(archive, false);
            restoreMs.push_back(Ms(timer));
            if (!written.done || !restored.done) {
                std::fprintf(stderr, "backup or restore failed: %s%s\n", written.detail.toUtf8().constData(),
                             restored.detail.toUtf8().constData());
                failed = true;
            }
            // The global pointer is cleared before the connection goes away, so nothing keeps a
            // pointer to the destroyed object.
            global::SetDatabase(nullptr);
            db.Disconnect();
        }
        // The database file copied as it lies, with the engine detached.
        QFile::remove(copy);
        QElapsedTimer timer;
        timer.start();
        // Timed after Disconnect, so the file is copied with the engine detached from it.
        QFile::copy(path, copy);
        copyMs.push_back(Ms(timer));
    }
    const double b = Median(backupMs);
    const double r = Median(restoreMs);
    const double c = Median(copyMs);
    // Sizes are bytes divided by 1e6, taken from the database and archive as the last run left
    // them.
    std::printf("register: %d bonds (with workers, termination data and accounts); database %.1f MB, archive "
                "%.1f MB; median of %d runs\n",
                bonds, static_cast<double>(QFileInfo(path).size()) / 1e6,
                static_cast<double>(QFileInfo(archive).size()) / 1e6, runs);
    std::printf("database file copied:  %9.1f ms (reference)\n", c);
    // A ratio of 15.0 means, for example, a 900 ms backup against a 60 ms copy.
    std::printf("backup (export + zip): %9.1f ms, ratio to the copy %.1f\n", b, b / c);
    std::printf("restore (all or none): %9.1f ms, ratio to the copy %.1f\n", r, r / c);
    // The embedded engine is shut down before the process exits.
    ShutdownEmbeddedEngine();
    return failed ? 1 : 0;
}
