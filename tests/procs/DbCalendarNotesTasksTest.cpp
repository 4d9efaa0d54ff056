/*
 * Runs the calendar readers for tasks, notes and a whole date range against a test database and
 * compares the items they report with expected uids, dates and states. Each test fills or alters
 * the database, builds a request with CalendarRequest and runs a reader inside a read transaction.
 * The reader hands its items to the request's callback, which copies them into a vector of
 * SeenTask that the test inspects afterwards. Rows are stored in the folder that owns them (type 6
 * for tasks, 5 for notes), while the request names a separate calendar entry (type 9 or 8).
 */
#include "core/dates/RecurrenceFlags.h"
#include "core/log/ResultCodesProgram.h"
#include "dbtools/CSchemaSource.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "procs/DbCalendarNotesTasks.h"
#include "procs/DbCalendarRange.h"
#include "procs/ReaderTestSupport.h"
#include "support/ScopedCoreOptions.h"
#include "support/items/EventTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

using dbtest::TaskRow;
using eventtest::Date;
using eventtest::Text;
using readertest::UserDatabase;

// Plain values copied out during the callback, so the assertions can run after the transaction.
// Dates are kept as text, which lets a null date be compared as "<null>".
struct SeenTask {
    int uid = 0;
    std::string due;
    std::string start;
    int status = 0;
    int percent = 0;
    DWORD state = 0;
};

// Builds a request of one folder entry for the week of 14 to 21 December 2026. The callback holds
// seen by reference, so the vector must outlive the request and each read made with it.
CDbEnumItemsParams CalendarRequest(int entryUid, int entryType, std::vector<SeenTask>& seen)
{
    CDbEnumItemsParams request;
    request.m_user = u"DBA";
    request.m_rangeStart = Date(2026, 12, 14);
    request.m_rangeEnd = Date(2026, 12, 21);
    request.m_privateMode = 1;
    CFolderInfoEx entry;
    entry.m_uid = entryUid;
    entry.m_folderType = entryType;
    request.m_folders.Add(entry);
    // An index into m_folders, not a uid: 0 selects the entry just added.
    request.m_currentFolder = 0;
    request.m_callback = [&seen](CDbEnumItemResultData* result) {
        SeenTask task;
        task.uid = result->m_item->GetUid();
        task.state = result->m_item->GetStateFlags();
        if (const CTaskObj* item = result->m_item->AsTask()) {
            task.due = Text(item->GetDueDate());
            task.start = item->HasTaskStartDate() ? Text(item->GetTaskStartDate()) : "<none>";
            task.status = item->GetStatus();
            task.percent = item->GetPercentComplete();
        } else if (const CNoteObj* note = result->m_item->AsNote()) {
            // Notes have a single date, so it is stored in due and the other task fields keep
            // their defaults.
            task.due = Text(note->GetNoteDate());
        }
        seen.push_back(task);
        // Returning 0 lets the reader go on to the next row; the tests that expect several items
        // depend on it.
        return 0;
    };
    return request;
}

// Runs the task reader and returns its outcome as a result code, so that a test can expect a
// failure such as QRVN_E_INVALID_DATA as well as success, which is 0.
HRESULT ReadTasks(UserDatabase& database, CDbEnumItemsParams& request)
{
    HRESULT code = 0;
    database.InTransaction(
        [&](CDbDataBase* db, CDbTransaction* tr) {
            code = dbtest::CodeOf([&] { DbExec_E_TASKS_ALL_CALENDAR(db, tr, &request); });
        },
        true, TransactionMode::ReadNoWait);
    return code;
}

// The procedure answers the given rows, whatever it is asked.
void FixTaskRows(UserDatabase& database, const std::string& rows)
{
    const SchemaStatement* procedure = CSchemaSource::GetBuiltIn().FindProcedure("E_TASKS_ALL_CALENDAR");
    ASSERT_NE(procedure, nullptr);
    database.Exec(CSchemaSource::MakeAlterText(*procedure, "BEGIN " + rows + " END"));
}

} // namespace

