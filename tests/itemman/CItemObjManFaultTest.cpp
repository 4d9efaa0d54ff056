// Every writing operation of the item manager with each of its statements failed in turn: saves of the
// four kinds (inserts and updates), deletes, moves, copies and transfers, undo and redo steps, folder,
// folder-group and category operations. After each failure the database is as before, the objects
// given are as before, and the caller has a code.
#include "itemman/CItemObjMan.h"

#include "itemman/ItemManTestSupport.h"
#include "core/dates/RecurrenceFlags.h"
#include "itemman/CEditActionManager.h"
#include "items/CCategoryMan.h"
#include "items/CCategoryObj.h"
#include "items/CContactObj.h"
#include "items/CDbFolderGroupObj.h"
#include "items/CDbTransferItemsParams.h"
#include "items/CDbTreeFolderElem.h"
#include "items/CEventObj.h"
#include "items/CItemChangeRecord.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "items/ItemFlags.h"
#include "support/db/FaultLoop.h"
#include "support/items/EventTestSupport.h"
#include "support/items/ItemFingerprint.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace itemmantest;
using namespace sessiontest;
using faultloop::RunFaultLoop;
using itemtest::ItemFingerprint;

namespace itemfaults {

// Gives an item the fields the saves here need, but does not store it, so the first Save call on
// it is an insert.
template <class Item>
void MakeItem(Item& item, CItemObjMan& manager, int kind, const char16_t* name)
{
    item.SetCurrentUser(u"DBA");
    item.SetUserOwner(u"DBA");
    item.AddUser(u"DBA");
    item.SetFolderUid(manager.GetFolderTreeStorage().GetDefaultFolderUid(kind));
    item.SetName(name);
}

// Describes a file still to be attached: the state is kNew and the name is the full path, so the
// tests write the file before they save the item.
CAttachmentInfo NewAttachment(const std::string& path)
{
    CAttachmentInfo attachment;
    attachment.m_state = attachstate::kNew;
    attachment.m_name = CString(path.c_str());
    return attachment;
}

// Builds an unsaved event at 10:00 to 11:00 UTC, repeated daily from 10 to 20 March 2030. The end
// at 23:59 lies after 10:00 on the 20th, so that day still counts and the series has 11
// occurrences. The delete test relies on the one of 12 March.
CEventObj DailyEvent(CItemObjMan& manager, const char16_t* name)
{
    CEventObj event;
    MakeItem(event, manager, itemkind::kEvent, name);
    const TIME_ZONE_INFORMATION zone = eventtest::UtcZone();
    EXPECT_TRUE(event.SetTimes(FALSE, COleDateTime(2030, 3, 10, 10, 0, 0), COleDateTime(2030, 3, 10, 11, 0, 0), &zone,
                               &zone, u"", u"", u"UTC", u"UTC"));
    eventtest::SetDaily(event, COleDateTime(2030, 3, 10, 10, 0, 0), 1, recur::kHasEnd,
                        COleDateTime(2030, 3, 20, 23, 59, 0));
    event.SetReminder(TRUE, nullptr);
    return event;
}

// The items' states, one after the other.
faultloop::MemoryState Objects(std::initializer_list<const CBaseObj*> items)
{
    // Copies the pointers, because the array behind an initializer_list ends with the caller's
    // expression while the returned function is called later.
    std::vector<const CBaseObj*> list(items);
    // Captures pointers and not items, so each call describes the items as they are at that
    // moment. The items must outlive the returned function.
    return [list] {
        std::string text;
        for (const CBaseObj* item : list)
            text += ItemFingerprint(*item) + "\n--\n";
        return text;
    };
}

// The folder tree with its default folders and the stamp of the folder combo boxes.
std::string FolderTreeState(CItemObjMan& manager)
{
    std::ostringstream out;
    CDbTreeFolderStorage& tree = manager.GetFolderTreeStorage();
    out << itemtest::FolderTreeFingerprint(tree);
    // Counts the type up by one from kEvents to kTasks; a folder type numbered outside that range
    // would not show in the state.
    for (int type = foldertype::kEvents; type <= foldertype::kTasks; ++type)
        out << "default " << type << " " << tree.GetDefaultFolderUid(type) << "\n";
    // With the stamp in the text, a failed operation that leaves the tree alone but moves the
    // stamp still counts as a change.
    out << "stamp " << itemtest::FileTimeValue(manager.GetFolderTreeStamp());
    return out.str();
}

// Writes the fields of a category that the fault tests compare. A field missing from this line can
// change after a failure without a test noticing, so a new one belongs here too.
std::string CategoryState(const CCategoryObj& category)
{
    std::ostringstream out;
    out << category.m_uid << " " << itemtest::Utf8(category.GetName()) << " " << category.m_orderContact << " "
        << category.m_orderEvent << " " << category.m_orderNote << " " << category.m_orderTask << " "
        << category.m_flags << " " << category.m_background << "\n";
    return out.str();
}

// Joins the categories in the order of the manager's list, so the same categories in another order
// give another text.
std::string CategoriesState(CItemObjMan& manager)
{
    std::string text;
    for (int i = 0; i < manager.GetCategoryMan().GetCount(); ++i)
        text += CategoryState(*manager.GetCategoryMan().GetAt(i));
    return text;
}

// The undo and redo lists: their lengths and the entries of their newest steps.
std::string EditListsState(CItemObjMan& manager)
{
    std::ostringstream out;
    // Undo list first, then redo list. A step that moved from one to the other changes both
    // lengths, even if its entries are the same.
    for (CEditActionManager* list : {&manager.GetUndoList(), &manager.GetRedoList()}) {
        out << "steps " << list->GetCount() << "\n";
        // An older step shows through the length alone; the entries are written for the head. A
        // list without a head adds just its length.
        if (const CEditActionSlot* head = list->GetHead())
            for (const CEditObjInfo& entry : head->m_entries)
                out << "entry " << entry.m_code << "\n" << (entry.m_item ? ItemFingerprint(*entry.m_item) : "") << "\n";
    }
    return out.str();
}

// The connection the manager itself works on. The fault loop needs this one, since failures set on
// another connection would not reach the manager's statements.
CDbDataBase& Db(CItemObjMan& manager) { return manager.GetDbManager().GetConnection(); }

} // namespace itemfaults

