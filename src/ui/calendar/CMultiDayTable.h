// CMultiDayTable: the drawn table of the day, multi-day, work-week and week views. One column a shown
// day; in each column the day's all-day cell (row 0) and then its time rows, one per interval of the
// scale (5, 6, 10, 15, 30 or 60 minutes): a cell is column x rows per day + row. On screen: the day
// header row in the frame above the client area, the all-day band at the top of the client area, the
// time grid below it and the time ruler at the left of both. The table owns no scroll bar: its view
// lays its tables out, scrolls them alike and keeps one band height for all of them.
//
// This file's class owns the grid: modes, cells and dates, the scale and its rows, geometry, settings
// and scrolling. The placing of items (pieces per day, the band's rows, side-by-side columns of
// overlapping items) is in CMultiDayTableItems.cpp, the painting and the current-time line in
// CMultiDayTableDraw.cpp.
#pragma once

#include "ui/calendar/LibraryExport.h"
#include "ui/views/CBaseTableCalendar.h"

#include <array>
#include <vector>

// The table's modes.
namespace multidaymode {
constexpr int kDays = 0;
constexpr int kWorkWeek = 1;
constexpr int kWeek = 2;
} // namespace multidaymode

// The current-time line options ("CTL", "CTLE", "CTLO" of "Common").
namespace timeline {
constexpr int kShown = 1;
constexpr int kDouble = 2;
constexpr int kHalo = 4;
} // namespace timeline

// The multi-day grid's colours, from the flat theme's calendar colours.
struct QRVN_UICALENDAR_EXPORT MultiDayColors {
    COLORREF todayFrame = kNoColor, nonWork = kNoColor, grid = kNoColor, header = kNoColor, headerText = kNoColor;
    COLORREF todayHeaderText = kNoColor, rulerLine = kNoColor, rulerBackground = kNoColor, rulerText = kNoColor;
    COLORREF rulerCurrentHour = kNoColor, timeLine = kNoColor, timeLineHalo = kNoColor, work = kNoColor;
    COLORREF selected = kNoColor, selectedText = kNoColor;
};

class CMultiDayTable;

// What a table asks of the view that owns it: the view scrolls, lays out and keeps its tables alike.
// Without an owner a table does these for itself.
class QRVN_UICALENDAR_EXPORT IMultiDayTableOwner {
public:
    virtual ~IMultiDayTableOwner() = default;
    // A scroll code of the grid's scroll bar applied to every table.
    virtual void OnTableScroll(CMultiDayTable& table, int code) = 0;
    virtual void SetTopRowOfTables(int row) = 0;
    virtual void SyncTimeScrollBar() = 0;
    virtual void SyncAllDayScrollBar() = 0;
    virtual void LayoutTables(BOOL sort, BOOL selectFocus) = 0;
};

class QRVN_UICALENDAR_EXPORT CMultiDayTable : public CBaseTableCalendar {
public:
    // The all-day band: its row height, first shown row (scroll position), the day header's height,
    // its rows (at least 1) and the rows that fit.
    struct CAllDayAreaInfo {
        virtual ~CAllDayAreaInfo() = default;
        int rowHeight = 0;
        int topRow = 0;
        int headerHeight = 0;
        int rows = 1;
        int visibleRows = 0;
    };

    // The window kind is the profile section: 68 day, 69 work week, 70 week.
    explicit CMultiDayTable(int viewKind = 68);
    ~CMultiDayTable() override;

    // ---- Modes, cells and dates ----

