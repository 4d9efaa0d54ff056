// The multi-day table's drawn items: the cells an occurrence covers (an item over midnight cut into a
// piece per day), the rows of the all-day band, and the side-by-side columns that timed items which
// overlap in time share within their day.
#include "ui/calendar/CMultiDayTable.h"

#include "core/dates/DateTimeUtils.h"
#include "items/ItemFlags.h"
#include "items/views/CCalendarVisualItem.h"
#include "platform/window/WindowPaint.h"

#include <algorithm>
#include <memory>

namespace {

// The one test that divides the items: those that match are laid out in the band, the others in
// the time grid. Adding, layout, hit testing and scrolling must all use the same mask, as the two
// kinds have different coordinates.
constexpr DWORD kBandItemFlags = rowflag::kAllDay | rowflag::kSpansDays;
// Items in either state take no part in the timed layout and cannot be hit. kNotPlaced is a result
// of that layout and is cleared at its next run; kHidden is only read here.
constexpr DWORD kNotLaidOut = visualstate::kHidden | visualstate::kNotPlaced;

bool HasTime(const COleDateTime& date)
{
    return date.GetStatus() == COleDateTime::valid;
}

// The date-time without its seconds.
COleDateTime ToMinute(const COleDateTime& date)
{
    if (!HasTime(date))
        return date;
    return COleDateTime(date.GetYear(), date.GetMonth(), date.GetDay(), date.GetHour(), date.GetMinute(), 0);
}

// Looks at vertical edges only and so knows nothing of the day; callers must check the column or
// the horizontal edges as well. Items that merely touch do not overlap.
bool OverlapInTime(const CBaseVisualItem& a, const CBaseVisualItem& b)
{
    return a.top < b.bottom && a.bottom > b.top;
}

bool OverlapAcross(const CBaseVisualItem& a, const CBaseVisualItem& b)
{
    return a.left < b.right && b.left < a.right;
}

bool Skipped(const CBaseVisualItem& item)
{
    return (item.m_state & kNotLaidOut) != 0;
}

} // namespace

// Passes on ownership: an item that covers no shown day is deleted on the way, so after FALSE the
// caller must not use the pointer.
BOOL CMultiDayTable::AddVisualItem(CBaseVisualItem* base)
{
    if (!base || !base->IsCalendarItem())
        return CBaseTableCalendar::AddVisualItem(base);
    auto* item = static_cast<CCalendarVisualItem*>(base);
    return item->HasFlags(kBandItemFlags) ? AddAllDayItem(item) : AddTimedItem(item);
}

// Turns the dates into a first and last day index, trims them to days that have a column, and
// stores the all-day cells of those columns. The flags record at which end the item goes on
// outside what is drawn.
BOOL CMultiDayTable::AddAllDayItem(CCalendarVisualItem* item)
{
    COleDateTime start = ToMinute(item->m_begin), end = ToMinute(item->m_end);
    MoveTaskDatesToToday(*item, start, end);
    // Midnight after the last day. An end exactly there fills the last day without continuing;
    // only a later end gets kContinuesLater.
    const COleDateTime spanEnd = m_firstDate + COleDateTimeSpan(LONG(m_nDaySpan), 0, 0, 0);
    BOOL midnight = FALSE, outside = FALSE;
    int first = 0;
    if (start < m_firstDate) {
        item->m_flags |= rowflag::kContinuesEarlier;
    } else {
        first = GetDayIndexOfDate(start, &midnight, &outside);
        if (outside)
            item->m_flags |= rowflag::kContinuesEarlier;
    }
    int last;
    if (end >= spanEnd) {
        last = m_nDaySpan - 1;
        if (end > spanEnd)
            item->m_flags |= rowflag::kContinuesLater;
    } else {
        last = GetDayIndexOfDate(end, &midnight, &outside);
        // From day 1 at 00:00 to day 3 at 00:00, last goes from 3 to 2 and the item covers days 1
        // and 2.
        if (midnight)
            --last; // the end is exclusive
        if (outside)
            item->m_flags |= rowflag::kContinuesLater;
    }
    // Start and end at the same midnight of day 1 give first 1 and last 0; this makes it day 1
    // alone.
    if (first == last + 1)
        last = first; // never less than one day
    // Days without a column are cut off from both ends. If day 0 has none, an item over days 0 to
    // 2 becomes 1 to 2 and is marked as continuing earlier. An item wholly on such days ends with
    // last before first and is dropped.
    if (m_nMode == multidaymode::kWorkWeek) {
        while (first < m_nDaySpan && GetDayColumn(first) < 0) {
            ++first;
            item->m_flags |= rowflag::kContinuesEarlier;
        }
        while (last >= 0 && GetDayColumn(last) < 0) {
            --last;
            item->m_flags |= rowflag::kContinuesLater;
        }
        if (last < first) {
            delete item;
            return FALSE;
        }
    }
    const int firstColumn = GetDayColumn(first), lastColumn = GetDayColumn(last);
    if (lastColumn < firstColumn || firstColumn < 0) {
        delete item;
        return FALSE;
    }
    // A print table numbers its cells by column alone; on screen the cell is row 0 of the column.
    item->m_firstCell = IsPrintTable() ? firstColumn : firstColumn * m_nRowsPerDay;
    item->m_lastCell = IsPrintTable() ? lastColumn : lastColumn * m_nRowsPerDay;
    // Compares dates only, so an item that ends today, at whatever hour, is not past yet.
    if (HasTime(item->m_end) && GetCurrentDate() > GetDatePart(item->m_end))
        item->m_flags |= rowflag::kPast;
    return CBaseTableCalendar::AddVisualItem(item);
}