TEST(DbCalendarNotesTasks, TasksOfTheRangeAndOverdueOnesOnToday)
{
    // Today is fixed inside the requested week. The task due on 2 November lies outside the range,
    // so it can appear just by being moved to 16 December.
    eventtest::ScopedClock now(2026, 12, 16);
    UserDatabase database;
    const int tasks = database.FolderOfType(6);
    const struct {
        const char* due;
        const char* completed;
    } rows[] = {
        {"'2026-12-15 00:00:00'", "NULL"},                  // due in the week
        {"'2026-11-02 00:00:00'", "NULL"},                  // overdue
        {"'2026-12-17 00:00:00'", "'2026-12-10 00:00:00'"}, // completed
        {"NULL", "NULL"},                                   // no date
        {"'2027-02-01 00:00:00'", "NULL"},                  // later
    };
    int uid = 9001;
    for (const auto& r : rows) {
        TaskRow task;
        // Uids follow the table order, 9001 to 9005, and the expected lists below rely on that.
        // 9004 and 9005 are expected in none of the cases.
        task.uid = uid++;
        task.folder = tasks;
        task.due = r.due;
        task.completed = r.completed;
        for (const std::string& statement : dbtest::TaskStatements(task))
            database.Exec(statement);
    }
    const struct {
        bool overdueOnToday;
        int includeCompleted;
        std::vector<int> uids;
    } cases[] = {
        {true, 1, {9001, 9002, 9003}},
        {false, 1, {9001, 9003}},
        {true, 0, {9001, 9002}},
    };
    for (const auto& c : cases) {
        // The option must be in force while the reader runs, so this object has to stay in scope
        // until after ReadTasks. With it off, 9002 drops out; 9001 stays because its own due date
        // is in the week.
        ScopedCoreOptions options([&](CCoreOptions& o) { o.overdueTasksOnToday = c.overdueOnToday; });
        std::vector<SeenTask> seen;
        CDbEnumItemsParams request = CalendarRequest(database.FolderOfType(9), 9, seen);
        // With 0 the completed task 9003 is left out although its due date is in the range.
        request.m_taskOption = c.includeCompleted;
        ASSERT_EQ(ReadTasks(database, request), 0);
        std::vector<int> uids;
        for (const SeenTask& task : seen)
            uids.push_back(task.uid);
        // Sorting keeps the check independent of the order in which the reader reports tasks.
        std::sort(uids.begin(), uids.end());
        EXPECT_EQ(uids, c.uids) << c.overdueOnToday << c.includeCompleted;
    }
}

TEST(DbCalendarNotesTasks, TaskRowsMapToTasks)
{
    UserDatabase database;
    // Output variables keep their values from one SUSPEND to the next, so each row sets just what
    // differs and must reset what it doesn't want to inherit. Row 2 clears DT_START for that
    // reason, and row 3 clears DT_COMPLETED or it would count as completed too.
    FixTaskRows(database,
                // start without due date
                "UID = 1; DT_START = '2026-12-14'; SUSPEND; UID = 2; DT_START = NULL;"
                // completed whatever status and percentage say
                " DT_DUE = '2026-12-15'; DT_COMPLETED = '2026-12-15'; STATUS = 1; PERCENTAGE = 20; SUSPEND;"
                // a recurring task split off its series
                " UID = 3; DT_COMPLETED = NULL; STATUS = 1; RECUR_FLAGS = 4352; RECUR_SPAN = 1;"
                " RECUR_START = '2026-12-15'; FLAG_RECUREXCEPTION = 1; SUSPEND;"
                // the bound option comes back as the percentage
                " UID = 4; RECUR_FLAGS = 0; FLAG_RECUREXCEPTION = 0; PERCENTAGE = CONSTRAINTS_SHOW_OVERDUE_TODAY;"
                " SUSPEND;");
    for (bool overdueOnToday : {true, false}) {
        ScopedCoreOptions options([&](CCoreOptions& o) { o.overdueTasksOnToday = overdueOnToday; });
        std::vector<SeenTask> seen;
        CDbEnumItemsParams request = CalendarRequest(database.FolderOfType(9), 9, seen);
        ASSERT_EQ(ReadTasks(database, request), 0);
        ASSERT_EQ(seen.size(), 4u);
        // A start date without a due date is dropped: row 1 has DT_START set, yet the task reports
        // neither date.
        EXPECT_EQ(seen[0].due, "<null>");
        EXPECT_EQ(seen[0].start, "<none>");
        // DT_COMPLETED wins over the stored columns: status 1 and 20 percent come out as 2 and
        // 100.
        EXPECT_EQ(seen[1].status, 2);
        EXPECT_EQ(seen[1].percent, 100);
        EXPECT_NE(seen[1].state & itemstate::kTaskCompleted, 0u);
        // Comparing the masked value with both bits requires both flags, where a test against zero
        // would pass with one.
        EXPECT_EQ(seen[2].state & (itemstate::kRecurring | itemstate::kTaskRecurrenceException),
                  itemstate::kRecurring | itemstate::kTaskRecurrenceException);
        // Shows that the core option reaches the procedure as parameter value 1 or 0.
        EXPECT_EQ(seen[3].percent, overdueOnToday ? 1 : 0);
    }
}

