// Undo and redo of item changes on real databases: steps recorded the way the tables record them (a
// kept copy taken before the change, its code and modification time after it), carried out by the item
// manager, with the lists, the refusals, and a connection cut for real in the middle of a step.
#include "itemman/CItemObjMan.h"

#include "core/log/ResultCodesDatabase.h"
#include "itemman/ItemManTestSupport.h"
#include "core/log/CLogMan.h"
#include "core/paths/Profile.h"
#include "db/StatementHook.h"
#include "itemman/CEditActionManager.h"
#include "itemman/CEditStepRecorder.h"
#include "items/CDbTreeFolderElem.h"
#include "items/CEventObj.h"
#include "items/CItemChangeRecord.h"
#include "items/CNewObjContainer.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "items/ItemFlags.h"
#include "support/db/DbQueries.h"
#include "support/db/PrivateServer.h"
#include "support/items/EventTestSupport.h"

#include <gtest/gtest.h>

using namespace itemmantest;
using namespace sessiontest;

namespace {

// The returned object has been saved, so it carries the UID, GUID and modification time that the
// undo steps rely on. The owner and the user are the DBA the local sessions run as.
CNoteObj SavedNote(CItemObjMan& manager, const char16_t* name)
{
    CNoteObj note;
    note.SetCurrentUser(u"DBA");
    note.SetUserOwner(u"DBA");
    note.AddUser(u"DBA");
    note.SetFolderUid(manager.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kNote));
    note.SetName(name);
    EXPECT_EQ(manager.SaveNote(note, 0, 0), 0);
    return note;
}

// The recorder's two halves: the entry before the change, and its code once the change succeeded.
CEditObjInfo RecordBefore(const CBaseObj& item, DWORD fieldMask, DWORD changeFlags)
{
    // The entry owns a clone, so a later change to the item does not reach it. It stays kDisabled
    // until RecordSucceeded, which marks a change that has not happened.
    CEditObjInfo entry(item.Clone());
    entry.Store(editcode::kDisabled, item, fieldMask, changeFlags);
    return entry;
}

// Only the code and the modification time are updated; the kept fields stay as they were before
// the change. The time matters because an undo refuses an item whose stored time no longer matches
// it.
void RecordSucceeded(CEditObjInfo& entry, int code, const CBaseObj& item)
{
    entry.m_code = code;
    entry.m_item->SetModified(item.GetModified());
}

// Renames the notes through the item manager and records the renames as one step.
void RecordRenames(CItemObjMan& manager, std::vector<CNoteObj*> notes, const std::vector<const char16_t*>& names)
{
    // All renames go into one slot, so a single undo takes back the whole group.
    auto step = std::make_unique<CEditActionSlot>(editaction::kEdit);
    for (size_t i = 0; i < notes.size(); ++i) {
        // Must come before SetName. Taken afterwards, the copy would hold the new name and the
        // undo would have nothing to go back to.
        CEditObjInfo entry = RecordBefore(*notes[i], changemask::kFieldName, 0);
        notes[i]->SetName(names[i]);
        ASSERT_EQ(manager.SaveNote(*notes[i], changemask::kFieldName, 0), 0);
        RecordSucceeded(entry, editcode::kChanged, *notes[i]);
        step->AddObjInfo(std::move(entry));
    }
    // Pushed once all entries are in. A failed save leaves the function earlier through ASSERT,
    // and no half-filled step reaches the list.
    manager.PushEditAction(std::move(step));
}

// For changes that are already done, such as a creation: there is no earlier state to keep, so the
// copy shows the item as it is now.
void RecordOne(CItemObjMan& manager, int type, int code, const CBaseObj& item)
{
    auto step = std::make_unique<CEditActionSlot>(type);
    CEditObjInfo entry = RecordBefore(item, 0, 0);
    RecordSucceeded(entry, code, item);
    step->AddObjInfo(std::move(entry));
    manager.PushEditAction(std::move(step));
}

// Reads the stored row and not an object in memory, so the checks see what was really written.
std::string NoteName(CItemObjMan& manager, int uid)
{
    return dbtest::QueryText(manager.GetDbManager().GetConnection(),
                             "SELECT SZ_NAME FROM NOTES WHERE UID = " + std::to_string(uid));
}

long long UndoQuery(CItemObjMan& manager, const std::string& sql) { return QueryInt(manager.GetDbManager().GetConnection(), sql); }

// TRUE undoes the newest step of the undo list, FALSE redoes the newest one of the redo list. The
// list of changed items is thrown away; tests that check it call UndoLastAction themselves.
HRESULT Undo(CItemObjMan& manager, BOOL undo)
{
    CItemRefreshList changed;
    return manager.UndoLastAction(undo, changed);
}

// Counts occurrences and not lines: two in one line count twice. The search goes on one character
// after each hit, so overlapping ones count as well, for example 2 for "aa" in "aaa". An empty
// part must not be passed.
int CountLines(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

} // namespace

// With types 1 to 25 pushed, the limit of 20 leaves 6 to 25.
TEST(EditActionManager, TheTwentyFirstPushDropsTheOldestStep)
{
    CEditActionManager list;
    for (int type = 1; type <= 25; ++type) {
        auto step = std::make_unique<CEditActionSlot>(type);
        step->m_entries.emplace_back();
        list.PushSlot(std::move(step));
    }
    EXPECT_EQ(list.GetCount(), 20);
    int oldest = 0;
    // TakeHead hands out the newest step first and null once the list is empty, so the last type
    // stored here is that of the oldest survivor.
    while (auto step = list.TakeHead())
        oldest = step->m_type;
    EXPECT_EQ(oldest, 6);
}

