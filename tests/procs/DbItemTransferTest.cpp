/*
 * Checks batch moves through DbExec_M_ITEM and batch copies through DbExec_C_ITEM2. A request
 * carries one record per item, and the writer puts each outcome into its record, so Write returns
 * 0 even when single items are refused. The first two tests replace the stored procedure with a
 * stub whose answer follows from the item's uid, to check how answers become result codes. The
 * others use no stub and compare the rows a transfer leaves behind.
 */
#include "core/dates/FileTimes.h"
#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesProgram.h"
#include "items/CEventObj.h"
#include "procs/DbItemTransfer.h"
#include "procs/DbScriptsItemSave.h"
#include "support/items/EventTestSupport.h"
#include "procs/WriterTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using writertest::WriterDatabase;

// The stubs subtract this base from the uid to get their answer: item 10005 is answered with 5.
// The SQL texts in this file repeat 10000 as a literal, so both must change together.
constexpr int kFirstRowItem = 10000;
// The stub body works with these names: it reads UID and DT_FROM, and sets HRESULT and
// DT_MODIFIED.
constexpr const char* kMoveHeader = "(UIDFSRC INTEGER, UIDFOLDER INTEGER, UID_CATEGORY INTEGER, UID INTEGER, "
                                    "OBJ INTEGER, FLAGS INTEGER, DT_FROM TIMESTAMP) "
                                    "RETURNS (HRESULT INTEGER, DT_MODIFIED TIMESTAMP)";
// Unlike a move, a copy takes the occurrence date in DT_INSTANCE and returns UIDR, which ends up
// as the record's newUid.
constexpr const char* kCopyHeader = "(UIDFOLDER INTEGER, UID_CATEGORY INTEGER, UID INTEGER, OBJ INTEGER, "
                                    "DT_INSTANCE TIMESTAMP, GUID GUID250) "
                                    "RETURNS (HRESULT INTEGER, UIDR INTEGER, DT_MODIFIED TIMESTAMP)";

// Events written straight into the tables, so that their identifiers say what a stub answers for them.
void AddRowEvents(WriterDatabase& database, int first, int count)
{
    // The range excludes its end: first 10000 with count 12 gives items 10000 to 10011.
    for (int uid = first; uid < first + count; ++uid) {
        dbtest::EventRow row;
        row.uid = uid;
        row.folder = database.FolderOfType(3);
        row.start = "2030-03-10 10:00:00";
        row.end = "2030-03-10 11:00:00";
        row.zone = dbtest::BytesOf(eventtest::UtcZone());
        // One row description yields several statements, run in the order they are returned.
        for (const std::string& statement : dbtest::EventStatements(row))
            database.Exec(statement);
    }
}

// The modification time is left unset, which means "no known time" to the move. Tests that want
// the staleness check fill in record.modified themselves.
tagTRANSFER_ITEM_INFO Record(int uid, int source, int target)
{
    tagTRANSFER_ITEM_INFO record;
    record.uid = uid;
    record.kind = 3;
    record.sourceFolderUid = source;
    record.targetFolderUid = target;
    return record;
}

} // namespace

