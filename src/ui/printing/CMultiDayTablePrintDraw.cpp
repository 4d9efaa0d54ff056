// The day and week grid drawn on a page: frame, day captions, time ruler, grid lines, item boxes and
// the more-items triangles.
#include "ui/printing/CMultiDayTablePrint.h"

#include "core/dates/DateTimeTexts.h"
#include "draw/GdiText.h"
#include "items/views/CCalendarVisualItem.h"
#include "ui/views/CPrintInfoVL.h"
#include "ui/printing/CalendarPrintShapes.h"

#include <algorithm>

namespace {


// Draws the page that the layout half of the class has prepared. PrintTablePage lays out again
// when the page or area has changed, then draws the frame, captions, ruler, grid lines and item
// boxes, and puts the overflow triangles on top. The drawing steps read the rectangles, row range
// and day marks left by the layout and do not change them. Fonts and colours are set between
// SaveDC and RestoreDC, so each step starts from the context its caller had.
int PrintLineHeightOf(HDC dc)
{
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    return int(metrics.tmHeight);
}

} // namespace

int CMultiDayTablePrint::PrintTablePage(HDC dc, const RECT& area, CPrintInfoVL& info)
{
    if (area.top == area.bottom)
        return 0;
    // Clearing the stored area makes the comparison below fail, which forces a new layout for a
    // new page even when the area is the same.
    if (info.m_nCurPage != info.m_nLastLaidOutPage) {
        m_rcPrintArea = RECT{0, 0, 0, 0};
        info.m_nLastLaidOutPage = info.m_nCurPage;
    }
    if (!EqualRect(&area, &m_rcPrintArea))
        LayoutForArea(dc, area);
    const int height = area.top - area.bottom;
    // Cleared before the early return, so a page too low to draw does not keep the shapes of the
    // previous one.
    m_markShapes.clear();
    if (height < m_nTimeRowHeight)
        return height;
    const int saved = SaveDC(dc);
    SetBkMode(dc, TRANSPARENT);
    DrawFrameRect(dc, m_rcPrintArea, m_nFrameLineWidth, kPrintBlack, kNoFill);
    PrintDayCaptions(dc);
    PrintTimeRuler(dc);
    PrintGridLines(dc);
    // Follows the grid lines so that filled boxes cover them.
    PrintItems(dc, info);
    RestoreDC(dc, saved);
    PrintMarks(dc, info);
    return height;
}

// The caption row exists only with two or more days; Layout gives a single day no caption height.
void CMultiDayTablePrint::PrintDayCaptions(HDC dc)
{
    if (m_nColumns < 2 || m_nCaptionHeight <= 0)
        return;
    const int top = m_rcPrintArea.top;
    const RECT row{m_rcPrintArea.left + m_nRulerWidth, top, m_rcPrintArea.right, top - m_nCaptionHeight};
    DrawFrameRect(dc, row, m_nItemLineWidth, kPrintBlack, kNoFill);
    const int saved = SaveDC(dc);
    // Has to be selected before the headings are measured, because the measuring function uses the
    // context's current font.
    if (m_fontBold.m_hObject)
        SelectObject(dc, m_fontBold);
    SetTextColor(dc, kPrintBlack);
    const int width = (row.right - row.left) / m_nColumns - 2 * 3 * m_nHorzUnit;
    const TextWidthMeasure measure = [dc](const CString& text) { return PrintTextWidth(dc, text); };
    int level = 0;
    for (int column = 0; column < m_nColumns; ++column) {
        const COleDateTime day = m_firstDate + COleDateTimeSpan(LONG(GetColumnDayIndex(column)), 0, 0, 0);
        // The first pass finds the highest level, up to 3, that a day needs for this width. The
        // second pass uses it for all days, so the headings share one form.
        level = std::max(level, std::min(3, GetDayHeadingLevel(day, width, measure)));
    }
    for (int column = 0; column < m_nColumns; ++column) {
        const COleDateTime day = m_firstDate + COleDateTimeSpan(LONG(GetColumnDayIndex(column)), 0, 0, 0);
        const Column edges = GetColumn(column);
        const RECT cell{edges.left + 3 * m_nHorzUnit, row.top, edges.right - 3 * m_nHorzUnit, row.bottom};
        DrawTextLine(dc, FormatDayHeadingForLevel(day, level), cell,
                     printtext::kCenter | printtext::kVCenter | printtext::kEllipsis);
    }
    RestoreDC(dc, saved);
}