using namespace itemfaults;

// One insert carries a recurrence, a reminder and an attachment together. The lambda saves the
// same object in every round, so a uid or state left behind by a failed round would alter the next
// one; Objects watches for that.
TEST(ItemObjManFaults, InsertsOfEventsLeaveNothingBehind)
{
    SessionEnvironment env;
    ItemManSession session(env);
    CItemObjMan& manager = session.item;
    const std::string file = env.Dir().File("plan.txt");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before a save reads it. A named stream could still hold the text in its buffer.
    std::ofstream(file) << "the plan";

    CEventObj event = DailyEvent(manager, u"Stand-up");
    event.GetAttachments().Add(NewAttachment(file));
    EXPECT_GT(RunFaultLoop(Db(manager), "insert of a recurring event with an attachment",
                           [&] { return manager.SaveEvent(event, COleDateTime(), FALSE, 0, 0); }, Objects({&event})),
              0)
        << env.Log();
}

TEST(ItemObjManFaults, UpdatesOfEventsLeaveNothingBehind)
{
    SessionEnvironment env;
    ItemManSession session(env);
    CItemObjMan& manager = session.item;
    const std::string file = env.Dir().File("plan.txt");
    std::ofstream(file) << "the plan";
    CEventObj event = DailyEvent(manager, u"Stand-up");
    event.GetAttachments().Add(NewAttachment(file));
    // Stored outside the loop first, so that the rounds below run the update path and not the
    // insert.
    ASSERT_EQ(manager.SaveEvent(event, COleDateTime(), FALSE, 0, 0), 0) << env.Log();
    event.SetName(u"Stand-up, longer");
    // The same file is added once more as a new attachment, so the update has to store an
    // attachment besides the changed name.
    event.GetAttachments().Add(NewAttachment(file));
    EXPECT_GT(RunFaultLoop(Db(manager), "update of the event",
                           [&] { return manager.SaveEvent(event, COleDateTime(), FALSE, 0, 0); }, Objects({&event})),
              0);
    // The second event has not been saved, so one call updates the first and inserts the second.
    // Both are watched: a failure while storing one must not leave the other altered in memory or
    // in the database.
    CEventObj second = DailyEvent(manager, u"Retrospective");
    event.SetName(u"Stand-up, short");
    EXPECT_GT(RunFaultLoop(Db(manager), "update of an event with a second new one",
                           [&] { return manager.SaveEvent(event, COleDateTime(), FALSE, 0, 0, &second, 0, 0); },
                           Objects({&event, &second})),
              0);
}

