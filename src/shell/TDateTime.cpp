#include "shell/TDateTime.h"

#include <cmath>

namespace {
// Julian day of 30/12/1899, day 0. A plain number rather than a QDate object:
// dates are built during static initialisation of other files too.
constexpr qint64 kEpochJulianDay = 2415019;
constexpr double kMsecsPerDay = 86400000.0;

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
    const double whole = std::floor(value_);
    const auto msecs = static_cast<int>(std::llround((value_ - whole) * kMsecsPerDay));
    return QDateTime(EpochPlus(static_cast<qint64>(whole)), QTime(0, 0)).addMSecs(msecs);
}

TDateTime TDateTime::DateOnly() const
{
    return TDateTime(std::floor(value_));
}

QString TDateTime::Format(const QString& pattern) const
{
    return ToDateTime().toString(pattern);
}
