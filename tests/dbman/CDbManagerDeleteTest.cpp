// Deleting, moving and transferring items, on databases made by the program's creation code; what the
// database holds afterwards decides.
#include "dbman/CDbManager.h"

#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesProgram.h"
#include "items/CContactObj.h"
#include "items/CDbTransferItemsParams.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "core/dates/RecurrenceFlags.h"
#include "support/db/ItemRows.h"
#include "items/ItemFlags.h"
#include "platform/dates/Clock.h"
#include "procs/DbScriptsItemSave.h"
#include "dbman/ItemSession.h"

#include <gtest/gtest.h>

using namespace sessiontest;

namespace {

// Saves a new note in the session's default note folder and returns it with the uid the save gave
// it. The checks are EXPECT because ASSERT can't stand in a function that returns a value; after a
// failed save the caller therefore goes on, perhaps with uid 0.
CNoteObj StoredNote(ItemSession& session)
{
    CNoteObj note;
    note.SetCurrentUser(u"DBA");
    note.SetFolderUid(session.DefaultFolder(itemkind::kNote));
    note.SetName(u"Groceries");
    EXPECT_EQ(session.manager.SaveNote(note, 0, 0), 0);
    EXPECT_NE(note.GetUid(), 0);
    return note;
}

// Saves a task due on the given day, as a one-off or as a series that starts on that day and has
// no end date set. The series repeats at three-day steps: due 10 March 2030, its next occurrence
// is 13 March, which the test of single occurrences relies on.
CTaskObj StoredTask(ItemSession& session, const COleDateTime& due, bool recurring)
{
    CTaskObj task;
    task.SetCurrentUser(u"DBA");
    task.SetFolderUid(session.DefaultFolder(itemkind::kTask));
    task.SetName(u"Water the plants");
    task.SetDueDate(due);
    if (recurring)
        task.SetRecurrence(recur::kDaily | recur::kIntervalForm, 1, 3, 0, 0, due, COleDateTime());
    EXPECT_EQ(session.manager.SaveTask(task, 0, 0), 0);
    return task;
}

// Reads the mark from the item's BASE row, so a purged item gives false just as an undeleted one
// does. A test that must tell the two apart counts the BASE rows as well.
bool IsDeletedInDatabase(ItemSession& session, int uid)
{
    return session.Query("SELECT COUNT(*) FROM BASE WHERE SZ_USER_DELETED IS NOT NULL AND UID = " +
                         std::to_string(uid)) == 1;
}

// Runs the move in a write transaction of its own, so that the rows can be queried as committed
// once it returns. Folder uid 0 leaves it to the manager to find the deleted-items folder; a
// failure inside comes back as the result code.
HRESULT MoveToDeletedItems(ItemSession& session, int folderUid, CBaseObj& item)
{
    return RunDbTransaction(
        session.manager.GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) { session.manager.MoveToDeletedItemsIn(tr, folderUid, item); }, __FILE__, __LINE__);
}

// Purges by uid and kind in a write transaction of its own. The tests expect the same result code
// for both values of passThrough, since either way the failure ends up as the transaction's
// result.
HRESULT Purge(ItemSession& session, int uid, int kind, BOOL passThrough)
{
    return RunDbTransaction(
        session.manager.GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) { session.manager.PurgeItemIn(tr, uid, kind, passThrough); }, __FILE__, __LINE__);
}

} // namespace

TEST(DbManagerDelete, AnItemMovesIntoTheDeletedItems)
{
    SessionEnvironment env;
    ItemSession session(env);
    const int deletedItems = session.DeletedItemsFolder();
    // With uid 0 here the folder comparisons below would prove nothing.
    ASSERT_NE(deletedItems, 0);
    // Twice: an item moved in does not stand in the way of the next.
    for (int round = 0; round < 2; ++round) {
        CNoteObj note = StoredNote(session);
        // Taken before the move, which updates the note object itself. The later comparison allows
        // equality, as the clock may not have advanced between the save and the move.
        const FILETIME before = note.GetModified();
        ASSERT_EQ(MoveToDeletedItems(session, 0, note), 0) << env.Log();
        EXPECT_EQ(session.StoredFolder(note.GetUid()), deletedItems);
        // The caller's object has to follow the database: folder, deleted state and modification
        // time are checked on it without loading the note again.
        EXPECT_EQ(note.GetFolderUid(), deletedItems);
        EXPECT_TRUE(note.HasStateFlags(itemstate::kDeleted));
        EXPECT_GE(platform::FileTimeToTicks(note.GetModified()), platform::FileTimeToTicks(before));
        EXPECT_EQ(session.Query("SELECT COUNT(*) FROM BASE WHERE SZ_USER_DELETED IS NOT NULL AND UID = " +
                                std::to_string(note.GetUid())),
                  1);
        EXPECT_EQ(session.Count("LOCKS", note.GetUid()), 0);
    }
}

