// The month grid on paper: settings, metrics, the grid's geometry for a page, and its drawing.
#include "ui/printing/CMonthTablePrint.h"

#include "core/dates/DateTimeTexts.h"
#include "core/dates/DateTimeUtils.h"
#include "core/paths/Profile.h"
#include "draw/FlatShapes.h"
#include "items/views/CCalendarVisualItem.h"
#include "ui/views/CPrintInfoVL.h"
#include "ui/printing/CalendarPrintShapes.h"

#include <algorithm>

namespace {

// Margin in page units on each side of day names and item boxes; CalcRowMetrics counts it twice in
// the height of a one-line item.
constexpr int kItemInset = 3;

} // namespace

CMonthTablePrint::CMonthTablePrint()
{
    m_nViewKind = 73;
}

// Reads m_nLayout and m_nColorMode, so SetPageSettings must have run before. A split request is
// overwritten with 0 when fewer than two day columns are shown.
void CMonthTablePrint::InitForPrinting(const CTablePrintJob& job)
{
    CBaseTableCalendar::InitForPrinting(job);
    const CString& section = job.section;
    const BOOL weekMode = GetProfileInt(section, u"MO", 0) != 0;
    // Only week mode takes the row count from the profile, held to 1..10: a stored 0 gives 1 and
    // 12 gives 10. Month mode passes on the current m_nWeekRows.
    const int weeks = weekMode ? std::clamp(int(GetProfileInt(section, u"SW", 5)), 1, 10) : m_nWeekRows;
    const BOOL workDays = GetProfileInt(section, u"VWD", 1) != 0;
    const BOOL otherDays = GetProfileInt(section, u"VWE", 1) != 0;
    m_bWeekNumbers = GetProfileInt(section, u"SWN", 1) != 0;
    m_bShadeAlternateMonths = GetProfileInt(section, u"SAM", 0) != 0;
    m_clrShade = COLORREF(GetProfileInt(section, u"SAMC", 0xEBEBEB));
    // COLORREF(-1) means no shading and is tested again in PrintCells, so it must not go through
    // the grey conversion, which would treat it as a colour.
    if (m_nColorMode == printcolor::kGrey && m_clrShade != COLORREF(-1))
        m_clrShade = ToGrayColor(m_clrShade);
    ApplyWeekSettings(workDays, otherDays, weekMode, weeks, FALSE);

    // The day columns of a page: a split month puts the larger half first.
    const int shown = m_nColumnCount;
    if (m_nLayout == 1 && shown > 1) {
        // Rounding up gives the left page the odd column, while an even count such as 6 splits
        // into 3 and 3.
        m_nLeftColumns = (shown + 1) / 2;
        m_nRightColumns = shown - m_nLeftColumns;
    } else {
        m_nLayout = 0;
        m_nLeftColumns = shown;
        m_nRightColumns = 0;
    }
    m_bEqualColumnWidth = GetProfileInt(section, u"ECW", 1) != 0;
    m_bAllDayFrames = GetProfileInt(section, u"ADF", 1) != 0;
    m_bFullLines = GetProfileInt(section, u"OCL", 0) != 0;
    m_bWrappedText = GetProfileInt(section, u"WT", 1) != 0;
    m_clrBackground = kPrintWhite;
    m_clrText = kPrintBlack;
}

