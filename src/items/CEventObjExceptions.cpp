// The list of stored exceptions of an event: sorted by instance date, found within half a second,
// created from the series, deleted occurrences, and the clean-up after a pattern change.
#include "items/CEventObj.h"

#include "core/log/ResultCodesProgram.h"
#include "items/CEnumVInstancesInfo.h"
#include "core/log/CLogMan.h"
#include "core/dates/DateTimeUtils.h"
#include "core/dates/FileTimes.h"
#include "items/ItemDates.h"
#include "platform/base/MemoryBoundary.h"

#include <memory>

namespace {

constexpr HRESULT kCodeOutOfMemory = 14;

FILETIME Now() { return DateTimeToFileTime(GetCurrentDateTime()); }

CString DescribeException(const CEventObj& event, const CEventInstance& exception, bool withFlags)
{
    CString text = exception.GetInstanceDate().Format(DWORD(0));
    if (withFlags)
        text.AppendFormat(u" %#x", exception.GetStateFlags());
    text += u' ';
    text += event.GetOccurrenceName(&exception);
    return text;
}

} // namespace

CEventInstance* CEventObj::GetExceptionAt(int index) const
{
    return index >= 0 && index < m_exceptions.GetSize() ? m_exceptions.GetAt(index) : nullptr;
}

// Relies on the list being sorted by date. Both ends are tested first because the halving never
// probes them, and index is written only on a hit. With five entries and the match at 3, bounds 0
// and 4 give middle 2, too early, then 2 and 4 give 3.
CEventInstance* CEventObj::FindException(const COleDateTime& instanceDate, int* index) const
{
    auto found = [&](int at) {
        if (index)
            *index = at;
        return m_exceptions.GetAt(at);
    };
    const int count = m_exceptions.GetSize();
    if (count == 0)
        return nullptr;
    if (m_exceptions.GetAt(0)->GetInstanceDate() == instanceDate)
        return found(0);
    if (m_exceptions.GetAt(count - 1)->GetInstanceDate() == instanceDate)
        return found(count - 1);
    int low = 0;
    int high = count - 1;
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        const COleDateTime& date = m_exceptions.GetAt(middle)->GetInstanceDate();
        if (date == instanceDate)
            return found(middle);
        if (date < instanceDate)
            low = middle;
        else
            high = middle;
    }
    return nullptr;
}

int CEventObj::InsertOwnedException(CEventInstance* exception)
{
    // Behind every exception of the same or an earlier date.
    int position = 0;
    // With dates on days 1, 3, 3 and 5, a new day 3 passes the first three and lands at index 3.
    // FindException and the neighbour comparison in RemoveStaleExceptions depend on this order.
    while (position < m_exceptions.GetSize() && !(exception->GetInstanceDate() < m_exceptions.GetAt(position)->GetInstanceDate()))
        ++position;
    m_exceptions.InsertAt(position, exception);
    COccurrenceStartIndex::NoteChange();
    return position;
}

void CEventObj::RemoveExceptionAt(int index)
{
    m_exceptions.RemoveAt(index);
    COccurrenceStartIndex::NoteChange();
}

// Stores a copy, without checking whether the date already has an exception. Returns its index, or
// -1 when memory runs out.
int CEventObj::InsertException(const CEventInstance& exception)
{
    int index = -1;
    if (RunUnlessOutOfMemory([&] {
            auto copy = std::make_unique<CEventInstance>(exception);
            index = InsertOwnedException(copy.get());
            // Ownership is given up only after the insertion, so a throw while the list grows
            // still frees the copy.
            copy.release();
        }))
        return index;
    QLOG_ERROR(kCodeOutOfMemory, CString(u"No memory for a stored exception."));
    return -1;
}