TEST(DbManagerDelete, WithoutADeletedItemsFolderNothingMoves)
{
    SessionEnvironment env;
    ItemSession session(env);
    CNoteObj note = StoredNote(session);
    const int notes = note.GetFolderUid();
    // A folder that is not a deleted-items folder is refused, as is a missing one.
    for (const int named : {notes, 987654}) {
        // The same note serves both refusals and the one after them, so a refused move must leave
        // the stored folder and the object's state as they were.
        EXPECT_EQ(MoveToDeletedItems(session, named, note), QRVN_E_DB_INTEGRITY) << named;
        EXPECT_EQ(session.StoredFolder(note.GetUid()), notes);
        EXPECT_FALSE(note.HasStateFlags(itemstate::kDeleted));
    }
    // A tree without the deleted-items folder.
    const int deletedItems = session.DeletedItemsFolder();
    ASSERT_NE(deletedItems, 0);
    // Folder uid 0 makes the manager look for the folder itself; once it is out of the session's
    // tree there is nothing to find, and the move has to fail rather than pick another folder.
    CDbTreeFolderElem* parent = session.tree.FindByUid(deletedItems)->GetParent();
    ASSERT_TRUE(parent->DeleteChild(deletedItems));
    EXPECT_EQ(MoveToDeletedItems(session, 0, note), QRVN_E_DB_INTEGRITY);
    EXPECT_EQ(session.StoredFolder(note.GetUid()), notes);
    EXPECT_FALSE(note.HasStateFlags(itemstate::kDeleted));
}

TEST(DbManagerDelete, PurgingRemovesTheItemWhereverItIs)
{
    SessionEnvironment env;
    ItemSession session(env);
    // One note in its folder, one already in the deleted items; both ways of letting a failure out.
    for (const bool inDeletedItems : {false, true}) {
        for (const BOOL passThrough : {TRUE, FALSE}) {
            // A new note for each of the four combinations, since the purge takes the rows of the
            // previous one away.
            CNoteObj note = StoredNote(session);
            if (inDeletedItems) {
                ASSERT_EQ(MoveToDeletedItems(session, 0, note), 0);
            }
            EXPECT_EQ(Purge(session, note.GetUid(), itemkind::kNote, passThrough), 0) << env.Log();
            EXPECT_EQ(session.Count("BASE", note.GetUid()), 0);
            EXPECT_EQ(session.Count("NOTES", note.GetUid()), 0);
            EXPECT_EQ(session.Count("FOLDERCONTENT", note.GetUid()), 0);
            EXPECT_EQ(session.Count("LOCKS", note.GetUid()), 0);
        }
    }
}

TEST(DbManagerDelete, PurgingAnItemThatIsGoneFailsWithoutALockLeft)
{
    SessionEnvironment env;
    ItemSession session(env);
    for (const BOOL passThrough : {TRUE, FALSE}) {
        // No item has this uid in the new database. The lock is counted separately because it is
        // kept by uid in a table of its own, where a row could stay behind without an item.
        EXPECT_EQ(Purge(session, 424242, itemkind::kNote, passThrough), QRVN_E_ITEM_GONE);
        EXPECT_EQ(session.Count("LOCKS", 424242), 0);
    }
}

// The caller keeps its transaction and commits it after a refused removal: the lock the purge took
// must not be committed with it.
TEST(DbManagerDelete, APurgeRefusedInATransactionTheCallerCommitsLeavesNoLock)
{
    SessionEnvironment env;
    ItemSession session(env);
    CNoteObj note = StoredNote(session);
    // The removal is refused below the lock: the item's row cannot go while a row refers to it.
    Exec(session.manager.GetConnection(), {"CREATE TABLE TEST_HOLDS (UID INTEGER REFERENCES BASE (UID))",
                                           "INSERT INTO TEST_HOLDS VALUES (" + std::to_string(note.GetUid()) + ")"});
    // Starts at 0, so the check for a nonzero code further down also proves that the purge threw.
    HRESULT refused = 0;
    ASSERT_EQ(RunDbTransaction(
                  session.manager.GetConnection(), TransactionMode::WriteWait,
                  [&](CDbTransaction& tr) {
                      // The exception is caught inside the transaction's function, so
                      // RunDbTransaction sees a normal return and commits. Let out, it would end
                      // the transaction as failed, and a lock left by the purge would go
                      // unnoticed.
                      try {
                          session.manager.PurgeItemIn(tr, note.GetUid(), itemkind::kNote, FALSE);
                      } catch (CDbStatus* status) {
                          refused = status->GetCode();
                          // The status is thrown as a pointer, so whoever catches it and doesn't
                          // pass it on has to delete it.
                          delete status;
                      }
                  },
                  __FILE__, __LINE__),
              0)
        << env.Log();
    EXPECT_NE(refused, 0);
    EXPECT_EQ(session.Count("BASE", note.GetUid()), 1);
    EXPECT_EQ(session.Count("LOCKS", note.GetUid()), 0);
}

