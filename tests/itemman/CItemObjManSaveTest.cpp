// Saving, loading, deleting and moving items through the item manager on real databases: what the
// objects look like after a failed save, the has-attachments flag, the reminder hand-over, the log
// lines, and the editors' delete of items somebody else changed meanwhile.
#include "itemman/CItemObjMan.h"

#include "core/dates/RecurrenceFlags.h"
#include "core/log/CLogMan.h"
#include "itemman/ItemManTestSupport.h"
#include "items/CContactObj.h"
#include "items/CDbTransferItemsParams.h"
#include "items/CEventObj.h"
#include "items/CEventObjInstance.h"
#include "items/CNewObjContainer.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "items/ItemFlags.h"
#include "support/items/EventTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace itemmantest;
using namespace sessiontest;

namespace {

// Gives an item the least it needs to be saved: user, owner, a matching default folder and a name.
// It stays unsaved, and callers may still change these values, as one test does with the folder.
template <class Item>
void MakeDbaItem(Item& item, CItemObjMan& manager, int kind, const char16_t* name)
{
    item.SetCurrentUser(u"DBA");
    item.SetUserOwner(u"DBA");
    item.AddUser(u"DBA");
    item.SetFolderUid(manager.GetFolderTreeStorage().GetDefaultFolderUid(kind));
    item.SetName(name);
}

// For a new attachment, m_name carries the path of the file to be read when the item is saved, so
// the file has to exist by then.
CAttachmentInfo NewAttachment(const CString& path)
{
    CAttachmentInfo attachment;
    attachment.m_state = attachstate::kNew;
    attachment.m_name = path;
    return attachment;
}

// Runs on the manager's own connection, so it sees the database just as the manager does after its
// last call.
long long Query(CItemObjMan& manager, const std::string& sql) { return QueryInt(manager.GetDbManager().GetConnection(), sql); }

// The table name goes into the statement as it is, so it can be any table with a UID column. Rows
// of other items are not counted.
long long Rows(CItemObjMan& manager, const std::string& table, int uid)
{
    return Query(manager, "SELECT COUNT(*) FROM " + table + " WHERE UID = " + std::to_string(uid));
}

// An unsaved series from 10:00 to 11:00 UTC on each day from 10 to 20 March 2030. The end is given
// as 23:59 so that the last day's occurrence lies within it.
CEventObj DailyEvent(CItemObjMan& manager)
{
    CEventObj event;
    MakeDbaItem(event, manager, itemkind::kEvent, u"Stand-up");
    const TIME_ZONE_INFORMATION zone = eventtest::UtcZone();
    EXPECT_TRUE(event.SetTimes(FALSE, COleDateTime(2030, 3, 10, 10, 0, 0), COleDateTime(2030, 3, 10, 11, 0, 0), &zone,
                               &zone, u"", u"", u"UTC", u"UTC"));
    eventtest::SetDaily(event, COleDateTime(2030, 3, 10, 10, 0, 0), 1, recur::kHasEnd,
                        COleDateTime(2030, 3, 20, 23, 59, 0));
    return event;
}

} // namespace

