#include "itemman/ConflictSearch.h"

#include "core/log/ResultCodesProgram.h"
#include "itemman/CConflictResolutionInfo.h"
#include "core/dates/DateTimeUtils.h"
#include "items/CDbEnumItemsParams.h"
#include "items/CEnumVInstancesInfo.h"
#include "items/CEventInstance.h"
#include "items/CEventObj.h"
#include "items/CEventObjInstance.h"
#include "items/ItemFlags.h"
#include "db/CDbStatus.h"
#include "procs/DbCalendarEvents.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace {

// The series are read over the stretch of the edited spans and a day beyond it on either side, so that
// occurrences which only touch them are expanded as well, whatever their zones.
constexpr double kSeriesMargin = 1.0;
// The single events are read around each edited span only: a minute beyond it finds those that touch it.
constexpr double kSinglesMargin = 1.0 / 1440.0;
// More than two zones' local times ever lie apart (26 hours, and two of daylight saving), in days.
constexpr double kZoneReach = 30.0 / 24.0;

struct Span {
    double start;
    double end;
    COleDateTime date; // what the result lists: the occurrence's (or other event's) start
};

// The edited event's spans in the order of their starts: the event itself, or its occurrences in the look-ahead.
std::vector<Span> OwnSpans(CEventObj& event, const ConflictSearchScope& scope)
{
    std::vector<Span> spans;
    if (!event.IsRecurring()) {
        const COleDateTime start = event.GetStart();
        spans.push_back({start.m_dt, event.GetEndTime().m_dt, start});
        return spans;
    }
    CEnumVInstancesInfo cursor(nullptr, &event);
    COleDateTime until = scope.today;
    AddMonthsClampDay(until, until.GetDay(), scope.months);
    if (!cursor.SetRange(TRUE, scope.today, until))
        return spans;
    while (event.MatchesFilter(cursor)) {
        COleDateTime start;
        COleDateTime end;
        if (event.GetOccurrenceTimes(cursor.m_currentDate, start, end))
            spans.push_back({start.m_dt, end.m_dt, start});
    }
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.start < b.start; });
    return spans;
}

// The stretches in which single events are read: the edited spans with the margin, joined where they meet.
std::vector<Span> SingleEventWindows(const std::vector<Span>& own)
{
    std::vector<Span> windows;
    for (const Span& span : own) {
        const double start = span.start - kSinglesMargin;
        const double end = span.end + kSinglesMargin;
        if (!windows.empty() && start <= windows.back().end)
            windows.back().end = std::max(windows.back().end, end);
        else
            windows.push_back({start, end, COleDateTime()});
    }
    return windows;
}

bool Overlaps(const Span& a, const Span& b)
{
    return b.start < a.end - kDateTolerance && a.start < b.end - kDateTolerance;
}

bool Touches(const Span& a, const Span& b)
{
    return std::fabs(b.end - a.start) < kDateTolerance || std::fabs(b.start - a.end) < kDateTolerance;
}

// The own spans by their earlier end, to answer whether another span meets (overlaps or touches) any of
// them. Most of what the series read brings meets none, and is dropped as it comes rather than kept and
// compared: a year of a calendar's series is tens of thousands of occurrences.
class OwnSpanIndex {
public:
    explicit OwnSpanIndex(const std::vector<Span>& own)
    {
        for (const Span& span : own) {
            m_spans.push_back({std::min(span.start, span.end), span});
            m_reach = std::max(m_reach, std::fabs(span.end - span.start));
        }
        std::sort(m_spans.begin(), m_spans.end(),
                  [](const Keyed& a, const Keyed& b) { return a.low < b.low; });
    }

    // Whether the other span overlaps or touches an own one. A span that does shares a stretch with it, the
    // tolerance added, so only the own spans whose earlier end lies within reach of it are asked.
    bool Meets(const Span& other) const
    {
        const double low = std::min(other.start, other.end) - kDateTolerance;
        const double high = std::max(other.start, other.end) + kDateTolerance;
        auto it = std::lower_bound(m_spans.begin(), m_spans.end(), low - m_reach,
                                   [](const Keyed& keyed, double value) { return keyed.low < value; });
        for (; it != m_spans.end() && it->low <= high; ++it) {
            if (Overlaps(it->span, other) || Touches(it->span, other))
                return true;
        }
        return false;
    }

private:
    struct Keyed {
        double low;
        Span span;
    };
    std::vector<Keyed> m_spans;
    double m_reach = 0;
};

