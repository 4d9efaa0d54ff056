/*
 * Arranges the days of a month, or of a chosen number of weeks, in a grid and converts between
 * dates, cells and pixels. The settings build the maps between weekdays and columns; ShowDate then
 * fixes the first date, which starts a week, and the number of rows, and sizes the cells from
 * both. Date lookups, drawing rectangles, hit tests and keys work from that shared state, so after
 * the columns or rows change ShowDate has to run before cell numbers mean anything. Keys and the
 * wheel that leave the grid ask the surrounding view for another period.
 */
#include "ui/calendar/CMonthTable.h"
#include "ui/calendar/CMonthViewWnd.h"

#include "core/dates/DateTimeUtils.h"
#include "core/log/CoreOptions.h"
#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/GdiText.h"
#include "items/ItemDates.h"
#include "items/ItemFlags.h"
#include "items/views/CBaseVisualItem.h"
#include "items/views/CReloadItemsParamsNEW.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/WindowPaint.h"
#include "ui/common/FontSettings.h"
#include "ui/tables/TableSettings.h"
#include "platform/window/WindowMessages.h"
#include "ui/views/CBaseViewCalendar.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kMonthSection = 73; // "Calendar\Month"
// Equal to WHEEL_DELTA, the amount Windows reports for one notch of an ordinary wheel.
constexpr int kWheelNotch = 120;

bool IsValidDate(const COleDateTime& date)
{
    return date.GetStatus() == COleDateTime::valid;
}

// Whole days from one date to another, counted after adding half a second.
int DaysBetween(const COleDateTime& from, const COleDateTime& to)
{
    return int((to - from).GetDays());
}

} // namespace

CMonthTable::CMonthTable()
{
    m_nTableType = tabletype::kMonth;
    m_nViewKind = kMonthSection;
    const COleDateTime today = GetCurrentDate();
    m_firstDate = today;
    m_displayedMonth = today;
    m_nFocusCell = 0;
    // Fills the column maps with a whole week in month mode and writes nothing to the profile. The
    // cells themselves are made by ShowDate.
    ApplyWeekSettings(TRUE, TRUE, FALSE, 5, FALSE);
}

void CMonthTable::ApplyWeekSettings(BOOL showWorkDays, BOOL showNonWorkDays, BOOL weekMode, int weekRows, BOOL save)
{
    m_bWeekMode = weekMode;
    m_nWeekRows = std::clamp(weekRows, 1, 10);
    // Two equal flags, both on or both off, mean no filter.
    m_nDayFilter = showWorkDays == showNonWorkDays ? dayfilter::kAllDays
                   : showWorkDays                  ? dayfilter::kWorkDays
                                                   : dayfilter::kNonWorkDays;
    const DWORD workDays = GetCoreOptions()->workDays; // bit 0 Sunday ... bit 6 Saturday
    const int firstDay = GetFirstDayOfWeekSetting();    // 0 Monday ... 6 Sunday
    // Runs at most twice: when no weekday passes the filter, the second pass takes the whole week
    // and ends with seven columns.
    for (;;) {
        m_dayOfColumn.fill(-1);
        m_columnOfDay.fill(-1);
        m_nColumnCount = 0;
        for (int offset = 0; offset < 7; ++offset) {
            // Converts the Monday-based setting to the Sunday-based bit number. Monday first (0)
            // gives 1 for offset 0; Sunday first (6) gives 7 % 7 = 0.
            const int weekday = (firstDay + offset + 1) % 7; // 0 Sunday ... 6 Saturday
            const bool work = (workDays & (1u << weekday)) != 0;
            if (m_nDayFilter == dayfilter::kAllDays || (m_nDayFilter == dayfilter::kWorkDays) == work) {
                // The two maps are inverse to each other, with -1 for what is not shown. With
                // Monday first and only Saturday and Sunday shown, columns 0 and 1 hold offsets 5
                // and 6, and the offsets 0 to 4 have no column.
                m_dayOfColumn[size_t(m_nColumnCount)] = offset;
                m_columnOfDay[size_t(offset)] = m_nColumnCount++;
            }
        }
        if (m_nColumnCount > 0)
            break;
        m_nDayFilter = dayfilter::kAllDays; // a filter that leaves no day shows the whole week
    }
    if (save) {
        const CString section = SectionName();
        // The flags are written from the filter in force, not from the arguments, so a filter that
        // fell back to the whole week is stored as both flags on.
        WriteProfileInt(section, u"VWD", m_nDayFilter != dayfilter::kNonWorkDays);
        WriteProfileInt(section, u"VWE", m_nDayFilter != dayfilter::kWorkDays);
        WriteProfileInt(section, u"SM", m_bWeekMode);
        WriteProfileInt(section, u"SW", m_nWeekRows);
    }
}

