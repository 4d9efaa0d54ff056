// The calendar view's reader (E_EVENTS_CALENDAR_VIEW) against the full one (E_EVENTS_CALENDAR_GROUP), on a
// database of varied events: single timed and all-day events, daily, weekly, monthly and yearly series with and
// without an end, their moved and deleted occurrences, another user's private events and notes. Both readers
// must give the same items for every range, notes mode and privacy mode; the single events the view gives must be
// exactly those that overlap the range, and the series exactly those whose pattern the function library's range
// test finds in the range (or that have a stored occurrence moved into it), although the view takes its rows from
// bounded index ranges and leaves that test out where the pattern surely repeats there.
#include "core/dates/RecurrenceFlags.h"
#include "core/dates/SupportTimeZone.h"
#include "items/CEventObjInstance.h"
#include "procs/DbCalendarEvents.h"
#include "procs/ReaderTestSupport.h"
#include "support/items/EventTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

using dbtest::EventRow;
using dbtest::OccurrenceRow;
using eventtest::Date;
using eventtest::Text;
using readertest::UserDatabase;

// A fixed sequence of pseudo-random numbers, so every run builds the same database.
class Numbers {
public:
    int Below(int bound)
    {
        m_state = m_state * 1664525u + 1013904223u;
        return int((m_state >> 8) % uint32_t(bound));
    }

private:
    uint32_t m_state = 20261215u;
};

std::string Sql(const COleDateTime& date)
{
    return Text(date);
}

std::string Quoted(const COleDateTime& date)
{
    return "'" + Text(date) + "'";
}

// The weekday bits of the start's own day and, now and then, of further days.
int WeekdayBits(Numbers& numbers, const COleDateTime& start)
{
    int bits = int(recur::WeekdayBit(start.GetDayOfWeek()));
    if (numbers.Below(2) == 0)
        bits |= int(recur::WeekdayBit(1 + numbers.Below(7)));
    return bits;
}

void MakeSeries(Numbers& numbers, EventRow& row, const COleDateTime& start)
{
    const COleDateTime day(start.GetYear(), start.GetMonth(), start.GetDay(), 0, 0, 0);
    switch (numbers.Below(6)) {
    case 0:
        row.recurFlags = int(recur::kDaily | recur::kIntervalForm);
        row.recurSpan = 1 + numbers.Below(4);
        break;
    case 1:
        row.recurFlags = int(recur::kDaily | recur::kSecondForm);
        row.recurSpan = 1;
        break;
    case 2:
    case 3:
        row.recurFlags = int(recur::kWeekly | recur::kIntervalForm) | WeekdayBits(numbers, start);
        row.recurSpan = 1 + numbers.Below(3);
        break;
    case 4:
        row.recurFlags = int(recur::kMonthly | recur::kIntervalForm);
        row.recurSpan = 1 + numbers.Below(2);
        row.recurDay = start.GetDay();
        break;
    default:
        row.recurFlags = int(recur::kYearly | recur::kIntervalForm);
        row.recurSpan = 1;
        row.recurDay = start.GetDay();
        break;
    }
    row.recurStart = Quoted(day);
    switch (numbers.Below(3)) {
    case 0: // no end
        break;
    case 1:
        row.recurFlags |= int(recur::kHasEnd);
        row.recurEnd = Quoted(day + COleDateTimeSpan(double(numbers.Below(240))));
        break;
    default:
        row.recurFlags |= int(recur::kHasEnd | recur::kEndsAfterCount);
        row.recurEnd = Quoted(day + COleDateTimeSpan(double(7 * numbers.Below(20))));
        break;
    }
}

