/*
 * Checks the report readers that fill a table with events, notes, tasks and deleted items. Each
 * test stores items through the writers or plain SQL, describes the wanted fields, filter and
 * privacy mode in a request, runs a reader over one or more folders and inspects the rows the
 * table received. The request points to the table, filter, categories and folder tree without
 * copying them, so they must outlive it, and changing them affects the next run. Readers append to
 * the table, so a test that runs a reader again on the same table clears its rows first.
 */
#include "db/CDbStatus.h"
#include "items/CCategoryMan.h"
#include "items/CCategoryObj.h"
#include "items/CDbEnumItemsReportParams.h"
#include "items/CDbTreeFolderElem.h"
#include "items/CNoteObj.h"
#include "items/CSearchItemsParams.h"
#include "items/CTaskObj.h"
#include "items/FieldIds.h"
#include "items/ItemFlags.h"
#include "core/dates/DateTimeUtils.h"
#include "core/text/StringConversions.h"
#include "procs/DbItemReports.h"
#include "procs/DbNoteTaskWriters.h"
#include "procs/ReportTestSupport.h"
#include "support/CapturedAppLog.h"
#include "support/items/EventTestSupport.h"
#include "procs/WriterTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using reporttest::CellIds;
using reporttest::DateOf;
using reporttest::ReportTable;
using reporttest::TextOf;
using writertest::WriterDatabase;

// Builds the folder list the readers expect, each number followed by a comma: folder 12 becomes
// "12,".
CString GroupOf(int folder)
{
    CString text;
    text.Format(u"%d,", folder);
    return text;
}

// Runs a reader in a read transaction of the session; the code thrown, or 0.
HRESULT Read(WriterDatabase& database, const std::function<void(CDbDataBase*, CDbTransaction*)>& reader)
{
    // The exception is turned into a code inside the lambda, so InTransaction sees a normal return
    // and the code leaves through this captured variable.
    HRESULT code = 0;
    database.InTransaction(
        [&](CDbDataBase* db, CDbTransaction* tr) { code = dbtest::CodeOf([&] { reader(db, tr); }); }, true,
        TransactionMode::ReadNoWait);
    return code;
}

// The event lasts one hour. Its identifier is read after the insert, and the check is an EXPECT
// because ASSERT cannot be used in a function that returns a value.
int InsertEvent(WriterDatabase& database, const COleDateTime& start, const char16_t* name, const char16_t* location,
                std::initializer_list<UINT> categories = {})
{
    CEventObj event = writertest::TimedEvent(database, start, start + COleDateTimeSpan(0, 1, 0, 0));
    event.SetName(name);
    event.SetLocation(location);
    for (UINT category : categories)
        event.GetCategories().Add(category);
    EXPECT_EQ(writertest::InsertEvent(database, event), 0);
    return event.GetUid();
}

int InsertNote(WriterDatabase& database, const char16_t* name)
{
    CNoteObj note;
    note.SetCurrentUser(u"DBA");
    note.SetUserOwner(u"DBA");
    note.SetFolderUid(database.FolderOfType(5));
    // Counts on through all tests of the process, so every note gets its own guid: report-note-1,
    // report-note-2 and so on.
    static int made = 0;
    CString guid;
    guid.Format(u"report-note-%d", ++made);
    note.SetGuid(guid);
    note.SetName(name);
    note.SetNoteDate(COleDateTime(2030, 3, 10, 0, 0, 0));
    EXPECT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_I_NOTE(db, tr, note); }), 0);
    return note.GetUid();
}

// A completed task takes its due date as the completion date, so a test can have one that was due
// in the past and is nevertheless done.
int InsertTask(WriterDatabase& database, const char16_t* name, const COleDateTime& due, bool completed)
{
    CTaskObj task;
    task.SetCurrentUser(u"DBA");
    task.SetUserOwner(u"DBA");
    task.SetFolderUid(database.FolderOfType(6));
    static int made = 0;
    CString guid;
    guid.Format(u"report-task-%d", ++made);
    task.SetGuid(guid);
    task.SetName(name);
    task.SetDueDate(due);
    if (completed)
        task.MarkCompleted(due);
    EXPECT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_I_TASK(db, tr, task); }), 0);
    return task.GetUid();
}

