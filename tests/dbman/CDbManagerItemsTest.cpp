// The pattern every item operation follows: one transaction per operation, the preparation of an item,
// and the steps an insert and an update share around the kind's own, on databases made by the
// program's creation code. The kind's own steps are the tests' (plain statements on the item's rows),
// as each save family brings its own.
#include "dbman/CDbManager.h"

#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesProgram.h"
#include "items/CContactObj.h"
#include "items/CEventObj.h"
#include "items/CItemChangeRecord.h"
#include "items/CNoteObj.h"
#include "db/CSQLDataGetter.h"
#include "items/CTaskObj.h"
#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"
#include "procs/DbScriptsItemSave.h"
#include "dbman/SessionTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace sessiontest;

namespace {

// Set in the change flags, this bit makes the preparation accept an item whatever its folder: in
// TheFolderMustTakeTheItem the unknown folder 999 and the deleted folder 901 are refused with
// flags 0 and pass with this bit. The tests that prepare items without setting a folder depend on
// it.
constexpr DWORD kItemWriter = 0x20000;

// A statement in the operation's own transaction.
void ExecIn(CDbDataBase& db, CDbTransaction& tr, const std::string& sql)
{
    // The status is thrown as a pointer, the form RunDbTransaction turns into its result, so a
    // failing statement inside a step ends the whole operation and rolls it back.
    if (db.ExecuteImmediate(tr.GetHandlePtr(), sql.c_str()) != 0)
        throw new CDbStatus(db);
}

// The first column of a one-row query in the operation's own transaction.
long long QueryIntIn(CDbDataBase& db, CDbTransaction& tr, const std::string& sql)
{
    // COLID_NUM is just the key under which the value is read back; the same one-column row serves
    // both COUNT(*) and SELECT UID.
    CSQLDataGetter row;
    row.AddInt64Column(COLID_NUM);
    // Reading through the operation's own transaction makes its uncommitted rows visible, such as
    // a BASE row just inserted or the lock held during a save.
    CDbRowSet rows(&db, &tr);
    rows.Open(CStringA(sql.c_str()), nullptr, row, QDB_SITE);
    rows.FetchOne(QDB_SITE);
    const long long value = row.GetInt64(COLID_NUM);
    rows.Drop(QDB_SITE);
    return value;
}

// The kind's insert as the tests write it: the item's BASE row and its folder; the new uid goes into
// the item.
ItemSaveStep InsertRowsStep(CDbDataBase& db, CBaseObj& item)
{
    // The step keeps references to the connection and the item, so both must outlive it. The two
    // words, field mask and change flags, are ignored because these plain rows do not depend on
    // them.
    return [&db, &item](CDbTransaction& tr, DWORD, DWORD) {
        // Owner and GUID are read from the item when the step runs, not when it is built, so
        // values filled in before the step is called reach the row.
        ExecIn(db, tr,
               "INSERT INTO BASE (OBJ, FLAG_LOCKED, FLAG_ACCESS, SZ_USER_OWNER, GUID) VALUES (" +
                   std::to_string(item.GetKind()) + ", 0, 0, '" + CStringA(item.GetUserOwner()).GetString() + "', '" +
                   CStringA(item.GetGuid()).GetString() + "')");
        // The database assigns the uid, so the new row is found again by its GUID. This has to
        // happen before the folder row below, which needs the uid.
        item.SetUid(int(QueryIntIn(db, tr, "SELECT UID FROM BASE WHERE GUID = '" +
                                               std::string(CStringA(item.GetGuid()).GetString()) + "'")));
        // An item without its folder row counts as removed: the lock test deletes this row to get
        // QRVN_E_ITEM_GONE.
        ExecIn(db, tr, "INSERT INTO FOLDERCONTENT (UIDFOLDER, UID) VALUES (" + std::to_string(item.GetFolderUid()) +
                           ", " + std::to_string(item.GetUid()) + ")");
    };
}

// A connected session of DBA with the item manager's folder tree loaded.
struct Session {
    // The manager gets the address of the host before the host has its tree; the tree is attached
    // in the body, once it is loaded.
    explicit Session(SessionEnvironment& env) : manager(&host)
    {
        // Google Test's ASSERT macros return from the function and cannot be used in a
        // constructor, so a failed connection is recorded here and the test runs on.
        EXPECT_EQ(ConnectLocal(manager, env.NewDatabase()), 0) << env.Log();
        EXPECT_EQ(manager.LoadFolderTree(tree), 0);
        host.tree = &tree;
    }
    int DefaultFolder(int kind) const { return tree.GetDefaultFolderUid(kind); }