    // The day span (1..14; 7 for the week modes) and mode; builds the column and day maps and the cells.
    void SetDayMode(int daySpan, int mode);
    int GetMode() const { return m_nMode; }
    int GetColumnCount() const { return m_nColumns; }
    int GetRowsPerDay() const { return m_nRowsPerDay; }
    int GetMinutesPerRow() const { return m_nMinutesPerRow; }
    int GetFirstRow() const { return m_nFirstRow; }
    int GetRowEnd() const { return m_nRowEnd; }
    int GetTopRow() const { return m_nTopRow; }
    int GetVisibleRows() const { return m_nVisibleRows; }
    int GetTimeRowHeight() const { return m_nTimeRowHeight; }
    int GetRulerWidth() const { return m_nRulerWidth; }
    int GetTodayColumn() const { return m_nTodayColumn; }
    int GetMinItemWidth() const { return m_nMinItemWidth; }
    void SetMinItemWidth(int width) { m_nMinItemWidth = width; }
    BOOL IsWorkHoursOnly() const { return m_bWorkHoursOnly; }
    BOOL HasExtraAllDayRow() const { return m_bExtraAllDayRow; }
    int GetTimeLineOptions() const { return m_nTimeLineOptions; }
    int GetMinuteLabels() const { return m_nMinuteLabels; }
    const CAllDayAreaInfo& GetAllDayArea() const { return m_allDay; }
    const RECT& GetBandRect() const { return m_rcBand; }
    const RECT& GetGridRect() const { return m_rcGrid; }
    // The day index a column shows (the work-week map, else the column), and the column of a day index.
    int GetColumnDayIndex(int column) const;
    int GetDayColumn(int day) const;
    // The day index of a date: 0 and outside before the first shown date; the last index and outside
    // after the span. The midnight ending a week mode's span gives the span itself with midnight set.
    int GetDayIndexOfDate(const COleDateTime& date, BOOL* midnight, BOOL* outside);
    // The day index x rows per day + row of a date-time (the day not yet mapped to a column); onBoundary
    // when the minute lies on a row's start.
    int GetCellOfDateTime(const COleDateTime& dateTime, BOOL* onBoundary, BOOL* outside);
    int CellOfDateTime(const COleDateTime& date) override
    {
        return MapToColumnCell(GetCellOfDateTime(date, nullptr, nullptr));
    }
    // The same, with the day mapped to its column (-1 for a day without one).
    int MapToColumnCell(int dayCell) const;
    int GetTimeCellRect(int cell, RECT& rect)
    {
        GetCellRect(cell, rect, 0);
        return cell;
    }
    COleDateTime GetPeriodStartDate(const COleDateTime& date);
    COleDateTime ClampDateToView(const COleDateTime& date);
    // The dates of the view: the first shown date (its period's start) and today's column.
    void SetFirstShownDate(const COleDateTime& date);
    // Moves focus and anchor to the date's column, keeping their rows.
    void FocusDate(const COleDateTime& date);
    void UpdateWeekNumbers();
    int GetFirstWeekNumber() const { return m_nFirstWeekNumber; }
    int GetLastWeekNumber() const { return m_nLastWeekNumber; }
    // "December 13 - December 19, 2026"; a single day's long date.
    virtual void GetPeriodTitle(CString& title);
    // Focus and anchor inside the cells, on shown rows, both all-day cells or both time cells.
    virtual BOOL IsSelectionValid();

    // ---- The scale and scrolling ----

    // The minutes per row and the work-hours-only option: rows, row range, top row and the selection
    // kept over the change.
    void SetScale(int minutes, BOOL workHoursOnly);
    // Picks again the selection another view carried over (its start and length): whole days from
    // midnight as all-day cells of their columns (cell 0 when a day has no column), anything else as
    // the time cells from the start to the last minute before the end, moved to the first shown day
    // when it lies outside the grid (the work-start row when it still does). The time grid scrolls to
    // the picked times, or to the work start for picked days.
    void RestoreSelection(const COleDateTime& start, const COleDateTimeSpan& length);
    // "TimeScale" as minutes per row: 0 5, 1 6, 2 10, 3 15, 5 60, else 30.
    static int MinutesOfScaleSetting(int setting);
    // Reloads the settings; a changed scale is applied and the current time of day focused. TRUE when
    // anything changed.
    BOOL ApplyScaleSettings();
    int CalcRulerWidth();
    void SetTopRow(int row);
    void SetAllDayTopRow(int row);
    // A scroll code of the grid's or the band's scroll bar: TRUE with the new position and the pixel
    // delta when the position changes.
    BOOL ScrollTimeGrid(int code, HWND scrollBar, int& newTop, int& delta);
    BOOL ScrollAllDayBand(int code, HWND scrollBar, int& newTop, int& delta);
    // The work hours of the global options, copied into the table.
    void SetWorkHours(int startHour, int startMinute, int endHour, int endMinute);
    // "WTS" and "WTE" of "Common" (8:00 and 17:00 when unset or unsound).
    void LoadWorkHours();
    // The band and grid rectangles, the band rows that fit and the visible rows as the view lays them out.
    void SetAreaRects(const RECT& band, const RECT& grid);
    // A table on its own: the band takes its rows (at most about half the height), the grid the rest.
    void SetBandAndGrid(int cx, int cy);
    // The row heights from the fonts (CalcRowMetrics) or given: the day header, the band row, the time row.
    void SetMetrics(int headerHeight, int bandRowHeight, int lineHeight);
    int GetLineHeight() const { return m_nLineHeight; }

    // ---- Items (CMultiDayTableItems.cpp) ----

