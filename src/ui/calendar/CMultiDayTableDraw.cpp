// Painting the multi-day table: the day header in the frame, the all-day band and its bars, today's
// frame, the time cells in work and non-work colours, the timed items, the ruler with its hour and
// minute labels, and the current-time line that two timers keep on the minute. Every painted part is
// taken out of the clip so that what follows does not paint over it.
#include "ui/calendar/CMultiDayTable.h"

#include "core/dates/DateTimeTexts.h"
#include "core/dates/DateTimeUtils.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "items/ItemFlags.h"
#include "items/views/CCalendarVisualItem.h"
#include "platform/dates/Clock.h"
#include "platform/window/MessageCore.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowPaint.h"

#include <algorithm>
#include <vector>

namespace {

// The first timer is set once with a delay that ends just after the next full minute. OnLineTimer
// then swaps it for the second, which repeats each kMinuteMs, so the ticks stay just behind the
// turn of the minute.
constexpr UINT_PTR kLineFirstTimer = 6;
constexpr UINT_PTR kLineMinuteTimer = 7;
constexpr UINT kMinuteMs = 60000;
// Splits the items between the two loops in Draw: those that match go to the band loop, and the
// grid loop skips them, so no item is drawn in both places.
constexpr DWORD kBandBarFlags = rowflag::kAllDay | rowflag::kSpansDays;

// IntersectRect reports FALSE for rectangles that merely touch and for empty ones, so a
// zero-height item never counts as visible here.
bool Intersects(const RECT& a, const RECT& b)
{
    RECT both;
    return ::IntersectRect(&both, &a, &b) != FALSE;
}

// A small arrow: there are items above (up) or below the part shown.
void DrawArrow(HDC dc, const RECT& box, bool up, COLORREF ink)
{
    FillChevron(dc, box, up ? ChevronDirection::Up : ChevronDirection::Down, ink, GetScreenDpiY());
}

} // namespace

// Row 0 of a day is its all-day cell, so time rows count from 1. With 30-minute rows, 8:00 to
// 17:00 gives start 480/30+1 = 17 and end 1020/30+1 = 35, that is rows 17 to 34. Both divisions
// round down: a row that work starts inside counts as work, a row that work ends inside does not.
bool CMultiDayTable::IsWorkRow(int row) const
{
    const int start = (m_nWorkStartHour * 60 + m_nWorkStartMinute) / m_nMinutesPerRow + 1;
    int end = (m_nWorkEndHour * 60 + m_nWorkEndMinute) / m_nMinutesPerRow + 1;
    // An end this close to midnight stands for the whole day. 23:59 with 30-minute rows gives end
    // 48, which would leave out row 48 (23:30); one more takes it in.
    if (m_nWorkEndHour * 60 + m_nWorkEndMinute >= 23 * 60 + 56)
        ++end;
    return row >= start && row < end;
}

