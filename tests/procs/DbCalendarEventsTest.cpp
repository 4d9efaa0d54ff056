#include "core/dates/RecurrenceFlags.h"
#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesProgram.h"
#include "items/CCategoryMan.h"
#include "items/CEventObjInstance.h"
#include "procs/DbCalendarEvents.h"
#include "procs/DbItemRows.h"
#include "procs/ReaderTestSupport.h"
#include "support/items/EventTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using dbtest::EventRow;
using dbtest::OccurrenceRow;
using eventtest::Date;
using eventtest::Text;
using readertest::UserDatabase;

// What a receiver keeps of a row: the item is gone when the callback returns.
struct SeenRow {
    int kind = 0;
    int uid = 0;
    int folder = 0;
    DWORD state = 0;
    DWORD load = 0;
    std::string start;
    std::string end;
    std::string instance;
    int priority = 0;
    int status = 0;
    int users = 0;
    CString name;
    std::vector<UINT> categories;
    UINT primary = 0;
};

std::vector<uint8_t> BerlinZone()
{
    return dbtest::BytesOf(eventtest::Zone("Europe/Berlin", u"W. Europe Standard Time"));
}

EventRow Timed(int uid, int folder, const char* start, const char* end)
{
    EventRow row;
    row.uid = uid;
    row.folder = folder;
    row.start = start;
    row.end = end;
    row.zone = BerlinZone();
    return row;
}

void Add(UserDatabase& database, const EventRow& row)
{
    for (const std::string& statement : dbtest::EventStatements(row))
        database.Exec(statement);
}

SeenRow Keep(const CBaseObj& item)
{
    SeenRow seen;
    seen.kind = item.GetKind();
    seen.uid = item.GetUid();
    seen.folder = item.GetFolderUid();
    seen.state = item.GetStateFlags();
    seen.load = item.GetLoadFlags();
    seen.users = item.GetUsers().GetSize();
    seen.name = item.GetStoredName();
    for (int i = 0; i < item.GetCategories().GetSize(); ++i)
        seen.categories.push_back(item.GetCategories()[i]);
    seen.primary = item.GetPrimaryCategoryUid();
    if (const CEventObj* event = item.AsEvent()) {
        seen.start = Text(event->GetStart());
        seen.end = Text(event->GetEndTime());
        seen.instance = Text(event->GetInstanceDate());
        seen.priority = event->GetPriority();
        seen.status = event->GetStatus();
    }
    return seen;
}

// This week in the computer's zone (Berlin), everything wanted.
CDbEnumItemsParams WeekRequest(std::vector<SeenRow>& seen)
{
    CDbEnumItemsParams request;
    request.m_user = u"DBA";
    request.m_rangeStart = Date(2026, 12, 14);
    request.m_rangeEnd = Date(2026, 12, 21);
    request.m_privateMode = 2;
    request.m_wantReminders = 1;
    request.m_wantUsers = 1;
    request.m_wantOccurrences = 1;
    request.m_notesMode = 1;
    request.m_callback = [&seen](CDbEnumItemResultData* result) {
        seen.push_back(Keep(*result->m_item));
        return 0;
    };
    return request;
}

HRESULT ReadGroup(UserDatabase& database, CDbEnumItemsParams& request, const CString& group)
{
    HRESULT code = 0;
    database.InTransaction(
        [&](CDbDataBase* db, CDbTransaction* tr) {
            code = dbtest::CodeOf([&] { DbExec_E_EVENTS_CALENDAR_GROUP(db, tr, &request, group); });
        },
        true, TransactionMode::ReadNoWait);
    return code;
}

CString GroupOf(int folder) { return CString(std::to_string(folder).c_str()) + u","; }

class DbCalendarEvents : public ::testing::Test {
protected:
    eventtest::ScopedZone m_zone{"Europe/Berlin"};
    UserDatabase m_database;
    int m_calendar = m_database.FolderUid("DBA", "Calendar", 3);
    std::vector<SeenRow> m_seen;
};

} // namespace

TEST_F(DbCalendarEvents, ASeriesOfYearsAgoAndItsDeletedOccurrenceComeInThisWeek)
{
    EventRow series = Timed(9001, m_calendar, "2020-01-06 08:00:00", "2020-01-06 09:00:00");
    series.recurFlags = int(recur::kDaily | recur::kIntervalForm);
    series.recurSpan = 7;
    series.recurStart = "'2020-01-06 09:00:00'";
    Add(m_database, series);
    OccurrenceRow deleted;
    deleted.uid = 9001;
    deleted.instance = "2026-12-14 09:00:00";
    deleted.deleted = 1;
    deleted.start = "2026-12-14 08:00:00";
    deleted.end = "2026-12-14 09:00:00";
    deleted.zone = {1, 2, 3}; // a deleted occurrence's zone is never read
    m_database.Exec(dbtest::OccurrenceStatement(deleted));
    Add(m_database, Timed(9002, m_calendar, "2026-11-01 08:00:00", "2026-11-01 09:00:00")); // outside the week

    CDbEnumItemsParams request = WeekRequest(m_seen);
    ASSERT_EQ(ReadGroup(m_database, request, GroupOf(m_calendar)), 0);
    ASSERT_EQ(m_seen.size(), 2u);
    EXPECT_EQ(m_seen[0].kind, 3);
    EXPECT_EQ(m_seen[0].uid, 9001);
    EXPECT_EQ(m_seen[0].start, "2020-01-06 09:00:00");
    EXPECT_EQ(m_seen[1].kind, 10);
    EXPECT_EQ(m_seen[1].uid, 9001);
    EXPECT_EQ(m_seen[1].instance, "2026-12-14 09:00:00");
    EXPECT_EQ(m_seen[1].state, exceptionstate::kDeleted);
}

