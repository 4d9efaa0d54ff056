// CMonthTable: the calendar table of the month view, a grid of week rows by weekday columns under a
// row of weekday names, with an optional column of week numbers on the left. Month mode shows the
// weeks of one calendar month; week mode a fixed number (1 to 10) of weeks from any week. A filter
// may leave out the work days or the other days: those weekdays then have no column.
//
// Cells run row by row (cell = row x columns + column); a cell's date is the first shown date +
// row x 7 + the day offset of its column. This file's class owns the grid: its columns, its place in
// the calendar, its geometry, hit testing and keys, its metrics and fonts, and the placing of drawn
// items in the cells with their layout in lanes (CMonthTableItems.cpp) and the painting
// (CMonthTableDraw.cpp). With wrapped text ("WT") a day's items take the lines their captions need.
#pragma once

#include "ui/calendar/LibraryExport.h"
#include "ui/views/CBaseTableCalendar.h"

#include <array>
#include <vector>

// Cell-state bits of the month grid beside the base's 0x01 (selected).
namespace monthcell {
constexpr BYTE kSelected = 0x01;
constexpr BYTE kMoreItems = 0x02;  // the cell has items that did not fit
constexpr BYTE kOtherMonth = 0x04; // month mode: not the displayed month; week mode: by month parity
} // namespace monthcell

// The day filter: which weekdays get a column.
namespace dayfilter {
constexpr int kAllDays = 0;
constexpr int kWorkDays = 1;
constexpr int kNonWorkDays = 2;
} // namespace dayfilter

// The month grid's colours, from the flat theme's calendar colours.
struct QRVN_UICALENDAR_EXPORT MonthColors {
    COLORREF view = kNoColor, grid = kNoColor, header = kNoColor, headerText = kNoColor, todayHeader = kNoColor;
    COLORREF divider = kNoColor, nonWork = kNoColor, nonWorkText = kNoColor, otherMonth = kNoColor;
    COLORREF otherMonthText = kNoColor, otherMonthNonWork = kNoColor, otherMonthNonWorkText = kNoColor;
    COLORREF todayBorder = kNoColor, todayBackground = kNoColor, todayText = kNoColor, weekNumberAccent = kNoColor;
    COLORREF selected = kNoColor, selectedText = kNoColor, selectedToday = kNoColor, selectedTodayText = kNoColor;
};

class QRVN_UICALENDAR_EXPORT CMonthTable : public CBaseTableCalendar {
public:
    // The section "Calendar\Month" (view kind 73), today's month.
    CMonthTable();

    // ---- Columns and place ----

    // Stores week mode, the week rows (1..10) and the filter of the two switches, builds the columns
    // and, with save, writes "VWD", "VWE", "SM" and "SW".
    void ApplyWeekSettings(BOOL showWorkDays, BOOL showNonWorkDays, BOOL weekMode, int weekRows, BOOL save);
    // Shows the period of the date (its month, or in week mode its week on the row "SCS" asks when
    // keepRow is set), focuses the date's cell (the nearest shown day under a filter) and marks the
    // other months' cells. A date that is not valid shows nothing new.
    void ShowDate(const COleDateTime& date, BOOL keepRow);
    // The first day of the date's month, at 00:00.
    static COleDateTime FirstOfMonth(const COleDateTime& date);
    // The first shown date for a date in the period: the start of its week, within the calendar.
    COleDateTime GetPeriodStartDate(const COleDateTime& date);
    // The date brought into the shown days.
    COleDateTime ClampDateToView(const COleDateTime& date);
    // The cell (day index under a filter) of a date; atMidnight when its time is 00:00, clipped when
    // it lies outside the shown days.
    int GetCellOfDate(const COleDateTime& date, BOOL* atMidnight, BOOL* clipped);
    // Week numbers of the rows, of the last day of each row's week.
    void CalcWeekNumbers();
    const std::vector<BYTE>& GetWeekNumbers() const { return m_weekNumbers; }
    const COleDateTime& GetDisplayedMonth() const { return m_displayedMonth; }
    int GetWeekRows() const { return m_nWeekRows; }
    int GetColumnCount() const { return m_nColumnCount; }
    int GetDayFilter() const { return m_nDayFilter; }
    int GetTodayCell() const { return m_nTodayCell; }
    BOOL IsWeekMode() const { return m_bWeekMode; }
    BOOL ShowsWeekNumbers() const { return m_bWeekNumbers; }
    BOOL ShowsMonthDividers() const { return m_bMonthDividers; }
    BOOL ShadesAlternateMonths() const { return m_bShadeAlternateMonths; }
    // The day offset (0..6 from the first day of the week) of a column, -1 beyond the columns.
    int DayOffsetOfColumn(int column) const { return column >= 0 && column < 7 ? m_dayOfColumn[size_t(column)] : -1; }
    BYTE GetCellState(int cell) const
    {
        return cell >= 0 && cell < int(m_cellStates.size()) ? m_cellStates[size_t(cell)] : BYTE(0);
    }
    void SetCellStateBits(int cell, BYTE bits)
    {
        if (cell >= 0 && cell < int(m_cellStates.size()))
            m_cellStates[size_t(cell)] |= bits;
    }

