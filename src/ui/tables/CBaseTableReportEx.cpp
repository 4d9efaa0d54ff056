// The pad base: group rows, folding, rows of unequal height and scrolling by such rows.
#include "ui/tables/CBaseTableReportEx.h"

#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/ScrollWindow.h"
#include "platform/window/Cursors.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/ScrollBars.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowPaint.h"
#include "ui/common/ColorMaths.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/CustomScrollBar.h"

#include <algorithm>
#include <unordered_map>

namespace {

// The profile section the settings below are read from; CreateFonts also uses it in place of the
// two pads' own sections.
constexpr char16_t kSupportSection[] = u"Support";
constexpr UINT kCaptionField = 15;

// The high bit says that the key is down. The low bit is the toggle state and must not count.
bool KeyDown(int key)
{
    return (GetKeyState(key) & 0x8000) != 0;
}

// The pen has the brush's colour, so the outline pixels belong to the shape. Both must be out of
// the device context before they are deleted, hence the order at the end.
void Triangle(HDC dc, const POINT (&points)[3], COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    Polygon(dc, points, 3);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

} // namespace

// Derives the sizes of a group row and its fold glyphs from the normal row height. At 96 dpi a row
// of 20 gives a group row of 24, a collapsed glyph 9 high and 5 wide, and an expanded glyph of 6
// by 6.
PadGroupMetrics ComputePadGroupMetrics(int rowHeight, int dpi)
{
    PadGroupMetrics metrics{};
    metrics.groupRowHeight = rowHeight + MulDiv(4, dpi, 96);
    int h = metrics.groupRowHeight / 2 - 2;
    // The height is kept odd so that the tip of the collapsed triangle falls on a middle pixel
    // line with equal halves above and below.
    if (h % 2 == 0)
        --h;
    // The lower limit is odd itself, so it doesn't undo the step before.
    h = std::max(h, 9);
    metrics.collapsedGlyphHeight = h;
    metrics.collapsedGlyphWidth = (h + 1) / 2;
    metrics.expandedGlyphWidth = metrics.expandedGlyphHeight = (h + metrics.collapsedGlyphWidth) / 2 - 1;
    return metrics;
}

// The leading blank separates the count from the caption, which is drawn right in front of it.
// Zero takes the plural.
CString FormatGroupItemCount(int count)
{
    CString text;
    text.Format(count == 1 ? u" (%d item)" : u" (%d items)", count);
    return text;
}

CBaseTableReportEx::CBaseTableReportEx() = default;

CBaseTableReportEx::~CBaseTableReportEx() = default;

// ---- rows taking space ----------------------------------------------------------------------------

bool CBaseTableReportEx::TakesSpace(int row) const
{
    // The height is that of the last Layout, which gives hidden rows and empty groups none. A
    // change of state therefore counts only after a new layout.
    const CBaseVisualItem* item = GetVisualItem(row);
    return item && item->Height() > 0;
}

// Searches strictly below the given row, so -1 starts at the very first one. The result is -1 when
// nothing below takes space.
int CBaseTableReportEx::NextRow(int row) const
{
    for (int i = std::max(row + 1, 0); i < m_items.GetSize(); ++i)
        if (TakesSpace(i))
            return i;
    return -1;
}

// Searches strictly above the given row. An index past the end is cut back, so the item count
// itself finds the last row that takes space.
int CBaseTableReportEx::PreviousRow(int row) const
{
    for (int i = std::min(row, m_items.GetSize()) - 1; i >= 0; --i)
        if (TakesSpace(i))
            return i;
    return -1;
}

int CBaseTableReportEx::FirstRowTakingSpace() const
{
    return NextRow(-1);
}

int CBaseTableReportEx::LastRowTakingSpace() const
{
    return PreviousRow(m_items.GetSize());
}

int CBaseTableReportEx::RowsTakingSpace() const
{
    int count = 0;
    for (int i = 0; i < m_items.GetSize(); ++i)
        count += TakesSpace(i) ? 1 : 0;
    return count;
}

// In the coordinates of the whole list, not of the window. Subtracting it from a row's top gives
// the distance below the header.
int CBaseTableReportEx::TopRowTop() const
{
    const CBaseVisualItem* top = GetVisualItem(m_nTopRow);
    return top ? int(top->top) : 0;
}

// The height left under the header, and 0 without a window or when the header takes it all.
int CBaseTableReportEx::RowAreaHeight()
{
    RECT client{};
    if (m_hWnd)
        ::GetClientRect(m_hWnd, &client);
    return std::max(0, int(client.bottom - client.top) - m_nHeaderHeight);
}

// Adds up real heights, since group rows are taller than the others and rows without space add
// nothing. An empty run fits.
bool CBaseTableReportEx::RunFits(int from, int to)
{
    const int height = RowAreaHeight();
    int sum = 0;
    for (int i = std::max(from, 0); i <= to && i < m_items.GetSize(); ++i) {
        sum += m_items.GetAt(i)->Height();
        if (sum > height)
            return false;
    }
    return true;
}

// Walks up from the last row while the sum still fits. With heights 24, 20, 20, 20, 20, 20 and an
// area of 100, the page ending at row 5 starts at row 1. A row taller than the area is a page of
// its own, and -1 comes back as -1.
int CBaseTableReportEx::FirstRowOfPageEndingAt(int last)
{
    const int height = RowAreaHeight();
    int first = last, sum = 0;
    for (int i = last; i >= 0; i = PreviousRow(i)) {
        sum += m_items.GetAt(i)->Height();
        if (sum > height)
            break;
        first = i;
    }
    return first;
}

BOOL CBaseTableReportEx::AllRowsFit()
{
    return RunFits(0, m_items.GetSize() - 1);
}

// ---- metrics, geometry and layout -----------------------------------------------------------------

void CBaseTableReportEx::UpdateLayoutMetrics()
{
    // Without columns a row is as wide as the window; with columns the total width is left as it
    // is.
    if (!m_bHasColumns && m_hWnd) {
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        m_nTotalWidth = int(client.right - client.left);
    }
    m_groupMetrics = ComputePadGroupMetrics(m_nRowHeight, GetScreenDpiY());
    // Layout reads the group row height, so the metrics have to be current before it runs.
    m_nGroupRowHeight = m_groupMetrics.groupRowHeight;
}

int CBaseTableReportEx::HitTestItem(CPoint point)
{
    // Turns a window position into one in the list. With a header of 20 and the top row at 200, a
    // click at 35 asks for 215.
    const int y = point.y - m_nHeaderHeight + TopRowTop();
    for (int i = std::max(m_nTopRow, 0); i < m_items.GetSize(); ++i) {
        const CBaseVisualItem* item = m_items.GetAt(i);
        if (!item->IsRectEmpty() && y >= item->top && y < item->bottom && point.x >= item->left &&
            point.x < item->left + m_nTotalWidth)
            return i;
        // The rows lie in order, so once one ends below the point no later row can hold it. This
        // also ends the search for a point in the header.
        if (item->bottom > y)
            break;
    }
    return -1;
}

// The way back from HitTestItem's coordinates: moves a row's rectangle from the list into the
// window. The width is taken from m_nTotalWidth, so it is current even if the rectangle was laid
// out with another one.
BOOL CBaseTableReportEx::GetVisualItemRect(const CBaseVisualItem* item, RECT& rect)
{
    if (!item) {
        rect = RECT{0, 0, 0, 0};
        return FALSE;
    }
    rect = *item;
    rect.right = rect.left + m_nTotalWidth;
    OffsetRect(&rect, -GetHorzPosition(), m_nHeaderHeight - TopRowTop());
    return TRUE;
}

void CBaseTableReportEx::DeleteAllVisualItems()
{
    CBaseTableReport::DeleteAllVisualItems();
    m_nTopRow = 0;
    SetFocusIndex(0);
    m_nAnchorIndex = m_nFocusIndex;
    // m_groups only points at rows of the table, so it has to be emptied with them; otherwise
    // FindGroup and Layout would reach rows that are gone.
    m_groups.clear();
}

// The group is taken out of m_groups while its row is still there; after the base call the pointer
// may no longer be usable.
int CBaseTableReportEx::RemoveVisualItem(int index)
{
    const CBaseVisualItem* item = GetVisualItem(index);
    if (item && item->IsGroupItem())
        std::erase(m_groups, static_cast<const CGroupVisualItem*>(item));
    return CBaseTableReport::RemoveVisualItem(index);
}

// A group and its rows are tied together by an equal m_spareIndex alone, not by their position.
CGroupVisualItem* CBaseTableReportEx::FindGroup(int key) const
{
    for (CGroupVisualItem* group : m_groups)
        if (group->m_spareIndex == key)
            return group;
    return nullptr;
}

// Counts the rows of each group, stacks all rows into rectangles in list coordinates and then
// repairs the top row. The counting must come first, because an empty group gets no height.
void CBaseTableReportEx::Layout(HDC)
{
    RECT client{};
    if (m_hWnd)
        ::GetClientRect(m_hWnd, &client);
    // With no visible area, as in a minimised window, the rectangles and the top row stay as they
    // were.
    if (client.right <= client.left || client.bottom <= client.top)
        return;
    std::unordered_map<int, CGroupVisualItem*> byKey;
    for (CGroupVisualItem* group : m_groups) {
        group->m_itemCount = 0;
        byKey.emplace(group->m_spareIndex, group);
    }
    for (CBaseVisualItem* item : m_items) {
        // Hidden rows are counted as well. If they weren't, a folded group would look empty and
        // disappear.
        if (item->IsGroupItem())
            continue;
        auto group = byKey.find(item->m_spareIndex);
        if (group != byKey.end())
            ++group->second->m_itemCount;
    }
    int y = int(client.top);
    for (CBaseVisualItem* item : m_items) {
        int height = m_nRowHeight;
        bool empty = item->HasState(visualstate::kHidden);
        if (item->IsGroupItem()) {
            auto* group = static_cast<CGroupVisualItem*>(item);
            height = m_nGroupRowHeight;
            empty = empty || group->m_itemCount == 0;
            // An emptied group loses its folded state, so it counts as open when rows arrive in it
            // again.
            if (group->m_itemCount == 0)
                group->m_state &= ~visualstate::kCollapsed;
        }
        if (empty) {
            // The empty rectangle still sits at the current height, which keeps the rows in order
            // for the searches that stop early.
            item->SetRect(int(client.left), y, int(client.left), y);
            continue;
        }
        item->SetRect(int(client.left), y, int(client.left) + m_nTotalWidth, y + height);
        y += height;
    }
    if (m_nTopRow >= m_items.GetSize())
        m_nTopRow = 0;
    // A top row that lost its space hands over to the nearest one above. When a group row at 2 is
    // folded while row 6 is on top, row 2 becomes the top row.
    if (!TakesSpace(m_nTopRow)) {
        const int previous = PreviousRow(m_nTopRow);
        m_nTopRow = previous >= 0 ? previous : FirstRowTakingSpace();
    }
    // With nothing taking space the search gives -1; the top row is kept at 0 so it can still
    // serve as an index.
    m_nTopRow = std::max(m_nTopRow, 0);
}

// Group order: by group key, the group row first, then the report order within a group. Rows that
// compare equal keep their order (a sort that is told "after" both ways may fall apart).
void CBaseTableReportEx::SortItems()
{
    // Sorts the pointers in their slots. Row indices name slots, so an index kept from before the
    // sort may afterwards mean another row.
    std::vector<CBaseVisualItem*>& rows = m_items.Slots();
    if (rows.size() < 2)
        return;
    static const std::vector<CSortingColumnInfo> kNoColumns;
    const std::vector<CSortingColumnInfo>& columns =
        m_bHasColumns && !m_sortingColumns.empty() ? m_sortingColumns : kNoColumns;
    std::stable_sort(rows.begin(), rows.end(), [&columns](const CBaseVisualItem* l, const CBaseVisualItem* r) {
        // The group key outranks the sorting columns, so choosing a column reorders the rows
        // inside their groups and never moves a row into another one.
        if (l->m_spareIndex != r->m_spareIndex)
            return l->m_spareIndex < r->m_spareIndex;
        if (bool(l->IsGroupItem()) != bool(r->IsGroupItem()))
            return bool(l->IsGroupItem());
        return CompareReportRows(columns, *l, *r) < 0;
    });
}

// ---- scrolling -------------------------------------------------------------------------------------

void CBaseTableReportEx::EnsureVisible(const CBaseVisualItem* item, int)
{
    const int index = FindVisualItemIndex(item);
    // Rows of a folded group have an empty rectangle and can't be scrolled to; the group isn't
    // opened for them.
    if (index < 0 || !m_hWnd || item->IsRectEmpty())
        return;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    const int top = TopRowTop();
    // A row above the page becomes its first row, one below becomes its last, and a row in full
    // view doesn't move the page.
    if (item->top < top) {
        m_nTopRow = index;
    } else if (item->bottom - top + m_nHeaderHeight > client.bottom) {
        m_nTopRow = FirstRowOfPageEndingAt(index);
    }
    UpdateScrollBars();
    InvalidateAll();
}

// The bar counts in rows, not in pixels, because the rows differ in height. When everything fits,
// range, page and position all stay 0.
void CBaseTableReportEx::SetVerticalBar(int position, bool allFit)
{
    if (!m_hWnd)
        return;
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    if (!allFit) {
        info.nMin = std::max(FirstRowTakingSpace(), 0);
        info.nMax = info.nMin + RowsTakingSpace() - 1;
        info.nPage = UINT(std::max(GetVisibleRowCount(), info.nMin < info.nMax ? 1 : 0));
        info.nPos = position;
    }
    CustomScrollBar_SetInfo(m_hWnd, SB_VERT, &info);
}

// Brings the top row into its allowed range before it is shown on the bar, so this has to follow
// each change of the layout or of the top row.
void CBaseTableReportEx::UpdateScrollBars()
{
    if (AllRowsFit()) {
        m_nTopRow = std::max(FirstRowTakingSpace(), 0);
        SetVerticalBar(0, true);
        return;
    }
    const int last = LastRowTakingSpace();
    // The last allowed top row is the one whose page ends with the last row, so no blank space
    // opens below the list.
    m_nTopRow = std::max(0, std::min(m_nTopRow, FirstRowOfPageEndingAt(last)));
    SetVerticalBar(m_nTopRow, false);
}

// In spite of its name this serves the vertical bar: only bar 1, which is SB_VERT, is acted on.
void CBaseTableReportEx::UpdateHorzScroll(int bar, int position)
{
    if (bar != 1 || !m_hWnd)
        return;
    if (!AllRowsFit()) {
        SetVerticalBar(position, false);
        return;
    }
    // When all rows fit, the page is as large as the range: 8 rows give a range of 0 to 7 and a
    // page of 8, which leaves nothing to scroll.
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, RowsTakingSpace() - 1),
                    UINT(RowsTakingSpace()), position, 0};
    CustomScrollBar_SetInfo(m_hWnd, SB_VERT, &info);
}