// Works out a first and last cell, then cuts that range at each day's end. Up to the cutting,
// cells count days of the span and not columns; the two differ when some days have no column, so
// each piece is converted on its own.
BOOL CMultiDayTable::AddTimedItem(CCalendarVisualItem* item)
{
    COleDateTime start = ToMinute(item->m_begin), end = ToMinute(item->m_end);
    const bool bothNull = start.GetStatus() == COleDateTime::null && end.GetStatus() == COleDateTime::null;
    // Without a length, an item at 00:00 would lose its cell: its end would move back over the
    // all-day row into the previous day and fall before its start. One minute keeps the end in the
    // start's row.
    if (bothNull || (HasTime(start) && HasTime(end) && start == end))
        end = start + COleDateTimeSpan(0, 0, 1, 0);
    const COleDateTime spanEnd = m_firstDate + COleDateTimeSpan(LONG(m_nDaySpan), 0, 0, 0);
    // Cell 0 is the first day's all-day cell, so an item that began earlier starts at the first
    // time row, 1.
    int first = 1;
    if (start < m_firstDate)
        item->m_flags |= rowflag::kContinuesEarlier;
    else
        first = GetCellOfDateTime(start, nullptr, nullptr);
    int last;
    if (end >= spanEnd) {
        last = m_nRowsPerDay * m_nDaySpan - 1;
        if (end > spanEnd)
            item->m_flags |= rowflag::kContinuesLater;
    } else {
        BOOL boundary = FALSE;
        last = GetCellOfDateTime(end, &boundary, nullptr);
        if (boundary)
            --last;
        // With 49 rows a day, an end at midnight of day 1 is cell 50. The boundary takes it to 49,
        // the all-day cell, and this step to 48, the last row of day 0.
        if (last % m_nRowsPerDay == 0)
            --last; // an end at 00:00 ends in the previous day's last row
    }
    if (first == last + 1)
        last = first;
    if (last < first) {
        delete item;
        return FALSE;
    }

    // One piece a day: the first is the item itself, the others copies of it as it stands now.
    std::unique_ptr<CCalendarVisualItem> kept;
    // Taken before the loop because the item itself may be deleted there, when its first day is
    // not shown, and its flags and cells change. Later pieces are cloned from this copy.
    if (first / m_nRowsPerDay != last / m_nRowsPerDay)
        kept.reset(static_cast<CCalendarVisualItem*>(item->Clone()));
    const COleDateTime now = GetCurrentDateTime();
    BOOL placed = FALSE;
    // With 49 rows, cells 45 to 60 become the pieces 45 to 48 and 50 to 60.
    for (int cell = first; cell <= last;) {
        const int day = cell / m_nRowsPerDay;
        const int dayLast = day * m_nRowsPerDay + m_nRowsPerDay - 1;
        const int pieceLast = std::min(last, dayLast);
        CCalendarVisualItem* piece = cell == first ? item : static_cast<CCalendarVisualItem*>(kept->Clone());
        if (cell != first)
            piece->m_flags = (piece->m_flags & ~rowflag::kContinuesLater) | rowflag::kContinuesEarlier;
        // Every piece but the last goes on the next day (the view's edges must not end it early).
        if (pieceLast != last)
            piece->m_flags |= rowflag::kContinuesLater;
        const int firstRow = cell % m_nRowsPerDay, lastRow = pieceLast % m_nRowsPerDay;
        const bool outsideRows = lastRow < m_nFirstRow || firstRow >= m_nRowEnd;
        const int column = GetDayColumn(day);
        // Skips the next day's row 0 and lands on its first time row. It has to come before the
        // continue statements below, or a dropped piece would repeat forever.
        cell = dayLast + 2;
        if (m_nMode == multidaymode::kWorkWeek && column < 0) {
            delete piece;
            continue;
        }
        // A print table keeps a piece outside the shown rows, with an empty rectangle and a mark,
        // whereas a screen table limited to work hours deletes it. Other screen tables keep it
        // with its true rows.
        if (IsPrintTable()) {
            if (outsideRows) {
                static_cast<RECT&>(*piece) = RECT{0, 0, 0, 0};
                piece->m_state |= visualstate::kNotPrinted;
            }
            piece->m_firstCell = piece->m_lastCell = day;
        } else if (m_bWorkHoursOnly && outsideRows) {
            delete piece;
            continue;
        } else {
            piece->m_firstCell = column * m_nRowsPerDay + firstRow;
            piece->m_lastCell = column * m_nRowsPerDay + lastRow;
        }
        if (HasTime(piece->m_end) && piece->m_end < now)
            piece->m_flags |= rowflag::kPast;
        // TRUE as soon as one piece was added, even if others were dropped.
        placed |= CBaseTableCalendar::AddVisualItem(piece);
    }
    return placed;
}