// A save that fails after the insert gave the item its identifier and stored its attachments leaves
// nothing in the database; the objects must not pretend otherwise, or the next save would update a row
// that does not exist and skip the attachments. Here the second item of the save is refused (its folder
// does not exist) after the first was written.
TEST(ItemObjManSave, AFailedSaveGivesTheItemsBackAsTheyWere)
{
    SessionEnvironment env;
    ItemManSession session(env);
    CItemObjMan& manager = session.item;
    const std::string file = env.Dir().File("plan.txt");
    std::ofstream(file) << "the plan";

    CTaskObj task;
    MakeDbaItem(task, manager, itemkind::kTask, u"Taxes");
    CTaskObj secondTask;
    MakeDbaItem(secondTask, manager, itemkind::kTask, u"Taxes, the rest");
    CEventObj event = DailyEvent(manager);
    CEventObj secondEvent = DailyEvent(manager);
    // Tasks and events are handled through their common base, so the same expectations hold for
    // the first and second item of both kinds of save.
    for (CBaseObj* item : std::initializer_list<CBaseObj*>{&task, &secondTask, &event, &secondEvent}) {
        item->GetAttachments().Add(NewAttachment(CString(file.c_str())));
        item->GetAttachments().Add(NewAttachment(CString(file.c_str())));
    }
    // The valid folders are kept because the same objects are saved again below, once the cause of
    // the failure is removed.
    const int taskFolder = secondTask.GetFolderUid();
    const int eventFolder = secondEvent.GetFolderUid();
    secondTask.SetFolderUid(987654);
    secondEvent.SetFolderUid(987654);

    // Both items of a pair go into one call, so refusing the second must also undo the first,
    // although nothing is wrong with it.
    EXPECT_NE(manager.SaveTask(task, 0, 0, &secondTask, 0, 0), 0) << env.Log();
    EXPECT_NE(manager.SaveEvent(event, COleDateTime(), FALSE, 0, 0, &secondEvent, 0, 0), 0) << env.Log();
    for (CBaseObj* item : std::initializer_list<CBaseObj*>{&task, &secondTask, &event, &secondEvent}) {
        EXPECT_EQ(item->GetUid(), 0) << CStringA(item->GetStoredName()).GetString();
        for (const CAttachmentInfo& attachment : item->GetAttachments()) {
            // Both the state and the identifier of an attachment have to go back: either one left
            // over would make it look as if it were already stored.
            EXPECT_EQ(attachment.m_state, attachstate::kNew);
            EXPECT_EQ(attachment.m_uid, 0);
        }
    }
    // The count covers the whole table, so it shows that neither the failed task save nor the
    // failed event save left any content behind.
    EXPECT_EQ(Query(manager, "SELECT COUNT(*) FROM ATTACHMENTCONTENT"), 0);

    secondTask.SetFolderUid(taskFolder);
    secondEvent.SetFolderUid(eventFolder);
    // The objects are deliberately not built anew: only the folder differs from the failed
    // attempt, so success here shows that everything else was really given back.
    EXPECT_EQ(manager.SaveTask(task, 0, 0, &secondTask, 0, 0), 0) << env.Log();
    EXPECT_EQ(manager.SaveEvent(event, COleDateTime(), FALSE, 0, 0, &secondEvent, 0, 0), 0) << env.Log();
    for (CBaseObj* item : std::initializer_list<CBaseObj*>{&task, &secondTask, &event, &secondEvent}) {
        EXPECT_NE(item->GetUid(), 0);
        EXPECT_EQ(Rows(manager, "BASE", item->GetUid()), 1);
        EXPECT_EQ(Rows(manager, "ATTACHMENTCONTENT", item->GetUid()), 2) << "both attachments, once";
        EXPECT_TRUE(item->HasStateFlags(itemstate::kHasAttachments));
    }
}

TEST(ItemObjManSave, TheHasAttachmentsFlagFollowsTheEntriesNotRemoved)
{
    SessionEnvironment env;
    ItemManSession session(env);
    const std::string file = env.Dir().File("a.txt");
    std::ofstream(file) << "a";
    CNoteObj note;
    MakeDbaItem(note, session.item, itemkind::kNote, u"With a file");
    note.GetAttachments().Add(NewAttachment(CString(file.c_str())));
    ASSERT_EQ(session.item.SaveNote(note, 0, 0), 0) << env.Log();
    EXPECT_TRUE(note.HasStateFlags(itemstate::kHasAttachments));
    // The entries stay in the list and are only marked as removed. The flag must therefore follow
    // their states; a list that is merely not empty would keep it set.
    for (CAttachmentInfo& attachment : note.GetAttachments())
        attachment.m_state = attachstate::kRemoved;
    ASSERT_EQ(session.item.SaveNote(note, 0, 0), 0) << env.Log();
    EXPECT_FALSE(note.HasStateFlags(itemstate::kHasAttachments));
}