// Measures the fonts on the target DC, so the results hold only for that device. Without a DC only
// the base class's metrics are set.
void CMonthTablePrint::CalcRowMetrics(HDC dc)
{
    CMonthTable::CalcRowMetrics(dc);
    if (!dc)
        return;
    m_nLineUnit = GetDeviceCaps(dc, LOGPIXELSX) == 72 ? 2 : 1;
    const int saved = SaveDC(dc);
    TEXTMETRICW metrics{};
    if (m_fontBold.m_hObject)
        SelectObject(dc, m_fontBold);
    GetTextMetricsW(dc, &metrics);
    // The extra third uses integer division: a text height of 32 gives 32 + 10 = 42.
    m_nHeaderHeight = int(metrics.tmHeight) + int(metrics.tmHeight) / 3;
    SelectObject(dc, GetDefaultFont());
    GetTextMetricsW(dc, &metrics);
    m_nAverageChar = std::max(1, int(metrics.tmAveCharWidth));
    m_nDateLabelHeight = int(metrics.tmHeight) + 3;
    m_nBandHeight = m_nDateLabelHeight;
    // Text height plus two insets and 2 more, so a height of 30 gives 38. PrintItem compares an
    // item's height with this exact value to recognise a one-line item.
    m_nLineHeight = int(metrics.tmHeight) + 2 * kItemInset + 2;
    // The week numbers' column: "00" in their font with room either side of the grid line.
    if (HFONT font = GetWeekNumberFont())
        SelectObject(dc, font);
    // The multiplication runs before the division, so one whole average character is added: a text
    // width of 40 and an average of 10 give 40 + 4 + 10 = 54.
    m_nWeekNumberWidth = PrintTextWidth(dc, CString(u"00")) + 4 + 2 * m_nAverageChar / 2;
    RestoreDC(dc, saved);
}

// False on a right half only when column widths may differ. With equal widths the right half still
// reserves the space, so its cells come out as wide as the left half's, although PrintWeekNumbers
// writes no numbers there.
BOOL CMonthTablePrint::WeekNumbersOnPage() const
{
    if (!m_bWeekNumbers)
        return FALSE;
    return !(m_nLayout == 1 && !m_bLeftHalf && !m_bEqualColumnWidth);
}

// This is the number of slots the page width is divided into, not always the number of days shown.
// With equal widths, a right half of 3 days is still divided by the left half's 4.
int CMonthTablePrint::PageColumns() const
{
    if (m_nLayout == 0 || m_bLeftHalf || m_bEqualColumnWidth)
        return m_nLeftColumns;
    return m_nRightColumns;
}

// Turns the paper area into two rectangles: m_rcModel, covering all columns of the grid with y
// downwards, and m_rcGrid, covering only this page's columns on paper. The metrics from
// CalcRowMetrics must be set before this runs.
void CMonthTablePrint::LayoutGrid(HDC dc, const RECT& area)
{
    m_rcArea = area;
    const int weekNumbers = WeekNumbersOnPage() ? m_nWeekNumberWidth : 0;
    const int columns = std::max(1, PageColumns());
    // A width of 2850 with a 50-wide number column and 7 columns gives cells of 400. Any remainder
    // stays blank at the right, and the lower limit of 1 covers an area too narrow for the
    // columns.
    m_nCellWidth = std::max(1, int((area.right - area.left - weekNumbers) / columns));
    const int rows = std::max(1, m_nWeekRows);
    m_nGridRowHeight = std::max(1, int((area.top - area.bottom - m_nHeaderHeight) / rows));

    // The grid's own coordinates: y downwards (minus the page's), its cells from the page's first
    // column on, so that the other half of a split month lies beside the page.
    const int cellsLeft = area.left + weekNumbers - FirstPageColumn() * m_nCellWidth;
    // On a right half starting at column 4, with cells 400 wide, area.left 0 and 50 for week
    // numbers, cellsLeft is 50 - 1600 = -1550, which puts column 4 at 50. The model keeps room for
    // the week numbers whenever they are enabled, even on a page that leaves them out.
    m_rcModel.left = cellsLeft - (m_bWeekNumbers ? m_nWeekNumberWidth : 0);
    m_rcModel.right = cellsLeft + m_nColumnCount * m_nCellWidth;
    m_rcModel.top = -area.top;
    // The month grid's rows start one unit above the end of its header row.
    m_rcModel.bottom = m_rcModel.top + m_nHeaderHeight - 1 + rows * m_nGridRowHeight;
    // The frame must end at the last day really shown: a right half with 3 days in 4 equal slots
    // gets a grid 3 cells wide, and the fourth slot stays empty.
    const int pageCells = FirstPageColumn() == 0 ? m_nLeftColumns : m_nRightColumns;
    m_rcGrid = RECT{area.left, area.top,
                    area.left + weekNumbers + std::min(pageCells, columns) * m_nCellWidth,
                    area.top - m_nHeaderHeight - rows * m_nGridRowHeight};
    // The layout comes last because GetContentRect hands m_rcModel to the grid, so that rectangle
    // must be complete by now.
    const int saved = SaveDC(dc);
    SelectObject(dc, GetDefaultFont());
    Layout(dc);
    RestoreDC(dc, saved);
}

