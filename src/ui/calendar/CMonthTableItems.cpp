// The month table's drawn items: where an item goes in the grid and how the items of a week row
// share its lines.
#include "ui/calendar/CMonthTable.h"

#include "core/dates/DateTimeUtils.h"
#include "core/log/CoreOptions.h"
#include "items/ItemFlags.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "platform/window/WindowPaint.h"
#include "items/views/CCalendarVisualItem.h"

#include <algorithm>

namespace {

// An item matching these flags is cut into one piece per week row by AddVisualItem; any other item
// stays a single object.
constexpr DWORD kBarFlags = rowflag::kAllDay | rowflag::kSpansDays | rowflag::kCrossesMidnight;

// Horizontal test only; the caller makes sure both items lie in the same week row. Edges that
// merely touch do not overlap: 0..50 and 50..100 can share a lane.
bool Overlaps(const CBaseVisualItem& a, const CBaseVisualItem& b)
{
    return a.left < b.right && b.left < a.right;
}

} // namespace

// Moves a day offset to the nearest day that has a column, forward for a start and back for an
// end. The flag is set once the day moves and never cleared, so an earlier clipping survives.
int CMonthTable::SkipHiddenDays(int day, bool forward, BOOL& clipped) const
{
    // The double modulo keeps the weekday in 0..6 for days before the grid too: -1 becomes 6.
    // Seven steps at most, so a filter without any shown day still ends the loop.
    for (int steps = 0; steps < 7 && m_columnOfDay[size_t(((day % 7) + 7) % 7)] < 0; ++steps) {
        day += forward ? 1 : -1;
        clipped = TRUE;
    }
    return day;
}

// Owns the item from here on: where it has nothing to show, it is deleted and FALSE returned, so
// the caller must not touch it afterwards.
BOOL CMonthTable::AddVisualItem(CBaseVisualItem* baseItem)
{
    if (!baseItem || !baseItem->IsCalendarItem())
        return CBaseTableCalendar::AddVisualItem(baseItem);
    auto* item = static_cast<CCalendarVisualItem*>(baseItem);
    const COleDateTime today = GetCurrentDate();
    COleDateTime start = item->m_begin, end = item->m_end;
    MoveTaskDatesToToday(*item, start, end);

    BOOL startMidnight = FALSE, startClipped = FALSE, endMidnight = FALSE, endClipped = FALSE;
    int first = GetCellOfDate(start, &startMidnight, &startClipped);
    int last = GetCellOfDate(end, &endMidnight, &endClipped);
    // An item until Wednesday 00:00 ends in Tuesday's cell. A clipped end is exempt, since its
    // cell does not come from the item's own end time.
    if (!endClipped && endMidnight)
        --last; // an item that ends at midnight leaves that day free
    if (last == first - 1)
        last = first; // a zero-length item at midnight keeps its day
    // Up to here both numbers count days, seven to a week. With a day filter they first leave the
    // hidden days and then become cells of the narrower grid.
    if (m_nDayFilter != dayfilter::kAllDays) {
        first = SkipHiddenDays(first, true, startClipped);
        last = SkipHiddenDays(last, false, endClipped);
        // An item lying wholly on hidden days crosses over here, its start moved past its end, and
        // is dropped.
        if (last < first || first >= m_nWeekRows * 7 || last < 0) {
            delete item;
            return FALSE;
        }
        // Day 8 is weekday 1 of row 1; with five columns and that weekday in column 1 it becomes
        // cell 1 * 5 + 1 = 6.
        first = (first / 7) * m_nColumnCount + m_columnOfDay[size_t(first % 7)];
        last = (last / 7) * m_nColumnCount + m_columnOfDay[size_t(last % 7)];
    }
    if (IsPrintTable() && !m_bWeekMode) {
        // A printed month leaves other months' days out.
        const int columns = std::max(1, m_nColumnCount);
        const bool firstOther = GetCellState(first) & monthcell::kOtherMonth;
        const bool lastOther = GetCellState(last) & monthcell::kOtherMonth;
        if (firstOther && lastOther && first / columns == last / columns) {
            delete item;
            return FALSE;
        }
        // The start moves to the month's first own cell, and the flag records that the item began
        // before it. The end is treated the same way from the other side.
        if (firstOther) {
            first = 0;
            while (first < m_cellCount - 1 && (GetCellState(first) & monthcell::kOtherMonth))
                ++first;
            item->m_flags |= rowflag::kContinuesEarlier;
        }
        if (lastOther) {
            last = m_cellCount - 1;
            while (last > 0 && (GetCellState(last) & monthcell::kOtherMonth))
                --last;
            item->m_flags |= rowflag::kContinuesLater;
        }
    }
    if (last < first) {
        delete item;
        return FALSE;
    }

    std::vector<CCalendarVisualItem*> pieces;
    // A bar is cut at the row ends, as a drawn item is one rectangle. With seven columns, cells 5
    // to 15 give the pieces 5-6, 7-13 and 14-15.
    if (item->HasFlags(kBarFlags)) {
        if (startClipped)
            item->m_flags |= rowflag::kContinuesEarlier;
        if (endClipped)
            item->m_flags |= rowflag::kContinuesLater;
        const int columns = std::max(1, m_nColumnCount);
        // Copied before the loop because the first piece is the item itself: its continuation
        // marks would otherwise pass on to the clones.
        const DWORD flags = item->m_flags;
        for (int cell = first; cell <= last; cell = (cell / columns + 1) * columns) {
            // The original serves as the first piece and the clones follow, so nothing is left
            // over to delete.
            CCalendarVisualItem* piece = cell == first ? item : static_cast<CCalendarVisualItem*>(item->Clone());
            piece->m_firstCell = cell;
            piece->m_lastCell = std::min(last, (cell / columns + 1) * columns - 1);
            piece->m_flags = flags;
            if (cell != first)
                piece->m_flags |= rowflag::kContinuesEarlier;
            if (piece->m_lastCell != last)
                piece->m_flags |= rowflag::kContinuesLater;
            pieces.push_back(piece);
        }
    } else {
        item->m_firstCell = first;
        item->m_lastCell = last;
        pieces.push_back(item);
    }
    BOOL placed = FALSE;
    for (CCalendarVisualItem* piece : pieces) {
        // Judged by the day of the item's own end, not by the moved dates: an item that ended
        // earlier today is not past yet.
        if (piece->m_end.GetStatus() == COleDateTime::valid && GetDatePart(piece->m_end) < today)
            piece->m_flags |= rowflag::kPast;
        // One accepted piece is enough for TRUE.
        placed |= CBaseTableCalendar::AddVisualItem(piece);
    }
    return placed;
}

