/*
 * Checks the loading of a single note or task for editing, and the reading of attachments and
 * links for an event series and for one of its occurrences. Each test fills a fresh database with
 * plain SQL, runs the loaders inside a transaction and then inspects the object they filled.
 * AddNoteAndTask supplies the shared rows, and LoadNote turns the outcome of a note load into a
 * code. The loaders need the item's UID and current user set beforehand, so the tests set both
 * before the transaction starts.
 */
#include "core/dates/FileTimes.h"
#include "core/log/ResultCodesProgram.h"
#include "items/CEventObj.h"
#include "items/CLoadItemParams.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "procs/DbItemAttachments.h"
#include "procs/DbNoteTaskForEdit.h"
#include "procs/ReaderTestSupport.h"
#include "support/ScopedCoreOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using readertest::UserDatabase;

// The attachment and link statements further down spell 9001 and 9003 as literals, so a change
// here must be repeated in that SQL.
constexpr int kNote = 9001;
constexpr int kTask = 9002;
constexpr int kEvent = 9003;

// Builds both items by direct SQL so that the loaders are tested without the writers. BOB owns the
// note, which is why callers construct the database with that user. The modified time 2026-12-10
// 10:00 is what the known-time cases compare against, so moving it can turn their expectations
// round.
void AddNoteAndTask(UserDatabase& database)
{
    database.Exec("INSERT INTO BASE (UID, OBJ, FLAG_LOCKED, FLAG_ACCESS, SZ_USER_OWNER, DT_MODIFIED) VALUES (" +
                  std::to_string(kNote) + ", 5, 0, 0, 'BOB', '2026-12-10 10:00:00')");
    database.Exec("INSERT INTO FOLDERCONTENT (UIDFOLDER, UID) VALUES (" + std::to_string(database.FolderOfType(5)) +
                  ", " + std::to_string(kNote) + ")");
    database.Exec("INSERT INTO NOTES (UID, SZ_NAME, DT_START) VALUES (" + std::to_string(kNote) +
                  ", 'Note', '2026-12-15 00:00:00')");
    dbtest::TaskRow task;
    task.uid = kTask;
    task.folder = database.FolderOfType(6);
    // The value carries its own SQL quotes, unlike the plain start and end texts of the event row
    // used later.
    task.due = "'2026-12-20 00:00:00'";
    for (const std::string& statement : dbtest::TaskStatements(task))
        database.Exec(statement);
}

// Loads the note and returns the result code, 0 for success. A null request means that the caller
// knows no earlier state of the note.
HRESULT LoadNote(UserDatabase& database, CNoteObj& note, const CLoadItemParams* request)
{
    HRESULT code = 0;
    database.InTransaction(
        [&](CDbDataBase* db, CDbTransaction* tr) {
            // The outcome becomes a code inside the lambda, so a failed load still lets the lambda
            // end normally and the test can examine the note afterwards.
            code = dbtest::CodeOf([&] { DbLoadNoteForEdit(db, tr, note, request); });
        },
        true, TransactionMode::ReadNoWait);
    return code;
}

} // namespace

// UID 4711 is never inserted. The load must fail and still leave its marks on the object, because
// a caller holding the item learns from the flags that it has gone. Note and task are checked
// separately since each has its own loader.
TEST(DbNoteTaskForEdit, AMissingItemIsMarkedDeletedAndNotFound)
{
    UserDatabase database;
    CNoteObj note;
    note.SetUid(4711);
    note.SetCurrentUser(u"DBA");
    EXPECT_EQ(LoadNote(database, note, nullptr), QRVN_E_ITEM_GONE);
    EXPECT_EQ(note.GetLoadFlags() & 0x8000u, 0x8000u);
    EXPECT_TRUE(note.HasStateFlags(itemstate::kDeleted));
    CTaskObj task(4711);
    task.SetCurrentUser(u"DBA");
    HRESULT code = 0;
    database.InTransaction([&](CDbDataBase* db, CDbTransaction* tr) {
        code = dbtest::CodeOf([&] { DbLoadTaskForEdit(db, tr, task, nullptr); });
    });
    EXPECT_EQ(code, QRVN_E_ITEM_GONE);
    EXPECT_TRUE(task.HasStateFlags(itemstate::kDeleted));
}