std::vector<std::string> OccurrenceStatements(Numbers& numbers, const EventRow& row, const COleDateTime& start,
                                              const COleDateTime& end)
{
    std::vector<std::string> statements;
    const COleDateTimeSpan week(7.0);
    if (numbers.Below(2) == 0) {
        OccurrenceRow deleted;
        deleted.uid = row.uid;
        deleted.instance = Sql(start + week);
        deleted.deleted = 1;
        deleted.start = Sql(start + week);
        deleted.end = Sql(end + week);
        deleted.zone = row.zone;
        statements.push_back(dbtest::OccurrenceStatement(deleted));
    }
    if (numbers.Below(2) == 0) {
        // Moved by up to two months, into ranges the pattern may not reach.
        const COleDateTimeSpan moved(double(numbers.Below(60)));
        OccurrenceRow occurrence;
        occurrence.uid = row.uid;
        occurrence.instance = Sql(start + week + week);
        occurrence.allDay = row.allDay;
        occurrence.start = Sql(start + week + week + moved);
        occurrence.end = Sql(end + week + week + moved);
        occurrence.name = numbers.Below(2) == 0 ? "'Moved'" : "NULL";
        occurrence.priority = numbers.Below(2) == 0 ? "1" : "NULL";
        occurrence.zone = row.zone;
        statements.push_back(dbtest::OccurrenceStatement(occurrence));
    }
    return statements;
}

// Statements of event uid: the event's rows, its stored occurrences and now and then a reminder.
std::vector<std::string> VariedEvent(Numbers& numbers, int uid, int folder)
{
    EventRow row;
    row.uid = uid;
    row.folder = folder;
    row.zone = dbtest::BytesOf(eventtest::Zone("Europe/Berlin", u"W. Europe Standard Time"));
    row.name = "Event " + std::to_string(uid);
    row.location = numbers.Below(2) == 0 ? "Room" : "";
    if (numbers.Below(3) == 0)
        row.notes = "\u00c9t\u00e9 " + std::to_string(uid) + ": " + std::string(40 + numbers.Below(400), 'n');
    if (numbers.Below(8) == 0) {
        row.owner = "ANNA";
        row.access = 1;
    }
    row.allDay = numbers.Below(6) == 0 ? 1 : 0;
    const COleDateTime first = Date(2025, 10, 1) + COleDateTimeSpan(double(numbers.Below(540)));
    COleDateTime start = first;
    COleDateTime end;
    if (row.allDay != 0) {
        end = start + COleDateTimeSpan(double(1 + numbers.Below(3)));
    } else {
        start += COleDateTimeSpan(0, numbers.Below(24), 15 * numbers.Below(4), 0);
        static const int kMinutes[] = {0, 30, 60, 600, 1500, 3000};
        end = start + COleDateTimeSpan(0, 0, kMinutes[numbers.Below(6)], 0);
    }
    row.start = Sql(start);
    row.end = Sql(end);
    const bool series = numbers.Below(2) == 0;
    if (series)
        MakeSeries(numbers, row, start);
    std::vector<std::string> statements = dbtest::EventStatements(row);
    if (series)
        for (std::string& statement : OccurrenceStatements(numbers, row, start, end))
            statements.push_back(std::move(statement));
    if (numbers.Below(4) == 0)
        statements.push_back(dbtest::ReminderStatement(uid, 3, "DBA", Sql(start - COleDateTimeSpan(0, 0, 15, 0))));
    return statements;
}

// The statements in blocks of one transaction each: a few commits instead of thousands.
void ExecInBlocks(UserDatabase& database, const std::vector<std::string>& statements)
{
    std::string block;
    for (size_t i = 0; i < statements.size(); ++i) {
        block += statements[i] + ";\n";
        if ((i + 1) % 200 == 0 || i + 1 == statements.size()) {
            database.Exec("EXECUTE BLOCK AS BEGIN\n" + block + "END");
            block.clear();
        }
    }
}

// The notes a row's item carries: its plain text and its rich text.
std::string NotesOf(const CBaseObj& item)
{
    return std::string(CStringA(item.GetNotesText()).GetString()) + "|" + item.GetNotesRtf().GetString();
}