// ---- The all-day band ----

void CMultiDayTable::LayoutAllDayItems()
{
    if (m_rcBand.right <= m_rcBand.left) {
        m_allDay.rows = 1;
        return;
    }
    std::vector<CCalendarVisualItem*> items;
    for (int i = 0; i < GetVisualItemCount(); ++i) {
        CBaseVisualItem* item = GetVisualItem(i);
        if (item->IsCalendarItem() && item->HasFlags(kBandItemFlags)) {
            auto* drawn = static_cast<CCalendarVisualItem*>(item);
            SetAllDayItemSpan(*drawn);
            items.push_back(drawn);
        }
    }
    ArrangeAllDayRows(items);
}

// Leaves 3 pixels free at each side. The last column runs to the band's edge instead, which takes
// up the pixels lost in the division: with the band from 0 to 760, a ruler of 50 and 7 columns, a
// width is 101, and the right end is 756 and not 754.
void CMultiDayTable::SetAllDayItemSpan(CCalendarVisualItem& item)
{
    const int x0 = m_rcBand.left + m_nRulerWidth;
    const int width = (m_rcBand.right - x0) / std::max(1, m_nColumns);
    const int firstColumn = CellColumn(item.m_firstCell), lastColumn = CellColumn(item.m_lastCell);
    item.left = x0 + firstColumn * width + 3;
    item.right = lastColumn == m_nColumns - 1 ? m_rcBand.right - 4 : x0 + (lastColumn + 1) * width - 3;
}

// Splits the items into runs that overlap horizontally and packs each run from the top row, so
// separate runs share rows. Only the current run is searched, so the items must be sorted by
// start.
void CMultiDayTable::ArrangeAllDayRows(std::vector<CCalendarVisualItem*>& items)
{
    m_allDay.rows = 1;
    if (items.empty() || m_rcBand.right <= m_rcBand.left)
        return;
    for (CCalendarVisualItem* item : items)
        item->top = item->bottom = m_rcBand.top;
    size_t groupStart = 0;
    for (size_t i = 1; i < items.size(); ++i) {
        bool joins = false;
        for (size_t j = groupStart; j < i && !joins; ++j)
            joins = OverlapAcross(*items[i], *items[j]);
        if (!joins) {
            PackAllDayGroup(items, groupStart, i - 1);
            groupStart = i;
        }
    }
    PackAllDayGroup(items, groupStart, items.size() - 1);
    // The item that reaches lowest decides the number of rows; an empty band still counts as one.
    LONG lowest = m_rcBand.top;
    for (const CCalendarVisualItem* item : items)
        lowest = std::max(lowest, item->bottom);
    const int rowHeight = std::max(1, m_allDay.rowHeight);
    m_allDay.rows = std::max(1, int(lowest - m_rcBand.top) / rowHeight + (m_bExtraAllDayRow ? 1 : 0));
}