    // ---- Geometry ----

    // The measures from the fonts (CalcRowMetrics), or given: header, day-number band, item line and
    // week-number column, in pixels.
    void SetMetrics(int headerHeight, int bandHeight, int lineHeight, int weekNumberWidth);
    int GetHeaderHeight() override { return m_nHeaderHeight; }
    int GetBandHeight() const { return m_nBandHeight; }
    int GetLineHeight() const { return m_nLineHeight; }
    int GetWeekNumberWidth() const { return m_nWeekNumberWidth; }
    int GetWidestDayName() const { return m_nWidestDayName; }
    HFONT GetWeekNumberFont() const { return m_fontWeekNumber; }
    // The week-number cell of a row; empty without week numbers.
    void GetWeekNumberRect(int row, RECT& rect);
    // The more-items mark of a cell: 10 pixels tall at 96 DPI (scaled) and as wide as one and a half
    // lines of the items' text (18 pixels at least) in the bottom-right corner of the item area, moved up
    // and left by one pixel.
    void GetMoreItemsRect(int cell, RECT& rect);

    // ---- Items (CMonthTableItems.cpp) ----

    // Places a new drawn item in the cells of its dates: overdue tasks on today with "MOT", an end at
    // midnight leaving that day free, hidden weekdays skipped, bars cut into one piece a row with the
    // continuation flags, past pieces marked. FALSE (the item deleted) when no shown cell takes it.
    BOOL AddVisualItem(CBaseVisualItem* item) override;
    // Every item's horizontal extent, then the lanes: one line an item, bars through their cells; what
    // does not fit is not placed and its cells get the more-items mark.
    void Layout(HDC dc) override;
    // Sorted first when asked, laid out on the window's own context and repainted: what a load, a change
    // or a new size of the grid ends with.
    void Relayout(BOOL sortFirst) override;
    // The item's left from its start cell's item area, its right from its end cell's.
    void SetItemHorizontalExtent(CBaseVisualItem& item);

    // ---- Keys ----

    // Moves the focus to the cell; with Shift held the range from the anchor grows.
    void MoveFocusTo(int cell);

