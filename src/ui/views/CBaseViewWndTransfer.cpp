// Moving and copying dropped items: onto a folder of the navigation pane in one transfer, contacts onto
// a contacts folder or category one by one, and copies dropped on a list of the view. Each records one
// undo step, announces the changed items and reports the refused ones once.

#include "ui/views/CBaseViewWnd.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/windowing/MessageBoxes.h"
#include "dbman/CDbManager.h"
#include "itemman/CEditStepRecorder.h"
#include "itemman/CItemObjMan.h"
#include "items/CContactObj.h"
#include "items/CDbTransferItemsParams.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CLoadItemParams.h"
#include "items/CNewObjContainer.h"
#include "items/CItemChangeRecord.h"
#include "items/FieldIds.h"
#include "items/ItemFlags.h"
#include "items/ItemOperationChecks.h"
#include "items/views/CReloadDatePickerParams.h"
#include "items/views/CUpdateObjectsParams.h"
#include "platform/window/MessageCore.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/extensions/ISupportBarManager.h"
#include "ui/tables/CBaseTable.h"
#include "ui/tables/CDragInfo.h"
#include "ui/views/CBaseTableCalendar.h"
#include "ui/views/CDropFolderNode.h"

#include <memory>
#include <set>
#include <vector>

namespace {

constexpr const char16_t* kReadOnlyModeText = u"You cannot modify the data. You are in Read-Only mode.";
constexpr const char16_t* kOccurrenceMoveText =
    u"Cannot move the event. You cannot move one occurrence of a recurring event to a different folder. To "
    u"move a recurring event, you must move the original event or copy the single occurrence and move the copy.";

// The word of an item kind or folder type in messages; empty for other numbers.
const char16_t* KindWord(int kind)
{
    switch (kind) {
    case itemkind::kEvent: return u"event";
    case itemkind::kContact: return u"contact";
    case itemkind::kNote: return u"note";
    case itemkind::kTask: return u"task";
    default: return u"";
    }
}

// Any kind fits a folder of type 2; types 3 to 6 take their own kind only.
bool FitsFolderType(int kind, int folderType)
{
    if (folderType == foldertype::kAnyItem)
        return true;
    return folderType >= foldertype::kEvents && folderType <= foldertype::kTasks && kind == folderType;
}

bool IsGoogleFolder(CItemObjMan& items, int folderUid)
{
    const CDbTreeFolderElem* folder = items.GetFolderTreeStorage().FindByUid(folderUid);
    return folder != nullptr && folder->m_rootType == folderroot::kGoogle;
}

// The user the dragged items are read as: the source table's, else this view's.
CString DragUser(const CDragInfo& drag, const CString& viewUser)
{
    return drag.m_strUserName.IsEmpty() ? viewUser : drag.m_strUserName;
}

bool TableShowsFolder(const CBaseTable& table, int folderUid)
{
    for (const CFolderInfo& folder : table.m_folders)
        if (folder.m_uid == folderUid)
            return true;
    return false;
}

// The rule every drop shares: an object the item may not be modified is refused unless a table set it.
bool RefusedAsNotModifiable(const CDragObjInfo& object)
{
    return object.HasFlags(dragflag::kNoModify) && !object.HasFlags(dragflag::kFromTable);
}

// The result takes a per-item code; true when the loop goes on with the next item (a refusal, counted
// already), false when the code ends it.
bool GoesOn(HRESULT code, HRESULT& result)
{
    result = code;
    return code == QRVN_E_ITEMS_REFUSED;
}

// The changed item joins the announcement; it asks the synchronization to run when the item lies in a
// folder of the Google folder group.
void Announce(CItemObjMan& items, CUpdateObjectsParams& notice, const CBaseObj& item)
{
    if (notice.m_notifySync == 0 && item.GetKind() != itemkind::kNote && items.IsItemInGoogleFolder(item))
        notice.m_notifySync = 1;
    notice.m_items.Add(item.Clone());
}

// Loads the holder's item of the uid as the user sees it (known: the modification time the drag showed,
// zero for none) and judges it for the operation; a contact marked deleted is judged as a restore when
// asked. 0, 0x80040503 (counted) or the load's error.
HRESULT LoadAndCheck(CItemObjMan& items, CNewObjContainer& holder, int uid, const CString& user,
                     const FILETIME& known, int operation, bool restoreIfDeleted, CUpdateObjectsParams& notice,
                     CRefusalCounters& counters)
{
    CBaseObj& item = *holder.GetObj();
    item.SetUid(uid);
    item.SetCurrentUser(user);
    CLoadItemParams load(0.0, &item, 0);
    load.m_value1 = int(known.dwLowDateTime);
    load.m_value2 = int(known.dwHighDateTime);
    const HRESULT loaded = items.GetItemForEdit(holder, load);
    if (restoreIfDeleted && loaded == 0 && item.HasStateFlags(itemstate::kDeleted))
        operation = itemop::kRestore;
    return CheckItemOperation(loaded, &notice.m_items, counters, &load, operation, item, FILETIME{});
}

// A line in the program's log when it is open: what was dropped, how many, and where.
void TraceDrop(const char16_t* what, int count, int where)
{
    if (!GetAppLog()->IsOpen())
        return;
    CString line;
    line.Format(u"%s: %d items, %d", what, count, where);
    GetAppLog()->WriteLine(line, 1, __FILE__, __LINE__);
}

} // namespace