// The request carries the modified time the caller already knows. 1 December lies before the
// stored 10 December, so the note counts as changed; 20 December lies after it, so it does not.
// The gaps are more than a week wide, so the local zone's offset from UTC cannot alter either
// result.
TEST(DbNoteTaskForEdit, AnOlderKnownTimeMarksTheNoteChangedAndTheOwnerIsListedOnce)
{
    UserDatabase database({"BOB"});
    AddNoteAndTask(database);
    const struct {
        COleDateTime known; // local; the stored time is 2026-12-10 10:00 UTC
        bool changed;
    } cases[] = {
        {COleDateTime(2026, 12, 1, 0, 0, 0), true},
        {COleDateTime(2026, 12, 20, 0, 0, 0), false},
        {COleDateTime(), false}, // no known time
    };
    for (const auto& c : cases) {
        CNoteObj note;
        note.SetUid(kNote);
        note.SetCurrentUser(u"DBA");
        CLoadItemParams request;
        // A zero date leaves both request values at their defaults, which is the case without a
        // known time.
        if (c.known.m_dt != 0) {
            const FILETIME known = DateTimeToFileTime(c.known);
            // The 64-bit file time travels as two 32-bit halves, low half first. A half above
            // 0x7fffffff becomes a negative int but keeps its bits, so the halves must be joined
            // again as unsigned values.
            request.m_value1 = int(known.dwLowDateTime);
            request.m_value2 = int(known.dwHighDateTime);
        }
        ASSERT_EQ(LoadNote(database, note, &request), 0);
        EXPECT_EQ(note.HasLoadFlags(0x4000000), c.changed) << c.known.m_dt;
        // BOB is known only as the owner in BASE, and one entry is expected for him: neither a
        // missing nor a doubled one.
        EXPECT_EQ(note.GetUsers().GetSize(), 1);
        EXPECT_TRUE(note.HasUser(u"BOB"));
        EXPECT_EQ(note.GetStoredName(), CString(u"Note"));
        // The note is loaded for DBA while its row names BOB as owner, so the owner flag must stay
        // clear.
        EXPECT_FALSE(note.HasLoadFlags(itemload::kOwner));
    }
}

// The stored reminder has no snooze span, so the loader has to fill one in. Running with 15 and
// then 40 minutes shows that the value follows the option and is not a constant that happens to
// match.
TEST(DbNoteTaskForEdit, ATaskReminderWithoutSnoozeSpanTakesTheDefault)
{
    UserDatabase database({"BOB"});
    AddNoteAndTask(database);
    database.Exec(dbtest::ReminderStatement(kTask, 6, "DBA", "2026-12-19 09:00:00"));
    for (int minutes : {15, 40}) {
        ScopedCoreOptions options([&](CCoreOptions& o) { o.defaultSnoozeMinutes = minutes; });
        CTaskObj task(kTask);
        task.SetCurrentUser(u"DBA");
        database.InTransaction([&](CDbDataBase* db, CDbTransaction* tr) { DbLoadTaskForEdit(db, tr, task, nullptr); },
                               true, TransactionMode::ReadNoWait);
        EXPECT_TRUE(task.IsReminderOn());
        EXPECT_FALSE(task.IsSnoozed());
        // A span is held as a fraction of a day, and 40 minutes is 40/1440 = 0.02777..., which has
        // no exact binary form; hence the tolerance.
        EXPECT_NEAR(task.GetSnoozeSpan().GetTotalMinutes(), minutes, 1e-6);
        EXPECT_EQ(task.GetRealReminderTime(), COleDateTime(2026, 12, 19, 9, 0, 0));
    }
}