void CMonthTable::LoadSettings(int loadColumns)
{
    CBaseTableCalendar::LoadSettings(loadColumns);
    const CString section = SectionName();
    const BOOL weekMode = GetProfileInt(section, u"SM", 0) != 0;
    // The stored row count matters in week mode. In month mode ShowDate derives the rows from the
    // month, so the current value stays until then.
    const int weekRows = weekMode ? int(GetProfileInt(section, u"SW", 5)) : m_nWeekRows;
    const BOOL workDays = GetProfileInt(section, u"VWD", 1) != 0;
    const BOOL nonWorkDays = GetProfileInt(section, u"VWE", 1) != 0;
    m_bWeekNumbers = GetProfileInt(section, u"SWN", 1) != 0;
    m_bShadeNonWorkDays = GetProfileInt(section, u"SWD", 0) != 0;
    m_bShadeAlternateMonths = GetProfileInt(section, u"SAM", 1) != 0;
    // Shading of alternate months rules out the divider lines, whatever "MD" says.
    m_bMonthDividers = m_bShadeAlternateMonths ? FALSE : GetProfileInt(section, u"MD", 1) != 0;
    m_bOtherMonthNumbers = GetProfileInt(section, u"OMC", 1) != 0;
    m_bBoldDayNumbers = GetProfileInt(section, u"BCD", 0) != 0;
    m_bLeftDayNumbers = GetProfileInt(u"Common", u"LCD", 1) != 0;
    m_bWrappedText = GetProfileInt(section, u"WT", 0) != 0;
    // Passes FALSE so that values just read are not written back.
    ApplyWeekSettings(workDays, nonWorkDays, weekMode, weekRows, FALSE);
}

void CMonthTable::OnOptionsChanged(const CReloadItemsParamsNEW* request)
{
    CBaseTableCalendar::OnOptionsChanged(request);
    // Lays the grid out again around the requested focus date; a null request or an invalid date
    // leaves the cells as they are.
    if (request && IsValidDate(request->m_focusDate))
        ShowDate(request->m_focusDate, FALSE);
}

COleDateTime CMonthTable::FirstOfMonth(const COleDateTime& date)
{
    return COleDateTime(date.GetYear(), date.GetMonth(), 1, 0, 0, 0);
}

COleDateTime CMonthTable::GetPeriodStartDate(const COleDateTime& date)
{
    // The date is raised to the start of the supported range before the start of its week is
    // looked up.
    return GetWeekStart(GetDatePart(std::max(date, itemdates::RangeStart())));
}

COleDateTime CMonthTable::ClampDateToView(const COleDateTime& date)
{
    if (date < m_firstDate)
        return m_firstDate;
    // In month mode the rows are counted from the displayed month, so that month must be set
    // before a date is clamped. Five rows end 5 * 7 - 1 = 34 days after the first date.
    const int rows = m_bWeekMode ? m_nWeekRows : CountWeeksInMonth(m_displayedMonth);
    const COleDateTime last = m_firstDate + COleDateTimeSpan(rows * 7 - 1, 0, 0, 0);
    return date > last ? last : date;
}

