// The database store of an import run: calendar text read by the iCalendar readers and stored into a
// database made by the program's creation code, then what the database holds is checked.
#include "exchange/CImportDbStore.h"

#include "core/log/ResultCodesProgram.h"
#include "exchange/ICalTestSupport.h"
#include "exchange/ImportSession.h"
#include "core/dates/DateTimeUtils.h"
#include "exchange/LibicalSupport.h"
#include "items/CFolderInfo.h"
#include "items/ItemFlags.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace storetest {

using icaltest::Calendar;
using icaltest::Lines;

// One import run over a text into the session's database, into the default folders unless changed.
class StoreRun {
public:
    explicit StoreRun(importtest::ImportSession& session) : m_session(session)
    {
        // Index 1 is the folder for events and index 2 the one for tasks; the parent folders use
        // the same index.
        context.m_targetFolders[1] = UINT(session.DefaultFolder(foldertype::kEvents));
        context.m_targetFolders[2] = UINT(session.DefaultFolder(foldertype::kTasks));
    }

    // `inspect` may be left empty. A test that needs it must set it, and its choices in `context`,
    // before this call; the counts and first item are read from `context` afterwards.
    HRESULT Run(const std::string& text) { return m_session.ImportText(text, context, inspect, true); }

    CImportInfoICAL context;
    std::function<void(const CImportDbStore&)> inspect; // looks at the store before it goes

private:
    importtest::ImportSession& m_session;
};

// The UID doubles as the summary, so a test can recognise an item by name. `extra` goes right
// before END:VEVENT and must therefore end each of its lines with CRLF.
std::string Event(const char* uid, const char* start, const char* extra = "")
{
    return std::string("BEGIN:VEVENT\r\nUID:") + uid + "\r\nDTSTART:" + start + "\r\nDURATION:PT1H\r\nSUMMARY:" +
           uid + "\r\n" + extra + "END:VEVENT\r\n";
}

// The count includes the start itself: from 3 March 2030 the series runs to 12 March.
constexpr const char* kDailySeries = "RRULE:FREQ=DAILY;COUNT=10\r\n";