// Counts only the rows wholly in view from the top row on, leaving out those without space.
int CBaseTableReportEx::GetVisibleRowCount()
{
    const int height = RowAreaHeight();
    if (!m_hWnd || height <= 0)
        return 0;
    int count = 0, sum = 0;
    for (int i = std::max(m_nTopRow, 0); i < m_items.GetSize(); ++i) {
        if (!TakesSpace(i))
            continue;
        sum += m_items.GetAt(i)->Height();
        if (sum > height)
            break;
        ++count;
    }
    // At least 1, so that a page step by key still moves when a single row is taller than the
    // area.
    return std::max(count, 1);
}

void CBaseTableReportEx::ScrollToTop(int wanted)
{
    wanted = std::max(wanted, 0);
    const int oldTop = TopRowTop();
    m_nTopRow = wanted;
    const int newTop = TopRowTop();
    if (m_hWnd) {
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        // A positive distance moves the picture down. Going from a top of 0 to one of 44 gives
        // -44, which moves the rows up.
        ScrollWindow(m_hWnd, 0, oldTop - newTop, &client, &client);
    }
    UpdateScrollBars();
}

// Each scroll code only picks the wanted top row, with -1 for no move, and the scrolling itself
// happens once at the end.
void CBaseTableReportEx::ScrollVertical(int code, int position)
{
    const int top = m_nTopRow, last = m_items.GetSize() - 1, height = RowAreaHeight();
    int wanted = -1;
    switch (code) {
    case SB_LINEUP: {
        const int previous = PreviousRow(top);
        if (previous >= 0 && !RunFits(previous, last))
            wanted = previous;
        break;
    }
    case SB_LINEDOWN: {
        const int next = NextRow(top);
        // Scrolling down ends as soon as the rows from the top one to the last fit the area.
        if (next >= 0 && !RunFits(top, last))
            wanted = next;
        break;
    }
    case SB_PAGEUP: {
        const int start = PreviousRow(top);
        if (start < 0)
            break;
        int end = start, sum = 0;
        for (int i = start; i >= 0; i = PreviousRow(i)) {
            sum += m_items.GetAt(i)->Height();
            if (sum > height) {
                end = i;
                break;
            }
        }
        wanted = FirstRowOfPageEndingAt(end);
        if (wanted == top)
            wanted = -1;
        break;
    }
    case SB_PAGEDOWN: {
        if (RunFits(top, last))
            break;
        int beyond = -1, sum = 0;
        for (int i = top; i >= 0 && i <= last; i = NextRow(i)) {
            sum += m_items.GetAt(i)->Height();
            if (sum > height) {
                beyond = i;
                break;
            }
        }
        // The first row that didn't fit becomes the new top: with an area of 100 and rows of 20,
        // row 5 follows row 0. If the top row alone overflows, beyond is the top row itself, and
        // NextRow makes sure that the page still moves.
        wanted = std::max(beyond, NextRow(top));
        // Close to the end the last full page is shown, not a short one.
        if (wanted >= 0 && RunFits(wanted, last))
            wanted = FirstRowOfPageEndingAt(LastRowTakingSpace());
        break;
    }
    case SB_THUMBTRACK: {
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_TRACKPOS, 0, 0, 0, 0, 0};
        // The position is asked from the bar, because a scroll message carries only 16 bits of it;
        // the position parameter isn't read.
        CustomScrollBar_GetInfo(m_hWnd, SB_VERT, &info, SIF_TRACKPOS);
        int row = std::clamp(info.nTrackPos, 0, std::max(last, 0));
        if (row == top)
            break;
        const bool down = row > top;
        // The thumb can point at a row without space. The nearest shown row in the direction of
        // the drag is taken, and if there is none, one on the other side.
        if (!TakesSpace(row)) {
            const int previous = PreviousRow(row), next = NextRow(row);
            if (!down)
                row = previous >= 0 ? previous : FirstRowTakingSpace();
            else
                row = next >= 0 ? next : previous;
        }
        if (down && RunFits(top, last))
            break;
        wanted = row;
        break;
    }
    case SB_TOP: {
        const int first = FirstRowTakingSpace();
        if (first != top)
            wanted = first;
        break;
    }
    case SB_BOTTOM: {
        const int lastRow = LastRowTakingSpace();
        if (lastRow >= 0 && !AllRowsFit())
            wanted = FirstRowOfPageEndingAt(lastRow);
        break;
    }
    default:
        break;
    }
    // Reached with -1 when no move is due, so an unchanged position costs no scrolling or
    // repainting.
    if (wanted < 0 || wanted == top)
        return;
    ScrollToTop(wanted);
}