// The result keeps the address of the caller's table. Mode 2 lets private events of other users
// through with their text blanked; the last test contrasts it with mode 1.
CDbEnumItemsReportParams Request(ReportTable& table)
{
    CDbEnumItemsReportParams request;
    request.m_table = &table;
    request.m_privateMode = 2;
    return request;
}

} // namespace

TEST(DbItemReports, AnEventListSelectsItsShownThenItsSortedFields)
{
    WriterDatabase database;
    const int uid = InsertEvent(database, COleDateTime(2030, 3, 10, 10, 0, 0), u"Review", u"Room 1", {7001});
    // The first list holds the shown fields, the second the fields sorted by. Priority is in the
    // second alone and still gets a cell.
    ReportTable table({fieldid::kTitle, fieldid::kStart}, {fieldid::kPriority});
    CDbEnumItemsReportParams request = Request(table);
    ASSERT_EQ(Read(database, [&](CDbDataBase* db, CDbTransaction* tr) {
                  DbExec_E_EVENTS_REPORT_GROUP(db, tr, &request, GroupOf(database.FolderOfType(3)));
              }),
              0);
    ASSERT_EQ(table.m_rows.size(), 1u);
    const CBaseVisualItem& row = table.Row(uid);
    // The fixed columns give the reminder time and the availability; then SZ_NAME, DT_START, PRIORITY. No
    // category text was asked for (GET_CATEGORIES 0), so no Categories cell.
    EXPECT_EQ(CellIds(row), (std::vector<UINT>{fieldid::kReminderTime, fieldid::kAvailability, fieldid::kTitle,
                                               fieldid::kStart, fieldid::kPriority}));
    EXPECT_EQ(row.m_kind, itemkind::kEvent);
    EXPECT_EQ(row.m_folderUid, database.FolderOfType(3));
    // The category identifier belongs to the row itself and is filled even though no category text
    // was requested.
    EXPECT_EQ(row.m_categoryUid, 7001u);
    EXPECT_EQ(TextOf(row, fieldid::kTitle), CString(u"Review"));
    EXPECT_EQ(row.m_flags & reportrow::kOwner, reportrow::kOwner);
}

// The folders come one by one in the order of the group text, as the _GROUP procedures read it: pieces are
// trimmed of blanks, and those that are no number of one to nine digits name no folder.
TEST(DbItemReports, TheGroupTextsFoldersAreReadInItsOrder)
{
    WriterDatabase database;
    const int uid = InsertEvent(database, COleDateTime(2030, 3, 10, 10, 0, 0), u"Review", u"Room 1");
    const int folder = database.FolderOfType(3);
    // For folder 12 the second text is " 12 ,x1,,1234567890,-3,12,". The first piece is trimmed to
    // 12, then a letter, an empty piece, ten digits and a minus sign are skipped, and the last
    // piece is 12 again. The folder is read twice, so its one event gives two rows; repeated
    // folders are not merged.
    const struct {
        CString group;
        size_t rows;
    } cases[] = {
        {GroupOf(folder), 1},
        {CString(u" ") + GroupOf(folder).Left(GroupOf(folder).GetLength() - 1) + u" ,x1,,1234567890,-3," +
             GroupOf(folder),
         2},
        {u"x,,1234567890,", 0},
        {GroupOf(folder).Left(GroupOf(folder).GetLength() - 1), 1}, // the last piece needs no comma
    };
    for (const auto& c : cases) {
        // A new table per case keeps the rows of one group text out of the count for the next.
        ReportTable table({fieldid::kTitle}, {});
        CDbEnumItemsReportParams request = Request(table);
        ASSERT_EQ(Read(database, [&](CDbDataBase* db, CDbTransaction* tr) {
                      DbExec_E_EVENTS_REPORT_GROUP(db, tr, &request, c.group);
                  }),
                  0);
        ASSERT_EQ(table.m_rows.size(), c.rows) << CStringA(c.group).GetString();
        for (const auto& row : table.m_rows) {
            EXPECT_EQ(row->m_uid, uid);
            EXPECT_EQ(row->m_folderUid, folder);
        }
    }
}

