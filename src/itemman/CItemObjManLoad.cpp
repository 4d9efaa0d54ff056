// Loading items for editing, deleting, moving and transferring them.

#include "itemman/CItemObjMan.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "db/CDbStatementCache.h"
#include "db/DbOperationBoundary.h"
#include "itemman/IItemManagerHost.h"
#include "itemman/ItemSaveSnapshot.h"
#include "items/CBaseRecurrenceImpl.h"
#include "items/CContactObj.h"
#include "items/CDbTransferItemsParams.h"
#include "items/CEventInstance.h"
#include "items/CEventObj.h"
#include "items/CEventObjInstance.h"
#include "items/CLoadItemParams.h"
#include "items/CNewObjContainer.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "items/ItemFlags.h"

#include <memory>

namespace {

// Items are loaded, then deleted, moved or transferred, and the objects in memory are kept in step
// with the database. DeleteEditedItem is the guarded path: it reads the item again, checks that
// the delete may go on, passes it by kind to the matching delete method and reports the outcome in
// the caller's refresh list. The delete methods can also be called directly and then make none of
// those checks. Where a database call alters the item as it writes, an ItemSaveSnapshot taken
// beforehand restores it before a repeat and after a final failure. Clean-up of opened files goes
// through AfterCommit, so inside a larger transaction it waits for the commit.
void AppendCopy(CItemRefreshList* list, const CBaseObj& item)
{
    if (list != nullptr)
        list->Add(item.Clone());
}

} // namespace

int CItemObjMan::DeletedItemsFolderUid()
{
    // A result of 0 means that there is no such folder; the delete methods then leave the item's
    // folder uid unchanged.
    const CDbTreeFolderElem* folder = m_folderTree.GetDefaultFolder(foldertype::kAnyItem, false);
    return folder ? folder->m_uid : 0;
}

// Reads many items in one snapshot transaction, then reads again, one by one, those that failed.
// The result has one code per holder in the same order; a holder without an item keeps E_FAIL. The
// holder pointers themselves must not be null.
std::vector<HRESULT> CItemObjMan::GetItemsForEdit(const std::vector<CNewObjContainer*>& holders)
{
    std::vector<HRESULT> loaded(holders.size(), E_FAIL);
    if (holders.empty())
        return loaded;
    // What each read needs, kept for the second read: a failed read may have changed the item.
    struct Key {
        int uid = 0;
        CString user;
    };
    std::vector<Key> keys(holders.size());
    for (size_t i = 0; i < holders.size(); ++i)
        if (const CBaseObj* item = holders[i]->GetObj())
            keys[i] = Key{item->GetUid(), item->GetCurrentUser()};
    CDbStatementCache statements(m_db.GetConnection(), true);
    const HRESULT whole = RunDbTransaction(
        m_db.GetConnection(), TransactionMode::ReadSnapshot,
        [&](CDbTransaction& tr) {
            for (size_t i = 0; i < holders.size(); ++i)
                if (CBaseObj* item = holders[i]->GetObj()) {
                    CLoadItemParams load(0.0, item, 0);
                    loaded[i] = m_db.GetItemForEdit(&tr, *item, &load);
                }
        },
        __FILE__, __LINE__);
    for (size_t i = 0; i < holders.size(); ++i) {
        CBaseObj* item = holders[i]->GetObj();
        // When the transaction as a whole failed, its single results do not count and every item
        // is read again. With three items, whole at 0 and results 0, E_FAIL, 0, only the second is
        // repeated; with whole not 0, all three are.
        if (item == nullptr || (whole == 0 && loaded[i] == 0))
            continue;
        item->SetUid(keys[i].uid);
        item->SetCurrentUser(keys[i].user);
        CLoadItemParams load(0.0, item, 0);
        // This overload goes through RunWithRetry, so a connection lost during the shared read is
        // dealt with here.
        loaded[i] = GetItemForEdit(*holders[i], load);
    }
    return loaded;
}

HRESULT CItemObjMan::GetItemForEdit(CNewObjContainer& holder, CLoadItemParams& request)
{
    CBaseObj* item = holder.GetObj();
    if (item == nullptr)
        return QLOG_ERROR(QRVN_E_INVALID_DATA, u"No item to load");
    return RunWithRetry([&] { return m_db.GetItemForEdit(nullptr, *item, &request); }, nullptr, __FILE__, __LINE__);
}

