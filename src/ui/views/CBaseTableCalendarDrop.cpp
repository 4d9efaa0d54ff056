// Items dragged over a calendar table: while the pointer moves, the dragged items show as selected
// ghosts where they would land (in the day and week grid an event dragged between the all-day band and
// the hours changes between all-day and timed); on the drop the owning view moves or copies them there.
// Text and files from other programs are pasted as the paste command would, on the cell dropped on.
#include "ui/views/CBaseTableCalendar.h"

#include "core/dates/DateTimeUtils.h"
#include "core/log/CGlobalOptionsData.h"
#include "framework/OleDragDrop.h"
#include "items/CDbTreeFolderElem.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/ItemDates.h"
#include "items/ItemFlags.h"
#include "items/views/CCalendarVisualItem.h"
#include "platform/window/DataObject.h"
#include "platform/window/WindowMessages.h"
#include "ui/tables/CDragInfo.h"
#include "ui/views/CBaseViewWnd.h"

#include <algorithm>

namespace {

const COleDateTimeSpan kGhostDay(1, 0, 0, 0);

bool IsWholeDayCell(const COleDateTimeSpan& span)
{
    return double(span) >= 1.0;
}

// The whole days an event covers when it goes onto the all-day band: one at least.
COleDateTimeSpan WholeDays(const COleDateTimeSpan& span)
{
    return COleDateTimeSpan(std::max<LONG>(1, LONG(span.GetDays())), 0, 0, 0);
}

} // namespace

COleDateTimeSpan CBaseTableCalendar::DefaultEventSpan(int folderUid)
{
    const CDbTreeFolderElem* folder = m_pFolderTree ? m_pFolderTree->FindByUid(folderUid) : nullptr;
    if (folder != nullptr && double(folder->m_defaultDuration) > 0.0)
        return folder->m_defaultDuration;
    return COleDateTimeSpan(0, 0, GetNewItemOptions().defaultEventMinutes, 0);
}

CalendarDragPlace CBaseTableCalendar::PlaceDragged(int kind, DWORD dragFlags, int folderUid,
                                                   const CalendarDragPlace& from, int originCell, int cell,
                                                   int sourceTableType)
{
    CalendarDragPlace to = from;
    if (cell == originCell || cell < 0 || originCell < 0)
        return to;
    const COleDateTime origin = GetDayDate(originCell), target = GetDayDate(cell);
    const COleDateTimeSpan shift = target - origin;
    const COleDateTimeSpan days = GetDatePart(target) - GetDatePart(origin);
    const bool ontoBand = IsWholeDayCell(GetCellSpan(cell, cell));
    const bool fromBand = IsWholeDayCell(GetCellSpan(originCell, originCell));
    if (m_nTableType != tabletype::kMultiDay) {
        // Tables of whole days move everything by days.
        to.start = from.start + days;
        return to;
    }
    switch (kind) {
    case itemkind::kEvent:
        if (!ontoBand) {
            if (dragFlags & (dragflag::kAllDay | dragflag::kSpansDays)) {
                to.start = GetDatePart(from.start) + shift;
                to.span = DefaultEventSpan(folderUid);
                to.allDay = FALSE;
            } else {
                to.start = from.start + shift;
            }
        } else if (!fromBand) {
            to.start = GetDatePart(from.start) + days;
            to.span = WholeDays(from.span);
            to.allDay = TRUE;
        } else if (double(from.span) < 1.0) {
            to.start = GetDatePart(from.start + shift);
            to.span = kGhostDay;
            to.allDay = TRUE;
        } else {
            to.start = from.start + shift;
        }
        return to;
    case itemkind::kNote: return ontoBand ? CalendarDragPlace{from.start + days, from.span, from.allDay} : to;
    case itemkind::kTask: {
        if (!ontoBand)
            return to;
        if (sourceTableType == tabletype::kTaskPad) {
            to.start = GetDatePart(target);
            return to;
        }
        // An overdue open task shown on today becomes due on the day dropped on when that lies after
        // today (it shows on today, not on its own days).
        const CGlobalOptionsData* options = GetGlobalOptionsData();
        const COleDateTime today = GetCurrentDate();
        const bool overdue = (options == nullptr || options->m_overdueTasksToday != 0) &&
                             !(dragFlags & dragflag::kCompleted) && from.start + from.span - kGhostDay < today;
        if (overdue && GetDatePart(target) > today)
            to.start = GetDatePart(target) - from.span + kGhostDay;
        else
            to.start = from.start + days;
        return to;
    }
    default: return to;
    }
}

