// Painting the month table: the weekday header, the cells with their day numbers, the items, the grid
// lines, the week numbers, the month dividers and the more-items marks, in the flat theme's calendar
// colours.
#include "ui/calendar/CMonthTable.h"

#include "core/dates/DateTimeTexts.h"
#include "core/dates/DateTimeUtils.h"
#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "platform/window/MessageCore.h"
#include "platform/window/SystemColors.h"
#include "ui/common/ColorMaths.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <algorithm>
#include <vector>

namespace {

// An unset colour makes the callers fall back to a system colour or leave the element out. Both
// markers count as unset, so a colour must pass this test before it is drawn with where it may be
// missing.
bool IsSet(COLORREF color)
{
    return color != kNoColor && color != 0xFF000000;
}

// Right and bottom are exclusive, so a one-pixel line is passed as x to x + 1. Taking the line out
// of the clip at once keeps the cell fills, which come later, from covering it.
void Line(HDC dc, int left, int top, int right, int bottom, COLORREF color)
{
    FillSolid(dc, RECT{left, top, right, bottom}, color);
    ExcludeClipRect(dc, left, top, right, bottom);
}

void ExcludeAll(HDC dc, const std::vector<RECT>& rects)
{
    for (const RECT& r : rects)
        ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
}

} // namespace

// Without an active flat manager the colours come from the system. The other-month colours are
// worked out here from "SAM", so a change of that switch shows only once this has run again.
void CMonthTable::UpdateColors()
{
    CBaseTableCalendar::UpdateColors();
    const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    const COLORREF window = GetSysColor(COLOR_WINDOW), text = GetSysColor(COLOR_WINDOWTEXT);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT), highlightText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    MonthColors& c = m_colors;
    c.view = manager ? manager->m_clrCalBackground : window;
    c.grid = manager ? manager->m_clrCalGrid : GetSysColor(COLOR_WINDOWFRAME);
    c.header = manager ? manager->m_clrCalHeader : GetSysColor(COLOR_BTNFACE);
    c.headerText = manager ? manager->m_clrCalHeaderText : GetSysColor(COLOR_BTNTEXT);
    c.todayHeader = manager ? manager->m_clrCalCHTT : highlight;
    c.divider = manager ? manager->m_clrCalDarkLine : GetSysColor(COLOR_WINDOWFRAME);
    c.nonWork = manager ? manager->m_clrCalAltBackground : window;
    c.nonWorkText = manager ? manager->m_clrCalAltText : text;
    c.todayBorder = manager ? manager->m_clrCalTF : highlight;
    // Left unset without a manager, which turns the today fill off in the test of
    // m_bTodayBackground below; today then keeps only its ink and its border.
    c.todayBackground = manager ? manager->m_clrCalTB : kNoColor;
    c.todayText = manager ? manager->m_clrCalTT : highlight;
    c.weekNumberAccent = manager ? manager->m_clrCalCWTT : highlight;
    c.selected = manager ? manager->m_clrCalLB : highlight;
    c.selectedText = manager ? manager->m_clrCalLT : highlightText;
    c.selectedToday = manager ? manager->m_clrCalTSB : highlight;
    c.selectedTodayText = manager ? manager->m_clrCalTST : highlightText;
    // Both fills are required because GetCellColors uses them as a pair: one for today, the other
    // for today while selected. With just one set, selecting today would paint with an unset
    // colour.
    m_bTodayBackground = GetProfileInt(u"Common", u"DTB", 0) != 0 && IsSet(c.todayBackground) && IsSet(c.selectedToday);
    const COLORREF cell = IsSet(m_clrBackground) ? m_clrBackground : window;
    if (m_bShadeAlternateMonths) {
        // The other months a shade away from the cells, lighter on dark themes.
        auto shade = [](COLORREF color) { return AdjustColorLightness(IsDarkColor(color) ? 15 : -15, color); };
        c.otherMonth = shade(cell);
        c.otherMonthNonWork = shade(c.nonWork);
        // With shading on, work and non-work days of the other months share one ink and differ
        // only in their fill.
        c.otherMonthText = c.otherMonthNonWorkText = IsSet(m_clrText) ? m_clrText : text;
    } else {
        // With shading off the other-month colours equal those of the displayed month, so
        // GetCellColors can pick by the month bit without asking for the switch.
        c.otherMonth = cell;
        c.otherMonthText = IsSet(m_clrText) ? m_clrText : text;
        c.otherMonthNonWork = c.nonWork;
        c.otherMonthNonWorkText = c.nonWorkText;
    }
}

