// CAgendaTable: the drawn list of the agenda view: the events, notes and tasks of a run of days (1 to
// 366), grouped by day. Each day with items gets a day header on the left (a large day number, the
// weekday, the month and year); its rows list the day's items, one row an item and day, with a time
// column ("All day", a time range, "Task", "Overdue" or "Note") and the subject. Days without items
// are not shown. An item over several days shows under each day it touches, with arrows that say it
// continues. The agenda scrolls by whole rows: the top row decides the offset.
//
// A row's day is kept as its day index from the agenda's start (first and last cell); its day group
// by key (year x 65536 + month x 256 + day) in the spare index.
#pragma once

#include "items/views/CGroupVisualItem.h"
#include "ui/calendar/LibraryExport.h"
#include "ui/views/CBaseTableCalendar.h"

#include <vector>

// The window kind of the agenda (profile section "Calendar\Agenda").
constexpr int kAgendaViewKind = 74;

// The row measures that follow from the text line height L and the day-header height H.
struct QRVN_UICALENDAR_EXPORT AgendaRowMetrics {
    int q = 0, R = 0, m1 = 0, m2 = 0, W = 0, V = 0;
    int groupTopMargin = 0, rowGap = 0, groupBottomMargin = 0, rowHeight = 0, arrowSize = 0;
    static AgendaRowMetrics From(int lineHeight, int headerHeight);
};

class QRVN_UICALENDAR_EXPORT CAgendaTable : public CBaseTableCalendar {
public:
    CAgendaTable();
    ~CAgendaTable() override;

    // ---- Range and settings ----

    void LoadSettings(int loadColumns) override;
    // The start date from the request (a null date keeps the range); the top row back to 0 unless
    // the request's mode is 1.
    void OnOptionsChanged(const CReloadItemsParamsNEW* request) override;
    int GetDayCount() override { return m_nDayCount; }
    void SetDayCount(int days);
    void GetStartDate(COleDateTime& date) override;
    const COleDateTime& GetEndDate() const { return m_endDate; }
    using CBaseTableCalendar::GetShownPeriod;
    // From the start date (GetStartDate, also the navigator's) to the end date, a day at a time.
    CShownPeriod GetShownPeriod() override;
    // The sorting is fixed: start (15) and end (16), ascending.
    void SetSortingColumns(const std::vector<CSortingColumnInfo>& columns, BOOL save, BOOL resort) override;
    void GetTitle(CString& title) override;
    BOOL IsAgendaTable() override { return TRUE; }
    CBaseTable* AsAgendaTable() override { return this; }
    BOOL ShowsItemTooltips() override { return FALSE; }
    int GetContextMenuId(CPoint point) override;

    // ---- Rows and day groups ----

    // Splits the item into one row a day it touches (whole days and several days), else one row
    // under its start day; files each row in its day group. FALSE (the item deleted) when no row was
    // added.
    BOOL AddVisualItem(CBaseVisualItem* item) override;
    // The row's day group loses it; a group without rows goes.
    int RemoveVisualItem(int index) override;
    void DeleteAllVisualItems() override;
    // By day, start, end, texts, single before recurring, availability, item id; stable.
    void SortItems() override;
    static int CompareRows(const CBaseVisualItem& a, const CBaseVisualItem& b);
    const std::vector<CGroupVisualItem*>& GetDayGroups() const { return m_groups; }
    COleDateTime GetDayDate(int index) override;
    void GetFocusDate(COleDateTime& date) override { date = GetDayDate(m_nFocusIndex); }
    // The agenda's cells are its rows: focus and anchor are row indices.
    void SetFocusIndex(int row) override { m_nFocusIndex = m_nFocusCell = row; }
    void SetAnchorIndex(int row) override { m_nAnchorIndex = m_nAnchorCell = row; }
    COleDateTimeSpan GetCellSpan(int, int) override { return COleDateTimeSpan(0, 0, 1, 0); }
    static int GroupKeyOf(const COleDateTime& day);

    // ---- Layout, painting, input ----