TEST(ImportDbStore, ItemsGoIntoFoldersMadeOnFirstUseNamedAfterTheSource)
{
    icaltest::ScopedZones zones;
    importtest::ImportSession session;
    const int parent = session.DefaultFolder(foldertype::kEvents);
    StoreRun run(session);
    // Zero takes back the default folders set by StoreRun, which leaves the run without a target
    // and makes it create folders.
    run.context.m_targetFolders[1] = 0;
    run.context.m_targetFolders[2] = 0;
    // Only events are given a parent; the tasks' entry stays unset, and the task folder is checked
    // below to land somewhere else.
    run.context.m_parentFolders[1] = UINT(parent);
    run.context.m_sourceName = u"Team";
    // Two events and one task: the second event must reuse the folder made for the first, so two
    // new folders hold three items.
    const std::string text = Calendar(Event("a", "20300303T090000Z") + Event("b", "20300304T090000Z") +
                                      Lines({"BEGIN:VTODO", "UID:t", "SUMMARY:Task", "DUE;VALUE=DATE:20300310",
                                             "END:VTODO"}));
    ASSERT_EQ(run.Run(text), S_OK) << session.Log();

    const int calendar = int(session.Query("SELECT UID FROM FOLDERS WHERE SZ_NAME = 'Calendar (Team)'"));
    const int tasks = int(session.Query("SELECT UID FROM FOLDERS WHERE SZ_NAME = 'Tasks (Team)'"));
    ASSERT_NE(calendar, 0);
    ASSERT_NE(tasks, 0);
    EXPECT_EQ(session.Query("SELECT FTYPE FROM FOLDERS WHERE UID = " + std::to_string(calendar)), foldertype::kEvents);
    EXPECT_EQ(session.Query("SELECT FTYPE FROM FOLDERS WHERE UID = " + std::to_string(tasks)), foldertype::kTasks);
    EXPECT_EQ(session.Query("SELECT PARENT FROM FOLDERTREE WHERE UID = " + std::to_string(calendar)), parent);
    EXPECT_NE(session.Query("SELECT PARENT FROM FOLDERTREE WHERE UID = " + std::to_string(tasks)), parent)
        << "the task folder has a parent of its own";
    EXPECT_EQ(session.Query("SELECT COUNT(*) FROM FOLDERCONTENT WHERE UIDFOLDER = " + std::to_string(calendar)), 2);
    EXPECT_EQ(session.Query("SELECT COUNT(*) FROM FOLDERCONTENT WHERE UIDFOLDER = " + std::to_string(tasks)), 1);
    // Several columns are packed into one number, one decimal digit each. 1121 means F_EXPAND 1,
    // F_SAG 1, F_SDN 2 and F_SRM 1.
    EXPECT_EQ(session.Query("SELECT F_SRM + 10 * F_SDN + 100 * F_SAG + 1000 * F_EXPAND FROM FOLDERU WHERE UID = " +
                            std::to_string(calendar)),
              1121);
    EXPECT_EQ(session.Query("SELECT DURATION FROM FOLDERU WHERE UID = " + std::to_string(calendar)), 30);
    // Read the same way, with the hundreds unused: 1011 means F_EXPAND 1, F_STP 1 and F_SRM 1.
    EXPECT_EQ(session.Query("SELECT F_SRM + 10 * F_STP + 1000 * F_EXPAND FROM FOLDERU WHERE UID = " +
                            std::to_string(tasks)),
              1011);
    EXPECT_EQ(run.context.m_newFolderCount, 2);
    EXPECT_EQ(run.context.m_storedItemCount, 3);
    EXPECT_EQ(run.context.m_firstItemKind, itemkind::kEvent);
    EXPECT_EQ(run.context.m_firstItemFolder, calendar);
    // The reported first item must be a row in EVENTS, not just a number.
    EXPECT_EQ(session.Query("SELECT COUNT(*) FROM EVENTS WHERE UID = " + std::to_string(run.context.m_firstItemUid)), 1);
}

TEST(ImportDbStore, EveryItemGetsAUidTextOfItsOwnSoASecondImportStoresItAgain)
{
    icaltest::ScopedZones zones;
    importtest::ImportSession session;
    const std::string text = Calendar(Event("file-uid", "20300303T090000Z"));
    for (int i = 0; i < 2; ++i) {
        // A new run for each pass over the same database, so the second import starts with a fresh
        // context and meets the first one's rows only in the database.
        StoreRun run(session);
        ASSERT_EQ(run.Run(text), S_OK) << session.Log();
    }
    EXPECT_EQ(session.Query("SELECT COUNT(*) FROM EVENTS"), 2);
    EXPECT_EQ(session.Query("SELECT COUNT(DISTINCT B.GUID) FROM BASE B JOIN EVENTS E ON E.UID = B.UID"), 2);
    // The UID from the file is not used as the stored GUID, which is why the two copies do not
    // collide.
    EXPECT_EQ(session.Query("SELECT COUNT(*) FROM BASE WHERE GUID = 'file-uid'"), 0);
}