TEST_F(DbCalendarEvents, TheGroupTextNamesTheFolders)
{
    const int other = m_database.FolderUid("DBA", "Calendar", 3) + 100000; // no such folder
    Add(m_database, Timed(9001, m_calendar, "2026-12-15 08:00:00", "2026-12-15 09:00:00"));

    CDbEnumItemsParams request = WeekRequest(m_seen);
    EXPECT_EQ(ReadGroup(m_database, request, GroupOf(other)), 0);
    EXPECT_TRUE(m_seen.empty());
    EXPECT_EQ(ReadGroup(m_database, request, GroupOf(other) + GroupOf(m_calendar)), 0);
    ASSERT_EQ(m_seen.size(), 1u);
    EXPECT_EQ(m_seen[0].folder, m_calendar);

    // An empty text fails before the database is asked: a connection that is not attached would fail
    // any statement with another code.
    CDbDataBase detached;
    CDbTransaction none;
    EXPECT_EQ(dbtest::CodeOf([&] { DbExec_E_EVENTS_CALENDAR_GROUP(&detached, &none, &request, CString()); }),
              QRVN_E_INVALID_DATA);
}

TEST_F(DbCalendarEvents, AllDayDatesStayAndTimedOnesMoveToLocalTime)
{
    const struct {
        int allDay;
        const char* start;
        const char* end;
        const char* localStart;
        const char* localEnd;
    } cases[] = {
        {1, "2026-12-15 00:00:00", "2026-12-17 00:00:00", "2026-12-15 00:00:00", "2026-12-17 00:00:00"},
        {0, "2026-12-15 08:00:00", "2026-12-15 09:30:00", "2026-12-15 09:00:00", "2026-12-15 10:30:00"},
        // Summer time: two hours ahead of UTC.
        {0, "2026-06-15 08:00:00", "2026-06-15 09:00:00", "2026-06-15 10:00:00", "2026-06-15 11:00:00"},
    };
    int uid = 9001;
    for (const auto& c : cases) {
        EventRow row = Timed(uid++, m_calendar, c.start, c.end);
        row.allDay = c.allDay;
        Add(m_database, row);
    }
    CDbEnumItemsParams request = WeekRequest(m_seen);
    request.m_rangeStart = Date(2026, 6, 1);
    request.m_rangeEnd = Date(2027, 1, 1);
    ASSERT_EQ(ReadGroup(m_database, request, GroupOf(m_calendar)), 0);
    ASSERT_EQ(m_seen.size(), 3u);
    for (size_t i = 0; i < m_seen.size(); ++i) {
        EXPECT_EQ(m_seen[i].start, cases[i].localStart) << i;
        EXPECT_EQ(m_seen[i].end, cases[i].localEnd) << i;
    }
}

TEST_F(DbCalendarEvents, AZoneRecordOfAnotherSizeFailsTheEnumeration)
{
    // The record travels with the row as bytes: one byte short or one byte long, it is refused as a stored
    // value the program cannot take by the view's reader as by the full one. Each row lies in a week of its own.
    const struct {
        size_t size;
        const char* start;
        const char* end;
        COleDateTime week;
    } cases[] = {
        {171, "2026-12-15 08:00:00", "2026-12-15 09:00:00", Date(2026, 12, 14)},
        {173, "2027-01-05 08:00:00", "2027-01-05 09:00:00", Date(2027, 1, 4)},
    };
    int uid = 9001;
    for (const auto& c : cases) {
        EventRow row = Timed(uid++, m_calendar, c.start, c.end);
        row.zone.resize(c.size);
        Add(m_database, row);
        CDbEnumItemsParams request = WeekRequest(m_seen);
        request.m_rangeStart = c.week;
        request.m_rangeEnd = c.week + COleDateTimeSpan(7.0);
        EXPECT_EQ(ReadGroup(m_database, request, GroupOf(m_calendar)), QRVN_E_DB_INTEGRITY) << c.size;
        HRESULT code = 0;
        m_database.InTransaction(
            [&](CDbDataBase* db, CDbTransaction* tr) {
                code = dbtest::CodeOf([&] { DbExec_E_EVENTS_CALENDAR_VIEW(db, tr, &request, GroupOf(m_calendar)); });
            },
            true, TransactionMode::ReadNoWait);
        EXPECT_EQ(code, QRVN_E_DB_INTEGRITY) << c.size;
        EXPECT_TRUE(m_seen.empty()) << c.size;
    }
}