// Reads the same event three ways: as the series, as an occurrence with stored changes, and as an
// occurrence without them. Attachment 501 belongs to the series and is marked deleted for 22
// December, 502 is added for that day only, and the link to the note is treated like 501.
TEST(DbNoteTaskForEdit, AttachmentsAndLinksOfTheSeriesAndOfAnOccurrence)
{
    UserDatabase database({"BOB"});
    AddNoteAndTask(database);
    dbtest::EventRow event;
    event.uid = kEvent;
    event.folder = database.FolderOfType(3);
    event.start = "2026-12-15 08:00:00";
    event.end = "2026-12-15 09:00:00";
    event.zone.assign(172, 0);
    for (const std::string& statement : dbtest::EventStatements(event))
        database.Exec(statement);
    for (int uid : {501, 502})
        database.Exec("INSERT INTO ATTACHMENTS (UID, NAME, SIZEI, DT_CREATED, DT_MODIFIED, SZ_USER_CREATED, "
                      "SZ_USER_MODIFIED) VALUES (" +
                      std::to_string(uid) + ", 'file" + std::to_string(uid) +
                      ".txt', 10, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, 'DBA', 'DBA')");
    // The quotes are part of the value because it is spliced into the statements. The moment must
    // equal the instance date given to the occurrence below, or its rows would not be found.
    const char* instance = "'2026-12-22 09:00:00'";
    for (const std::string& statement : std::vector<std::string>{"INSERT INTO ATTACHMENTCONTENT (ID, UID, DT_INSTANCE, UID_ATTACH, FLAG_DELETED) VALUES (1, 9003, "
                   "NULL, 501, 0)",
                   std::string("INSERT INTO ATTACHMENTCONTENT (ID, UID, DT_INSTANCE, UID_ATTACH, FLAG_DELETED) VALUES "
                               "(2, 9003, ") + instance + ", 501, 1)",
                   std::string("INSERT INTO ATTACHMENTCONTENT (ID, UID, DT_INSTANCE, UID_ATTACH, FLAG_DELETED) VALUES "
                               "(3, 9003, ") + instance + ", 502, 0)",
                   "INSERT INTO LINKEDITEMS (ID, UID, DT_INSTANCE, UIDR, FLAG_DELETED) VALUES (1, 9003, NULL, 9001, 0)",
                   std::string("INSERT INTO LINKEDITEMS (ID, UID, DT_INSTANCE, UIDR, FLAG_DELETED) VALUES (2, 9003, ") +
                       instance + ", 9001, 1)"})
        database.Exec(statement);

    CEventObj series(kEvent);
    CEventInstance stored;
    stored.SetInstanceDate(COleDateTime(2026, 12, 22, 9, 0, 0));
    stored.SetChangeFlags(exceptionchange::kStored);
    // The copy keeps the same date and loses only kStored, so any difference in the results comes
    // from that flag.
    CEventInstance unstored(stored);
    unstored.ClearChangeFlags(exceptionchange::kStored);
    database.InTransaction(
        [&](CDbDataBase* db, CDbTransaction* tr) {
            // A null occurrence selects the series' own rows, those with DT_INSTANCE NULL; the
            // results land in the series object. With an occurrence they land in that occurrence
            // instead.
            DbExec_E_ATTACHMENTS(db, tr, series, nullptr);
            DbExec_E_LINKEDITEMS(db, tr, series, nullptr);
            DbExec_E_ATTACHMENTS(db, tr, series, &stored);
            DbExec_E_LINKEDITEMS(db, tr, series, &stored);
            DbExec_E_ATTACHMENTS(db, tr, series, &unstored);
            DbExec_E_LINKEDITEMS(db, tr, series, &unstored);
        },
        true, TransactionMode::ReadNoWait);
    // Only 501 may appear here. A second entry would mean that the row of 22 December had leaked
    // into the series.
    ASSERT_EQ(series.GetAttachments().GetSize(), 1);
    EXPECT_EQ(series.GetAttachments()[0].m_uid, 501);
    EXPECT_EQ(series.GetAttachments()[0].m_name, CString(u"file501.txt"));
    EXPECT_TRUE(series.HasStateFlags(itemstate::kHasAttachments));
    ASSERT_EQ(series.GetLinkedItems().GetSize(), 1);
    // Kind 5 is the OBJ value in the BASE row of note 9001, the link's target.
    EXPECT_EQ(series.GetLinkedItems()[0].m_linkedKind, 5);
    EXPECT_TRUE(series.HasStateFlags(itemstate::kHasLinkedItems));
    // The occurrence: the series' attachment hidden, its own added; the series' link hidden.
    ASSERT_EQ(stored.GetAttachments().GetSize(), 2);
    EXPECT_EQ(stored.GetAttachments()[0].m_uid, 501);
    EXPECT_EQ(stored.GetAttachments()[0].m_state, attachstate::kHiddenInOccurrence);
    EXPECT_EQ(stored.GetAttachments()[1].m_uid, 502);
    EXPECT_EQ(stored.GetAttachments()[1].m_occurrenceFlags, 1);
    ASSERT_EQ(stored.GetLinkedItems().GetSize(), 1);
    EXPECT_EQ(stored.GetLinkedItems()[0].m_state, linkstate::kHiddenInOccurrence);
    // Matching rows exist for this date, yet nothing is read, since the occurrence is not flagged
    // as stored.
    EXPECT_EQ(unstored.GetAttachments().GetSize(), 0);
    EXPECT_EQ(unstored.GetLinkedItems().GetSize(), 0);

    // A note without attachments or links has neither flag, whatever it carried.
    CNoteObj note;
    note.SetUid(kNote);
    note.SetCurrentUser(u"DBA");
    // Both flags are set in advance, so the load has to clear them; a fresh note would pass even
    // if the loader ignored them.
    note.SetStateFlags(itemstate::kHasAttachments | itemstate::kHasLinkedItems);
    ASSERT_EQ(LoadNote(database, note, nullptr), 0);
    EXPECT_FALSE(note.HasStateFlags(itemstate::kHasAttachments | itemstate::kHasLinkedItems));
}