// When a second change of the same item joins a step, the undo must still lead back to the state
// before the first one. The code and the time, however, must describe the item as it is after the
// last change.
TEST(EditActionManager, OneStepHoldsOneEntryPerItemWithTheFirstKeptParts)
{
    CNoteObj note;
    note.SetUid(7);
    note.SetName(u"first");
    CEditActionSlot step(editaction::kEdit);
    CEditObjInfo first = RecordBefore(note, changemask::kFieldName, 0);
    first.m_code = editcode::kChanged;
    // AddObjInfo returns 1 for a new entry and 0 when it was merged into the one the item already
    // has.
    EXPECT_EQ(step.AddObjInfo(std::move(first)), 1);
    note.SetName(u"second");
    // A recognisable time: its low part 5 is looked for in the merged entry below.
    note.SetModified(FILETIME{5, 6});
    CEditObjInfo second = RecordBefore(note, changemask::kFieldName, 0);
    second.m_code = editcode::kChangedDeleted;
    EXPECT_EQ(step.AddObjInfo(std::move(second)), 0);
    ASSERT_EQ(step.m_entries.size(), 1u);
    EXPECT_EQ(step.m_entries[0].m_item->GetStoredName(), CString(u"first"));
    EXPECT_EQ(step.m_entries[0].m_code, editcode::kChangedDeleted);
    // The name kept is the first one, while the code and the time come from the second entry.
    EXPECT_EQ(step.m_entries[0].m_item->GetModified().dwLowDateTime, 5u);
}

TEST(EditActionManager, TheRibbonGetsTheNameOfTheNewestStep)
{
    // Several types share one name: 7, 9 and 11 are all Copy, while 8, 10 and 12 are all Move. A
    // type beyond the known ones gives an empty name.
    const struct {
        int type;
        const char16_t* name;
    } cases[] = {
        {1, u"Create"}, {2, u"Editing"}, {3, u"Delete"}, {4, u"Restore"}, {5, u"Accept"}, {6, u"Snooze"}, {7, u"Copy"},
        {8, u"Move"},   {9, u"Copy"},    {10, u"Move"},  {11, u"Copy"},   {12, u"Move"},  {13, u""},
    };
    for (const auto& c : cases) {
        CEditActionManager list;
        // A slot without entries can be pushed, but it offers nothing to undo and therefore shows
        // no name.
        list.PushSlot(std::make_unique<CEditActionSlot>(c.type));
        EXPECT_EQ(list.GetActionName(), CString()) << "an empty head step has no name";
        list.TakeHead();
        auto step = std::make_unique<CEditActionSlot>(c.type);
        step->m_entries.emplace_back();
        list.PushSlot(std::move(step));
        EXPECT_EQ(list.GetActionName(), CString(c.name)) << c.type;
    }
}

// Undoing a creation deletes the row, and redoing it makes a new one with another UID and GUID.
// Steps recorded for the old UID have to be pointed at the new one, or the following redo would
// find no item.
TEST(ItemObjManUndo, ACreatedItemComesBackUnderANewIdentifierThatLaterStepsFollow)
{
    SessionEnvironment env;
    ItemManSession session(env);
    CItemObjMan& manager = session.item;
    CNoteObj note = SavedNote(manager, u"Plan");
    const int firstUid = note.GetUid();
    const CString firstGuid = note.GetGuid();
    RecordOne(manager, editaction::kCreate, editcode::kCreated, note);
    // The undo list now has the rename on top of the creation, so the steps come back in the
    // reverse order.
    RecordRenames(manager, {&note}, {u"Plan B"});

    EXPECT_EQ(Undo(manager, TRUE), 0) << env.Log();
    EXPECT_EQ(NoteName(manager, firstUid), "Plan");
    EXPECT_EQ(Undo(manager, TRUE), 0) << env.Log();
    EXPECT_EQ(UndoQuery(manager, "SELECT COUNT(*) FROM BASE WHERE UID = " + std::to_string(firstUid)), 0);
    EXPECT_TRUE(manager.GetUndoList().IsEmpty());
    // Both steps have moved to the redo list, with the creation on top because it was undone last.
    ASSERT_EQ(manager.GetRedoList().GetCount(), 2);

    EXPECT_EQ(Undo(manager, FALSE), 0) << env.Log();
    // It is the only note in the table, so the highest UID is the one just created.
    const long long newUid = UndoQuery(manager, "SELECT MAX(UID) FROM NOTES");
    EXPECT_NE(newUid, firstUid);
    EXPECT_EQ(NoteName(manager, int(newUid)), "Plan");
    const std::string newGuid =
        dbtest::QueryText(manager.GetDbManager().GetConnection(), "SELECT GUID FROM BASE WHERE UID = " + std::to_string(newUid));
    EXPECT_NE(CString(newGuid.c_str()), firstGuid);
    // The head is the rename that is still waiting. It was recorded with the first UID and now
    // names the new one.
    EXPECT_EQ(manager.GetRedoList().GetHead()->m_entries[0].GetItemUid(), newUid) << "the later step follows";

    EXPECT_EQ(Undo(manager, FALSE), 0) << env.Log();
    EXPECT_EQ(NoteName(manager, int(newUid)), "Plan B");
    EXPECT_TRUE(manager.GetRedoList().IsEmpty());
    EXPECT_EQ(manager.GetUndoList().GetCount(), 2);
    // No box means that no entry was refused on the way.
    EXPECT_TRUE(env.Boxes().Boxes().empty());
}