TEST(ItemObjManFaults, SavesOfContactsLeaveNothingBehind)
{
    SessionEnvironment env;
    ItemManSession session(env);
    CItemObjMan& manager = session.item;
    const std::string file = env.Dir().File("plan.txt");
    std::ofstream(file) << "the plan";

    CContactObj contact;
    MakeItem(contact, manager, itemkind::kContact, u"Ada Lovelace");
    contact.GetAttachments().Add(NewAttachment(file));
    EXPECT_GT(RunFaultLoop(Db(manager), "insert of a contact",
                           [&] { return manager.SaveContact(contact, 0, 0); }, Objects({&contact})),
              0);
    // Renames the object the first loop inserted. The update therefore depends on that loop ending
    // with the contact stored and its uid in the object.
    contact.SetName(u"Augusta Ada King");
    EXPECT_GT(RunFaultLoop(Db(manager), "update of the contact",
                           [&] { return manager.SaveContact(contact, 0, 0); }, Objects({&contact})),
              0);
}

TEST(ItemObjManFaults, SavesOfNotesLeaveNothingBehind)
{
    SessionEnvironment env;
    ItemManSession session(env);
    CItemObjMan& manager = session.item;
    const std::string file = env.Dir().File("plan.txt");
    std::ofstream(file) << "the plan";

    CNoteObj note;
    MakeItem(note, manager, itemkind::kNote, u"Ideas");
    note.GetAttachments().Add(NewAttachment(file));
    EXPECT_GT(RunFaultLoop(Db(manager), "insert of a note", [&] { return manager.SaveNote(note, 0, 0); },
                           Objects({&note})),
              0);
    // The note still holds the attachment of its insert, so this update runs on an item that has
    // one without adding another.
    note.SetName(u"Better ideas");
    EXPECT_GT(RunFaultLoop(Db(manager), "update of the note", [&] { return manager.SaveNote(note, 0, 0); },
                           Objects({&note})),
              0);
}

TEST(ItemObjManFaults, SavesOfTasksLeaveNothingBehind)
{
    SessionEnvironment env;
    ItemManSession session(env);
    CItemObjMan& manager = session.item;
    const std::string file = env.Dir().File("plan.txt");
    std::ofstream(file) << "the plan";

    CTaskObj task;
    MakeItem(task, manager, itemkind::kTask, u"Taxes");
    task.GetAttachments().Add(NewAttachment(file));
    // The second task has no attachment and goes into the same call as the first. A failure in its
    // part must take back the first task as well, with its attachment.
    CTaskObj secondTask;
    MakeItem(secondTask, manager, itemkind::kTask, u"Taxes, the rest");
    EXPECT_GT(RunFaultLoop(Db(manager), "insert of two tasks",
                           [&] { return manager.SaveTask(task, 0, 0, &secondTask, 0, 0); },
                           Objects({&task, &secondTask})),
              0);
    // Saves the first task alone; the second stays stored as the loop above left it.
    task.SetName(u"Taxes of 2030");
    EXPECT_GT(RunFaultLoop(Db(manager), "update of a task", [&] { return manager.SaveTask(task, 0, 0); },
                           Objects({&task})),
              0);
}

