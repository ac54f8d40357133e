/*
 * Keeps the business-day table as a set of day numbers and shares one program-wide copy among
 * lease holders. The first lease reads the table under a mutex, and the last one released drops
 * it. BusinessDay and MonthlyDueDate use that copy and return the date unmoved when no lease is
 * held or no business day lies within seven days.
 */
#include "calc/unTDiaUtil.h"

#include "db/unTDBUtils.h"
#include "shell/unGlobal.h"
#include "shell/unNegocio.h"

#include <QMutex>

namespace {
QMutex gLeaseMutex;
int gLeases = 0;
std::unique_ptr<TDiaUtil> gCalendar;
}  // namespace

TDiaUtil::TDiaUtil(bool load)
{
    if (!load)
        return;
    auto rows = global::Db().Select(QStringLiteral("SELECT DT_UTIL FROM QDVTBT15_DIA_UTIL"));
    for (rows->First(); !rows->Eof(); rows->Next())
        Add(rows->Fields(0).AsDateTime());
}

bool TDiaUtil::IsBusinessDay(TDateTime date) const
{
    // Dates not above zero are never business days, and the time of day is dropped so any moment
    // of a listed day matches.
    return date.Value() > 0 && days_.count(static_cast<long>(date.DateOnly().Value())) > 0;
}

TDateTime TDiaUtil::Walk(TDateTime date, int step) const
{
    for (int i = 0; i <= 7; ++i) {
        const TDateTime candidate = date.DateOnly().AddDays(i * step);
        if (IsBusinessDay(candidate))
            return candidate;
    }
    return TDateTime::Null();
}

TDateTime TDiaUtil::PreviousBusinessDay(TDateTime date) const
{
    return Walk(date, -1);
}

TDateTime TDiaUtil::NextBusinessDay(TDateTime date) const
{
    return Walk(date, +1);
}

TCalendarLease::TCalendarLease()
{
    QMutexLocker lock(&gLeaseMutex);
    if (gLeases == 0)
        gCalendar = std::make_unique<TDiaUtil>(true);
    ++gLeases;
}

TCalendarLease::~TCalendarLease()
{
    QMutexLocker lock(&gLeaseMutex);
    if (--gLeases == 0)
        gCalendar.reset();
}

const TDiaUtil* BusinessCalendar()
{
    return gCalendar.get();
}

TDateTime BusinessDay(Direction direction, TDateTime date)
{
    const TDiaUtil* calendar = BusinessCalendar();
    if (calendar == nullptr)
        return date;
    const TDateTime found =
        direction == Direction::Next ? calendar->NextBusinessDay(date) : calendar->PreviousBusinessDay(date);
    return found.IsNull() ? date : found;
}

TDateTime MonthlyDueDate(TDateTime competence)
{
    const QDate c = competence.Date();
    // Example: competence 15 March gives 1 March, then 1 April, then 7 April, which is then moved
    // back to the nearest earlier business day.
    const QDate due = QDate(c.year(), c.month(), 1).addMonths(1).addDays(6);
    return BusinessDay(Direction::Previous, TDateTime::FromDate(due));
}