TEST(ImportDbStore, AnExceptionJoinsItsSeriesWhenItNamesAnOccurrenceElseItStandsAlone)
{
    // `events` counts rows in EVENTS and `changedExceptions` the rows in EVENTSX that are not
    // deletions. A joined exception gives 1 and 1, a detached one 2 and 0, and both count as two
    // stored items. A second exception for the same occurrence adds to none of the counts, so
    // three components give 2.
    const struct {
        const char* what;
        std::string components;
        long long events;
        long long changedExceptions;
        int storedCount;
        const char* logged; // a text the log holds, or null
    } cases[] = {
        {"an occurrence by its UTC time",
         Event("s", "20300303T090000Z", kDailySeries) + Event("s", "20300305T100000Z", "RECURRENCE-ID:20300305T090000Z\r\n"),
         1, 1, 2, nullptr},
        {"an occurrence by its day",
         Event("s", "20300303T090000Z", kDailySeries) + Event("s", "20300305T100000Z", "RECURRENCE-ID;VALUE=DATE:20300305\r\n"),
         1, 1, 2, nullptr},
        {"no occurrence at that time",
         Event("s", "20300303T090000Z", kDailySeries) + Event("s", "20300305T100000Z", "RECURRENCE-ID:20300305T093000Z\r\n"),
         2, 0, 2, nullptr},
        {"the occurrence has its exception already",
         Event("s", "20300303T090000Z", kDailySeries) + Event("s", "20300305T100000Z", "RECURRENCE-ID:20300305T090000Z\r\n") +
             Event("s", "20300305T110000Z", "RECURRENCE-ID:20300305T090000Z\r\n"),
         1, 1, 2, nullptr},
        {"a series that does not recur",
         Event("s", "20300303T090000Z") + Event("s", "20300305T100000Z", "RECURRENCE-ID:20300305T090000Z\r\n"),
         2, 0, 2, "* 0000000000 s s"},
        {"a series not in the run",
         Event("s", "20300305T100000Z", "RECURRENCE-ID:20300305T090000Z\r\n"), 1, 0, 1, " W 0000000000 s s"},
        {"two items of one UID",
         Event("s", "20300303T090000Z") + Event("s", "20300304T090000Z"), 2, 0, 2, "* 0000000000 s s"},
    };
    icaltest::ScopedZones zones;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a session of its own, so the counts below start from zero.
        importtest::ImportSession session;
        StoreRun run(session);
        // Starts at a value no count can have, so the check below also fails if the store is never
        // inspected.
        int records = -1;
        run.inspect = [&](const CImportDbStore& store) { records = store.GetImportedItemCount(); };
        ASSERT_EQ(run.Run(Calendar(c.components)), S_OK) << session.Log();
        EXPECT_EQ(session.Query("SELECT COUNT(*) FROM EVENTS"), c.events);
        EXPECT_EQ(session.Query("SELECT COUNT(*) FROM EVENTSX WHERE FLAG_DELETED = 0"), c.changedExceptions);
        EXPECT_EQ(run.context.m_storedItemCount, c.storedCount);
        // One record in each case, since the components share one UID: neither a joined exception
        // nor a second item of that UID adds another.
        EXPECT_EQ(records, 1);
        if (c.logged) {
            EXPECT_NE(session.Log().find(c.logged), std::string::npos) << session.Log();
        }
    }
}

TEST(ImportDbStore, AMergedExceptionKeepsItsOwnTimesAndTheTextsItOverrides)
{
    icaltest::ScopedZones zones;
    importtest::ImportSession session;
    StoreRun run(session);
    // The exception moves the 09:00 occurrence to 13:00 UTC and brings a location and an
    // importance of its own, but no name that differs from the series and nothing about how its
    // time is shown.
    const std::string text =
        Calendar(Event("s", "20300303T090000Z", kDailySeries) +
                 Event("s", "20300305T130000Z", "RECURRENCE-ID:20300305T090000Z\r\nLOCATION:Elsewhere\r\nX-VELMOORSOFT-IMPORTANCE:1\r\n"));
    ASSERT_EQ(run.Run(text), S_OK) << session.Log();
    const int uid = int(session.Query("SELECT UID FROM EVENTS"));
    const std::unique_ptr<CEventObj> series = session.LoadEvent(uid);
    ASSERT_EQ(series->GetExceptionCount(), 1);
    // A reference into the loaded series, so `series` has to live as long as it is used.
    const CEventInstance& exception = *series->GetExceptionAt(0);
    // A series anchored in UTC stays in UTC: the instance date is the occurrence's UTC time.
    EXPECT_EQ(eventtest::Text(exception.GetInstanceDate()), eventtest::Text(testsupport::Date(2030, 3, 5, 9)));
    // The file's 13:00 UTC is expected as 14:00 here, one hour ahead, while the instance date
    // above stays at 09:00.
    EXPECT_EQ(eventtest::Text(exception.GetStart()), eventtest::Text(testsupport::Date(2030, 3, 5, 14)));
    EXPECT_EQ(series->GetOccurrenceName(&exception), CString(u"s"));
    EXPECT_TRUE(exception.Overrides(occurrenceoverride::kLocation));
    EXPECT_EQ(exception.GetLocation(), CString(u"Elsewhere"));
    EXPECT_TRUE(exception.Overrides(occurrenceoverride::kPriority));
    // What the file does not mention must stay inherited, so that a later change to the series
    // still reaches this occurrence.
    EXPECT_FALSE(exception.Overrides(occurrenceoverride::kShowTimeAs));
    // The series counts as the first item, not the exception joined to it.
    EXPECT_EQ(run.context.m_firstItemUid, uid);
}