// The same change of identifier as in the test before, but in the other direction: here the undo
// creates the item anew, and the steps to correct are older ones in the undo list.
TEST(ItemObjManUndo, UndoingAPermanentDeletionRetargetsTheEarlierSteps)
{
    SessionEnvironment env;
    ItemManSession session(env);
    CItemObjMan& manager = session.item;
    CNoteObj note = SavedNote(manager, u"Draft");
    const int firstUid = note.GetUid();
    RecordRenames(manager, {&note}, {u"Final"});
    {
        auto step = std::make_unique<CEditActionSlot>(editaction::kDelete);
        // The copy is taken while the note still exists. After the permanent deletion it is the
        // source from which the undo rebuilds the note.
        CEditObjInfo entry = RecordBefore(note, 0, 0);
        ASSERT_EQ(manager.DeleteNote(note, TRUE), 0);
        RecordSucceeded(entry, editcode::kPurged, note);
        step->AddObjInfo(std::move(entry));
        manager.PushEditAction(std::move(step));
    }
    ASSERT_EQ(UndoQuery(manager, "SELECT COUNT(*) FROM NOTES"), 0);

    // Kept by the test this time, to check that the rebuilt item is reported under its new UID.
    CItemRefreshList changed;
    EXPECT_EQ(manager.UndoLastAction(TRUE, changed), 0) << env.Log();
    const long long newUid = UndoQuery(manager, "SELECT MAX(UID) FROM NOTES");
    EXPECT_NE(newUid, firstUid);
    EXPECT_EQ(NoteName(manager, int(newUid)), "Final");
    ASSERT_EQ(changed.GetSize(), 1);
    EXPECT_EQ(changed[0]->GetUid(), newUid);
    EXPECT_TRUE(changed[0]->HasLoadFlags(0x10000));
    ASSERT_EQ(manager.GetUndoList().GetCount(), 1);
    // The rename recorded before the deletion now names the new UID, so the next undo can take the
    // name back to "Draft".
    EXPECT_EQ(manager.GetUndoList().GetHead()->m_entries[0].GetItemUid(), newUid);

    EXPECT_EQ(Undo(manager, TRUE), 0) << env.Log();
    EXPECT_EQ(NoteName(manager, int(newUid)), "Draft");
    EXPECT_TRUE(env.Boxes().Boxes().empty());
}

// The second connection changes one of the two items of the step: the step's values of it no longer
// apply, so that entry leaves the step and every list, and the other is undone.
TEST(ItemObjManUndo, AnEntryWhoseItemWasChangedElsewhereIsRefusedAndForgotten)
{
    SessionEnvironment env;
    ItemManSession session(env);
    CItemObjMan& manager = session.item;
    CNoteObj changedElsewhere = SavedNote(manager, u"Budget");
    CNoteObj untouched = SavedNote(manager, u"Agenda");
    RecordRenames(manager, {&changedElsewhere, &untouched}, {u"Budget 2", u"Agenda 2"});
    // The newer step holds one entry and the older one two. The item changed elsewhere is in both.
    RecordRenames(manager, {&changedElsewhere}, {u"Budget 3"});
    {
        CDbDataBase other;
        ASSERT_EQ(dbtest::AttachLocal(other, session.path, dbtest::kDba), 0) << dbtest::EngineError(other);
        const std::string uid = std::to_string(changedElsewhere.GetUid());
        // The name alone would not do: the moved modification time is what makes the item differ
        // from the one the entry remembers.
        dbtest::Exec(other, {"UPDATE NOTES SET SZ_NAME = 'Budget elsewhere' WHERE UID = " + uid,
                             "UPDATE BASE SET DT_MODIFIED = DATEADD(1 MINUTE TO DT_MODIFIED) WHERE "
                             "UID = " +
                                 uid});
    }
    // The newer step holds only the changed item: it empties and is dropped.
    env.Boxes().QueueReply(IDOK);
    // A refusal is not a failure of the call. It returns 0, tells the user once and forgets the
    // entries concerned.
    EXPECT_EQ(Undo(manager, TRUE), 0) << env.Log();
    EXPECT_EQ(manager.GetUndoList().GetCount(), 1);
    ASSERT_EQ(manager.GetUndoList().GetHead()->m_entries.size(), 1u) << "the item's older entry is gone too";
    EXPECT_EQ(manager.GetUndoList().GetHead()->m_entries[0].GetItemUid(), untouched.GetUid());
    // Nothing was undone, so nothing may be offered for redo.
    EXPECT_TRUE(manager.GetRedoList().IsEmpty());
    // The refusal is also logged, with the GUID of the item it concerns.
    EXPECT_TRUE(
        Contains(env.Log(), " W 0x80040552 5 [" + std::string(CStringA(changedElsewhere.GetGuid()).GetString())))
        << env.Log();
    ASSERT_EQ(env.Boxes().Boxes().size(), 1u);
    EXPECT_EQ(env.Boxes().Boxes()[0].text, CString(u"Some modifications cannot be undone.\n(The items might "
                                                   u"have been modified or deleted.)"));

    // The remaining entry is undone without a further question: the number of boxes stays at 1.
    // The other connection's name is left alone.
    EXPECT_EQ(Undo(manager, TRUE), 0) << env.Log();
    EXPECT_EQ(NoteName(manager, untouched.GetUid()), "Agenda");
    EXPECT_EQ(NoteName(manager, changedElsewhere.GetUid()), "Budget elsewhere");
    EXPECT_EQ(env.Boxes().Boxes().size(), 1u);
}

