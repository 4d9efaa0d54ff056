// The month-calendar engine's painting: a month's title with the paging arrows, the weekday names,
// the week numbers, the day cells with their marks and frames, and the today band.
#include "ui/calendar/CDatePickerMan.h"

#include "core/dates/DateTimeUtils.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "platform/base/LocaleData.h"
#include "ui/common/ColorMaths.h"
#include "ui/common/DrawingHelpers.h"

namespace {

// The rectangle comes by value, so the caller's copy stays unchanged, and DT_NOPREFIX keeps an
// ampersand in a name from becoming an underline. The font and the background mode are those the
// caller has selected into the dc.
void DrawPickerText(HDC dc, const CString& text, RECT rect, UINT format, COLORREF color)
{
    SetTextColor(dc, color);
    DrawTextW(dc, text.GetString(), text.GetLength(), &rect, format | DT_NOPREFIX);
}

// Frames of 1-pixel rectangles, each one inside the one before; the rectangle is inset by the width.
void InsetPickerFrames(HDC dc, RECT& rect, int width, COLORREF color, bool draw)
{
    // The rectangle shrinks even when nothing is drawn, so framed and unframed cells end up with
    // the same inner area.
    for (int i = 0; i < width; ++i) {
        if (draw)
            FrameSolid(dc, rect, color);
        rect.left += 1;
        rect.top += 1;
        rect.right -= 1;
        rect.bottom -= 1;
    }
}

constexpr UINT kPickerCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;

} // namespace

// The background goes first because DrawMonth fills a month's body only with m_bFillMonthBody set,
// and DrawDay leaves a plain cell unfilled.
void CDatePickerMan::DrawAll(HDC dc, const RECT& client)
{
    FillSolid(dc, client, GetBackgroundColor());
    for (int month = 0; month < GetMonthCount(); ++month)
        DrawMonth(dc, month);
}

