// Occurrences of an event: which of them fall into a view's range (one answer per call of
// MatchesFilter), their local times, and the walks over them in the order the user sees them.
//
// The pattern, the instance dates and the range of a recurring timed series are in the start zone's
// time; the exceptions' starts are local and are converted to zone time for every comparison. A
// zero-length occurrence counts as one minute long, so that a half-open range can find it.
#include "items/CEventObj.h"

#include "items/CEnumVInstancesInfo.h"
#include "core/log/CLogMan.h"
#include "items/ItemDates.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

const COleDateTimeSpan& OneMinute()
{
    static const COleDateTimeSpan span(0, 0, 1, 0);
    return span;
}

// The end that the overlap tests use: a zero-length occurrence lasts one minute.
COleDateTime OverlapEnd(const COleDateTime& start, const COleDateTimeSpan& length)
{
    COleDateTime end = start + length;
    return end == start ? end + OneMinute() : end;
}

// The strict overlap of an occurrence with a range, whatever the inclusive flag says.
bool OverlapsStrictly(const COleDateTime& start, const COleDateTime& end, const COleDateTime& rangeStart,
                      const COleDateTime& rangeEnd)
{
    return start < rangeEnd && rangeStart < end;
}

bool NotBefore(const COleDateTime& a, const COleDateTime& b) { return !(a < b); }

// Local time and the time of any zone lie less than two days apart, so an exception whose local start
// is further than that outside a window cannot start inside it in zone time (days).
constexpr double kZoneMargin = 2.0;

} // namespace

// ---- Occurrences in a range ----

BOOL CEventObj::MatchesFilter(CEnumVInstancesInfo& cursor)
{
    if (IsRecurring())
        return MatchesRecurringSeries(cursor);
    COleDateTime end = GetEndTime();
    if (!m_times.allDay && end == m_times.start)
        end += OneMinute();
    return MatchesAsSingleItem(cursor, m_times.start, end, m_times.start);
}

BOOL CEventObj::MatchesAsSingleItem(CEnumVInstancesInfo& cursor, const COleDateTime& start, const COleDateTime& end,
                                    const COleDateTime& currentDate)
{
    if (!cursor.m_firstCall)
        return FALSE;
    cursor.m_firstCall = FALSE;
    if (!cursor.m_rangeSet) {
        cursor.m_currentDate = itemdates::Null();
        return cursor.GetSearchResult(*this) == 1;
    }
    const COleDateTime& rangeStart = cursor.m_rangeStart;
    const COleDateTime& rangeEnd = cursor.m_rangeEnd;
    const bool overlaps = cursor.m_inclusive ? (start <= rangeEnd && rangeStart <= end)
                                             : (start < rangeEnd && rangeStart < end);
    if (!overlaps || cursor.GetSearchResult(*this) != 1)
        return FALSE;
    cursor.m_currentDate = currentDate;
    return TRUE;
}

BOOL CEventObj::MatchesRecurringSeries(CEnumVInstancesInfo& cursor)
{
    if (!cursor.m_rangeSet) {
        if (!cursor.m_firstCall)
            return FALSE;
        cursor.m_firstCall = FALSE;
        cursor.m_currentDate = itemdates::Null();
        return cursor.GetSearchResult(*this) == 1;
    }
    if (!(cursor.m_rangeStart < cursor.m_rangeEnd) || cursor.m_rangeStart == cursor.m_rangeEnd)
        return FALSE;
    const bool seriesPasses = cursor.GetSearchResult(*this) == 1;
    if (seriesPasses && !cursor.m_exceptionPass && !cursor.m_seriesPassDone && MatchesInSeriesPass(cursor))
        return TRUE;
    return MatchesInExceptionPass(cursor);
}