// What the enumerations hand over, sorted out: the spans of single events and stored occurrences, the
// occurrences of the series' patterns in the range (expanded while their row is at hand, so no series is
// copied), and the instance dates each series has stored (moved or deleted), which replace those occurrences.
class OtherEvents {
public:
    OtherEvents(int editedUid, const COleDateTime& from, const COleDateTime& to, const OwnSpanIndex& own)
        : m_editedUid(editedUid), m_from(from), m_to(to), m_own(own)
    {
    }

    int Take(CBaseObj* item)
    {
        auto* event = dynamic_cast<CEventObj*>(item);
        if (!event || (m_editedUid != 0 && event->GetUid() == m_editedUid))
            return 0;
        if (const CEventObjInstance* occurrence = event->AsEventInstance()) {
            m_storedDates[occurrence->GetUid()].push_back(occurrence->GetInstanceDate().m_dt);
            if (!occurrence->HasStateFlags(exceptionstate::kDeleted) && occurrence->GetShowTimeAs() != showtimeas::kFree)
                Keep({occurrence->GetStart().m_dt, occurrence->GetEndTime().m_dt, occurrence->GetStart()});
            return 0;
        }
        if (event->HasStateFlags(itemstate::kDeleted) || event->GetShowTimeAs() == showtimeas::kFree)
            return 0;
        if (event->IsRecurring())
            ExpandPattern(*event);
        else if (m_singles.insert(event->GetUid()).second) // a long event is read again for each span it meets
            Keep({event->GetStart().m_dt, event->GetEndTime().m_dt, event->GetStart()});
        return 0;
    }

    // The pattern occurrences that no stored occurrence replaces, into the spans; then the spans sorted by start.
    std::vector<Span>& Finish()
    {
        for (const PatternOccurrence& occurrence : m_patternOccurrences) {
            const auto stored = m_storedDates.find(occurrence.uid);
            if (stored == m_storedDates.end() || !IsStored(stored->second, occurrence.instance))
                m_spans.push_back(occurrence.span);
        }
        std::sort(m_spans.begin(), m_spans.end(), [](const Span& a, const Span& b) { return a.start < b.start; });
        return m_spans;
    }

private:
    struct PatternOccurrence {
        int uid;
        double instance;
        Span span;
    };

    void Keep(const Span& span)
    {
        if (m_own.Meets(span))
            m_spans.push_back(span);
    }

    void ExpandPattern(CEventObj& series)
    {
        CEnumVInstancesInfo cursor(nullptr, &series);
        if (!cursor.SetRange(TRUE, m_from, m_to))
            return;
        const double length = std::fabs(double(series.GetDuration()));
        const bool stored = series.GetExceptionCount() > 0;
        while (series.MatchesFilter(cursor)) {
            // An occurrence of the pattern starts within a day and some hours of its instance date, whatever the
            // two zones: one that cannot meet an own span even then needs no conversion to local time.
            const double instance = cursor.m_currentDate.m_dt;
            if (!stored && !cursor.m_currentException &&
                !m_own.Meets({instance - kZoneReach - length, instance + kZoneReach + length, COleDateTime()}))
                continue;
            COleDateTime start;
            COleDateTime end;
            if (!series.GetOccurrenceTimes(cursor.m_currentDate, start, end))
                continue;
            const Span span{start.m_dt, end.m_dt, start};
            if (m_own.Meets(span))
                m_patternOccurrences.push_back({series.GetUid(), cursor.m_currentDate.m_dt, span});
        }
    }

    static bool IsStored(const std::vector<double>& dates, double date)
    {
        return std::any_of(dates.begin(), dates.end(), [&](double d) { return std::fabs(d - date) < kDateTolerance; });
    }