// Draws one band per hour. Hours are counted from the whole hour, so with a start of 8:30 the
// first band begins above the grid and has to be cut.
void CMultiDayTablePrint::PrintTimeRuler(HDC dc)
{
    if (!HasTimeRows() || m_nRulerWidth <= 0)
        return;
    const int left = m_rcPrintArea.left, right = m_rcPrintArea.left + m_nRulerWidth;
    DrawPrintLine(dc, left, GridTop(), right, GridTop(), m_nItemLineWidth, kPrintBlack);
    const int rowsPerHour = 60 / m_nMinutesPerRow;
    const int firstHour = m_nStartMinutes / 60;
    // An end on the full hour does not open another band: 17:00 gives 16 as the last hour, 17:30
    // gives 17.
    const int lastHour = m_nEndMinutes % 60 ? m_nEndMinutes / 60 : m_nEndMinutes / 60 - 1;
    const int saved = SaveDC(dc);
    SetTextColor(dc, kPrintBlack);
    for (int hour = firstHour; hour <= lastHour; ++hour) {
        // The band of the hour: its whole-hour rows, cut to the printed rows.
        const int firstRowOfHour = hour * rowsPerHour + 1;
        const int top = GridTop() - (firstRowOfHour - m_nFirstRow) * m_nTimeRowHeight;
        int bottom = top - rowsPerHour * m_nTimeRowHeight;
        // The last band takes the rest of the row division, just as the last row does.
        if (hour == lastHour || bottom < m_rcPrintArea.bottom)
            bottom = m_rcPrintArea.bottom;
        if (hour != firstHour)
            DrawPrintLine(dc, left, top, right, top, 1, kPrintBlack);
        // Below 60 minutes the wider line goes over the thin one, so hours stand out from the
        // ticks between them.
        if (m_nMinutesPerRow < 60 && hour != firstHour)
            DrawPrintLine(dc, left, top, right, top, m_nItemLineWidth, kPrintBlack);
        // Since y grows upwards, the smaller value is the lower one: this cuts a first hour that
        // starts above the grid.
        const RECT band{left + 7 * m_nHorzUnit, std::min(top, GridTop()), right - 9 * m_nHorzUnit, bottom};
        PrintHourLabel(dc, hour, hour == firstHour, band);
    }
    RestoreDC(dc, saved);
}