TEST(DbCalendarNotesTasks, TheEntryMustBeOfTheReadersKind)
{
    UserDatabase database;
    std::vector<SeenTask> seen;
    const struct {
        int uid;
        int type;
        int index;
    } cases[] = {{database.FolderOfType(9), 8, 0}, {0, 9, 0}, {database.FolderOfType(9), 9, 1}};
    for (const auto& c : cases) {
        CDbEnumItemsParams request = CalendarRequest(c.uid, c.type, seen);
        request.m_currentFolder = c.index;
        EXPECT_EQ(ReadTasks(database, request), QRVN_E_INVALID_DATA) << c.uid << " " << c.type << " " << c.index;
    }
}

TEST(DbCalendarNotesTasks, NotesDatedInTheRange)
{
    UserDatabase database;
    const int notes = database.FolderOfType(5);
    int uid = 9001;
    for (const char* date : {"'2026-12-15 00:00:00'", "'2026-12-30 00:00:00'", "NULL"}) {
        database.Exec("INSERT INTO BASE (UID, OBJ, FLAG_LOCKED, FLAG_ACCESS, SZ_USER_OWNER) VALUES (" +
                      std::to_string(uid) + ", 5, 0, 0, 'DBA')");
        database.Exec("INSERT INTO FOLDERCONTENT (UIDFOLDER, UID) VALUES (" + std::to_string(notes) + ", " +
                      std::to_string(uid) + ")");
        // The increment belongs in the last of the three statements, since all of them must use
        // the same uid for one note.
        database.Exec("INSERT INTO NOTES (UID, SZ_NAME, DT_START) VALUES (" + std::to_string(uid++) + ", 'N', " +
                      date + ")");
    }
    std::vector<SeenTask> seen;
    CDbEnumItemsParams request = CalendarRequest(database.FolderOfType(8), 8, seen);
    database.InTransaction([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_E_NOTES_ALL_CALENDAR(db, tr, &request); },
                           true, TransactionMode::ReadNoWait);
    // The note of 30 December and the undated one are left out, which leaves 9001.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].uid, 9001);
    EXPECT_EQ(seen[0].due, "2026-12-15 00:00:00");
}

TEST(DbCalendarNotesTasks, TheRangeReadsTheEventFoldersAndTheLastTasksEntry)
{
    UserDatabase database({"BOB"});
    // BOB's calendar-tasks entry first, DBA's last: only DBA's tasks are read.
    const int bobTasks = int(database.QueryInt("SELECT MIN(UID) FROM FOLDERS WHERE SZ_USER_OWNER = 'BOB' AND FTYPE = 6"));
    const int bobEntry = int(database.QueryInt("SELECT MIN(UID) FROM FOLDERS WHERE SZ_USER_OWNER = 'BOB' AND FTYPE = 9"));
    int uid = 9001;
    // BOB's task becomes 9001 and DBA's 9002, so the uid in the result tells whose folder was
    // read.
    for (int folder : {bobTasks, database.FolderOfType(6)}) {
        TaskRow task;
        task.uid = uid++;
        task.owner = folder == bobTasks ? "BOB" : "DBA";
        task.folder = folder;
        task.due = "'2026-12-15 00:00:00'";
        for (const std::string& statement : dbtest::TaskStatements(task))
            database.Exec(statement);
    }
    dbtest::EventRow event;
    event.uid = 9101;
    event.folder = database.FolderOfType(3);
    event.start = "2026-12-15 08:00:00";
    event.end = "2026-12-15 09:00:00";
    event.zone = dbtest::BytesOf(eventtest::UtcZone());
    for (const std::string& statement : dbtest::EventStatements(event))
        database.Exec(statement);

    std::vector<SeenTask> seen;
    CDbEnumItemsParams request = CalendarRequest(bobEntry, 9, seen);
    CFolderInfoEx calendar;
    calendar.m_uid = database.FolderOfType(3);
    calendar.m_folderType = 3;
    request.m_folders.Add(calendar);
    CFolderInfoEx ownTasks;
    ownTasks.m_uid = database.FolderOfType(9);
    ownTasks.m_folderType = 9;
    request.m_folders.Add(ownTasks);
    // The group text lists the event folder's uid followed by a comma; the two type 9 entries are
    // not in it.
    EXPECT_EQ(MakeEventGroupText(request), CString(std::to_string(calendar.m_uid).c_str()) + u",");
    database.InTransaction([&](CDbDataBase* db, CDbTransaction* tr) { DbEnumCalendarRange(db, tr, &request); }, true,
                           TransactionMode::ReadNoWait);
    std::vector<int> uids;
    for (const SeenTask& row : seen)
        uids.push_back(row.uid);
    // Not sorted on purpose: the event has to be reported before the task.
    EXPECT_EQ(uids, (std::vector<int>{9101, 9002}));
    // The range reader leaves the index on the tasks entry it used, the last of the three folders.
    EXPECT_EQ(request.m_currentFolder, 2);
}