    // A note stored through the pattern's insert, as DBA's own.
    std::unique_ptr<CNoteObj> StoredNote()
    {
        auto note = std::make_unique<CNoteObj>();
        // No owner, user or GUID is set here; the insert has to supply them, which
        // AnInsertStoresTheItemWithItsLogRow checks.
        note->SetFolderUid(DefaultFolder(itemkind::kNote));
        note->SetName(u"Shopping");
        ItemSaveSteps steps;
        steps.writeItem = InsertRowsStep(manager.GetConnection(), *note);
        // Both words are 0, so the insert works with the note's default field mask and change
        // flags. The body returning without a throw lets the transaction commit, and the result is
        // 0.
        EXPECT_EQ(RunDbTransaction(
                      manager.GetConnection(), TransactionMode::WriteWait,
                      [&](CDbTransaction& tr) { manager.InsertItemIn(tr, *note, 0, 0, steps); }, __FILE__, __LINE__),
                  0);
        // The note now carries its uid and modification time, so it can go straight into
        // UpdateItemIn as an up-to-date copy of the stored item.
        return note;
    }

    long long Count(const std::string& table, int uid)
    {
        // Called after an operation has ended, this counts what its transaction left behind;
        // QueryIntIn is the one for looking inside a running operation.
        return QueryInt(manager.GetConnection(), "SELECT COUNT(*) FROM " + table + " WHERE UID = " + std::to_string(uid));
    }

    // Members are built in this order and destroyed in reverse, so the host and the tree outlive
    // the manager that uses them. Moving the manager up would break that.
    TestHost host;
    CDbTreeFolderStorage tree;
    CDbManager manager;
};

} // namespace

TEST(DbManagerItems, AFailedStartRunsNothing)
{
    SessionEnvironment env;
    CDbManager manager; // never connected: the transaction cannot start
    bool ran = false;
    const HRESULT hr = RunDbTransaction(
        manager.GetConnection(), TransactionMode::WriteWait, [&](CDbTransaction&) { ran = true; }, __FILE__, __LINE__);
    // The engine's code comes back unchanged. It is a positive number (0x14000004), so a FAILED()
    // test would take it for success; results have to be compared with 0.
    EXPECT_EQ(hr, 335544324); // isc_bad_db_handle, the start's own status
    EXPECT_FALSE(ran);
}

TEST(DbManagerItems, AnInsertStoresTheItemWithItsLogRow)
{
    SessionEnvironment env;
    Session session(env);
    const std::unique_ptr<CNoteObj> note = session.StoredNote();
    ASSERT_NE(note->GetUid(), 0);
    EXPECT_FALSE(note->GetGuid().IsEmpty());
    // The note was created without any user, so this and the names below all come from the
    // connection.
    EXPECT_EQ(note->GetCurrentUser(), CString(u"DBA"));
    EXPECT_EQ(note->GetUserOwner(), CString(u"DBA"));
    EXPECT_TRUE(note->HasUser(u"DBA"));
    EXPECT_EQ(note->GetUserCreated(), CString(u"DBA"));
    EXPECT_EQ(note->GetUserModified(), CString(u"DBA"));
    // After the insert the copy in memory counts as completely loaded, with its owner and its
    // allowed users.
    EXPECT_TRUE(note->HasLoadFlags(itemload::kHeldInFull | itemload::kOwner | itemload::kUserAllowed));
    // The high word of a FILETIME grows by one about every seven minutes since 1601, so a value
    // other than zero is enough to show that the time was stamped.
    EXPECT_NE(note->GetModified().dwHighDateTime, 0u);
    // Together with the next check this means exactly one log row, and that row is the insert's.
    EXPECT_EQ(session.Count("LOG", note->GetUid()), 1);
    EXPECT_EQ(QueryInt(session.manager.GetConnection(),
                       "SELECT COUNT(*) FROM LOG WHERE SZ_ACTION = 'I' AND UID = " + std::to_string(note->GetUid())),
              1);
    EXPECT_EQ(session.Count("LOCKS", note->GetUid()), 0);
}

