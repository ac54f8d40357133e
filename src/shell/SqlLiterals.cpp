#include "shell/SqlLiterals.h"

#include "shell/ConversionError.h"
#include "shell/Conversions.h"

#include <QLocale>
#include <cmath>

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
    // "nan" or "inf" in a statement is no value at all: refuse it here, where
    // the fault is still visible, rather than at the engine or in a column.
    if (!std::isfinite(value))
        throw EConvertError(QStringLiteral("Número inválido: ") + QString::number(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString SqlDate(TDateTime date, bool dateOnly, bool withMilliseconds)
{
    if (std::isnan(date.Value()) || date.IsInvalid() || std::isinf(date.Value()))
        // The invalid date is text that was no date: formatted, it would be
        // stored as a day of the year 257; a NaN would become NULL.
        throw EConvertError(QStringLiteral("Data inválida: ") + QString::number(date.Value(), 'g', 17));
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
    return FormatPlainAmount(value);  // raises EConvertError for NaN, infinities and 2^63 cents or more
}

QString SqlDigits(const QString& digits)
{
    const QString d = DigitsOnly(digits);
    if (d.isEmpty())
        return QStringLiteral("Null");
    bool fits = false;
    const qint64 value = d.toLongLong(&fits);
    if (!fits)  // written as 0 it would store a number nobody typed
        throw EConvertError(QStringLiteral("Número grande demais: ") + d);
    return QString::number(value);
}