TEST(DbItemTransfer, EachMoveAnswerBecomesItsRecordsResult)
{
    eventtest::ScopedZone zone("Etc/UTC");
    WriterDatabase database;
    AddRowEvents(database, kFirstRowItem, 12);
    // The stub answers the last digits of the item's identifier; item 10010 tells whether DT_FROM is NULL.
    database.StubProcedure("M_ITEM", kMoveHeader,
                           "BEGIN IF (UID >= 10010) THEN HRESULT = IIF(DT_FROM IS NULL, 0, 4); "
                           "ELSE HRESULT = UID - 10000; DT_MODIFIED = '2030-05-05 12:00:00'; END");
    // Several answers share one code: 1 and 9 both mean gone, 3 and 5 both mean changed elsewhere,
    // and 4, 6 and 7 are all invalid data.
    const struct {
        int answer;
        HRESULT expected;
    } cases[] = {
        {0, 0}, {1, QRVN_E_ITEM_GONE}, {2, QRVN_E_ITEM_DELETED}, {3, QRVN_E_ITEM_CHANGED_ELSEWHERE},
        {4, QRVN_E_INVALID_DATA}, {5, QRVN_E_ITEM_CHANGED_ELSEWHERE}, {6, QRVN_E_INVALID_DATA}, {7, QRVN_E_INVALID_DATA},
        {9, QRVN_E_ITEM_GONE},
    };
    const int folder = database.FolderOfType(3);
    CDbTransferItemsParams request;
    for (const auto& c : cases)
        request.m_items.Add(Record(kFirstRowItem + c.answer, folder, folder));
    request.m_items.Add(Record(10010, folder, folder)); // no known time
    // Item 10011 differs from 10010 just in having a known time. The stub answers 4 when DT_FROM
    // holds a value, so invalid data is the wanted result here and proves that the time was sent.
    tagTRANSFER_ITEM_INFO known = Record(10011, folder, folder);
    known.modified = DateTimeToFileTime(COleDateTime(2030, 1, 1, 0, 0, 0));
    request.m_items.Add(known);
    testsupport::CapturedAppLog log;
    ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_M_ITEM(db, tr, &request); }), 0);
    // Runs on past the loop: the nine cases fill records 0 to 8, then record 9 is item 10010 and
    // record 10 is item 10011. The checks must keep the order in which the records were added.
    int i = 0;
    for (const auto& c : cases)
        EXPECT_EQ(request.m_items[i++].result, c.expected) << c.answer;
    // A successful move overwrites the record's time with the one the procedure returned.
    EXPECT_EQ(eventtest::Text(FileTimeToDateTime(request.m_items[0].modified)), "2030-05-05 12:00:00");
    EXPECT_EQ(request.m_items[i++].result, 0);                  // DT_FROM NULL
    EXPECT_EQ(request.m_items[i++].result, QRVN_E_INVALID_DATA); // DT_FROM sent
    // Answers 1 and 9 give the same result code, so the number logged after the code is what tells
    // them apart.
    EXPECT_TRUE(log.Contains("0x800405c0 9")) << log.Text();
    EXPECT_EQ(database.Count("LOCKS"), 0);
}

TEST(DbItemTransfer, CopyAnswersFourAndFiveAreInvalidData)
{
    WriterDatabase database;
    AddRowEvents(database, kFirstRowItem, 6);
    database.StubProcedure("C_ITEM2", kCopyHeader,
                           "BEGIN HRESULT = UID - 10000; UIDR = 77; DT_MODIFIED = '2030-05-05 12:00:00'; END");
    const int folder = database.FolderOfType(3);
    CDbTransferItemsParams request;
    request.m_copy = 1;
    // Answer 3 is read differently here: a copy reports the item as gone, where a move reports it
    // as changed elsewhere. The two translations cannot be merged.
    for (int answer : {0, 4, 5, 3})
        request.m_items.Add(Record(kFirstRowItem + answer, folder, folder));
    ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_C_ITEM2(db, tr, &request); }), 0);
    EXPECT_EQ(request.m_items[0].result, 0);
    EXPECT_EQ(request.m_items[0].newUid, 77);
    EXPECT_EQ(request.m_items[1].result, QRVN_E_INVALID_DATA);
    EXPECT_EQ(request.m_items[2].result, QRVN_E_INVALID_DATA);
    EXPECT_EQ(request.m_items[3].result, QRVN_E_ITEM_GONE);
}