RECT CMonthTablePrint::GetPageCellRect(int cell)
{
    RECT model;
    GetCellRect(cell, model, 0);
    return PageRect(model);
}

// Cells are numbered row by row over all columns of the grid, including those of the other half.
// With 7 columns split 4 and 3, cell 12 is in column 5 and belongs to the right page, while cell 9
// is in column 2 and belongs to the left.
bool CMonthTablePrint::IsCellOnPage(int cell) const
{
    const int column = cell % std::max(1, m_nColumnCount);
    const int first = FirstPageColumn();
    const int count = first == 0 ? m_nLeftColumns : m_nRightColumns;
    return column >= first && column < first + count;
}

// The column number doubles as the cell number in the first row, which supplies the left and right
// edges; top and bottom come from the header band of the grid.
void CMonthTablePrint::GetDayNameRect(int column, RECT& rect)
{
    RECT cell = GetPageCellRect(column);
    rect = RECT{cell.left, m_rcGrid.top, cell.right, m_rcGrid.top - m_nHeaderHeight};
}

// Reuses the last layout when the same page is drawn again into the same area. The drawing order
// matters: shading goes down before the lines and items that must stay visible on it.
int CMonthTablePrint::PrintTablePage(HDC dc, const RECT& area, CPrintInfoVL& info)
{
    if (area.top == area.bottom)
        return 0;
    const int saved = SaveDC(dc);
    // Clearing the remembered area makes the comparison below fail, so a new page is laid out even
    // when its area equals the previous page's. Recording the page number also tells the print
    // window that this page's items are already loaded.
    if (info.m_nCurPage != info.m_nLastLaidOutPage) {
        m_rcArea = RECT{0, 0, 0, 0};
        info.m_nLastLaidOutPage = info.m_nCurPage;
    }
    if (!EqualRect(&area, &m_rcArea))
        LayoutGrid(dc, area);
    SetBkMode(dc, TRANSPARENT);
    DrawFrameRect(dc, m_rcGrid, m_nFrameWidth, kPrintBlack, kNoFill);
    PrintDayNames(dc);
    PrintWeekNumbers(dc);
    PrintCells(dc, info);
    PrintGridLines(dc);
    // Cell shading is filled over the inner part of the frame drawn earlier, so the frame is drawn
    // again, together with the box around the day names.
    if (m_bShadeAlternateMonths) {
        DrawFrameRect(dc, m_rcGrid, m_nFrameWidth, kPrintBlack, kNoFill);
        DrawFrameRect(dc, RECT{m_rcGrid.left, m_rcGrid.top, m_rcGrid.right, m_rcGrid.top - m_nHeaderHeight},
                      m_nItemLineWidth, kPrintBlack, kNoFill);
    }
    PrintItems(dc, info);
    RestoreDC(dc, saved);
    // Marks come after the items so that the triangles lie on top of them.
    PrintMarks(dc, info);
    return m_rcGrid.top - m_rcGrid.bottom;
}

void CMonthTablePrint::PrintDayNames(HDC dc)
{
    const int saved = SaveDC(dc);
    if (m_fontBold.m_hObject)
        SelectObject(dc, m_fontBold);
    SetTextColor(dc, kPrintBlack);
    // One decision for the whole row: full names are used only if the widest fits with its insets,
    // otherwise every column gets the short form.
    const bool full = m_nCellWidth >= m_nWidestDayName + 2 * kItemInset;
    for (int column = 0; column < m_nColumnCount; ++column) {
        if (!IsCellOnPage(column))
            continue;
        // The date comes from the column's day offset, not from the column number itself.
        const COleDateTime day = m_firstDate + COleDateTimeSpan(LONG(DayOffsetOfColumn(column)), 0, 0, 0);
        RECT rect;
        GetDayNameRect(column, rect);
        rect.left += kItemInset;
        rect.right -= kItemInset;
        DrawTextLine(dc, day.Format(full ? u"%A" : u"%a"), rect,
                     printtext::kCenter | printtext::kVCenter | printtext::kEllipsis);
    }
    RestoreDC(dc, saved);
}