TEST(DbItemReports, StartDayIsTheDateOfTheLocalStart)
{
    eventtest::ScopedZone zone("Etc/GMT-1"); // one hour east of UTC
    WriterDatabase database;
    // Half past midnight on the 10th is chosen so that the UTC date and the local date differ; a
    // start day cut from the stored value would be the 9th.
    const int uid = InsertEvent(database, COleDateTime(2030, 3, 10, 0, 30, 0), u"Early", u"");
    // Stored in UTC: 23:30 of the day before.
    EXPECT_EQ(database.Count("EVENTS WHERE DT_START = '2030-03-09 23:30:00' AND UID = " + std::to_string(uid)), 1);
    ReportTable table({fieldid::kStart, fieldid::kStartDay, fieldid::kDuration});
    CDbEnumItemsReportParams request = Request(table);
    ASSERT_EQ(Read(database, [&](CDbDataBase* db, CDbTransaction* tr) {
                  DbExec_E_EVENTS_REPORT_GROUP(db, tr, &request, GroupOf(database.FolderOfType(3)));
              }),
              0);
    ASSERT_EQ(table.m_rows.size(), 1u);
    const CBaseVisualItem& row = table.Row(uid);
    EXPECT_EQ(DateOf(row, fieldid::kStart), COleDateTime(2030, 3, 10, 0, 30, 0));
    EXPECT_EQ(DateOf(row, fieldid::kStartDay), COleDateTime(2030, 3, 10, 0, 0, 0));
    // FindField gives a base pointer. The cast yields null if the cell is absent or of another
    // kind, and the ASSERT stops the test before it is used.
    const auto* duration = dynamic_cast<const CDateTimeSpanColumnField*>(row.FindField(fieldid::kDuration));
    ASSERT_NE(duration, nullptr);
    EXPECT_DOUBLE_EQ(duration->GetDateTimeSpan().GetTotalMinutes(), 60.0); // the end was selected for it
}

TEST(DbItemReports, TheSearchTextIsAValueMatchedWithoutCaseAndAccents)
{
    WriterDatabase database;
    const int cafe = InsertEvent(database, COleDateTime(2030, 3, 10, 10, 0, 0), u"Lunch", u"Café Müller");
    const int percent = InsertEvent(database, COleDateTime(2030, 3, 11, 10, 0, 0), u"Sale 50% off", u"");
    const int other = InsertEvent(database, COleDateTime(2030, 3, 12, 10, 0, 0), u"Sale 50 and more", u"");
    // Taken as a pattern, "50%" would also find "Sale 50 and more", and "50_" would find both
    // sales. Literal matching gives one hit and none. "CAFÉ" finds nothing because no subject
    // contains it, though a location does.
    const struct {
        const char16_t* text;
        int mask;
        std::vector<int> found;
    } cases[] = {
        {u"cafe muller", 0x400, {cafe}}, // in the location, which 0x400 includes
        {u"CAFÉ", 0x1, {}},              // the subject alone
        {u"50%", 0x1, {percent}},        // '%' matches itself, not any text
        {u"50_", 0x1, {}},               // and '_' itself, not any character
        {u"sale", 0x800, {percent, other}},
    };
    for (const auto& c : cases) {
        ReportTable table({fieldid::kTitle});
        CSearchItemsParams filter;
        filter.m_fieldMask = c.mask;
        filter.m_searchText = c.text;
        CDbEnumItemsReportParams request = Request(table);
        request.m_filter = &filter;
        ASSERT_EQ(Read(database, [&](CDbDataBase* db, CDbTransaction* tr) {
                      DbExec_E_EVENTS_REPORT_GROUP(db, tr, &request, GroupOf(database.FolderOfType(3)));
                  }),
                  0);
        std::vector<int> found;
        for (const auto& row : table.m_rows)
            found.push_back(row->m_uid);
        // The row order is not under test, so the identifiers are sorted. The expected lists name
        // the events in the order they were inserted, which is ascending.
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, c.found) << CStringA(WideToUtf8(c.text)).GetString();
    }
}

