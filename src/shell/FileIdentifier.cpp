#include "shell/FileIdentifier.h"

#include "db/unTDBUtils.h"
#include "shell/Conversions.h"
#include "shell/unGlobal.h"
#include "shell/unNegocio.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace {

// The engine's timestamp as its digits, down to the millisecond. Built from
// the day count directly rather than through a local QDateTime, so that a
// daylight-saving gap of this machine can never shift the engine's time.
QString TimestampDigits(TDateTime stamp)
{
    const double whole = std::floor(stamp.Value());
    qint64 msecs = std::llround((stamp.Value() - whole) * 86400000.0);
    QDate date = TDateTime(whole).Date();
    if (msecs >= 86400000) {
        msecs -= 86400000;
        date = date.addDays(1);
    }
    const QTime time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs));
    return date.toString(QStringLiteral("yyyyMMdd")) + time.toString(QStringLiteral("hhmmsszzz"));
}

qint64 Power(qint64 base, int exponent)
{
    qint64 result = 1;
    for (int i = 0; i < exponent; ++i)
        result *= base;
    return result;
}

}  // namespace

QString MakeFileIdentifier(const QString& text)
{
    const TDataSetPtr rows = global::Db().Select(QStringLiteral("SELECT CURRENT_TIMESTAMP AS DATA FROM RDB$DATABASE"));
    rows->First();
    const TDateTime stamp = rows->FieldByName(QStringLiteral("DATA")).AsDateTime();
    return TimestampDigits(stamp) + QString::number(SumOfCodes(text) % 65536).rightJustified(13, QLatin1Char('0'));
}

DateSealTerms DateSealTermsOf(const QDateTime& modified)
{
    const QString d = modified.toString(QStringLiteral("ddMMyy"));
    const QString t = modified.toString(QStringLiteral("hhmm"));
    const auto dd = [&d](int i) { return d.at(i - 1).digitValue(); };
    const auto tt = [&t](int i) { return t.at(i - 1).digitValue(); };
    DateSealTerms terms;
    terms.a = dd(4) * (dd(3) * dd(1)) + Power(2, dd(2)) * Power(3, dd(5)) * Power(5, dd(6));
    terms.b = tt(4) + Power(2, tt(3)) * Power(3, tt(2)) * Power(5, tt(3));
    return terms;
}

qint32 DateSealValue(const QDateTime& modified)
{
    const DateSealTerms terms = DateSealTermsOf(modified);
    // The seal was defined on a 32-bit integer: only the low 32 bits of the
    // sum count, as a signed value.
    return static_cast<qint32>(static_cast<quint32>(static_cast<quint64>(terms.a + terms.b) & 0xFFFFFFFFu));
}

bool DateSealMatches(const QString& dataFilePath, const QString& sealFilePath)
{
    const QFileInfo data(dataFilePath);
    if (!data.isFile() || !QFileInfo(sealFilePath).isFile())
        return false;
    const QDateTime modified = data.lastModified();
    if (!modified.isValid())
        return false;
    QFile seal(sealFilePath);
    if (!seal.open(QIODevice::ReadOnly))
        return false;
    const QByteArray firstLine = seal.readLine(64 * 1024);
    bool ok = false;
    qint64 sealed = QString::fromLatin1(firstLine).trimmed().toLongLong(&ok);
    if (!ok)
        sealed = -1;
    return sealed == DateSealValue(modified);
}