TEST_F(DbCalendarEvents, StoredValuesMapToTheItems)
{
    const struct {
        const char* priority;
        int status;
        int access;
        int expectedPriority;
        int expectedStatus;
        int expectedUsers;
        DWORD expectedLoad;
    } cases[] = {
        {"0", 4, 0, 3, 0, 1, itemload::kOwner},
        {"6", 2, 0, 3, 2, 1, itemload::kOwner},
        {"5", 1, 2, 5, 1, 0, itemload::kOwner},                      // shared: no user list
        {"1", 3, 1, 1, 3, 1, itemload::kOwner | itemload::kAccess}, // the user's own private event
    };
    int uid = 9001;
    for (const auto& c : cases) {
        EventRow row = Timed(uid++, m_calendar, "2026-12-15 08:00:00", "2026-12-15 09:00:00");
        row.priority = c.priority;
        row.status = c.status;
        row.access = c.access;
        Add(m_database, row);
    }
    CDbEnumItemsParams request = WeekRequest(m_seen);
    ASSERT_EQ(ReadGroup(m_database, request, GroupOf(m_calendar)), 0);
    ASSERT_EQ(m_seen.size(), std::size(cases));
    for (size_t i = 0; i < m_seen.size(); ++i) {
        EXPECT_EQ(m_seen[i].priority, cases[i].expectedPriority) << i;
        EXPECT_EQ(m_seen[i].status, cases[i].expectedStatus) << i;
        EXPECT_EQ(m_seen[i].users, cases[i].expectedUsers) << i;
        EXPECT_EQ(m_seen[i].load, cases[i].expectedLoad) << i;
    }
}

TEST_F(DbCalendarEvents, AnotherUsersPrivateEventIsBusyTimeWithoutItsTexts)
{
    UserDatabase database({"BOB"});
    const int calendar = database.FolderUid("DBA", "Calendar", 3);
    EventRow row = Timed(9001, calendar, "2026-12-15 08:00:00", "2026-12-15 09:00:00");
    row.owner = "BOB";
    row.access = 1;
    row.name = "Doctor";
    Add(database, row);
    const struct {
        int mode;
        size_t rows;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}};
    for (const auto& c : cases) {
        m_seen.clear();
        CDbEnumItemsParams request = WeekRequest(m_seen);
        request.m_privateMode = c.mode;
        ASSERT_EQ(ReadGroup(database, request, GroupOf(calendar)), 0);
        ASSERT_EQ(m_seen.size(), c.rows) << c.mode;
    }
    EXPECT_EQ(m_seen[0].name, CString());
    EXPECT_EQ(m_seen[0].load & itemload::kAccess, 0u);
}

TEST_F(DbCalendarEvents, AnAnniversaryMovedToAnotherDayShowsNoAge)
{
    EventRow series;
    series.uid = 9001;
    series.folder = m_calendar;
    series.allDay = 1;
    series.start = "2000-12-15 00:00:00";
    series.end = "2000-12-16 00:00:00";
    series.zone = BerlinZone();
    series.recurFlags = int(recur::kYearly | recur::kIntervalForm | 0x4000000);
    series.recurSpan = 1;
    series.recurStart = "'2000-12-15 00:00:00'";
    Add(m_database, series);
    const char* starts[] = {"2026-12-15 00:00:00", "2026-12-17 00:00:00"};
    const char* instances[] = {"2026-12-15 00:00:00", "2025-12-15 00:00:00"};
    for (int i = 0; i < 2; ++i) {
        OccurrenceRow x;
        x.uid = 9001;
        x.instance = instances[i];
        x.allDay = 1;
        x.start = starts[i];
        x.end = std::string(starts[i]).replace(8, 2, i == 0 ? "16" : "18");
        x.name = "'Moved'";
        x.zone = BerlinZone();
        m_database.Exec(dbtest::OccurrenceStatement(x));
    }
    CDbEnumItemsParams request = WeekRequest(m_seen);
    ASSERT_EQ(ReadGroup(m_database, request, GroupOf(m_calendar)), 0);
    ASSERT_EQ(m_seen.size(), 3u);
    // By instance date: the occurrence moved from last year's day first, then this year's on its day.
    EXPECT_EQ(m_seen[1].instance, "2025-12-15 00:00:00");
    EXPECT_EQ(m_seen[1].load & occurrenceload::kCountsAge, 0u);
    EXPECT_EQ(m_seen[2].instance, "2026-12-15 00:00:00");
    EXPECT_EQ(m_seen[2].load & occurrenceload::kCountsAge, occurrenceload::kCountsAge);
    EXPECT_EQ(m_seen[2].name, CString(u"Moved"));
}