TEST(DbManagerDelete, ContactsAndNotesGoIntoTheDeletedItemsOrForGood)
{
    SessionEnvironment env;
    ItemSession session(env);
    for (const BOOL forGood : {FALSE, TRUE}) {
        CContactObj contact;
        contact.SetCurrentUser(u"DBA");
        contact.SetFolderUid(session.DefaultFolder(itemkind::kContact));
        contact.SetFieldText(contactslot::kLastName, u"Miller");
        ASSERT_EQ(session.manager.SaveContact(contact, 0, 0), 0);
        CNoteObj note = StoredNote(session);
        ASSERT_EQ(session.manager.DeleteContact(contact, forGood), 0) << env.Log();
        ASSERT_EQ(session.manager.DeleteNote(note, forGood), 0) << env.Log();
        for (CBaseObj* item : std::initializer_list<CBaseObj*>{&contact, &note}) {
            // Both ways of deleting set the deleted state on the object; the gone flag is what
            // tells a removed item from one that lies in the deleted items.
            EXPECT_TRUE(item->HasStateFlags(itemstate::kDeleted));
            EXPECT_EQ(item->HasLoadFlags(itemload::kGone), bool(forGood));
            EXPECT_EQ(session.Count("BASE", item->GetUid()), forGood ? 0 : 1);
            if (!forGood) {
                EXPECT_EQ(session.StoredFolder(item->GetUid()), session.DeletedItemsFolder());
                EXPECT_TRUE(IsDeletedInDatabase(session, item->GetUid()));
            }
        }
    }
}

TEST(DbManagerDelete, AnItemMovedOutOfTheDeletedItemsIsNoLongerDeleted)
{
    SessionEnvironment env;
    ItemSession session(env);
    CNoteObj note = StoredNote(session);
    const int notes = note.GetFolderUid();
    // The note is deleted first so that the move back has both marks to clear, the state on the
    // object and the user in the BASE row.
    ASSERT_EQ(session.manager.DeleteNote(note, FALSE), 0);
    ASSERT_TRUE(IsDeletedInDatabase(session, note.GetUid()));
    ASSERT_EQ(session.manager.MoveItemToFolder(notes, note, 0, 0), 0) << env.Log();
    EXPECT_EQ(session.StoredFolder(note.GetUid()), notes);
    EXPECT_EQ(note.GetFolderUid(), notes);
    EXPECT_FALSE(note.HasStateFlags(itemstate::kDeleted));
    EXPECT_FALSE(IsDeletedInDatabase(session, note.GetUid()));
    // A refused move changes nothing: a folder that does not exist.
    EXPECT_NE(session.manager.MoveItemToFolder(987654, note, 0, 0), 0);
    EXPECT_EQ(session.StoredFolder(note.GetUid()), notes);
    EXPECT_EQ(note.GetFolderUid(), notes);
}