void CMultiDayTable::Draw(HDC dc)
{
    // Back to front: cells, then the items over them, then the current-time line and today's frame.
    // Nothing is cut out of the clip (a clip of many holes costs more than painting over).
    const int saved = SaveDC(dc);
    const bool focused = m_hWnd && ::GetFocus() == m_hWnd;
    // Selected cells show only while the table has the focus and no item is selected. This comes
    // before the first fill, because the band and the grid both pick their colours through
    // IsCellSelected.
    if (GetSelectedCount() == 0 && focused)
        SetCellSelection(m_nAnchorCell, m_nFocusCell, FALSE);
    else
        SetCellSelection(-1, -1, FALSE);
    SetBkMode(dc, TRANSPARENT);
    RECT clip{};
    GetClipBox(dc, &clip);
    // The full height of the table, band and grid together; today's frame at the end runs over
    // both.
    RECT client = m_rcGrid;
    client.top = m_rcBand.top;

    // The band: the ruler's part, the cells, the column lines, the bars, the arrows.
    if (Intersects(m_rcBand, clip)) {
        FillSolid(dc, RECT{m_rcBand.left, m_rcBand.top, m_rcBand.left + m_nRulerWidth, m_rcBand.bottom},
                  m_colors.rulerBackground);
        // column * m_nRowsPerDay is the all-day cell of that column. Only its left and right edges
        // are used; the height comes from the band.
        for (int column = 0; column < m_nColumns; ++column) {
            RECT cell;
            GetCellRect(column * m_nRowsPerDay, cell, 0);
            FillSolid(dc, RECT{cell.left + 1, m_rcBand.top, cell.right, m_rcBand.bottom},
                      IsCellSelected(column * m_nRowsPerDay) ? m_colors.selected : m_colors.work);
            FillSolid(dc, RECT{cell.left, m_rcBand.top, cell.left + 1, m_rcBand.bottom}, m_colors.grid);
        }
        FillSolid(dc, RECT{m_rcBand.right - 1, m_rcBand.top, m_rcBand.right, m_rcBand.bottom}, m_colors.grid);
        // The bars get their own clip so that nothing they draw runs out of the band; it is undone
        // before the arrows and the grid.
        const int saveBand = SaveDC(dc);
        IntersectClipRect(dc, m_rcBand.left, m_rcBand.top, m_rcBand.right, m_rcBand.bottom);
        for (int i = 0; i < GetVisualItemCount(); ++i) {
            CBaseVisualItem* item = GetVisualItem(i);
            if (!item->HasFlags(kBandBarFlags) || item->HasState(visualstate::kHidden) || item->top == item->bottom)
                continue;
            RECT rect = *item;
            // Item rectangles are kept unscrolled, so the scroll offset is applied to a copy. With
            // topRow 2 and rows of 20 pixels a bar moves up by 40.
            OffsetRect(&rect, 0, -m_allDay.topRow * m_allDay.rowHeight);
            rect.top += 1;
            // A bar that does not fit in the band whole is left out rather than cut; the arrows
            // tell that there is more.
            if (rect.top < m_rcBand.top || rect.bottom > m_rcBand.bottom || !Intersects(rect, clip))
                continue;
            DrawItem(dc, i, item, rect);
        }
        RestoreDC(dc, saveBand);
        const int arrowWidth = MulDiv(13, GetScreenDpiX(), 96), arrowHeight = MulDiv(10, GetScreenDpiY(), 96);
        const int arrowLeft = m_rcBand.left + m_nRulerWidth - arrowWidth;
        if (m_allDay.topRow > 0)
            DrawArrow(dc, RECT{arrowLeft, m_rcBand.top, arrowLeft + arrowWidth, m_rcBand.top + arrowHeight}, true,
                      m_colors.rulerText);
        // Rows topRow to topRow + visibleRows - 1 are in view. With 5 rows, topRow 1 and 3
        // visible, 4 >= 4 holds and row 4 is still hidden below; at topRow 2 the test is 4 >= 5
        // and the arrow goes.
        if (m_allDay.rows - 1 >= m_allDay.topRow + m_allDay.visibleRows)
            DrawArrow(dc, RECT{arrowLeft, m_rcBand.bottom - arrowHeight, arrowLeft + arrowWidth, m_rcBand.bottom},
                      false, m_colors.rulerText);
    }

    // The grid's cells, the timed items over them, the ruler with arrows for what lies outside the rows.
    IntersectClipRect(dc, m_rcGrid.left, m_rcGrid.top, m_rcGrid.right, m_rcGrid.bottom);
    DrawTimeGrid(dc, clip);
    // Gathered over all timed items, even those outside the clip: a small repaint of the ruler
    // must still show the right arrows.
    bool above = false, below = false;
    const RECT visible{m_rcGrid.left, m_rcGrid.top, m_rcGrid.right, m_rcGrid.bottom - 1};
    for (int i = 0; i < GetVisualItemCount(); ++i) {
        CBaseVisualItem* item = GetVisualItem(i);
        if (item->HasFlags(kBandBarFlags) || !item->IsCalendarItem() ||
            (item->m_state & (visualstate::kHidden | visualstate::kNotPlaced)))
            continue;
        RECT rect = *item;
        OffsetRect(&rect, 0, -m_nTopRow * m_nTimeRowHeight);
        // Two separate tests: an item in view but outside the clip needs no painting, yet it must
        // not fall through to the branches that switch the arrows on.
        if (Intersects(rect, visible)) {
            if (Intersects(rect, clip))
                DrawTimedItem(dc, *static_cast<CCalendarVisualItem*>(item), rect);
        } else if (rect.bottom <= m_rcGrid.top) {
            above = true;
        } else if (rect.top >= m_rcGrid.bottom - 2) {
            below = true;
        }
    }
    if (m_nTodayColumn >= 0)
        DrawCurrentTimeLine(dc);
    // The ruler comes after the items because its arrows depend on what the loop above found.
    const RECT ruler{m_rcGrid.left, m_rcGrid.top, m_rcGrid.left + m_nRulerWidth, m_rcGrid.bottom};
    if (Intersects(ruler, clip))
        DrawTimeRuler(dc, above, below);
    RestoreDC(dc, saved);

    // Drawn after RestoreDC, since the frame starts at the top of the band and the grid's clip
    // would cut that part off. It has only the two sides and the bottom; DrawDayHeader paints the
    // top edge and the sides beside the header.
    if (m_nTodayColumn >= 0) {
        RECT today;
        GetCellRect(m_nTodayColumn * m_nRowsPerDay, today, 0);
        FillSolid(dc, RECT{today.left + 1, client.top, today.left + 3, client.bottom}, m_colors.todayFrame);
        FillSolid(dc, RECT{today.right - 2, client.top, today.right, client.bottom}, m_colors.todayFrame);
        FillSolid(dc, RECT{today.left + 3, client.bottom - 2, today.right - 2, client.bottom}, m_colors.todayFrame);
    }
}