// Rebuilds the grid around a date. The steps depend on each other: the first date gives the
// displayed month, the month gives the rows, and the rows give the cells, their flags and at last
// the focus. An invalid date changes nothing.
void CMonthTable::ShowDate(const COleDateTime& requested, BOOL keepRow)
{
    if (!IsValidDate(requested))
        return;
    const COleDateTime today = GetCurrentDate();
    COleDateTime date = GetDatePart(requested);
    COleDateTime first = m_bWeekMode ? date : CMonthTable::FirstOfMonth(date);
    if (m_bWeekMode && keepRow && m_nContextRows > 0) {
        // Leaves some rows above the date, but never so many that its own row falls out. With five
        // rows, a context of 2 starts 14 days earlier; a context of 8 is cut to 4 and puts the
        // date in the last row.
        const int row = std::min(m_nContextRows, m_nWeekRows - 1);
        if (row > 0)
            first -= COleDateTimeSpan(row * 7, 0, 0, 0);
    }
    m_displayedMonth = first;
    m_firstDate = GetPeriodStartDate(first);
    if (!m_bWeekMode) {
        COleDateTime nextMonth = m_firstDate;
        // Steps to the first day of the month after the first shown date. If that reaches the end
        // of the range, as for a request in January 4001, the grid goes back to December 4000.
        AddMonthsClampDay(nextMonth, 1, 1);
        if (nextMonth >= itemdates::RangeEnd())
            m_firstDate = GetPeriodStartDate(COleDateTime(4000, 12, 1, 0, 0, 0));
    } else if (m_firstDate + COleDateTimeSpan(m_nWeekRows * 7, 0, 0, 0) > itemdates::RangeEnd()) {
        // The last row holds 4000-12-31, whatever weekday the year 4001 would start on.
        m_firstDate = GetPeriodStartDate(itemdates::RangeEnd() - COleDateTimeSpan(1, 0, 0, 0)) -
                      COleDateTimeSpan((m_nWeekRows - 1) * 7, 0, 0, 0);
    }
    // The month shown: the first shown date's, or in month mode the month that starts in the grid.
    m_displayedMonth = m_firstDate;
    if (!m_bWeekMode) {
        // A grid that doesn't start on the 1st begins with the tail of the month before. Adding 31
        // - day + 1 days lands early in the next month: 29 April + 3 is 2 May, and 26 February + 6
        // is 4 March in a common year. Its first day is then the month shown.
        if (m_displayedMonth.GetDay() != 1)
            m_displayedMonth = CMonthTable::FirstOfMonth(m_displayedMonth + COleDateTimeSpan(31 - m_displayedMonth.GetDay() + 1, 0, 0, 0));
        m_nWeekRows = CountWeeksInMonth(m_displayedMonth);
    }
    COleDateTime focus = ClampDateToView(date);

    const int cells = m_nColumnCount * m_nWeekRows;
    // Assigning, not resizing, also clears the flags of the previous period.
    m_cellStates.assign(size_t(cells), 0);
    m_cellCount = cells;
    CalcWeekNumbers();
    for (int day = 0; day < m_nWeekRows * 7; ++day) {
        const int cell = CellOfDay(day);
        if (cell < 0)
            continue;
        const COleDateTime shown = m_firstDate + COleDateTimeSpan(day, 0, 0, 0);
        // In week mode the months alternate by parity, counted from today's month: with today in
        // May, April and June are flagged and July is not. In month mode the days outside the
        // displayed month are flagged.
        const bool other = m_bWeekMode ? (shown.GetMonth() % 2) != (today.GetMonth() % 2)
                                       : shown.GetMonth() != m_displayedMonth.GetMonth() ||
                                             shown.GetYear() != m_displayedMonth.GetYear();
        if (other)
            m_cellStates[size_t(cell)] |= monthcell::kOtherMonth;
    }

    // Under a filter the focus moves to a shown day.
    if (m_nDayFilter != dayfilter::kAllDays) {
        auto shownDay = [this](const COleDateTime& d) { return m_columnOfDay[size_t(DaysBetween(m_firstDate, d) % 7)] >= 0; };
        // Looks forward for a shown day, then back if that would leave the row or the month in
        // month mode. With Monday to Friday shown and Monday first, Saturday 10 May 2025 moves
        // back to Friday 9 May in month mode but on to Monday 12 May in week mode.
        if (!shownDay(focus)) {
            COleDateTime forward = focus;
            int steps = 0;
            do {
                forward += COleDateTimeSpan(1, 0, 0, 0);
            } while (!shownDay(forward) && ++steps < 7);
            const bool sameRow = DaysBetween(m_firstDate, forward) / 7 == DaysBetween(m_firstDate, focus) / 7;
            if (m_bWeekMode || (forward.GetMonth() == focus.GetMonth() && sameRow)) {
                focus = forward;
            } else {
                steps = 0;
                do {
                    focus -= COleDateTimeSpan(1, 0, 0, 0);
                } while (!shownDay(focus) && ++steps < 7);
            }
        }
    }
    const int day = DaysBetween(m_firstDate, focus);
    int cell = m_nDayFilter == dayfilter::kAllDays ? day : CellOfDay(std::max(0, day));
    // The double remainder brings the index into 0 to cells - 1 for negative values too: with 25
    // cells, -1 becomes 24 and 25 becomes 0.
    cell = cells > 0 ? ((cell % cells) + cells) % cells : 0;
    SetFocusIndex(cell);
    // The anchor goes to the focus cell, so the selection starts again as a single cell.
    m_nAnchorCell = m_nFocusCell;
    SetCellSelection(m_nAnchorCell, m_nFocusCell, FALSE);
    m_nTodayCell = ComputeTodayCell();
}

