// Edge dragging on a calendar table: a press on the start or end edge of an event and a drag to another
// cell moves that edge. While the button is held the event is hidden and a selected ghost shows it at its
// new times; on release the owning view saves the change as one step the user can undo.
#include "ui/views/CBaseTableCalendar.h"

#include "core/dates/DateTimeUtils.h"
#include "framework/OleDragDrop.h"
#include "items/views/CCalendarVisualItem.h"
#include "platform/window/InputRouting.h"
#include "platform/window/WindowMessages.h"
#include "ui/tables/CDragInfo.h"
#include "ui/views/CBaseViewWnd.h"

#include <cstdlib>

namespace {

// An edge drag's kind is the hit code of the edge pressed.
static_assert(calhit::kLeftEdge == dragkind::kBarStartEdge && calhit::kRightEdge == dragkind::kBarEndEdge &&
              calhit::kTopEdge == dragkind::kTimedStartEdge && calhit::kBottomEdge == dragkind::kTimedEndEdge);

bool IsStartEdge(int kind)
{
    return kind == calhit::kLeftEdge || kind == calhit::kTopEdge;
}

bool IsEndEdge(int kind)
{
    return kind == calhit::kRightEdge || kind == calhit::kBottomEdge;
}

// The drag of this table's window, or null.
CDragInfo* OwnDrag(HWND table)
{
    CDragInfo* drag = CDragInfo::GetCurrent();
    return drag != nullptr && table != nullptr && drag->m_hSourceWnd == table ? drag : nullptr;
}

} // namespace

int CBaseTableCalendar::StretchEdge(int kind, const COleDateTime& cellStart, const COleDateTimeSpan& cellSpan,
                                    BOOL newlyHidden, COleDateTime& start, COleDateTimeSpan& span)
{
    const COleDateTime end = start + span;
    const COleDateTimeSpan none(0, 0, 0, 0);
    if (IsStartEdge(kind)) {
        if (cellStart > end) {
            if (span == none && start == end)
                return 0;
            start = end;
            span = none;
            return 2;
        }
        if (cellStart == start && !newlyHidden)
            return 0;
        start = cellStart;
        span = end - cellStart;
        return 1;
    }
    if (IsEndEdge(kind)) {
        const COleDateTime cellEnd = cellStart + cellSpan;
        if (cellEnd <= start) {
            if (span == none)
                return 0;
            span = none;
            return 2;
        }
        if (end == cellEnd && !newlyHidden)
            return 0;
        span = cellEnd - start;
        return 1;
    }
    return 0;
}

BOOL CBaseTableCalendar::IsEdgeDragging() const
{
    const CDragInfo* drag = OwnDrag(m_hWnd);
    return drag != nullptr && (IsStartEdge(drag->m_nDragKind) || IsEndEdge(drag->m_nDragKind));
}