TEST_F(DbCalendarEvents, TheAgendaAndTheNavigatorChooseTheUsersEventFolders)
{
    Add(m_database, Timed(9001, m_calendar, "2026-12-15 08:00:00", "2026-12-15 09:00:00"));
    CDbEnumItemsParams request = WeekRequest(m_seen);
    m_database.InTransaction(
        [&](CDbDataBase* db, CDbTransaction* tr) {
            EXPECT_EQ(dbtest::CodeOf([&] { DbExec_E_EVENTS_AGENDA(db, tr, &request); }), 0) << dbtest::EngineError(*db);
        },
        true, TransactionMode::ReadNoWait);
    ASSERT_EQ(m_seen.size(), 1u);
    EXPECT_EQ(m_seen[0].folder, m_calendar);

    std::vector<int> navigated;
    CDbEnumDateNavigatorParams navigator;
    navigator.m_rangeStart = Date(2026, 12, 1);
    navigator.m_rangeEnd = Date(2027, 1, 1);
    navigator.m_callback = [&navigated](CDbEnumDateNavigatorItemResultData* result) {
        navigated.push_back(result->m_item->GetUid());
        return 0;
    };
    HRESULT code = -1;
    m_database.InTransaction(
        [&](CDbDataBase* db, CDbTransaction* tr) {
            code = dbtest::CodeOf([&] { DbExec_E_EVENTS_DN(db, tr, &navigator); });
        },
        true, TransactionMode::ReadNoWait);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(navigated, std::vector<int>{9001});

    CFolderInfo notes;
    notes.m_uid = m_calendar;
    notes.m_folderType = foldertype::kCalendarNotes;
    navigator.m_folders.Add(notes);
    navigator.m_currentFolder = 0;
    m_database.InTransaction(
        [&](CDbDataBase* db, CDbTransaction* tr) {
            code = dbtest::CodeOf([&] { DbExec_E_EVENTS_DN(db, tr, &navigator); });
        },
        true, TransactionMode::ReadNoWait);
    EXPECT_EQ(code, QRVN_E_INVALID_DATA);
}

TEST_F(DbCalendarEvents, CategoriesAreKeptWhenTheApplicationKnowsThem)
{
    for (const char* name : {"Red", "Blue"})
        m_database.Exec(std::string("INSERT INTO MCATEGORIES (SZ_USER, SZ_CATEGORY, ORDN_CONTACT, ORDN_EVENT, "
                                    "ORDN_NOTE, ORDN_TASK, SZ_USER_OWNER, DT_CREATED, DT_MODIFIED, SZ_USER_CREATED, "
                                    "SZ_USER_MODIFIED) SELECT 'DBA', '") +
                        name + "', C, C, C, C, 'DBA', CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, 'DBA', 'DBA' FROM "
                               "(SELECT COALESCE(MAX(ORDN_EVENT), 0) + 1 AS C FROM MCATEGORIES)");
    const int low = int(m_database.QueryInt("SELECT MIN(UID) FROM MCATEGORIES"));
    const int high = int(m_database.QueryInt("SELECT MAX(UID) FROM MCATEGORIES"));
    EventRow row = Timed(9001, m_calendar, "2026-12-15 08:00:00", "2026-12-15 09:00:00");
    row.categories = {low, high};
    Add(m_database, row);
    CCategoryMan known; // the application knows only the second category
    auto* category = new CCategoryObj();
    category->m_uid = UINT(high);
    known.Add(category);

    const struct {
        int want;
        std::vector<UINT> categories;
        UINT primary;
    } cases[] = {
        {0, {}, UINT(low)},            // the stored primary category alone
        {1, {UINT(high)}, UINT(high)}, // the kept list, its first becoming primary
    };
    for (const auto& c : cases) {
        m_seen.clear();
        CDbEnumItemsParams request = WeekRequest(m_seen);
        request.m_wantCategories = c.want;
        request.m_categories = &known;
        ASSERT_EQ(ReadGroup(m_database, request, GroupOf(m_calendar)), 0);
        ASSERT_EQ(m_seen.size(), 1u);
        EXPECT_EQ(m_seen[0].categories, c.categories) << c.want;
        EXPECT_EQ(m_seen[0].primary, c.primary) << c.want;
    }
}

// The week is [Monday 00:00, next Monday 00:00) in Berlin, 23:00 UTC the evening before: a timed event
// that only touches it (ends exactly at its start, starts exactly at its end) is not in it; one minute
// more of it is. The same for the group reader and the agenda.
TEST_F(DbCalendarEvents, AnEventThatOnlyTouchesTheRangeIsNotListed)
{
    Add(m_database, Timed(9001, m_calendar, "2026-12-13 22:00:00", "2026-12-13 23:00:00")); // ends at the start
    Add(m_database, Timed(9002, m_calendar, "2026-12-20 23:00:00", "2026-12-21 00:00:00")); // starts at the end
    Add(m_database, Timed(9003, m_calendar, "2026-12-13 22:00:00", "2026-12-13 23:01:00"));
    Add(m_database, Timed(9004, m_calendar, "2026-12-20 22:59:00", "2026-12-20 23:30:00"));
    const auto uids = [this] {
        std::vector<int> seen;
        for (const SeenRow& row : m_seen)
            seen.push_back(row.uid);
        std::sort(seen.begin(), seen.end());
        m_seen.clear();
        return seen;
    };
    CDbEnumItemsParams request = WeekRequest(m_seen);
    ASSERT_EQ(ReadGroup(m_database, request, GroupOf(m_calendar)), 0);
    EXPECT_EQ(uids(), (std::vector<int>{9003, 9004})) << "the group reader";
    m_database.InTransaction(
        [&](CDbDataBase* db, CDbTransaction* tr) {
            EXPECT_EQ(dbtest::CodeOf([&] { DbExec_E_EVENTS_AGENDA(db, tr, &request); }), 0) << dbtest::EngineError(*db);
        },
        true, TransactionMode::ReadNoWait);
    EXPECT_EQ(uids(), (std::vector<int>{9003, 9004})) << "the agenda";
}