int CMonthTable::CellOfDay(int day) const
{
    // Returns -1 for a day before the grid or a weekday without a column. With Monday to Friday
    // shown and Monday first, day 9 is a Wednesday in row 1, cell 1 * 5 + 2 = 7, while day 12 is a
    // Saturday and gives -1.
    if (day < 0)
        return -1;
    const int column = m_columnOfDay[size_t(day % 7)];
    return column < 0 ? -1 : (day / 7) * m_nColumnCount + column;
}

int CMonthTable::ComputeTodayCell()
{
    const int day = DaysBetween(m_firstDate, GetCurrentDate());
    if (day < 0 || day >= m_nWeekRows * 7)
        return -1;
    return CellOfDay(day);
}

void CMonthTable::UpdateToday()
{
    // Repaints only when today has moved to another cell, as after midnight, but updates the ended
    // items on each call because items end during the day too.
    const int today = ComputeTodayCell();
    if (today != m_nTodayCell) {
        m_nTodayCell = today;
        if (m_hWnd) {
            ::InvalidateRect(m_hWnd, nullptr, TRUE);
            ::UpdateWindow(m_hWnd);
        }
    }
    MarkEndedItems();
}

void CMonthTable::CalcWeekNumbers()
{
    const CCoreOptions& options = *GetCoreOptions();
    m_weekNumbers.assign(size_t(m_nWeekRows), 0);
    for (int row = 0; row < m_nWeekRows; ++row) {
        // Day 6 + 7 * row is the last day of the row; the start of its week is the date whose week
        // number is asked for.
        const COleDateTime last = GetWeekStart(m_firstDate + COleDateTimeSpan(6 + 7 * row, 0, 0, 0));
        m_weekNumbers[size_t(row)] = BYTE(GetWeekNumber(GetFirstWeekRuleSetting(), GetFirstDayOfWeekSetting(),
                                                        options.firstMonthOfYear, last));
    }
}

COleDateTime CMonthTable::GetDayDate(int cell)
{
    if (cell < 0 || m_nColumnCount <= 0)
        return m_firstDate;
    // The reverse of CellOfDay: with five columns from Monday, cell 7 is row 1, column 2, thus 7 +
    // 2 = 9 days after the first date.
    const int offset = m_dayOfColumn[size_t(cell % m_nColumnCount)];
    return m_firstDate + COleDateTimeSpan((cell / m_nColumnCount) * 7 + std::max(0, offset), 0, 0, 0);
}