void CBaseViewWnd::BroadcastChanges(CUpdateObjectsParams& notice)
{
    if (!notice.IsWorthBroadcasting())
        return;
    if (IMainFrame* frame = GetMainFrame())
        frame->OnItemsChanged(notice);
    else
        OnItemsChanged(notice);
}

HRESULT CBaseViewWnd::TransferItemsToFolder(DWORD effect, const CDropFolderNode& target, CDragInfo& drag)
{
    if (m_pItems == nullptr)
        return 0;
    CItemObjMan& items = *m_pItems;
    const bool move = effect == DROPEFFECT_MOVE;
    TraceDrop(move ? u"Move to folder" : u"Copy to folder", drag.GetObjectCount(), target.m_uid);
    if (!move && target.IsDeleted()) {
        MessageBeep(MB_ICONWARNING);
        return 0;
    }
    const int operation = !move ? itemop::kCopyToFolder : target.IsDeleted() ? itemop::kDelete : itemop::kMoveToFolder;
    const bool single = drag.GetObjectCount() == 1;
    CRefusalCounters counters;
    HRESULT result = 0;
    CDbTransferItemsParams request;
    request.m_copy = move ? 0 : 1;
    for (const CDragObjInfo* object : drag.m_objects) {
        if (move && object->m_folderUid == target.m_uid)
            continue;
        if (RefusedAsNotModifiable(*object)) {
            ++counters.privateItem;
            result = QRVN_E_ITEMS_REFUSED;
            continue;
        }
        if (move && object->HasFlags(dragflag::kLocked)) {
            // Locked items may still leave a folder that is marked deleted.
            const CDbTreeFolderElem* folder = items.GetFolderTreeStorage().FindByUid(object->m_folderUid);
            if (folder == nullptr || !folder->IsDeleted()) {
                ++counters.locked;
                result = QRVN_E_ITEMS_REFUSED;
                continue;
            }
        }
        if (!FitsFolderType(object->GetItemType(), target.m_folderType)) {
            const CString targetWord = KindWord(target.m_folderType);
            if (single && !targetWord.IsEmpty()) {
                CString text;
                text.Format(u"Cannot move the %s to the folder containing %ss.", KindWord(object->GetItemType()),
                            targetWord.GetString());
                WarningMessageBox(text, m_hWnd);
                return 0;
            }
            MessageBeep(MB_ICONWARNING);
            ++counters.signalledRefusals;
            result = QRVN_E_ITEMS_REFUSED;
            continue;
        }
        const bool occurrence = object->m_kind == itemkind::kEvent && object->HasFlags(dragflag::kRecurring) &&
                                object->HasFlags(dragflag::kCalendarItem);
        if (occurrence && move) {
            if (single) {
                WarningMessageBox(kOccurrenceMoveText, m_hWnd);
                return 0;
            }
            MessageBeep(MB_ICONWARNING);
            ++counters.occurrenceMove;
            result = QRVN_E_ITEMS_REFUSED;
            continue;
        }
        tagTRANSFER_ITEM_INFO record;
        record.result = E_FAIL;
        record.sourceFolderUid = object->m_folderUid;
        record.targetFolderUid = target.GetTargetFolderId();
        record.categoryUid = target.m_categoryUid;
        record.uid = object->m_uid;
        record.kind = object->m_kind;
        record.hasInstance = occurrence ? 1 : 0;
        record.instanceDate = object->m_occurrenceStart;
        request.m_items.Add(record);
    }
    if (request.m_items.GetSize() > 0) {
        // A transfer that stored nothing is told and given back as its code, never as a success.
        if (const HRESULT transferred = items.TransferItems(request); transferred != 0) {
            ReportItemOperationResult(transferred, counters, operation, single, TRUE, m_hWnd);
            return transferred;
        }
        CUpdateObjectsParams notice(operation, 1, 1);
        CEditStepRecorder recorder(items, move ? editaction::kMoveToFolder : editaction::kCopyToFolder);
        RecordTransfer(request, drag, notice, counters, recorder, result);
        // What the transfer itself refused; the moved items' read-back may add to it below.
        const HRESULT transferResult = result;
        UpdateTablesAfterTransfer(request, target, notice, counters, result);
        BroadcastChanges(notice);
        if (operation == itemop::kMoveToFolder && !recorder.Step().m_entries.empty() && notice.m_items.GetSize() == 0) {
            bool events = false, tasks = false;
            for (const tagTRANSFER_ITEM_INFO& record : request.m_items) {
                events = events || (record.result == 0 && record.kind == itemkind::kEvent);
                tasks = tasks || (record.result == 0 && record.kind == itemkind::kTask);
            }
            ReloadSideBarsAfterMove(events, tasks);
        }
        // Items that moved but could not be read back stay moved and in the undo step; they are told by
        // their reason ("Cannot load the item."), never as items that "have not been moved".
        if (result != 0)
            ReportItemOperationResult(result, counters, operation, single || transferResult == 0, TRUE, m_hWnd);
        recorder.Finish();
        return result;
    }
    if (result != 0)
        ReportItemOperationResult(result, counters, operation, single, TRUE, m_hWnd);
    return result;
}

