#include "shell/TDateTime.h"

#include <algorithm>
#include <cmath>

namespace {
// Julian day of 30/12/1899, day 0. A plain number rather than a QDate object:
// dates are built during static initialisation of other files too.
constexpr qint64 kEpochJulianDay = 2415019;
constexpr double kMsecsPerDay = 86400000.0;
constexpr qint64 kLastMsecOfDay = 86399999;

QDate EpochPlus(qint64 days)
{
    return QDate::fromJulianDay(kEpochJulianDay + days);
}

qint64 DaysFromEpoch(const QDate& date)
{
    return date.toJulianDay() - kEpochJulianDay;
}
}  // namespace

TDateTime TDateTime::FromDate(const QDate& date)
{
    if (!date.isValid())
        return Null();
    return TDateTime(static_cast<double>(DaysFromEpoch(date)));
}

TDateTime TDateTime::FromDateTime(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return Null();
    const double days = static_cast<double>(DaysFromEpoch(dateTime.date()));
    return TDateTime(days + dateTime.time().msecsSinceStartOfDay() / kMsecsPerDay);
}

TDateTime TDateTime::FromYmd(int year, int month, int day)
{
    return FromDate(QDate(year, month, day));
}

TDateTime TDateTime::Now()
{
    return FromDateTime(QDateTime::currentDateTime());
}

TDateTime TDateTime::Today()
{
    return FromDate(QDate::currentDate());
}

QDate TDateTime::Date() const
{
    return EpochPlus(static_cast<qint64>(std::floor(value_)));
}

QDateTime TDateTime::ToDateTime() const
{
    // The date is the day part, always, as Date() and DateOnly() take it. The
    // time is rounded to the millisecond (so that a time written from whole
    // milliseconds reads back as itself despite binary fractions) but never
    // into the next day: the last half millisecond stays at 23:59:59.999.
    const double whole = std::floor(value_);
    const qint64 msecs = std::min<qint64>(std::llround((value_ - whole) * kMsecsPerDay), kLastMsecOfDay);
    // A wall-clock value without a time zone: UTC, so that no daylight-saving
    // gap of this machine can move it.
    return QDateTime(EpochPlus(static_cast<qint64>(whole)), QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs)),
                     Qt::UTC);
}

TDateTime TDateTime::DateOnly() const
{
    return TDateTime(std::floor(value_));
}

QString TDateTime::Format(const QString& pattern) const
{
    // The day patterns every SQL date and file date is written with, done by
    // hand: the library's formatter is slow enough to show in a file's checks.
    const QDate d = Date();
    if (d.isValid() && d.year() >= 1000 && d.year() <= 9999) {
        const auto two = [](int n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); };
        const QString year = QString::number(d.year());
        if (pattern == QLatin1String("yyyy-MM-dd"))
            return year + QLatin1Char('-') + two(d.month()) + QLatin1Char('-') + two(d.day());
        if (pattern == QLatin1String("dd/MM/yyyy"))
            return two(d.day()) + QLatin1Char('/') + two(d.month()) + QLatin1Char('/') + year;
        if (pattern == QLatin1String("yyyyMMdd"))
            return year + two(d.month()) + two(d.day());
        if (pattern == QLatin1String("ddMMyyyy"))
            return two(d.day()) + two(d.month()) + year;
    }
    return ToDateTime().toString(pattern);
}