BOOL CBaseTableCalendar::TrackEdgeDrag(CPoint point)
{
    if (m_nEdgeDragMode == 0)
        return FALSE;
    CDragInfo* drag = OwnDrag(m_hWnd);
    if (drag == nullptr) {
        const int threshold = DragThreshold();
        if (std::abs(point.x - m_ptButtonDown.x) <= threshold && std::abs(point.y - m_ptButtonDown.y) <= threshold)
            return TRUE;
        m_bEdgeDragMoved = FALSE;
        if (!StartDrag(m_nEdgeDragMode) || (drag = OwnDrag(m_hWnd)) == nullptr || drag->GetObjectCount() == 0) {
            if (CDragInfo::GetCurrent() != nullptr)
                EndDrag();
            m_nEdgeDragMode = 0;
            return TRUE;
        }
    }
    const int cell = HitTestCell(point, nullptr);
    if (cell < 0)
        return TRUE;
    m_nFocusCell = cell;
    if (m_nAnchorCell < 0)
        m_nAnchorCell = cell;
    BOOL newlyHidden = FALSE;
    for (CBaseVisualItem* item : drag->m_draggedItems) {
        if (!item->HasState(visualstate::kHidden)) {
            item->m_state = (item->m_state | visualstate::kHidden) & ~(visualstate::kSelected | visualstate::kFocused);
            newlyHidden = TRUE;
        }
    }
    CDragObjInfo& object = *drag->GetObject(0);
    const int stretched =
        StretchEdge(drag->m_nDragKind, GetDayDate(cell), GetCellSpan(cell, cell), newlyHidden, object.m_start, object.m_span);
    if (stretched == 0)
        return TRUE;
    m_bEdgeDragMoved = TRUE;
    if (stretched == 2) {
        // The edge went past the other one: the focus stays on the edge that holds.
        const int kept = CellOfDateTime(object.m_start);
        if (kept >= 0)
            m_nFocusCell = m_nAnchorCell = kept;
    }
    drag->m_nCurrentIndex = m_nFocusCell;
    // The ghost: the pressed event at its new times, one drawn item the layout splits like any other.
    RemoveItemVisuals(0, COleDateTime(), FALSE, FALSE, FILETIME{});
    if (CCalendarVisualItem* ghost =
            MakeGhost(*drag->m_draggedItems.front(), object.m_start, object.m_start + object.m_span))
        if (!AddVisualItem(ghost))
            delete ghost;
    Relayout(TRUE);
    SetCellSelection(-1, -1, TRUE);
    InvalidateAll();
    return TRUE;
}

void CBaseTableCalendar::FinishEdgeDrag(CPoint point)
{
    m_nEdgeDragMode = 0;
    CDragInfo* drag = OwnDrag(m_hWnd);
    if (drag == nullptr)
        return;
    const BOOL moved = m_bEdgeDragMoved;
    m_bEdgeDragMoved = FALSE;
    auto* view = dynamic_cast<CBaseViewWnd*>(GetViewWnd());
    if (moved && view != nullptr &&
        view->DropItems(this, nullptr, DROPEFFECT_MOVE, point.x, point.y, drag, nullptr) != 0) {
        RemoveVisualItemsWithFlags(visualstate::kHidden);
    } else {
        for (CBaseVisualItem* item : drag->m_draggedItems)
            item->m_state = (item->m_state & ~visualstate::kHidden) | visualstate::kSelected | visualstate::kFocused;
    }
    RemoveItemVisuals(0, COleDateTime(), FALSE, FALSE, FILETIME{});
    // The end of the record releases the hold of change notifications the drag took.
    CDragInfo::End();
    Relayout(TRUE);
    InvalidateAll();
    UpdateCountAfterDrag();
}

void CBaseTableCalendar::UpdateCountAfterDrag()
{
    if (auto* view = dynamic_cast<CBaseViewWnd*>(GetViewWnd()))
        view->UpdateStatusBarCount();
}

CCalendarVisualItem* CBaseTableCalendar::MakeGhost(const CBaseVisualItem& item, const COleDateTime& begin,
                                                   const COleDateTime& end, int allDay)
{
    if (!item.IsCalendarItem())
        return nullptr;
    auto* ghost = static_cast<CCalendarVisualItem*>(item.Clone());
    ghost->m_uid = 0;
    ghost->m_begin = begin;
    ghost->m_end = end;
    ghost->m_state = (ghost->m_state & ~visualstate::kHidden) | visualstate::kSelected | visualstate::kFocused;
    if (allDay == 0)
        ghost->m_flags &= ~rowflag::kAllDay;
    else if (allDay == 1)
        ghost->m_flags |= rowflag::kAllDay;
    ghost->m_flags &= ~(rowflag::kContinuesEarlier | rowflag::kContinuesLater | rowflag::kCrossesMidnight |
                        (ghost->HasFlags(rowflag::kAllDay) ? 0 : rowflag::kSpansDays));
    const double span = double(end - begin);
    if (!ghost->HasFlags(rowflag::kAllDay) && span > 0.0 &&
        GetDatePart(begin) != GetDatePart(end - COleDateTimeSpan(0, 0, 0, 1)))
        ghost->m_flags |= span < 1.0 ? rowflag::kCrossesMidnight : rowflag::kSpansDays;
    return ghost;
}