// ---- keys and the mouse ----------------------------------------------------------------------------

// The keys step over the rows of folded groups, which take no space.
bool CBaseTableReportEx::FindKeyTarget(UINT key, int& row, int& code)
{
    // The target comes back in row, and code holds the scroll step that goes with it, or -1 if the
    // page can stay.
    const int focus = m_nFocusIndex, top = m_nTopRow, visible = GetVisibleRowCount();
    const int rows = m_items.GetSize();
    switch (key) {
    case VK_PRIOR: {
        const int from = std::max(0, focus - visible);
        row = TakesSpace(from) ? from : NextRow(from);
        row = std::max(row, 0);
        code = SB_PAGEUP;
        break;
    }
    case VK_NEXT: {
        const int to = std::min(focus + visible, rows - 1);
        row = TakesSpace(to) ? to : PreviousRow(to);
        row = std::max(row, 0);
        code = SB_PAGEDOWN;
        break;
    }
    case VK_END:
        row = std::max(LastRowTakingSpace(), 0);
        code = SB_BOTTOM;
        break;
    case VK_HOME:
        row = std::max(FirstRowTakingSpace(), 0);
        code = row < top ? SB_TOP : -1;
        break;
    case VK_UP:
        row = PreviousRow(focus);
        // No row above: false is returned with row already at -1, so the result has to be tested
        // before row is used.
        if (row < 0)
            return false;
        code = row < top ? SB_LINEUP : -1;
        break;
    case VK_DOWN:
        row = NextRow(focus);
        if (row < 0)
            return false;
        code = top + visible - 1 < row ? SB_LINEDOWN : -1;
        break;
    default:
        return false;
    }
    return true;
}