// Left edge from the first cell, right edge from the last. This relies on both cells being in one
// row, which the cutting in AddVisualItem ensures for bars.
void CMonthTable::SetItemHorizontalExtent(CBaseVisualItem& baseItem)
{
    if (!baseItem.IsCalendarItem())
        return;
    auto& item = static_cast<CCalendarVisualItem&>(baseItem);
    RECT startArea, endArea;
    GetCellRect(item.m_firstCell, startArea, 4);
    GetCellRect(item.m_lastCell, endArea, 4);
    item.left = startArea.left;
    item.right = endArea.right;
}

void CMonthTable::Layout(HDC dc)
{
    for (BYTE& state : m_cellStates)
        state &= BYTE(~monthcell::kMoreItems);
    RECT drawing;
    GetContentRect(drawing);
    const int count = GetVisualItemCount();
    // The marks are cleared before this return, so an emptied month keeps no stale ones.
    if (count == 0 || drawing.right <= drawing.left)
        return;
    for (int i = 0; i < count; ++i) {
        CBaseVisualItem& item = *GetVisualItem(i);
        SetItemHorizontalExtent(item);
        item.m_state &= ~visualstate::kNotPlaced;
        RECT area{0, 0, 0, 0};
        if (item.IsCalendarItem())
            GetCellRect(static_cast<CCalendarVisualItem&>(item).m_firstCell, area, 4);
        // Equal top and bottom mean "not placed yet" to LayoutLanes, and the shared top tells the
        // run search below which items are in the same week row.
        item.top = item.bottom = area.top;
    }
    // Runs of items that overlap one another in a week row share its lanes.
    int runStart = 0;
    for (int i = 1; i < count; ++i) {
        const CBaseVisualItem& item = *GetVisualItem(i);
        bool joins = false;
        // One overlap with any member is enough. With A 0-100, B 50-200 and C 150-300, C joins
        // through B, though it could share a lane with A.
        for (int j = runStart; j < i && !joins; ++j) {
            const CBaseVisualItem& other = *GetVisualItem(j);
            joins = other.top == item.top && Overlaps(item, other);
        }
        if (!joins) {
            // Placing a run changes the tops of its items; that is harmless because later items
            // are compared from the new run's start on.
            LayoutLanes(runStart, i - 1);
            runStart = i;
        }
    }
    LayoutLanes(runStart, count - 1);
    // Comes after the lanes, since the wrapped day items flow around the bars placed there.
    if (m_bWrappedText)
        LayoutWrapped(dc);
}