// Fills one row per pass. An item that overlaps the last one placed in the row waits for the next
// pass. Of days 0-1, 1-2 and 2-3, the first and third share the top row and the second goes below.
// The first waiting item is placed in each pass, so the loop ends.
void CMultiDayTable::PackAllDayGroup(std::vector<CCalendarVisualItem*>& items, size_t first, size_t last)
{
    LONG y = items[first]->top;
    const int rowHeight = std::max(1, m_allDay.rowHeight);
    for (bool waiting = true; waiting; y += rowHeight) {
        waiting = false;
        const CCalendarVisualItem* placed = nullptr;
        for (size_t i = first; i <= last; ++i) {
            CCalendarVisualItem& item = *items[i];
            // Hidden items neither take a row nor ask for another pass; they keep their zero
            // height.
            if (item.bottom != item.top || item.HasState(visualstate::kHidden))
                continue;
            if (placed && OverlapAcross(item, *placed)) {
                waiting = true;
                continue;
            }
            item.top = y;
            item.bottom = y + rowHeight;
            placed = &item;
        }
    }
}

// ---- Timed items ----

void CMultiDayTable::LayoutTimedItems()
{
    std::vector<CCalendarVisualItem*> items;
    for (int i = 0; i < GetVisualItemCount(); ++i) {
        CBaseVisualItem* item = GetVisualItem(i);
        if (!item->IsCalendarItem() || item->HasFlags(kBandItemFlags))
            continue;
        auto* drawn = static_cast<CCalendarVisualItem*>(item);
        // A wider grid or fewer items may leave room now, so the mark from the last layout must
        // not keep the item out.
        drawn->m_state &= ~visualstate::kNotPlaced;
        PlaceTimedItemVertically(*drawn);
        items.push_back(drawn);
    }
    ArrangeOverlappingItems(items);
}

// First pulls the cells into the shown rows and stores them back, then derives the edges. These
// ignore scrolling: with the grid at 100 and rows 20 high, rows 18 to 19 give 460 to 499 whatever
// the top row is. Hit testing and GetItemRect apply the scroll offset.
void CMultiDayTable::PlaceTimedItemVertically(CCalendarVisualItem& item)
{
    const int base = CellColumn(item.m_firstCell) * m_nRowsPerDay;
    if (CellRow(item.m_firstCell) < m_nFirstRow)
        item.m_firstCell = base + m_nFirstRow;
    if (CellRow(item.m_lastCell) >= m_nRowEnd)
        item.m_lastCell = CellColumn(item.m_lastCell) * m_nRowsPerDay + m_nRowEnd - 1;
    item.top = m_rcGrid.top + CellRow(item.m_firstCell) * m_nTimeRowHeight;
    // One pixel short of the next row, so an item starting there at 500 does not count as
    // overlapping.
    item.bottom = m_rcGrid.top + (CellRow(item.m_lastCell) + 1) * m_nTimeRowHeight - 1;
}

void CMultiDayTable::GetDayColumnEdges(int cell, int& left, int& right)
{
    RECT rect;
    // Measures a time row, since row 0 would give the rectangle of the all-day cell.
    GetCellRect(CellColumn(cell) * m_nRowsPerDay + std::max(1, m_nFirstRow), rect, 0);
    left = rect.left;
    right = rect.right;
}