TEST(DbItemTransfer, AMoveIntoTheDeletedItemsMarksTheItemAndOneOutOfThemClearsTheMark)
{
    eventtest::ScopedZone zone("Etc/UTC");
    WriterDatabase database;
    CEventObj event = writertest::TimedEvent(database, COleDateTime(2030, 3, 10, 10, 0, 0),
                                             COleDateTime(2030, 3, 10, 11, 0, 0));
    // Inserted through the real writer, so that the event object carries the uid and modification
    // time that the move below needs.
    ASSERT_EQ(writertest::InsertEvent(database, event), 0);
    const std::string uid = std::to_string(event.GetUid());
    const int calendar = database.FolderOfType(3);
    const int deletedItems = database.FolderOfType(2);
    const int contacts = database.FolderOfType(4);

    CDbTransferItemsParams request;
    request.m_moveFlags = 1;
    request.m_items.Add(Record(event.GetUid(), calendar, deletedItems));
    // The event's own stamp counts as current, so the staleness check lets this move pass.
    request.m_items[0].modified = event.GetModified();
    ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_M_ITEM(db, tr, &request); }), 0);
    EXPECT_EQ(request.m_items[0].result, 0);
    EXPECT_EQ(database.Count("BASE WHERE SZ_USER_DELETED = 'DBA' AND UID = " + uid), 1);
    EXPECT_EQ(database.Count("FOLDERCONTENT WHERE UIDFOLDER = " + std::to_string(deletedItems) + " AND UID = " + uid),
              1);
    FILETIME stored{};
    ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_BASE(db, tr, event.GetUid(), stored); }),
              0);
    // Compared in ticks, finer than the text form, because the returned time has to work as the
    // known time of a following move. A rounded value could look like a change made elsewhere.
    EXPECT_EQ(platform::FileTimeToTicks(request.m_items[0].modified), platform::FileTimeToTicks(stored));

    // The cases run in this order on one and the same event. The first three are refused and must
    // leave it in the deleted items. The fourth moves it back to the calendar, which is why the
    // fifth, naming the same source folder, no longer finds it there. Reordering them changes the
    // expected codes.
    const struct {
        int source;
        int target;
        FILETIME known;
        HRESULT expected;
    } cases[] = {
        {deletedItems, contacts, FILETIME{}, QRVN_E_INVALID_DATA},                                   // wrong kind
        {deletedItems, calendar, DateTimeToFileTime(COleDateTime(2020, 1, 1, 0, 0, 0)), QRVN_E_ITEM_CHANGED_ELSEWHERE},
        {calendar, calendar, FILETIME{}, QRVN_E_ITEM_DELETED}, // deleted since the caller saw it in the calendar
        {deletedItems, calendar, stored, 0},
        {deletedItems, calendar, FILETIME{}, QRVN_E_ITEM_CHANGED_ELSEWHERE}, // no longer where the caller saw it
    };
    for (const auto& c : cases) {
        // A fresh request for each case, so that no result or time from an earlier move carries
        // over.
        CDbTransferItemsParams back;
        back.m_moveFlags = 1;
        back.m_items.Add(Record(event.GetUid(), c.source, c.target));
        back.m_items[0].modified = c.known;
        ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_M_ITEM(db, tr, &back); }), 0);
        EXPECT_EQ(back.m_items[0].result, c.expected) << c.target;
    }
    // The mark has to be NULL again after the move back, which also shows that the refused fifth
    // case did not set it.
    EXPECT_EQ(database.Count("BASE WHERE SZ_USER_DELETED IS NULL AND UID = " + uid), 1);
    // Two moves succeeded, one into the deleted items and one out of them, yet one row with action
    // 'T' is expected.
    EXPECT_EQ(database.Count("LOG WHERE SZ_ACTION = 'T' AND UID = " + uid), 1);
}

