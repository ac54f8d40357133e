#pragma once

#include "shell/Dates.h"
#include "shell/TDateTime.h"

// How the register's checks see a date. The null date is the only "no date";
// any other day count is a date given, whatever its year, and meets every
// check: a dissídio typed as 1826 for 2026 is refused, not taken for "none".
namespace datecheck {

// A calendar date was given (not the null date, not text that was no date).
inline bool Dated(TDateTime d)
{
    return !d.IsNull() && !d.IsInvalid();
}

// A day after 30/12/1899: the dates the business rules are written for.
inline bool Real(TDateTime d)
{
    return d.Value() > 0;
}

inline bool YearBefore1900(TDateTime d)
{
    return Dated(d) && d.Year() < 1900;
}

inline bool NotADate(TDateTime d)
{
    return d.IsInvalid() || (Real(d) && DateValidity(d) == 1);
}

}  // namespace datecheck
