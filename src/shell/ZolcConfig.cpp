#include "shell/ZolcConfig.h"

#include "shell/Cp1252.h"
#include "shell/Exceptions.h"

#include <QFile>

namespace {

QString LineValue(const QString& line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? line : line.mid(eq + 1);
}

}  // namespace

ZolcConfig ZolcConfig::FromLines(const QStringList& lines)
{
    ZolcConfig config;
    for (const QString& line : lines) {
        const bool on = LineValue(line).toUpper() == QStringLiteral("S");
        if (line.contains(QStringLiteral("LOGSQL")) && on)
            config.logSql = true;
        if (line.contains(QStringLiteral("GRAVA_ARQUIVO")) && on)
            config.gravaArquivo = QStringLiteral("S");
    }
    return config;
}

QStringList ReadConfigLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(path, file.errorString()));
    QStringList lines;
    while (!file.atEnd()) {
        QByteArray raw = file.readLine();
        if (raw.endsWith('\n'))
            raw.chop(1);
        if (raw.endsWith('\r'))
            raw.chop(1);
        lines << cp1252::Decode(raw);
    }
    return lines;
}