namespace {

// Makes and stores an item of the given kind with the fields every kind needs. It returns the base
// type, so one test can go through events, tasks and notes alike.
std::unique_ptr<CBaseObj> NamedItem(CItemObjMan& manager, int kind, const char16_t* name)
{
    CNewObjContainer holder(kind);
    // Detach gives up the container's ownership, and the unique_ptr takes it over; the object
    // outlives the container.
    std::unique_ptr<CBaseObj> item(holder.Detach());
    item->SetCurrentUser(u"DBA");
    item->SetUserOwner(u"DBA");
    item->AddUser(u"DBA");
    item->SetFolderUid(manager.GetFolderTreeStorage().GetDefaultFolderUid(kind));
    item->SetName(name);
    // The As methods give null for an object of another kind, which selects the matching save
    // call. An event is given its start and end before it is saved, with UTC for both so that the
    // machine's zone plays no part.
    if (CEventObj* event = item->AsEvent()) {
        const TIME_ZONE_INFORMATION zone = eventtest::UtcZone();
        EXPECT_TRUE(event->SetTimes(FALSE, COleDateTime(2030, 3, 10, 10, 0, 0), COleDateTime(2030, 3, 10, 11, 0, 0),
                                    &zone, &zone, u"", u"", u"UTC", u"UTC"));
        EXPECT_EQ(manager.SaveEvent(*event, COleDateTime(), FALSE, 0, 0), 0);
    } else if (CTaskObj* task = item->AsTask()) {
        EXPECT_EQ(manager.SaveTask(*task, 0, 0), 0);
    } else if (CNoteObj* note = item->AsNote()) {
        EXPECT_EQ(manager.SaveNote(*note, 0, 0), 0);
    }
    return item;
}

std::string StoredName(CItemObjMan& manager, const CBaseObj& item)
{
    // Each kind has a table of its own. Any kind other than event or task is looked up in NOTES,
    // so only the three kinds used here may be passed.
    const char* table = item.GetKind() == itemkind::kEvent  ? "EVENTS"
                        : item.GetKind() == itemkind::kTask ? "TASKS"
                                                            : "NOTES";
    return dbtest::QueryText(manager.GetDbManager().GetConnection(), std::string("SELECT SZ_NAME FROM ") + table +
                                                              " WHERE UID = " + std::to_string(item.GetUid()));
}

} // namespace

// Runs the same rename through the save method of each kind, all in one session.
TEST(ItemObjManUndo, AnEditOfEachKindGoesBackAndForth)
{
    SessionEnvironment env;
    ItemManSession session(env);
    CItemObjMan& manager = session.item;
    for (const int kind : {itemkind::kEvent, itemkind::kTask, itemkind::kNote}) {
        std::unique_ptr<CBaseObj> item = NamedItem(manager, kind, u"Before");
        auto step = std::make_unique<CEditActionSlot>(editaction::kEdit);
        // Recorded with the mask of the name field, the same mask the save below uses, so the
        // entry covers just the field that changes.
        CEditObjInfo entry = RecordBefore(*item, changemask::kFieldName, 0);
        item->SetName(u"After");
        const HRESULT saved = kind == itemkind::kEvent  ? manager.SaveEvent(*item->AsEvent(), COleDateTime(), FALSE,
                                                                            changemask::kFieldName, 0)
                              : kind == itemkind::kTask ? manager.SaveTask(*item->AsTask(), changemask::kFieldName, 0)
                                                        : manager.SaveNote(*item->AsNote(), changemask::kFieldName, 0);
        ASSERT_EQ(saved, 0) << kind;
        RecordSucceeded(entry, editcode::kChanged, *item);
        step->AddObjInfo(std::move(entry));
        manager.PushEditAction(std::move(step));

        CItemRefreshList changed;
        EXPECT_EQ(manager.UndoLastAction(TRUE, changed), 0) << kind << env.Log();
        EXPECT_EQ(StoredName(manager, *item), "Before") << kind;
        // The undo reports the item it changed, already carrying the old name, so a window can
        // show it without reading the database again.
        ASSERT_EQ(changed.GetSize(), 1) << kind;
        EXPECT_EQ(changed[0]->GetStoredName(), CString(u"Before"));
        EXPECT_EQ(Undo(manager, FALSE), 0) << kind << env.Log();
        EXPECT_EQ(StoredName(manager, *item), "After") << kind;
        // The round ends with an undo, so its step is left in the redo list. The next kind's
        // PushEditAction empties that list.
        EXPECT_EQ(Undo(manager, TRUE), 0) << kind << env.Log();
        EXPECT_EQ(StoredName(manager, *item), "Before") << kind;
    }
    EXPECT_TRUE(env.Boxes().Boxes().empty());
}