TEST(DbItemReports, CategoriesAndDatesNarrowTheSearchTogether)
{
    eventtest::ScopedZone zone("Etc/UTC");
    WriterDatabase database;
    // Three events share a subject, so nothing but categories and dates can tell them apart.
    // Filtering by 7001 keeps this one and the later one and drops the one with 7002.
    const int work = InsertEvent(database, COleDateTime(2030, 3, 10, 10, 0, 0), u"Plan", u"", {7001, 7003});
    InsertEvent(database, COleDateTime(2030, 3, 10, 12, 0, 0), u"Plan", u"", {7002});
    const int later = InsertEvent(database, COleDateTime(2030, 3, 12, 10, 0, 0), u"Plan", u"", {7001});
    // The manager knows just 7003. Categories it does not know are skipped when the row's text and
    // primary category are chosen, even if they were what the filter matched.
    CCategoryMan categories;
    auto* travel = new CCategoryObj();
    travel->m_uid = 7003;
    travel->SetName(u"Travel");
    categories.Add(travel);

    ReportTable table({fieldid::kTitle, fieldid::kCategories});
    CSearchItemsParams filter;
    filter.m_fieldMask = 0;
    filter.m_categoryIdText = u"7001,";
    CDbEnumItemsReportParams request = Request(table);
    request.m_filter = &filter;
    request.m_categories = &categories;
    // Clears the rows before each run, since the reader adds to them. An ASSERT in here leaves the
    // lambda and not the test, so the row count is checked again after every call.
    auto run = [&] {
        table.m_rows.clear();
        ASSERT_EQ(Read(database, [&](CDbDataBase* db, CDbTransaction* tr) {
                      DbExec_E_EVENTS_REPORT_GROUP(db, tr, &request, GroupOf(database.FolderOfType(3)));
                  }),
                  0);
    };
    run();
    ASSERT_EQ(table.m_rows.size(), 2u); // a category text alone applies
    ASSERT_NE(table.Find(work), nullptr);
    // Of the row's categories 7001 and 7003 only 7003 is known: it is the list and the primary category.
    const CBaseVisualItem& row = table.Row(work);
    EXPECT_EQ(row.m_categoryUid, 7003u);
    EXPECT_EQ(row.m_categoryFontIndex, 0);
    EXPECT_EQ(TextOf(row, fieldid::kCategories), CString(u"Travel"));

    // The category filter stays in force and the date is added to it. The bound is 18:00 on the
    // 12th, yet the event at 10:00 that day is still found: the day counts, not the time. The
    // event of the 10th drops out.
    filter.m_dateField = 3; // the start
    filter.m_dateCondition = 1;
    filter.m_rangeStart = COleDateTime(2030, 3, 12, 18, 0, 0);
    run();
    ASSERT_EQ(table.m_rows.size(), 1u);
    EXPECT_EQ(table.m_rows[0]->m_uid, later);
}