// Everything a calendar view takes from a row's item but its notes, as one text.
std::string Described(const CBaseObj& item)
{
    std::string text = std::to_string(item.GetKind()) + "|" + std::to_string(item.GetUid()) + "|" +
                       std::to_string(item.GetFolderUid()) + "|" + std::to_string(item.GetStateFlags()) + "|" +
                       std::to_string(item.GetLoadFlags()) + "|" + std::to_string(item.GetPrimaryCategoryUid()) +
                       "|" + std::string(CStringA(item.GetStoredName()).GetString());
    if (const CEventObj* event = item.AsEvent()) {
        text += "|" + Text(event->GetStart()) + "|" + Text(event->GetEndTime()) + "|" +
                Text(event->GetInstanceDate()) + "|" + std::to_string(event->GetPriority()) + "|" +
                std::to_string(event->GetStatus()) + "|" + std::string(CStringA(event->GetLocation()).GetString()) +
                "|" + std::to_string(event->IsReminderOn()) + "|" + Text(event->GetRealReminderTime()) + "|" +
                std::to_string(event->GetRecurrenceFlags());
    }
    return text;
}

struct Range {
    COleDateTime start;
    COleDateTime end;
};

// Every month of the events' years, and weeks and single days here and there.
std::vector<Range> Ranges()
{
    std::vector<Range> ranges;
    for (int month = 0; month < 20; ++month) {
        const int year = 2025 + (9 + month) / 12;
        const int first = (9 + month) % 12 + 1;
        const COleDateTime start(year, first, 1, 0, 0, 0);
        const COleDateTime end = first == 12 ? COleDateTime(year + 1, 1, 1, 0, 0, 0)
                                             : COleDateTime(year, first + 1, 1, 0, 0, 0);
        ranges.push_back({start, end});
    }
    for (int day = 0; day < 540; day += 37) {
        const COleDateTime start = Date(2025, 10, 3) + COleDateTimeSpan(double(day));
        ranges.push_back({start, start + COleDateTimeSpan(7.0)});
        ranges.push_back({start, start + COleDateTimeSpan(1.0)});
    }
    return ranges;
}