void CBaseViewWnd::RecordTransfer(CDbTransferItemsParams& request, CDragInfo& drag, CUpdateObjectsParams& notice,
                                  CRefusalCounters& counters, CEditStepRecorder& recorder, HRESULT& result)
{
    CItemObjMan& items = *m_pItems;
    const bool move = request.m_copy == 0;
    for (tagTRANSFER_ITEM_INFO& record : request.m_items) {
        if (record.result == QRVN_E_ITEM_CHANGED_ELSEWHERE || record.result == QRVN_E_INVALID_DATA) {
            ++counters.modifiedElsewhere;
            result = QRVN_E_ITEMS_REFUSED;
            continue;
        }
        if (record.result == QRVN_E_ITEM_GONE || record.result == QRVN_E_ITEM_DELETED) {
            ++counters.deleted;
            result = QRVN_E_ITEMS_REFUSED;
            continue;
        }
        if (record.result != 0) {
            ++(move ? counters.noMovePermission : counters.cannotSave);
            result = QRVN_E_ITEMS_REFUSED;
            continue;
        }
        CNewObjContainer holder(record.kind);
        CBaseObj* item = holder.GetObj();
        if (item == nullptr)
            continue;
        if (move) {
            // The kept copy is where the item came from; the entry's folder is where it lies now.
            item->SetUid(record.uid);
            item->SetFolderUid(record.sourceFolderUid);
            item->SetModified(record.modified);
            item->SetCurrentUser(DragUser(drag, m_strUserName));
            item->SetLoadFlags(itemload::kCarriesChange);
            CEditObjInfo entry(item->Clone());
            entry.m_folderUid = record.targetFolderUid;
            entry.m_changeFlags = changemask::kChangeFolderOnly;
            if (notice.m_notifySync == 0 &&
                (IsGoogleFolder(items, record.sourceFolderUid) || IsGoogleFolder(items, record.targetFolderUid)))
                notice.m_notifySync = 1;
            recorder.Succeeded(std::move(entry), editcode::kChanged, *item);
            continue;
        }
        if (LoadAndCheck(items, holder, record.newUid, DragUser(drag, m_strUserName), FILETIME{},
                         itemop::kCopyToFolder, false, notice, counters) != 0) {
            ++counters.loadFailed;
            result = QRVN_E_ITEMS_REFUSED;
            continue;
        }
        Announce(items, notice, *item);
        CEditObjInfo entry(item->Clone());
        entry.m_folderUid = record.targetFolderUid;
        entry.m_fieldMask = DWORD(-1);
        recorder.Succeeded(std::move(entry), editcode::kCreated, *item);
    }
}

