// The conflict search against the plain answer on calendars of random events: the search reads the series
// once over the look-ahead and the single events only around each own span, and drops at once what meets no
// own span; the plain answer expands every stored event over the whole stretch and compares each of its
// occurrences with each own span. Both must give the same dates, for single and recurring edited events,
// series in five zones (the two farthest apart among them) with moved and deleted occurrences, long and all-day events, touching and Free ones.
#include "itemman/ConflictSearch.h"

#include "core/dates/DateTimeUtils.h"
#include "core/dates/RecurrenceFlags.h"
#include "db/DbOperationBoundary.h"
#include "itemman/CConflictResolutionInfo.h"
#include "itemman/ItemManTestSupport.h"
#include "items/CEnumVInstancesInfo.h"
#include "items/CEventInstance.h"
#include "items/CEventObj.h"
#include "items/ItemFlags.h"
#include "support/items/EventTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace itemmantest;
using namespace sessiontest;
using eventtest::Text;

namespace {

constexpr DWORD kSaveWithExceptions = 0x10000;
constexpr double kTolerance = 0.5 / 86400.0;

struct Span {
    double start;
    double end;
    COleDateTime date;
};

// Every occurrence of the event that reaches [from, to), as the calendar shows it.
std::vector<Span> Occurrences(CEventObj& event, const COleDateTime& from, const COleDateTime& to)
{
    std::vector<Span> spans;
    if (!event.IsRecurring()) {
        spans.push_back({event.GetStart().m_dt, event.GetEndTime().m_dt, event.GetStart()});
        return spans;
    }
    CEnumVInstancesInfo cursor(nullptr, &event);
    EXPECT_TRUE(cursor.SetRange(TRUE, from, to));
    while (event.MatchesFilter(cursor)) {
        COleDateTime start;
        COleDateTime end;
        if (event.GetOccurrenceTimes(cursor.m_currentDate, start, end))
            spans.push_back({start.m_dt, end.m_dt, start});
    }
    return spans;
}

bool Overlaps(const Span& a, const Span& b)
{
    return b.start < a.end - kTolerance && a.start < b.end - kTolerance;
}

bool Touches(const Span& a, const Span& b)
{
    return std::fabs(b.end - a.start) < kTolerance || std::fabs(b.start - a.end) < kTolerance;
}

struct Answer {
    std::vector<std::string> conflicts;
    std::vector<std::string> adjacent;
};

std::vector<std::string> Sorted(const CArray<COleDateTime>& dates)
{
    std::vector<std::string> texts;
    for (int i = 0; i < dates.GetSize(); ++i)
        texts.push_back(Text(dates[i]));
    std::sort(texts.begin(), texts.end());
    return texts;
}

// The plain answer: the own spans (the event, or its occurrences from today through the months) against every
// occurrence of every other event that is not Free.
Answer PlainAnswer(CEventObj& edited, std::vector<std::unique_ptr<CEventObj>>& others, const COleDateTime& today,
                   int months)
{
    COleDateTime until = today;
    AddMonthsClampDay(until, until.GetDay(), months);
    const std::vector<Span> own = Occurrences(edited, today, until);
    std::vector<Span> theirs;
    const COleDateTime from = today - COleDateTimeSpan(40, 0, 0, 0);
    const COleDateTime to = until + COleDateTimeSpan(40, 0, 0, 0);
    for (auto& other : others) {
        if (other->GetShowTimeAs() == showtimeas::kFree)
            continue;
        for (const Span& span : Occurrences(*other, from, to))
            theirs.push_back(span);
    }
    Answer answer;
    for (const Span& mine : own) {
        bool conflict = false;
        bool adjacent = false;
        for (const Span& other : theirs) {
            if (Overlaps(mine, other)) {
                conflict = true;
                if (!edited.IsRecurring())
                    answer.conflicts.push_back(Text(other.date));
            } else if (Touches(mine, other)) {
                adjacent = true;
                if (!edited.IsRecurring())
                    answer.adjacent.push_back(Text(other.date));
            }
        }
        if (edited.IsRecurring() && conflict)
            answer.conflicts.push_back(Text(mine.date));
        else if (edited.IsRecurring() && adjacent)
            answer.adjacent.push_back(Text(mine.date));
    }
    std::sort(answer.conflicts.begin(), answer.conflicts.end());
    std::sort(answer.adjacent.begin(), answer.adjacent.end());
    return answer;
}

// Random other events around the look-ahead, on a quarter-hour grid so that many of them touch.
class Calendar {
public:
    Calendar(unsigned seed, int folder) : m_random(seed), m_folder(folder) {}