// Works without a window too: the layout then runs with a null context, and wrapped items get one
// line each.
void CMonthTable::Relayout(BOOL sortFirst)
{
    if (sortFirst)
        SortItems();
    HDC dc = m_hWnd ? GetDC(m_hWnd) : nullptr;
    Layout(dc);
    if (dc)
        ReleaseDC(m_hWnd, dc);
    if (m_hWnd)
        InvalidateRect(m_hWnd, nullptr, TRUE);
}

namespace {

// A day's items wrap around the bars that cross it: the first gap from the top at least one line high
// between the bars' extents (sorted by top), else down to the bottom.
struct FreeGap {
    int top, bottom;
};

// With bars at 20-40 and 40-60 and a top of 0, a line of 15 gives the gap 0-20, a line of 25 the
// gap from 60 down. The last gap may be lower than a line, so the caller checks its room.
FreeGap FindFreeGap(const std::vector<std::pair<int, int>>& taken, int top, int bottom, int line)
{
    for (const auto& [from, to] : taken) {
        if (from >= top + line)
            return FreeGap{top, from};
        // The maximum matters for a short bar lying inside a taller one: the top must not move
        // back up.
        top = std::max(top, to);
    }
    return FreeGap{top, bottom};
}

bool IsMonthBar(const CCalendarVisualItem& item)
{
    return item.HasFlags(rowflag::kSpansDays | rowflag::kCrossesMidnight) || item.m_firstCell != item.m_lastCell;
}

} // namespace

void CMonthTable::LayoutWrapped(HDC dc)
{
    const int count = GetVisualItemCount();
    const int line = std::max(1, m_nLineHeight);
    const int spacing = m_layoutValues[0], leftInset = m_layoutValues[1], rightInset = m_layoutValues[2];
    const int bottomInset = m_layoutValues[3];
    // The day items are placed again below; only the bars keep their lanes and their marks.
    for (BYTE& state : m_cellStates)
        state &= BYTE(~monthcell::kMoreItems);
    // Indexes per cell in list order, so a day's items stack in the order the list is sorted in.
    std::vector<std::vector<int>> dayItems(m_cellStates.size());
    for (int i = 0; i < count; ++i) {
        CBaseVisualItem& base = *GetVisualItem(i);
        if (!base.IsCalendarItem())
            continue;
        auto& item = static_cast<CCalendarVisualItem&>(base);
        if (IsMonthBar(item)) {
            // The marks were wiped just above, so a bar that found no lane has to mark its cells
            // again.
            if (item.HasState(visualstate::kNotPlaced))
                for (int c = item.m_firstCell; c <= item.m_lastCell; ++c)
                    SetCellStateBits(c, monthcell::kMoreItems);
            continue;
        }
        // A day item gives up the lane and the verdict it got from LayoutLanes.
        item.top = item.bottom = 0;
        item.m_state &= ~visualstate::kNotPlaced;
        if (item.m_firstCell >= 0 && item.m_firstCell < int(dayItems.size()))
            dayItems[size_t(item.m_firstCell)].push_back(i);
    }
    const int saved = dc ? SaveDC(dc) : 0;
    for (int cell = 0; cell < int(dayItems.size()); ++cell) {
        if (dayItems[size_t(cell)].empty())
            continue;
        RECT area;
        GetCellRect(cell, area, 4);
        std::vector<std::pair<int, int>> taken;
        for (int i = 0; i < count; ++i) {
            CBaseVisualItem& base = *GetVisualItem(i);
            if (!base.IsCalendarItem())
                continue;
            const auto& bar = static_cast<const CCalendarVisualItem&>(base);
            if (IsMonthBar(bar) && !bar.HasState(visualstate::kNotPlaced | visualstate::kHidden) && bar.top < bar.bottom &&
                cell >= bar.m_firstCell && cell <= bar.m_lastCell)
                taken.emplace_back(bar.top, bar.bottom);
        }
        // FindFreeGap walks the bars from the top and needs them in this order.
        std::sort(taken.begin(), taken.end());
        FreeGap gap = FindFreeGap(taken, area.top, area.bottom, line);
        bool full = false;
        // Items go downward. Once one finds no room, the rest of the day is marked too, even if a
        // shorter one would fit, which keeps the order intact.
        for (int index : dayItems[size_t(cell)]) {
            auto& item = static_cast<CCalendarVisualItem&>(*GetVisualItem(index));
            if (item.HasState(visualstate::kHidden))
                continue;
            const int room = gap.bottom - gap.top;
            // A gap of exactly one line at the very bottom is left free: the more-items mark sits there.
            if (full || room < line || (room == line && gap.bottom == area.bottom)) {
                full = true;
                item.m_state |= visualstate::kNotPlaced;
                SetCellStateBits(cell, monthcell::kMoreItems);
                continue;
            }
            // One line in total once the bottom inset is added back below; measured text can only
            // make it taller.
            int height = line - bottomInset;
            if (dc) {
                const CString caption = item.BuildCaption(m_bShowStartTime, m_bShowEndTime, m_bShowLocation,
                                                          item.HasFlags(rowflag::kContinuesEarlier),
                                                          item.HasFlags(rowflag::kContinuesLater));
                SelectObject(dc, GetItemFont(&item, FALSE));
                RECT box{item.left + leftInset, 0, item.right - rightInset, 0};
                if (box.right > box.left) {
                    DrawTextW(dc, caption.GetString(), caption.GetLength(), &box,
                              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_NOCLIP | DT_END_ELLIPSIS | DT_WORD_ELLIPSIS);
                    height = std::max(height, int(box.bottom - box.top));
                }
            }
            // At least one line; at most the whole lines the gap holds.
            const int wholeLines = std::max(line, room / line * line);
            item.top = gap.top;
            item.bottom = gap.top + std::min(height + bottomInset, wholeLines);
            if (gap.bottom != area.bottom && gap.bottom - item.bottom < line)
                item.bottom = gap.bottom - (gap.bottom - item.bottom >= spacing ? spacing : 0);
            gap = FindFreeGap(taken, item.bottom + spacing, area.bottom, line);
        }
    }
    if (dc)
        RestoreDC(dc, saved);
}