void CBaseViewWnd::UpdateTablesAfterTransfer(const CDbTransferItemsParams& request, const CDropFolderNode& target,
                                             CUpdateObjectsParams& notice, CRefusalCounters& counters,
                                             HRESULT& result)
{
    if (request.m_copy != 0)
        return; // the copies arrive through the announcement
    // The moved items that left a table: announced as they are now (once, however many tables lost them).
    std::vector<const tagTRANSFER_ITEM_INFO*> gone;
    std::set<int> announced;
    for (CBaseTable* table : m_tables) {
        BOOL changed = FALSE;
        const bool shows = TableShowsFolder(*table, target.m_uid);
        for (const tagTRANSFER_ITEM_INFO& record : request.m_items) {
            if (record.result != 0)
                continue;
            if (!shows) {
                changed |= table->RemoveItemVisuals(record.uid, COleDateTime(), FALSE, FALSE, record.modified);
                if (announced.insert(record.uid).second)
                    gone.push_back(&record);
                continue;
            }
            // The rows take their new folder at once; a Folder column shows its name.
            for (int i = 0; i < table->GetVisualItemCount(); ++i) {
                CBaseVisualItem* row = table->GetVisualItem(i);
                if (row->m_uid != record.uid)
                    continue;
                row->m_folderUid = target.m_uid;
                row->m_modified = record.modified;
                if (CBaseColumnField* folder = row->FindField(fieldid::kFolder))
                    folder->SetText(target.m_name);
                changed = TRUE;
            }
        }
        if (changed) {
            table->Relayout(TRUE);
            table->InvalidateAll();
        }
    }
    if (target.IsDeleted()) {
        // Into the deleted items: shells marked deleted are enough for the windows to drop them.
        for (const tagTRANSFER_ITEM_INFO* record : gone) {
            CNewObjContainer holder(record->kind);
            if (CBaseObj* item = holder.GetObj()) {
                item->SetUid(record->uid);
                item->SetCurrentUser(m_strUserName);
                item->SetFolderUid(target.m_uid);
                item->SetStateFlags(itemstate::kDeleted);
                item->SetModified(record->modified);
                notice.m_items.Add(holder.Detach());
            }
        }
        return;
    }
    ReloadMovedItems(gone, notice, counters, result);
}