    void CreateFonts(HDC dc, const CString& section) override;
    void CalcRowMetrics(HDC dc) override;
    void UpdateColors() override;
    void Relayout(BOOL sortFirst) override;
    void Layout(HDC dc) override;
    BOOL GetVisualItemRect(const CBaseVisualItem* item, RECT& rect) override;
    void Draw(HDC dc) override;
    void DrawItem(HDC dc, int index, CBaseVisualItem* item, const RECT& rect) override;
    int HitTestItem(CPoint point) override;
    int HitTestCell(CPoint point, BOOL* outside) override;
    int HitTest(CPoint point, int* index) override;
    void MoveFocusByKey(UINT key) override;
    // A press selects the row and holds the pointer: pulled away, the selection is dragged (onto the date
    // navigator, a folder, another window); let go, the pointer is free again.
    void OnItemButtonDown(UINT keys, int x, int y) override;
    void OnItemButtonUp(UINT keys, int x, int y) override;
    // A row opens its item; a day header opens a new event on that day at the start of the working
    // day, in the folder chosen in the navigation pane; empty space asks for a new event (a beep for a
    // read-only user).
    void OnItemDoubleClick(UINT keys, int x, int y) override;
    // The start of the working day ("Common" "WTS": the hour in the high word, the minute in the low
    // word; 08:00 when unsound) on the day.
    static COleDateTime WorkDayStartOn(const COleDateTime& day);
    void EnsureVisible(const CBaseVisualItem* item, int mode) override;
    int GetTopRow() const { return m_nTopRow; }

    // ---- Scrolling by whole rows ----

    void UpdateScrollBars() override;
    void UpdateScrollBarStyle() override;
    // Drag auto-scroll and the wheel: the high byte 0 scrolls a row up, 1 a row down.
    int OnScroll(int codes, int position) override;
    // A scroll-bar code (SB_LINEUP ... SB_BOTTOM); true when the top row moved.
    bool ScrollVertical(int code);
    // The whole rows that fit from the top row (at least 1; 0 for a window without height).
    int GetWholeRowsFromTop() const { return WholeRowsFrom(m_nTopRow); }
    const AgendaRowMetrics& GetMetrics() const { return m_metrics; }
    // The time column's text of a row ("All day", a time range, "Task", "Overdue", "Note").
    static CString TimeText(const CCalendarVisualItem& row);
    BOOL SelectsWholeOccurrence() const { return m_bSelectWholeOccurrence; }
    int GetFontQuality() const { return m_nFontQuality; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    int ClientHeight() const;
    bool IsRowShown(int row) const;
    int FirstShownRowAfter(int row) const;
    int LastShownRowBefore(int row) const;
    // Whether the rows from the first to the last fit in the client height.
    bool RowsFit(int first, int last) const;
    bool EverythingFits() const;
    // The earliest row from which the rows up to the last fit.
    int EarliestTopShowing(int last) const;
    int WholeRowsFrom(int top) const;
    int ThumbTrackRow(int wanted) const;
    void MoveTopRow(int top);
    // Files the row under its day group (made when missing); false when the day has no calendar fields.
    bool FileInDayGroup(CCalendarVisualItem& row, const COleDateTime& day);
    bool AppendRow(CCalendarVisualItem* row, const COleDateTime& day, const COleDateTime& now);
    int LayoutTopOf(int row) const;
    void DrawDayHeader(HDC dc, const CGroupVisualItem& group, const RECT& rect);
    void SelectOccurrenceOf(int index);
    void OpenNewEventOn(const COleDateTime& day);
    void SelectRange(int anchor, int focus);
    void DrawArrow(HDC dc, int left, int centreY, bool pointsLeft, COLORREF color);
    bool StripeNeedsFrame(int showTimeAs) const;

    BOOL m_bDrawFocusRect = TRUE;         // "DFR"
    BOOL m_bSelectWholeOccurrence = FALSE; // "PMIS"
    int m_nDayCount = 30;                 // "MDN"
    int m_nHeaderColumnWidth = 0;
    int m_nStripeWidth = 0;
    int m_nTimeColumnWidth = 0;
    int m_nSpaceWidth = 4;
    int m_nDayNumberWidth = 0;
    int m_nDayHeaderHeight = 0;
    int m_nClientWidth = 0;
    int m_nTopRow = 0;
    int m_nFontQuality = 4;               // "CFQ"
    BOOL m_bFullRowSelection = FALSE;     // "LSM"
    BOOL m_bStripe = TRUE;                // "SA"
    COleDateTime m_startDate;
    COleDateTime m_endDate;
    COLORREF m_clrRule = 0x10181;
    COLORREF m_clrSelectionFill = 0x10181;
    COLORREF m_clrSelectionText = 0x10181;
    COLORREF m_clrToday = 0x10181;
    AgendaRowMetrics m_metrics;
    std::vector<CGroupVisualItem*> m_groups; // owned, by date
    CFont m_fontDayNumber;
    CFont m_fontWeekday;
    CFont m_fontMonth;
};