// Places the items first to last, both included, lane by lane from the top of their row. Each pass
// fills one lane with items that do not collide and leaves the others to the next pass.
void CMonthTable::LayoutLanes(int first, int last)
{
    auto* head = GetVisualItem(first);
    if (!head || !head->IsCalendarItem())
        return;
    RECT cell;
    GetCellRect(static_cast<CCalendarVisualItem*>(head)->m_firstCell, cell, 0);
    const int limit = cell.bottom;
    const int line = std::max(1, m_nLineHeight);
    auto unplaced = [](const CBaseVisualItem& item) {
        return !item.HasState(visualstate::kHidden) && item.top == item.bottom &&
               !item.HasState(visualstate::kNotPlaced);
    };
    int y = head->top;
    for (bool leftOver = true; leftOver;) {
        // A lane that would just touch the cell's bottom counts as full: with a limit of 100 and a
        // line of 15, a lane may start at 84 but not at 85.
        if (y + line >= limit) {
            for (int i = first; i <= last; ++i) {
                CBaseVisualItem& item = *GetVisualItem(i);
                if (!unplaced(item) || !item.IsCalendarItem())
                    continue;
                item.m_state |= visualstate::kNotPlaced;
                const auto& drawn = static_cast<const CCalendarVisualItem&>(item);
                // A bar without a lane marks each day it crosses, not just its first.
                for (int c = drawn.m_firstCell; c <= drawn.m_lastCell; ++c)
                    SetCellStateBits(c, monthcell::kMoreItems);
            }
            return;
        }
        leftOver = false;
        const CBaseVisualItem* lastPlaced = nullptr;
        for (int i = first; i <= last; ++i) {
            CBaseVisualItem& item = *GetVisualItem(i);
            if (!unplaced(item))
                continue;
            // Compared with the last placed item alone, so the outcome depends on the list's
            // order; sort before the layout.
            if (lastPlaced && Overlaps(item, *lastPlaced)) {
                leftOver = true;
                continue;
            }
            item.top = y;
            item.bottom = y + line;
            lastPlaced = &item;
        }
        y += m_layoutValues[0] + line;
    }
}