// With create set, a missing exception is made from the series and put into the list, which owns
// the object returned. Null means that create was off, the times could not be computed or memory
// ran out.
CEventInstance* CEventObj::GetException(const COleDateTime& instanceDate, BOOL create)
{
    if (CEventInstance* exception = FindException(instanceDate))
        return exception;
    if (!create)
        return nullptr;
    CEventInstance* made = nullptr; // stays null when the date has no occurrence
    if (RunUnlessOutOfMemory([&] {
            auto exception = std::make_unique<CEventInstance>();
            if (!CalcOccurrenceTimes(*exception, instanceDate))
                return;
            const int index = InsertOwnedException(exception.get());
            exception.release();
            made = m_exceptions.GetAt(index);
        }))
        return made;
    QLOG_ERROR(kCodeOutOfMemory, CString(u"No memory for a stored exception."));
    return nullptr;
}

bool CEventObj::RemoveException(const COleDateTime& instanceDate)
{
    int index = -1;
    if (!FindException(instanceDate, &index))
        return false;
    RemoveExceptionAt(index);
    return true;
}

void CEventObj::DropMarkedExceptions()
{
    // Runs from the end because a removal shifts later entries down, and those have already been
    // checked.
    for (int i = m_exceptions.GetSize() - 1; i >= 0; --i)
        if (m_exceptions.GetAt(i)->HasChangeFlags(exceptionchange::kMarkedForRemoval))
            RemoveExceptionAt(i);
}

// In a recurring series the instance date stays in zone time as the key, while the start is
// converted to local time unless the event is all-day. A single event keeps its own start whatever
// date is passed.
bool CEventObj::CalcOccurrenceTimes(CEventInstance& exception, const COleDateTime& instanceDate) const
{
    // The series' times and zones, moved to the occurrence's start.
    EventTimes times = m_times;
    if (IsRecurring()) {
        times.start = instanceDate;
        if (!times.allDay && !m_times.StartZoneToLocal(times.start))
            return false;
    }
    if (!exception.SetTimes(times))
        return false;
    exception.SetInstanceDate(instanceDate);
    exception.SetShowTimeAs(FALSE, m_values.showTimeAs);
    exception.SetPriority(FALSE, m_values.priority);
    exception.SetModified(Now());
    return true;
}

// Returns 1 when the occurrence is marked deleted, 0 when it was the last one left, and -1 when no
// exception could be found or made.
int CEventObj::DeleteOccurrence(const COleDateTime& instanceDate)
{
    // A refusal must leave the event as it was: an exception that existed keeps its values.
    int index = -1;
    const CEventInstance* existing = FindException(instanceDate, &index);
    std::unique_ptr<CEventInstance> before(existing ? new CEventInstance(*existing) : nullptr);

    CEventInstance* exception = GetException(instanceDate, TRUE);
    if (!exception) {
        QLOG_ERROR(QRVN_E_INVALID_DATA, CString(u"The occurrence cannot be marked deleted."));
        return -1;
    }
    exception->MarkDeleted(instanceDate);
    exception->SetModified(Now());

    // Must follow the marking, because the search skips deleted occurrences: in a series of three
    // with two deleted, marking the third leaves no match. A series without an end is not
    // searched.
    if (HasEnd() && !HasOccurrenceInRange(itemdates::RangeStart(), itemdates::RangeEnd())) {
        // Deleting the last occurrence would leave a series without any: the caller deletes the
        // whole event instead.
        FindException(instanceDate, &index);
        // An exception that was there before gets its old values back in place; one made by this
        // call is taken out by the index just looked up.
        if (before)
            exception->Copy(*before);
        else if (!exception->HasChangeFlags(exceptionchange::kStored))
            RemoveExceptionAt(index);
        return 0;
    }
    if (m_reminderInstanceDate == instanceDate)
        ClearSnoozeState();
    return 1;
}

// Moves the end to one day before the occurrence: for 10 March 09:00 it becomes 9 March 09:00.
// Both refusals come before the first change, so false leaves the series untouched.
bool CEventObj::EndSeriesBefore(const COleDateTime& occurrenceDate)
{
    const COleDateTime lastDay = occurrenceDate - COleDateTimeSpan(1.0);
    if (!(GetStartDate() < lastDay))
        return false;
    if (!HasOccurrenceUpTo(GetStartDate(), lastDay))
        return false;
    // The base setter keeps the exceptions; the stale ones go below.
    const DWORD flags = (GetRecurrenceFlags() | recur::kHasEnd) & ~recur::kEndsAfterCount;
    CBaseRecurrenceImpl::SetRecurrence(flags, GetFirstDayOfWeek(), GetInterval(), GetDayOfMonth(),
                                       GetOccurrenceCount(), GetStartDate(), lastDay);
    // Has to come after the new pattern is set, since each exception's date is tested against the
    // pattern in force.
    RemoveStaleExceptions();
    if (m_reminderInstanceDate == lastDay || lastDay < m_reminderInstanceDate)
        ClearSnoozeState();
    return true;
}