    std::unique_ptr<CEventObj> Next(const COleDateTime& today)
    {
        auto event = std::make_unique<CEventObj>();
        event->SetCurrentUser(u"DBA");
        event->SetUserOwner(u"DBA");
        event->AddUser(u"DBA");
        event->SetFolderUid(m_folder);
        event->SetName(u"Other");
        event->SetShowTimeAs(Pick(8) == 0 ? showtimeas::kFree : 2);
        const TIME_ZONE_INFORMATION& zone = m_zones[Pick(5)];
        // One in four on the day the edited event starts, the others over the year around it.
        const int offset = Pick(4) == 0 ? 3 : Pick(420) - 40;
        const COleDateTime day = today + COleDateTimeSpan(offset, 0, 0, 0);
        const COleDateTime start = day + COleDateTimeSpan(0, 0, 15 * Pick(96), 0);
        const int kind = Pick(10);
        if (kind == 0) { // all-day, one to three days
            eventtest::SetAllDay(*event, day, day + COleDateTimeSpan(1 + Pick(3), 0, 0, 0), zone);
            return event;
        }
        const int minutes = kind == 1 ? 60 * 24 * (2 + Pick(9)) : 15 * (1 + Pick(12)); // long or short
        COleDateTime from = start;
        if (offset == 3 && Pick(2) == 0) // ends where the edited event starts, or starts where it ends
            from = Pick(2) == 0 ? day + COleDateTimeSpan(0, 11, 0, 0) : day + COleDateTimeSpan(0, 9, -minutes, 0);
        eventtest::SetTimed(*event, from, from + COleDateTimeSpan(0, 0, minutes, 0), zone);
        if (kind < 5)
            return event;
        const COleDateTime patternDay(from.GetYear(), from.GetMonth(), from.GetDay(), 0, 0, 0);
        const COleDateTime end = patternDay + COleDateTimeSpan(7 * (2 + Pick(30)), 0, 0, 0);
        const DWORD ended = Pick(3) == 0 ? 0 : recur::kHasEnd;
        if (kind < 7)
            event->SetRecurrence(recur::kWeekly | recur::kIntervalForm | ended |
                                     recur::WeekdayBit(patternDay.GetDayOfWeek()) |
                                     recur::WeekdayBit(1 + Pick(7)),
                                 1, WORD(1 + Pick(2)), 0, 0, patternDay, ended ? end : COleDateTime());
        else if (kind < 9)
            event->SetRecurrence(recur::kDaily | recur::kIntervalForm | ended, 1, WORD(1 + Pick(4)), 0, 0, patternDay,
                                 ended ? end : COleDateTime());
        else
            event->SetRecurrence(recur::kMonthly | recur::kIntervalForm | ended, 1, 1, BYTE(patternDay.GetDay()), 0,
                                 patternDay, ended ? end : COleDateTime());
        AddExceptions(*event, today);
        return event;
    }

private:
    int Pick(int count) { return int(m_random() % unsigned(count)); }

    // A moved occurrence (by some hours or days) and a deleted one, now and then.
    void AddExceptions(CEventObj& event, const COleDateTime& today)
    {
        if (Pick(3) != 0)
            return;
        const std::vector<Span> occurrences =
            Occurrences(event, event.GetStart(), today + COleDateTimeSpan(400, 0, 0, 0));
        if (occurrences.size() < 3)
            return;
        // The instance dates are the pattern's, in the series' zone.
        std::vector<COleDateTime> dates;
        CEnumVInstancesInfo cursor(nullptr, &event);
        EXPECT_TRUE(cursor.SetRange(TRUE, event.GetStart(), today + COleDateTimeSpan(400, 0, 0, 0)));
        while (event.MatchesFilter(cursor))
            dates.push_back(cursor.m_currentDate);
        const size_t moved = size_t(Pick(int(dates.size()) - 1));
        CEventInstance* exception = event.GetException(dates[moved], TRUE);
        ASSERT_NE(exception, nullptr);
        const COleDateTime start = occurrences[moved].date + COleDateTimeSpan(0, 0, 15 * (Pick(400) - 200), 0);
        ASSERT_TRUE(exception->SetTimes(FALSE, start, start + COleDateTimeSpan(0, 0, 15 * (1 + Pick(8)), 0),
                                        &event.GetStartZone(), &event.GetEndZone(), u"", u"", u"", u""));
        EXPECT_EQ(event.DeleteOccurrence(dates[moved + 1]), 1);
        event.SetLoadFlags(kSaveWithExceptions);
    }

