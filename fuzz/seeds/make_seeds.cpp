// Writes the line-file seeds of the fuzz corpus from the files the reader
// tests lay out by hand (tests/files_in/*Lines.h), so the seeds and the tests
// share one layout. Built and run by fuzz/seeds/make_seeds.sh.
#include "BalanceLines.h"
#include "KeyOccurrenceLines.h"
#include "PayrollLines.h"

#include <QDir>
#include <QFile>
#include <cstdio>

namespace {

// Root folder of the corpus, set once from the command line before the first Put.
QString gCorpus;

// Each line is written as Latin-1 followed by lineEnd, so the last line ends with it too; the
// reader's subfolder is created when missing, and a file that cannot be opened ends the program
// with status 1.
void Put(const char* reader, const char* name, const QStringList& lines, const char* lineEnd = "\r\n")
{
    QDir().mkpath(gCorpus + QLatin1Char('/') + QLatin1String(reader));
    QFile f(gCorpus + QLatin1Char('/') + QLatin1String(reader) + QLatin1Char('/') + QLatin1String(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s/%s\n", reader, name);
        std::exit(1);
    }
    for (const QString& l : lines)
        f.write(l.toLatin1() + lineEnd);
}

} // namespace

int main(int argc, char** argv)
{
    // Exactly one argument, the corpus folder, is accepted; anything else prints the usage and
    // exits with status 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds CORPUS_FOLDER\n");
        return 2;
    }
    gCorpus = QString::fromLocal8Bit(argv[1]);

    {
        using namespace payroll_lines;
        const QStringList sound = SoundFile();
        Put("payroll", "sound-file.re", sound);
        // The same lines with bare LF endings, so the corpus also starts from the other line end.
        Put("payroll", "sound-file-lf.re", sound, "\n");
        // Keeps only the first two lines and the last line of the sound file.
        Put("payroll", "header-employer-trailer.re", {sound.first(), sound[1], sound.last()});
        WorkerFields w;
        w.pension = QStringLiteral("P");
        w.percentage = 3000;
        // A file with one worker whose pension and percentage fields are set, the other worker
        // fields left at their defaults.
        Put("payroll", "worker-with-pension.re", {Header(), Employer(), Worker(w), Trailer()});
        Put("payroll", "two-employers.re",
            {Header(), Employer(), Worker(), Employer(kEmployerB, QStringLiteral("INDUSTRIA TESTE LTDA")), Trailer()});
    }
    {
        using namespace balance_lines;
        Put("balance", "sound-file.zkf", SoundFile());
        Put("balance", "one-account.zkf", OneAccount());
        Put("balance", "no-accounts.zkf",
            Numbered({Header(), Employer(kEmployerB, 1), Totals(0, 0), Trailer(1, 0, 1, 0)}));
    }
    {
        using namespace key_lines;
        Put("key_occurrence", "two-employers.zk",
            {Header(), Employer(2), Worker(3), Worker(4, QStringLiteral("17000000005")),
             Employer(5, QStringLiteral("00000000000067890")), Worker(6)});
        Put("key_occurrence", "one-worker.zk", {Header(), Employer(2), Worker(3)});
        // The header is built with a different argument and the file has no worker lines, a seed
        // for the refused load.
        Put("key_occurrence", "refused-file.zk", {Header(QStringLiteral("2")), Employer(2)});
    }
    return 0;
}