class DbCalendarView : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_calendar = m_database.FolderUid("DBA", "Calendar", 3);
        Numbers numbers;
        std::vector<std::string> statements;
        for (int i = 0; i < 300; ++i)
            for (std::string& statement : VariedEvent(numbers, 30001 + i, m_calendar))
                statements.push_back(std::move(statement));
        // Single events longer than the few days that bound the others' reads: ten years, an all-day one of
        // ten days, four days.
        const struct {
            int allDay;
            COleDateTime start;
            COleDateTime end;
        } longOnes[] = {{0, Date(2020, 5, 3, 9), Date(2030, 5, 3, 9)},
                        {1, Date(2026, 2, 25), Date(2026, 3, 7)},
                        {0, Date(2025, 12, 30, 22), Date(2026, 1, 3, 22)}};
        int uid = 31001;
        for (const auto& longOne : longOnes) {
            EventRow row;
            row.uid = uid++;
            row.folder = m_calendar;
            row.zone = dbtest::BytesOf(eventtest::Zone("Europe/Berlin", u"W. Europe Standard Time"));
            row.name = "Long " + std::to_string(row.uid);
            row.allDay = longOne.allDay;
            row.start = Sql(longOne.start);
            row.end = Sql(longOne.end);
            for (std::string& statement : dbtest::EventStatements(row))
                statements.push_back(std::move(statement));
        }
        ExecInBlocks(m_database, statements);
    }

    CDbEnumItemsParams Request(const Range& range, int notesMode, int privateMode, std::vector<std::string>& seen)
    {
        CDbEnumItemsParams request;
        request.m_user = u"DBA";
        request.m_rangeStart = range.start;
        request.m_rangeEnd = range.end;
        request.m_privateMode = privateMode;
        request.m_wantReminders = 1;
        request.m_wantOccurrences = 1;
        request.m_notesMode = notesMode;
        request.m_callback = [&seen, notes = m_notes](CDbEnumItemResultData* result) {
            seen.push_back(Described(*result->m_item));
            if (notes != nullptr)
                notes->push_back(NotesOf(*result->m_item));
            return 0;
        };
        return request;
    }

    // The items' descriptions; with `notes`, their notes as well.
    using Reader = void (*)(CDbDataBase*, CDbTransaction*, CDbEnumItemsParams*, const CString&);
    std::vector<std::string> Read(Reader reader, const Range& range, int notesMode, int privateMode,
                                  std::vector<std::string>* notes = nullptr)
    {
        std::vector<std::string> seen;
        m_notes = notes;
        CDbEnumItemsParams request = Request(range, notesMode, privateMode, seen);
        m_notes = nullptr;
        const CString group = CString(std::to_string(m_calendar).c_str()) + u",";
        m_database.InTransaction([&](CDbDataBase* db, CDbTransaction* tr) { reader(db, tr, &request, group); },
                                 true, TransactionMode::ReadNoWait);
        return seen;
    }

    // The series the range test of the function library finds in the range, or that have a stored
    // occurrence moved into it, as the full reader chose them before the view's own test.
    std::set<int> SeriesTheFunctionFinds(const Range& range)
    {
        const std::string su = Quoted(LocalToUtcDateTime(range.start));
        const std::string eu = Quoted(LocalToUtcDateTime(range.end));
        const std::string sl = Quoted(range.start);
        const std::string el = Quoted(range.end);
        const std::string sql =
            "SELECT E.UID FROM EVENTS E WHERE E.RECUR_FLAGS <> 0 AND "
            "((E.ALLDAY = 0 AND E.DT_START < " + eu + ") OR (E.ALLDAY <> 0 AND E.DT_START < " + el + ")) AND "
            "(FCHECKRANGE(IIF(E.ALLDAY = 0, CAST(" + su + " AS TIMESTAMP), CAST(" + sl + " AS TIMESTAMP)), "
            "IIF(E.ALLDAY = 0, CAST(" + eu + " AS TIMESTAMP), CAST(" + el + " AS TIMESTAMP)), E.DT_START, E.DT_END, "
            "E.BIN_TZS, E.ALLDAY, E.RECUR_FLAGS, COALESCE(E.RECUR_WEEK_START, 2), E.RECUR_SPAN, E.RECUR_DAY, "
            "COALESCE(E.RECUR_END, E.DT_START)) <> 0 OR EXISTS (SELECT 1 FROM EVENTSX X WHERE X.UID = E.UID AND "
            "X.FLAG_DELETED = 0 AND ((X.ALLDAY = 0 AND X.DT_START < " + eu + " AND X.DT_END > " + su + ") OR "
            "(X.ALLDAY <> 0 AND X.DT_START < " + el + " AND X.DT_END > " + sl + ")))) ORDER BY 1";
        std::set<int> uids;
        for (const auto& row : m_database.QueryRows(sql, 1))
            uids.insert(std::stoi(row[0]));
        return uids;
    }

    // The single events that overlap the range (timed ones the UTC range, all-day ones the local one), or
    // start in it when they last no time, written plainly so that no index or bound of the view's takes part.
    std::set<int> SinglesOverlapping(const Range& range)
    {
        const std::string su = Quoted(LocalToUtcDateTime(range.start));
        const std::string eu = Quoted(LocalToUtcDateTime(range.end));
        const std::string sl = Quoted(range.start);
        const std::string el = Quoted(range.end);
        const std::string sql =
            "SELECT E.UID FROM EVENTS E WHERE E.RECUR_FLAGS = 0 AND "
            "((E.ALLDAY = 0 AND E.DT_START < " + eu + " AND (E.DT_END > " + su + " OR E.DT_START >= " + su + ")) OR "
            "(E.ALLDAY <> 0 AND E.DT_START < " + el + " AND (E.DT_END > " + sl + " OR E.DT_START >= " + sl + ")))";
        std::set<int> uids;
        for (const auto& row : m_database.QueryRows(sql, 1))
            uids.insert(std::stoi(row[0]));
        return uids;
    }

    // The uids of the series and of the single events the view gives for the range, all users' events.
    void ReadTopLevel(const Range& range, std::set<int>& series, std::set<int>& singles)
    {
        std::vector<std::string> seen;
        CDbEnumItemsParams request = Request(range, 1, 2, seen);
        request.m_wantOccurrences = 0;
        request.m_callback = [&](CDbEnumItemResultData* result) {
            const CEventObj* event = result->m_item->AsEvent();
            if (event == nullptr || result->m_item->AsEventInstance() != nullptr)
                return 0;
            (event->IsRecurring() ? series : singles).insert(result->m_item->GetUid());
            return 0;
        };
        const CString group = CString(std::to_string(m_calendar).c_str()) + u",";
        m_database.InTransaction(
            [&](CDbDataBase* db, CDbTransaction* tr) { DbExec_E_EVENTS_CALENDAR_VIEW(db, tr, &request, group); }, true,
            TransactionMode::ReadNoWait);
    }

    eventtest::ScopedZone m_zone{"Europe/Berlin"};
    UserDatabase m_database{"ANNA"};
    int m_calendar = 0;
    std::vector<std::string>* m_notes = nullptr;
};

} // namespace