// A move into a folder goes back as one transfer. When the moved item then turns out to carry another
// user's change, the move back is stored all the same: the windows are told where the item is, and the
// step's history of it is dropped as for any item changed elsewhere.
TEST(ItemObjManUndo, AMoveStepGoesBackAndAnItemOtherUsersChangedIsForgotten)
{
    for (const bool otherUser : {false, true}) {
        SessionEnvironment env;
        ItemManSession session(env);
        CItemObjMan& manager = session.item;
        const int notesUid = manager.GetFolderTreeStorage().GetDefaultFolderUid(foldertype::kNotes);
        CDbTreeFolderElem target;
        target.m_kind = folderkind::kFolder;
        target.m_folderType = foldertype::kNotes;
        target.SetName(u"Archive");
        // InsertFolder fills in target.m_uid, which the move and the checks below use.
        ASSERT_EQ(manager.InsertFolder(notesUid, target), 0) << env.Log();
        // Once the switch row exists, every change of an item is recorded as
        // another user's.
        CDbDataBase sysdba;
        // This connection stays open through the whole round, so the switch row can be inserted at
        // the right moment.
        ASSERT_EQ(dbtest::AttachLocal(sysdba, session.path), 0) << dbtest::EngineError(sysdba);
        // The trigger needs the table, and the grant needs the trigger, so the order of the
        // statements matters. Position 100 makes it run after triggers with lower positions, so
        // its user name is the one that stays.
        dbtest::Exec(sysdba, {"CREATE TABLE TEST_OTHER_USER (ON_ INTEGER)",
                              "CREATE TRIGGER TEST_OTHER_USER_BU FOR BASE BEFORE UPDATE POSITION "
                              "100 AS BEGIN "
                              "IF (EXISTS (SELECT 1 FROM TEST_OTHER_USER)) THEN "
                              "NEW.SZ_USER_MODIFIED = 'SOMEONE'; END",
                              "GRANT SELECT ON TEST_OTHER_USER TO TRIGGER TEST_OTHER_USER_BU"});
        CNoteObj note = SavedNote(manager, u"Receipt");
        // Gives the item an older step below the move, to show whether its history is kept or
        // dropped.
        RecordRenames(manager, {&note}, {u"Receipt 2"});

        auto step = std::make_unique<CEditActionSlot>(editaction::kMoveToFolder);
        // Taken before MoveItemToFolder, while the note is still in its original folder; this is
        // where the undo returns it.
        CEditObjInfo entry = RecordBefore(note, 0, changemask::kChangeFolderOnly);
        ASSERT_EQ(manager.MoveItemToFolder(target.m_uid, note, 0, 0), 0) << env.Log();
        RecordSucceeded(entry, editcode::kChanged, note);
        entry.m_folderUid = target.m_uid; // where the item is now; the kept copy
                                          // holds where it came from
        step->AddObjInfo(std::move(entry));
        manager.PushEditAction(std::move(step));
        // Switched on only after the step has been recorded. The move itself is thus still the
        // DBA's, and just the update made by the undo is stamped with the other name.
        if (otherUser)
            dbtest::Exec(sysdba, {"INSERT INTO TEST_OTHER_USER VALUES (1)"});
        CItemRefreshList changed;
        // Queued in both rounds, but used only when the other user's change makes the undo show
        // its message.
        env.Boxes().QueueReply(IDOK);
        EXPECT_EQ(manager.UndoLastAction(TRUE, changed), 0) << env.Log();
        const std::string folderQuery =
            "SELECT UIDFOLDER FROM FOLDERCONTENT WHERE UID = " + std::to_string(note.GetUid());
        // Holds in both rounds: the item is back in its folder even when its history is then given
        // up.
        EXPECT_EQ(UndoQuery(manager, folderQuery), notesUid) << "the move back is stored";
        EXPECT_EQ(dbtest::QueryText(manager.GetDbManager().GetConnection(),
                                    "SELECT SZ_USER_MODIFIED FROM BASE WHERE UID = " + std::to_string(note.GetUid())),
                  otherUser ? "SOMEONE" : "DBA");
        ASSERT_EQ(changed.GetSize(), 1) << otherUser;
        EXPECT_EQ(changed[0]->GetUid(), note.GetUid());
        // The windows must be told the folder the item is in now, also in the round that drops its
        // steps.
        EXPECT_EQ(changed[0]->GetFolderUid(), notesUid);
        if (otherUser) {
            EXPECT_TRUE(manager.GetRedoList().IsEmpty());
            EXPECT_TRUE(manager.GetUndoList().IsEmpty()) << "the item's older steps are dropped";
            EXPECT_EQ(env.Boxes().Boxes().size(), 1u);
            continue;
        }
        EXPECT_TRUE(env.Boxes().Boxes().empty());
        ASSERT_EQ(manager.GetRedoList().GetCount(), 1);
        EXPECT_EQ(Undo(manager, FALSE), 0) << env.Log();
        EXPECT_EQ(UndoQuery(manager, folderQuery), target.m_uid);
        // The rename and the redone move, so the undo list is as it was before the undo.
        EXPECT_EQ(manager.GetUndoList().GetCount(), 2);
    }
}

