// A calendar table's cells and raw input: the cell selection, Tab and Shift+Tab between items, clicks
// and double clicks by hit-test code, the settings of its window kind, and the minute timer that marks
// the items whose end has passed.
#include "ui/views/CBaseTableCalendar.h"

#include "ui/views/CBaseViewWnd.h"
#include "ui/views/ViewSettings.h"

#include "core/dates/DateTimeUtils.h"
#include "core/log/CGlobalOptionsData.h"
#include "core/paths/Profile.h"
#include "framework/CWinApp.h"
#include "items/views/CCalendarVisualItem.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/Cursors.h"
#include "platform/window/InputRouting.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowFrame.h"
#include "platform/window/WindowPaint.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/WindowMessages.h"
#include "ui/extensions/MainCommands.h"

#include <algorithm>

namespace {

// SetTimer, KillTimer and the WM_TIMER case use this one id, so a change here reaches the three of
// them together.
constexpr UINT kMinuteTimer = 8;
constexpr UINT kMinuteMs = 60000;

// A null options pointer gives the caller's fallback; otherwise a non-zero byte in the chosen
// field counts as on.
bool OptionOn(BYTE CGlobalOptionsData::*field, bool fallback)
{
    const CGlobalOptionsData* options = GetGlobalOptionsData();
    return options ? (options->*field) != 0 : fallback;
}

// The codes from kItem to kRightEdge are tested as one range, so a new code placed between them
// counts as an item hit too. The top and bottom edges are compared by themselves.
bool IsItemHit(int code)
{
    return (code >= calhit::kItem && code <= calhit::kRightEdge) || code == calhit::kTopEdge ||
           code == calhit::kBottomEdge;
}

} // namespace

void CBaseTableCalendar::SendToMainWindow(UINT command)
{
    CBaseViewWnd::SendToMainWindow(m_hWnd, command);
}

// Selects the inclusive range between two cells given in either order, and clears the selection
// bit of the cells outside it. With 42 cells, anchor 5 and focus 2 select cells 2 to 5. If either
// argument is -1, no cell stays selected. The anchor and focus members are not touched, so callers
// set those themselves.
void CBaseTableCalendar::SetCellSelection(int anchor, int focus, BOOL redraw)
{
    const int count = int(m_cellStates.size());
    if (count == 0)
        return;
    // These start values form an empty range, since no cell can be both at least -1 and at most
    // -2.
    int low = -1, high = -2;
    if (anchor != -1 && focus != -1) {
        low = std::max(0, std::min(anchor, focus));
        high = std::min(count - 1, std::max(anchor, focus));
    }
    for (int cell = 0; cell < count; ++cell) {
        const BYTE selected = cell >= low && cell <= high ? 1 : 0;
        // Cells whose bit already matches are skipped, so extending a range by one cell repaints
        // only that cell.
        if ((m_cellStates[size_t(cell)] & 1) == selected)
            continue;
        // Only bit 0 carries the selection; the other state bits of the cell are kept.
        m_cellStates[size_t(cell)] = BYTE((m_cellStates[size_t(cell)] & ~1) | selected);
        if (redraw && m_hWnd) {
            RECT rect{};
            GetCellRect(cell, rect, 2);
            InvalidateRect(m_hWnd, &rect, FALSE);
        }
    }
}

int CBaseTableCalendar::GetSelectedCellCount() const
{
    return int(std::count_if(m_cellStates.begin(), m_cellStates.end(), [](BYTE state) { return (state & 1) != 0; }));
}

// The lowest index wins where item rectangles overlap, so the result depends on the order that
// SortItems gives the items.
int CBaseTableCalendar::HitTestItem(CPoint point)
{
    for (int i = 0; i < m_items.GetSize(); ++i)
        if (PtInRect(m_items.GetAt(i), point))
            return i;
    return -1;
}

// An item flagged as continuing from earlier can take the focus only in cell 0. That is also the
// cell given to an item that began before the shown dates, so such an item stays reachable by
// keyboard.
BOOL CBaseTableCalendar::CanFocusItem(const CCalendarVisualItem& item)
{
    return !(item.HasFlags(rowflag::kContinuesEarlier) && item.m_firstCell != 0);
}