TEST(DbItemTransfer, ACopyOfThreeItemsSkipsTheOneLockedElsewhere)
{
    WriterDatabase database({"BOB"});
    CEventObj events[3];
    for (int i = 0; i < 3; ++i) {
        events[i].Copy(writertest::TimedEvent(database, COleDateTime(2030, 3, 10 + i, 10, 0, 0),
                                              COleDateTime(2030, 3, 10 + i, 11, 0, 0)));
        events[i].GetCategories().Add(writertest::kCategoryWork);
        ASSERT_EQ(writertest::InsertEvent(database, events[i]), 0);
    }
    // The lock sits on the middle item, so the third record also shows that the batch goes on
    // after a refusal.
    database.Exec("INSERT INTO LOCKS (UID, OBJ, SZ_USER_MODIFIED) VALUES (" + std::to_string(events[1].GetUid()) +
                  ", 3, 'BOB')");
    const int calendar = database.FolderOfType(3);
    CDbTransferItemsParams request;
    request.m_copy = 1;
    for (const CEventObj& event : events)
        request.m_items.Add(Record(event.GetUid(), calendar, calendar));
    // Names a further category for this record alone. Its copy should end up with two, the one
    // taken over from the source and this one, while the first copy keeps just its own.
    request.m_items[2].categoryUid = writertest::kCategoryHome;
    ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_C_ITEM2(db, tr, &request); }), 0);
    // A copy reports the foreign lock as missing permission, not as QRVN_E_RECORD_BUSY, the code
    // DbExec_I_LOCK gives for it. No new item is made, so newUid stays 0.
    EXPECT_EQ(request.m_items[1].result, QRVN_E_NO_MODIFY_PERMISSION);
    EXPECT_EQ(request.m_items[1].newUid, 0);
    for (int i : {0, 2}) {
        const tagTRANSFER_ITEM_INFO& record = request.m_items[i];
        ASSERT_EQ(record.result, 0) << i;
        const std::string copy = std::to_string(record.newUid);
        EXPECT_NE(record.newUid, record.uid);
        // The join finds a row only if copy and source agree in start and name, so a count of 1
        // checks both at once.
        EXPECT_EQ(database.Count("EVENTS E JOIN EVENTS S ON S.DT_START = E.DT_START AND S.SZ_NAME = E.SZ_NAME "
                                 "WHERE E.UID = " + copy + " AND S.UID = " + std::to_string(record.uid)),
                  1);
        // The copy needs a GUID of its own; with the source's GUID the join would find no row and
        // the count would be 0.
        EXPECT_EQ(database.Count("BASE B JOIN BASE S ON S.GUID <> B.GUID WHERE B.UID = " + copy +
                                 " AND S.UID = " + std::to_string(record.uid)),
                  1);
        EXPECT_EQ(database.Count("CATEGORIES WHERE UID_CATEGORY = 7001 AND UID = " + copy), 1);
    }
    EXPECT_EQ(database.Count("CATEGORIES WHERE UID = " + std::to_string(request.m_items[2].newUid)), 2);
    // Three originals and two copies. A half-made copy of the locked item would raise the number.
    EXPECT_EQ(database.Count("BASE"), 5);
    // Filtered by user because BOB's lock is still there. The session must have released the ones
    // it took for the copies.
    EXPECT_EQ(database.Count("LOCKS WHERE SZ_USER_MODIFIED = 'DBA'"), 0);
}

TEST(DbItemTransfer, ACopyOfAnOccurrenceIsASingleEventOfThatDay)
{
    eventtest::ScopedZone zone("Etc/UTC");
    WriterDatabase database;
    AddRowEvents(database, kFirstRowItem, 1);
    // Turns the plain event into a daily series from 10 March by setting its recurrence columns
    // directly.
    database.Exec("UPDATE EVENTS SET RECUR_FLAGS = 1, RECUR_SPAN = 1, RECUR_START = '2030-03-10 10:00:00' "
                  "WHERE UID = 10000");
    // An exception to the series: the occurrence of 12 March at 10:00 is moved to 15:00 and
    // renamed. The name carries its own SQL quotes, since the next argument is a bare NULL.
    database.Exec(dbtest::OccurrenceStatement({10000, "2030-03-12 10:00:00", 0, 0, "2030-03-12 15:00:00",
                                               "2030-03-12 16:00:00", "'Moved'", "NULL",
                                               dbtest::BytesOf(eventtest::UtcZone())}));
    const int calendar = database.FolderOfType(3);
    CDbTransferItemsParams request;
    request.m_copy = 1;
    // 11 March has no exception row, so its data must come from the series; 12 March must come
    // from the exception.
    for (int day : {11, 12}) {
        tagTRANSFER_ITEM_INFO record = Record(10000, calendar, calendar);
        record.hasInstance = 1;
        // An occurrence is identified by its original start in the series. For the moved one this
        // is still 10:00, not 15:00.
        record.instanceDate = COleDateTime(2030, 3, day, 10, 0, 0);
        request.m_items.Add(record);
    }
    ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_C_ITEM2(db, tr, &request); }), 0);
    ASSERT_EQ(request.m_items[0].result, 0);
    ASSERT_EQ(request.m_items[1].result, 0);
    // Queries by the new uid on each call. The final 3 matches the number of columns selected.
    const auto row = [&](int i) {
        return database.QueryRows("SELECT DT_START, SZ_NAME, RECUR_FLAGS FROM EVENTS WHERE UID = " +
                                      std::to_string(request.m_items[i].newUid),
                                  3);
    };
    ASSERT_EQ(row(0).size(), 1u);
    // The engine's text form takes 20 characters up to the seconds; the cut drops whatever
    // follows.
    EXPECT_EQ(row(0)[0][0].substr(0, 20), "11-MAR-2030 10:00:00");
    // Recurrence flags of 0 make the copy a single event, although its source is a series.
    EXPECT_EQ(row(0)[0][2], "0");
    EXPECT_EQ(row(1)[0][0].substr(0, 20), "12-MAR-2030 15:00:00");
    EXPECT_EQ(row(1)[0][1], "Moved");
}