// The steps build on each other. Both notes start in the default notes folder; the first goes to
// Archive and back, then the second is copied to Archive and finally moved there.
TEST(ItemObjManFaults, MovesAndCopiesLeaveNothingBehind)
{
    SessionEnvironment env;
    ItemManSession session(env);
    CItemObjMan& manager = session.item;
    CNoteObj note;
    MakeItem(note, manager, itemkind::kNote, u"Ideas");
    CNoteObj otherNote;
    MakeItem(otherNote, manager, itemkind::kNote, u"More ideas");
    ASSERT_EQ(manager.SaveNote(note, 0, 0), 0) << env.Log();
    ASSERT_EQ(manager.SaveNote(otherNote, 0, 0), 0) << env.Log();

    CDbTreeFolderElem folder;
    folder.m_kind = folderkind::kFolder;
    folder.m_folderType = foldertype::kNotes;
    folder.SetName(u"Archive");
    // The insert writes the new uid into folder, and the moves and transfers below use it as their
    // target.
    ASSERT_EQ(manager.InsertFolder(note.GetFolderUid(), folder), 0) << env.Log();

    EXPECT_GT(RunFaultLoop(Db(manager), "move of a note into a folder",
                           [&] { return manager.MoveItemToFolder(folder.m_uid, note, 0, 0); }, Objects({&note})),
              0);
    // The category is added in memory only. The change mask in the move below is what asks for it
    // to be stored, so this loop fails statements of a move and of a category change in one call.
    note.GetCategories().Add(manager.GetCategoryMan().GetAt(0)->m_uid);
    EXPECT_GT(RunFaultLoop(Db(manager), "move of a note back with its categories",
                           [&] {
                               // The other note has not been moved, so its folder uid still names
                               // the default notes folder the first note came from.
                               return manager.MoveItemToFolder(otherNote.GetFolderUid(), note, 0,
                                                               changemask::kChangeCategories);
                           },
                           Objects({&note})),
              0);

    // A transfer reports each record's failure in the record.
    auto transfer = [&](int copy, const CNoteObj& item, int target) {
        // A new request for each run: the transfer writes its outcome into the record, and a
        // reused one would bring the code of an earlier failure into the next round.
        auto request = std::make_shared<CDbTransferItemsParams>();
        request->m_copy = copy;
        tagTRANSFER_ITEM_INFO record;
        // Folder, uid, kind and modified time are read from the item when the request is built, so
        // a record describes the item as it stands at that run.
        record.sourceFolderUid = item.GetFolderUid();
        record.targetFolderUid = target;
        record.uid = item.GetUid();
        record.kind = item.GetKind();
        record.modified = item.GetModified();
        request->m_items.Add(record);
        return request;
    };
    // Declared outside the lambdas, because recordTold has to look at the record of the run that
    // has just ended.
    std::shared_ptr<CDbTransferItemsParams> request;
    // Tells the loop what counts as a reported failure. A return of 0 with a nonzero result in the
    // record is one; 0 in both means the caller was told nothing. Without this test, a failure
    // reported just in the record would look like a success.
    auto recordTold = [&](HRESULT hr) { return hr != 0 || request->m_items[0].result != 0; };
    EXPECT_GT(RunFaultLoop(Db(manager), "copy of a note",
                           [&] {
                               request = transfer(1, otherNote, folder.m_uid);
                               return manager.TransferItems(*request);
                           },
                           Objects({&otherNote}), recordTold),
              0);
    // The copy left the original in its folder, so the same note can now be moved to the same
    // target.
    EXPECT_GT(RunFaultLoop(Db(manager), "transfer (move) of a note",
                           [&] {
                               request = transfer(0, otherNote, folder.m_uid);
                               return manager.TransferItems(*request);
                           },
                           Objects({&otherNote}), recordTold),
              0);
}

// Three deletes of one stored event, from the mildest to the final one. The order matters:
// deleting for good removes the event the other two need.
TEST(ItemObjManFaults, DeletesOfEventsLeaveNothingBehind)
{
    SessionEnvironment env;
    ItemManSession session(env);
    CItemObjMan& manager = session.item;
    CEventObj event = DailyEvent(manager, u"Stand-up");
    ASSERT_EQ(manager.SaveEvent(event, COleDateTime(), FALSE, 0, 0), 0) << env.Log();

    // The date is the third occurrence, after those of 10 and 11 March, and the TRUE after it
    // limits the delete to that one. The two later calls pass an empty date and FALSE for the
    // whole series.
    EXPECT_GT(RunFaultLoop(Db(manager), "delete of one occurrence of an event",
                           [&] { return manager.DeleteEvent(event, COleDateTime(2030, 3, 12, 10, 0, 0), TRUE, FALSE,
                                                            FALSE); },
                           Objects({&event})),
              0);
    EXPECT_GT(RunFaultLoop(Db(manager), "delete of an event into the deleted items",
                           [&] { return manager.DeleteEvent(event, COleDateTime(), FALSE, FALSE, FALSE); },
                           Objects({&event})),
              0);
    // Differs from the call before in the last argument: TRUE removes the event for good, even
    // though it already lies in the deleted items.
    EXPECT_GT(RunFaultLoop(Db(manager), "delete of an event for good",
                           [&] { return manager.DeleteEvent(event, COleDateTime(), FALSE, FALSE, TRUE); },
                           Objects({&event})),
              0);
}