// The host is told of an item only if the current user is its owner, compared with regard to case,
// and the item does not carry the kSeen load flag. The owner is DBA in each case, so "dba" counts
// as somebody else.
TEST(ItemObjManSave, TheReminderManagerHearsOfTheUsersOwnItemsOnce)
{
    SessionEnvironment env;
    ItemManSession session(env);
    const struct {
        const char16_t* currentUser;
        DWORD loadFlags;
        int told;
    } cases[] = {{u"DBA", 0, 1}, {u"DBA", reminderload::kSeen, 0}, {u"dba", 0, 0}};
    for (const auto& c : cases) {
        CTaskObj task;
        MakeDbaItem(task, session.item, itemkind::kTask, u"Call back");
        ASSERT_EQ(session.item.SaveTask(task, 0, 0), 0) << env.Log();
        // The user and flags are changed only after the first save, so that each case starts from
        // an item properly stored by DBA and differs only in what the table gives.
        task.SetCurrentUser(c.currentUser);
        task.AssignLoadFlags(c.loadFlags);
        session.host.calls.clear();
        CEventObj event = DailyEvent(session.item);
        ASSERT_EQ(session.item.SaveEvent(event, COleDateTime(), FALSE, 0, 0), 0) << env.Log();
        event.SetCurrentUser(c.currentUser);
        event.AssignLoadFlags(c.loadFlags);
        // The first saves may have told the host as well. Clearing here leaves only the calls made
        // by the step under test.
        session.host.calls.clear();
        // One side has to be a CString so that the texts are compared; two bare pointers would
        // compare addresses.
        if (c.currentUser == CString(u"DBA")) {
            ASSERT_EQ(session.item.SaveTask(task, 0, 0), 0) << env.Log();
            ASSERT_EQ(session.item.SaveEvent(event, COleDateTime(), FALSE, 0, 0), 0) << env.Log();
        } else {
            // For the differently written user the hand-over is called directly, which tests its
            // own decision without involving a save under that name.
            session.item.UpdateItemReminder(task, COleDateTime(0.0), FALSE);
            session.item.UpdateItemReminder(event, COleDateTime(0.0), FALSE);
        }
        // One task and one event are handed over in each case, hence two calls where the table
        // says 1, and none otherwise.
        EXPECT_EQ(session.host.Count("reminder"), 2 * c.told) << CStringA(c.currentUser).GetString() << c.loadFlags;
    }
}

TEST(ItemObjManSave, TheLogLinesNameThePlaceOfTheItem)
{
    SessionEnvironment env;
    ItemManSession session(env);
    // Lines are written out at once, so they can be found in the log as soon as the save returns.
    GetAppLog()->m_flushEachLine = 1;
    GetAppLog()->m_includeItemTexts = 1;
    CContactObj contact;
    MakeDbaItem(contact, session.item, itemkind::kContact, u"Miller");
    ASSERT_EQ(session.item.SaveContact(contact, 0, 0), 0);
    EXPECT_TRUE(Contains(env.Log(), "SCB 0x00000000")) << env.Log();
    EXPECT_TRUE(Contains(env.Log(), "SCE [")) << env.Log();
    EXPECT_TRUE(Contains(env.Log(), "<L> ")) << env.Log();

    const CDbTreeFolderStorage& tree = session.item.GetFolderTreeStorage();
    // The same letter appears as "<L>" in the log line above. A folder that is not in the tree
    // gives U and no failure.
    EXPECT_EQ(FolderPlaceLetter(tree, contact.GetFolderUid()), u'L');
    EXPECT_EQ(FolderPlaceLetter(tree, 987654), u'U');

    GetAppLog()->m_includeItemTexts = 0;
    CNoteObj note;
    MakeDbaItem(note, session.item, itemkind::kNote, u"Secret plans");
    ASSERT_EQ(session.item.SaveNote(note, 0, 0), 0);
    // This check has to come with the next one: it proves that the save was logged at all, so the
    // missing name is not just a missing line.
    EXPECT_TRUE(Contains(env.Log(), "SNE [")) << env.Log();
    EXPECT_FALSE(Contains(env.Log(), "Secret plans")) << "no names without the private-data switch";
    GetAppLog()->m_includeItemTexts = 1;
}