// A copied occurrence keeps its wall-clock time in the series' zone when a change to or from daylight time
// lies between the series' first occurrence and it: the copy moves by whole days there, not in UTC.
TEST(DbItemTransfer, ACopiedOccurrenceKeepsItsWallClockTimeAcrossADaylightSavingChange)
{
    WriterDatabase database;
    const int calendar = database.FolderOfType(3);
    // Each series: one hour from 10:00 in its zone every day; the occurrence copied is at 10:00 too.
    const struct {
        const char* what;
        const char* zoneId;
        const char* firstStartUtc;
        const char* firstEndUtc;
        const char* firstLocal;
        int instanceMonth;
        int instanceDay;
        const char* copyStartUtc;
    } cases[] = {
        {"Berlin, before the change in March", "Europe/Berlin", "2030-03-20 09:00:00", "2030-03-20 10:00:00",
         "2030-03-20 10:00:00", 3, 27, "2030-03-27 09:00:00"},
        {"Berlin, across the change in March", "Europe/Berlin", "2030-03-20 09:00:00", "2030-03-20 10:00:00",
         "2030-03-20 10:00:00", 4, 3, "2030-04-03 08:00:00"},
        {"Berlin, across the change in October", "Europe/Berlin", "2030-10-16 08:00:00", "2030-10-16 09:00:00",
         "2030-10-16 10:00:00", 11, 6, "2030-11-06 09:00:00"},
        {"Sydney, across the change in April", "Australia/Sydney", "2030-03-19 23:00:00", "2030-03-20 00:00:00",
         "2030-03-20 10:00:00", 4, 10, "2030-04-10 00:00:00"},
        {"Sydney, across the change in October", "Australia/Sydney", "2030-09-25 00:00:00", "2030-09-25 01:00:00",
         "2030-09-25 10:00:00", 10, 9, "2030-10-08 23:00:00"},
    };
    int uid = kFirstRowItem;
    for (const auto& c : cases) {
        dbtest::EventRow row;
        // Raised before use, so each case has its own series, from 10001 on, and they can share
        // one calendar.
        row.uid = ++uid;
        row.folder = calendar;
        row.start = c.firstStartUtc;
        row.end = c.firstEndUtc;
        row.recurFlags = 1;
        row.recurSpan = 1;
        // Quoted here because this field goes into the SQL as it stands, while start and end are
        // given without quotes.
        row.recurStart = std::string("'") + c.firstLocal + "'";
        row.zone = dbtest::BytesOf(eventtest::Zone(c.zoneId, u"Series zone"));
        for (const std::string& statement : dbtest::EventStatements(row))
            database.Exec(statement);
        CDbTransferItemsParams request;
        request.m_copy = 1;
        tagTRANSFER_ITEM_INFO record = Record(row.uid, calendar, calendar);
        record.hasInstance = 1;
        // The occurrence is named by its local time in the series' zone, 10:00 in each case, and
        // not by its UTC time.
        record.instanceDate = COleDateTime(2030, c.instanceMonth, c.instanceDay, 10, 0, 0);
        request.m_items.Add(record);
        ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_C_ITEM2(db, tr, &request); }), 0)
            << c.what;
        ASSERT_EQ(request.m_items[0].result, 0) << c.what;
        const std::string copy = std::to_string(request.m_items[0].newUid);
        // One count checks three things: the copy is no series, it starts at the expected UTC
        // time, and it still lasts an hour. The message adds the start actually stored, since a
        // bare count would not show it.
        EXPECT_EQ(database.Count(std::string("EVENTS WHERE RECUR_FLAGS = 0 AND DT_START = '") + c.copyStartUtc +
                                 "' AND DT_END = DATEADD(60 MINUTE TO DT_START) AND UID = " + copy),
                  1)
            << c.what << ": " << database.QueryRows("SELECT DT_START FROM EVENTS WHERE UID = " + copy, 1)[0][0];
    }
}
