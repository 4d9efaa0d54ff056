// Items pasted on a calendar table: the program's item block (copied or cut items) goes to the day of
// the selected cells. Each entry is placed by CCalendarPastePlan (where its item lands, at what length,
// all-day or timed); the owning view saves the items there as it saves dragged ones, as one undo step.
#include "ui/views/CBaseTableCalendar.h"

#include "core/dates/DateTimeUtils.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "framework/OleDragDrop.h"
#include "itemman/CEditActionSlot.h"
#include "itemman/CItemObjMan.h"
#include "items/CLoadItemParams.h"
#include "items/CNewObjContainer.h"
#include "items/ItemClipboardData.h"
#include "items/ItemFlags.h"
#include "items/ItemOperationChecks.h"
#include "items/views/CCalendarVisualItem.h"
#include "platform/window/MessageCore.h"
#include "ui/tables/CDragInfo.h"
#include "ui/tables/ITableCommandHost.h"
#include "ui/views/CBaseViewCalendar.h"
#include "ui/views/CBaseViewWnd.h"
#include "ui/views/CCalendarPastePlan.h"

#include <cmath>
#include <memory>
#include <vector>

CString CBaseTableCalendar::GetUserName()
{
    auto* view = dynamic_cast<CBaseViewWnd*>(GetViewWnd());
    return view != nullptr ? view->GetUserName() : CString();
}

void CBaseTableCalendar::GetPasteCell(COleDateTime& start, COleDateTimeSpan& span, int& allDay)
{
    int cell = -1;
    const CCalendarVisualItem* selected = nullptr;
    const int index = GetFirstSelectedIndex();
    if (const CBaseVisualItem* item = GetVisualItem(index); item != nullptr && item->IsCalendarItem()) {
        selected = static_cast<const CCalendarVisualItem*>(item);
        cell = selected->m_firstCell;
    }
    if (cell < 0)
        cell = m_nAnchorCell >= 0 && m_nFocusCell >= 0 ? std::min(m_nAnchorCell, m_nFocusCell)
                                                       : std::max(m_nAnchorCell, m_nFocusCell);
    if (cell < 0)
        cell = 0;
    start = GetDayDate(cell);
    span = GetCellSpan(cell, cell);
    allDay = -1;
    if (m_nTableType == tabletype::kMultiDay)
        allDay = selected != nullptr ? (selected->IsAllDay() ? 1 : 0) : (std::fabs(double(span) - 1.0) < 1e-9 ? 1 : 0);
}

HRESULT CBaseTableCalendar::PasteItems(COleDataObject* data, int)
{
    CFolderInfo target;
    CItemClipboardData block;
    if (const HRESULT hr = ReadPasteBlock(data, target, block); hr != 0)
        return hr;
    auto* view = dynamic_cast<CBaseViewCalendar*>(GetViewWnd());
    CItemObjMan* items = m_pCommandHost != nullptr ? m_pCommandHost->GetItemManager() : nullptr;
    if (view == nullptr || items == nullptr)
        return QLOG_ERROR(QRVN_E_INVALID_DATA, u"No calendar view to paste into");

    const bool copy = block.WasCopied();
    CalendarDropRequest request;
    request.copy = copy;
    request.stepType = copy ? editaction::kPasteCopy : editaction::kPasteMove;
    request.operation = copy ? itemop::kPaste : itemop::kMoveToFolder;
    // The items are read as this table's user sees them: the block's user name is outside input.
    request.user = GetUserName();
    request.targetFolder = target.GetTargetFolderId();
    request.targetFolderType = target.m_folderType;
    CCalendarPastePlan plan;
    GetPasteCell(plan.cellStart, plan.cellSpan, plan.allDay);
    plan.keepDistances = (block.flags & itemclip::kNotReport) != 0;
    plan.defaultEventSpan = [this](int folderUid) { return DefaultEventSpan(folderUid); };

    std::vector<std::unique_ptr<CDragObjInfo>> owned;
    for (const CItemClipboardEntry& entry : block.entries) {
        if (entry.kind == 0)
            continue; // left out when it was copied
        auto object = std::make_unique<CDragObjInfo>();
        object->m_kind = entry.kind;
        object->m_uid = entry.uid;
        object->m_flags = dragflag::kAlwaysSet | (entry.occurrence ? dragflag::kRecurring | dragflag::kOccurrence : 0);
        object->m_occurrenceStart = COleDateTime(entry.start);
        object->m_start = plan.cellStart;
        CNewObjContainer holder(entry.kind);
        CBaseObj* item = holder.GetObj();
        if (item == nullptr)
            return QLOG_ERROR(QRVN_E_OUT_OF_MEMORY, u"No item to paste");
        item->SetUid(entry.uid);
        item->SetCurrentUser(request.user);
        CLoadItemParams load(0.0, item, 0);
        // An item that does not load is left where it is: the save loads it again and reports why.
        if (items->GetItemForEdit(holder, load) == 0) {
            object->m_folderUid = item->GetFolderUid();
            if (!plan.Place(*item, entry, *object)) {
                QLOG_ERROR(QRVN_E_INVALID_DATA, u"A pasted item has no valid date to land on");
                continue;
            }
            // A cut occurrence cannot change its folder, nor can a cut item go into a contacts folder.
            if (!copy && ((entry.occurrence && item->GetFolderUid() != request.targetFolder) ||
                          request.targetFolderType == foldertype::kContacts))
                object->m_flags |= dragflag::kNoInPlaceChange;
        }
        if (entry.kind == itemkind::kContact && plan.cellStart == GetDatePart(plan.cellStart) &&
            double(plan.cellSpan) >= 1.0)
            object->m_flags |= dragflag::kAllDay;
        owned.push_back(std::move(object));
    }
    std::vector<CDragObjInfo*> objects;
    for (const auto& object : owned)
        objects.push_back(object.get());
    const HRESULT result = view->SaveItemsAtDates(*this, objects, request);
    // Cut items are pasted once; a paste that stopped before it handled them keeps them for another try.
    if (!copy && (result == 0 || result == QRVN_E_ITEMS_REFUSED) && OpenClipboard(m_hWnd)) {
        if (!EmptyClipboard())
            QLOG_ERROR(HRESULT_FROM_WIN32(GetLastError()), u"The clipboard cannot be emptied");
        CloseClipboard();
    }
    return result;
}
