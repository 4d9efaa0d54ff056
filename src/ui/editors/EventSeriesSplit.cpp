/*
 * Splits a recurring series in two around one occurrence and keeps the stored exceptions on the
 * right side of the cut. EndSeriesAtCutOff shortens the old series to the moment SeriesSplitCutOff
 * yields, while StartSeriesAtOccurrence and MakeSplitSeries turn a work copy into the series that
 * follows. Nothing is written to the database here: removals are change flags on the exceptions,
 * and the copied exceptions are announced by a load flag, both for the later save to act on.
 */
#include "ui/editors/EventSeriesSplit.h"

#include "core/log/CLogMan.h"
#include "items/CEventInstance.h"
#include "items/CEventObj.h"
#include "items/ItemFlags.h"

#include <cmath>

namespace {

COleDateTime SplitDayOf(const COleDateTime& date)
{
    // The serial number counts days with the time as its fraction, so 45000.75 (18:00) becomes
    // 45000.0 (midnight).
    return COleDateTime(std::floor(double(date)));
}

// The save deletes the rows of the stored occurrences on the given side of the date and leaves the
// others as they are.
void MarkExceptionsForRemoval(CEventObj& series, const COleDateTime& date, bool after)
{
    for (int i = 0; i < series.GetExceptionCount(); ++i) {
        CEventInstance* exception = series.GetExceptionAt(i);
        const COleDateTime instance = exception->GetInstanceDate();
        // Both comparisons are strict, so an exception exactly at the date keeps its flags in
        // either direction.
        if (after ? date < instance : instance < date)
            exception->SetChangeFlags(exceptionchange::kMarkedForRemoval | exceptionchange::kChanged);
    }
}

} // namespace

COleDateTime SeriesSplitCutOff(const COleDateTime& instanceDate)
{
    // An occurrence on 10 March at 14:30 gives 10 March 00:00 and then 9 March 23:59.
    return SplitDayOf(instanceDate) - COleDateTimeSpan(0, 0, 1, 0);
}

bool EndSeriesAtCutOff(CEventObj& series, const COleDateTime& cutOff)
{
    // All tests come before the first setter, so a refusal leaves the series as it was. Splitting
    // at the very first occurrence ends here: a pattern starting on 10 March does not start before
    // 9 March 23:59.
    if (!series.IsRecurring() || !(series.GetStartDate() < cutOff))
        return false;
    const COleDateTime first = series.GetNextOccurrence(series.GetStartDate());
    if (cutOff < first || !series.HasOccurrenceUpTo(first, cutOff))
        return false;
    series.SetStateFlags(itemstate::kRecurring);
    // The end becomes a date, so the count flag has to go; the old occurrence count is still
    // passed on below but no longer defines the end.
    const DWORD flags = (series.GetRecurrenceFlags() | recur::kHasEnd) & ~recur::kEndsAfterCount;
    // The base setter keeps the stored occurrences; those past the end are marked below.
    series.CBaseRecurrenceImpl::SetRecurrence(flags, series.GetFirstDayOfWeek(), series.GetInterval(),
                                              series.GetDayOfMonth(), series.GetOccurrenceCount(),
                                              series.GetStartDate(), cutOff);
    MarkExceptionsForRemoval(series, cutOff, true);
    const COleDateTime snoozed = series.GetReminderInstanceDate();
    // A reminder instance of 0.0 stands for none, the value MakeSplitSeries writes to reset it,
    // and must not be compared as a date.
    if (series.IsSnoozed() && snoozed.GetStatus() == COleDateTime::valid && double(snoozed) != 0.0 && cutOff < snoozed)
        series.ClearSnoozeState();
    return true;
}

bool StartSeriesAtOccurrence(CEventObj& work, const CEventObj& series, const COleDateTime& instanceDate)
{
    EventTimes times = series.GetTimes();
    // Only this copy is converted to local time. The pattern below needs instanceDate unconverted,
    // in the series' zone.
    COleDateTime start = instanceDate;
    if (!times.allDay && !times.StartZoneToLocal(start)) {
        QLOG_LINE(u"EventEditWnd: the occurrence's start could not be converted from the series' zone", 1);
        return false;
    }
    times.start = start;
    if (!work.SetTimes(times)) {
        QLOG_LINE(u"EventEditWnd: the new series' times were refused", 1);
        return false;
    }
    // A series that ended after a number of occurrences keeps its last day: counted from the occurrence
    // the same number would reach past it.
    DWORD flags = work.GetRecurrenceFlags();
    // Read before SetRecurrence replaces the range.
    COleDateTime end = work.GetEndDate();
    if (work.EndsAfterCount()) {
        flags = (flags | recur::kHasEnd) & ~recur::kEndsAfterCount;
        end = SplitDayOf(end) + COleDateTimeSpan(0, 23, 59, 0);
    }
    work.CBaseRecurrenceImpl::SetRecurrence(flags, work.GetFirstDayOfWeek(), work.GetInterval(),
                                            BYTE(instanceDate.GetDay()), work.GetOccurrenceCount(), instanceDate, end);
    return true;
}

void MakeSplitSeries(CEventObj& work, const CEventObj& stored, const COleDateTime& instanceDate)
{
    work.SetUid(0);
    work.SetGuid(CString());
    work.SetRealReminderTime(COleDateTime(0.0));
    work.SetReminderInstanceDate(COleDateTime(0.0));
    work.ClearSnoozeState();
    work.RemoveAllExceptions();
    const COleDateTime day = SplitDayOf(instanceDate);
    for (int i = 0; i < stored.GetExceptionCount(); ++i) {
        const CEventInstance& exception = *stored.GetExceptionAt(i);
        const COleDateTime date = exception.GetInstanceDate();
        // The difference in days times 86400 is seconds; half a second of tolerance absorbs the
        // rounding of the floating-point dates. An exception on the same day at another time is
        // still copied.
        if (date < day || std::fabs(double(date) - double(instanceDate)) * 86400.0 < 0.5)
            continue;
        CEventInstance copy(exception);
        // The copy must not pass for a row that already exists or is due for deletion; the stored
        // series' own exception keeps its flags.
        copy.ClearChangeFlags(exceptionchange::kMarkedForRemoval | exceptionchange::kStored | exceptionchange::kChanged);
        work.InsertException(copy);
    }
    work.RemoveStaleExceptions();
    // Tested after the stale ones are gone, so the flag is set only when an exception is left to
    // insert.
    if (work.GetExceptionCount() > 0)
        work.SetLoadFlags(kSplitSeriesWritesExceptions);
}

void DropExceptionsBefore(CEventObj& series, const COleDateTime& instanceDate)
{
    // Cutting at midnight rather than at the occurrence's time leaves exceptions earlier on the
    // same day unmarked.
    MarkExceptionsForRemoval(series, SplitDayOf(instanceDate), false);
}