// The navigator reads its rows from the calendar read itself, without the agenda's and the one-folder layers
// it went through before: on a table of events of every kind it gives the rows (and so marks the days) that
// those layers give, for every folder the user sees and for one folder, over ranges of a week to three months.
// DBA's calendar and BOB's, with events of every kind the range readers choose between: single events within,
// across and before the ranges, one longer than three days, series daily to yearly (an all-day one, an ended one with
// an occurrence moved into December, one with a deleted occurrence), categories, private events of both users, an
// all-day event, a free one, and an occurrence that shows its time its own way.
namespace {

struct MixedCalendars {
    int calendar = 0;
    int bobs = 0;
};

MixedCalendars AddMixedEvents(UserDatabase& database)
{
    const int calendar = database.FolderUid("DBA", "Calendar", 3);
    const int bobs = database.FolderUid("BOB", "Calendar", 3);
    const auto series = [&](int uid, const char* start, const char* end, DWORD flags, int span, int day,
                            const char* recurEnd) {
        EventRow row = Timed(uid, calendar, start, end);
        row.recurFlags = int(flags);
        row.recurSpan = span;
        row.recurDay = day;
        row.recurStart = std::string("'") + start + "'";
        row.recurEnd = recurEnd;
        return row;
    };
    std::vector<EventRow> rows = {
        Timed(9001, calendar, "2026-12-15 08:00:00", "2026-12-15 09:00:00"),
        Timed(9002, calendar, "2026-12-20 23:30:00", "2026-12-21 00:30:00"), // across midnight and a range end
        Timed(9003, calendar, "2026-11-20 08:00:00", "2026-12-02 09:00:00"), // longer than three days
        Timed(9004, calendar, "2026-10-01 08:00:00", "2026-10-01 09:00:00"), // before every range
        series(9010, "2019-03-04 07:00:00", "2019-03-04 08:00:00", recur::kDaily | recur::kIntervalForm, 2, 0, "NULL"),
        series(9011, "2026-06-01 07:00:00", "2026-06-01 08:00:00",
               recur::kWeekly | recur::kIntervalForm | recur::kMonday | recur::kThursday | recur::kHasEnd, 1, 0,
               "'2026-12-17 07:00:00'"),
        series(9012, "2025-01-15 12:00:00", "2025-01-15 13:00:00", recur::kMonthly | recur::kIntervalForm, 1, 15,
               "NULL"),
        series(9013, "2020-12-24 00:00:00", "2020-12-25 00:00:00", recur::kYearly | recur::kIntervalForm, 1, 24,
               "NULL"),
        series(9014, "2026-01-05 09:00:00", "2026-01-05 10:00:00",
               recur::kDaily | recur::kIntervalForm | recur::kEndsAfterCount | recur::kHasEnd, 1, 0,
               "'2026-01-09 09:00:00'"), // ended, with an occurrence moved into December
        series(9015, "2026-11-02 18:00:00", "2026-11-02 19:00:00", recur::kWeekly | recur::kIntervalForm |
               recur::kWednesday, 1, 0, "NULL"), // with a deleted occurrence
    };
    std::vector<int> categories;
    for (const char* name : {"Red", "Blue", "Green"}) {
        database.Exec(std::string("INSERT INTO MCATEGORIES (SZ_USER, SZ_CATEGORY, ORDN_CONTACT, ORDN_EVENT, "
                                  "ORDN_NOTE, ORDN_TASK, SZ_USER_OWNER, DT_CREATED, DT_MODIFIED, SZ_USER_CREATED, "
                                  "SZ_USER_MODIFIED) SELECT 'DBA', '") +
                      name + "', C, C, C, C, 'DBA', CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, 'DBA', 'DBA' FROM "
                             "(SELECT COALESCE(MAX(ORDN_EVENT), 0) + 1 AS C FROM MCATEGORIES)");
        categories.push_back(
            int(database.QueryInt(std::string("SELECT UID FROM MCATEGORIES WHERE SZ_CATEGORY = '") + name + "'")));
    }
    rows[0].categories = {categories[2], categories[0]};
    rows[2].categories = {categories[1]};
    rows[6].categories = {categories[2]};
    rows[7].allDay = 1;
    EventRow privateOfBob = Timed(9020, calendar, "2026-12-16 08:00:00", "2026-12-16 09:00:00");
    privateOfBob.owner = "BOB";
    privateOfBob.access = 1;
    EventRow privateOwn = Timed(9021, calendar, "2026-12-17 08:00:00", "2026-12-17 09:00:00");
    privateOwn.access = 1;
    EventRow allDay = Timed(9022, calendar, "2026-12-31 00:00:00", "2027-01-02 00:00:00");
    allDay.allDay = 1;
    rows.insert(rows.end(), {privateOfBob, privateOwn, allDay, Timed(9023, bobs, "2026-12-18 08:00:00",
                                                                      "2026-12-18 09:00:00")});
    for (const EventRow& row : rows)
        Add(database, row);
    OccurrenceRow moved;
    moved.uid = 9014;
    moved.instance = "2026-01-07 09:00:00";
    moved.start = "2026-12-09 10:00:00";
    moved.end = "2026-12-09 11:00:00";
    moved.zone = BerlinZone();
    OccurrenceRow deleted;
    deleted.uid = 9015;
    deleted.instance = "2026-12-16 18:00:00";
    deleted.deleted = 1;
    deleted.start = "2026-12-16 18:00:00";
    deleted.end = "2026-12-16 19:00:00";
    deleted.zone = {1, 2, 3}; // a deleted occurrence's zone is never read
    for (const OccurrenceRow& occurrence : {moved, deleted})
        database.Exec(dbtest::OccurrenceStatement(occurrence));
    EventRow free = Timed(9024, calendar, "2026-12-15 08:30:00", "2026-12-15 09:30:00");
    free.showTimeAs = 0;
    Add(database, free);
    database.Exec("UPDATE EVENTSX SET FLAG_SHOWTIMEAS = 0 WHERE UID = 9014");
    return {calendar, bobs};
}

// Local ranges in Berlin's winter and their UTC forms, and how many rows each has at least.
struct ReadRange {
    const char* what;
    const char* utc;
    const char* local;
    size_t least;
};
const ReadRange kMixedRanges[] = {
    {"a week", "'2026-12-13 23:00:00', '2026-12-20 23:00:00'", "'2026-12-14 00:00:00', '2026-12-21 00:00:00'", 8},
    {"six weeks", "'2026-11-29 23:00:00', '2027-01-10 23:00:00'", "'2026-11-30 00:00:00', '2027-01-11 00:00:00'", 12},
    {"three months", "'2026-11-29 23:00:00', '2027-03-07 23:00:00'", "'2026-11-30 00:00:00', '2027-03-08 00:00:00'",
     12},
};

} // namespace