// Draws the ticks first, so they remain even when the band is too low for a label. At 60 minutes
// the label is one line of text; at finer scales it is a large hour number with small minutes
// beside it.
void CMultiDayTablePrint::PrintHourLabel(HDC dc, int hour, BOOL first, const RECT& band)
{
    const int third = (band.right - band.left) / 3;
    // Ticks at the row boundaries inside the band.
    for (int y = band.top - m_nTimeRowHeight; y > band.bottom; y -= m_nTimeRowHeight)
        DrawPrintLine(dc, band.right - third, y, band.right, y, 1, kPrintBlack);
    // At 60 minutes the label is drawn whatever the height.
    if (m_nMinutesPerRow != 60 && band.top - band.bottom < m_nHourLabelHeight)
        return;
    RECT label = band;
    label.top -= 3 * m_nLineUnit;
    const COleDateTime time(2000, 1, 1, hour, 0, 0);
    const bool twelve = IsTwelveHourClock();
    const int saved = SaveDC(dc);
    if (m_nMinutesPerRow == 60) {
        SelectObject(dc, GetDefaultFont());
        CString text;
        // On a twelve-hour clock the AM or PM part appears on the first label, at midnight and at
        // noon, and the hours between show minutes.
        if (twelve)
            text = hour % 12 == 0 || first ? time.Format(u"%#I %p") : time.Format(u"%#I:%M");
        else
            text = FormatTime(time);
        DrawTextLine(dc, text, label, printtext::kRight);
    } else {
        SelectObject(dc, GetDefaultFont());
        const CString minutes = twelve && (hour % 12 == 0 || first) ? time.Format(u"%p") : CString(u"00");
        DrawTextLine(dc, minutes, label, printtext::kRight);
        if (HFONT hourFont = GetHourFont())
            SelectObject(dc, hourFont);
        // Hours 0 and 12 both show 12, and 13 shows 1.
        const int shown = twelve ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
        CString number;
        number.Format(HoursHaveLeadingZero() ? u"%02d" : u"%d", shown);
        // Stops a third of the band short of the right edge, which leaves that strip to the
        // minutes.
        RECT numberRect{label.left, label.top - 2 * m_nLineUnit, label.right - third, label.bottom};
        DrawTextLine(dc, number, numberRect, printtext::kRight);
        if (m_nMinutesPerRow <= 15) {
            SelectObject(dc, GetDefaultFont());
            RECT half = label;
            // Half an hour lower in rows: 2 rows at 15 minutes, 3 at 10, 6 at 5.
            half.top = band.top - (30 / m_nMinutesPerRow) * m_nTimeRowHeight - 3 * m_nLineUnit;
            if (half.top > band.bottom)
                DrawTextLine(dc, CString(u"30"), half, printtext::kRight);
        }
    }
    RestoreDC(dc, saved);
}

// In grid mode the column lines start below the captions and so divide the band too. In list mode
// only the lines between days are drawn.
void CMultiDayTablePrint::PrintGridLines(HDC dc)
{
    const int top = m_rcPrintArea.top - m_nCaptionHeight;
    const int firstColumnLeft = GetColumn(0).left;
    const int right = m_rcPrintArea.right - 2;
    if (HasTimeRows()) {
        DrawPrintLine(dc, firstColumnLeft, GridTop(), right, GridTop(), m_nItemLineWidth, kPrintBlack);
        // Stops before the last row, whose lower edge is the frame itself.
        for (int row = m_nFirstRow; row < m_nRowEnd - 1; ++row) {
            const int y = RowBottom(row);
            // A row's lower edge is its number times the scale: at 30 minutes row 18 ends at 540,
            // a full hour, and row 17 at 510 does not. At 60 minutes every line is an hour, so all
            // stay thin.
            const bool hour = (row * m_nMinutesPerRow) % 60 == 0;
            const int width = hour && m_nMinutesPerRow < 60 ? m_nItemLineWidth : 1;
            DrawPrintLine(dc, firstColumnLeft, y, right, y, width, kPrintBlack);
        }
        const int bottom = m_rcPrintArea.bottom + 2;
        for (int column = 0; column < m_nColumns; ++column) {
            const int x = GetColumn(column).left;
            // Without a ruler the first column starts on the frame, which already has a line
            // there.
            if (x > m_rcPrintArea.left)
                DrawPrintLine(dc, x, top, x, bottom, m_nItemLineWidth, kPrintBlack);
        }
        return;
    }
    for (int column = 1; column < m_nColumns; ++column) {
        const int x = GetColumn(column).left;
        DrawPrintLine(dc, x, top, x, m_rcPrintArea.bottom, m_nItemLineWidth, kPrintBlack);
    }
}

void CMultiDayTablePrint::PrintItems(HDC dc, CPrintInfoVL& info)
{
    const int saved = SaveDC(dc);
    SelectObject(dc, GetDefaultFont());
    for (int i = 0; i < GetVisualItemCount(); ++i) {
        CBaseVisualItem* item = GetVisualItem(i);
        // Items without height were left to the overflow pages. The kNotPrinted state is not
        // tested, because list mode gives such items a row that must be drawn.
        if (!item->IsCalendarItem() || item->HasState(visualstate::kNotPlaced) || item->top == item->bottom)
            continue;
        PrintItem(dc, *static_cast<CCalendarVisualItem*>(item), *item, info);
    }
    RestoreDC(dc, saved);
}