// The full procedure is read in the long-text mode, the one mode the readers take it for; the view's procedure
// gives the same items in every other mode, with the first part of the same notes in the short one.
TEST_F(DbCalendarView, TheViewsReaderGivesTheItemsOfTheFullOne)
{
    size_t compared = 0;
    for (const Range& range : Ranges())
        for (int privateMode : {1, 2}) {
            std::vector<std::string> fullNotes;
            const std::vector<std::string> full =
                Read(&DbExec_E_EVENTS_CALENDAR_GROUP, range, 2, privateMode, &fullNotes);
            for (int notesMode : {0, 1, 4}) {
                std::vector<std::string> notes;
                const std::vector<std::string> view =
                    Read(&DbExec_E_EVENTS_CALENDAR_VIEW, range, notesMode, privateMode, &notes);
                ASSERT_EQ(view, full) << Text(range.start) << " notes " << notesMode << " private " << privateMode;
                compared += full.size();
                if (notesMode != 1)
                    continue;
                for (size_t i = 0; i < notes.size(); ++i)
                    EXPECT_EQ(fullNotes[i].rfind(notes[i].substr(0, notes[i].size() - 1), 0), 0u)
                        << Text(range.start) << " row " << i;
            }
        }
    EXPECT_GT(compared, 3000u); // the ranges hold many items, not a few
}

TEST_F(DbCalendarView, TheSinglesAreThoseOverlappingTheRangeAndTheSeriesThoseTheRangeTestFinds)
{
    size_t series = 0;
    size_t singles = 0;
    for (const Range& range : Ranges()) {
        std::set<int> givenSeries;
        std::set<int> givenSingles;
        ReadTopLevel(range, givenSeries, givenSingles);
        EXPECT_EQ(givenSeries, SeriesTheFunctionFinds(range)) << Text(range.start) << " to " << Text(range.end);
        EXPECT_EQ(givenSingles, SinglesOverlapping(range)) << Text(range.start) << " to " << Text(range.end);
        series += givenSeries.size();
        singles += givenSingles.size();
    }
    EXPECT_GT(series, 500u);
    EXPECT_GT(singles, 150u);
}

// One statement re-run for range after range gives each range what a reader of its own gives, whatever
// the previous range left in the cursor.
TEST_F(DbCalendarView, TheRangeReaderGivesEachRangeTheViewsRows)
{
    for (int notesMode : {0, 1}) {
        std::vector<std::vector<std::string>> expected;
        for (const Range& range : Ranges())
            expected.push_back(Read(&DbExec_E_EVENTS_CALENDAR_VIEW, range, notesMode, 2));
        std::vector<std::string> seen;
        CDbEnumItemsParams request = Request(Ranges().front(), notesMode, 2, seen);
        const CString group = CString(std::to_string(m_calendar).c_str()) + u",";
        m_database.InTransaction(
            [&](CDbDataBase* db, CDbTransaction* tr) {
                CDbEventRangeReader reader(db, tr, &request, group);
                size_t index = 0;
                for (const Range& range : Ranges()) {
                    seen.clear();
                    reader.Read(range.start, range.end);
                    ASSERT_EQ(seen, expected[index]) << Text(range.start) << " notes " << notesMode;
                    ++index;
                }
            },
            true, TransactionMode::ReadNoWait);
    }
}