void CBaseViewWnd::ReloadMovedItems(const std::vector<const tagTRANSFER_ITEM_INFO*>& records,
                                    CUpdateObjectsParams& notice, CRefusalCounters& counters, HRESULT& result)
{
    if (records.empty())
        return;
    std::vector<std::unique_ptr<CNewObjContainer>> holders;
    std::vector<CNewObjContainer*> held;
    for (const tagTRANSFER_ITEM_INFO* record : records) {
        holders.push_back(std::make_unique<CNewObjContainer>(record->kind));
        held.push_back(holders.back().get());
        if (CBaseObj* item = holders.back()->GetObj()) {
            item->SetUid(record->uid);
            item->SetCurrentUser(m_strUserName);
        }
    }
    const std::vector<HRESULT> loaded = m_pItems->GetItemsForEdit(held);
    for (size_t i = 0; i < holders.size(); ++i) {
        CBaseObj* item = holders[i]->GetObj();
        if (item == nullptr)
            continue;
        CLoadItemParams load(0.0, item, 0);
        if (CheckItemOperation(loaded[i], &notice.m_items, counters, &load, itemop::kMoveToFolder, *item,
                               FILETIME{}) != 0) {
            ++counters.loadFailed;
            result = QRVN_E_ITEMS_REFUSED;
            continue;
        }
        notice.m_items.Add(holders[i]->Detach());
    }
}

void CBaseViewWnd::ReloadSideBarsAfterMove(bool events, bool tasks)
{
    IMainFrame* frame = GetMainFrame();
    ISupportBarManager* support = frame != nullptr ? frame->GetSupportBarManager() : nullptr;
    CDbManager* db = GetDbManager();
    if (support == nullptr || !support->IsPaneVisible() || db == nullptr || !m_pItems->IsConnected())
        return;
    if (events && support->IsPartShown(supportpart::kDateNavigator)) {
        // The navigator keeps its own date (today without one) unless a calendar table shows a period.
        CReloadDatePickerParams request;
        request.m_periodDays = 1;
        request.m_dayCount = 0;
        request.m_reloadDayData = 1;
        request.m_repaint = 1;
        CBaseTable* active = GetActiveTable();
        if (IsCalendarView() && active != nullptr && active->AsCalendarTable() != nullptr)
            static_cast<CBaseTableCalendar*>(active->AsCalendarTable())->GetShownPeriod().FillNavigatorRequest(request);
        support->ReloadDatePicker(request);
    }
    if (events && support->IsPartShown(supportpart::kAgenda))
        support->ReloadPadItems(supportpart::kAgenda);
    if (tasks && support->IsPartShown(supportpart::kTaskPad))
        support->ReloadPadItems(supportpart::kTaskPad);
}

BOOL CBaseViewWnd::DropItemsOnFolder(const CFolderInfo& folder, int nodeKind, const CString& name, int dropEffect)
{
    CDragInfo* drag = CDragInfo::GetCurrent();
    if (drag == nullptr || (nodeKind != foldernode::kFolder && nodeKind != foldernode::kContactCategory))
        return FALSE;
    if (drag->GetObjectCount() == 0)
        drag->CollectObjects(COleDateTime::GetCurrentTime());
    const CDropFolderNode target(folder, nodeKind, name);
    const DWORD effect = DWORD(dropEffect);
    // Contacts go one by one onto a contacts folder (or a category shown below one), and onto a folder
    // of any kind when nothing else is dragged; a folder of any kind takes the other kinds by transfer.
    bool onlyContacts = true;
    for (const CDragObjInfo* object : drag->m_objects)
        onlyContacts = onlyContacts && object->GetItemType() == itemkind::kContact;
    const bool contactsMove = effect == DROPEFFECT_MOVE && !target.IsDeleted() &&
                              (target.m_folderType == foldertype::kContacts ||
                               (target.m_folderType == foldertype::kAnyItem && onlyContacts));
    if (nodeKind == foldernode::kContactCategory && !contactsMove)
        return FALSE;
    const HRESULT hr = contactsMove ? MoveContactsToFolder(effect, target, *drag)
                                    : TransferItemsToFolder(effect, target, *drag);
    // The moved items' drawn items may be gone: the source table must not reach them at the drop's end.
    if (effect == DROPEFFECT_MOVE)
        drag->m_draggedItems.clear();
    return hr == 0 || hr == QRVN_E_ITEMS_REFUSED;
}