namespace {

// The navigator's rows over each range equal the agenda's (every folder the user sees) and each folder's
// calendar rows (DBA's and BOB's calendar), and none is missing; only a single event comes without its zone.
void ExpectNavigatorRowsOfAgendaAndFolders(UserDatabase& database, const MixedCalendars& mixed)
{
    const auto read = [&](const char* zone, const std::string& from) {
        std::vector<std::vector<std::string>> found = database.QueryRows(
            std::string("SELECT UID, UIDFOLDER, UID_CATEGORY, DT_INSTANCE, FLAG_DELETED, ALLDAY, DT_START, DT_END, ") +
                zone + ", RECUR_FLAGS, RECUR_WEEK_START, RECUR_SPAN, RECUR_DAY, RECUR_START, RECUR_END_COUNT, "
                       "RECUR_END" + from,
            16);
        std::sort(found.begin(), found.end());
        return found;
    };
    const auto navigator = [&](const std::string& from) { return read("OCTET_LENGTH(BIN_TZS)", from); };
    const auto others = [&](const std::string& from) {
        return read("IIF(RECUR_FLAGS = 0, NULL, OCTET_LENGTH(BIN_TZS))", from);
    };
    for (const auto& range : kMixedRanges) {
        const std::string times = std::string(range.utc) + ", " + range.local;
        const auto navigated = navigator(" FROM E_EVENTS_DN(NULL, 'DBA', " + times + ")");
        EXPECT_GE(navigated.size(), range.least) << range.what;
        EXPECT_EQ(navigated, others(" FROM E_EVENTS_AGENDA('DBA', " + times + ", 1, 0, 0, 0, 1, 0, 0, 255, 0)"))
            << range.what;
        for (int folder : {mixed.calendar, mixed.bobs}) {
            const std::string parent = std::to_string(folder);
            const auto ofFolder = navigator(" FROM E_EVENTS_DN(" + parent + ", 'DBA', " + times + ")");
            EXPECT_EQ(ofFolder, others(" FROM (SELECT E.*, " + parent + " AS UIDFOLDER FROM E_EVENTS_CALENDAR(" +
                                       parent + ", 'DBA', " + times + ", 1, 0, 0, 0, 1, 0, 0, 255, 0) E)"))
                << range.what << " " << folder;
            EXPECT_FALSE(ofFolder.empty()) << range.what << " " << folder;
        }
    }
}

} // namespace

TEST_F(DbCalendarEvents, TheNavigatorsRowsAreThoseOfTheAgendaAndOfTheFolder)
{
    UserDatabase database({"BOB"});
    ExpectNavigatorRowsOfAgendaAndFolders(database, AddMixedEvents(database));
}