void CBaseTableCalendar::LoadSettings(int loadColumns)
{
    CBaseTable::LoadSettings(loadColumns);
    const CString section = SectionName();
    // A missing value gives 1, and a stored value outside 0 to 3 is pulled to the nearest limit,
    // so 7 becomes 3.
    m_nContextRows = std::clamp(int(GetProfileInt(section, u"SCS", 1)), 0, 3);
    // The setting shared by calendars serves only as the default: a value stored in this table's
    // own section takes precedence.
    const int centred = viewsettings::CalendarCentredAllDayCaptions();
    m_bCentreAllDayCaptions = GetProfileInt(section, u"ADC", centred) != 0;
    m_bUseCategoryColors = viewsettings::CalendarCategoryColours();
    m_bUseFolderColors = TRUE;
}

// The minute timer starts here, once a window exists. The test for zero keeps later font refreshes
// from setting it again.
void CBaseTableCalendar::RefreshFonts()
{
    CBaseTable::RefreshFonts();
    if (m_hWnd && m_nMinuteTimer == 0)
        m_nMinuteTimer = ::SetTimer(m_hWnd, kMinuteTimer, kMinuteMs, nullptr);
}

void CBaseTableCalendar::StopMinuteTimer()
{
    if (m_nMinuteTimer != 0 && m_hWnd)
        ::KillTimer(m_hWnd, kMinuteTimer);
    // The id is cleared even when there is no window to kill the timer for, so that RefreshFonts
    // can start a new one later.
    m_nMinuteTimer = 0;
}

void CBaseTableCalendar::ClearAll()
{
    StopMinuteTimer();
    CBaseTable::ClearAll();
}

// Marks items only in one direction: the past flag is set here and not taken back. Items that
// already carry it are skipped, so a tick repaints just the ones that ended since the last pass.
// Returns TRUE if at least one item changed.
BOOL CBaseTableCalendar::MarkEndedItems()
{
    if (!m_bDimPastItems)
        return FALSE;
    const COleDateTime now = GetCurrentDateTime();
    BOOL changed = FALSE;
    for (CBaseVisualItem* item : m_items) {
        if (!item->IsCalendarItem() || item->HasFlags(rowflag::kPast))
            continue;
        // The comparison is strict, so an item ending exactly now waits for a later tick.
        if (static_cast<const CCalendarVisualItem*>(item)->m_end < now) {
            item->m_flags |= rowflag::kPast;
            InvalidateItem(item);
            changed = TRUE;
        }
    }
    if (changed && m_hWnd)
        UpdateWindow();
    return changed;
}

void CBaseTableCalendar::ClearItemSelection()
{
    ModifyAllItemFlags(0, visualstate::kFocused | visualstate::kSelected, TRUE);
    m_nFocusIndex = -1;
}

// Adds the item to the selection without clearing what was selected before, which is what a Ctrl
// or Shift click relies on. Callers that want a single selected item call ClearItemSelection
// first. An index without an item changes nothing.
void CBaseTableCalendar::SelectItemAt(int index)
{
    const CBaseVisualItem* item = GetVisualItem(index);
    if (!item)
        return;
    ModifyItemFlags(item->m_uid, item->m_start, TRUE, visualstate::kFocused | visualstate::kSelected,
                    visualstate::kFocused | visualstate::kSelected, TRUE);
    m_nFocusIndex = index;
}

int CBaseTableCalendar::SelectItem(const CBaseVisualItem* item)
{
    // The lookup comes before anything is cleared, so an item that is not in the table leaves the
    // present selection as it was. On success the cell selection is removed, because the item
    // takes its place.
    const int index = FindVisualItemIndex(item);
    if (index < 0)
        return -1;
    ClearItemSelection();
    SelectItemAt(index);
    SetCellSelection(-1, -1, TRUE);
    return index;
}

void CBaseTableCalendar::ReselectCells()
{
    // While an item has the focus and m_bKeepCells is off, -1 is passed as the anchor, which
    // clears the cells on screen. m_nAnchorCell itself keeps its value, so the range can be shown
    // again once the item loses the focus.
    SetCellSelection(m_nFocusIndex >= 0 && !m_bKeepCells ? -1 : m_nAnchorCell, m_nFocusCell, TRUE);
}

