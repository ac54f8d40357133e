#include "shell/SqlLiterals.h"

#include "shell/Conversions.h"

QString SqlText(const QString& text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("Null");
    QString escaped = text;
    escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

QString SqlFlag(bool flag)
{
    return flag ? QStringLiteral("'S'") : QStringLiteral("'N'");
}

QString SqlInteger(int value)
{
    return value == 0 ? QStringLiteral("Null") : QString::number(value);
}

QString SqlInt64(qint64 value)
{
    return value == 0 ? QStringLiteral("Null") : QString::number(value);
}

QString SqlNumber(double value)
{
    if (value == 0.0)
        return QStringLiteral("Null");
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString SqlDate(TDateTime date, bool dateOnly, bool withMilliseconds)
{
    if (!(date > TDateTime::Null()))
        return QStringLiteral("NULL");
    if (dateOnly)
        return QLatin1Char('\'') + date.Format(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
    return QLatin1Char('\'') +
           date.Format(withMilliseconds ? QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")
                                        : QStringLiteral("yyyy-MM-dd hh:mm:ss")) +
           QLatin1Char('\'');
}

QString SqlAmount(double value)
{
    return FormatPlainAmount(value);
}

QString SqlDigits(const QString& digits)
{
    const QString d = DigitsOnly(digits);
    if (d.isEmpty())
        return QStringLiteral("Null");
    return QString::number(d.toLongLong());
}