BOOL CItemObjMan::IsGoogleFolder(int folderUid) const
{
    // Uid 0 stands for no folder, so the tree is not searched.
    if (folderUid == 0)
        return FALSE;
    const CDbTreeFolderElem* folder = m_folderTree.FindByUid(folderUid);
    return folder != nullptr && folder->m_rootType == folderroot::kGoogle;
}

BOOL CItemObjMan::IsItemInGoogleFolder(const CBaseObj& item) const
{
    // An item with uid 0 and a note both give FALSE, whatever folder they name.
    return item.GetUid() != 0 && item.GetKind() != itemkind::kNote && IsGoogleFolder(item.GetFolderUid());
}

// Moves one item and leaves it in memory as it was if the move fails. The attachment flag is
// recomputed only after success.
HRESULT CItemObjMan::MoveItemToFolder(int targetFolderUid, CBaseObj& item, DWORD fieldMask, DWORD changeFlags)
{
    const CLogMan* log = GetAppLog();
    // The line is written only when the log is open and its m_flushEachLine is set, which also
    // spares building the text otherwise.
    if (log->IsOpen() && log->m_flushEachLine != 0)
        GetAppLog()->WriteLine(u"RCB [" + item.GetGuid() + u"] " + CString(FormatHex32(uint32_t(item.GetFolderUid())).c_str()) +
                                   u" " + CString(FormatHex32(uint32_t(item.GetUid())).c_str()) + u"  " +
                                   LogItemText(log, item.GetName()),
                               1, __FILE__, __LINE__);
    // The move sets the folder and the modification time before the categories are written.
    const ItemSaveSnapshot kept(&item);
    const HRESULT hr = RunWithRetry(
        [&] { return m_db.MoveItemToFolder(targetFolderUid, item, fieldMask, changeFlags); },
        [&] { kept.Restore(); }, __FILE__, __LINE__);
    if (hr != 0) {
        kept.Restore();
        return hr;
    }
    item.UpdateAttachmentStateFlag();
    return 0;
}

HRESULT CItemObjMan::TransferItems(CDbTransferItemsParams& request)
{
    if (request.m_items.GetSize() == 0)
        return QLOG_ERROR(QRVN_S_NOTHING_DONE, u"Nothing to transfer");
    // The target is looked up from the first entry alone, so the empty check above has to come
    // first.
    if (m_folderTree.FindByUid(request.m_items[0].targetFolderUid) == nullptr)
        return QLOG_ERROR(QRVN_E_INVALID_DATA, u"Unknown target folder");
    return RunWithRetry([&] { return m_db.TransferItems(request); }, nullptr, __FILE__, __LINE__);
}

// Deletes a whole event, one occurrence, or the occurrences from a date on, as the flags say. The
// folder, the reminder and the opened files follow only once the database call has returned 0.
HRESULT CItemObjMan::DeleteEvent(CEventObj& event, const COleDateTime& instanceDate, BOOL occurrence, BOOL following,
                                 BOOL permanent)
{
    // The delete of an occurrence changes the series (its exceptions, its modification time) as it writes.
    const ItemSaveSnapshot kept(&event);
    const HRESULT hr = RunWithRetry(
        [&] { return m_db.DeleteEvent(event, instanceDate, occurrence, following, permanent); },
        [&] { kept.Restore(); }, __FILE__, __LINE__);
    if (hr != 0) {
        kept.Restore();
        return hr;
    }
    // Only an event that went to Deleted Items moves there: the delete of an occurrence, or of the
    // occurrences from a date on, leaves the series where it is (unless nothing of it is left).
    if (!permanent && event.HasStateFlags(itemstate::kDeleted))
        if (const int deletedFolder = DeletedItemsFolderUid(); deletedFolder != 0)
            event.SetFolderUid(deletedFolder);
    NotifyReminder(event, instanceDate, occurrence);
    // The event may be gone by the time this work runs, so its uid and flags are copied now and a
    // temporary event is built from them for RemoveItemFiles.
    AfterCommit([this, uid = event.GetUid(), state = event.GetStateFlags(), instanceDate, occurrence, following] {
        CEventObj gone;
        gone.SetUid(uid);
        gone.SetStateFlags(state);
        m_openFiles.RemoveItemFiles(gone, instanceDate, occurrence, following);
    });
    return 0;
}