// Groups items of a day that overlap in time, spreads each group over columns, then shortens items
// that reach under a neighbour. A group closes at the first item that overlaps none of its
// members, so the items must be in order of their start.
void CMultiDayTable::ArrangeOverlappingItems(std::vector<CCalendarVisualItem*>& items)
{
    if (items.empty() || m_rcGrid.right <= m_rcGrid.left)
        return;
    for (CCalendarVisualItem* item : items) {
        int left = 0, right = 0;
        GetDayColumnEdges(item->m_firstCell, left, right);
        // Equal left and right mean "no column yet" to AssignColumns.
        item->left = item->right = left;
    }
    auto close = [&](size_t s, size_t e, int most) {
        int left = 0, right = 0;
        GetDayColumnEdges(items[s]->m_firstCell, left, right);
        const int width = right - left;
        // Uses as many columns as the group needs but no more than fit at the minimum width. With
        // a day 100 wide, a minimum of 10 and most = 1, 94 / 14 = 6 would fit, 2 are used, and
        // each is 94 / 2 - 6 = 41 wide.
        const int columns = std::max(1, std::min((width - 6) / (m_nMinItemWidth + 4), most + 1));
        AssignColumns(items, s, e, (width - 6) / columns - 6);
    };
    size_t s = 0, e = 0;
    int most = 0;
    for (size_t i = 1; i < items.size(); ++i) {
        const CCalendarVisualItem& item = *items[i];
        if (Skipped(item))
            continue;
        int overlaps = 0;
        for (size_t j = s; j < i; ++j) {
            const CCalendarVisualItem& other = *items[j];
            // The day has to be compared too: items at the same hour on different days have the
            // same top and bottom.
            if (!Skipped(other) && OverlapInTime(item, other) &&
                CellColumn(other.m_firstCell) == CellColumn(item.m_firstCell))
                ++overlaps;
        }
        if (overlaps > 0) {
            e = i;
            // The largest number of earlier items in the group that a single item overlaps; that
            // item itself adds one more column.
            most = std::max(most, overlaps);
        } else {
            close(s, e, most);
            s = e = i;
            most = 0;
        }
    }
    // The last group has no following item to close it; a list of one item is handled here alone.
    close(s, e, most);

    // Each item reached to its column's right edge: it ends 4 pixels before any overlapping item
    // further right.
    for (size_t a = 0; a + 1 < items.size(); ++a)
        for (size_t b = a + 1; b < items.size(); ++b) {
            CCalendarVisualItem& x = *items[a];
            CCalendarVisualItem& y = *items[b];
            if (Skipped(x) || Skipped(y) || !OverlapInTime(x, y) || !OverlapAcross(x, y))
                continue;
            // In the example of two columns in a day from 0 to 100, the items start at 6 and 51
            // and both reach to 95; the left one is cut to 47.
            if (x.left < y.left)
                x.right = y.left - 4;
            else
                y.right = x.left - 4;
        }
}

// Each pass fills one column at x, taking the items that do not overlap the last one it dealt
// with; the others wait for the next pass. An item is given the whole width up to the day's right
// edge, which ArrangeOverlappingItems later trims.
void CMultiDayTable::AssignColumns(std::vector<CCalendarVisualItem*>& items, size_t first, size_t last,
                                   int columnWidth)
{
    int left = 0, right = 0;
    GetDayColumnEdges(items[first]->m_firstCell, left, right);
    int x = left + 6;
    const int limit = right - 5;
    for (bool more = true; more; x += columnWidth + 4) {
        more = false;
        const CCalendarVisualItem* previous = nullptr;
        for (size_t i = first; i <= last; ++i) {
            CCalendarVisualItem& item = *items[i];
            if (Skipped(item) || item.left != item.right)
                continue;
            // Once there is no room, the previous item is marked kNotPlaced and blocks nothing, so
            // the items still waiting are all marked in the same pass and the loop ends.
            if (previous && !Skipped(*previous) && OverlapInTime(item, *previous)) {
                more = true;
                continue;
            }
            if (limit - x >= m_nMinItemWidth && x < limit) {
                item.left = x;
                item.right = limit;
            } else {
                item.m_state |= visualstate::kNotPlaced; // no room left in the day
            }
            previous = &item;
        }
    }
}

void CMultiDayTable::Layout(HDC)
{
    if (m_pOwner)
        return; // the view lays out all its tables alike
    // The order matters: the band's row count is found before the band and grid are sized, and the
    // timed items are placed from the resulting m_rcGrid.
    LayoutAllDayItems();
    if (m_hWnd) {
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        SetBandAndGrid(client.right - client.left, client.bottom - client.top);
    }
    LayoutTimedItems();
}

// ---- Items on screen ----