HRESULT CBaseViewWnd::MoveContactsToFolder(DWORD effect, const CDropFolderNode& target, CDragInfo& drag)
{
    if (m_pItems == nullptr)
        return 0;
    TraceDrop(u"Move contacts", drag.GetObjectCount(), target.m_uid);
    if (effect != DROPEFFECT_MOVE || target.IsDeleted() ||
        (target.m_folderType != foldertype::kAnyItem && target.m_folderType != foldertype::kContacts))
        return 0;
    CItemObjMan& items = *m_pItems;
    CEditStepRecorder recorder(items, editaction::kEdit);
    CUpdateObjectsParams notice(itemop::kMoveToFolder, 1, 1);
    CRefusalCounters counters;
    HRESULT result = 0;
    const bool single = drag.GetObjectCount() == 1;
    const int targetFolder = target.GetTargetFolderId();
    for (const CDragObjInfo* object : drag.m_objects) {
        if (RefusedAsNotModifiable(*object) || object->HasFlags(dragflag::kLocked)) {
            ++(object->HasFlags(dragflag::kLocked) ? counters.locked : counters.privateItem);
            result = QRVN_E_ITEMS_REFUSED;
            continue;
        }
        if (target.m_nodeKind == foldernode::kFolder && target.m_rootType != folderroot::kGoogle &&
            object->m_folderUid == targetFolder)
            continue;
        // Only contacts move here: anything else does not fit, whatever the folder takes.
        if (object->GetItemType() != itemkind::kContact) {
            if (single && object->GetItemType() != 0) {
                CString text;
                text.Format(u"Cannot move the %s to the folder containing %ss.", KindWord(object->GetItemType()),
                            KindWord(itemkind::kContact));
                WarningMessageBox(text, m_hWnd);
                return 0;
            }
            MessageBeep(MB_ICONWARNING);
            ++counters.signalledRefusals;
            result = QRVN_E_ITEMS_REFUSED;
            continue;
        }
        CNewObjContainer holder(itemkind::kContact);
        CBaseObj* contact = holder.GetObj();
        if (contact == nullptr) {
            result = QLOG_ERROR(QRVN_E_OUT_OF_MEMORY, u"No contact to move");
            break;
        }
        const HRESULT checked = LoadAndCheck(items, holder, object->m_uid, m_strUserName, object->m_modified,
                                             itemop::kMoveToFolder, true, notice, counters);
        if (checked != 0) {
            if (GoesOn(checked, result))
                continue;
            break;
        }
        const bool deleted = contact->HasStateFlags(itemstate::kDeleted);
        CEditObjInfo entry = CEditStepRecorder::Before(
            *contact, 0, changemask::kChangeFolderOnly | changemask::kChangeCategories);
        DWORD changes = 0;
        if (contact->GetFolderUid() != targetFolder)
            changes |= changemask::kChangeFolderOnly;
        if (target.m_nodeKind == foldernode::kContactCategory && target.m_categoryUid != 0) {
            CCategoryContainer& categories = contact->GetCategories();
            if (categories.Find(UINT(target.m_categoryUid)) < 0) {
                categories.Add(UINT(target.m_categoryUid));
                if (contact->GetPrimaryCategoryUid() == 0)
                    contact->SetPrimaryCategoryUid(UINT(target.m_categoryUid));
            }
            changes |= changemask::kChangeCategories;
        }
        if (changes == 0)
            continue;
        const HRESULT hr = (changes & changemask::kChangeFolderOnly)
                               ? items.MoveItemToFolder(targetFolder, *contact, 0, changes)
                               : items.SaveItem(holder, COleDateTime(), FALSE, 0, changes);
        if (hr != 0) {
            if (GoesOn(ClassifyItemOperationError(hr, &notice.m_items, counters, itemop::kMoveToFolder, contact),
                       result))
                continue;
            break;
        }
        Announce(items, notice, *contact);
        if (!deleted)
            recorder.Succeeded(std::move(entry), editcode::kChanged, *contact);
    }
    BroadcastChanges(notice);
    if (result != 0)
        ReportItemOperationResult(result, counters, itemop::kMoveToFolder, single, TRUE, m_hWnd);
    recorder.Finish();
    return result;
}