// Notes stored as plain text without rich text (a sync stores tasks so) are read as the item's notes;
// with rich text the plain text comes beside it.
TEST(DbNoteTaskForEdit, NotesStoredAsPlainTextOnlyAreReadAsTheItemsNotes)
{
    UserDatabase database({"BOB"});
    AddNoteAndTask(database);
    // Only NOTES_TB is filled for the two items, so the text has to arrive through GetNotesText
    // while the rich text stays empty.
    database.Exec("UPDATE NOTES SET NOTES_TB = 'Milk and bread' WHERE UID = " + std::to_string(kNote));
    database.Exec("UPDATE TASKS SET NOTES_TB = 'Call back' WHERE UID = " + std::to_string(kTask));
    CNoteObj note;
    note.SetUid(kNote);
    note.SetCurrentUser(u"DBA");
    ASSERT_EQ(LoadNote(database, note, nullptr), 0);
    EXPECT_EQ(note.GetNotesText(), CString(u"Milk and bread"));
    EXPECT_TRUE(note.GetNotesRtf().IsEmpty());
    CTaskObj task(kTask);
    task.SetCurrentUser(u"DBA");
    HRESULT code = 0;
    database.InTransaction([&](CDbDataBase* db, CDbTransaction* tr) {
        code = dbtest::CodeOf([&] { DbLoadTaskForEdit(db, tr, task, nullptr); });
    });
    ASSERT_EQ(code, 0);
    EXPECT_EQ(task.GetNotesText(), CString(u"Call back"));
    EXPECT_TRUE(task.GetNotesRtf().IsEmpty());
}
