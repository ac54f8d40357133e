// The payroll import of a sound "ZOLT.RE" of N workers in E employers: the
// check passes alone (lines per second), then the whole import (rows written
// per second), against the engine's own rate for inserting as many rows
// through one prepared statement in one transaction.
//   build/bin/bench_payroll [workers] [employers] [--checks N]
// With --checks the check passes run N times more and nothing else, for a
// profiler.
//
// The lines are laid out with the tests' field tables; every PIS and CNPJ
// gets its check digits here.
#include "../tests/files_in/PayrollLines.h"
#include "BenchSupport.h"
#include "db/unFBUtils.h"
#include "files/in/unArqFolha.h"
#include "register/RegisterTree.h"
#include "register/unTrabalhador.h"
#include "shell/CheckDigits.h"
#include "shell/LongOperation.h"
#include "shell/unGlobal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace payroll_lines;

namespace {

// Pads the base to 10 digits and tries check digits 0 to 9, returning the first one TTrabalhador
// accepts. It returns an empty string when none is accepted, and File then moves on to the next
// base.
QString Pis(qint64 base)
{
    const QString digits = QString::number(base).rightJustified(10, QLatin1Char('0'));
    for (int d = 0; d <= 9; ++d)
        if (TTrabalhador::PisCheckDigitValid(digits + QString::number(d)))
            return digits + QString::number(d);
    return {};
}

// Pads the base to 12 digits and tries the two-digit suffixes 00 to 99, returning the first whole
// number ValidCnpj accepts, or an empty string.
QString Cnpj(qint64 base)
{
    const QString digits = QString::number(base).rightJustified(12, QLatin1Char('0'));
    for (int d = 0; d <= 99; ++d) {
        const QString whole = digits + QString::number(d).rightJustified(2, QLatin1Char('0'));
        if (ValidCnpj(whole.toLongLong()))
            return whole;
    }
    return {};
}

// Names take letters only, and no letter three times in a row: each digit
// of the number becomes a syllable (0 "BA", 1 "CE", ...), 12 "CEDI".
QString Letters(int n)
{
    static const char* const kSyllables[] = {"BA", "CE", "DI", "FO", "GU", "LA", "ME", "NI", "PO", "RU"};
    QString text;
    // The do-while gives n = 0 a name ("BA"). Digits are prepended from the last one, so 305 gives
    // "LA", "BALA", then "POBALA".
    do {
        text.prepend(QLatin1String(kSyllables[n % 10]));
        n /= 10;
    } while (n > 0);
    return text;
}

// Builds the whole file in memory. The lines it writes are counted into the reference.
QByteArray File(int workers, int employers, int& lines)
{
    QByteArray bytes;
    auto add = [&](const QString& line) {
        // Each line is encoded as Latin-1 and ends in CRLF.
        bytes += line.toLatin1() + "\r\n";
        ++lines;
    };
    add(Header());
    // Pre-incremented and shared by all employers, so the first base tried is 1700000001 and no
    // PIS repeats.
    qint64 pisBase = 1700000000;
    for (int e = 0; e < employers; ++e) {
        // Employer bases step by 10000: e = 2 gives base 123456800000 before its check digits.
        const QString cnpj = Cnpj(123456780000LL + e * 10000LL);
        add(Employer(cnpj, QStringLiteral("EMPRESA ") + Letters(e)));
        // The first workers % employers employers take one worker more: 10 workers in 3 employers
        // gives 4, 3 and 3.
        const int share = workers / employers + (e < workers % employers ? 1 : 0);
        for (int w = 0; w < share; ++w) {
            WorkerFields f;
            f.inscription = cnpj;
            do
                f.pis = Pis(++pisBase);
            while (f.pis.isEmpty());
            // Names start again at "BA" for each employer, so names repeat across employers while
            // the PIS stays unique.
            f.name = QStringLiteral("TRABALHADOR ") + Letters(w);
            add(Worker(f));
        }
    }
    add(Trailer());
    return bytes;
}

class Quiet final : public IProgressSink {
public:
    void SetMaximum(int) override {}
    void SetPosition(int) override {}
    void Advance() override {}
    void SetStatus(const QString&) override {}
    void SetStep(int) override {}
    bool Cancelled() const override { return false; }
};

int Rows(TDBUtils& db, const char* table)
{
    // Reads the single COUNT(*) value from the first row.
    auto rows = db.Select(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table));
    rows->First();
    return rows->Fields(0).AsInteger();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int workers = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    const int employers = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 100;
    // "--checks N": the check passes alone, N times over, for a profiler.
    const int checkRounds =
        argc > 4 && QLatin1String(argv[3]) == QLatin1String("--checks") ? QString::fromLocal8Bit(argv[4]).toInt() : 0;
    QTemporaryDir dir;
    qputenv("ZOLT_HOME", dir.path().toUtf8());
    int lines = 0;
    const QByteArray bytes = File(workers, employers, lines);
    const QString file = dir.path() + QStringLiteral("/ZOLT.RE");
    {
        QFile out(file);
        // An open or short write failure ends the run with status 1.
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            return 1;
    }