int CBaseViewWnd::DropItems(CBaseTable* table, COleDataObject* data, DWORD effect, int x, int y, CDragInfo* drag,
                            const COleDateTime* targetDate)
{
    CDbManager* db = GetDbManager();
    if (m_pItems == nullptr || db == nullptr || db->IsReadOnly()) {
        WarningMessageBox(kReadOnlyModeText, m_hWnd);
        return 0;
    }
    if (table == nullptr)
        table = GetActiveTable();
    if (table == nullptr || drag == nullptr || effect == DROPEFFECT_MOVE)
        return 0;
    CItemObjMan& items = *m_pItems;
    TraceDrop(u"Drop copy in view", drag->GetObjectCount(), m_nKind);
    CUpdateObjectsParams notice(itemop::kDropCopy, 1, 1);
    CRefusalCounters counters;
    HRESULT result = 0;
    int saved = 0;
    for (const CDragObjInfo* object : drag->m_objects) {
        if (RefusedAsNotModifiable(*object)) {
            ++counters.privateItem;
            result = QRVN_E_ITEMS_REFUSED;
            continue;
        }
        CNewObjContainer sourceHolder(object->m_kind);
        CNewObjContainer copyHolder(object->m_kind);
        CBaseObj* source = sourceHolder.GetObj();
        CBaseObj* copy = copyHolder.GetObj();
        if (source == nullptr || copy == nullptr) {
            result = QLOG_ERROR(QRVN_E_OUT_OF_MEMORY, u"No item to copy");
            break;
        }
        const HRESULT checked = LoadAndCheck(items, sourceHolder, object->m_uid, DragUser(*drag, m_strUserName),
                                             FILETIME{}, itemop::kDropCopy, false, notice, counters);
        if (checked != 0) {
            if (GoesOn(checked, result))
                continue;
            break;
        }
        if (!copy->ConvertFrom(*source, COleDateTime(), TRUE)) {
            result = QLOG_ERROR(QRVN_E_INVALID_DATA, u"The item cannot be copied");
            break;
        }
        copy->SetCurrentUser(source->GetCurrentUser());
        const HRESULT hr = items.SaveItem(copyHolder, COleDateTime(), FALSE, 0, 0);
        if (hr != 0) {
            if (GoesOn(ClassifyItemOperationError(hr, &notice.m_items, counters, itemop::kDropCopy, copy), result))
                continue;
            break;
        }
        Announce(items, notice, *copy);
        ++saved;
    }
    // The dragged items show normally again; placeholders go.
    for (const CDragObjInfo* object : drag->m_objects)
        table->ModifyItemFlags(object->m_uid, object->m_occurrenceStart, TRUE, 0,
                               visualstate::kFocused | visualstate::kSelected | visualstate::kHidden, FALSE);
    table->RemoveItemVisuals(0, COleDateTime(), FALSE, FALSE, FILETIME{});
    table->RemoveVisualItemsWithFlags(visualstate::kHidden);
    BroadcastChanges(notice);
    if (result != 0)
        ReportItemOperationResult(result, counters, itemop::kDropCopy, drag->GetObjectCount() == 1, TRUE,
                                  table->m_hWnd);
    // A copy by drag inside a list cannot be undone; no older step is undone across it either.
    if (saved > 0)
        items.ClearUndoRedoLists();
    return 1;
}