// Draws the box, then the caption, then the notes if there is room for them. Small boxes lose
// detail step by step: notes first, then wrapping, then all text.
void CMultiDayTablePrint::PrintItem(HDC dc, CCalendarVisualItem& item, const RECT& rect, CPrintInfoVL& info)
{
    BOOL hasColor = FALSE;
    COLORREF text = kPrintBlack, fill = kPrintWhite, border = kPrintBlack, gradient1 = 0, gradient2 = 0;
    GetItemColors(dc, &item, hasColor, text, fill, border, gradient1, gradient2);
    const int mode = info.m_nColorMode;
    MapPrintItemColors(mode, hasColor, text, fill, border);
    const int inset = m_nItemLineWidth;
    // The inset applies on both sides, and again for the text: with an inset of 3 and units of 1,
    // a 200 wide rectangle gives a box of 194 and a text width of 188.
    RECT box{rect.left + inset * m_nHorzUnit, rect.top - inset * m_nLineUnit, rect.right - inset * m_nHorzUnit,
             rect.bottom + inset * m_nLineUnit};
    if (box.right <= box.left || box.top <= box.bottom)
        return;
    DrawFrameRect(dc, box, m_nItemLineWidth, border, fill);
    RECT textRect{box.left + inset * m_nHorzUnit, box.top - inset * m_nLineUnit, box.right - inset * m_nHorzUnit,
                  box.bottom + inset * m_nLineUnit};

    // One day a page: an item reaching outside the printed hours says when it runs.
    CString prefix;
    // With 8:00 to 17:00 printed, an item from 7:30 to 9:00 gets its times in front, since its box
    // can only start at 8:00. The times are cut to the shown day.
    if (m_nColumns == 1 && !item.HasFlags(kBandItemFlags) && (item.m_begin < m_printStart || item.m_end > m_printEnd)) {
        const COleDateTime dayEnd = m_firstDate + COleDateTimeSpan(LONG(m_nDaySpan), 0, 0, 0);
        const COleDateTime start = std::max(item.m_begin, m_firstDate);
        const COleDateTime end = std::min(item.m_end, dayEnd);
        prefix = FormatTimeCompact(start) + u"-" + FormatTimeCompact(end) + u" ";
    }
    // With a prefix the start time is left out of the caption, as it would appear twice.
    CString caption = prefix + item.BuildCaption(m_bShowStartTime && prefix.IsEmpty(), m_bShowEndTime, m_bShowLocation,
                                                 item.HasFlags(rowflag::kContinuesEarlier),
                                                 item.HasFlags(rowflag::kContinuesLater));
    const int saved = SaveDC(dc);
    HFONT font = GetItemFont(&item, FALSE);
    if (font)
        SelectObject(dc, font);
    SetTextColor(dc, text);
    SetBkMode(dc, TRANSPARENT);
    // Measured after the item's font is selected, since the height decides below whether text
    // fits.
    const int line = PrintLineHeightOf(dc);
    // A lane of a few characters' width shows its colour only: text broken letter by letter reads as noise.
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    // With an average character of 12, a text width under 36 stays blank. This exit has to restore
    // the context itself.
    if (textRect.right - textRect.left < 3 * int(metrics.tmAveCharWidth)) {
        RestoreDC(dc, saved);
        return;
    }
    const bool notes = m_bShowNotes && item.HasFlags(rowflag::kHasNotes) && !item.GetNotesText().IsEmpty();
    // The last row can be higher than the others because of the division rest, and an item in it
    // may then wrap.
    const bool singleLine = item.HasFlags(kBandItemFlags) || rect.top - rect.bottom <= m_nTimeRowHeight;
    if (singleLine) {
        if (notes)
            caption += u"...";
        // Squeezed rows can be lower than a line, and then the text is left out.
        if (!m_bCramped || textRect.top - textRect.bottom >= line)
            DrawTextLine(dc, caption, textRect, printtext::kVCenter | printtext::kEllipsis);
    } else {
        const int used = DrawTextWrapped(dc, caption, textRect, printtext::kWrap | printtext::kEllipsis);
        // The notes need the caption, 4 line units and one more line: with 40 used, units of 1 and
        // a line of 32, the text area must be at least 76 high.
        if (notes && textRect.top - used - 4 * m_nLineUnit - line >= textRect.bottom) {
            const int barY = textRect.top - used - 3 * m_nLineUnit;
            DrawPrintLine(dc, textRect.left + 5 * m_nHorzUnit, barY, textRect.right - 8 * m_nHorzUnit, barY,
                          m_nLineUnit, text);
            if (HFONT small = GetItemFontEx(&item, FALSE))
                SelectObject(dc, small);
            CString body = item.GetNotesText();
            body.Replace(u"\t", u" ");
            RECT notesRect{textRect.left, barY - m_nLineUnit, textRect.right, textRect.bottom};
            DrawTextWrapped(dc, body, notesRect, printtext::kWrap | printtext::kEllipsis);
        }
    }
    RestoreDC(dc, saved);
}