    BOOL AddVisualItem(CBaseVisualItem* item) override;
    void LayoutAllDayItems();
    void LayoutTimedItems();
    int HitTestItem(CPoint point) override;
    void GetItemRect(int index, RECT& rect) override;
    BOOL CanFocusItem(const CCalendarVisualItem& item) override;
    void EnsureVisible(const CBaseVisualItem* item, int mode) override;
    // The subject editor over a band item inset 4, 2, 3 and 1 pixels, over a timed item 1 pixel.
    void PositionInplaceEditor(int index) override;
    // The band's rows and their stacking, timed items' tops and side-by-side columns (the view calls
    // them; Layout of a single table does both).
    void Layout(HDC dc) override;

    // ---- Painting (CMultiDayTableDraw.cpp) ----

    void Draw(HDC dc) override;
    void DrawDayHeader(HDC dc, const RECT& rect);
    // 0 the whole weekday name fits, 1 the short one with day numbers, 2 "%#d %a", 3 the number alone.
    static int ChooseDayHeaderStyle(const COleDateTime& date, HDC dc, int width);
    static CString FormatWeekdayName(const COleDateTime& date, int style);
    // The line of the current time: false when today or the minute is not shown.
    BOOL GetCurrentTimeLineRects(const COleDateTime& now, RECT& halo, RECT& line);
    // The hour label of the ruler ("9 AM", "10:00", "00", "AM").
    CString FormatHourLabel(int hour, BOOL firstShown) const;
    // The delay of the timer that waits for the next minute: 1.3 seconds after it.
    static UINT FirstLineTimerDelay(int second, int millisecond);
    void RefreshCurrentTimeLine();
    const COleDateTime& GetLastLineTime() const { return m_lastLineTime; }
    UINT_PTR GetLineTimer() const { return m_nLineTimer; }
    const MultiDayColors& GetColors() const { return m_colors; }
    HFONT GetHourFont() const { return HFONT(m_fontHour.m_hObject); }

    // ---- Input (CMultiDayTableInput.cpp) ----