BOOL CEventObj::MatchesInSeriesPass(CEnumVInstancesInfo& cursor)
{
    const COleDateTime& rangeStart = cursor.m_rangeStart;
    const COleDateTime& rangeEnd = cursor.m_rangeEnd;
    const COleDateTime seriesStart = GetStartDate();

    COleDateTime occurrence;
    if (cursor.m_firstCall) {
        occurrence = GetNextOccurrence(rangeStart);
        // An occurrence that began before the range but reaches into it comes first (overnight).
        while (seriesStart < occurrence) {
            const COleDateTime earlier = GetPreviousByPattern(occurrence);
            if (!(earlier < occurrence) || earlier < seriesStart || !(earlier < rangeEnd) ||
                !(rangeStart < earlier + m_times.duration))
                break;
            occurrence = earlier;
        }
    } else {
        const COleDateTime next = GetNextByPattern(cursor.m_currentDate);
        if (!(cursor.m_currentDate < next)) {
            cursor.m_seriesPassDone = TRUE;
            return FALSE;
        }
        occurrence = next;
    }

    // Bounded by the range end: every step moves strictly forward or ends the pass.
    while (occurrence < rangeEnd && !IsAfterSeriesEnd(occurrence)) {
        int index = -1;
        CEventInstance* exception = FindException(occurrence, &index);
        bool candidate = true;
        COleDateTime start = occurrence;
        COleDateTimeSpan length = m_times.duration;
        if (exception) {
            // A deleted occurrence is not shown; one moved from before the range comes in the
            // exception pass.
            if (exception->IsDeleted() || occurrence < rangeStart || !ExceptionStartInZoneTime(*exception, start))
                candidate = false;
            length = exception->GetDuration();
        }
        if (candidate && OverlapsStrictly(start, OverlapEnd(start, length), rangeStart, rangeEnd) &&
            (!exception || cursor.SearchPasses(*this, exception))) {
            cursor.m_currentDate = occurrence;
            cursor.m_currentException = exception;
            cursor.m_exceptionIndex = exception ? index : -1;
            cursor.m_firstCall = FALSE;
            return TRUE;
        }
        const COleDateTime next = GetNextByPattern(occurrence);
        if (!(occurrence < next))
            break;
        occurrence = next;
    }
    cursor.m_firstCall = FALSE;
    cursor.m_seriesPassDone = TRUE;
    return FALSE;
}

BOOL CEventObj::MatchesInExceptionPass(CEnumVInstancesInfo& cursor)
{
    const COleDateTime& rangeStart = cursor.m_rangeStart;
    const COleDateTime& rangeEnd = cursor.m_rangeEnd;
    const bool seriesPassed = cursor.m_searchResult == 1;
    cursor.m_firstCall = FALSE;
    const int first = cursor.m_exceptionPass ? cursor.m_exceptionIndex + 1 : 0;
    for (int index = first; index < m_exceptions.GetSize(); ++index) {
        CEventInstance* exception = m_exceptions.GetAt(index);
        if (exception->IsDeleted())
            continue;
        const COleDateTime& instanceDate = exception->GetInstanceDate();
        // The series pass has shown the occurrences whose own date lies in the range.
        if (seriesPassed && NotBefore(instanceDate, rangeStart) && instanceDate < rangeEnd)
            continue;
        COleDateTime start;
        if (!ExceptionStartInZoneTime(*exception, start))
            continue;
        if (!OverlapsStrictly(start, OverlapEnd(start, exception->GetDuration()), rangeStart, rangeEnd))
            continue;
        if (!cursor.SearchPasses(*this, exception))
            continue;
        cursor.m_currentDate = instanceDate;
        cursor.m_currentException = exception;
        cursor.m_exceptionIndex = index;
        cursor.m_exceptionPass = TRUE;
        return TRUE;
    }
    return FALSE;
}

bool CEventObj::ExceptionStartInZoneTime(const CEventInstance& exception, COleDateTime& start) const
{
    start = exception.GetStart();
    if (m_times.allDay)
        return true;
    return m_times.LocalToStartZone(start);
}

// ---- Local times of occurrences ----

bool CEventObj::GetOccurrenceTimes(const COleDateTime& instanceDate, COleDateTime& start, COleDateTime& end) const
{
    if (!IsRecurring()) {
        // A single event's "instance date" is its own local start.
        start = m_times.start;
        end = GetEndTime();
        return true;
    }
    if (const CEventInstance* exception = FindException(instanceDate)) {
        start = exception->GetStart();
        end = exception->GetEndTime();
        return true;
    }
    COleDateTime local = instanceDate;
    if (!m_times.StartZoneToLocal(local))
        return false;
    start = local;
    end = local + m_times.duration;
    return true;
}

COleDateTime CEventObj::LocalToSeriesTime(const COleDateTime& local) const
{
    COleDateTime date = local;
    if (!IsRecurring() || m_times.allDay || date.GetStatus() != COleDateTime::valid)
        return local;
    return m_times.LocalToStartZone(date) ? date : local;
}

bool CEventObj::VisibleOccurrenceStart(const COccurrenceCursor& cursor, COleDateTime& start) const
{
    if (cursor.exception) {
        start = cursor.exception->GetStart();
        return true;
    }
    start = cursor.instanceDate;
    return m_times.allDay || m_times.StartZoneToLocal(start);
}

// ---- Walks in the order the user sees ----

