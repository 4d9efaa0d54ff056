#include "itemman/ConflictSearch.h"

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
#include <memory>
#include <vector>

namespace {

constexpr HRESULT kConflictSearchStopped = static_cast<HRESULT>(0x80040502);

// The enumeration's range reaches a day beyond the edited spans, so that events that only touch them
// are read as well.
constexpr double kRangeMargin = 1.0;

struct Span {
    double start;
    double end;
    COleDateTime date; // what the result lists: the occurrence's (or other event's) start
};

// The edited event's spans: the event itself, or its occurrences in the look-ahead.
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
    return spans;
}

// What the enumeration hands over, sorted out: the spans of single events and stored occurrences, the
// series still to be expanded, and the instance dates each series has stored (moved or deleted).
class OtherEvents {
public:
    explicit OtherEvents(int editedUid) : m_editedUid(editedUid) {}

    int Take(CBaseObj* item)
    {
        auto* event = dynamic_cast<CEventObj*>(item);
        if (!event || (m_editedUid != 0 && event->GetUid() == m_editedUid))
            return 0;
        if (const CEventObjInstance* occurrence = event->AsEventInstance()) {
            m_storedDates[occurrence->GetUid()].push_back(occurrence->GetInstanceDate().m_dt);
            if (!occurrence->HasStateFlags(exceptionstate::kDeleted) && occurrence->GetShowTimeAs() != showtimeas::kFree)
                m_spans.push_back({occurrence->GetStart().m_dt, occurrence->GetEndTime().m_dt, occurrence->GetStart()});
            return 0;
        }
        if (event->HasStateFlags(itemstate::kDeleted) || event->GetShowTimeAs() == showtimeas::kFree)
            return 0;
        if (event->IsRecurring())
            m_series.emplace_back(static_cast<CEventObj*>(event->Clone()));
        else
            m_spans.push_back({event->GetStart().m_dt, event->GetEndTime().m_dt, event->GetStart()});
        return 0;
    }

    // The pattern's occurrences in the range that no stored occurrence replaces, into the spans; then the
    // spans sorted by start.
    std::vector<Span>& Finish(const COleDateTime& from, const COleDateTime& to)
    {
        for (const auto& series : m_series) {
            const auto stored = m_storedDates.find(series->GetUid());
            CEnumVInstancesInfo cursor(nullptr, series.get());
            if (!cursor.SetRange(TRUE, from, to))
                continue;
            while (series->MatchesFilter(cursor)) {
                if (stored != m_storedDates.end() && IsStored(stored->second, cursor.m_currentDate.m_dt))
                    continue;
                COleDateTime start;
                COleDateTime end;
                if (series->GetOccurrenceTimes(cursor.m_currentDate, start, end))
                    m_spans.push_back({start.m_dt, end.m_dt, start});
            }
        }
        std::sort(m_spans.begin(), m_spans.end(), [](const Span& a, const Span& b) { return a.start < b.start; });
        return m_spans;
    }

private:
    static bool IsStored(const std::vector<double>& dates, double date)
    {
        return std::any_of(dates.begin(), dates.end(), [&](double d) { return std::fabs(d - date) < kDateTolerance; });
    }

    int m_editedUid;
    std::vector<Span> m_spans;
    std::vector<std::unique_ptr<CEventObj>> m_series;
    std::map<int, std::vector<double>> m_storedDates;
};

bool Overlaps(const Span& a, const Span& b)
{
    return b.start < a.end - kDateTolerance && a.start < b.end - kDateTolerance;
}

bool Touches(const Span& a, const Span& b)
{
    return std::fabs(b.end - a.start) < kDateTolerance || std::fabs(b.start - a.end) < kDateTolerance;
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
    CDbEnumItemsParams request;
    request.m_user = scope.user;
    request.m_rangeStart = COleDateTime(first - kRangeMargin);
    request.m_rangeEnd = COleDateTime(last + kRangeMargin);
    request.m_privateMode = 2;
    request.m_wantOccurrences = 1;
    OtherEvents others(event.GetUid());
    request.m_callback = [&](CDbEnumItemResultData* row) {
        // A search that is no longer wanted ends within one row, whatever the engine is doing.
        if (scope.stopRequested && scope.stopRequested())
            throw new CDbStatus(kConflictSearchStopped);
        return others.Take(row->m_item);
    };
    DbExec_E_EVENTS_CALENDAR_VIEW(&db, &tr, &request, scope.folderGroup);

    const std::vector<Span>& spans = others.Finish(request.m_rangeStart, request.m_rangeEnd);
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