void CMonthTablePrint::PrintWeekNumbers(HDC dc)
{
    // A right half may reserve the column's width, but the numbers are written only on the page
    // that starts with column 0.
    if (!WeekNumbersOnPage() || FirstPageColumn() != 0)
        return;
    const int saved = SaveDC(dc);
    if (HFONT font = GetWeekNumberFont())
        SelectObject(dc, font);
    SetTextColor(dc, kPrintBlack);
    const std::vector<BYTE>& numbers = GetWeekNumbers();
    for (int row = 0; row < m_nWeekRows && row < int(numbers.size()); ++row) {
        // The first cell of each row gives the vertical position, and its left edge is where the
        // number column ends.
        const RECT cell = GetPageCellRect(row * m_nColumnCount);
        RECT rect{m_rcGrid.left + 2, cell.top - kItemInset, cell.left - 2, cell.bottom};
        CString text;
        text.Format(u"%d", int(numbers[size_t(row)]));
        DrawTextLine(dc, text, rect, printtext::kCenter);
    }
    RestoreDC(dc, saved);
}

// Shades cells and writes date labels. The month bit of the previous cell on the page is carried
// along, to detect where the month changes.
void CMonthTablePrint::PrintCells(HDC dc, CPrintInfoVL& info)
{
    const int saved = SaveDC(dc);
    SetTextColor(dc, m_clrText);
    const TextWidthMeasure measure = [dc](const CString& text) { return PrintTextWidth(dc, text); };
    BYTE previousOther = 0;
    bool firstOnPage = true;
    for (int cell = 0; cell < m_cellCount; ++cell) {
        if (!IsCellOnPage(cell))
            continue;
        const RECT rect = GetPageCellRect(cell);
        const BYTE other = GetCellState(cell) & monthcell::kOtherMonth;
        // A cell too low for a date label gets neither shading nor label, but its month bit is
        // still remembered for the next comparison.
        if (rect.top - rect.bottom < m_nDateLabelHeight) {
            previousOther = other;
            continue;
        }
        if (m_bShadeAlternateMonths && m_clrShade != COLORREF(-1) && other &&
            info.m_nColorMode != printcolor::kBlackAndWhite)
            FillSolid(dc, RECT{rect.left, rect.bottom, rect.right, rect.top}, m_clrShade);
        const COleDateTime day = GetDayDate(cell);
        // Month mode leaves days of the neighbouring months without a label; week mode labels
        // every day.
        const bool label = m_bWeekMode || !other;
        if (label) {
            // The first labelled cell of a page gets the long date. After that it marks a new
            // month: with all days shown, day 1 does so. With a day filter the 1st may be absent,
            // so the change of the month bit is used: if the 1st is a hidden Saturday, Monday the
            // 3rd can take the long form.
            bool longForm = firstOnPage;
            if (m_nDayFilter == dayfilter::kAllDays)
                longForm |= day.GetDay() == 1;
            else
                longForm |= other != previousOther;
            const int inset = m_nItemLineWidth + m_nAverageChar / 2;
            RECT box{rect.left + inset, rect.top - m_nItemLineWidth, rect.right - kItemInset, rect.bottom};
            // The font must be selected before FormatDateToFit, because the measuring function
            // uses whatever font the DC holds.
            if (HFONT font = GetWeekNumberFont())
                SelectObject(dc, font);
            const CString text = longForm ? FormatDateToFit(day, box.right - box.left, measure) : day.Format(u"%#d");
            DrawTextLine(dc, text, box, 0);
            firstOnPage = false;
        }
        previousOther = other;
    }
    RestoreDC(dc, saved);
}