void CBaseTableCalendar::FocusItemStep(bool forward)
{
    const int count = m_items.GetSize();
    if (count == 0)
        return;
    // The index must be read before ClearItemSelection, which resets it to -1.
    const int focused = m_nFocusIndex;
    ClearItemSelection();
    int index;
    if (focused >= 0 && focused < count) {
        index = forward ? focused + 1 : focused - 1;
    } else {
        // With no focused item the search starts from the lower selected cell. Forward takes the
        // first item starting at or after it, backward the last item starting at or before it. For
        // items in cells 1, 3 and 5 and a selected cell 4, forward finds the one in cell 5 and
        // backward the one in cell 3. This works because the items are sorted by first cell.
        const int low = std::min(m_nAnchorCell, m_nFocusCell);
        index = forward ? 0 : count - 1;
        while (index >= 0 && index < count) {
            const auto* item = static_cast<const CCalendarVisualItem*>(m_items.GetAt(index));
            if (forward ? item->m_firstCell >= low : item->m_firstCell <= low)
                break;
            index += forward ? 1 : -1;
        }
    }
    // Items that are not drawn or may not take the focus are passed over in the direction of
    // travel. Running off either end leaves the index out of range, which means that no item was
    // found.
    for (; index >= 0 && index < count; index += forward ? 1 : -1) {
        const CBaseVisualItem* candidate = m_items.GetAt(index);
        if (candidate->IsCalendarItem() && !candidate->IsRectEmpty() &&
            CanFocusItem(*static_cast<const CCalendarVisualItem*>(candidate)))
            break;
    }
    if (index >= 0 && index < count) {
        SelectItemAt(index);
        const auto* item = static_cast<const CCalendarVisualItem*>(m_items.GetAt(index));
        // The cells follow the focused item, so a later step without a focused item, or a new
        // item, starts from its day.
        m_nFocusCell = m_nAnchorCell = item->m_firstCell;
        EnsureVisible(item, 0);
    } else if (!forward && focused == 0) {
        // Shift+Tab on the first item: the cells take the focus at the last item's cell.
        const auto* last = static_cast<const CCalendarVisualItem*>(m_items.GetAt(count - 1));
        m_nFocusCell = last->m_firstCell;
        SelectDayColumn(m_nFocusCell);
    }
    // If no item was found the focus index is still -1, so this shows the cell range again.
    ReselectCells();
    ScheduleDetailsUpdate();
}

void CBaseTableCalendar::OnItemButtonDown(UINT keys, int x, int y)
{
    EndInplaceEdit(TRUE);
    if (m_hWnd)
        ::SetFocus(m_hWnd);
    const CPoint point(x, y);
    int index = -1;
    const int code = HitTest(point, &index);
    // A press on a cell moves the selection from items to cells: Shift extends the range to the
    // pressed cell, and a plain press puts anchor and focus on it.
    if (code == calhit::kCell || code == calhit::kCellHeading || code == calhit::kMoreItems) {
        ClearItemSelection();
        const int cell = HitTestCell(point, nullptr);
        if (cell >= 0) {
            if (keys & MK_SHIFT) {
                ExtendSelectionTo(cell);
            } else {
                m_nFocusCell = m_nAnchorCell = cell;
            }
        }
        SetCellSelection(m_nAnchorCell, m_nFocusCell, TRUE);
        // This case returns before the capture is set, so OnItemButtonUp has nothing to finish for
        // it. Missing options count as on and lead to the day view.
        if (code == calhit::kMoreItems) {
            SetCursor(LoadCursorW(nullptr, IDC_ARROW));
            if (OptionOn(&CGlobalOptionsData::m_ode, true))
                SendToMainWindow(cmd::kDayView);
            else if (HWND owner = m_hWnd ? ::GetParent(m_hWnd) : nullptr)
                ::PostMessageW(owner, WM_COMMAND, cmd::kMoreItems, 0);
            return;
        }
    } else if (code == calhit::kItem || code == calhit::kMoveStrip) {
        CBaseVisualItem* item = GetVisualItem(index);
        if (!item)
            return;
        const bool selected = item->HasState(visualstate::kSelected);
        // Ctrl on a selected item must not deselect it yet, since the press may begin a drag of
        // the selection. State 2 leaves that to OnItemButtonUp.
        if (keys & MK_CONTROL) {
            if (selected)
                m_nClickState = 2;
            else
                SelectItemAt(index);
        } else if (keys & MK_SHIFT) {
            // Shift adds just the pressed item; the items between it and the earlier focus are not
            // selected.
            if (!selected)
                SelectItemAt(index);
            m_nFocusIndex = index;
        } else if (selected) {
            // The other selected items stay selected during the press so that they can be dragged
            // together. State 1 makes the button-up reduce the selection to this item.
            m_nClickState = 1;
            m_nFocusIndex = index;
        } else {
            ClearItemSelection();
            SelectItemAt(index);
        }
        if (m_hWnd)
            UpdateWindow();
        m_bButtonDown = TRUE; // the pending drag of the selected items
    } else if (code == calhit::kLeftEdge || code == calhit::kRightEdge || code == calhit::kTopEdge ||
               code == calhit::kBottomEdge) {
        // An edge drag changes one item, so the selection is reduced to it first. The hit code
        // kept as the drag mode tells WM_MOUSEMOVE and the button-up that an edge is being
        // dragged.
        ClearItemSelection();
        SelectItemAt(index);
        if (m_hWnd)
            UpdateWindow();
        m_nEdgeDragMode = code;
    } else {
        return;
    }
    m_ptButtonDown = point;
    m_nPressedCell = HitTestCell(point, nullptr);
    // The capture brings the button-up here even when the pointer has left the window, and
    // OnItemButtonUp acts only while it is held.
    if (m_hWnd)
        SetCapture(m_hWnd);
}