// A delete into the deleted items goes back into the folder the item came from, and again.
TEST(ItemObjManUndo, ADeleteIntoTheDeletedItemsGoesBackAndForth)
{
    SessionEnvironment env;
    ItemManSession session(env);
    CItemObjMan& manager = session.item;
    CNoteObj note = SavedNote(manager, u"Old idea");
    // Remembered before the deletion, because DeleteNote changes the folder held in the note
    // object.
    const int notesUid = note.GetFolderUid();
    auto step = std::make_unique<CEditActionSlot>(editaction::kDelete);
    CEditObjInfo entry = RecordBefore(note, 0, changemask::kChangeDeletedState);
    // FALSE moves the note into the deleted items instead of removing its row, so the item keeps
    // its UID through all the steps below.
    ASSERT_EQ(manager.DeleteNote(note, FALSE), 0) << env.Log();
    const int deletedUid = note.GetFolderUid();
    ASSERT_NE(deletedUid, notesUid);
    RecordSucceeded(entry, editcode::kDeleted, note);
    // Here the kept copy itself is set to the folder the item is in now. The move step above does
    // it differently: its copy keeps the old folder and m_folderUid holds the new one.
    entry.m_item->SetFolderUid(deletedUid);
    step->AddObjInfo(std::move(entry));
    manager.PushEditAction(std::move(step));

    const std::string where = "SELECT UIDFOLDER FROM FOLDERCONTENT WHERE UID = " + std::to_string(note.GetUid());
    // A deleted item has SZ_USER_DELETED set. The query gives 0 or 1 and shows that the undo
    // clears the mark and does not merely move the item.
    const std::string deleted =
        "SELECT COUNT(*) FROM BASE WHERE SZ_USER_DELETED IS NOT NULL AND UID = " + std::to_string(note.GetUid());
    EXPECT_EQ(Undo(manager, TRUE), 0) << env.Log();
    EXPECT_EQ(UndoQuery(manager, where), notesUid);
    EXPECT_EQ(UndoQuery(manager, deleted), 0);
    // The redo must set both again, the folder and the deleted mark.
    EXPECT_EQ(Undo(manager, FALSE), 0) << env.Log();
    EXPECT_EQ(UndoQuery(manager, where), deletedUid);
    EXPECT_EQ(UndoQuery(manager, deleted), 1);
    EXPECT_EQ(Undo(manager, TRUE), 0) << env.Log();
    EXPECT_EQ(UndoQuery(manager, where), notesUid);
    EXPECT_TRUE(env.Boxes().Boxes().empty());
}

// The commands' recorder: entries join only when their change succeeded; the finished step empties the
// redo list, reads "Delete" on the ribbon and goes back and forth like a step made by hand.
TEST(ItemObjManUndo, TheRecorderKeepsOnlySucceededChangesAsOneStep)
{
    SessionEnvironment env;
    ItemManSession session(env);
    CItemObjMan& manager = session.item;
    CNoteObj first = SavedNote(manager, u"First");
    CNoteObj second = SavedNote(manager, u"Second");
    CNoteObj kept = SavedNote(manager, u"Kept");
    const int notesUid = first.GetFolderUid();
    // Recorded and undone at once, so the redo list holds a step. Without it, the check that
    // Finish empties that list would pass for no reason.
    RecordRenames(manager, {&kept}, {u"Kept 2"});
    ASSERT_EQ(Undo(manager, TRUE), 0);
    ASSERT_EQ(manager.GetRedoList().GetCount(), 1);

    CEditStepRecorder recorder(manager, editaction::kDelete);
    // Each round keeps the recorder's order: Before, the change itself, then Succeeded. The entry
    // is moved into the recorder and must not be used afterwards.
    for (CNoteObj* note : {&first, &second}) {
        CEditObjInfo entry = CEditStepRecorder::Before(*note, 0, changemask::kChangeDeletedState);
        ASSERT_EQ(manager.DeleteNote(*note, FALSE), 0) << env.Log();
        recorder.Succeeded(std::move(entry), editcode::kDeleted, *note);
    }
    // Refused before its change: never handed back, never recorded.
    const CEditObjInfo refused = CEditStepRecorder::Before(kept, 0, changemask::kChangeDeletedState);
    EXPECT_EQ(refused.m_code, editcode::kDisabled);
    // Two entries for two deletions. The refused one was never passed to Succeeded, so it does not
    // appear.
    EXPECT_EQ(recorder.Step().m_entries.size(), 2u);
    // Until this call the step exists in the recorder only; Finish is what puts it into the
    // manager's undo list.
    recorder.Finish();
    EXPECT_TRUE(manager.GetRedoList().IsEmpty());
    // Just the deletion: the rename of the third note left the undo list when it was undone.
    ASSERT_EQ(manager.GetUndoList().GetCount(), 1);
    EXPECT_EQ(manager.GetUndoList().GetActionName(), CString(u"Delete"));

    // Asks the database on each call, because the note objects here do not follow what undo and
    // redo do to the rows.
    const auto folderOf = [&](const CNoteObj& note) {
        return UndoQuery(manager, "SELECT UIDFOLDER FROM FOLDERCONTENT WHERE UID = " + std::to_string(note.GetUid()));
    };
    EXPECT_NE(folderOf(first), notesUid);
    EXPECT_EQ(Undo(manager, TRUE), 0) << env.Log();
    EXPECT_EQ(folderOf(first), notesUid);
    EXPECT_EQ(folderOf(second), notesUid);
    // Undoing the step must not touch the note that was refused.
    EXPECT_EQ(NoteName(manager, kept.GetUid()), "Kept");
    EXPECT_EQ(Undo(manager, FALSE), 0) << env.Log();
    EXPECT_NE(folderOf(first), notesUid);
    EXPECT_NE(folderOf(second), notesUid);
    EXPECT_TRUE(env.Boxes().Boxes().empty());
}