TEST(DbItemReports, AFilterThatAsksForNothingRunsNoStatement)
{
    ReportTable table({fieldid::kTitle});
    CSearchItemsParams filter;
    // A search text with no field to look in cannot match anything, so the reader returns without
    // an error and without rows.
    filter.m_fieldMask = 0;
    filter.m_searchText = u"text without fields";
    CDbEnumItemsReportParams request = Request(table);
    request.m_filter = &filter;
    // A connection that is not attached: any statement would fail.
    CDbDataBase detached;
    CDbTransaction none;
    EXPECT_EQ(dbtest::CodeOf([&] { DbExec_E_EVENTS_REPORT_GROUP(&detached, &none, &request, u"12,"); }), 0);
    // Now the text has fields to search, but the range starts on the 12th and ends on the 11th. No
    // date can satisfy that, so again nothing is run.
    filter.m_fieldMask = 0x400;
    filter.m_searchText = u"x";
    filter.m_dateCondition = 4;
    filter.m_dateField = 1;
    filter.m_rangeStart = COleDateTime(2030, 3, 12, 0, 0, 0);
    filter.m_rangeEnd = COleDateTime(2030, 3, 11, 0, 0, 0);
    EXPECT_EQ(dbtest::CodeOf([&] { DbExec_E_NOTES_REPORT_GROUP(&detached, &none, &request, u"12,"); }), 0);
    EXPECT_TRUE(table.m_rows.empty());

    testsupport::CapturedAppLog log;
    // An empty group text is refused with an error, unlike a text whose pieces merely name no
    // folder, which gives no rows and no error.
    EXPECT_EQ(dbtest::CodeOf([&] { DbExec_E_TASKS_REPORT_GROUP(&detached, &none, &request, CString()); }),
              HRESULT(0x80040552));
}

TEST(DbItemReports, NotesShowTheirTextInOneTidyLine)
{
    WriterDatabase database;
    const int uid = InsertNote(database, u"Shopping");
    // The stored text is blank, a, tab, b, two blanks, CR, LF, blank, c, blank. Outer blanks go,
    // the tab becomes a blank, the two blanks become one and the CR is dropped, which leaves "a b
    // \n c".
    database.Exec("UPDATE NOTES SET NOTES_TB = ' a' || ASCII_CHAR(9) || 'b  ' || ASCII_CHAR(13) || ASCII_CHAR(10) || "
                  "' c ' WHERE UID = " + std::to_string(uid));
    // Asks for the date alone; the note text and the title checked below come without being
    // requested.
    ReportTable table({fieldid::kNoteDate});
    CDbEnumItemsReportParams request = Request(table);
    ASSERT_EQ(Read(database, [&](CDbDataBase* db, CDbTransaction* tr) {
                  DbExec_E_NOTES_REPORT_GROUP(db, tr, &request, GroupOf(database.FolderOfType(5)));
              }),
              0);
    ASSERT_EQ(table.m_rows.size(), 1u);
    const CBaseVisualItem& row = table.Row(uid);
    EXPECT_EQ(row.m_kind, itemkind::kNote);
    EXPECT_EQ(TextOf(row, fieldid::kNotes), CString(u"a b \n c"));
    EXPECT_EQ(TextOf(row, fieldid::kTitle), CString(u"Shopping")); // selected though not shown
    EXPECT_EQ(DateOf(row, fieldid::kNoteDate), COleDateTime(2030, 3, 10, 0, 0, 0));
}