COleDateTimeSpan CMonthTable::GetCellSpan(int from, int to)
{
    if (from == to)
        return COleDateTimeSpan(1, 0, 0, 0);
    const int columns = std::max(1, m_nColumnCount);
    // Counts calendar days with both ends included, hidden days too. With Monday to Friday shown,
    // cell 4 (Friday) to cell 5 (Monday) gives 7 + 0 - 4 = 3, plus 1 makes 4; the other way round
    // gives -4.
    long days = long(to / columns - from / columns) * 7 + m_dayOfColumn[size_t(to % columns)] -
                m_dayOfColumn[size_t(from % columns)];
    days += from < to ? 1 : -1;
    if (days > 3615897 || days < -3615897) {
        COleDateTimeSpan invalid;
        invalid.SetStatus(COleDateTimeSpan::invalid);
        return invalid;
    }
    return COleDateTimeSpan(days, 0, 0, 0);
}

int CMonthTable::GetDayCount()
{
    return m_nDayFilter != dayfilter::kAllDays ? m_nWeekRows * 7 : m_cellCount;
}

// The result is a day offset from the first date. Under a filter it counts hidden days as well, so
// it needs CellOfDay to become a cell.
int CMonthTable::GetCellOfDate(const COleDateTime& date, BOOL* atMidnight, BOOL* clipped)
{
    BOOL midnight = date.GetHour() == 0 && date.GetMinute() == 0;
    BOOL cut = FALSE;
    int result = 0;
    const int count = GetDayCount();
    // Must come before the day count: a date less than a day before the grid would be counted as 0
    // whole days and pass for the first one.
    if (date < m_firstDate) {
        cut = TRUE;
    } else if (const int n = DaysBetween(m_firstDate, date); n < count) {
        // Beyond the grid the last day is returned and marked as clipped, except for the midnight
        // that ends it. In 35 days that midnight gives 34 with no midnight mark when the whole
        // week is shown, and 35 with the mark kept under a filter.
        result = n;
    } else if (n > count || !midnight) {
        cut = TRUE;
        result = count - 1;
    } else if (m_nDayFilter == dayfilter::kAllDays) {
        // The midnight that ends the last shown day belongs to that day.
        midnight = FALSE;
        result = count - 1;
    } else {
        result = count;
    }
    if (atMidnight)
        *atMidnight = midnight;
    if (clipped)
        *clipped = cut;
    return result;
}

// ---- Metrics ----

void CMonthTable::CreateFonts(HDC dc, const CString& section)
{
    CBaseTableCalendar::CreateFonts(dc, section);
    LOGFONTW font;
    LoadLogFontSetting(font, section, u"Font", DefaultTableFontPoints(IsPrintTable() != FALSE, m_nViewKind), FW_NORMAL);
    // The week numbers take the items' size: a point smaller, they were hard to find.
    const int points = std::max(6, std::abs(int(font.lfHeight)));
    // On a page in 0.1 mm a point is 254 / 72 units; elsewhere the context's pixels.
    const int dpi = dc && GetMapMode(dc) == MM_LOMETRIC ? 254 : dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    // The height changes from points to device units, negative to mean the character height. Nine
    // points give -12 at 96 DPI and -32 on a page in 0.1 mm.
    font.lfHeight = -MulDiv(points, dpi > 0 ? dpi : 96, 72);
    font.lfWeight = FW_NORMAL;
    // The font object must let go of its old handle before it can take a new one, as the fonts are
    // made again after changes.
    m_fontWeekNumber.DeleteObject();
    m_fontWeekNumber.CreateFontIndirect(&font);
}

void CMonthTable::CalcRowMetrics(HDC dc)
{
    CBaseTableCalendar::CalcRowMetrics(dc);
    // Without a device context there is no text to measure, and the sizes below keep their values.
    if (!dc)
        return;
    const int saved = SaveDC(dc);
    if (m_fontBold.m_hObject)
        SelectObject(dc, m_fontBold);
    m_nWidestDayName = 0;
    for (int day = 0; day < 7; ++day) { // the seven weekday names, 1 to 7 January 2024
        const CString name = COleDateTime(2024, 1, 1 + day, 0, 0, 0).Format(u"%A");
        SIZE size{0, 0};
        GetTextExtentPoint32W(dc, name.GetString(), name.GetLength(), &size);
        m_nWidestDayName = std::max(m_nWidestDayName, int(size.cx));
    }
    // Read while the bold font is still selected, so the header height suits the bold day names.
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    m_nHeaderHeight = int(metrics.tmHeight) + 6;
    m_nBandHeight = m_nFontHeight + 3;
    m_nLineHeight = m_nRowHeight + m_layoutValues[3];
    if (m_fontWeekNumber.m_hObject)
        SelectObject(dc, m_fontWeekNumber);
    SIZE digits{0, 0};
    GetTextExtentPoint32W(dc, u"00", 2, &digits);
    m_nWeekNumberWidth = int(digits.cx) + 4;
    RestoreDC(dc, saved);
}