void CBaseTableCalendar::OnItemButtonUp(UINT, int x, int y)
{
    if (!m_hWnd || GetCapture() != m_hWnd)
        return;
    ReleaseCapture();
    // An edge drag is finished before the click state is looked at, so it does not also count as a
    // click.
    if (m_nEdgeDragMode != 0 || IsEdgeDragging()) {
        FinishEdgeDrag(CPoint(x, y));
        return;
    }
    if (m_nClickState == 0)
        return;
    // The state is cleared before the hit tests below, so that an early return cannot carry it
    // over to the next click.
    const int action = m_nClickState;
    m_nClickState = 0;
    const CPoint point(x, y);
    int index = -1;
    if (!IsItemHit(HitTest(point, &index)))
        return;
    CBaseVisualItem* item = GetVisualItem(index);
    if (!item)
        return;
    if (action == 2) {
        if (item->HasState(visualstate::kSelected))
            ModifyItemFlags(item->m_uid, item->m_start, TRUE, 0, visualstate::kFocused | visualstate::kSelected, TRUE);
        // After a Ctrl deselection the focus passes to the first item that is still selected.
        m_nFocusIndex = GetFirstSelectedIndex();
    } else {
        ClearItemSelection();
        SelectItemAt(index);
    }
    const int cell = HitTestCell(point, nullptr);
    if (cell >= 0)
        m_nFocusCell = m_nAnchorCell = cell;
    ReselectCells();
}

void CBaseTableCalendar::OnItemDoubleClick(UINT, int x, int y)
{
    EndInplaceEdit(TRUE);
    // With the capture released, the button-up that follows a double click returns at once in
    // OnItemButtonUp.
    if (m_hWnd && GetCapture() == m_hWnd)
        ReleaseCapture();
    const CPoint point(x, y);
    int index = -1;
    const int code = HitTest(point, &index);
    if (code == calhit::kCellHeading) {
        // A read-only user gets the day view whatever the option says, because the other choice
        // would create an item.
        if (IsReadOnlyUser() || OptionOn(&CGlobalOptionsData::m_doubleClickOpensDay, true))
            SendToMainWindow(cmd::kDayView);
        else
            RequestNewItem();
    } else if (IsItemHit(code)) {
        // The item opens only if it is itself selected and is the sole selection; otherwise a beep
        // answers, for instance when several items are selected.
        const CBaseVisualItem* item = GetVisualItem(HitTestItem(point));
        if (item && item->HasState(visualstate::kSelected) && IsSingleItemSelected())
            OpenSelectedItem();
        else
            MessageBeep(MB_ICONWARNING);
    } else if (code == calhit::kNothing) {
        MessageBeep(MB_ICONWARNING);
    } else if (code == calhit::kWeekNumbers) {
        ClearItemSelection();
        const int cell = HitTestCell(point, nullptr);
        if (cell >= 0)
            m_nFocusCell = cell;
        SetCellSelection(m_nAnchorCell, m_nFocusCell, FALSE);
        SendToMainWindow(cmd::kWeekView);
    } else if (IsReadOnlyUser()) {
        MessageBeep(MB_ICONWARNING);
    } else {
        RequestNewItem();
    }
}

void CBaseTableCalendar::RequestNewItem()
{
    SendToMainWindow(cmd::kNewEvent);
}