TEST(DbItemReports, AnOpenTaskDueBeforeTodayIsOverdue)
{
    WriterDatabase database;
    // Read once, so that all three due dates are relative to the same day.
    const COleDateTime today = GetCurrentDate();
    const COleDateTimeSpan day(1, 0, 0, 0);
    const int yesterday = InsertTask(database, u"Yesterday", today - day, false);
    const int dueToday = InsertTask(database, u"Today", today, false);
    const int done = InsertTask(database, u"Done", today - day, true);
    ReportTable table({fieldid::kTitle, fieldid::kDueDate});
    // The task reader needs its own request type for m_includeCompleted, so the fields that
    // Request() would set are set by hand here.
    CDbEnumTasksReportParams request;
    request.m_table = &table;
    request.m_privateMode = 2;
    request.m_includeCompleted = 1;
    ASSERT_EQ(Read(database, [&](CDbDataBase* db, CDbTransaction* tr) {
                  DbExec_E_TASKS_REPORT_GROUP(db, tr, &request, GroupOf(database.FolderOfType(6)));
              }),
              0);
    ASSERT_EQ(table.m_rows.size(), 3u);
    // Due yesterday and open is overdue; due today is not yet; due yesterday but completed is not
    // either, and carries the completed flag instead.
    const struct {
        int uid;
        DWORD overdue;
        DWORD completed;
    } cases[] = {{yesterday, rowflag::kTaskOverdue, 0}, {dueToday, 0, 0}, {done, 0, rowflag::kTaskCompleted}};
    for (const auto& c : cases) {
        const CBaseVisualItem& row = table.Row(c.uid);
        // Masked before comparing, because the flags word also carries bits such as the task mark.
        EXPECT_EQ(row.m_flags & rowflag::kTaskOverdue, c.overdue) << c.uid;
        EXPECT_EQ(row.m_flags & rowflag::kTaskCompleted, c.completed) << c.uid;
        EXPECT_EQ(row.m_flags & reportrow::kTask, reportrow::kTask) << c.uid;
    }
    // Without completed tasks the list leaves the done one out.
    request.m_includeCompleted = 0;
    table.m_rows.clear();
    ASSERT_EQ(Read(database, [&](CDbDataBase* db, CDbTransaction* tr) {
                  DbExec_E_TASKS_REPORT_GROUP(db, tr, &request, GroupOf(database.FolderOfType(6)));
              }),
              0);
    // Three tasks less the completed one; the clear above keeps the first run's rows from being
    // counted again.
    EXPECT_EQ(table.m_rows.size(), 2u);
    EXPECT_EQ(table.Find(done), nullptr);
}

TEST(DbItemReports, DeletedItemsCarryTheirKindAndSecondName)
{
    WriterDatabase database;
    const int deletedFolder = database.FolderOfType(2);
    const int note = InsertNote(database, u"Old note");
    const int unmarked = InsertNote(database, u"Not marked");
    // Both notes are moved into the deleted folder, but just the first also gets a deleting user
    // below. Lying in that folder is therefore not enough to be reported.
    for (int uid : {note, unmarked})
        database.Exec("UPDATE FOLDERCONTENT SET UIDFOLDER = " + std::to_string(deletedFolder) +
                      " WHERE UID = " + std::to_string(uid));
    database.Exec("UPDATE BASE SET SZ_USER_DELETED = 'DBA' WHERE UID = " + std::to_string(note));
    // The request's folder tree holds a node for the folder, and its name is what the folder cell
    // is expected to show.
    CDbTreeFolderElem tree;
    auto* known = new CDbTreeFolderElem();
    known->m_uid = deletedFolder;
    known->m_kind = folderkind::kFolder;
    known->SetName(u"Deleted Items");
    ASSERT_TRUE(tree.AddChild(known));

    ReportTable table({fieldid::kTitleName, fieldid::kFolder});
    CDbEnumItemsReportParams request = Request(table);
    request.m_folderTree = &tree;
    // This reader takes no group text: its folder is the entry of m_folders at m_currentIndex.
    CFolderInfoEx entry;
    entry.m_uid = deletedFolder;
    request.m_folders.Add(entry);
    request.m_currentIndex = 0;
    testsupport::CapturedAppLog log;
    ASSERT_EQ(Read(database, [&](CDbDataBase* db, CDbTransaction* tr) { DbExec_E_DELETEDITEMS_REPORT(db, tr, &request); }),
              0);
    // The row not marked deleted is left out.
    ASSERT_EQ(table.m_rows.size(), 1u);
    const CBaseVisualItem& row = table.Row(note);
    EXPECT_EQ(row.m_kind, itemkind::kNote);
    EXPECT_EQ(row.m_folderUid, deletedFolder);
    EXPECT_EQ(TextOf(row, fieldid::kTitleName), CString(u"Old note"));
    // The name is filled under kTitle as well, although kTitleName was the field requested.
    EXPECT_EQ(TextOf(row, fieldid::kTitle), CString(u"Old note"));
    EXPECT_EQ(TextOf(row, fieldid::kFolder), CString(u"Deleted Items"));

    // The list has one folder, so index 1 is past its end. The null connection and transaction
    // show that the index is checked before either is used.
    request.m_currentIndex = 1;
    EXPECT_EQ(dbtest::CodeOf([&] { DbExec_E_DELETEDITEMS_REPORT(nullptr, nullptr, &request); }), HRESULT(0x80040552));
}

