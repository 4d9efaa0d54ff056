// Dragging table items: the drag record of the selected items, the drag loop from the button-down
// point, what the source table does when the drag drops or ends, and what every table does when a drag
// of table items enters or leaves it.

#include "ui/tables/CBaseTable.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodeBasics.h"
#include "core/windowing/MessageBoxes.h"
#include "framework/OleDragDrop.h"
#include "itemman/CItemObjMan.h"
#include "platform/base/MemoryBoundary.h"
#include "platform/window/MessageCore.h"
#include "ui/common/FixedNameTable.h"
#include "ui/tables/CDragInfo.h"
#include "ui/tables/ITableCommandHost.h"

#include <cstring>
#include <memory>

namespace {

// The drag-over states of a table.
constexpr int kNotOver = 0;
constexpr int kOver = 1;
constexpr int kLeft = 2;

} // namespace

// The id is registered once and kept in the function's static. RegisterClipboardFormatW returns
// the same id for the same name, so the format CreateDataSource writes is the one OnDragEnter
// looks for.
UINT CBaseTable::TableDragFormat()
{
    static const UINT format = RegisterClipboardFormatW(GetFixedName(kFixedNameTableDragFormat));
    return format;
}

// Makes the current drag record from the selected items, leaving group items out. FALSE means no
// record remains, because nothing draggable was selected or memory ran out. After TRUE the record
// stays current until FinishDrop or EndDrag ends it, and BeginDragDrop relies on finding it.
BOOL CBaseTable::StartDrag(int kind)
{
    CDragInfo* drag = nullptr;
    const bool made = RunUnlessOutOfMemory([&] {
        drag = CDragInfo::Begin();
        for (CBaseVisualItem* item : m_items)
            if (item->HasState(visualstate::kSelected) && !item->IsGroupItem())
                drag->m_draggedItems.push_back(item);
    });
    // Memory can run out while the list is being filled, so the partly filled record is ended
    // before the message appears.
    if (!made) {
        CDragInfo::End();
        ShowErrorCodeMessage(QRVN_E_OUT_OF_MEMORY, m_hWnd);
        return FALSE;
    }
    if (drag->m_draggedItems.empty()) {
        CDragInfo::End();
        return FALSE;
    }
    drag->m_nSourceTableType = m_nTableType;
    drag->m_hSourceWnd = m_hWnd;
    drag->m_nDragKind = kind;
    // The start index is kept apart from the current one, so OnDragLeave can put the current index
    // back to where the drag began.
    drag->m_nStartIndex = m_nFocusIndex;
    drag->m_nCurrentIndex = m_nFocusIndex;
    drag->m_strUserName = GetUserName();
    m_bDropHandled = FALSE;
    // Kinds that stay inside the table hold the notifications and collect the objects here. For a
    // drag through BeginDragDrop, the hold is taken there and the collecting is done in
    // OnDragEnter.
    if (dragkind::IsInsideTable(kind)) {
        drag->HoldNotifications(m_pCommandHost ? m_pCommandHost->GetItemManager() : nullptr);
        CollectDragObjects();
    }
    return TRUE;
}

BOOL CBaseTable::CollectDragObjects()
{
    CDragInfo* drag = CDragInfo::GetCurrent();
    if (drag == nullptr)
        return FALSE;
    const BOOL collected = drag->CollectObjects(COleDateTime::GetCurrentTime());
    // This is the focus of the table running the method. When OnDragEnter calls it, that is the
    // table being entered, which need not be the source.
    drag->m_nCurrentIndex = m_nFocusIndex;
    return collected;
}

// The block holds just the number of selected items: with three selected, one UINT with the value
// 3. The items themselves travel in the CDragInfo record, which is why OnDragEnter asks for both
// the format and the record. An empty selection gives null.
HGLOBAL CBaseTable::BuildClipboardData()
{
    const int count = GetSelectedCount();
    if (count <= 0)
        return nullptr;
    const UINT value = UINT(count);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof(value));
    if (memory == nullptr)
        return nullptr;
    if (void* target = GlobalLock(memory)) {
        std::memcpy(target, &value, sizeof(value));
        GlobalUnlock(memory);
    }
    return memory;
}

// A drag offers only the table's private format, while a copy offers Unicode text, the item block
// or both, whichever BuildCopyData filled in. The unique_ptr frees the source on the early
// returns; after release() the caller owns it.
COleDataSource* CBaseTable::CreateDataSource(BOOL forDrag, int copy)
{
    auto source = std::make_unique<COleDataSource>();
    if (forDrag) {
        HGLOBAL data = BuildClipboardData();
        if (data == nullptr)
            return nullptr;
        source->CacheGlobalData(CLIPFORMAT(TableDragFormat()), data);
        return source.release();
    }
    HGLOBAL text = nullptr;
    HGLOBAL block = nullptr;
    if (!BuildCopyData(copy, text, block))
        return nullptr;
    if (text != nullptr)
        source->CacheGlobalData(CF_UNICODETEXT, text);
    if (block != nullptr)
        source->CacheGlobalData(CLIPFORMAT(ItemClipboardFormat()), block);
    return source.release();
}