    std::mt19937 m_random;
    int m_folder;
    // The local zone, two others and the two farthest apart.
    const TIME_ZONE_INFORMATION m_zones[5] = {eventtest::Zone("America/New_York", u"Eastern Standard Time"),
                                              eventtest::Zone("Europe/Berlin", u"W. Europe Standard Time"),
                                              eventtest::Zone("Asia/Tokyo", u"Tokyo Standard Time"),
                                              eventtest::Zone("Pacific/Kiritimati", u"Line Islands Standard Time"),
                                              eventtest::Zone("Pacific/Pago_Pago", u"UTC-11")};
};

void SetEditedTimes(CEventObj& edited, int kind, const COleDateTime& today)
{
    const TIME_ZONE_INFORMATION zone = eventtest::Zone("Europe/Berlin", u"W. Europe Standard Time");
    const COleDateTime start = today + COleDateTimeSpan(3, 9, 0, 0);
    eventtest::SetTimed(edited, start, start + COleDateTimeSpan(0, 2, 0, 0), zone);
    const COleDateTime day(start.GetYear(), start.GetMonth(), start.GetDay(), 0, 0, 0);
    if (kind == 1)
        edited.SetRecurrence(recur::kWeekly | recur::kIntervalForm | recur::WeekdayBit(day.GetDayOfWeek()) |
                                 recur::kMonday,
                             1, 1, 0, 0, day, COleDateTime());
    else if (kind == 2)
        edited.SetRecurrence(recur::kDaily | recur::kIntervalForm, 1, 2, 0, 0, day, COleDateTime());
}

TEST(ConflictSearch, FindsWhatThePlainComparisonOfEveryOccurrenceFinds)
{
    eventtest::ScopedZone zone("Europe/Berlin");
    eventtest::ScopedClock clock(2030, 3, 4, 8, 0);
    const COleDateTime today(2030, 3, 4, 0, 0, 0);
    const struct {
        unsigned seed;
        int editedKind; // 0 single, 1 weekly on two days, 2 every other day
        int months;
    } cases[] = {{11, 0, 6}, {12, 1, 6}, {13, 2, 3}, {14, 1, 12}, {15, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seed);
        SessionEnvironment env;
        ItemManSession session(env);
        CItemObjMan& manager = session.item;
        const int folder = manager.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kEvent);
        Calendar calendar(c.seed, folder);
        std::vector<std::unique_ptr<CEventObj>> others;
        for (int i = 0; i < 60; ++i) {
            others.push_back(calendar.Next(today));
            ASSERT_EQ(manager.SaveEvent(*others.back(), COleDateTime(), FALSE, 0, 0), 0) << env.Log();
        }
        CEventObj edited;
        edited.SetCurrentUser(u"DBA");
        edited.SetUserOwner(u"DBA");
        edited.AddUser(u"DBA");
        edited.SetFolderUid(folder);
        SetEditedTimes(edited, c.editedKind, today);

        ConflictSearchScope scope;
        scope.folderGroup.Format(u"%d,", folder);
        scope.user = u"DBA";
        scope.months = c.months;
        scope.today = today;
        CConflictResolutionInfo result;
        ASSERT_EQ(RunDbTransaction(
                      manager.GetDbManager().GetConnection(), TransactionMode::ReadNoWait,
                      [&](CDbTransaction& tr) { SearchEventConflicts(manager.GetDbManager().GetConnection(), tr,
                                                                     edited, scope, result); },
                      __FILE__, __LINE__),
                  0)
            << env.Log();

        const Answer plain = PlainAnswer(edited, others, today, c.months);
        EXPECT_EQ(Sorted(result.m_conflictDates), plain.conflicts);
        EXPECT_EQ(Sorted(result.m_adjacentDates), plain.adjacent);
        // The calendar is dense enough to test something.
        EXPECT_FALSE(plain.conflicts.empty());
        if (c.editedKind == 0)
            EXPECT_FALSE(plain.adjacent.empty());
    }
}

} // namespace
