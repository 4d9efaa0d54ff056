// Items dragged over a calendar table: while the pointer moves, the items of a drag that started in
// this table show as selected ghosts where they would land; on the drop the owning view moves or
// copies them there. Text and files from other programs are pasted as the paste command would.
#include "ui/views/CBaseTableCalendar.h"

#include "core/dates/DateTimeUtils.h"
#include "framework/OleDragDrop.h"
#include "items/views/CCalendarVisualItem.h"
#include "platform/window/DataObject.h"
#include "platform/window/WindowMessages.h"
#include "ui/tables/CDragInfo.h"
#include "ui/views/CBaseViewWnd.h"

namespace {

bool IsWholeDayCell(const COleDateTimeSpan& span)
{
    return double(span) >= 1.0;
}

} // namespace

COleDateTime CBaseTableCalendar::MovedStart(const COleDateTime& start, BOOL allDay, const COleDateTime& fromCell,
                                            const COleDateTimeSpan& fromSpan, const COleDateTime& toCell,
                                            const COleDateTimeSpan& toSpan)
{
    if (allDay || IsWholeDayCell(fromSpan) || IsWholeDayCell(toSpan))
        return start + (GetDatePart(toCell) - GetDatePart(fromCell));
    return start + (toCell - fromCell);
}

DROPEFFECT CBaseTableCalendar::OnDragOver(COleDataObject* data, DWORD keyState, CPoint point)
{
    if (data == nullptr || IsReadOnlyUser() || AreAllFoldersReadOnly())
        return DROPEFFECT_NONE;
    if (!data->IsDataAvailable(CLIPFORMAT(TableDragFormat()))) {
        if (data->IsDataAvailable(CF_UNICODETEXT) || data->IsDataAvailable(CF_TEXT) || data->IsDataAvailable(CF_HDROP))
            return DROPEFFECT_COPY;
        return DROPEFFECT_NONE;
    }
    CDragInfo* drag = CDragInfo::GetCurrent();
    if (drag == nullptr)
        return DROPEFFECT_NONE;
    const DROPEFFECT effect = (keyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    m_bDropHandled = TRUE;
    // Only a drag of this table has a cell to measure from; others drop without a preview.
    if (drag->m_hSourceWnd != m_hWnd)
        return effect;
    const int cell = HitTestCell(point, nullptr);
    if (cell < 0)
        return effect;
    if (m_dragOrigins.size() != size_t(drag->GetObjectCount()) || m_nDragOriginCell < 0) {
        m_dragOrigins.clear();
        for (int i = 0; i < drag->GetObjectCount(); ++i)
            m_dragOrigins.push_back(drag->GetObject(i)->m_start);
        m_nDragOriginCell = HitTestCell(m_ptButtonDown, nullptr);
        if (m_nDragOriginCell < 0)
            m_nDragOriginCell = cell;
        drag->m_nCurrentIndex = -1;
    }
    if (cell == drag->m_nCurrentIndex && effect == DROPEFFECT(m_nDragLoopValue))
        return effect;
    m_nDragLoopValue = int(effect);
    drag->m_nCurrentIndex = cell;
    const COleDateTime from = GetDayDate(m_nDragOriginCell), to = GetDayDate(cell);
    const COleDateTimeSpan fromSpan = GetCellSpan(m_nDragOriginCell, m_nDragOriginCell);
    const COleDateTimeSpan toSpan = GetCellSpan(cell, cell);
    for (int i = 0; i < drag->GetObjectCount(); ++i) {
        CDragObjInfo& object = *drag->GetObject(i);
        object.m_start = MovedStart(m_dragOrigins[size_t(i)], object.HasFlags(dragflag::kAllDay), from, fromSpan, to,
                                    toSpan);
    }
    // The dragged items hide while they move and stay for a copy; the ghosts show where they land.
    for (CBaseVisualItem* item : drag->m_draggedItems) {
        if (effect == DROPEFFECT_MOVE)
            item->m_state = (item->m_state | visualstate::kHidden) & ~(visualstate::kSelected | visualstate::kFocused);
        else
            item->m_state &= ~(visualstate::kSelected | visualstate::kFocused | visualstate::kHidden);
    }
    RemoveItemVisuals(0, COleDateTime(), FALSE, FALSE, FILETIME{});
    if (cell != m_nDragOriginCell || effect == DROPEFFECT_COPY) {
        for (const CBaseVisualItem* item : drag->m_draggedItems) {
            if (!item->IsCalendarItem())
                continue;
            const auto& shown = static_cast<const CCalendarVisualItem&>(*item);
            const COleDateTime begin =
                MovedStart(shown.m_begin, shown.HasFlags(rowflag::kAllDay), from, fromSpan, to, toSpan);
            if (CCalendarVisualItem* ghost = MakeGhost(shown, begin, begin + (shown.m_end - shown.m_begin)))
                if (!AddVisualItem(ghost))
                    delete ghost;
        }
    }
    Relayout(TRUE);
    InvalidateAll();
    return effect;
}

BOOL CBaseTableCalendar::OnDrop(COleDataObject* data, DROPEFFECT effect, DROPEFFECT allowed, CPoint point)
{
    m_nDragLoopValue = int(effect);
    CDragInfo* drag = CDragInfo::GetCurrent();
    if (drag == nullptr || data == nullptr || !data->IsDataAvailable(CLIPFORMAT(TableDragFormat())))
        return PasteData(data, 0) == 0;
    m_nDragOverState = 0;
    const bool fromHere = drag->m_hSourceWnd == m_hWnd;
    const int cell = HitTestCell(point, nullptr);
    const int origin = m_nDragOriginCell;
    m_dragOrigins.clear();
    m_nDragOriginCell = -1;
    int done = 0;
    // A move back onto the cell it started from changes nothing.
    if (!(fromHere && effect == DROPEFFECT_MOVE && cell == origin)) {
        if (cell >= 0)
            SetSelectedCells(cell, cell);
        if (auto* view = dynamic_cast<CBaseViewWnd*>(GetViewWnd()))
            done = view->DropItems(this, data, effect, point.x, point.y, drag, nullptr);
    }
    RemoveItemVisuals(0, COleDateTime(), FALSE, FALSE, FILETIME{});
    if (done == 0)
        for (CBaseVisualItem* item : drag->m_draggedItems)
            item->m_state = (item->m_state & ~visualstate::kHidden) | visualstate::kSelected | visualstate::kFocused;
    Relayout(TRUE);
    InvalidateAll();
    return done != 0;
}