// Paints front to back: what is drawn first leaves the clip, so later and larger fills flow around
// it. The order of the steps therefore decides what lies on top; the cells must come after
// everything that stands in them.
void CMonthTable::Draw(HDC dc)
{
    // The exclusions pile up through the whole method, and the helpers leave fonts and text
    // colours selected; the restore at the end undoes all of it.
    const int saved = SaveDC(dc);
    // The selection shows only while the window has the focus, and a grid without a window shows
    // none. This comes before the marks because GetCellColors reads the selected bit for them as
    // well as for the cells.
    if (m_hWnd && ::GetFocus() == m_hWnd)
        SetCellSelection(m_nFocusCell, m_nAnchorCell, FALSE);
    else
        SetCellSelection(-1, -1, FALSE);
    const Grid grid = GetGrid();
    SetBkMode(dc, TRANSPARENT);

    RECT header = grid.drawing;
    header.bottom = header.top + m_nHeaderHeight;
    DrawHeader(dc, header);
    ExcludeClipRect(dc, header.left, header.top, header.right, header.bottom);

    // The marks first: what is drawn later leaves them out.
    for (int cell = 0; cell < m_cellCount; ++cell)
        if (GetCellState(cell) & monthcell::kMoreItems)
            DrawMoreItemsMark(dc, cell);

    // The items do not overlap, nor do the grid lines but where they cross in one colour: each set is
    // drawn whole and then left out of what follows, so that the clip changes once per set rather than
    // once per item (a clip of hundreds of rectangles made anew for every item cost more than the items).
    std::vector<RECT> drawn;
    for (int i = 0; i < GetVisualItemCount(); ++i) {
        CBaseVisualItem* item = GetVisualItem(i);
        // An item that got no lane, or has no height, has no usable rectangle to draw or to keep
        // out of the clip.
        if (item->HasState(visualstate::kHidden) || item->HasState(visualstate::kNotPlaced) || item->top == item->bottom)
            continue;
        RECT rect = *item;
        // The copy is shrunk, not the item, so the layout stays as it was. An item from 100 to 200
        // is drawn from 103 to 197, and since the shrunk box is the one excluded, the cell's fill
        // later closes the gaps around it.
        InflateRect(&rect, -3, -1);
        DrawItem(dc, i, item, rect);
        drawn.push_back(rect);
    }
    ExcludeAll(dc, drawn);
    drawn.clear();

    // Grid lines.
    const RECT area{grid.left, grid.top, grid.drawing.right, grid.drawing.bottom};
    // Lines are collected and excluded together at the end; the items, already out of the clip,
    // stay in front of them.
    const auto gridLine = [&](int left, int top, int right, int bottom) {
        FillSolid(dc, RECT{left, top, right, bottom}, m_colors.grid);
        drawn.push_back(RECT{left, top, right, bottom});
    };
    gridLine(area.left, area.top, area.right, area.top + 1);
    gridLine(area.left, area.bottom - 1, area.right, area.bottom);
    gridLine(area.right - 1, area.top, area.right, area.bottom);
    // This edge belongs to the whole drawing, left of any week numbers; the line between the week
    // numbers and the cells is drawn separately below.
    gridLine(grid.drawing.left, area.top, grid.drawing.left + 1, area.bottom);
    // Starts at 1 because the top edge above already serves row 0. With week numbers the line
    // begins at the drawing's left edge, so it separates the numbers too.
    for (int row = 1; row < m_nWeekRows; ++row)
        gridLine(m_bWeekNumbers ? grid.drawing.left : area.left, area.top + row * grid.rowHeight, area.right,
                 area.top + row * grid.rowHeight + 1);
    if (m_bWeekNumbers)
        gridLine(area.left, area.top, area.left + 1, area.bottom);
    for (int column = 1; column < m_nColumnCount; ++column)
        gridLine(area.left + column * grid.cellWidth, area.top, area.left + column * grid.cellWidth + 1, area.bottom);
    ExcludeAll(dc, drawn);

    // Week numbers, today's row accented.
    if (m_bWeekNumbers) {
        SelectObject(dc, m_fontWeekNumber.m_hObject ? HFONT(m_fontWeekNumber) : GetDefaultFont());
        // With 7 columns, today in cell 16 gives row 2. The -1 for a today that is not shown
        // matches no row.
        const int todayRow = m_nTodayCell >= 0 ? m_nTodayCell / std::max(1, m_nColumnCount) : -1;
        for (int row = 0; row < m_nWeekRows; ++row) {
            RECT rect;
            GetWeekNumberRect(row, rect);
            FillSolid(dc, rect, IsSet(m_clrBackground) ? m_clrBackground : GetSysColor(COLOR_WINDOW));
            const bool today = row == todayRow && IsSet(m_colors.weekNumberAccent);
            SetTextColor(dc, today ? m_colors.weekNumberAccent : (IsSet(m_clrText) ? m_clrText : GetSysColor(COLOR_WINDOWTEXT)));
            // A row beyond the calculated week numbers prints 0 instead of reading past the
            // vector.
            const CString number = CString(std::to_string(row < int(m_weekNumbers.size()) ? m_weekNumbers[size_t(row)] : 0).c_str());
            DrawTextW(dc, number.GetString(), number.GetLength(), &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            // The accent bar is three pixels wide and reaches one pixel past the cell's right
            // edge; grid lines already drawn there are out of the clip and stay.
            if (today)
                FillSolid(dc, RECT{rect.right - 2, rect.top, rect.right + 1, rect.bottom}, m_colors.weekNumberAccent);
            ExcludeClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
        }
    }

    // Month dividers: after the last cell of each run of one month.
    if (m_bMonthDividers && IsSet(m_colors.divider)) {
        const int columns = std::max(1, m_nColumnCount);
        for (int cell = 0; cell + 1 < m_cellCount; ++cell) {
            // The bits differ exactly where one month's run ends. Week mode sets the bit by month
            // parity, so neighbouring months differ there too.
            if ((GetCellState(cell) ^ GetCellState(cell + 1)) & monthcell::kOtherMonth) {
                RECT r;
                GetCellRect(cell, r, 0);
                const int row = cell / columns, column = cell % columns;
                RECT first;
                GetCellRect(row * columns, first, 0);
                // The divider is a step: under the row up to this cell, down its right side, then
                // above the rest of the row. If a month ends at cell 16 of 7 columns (row 2,
                // column 2), the line runs under columns 0 to 2, down the right of column 2 and
                // above columns 3 to 6. Pieces on the grid's outer edge are left out.
                if (row < m_nWeekRows - 1)
                    Line(dc, first.left, r.bottom - 1, r.right, r.bottom, m_colors.divider);
                if (column < columns - 1)
                    Line(dc, r.right - 1, r.top, r.right, r.bottom, m_colors.divider);
                if (row > 0) {
                    RECT last;
                    GetCellRect(row * columns + columns - 1, last, 0);
                    Line(dc, r.right, r.top - 1, last.right, r.top, m_colors.divider);
                }
            }
        }
    }

    // The cells fill whatever the clip still leaves of them. Their day numbers are clipped the
    // same way, so an item lying over a number would hide it.
    for (int cell = 0; cell < m_cellCount; ++cell)
        DrawCell(dc, cell);

    RECT client{0, 0, 0, 0};
    // Without a window the client area is the drawing itself, which is excluded next, so the final
    // fill paints nothing around the grid.
    if (m_hWnd)
        ::GetClientRect(m_hWnd, &client);
    else
        client = grid.drawing;
    ExcludeClipRect(dc, grid.drawing.left, grid.drawing.top, grid.drawing.right, grid.drawing.bottom);
    FillSolid(dc, client, m_colors.view);
    RestoreDC(dc, saved);
}

// Relies on m_firstDate and the column table being up to date, since names and today's column are
// derived from them rather than passed in.
void CMonthTable::DrawHeader(HDC dc, const RECT& header)
{
    // Filling the whole header in the grid colour and then a box one pixel smaller leaves a
    // one-pixel frame.
    FillSolid(dc, header, m_colors.grid);
    RECT inner = header;
    InflateRect(&inner, -1, -1);
    FillSolid(dc, inner, m_colors.header);
    if (m_fontBold.m_hObject)
        SelectObject(dc, m_fontBold);
    const int left = header.left + (m_bWeekNumbers ? m_nWeekNumberWidth : 0);
    const int columns = std::max(1, m_nColumnCount);
    // The division drops the remainder: 703 pixels over 7 columns give 100 each, with 3 left over
    // at the right.
    const int width = (header.right - left) / columns;
    const int todayColumn = m_nTodayCell >= 0 ? m_nTodayCell % columns : -1;
    for (int column = 0; column < columns; ++column) {
        RECT box{left + column * width, header.top, left + (column + 1) * width, header.bottom};
        InflateRect(&box, -3, -3);
        box.left += 1;
        const int offset = m_dayOfColumn[size_t(column)];
        // The week's last day stretches to the header's edge and so takes up the remainder. When a
        // filter hides that day, no column is stretched.
        if (offset == 6)
            box.right = header.right - 2;
        const COleDateTime day = m_firstDate + COleDateTimeSpan(std::max(0, offset), 0, 0, 0);
        // A column 100 pixels wide leaves 93 for the name after the insets; if the widest full
        // name needs more, the short form is used. Comparing with the widest name rather than this
        // one keeps equally wide columns in the same form.
        const CString name = day.Format(box.right - box.left < m_nWidestDayName ? u"%a" : u"%A");
        const bool today = column == todayColumn;
        SetTextColor(dc, today ? m_colors.todayHeader : m_colors.headerText);
        DrawTextW(dc, name.GetString(), name.GetLength(), &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        // The bar widens the text box back towards the column's edges. The last day's box already
        // ends two pixels from the header's edge, so it grows by only one and stays off the frame.
        if (today)
            FillSolid(dc, RECT{box.left - 3, box.bottom - 3, box.right + 3 - (offset == 6 ? 2 : 0), box.bottom},
                      m_colors.todayHeader);
    }
}

// Later rules override earlier ones: month and non-work day give the base, today replaces the ink
// and perhaps the fill, and selection replaces both. DrawCell and DrawMoreItemsMark share this, so
// a mark's box matches its cell.
void CMonthTable::GetCellColors(int cell, COLORREF& back, COLORREF& text)
{
    const BYTE state = GetCellState(cell);
    const bool other = (state & monthcell::kOtherMonth) != 0;
    const COleDateTime date = GetDayDate(cell);
    // Under the non-work filter every column is a non-work day, so the date needs no test; under
    // the work-day filter nothing is shaded.
    const bool nonWork = m_bShadeNonWorkDays &&
                         (m_nDayFilter == dayfilter::kNonWorkDays || (m_nDayFilter == dayfilter::kAllDays && IsNonWorkDay(date)));
    const COLORREF cellBack = IsSet(m_clrBackground) ? m_clrBackground : GetSysColor(COLOR_WINDOW);
    const COLORREF cellText = IsSet(m_clrText) ? m_clrText : GetSysColor(COLOR_WINDOWTEXT);
    back = other ? (nonWork ? m_colors.otherMonthNonWork : m_colors.otherMonth) : (nonWork ? m_colors.nonWork : cellBack);
    text = other ? (nonWork ? m_colors.otherMonthNonWorkText : m_colors.otherMonthText)
                 : (nonWork ? m_colors.nonWorkText : cellText);
    const bool today = cell == m_nTodayCell;
    if (today) {
        text = m_colors.todayText;
        if (m_bTodayBackground)
            back = m_colors.todayBackground;
    }
    if (state & monthcell::kSelected) {
        // Without the today fill, a selected today looks like any other selected cell and is told
        // apart only by its border.
        const bool todayPair = today && m_bTodayBackground;
        back = todayPair ? m_colors.selectedToday : m_colors.selected;
        text = todayPair ? m_colors.selectedTodayText : m_colors.selectedText;
    }
}

void CMonthTable::DrawMoreItemsMark(HDC dc, int cell)
{
    RECT mark;
    GetMoreItemsRect(cell, mark);
    // The cells are filled after the marks, around them: the mark fills its own box with the cell's fill,
    // or the box would keep whatever lay under the window (white in the dark theme).
    COLORREF back = 0, text = 0;
    GetCellColors(cell, back, text);
    FillSolid(dc, mark, back);
    // A triangle pointing down in the cell's text colour, filling its box but for a pixel's margin
    // (scaled): the 7-pixel one was easy to miss.
    const int width = mark.right - mark.left, height = mark.bottom - mark.top;
    // MulDiv rounds to the nearest pixel: 1 at 96 DPI, 2 at 144.
    const int inset = std::max(1, MulDiv(1, GetScreenDpiY(), 96));
    // Serves as both half the width and the height, so the sides slope at 45 degrees. A box of 18
    // by 10 with an inset of 1 gives min(8, 8) = 8: a triangle 16 wide and 8 tall. The floor of 2
    // keeps a tiny box from losing it.
    const int half = std::max(2, std::min((width - 2 * inset) / 2, height - 2 * inset));
    const int middle = mark.left + width / 2;
    const POINT points[3] = {{middle - half, mark.top + inset},
                             {middle + half, mark.top + inset},
                             {middle, mark.top + inset + half}};
    HBRUSH brush = CreateSolidBrush(text);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    // The null pen leaves out the outline, which would otherwise be drawn in whatever pen the
    // context holds.
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    Polygon(dc, points, 3);
    SelectObject(dc, oldPen);
    // The old brush goes back first, since a brush must not be deleted while it is selected in a
    // device context.
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
    ExcludeClipRect(dc, mark.left, mark.top, mark.right, mark.bottom);
}

void CMonthTable::DrawCell(HDC dc, int cell)
{
    RECT rect;
    GetCellRect(cell, rect, 0);
    // The first pixel column and row of the cell's rectangle belong to the grid lines.
    rect.left += 1;
    rect.top += 1;
    const BYTE state = GetCellState(cell);
    const bool other = (state & monthcell::kOtherMonth) != 0;
    const COleDateTime date = GetDayDate(cell);
    COLORREF back = 0, text = 0;
    GetCellColors(cell, back, text);
    const bool today = cell == m_nTodayCell;
    FillSolid(dc, rect, back);
    // With "OMC" off the other months' cells still get their fill, and today's border if due, but
    // no number.
    if (!other || m_bOtherMonthNumbers) {
        RECT band{rect.left + 6, rect.top + 1, rect.right - 3, rect.top + 1 + m_nBandHeight};
        // A filter may hide the 1st itself, so there the month bit is compared with the previous
        // cell. With work days only and the 1st on a Saturday, Monday the 3rd gets the long form.
        // Cell 0 has no predecessor and is long anyway.
        const bool firstOfMonth = m_nDayFilter == dayfilter::kAllDays
                                      ? date.GetDay() == 1
                                      : cell > 0 && ((GetCellState(cell - 1) ^ state) & monthcell::kOtherMonth);
        const bool longForm = cell == 0 || today || firstOfMonth;
        HFONT font = longForm || m_bBoldDayNumbers ? HFONT(m_fontBold) : GetDefaultFont();
        // Selected before the text is made, because the long form is fitted by measuring
        // candidates in the context's current font.
        if (font)
            SelectObject(dc, font);
        const CString number = longForm ? FormatDateToFit(date, band.right - band.left,
                                                          [dc](const CString& candidate) {
                                                              SIZE size{0, 0};
                                                              GetTextExtentPoint32W(dc, candidate.GetString(),
                                                                                    candidate.GetLength(), &size);
                                                              return int(size.cx);
                                                          })
                                        : date.Format(u"%#d");
        SetTextColor(dc, text);
        DrawTextW(dc, number.GetString(), number.GetLength(), &band,
                  (m_bLeftDayNumbers ? DT_LEFT : DT_RIGHT) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    // Drawn after the fill and the number, as an opaque fill would cover it. Items and marks
    // already left the clip, so the frame passes behind them.
    if (today && IsSet(m_colors.todayBorder)) {
        RECT frame = rect;
        for (int ring = 0; ring < 2; ++ring) {
            FrameSolid(dc, frame, m_colors.todayBorder);
            InflateRect(&frame, -1, -1);
        }
    }
}