// Somebody else removes the note while the editor still holds it. The delete must then report
// success and name the note in the changed list, as if it had done the work itself.
TEST(ItemObjManLoad, DeletingAnItemSomebodyElseDeletedIsNoError)
{
    SessionEnvironment env;
    ItemManSession session(env);
    CNewObjContainer holder(itemkind::kNote);
    CNoteObj& note = *holder.GetNote();
    MakeDbaItem(note, session.item, itemkind::kNote, u"Shared");
    ASSERT_EQ(session.item.SaveNote(note, 0, 0), 0) << env.Log();
    {
        // A second manager on the same database plays the other user. Its folder tree is loaded
        // before the delete, and it is disconnected before the first session goes on.
        CItemObjMan other;
        CNewObjContainer sameNote(note);
        CDbManager& otherDb = other.GetDbManager();
        ASSERT_EQ(ConnectLocal(otherDb, session.path), 0) << env.Log();
        ASSERT_EQ(otherDb.LoadFolderTree(other.GetFolderTreeStorage()), 0);
        CNoteObj copy;
        // The other side knows the note only by its identifier, so the first session's object
        // learns nothing of the delete.
        copy.SetUid(note.GetUid());
        copy.SetCurrentUser(u"DBA");
        ASSERT_EQ(otherDb.DeleteNote(copy, TRUE), 0) << env.Log();
        otherDb.Disconnect(FALSE);
    }
    CItemRefreshList changed;
    CRefusalCounters counters;
    // The request only points to the holder, list and counters, so these have to live until the
    // call returns.
    CItemObjMan::DeleteRequest request;
    request.holder = &holder;
    request.changed = &changed;
    request.counters = &counters;
    EXPECT_EQ(session.item.DeleteEditedItem(request), 0) << env.Log();
    ASSERT_EQ(changed.GetSize(), 1);
    EXPECT_EQ(changed[0]->GetUid(), note.GetUid());
}

TEST(ItemObjManLoad, DeletingOneOccurrenceKeepsTheSeries)
{
    SessionEnvironment env;
    ItemManSession session(env);
    CNewObjContainer holder(itemkind::kEvent);
    // A reference into the holder: the identifier set by the save lands in the very object that
    // the delete request passes on.
    CEventObj& event = *holder.GetEvent();
    event.CopyFrom(DailyEvent(session.item));
    ASSERT_EQ(session.item.SaveEvent(event, COleDateTime(), FALSE, 0, 0), 0) << env.Log();
    const int calendar = event.GetFolderUid();
    CItemRefreshList changed;
    CRefusalCounters counters;
    CItemObjMan::DeleteRequest request;
    request.holder = &holder;
    request.changed = &changed;
    request.counters = &counters;
    // The series starts on 10 March, so this is its third occurrence, named by its date together
    // with its start time. The occurrence flag below makes the request mean this one day and not
    // the series.
    request.instanceDate = COleDateTime(2030, 3, 12, 10, 0, 0);
    request.occurrence = TRUE;
    EXPECT_EQ(session.item.DeleteEditedItem(request), 0) << env.Log();
    EXPECT_EQ(Query(session.item, "SELECT MAX(UIDFOLDER) FROM FOLDERCONTENT WHERE UID = " +
                                      std::to_string(event.GetUid())),
              calendar)
        << "the series stays";
    // The object stays where the database keeps the series: an object told it was in Deleted Items
    // took every occurrence of the series out of the views it was broadcast to.
    EXPECT_EQ(event.GetFolderUid(), calendar) << "the object stays with the series";
    ASSERT_EQ(changed.GetSize(), 1);
    // The list holds the occurrence as an item of its own kind. If it held the series, a receiver
    // would take all the days for deleted.
    EXPECT_EQ(changed[0]->GetKind(), itemkind::kEventInstance);
    // One deleted occurrence gives the host exactly one undo entry.
    EXPECT_EQ(session.host.Count("undoref"), 1);
}