HRESULT CItemObjMan::DeleteTask(CTaskObj& task, const COleDateTime& instanceDate, BOOL occurrence, BOOL permanent)
{
    const ItemSaveSnapshot kept(&task);
    const HRESULT hr = RunWithRetry([&] { return m_db.DeleteTask(task, instanceDate, occurrence, permanent); },
                                    [&] { kept.Restore(); }, __FILE__, __LINE__);
    if (hr != 0) {
        kept.Restore();
        return hr;
    }
    // Only a whole task that is not deleted permanently changes folder; deleting one occurrence
    // leaves the task where it is.
    if (!permanent && !occurrence)
        if (const int deletedFolder = DeletedItemsFolderUid(); deletedFolder != 0)
            task.SetFolderUid(deletedFolder);
    NotifyReminder(task, instanceDate, occurrence);
    ForgetDeletedItemFiles(task);
    return 0;
}

HRESULT CItemObjMan::DeleteContact(CContactObj& contact, BOOL permanent)
{
    const HRESULT hr =
        RunWithRetry([&] { return m_db.DeleteContact(contact, permanent); }, nullptr, __FILE__, __LINE__);
    if (hr == 0 && !permanent) {
        if (const int deletedFolder = DeletedItemsFolderUid(); deletedFolder != 0)
            contact.SetFolderUid(deletedFolder);
        ForgetDeletedItemFiles(contact);
    }
    return hr;
}

HRESULT CItemObjMan::DeleteNote(CNoteObj& note, BOOL permanent)
{
    const HRESULT hr = RunWithRetry([&] { return m_db.DeleteNote(note, permanent); }, nullptr, __FILE__, __LINE__);
    if (hr == 0 && !permanent) {
        if (const int deletedFolder = DeletedItemsFolderUid(); deletedFolder != 0)
            note.SetFolderUid(deletedFolder);
        ForgetDeletedItemFiles(note);
    }
    return hr;
}

// Deletes the held item as a whole and permanently, whatever its kind. The zero date is only a
// filler here, because the occurrence flag is FALSE.
HRESULT CItemObjMan::DeleteItem(CNewObjContainer& holder)
{
    const COleDateTime none(0.0);
    if (CEventObj* event = holder.GetEvent())
        return DeleteEvent(*event, none, FALSE, FALSE, TRUE);
    if (CContactObj* contact = holder.GetContact())
        return DeleteContact(*contact, TRUE);
    if (CNoteObj* note = holder.GetNote())
        return DeleteNote(*note, TRUE);
    if (CTaskObj* task = holder.GetTask())
        return DeleteTask(*task, none, FALSE, TRUE);
    return QLOG_ERROR(QRVN_E_NOT_IMPLEMENTED, u"Delete of an unknown kind");
}

HRESULT CItemObjMan::DeleteHeldItem(CBaseObj& item, const DeleteRequest& request)
{
    // The casts are unchecked, so GetKind() has to agree with the object's real class. Contacts
    // and notes take no date or occurrence flags.
    switch (item.GetKind()) {
    case itemkind::kEvent:
        return DeleteEvent(static_cast<CEventObj&>(item), request.instanceDate, request.occurrence, request.following,
                           request.permanent);
    case itemkind::kContact:
        return DeleteContact(static_cast<CContactObj&>(item), request.permanent);
    case itemkind::kNote:
        return DeleteNote(static_cast<CNoteObj&>(item), request.permanent);
    case itemkind::kTask:
        return DeleteTask(static_cast<CTaskObj&>(item), request.instanceDate, request.occurrence, request.permanent);
    default:
        return QLOG_ERROR(QRVN_E_NOT_IMPLEMENTED, u"Delete of an unknown kind");
    }
}