// Deletes one item of each kind, the note for good and the contact with FALSE, so that it remains
// among the deleted items and the emptying at the end has something to remove.
TEST(ItemObjManFaults, DeletesOfContactsNotesAndTasksLeaveNothingBehind)
{
    SessionEnvironment env;
    ItemManSession session(env);
    CItemObjMan& manager = session.item;
    CContactObj contact;
    MakeItem(contact, manager, itemkind::kContact, u"Ada Lovelace");
    CNoteObj note;
    MakeItem(note, manager, itemkind::kNote, u"Ideas");
    CTaskObj task;
    MakeItem(task, manager, itemkind::kTask, u"Taxes");
    ASSERT_EQ(manager.SaveContact(contact, 0, 0), 0) << env.Log();
    ASSERT_EQ(manager.SaveNote(note, 0, 0), 0) << env.Log();
    ASSERT_EQ(manager.SaveTask(task, 0, 0), 0) << env.Log();
    EXPECT_GT(RunFaultLoop(Db(manager), "delete of a contact",
                           [&] { return manager.DeleteContact(contact, FALSE); }, Objects({&contact})),
              0);
    EXPECT_GT(RunFaultLoop(Db(manager), "delete of a note for good",
                           [&] { return manager.DeleteNote(note, TRUE); }, Objects({&note})),
              0);
    EXPECT_GT(RunFaultLoop(Db(manager), "delete of a task",
                           [&] { return manager.DeleteTask(task, COleDateTime(), FALSE, FALSE); }, Objects({&task})),
              0);
    // No item is handed to this call, so the folder tree with its default folders and stamp serves
    // as the state in memory.
    EXPECT_GT(RunFaultLoop(Db(manager), "emptying the deleted items",
                           [&] { return manager.EmptyDeletedItems(); }, [&] { return FolderTreeState(manager); }),
              0);
}

TEST(ItemObjManFaults, UndoAndRedoOfRenamesLeaveNothingBehind)
{
    SessionEnvironment env;
    ItemManSession session(env);
    CItemObjMan& manager = session.item;

    CNoteObj first;
    MakeItem(first, manager, itemkind::kNote, u"First");
    CNoteObj second;
    MakeItem(second, manager, itemkind::kNote, u"Second");
    ASSERT_EQ(manager.SaveNote(first, 0, 0), 0) << env.Log();
    ASSERT_EQ(manager.SaveNote(second, 0, 0), 0) << env.Log();

    // A step of two renames, recorded as the tables record it.
    auto step = std::make_unique<CEditActionSlot>(editaction::kEdit);
    // Works through pointers, so the renames reach first and second themselves and each save uses
    // the uid of its stored note.
    for (auto [note, name] : {std::pair{&first, u"First, renamed"}, std::pair{&second, u"Second, renamed"}}) {
        // Cloned before the rename: the entry must keep the old name, or undo would have nothing
        // to go back to.
        CEditObjInfo entry(note->Clone());
        // The entry starts as kDisabled and becomes kChanged once the save has succeeded, so it
        // does not stand for a change that was not stored.
        entry.Store(editcode::kDisabled, *note, changemask::kFieldName, 0);
        note->SetName(name);
        ASSERT_EQ(manager.SaveNote(*note, changemask::kFieldName, 0), 0) << env.Log();
        entry.m_code = editcode::kChanged;
        // The clone dates from before the save, so it takes over the modified time the note has
        // now. Otherwise the entry would describe an older state of the stored note.
        entry.m_item->SetModified(note->GetModified());
        step->AddObjInfo(std::move(entry));
    }
    // The slot passes to the manager here; step is empty afterwards.
    manager.PushEditAction(std::move(step));
    // The lists are the state in memory for undo and redo. A failed round must leave the step in
    // its list with unchanged entries, or the next round would find another step or none.
    const auto lists = [&] { return EditListsState(manager); };
    // TRUE undoes and FALSE redoes. The refresh list is new for each call, so changes reported by
    // a failed round do not add up.
    auto undo = [&](BOOL direction) {
        CItemRefreshList changed;
        return manager.UndoLastAction(direction, changed);
    };
    EXPECT_GT(RunFaultLoop(Db(manager), "undo of two renames", [&] { return undo(TRUE); }, lists), 0) << env.Log();
    // Redo needs the step that the undo above moved over, so the two loops cannot change places.
    EXPECT_GT(RunFaultLoop(Db(manager), "redo of two renames", [&] { return undo(FALSE); }, lists), 0) << env.Log();
}