void CDatePickerMan::DrawMonth(HDC dc, int month)
{
    if (month < 0 || month >= int(m_months.size()))
        return;
    const CDatePickerData& block = m_months[size_t(month)];
    const RECT& r = block.m_rect;
    // Paired with the RestoreDC at the end, which puts back the font, text colour and background
    // mode changed below. The early return above comes before it, so the pair stays balanced.
    const int saved = SaveDC(dc);
    SetBkMode(dc, TRANSPARENT);

    // Title.
    RECT title{r.left, r.top, r.right, r.top + m_nTitleHeight};
    // With several columns the title bar begins to the right of the week numbers; a single column
    // of months keeps it across the whole width.
    if (m_nColumns >= 2 && m_bWeekNumbers)
        title.left += m_nWeekNumberWidth;
    FillSolid(dc, title, m_clrTitle);
    RECT arrow;
    if (month == 0) {
        GetPrevButtonRect(arrow, FALSE);
        DrawTriangle(dc, 0, m_clrTitleText, TRUE, arrow.left, arrow.top, arrow.right - arrow.left, arrow.bottom - arrow.top);
    }
    // The next arrow belongs to the last month of the top row, which may hold fewer months than
    // columns: 3 columns with 2 months give min(3, 2) - 1 = 1.
    if (month == std::min(m_nColumns, int(m_months.size())) - 1) {
        GetNextButtonRect(arrow, FALSE);
        DrawTriangle(dc, 1, m_clrTitleText, TRUE, arrow.left, arrow.top, arrow.right - arrow.left, arrow.bottom - arrow.top);
    }
    const auto locale = platform::GetUserLocaleData();
    CString caption;
    // GetMonth counts from 1 and monthNames from 0, hence the - 1.
    caption.Format(u"%s %d", CString(locale->monthNames[block.m_month.GetMonth() - 1].c_str()).GetString(),
                   block.m_month.GetYear());
    // A month counts as today's only when the cell is one of its own days, not a dimmed day of a
    // neighbour. Whole index 50 gives month 50 / 42 = 1.
    const bool todaysMonth = m_nTodayCell >= 0 && m_nTodayCell / kDatePickerCells == month &&
                             !(GetDay(m_nTodayCell).m_flags & daycellflag::kOtherMonth);
    SelectObject(dc, m_fontBold);
    DrawPickerText(dc, caption, title, kPickerCentred, todaysMonth ? m_clrTodayTitleText : m_clrTitleText);

    if (m_bFillMonthBody)
        FillSolid(dc, RECT{r.left, r.top + m_nTitleHeight, r.right, r.bottom}, m_clrBackground);

    // Weekday names.
    SelectObject(dc, m_font);
    const int namesTop = r.top + m_nTitleHeight;
    // Whole index 50 is cell 50 % 42 = 8 of its month, so column 8 % 7 = 1 here and row 8 / 7 = 1
    // for the week numbers below. The -1 matches no column.
    const int todayColumn = todaysMonth ? (m_nTodayCell % kDatePickerCells) % 7 : -1;
    for (int column = 0; column < 7; ++column) {
        const RECT cell{r.left + m_nWeekNumberWidth + column * m_nCellWidth, namesTop,
                        r.left + m_nWeekNumberWidth + (column + 1) * m_nCellWidth, namesTop + m_nDayRowHeight};
        const bool marked = m_bTodayInBold && column == todayColumn;
        // The names are stored Monday first and are rotated to the first day of the week: with
        // m_nFirstDayOfWeek 6, column 0 takes name 6 (Sunday) and column 1 takes 7 % 7 = 0
        // (Monday).
        DrawPickerText(dc, m_dayNames[size_t((m_nFirstDayOfWeek + column) % 7)], cell, kPickerCentred,
                 marked ? m_clrTodayMarker : m_clrText);
        if (marked && m_nMarkerThickness > 0)
            FillSolid(dc, RECT{cell.left, cell.bottom - 1 - m_nMarkerThickness, cell.right, cell.bottom - 1}, m_clrTodayMarker);
    }

    // Week numbers.
    if (m_bWeekNumbers) {
        SelectObject(dc, m_fontSmall);
        const int todayRow = todaysMonth ? (m_nTodayCell % kDatePickerCells) / 7 : -1;
        for (int row = 0; row < kDatePickerRows; ++row) {
            RECT cell;
            // Only the top and bottom of the row's first day cell are used; left and right are
            // replaced by those of the week-number column.
            GetCellRect(month, row * 7, cell);
            cell.left = r.left;
            cell.right = r.left + m_nWeekNumberWidth;
            CString number;
            // A negative week number leaves the text empty.
            if (block.m_weekNumbers[row] >= 0)
                number.Format(u"%d", block.m_weekNumbers[row]);
            const bool marked = m_bTodayInBold && row == todayRow;
            DrawPickerText(dc, number, cell, kPickerCentred, marked ? m_clrTodayMarker : m_clrText);
            if (marked && m_nMarkerThickness > 0)
                FillSolid(dc, RECT{cell.right - m_nMarkerThickness, cell.top, cell.right, cell.bottom}, m_clrTodayMarker);
        }
        // The separator is one pixel wide and stands two pixels left of the day cells. Without a
        // today band it stops 4 pixels higher.
        const int x = r.left + m_nWeekNumberWidth - 2;
        const int bottom = r.bottom - m_nTodayHeight - (m_bTodayBand ? 0 : 4);
        FillSolid(dc, RECT{x, namesTop + m_nDayRowHeight, x + 1, bottom}, m_clrGrid);
    }

    for (int cell = 0; cell < kDatePickerCells; ++cell)
        DrawDay(dc, month * kDatePickerCells + cell);

    // The band is painted once, together with month 0: two pixel rows of background, one of grid
    // colour, then the text area, which alone takes the highlight.
    if (m_bTodayBand && month == 0) {
        RECT band;
        GetTodayBandRect(band);
        FillSolid(dc, RECT{band.left, band.top, band.right, band.top + 2}, m_clrBackground);
        FillSolid(dc, RECT{band.left, band.top + 2, band.right, band.top + 3}, m_clrGrid);
        band.top += 3;
        const bool highlighted = (m_state & kTodayHighlighted) != 0;
        FillSolid(dc, band, highlighted ? m_clrHighlight : m_clrBackground);
        SelectObject(dc, m_font);
        DrawPickerText(dc, m_todayText, band, kPickerCentred, highlighted ? m_clrHighlightText : m_clrText);
    }
    RestoreDC(dc, saved);
}

