/*
 * Turns stored values into the texts that printed reports show. A date that is not set prints
 * blank, and so does an inscription or postal code whose digits read as zero.
 */
#include "reports/ReportTexts.h"

#include "shell/Conversions.h"

QString ReportDate(TDateTime date)
{
    return date.IsSet() ? date.Format(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString ReportInscription(int type, const QString& inscription)
{
    const QString digits = DigitsOnly(inscription);
    if (ToInt64(digits) == 0)
        return QString();
    if (type == 1)
        return FormatCnpj(digits);
    // Any other type prints the digits as a number, which drops leading zeros.
    return QString::number(ToInt64(digits));
}

QString ReportPostalCode(const QString& digits)
{
    const QString code = DigitsOnly(digits);
    if (ToInt64(code) == 0)
        return QString();
    const QString eight = PadLeftZeros(code, 8);
    return eight.left(2) + QLatin1Char('.') + eight.mid(2, 3) + QLatin1Char('-') + eight.mid(5);
}

QString ReportAmount(double value)
{
    return FormatAmount(value);
}