namespace {

// The order of exceptions among themselves: by zone-time start, then by instance date.
bool ComesBefore(const COleDateTime& startA, const COleDateTime& dateA, const COleDateTime& startB,
                 const COleDateTime& dateB)
{
    if (startA < startB)
        return true;
    if (startB < startA)
        return false;
    return dateA < dateB;
}

// The end of a visible-occurrence walk: the cursor moves to the moved occurrence that won, else to the
// plain occurrence; false (cursor unchanged) when there is neither.
bool MoveCursorToWinner(COccurrenceCursor& cursor, const CEventInstance* best, bool havePlain,
                        const COleDateTime& plain)
{
    if (best) {
        cursor.instanceDate = best->GetInstanceDate();
        cursor.exception = const_cast<CEventInstance*>(best);
        return true;
    }
    if (!havePlain)
        return false;
    cursor.instanceDate = plain;
    cursor.exception = nullptr;
    return true;
}

} // namespace

bool CEventObj::SingleEventAsOccurrence(const COleDateTime& date, COccurrenceCursor& cursor, bool next) const
{
    // A single event is its one occurrence, named by its start.
    const bool fromDate = cursor.instanceDate.GetStatus() == COleDateTime::null;
    if (!fromDate || (next ? m_times.start < date : !(m_times.start < date)))
        return false;
    cursor.instanceDate = m_times.start;
    cursor.exception = nullptr;
    return true;
}

bool CEventObj::StartVisibleWalk(const COleDateTime& date, const COccurrenceCursor& cursor, WalkStart& walk) const
{
    walk.fromDate = cursor.instanceDate.GetStatus() == COleDateTime::null;
    walk.onException = walk.fromDate ? nullptr : cursor.exception;
    walk.reference = walk.fromDate ? date : cursor.instanceDate;
    return !walk.onException || ExceptionStartInZoneTime(*walk.onException, walk.reference);
}

template <class Accept>
const CEventInstance* CEventObj::PickMovedOccurrence(const CEventInstance* onException, const COleDateTime& reference,
                                                     bool latest, Accept accept, COleDateTime& bestStart) const
{
    const std::shared_ptr<const COccurrenceStartIndex::Entries> index = m_startIndex.For(m_exceptions);
    const CEventInstance* best = nullptr;
    auto consider = [&](const CEventInstance* exception) {
        if (exception->IsDeleted() || exception == onException)
            return;
        COleDateTime start;
        if (!ExceptionStartInZoneTime(*exception, start) || !accept(*exception, start))
            return;
        if (!best || (latest ? ComesBefore(bestStart, best->GetInstanceDate(), start, exception->GetInstanceDate())
                             : ComesBefore(start, exception->GetInstanceDate(), bestStart, best->GetInstanceDate()))) {
            best = exception;
            bestStart = start;
        }
    };
    for (const CEventInstance* exception : index->undated)
        consider(exception);
    // Local and zone time lie less than two days apart: the walk begins two days before the reference (after
    // it when going back) and ends once a local start lies two days beyond the best zone-time start found.
    const std::vector<COccurrenceStartIndex::Entry>& sorted = index->sorted;
    const bool bounded = reference.GetStatus() == COleDateTime::valid;
    const double from = bounded ? COleDateTime::ToContinuous(reference.m_dt) : 0.0;
    auto beyondBest = [&](double start) {
        if (!best || bestStart.GetStatus() != COleDateTime::valid)
            return false;
        const double bestValue = COleDateTime::ToContinuous(bestStart.m_dt);
        return latest ? start < bestValue - kZoneMargin : bestValue + kZoneMargin < start;
    };
    auto byStart = [](const COccurrenceStartIndex::Entry& entry, double value) { return entry.start < value; };
    if (!latest) {
        auto at = bounded ? std::lower_bound(sorted.begin(), sorted.end(), from - kZoneMargin, byStart)
                          : sorted.begin();
        for (; at != sorted.end() && !beyondBest(at->start); ++at)
            consider(at->exception);
    } else {
        auto end = bounded ? std::upper_bound(sorted.begin(), sorted.end(), from + kZoneMargin,
                                              [](double value, const COccurrenceStartIndex::Entry& entry) {
                                                  return value < entry.start;
                                              })
                           : sorted.end();
        while (end != sorted.begin() && !beyondBest((end - 1)->start)) {
            --end;
            consider(end->exception);
        }
    }
    return best;
}