// Starts with one step in each list, then shows in turn what leaves them alone and what empties
// them.
TEST(ItemObjManUndo, TheRecorderOfAPermanentDeletionEmptiesBothLists)
{
    SessionEnvironment env;
    ItemManSession session(env);
    CItemObjMan& manager = session.item;
    CNoteObj note = SavedNote(manager, u"Note");
    RecordRenames(manager, {&note}, {u"Note 2"});
    RecordRenames(manager, {&note}, {u"Note 3"});
    ASSERT_EQ(Undo(manager, TRUE), 0);
    {
        // Destroyed without Finish, so the entry it was given is lost and neither list changes.
        CEditStepRecorder dropped(manager, editaction::kEdit);
        dropped.Succeeded(CEditStepRecorder::Before(note, changemask::kFieldName, 0), editcode::kChanged, note);
    }
    CEditStepRecorder empty(manager, editaction::kEdit);
    // A step without entries is not recorded, and the redo list is not emptied for it either.
    empty.Finish();
    EXPECT_EQ(manager.GetUndoList().GetCount(), 1) << "unfinished and empty steps record nothing";
    EXPECT_EQ(manager.GetRedoList().GetCount(), 1);

    CEditStepRecorder recorder(manager, editaction::kDelete);
    recorder.Succeeded(CEditStepRecorder::Before(note, 0, changemask::kChangeDeletedState), editcode::kDeleted, note);
    // The entry succeeded, yet the step cannot be taken back. Finish therefore records nothing and
    // clears both lists, since the older steps may concern items that no longer exist.
    recorder.ForbidUndo();
    recorder.Finish();
    EXPECT_TRUE(manager.GetUndoList().IsEmpty());
    EXPECT_TRUE(manager.GetRedoList().IsEmpty());
}

TEST(ItemObjManUndo, ARestoreStepIsNotCarriedOut)
{
    SessionEnvironment env;
    ItemManSession session(env);
    CItemObjMan& manager = session.item;
    CNoteObj first = SavedNote(manager, u"One");
    CNoteObj second = SavedNote(manager, u"Two");
    // Not pushed to a list: the step goes to UndoRedo directly, so the checks below can look at it
    // afterwards.
    CEditActionSlot step(editaction::kRestore);
    for (CNoteObj* note : {&first, &second}) {
        CEditObjInfo entry = RecordBefore(*note, changemask::kFieldName, 0);
        // The copy gets a name that neither note has. If the step were carried out after all, the
        // names read from the database would show it.
        entry.m_item->SetName(u"Restored");
        RecordSucceeded(entry, editcode::kChanged, *note);
        step.AddObjInfo(std::move(entry));
    }
    // Remembers where the log ends now, so that lines written by the opening and the saves are not
    // counted.
    const size_t logBefore = env.Log().size();
    CItemRefreshList changed;
    CRefusalCounters counters;
    EXPECT_EQ(manager.UndoRedo(1, step, changed, counters), 0);
    // One log line for each of the two entries. The step itself keeps both, nothing is reported as
    // changed and no refusal is counted.
    EXPECT_EQ(CountLines(env.Log().substr(logBefore), " * 0x00000004"), 2) << env.Log();
    EXPECT_EQ(step.m_entries.size(), 2u);
    EXPECT_EQ(changed.GetSize(), 0);
    EXPECT_FALSE(counters.AnyCounted());
    EXPECT_EQ(NoteName(manager, first.GetUid()), "One");
    EXPECT_EQ(NoteName(manager, second.GetUid()), "Two");
}

TEST(ItemObjManUndo, ANewStepOrUndoingACopyEmptiesTheRedoList)
{
    // An undone creation can be redone, so the redo list stays. An undone copy of any of the three
    // kinds cannot, and the whole list goes.
    const struct {
        int type;
        bool redoKept;
    } cases[] = {
        {editaction::kCreate, true},
        {editaction::kDragCopy, false},
        {editaction::kCopyToFolder, false},
        {editaction::kPasteCopy, false},
    };
    for (const auto& c : cases) {
        SessionEnvironment env;
        ItemManSession session(env);
        CItemObjMan& manager = session.item;
        CNoteObj older = SavedNote(manager, u"Older");
        RecordRenames(manager, {&older}, {u"Older 2"});
        ASSERT_EQ(Undo(manager, TRUE), 0);
        // A step must be waiting here for the next check to show that recording a new one removes
        // it.
        ASSERT_EQ(manager.GetRedoList().GetCount(), 1);

        CNoteObj copy = SavedNote(manager, u"Copy");
        RecordOne(manager, c.type, editcode::kCreated, copy);
        EXPECT_TRUE(manager.GetRedoList().IsEmpty()) << "a new step makes redo impossible";
        // The redo list was just emptied, so a step is put back by hand. It goes straight to the
        // list, because PushEditAction would record it for undo instead.
        auto redo = std::make_unique<CEditActionSlot>(editaction::kEdit);
        redo->m_entries.push_back(RecordBefore(older, changemask::kFieldName, 0));
        redo->m_entries.back().m_code = editcode::kChanged;
        manager.GetRedoList().PushSlot(std::move(redo));

        EXPECT_EQ(Undo(manager, TRUE), 0) << c.type << env.Log();
        EXPECT_EQ(UndoQuery(manager, "SELECT COUNT(*) FROM BASE WHERE UID = " + std::to_string(copy.GetUid())), 0);
        // For a creation the count is 2: the step put in by hand and the one just undone. For a
        // copy it is 0, so the older step is lost as well.
        EXPECT_EQ(manager.GetRedoList().GetCount(), c.redoKept ? 2 : 0) << c.type;
    }
}