// ---- Geometry ----

void CMonthTable::SetMetrics(int headerHeight, int bandHeight, int lineHeight, int weekNumberWidth)
{
    // Sets the sizes without measuring; a later CalcRowMetrics with a device context replaces
    // them.
    m_nHeaderHeight = headerHeight;
    m_nBandHeight = bandHeight;
    m_nLineHeight = lineHeight;
    m_nWeekNumberWidth = weekNumberWidth;
}

void CMonthTable::GetContentRect(RECT& rect)
{
    CBaseTableCalendar::GetContentRect(rect);
    rect.left += 3;
    rect.right -= 3;
    rect.bottom -= 3;
}

CMonthTable::Grid CMonthTable::GetGrid()
{
    Grid grid{};
    GetContentRect(grid.drawing);
    grid.left = grid.drawing.left + (m_bWeekNumbers ? m_nWeekNumberWidth : 0);
    grid.top = grid.drawing.top + m_nHeaderHeight - 1;
    // Widths are rounded down. For a drawing area from 0 to 703 with 20 pixels of week numbers,
    // seven columns get 683 / 7 = 97 each, and GetCellRect gives the remaining pixels to the last
    // one. The minimum of 1 keeps HitTestCell from dividing by zero in a tiny window.
    grid.cellWidth = std::max(1, int((grid.drawing.right - grid.left) / std::max(1, m_nColumnCount)));
    grid.rowHeight = std::max(1, int((grid.drawing.bottom - grid.top) / std::max(1, m_nWeekRows)));
    return grid;
}

void CMonthTable::GetCellRect(int cell, RECT& rect, int part)
{
    const Grid grid = GetGrid();
    const int columns = std::max(1, m_nColumnCount);
    const int row = cell / columns, column = cell % columns;
    rect.left = grid.left + column * grid.cellWidth;
    rect.top = grid.top + row * grid.rowHeight;
    rect.right = column == columns - 1 ? grid.drawing.right - 1 : rect.left + grid.cellWidth;
    rect.bottom = row == m_nWeekRows - 1 ? grid.drawing.bottom - 1 : rect.top + grid.rowHeight;
    // Part 4 is the area for the items, below the band with the day number.
    if (part == 4) {
        rect.left += 1;
        rect.top = grid.drawing.top + m_nHeaderHeight + row * grid.rowHeight + m_nBandHeight;
    }
}

int CMonthTable::HitTestCell(CPoint point, BOOL* outside)
{
    const Grid grid = GetGrid();
    // Points beyond the grid count for the nearest cell. With the widths of the example in
    // GetGrid, x = 700 gives 680 / 97 = 7, which is cut to the last column, 6.
    const int column = std::min(std::max(0, int(point.x - grid.left)) / grid.cellWidth, m_nColumnCount - 1);
    const int row = std::min(std::max(0, int(point.y - grid.top)) / grid.rowHeight, m_nWeekRows - 1);
    if (outside)
        *outside = FALSE;
    return row * m_nColumnCount + column;
}

void CMonthTable::GetWeekNumberRect(int row, RECT& rect)
{
    rect = RECT{0, 0, 0, 0};
    if (!m_bWeekNumbers)
        return;
    const Grid grid = GetGrid();
    rect.left = grid.drawing.left + 1;
    rect.right = grid.drawing.left + m_nWeekNumberWidth;
    rect.top = grid.drawing.top + m_nHeaderHeight + row * grid.rowHeight;
    rect.bottom = row == m_nWeekRows - 1 ? grid.drawing.bottom - 1 : rect.top + grid.rowHeight - 1;
}