    int m_editedUid;
    COleDateTime m_from;
    COleDateTime m_to;
    const OwnSpanIndex& m_own;
    std::vector<Span> m_spans;
    std::vector<PatternOccurrence> m_patternOccurrences;
    std::set<int> m_singles;
    std::map<int, std::vector<double>> m_storedDates;
};

void ThrowIfStopped(const ConflictSearchScope& scope)
{
    if (scope.stopRequested && scope.stopRequested())
        throw new CDbStatus(QRVN_E_CANCELLED);
}

// Reads the other events that can meet the own spans: the series with their stored occurrences in one read
// over the whole stretch, and the single events only around each own span, one statement re-run per span. The occurrences of a weekly
// event over months meet few of the calendar's events, and reading them all would be reading most of it.
void ReadOtherEvents(CDbDataBase& db, CDbTransaction& tr, const std::vector<Span>& own,
                     const ConflictSearchScope& scope, const COleDateTime& from, const COleDateTime& to,
                     OtherEvents& others)
{
    CDbEnumItemsParams request;
    request.m_user = scope.user;
    request.m_privateMode = 2;
    request.m_wantOccurrences = 1;
    request.m_callback = [&](CDbEnumItemResultData* row) {
        // A search that is no longer wanted ends within one row, whatever the engine is doing.
        ThrowIfStopped(scope);
        return others.Take(row->m_item);
    };
    // Only the busy times are read: names, notes, categories and reminders of thousands of rows would be read and
    // dropped.
    request.m_filterKind = enumfilter::kSeriesOnly;
    CDbEventRangeReader(&db, &tr, &request, scope.folderGroup, true).Read(from, to);
    // The windows are many and small: one statement serves them all, executed again for each.
    request.m_filterKind = enumfilter::kSinglesOnly;
    CDbEventRangeReader singles(&db, &tr, &request, scope.folderGroup, true);
    for (const Span& window : SingleEventWindows(own)) {
        ThrowIfStopped(scope);
        singles.Read(COleDateTime(window.start), COleDateTime(window.end));
    }
}

// Calls visit for every other span that may meet the own one: the others are sorted by start, and none
// lasts longer than longest.
template <typename Visit>
void ForEachNear(const Span& own, const std::vector<Span>& others, double longest, Visit visit)
{
    const double from = own.start - longest - kDateTolerance;
    auto it = std::lower_bound(others.begin(), others.end(), from,
                               [](const Span& span, double value) { return span.start < value; });
    for (; it != others.end() && it->start <= own.end + kDateTolerance; ++it)
        visit(*it);
}

} // namespace

void SearchEventConflicts(CDbDataBase& db, CDbTransaction& tr, CEventObj& event, const ConflictSearchScope& scope,
                          CConflictResolutionInfo& result)
{
    result.m_recurring = event.IsRecurring() ? 1 : 0;
    const std::vector<Span> own = OwnSpans(event, scope);
    if (own.empty() || scope.folderGroup.IsEmpty())
        return;

    double first = own.front().start;
    double last = own.front().end;
    for (const Span& span : own) {
        first = std::min(first, span.start);
        last = std::max(last, span.end);
    }
    const COleDateTime from(first - kSeriesMargin);
    const COleDateTime to(last + kSeriesMargin);
    const OwnSpanIndex ownIndex(own);
    OtherEvents others(event.GetUid(), from, to, ownIndex);
    ReadOtherEvents(db, tr, own, scope, from, to, others);

    const std::vector<Span>& spans = others.Finish();
    double longest = 0;
    for (const Span& span : spans)
        longest = std::max(longest, span.end - span.start);

    for (const Span& mine : own) {
        bool conflict = false;
        bool adjacent = false;
        ForEachNear(mine, spans, longest, [&](const Span& other) {
            if (Overlaps(mine, other)) {
                conflict = true;
                if (!result.m_recurring)
                    result.m_conflictDates.Add(other.date);
            } else if (Touches(mine, other)) {
                adjacent = true;
                if (!result.m_recurring)
                    result.m_adjacentDates.Add(other.date);
            }
        });
        if (result.m_recurring) {
            if (conflict)
                result.m_conflictDates.Add(mine.date);
            else if (adjacent)
                result.m_adjacentDates.Add(mine.date);
        }
    }
}