namespace {

// Counts the statements from now on, and kills the server (starting it again) before the n-th one.
class StatementCounter {
public:
    // The hook keeps a pointer to this object, which must therefore stay in place until its
    // destructor removes the hook. Use one counter at a time, as a second would replace the first
    // one's hook.
    explicit StatementCounter(dbtest::PrivateServer* server = nullptr, int killAt = 0)
    {
        SetStatementHook([this, server, killAt]() -> HRESULT {
            // The count has already been raised when it is compared, so it starts at 1 and the
            // default killAt of 0 never matches: such an object only counts.
            if (++count == killAt && server != nullptr && !killed) {
                killed = true;
                // Runs inside the hook, before the statement is sent. The statement then goes
                // ahead on a connection whose server is gone, which is the cut the test needs.
                restarted = server->KillAndRestart();
            }
            return 0;
        });
    }
    ~StatementCounter() { SetStatementHook({}); }
    int count = 0;
    bool killed = false;
    bool restarted = false;
};

} // namespace

// The server dies in the middle of a two-entry undo. Restored, the retry ends exactly as an undo that
// was never cut; declined, the step is gone from both lists and nothing of it was stored.
TEST(ItemObjManUndo, AConnectionCutInTheMiddleOfAStepLosesNothing)
{
    if (!dbtest::PrivateServer::Installed())
        GTEST_SKIP() << "no Firebird server";
    // The answer to the lost-connection question decides the round: Yes restores and retries, No
    // gives the step up.
    for (const int answer : {IDYES, IDNO}) {
        SessionEnvironment env;
        // Turns the event connection off, as in the timer tests, so that the step runs without it.
        WriteProfileInt(u"Common", u"UFBE", 1);
        // Left closed until the served database is ready; the open below then goes through the
        // server and not to the local file.
        ItemManSession session(env, false);
        ServedDatabase served(env);
        ASSERT_TRUE(served.Ready()) << served.Server().Failure();
        ASSERT_EQ(session.item.OpenDatabase(kAdminPassword, CString(), FALSE), 0) << env.Log();
        CItemObjMan& manager = session.item;
        CNoteObj first = SavedNote(manager, u"Call");
        CNoteObj second = SavedNote(manager, u"Write");
        RecordRenames(manager, {&first, &second}, {u"Call back", u"Write up"});

        // One whole undo and redo tells how many statements the undo takes.
        int statements = 0;
        {
            // The inner block ends the counting before the redo, so the number covers the undo
            // alone.
            StatementCounter counter;
            ASSERT_EQ(Undo(manager, TRUE), 0) << env.Log();
            statements = counter.count;
        }
        // Puts everything back as it was, so the undo that is cut below starts from the same state
        // as the counted one.
        ASSERT_EQ(Undo(manager, FALSE), 0) << env.Log();
        // With at least 4 statements, statements / 2 + 1 falls inside the undo: the 3rd of 4, or
        // the 6th of 10.
        ASSERT_GT(statements, 3);

        env.Boxes().QueueReply(answer);
        // Declared outside the block because the result is checked after the counter has been
        // destroyed and the hook removed.
        HRESULT hr = 0;
        {
            StatementCounter kill(&served.Server(), statements / 2 + 1);
            hr = Undo(manager, TRUE);
            // Without this check the test would also pass for an undo that was never interrupted.
            ASSERT_TRUE(kill.killed);
            ASSERT_TRUE(kill.restarted) << served.Server().Failure();
        }
        // Further boxes may follow, so only the first one is compared.
        ASSERT_GE(env.Boxes().Boxes().size(), 1u);
        EXPECT_NE(env.Boxes().Boxes().front().text.Find(u"Connection to database has been lost."), -1);
        if (answer == IDYES) {
            EXPECT_EQ(hr, 0) << env.Log();
            EXPECT_EQ(NoteName(manager, first.GetUid()), "Call");
            EXPECT_EQ(NoteName(manager, second.GetUid()), "Write");
            ASSERT_EQ(manager.GetRedoList().GetCount(), 1);
            // Both entries are there once each: the retry has neither lost the part done before
            // the cut nor added it twice.
            EXPECT_EQ(manager.GetRedoList().GetHead()->m_entries.size(), 2u);
            EXPECT_TRUE(manager.GetUndoList().IsEmpty());
            EXPECT_EQ(Undo(manager, FALSE), 0) << env.Log();
            EXPECT_EQ(NoteName(manager, first.GetUid()), "Call back");
            EXPECT_EQ(NoteName(manager, second.GetUid()), "Write up");
        } else {
            EXPECT_EQ(hr, QRVN_E_DB_ERROR_SHOWN);
            // The declined step is in neither list, so it cannot be tried again later from a state
            // nobody has checked.
            EXPECT_TRUE(manager.GetUndoList().IsEmpty());
            EXPECT_TRUE(manager.GetRedoList().IsEmpty());
            // The session has given up its connection, so the restarted server is asked through a
            // new one.
            CDbDataBase check;
            ASSERT_EQ(served.Server().Attach(check, "served.fdb"), 0) << dbtest::EngineError(check);
            // Both notes must still have their new names. If the first entry had been stored on
            // its own, "Call" would be found here.
            EXPECT_EQ(
                dbtest::QueryText(check, "SELECT SZ_NAME FROM NOTES WHERE UID = " + std::to_string(first.GetUid())),
                "Call back");
            EXPECT_EQ(
                dbtest::QueryText(check, "SELECT SZ_NAME FROM NOTES WHERE UID = " + std::to_string(second.GetUid())),
                "Write up");
        }
    }
}