// Returns 0 also when there was nothing left to delete, so callers see an item that is already
// gone as done. In that case a copy still goes into the changed list, if there is one.
HRESULT CItemObjMan::DeleteEditedItem(DeleteRequest& request)
{
    CBaseObj* item = request.holder ? request.holder->GetObj() : nullptr;
    if (item == nullptr)
        return QLOG_ERROR(QRVN_E_NOT_IMPLEMENTED, u"Delete without an item");
    CRefusalCounters ownCounters;
    // The checks need counters to write to; a caller that passes none gets a local set that ends
    // with this call.
    CRefusalCounters& counters = request.counters ? *request.counters : ownCounters;
    // Must be taken before the load, which reads into the same item. The time goes into the load
    // request as two 32-bit halves, low then high, and later to CheckItemOperation as the version
    // the caller knew.
    const FILETIME known = item->GetModified();
    CLoadItemParams load(request.instanceDate, item, request.occurrence);
    load.m_value1 = int(known.dwLowDateTime);
    load.m_value2 = int(known.dwHighDateTime);

    HRESULT loaded = GetItemForEdit(*request.holder, load);
    if (loaded == QRVN_E_ITEM_GONE) {
        AppendCopy(request.changed, *item);
        return 0;
    }
    if (loaded == QRVN_E_OCCURRENCE_ANSWER) {
        const CBaseRecurrenceImpl* recurrence = item->IsRecurring() ? item->GetRecurrence() : nullptr;
        // This answer counts as a good load when the whole item is to be deleted, or when the date
        // really is an occurrence of the series. Otherwise the code stays in loaded and
        // CheckItemOperation decides.
        if (!request.occurrence || (recurrence != nullptr && recurrence->IsOccurrenceDate(request.instanceDate)))
            loaded = 0;
    }
    const bool alreadyDeleted = loaded == 0 && item->HasStateFlags(itemstate::kDeleted);
    if (alreadyDeleted && !request.permanent) {
        AppendCopy(request.changed, *item);
        return 0;
    }
    // An item already in the deleted state gets here only for a permanent delete, and it goes
    // straight to that delete without the check.
    if (!alreadyDeleted) {
        if (const HRESULT checked = CheckItemOperation(loaded, request.changed, counters, &load, itemop::kDelete, *item,
                                                       known);
            checked != 0)
            return checked;
    }

    const HRESULT hr = DeleteHeldItem(*item, request);
    if (hr != 0)
        return ClassifyItemOperationError(hr, request.changed, counters, itemop::kDelete, item);

    item->UpdateAttachmentStateFlag();
    // With occurrence and following both set, the delete covers a range of dates and so does not
    // count as a single occurrence.
    const bool oneOccurrence = request.occurrence && !request.following;
    if (oneOccurrence && item->GetKind() == itemkind::kEvent) {
        auto& event = static_cast<CEventObj&>(*item);
        // Only an exception has flags of its own to correct; an occurrence without one needs
        // nothing here.
        if (CEventInstance* exception = event.FindException(request.instanceDate)) {
            if (event.GetAttachmentCountWith(exception) > 0)
                exception->SetStateFlags(exceptionstate::kHasAttachments);
            else
                exception->ClearStateFlags(exceptionstate::kHasAttachments);
        }
    }
    // Deleting the last occurrence can leave the whole series deleted, and then the item itself is
    // reported in the else branch. Otherwise an event reports just the one occurrence, built from
    // the series and its date, while a task reports a copy of itself.
    if (oneOccurrence && !item->HasStateFlags(itemstate::kDeleted)) {
        if (item->GetKind() == itemkind::kEvent && request.changed != nullptr) {
            auto occurrence = std::make_unique<CEventObjInstance>();
            occurrence->InitFromSeries(static_cast<CEventObj&>(*item), request.instanceDate);
            // release() hands the object over to the list, as the clones added by AppendCopy are.
            request.changed->Add(occurrence.release());
        } else if (item->GetKind() == itemkind::kTask) {
            AppendCopy(request.changed, *item);
        }
    } else {
        AppendCopy(request.changed, *item);
    }
    // Undo and redo entries are matched by GUID. Both lists here and the host's own are cleared,
    // and only after the delete succeeded, so a refused delete keeps its undo history.
    m_undoList.ClearObjectRefs(item->GetGuid());
    m_redoList.ClearObjectRefs(item->GetGuid());
    Host().ClearUndoRedoRefs(item->GetGuid());
    return 0;
}