    double checkMs = 0;
    double importMs = 0;
    int written = 0;
    bool imported = false;
    {
        TIbxUtils db;
        db.DatabasePath = bench::FreshDatabase(dir, QStringLiteral("ZOLT.FDB"));
        db.UserName = QStringLiteral("SYSDBA");
        db.Connect();
        global::SetDatabase(&db);
        {
            TArqFolha checks;
            checks.fileName = file;
            QElapsedTimer timer;
            timer.start();
            // CheckPasses runs only if the file was read.
            const bool clean = checks.ReadFile() && checks.CheckPasses();
            checkMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
            if (!clean) {
                std::fprintf(stderr, "the check passes found %d findings, the first:\n", checks.FindingCount());
                // The first three findings in order of their number, printed with line, message
                // code and field content.
                auto found = db.Select(QStringLiteral("SELECT FIRST 3 NU_LINHA_ERRO, NU_MENSAGEM, DE_CONTEUDO_CAMPO FROM "
                                                      "QDVTBG18_INCONSISTENCIA_ARQUIVO ORDER BY NU_INCONSISTENCIA"));
                for (found->First(); !found->Eof(); found->Next())
                    std::fprintf(stderr, "  line %d: %04d %s\n", found->Fields(0).AsInteger(),
                                 found->Fields(1).AsInteger(), found->Fields(2).AsString().toUtf8().constData());
            }
        }
        // Each profiling round uses a fresh TArqFolha and is neither timed nor checked.
        for (int round = 0; round < checkRounds; ++round) {
            TArqFolha checks;
            checks.fileName = file;
            checks.ReadFile();
            checks.CheckPasses();
        }
        // After profiling rounds the program ends here, without the import.
        if (checkRounds > 0) {
            global::SetDatabase(nullptr);
            db.Disconnect();
            return 0;
        }
        TArqFolha payroll;
        payroll.fileName = file;
        Quiet progress;
        QElapsedTimer timer;
        timer.start();
        // The whole import is timed on a new object that rereads the file.
        imported = payroll.Execute(progress).success;
        importMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        // The rows written are the total of these four tables after the import.
        for (const char* table : {"QDVTBG02_EMPRESA", "QDVTBG03_EMPREGADO", "QDVTBG04_VINCULO_EMPREGATICIO",
                                  "QDVTBG06_INFORMACAO_RESCISAO"})
            written += Rows(db, table);
        // The register tree is cleared before the database is released.
        Arvore().Clear();
        global::SetDatabase(nullptr);
        db.Disconnect();
    }
    if (!imported) {
        std::fprintf(stderr, "the import failed\n");
        ShutdownEmbeddedEngine();
        return 1;
    }

    // The engine floor inserts as many rows as the import counted, each a 360-character line.
    const double rawMs = bench::RawLineInsertMs(dir, written, 360);

    std::printf("payroll file: %d lines, %d workers in %d employers\n", lines, workers, employers);
    // Lines per second is lines divided by the seconds: 10102 lines in 202 ms give about 50010.
    std::printf("check passes alone: %9.1f ms, %.0f lines/s (goal: 50000 lines/s)\n", checkMs,
                lines / (checkMs / 1000.0));
    std::printf("whole import:       %9.1f ms, %d register rows, %.0f rows/s\n", importMs, written,
                written / (importMs / 1000.0));
    std::printf("engine, %d rows through one prepared statement: %9.1f ms, %.0f rows/s\n", written, rawMs,
                written / (rawMs / 1000.0));
    // Below 1 would mean the import is faster than the raw insert of the same row count.
    std::printf("ratio import/raw insert: %.1f (goal: 3)\n", importMs / rawMs);
    ShutdownEmbeddedEngine();
    return 0;
}