namespace {

// A brush of alternate pixels: the line between two rows of one hour, dotted over its top fill.
HBRUSH MakeDottedBrush(COLORREF ink, COLORREF fill)
{
    // COLORREF holds red in its low byte, while a 32-bit bitmap pixel holds blue there, so the two
    // are swapped. RGB(255, 128, 0), 0x000080FF as a COLORREF, becomes 0xFFFF8000.
    auto quad = [](COLORREF c) {
        return DWORD(GetBValue(c)) | DWORD(GetGValue(c)) << 8 | DWORD(GetRValue(c)) << 16 | 0xFF000000u;
    };
    const DWORD bits[2] = {quad(ink), quad(fill)};
    HBITMAP bitmap = CreateBitmap(2, 1, 1, 32, bits);
    // If the bitmap cannot be made, the line comes out solid in the ink colour. The caller owns
    // the brush and must delete it.
    HBRUSH brush = bitmap ? CreatePatternBrush(bitmap) : CreateSolidBrush(ink);
    // A pattern brush keeps its own copy of the pixels, so the bitmap can go at once.
    if (bitmap)
        DeleteObject(bitmap);
    return brush;
}

} // namespace

void CMultiDayTable::DrawTimeGrid(HDC dc, const RECT& clip)
{
    // Painted last: each column in runs of one fill, the row lines across the columns; a few fills for
    // the whole grid rather than a frame for every cell.
    const int lastRow = std::min(m_nTopRow + m_nVisibleRows + 1, m_bWorkHoursOnly ? m_nRowEnd : m_nRowsPerDay);
    const int rowsPerHour = std::max(1, 60 / m_nMinutesPerRow);
    HBRUSH work = CreateSolidBrush(m_colors.work), nonWork = CreateSolidBrush(m_colors.nonWork);
    HBRUSH selected = CreateSolidBrush(m_colors.selected), grid = CreateSolidBrush(m_colors.grid);
    HBRUSH dottedOnWork = MakeDottedBrush(m_colors.grid, m_colors.work);
    HBRUSH dottedOnNonWork = MakeDottedBrush(m_colors.grid, m_colors.nonWork);
    // Skips empty rectangles and those outside the clip, so the code below can ask for fills
    // without checking, such as the space under the last row when there is none.
    auto fill = [dc, &clip](int left, int top, int right, int bottom, HBRUSH brush) {
        const RECT r{left, top, right, bottom};
        if (right > left && bottom > top && Intersects(r, clip))
            FillRect(dc, &r, brush);
    };
    // Looked up once per column, because both the cell fills and the row lines below ask for it
    // again for each row.
    std::vector<bool> workDays(size_t(std::max(0, m_nColumns)));
    for (int column = 0; column < m_nColumns; ++column)
        workDays[size_t(column)] = IsWorkDay(GetDayDate(column * m_nRowsPerDay));
    // Ends up as the y just below the last row filled; the row lines, the column lines and the
    // space under the rows all stop or start there.
    int bottom = m_rcGrid.top;
    for (int column = 0; column < m_nColumns; ++column) {
        RECT first;
        GetCellRect(column * m_nRowsPerDay + m_nTopRow, first, 0);
        const int left = first.left, right = first.right + 1; // cells share their borders
        HBRUSH runBrush = nullptr;
        int runTop = 0, y = first.top;
        // A run grows while the brush stays the same and is filled when it changes. With the top
        // row at 10 and work from row 17, rows 10 to 16 become one non-work fill and the work run
        // starts at the y of row 17.
        for (int row = m_nTopRow; row < lastRow && y < m_rcGrid.bottom; ++row, y += m_nTimeRowHeight) {
            const int cell = column * m_nRowsPerDay + row;
            HBRUSH brush = IsCellSelected(cell) ? selected : workDays[size_t(column)] && IsWorkRow(row) ? work : nonWork;
            if (brush != runBrush) {
                // left + 1 keeps the first pixel of the column for its vertical line.
                if (runBrush)
                    fill(left + 1, runTop, right - 1, y, runBrush);
                runBrush = brush;
                runTop = y;
            }
        }
        // The last run has no change of brush to end it, so it is filled here. Its y may lie past
        // the grid's bottom; the clip cuts the rest.
        if (runBrush)
            fill(left + 1, runTop, right - 1, y, runBrush);
        bottom = std::max(bottom, y);
    }

    // The line at the top of every row: solid at the hour (two pixels with "MOH"), else dotted over
    // the fill of the kind of cell it tops, in runs of columns alike.
    RECT firstColumn;
    GetCellRect(m_nTopRow, firstColumn, 0);
    const int gridLeft = firstColumn.left;
    // Ties the dot pattern to the grid's left edge, so the dots of neighbouring runs keep one
    // phase whatever x a run starts at.
    SetBrushOrgEx(dc, gridLeft % 2, 0, nullptr);
    int y = firstColumn.top;
    // Goes one row further than the fills, to draw the line that closes the last row.
    for (int row = m_nTopRow; row <= lastRow && y <= bottom; ++row, y += m_nTimeRowHeight) {
        // Rows count from 1, hence row - 1. With 30-minute rows, rowsPerHour is 2: row 17 (8:00)
        // gives 16 % 2 = 0 and a solid line, row 18 (8:30) a dotted one.
        if (row == lastRow || (row - 1) % rowsPerHour == 0) {
            fill(gridLeft, y, m_rcGrid.right, y + 1, grid);
            if (row != lastRow && m_bThickHourLines && m_nMinutesPerRow != 60)
                fill(gridLeft, y + 1, m_rcGrid.right, y + 2, grid);
            continue;
        }
        int runLeft = gridLeft;
        HBRUSH runBrush = nullptr;
        for (int column = 0; column < m_nColumns; ++column) {
            RECT cell;
            GetCellRect(column * m_nRowsPerDay + row, cell, 0);
            const bool workCell = workDays[size_t(column)] && IsWorkRow(row);
            // The dots lie on the work colour only where both this row and the one above are work
            // time. If work starts at 8:30, the line above row 18 is dotted on the non-work fill.
            // In the work-hours view the first row is treated the same way, as nothing is shown
            // above it.
            const bool topBorder = !(workCell && IsWorkRow(row - 1) && !(m_bWorkHoursOnly && row == m_nFirstRow));
            HBRUSH brush = topBorder ? dottedOnNonWork : dottedOnWork;
            if (brush != runBrush) {
                if (runBrush)
                    fill(runLeft, y, cell.left, y + 1, runBrush);
                runBrush = brush;
                runLeft = cell.left;
            }
        }
        fill(runLeft, y, m_rcGrid.right - 1, y + 1, runBrush);
    }
    // The column lines over the row lines' ends.
    for (int column = 0; column < m_nColumns; ++column) {
        RECT cell;
        GetCellRect(column * m_nRowsPerDay + m_nTopRow, cell, 0);
        fill(cell.left, m_rcGrid.top, cell.left + 1, bottom + 1, grid);
    }
    fill(m_rcGrid.right - 1, m_rcGrid.top, m_rcGrid.right, bottom + 1, grid);
    fill(m_rcGrid.left + m_nRulerWidth, bottom + 1, m_rcGrid.right, m_rcGrid.bottom, work); // below the last row
    // FillRect takes the brush as an argument, so none of these is selected into the DC and all
    // can be deleted here.
    for (HBRUSH brush : {work, nonWork, selected, grid, dottedOnWork, dottedOnNonWork})
        DeleteObject(brush);
}