void CMonthTablePrint::PrintGridLines(HDC dc)
{
    const int columns = std::max(1, m_nColumnCount);
    const int firstColumn = FirstPageColumn();
    const int count = firstColumn == 0 ? m_nLeftColumns : m_nRightColumns;
    for (int row = 0; row < m_nWeekRows; ++row) {
        const RECT cell = GetPageCellRect(row * columns + firstColumn);
        // The line under the day names starts at the frame and so also crosses the week-number
        // column; the lines below start at the first day cell.
        const int left = row == 0 ? m_rcGrid.left + 2 : cell.left;
        DrawPrintLine(dc, left, cell.top, m_rcGrid.right - 2, cell.top, m_nItemLineWidth, kPrintBlack);
    }
    // Shortened lines apply only in month mode without the full-lines setting, to leave the cells
    // outside the month open.
    const bool monthMode = !m_bWeekMode && !m_bFullLines;
    bool closed = false;
    for (int c = 0; c < count; ++c) {
        const int column = firstColumn + c;
        const RECT top = GetPageCellRect(column);
        const RECT bottom = GetPageCellRect((m_nWeekRows - 1) * columns + column);
        int y1 = top.top, y2 = m_rcGrid.bottom + 2;
        if (monthMode) {
            // If the month starts on the grid's third column, the line of the second column begins
            // below the first row, and the third column's line is full because it borders day 1.
            // The page's first column is never shortened here.
            if (c > 0 && (GetCellState(column) & monthcell::kOtherMonth))
                y1 = top.bottom;
            if (GetCellState((m_nWeekRows - 1) * columns + column) & monthcell::kOtherMonth) {
                // The first column outside the month in the last row keeps its full line, since
                // that line closes the cell of the month's last day. Columns after it stop at the
                // top of the last row.
                if (closed)
                    y2 = bottom.top;
                closed = true;
            }
        }
        // Column 0 needs no line of its own when the frame already stands there; with a
        // week-number column, the line separates the two.
        if (column > 0 || WeekNumbersOnPage())
            DrawPrintLine(dc, top.left, y1, top.left, y2, m_nItemLineWidth, kPrintBlack);
    }
}

void CMonthTablePrint::PrintItems(HDC dc, CPrintInfoVL& info)
{
    const int saved = SaveDC(dc);
    SelectObject(dc, GetDefaultFont());
    for (int i = 0; i < GetVisualItemCount(); ++i) {
        CBaseVisualItem* item = GetVisualItem(i);
        // The calendar test comes first because the cast below relies on it. Items without a place
        // or with no height have nothing to draw.
        if (!item->IsCalendarItem() || item->HasState(visualstate::kHidden | visualstate::kNotPlaced) ||
            item->top == item->bottom)
            continue;
        RECT rect = PageRect(*item);
        // A split month cuts its items at the page's edge.
        if (m_nLayout == 1) {
            // The grid is laid out with all columns, so an item over columns 2 to 5 of a 4 and 3
            // split appears on both pages, cut at the inner edge of each. An item wholly on the
            // other half ends up with no width and is skipped.
            if (m_bLeftHalf)
                rect.right = std::min(rect.right, m_rcGrid.right);
            else
                rect.left = std::max(rect.left, m_rcGrid.left + (WeekNumbersOnPage() ? m_nWeekNumberWidth : 0));
            if (rect.right <= rect.left)
                continue;
        }
        PrintItem(dc, *static_cast<CCalendarVisualItem*>(item), rect, info);
    }
    RestoreDC(dc, saved);
}