TEST(DbManagerDelete, TasksGoWholeOrOneOccurrenceAtATime)
{
    SessionEnvironment env;
    ItemSession session(env);
    const COleDateTime due(2030, 3, 10, 0, 0, 0);
    // A whole task, into the deleted items and for good.
    for (const BOOL forGood : {FALSE, TRUE}) {
        CTaskObj task = StoredTask(session, due, false);
        // FALSE asks for the whole task, so the occurrence date is left empty.
        ASSERT_EQ(session.manager.DeleteTask(task, COleDateTime(), FALSE, forGood), 0) << env.Log();
        EXPECT_EQ(session.Count("BASE", task.GetUid()), forGood ? 0 : 1);
        EXPECT_TRUE(task.HasStateFlags(itemstate::kDeleted));
    }
    // One occurrence of a series: the series goes on from its next occurrence, under its own identity.
    CTaskObj series = StoredTask(session, due, true);
    const int uid = series.GetUid();
    const CString guid = series.GetGuid();
    // TRUE asks for the one occurrence on the given date, here the first. The series keeps its uid
    // and guid, and its due date moves from 10 to 13 March.
    ASSERT_EQ(session.manager.DeleteTask(series, due, TRUE, FALSE), 0) << env.Log();
    EXPECT_EQ(series.GetUid(), uid);
    EXPECT_EQ(series.GetGuid(), guid);
    EXPECT_EQ(series.GetDueDate(), COleDateTime(2030, 3, 13, 0, 0, 0));
    EXPECT_EQ(session.Query("SELECT COUNT(*) FROM TASKS WHERE DT_DUE = '2030-03-13' AND UID = " + std::to_string(uid)),
              1);
    // One row is the task moved to the deleted items in the loop, the other the series; the task
    // deleted for good has none. A separate task stored for the deleted occurrence would make it
    // three.
    EXPECT_EQ(session.Query("SELECT COUNT(*) FROM TASKS"), 2); // the deleted one-off is not stored
    EXPECT_FALSE(IsDeletedInDatabase(session, uid));
    // The one occurrence of a task that does not recur is the whole task.
    CTaskObj single = StoredTask(session, due, false);
    // The same arguments as for the series, but with no next occurrence to go on to, the task
    // itself is marked as deleted.
    ASSERT_EQ(session.manager.DeleteTask(single, due, TRUE, FALSE), 0) << env.Log();
    EXPECT_TRUE(IsDeletedInDatabase(session, single.GetUid()));
}

TEST(DbManagerDelete, CopiedEventsGetTheirRemindersComputed)
{
    SessionEnvironment env;
    ItemSession session(env);
    const int calendar = session.DefaultFolder(itemkind::kEvent);
    dbtest::EventRow event;
    event.uid = 9001;
    event.folder = calendar;
    event.start = "2030-03-10 09:00:00";
    event.end = "2030-03-10 10:00:00";
    event.zone.assign(172, 0);
    event.zone[4] = 'U';
    Exec(session.manager.GetConnection(), dbtest::EventStatements(event));
    // The span counts in days: 0.25 is six hours, so the reminder of an event starting at 09:00
    // falls at 03:00. The copy must arrive at this same time.
    Exec(session.manager.GetConnection(),
         {"INSERT INTO EVENT_REMINDER_VALUES (UID, SZ_USER, REMINDER_SPAN) VALUES (9001, 'DBA', 0.25)",
          dbtest::ReminderStatement(9001, itemkind::kEvent, "DBA", "2030-03-10 03:00:00")});
    // The counterpart without a reminder: its copy must not gain one.
    CContactObj contact;
    contact.SetCurrentUser(u"DBA");
    contact.SetFolderUid(session.DefaultFolder(itemkind::kContact));
    ASSERT_EQ(session.manager.SaveContact(contact, 0, 0), 0);

    // Copies one item into the folder it is already in and returns the copy's uid. Result and new
    // uid are read from the request's own list, where the manager writes them; the overall code
    // and the entry's result are checked separately.
    const auto copy = [&](int uid, int kind, int folder) {
        CDbTransferItemsParams request;
        request.m_copy = 1;
        tagTRANSFER_ITEM_INFO entry;
        entry.sourceFolderUid = folder;
        entry.targetFolderUid = folder;
        entry.uid = uid;
        entry.kind = kind;
        request.m_items.Add(entry);
        EXPECT_EQ(session.manager.TransferItems(request), 0) << env.Log();
        EXPECT_EQ(request.m_items[0].result, 0);
        EXPECT_NE(request.m_items[0].newUid, 0);
        return request.m_items[0].newUid;
    };
    const int copied = copy(9001, itemkind::kEvent, calendar);
    // The copy's reminder has its time, not the zero date the copy starts with.
    EXPECT_EQ(session.Query("SELECT COUNT(*) FROM REMINDERS WHERE DT_REMINDER_REAL = '2030-03-10 03:00:00' AND UID = " +
                            std::to_string(copied)),
              1)
        << QueryText(session.manager.GetConnection(),
                     "SELECT CAST(MAX(DT_REMINDER_REAL) AS VARCHAR(30)) FROM REMINDERS WHERE UID = " +
                         std::to_string(copied));
    const int copiedContact = copy(contact.GetUid(), itemkind::kContact, contact.GetFolderUid());
    EXPECT_EQ(session.Count("CONTACTS", copiedContact), 1);
    EXPECT_EQ(session.Count("REMINDERS", copiedContact), 0);
}