int CMultiDayTable::HitTestItem(CPoint point)
{
    const bool inBand = ::PtInRect(&m_rcBand, point) != FALSE;
    if (inBand) {
        // Space in the band below its visible rows holds no items; without this test a
        // scrolled-out item would be hit there.
        if (point.y - m_rcBand.top >= m_allDay.rowHeight * m_allDay.visibleRows)
            return -1;
        point.y += m_allDay.topRow * m_allDay.rowHeight;
    } else {
        point.y += m_nTopRow * m_nTimeRowHeight;
    }
    for (int i = 0; i < GetVisualItemCount(); ++i) {
        const CBaseVisualItem* item = GetVisualItem(i);
        // Band and timed items use different scroll offsets, so a point shifted for one kind must
        // not be tested against the other.
        if (item->HasFlags(kBandItemFlags) != inBand || Skipped(*item))
            continue;
        if (::PtInRect(item, point))
            return i;
    }
    return -1;
}

void CMultiDayTable::GetItemRect(int index, RECT& rect)
{
    const CBaseVisualItem* item = GetVisualItem(index);
    if (!item) {
        rect = RECT{0, 0, 0, 0};
        return;
    }
    rect = *item;
    // The reverse of the shift in HitTestItem: stored edges become positions on screen, which may
    // lie outside the visible area.
    const int shift = item->HasFlags(kBandItemFlags) ? m_allDay.topRow * m_allDay.rowHeight : m_nTopRow * m_nTimeRowHeight;
    ::OffsetRect(&rect, 0, -shift);
}

// Refuses the later pieces of an item cut at midnight, so that its first piece takes the focus. A
// piece at cell 0 or 1 opens the shown days and is accepted although the item began earlier.
BOOL CMultiDayTable::CanFocusItem(const CCalendarVisualItem& item)
{
    return !(item.HasFlags(rowflag::kContinuesEarlier) && item.m_firstCell > 1);
}

void CMultiDayTable::EnsureVisible(const CBaseVisualItem* base, int)
{
    if (!base || !base->IsCalendarItem())
        return;
    const auto& item = static_cast<const CCalendarVisualItem&>(*base);
    if (item.HasFlags(kBandItemFlags)) {
        const int rowHeight = std::max(1, m_allDay.rowHeight);
        const int row = int(item.top - m_rcBand.top) / rowHeight;
        // The bottom edge is exclusive, so this is the row after the item. With 3 visible rows
        // from row 0, an item in row 3 gives 4, and the top row becomes 4 - 3 = 1.
        const int bottomRow = int(item.bottom - m_rcBand.top) / rowHeight;
        if (row < m_allDay.topRow)
            SetAllDayTopRow(row);
        else if (bottomRow > m_allDay.topRow + m_allDay.visibleRows)
            SetAllDayTopRow(std::min(row, std::max(0, bottomRow - m_allDay.visibleRows)));
        else
            return;
        if (m_pOwner)
            m_pOwner->SyncAllDayScrollBar();
        if (m_hWnd)
            InvalidateRect(m_hWnd, &m_rcBand, TRUE);
        return;
    }
    const int firstRow = CellRow(item.m_firstCell), lastRow = CellRow(item.m_lastCell);
    if (firstRow < m_nTopRow)
        SetTopRow(firstRow);
    else if (lastRow >= m_nTopRow + m_nVisibleRows)
        SetTopRow(std::min(firstRow, lastRow - m_nVisibleRows + 1));
    else
        return;
    if (m_pOwner)
        m_pOwner->SyncTimeScrollBar();
    if (m_hWnd)
        InvalidateRect(m_hWnd, &m_rcGrid, TRUE);
}

// Uses the scrolled rectangle, so the editor has to be positioned again after a scroll or a new
// layout. Without an item or an open editor nothing happens.
void CMultiDayTable::PositionInplaceEditor(int index)
{
    const CBaseVisualItem* item = GetVisualItem(index);
    const HWND editor = GetInplaceEditor();
    if (!item || !editor)
        return;
    RECT rect;
    GetItemRect(index, rect);
    if (item->HasFlags(kBandItemFlags))
        rect = RECT{rect.left + 4, rect.top + 2, rect.right - 3, rect.bottom - 1};
    else
        InflateRect(&rect, -1, -1);
    ::SetWindowPos(editor, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                   SWP_SHOWWINDOW | SWP_NOZORDER);
}