// Draws one item box and its text. The rectangle arrives in paper coordinates, with top greater
// than bottom, so moving down means subtracting.
void CMonthTablePrint::PrintItem(HDC dc, CCalendarVisualItem& item, RECT rect, CPrintInfoVL& info)
{
    BOOL hasColor = FALSE;
    COLORREF text = kPrintBlack, fill = kPrintWhite, border = kPrintBlack, gradient1 = 0, gradient2 = 0;
    GetItemColors(dc, &item, hasColor, text, fill, border, gradient1, gradient2);
    const int mode = info.m_nColorMode;
    MapPrintItemColors(mode, hasColor, text, fill, border);
    const RECT box{rect.left + kItemInset, rect.top - kItemInset, rect.right - kItemInset, rect.bottom + kItemInset};
    // The insets take 6 units from each dimension, so an item 6 units high or less leaves no box.
    if (box.right <= box.left || box.top <= box.bottom)
        return;
    const bool allDay = item.HasFlags(rowflag::kAllDay);
    // In black and white only all-day items get a box, and only with the all-day frames setting
    // on; the other modes box every item.
    if (mode != printcolor::kBlackAndWhite || (allDay && m_bAllDayFrames))
        DrawFrameRect(dc, box, m_nItemLineWidth, border, fill);
    RECT textRect{box.left + m_layoutValues[1], box.top - kItemInset, box.right - m_layoutValues[2],
                  box.bottom + kItemInset};
    const int saved = SaveDC(dc);
    if (HFONT font = GetItemFont(&item, FALSE))
        SelectObject(dc, font);
    SetTextColor(dc, text);
    CString caption = item.BuildCaption(m_bShowStartTime, m_bShowEndTime, m_bShowLocation,
                                        item.HasFlags(rowflag::kContinuesEarlier),
                                        item.HasFlags(rowflag::kContinuesLater));
    const bool notes = m_bShowNotes && item.HasFlags(rowflag::kHasNotes) && !item.GetNotesText().IsEmpty();
    // An item exactly one line high takes the single-line path, even with wrapping on, as there is
    // no room for a second line.
    if (m_bWrappedText && rect.top - rect.bottom != m_nLineHeight) {
        const int used = DrawTextWrapped(dc, caption, textRect, printtext::kWrap | printtext::kEllipsis);
        if (notes) {
            if (HFONT small = GetItemFontEx(&item, FALSE))
                SelectObject(dc, small);
            // The notes start below the caption, by the height the caption really used, and get
            // the space that is left.
            DrawTextWrapped(dc, item.GetNotesText(), RECT{textRect.left, textRect.top - used, textRect.right, textRect.bottom},
                            printtext::kWrap | printtext::kEllipsis);
        }
    } else {
        // There is no room for the notes on a single line, so the dots show that the item has
        // some.
        if (m_bWrappedText && notes)
            caption += u"...";
        UINT flags = printtext::kVCenter | printtext::kEllipsis;
        // A caption is centred only if it fits completely; a wider one keeps the normal alignment
        // and is shortened with an ellipsis.
        if (allDay && item.m_kind == itemkind::kEvent && m_bCentreAllDayCaptions &&
            PrintTextWidth(dc, caption) <= textRect.right - textRect.left)
            flags |= printtext::kCenter;
        DrawTextLine(dc, caption, textRect, flags);
    }
    RestoreDC(dc, saved);
}

// Both lists are cleared before the setting is checked, so they never keep marks from an earlier
// page. Entries at the same index belong together.
void CMonthTablePrint::PrintMarks(HDC dc, CPrintInfoVL& info)
{
    m_markedCells.clear();
    m_markRects.clear();
    if (info.m_nOverflowArrows == 0)
        return;
    for (int cell = 0; cell < m_cellCount; ++cell) {
        const BYTE state = GetCellState(cell);
        if (!IsCellOnPage(cell) || !(state & monthcell::kMoreItems))
            continue;
        if (!m_bWeekMode && (state & monthcell::kOtherMonth))
            continue;
        const RECT rect = GetPageCellRect(cell);
        // A box 40 wide and 20 high, 5 units in from the cell's lower right corner; the larger y
        // value is its top.
        const RECT mark{rect.right - 45, rect.bottom + 25, rect.right - 5, rect.bottom + 5};
        DrawArrowTriangle(dc, mark, TRUE);
        m_markedCells.push_back(cell);
        m_markRects.push_back(mark);
    }
}
