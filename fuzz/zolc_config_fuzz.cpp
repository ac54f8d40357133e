// ZOLC.ini on any bytes: read as the start-up reads it; the settings take
// only their documented values.
#include "FuzzHome.h"
#include "shell/ZolcConfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The path is built once per process, in a temporary folder named with the process id, so
    // fuzzing processes running side by side do not share the file; since an atexit callback
    // cannot capture, the folder name is kept in the static removed for its removal at exit.
    static const QString path = [] {
        const QString folder =
            QDir::tempPath() + QStringLiteral("/zolt-fuzz-zolc-") + QString::number(QCoreApplication::applicationPid());
        QDir().mkpath(folder);
        static QString removed;
        removed = folder;
        std::atexit([] { QDir(removed).removeRecursively(); });
        return folder + QStringLiteral("/ZOLC.ini");
    }();
    QFile f(path);
    // The one file is truncated and rewritten for every input.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        FuzzHome::Require(false, "the input can be written");
    f.write(reinterpret_cast<const char*>(data), qint64(size));
    f.close();
    const std::optional<QStringList> lines = ReadConfigLines(path);
    FuzzHome::Require(lines.has_value(), "a regular file is read");
    // No line may keep a CR or LF, whatever mix of line ends the input uses.
    for (const QString& line : *lines)
        FuzzHome::Require(!line.contains(QLatin1Char('\n')) && !line.contains(QLatin1Char('\r')),
                          "lines are split at every line end");
    const ZolcConfig config = ZolcConfig::FromLines(*lines);
    // Whatever bytes the file holds, FromLines must leave GRAVA_ARQUIVO as S or N.
    FuzzHome::Require(config.gravaArquivo == QLatin1String("S") || config.gravaArquivo == QLatin1String("N"),
                      "GRAVA_ARQUIVO is S or N", config.gravaArquivo);
    return 0;
}
