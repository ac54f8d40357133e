// The envelope inspection (zolt-envelope inspect) on any bytes: it never
// throws, stays within its limits and describes whatever it found.
#include "FuzzHome.h"
#include "seal/EnvelopeFormat.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The same file is inspected twice, keeping contents and then only digests, and every rule is
// checked after each inspection.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Runs once per process: a folder in the temporary directory named after the process id,
    // removed at a normal exit through a static path, since atexit takes no capturing lambda.
    static const QString path = [] {
        const QString folder = QDir::tempPath() + QStringLiteral("/zolt-fuzz-envelope-") +
                               QString::number(QCoreApplication::applicationPid());
        QDir().mkpath(folder);
        static QString removed;
        removed = folder;
        std::atexit([] { QDir(removed).removeRecursively(); });
        return folder + QStringLiteral("/envelope.zip");
    }();
    QFile f(path);
    // Truncate keeps a shorter input from leaving bytes of the previous one.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        FuzzHome::Require(false, "the input can be written");
    f.write(reinterpret_cast<const char*>(data), qint64(size));
    // Closed before inspecting so every byte has reached the file.
    f.close();
    for (const zoltseal::FileContent content : {zoltseal::FileContent::Keep, zoltseal::FileContent::Digest}) {
        const zoltseal::Inspection inspection = zoltseal::InspectEnvelope(path.toStdString(), content);
        FuzzHome::Require(!inspection.Valid() || inspection.problems.empty(), "a valid envelope has no problem");
        FuzzHome::Require(inspection.opened || (!inspection.contentIntact && !inspection.signatureValid),
                          "an envelope not opened is neither intact nor signed");
        FuzzHome::Require(inspection.files.size() <= zoltseal::kMostMembers, "the member limit holds");
        for (const zoltseal::InspectedFile& file : inspection.files)
            FuzzHome::Require(file.size <= zoltseal::kLargestContentMember &&
                                  (content == zoltseal::FileContent::Digest || file.content.size() == file.size),
                              "an included file is read whole and within its limit");
        const std::string text = zoltseal::DescribeInspection(path.toStdString(), inspection);
        FuzzHome::Require(!text.empty(), "the inspection is described");
    }
    return 0;
}