// An event's own row written before its folder entry (a new event's entry comes first, which spares it the
// navigator's update there) still gets its folder from the entry when it comes.
TEST_F(DbCalendarEvents, AnEventWhoseRowComesBeforeItsFolderEntryGetsTheFolderInItsNavigatorColumns)
{
    UserDatabase database({"BOB"});
    const int calendar = database.FolderUid("DBA", "Calendar", 3);
    database.Exec({"INSERT INTO BASE (UID, OBJ, FLAG_LOCKED, FLAG_ACCESS, SZ_USER_OWNER, GUID) VALUES "
                   "(9100, 3, 0, 0, 'DBA', 'filed-late')",
                   "INSERT INTO EVENTS (UID, ALLDAY, DT_START, DT_END, PRIORITY, SZ_TZS, BIN_TZS, BIN_TZE, SZ_NAME) "
                   "VALUES (9100, 0, TIMESTAMP '2026-12-01 09:00:00', TIMESTAMP '2026-12-01 10:00:00', 3, 'UTC', "
                   "x'00', x'00', 'Filed late')"});
    EXPECT_EQ(database.QueryInt("SELECT COUNT(*) FROM EVENTS WHERE NAV_FOLDER IS NULL AND UID = 9100"), 1);
    database.Exec({"INSERT INTO FOLDERCONTENT (UIDFOLDER, UID) VALUES (" + std::to_string(calendar) + ", 9100)"});
    EXPECT_EQ(database.QueryInt("SELECT NAV_FOLDER FROM EVENTS WHERE UID = 9100"), calendar);
    EXPECT_EQ(database.QueryInt(dbtest::kEventsWithStaleNavigatorColumns), 0);
}

// The navigator reads an event's folder, deleted and private state and smallest category from the event's own row,
// which the triggers of the rows they come from keep: after moves, deletions, changes of access and owner and of
// categories it still gives the rows the joining readers give, and those writes are no change of the event (no
// new modification time, nothing logged).
TEST_F(DbCalendarEvents, TheNavigatorsRowsFollowTheChangesOfFoldersAccessDeletionAndCategories)
{
    UserDatabase database({"BOB"});
    const MixedCalendars mixed = AddMixedEvents(database);
    EXPECT_EQ(database.QueryInt(dbtest::kEventsWithStaleNavigatorColumns), 0);
    const std::string calendar = std::to_string(mixed.calendar), bobs = std::to_string(mixed.bobs);
    const std::string red = database.QueryText("SELECT UID FROM MCATEGORIES WHERE SZ_CATEGORY = 'Red'");
    const std::string blue = database.QueryText("SELECT UID FROM MCATEGORIES WHERE SZ_CATEGORY = 'Blue'");
    const char* stamps = "SELECT LIST(UID || ':' || DT_MODIFIED_E || ':' || SZ_USER_MODIFIED, ' ') FROM "
                         "(SELECT UID, DT_MODIFIED_E, SZ_USER_MODIFIED FROM EVENTS ORDER BY UID)";
    const char* itemStamps = "SELECT LIST(UID || ':' || DT_MODIFIED, ' ') FROM "
                             "(SELECT UID, DT_MODIFIED FROM BASE WHERE OBJ = 3 ORDER BY UID)";
    const std::string eventsBefore = database.QueryText(stamps);
    const std::string itemsBefore = database.QueryText(itemStamps);
    const long long logBefore = database.QueryInt("SELECT COUNT(*) FROM LOG");
    // Categories: the smallest taken from one event, given to another, a row moved between events.
    database.Exec({("DELETE FROM CATEGORIES WHERE UID = 9001 AND UID_CATEGORY = " + red).c_str(),
                   ("INSERT INTO CATEGORIES (UID, UID_CATEGORY) VALUES (9022, " + red + ")").c_str(),
                   ("INSERT INTO CATEGORIES (UID, UID_CATEGORY) VALUES (9015, " + blue + ")").c_str(),
                   "UPDATE CATEGORIES SET UID = 9012 WHERE UID = 9015"});
    EXPECT_EQ(database.QueryInt(dbtest::kEventsWithStaleNavigatorColumns), 0);
    EXPECT_EQ(database.QueryText(stamps), eventsBefore);
    EXPECT_EQ(database.QueryText(itemStamps), itemsBefore);
    EXPECT_EQ(database.QueryInt("SELECT COUNT(*) FROM LOG"), logBefore);
    ExpectNavigatorRowsOfAgendaAndFolders(database, mixed);
    // Folders, deletion, access and owner.
    database.Exec({("UPDATE FOLDERCONTENT SET UIDFOLDER = " + bobs + " WHERE UID = 9001").c_str(),
                   ("UPDATE FOLDERCONTENT SET UIDFOLDER = " + calendar + " WHERE UID = 9023").c_str(),
                   "UPDATE BASE SET SZ_USER_DELETED = 'DBA' WHERE UID IN (9013, 9022)",
                   "UPDATE BASE SET FLAG_ACCESS = 0 WHERE UID = 9020",
                   "UPDATE BASE SET FLAG_ACCESS = 1, SZ_USER_OWNER = 'BOB' WHERE UID = 9012",
                   "UPDATE BASE SET SZ_USER_OWNER = 'DBA' WHERE UID = 9021"});
    EXPECT_EQ(database.QueryInt(dbtest::kEventsWithStaleNavigatorColumns), 0);
    EXPECT_EQ(database.QueryText(stamps), eventsBefore);
    ExpectNavigatorRowsOfAgendaAndFolders(database, mixed);
    EXPECT_EQ(database.QueryInt("SELECT COUNT(*) FROM E_EVENTS_DN(NULL, 'DBA', '2026-11-29 23:00:00', "
                                "'2027-03-07 23:00:00', '2026-11-30 00:00:00', '2027-03-08 00:00:00') "
                                "WHERE UID IN (9012, 9013, 9022)"),
              0);
    // Back out of the deleted items; a change of the event itself is still one.
    database.Exec({"UPDATE BASE SET SZ_USER_DELETED = NULL WHERE UID = 9022",
                   "UPDATE EVENTS SET SZ_NAME = 'Renamed' WHERE UID = 9022"});
    EXPECT_EQ(database.QueryInt(dbtest::kEventsWithStaleNavigatorColumns), 0);
    EXPECT_NE(database.QueryText(stamps), eventsBefore);
    EXPECT_GT(database.QueryInt("SELECT COUNT(*) FROM E_EVENTS_DN(NULL, 'DBA', '2026-11-29 23:00:00', "
                                "'2027-03-07 23:00:00', '2026-11-30 00:00:00', '2027-03-08 00:00:00') "
                                "WHERE UID = 9022"),
              0);
    ExpectNavigatorRowsOfAgendaAndFolders(database, mixed);
}

