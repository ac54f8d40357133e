/*
 * Builds the 44-digit collection barcode from an inscription, payment date, amount and a clock
 * moment, and derives or checks its typed line. MakeBarcode waits on the given clock before
 * reading it. TypedLine refuses whatever IsBarcode rejects, and TypedLineDigits and ValidTypedLine
 * rely on the same layout of four blocks: 11 digits, then their Mod11 digit.
 */
#include "shell/Barcode.h"

#include "shell/CheckDigits.h"
#include "shell/Conversions.h"

#include <QThread>
#include <cmath>

namespace {

constexpr int kBarcodeLength = 44;
constexpr int kTypedLineLength = 48;
constexpr int kBlockLength = 11;
constexpr qint64 kLargestInscription = 99999999999999LL;  // 14 digits
constexpr qint64 kLargestCents = 99999999999LL;           // 11 digits

class SystemClock final : public IBarcodeClock {
public:
    void WaitOneSecond() override { QThread::sleep(1); }
    QDateTime Now() const override { return QDateTime::currentDateTime(); }
};

bool IsBarcode(const QString& text)
{
    if (text.size() != kBarcodeLength)
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString Zeros(qint64 value, int width)
{
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

}  // namespace

IBarcodeClock& SystemBarcodeClock()
{
    // One instance, made on the first call and shared by every caller that takes the default
    // clock.
    static SystemClock clock;
    return clock;
}

QString MakeBarcode(qint64 inscription, TDateTime paymentDate, double amount, IBarcodeClock& clock)
{
    if (inscription < 0 || inscription > kLargestInscription || !paymentDate.IsSet() || !std::isfinite(amount)
        || amount < 0)
        return QString();
    const qint64 cents = std::llround(amount * 100.0);
    if (cents > kLargestCents)
        return QString();

    clock.WaitOneSecond();
    const QDateTime now = clock.Now();
    const QTime time = now.time();
    // Seventeen digits: 3 for the day of the year, 1 for the year, 5 for the seconds, 7 from the
    // inscription, then "2". At 10:30:15 on day 5 of a year ending in 4, inscription
    // 12345678000195 gives 005 4 37815 2345678 2.
    const QString freeField = Zeros(now.date().dayOfYear(), 3) + QString::number(now.date().year() % 10)
                              + Zeros(time.hour() * 3600 + time.minute() * 60 + time.second(), 5)
                              + Zeros(inscription, 14).mid(1, 7) + QLatin1Char('2');

    const QString rest = Zeros(cents, 11) + QStringLiteral("0239") + paymentDate.Date().toString(QStringLiteral("yyyyMMdd"))
                         + freeField;
    const QString head = QStringLiteral("858");
    // The general check digit is Mod11 of the other 43 digits and goes in fourth place, so 3 + 1 +
    // 40 = 44 digits.
    return head + Mod11(head + rest) + rest;
}

bool TypedLine(const QString& barcode, QString& typedLine)
{
    if (!IsBarcode(barcode))
        return false;
    QString line;
    for (int block = 0; block < 4; ++block) {
        const QString digits = barcode.mid(block * kBlockLength, kBlockLength);
        line += digits + Mod11(digits);
    }
    typedLine = line;
    return true;
}

bool TypedLineDigits(const QString& barcode, QString& digits)
{
    QString line;
    if (!TypedLine(barcode, line))
        return false;
    // Positions 11, 23, 35 and 47 hold the four block check digits.
    digits = QString(line.at(11)) + line.at(23) + line.at(35) + line.at(47);
    return true;
}

bool ValidTypedLine(const QString& text)
{
    const QString line = DigitsOnly(text);
    if (line.size() != kTypedLineLength)
        return false;
    for (int block = 0; block < 4; ++block) {
        // Each block takes 12 characters (11 digits and a check digit), so blocks start at 0, 12,
        // 24 and 36.
        const qsizetype start = block * (kBlockLength + 1);
        if (Mod11(line.mid(start, kBlockLength)) != line.at(start + kBlockLength))
            return false;
    }
    return true;
}

QString BarcodeOfTypedLine(const QString& typedLine)
{
    return typedLine.mid(0, 11) + typedLine.mid(12, 11) + typedLine.mid(24, 11) + typedLine.mid(36, 11);
}