TEST(ImportDbStore, TheRunsReminderChoicesDecideWhichRemindersStayOn)
{
    // Fires 15 minutes before the start, so at 08:45 UTC for the events below.
    const std::string alarm = "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n";
    // The start year decides whether an event is over, judged by the computer's clock: 2020 is
    // past, 2030 to come. The switch for past reminders must turn off the 2020 reminder and leave
    // the 2030 one alone.
    const struct {
        const char* what;
        int importReminders;
        int switchOffPast;
        const char* start;
        bool on;
    } cases[] = {
        {"imported", 1, 0, "20300303T090000Z", true},
        {"not imported", 0, 0, "20300303T090000Z", false},
        {"over, switched off", 1, 1, "20200303T090000Z", false},
        {"over, kept", 1, 0, "20200303T090000Z", true},
        {"to come, kept", 1, 1, "20300303T090000Z", true},
    };
    icaltest::ScopedZones zones;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        importtest::ImportSession session;
        StoreRun run(session);
        run.context.m_importReminders = c.importReminders;
        run.context.m_switchOffPastReminders = c.switchOffPast;
        // Taken before the run, with a minute of slack so that a stored time slightly behind the
        // clock reading does not fail the check.
        const COleDateTime before = GetCurrentDateTime() - COleDateTimeSpan(0, 0, 1, 0);
        ASSERT_EQ(run.Run(Calendar(Event("r", c.start, alarm.c_str()))), S_OK) << session.Log();
        const std::unique_ptr<CEventObj> stored = session.LoadEvent(run.context.m_firstItemUid);
        EXPECT_EQ(stored->IsReminderOn() != FALSE, c.on);
        // This is checked only for reminders that stay on. The 2020 event is the telling case: its
        // own reminder time lies years before `before`.
        if (c.on) {
            // The reminders shown so far count from the import on: one that fell due before it, as the
            // reminder of an event long over, does not fire now.
            EXPECT_FALSE(stored->GetLatestReminderTime() < before) << eventtest::Text(stored->GetLatestReminderTime());
        }
    }
}

TEST(ImportDbStore, TheCountTakesTheDeletedOccurrencesOfASeriesAlong)
{
    icaltest::ScopedZones zones;
    importtest::ImportSession session;
    StoreRun run(session);
    const std::string text = Calendar(Event("s", "20300303T090000Z",
                                            "RRULE:FREQ=DAILY;COUNT=10\r\nEXDATE:20300305T090000Z,20300306T090000Z\r\n") +
                                      Event("t", "20300403T090000Z"));
    ASSERT_EQ(run.Run(text), S_OK) << session.Log();
    // The series, its two deleted occurrences and the single event: 1 + 2 + 1.
    EXPECT_EQ(run.context.m_storedItemCount, 4);
    EXPECT_EQ(session.Query("SELECT COUNT(*) FROM EVENTSX WHERE FLAG_DELETED = 1"), 2);
}