TEST(DbManagerItems, AnUpdateLocksLogsAndStampsTheItem)
{
    SessionEnvironment env;
    Session session(env);
    const std::unique_ptr<CNoteObj> note = session.StoredNote();
    const FILETIME before = note->GetModified();
    // COUNT(*) cannot give -1, so this value would still be here if the step were never called.
    long long locksDuringSave = -1;
    ItemSaveSteps steps;
    steps.writeItem = [&](CDbTransaction& tr, DWORD, DWORD) {
        // The lock row is written and removed within one transaction, so it has to be counted from
        // inside it; the count after the save is 0.
        locksDuringSave = QueryIntIn(session.manager.GetConnection(), tr,
                                     "SELECT COUNT(*) FROM LOCKS WHERE UID = " + std::to_string(note->GetUid()));
    };
    EXPECT_EQ(RunDbTransaction(
                  session.manager.GetConnection(), TransactionMode::WriteWait,
                  [&](CDbTransaction& tr) { session.manager.UpdateItemIn(tr, *note, 0, 0, steps); }, __FILE__,
                  __LINE__),
              0);
    EXPECT_EQ(locksDuringSave, 1);
    EXPECT_EQ(session.Count("LOCKS", note->GetUid()), 0);
    // The note already has its 'I' row from StoredNote, so the action is part of the condition.
    EXPECT_EQ(QueryInt(session.manager.GetConnection(),
                       "SELECT COUNT(*) FROM LOG WHERE SZ_ACTION = 'U' AND UID = " + std::to_string(note->GetUid())),
              1);
    // The two 32-bit halves are joined, high word first, to make the times comparable as one
    // number.
    const auto ticks = [](const FILETIME& t) { return (uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    // Equal times are accepted because the insert and the update can fall into the same tick of
    // the clock.
    EXPECT_GE(ticks(note->GetModified()), ticks(before));
}

TEST(DbManagerItems, AFailureInTheMiddleOfASaveLeavesNoTrace)
{
    SessionEnvironment env;
    Session session(env);
    const std::unique_ptr<CNoteObj> note = session.StoredNote();
    const int uid = note->GetUid();
    // Taken after the insert, so its 'I' row is included and any further row would come from the
    // failed update.
    const long long logRows = session.Count("LOG", uid);
    ItemSaveSteps steps;
    steps.writeItem = [&](CDbTransaction& tr, DWORD, DWORD) {
        ExecIn(session.manager.GetConnection(), tr, "UPDATE BASE SET FLAG_LOCKED = 1 WHERE UID = " + std::to_string(uid));
    };
    // The error comes from a different step than the one that changes BASE, so the lock, the log
    // row and that change must all be undone together by the rollback.
    steps.writeLinkedItems = [&](CDbTransaction&, DWORD, DWORD) { throw new CDbStatus(QRVN_E_INVALID_DATA); };
    EXPECT_EQ(RunDbTransaction(
                  session.manager.GetConnection(), TransactionMode::WriteWait,
                  [&](CDbTransaction& tr) { session.manager.UpdateItemIn(tr, *note, 0, 0, steps); }, __FILE__,
                  __LINE__),
              QRVN_E_INVALID_DATA);
    EXPECT_EQ(session.Count("LOCKS", uid), 0);
    EXPECT_EQ(session.Count("LOG", uid), logRows);
    // InsertRowsStep stored 0 in this column; a 1 would mean that the step's change had survived
    // the failure.
    EXPECT_EQ(QueryInt(session.manager.GetConnection(), "SELECT FLAG_LOCKED FROM BASE WHERE UID = " + std::to_string(uid)), 0);
}

TEST(DbManagerItems, BothWordsZeroTakeTheKindsDefaults)
{
    const struct {
        // A factory instead of an object, since each case needs a new item without a uid for its
        // insert.
        std::function<CBaseObj*()> make;
        DWORD fieldMask;
        DWORD changeFlags;
    } cases[] = {
        {[] { return new CContactObj(); }, 0xFEFF, 0x2F39},
        {[] { return new CNoteObj(); }, 0x50, 0xF39},
        {[] { return new CEventObj(); }, 0x7F0, 0xF7B},
        {[] { return new CTaskObj(); }, 0xFF0, 0xF7B},
    };
    SessionEnvironment env;
    Session session(env);
    for (const auto& c : cases) {
        std::unique_ptr<CBaseObj> item(c.make());
        item->SetFolderUid(session.DefaultFolder(item->GetKind()));
        DWORD fieldMask = 0, changeFlags = 0;
        ItemSaveSteps steps;
        // The step refers to this round's item, so it is built anew inside the loop.
        const ItemSaveStep insert = InsertRowsStep(session.manager.GetConnection(), *item);
        // Wraps the real insert to record the two words the manager hands to the kind's step. The
        // insert still has to run, because the update below needs the stored rows.
        steps.writeItem = [&](CDbTransaction& tr, DWORD mask, DWORD flags) {
            fieldMask = mask;
            changeFlags = flags;
            insert(tr, mask, flags);
        };
        EXPECT_EQ(RunDbTransaction(
                      session.manager.GetConnection(), TransactionMode::WriteWait,
                      [&](CDbTransaction& tr) { session.manager.InsertItemIn(tr, *item, 0, 0, steps); }, __FILE__,
                      __LINE__),
                  0)
            << item->GetKind();
        EXPECT_EQ(fieldMask, c.fieldMask) << item->GetKind();
        EXPECT_EQ(changeFlags, c.changeFlags) << item->GetKind();
        // Words the caller gives are passed as they are.
        steps.writeItem = [&](CDbTransaction&, DWORD mask, DWORD flags) {
            fieldMask = mask;
            changeFlags = flags;
        };
        // One word other than zero is enough to switch the defaults off for both: with mask 0x10 a
        // note's change flags stay 0 and do not become 0xF39.
        EXPECT_EQ(RunDbTransaction(
                      session.manager.GetConnection(), TransactionMode::WriteWait,
                      [&](CDbTransaction& tr) { session.manager.UpdateItemIn(tr, *item, 0x10, 0, steps); }, __FILE__,
                      __LINE__),
                  0);
        EXPECT_EQ(fieldMask, 0x10u);
        EXPECT_EQ(changeFlags, 0u);
    }
}

TEST(DbManagerItems, ANewItemBelongsToTheConnectionsUser)
{
    const struct {
        BYTE sharing;
        // An item shared with all users does not get its owner added to the user list; with the
        // other two settings it does.
        bool ownerListed;
    } cases[] = {{itemaccess::kSharingNotSet, true}, {itemaccess::kSharingOneUser, true},
                 {itemaccess::kSharingAllUsers, false}};
    SessionEnvironment env;
    CDbManager manager;
    ASSERT_EQ(ConnectLocal(manager, env.NewDatabase()), 0);
    for (const auto& c : cases) {
        // Created without a uid, the event counts as new, and the preparation fills in its users.
        // An item with a uid, like the notes in the next test, is checked instead.
        CEventObj event;
        event.SetSharing(c.sharing);
        EXPECT_EQ(manager.PrepareItemForSave(event, 0, kItemWriter), 0);
        EXPECT_EQ(event.GetCurrentUser(), CString(u"DBA"));
        EXPECT_EQ(event.GetUserOwner(), CString(u"DBA"));
        EXPECT_EQ(event.HasUser(u"DBA"), c.ownerListed) << int(c.sharing);
    }
    // An owner the caller gave is kept, and listed.
    CNoteObj note;
    note.SetUserOwner(u"ANNA");
    EXPECT_EQ(manager.PrepareItemForSave(note, 0, kItemWriter), 0);
    // The current user comes from the connection even when the owner is someone else, but that
    // alone does not put him on the list.
    EXPECT_EQ(note.GetCurrentUser(), CString(u"DBA"));
    EXPECT_TRUE(note.HasUser(u"ANNA"));
    EXPECT_FALSE(note.HasUser(u"DBA"));
}

TEST(DbManagerItems, AStoredItemMustListItsOwner)
{
    SessionEnvironment env;
    CDbManager manager;
    ASSERT_EQ(ConnectLocal(manager, env.NewDatabase()), 0);
    // No row with uid 12 is created; the uid alone makes the note count as stored, and the checks
    // work on the object's own names.
    CNoteObj note(12);
    note.SetUserOwner(u"ANNA");
    note.SetCurrentUser(u"DBA");
    note.AddUser(u"DBA");
    // A refusal is thrown, not returned, so CodeOf catches it and gives its code, or 0 if nothing
    // was thrown. DBA is listed here, yet the save is refused because the owner ANNA is not.
    EXPECT_EQ(dbtest::CodeOf([&] { manager.PrepareItemForSave(note, 0, kItemWriter); }), QRVN_E_INVALID_DATA);
    EXPECT_TRUE(env.Log().find("ANNA") != std::string::npos);
    note.AddUser(u"ANNA");
    EXPECT_EQ(dbtest::CodeOf([&] { manager.PrepareItemForSave(note, 0, kItemWriter); }), 0);

    // Without an owner, the current user must be listed.
    CNoteObj unowned(13);
    unowned.SetCurrentUser(u"BEN");
    EXPECT_EQ(dbtest::CodeOf([&] { manager.PrepareItemForSave(unowned, 0, kItemWriter); }), QRVN_E_INVALID_DATA);

    // A current user outside the list gives way to the owner when the change says so.
    const struct {
        DWORD changeFlags;
        const char16_t* currentUser;
    } cases[] = {{0, u"BEN"}, {0x8, u"ANNA"}, {0x40, u"ANNA"}, {0x10, u"BEN"}};
    for (const auto& c : cases) {
        // The same note serves every round and the preparation may replace its current user, so
        // BEN is put back each time.
        note.SetCurrentUser(u"BEN");
        // The list holds DBA and ANNA. With 0x8 or 0x40 the unlisted BEN is replaced by ANNA; with
        // 0 or 0x10 he stays, and the save is still accepted because the owner is listed.
        EXPECT_EQ(dbtest::CodeOf([&] { manager.PrepareItemForSave(note, 0, int(c.changeFlags | kItemWriter)); }), 0);
        EXPECT_EQ(note.GetCurrentUser(), CString(c.currentUser)) << std::hex << c.changeFlags;
    }
}

TEST(DbManagerItems, TheFolderMustTakeTheItem)
{
    SessionEnvironment env;
    TestHost host;
    // The tree is filled by hand below, so folders 900 to 902 exist in memory and not in the
    // database.
    CDbTreeFolderStorage tree;
    host.tree = &tree;
    CDbManager manager(&host);
    ASSERT_EQ(ConnectLocal(manager, env.NewDatabase()), 0);
    CDbTreeFolderElem::Row notes;
    notes.uid = 900;
    notes.kind = folderkind::kFolder;
    notes.folderType = foldertype::kNotes;
    notes.name = u"Notes";
    // Copied once the notes row is complete, so it differs in uid, flag and name but keeps the
    // folder type. The events row is copied from the same source and therefore is not deleted.
    CDbTreeFolderElem::Row deleted = notes;
    deleted.uid = 901;
    deleted.flags = folderflag::kDeleted;
    deleted.name = u"Old notes";
    CDbTreeFolderElem::Row events = notes;
    events.uid = 902;
    events.folderType = foldertype::kEvents;
    events.name = u"Calendar";
    for (const auto* row : {&notes, &deleted, &events})
        ASSERT_TRUE(tree.AddChild(new CDbTreeFolderElem(*row)));

    const struct {
        // Folder 901 is deleted and takes a note only if the note is deleted too, 902 holds events
        // and refuses a note, and 999 is not in the tree. The last two rows repeat refused cases
        // with kItemWriter, which lets them pass.
        int folder;
        bool itemDeleted;
        DWORD changeFlags;
        HRESULT result;
    } cases[] = {
        {900, false, 0, 0},
        {901, false, 0, QRVN_E_INVALID_DATA},
        {901, true, 0, 0},
        {902, false, 0, QRVN_E_INVALID_DATA},
        {999, false, 0, QRVN_E_INVALID_DATA},
        {999, false, kItemWriter, 0},
        {901, false, kItemWriter, 0},
    };
    for (const auto& c : cases) {
        CNoteObj note;
        note.SetFolderUid(c.folder);
        if (c.itemDeleted)
            note.SetStateFlags(itemstate::kDeleted);
        EXPECT_EQ(dbtest::CodeOf([&] { manager.PrepareItemForSave(note, 0, int(c.changeFlags)); }), c.result)
            << c.folder << " " << c.itemDeleted << " " << std::hex << c.changeFlags;
    }
}

TEST(DbManagerItems, TheLockRefusesBusyGoneDeletedAndNewerItems)
{
    SessionEnvironment env;
    Session session(env);
    CDbDataBase& db = session.manager.GetConnection();
    // The steps are left empty, so the refusals below come from the shared part of the update and
    // not from a kind's own statements.
    auto update = [&](CNoteObj& note) {
        return RunDbTransaction(
            session.manager.GetConnection(), TransactionMode::WriteWait,
            [&](CDbTransaction& tr) { session.manager.UpdateItemIn(tr, note, 0, 0, ItemSaveSteps()); }, __FILE__,
            __LINE__);
    };

    // Held by another user's lock.
    const std::unique_ptr<CNoteObj> busy = session.StoredNote();
    Exec(db, {"INSERT INTO LOCKS (UID, OBJ, SZ_USER_MODIFIED) VALUES (" + std::to_string(busy->GetUid()) +
                  ", 5, 'ANNA')"});
    EXPECT_EQ(update(*busy), QRVN_E_RECORD_BUSY);
    // The refused update must leave the other user's lock in place, still under his name.
    EXPECT_EQ(QueryText(db, "SELECT SZ_USER_MODIFIED FROM LOCKS WHERE UID = " + std::to_string(busy->GetUid())),
              "ANNA");

    // In the deleted items: refused unless the save accepts it.
    const std::unique_ptr<CNoteObj> deleted = session.StoredNote();
    Exec(db, {"UPDATE BASE SET SZ_USER_DELETED = 'DBA' WHERE UID = " + std::to_string(deleted->GetUid())});
    EXPECT_EQ(update(*deleted), QRVN_E_ITEM_DELETED);
    // The refusal must not leave a lock of its own behind, or the item would stay busy for later
    // saves.
    EXPECT_EQ(session.Count("LOCKS", deleted->GetUid()), 0);

    // Changed by someone else after this copy was read.
    const std::unique_ptr<CNoteObj> newer = session.StoredNote();
    FILETIME older = newer->GetModified();
    // One step of the high word is 2^32 units of 100 ns, about 429 seconds, so the copy looks some
    // seven minutes older than the stored item.
    older.dwHighDateTime -= 1;
    newer->SetModified(older);
    EXPECT_EQ(update(*newer), QRVN_E_ITEM_CHANGED_ELSEWHERE);
    EXPECT_EQ(session.Count("LOCKS", newer->GetUid()), 0);

    // Removed meanwhile.
    const std::unique_ptr<CNoteObj> gone = session.StoredNote();
    Exec(db, {"DELETE FROM FOLDERCONTENT WHERE UID = " + std::to_string(gone->GetUid())});
    EXPECT_EQ(update(*gone), QRVN_E_ITEM_GONE);
    EXPECT_EQ(session.Count("LOCKS", gone->GetUid()), 0);
    // Only the folder row was deleted by hand, yet the BASE row must be gone as well by now.
    EXPECT_EQ(session.Count("BASE", gone->GetUid()), 0);
}

TEST(DbManagerItems, WhatABodyThrowsBecomesTheResult)
{
    const struct {
        const char* what;
        std::function<void()> fail;
        // Passed as RunDbTransaction's last argument. With QRVN_E_OUT_OF_MEMORY a std::bad_alloc
        // gives E_OUTOFMEMORY, with QRVN_E_UNEXPECTED_EXCEPTION it gives that code. A thrown
        // CDbStatus keeps its own code, and the thrown 42 becomes QRVN_E_UNEXPECTED_EXCEPTION.
        HRESULT memoryCode;
        HRESULT result;
    } cases[] = {
        {"status", [] { throw new CDbStatus(static_cast<HRESULT>(0x800405C6)); }, QRVN_E_OUT_OF_MEMORY,
         static_cast<HRESULT>(0x800405C6)},
        {"memory", [] { throw std::bad_alloc(); }, QRVN_E_OUT_OF_MEMORY, E_OUTOFMEMORY},
        {"memory without handler", [] { throw std::bad_alloc(); }, QRVN_E_UNEXPECTED_EXCEPTION,
         QRVN_E_UNEXPECTED_EXCEPTION},
        {"anything else", [] { throw 42; }, QRVN_E_OUT_OF_MEMORY, QRVN_E_UNEXPECTED_EXCEPTION},
    };
    SessionEnvironment env;
    Session session(env);
    for (const auto& c : cases) {
        const long long before = QueryInt(session.manager.GetConnection(), "SELECT COUNT(*) FROM SETTINGS");
        const HRESULT hr = RunDbTransaction(
            session.manager.GetConnection(), TransactionMode::WriteWait,
            [&](CDbTransaction& tr) {
                // The delete comes before the failure so that there is a change to roll back; the
                // count after the call must equal the one taken before it.
                ExecIn(session.manager.GetConnection(), tr, "DELETE FROM SETTINGS");
                c.fail();
            },
            __FILE__, __LINE__, c.memoryCode);
        EXPECT_EQ(hr, c.result) << c.what;
        EXPECT_EQ(QueryInt(session.manager.GetConnection(), "SELECT COUNT(*) FROM SETTINGS"), before) << c.what;
    }
    // A procedure's exception n reads as 0x80040600 + n.
    EXPECT_EQ(RunDbTransaction(
                  session.manager.GetConnection(), TransactionMode::WriteWait,
                  [&](CDbTransaction& tr) {
                      // The caller masks out the last four bits, so the exact exception number
                      // does not matter: exception 3, for example, would read 0x80040603 and
                      // compare as 0x80040600.
                      ExecIn(session.manager.GetConnection(), tr, "EXECUTE PROCEDURE U_MODIFIED2(-1, NULL)");
                  },
                  __FILE__, __LINE__) &
                  0xFFFFFFF0,
              0x80040600);
}