LRESULT CBaseTableCalendar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        // The base class creates its part first, and its -1 is passed on because that makes window
        // creation fail. Settings and colours are loaded only after it has succeeded.
        const LRESULT result = CBaseTable::WindowProc(message, wParam, lParam);
        if (result == -1)
            return -1;
        LoadSettings(1);
        UpdateColors();
        return result;
    }
    case WM_DESTROY:
        // The timer is killed while the window handle it belongs to still exists.
        StopMinuteTimer();
        return CBaseTable::WindowProc(message, wParam, lParam);
    case WM_TIMER:
        if (wParam == kMinuteTimer)
            MarkEndedItems();
        return CBaseTable::WindowProc(message, wParam, lParam);
    case WM_MOUSEMOVE:
        if ((wParam & MK_LBUTTON) && m_nEdgeDragMode != 0 && GetCapture() == m_hWnd && TrackEdgeDrag(CPoint(lParam)))
            return 0;
        return CBaseTable::WindowProc(message, wParam, lParam);
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE && m_nEdgeDragMode != 0) {
            // Escape drops the edge drag: the event shows at its times again.
            m_nEdgeDragMode = 0;
            m_bEdgeDragMoved = FALSE;
            if (IsEdgeDragging())
                EndDrag();
            // Once the capture is gone, the later button-up returns before FinishEdgeDrag, so the
            // cancelled drag is not applied.
            if (GetCapture() == m_hWnd)
                ReleaseCapture();
            return 0;
        }
        if (OnKeyDown(UINT(wParam)))
            return 0;
        return CBaseTable::WindowProc(message, wParam, lParam);
    case WM_CHAR:
        if (CreateItemByTyping(wchar_t(wParam)))
            return 0;
        return CBaseTable::WindowProc(message, wParam, lParam);
    case WM_NOTIFY: {
        // The subject editor: Enter and Tab keep the subject, Escape drops it, leaving it keeps it.
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->hwndFrom && header->hwndFrom == GetInplaceEditor()) {
            if (header->code == UINT(NM_KEYDOWN)) {
                const UINT key = reinterpret_cast<const NMKEY*>(lParam)->nVKey;
                if (key == VK_RETURN || key == VK_TAB || key == VK_ESCAPE)
                    EndInplaceEdit(key != VK_ESCAPE);
                return 1;
            }
            if (header->code == UINT(NM_KILLFOCUS))
                EndInplaceEdit(TRUE);
            return 0;
        }
        return CBaseTable::WindowProc(message, wParam, lParam);
    }
    case WM_SETCURSOR:
        // During a capture the base class decides the cursor, so a running drag does not have its
        // cursor replaced by the hit-test one. The pointer position is queried because this
        // message does not carry it.
        if (HWND(wParam) == m_hWnd && LOWORD(lParam) == HTCLIENT && GetCapture() != m_hWnd) {
            POINT point{0, 0};
            ::GetCursorPos(&point);
            ::ScreenToClient(m_hWnd, &point);
            ::SetCursor(LoadCursorW(nullptr, CursorForHit(point)));
            return TRUE;
        }
        return CBaseTable::WindowProc(message, wParam, lParam);
    default:
        return CBaseTable::WindowProc(message, wParam, lParam);
    }
}

void CBaseTableCalendar::OnFocusGained()
{
    InvalidateAll();
}

void CBaseTableCalendar::OnFocusLost()
{
    InvalidateAll();
}

LPCWSTR CBaseTableCalendar::CursorForHit(CPoint point)
{
    int index = -1;
    switch (HitTest(point, &index)) {
    case calhit::kMoveStrip:
        return IDC_SIZEALL;
    case calhit::kLeftEdge:
    case calhit::kRightEdge:
        return IDC_SIZEWE;
    case calhit::kTopEdge:
    case calhit::kBottomEdge:
        return IDC_SIZENS;
    default:
        return IDC_ARROW;
    }
}

// Returns true when the key is used up, and WindowProc then keeps it from the base class. The
// parent is notified first, and a non-zero answer from it ends the handling here.
bool CBaseTableCalendar::OnKeyDown(UINT key)
{
    if (m_hWnd && SendKeyDownNotify(::GetParent(m_hWnd), key, 0) != 0)
        return true;
    switch (key) {
    case VK_TAB:
        EndInplaceEdit(TRUE);
        // Ctrl+Tab closes the subject editor but does not move the focus.
        if (GetKeyState(VK_CONTROL) < 0)
            return true;
        // GetKeyState is negative while a key is held, so Tab without Shift steps forward.
        FocusItemStep(GetKeyState(VK_SHIFT) >= 0);
        return true;
    case VK_RETURN:
        if (GetSelectedCount() == 0)
            return false;
        OpenSelectedItem();
        return true;
    case VK_F2:
        if (GetSelectedCount() == 0)
            return false;
        EditFocusedItem();
        return true;
    case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME: case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN: {
        // This is read before the move, because the move can change both the focus and the
        // selection.
        const bool single = m_nFocusIndex >= 0 && IsSingleItemSelected();
        MoveFocusByKey(key);
        if (single)
            ScheduleDetailsUpdate();
        return true;
    }
    default:
        return false;
    }
}
