#include "items/ItemOperationChecks.h"

#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesProgram.h"
#include "core/text/CStringTable.h"
#include "core/windowing/MessageBoxes.h"
#include "items/CBaseObj.h"
#include "items/CBaseRecurrenceImpl.h"
#include "items/CEventInstance.h"
#include "items/CEventObj.h"
#include "items/CEventObjInstance.h"
#include "items/CLoadItemParams.h"
#include "items/ItemFlags.h"
#include "platform/window/MessageBoxPresenter.h"

#include <cstdint>
#include <memory>

namespace {

// Codes that refuse an item without a reason of their own.
bool IsSilentRefusal(HRESULT code)
{
    return code == 1 || IsQuietProgramCode(code);
}

void AppendCopy(CItemRefreshList* refresh, const CBaseObj& item)
{
    if (refresh)
        refresh->Add(item.Clone());
}

// The item is gone for this user: its views drop it.
void MarkGone(CBaseObj& item)
{
    item.SetStateFlags(itemstate::kDeleted);
    item.SetLoadFlags(itemload::kGone);
}

uint64_t Ticks(const FILETIME& time)
{
    return (uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

bool AddressesOneOccurrence(const CLoadItemParams* request, const CBaseObj& item)
{
    return request && request->GetFlag() != 0 && item.GetKind() == itemkind::kEvent;
}

HRESULT RefuseAsChanged(CItemRefreshList* refresh, CRefusalCounters& counters, const CBaseObj& item)
{
    AppendCopy(refresh, item);
    ++counters.modifiedElsewhere;
    return QRVN_E_ITEMS_REFUSED;
}

// The addressed occurrence was deleted elsewhere: the views get the occurrence as it now is.
HRESULT RefuseDeletedOccurrence(CItemRefreshList* refresh, CRefusalCounters& counters, const CLoadItemParams& request,
                                CBaseObj& item)
{
    ++counters.occurrenceDeleted;
    if (!refresh)
        return QRVN_E_ITEMS_REFUSED;
    if (item.HasLoadFlags(itemload::kChangedSinceKnown)) {
        AppendCopy(refresh, item);
    } else {
        auto occurrence = std::make_unique<CEventObjInstance>();
        occurrence->InitFromSeries(static_cast<const CEventObj&>(item), COleDateTime(request.m_occurrenceDate));
        AppendCopy(refresh, *occurrence);
    }
    return QRVN_E_ITEMS_REFUSED;
}

bool ToleratesChangeElsewhere(int operation)
{
    switch (operation) {
    case itemop::kOpen:
    case itemop::kReminder:
    case itemop::kCategories:
    case itemop::kOther:
    case itemop::kLock:
    case itemop::kShowTimeAs:
        return true;
    default:
        return false;
    }
}

HRESULT CheckReloadedItem(CItemRefreshList* refresh, CRefusalCounters& counters, const CLoadItemParams* request,
                          int operation, CBaseObj& item, const FILETIME& knownModified)
{
    if (item.HasStateFlags(itemstate::kDeleted)) {
        if (operation == itemop::kRestore)
            return 0;
        // Deleting what is already deleted is no news to the user; the views still catch up.
        if (operation != itemop::kDelete)
            ++counters.deleted;
        AppendCopy(refresh, item);
        return QRVN_E_ITEMS_REFUSED;
    }
    if (Ticks(knownModified) == 0 || Ticks(knownModified) >= Ticks(item.GetModified()))
        return 0;

    if (AddressesOneOccurrence(request, item) && operation != itemop::kDelete) {
        const CEventInstance* exception =
            static_cast<const CEventObj&>(item).FindException(COleDateTime(request->m_occurrenceDate));
        if (exception && exception->IsDeleted())
            return RefuseDeletedOccurrence(refresh, counters, *request, item);
    }
    if (operation == itemop::kMarkComplete && item.HasStateFlags(itemstate::kTaskCompleted))
        return RefuseAsChanged(refresh, counters, item);
    if (item.HasStateFlags(itemstate::kLocked)) {
        if (operation == itemop::kLock)
            return 0;
        ++counters.locked;
        return RefuseAsChanged(refresh, counters, item);
    }
    if (!ToleratesChangeElsewhere(operation))
        return RefuseAsChanged(refresh, counters, item);
    if (AddressesOneOccurrence(request, item)) {
        const CBaseRecurrenceImpl* pattern = item.GetRecurrence();
        if (!pattern || !pattern->IsOccurrenceDate(COleDateTime(request->m_occurrenceDate)))
            return RefuseAsChanged(refresh, counters, item);
    }
    return 0;
}

// The codes both steps sort the same way; false for a code they do not know.
bool CountCommonRefusal(HRESULT code, CRefusalCounters& counters)
{
    if (code == QRVN_E_PROC_ITEM_LOCKED)
        ++counters.locked;
    else if (code == QRVN_E_PROC_PRIVATE_ITEM)
        ++counters.privateItem;
    else if (code == QRVN_E_RECORD_BUSY)
        ++counters.inUse;
    else if (!IsSilentRefusal(code))
        return false;
    return true;
}

CString ResourceText(UINT id)
{
    // A text the table lacks leaves the report without it.
    const char16_t* text = stringtable::Find(id);
    return text ? CString(text) : CString();
}

UINT OperationWordId(int operation)
{
    switch (operation) {
    case itemop::kSave:
    case itemop::kReminder:
    case itemop::kCategories:
    case itemop::kOther:
    case itemop::kLock:
    case itemop::kShowTimeAs:
    case itemop::kMarkComplete:
    case itemop::kDropCopy:
    case itemop::kDropMove:
        return 61281; // "modified"
    case itemop::kDelete:
        return 61282;
    case itemop::kRestore:
        return 61283;
    case itemop::kPaste:
        return 61326;
    case itemop::kCopyToFolder:
        return 61325;
    case itemop::kMoveToFolder:
        return 61280;
    default:
        return 0;
    }
}

CString PermissionReason(int operation, bool forRows)
{
    if (operation == itemop::kDelete)
        return ResourceText(61276);
    if (forRows)
        return operation == itemop::kDropMove ? ResourceText(61327) : CString();
    if (operation >= itemop::kCategories && operation <= itemop::kDropMove)
        return ResourceText(61260);
    return ResourceText(61309);
}

// The text of the first reason counted, in the order of importance to the user.
CString FirstReason(const CRefusalCounters& c, int operation)
{
    if (c.deleted)
        return ResourceText(61262);
    if (c.occurrenceDeleted)
        return ResourceText(61265);
    if (c.modifiedElsewhere)
        return ResourceText(61263);
    if (c.locked)
        return ResourceText(61259);
    if (c.notOwnerForLock)
        return ResourceText(61322);
    if (c.noPublicTasks)
        return ResourceText(61323);
    if (c.noReadAccess)
        return ResourceText(61309);
    if (c.privateItem)
        return PermissionReason(operation, false);
    if (c.cannotSave)
        return ResourceText(61554);
    if (c.noMovePermission)
        return ResourceText(61327);
    if (c.inUse)
        return ResourceText(61261);
    if (c.signalledRefusals)
        return CString();
    if (c.noRowPermission)
        return PermissionReason(operation, true);
    if (c.otherRefusals)
        return CString();
    if (c.occurrenceMove) {
        if (operation != itemop::kMoveToFolder)
            return CString();
        return CString(u"Cannot move the event. You cannot move one occurrence of a recurring event to a different "
                       u"folder. To move a recurring event, you must move the original event or copy the single "
                       u"occurrence and move the copy.");
    }
    if (c.loadFailed)
        return CString(u"Cannot load the item.");
    return CString();
}

CString ReportText(const CRefusalCounters& counters, int operation, BOOL singleItem)
{
    if (operation == itemop::kUndo || operation == itemop::kRedo) {
        CString text;
        text.Format(u"Some modifications cannot be %s.\n(The items might have been modified or deleted.)",
                    operation == itemop::kUndo ? u"undone" : u"redone");
        return text;
    }
    CString text;
    if (singleItem)
        text = FirstReason(counters, operation);
    if (!text.IsEmpty())
        return text;
    const UINT wordId = OperationWordId(operation);
    if (wordId == 0)
        return CString(); // the generic text of a refusal is empty
    text.Format(ResourceText(singleItem ? 61277 : 61278).GetString(), ResourceText(wordId).GetString());
    return text;
}

} // namespace

bool CRefusalCounters::AnyCounted() const
{
    const int all[] = {inUse,           privateItem,      noReadAccess,     cannotSave,        noMovePermission,
                       locked,          notOwnerForLock,  noPublicTasks,    modifiedElsewhere, deleted,
                       occurrenceDeleted, noRowPermission, signalledRefusals, otherRefusals,   occurrenceMove,
                       loadFailed};
    for (int count : all)
        if (count != 0)
            return true;
    return false;
}

HRESULT CheckItemOperation(HRESULT loadResult, CItemRefreshList* refresh, CRefusalCounters& counters,
                           const CLoadItemParams* request, int operation, CBaseObj& item,
                           const FILETIME& knownModified)
{
    if (loadResult == 0)
        return CheckReloadedItem(refresh, counters, request, operation, item, knownModified);
    if (loadResult == QRVN_E_PROC_NO_PERMISSION) {
        ++counters.noReadAccess;
        MarkGone(item);
        AppendCopy(refresh, item);
        return QRVN_E_ITEMS_REFUSED;
    }
    if (loadResult == QRVN_E_ITEM_GONE) {
        if (operation != itemop::kDelete)
            ++counters.deleted;
        MarkGone(item);
        AppendCopy(refresh, item);
        return QRVN_E_ITEMS_REFUSED;
    }
    return CountCommonRefusal(loadResult, counters) ? QRVN_E_ITEMS_REFUSED : loadResult;
}

HRESULT ClassifyItemOperationError(HRESULT result, CItemRefreshList* refresh, CRefusalCounters& counters,
                                   int operation, CBaseObj* item)
{
    if (result == QRVN_E_PROC_NO_PERMISSION) {
        if (operation == itemop::kMoveToFolder || operation == itemop::kDropMove)
            ++counters.noMovePermission;
        else
            ++counters.cannotSave;
        return QRVN_E_ITEMS_REFUSED;
    }
    if (result == QRVN_E_ITEM_GONE) {
        if (operation != itemop::kDelete)
            ++counters.deleted;
        if (item) {
            MarkGone(*item);
            AppendCopy(refresh, *item);
        }
        return QRVN_E_ITEMS_REFUSED;
    }
    if (result == QRVN_E_ITEM_DELETED) {
        ++counters.deleted;
        return QRVN_E_ITEMS_REFUSED;
    }
    if (result == QRVN_E_ITEM_CHANGED_ELSEWHERE) {
        ++counters.modifiedElsewhere;
        return QRVN_E_ITEMS_REFUSED;
    }
    return result != 0 && CountCommonRefusal(result, counters) ? QRVN_E_ITEMS_REFUSED : result;
}

int ReportItemOperationResult(HRESULT overall, const CRefusalCounters& counters, int operation, BOOL singleItem,
                              BOOL showMessage, HWND parent)
{
    if (overall != QRVN_E_ITEMS_REFUSED) {
        ShowErrorCodeMessage(overall, parent);
        return 1;
    }
    if (!counters.AnyCounted())
        return 1;
    if (!showMessage) {
        MessageBeep(MB_ICONWARNING);
        return 1;
    }
    const CString text = ReportText(counters, operation, singleItem);
    if (text.IsEmpty())
        MessageBeep(MB_ICONWARNING);
    else
        WarningMessageBoxWithLogs(text, parent);
    return 1;
}

namespace {

int ExportRank(const CExportRowKey& row)
{
    if (row.kind == itemkind::kEvent)
        return row.exception ? 1 : 0;
    return row.kind == itemkind::kTask ? 2 : 3;
}

template <typename T>
int ThreeWay(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

int CompareExportRows(const CExportRowKey& a, const CExportRowKey& b)
{
    const int rankA = ExportRank(a);
    if (const int byRank = ThreeWay(rankA, ExportRank(b)))
        return byRank;
    if (rankA == 1) {
        // A row without a valid date goes after the dated ones, so that the order stays total.
        const bool validA = a.date.GetStatus() == COleDateTime::valid;
        if (const int byValid = ThreeWay(!validA, b.date.GetStatus() != COleDateTime::valid))
            return byValid;
        return validA ? ThreeWay(a.date, b.date) : 0;
    }
    return ThreeWay(a.uid, b.uid);
}