    // CBaseTableCalendar and CBaseTable.
    COleDateTime GetDayDate(int cell) override;
    COleDateTimeSpan GetCellSpan(int from, int to) override;
    int GetDayCount() override;
    void GetStartDate(COleDateTime& date) override { date = m_bWeekMode ? m_firstDate : m_displayedMonth; }
    int GetPeriodDays() override { return m_bWeekMode ? 7 : 31; }
    void GetFocusDate(COleDateTime& date) override { date = GetDayDate(m_nFocusCell); }
    int HitTest(CPoint point, int* index) override;
    int HitTestCell(CPoint point, BOOL* outside) override;
    void GetCellRect(int cell, RECT& rect, int part) override;
    int GetContextMenuId(CPoint point) override;
    void MoveFocusByKey(UINT key) override;
    void GetContentRect(RECT& rect) override;
    void LoadSettings(int loadColumns) override;
    // The table's fonts, then the week numbers' font: the section's font one point smaller (6 at least).
    void CreateFonts(HDC dc, const CString& section) override;
    // With the bold font: the widest weekday name and the header (text height + 6); the day-number band
    // (item font + 3), the item line (row height + bottom inset), the week-number column ("00" + 4).
    void CalcRowMetrics(HDC dc) override;
    // Header, marks, items, grid lines, week numbers, month dividers and cells, each kept out of the
    // clip once drawn; the rest of the window in the view background.
    void Draw(HDC dc) override;
    void UpdateColors() override;
    const MonthColors& GetColors() const { return m_colors; }
    void GetTitle(CString& title) override;
    void UpdateToday() override;
    // With the reload-settings flag the settings first; the drawn items go; a valid focus date is shown.
    void OnOptionsChanged(const CReloadItemsParamsNEW* request) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The grid's left, top, cell width and row height from the drawing rectangle.
    struct Grid {
        RECT drawing;
        int left, top, cellWidth, rowHeight;
    };
    Grid GetGrid();
    int CellOfDay(int day) const;
    int ComputeTodayCell();
    bool OnWheel(int delta);
    void LayoutLanes(int first, int last);
    // "WT": the day items of each cell again, one below the other in the gaps the bars leave, each as
    // high as its wrapped caption (at least one line, at most the whole lines of its gap).
    void LayoutWrapped(HDC dc);
    void DrawHeader(HDC dc, const RECT& header);
    void DrawCell(HDC dc, int cell);
    // The fill and the ink of a cell by its state: other month, non-work day, today, selected.
    void GetCellColors(int cell, COLORREF& back, COLORREF& text);
    // The more-items mark of a cell: a small down-pointing triangle in the cell's ink on its fill.
    void DrawMoreItemsMark(HDC dc, int cell);
    // The shown day index of a start or end moved over hidden weekdays (forward or back).
    int SkipHiddenDays(int day, bool forward, BOOL& clipped) const;

protected:
    // The print table (CMonthTablePrint) puts the grid on paper with these members.

    int m_nDayFilter = dayfilter::kAllDays;
    int m_nWeekRows = 5;
    COleDateTime m_displayedMonth;
    int m_nTodayCell = -1;
    std::array<int, 7> m_dayOfColumn{};
    std::array<int, 7> m_columnOfDay{};
    int m_nColumnCount = 7;
    int m_nHeaderHeight = 0;
    int m_nBandHeight = 0;
    int m_nLineHeight = 0;
    int m_nWeekNumberWidth = 0;
    int m_nWidestDayName = 0;
    CFont m_fontWeekNumber;
    MonthColors m_colors;
    BOOL m_bTodayBackground = FALSE; // "DTB" with today's colours set
    BOOL m_bWrappedText = FALSE;         // "WT"
    BOOL m_bWeekMode = FALSE;            // "SM"
    BOOL m_bWeekNumbers = TRUE;          // "SWN"
    BOOL m_bMonthDividers = TRUE;        // "MD"
    BOOL m_bShadeNonWorkDays = TRUE;     // "SWD"
    BOOL m_bShadeAlternateMonths = TRUE; // "SAM"
    BOOL m_bOtherMonthNumbers = TRUE;    // "OMC"
    BOOL m_bBoldDayNumbers = FALSE;      // "BCD"
    BOOL m_bLeftDayNumbers = TRUE;       // "LCD"
    std::vector<BYTE> m_weekNumbers;
    int m_wheelRest = 0; // wheel delta not yet making a notch
};