// Drops exceptions whose date the pattern does not give, then those sharing a date, which are
// neighbours in the sorted list. Days 3, 3 alone lose both and return 2; days 3, 3, 5 lose the
// second 3 and return 1.
int CEventObj::RemoveStaleExceptions()
{
    int removed = 0;
    bool snoozedOneRemoved = false;
    auto remove = [&](int index) {
        if (m_exceptions.GetAt(index)->GetInstanceDate() == m_reminderInstanceDate)
            snoozedOneRemoved = true;
        RemoveExceptionAt(index);
        ++removed;
    };

    for (int i = m_exceptions.GetSize() - 1; i >= 0; --i) {
        const CEventInstance& exception = *m_exceptions.GetAt(i);
        if (IsOccurrenceDate(exception.GetInstanceDate()))
            continue;
        if (exception.HasChangeFlags(exceptionchange::kStored))
            QLOG_LINE(DescribeException(*this, exception, false), 3);
        remove(i);
    }

    // Two exceptions of one date cannot both be right; with only the pair left neither is trusted.
    if (m_exceptions.GetSize() == 2) {
        const CEventInstance& first = *m_exceptions.GetAt(0);
        const CEventInstance& second = *m_exceptions.GetAt(1);
        if (first.GetInstanceDate() == second.GetInstanceDate()) {
            QLOG_LINE(DescribeException(*this, first, true), 3);
            QLOG_LINE(DescribeException(*this, second, true), 3);
            // The higher index goes first, because removing 0 would shift the other entry away
            // from 1.
            remove(1);
            remove(0);
        }
    } else {
        for (int i = m_exceptions.GetSize() - 1; i > 0; --i) {
            const CEventInstance& later = *m_exceptions.GetAt(i);
            if (later.GetInstanceDate() == m_exceptions.GetAt(i - 1)->GetInstanceDate()) {
                QLOG_LINE(DescribeException(*this, later, true), 3);
                remove(i);
            }
        }
    }

    if (snoozedOneRemoved)
        ClearSnoozeState();
    return removed;
}

// Expects a date no later than limit, as an undeleted one gives true without a look at limit;
// EndSeriesBefore checks this beforehand. Otherwise the next undeleted occurrence decides, and one
// exactly on limit counts.
bool CEventObj::HasOccurrenceUpTo(const COleDateTime& date, const COleDateTime& limit) const
{
    const CEventInstance* exception = FindException(date);
    if (!exception || !exception->IsDeleted())
        return true;
    // Each deleted occurrence skipped uses up one exception, so the walk ends.
    COleDateTime occurrence = date;
    for (int skipped = 0; skipped <= m_exceptions.GetSize(); ++skipped) {
        if (!GetFollowingOccurrence(occurrence, occurrence))
            return false;
        const CEventInstance* next = FindException(occurrence);
        if (!next || !next->IsDeleted())
            return !(limit < occurrence);
    }
    return false;
}

bool CEventObj::HasOccurrenceInRange(const COleDateTime& from, const COleDateTime& to)
{
    if (!(from < to))
        return false;
    COleDateTime end = to;
    // A recurring series is matched with the range end left out, so a day is added: with to at 9
    // March 00:00, an occurrence at 14:00 that day still counts.
    if (end < itemdates::RangeEnd())
        end += COleDateTimeSpan(1.0);
    CEnumVInstancesInfo cursor(nullptr, this);
    if (!cursor.SetRange(TRUE, from, end))
        return false;
    return MatchesFilter(cursor) != FALSE;
}
