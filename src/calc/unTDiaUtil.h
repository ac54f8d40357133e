#pragma once

#include "shell/TDateTime.h"

#include <memory>
#include <set>

// The business-day calendar: every date of QDVTBT15_DIA_UTIL held in memory,
// so the rules that run several times per bond and part never touch the
// database. Weekends and holidays are simply absent from the table.
class TDiaUtil {
public:
    // Reads the whole table when load is true; database errors propagate.
    explicit TDiaUtil(bool load = true);

    bool IsBusinessDay(TDateTime date) const;
    // The date itself when it is a business day, else the nearest one within
    // seven days before (after); the null date when there is none.
    TDateTime PreviousBusinessDay(TDateTime date) const;
    TDateTime NextBusinessDay(TDateTime date) const;
    std::size_t Size() const { return days_.size(); }
    void Add(TDateTime date) { days_.insert(static_cast<long>(date.DateOnly().Value())); }

private:
    TDateTime Walk(TDateTime date, int step) const;
    std::set<long> days_;
};

// The calendar shared by the calculators alive at a time: created (and the
// table read) with the first calculator, released with the last one.
class TCalendarLease {
public:
    TCalendarLease();
    ~TCalendarLease();
    TCalendarLease(const TCalendarLease&) = delete;
    TCalendarLease& operator=(const TCalendarLease&) = delete;
};
// The program-wide calendar while a lease is held, else nullptr.
const TDiaUtil* BusinessCalendar();

enum class Direction { Previous, Next };
// The nearest business day in that direction within seven days, or the date
// itself when there is none (also when no calendar is loaded).
TDateTime BusinessDay(Direction direction, TDateTime date);
// The regular due date of a competence's monthly deposit: day 7 of the
// following month, moved back to a business day.
TDateTime MonthlyDueDate(TDateTime competence);