CString CMultiDayTable::FormatHourLabel(int hour, BOOL firstShown) const
{
    // Any date would do, as only the time of day is formatted.
    const COleDateTime at(2000, 1, 1, hour, 0, 0);
    // With rows shorter than an hour this is just the small text beside the large number that
    // DrawHourLabel draws: "AM" or "PM" on a twelve-hour clock, "00" otherwise.
    if (m_nMinutesPerRow != 60)
        return IsTwelveHourClock() ? at.Format(u"%p") : CString(u"00");
    if (!IsTwelveHourClock())
        return FormatTime(at);
    // The half of the day is named at midnight, at noon and at the first hour in view, such as "9
    // AM"; the hours after it read "10:00".
    return hour == 0 || hour == 12 || firstShown ? at.Format(u"%#I %p") : at.Format(u"%#I:%M");
}

void CMultiDayTable::DrawTimeRuler(HDC dc, bool above, bool below)
{
    RECT ruler{m_rcGrid.left, m_rcGrid.top, m_rcGrid.left + m_nRulerWidth, m_rcGrid.bottom};
    FillSolid(dc, ruler, m_colors.rulerBackground);
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, ruler.left, ruler.top, ruler.right, ruler.bottom);
    const int hourHeight = m_nTimeRowHeight * 60 / m_nMinutesPerRow;
    // Starts at hour 0, which may lie far above the view. With top row 17, 30-minute rows of 20
    // pixels and hours of 40, hour 0 is 320 pixels above the grid and hour 8 lands exactly on its
    // top edge.
    RECT hourRect{ruler.left + MulDiv(7, GetScreenDpiX(), 96), m_rcGrid.top - (m_nTopRow - 1) * m_nTimeRowHeight,
                  ruler.right - MulDiv(4, GetScreenDpiX(), 96), 0};
    hourRect.bottom = hourRect.top + hourHeight;
    int lastHour = 23;
    if (m_bWorkHoursOnly)
        lastHour = m_nWorkEndMinute != 0 ? m_nWorkEndHour : m_nWorkEndHour - 1;
    // The first hour whose start is in view (its label may carry the half of the day).
    const int topHour = ((m_nTopRow - 1) * m_nMinutesPerRow + 59) / 60;
    const COleDateTime now = GetCurrentDateTime();
    for (int hour = 0; hour <= lastHour; ++hour) {
        if (hourRect.bottom > ruler.top && hourRect.top < ruler.bottom)
            DrawHourLabel(dc, hour, hour == topHour, hourRect, m_nTodayColumn >= 0 && hour == now.GetHour());
        // Moves on even for an hour that was not drawn, since each position follows from the one
        // before. After the loop the rectangle sits under the last hour, where the closing line
        // goes.
        OffsetRect(&hourRect, 0, hourHeight);
    }
    FillSolid(dc, RECT{ruler.left, hourRect.top, ruler.right, hourRect.top + 1}, m_colors.rulerLine);
    RestoreDC(dc, saved);
    const int arrowWidth = MulDiv(13, GetScreenDpiX(), 96), arrowHeight = MulDiv(10, GetScreenDpiY(), 96);
    // Drawn after the labels so that the arrows stay on top of them.
    if (above)
        DrawArrow(dc, RECT{ruler.right - arrowWidth, ruler.top, ruler.right, ruler.top + arrowHeight}, true,
                  m_colors.rulerText);
    if (below)
        DrawArrow(dc, RECT{ruler.right - arrowWidth, ruler.bottom - arrowHeight, ruler.right, ruler.bottom}, false,
                  m_colors.rulerText);
}