void CBaseTableReportEx::OnPadKeyDown(UINT key, UINT flags)
{
    // The notification goes out for every key, including those handled or swallowed below.
    NotifyKeyDown(key, flags);
    switch (key) {
    // Ctrl+Tab ends here, while a plain Tab is passed on to the base table.
    case VK_TAB:
        if (KeyDown(VK_CONTROL))
            return;
        break;
    case VK_RETURN:
        // Enter acts only on a single selected row; with several selected it does nothing.
        if (GetSelectedCount() == 1)
            ActivateItem(GetVisualItem(m_nFocusIndex));
        return;
    case VK_LEFT:
    case VK_RIGHT:
        // Without columns there is nothing to move to sideways, so the right key opens and the
        // left key folds the group in focus.
        if (!m_bHasColumns)
            ToggleGroupAtFocus(key == VK_RIGHT);
        else
            MoveFocusByKey(key);
        return;
    case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME: case VK_UP: case VK_DOWN:
        MoveFocusByKey(key);
        return;
    case VK_ADD:
        ToggleGroupAtFocus(TRUE);
        return;
    case VK_SUBTRACT:
        ToggleGroupAtFocus(FALSE);
        return;
    default:
        break;
    }
    // The remaining keys go straight to CBaseTable, past the WindowProc of CBaseTableReport that
    // gets the other messages.
    CBaseTable::WindowProc(WM_KEYDOWN, key, flags);
}