TEST_F(DbCalendarEvents, TheBusyTimesAreThoseOfTheViewsRows)
{
    UserDatabase database({"BOB"});
    const MixedCalendars mixed = AddMixedEvents(database);
    const std::string group =
        std::to_string(mixed.calendar) + ",x,999999," + std::to_string(mixed.bobs) + ","; // two pieces name nothing
    const char* columns = "UID, UIDFOLDER, DT_INSTANCE, FLAG_DELETED, BIN_AND(DIFF, 64), ALLDAY, DT_START, DT_END, "
                          "OCTET_LENGTH(BIN_TZS), FLAG_SHOWTIMEAS, RECUR_FLAGS, RECUR_WEEK_START, RECUR_SPAN, RECUR_DAY, "
                          "RECUR_START, RECUR_END_COUNT, RECUR_END";
    const auto read = [&](const std::string& from) {
        std::vector<std::vector<std::string>> found = database.QueryRows(std::string("SELECT ") + columns + from, 17);
        std::sort(found.begin(), found.end());
        return found;
    };
    const auto expectTheViewsRows = [&](const std::string& when) {
        for (const auto& range : kMixedRanges) {
            const std::string times = std::string(range.utc) + ", " + range.local;
            // Both kinds, the series alone with their stored occurrences, the single events alone.
            for (int kind : {0, 2, 3}) {
                SCOPED_TRACE(when + ": " + range.what + " kind " + std::to_string(kind));
                const auto busy = read(" FROM E_EVENTS_BUSY('" + group + "', 'DBA', " + times + ", " +
                                       std::to_string(kind) + ")");
                EXPECT_EQ(busy, read(" FROM E_EVENTS_CALENDAR_VIEW('" + group + "', 'DBA', " + times +
                                     ", 2, 0, 0, 0, 1, 0, " + std::to_string(kind) + ", 0)"));
                EXPECT_FALSE(busy.empty());
            }
        }
    };
    expectTheViewsRows("as written");
    // The busy times take an event's folder and deleted mark from its own row: after moves between the folders and
    // into and out of the deleted items they are still the view's, which joins the folder content and base rows.
    const std::string calendar = std::to_string(mixed.calendar), bobs = std::to_string(mixed.bobs);
    database.Exec({("UPDATE FOLDERCONTENT SET UIDFOLDER = " + bobs + " WHERE UID = 9001").c_str(),
                   ("UPDATE FOLDERCONTENT SET UIDFOLDER = " + calendar + " WHERE UID = 9023").c_str(),
                   "UPDATE BASE SET SZ_USER_DELETED = 'DBA' WHERE UID IN (9013, 9014, 9022)"});
    expectTheViewsRows("moved and deleted");
    database.Exec({"UPDATE BASE SET SZ_USER_DELETED = NULL WHERE UID = 9014"});
    expectTheViewsRows("taken back");
    database.Exec({"UPDATE BASE SET SZ_USER_DELETED = NULL WHERE UID IN (9013, 9022)"});
    // The private event of another user is busy time, the free event and the occurrence shown as free are there.
    const std::string december = "'2026-12-13 23:00:00', '2026-12-20 23:00:00', '2026-12-14 00:00:00', "
                                 "'2026-12-21 00:00:00'";
    EXPECT_EQ(database.QueryInt("SELECT COUNT(*) FROM E_EVENTS_BUSY('" + group + "', 'DBA', " + december +
                                ", 0) WHERE UID IN (9020, 9024)"),
              2);
    EXPECT_EQ(database.QueryText("SELECT FLAG_SHOWTIMEAS || ':' || DIFF FROM E_EVENTS_BUSY('" + group +
                                 "', 'DBA', '2026-11-29 23:00:00', '2027-01-10 23:00:00', '2026-11-30 00:00:00', "
                                 "'2027-01-11 00:00:00', 2) WHERE UID = 9014 AND DT_INSTANCE IS NOT NULL"),
              "0:64");
}
