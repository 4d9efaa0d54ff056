/*
 * Makes items of DBA in memory and writes them to the database for tests. A New function fills an
 * object without touching the database. The matching Store overload opens one write transaction,
 * inserts the item's own rows, then the rows that depend on them, and ends in FinishInsert. The
 * caller's object is updated along the way, so a test can go on with the same object.
 */
#include "dbman/StoredItems.h"

#include "procs/DbAttachmentWriters.h"
#include "procs/DbContactFieldValues.h"
#include "procs/DbContactWriters.h"
#include "procs/DbNoteTaskWriters.h"
#include "procs/DbReminderWriters.h"
#include "procs/DbScriptsItemSave.h"
#include "support/db/StoredEventRows.h"

namespace storeditems {

namespace {

constexpr DWORD kCopyAttachments = 0x2000; // the pending attachments of the item are written

template <class Item>
void MakeDbaItem(Item& item, int folderUid, const char* prefix)
{
    // The counter belongs to one instance of the template, so each item type counts from 1 on its
    // own. The prefix keeps the types apart: the first event gets "event-1" and the first note
    // "note-1".
    static int made = 0;
    item.SetCurrentUser(u"DBA");
    item.SetUserOwner(u"DBA");
    item.AddUser(u"DBA");
    item.SetFolderUid(folderUid);
    CString guid;
    guid.Format(u"%s-%d", CString(prefix).GetString(), ++made);
    item.SetGuid(guid);
}

// The item's categories and its stored modification time, the end of every insert.
void FinishInsert(CDbDataBase& db, CDbTransaction& tr, CBaseObj& item)
{
    DbExec_I_CATEGORY(&db, &tr, item, 0, 0x10);
    FILETIME modified{};
    // Reads the time back by uid, so the item's insert must have run before and given it one.
    DbExec_BASE(&db, &tr, item.GetUid(), modified);
    item.SetModified(modified);
}

HRESULT Write(CDbManager& manager, const std::function<void(CDbDataBase&, CDbTransaction&)>& body)
{
    // The body returns nothing; what the caller gets is the result of RunDbTransaction around all
    // the writes.
    return RunDbTransaction(
        manager.GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) { body(manager.GetConnection(), tr); }, __FILE__, __LINE__);
}

} // namespace

CEventObj NewEvent(int folderUid, const char16_t* name)
{
    CEventObj event;
    MakeDbaItem(event, folderUid, "event");
    event.SetName(name);
    return event;
}

CNoteObj NewNote(int folderUid, const char16_t* name)
{
    CNoteObj note;
    MakeDbaItem(note, folderUid, "note");
    note.SetName(name);
    return note;
}

CTaskObj NewTask(int folderUid, const char16_t* name)
{
    CTaskObj task;
    MakeDbaItem(task, folderUid, "task");
    task.SetName(name);
    return task;
}

CContactObj NewContact(int folderUid)
{
    CContactObj contact;
    MakeDbaItem(contact, folderUid, "contact");
    return contact;
}

HRESULT Store(CDbManager& manager, CEventObj& event)
{
    return Write(manager, [&](CDbDataBase& db, CDbTransaction& tr) {
        dbtest::WriteNewEventRows(db, tr, event);
        // The reminder is written only when it is on, and after the event rows it belongs to.
        if (event.IsReminderOn())
            DbExec_I_REMINDER(&db, &tr, event);
        FinishInsert(db, tr, event);
    });
}

HRESULT Store(CDbManager& manager, CNoteObj& note)
{
    return Write(manager, [&](CDbDataBase& db, CDbTransaction& tr) {
        DbExec_I_NOTE(&db, &tr, note);
        FinishInsert(db, tr, note);
    });
}

HRESULT Store(CDbManager& manager, CTaskObj& task)
{
    return Write(manager, [&](CDbDataBase& db, CDbTransaction& tr) {
        DbExec_I_TASK(&db, &tr, task);
        FinishInsert(db, tr, task);
    });
}

HRESULT Store(CDbManager& manager, CContactObj& contact)
{
    return Write(manager, [&](CDbDataBase& db, CDbTransaction& tr) {
        DbExec_I_CONTACT(&db, &tr, contact);
        DbExec_I_FIELDVALUE(&db, &tr, contact);
        DbExec_I_CONTACT_FIELDORDER(&db, &tr, contact);
        DbSaveAttachments(&db, &tr, contact, nullptr, 0, kCopyAttachments);
        FinishInsert(db, tr, contact);
    });
}

} // namespace storeditems