    // The profile section of the table's view kind.
    CString GetSectionName() { return SectionName(); }
    void SetOwner(IMultiDayTableOwner* owner) { m_pOwner = owner; }
    IMultiDayTableOwner* GetOwner() const { return m_pOwner; }
    int HitTestAllDayCell(CPoint point, BOOL* outside);
    int HitTestTimeCell(CPoint point, BOOL* below);
    // A mouse move with the button held: the selection follows, the grid scrolls a row when the
    // pointer is dragged past its top or bottom row.
    void TrackMouseDrag(UINT flags, CPoint point);
    // The point the button went down at, which drag scrolling measures from.
    void SetButtonDownPoint(CPoint point) { m_ptButtonDown = point; }
    // Items dragged over the grid's top or bottom row scroll it while more rows lie that way: the
    // code's high byte is the scroll-bar code (the low byte 0xFF), a line at once on coming into the
    // row, then again after the drop target's delay. Elsewhere no scroll, and the drag goes on over
    // the cells.
    DROPEFFECT OnDragScroll(DWORD keyState, CPoint point, WORD* scrollCode) override;
    int OnDragScrollStep(WORD scrollCode) override;
    DROPEFFECT OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point) override;

    // CBaseTableCalendar and CBaseTable.
    void SetFocusIndex(int cell) override;
    void SetAnchorIndex(int cell) override;
    void ExtendSelectionTo(int cell) override;
    int GetContextMenuId(CPoint point) override;
    void Relayout(BOOL sortFirst) override;
    void SetCellSelection(int anchor, int focus, BOOL redraw) override;
    void UpdateLayoutMetrics() override;
    COleDateTime GetDayDate(int cell) override;
    COleDateTimeSpan GetCellSpan(int from, int to) override;
    int GetDayCount() override { return m_nDaySpan; }
    int GetPeriodDays() override;
    void GetFocusDate(COleDateTime& date) override;
    void GetTitle(CString& title) override { GetPeriodTitle(title); }
    int HitTest(CPoint point, int* index) override;
    int HitTestCell(CPoint point, BOOL* outside) override;
    void GetCellRect(int cell, RECT& rect, int part) override;
    void SelectDayColumn(int cell) override;
    void MoveFocusByKey(UINT key) override;
    void OnOptionsChanged(const CReloadItemsParamsNEW* request) override;
    void ReloadSettings() override;
    void LoadSettings(int loadColumns) override;
    void CreateFonts(HDC dc, const CString& section) override;
    void CalcRowMetrics(HDC dc) override;
    void UpdateColors() override;
    void UpdateNowMarker() override;
    void UpdateToday() override;
    void RefreshFonts() override;
    void ClearAll() override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The print table (CMultiDayTablePrint) lays the grid out on paper with these members.
    void ApplyRowRange();
    void ResizeCells();
    int ComputeTodayColumn();
    int DayIndexOf(const COleDateTime& date) const;
    // The time cells from the start's to the one holding the last minute before the end; -1 for a time
    // whose day has no column.
    void TimeCellsOf(const COleDateTime& start, const COleDateTime& end, int& first, int& last);
    // Today's column and the week label for the days shown now, and the day header drawn again.
    void UpdateDayHeader();
    // The row of the work day's start.
    int WorkStartRow() const;
    int CellRow(int cell) const { return m_nRowsPerDay > 0 ? cell % m_nRowsPerDay : 0; }
    int CellColumn(int cell) const { return m_nRowsPerDay > 0 ? cell / m_nRowsPerDay : 0; }
    void StopLineTimer();
    void OnLineTimer(UINT_PTR id);
    void InvalidateCurrentTimeLine();
    void OnSize(int cx, int cy);
    // Items (CMultiDayTableItems.cpp).
    BOOL AddAllDayItem(CCalendarVisualItem* item);
    BOOL AddTimedItem(CCalendarVisualItem* item);
    void SetAllDayItemSpan(CCalendarVisualItem& item);
    void ArrangeAllDayRows(std::vector<CCalendarVisualItem*>& items);
    void PackAllDayGroup(std::vector<CCalendarVisualItem*>& items, size_t first, size_t last);
    void PlaceTimedItemVertically(CCalendarVisualItem& item);
    void ArrangeOverlappingItems(std::vector<CCalendarVisualItem*>& items);
    void AssignColumns(std::vector<CCalendarVisualItem*>& items, size_t first, size_t last, int columnWidth);
    void GetDayColumnEdges(int cell, int& left, int& right);
    // Painting.
    void DrawTimeGrid(HDC dc, const RECT& clip);
    void DrawTimeRuler(HDC dc, bool above, bool below);
    void DrawHourLabel(HDC dc, int hour, BOOL firstShown, const RECT& rect, BOOL currentHour);
    void DrawTimedItem(HDC dc, CCalendarVisualItem& item, const RECT& rect);
    void DrawCurrentTimeLine(HDC dc);
    bool IsWorkRow(int row) const;
    int KeepRowInRange(int cell) const;
    // Scrolls the grid by a scroll code (through the owner when there is one).
    void ScrollGrid(int code);

private:
    IMultiDayTableOwner* m_pOwner = nullptr;

protected:
    int m_nMode = multidaymode::kDays;
    int m_nTodayColumn = -1;
    int m_nDaySpan = 5;
    int m_nMinutesPerRow = 30;
    int m_nTimeRowHeight = 17;
    int m_nMinItemWidth = 7;
    int m_nTopRow = -1;
    std::array<int, 7> m_columnToDay{};
    std::array<int, 7> m_dayToColumn{};
    int m_nColumns = 5;
    int m_nRowsPerDay = 0;
    int m_nFirstWeekNumber = 0;
    int m_nLastWeekNumber = 0;
    int m_nRulerWidth = 0;
    int m_nWorkStartHour = 8, m_nWorkStartMinute = 0, m_nWorkEndHour = 17, m_nWorkEndMinute = 0;
    int m_nFirstRow = -1;
    int m_nRowEnd = -1;
    int m_nVisibleRows = 0;
    BOOL m_bShowWeekNumber = TRUE;    // "SWN"
    BOOL m_bExtraAllDayRow = FALSE;   // "AER"
    BOOL m_bWorkHoursOnly = FALSE;    // "WTO"
    BOOL m_bThickHourLines = TRUE;    // "MOH"
    int m_nTimeLineOptions = 0;       // "CTL", "CTLE", "CTLO"
    int m_nMinuteLabels = 2;          // "MTS"
    UINT_PTR m_nLineTimer = 0;        // timer 6 or 7
    COleDateTime m_lastLineTime;      // null: the line was not drawn
    MultiDayColors m_colors;
    CFont m_fontHour;
    CAllDayAreaInfo m_allDay;
    RECT m_rcBand{0, 0, 0, 0};
    RECT m_rcGrid{0, 0, 0, 0};
    int m_nLineHeight = 14; // the default item font's line height
    WORD m_lastDragScroll = 0xFFFF; // the scroll zone the last drag-over was in
};