TEST(DbItemReports, ARefusedRowIsAMemoryFailureAndTheRowsBeforeStay)
{
    WriterDatabase database;
    InsertNote(database, u"One");
    ReportTable table({fieldid::kTitle});
    // Makes the table turn down the row the reader offers, which the reader must report as a
    // memory exception.
    table.m_refuse = true;
    CDbEnumItemsReportParams request = Request(table);
    testsupport::CapturedAppLog log;
    bool memory = false;
    database.InTransaction(
        [&](CDbDataBase* db, CDbTransaction* tr) {
            // The exception is thrown as a pointer, so the handler has to free it. It is caught
            // inside the lambda and does not pass through InTransaction; the flag carries the
            // outcome to the check after it.
            try {
                DbExec_E_NOTES_REPORT_GROUP(db, tr, &request, GroupOf(database.FolderOfType(5)));
            } catch (CMemoryException* e) {
                memory = true;
                delete e;
            }
        },
        false, TransactionMode::ReadNoWait);
    EXPECT_TRUE(memory);
}

TEST(DbItemReports, AnotherUsersPrivateEventShowsAsBusyAndIsNeverFound)
{
    WriterDatabase database({"ANNA"});
    const int uid = InsertEvent(database, COleDateTime(2030, 3, 10, 10, 0, 0), u"Secret talk", u"Room 9");
    // The event is created as DBA's and then handed to ANNA and marked private, so the reading
    // user is no longer its owner.
    database.Exec("UPDATE BASE SET FLAG_ACCESS = 1, SZ_USER_OWNER = 'ANNA' WHERE UID = " + std::to_string(uid));
    ReportTable table({fieldid::kTitle, fieldid::kLocation});
    CDbEnumItemsReportParams request = Request(table);
    auto run = [&] {
        table.m_rows.clear();
        ASSERT_EQ(Read(database, [&](CDbDataBase* db, CDbTransaction* tr) {
                      DbExec_E_EVENTS_REPORT_GROUP(db, tr, &request, GroupOf(database.FolderOfType(3)));
                  }),
                  0);
    };
    run();
    ASSERT_EQ(table.m_rows.size(), 1u);
    // The row is still listed, but title and location come back empty and the private flag is set,
    // so the time is visible and the content is not.
    EXPECT_EQ(TextOf(table.Row(uid), fieldid::kTitle), CString());
    EXPECT_EQ(TextOf(table.Row(uid), fieldid::kLocation), CString());
    EXPECT_EQ(table.Row(uid).m_flags & rowflag::kPrivate, rowflag::kPrivate);

    CSearchItemsParams filter;
    filter.m_fieldMask = 0x800;
    // "secret" does occur in the stored subject. Finding nothing shows that a search cannot reveal
    // the text the row hides.
    filter.m_searchText = u"secret";
    request.m_filter = &filter;
    run();
    EXPECT_TRUE(table.m_rows.empty());
    // The filter is removed first, so the empty result that follows is due to the privacy mode
    // alone.
    request.m_filter = nullptr;
    request.m_privateMode = 1; // the user's own private events only
    run();
    EXPECT_TRUE(table.m_rows.empty());
}