void CMonthTable::GetMoreItemsRect(int cell, RECT& rect)
{
    RECT area;
    GetCellRect(cell, area, 4);
    // The strip below the last item the layout leaves free is 10 pixels tall (scaled): the mark fills
    // it, its triangle as wide as a capital letter of the items' text is tall and more.
    const int dpi = GetScreenDpiY();
    rect.right = area.right - 1;
    rect.bottom = area.bottom - 1;
    // The left and top edges are measured back from the corner. At 96 DPI with a font height of
    // 14, the mark is 21 pixels wide and 10 high.
    rect.left = rect.right - std::max(MulDiv(18, dpi, 96), m_nFontHeight * 3 / 2);
    rect.top = rect.bottom - MulDiv(10, dpi, 96);
}

int CMonthTable::HitTest(CPoint point, int* index)
{
    // The regions are tested in order of precedence: header, week numbers, the mark for more
    // items, items, then the bare cell. The index is left unwritten when the answer is kNothing.
    if (point.y < m_nHeaderHeight)
        return calhit::kNothing;
    const int cell = HitTestCell(point, nullptr);
    if (m_bWeekNumbers && point.x < m_nWeekNumberWidth) {
        *index = cell;
        return calhit::kWeekNumbers;
    }
    if (GetCellState(cell) & monthcell::kMoreItems) {
        RECT mark;
        GetMoreItemsRect(cell, mark);
        if (::PtInRect(&mark, point)) {
            *index = cell;
            return calhit::kMoreItems;
        }
    }
    const int item = HitTestItem(point);
    // With a selection and Ctrl or Shift held, a point on no item counts as nothing and an item
    // offers no edges, so the click acts on the selection.
    const bool extend = GetSelectedCount() > 0 && (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_SHIFT) < 0);
    if (item < 0) {
        if (extend)
            return calhit::kNothing;
        *index = cell;
        RECT area;
        GetCellRect(cell, area, 4);
        return point.y < area.top ? calhit::kCellHeading : calhit::kCell;
    }
    *index = item;
    if (extend)
        return calhit::kItem;
    // The outer 7 pixels of an all-day event are its edges, unless its folder is read-only. An end
    // that continues beyond the drawn piece is not the event's real end, so there the whole item
    // is hit.
    const CBaseVisualItem* drawn = GetVisualItem(item);
    if (drawn && !drawn->HasFlags(rowflag::kReadOnlyFolder) && drawn->HasFlags(rowflag::kAllDay) &&
        drawn->m_kind == itemkind::kEvent) {
        const RECT& r = *drawn;
        if (point.x <= r.left + 7)
            return drawn->HasFlags(rowflag::kContinuesEarlier) ? calhit::kItem : calhit::kLeftEdge;
        if (point.x >= r.right - 7)
            return drawn->HasFlags(rowflag::kContinuesLater) ? calhit::kItem : calhit::kRightEdge;
    }
    return calhit::kItem;
}

int CMonthTable::GetContextMenuId(CPoint point)
{
    // The point -1, -1 stands for a menu opened from the keyboard; it has no position to test.
    if (point.x != -1 || point.y != -1) {
        int index = -1;
        const int code = HitTest(point, &index);
        if (point.y < m_nHeaderHeight || code == calhit::kWeekNumbers)
            return -1;
    }
    return CBaseTableCalendar::GetContextMenuId(point);
}

// ---- Keys ----

void CMonthTable::MoveFocusTo(int cell)
{
    if (cell == m_nFocusCell)
        return;
    if (m_nDayFilter != dayfilter::kAllDays)
        cell = std::clamp(cell, 0, std::max(0, m_cellCount - 1));
    SetFocusIndex(cell);
    // While Shift is held the anchor stays, so the selection stretches from it to the new focus
    // cell.
    if (GetKeyState(VK_SHIFT) >= 0)
        m_nAnchorCell = m_nFocusCell;
    SetCellSelection(m_nAnchorCell, m_nFocusCell, TRUE);
}