TEST(ItemObjManLoad, TransfersAndGoogleFoldersAreCheckedFirst)
{
    SessionEnvironment env;
    ItemManSession session(env);
    CDbTransferItemsParams empty;
    // An empty transfer returns 1, which is a success code but differs from 0, so a caller can
    // tell that there was nothing to do.
    EXPECT_EQ(session.item.TransferItems(empty), 1);
    CDbTransferItemsParams unknown;
    tagTRANSFER_ITEM_INFO record;
    // A target folder that is not in the tree is refused with an error code; the record needs no
    // item for that.
    record.targetFolderUid = 987654;
    unknown.m_items.Add(record);
    EXPECT_EQ(session.item.TransferItems(unknown), static_cast<HRESULT>(0x80040552));

    CNoteObj note;
    MakeDbaItem(note, session.item, itemkind::kNote, u"Note");
    EXPECT_FALSE(session.item.IsItemInGoogleFolder(note));
    // Zero is no folder at all, and the answer is a plain no, just as for the ordinary notes
    // folder below.
    EXPECT_FALSE(session.item.IsGoogleFolder(0));
    EXPECT_FALSE(session.item.IsGoogleFolder(note.GetFolderUid()));
}

TEST(ItemObjManLoad, MovingAnItemSetsItsFolder)
{
    SessionEnvironment env;
    ItemManSession session(env);
    CNoteObj note;
    MakeDbaItem(note, session.item, itemkind::kNote, u"Moving");
    ASSERT_EQ(session.item.SaveNote(note, 0, 0), 0) << env.Log();
    // The folder that takes items of any kind is where deleted items go, as the check after the
    // delete shows. The pointer is tested first because its identifier is read below.
    const CDbTreeFolderElem* deleted = session.item.GetFolderTreeStorage().GetDefaultFolder(foldertype::kAnyItem, false);
    ASSERT_NE(deleted, nullptr);
    // The delete changes the folder in the object, so the original one has to be remembered for
    // the way back.
    const int notes = note.GetFolderUid();
    // With FALSE the note is moved and not erased, so its row is still there to be moved back.
    ASSERT_EQ(session.item.DeleteNote(note, FALSE), 0) << env.Log();
    EXPECT_EQ(note.GetFolderUid(), deleted->m_uid);
    ASSERT_EQ(session.item.MoveItemToFolder(notes, note, 0, 0), 0) << env.Log();
    EXPECT_EQ(note.GetFolderUid(), notes);
    // Moving the note out has to clear the deleted mark as well; otherwise it would lie in its old
    // folder and still count as deleted.
    EXPECT_FALSE(note.HasStateFlags(itemstate::kDeleted));
}

TEST(ItemObjManSave, SaveItemTakesTheHeldKind)
{
    SessionEnvironment env;
    ItemManSession session(env);
    CNewObjContainer none;
    // A holder without an object has no kind to choose a save by, so the call is refused with an
    // error.
    EXPECT_EQ(session.item.SaveItem(none, COleDateTime(), FALSE, 0, 0), static_cast<HRESULT>(0x80040552));
    CNewObjContainer holder(itemkind::kNote);
    MakeDbaItem(*holder.GetNote(), session.item, itemkind::kNote, u"Held");
    EXPECT_EQ(session.item.SaveItem(holder, COleDateTime(), FALSE, 0, 0), 0) << env.Log();
    EXPECT_NE(holder.GetObj()->GetUid(), 0);
    EXPECT_EQ(session.item.DeleteItem(holder), 0) << env.Log();
    // The object keeps its identifier after the delete, which allows the check that its row is
    // really gone.
    EXPECT_EQ(Rows(session.item, "BASE", holder.GetObj()->GetUid()), 0);
}