// Folding marks the group's rows as hidden and lets the new layout take away their height; the
// rows themselves stay in the table. A row that isn't a group row is ignored.
void CBaseTableReportEx::ToggleGroup(BOOL expand, CBaseVisualItem* item)
{
    if (!item || !item->IsGroupItem())
        return;
    const bool collapsed = item->HasState(visualstate::kCollapsed);
    // Leaves when the group is already in the wanted state. The flip of the folded flag below
    // depends on this test.
    if (bool(expand) != collapsed)
        return;
    for (CBaseVisualItem* row : m_items) {
        if (row->IsGroupItem() || row->m_spareIndex != item->m_spareIndex)
            continue;
        if (expand)
            row->m_state &= ~visualstate::kHidden;
        else
            row->m_state |= visualstate::kHidden;
    }
    item->m_state ^= visualstate::kCollapsed;
    // The states alone change nothing on screen: the rectangles have to follow before the window
    // is redrawn.
    Relayout(FALSE);
    if (m_hWnd)
        RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

// Works only when the group row itself has the focus; from a row inside the group nothing happens.
void CBaseTableReportEx::ToggleGroupAtFocus(BOOL expand)
{
    CBaseVisualItem* focus = GetVisualItem(m_nFocusIndex);
    if (focus && focus->IsGroupItem())
        ToggleGroup(expand, focus);
}

void CBaseTableReportEx::ActivateItem(CBaseVisualItem* item)
{
    if (!item)
        return;
    // The folded state serves as the expand argument: a folded group opens and an open one folds,
    // so the call always toggles.
    if (item->IsGroupItem())
        ToggleGroup(item->HasState(visualstate::kCollapsed), item);
    else
        OpenSelectedItem();
}

// A press on the fold glyph of a group row toggles the group here; any other press goes on to the
// base class.
void CBaseTableReportEx::OnItemButtonDown(UINT keys, int x, int y)
{
    if (m_hWnd && ::GetFocus() != m_hWnd)
        ::SetFocus(m_hWnd);
    const int index = HitTestItem(CPoint(x, y));
    CBaseVisualItem* item = GetVisualItem(index);
    if (item && item->IsGroupItem()) {
        RECT area;
        GetVisualItemRect(item, area);
        // These steps repeat the geometry of DrawGroupRow and must change along with it. A row
        // height of 20 leaves a strip 18 high, and with glyphs 5 and 6 wide the sensitive part is
        // 6 + 6 = 12 wide from the strip's left edge.
        area.top = area.bottom - m_nRowHeight;
        InflateRect(&area, -1, -1);
        const int captionHeight = int(area.bottom - area.top);
        area.right = area.left + std::max(6, (captionHeight - m_groupMetrics.collapsedGlyphHeight) / 2) +
                     std::max(m_groupMetrics.collapsedGlyphWidth, m_groupMetrics.expandedGlyphWidth);
        const POINT point{x, y};
        if (PtInRect(&area, point)) {
            if (item->HasState(visualstate::kSelected)) {
                // Ctrl on the glyph of a selected group takes its rows out of the selection.
                // Without Ctrl the selection stays as it is and the group is only toggled.
                if (keys & MK_CONTROL) {
                    for (CBaseVisualItem* row : m_items)
                        if (!row->IsGroupItem() && row->m_spareIndex == item->m_spareIndex)
                            row->m_state &= ~(visualstate::kFocused | visualstate::kSelected);
                    SetFocusIndex(index);
                    m_nAnchorIndex = index;
                }
            } else {
                // An unselected group row becomes focus, anchor and a selection of just itself
                // before it folds.
                SetFocusIndex(index);
                m_nAnchorIndex = index;
                SelectRange(m_nAnchorIndex, index, TRUE);
            }
            ToggleGroup(item->HasState(visualstate::kCollapsed), item);
            m_nClickState = 0;
            return;
        }
    }
    CBaseTableReport::OnItemButtonDown(keys, x, y);
}

void CBaseTableReportEx::OnItemDoubleClick(UINT keys, int x, int y)
{
    int index = -1;
    const int hit = HitTest(CPoint(x, y), &index);
    // Quick clicks on a scroll bar arrive as double clicks too and must not open the row beside
    // it.
    if (hit == tablehit::kVertScrollBar || hit == tablehit::kHorzScrollBar)
        return;
    const int row = HitTestItem(CPoint(x, y));
    if (row >= 0) {
        if (GetCapture() == m_hWnd) {
            RECT client;
            ::GetClientRect(m_hWnd, &client);
            if (!PtInRect(&client, POINT{x, y}))
                ReleaseCapture();
        }
        ActivateItem(GetVisualItem(row));
        return;
    }
    CBaseTableReport::OnItemDoubleClick(keys, x, y);
}

// ---- settings, fonts and colours -----------------------------------------------------------------

void CBaseTableReportEx::CreateFonts(HDC dc, const CString& section)
{
    // The two pads share one set of fonts by reading another section; a table with any other
    // section keeps its own.
    const bool pad = section == u"AgendaPad" || section == u"TaskPad";
    CBaseTableReport::CreateFonts(dc, pad ? CString(kSupportSection) : section);
}

void CBaseTableReportEx::LoadSettings(int loadColumns)
{
    // The base settings come first, because the values read below are meant to replace what it
    // loaded.
    CBaseTableReport::LoadSettings(loadColumns);
    // The pads frame their selection unless told otherwise, unlike the other lists.
    m_nSelectionStyle = int(GetProfileInt(kSupportSection, u"LSM", 0));
    // Folder colours are on unless switched off, but for events they are off unless switched on.
    m_bUseFolderColors = GetProfileInt(kSupportSection, u"UFC", 1) != 0;
    m_bUseFolderColorsForEvents = GetProfileInt(kSupportSection, u"UFCE", 0) != 0;
}

void CBaseTableReportEx::UpdateColors()
{
    // The base colours come first and remain in force when no visual manager supplies others; only
    // the group line has to be set then.
    CBaseTableReport::UpdateColors();
    CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    if (!m_bUseVisualManagerColors || !manager) {
        m_clrGroupLine = m_clrGrid;
        return;
    }
    m_clrGrid = m_clrGroupLine = manager->m_clrListBorder;
    m_clrBackground = manager->m_clrListBackground;
    m_clrText = manager->m_clrListText;
    // Both selection backgrounds get one colour, so the focus row doesn't differ from the other
    // selected rows by its fill.
    m_clrSelectedBackground = m_clrSelectedFocusBackground = manager->m_clrListSelection;
    m_clrSelectedText = manager->m_clrListSelectedText;
    m_clrFocusFrame = manager->m_clrListSelectionFrame;
    m_clrHotBackground = manager->m_clrListHotRow;
    m_clrHotText = manager->m_clrListSelectedOrHotText;
    m_clrHotFrame = manager->m_clrListHotRow;
    // Judged by the background just taken over from the manager, so this has to follow that
    // assignment.
    const bool dark = IsDarkColor(m_clrBackground);
    // White on a dark list and black on a light one. The shaded colour is derived from it and must
    // come after.
    m_clrContrast = dark ? 0xFFFFFF : 0;
    m_clrShaded = AdjustColorLightness(dark ? -120 : 120, m_clrContrast);
}

// Layout counts only the groups in m_groups and FindGroup searches only there, so group rows have
// to be added through here. A row the table refuses isn't entered.
BOOL CBaseTableReportEx::AddGroupRow(CGroupVisualItem* group)
{
    if (!group || !AddVisualItem(group))
        return FALSE;
    m_groups.push_back(group);
    return TRUE;
}

// ---- painting -------------------------------------------------------------------------------------

void CBaseTableReportEx::DrawGroupRow(HDC dc, int index, CBaseVisualItem* item, const RECT& rect)
{
    const CString caption = item->GetFieldText(kCaptionField);
    HGDIOBJ oldFont = SelectObject(dc, m_fontBold.m_hObject ? HGDIOBJ(m_fontBold.m_hObject) : GetDefaultFont());
    FillSolid(dc, rect, m_clrBackground);
    RECT area = rect;
    // A group row is taller than the others, and the extra height becomes air above the caption:
    // of 24 pixels the lower 20 are used.
    area.top = area.bottom - m_nRowHeight;
    InflateRect(&area, -1, -1);
    FillSolid(dc, RECT{area.left, area.bottom - 1, area.right, area.bottom}, m_clrGroupLine);

    const bool focused = m_hWnd && ::GetFocus() == m_hWnd;
    const bool selected = item->HasState(visualstate::kSelected);
    const bool hot = index == m_nHotRow;
    COLORREF text = m_clrText;
    COLORREF frame = kNoColor, innerFrame = kNoColor;
    if (m_nSelectionStyle == 1 || m_nSelectionStyle == 2) {
        // A selected row in the focused window comes first, then the focus row, then the hot row,
        // so hovering doesn't cover up the selection here.
        if (selected && focused) {
            FillSolid(dc, area, m_clrSelectedBackground);
            text = m_clrSelectedText;
            frame = m_clrFocusFrame;
        } else if (index == m_nFocusIndex && focused) {
            frame = m_clrFocusFrame;
        } else if (hot) {
            FillSolid(dc, area, m_clrHotBackground);
            text = m_clrHotText;
            frame = m_clrHotFrame;
        }
    } else if (selected) {
        // Two frames of the same colour, one inside the other, give a line two pixels thick.
        frame = innerFrame = focused ? m_clrContrast : m_clrShaded;
    } else if (hot) {
        frame = LightenColor(50, m_clrContrast);
    }

    const int captionHeight = int(area.bottom - area.top);
    const int boxLeft = int(area.left) + std::max(6, (captionHeight - m_groupMetrics.collapsedGlyphHeight) / 2);
    // Both glyphs are centred in a box as wide as the wider one, so the caption doesn't shift when
    // the group is folded.
    const int boxWidth = std::max(m_groupMetrics.collapsedGlyphWidth, m_groupMetrics.expandedGlyphWidth);
    const int middle = int(area.top + area.bottom) / 2;
    if (item->HasState(visualstate::kCollapsed)) {
        const int w = m_groupMetrics.collapsedGlyphWidth, h = m_groupMetrics.collapsedGlyphHeight;
        const int left = boxLeft + (boxWidth - w) / 2, top = middle - h / 2;
        // Points to the right: with a width of 5 and a height of 9 the corners lie at (0,0), (4,4)
        // and (0,8) from the glyph's corner.
        Triangle(dc, {POINT{left, top}, POINT{left + w - 1, top + h / 2}, POINT{left, top + h - 1}}, text);
    } else {
        const int s = m_groupMetrics.expandedGlyphWidth;
        const int left = boxLeft + (boxWidth - s) / 2, top = middle - s / 2;
        // A right-angled triangle filling the lower right: for a size of 6 its corners are (5,0),
        // (5,5) and (0,5).
        Triangle(dc, {POINT{left + s - 1, top}, POINT{left + s - 1, top + s - 1}, POINT{left, top + s - 1}}, text);
    }

    // The resolution is asked from the device being drawn on, so the gap before the caption scales
    // with it; 96 stands in when none is reported.
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY) > 0 ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    RECT textRect = area;
    textRect.left = boxLeft + boxWidth + MulDiv(5, dpi, 96);
    textRect.bottom -= 1;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, text);
    DrawTextW(dc, caption.GetString(), caption.GetLength(), &textRect,
              DT_SINGLELINE | DT_BOTTOM | DT_NOPREFIX | DT_END_ELLIPSIS);
    // The count appears only on a folded group, where the rows themselves can't be seen.
    if (item->HasState(visualstate::kCollapsed)) {
        RECT measured = textRect;
        // Measures the caption in the font it was drawn in, so it has to happen before the default
        // font is selected for the count.
        DrawTextW(dc, caption.GetString(), caption.GetLength(), &measured,
                  DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
        SelectObject(dc, GetDefaultFont());
        const CString count = FormatGroupItemCount(static_cast<CGroupVisualItem*>(item)->m_itemCount);
        RECT countRect = textRect;
        // A caption that was cut short measures wider than its space; the limit then leaves the
        // count an empty rectangle instead of one past the row's edge.
        countRect.left = std::min(measured.right, textRect.right);
        DrawTextW(dc, count.GetString(), count.GetLength(), &countRect,
                  DT_SINGLELINE | DT_BOTTOM | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    // The frames come last, so the fills and the group line don't cover them.
    if (frame != kNoColor)
        FrameSolid(dc, area, frame);
    if (innerFrame != kNoColor) {
        RECT inner = area;
        InflateRect(&inner, -1, -1);
        FrameSolid(dc, inner, innerFrame);
    }
    SelectObject(dc, oldFont);
}

// ---- messages -----------------------------------------------------------------------------------

LRESULT CBaseTableReportEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE: {
        // Kept from before the base class handles the new size. Only if the top row, the scroll
        // bar or the width has changed is the whole window redrawn at once.
        const int top = m_nTopRow, width = m_nTotalWidth;
        const bool bar = (GetStyle() & WS_VSCROLL) != 0;
        const LRESULT result = CBaseTableReport::WindowProc(message, wParam, lParam);
        if (top != m_nTopRow || bar != ((GetStyle() & WS_VSCROLL) != 0) || width != m_nTotalWidth)
            RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        return result;
    }
    // Never reaches the base class from here; OnPadKeyDown itself passes on the keys it doesn't
    // use.
    case WM_KEYDOWN:
        OnPadKeyDown(UINT(wParam), UINT(lParam));
        return 0;
    default:
        return CBaseTableReport::WindowProc(message, wParam, lParam);
    }
}