void CMultiDayTable::DrawHourLabel(HDC dc, int hour, BOOL firstShown, const RECT& rect, BOOL currentHour)
{
    const RECT ruler{m_rcGrid.left, m_rcGrid.top, m_rcGrid.left + m_nRulerWidth, m_rcGrid.bottom};
    // Matches the hour lines of DrawTimeGrid, so that the line runs on at one thickness from the
    // ruler into the cells.
    const int thickness = m_bThickHourLines && m_nMinutesPerRow != 60 ? 2 : 1;
    FillSolid(dc, RECT{ruler.left, rect.top, ruler.right, rect.top + thickness}, m_colors.rulerLine);
    int rows = 60 / m_nMinutesPerRow;
    // The last hour of the work-hours view may be cut short: an end at 17:30 with 30-minute rows
    // leaves one row to mark instead of two.
    if (m_bWorkHoursOnly && hour == m_nWorkEndHour)
        rows = m_nWorkEndMinute / m_nMinutesPerRow;
    for (int row = 1; row <= rows; ++row) {
        // The short lines mark the last pixel of each row and take up the right third of the
        // ruler.
        const int y = rect.top + row * m_nTimeRowHeight - 1;
        FillSolid(dc, RECT{ruler.right - m_nRulerWidth / 3, y, ruler.right, y + 1}, m_colors.rulerLine);
    }
    SetTextColor(dc, currentHour && m_nTodayColumn >= 0 ? m_colors.rulerCurrentHour : m_colors.rulerText);
    SetBkMode(dc, TRANSPARENT);
    // The font and colours set here are not put back; DrawTimeRuler saves the DC before the labels
    // and restores it after them.
    SelectObject(dc, GetDefaultFont());
    // An hour whose start is scrolled under the band shows no hour label: half a label cut by the band
    // reads as a wrong hour. Its rows keep their minute labels.
    const bool startShown = rect.top >= ruler.top;
    RECT text = rect;
    text.top += 3;
    const CString label = FormatHourLabel(hour, firstShown);
    if (startShown)
        DrawTextW(dc, label.GetString(), label.GetLength(), &text, DT_RIGHT | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
    // The setting doubles as the step in rows: with 15-minute rows, 1 labels 15, 30 and 45, while
    // 2 labels just 30. Row 0 is left out because the hour label stands there.
    if (m_nMinuteLabels == 1 || m_nMinuteLabels == 2) {
        for (int row = m_nMinuteLabels; row < 60 / m_nMinutesPerRow; row += m_nMinuteLabels) {
            RECT minute = rect;
            minute.top = rect.top + row * m_nTimeRowHeight + 3;
            CString number;
            number.Format(u"%02d", row * m_nMinutesPerRow);
            DrawTextW(dc, number.GetString(), number.GetLength(), &minute, DT_RIGHT | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
        }
    }
    if (m_nMinutesPerRow != 60 && startShown) {
        if (m_fontHour.m_hObject)
            SelectObject(dc, m_fontHour);
        RECT number = rect;
        // Ends a third of the ruler short of the right edge, which leaves room for the small "00",
        // "AM" or minute labels.
        number.right -= m_nRulerWidth / 3;
        number.top += 2;
        // On a twelve-hour clock 0 and 12 both show as 12, and 13 shows as 1.
        const int shown = IsTwelveHourClock() ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
        CString text;
        text.Format(HoursHaveLeadingZero() ? u"%02d" : u"%d", shown);
        DrawTextW(dc, text.GetString(), text.GetLength(), &number, DT_RIGHT | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
    }
}

void CMultiDayTable::DrawTimedItem(HDC dc, CCalendarVisualItem& item, const RECT& rect)
{
    // The calendar base draws a block in a day column: fill, glyph, wrapped caption, notes, frame.
    const int index = FindVisualItemIndex(&item);
    DrawItem(dc, index, &item, rect);
}

// ---- The day header ----

int CMultiDayTable::ChooseDayHeaderStyle(const COleDateTime& date, HDC dc, int width)
{
    // The day number appears twice in the first two forms because the name is centred while the
    // number stands at the left: the name needs the same room free on both sides to stay clear of
    // it.
    static const char16_t* const forms[] = {u"%#d %A %#d", u"%#d %a %#d", u"%#d %a"};
    for (int style = 0; style < 3; ++style) {
        const CString text = date.Format(forms[style]);
        SIZE size{0, 0};
        GetTextExtentPoint32W(dc, text.GetString(), text.GetLength(), &size);
        if (size.cx <= width)
            return style;
    }
    return 3;
}

CString CMultiDayTable::FormatWeekdayName(const COleDateTime& date, int style)
{
    CString name = style == 0 ? date.Format(u"%A") : style == 3 ? CString() : date.Format(u"%a");
    name.MakeUpper();
    return name;
}

void CMultiDayTable::DrawDayHeader(HDC dc, const RECT& rect)
{
    const int saved = SaveDC(dc);
    SetBkMode(dc, TRANSPARENT);
    FillSolid(dc, RECT{rect.left, rect.top, rect.right, rect.bottom - 1}, m_colors.header);
    FillSolid(dc, RECT{rect.left, rect.bottom - 1, rect.right, rect.bottom}, m_colors.grid);
    const RECT ruler{rect.left, rect.top, rect.left + m_nRulerWidth, rect.bottom - 1};
    // Shown when all the days fall in one week; across two weeks a single number would be wrong.
    if (m_bShowWeekNumber && m_nFirstWeekNumber == m_nLastWeekNumber) {
        CString label;
        label.Format(m_nMinutesPerRow == 60 ? u"[ %d ]" : u"[ WEEK %d ]", m_nFirstWeekNumber);
        if (m_fontNormal.m_hObject)
            SelectObject(dc, m_fontNormal);
        SetTextColor(dc, m_colors.headerText);
        RECT box = ruler;
        DrawTextW(dc, label.GetString(), label.GetLength(), &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    // Rounds down, and the last column takes up what is left: 703 pixels over 7 columns gives 100
    // each, and the last cell runs on to the right edge. The max keeps an empty table from
    // dividing by zero.
    const int width = (rect.right - (rect.left + m_nRulerWidth)) / std::max(1, m_nColumns);
    if (m_fontBold.m_hObject)
        SelectObject(dc, m_fontBold);
    int style = 0;
    // The tightest column decides for all: if the full name fits for Monday but not for Wednesday,
    // every column takes the short form.
    for (int column = 0; column < m_nColumns; ++column)
        style = std::max(style, ChooseDayHeaderStyle(GetDayDate(column * m_nRowsPerDay), dc, width - 12));
    for (int column = 0; column < m_nColumns; ++column) {
        const COleDateTime date = GetDayDate(column * m_nRowsPerDay);
        RECT cell{rect.left + m_nRulerWidth + column * width, rect.top, 0, rect.bottom - 1};
        cell.right = column == m_nColumns - 1 ? rect.right - 1 : cell.left + width;
        const bool today = column == m_nTodayColumn;
        COLORREF text = m_colors.headerText;
        HFONT weekdayFont = GetDefaultFont();
        if (today) {
            FillSolid(dc, RECT{cell.left, cell.top, cell.right, cell.top + 2}, m_colors.todayFrame);
            FillSolid(dc, RECT{cell.left, cell.top, cell.left + 2, cell.bottom}, m_colors.todayFrame);
            FillSolid(dc, RECT{cell.right - 2, cell.top, cell.right, cell.bottom}, m_colors.todayFrame);
            text = m_colors.todayHeaderText;
            weekdayFont = m_fontBold.m_hObject ? HFONT(m_fontBold) : weekdayFont;
        }
        FillSolid(dc, RECT{cell.left, cell.top, cell.left + 1, cell.bottom}, m_colors.grid);
        SetTextColor(dc, text);
        const CString weekday = FormatWeekdayName(date, style);
        RECT box{cell.left + 6, cell.top, cell.right - 2, cell.bottom};
        // Selected again for each column, because the weekday of the column before may have left
        // another font in the DC.
        if (m_fontBold.m_hObject)
            SelectObject(dc, m_fontBold);
        // Too narrow to centre the name, so number and name go out as one text from the left edge.
        if (style == 2) {
            const CString both = date.Format(u"%#d ") + weekday;
            DrawTextW(dc, both.GetString(), both.GetLength(), &box, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            continue;
        }
        const CString number = date.Format(u"%#d");
        DrawTextW(dc, number.GetString(), number.GetLength(), &box, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, weekdayFont);
        RECT centre{cell.left, cell.top, cell.right, cell.bottom};
        DrawTextW(dc, weekday.GetString(), weekday.GetLength(), &centre, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    RestoreDC(dc, saved);
}

// ---- The current-time line ----

UINT CMultiDayTable::FirstLineTimerDelay(int second, int millisecond)
{
    // Waits for the next full minute and 1.3 seconds more, so that a tick does not come early and
    // read the old minute. At 45 seconds and 250 ms: 15000 - 250 + 1300 = 16050 ms.
    return UINT((60 - second) * 1000 - millisecond + 1300);
}

// Works out the place from the time given, not from the clock, so InvalidateCurrentTimeLine can
// also ask where an earlier line stood. FALSE means there is no line to draw, and the rectangles
// must not be used then.
BOOL CMultiDayTable::GetCurrentTimeLineRects(const COleDateTime& now, RECT& halo, RECT& line)
{
    if (m_nTodayColumn < 0)
        return FALSE;
    const COleDateTime hour(now.GetYear(), now.GetMonth(), now.GetDay(), now.GetHour(), 0, 0);
    BOOL outside = FALSE, outsideEnd = FALSE;
    // The hour is found by its first and last cell, since it may span several rows; 59 minutes on
    // still lies in the same hour.
    const int first = MapToColumnCell(GetCellOfDateTime(hour, nullptr, &outside));
    const int last = MapToColumnCell(GetCellOfDateTime(hour + COleDateTimeSpan(0, 0, 59, 0), nullptr, &outsideEnd));
    if (outside || outsideEnd || first < 0 || last < 0)
        return FALSE;
    RECT top, bottom;
    GetCellRect(first, top, 0);
    GetCellRect(last, bottom, 0);
    // Places the minute within the height of the whole hour. With two rows of 20 pixels, minute 45
    // gives 45 * 40 / 60 = 30 pixels below the top of the hour.
    const int y = top.top + now.GetMinute() * (bottom.bottom - top.top) / 60;
    if (y == m_rcGrid.bottom - 1)
        return FALSE;
    const int dpiY = GetScreenDpiY();
    // The line thickens with the screen scale: 2 pixels at 96 dpi, 3 from 120 dpi with one of them
    // above y, and 4 from 240 dpi. kDouble doubles just the part from y down.
    const int above = dpiY >= 120 ? 1 : 0;
    int height = dpiY >= 240 ? 3 : 2;
    if (m_nTimeLineOptions & timeline::kDouble)
        height *= 2;
    line = RECT{top.left + 1, y - above, top.right, y + height};
    halo = line;
    if (m_nTimeLineOptions & timeline::kHalo)
        InflateRect(&halo, 0, 1);
    return TRUE;
}

void CMultiDayTable::DrawCurrentTimeLine(HDC dc)
{
    if (!(m_nTimeLineOptions & timeline::kShown))
        return;
    const COleDateTime seconds = GetCurrentDateTime();
    // Seconds are dropped, so the time remembered below names exactly the minute that was painted.
    const COleDateTime now(seconds.GetYear(), seconds.GetMonth(), seconds.GetDay(), seconds.GetHour(), seconds.GetMinute(), 0);
    RECT halo, line, clip;
    if (!GetCurrentTimeLineRects(now, halo, line)) {
        // No line is in view, so there is no old place for InvalidateCurrentTimeLine to repaint.
        m_lastLineTime.SetStatus(COleDateTime::null);
        return;
    }
    GetClipBox(dc, &clip);
    // Leaves m_lastLineTime as it was: the line on the screen was not touched by this paint and
    // still stands at its old minute.
    if (!Intersects(halo, clip))
        return;
    // The halo goes first; it covers the line's rectangle and would hide it otherwise.
    FillSolid(dc, halo, m_colors.timeLineHalo);
    FillSolid(dc, line, m_colors.timeLine);
    m_lastLineTime = now;
}

void CMultiDayTable::InvalidateCurrentTimeLine()
{
    if (m_nTodayColumn < 0 || !m_hWnd)
        return;
    bool invalidated = false;
    RECT halo, line;
    // The old place has to be taken before UpdateWindow, as the paint it causes puts the new
    // minute into m_lastLineTime.
    if (m_lastLineTime.GetStatus() == COleDateTime::valid && GetCurrentTimeLineRects(m_lastLineTime, halo, line)) {
        InflateRect(&halo, 0, 1);
        InvalidateRect(m_hWnd, &halo, FALSE);
        invalidated = true;
    }
    const COleDateTime seconds = GetCurrentDateTime();
    const COleDateTime now(seconds.GetYear(), seconds.GetMonth(), seconds.GetDay(), seconds.GetHour(), seconds.GetMinute(), 0);
    if (GetCurrentTimeLineRects(now, halo, line)) {
        InflateRect(&halo, 0, 1);
        InvalidateRect(m_hWnd, &halo, FALSE);
        invalidated = true;
    }
    // One paint for both places, at once, so the old line goes as the new one appears.
    if (invalidated)
        ::UpdateWindow(m_hWnd);
}

void CMultiDayTable::RefreshCurrentTimeLine()
{
    if (m_nTodayColumn < 0)
        return;
    const COleDateTime now = GetCurrentDateTime();
    // Compares down to the minute and leaves the seconds out. A null last time counts as a change,
    // so the line is then placed afresh.
    const bool sameMinute = m_lastLineTime.GetStatus() == COleDateTime::valid &&
                            m_lastLineTime.GetYear() == now.GetYear() && m_lastLineTime.GetDayOfYear() == now.GetDayOfYear() &&
                            m_lastLineTime.GetHour() == now.GetHour() && m_lastLineTime.GetMinute() == now.GetMinute();
    if (!sameMinute)
        InvalidateCurrentTimeLine();
}

void CMultiDayTable::RefreshFonts()
{
    // Taken before the base class runs, because its RefreshFonts may change the height.
    const int header = m_allDay.headerHeight;
    CBaseTableCalendar::RefreshFonts();
    // The day header lives in the frame: a new height needs the frame measured again.
    if (m_hWnd && header != m_allDay.headerHeight)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    // Starts the timer if none runs. A failed SetTimer leaves m_nLineTimer at 0, so the next call
    // tries again.
    if (m_hWnd && m_nLineTimer == 0) {
        SYSTEMTIME now{};
        GetLocalTime(&now);
        m_nLineTimer = ::SetTimer(m_hWnd, kLineFirstTimer, FirstLineTimerDelay(now.wSecond, now.wMilliseconds), nullptr)
                           ? kLineFirstTimer
                           : 0;
    }
    // Forgets the painted minute, so that the next refresh repaints the line even within the same
    // minute.
    m_lastLineTime.SetStatus(COleDateTime::null);
}

void CMultiDayTable::StopLineTimer()
{
    if (m_nLineTimer != 0 && m_hWnd)
        ::KillTimer(m_hWnd, m_nLineTimer);
    // Cleared even without a window, so that RefreshFonts can start the timer again later.
    m_nLineTimer = 0;
}

void CMultiDayTable::OnLineTimer(UINT_PTR id)
{
    if (id == kLineFirstTimer) {
        // A window timer repeats until it is killed. It must be stopped before m_nLineTimer takes
        // the new id, or the first timer would go on firing with nothing left to stop it.
        StopLineTimer();
        m_nLineTimer = ::SetTimer(m_hWnd, kLineMinuteTimer, kMinuteMs, nullptr) ? kLineMinuteTimer : 0;
        RefreshCurrentTimeLine();
    } else if (id == kLineMinuteTimer) {
        RefreshCurrentTimeLine();
    }
}

void CMultiDayTable::UpdateNowMarker()
{
    if (m_nTodayColumn < 0 || !m_hWnd)
        return;
    RECT ruler{m_rcGrid.left, m_rcGrid.top, m_rcGrid.left + m_nRulerWidth, m_rcGrid.bottom};
    // The whole ruler is repainted, since the colour of the current hour's label may have to move
    // to another hour. The line is refreshed separately and stays put if the minute has not
    // changed.
    InvalidateRect(m_hWnd, &ruler, FALSE);
    ::UpdateWindow(m_hWnd);
    RefreshCurrentTimeLine();
}
