/*
 * Reads ZOLC.ini into ZolcConfig in two steps. ReadConfigLines gets the file's lines as decoded
 * Windows-1252 text, or nothing when the path is not a regular file. FromLines then scans those
 * lines into the settings. Each line is tested against every key independently, so a later
 * SERVIDOR, USUARIO or SENHA line overwrites an earlier one.
 */
#include "shell/ZolcConfig.h"

#include "shell/Cp1252.h"
#include "shell/Exceptions.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString LineValue(const QString& line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    // Example: "LOGSQL=s" yields "s", which upper-cases to "S" and switches the setting on. A line
    // with no "=" is its own value.
    return eq < 0 ? line : line.mid(eq + 1);
}

}  // namespace

ZolcConfig ZolcConfig::FromLines(const QStringList& lines)
{
    ZolcConfig config;
    for (const QString& line : lines) {
        // The value is upper-cased but not trimmed, so "LOGSQL= S" leaves the setting off.
        const bool on = LineValue(line).toUpper() == QStringLiteral("S");
        if (line.contains(QStringLiteral("LOGSQL")) && on)
            config.logSql = true;
        if (line.contains(QStringLiteral("GRAVA_ARQUIVO")) && on)
            config.gravaArquivo = QStringLiteral("S");
        const QString trimmed = line.trimmed();
        // These keys must begin the trimmed line and include their "=", so "SERVIDOR = x" is not
        // taken. An empty value still replaces an earlier one.
        for (const auto& [key, value] : {std::pair{QStringLiteral("SERVIDOR="), &config.servidor},
                                         std::pair{QStringLiteral("USUARIO="), &config.usuario},
                                         std::pair{QStringLiteral("SENHA="), &config.senha}})
            if (trimmed.startsWith(key))
                *value = trimmed.mid(key.size()).trimmed();
    }
    return config;
}

std::optional<QStringList> ReadConfigLines(const QString& path)
{
    // Opened without blocking and judged on what was opened, not on a look
    // at the path beforehand.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // A missing file, or a path running through something that is not a folder, means no
        // configuration. Any other open error, such as permission denied, is raised.
        if (errno == ENOENT || errno == ENOTDIR)
            return std::nullopt;
        throw Exception(QStringLiteral("Não foi possível ler o arquivo %1: %2")
                            .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    QFile file;
    // From here the QFile owns fd and closes it when it goes out of scope, including on the throw
    // below.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw Exception(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(path, file.errorString()));
    }
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Exception(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(path, file.errorString()));
    QStringList lines;
    qsizetype begin = 0;
    for (qsizetype i = 0; i < content.size(); ++i) {
        if (content[i] != '\r' && content[i] != '\n')
            continue;
        lines << cp1252::Decode(content.mid(begin, i - begin));
        // CR LF counts as one break. Example: "A\r\nB\rC\n" gives "A", "B", "C". Two breaks in a
        // row yield an empty line.
        if (content[i] == '\r' && i + 1 < content.size() && content[i + 1] == '\n')
            ++i;
        begin = i + 1;
    }
    // Text after the last break is a line of its own; a trailing break adds no empty line.
    if (begin < content.size())
        lines << cp1252::Decode(content.mid(begin));
    return lines;
}