CCalendarVisualItem* CBaseTableCalendar::MakeRowGhost(const CBaseVisualItem& row, const CDragObjInfo& object,
                                                      const CalendarDragPlace& place)
{
    CCalendarVisualItem shown;
    shown.Copy(row);
    shown.RemoveAllFields();
    shown.m_caption = object.m_text;
    shown.m_caption.Replace(u'\t', u' ');
    shown.m_location = object.m_location;
    shown.m_showTimeAs = object.m_availability;
    const bool wholeDays = object.m_kind == itemkind::kTask || object.m_kind == itemkind::kNote;
    if (object.m_kind == itemkind::kTask)
        shown.m_flags |= rowflag::kTaskDue;
    COleDateTime begin = place.start, end = place.start + place.span;
    if (wholeDays) {
        begin = GetDatePart(begin);
        end = std::max(GetDatePart(end + COleDateTimeSpan(0, 23, 59, 59)), begin + kGhostDay);
    }
    return MakeGhost(shown, begin, end, wholeDays ? 1 : place.allDay ? 1 : 0);
}

DROPEFFECT CBaseTableCalendar::OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point)
{
    m_dragOrigins.clear();
    m_nDragOriginCell = -1;
    return CBaseTable::OnDragEnter(data, keyState, point);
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
    const bool fromHere = drag->m_hSourceWnd == m_hWnd;
    const int cell = HitTestCell(point, nullptr);
    if (cell < 0)
        return effect;
    // Tasks from the task pad of another window go onto whole days only.
    if (!fromHere && drag->m_nSourceTableType == tabletype::kTaskPad && m_nTableType == tabletype::kMultiDay &&
        !IsWholeDayCell(GetCellSpan(cell, cell)))
        return DROPEFFECT_NONE;
    if (m_dragOrigins.size() != size_t(drag->GetObjectCount()) || m_nDragOriginCell < 0) {
        // A drag of this table counts from the cell it started on; one from elsewhere from the first
        // shown day, where its events start, keeping the length the drag knows (an event of another
        // calendar window), else with the default length of new events (a row of a list).
        m_dragOrigins.clear();
        for (int i = 0; i < drag->GetObjectCount(); ++i) {
            const CDragObjInfo& object = *drag->GetObject(i);
            CalendarDragPlace place{object.m_start, object.m_span, object.HasFlags(dragflag::kAllDay)};
            if (!fromHere && object.m_kind != itemkind::kTask) {
                place.start = GetDayDate(0);
                // A table of whole days changes only the day: the item keeps its own time of day
                // (it landed at midnight).
                if (m_nTableType != tabletype::kMultiDay && object.m_start.GetStatus() == COleDateTime::valid)
                    place.start = GetDatePart(place.start) + (object.m_start - GetDatePart(object.m_start));
                if (object.m_kind != itemkind::kEvent || double(object.m_span) <= 0.0)
                    place.span = COleDateTimeSpan(0, 0, GetNewItemOptions().defaultEventMinutes, 0);
            }
            m_dragOrigins.push_back(place);
        }
        m_nDragOriginCell = !fromHere ? 0 : m_nPressedCell >= 0 ? m_nPressedCell : HitTestCell(m_ptButtonDown, nullptr);
        if (m_nDragOriginCell < 0)
            m_nDragOriginCell = cell;
        drag->m_nCurrentIndex = -1;
    }
    if (cell == drag->m_nCurrentIndex && effect == DROPEFFECT(m_nDragLoopValue))
        return effect;
    m_nDragLoopValue = int(effect);
    drag->m_nCurrentIndex = cell;
    // The dragged items hide while they move and stay for a copy; the ghosts show where they land.
    if (fromHere)
        for (CBaseVisualItem* item : drag->m_draggedItems) {
            if (effect == DROPEFFECT_MOVE)
                item->m_state = (item->m_state | visualstate::kHidden) & ~(visualstate::kSelected | visualstate::kFocused);
            else
                item->m_state &= ~(visualstate::kSelected | visualstate::kFocused | visualstate::kHidden);
        }
    RemoveItemVisuals(0, COleDateTime(), FALSE, FALSE, FILETIME{});
    const bool showGhosts = !fromHere || cell != m_nDragOriginCell || effect == DROPEFFECT_COPY;
    for (int i = 0; i < drag->GetObjectCount(); ++i) {
        CDragObjInfo& object = *drag->GetObject(i);
        const CalendarDragPlace place = PlaceDragged(object.m_kind, object.m_flags, object.m_folderUid,
                                                     m_dragOrigins[size_t(i)], m_nDragOriginCell, cell,
                                                     drag->m_nSourceTableType);
        object.m_start = place.start;
        object.m_span = place.span;
        object.m_flags = place.allDay ? (object.m_flags | dragflag::kAllDay) : (object.m_flags & ~dragflag::kAllDay);
        if (!showGhosts || place.start < itemdates::RangeStart() || place.start + place.span >= itemdates::RangeEnd())
            continue;
        // The ghost looks like the dragged drawn item of the occurrence; a row of a list is drawn as
        // this table draws its item.
        for (const CBaseVisualItem* item : drag->m_draggedItems) {
            if (item->m_uid != object.m_uid || item->m_start != object.m_occurrenceStart ||
                item->HasFlags(rowflag::kContinuesEarlier))
                continue;
            CCalendarVisualItem* ghost = item->IsCalendarItem()
                                             ? MakeGhost(*item, place.start, place.start + place.span, place.allDay)
                                             : MakeRowGhost(*item, object, place);
            if (ghost != nullptr && !AddVisualItem(ghost))
                delete ghost;
            break;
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
    if (drag == nullptr || data == nullptr || !data->IsDataAvailable(CLIPFORMAT(TableDragFormat()))) {
        // Text and files from elsewhere land on the cell under the pointer.
        const int cell = HitTestCell(point, nullptr);
        if (cell >= 0) {
            ClearItemSelection();
            SetSelectedCells(cell, cell);
        }
        if (m_hWnd != nullptr)
            ::SetForegroundWindow(m_hWnd);
        return PasteData(data, 0) == 0;
    }
    // A drop where no drag-over came first (over a row that scrolls the grid the drop target only
    // scrolls) places the dragged items for the cell under the pointer, or is refused there.
    const int dropCell = HitTestCell(point, nullptr);
    if (dropCell >= 0 && dropCell != drag->m_nCurrentIndex &&
        OnDragOver(data, effect == DROPEFFECT_COPY ? MK_CONTROL : 0, point) == DROPEFFECT_NONE) {
        OnDragLeave();
        return FALSE;
    }
    m_nDragOverState = 0;
    const bool fromHere = drag->m_hSourceWnd == m_hWnd;
    const int cell = dropCell;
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
    if (done == 0 && fromHere)
        for (CBaseVisualItem* item : drag->m_draggedItems)
            item->m_state = (item->m_state & ~visualstate::kHidden) | visualstate::kSelected | visualstate::kFocused;
    Relayout(TRUE);
    // A task dropped from the task pad leaves the focus on the day it was dropped on, in this table,
    // whatever the reading of the changed items did to the cells.
    if (done != 0 && !fromHere && drag->m_nSourceTableType == tabletype::kTaskPad && cell >= 0) {
        SetSelectedCells(cell, cell);
        if (m_hWnd != nullptr)
            ::SetFocus(m_hWnd);
    }
    InvalidateAll();
    UpdateCountAfterDrag();
    return done != 0;
}