TEST(ImportDbStore, ImportedItemsAreFoundByTheirFileUidWhateverItsCase)
{
    icaltest::ScopedZones zones;
    importtest::ImportSession session;
    StoreRun run(session);
    // 300 events, Uid-0 to Uid-299, and one task give 301 records. Only number 7 recurs, so its
    // record can be told from its neighbours.
    std::string components;
    for (int i = 0; i < 300; ++i)
        components += Event(("Uid-" + std::to_string(i)).c_str(), "20300303T090000Z", i == 7 ? kDailySeries : "");
    components += Lines({"BEGIN:VTODO", "UID:Task-1", "SUMMARY:Task", "END:VTODO"});
    run.inspect = [&](const CImportDbStore& store) {
        EXPECT_EQ(store.GetImportedItemCount(), 301);
        // The lookup uses another case than the file, while the record's text keeps the file's
        // spelling. m_flag is 1 for this recurring event and 0 for the single one below.
        const CBaseObjInfo* series = store.FindImportedItem(u"UID-7");
        // An ASSERT inside the lambda leaves only the lambda, which is enough to keep the null
        // pointer from being used.
        ASSERT_NE(series, nullptr);
        EXPECT_EQ(series->m_kind, itemkind::kEvent);
        EXPECT_EQ(series->m_flag, 1);
        EXPECT_EQ(series->m_text, CString(u"Uid-7"));
        // Ties the record's m_uid to the database: it must be the row of a recurring event.
        EXPECT_EQ(session.Query("SELECT COUNT(*) FROM EVENTS WHERE RECUR_FLAGS <> 0 AND UID = " +
                                std::to_string(series->m_uid)),
                  1);
        const CBaseObjInfo* single = store.FindImportedItem(u"uid-8");
        ASSERT_NE(single, nullptr);
        EXPECT_EQ(single->m_flag, 0);
        const CBaseObjInfo* task = store.FindImportedItem(u"TASK-1");
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->m_kind, itemkind::kTask);
        // One past the last number, so it must not be found. An empty UID finds nothing either.
        EXPECT_EQ(store.FindImportedItem(u"Uid-300"), nullptr);
        EXPECT_EQ(store.FindImportedItem(CString()), nullptr);
    };
    ASSERT_EQ(run.Run(Calendar(components)), S_OK) << session.Log();
}

TEST(ImportDbStore, CategoriesAreWrittenInTheRunsTransaction)
{
    icaltest::ScopedZones zones;
    importtest::ImportSession session;
    StoreRun run(session);
    ASSERT_EQ(run.Run(Calendar(Event("c", "20300303T090000Z", "CATEGORIES:Imported one\r\n"))), S_OK) << session.Log();
    // The category is not set up beforehand; the import has to create its row and then link the
    // event to it, which the next query counts.
    const long long category = session.Query("SELECT UID FROM MCATEGORIES WHERE SZ_CATEGORY = 'Imported one'");
    ASSERT_NE(category, 0);
    EXPECT_EQ(session.Query("SELECT COUNT(*) FROM CATEGORIES WHERE UID_CATEGORY = " + std::to_string(category)), 1);
    EXPECT_EQ(run.context.m_categoryWriteCount, 1);
}

TEST(ImportDbStore, ADatabaseFailureEndsTheRunWithTheDatabasesCode)
{
    icaltest::ScopedZones zones;
    importtest::ImportSession session;
    StoreRun run(session);
    run.context.m_targetFolders[1] = 987654; // no such folder
    // Two events, so that the last check can show that neither the failing one nor the one after
    // it leaves a row behind.
    const HRESULT hr = run.Run(Calendar(Event("a", "20300303T090000Z") + Event("b", "20300304T090000Z")));
    EXPECT_TRUE(FAILED(hr));
    EXPECT_NE(hr, QRVN_E_INTERNAL) << "the database's own code, not the reader's catch-all";
    EXPECT_EQ(session.Query("SELECT COUNT(*) FROM EVENTS"), 0);
}

} // namespace storetest
