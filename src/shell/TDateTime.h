#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <compare>

// A date-time as a day count from 30/12/1899 with the time of day as the
// fraction. The whole system compares and stores dates this way, including the
// two sentinels below, so they must survive every round trip unchanged.
class TDateTime {
public:
    static constexpr double kNullValue = -700000.0;     // no date set; written to SQL as NULL
    static constexpr double kInvalidValue = -600000.0;  // text that is not a date

    constexpr TDateTime() = default;  // 0.0: the zero date (30/12/1899), what a NULL column reads as
    constexpr explicit TDateTime(double days) : value_(days) {}

    static constexpr TDateTime Null() { return TDateTime(kNullValue); }
    static constexpr TDateTime Invalid() { return TDateTime(kInvalidValue); }
    static TDateTime FromDate(const QDate& date);
    static TDateTime FromDateTime(const QDateTime& dateTime);
    static TDateTime FromYmd(int year, int month, int day);  // Null() when not a calendar date
    static TDateTime Now();
    static TDateTime Today();

    constexpr double Value() const { return value_; }
    constexpr bool IsNull() const { return value_ == kNullValue; }
    constexpr bool IsInvalid() const { return value_ == kInvalidValue; }
    // A real date: the system's test whether a date is set is "above zero".
    constexpr bool IsSet() const { return value_ > 0.0; }

    // Calendar parts; meaningful only for real dates (a sentinel maps to a
    // date far before the Christian era, as it would anywhere else).
    QDate Date() const;
    // Date() with the time of day rounded to the millisecond, capped at
    // 23:59:59.999 so that the date shown is always Date(); a wall-clock
    // value in UTC (no daylight-saving rule applies).
    QDateTime ToDateTime() const;
    TDateTime DateOnly() const;
    int Year() const { return Date().year(); }
    int Month() const { return Date().month(); }
    int Day() const { return Date().day(); }

    TDateTime AddDays(int days) const { return TDateTime(value_ + days); }
    // Formats ToDateTime() with Qt's date-time patterns ("dd/MM/yyyy",
    // "yyyy-MM-dd hh:mm:ss"): the date is always the day part.
    QString Format(const QString& pattern) const;

    constexpr auto operator<=>(const TDateTime&) const = default;

private:
    double value_ = 0.0;
};