// A created item: undo deletes it, redo brings it back.
TEST(ItemObjManFaults, UndoAndRedoOfACreatedItemLeaveNothingBehind)
{
    SessionEnvironment env;
    ItemManSession session(env);
    CItemObjMan& manager = session.item;
    const auto lists = [&] { return EditListsState(manager); };
    auto undo = [&](BOOL direction) {
        CItemRefreshList changed;
        return manager.UndoLastAction(direction, changed);
    };
    CNoteObj created;
    MakeItem(created, manager, itemkind::kNote, u"Created");
    ASSERT_EQ(manager.SaveNote(created, 0, 0), 0) << env.Log();
    auto create = std::make_unique<CEditActionSlot>(editaction::kCreate);
    // Cloned after the save, unlike in the rename test: undo has to delete the stored note, so the
    // entry needs the uid the insert gave it.
    CEditObjInfo entry(created.Clone());
    entry.Store(editcode::kCreated, created, 0, 0);
    entry.m_item->SetModified(created.GetModified());
    create->AddObjInfo(std::move(entry));
    manager.PushEditAction(std::move(create));
    // The undo must have deleted the note before the redo loop can bring it back.
    EXPECT_GT(RunFaultLoop(Db(manager), "undo of a created note", [&] { return undo(TRUE); }, lists), 0)
        << env.Log();
    EXPECT_GT(RunFaultLoop(Db(manager), "redo of a created note", [&] { return undo(FALSE); }, lists), 0)
        << env.Log();
}

TEST(ItemObjManFaults, FolderOperationsLeaveNothingBehind)
{
    SessionEnvironment env;
    ItemManSession session(env);
    CItemObjMan& manager = session.item;
    const auto tree = [&] { return FolderTreeState(manager); };
    // Read before the default folder is changed further down, so it keeps naming the original
    // notes folder throughout the test.
    const int notesUid = manager.GetFolderTreeStorage().GetDefaultFolderUid(foldertype::kNotes);

    CDbTreeFolderElem folder;
    folder.m_kind = folderkind::kFolder;
    folder.m_folderType = foldertype::kNotes;
    folder.SetName(u"Ideas");
    // The uid is part of the state: a failed insert that leaves a new uid in the caller's object
    // is noticed, although the tree looks the same.
    EXPECT_GT(RunFaultLoop(Db(manager), "insert of a folder", [&] { return manager.InsertFolder(notesUid, folder); },
                           [&] { return tree() + " uid " + std::to_string(folder.m_uid); }),
              0)
        << env.Log();
    // A copy of a folder that is already stored, so its uid is set back to 0 before it is inserted
    // as a new one.
    CDbTreeFolderElem inner = folder;
    inner.m_uid = 0;
    inner.SetName(u"Inner");
    ASSERT_EQ(manager.InsertFolder(notesUid, inner), 0) << env.Log();
    EXPECT_GT(RunFaultLoop(Db(manager), "rename of a folder",
                           [&] { return manager.RenameFolder(folder.m_uid, u"Better ideas"); }, tree),
              0);
    // Passes the tree's own element, looked up by uid, and therefore relies on the insert above
    // having put the folder into the tree.
    EXPECT_GT(RunFaultLoop(Db(manager), "the default folder",
                           [&] { return manager.SetDefaultFolder(*manager.GetFolderTreeStorage().FindByUid(folder.m_uid)); },
                           tree),
              0);
    folder.m_expanded = 1;
    EXPECT_GT(RunFaultLoop(Db(manager), "the folder's settings",
                           [&] { return manager.SaveFolderSettings(folder); }, tree),
              0);
    // Both folders were siblings under the notes folder; this puts inner below folder, to be
    // deleted from there.
    EXPECT_GT(RunFaultLoop(Db(manager), "move of a folder",
                           [&] { return manager.MoveFolder(inner.m_uid, folder.m_uid); }, tree),
              0);
    EXPECT_GT(RunFaultLoop(Db(manager), "delete of a folder into the deleted items",
                           [&] { return manager.DeleteFolder(inner.m_uid, FALSE); }, tree),
              0);
    // By now this folder is the default for notes, so its delete also touches the default folders
    // that FolderTreeState writes out.
    EXPECT_GT(RunFaultLoop(Db(manager), "delete of a folder for good",
                           [&] { return manager.DeleteFolder(folder.m_uid, TRUE); }, tree),
              0);

    CDbFolderGroupObj group;
    group.m_name = u"Projects";
    group.m_sectionType = 3;
    // As with the folder, the group's uid is watched besides the tree, and the calls below use the
    // uid the insert leaves in it.
    EXPECT_GT(RunFaultLoop(Db(manager), "insert of a folder group",
                           [&] { return manager.InsertFolderGroup(group); },
                           [&] { return tree() + " group " + std::to_string(group.m_uid); }),
              0);
    group.m_name = u"Old projects";
    EXPECT_GT(RunFaultLoop(Db(manager), "rename of a folder group",
                           [&] { return manager.UpdateFolderGroup(group); }, tree),
              0);
    EXPECT_GT(RunFaultLoop(Db(manager), "move of a folder into a group",
                           [&] { return manager.MoveFolderToGroup(notesUid, 0, group.m_uid); }, tree),
              0);
    EXPECT_GT(RunFaultLoop(Db(manager), "move of a folder group",
                           [&] { return manager.MoveFolderGroup(group.m_uid, 0); }, tree),
              0);
    // The notes folder was moved into this group above, so the group deleted here is not an empty
    // one.
    EXPECT_GT(RunFaultLoop(Db(manager), "delete of a folder group",
                           [&] { return manager.DeleteFolderGroup(group.m_uid); }, tree),
              0);
}