// Places a 40 by 20 triangle 8 from the cell's right side and 5 from its top or bottom. A cell
// with right 500 and bottom 100 gets 452 to 492 across and 125 down to 105. The shape is recorded
// as well as drawn.
void CMultiDayTablePrint::AddMark(HDC dc, const RECT& cell, BOOL down, BOOL fromTop)
{
    RECT mark;
    mark.right = cell.right - 8;
    mark.left = mark.right - 40;
    mark.top = fromTop ? cell.top - 5 : cell.bottom + 5 + 20;
    mark.bottom = mark.top - 20;
    m_markShapes.push_back(MarkShape{mark, down});
    DrawArrowTriangle(dc, mark, down);
}

// Turns the marks collected by the layout into triangles. Marks for earlier and later items count
// only in grid mode, because in list mode those items have entries in the list or set the
// full-list mark.
void CMultiDayTablePrint::PrintMarks(HDC dc, CPrintInfoVL& info)
{
    if (info.m_nOverflowArrows == 0 || int(m_dayMarks.size()) < m_nColumns)
        return;
    const bool grid = HasTimeRows();
    for (int column = 0; column < m_nColumns; ++column) {
        const BYTE marks = m_dayMarks[size_t(column)];
        const int base = column * m_nRowsPerDay;
        RECT cell;
        if (grid && (marks & daymark::kEarlier)) {
            CalcCellLayout(base + m_nFirstRow, cell);
            AddMark(dc, cell, FALSE, TRUE);
        }
        if (grid && (marks & daymark::kLater)) {
            CalcCellLayout(base + m_nRowEnd - 1, cell);
            AddMark(dc, cell, TRUE, FALSE);
        }
        // A full list: in grid mode the last printed row reaches the bottom, so no row is left for a
        // mark; a list without time rows gets it at the bottom of its column.
        if ((marks & daymark::kListFull) && (info.m_nOverflowArrows & 2) && !grid) {
            const Column edges = GetColumn(column);
            AddMark(dc, RECT{edges.left, m_rcPrintArea.bottom + m_nTimeRowHeight, edges.right, m_rcPrintArea.bottom},
                    TRUE, FALSE);
        }
        // The first printed row's top is the grid's top, so the cell is moved one lane up from
        // there and the triangle sits at the lower edge of the band.
        if (marks & daymark::kBandFull) {
            CalcCellLayout(base + m_nFirstRow, cell);
            cell.bottom = cell.top;
            cell.top += m_nLaneHeight;
            AddMark(dc, cell, TRUE, FALSE);
        }
    }
    // These rectangles span the full column, so the triangle lies at the right side of the rows
    // where the item would have been.
    for (const RECT& hidden : m_noLaneMarks)
        AddMark(dc, hidden, TRUE, FALSE);
}