// Needs the record made by StartDrag and returns DROPEFFECT_NONE without one. The point comes in
// client coordinates and is converted to screen coordinates first. The record is finished before
// the method returns, by FinishDrop or by EndDrag.
DROPEFFECT CBaseTable::BeginDragDrop(int x, int y)
{
    CDragInfo* drag = CDragInfo::GetCurrent();
    if (drag == nullptr)
        return DROPEFFECT_NONE;
    POINT start{x, y};
    if (m_hWnd != nullptr)
        ::ClientToScreen(m_hWnd, &start);
    const int threshold = DragThreshold();
    // The box reaches the threshold to each side of the button-down point: a threshold of 4 at
    // screen point (100, 200) gives 96 to 104 across and 196 to 204 down.
    const RECT startRect{start.x - threshold, start.y - threshold, start.x + threshold, start.y + threshold};
    m_nDragLoopValue = 0;
    drag->HoldNotifications(m_pCommandHost ? m_pCommandHost->GetItemManager() : nullptr);
    DROPEFFECT effect = DROPEFFECT_NONE;
    try {
        effect = StartDragDrop(0, startRect);
    } catch (CException* e) {
        e->Delete();
        effect = DROPEFFECT_NONE;
    }
    if (effect != DROPEFFECT_NONE)
        FinishDrop(effect);
    else
        EndDrag();
    return effect;
}

void CBaseTable::FinishDrop(DROPEFFECT effect)
{
    CDragInfo* drag = CDragInfo::GetCurrent();
    if (drag != nullptr) {
        m_nDragOverState = kNotOver;
        // After a move, the visuals still marked hidden are removed. With another effect the
        // originals stay in the table, so they are shown again, focused but no longer selected.
        if (effect == DROPEFFECT_MOVE) {
            RemoveVisualItemsWithFlags(visualstate::kHidden);
        } else {
            for (CBaseVisualItem* item : drag->m_draggedItems) {
                item->m_state &= ~(visualstate::kSelected | visualstate::kHidden);
                item->m_state |= visualstate::kFocused;
            }
        }
        Relayout(TRUE);
        InvalidateAll();
        // The record goes last, since the loop above reads its item list.
        CDragInfo::End();
    }
    ScheduleDetailsUpdate();
}

// Takes back a drag that dropped nothing: the dragged items become visible, focused and selected
// again, and the cell selection is rebuilt from anchor to focus. With no record, only the button
// state is cleared.
void CBaseTable::EndDrag()
{
    CDragInfo* drag = CDragInfo::GetCurrent();
    if (drag == nullptr) {
        m_bButtonDown = FALSE;
        m_bSecondPress = FALSE;
        return;
    }
    m_nDragOverState = kNotOver;
    for (CBaseVisualItem* item : drag->m_draggedItems) {
        item->m_state &= ~visualstate::kHidden;
        item->m_state |= visualstate::kFocused | visualstate::kSelected;
    }
    RemoveItemVisuals(0, COleDateTime(), FALSE, FALSE, FILETIME{});
    Relayout(TRUE);
    SetCellSelection(m_nAnchorIndex, m_nFocusIndex, TRUE);
    InvalidateAll();
    CDragInfo::End();
    ScheduleDetailsUpdate();
}

// Drag state is set up only for table items of this program, which need both a current record and
// the private format. Other data goes straight to OnDragOver with the state untouched.
DROPEFFECT CBaseTable::OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point)
{
    CDragInfo* drag = CDragInfo::GetCurrent();
    if (data != nullptr && drag != nullptr && data->IsDataAvailable(CLIPFORMAT(TableDragFormat()))) {
        m_nDragOverState = kOver;
        drag->m_bDropHandled = FALSE;
        CollectDragObjects();
    }
    return OnDragOver(data, keyState, point);
}

void CBaseTable::OnDragLeave()
{
    CDragInfo* drag = CDragInfo::GetCurrent();
    if (drag == nullptr)
        return;
    m_nDragOverState = kLeft;
    BOOL changed = FALSE;
    // In the source window the record's pointers are this table's own visuals and can be changed
    // directly. Elsewhere, for drags from the agenda or task pad, this table's items are found by
    // uid and occurrence start.
    if (drag->m_hSourceWnd == m_hWnd) {
        for (CBaseVisualItem* item : drag->m_draggedItems) {
            // The hidden flag must be read before the next line clears it; otherwise a reappearing
            // item would not trigger the new layout.
            changed = changed || item->HasState(visualstate::kHidden);
            item->m_state &= ~visualstate::kHidden;
            item->m_state |= visualstate::kFocused | visualstate::kSelected;
        }
    } else if (drag->m_nSourceTableType == tabletype::kAgendaPad || drag->m_nSourceTableType == tabletype::kTaskPad) {
        for (const CDragObjInfo* object : drag->m_objects)
            changed |= ModifyItemFlags(object->m_uid, object->m_occurrenceStart, TRUE, 0,
                                       visualstate::kFocused | visualstate::kSelected | visualstate::kHidden, FALSE);
    }
    // The compound assignment has no short circuit, so the visuals are removed even when a change
    // was already noted.
    changed |= RemoveItemVisuals(0, COleDateTime(), FALSE, FALSE, FILETIME{});
    if (changed) {
        Relayout(TRUE);
        InvalidateAll();
    }
    drag->m_nCurrentIndex = drag->m_nStartIndex;
    m_bDropHandled = FALSE;
}

// Clears the marks on the dragged items but leaves the record alive. The first item's hidden flag
// stands for the whole list: kinds 0 and 1 go on only if it is hidden, kind 2 only if it is not,
// and other kinds go on either way.
void CBaseTable::EndDragFeedback(int kind)
{
    CDragInfo* drag = CDragInfo::GetCurrent();
    if (drag == nullptr || m_nDragOverState == kNotOver)
        return;
    m_nDragOverState = kNotOver;
    if (m_bDropHandled || drag->m_draggedItems.empty())
        return;
    const bool firstHidden = drag->m_draggedItems.front()->HasState(visualstate::kHidden);
    if ((kind == 0 || kind == 1) && !firstHidden)
        return;
    if (kind == 2 && firstHidden)
        return;
    for (CBaseVisualItem* item : drag->m_draggedItems)
        item->m_state &= ~(visualstate::kFocused | visualstate::kSelected | visualstate::kHidden);
    Relayout(TRUE);
    InvalidateAll();
}