void CMonthTable::MoveFocusByKey(UINT key)
{
    const int columns = std::max(1, m_nColumnCount);
    const int focus = std::max(0, m_nFocusCell);
    const int row = focus / columns;
    int cell;
    // With seven columns and the focus on cell 9, End gives 13, Home 7, Up 2 and Down 16.
    switch (key) {
    case VK_END: cell = columns * (row + 1) - 1; break;
    case VK_HOME: cell = columns * row; break;
    case VK_LEFT: cell = focus - 1; break;
    case VK_UP: cell = focus - columns; break;
    case VK_RIGHT: cell = focus + 1; break;
    case VK_DOWN: cell = focus + columns; break;
    default: return;
    }
    if (cell >= 0 && cell < m_cellCount) {
        // The focus passes from the items to the cells, so the selected and focused marks of the
        // items are cleared first.
        ModifyAllItemFlags(0, visualstate::kSelected | visualstate::kFocused, TRUE);
        m_nFocusIndex = -1;
        MoveFocusTo(cell);
        return;
    }
    const int lastRow = (m_cellCount - 1) / columns;
    // A move out of the grid is reported as Page Down or Page Up, so the view changes the period.
    NotifyKeyDown(cell >= m_cellCount ? VK_NEXT : VK_PRIOR, m_bWeekMode ? UINT(-1) : 0);
    if (cell >= m_cellCount)
        m_nFocusCell = m_bWeekMode ? (key == VK_DOWN ? focus : lastRow * columns) : focus % columns;
    else
        m_nFocusCell = m_bWeekMode ? (key == VK_UP ? focus : columns - 1) : lastRow * columns + focus % columns;
    // Months differ in their number of weeks, so the chosen cell is fitted to the cell count.
    m_nFocusCell = std::clamp(m_nFocusCell, 0, std::max(0, m_cellCount - 1));
    m_nAnchorCell = m_nFocusCell;
    SetCellSelection(m_nAnchorCell, m_nFocusCell, TRUE);
}

void CMonthTable::GetTitle(CString& title)
{
    if (!m_bWeekMode) {
        title = m_displayedMonth.Format(u"%B %Y");
        return;
    }
    const int last = std::max(0, m_cellCount - 1);
    int firstCell = 0, lastCell = last;
    // Ignores a few stray days at both ends. A whole-week grid of 35 cells from 28 April 2025
    // compares cell 6 (4 May) with cell 28 (26 May), so the title is May 2025 although April and
    // June days are visible.
    if (m_nWeekRows > 4 && m_cellCount >= 13) {
        firstCell = 6;
        lastCell = m_cellCount - 7;
    }
    const COleDateTime from = GetDayDate(firstCell), to = GetDayDate(lastCell);
    title = from.Format(u"%B %Y");
    if (from.GetMonth() != to.GetMonth() || from.GetYear() != to.GetYear())
        title += CString(u" - ") + to.Format(u"%B %Y");
}

// ---- Wheel ----

bool CMonthTable::OnWheel(int delta)
{
    auto* view = dynamic_cast<CBaseViewCalendar*>(GetViewWnd());
    if (!view)
        return false;
    // Smooth-scrolling touchpads send parts of a notch: they add up, and only a whole notch pages.
    m_wheelRest += delta;
    // The remainder keeps its sign for the next message: three parts of 50 page back once and
    // leave 30, and -250 pages forward twice and leaves -10.
    while (m_wheelRest >= kWheelNotch) {
        m_wheelRest -= kWheelNotch;
        view->ShowPreviousPeriod(TRUE);
    }
    while (m_wheelRest <= -kWheelNotch) {
        m_wheelRest += kWheelNotch;
        view->ShowNextPeriod(TRUE);
    }
    return true;
}

LRESULT CMonthTable::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MOUSEWHEEL) {
        const CPoint screen(lParam);
        // Wheel messages carry screen coordinates and may arrive while the pointer is over another
        // window; they are then consumed without paging.
        if (WindowFromPoint(screen) != m_hWnd)
            return 0;
        // The cast restores the sign of the delta, as HIWORD alone gives 65416 for -120.
        if (OnWheel(int16_t(HIWORD(wParam))))
            return 0;
    }
    return CBaseTableCalendar::WindowProc(message, wParam, lParam);
}