TEST(ItemObjManFaults, CategoryOperationsLeaveNothingBehind)
{
    SessionEnvironment env;
    ItemManSession session(env);
    CItemObjMan& manager = session.item;
    const auto categories = [&] { return CategoriesState(manager); };
    CCategoryMan changed;
    // The test keeps both pointers beside the list, so the state text can read the very objects
    // SaveCategories works on and notice a uid left by a failed save.
    auto* garden = new CCategoryObj;
    garden->SetName(u"Garden");
    changed.Add(garden);
    auto* kitchen = new CCategoryObj;
    kitchen->SetName(u"Kitchen");
    changed.Add(kitchen);
    EXPECT_GT(RunFaultLoop(Db(manager), "save of two new categories",
                           [&] { return manager.SaveCategories(changed, 0); },
                           [&] { return categories() + CategoryState(*garden) + CategoryState(*kitchen); }),
              0)
        << env.Log();
    // The new categories were saved from a separate list, so the manager's own list is read again
    // before Garden is looked up in it.
    ASSERT_EQ(manager.ReloadCategories(), 0);
    const int gardenIndex = manager.GetCategoryMan().FindIndexByName(u"Garden");
    ASSERT_GE(gardenIndex, 0);
    // Refers to an element of the manager's list and holds just as long as the list keeps that
    // object.
    CCategoryObj& stored = *manager.GetCategoryMan().GetAt(gardenIndex);
    const UINT firstUid = manager.GetCategoryMan().GetAt(0)->m_uid;
    EXPECT_GT(RunFaultLoop(Db(manager), "move of a category",
                           [&] { return manager.MoveCategory(stored, int(firstUid), itemkind::kEvent); }, categories),
              0);
    EXPECT_GT(RunFaultLoop(Db(manager), "showing the hidden categories again",
                           [&] { return manager.UnhideCategories(itemkind::kNote); }, categories),
              0);
    // Copied before the delete, since the lambda runs again after each failure and the delete may
    // take away the object stored refers to.
    const UINT gardenUid = stored.m_uid;
    EXPECT_GT(RunFaultLoop(Db(manager), "delete of a category",
                           [&] { return manager.DeleteCategory(int(gardenUid)); }, categories),
              0);
}