bool CEventObj::GetNextVisibleOccurrence(const COleDateTime& date, COccurrenceCursor& cursor) const
{
    if (!IsRecurring())
        return SingleEventAsOccurrence(date, cursor, true);
    WalkStart walk;
    if (!StartVisibleWalk(date, cursor, walk))
        return false;
    const COleDateTime& reference = walk.reference;

    // The first moved occurrence from the reference on; a plain occurrence (one without any stored exception)
    // comes before it only when it starts earlier, so the walk over plain ones ends at its start.
    COleDateTime bestStart;
    const CEventInstance* best = PickMovedOccurrence(
        walk.onException, reference, false,
        [&](const CEventInstance& exception, const COleDateTime& start) {
            if (start < reference)
                return false;
            return !walk.onException || ComesBefore(reference, walk.onException->GetInstanceDate(), start,
                                                    exception.GetInstanceDate());
        },
        bestStart);

    bool havePlain = false;
    COleDateTime plain = itemdates::RangeEnd();
    COleDateTime occurrence = GetNextOccurrence(reference);
    for (int step = 0; step <= m_exceptions.GetSize() + 3; ++step) {
        if (IsAfterSeriesEnd(occurrence) || (best && bestStart < occurrence))
            break;
        const bool skip = occurrence < reference || (!walk.fromDate && occurrence == cursor.instanceDate) ||
                          (walk.onException && !(reference < occurrence)) || FindException(occurrence);
        if (!skip) {
            havePlain = true;
            plain = occurrence;
            break;
        }
        if (!GetFollowingOccurrence(occurrence, occurrence))
            break;
    }
    if (best && !(bestStart < plain))
        best = nullptr;
    return MoveCursorToWinner(cursor, best, havePlain, plain);
}

bool CEventObj::GetPreviousVisibleOccurrence(const COleDateTime& date, COccurrenceCursor& cursor) const
{
    if (!IsRecurring())
        return SingleEventAsOccurrence(date, cursor, false);
    WalkStart walk;
    if (!StartVisibleWalk(date, cursor, walk))
        return false;
    const COleDateTime& reference = walk.reference;

    // The last moved occurrence before the reference; a plain occurrence comes after it only when it starts
    // later, so the walk back over plain ones ends at its start.
    COleDateTime bestStart;
    const CEventInstance* best = PickMovedOccurrence(
        walk.onException, reference, true,
        [&](const CEventInstance& exception, const COleDateTime& start) {
            return walk.onException ? ComesBefore(start, exception.GetInstanceDate(), reference,
                                                  walk.onException->GetInstanceDate())
                                    : start < reference;
        },
        bestStart);

    // The last plain occurrence before the reference; after an end the walk starts at the end.
    bool havePlain = false;
    COleDateTime plain = itemdates::RangeStart();
    COleDateTime occurrence = GetNextOccurrence(IsAfterSeriesEnd(reference) ? m_end : reference);
    for (int step = 0; step <= m_exceptions.GetSize() + 4; ++step) {
        if (best && !(bestStart < occurrence))
            break;
        // A plain occurrence at the very start of a moved one comes before it.
        const bool beyond = walk.onException ? reference < occurrence : !(occurrence < reference);
        const bool skip = beyond || IsAfterSeriesEnd(occurrence) || occurrence < GetStartDate() ||
                          (!walk.fromDate && occurrence == cursor.instanceDate) || FindException(occurrence);
        if (!skip) {
            havePlain = true;
            plain = occurrence;
            break;
        }
        if (!GetPreviousOccurrence(occurrence, occurrence))
            break;
    }
    if (best && havePlain && bestStart < plain)
        best = nullptr;
    return MoveCursorToWinner(cursor, best, havePlain, plain);
}

bool CEventObj::GetRunningOrNextOccurrence(const COleDateTime& date, COccurrenceCursor& cursor) const
{
    const COleDateTime seriesDate = LocalToSeriesTime(date);
    COccurrenceCursor previous;
    if (GetPreviousVisibleOccurrence(seriesDate, previous)) {
        COleDateTime start, end;
        if (GetOccurrenceTimes(previous.instanceDate, start, end) && !(end < date)) {
            cursor = previous;
            return true;
        }
        COccurrenceCursor next;
        cursor = GetNextVisibleOccurrence(seriesDate, next) ? next : previous;
        return true;
    }
    COccurrenceCursor next;
    if (!GetNextVisibleOccurrence(seriesDate, next))
        return false;
    cursor = next;
    return true;
}

bool CEventObj::GetNextUndeletedOccurrence(const COleDateTime& date, COccurrenceCursor& cursor) const
{
    if (!IsRecurring())
        return false;
    // The date need not be an occurrence (a reminder asks from the present moment): stepping by the
    // pattern from it would keep its time of day, so the walk starts at the first occurrence after it.
    COleDateTime occurrence = GetNextOccurrence(date);
    if (!(date < occurrence) && !GetFollowingOccurrence(occurrence, occurrence))
        return false;
    // Each deleted occurrence skipped uses up one exception, so the walk ends.
    for (int skipped = 0; skipped <= m_exceptions.GetSize(); ++skipped) {
        if (IsAfterSeriesEnd(occurrence))
            return false;
        CEventInstance* exception = FindException(occurrence);
        if (!exception || !exception->IsDeleted()) {
            cursor.instanceDate = occurrence;
            cursor.exception = exception;
            return true;
        }
        if (!GetFollowingOccurrence(occurrence, occurrence))
            return false;
    }
    return false;
}