// The cell is a whole index across all months. The items' own colours win over the selection's
// fill and text, so a selected day that has them shows its selection by the frame alone, and
// today's frame in turn replaces the selection's.
void CDatePickerMan::DrawDay(HDC dc, int cell)
{
    const CDatePickerDay& day = GetDay(cell);
    if (day.m_flags & daycellflag::kBlank)
        return;
    const bool dimmed = (day.m_flags & daycellflag::kOtherMonth) != 0;
    const bool selected = (day.m_flags & daycellflag::kSelected) != 0;
    const bool marked = day.m_items.GetSize() > 0;
    // Dimming touches the text only; fills and frames keep their full colour.
    auto lighten = [&](COLORREF color) { return dimmed ? LightenColor(80, color) : color; };
    COLORREF text = lighten(selected ? m_clrHighlightText : m_clrText);
    COLORREF fill = selected ? m_clrHighlight : kNoColor;
    // A day whose items share a category's or a folder's colours shows them; the mark frame rings the
    // days whose items have no colours in common.
    const bool ownColors = marked && m_bMarkColors && day.m_backgroundColor != kNoDayColor && day.m_textColor != kNoDayColor;
    if (ownColors) {
        fill = COLORREF(day.m_backgroundColor);
        text = lighten(COLORREF(day.m_textColor));
    } else if (marked && fill == kNoColor) {
        fill = m_clrBackground;
    }
    RECT rect;
    // Month 0 with a whole index addresses the cell directly, as 0 x 42 + cell.
    GetCellRect(0, cell, rect);
    const int saved = SaveDC(dc);
    // Clipping keeps a number wider than its cell from running into the neighbours.
    IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
    if (cell == m_nTodayCell)
        InsetPickerFrames(dc, rect, m_nFrameWidth, m_clrTodayFrame, true);
    else if (selected)
        InsetPickerFrames(dc, rect, m_nFrameWidth, m_clrHighlight, true);
    else
        InsetPickerFrames(dc, rect, m_nFrameWidth, 0, false);
    // This frame takes further room inside the first one. The inset is equal on all sides, so the
    // number below stays where it is in an unringed cell.
    if (marked && !ownColors && m_bMarkColors && m_clrMarkFrame != kNoColor)
        InsetPickerFrames(dc, rect, m_nMarkFrameWidth, m_clrMarkFrame, true);
    // The rectangle has been inset by now, so the fill leaves the frames visible.
    if (fill != kNoColor)
        FillSolid(dc, rect, fill);
    // The font must be selected before the measuring below, since bold digits are wider.
    SelectObject(dc, marked && m_bBoldMarked ? m_fontBold : m_font);
    CString number;
    number.Format(u"%d", day.m_day);
    SIZE size{0, 0};
    GetTextExtentPoint32W(dc, number.GetString(), number.GetLength(), &size);
    // Right-aligned in a box of the bold "33" centred in the cell.
    const int x = rect.right - (rect.right - m_boldDigits.cx - rect.left) / 2 - size.cx;
    // For x, with the cell from 10 to 40 and the bold box 16 wide, the margin is (40 - 16 - 10) /
    // 2 = 7: a number 8 wide starts at 25 and one 14 wide at 19, both ending at 33. The vertical
    // placing works the same way.
    const int y = rect.bottom - (rect.bottom - m_boldDigits.cy - rect.top) / 2 - size.cy;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, text);
    TextOutW(dc, x, y, number.GetString(), number.GetLength());
    RestoreDC(dc, saved);
}

// Draws the one-pixel outer frame that follows the pointer, or with hot FALSE paints over it in
// the colour fitting the cell's state. An index outside the grid, such as -1, does nothing and
// leaves m_nFramedCell as it was.
void CDatePickerMan::DrawCellFrame(HDC dc, int cell, BOOL hot)
{
    if (cell < 0 || cell >= int(m_months.size()) * kDatePickerCells)
        return;
    RECT rect;
    GetCellRect(0, cell, rect);
    const bool chosen = IsSelected(cell) || cell == m_nFocusCell;
    COLORREF color = chosen ? (hot ? m_clrHighlightText : m_clrHighlight) : (hot ? m_clrText : m_clrBackground);
    // Today's frame colour comes back once the pointer leaves, whether or not the cell is chosen.
    if (!hot && cell == m_nTodayCell)
        color = m_clrTodayFrame;
    FrameSolid(dc, rect, color);
    m_nFramedCell = hot ? cell : -1;
}

void CDatePickerMan::DrawHotCell(int cell, BOOL hot)
{
    if (!m_host)
        return;
    // The frame is painted straight into the window, without waiting for a paint message; the dc
    // must go back by ReleaseDC.
    HDC dc = GetDC(m_host);
    if (!dc)
        return;
    DrawCellFrame(dc, cell, hot);
    ReleaseDC(m_host, dc);
}
