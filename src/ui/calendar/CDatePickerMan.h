// CDatePickerMan: the window-less engine of the program's month calendars (the date fields' drop-down
// and the date navigator). It lays out a grid of month blocks in a host window, fills each with 42 day
// cells, paints them, hit-tests the pointer, keeps a focus date and a highlighted range of days, pages
// the months with auto-repeating arrow buttons (timers 100-103 of the host) and tells the host's owner
// of every choice by WM_NOTIFY (NMDATEPICKNOTIFY). The host forwards paint, size, mouse, timer and key
// events; the engine owns no window. Dates before 1601-01-01 (less six days) and from 4001-01-01 on
// are refused with a warning beep.
#pragma once

#include "core/windowing/ColorShades.h"
#include "draw/CGdiObject.h"
#include "items/views/CDatePickerData.h"
#include "items/views/CReloadDatePickerParams.h"
#include "ui/calendar/LibraryExport.h"
#include "ui/controls/DatePickerPopup.h"

#include <vector>

class CDbTransaction;

// The calendar's notification: the date field's record, then what moved the date and three values
// kept for the original's layout (-1, 0, 0).
struct QRVN_UICALENDAR_EXPORT NMDATEPICKNOTIFY : NMDATEPICK {
    int action = 0;
    int reserved = -1;
    int param1 = 0;
    int param2 = 0;
};

namespace datepick {
// Hit codes.
constexpr int kHitNothing = 0;
constexpr int kHitPrevious = 100;
constexpr int kHitNext = 101;
constexpr int kHitToday = 104;
constexpr int kHitDay = 106;
constexpr int kHitOutside = 110;
// The pressed target of the today band.
constexpr int kTodayTarget = 0x7FFFF0;
// Notification actions.
constexpr int kActionCancel = 0;
constexpr int kActionChosen = 2;
constexpr int kActionKeyBack = 3;
constexpr int kActionKeyForward = 4;
constexpr int kActionPagedBack = 5;
constexpr int kActionPagedForward = 6;
// Range kinds.
constexpr int kRangeDays = 1;
constexpr int kRangeWorkWeek = 5;
constexpr int kRangeWeek = 7;
constexpr int kRangeMonth = 31;
// Auto-repeat timers: the first delay, then the repeats.
constexpr UINT_PTR kTimerPrevious = 100;
constexpr UINT_PTR kTimerNext = 101;
constexpr UINT_PTR kTimerPreviousRepeat = 102;
constexpr UINT_PTR kTimerNextRepeat = 103;
constexpr UINT kFirstRepeatMs = 500;
constexpr UINT kRepeatMs = 200;
// The calendar the engine shows: 1601-01-01 up to (not including) 4001-01-01.
inline COleDateTime CalendarStart() { return COleDateTime(1601, 1, 1, 0, 0, 0); }
inline COleDateTime CalendarEnd() { return COleDateTime(4001, 1, 1, 0, 0, 0); }
inline bool IsValidDate(const COleDateTime& date) { return date.GetStatus() == COleDateTime::valid; }
} // namespace datepick

// The today-band text.
constexpr UINT IDS_DATEPICKER_TODAY = 61205;

class QRVN_UICALENDAR_EXPORT CDatePickerMan {
public:
    // Day names of the locale, today's month first, focus on today, the today text, 1 x 0 months.
    CDatePickerMan();
    virtual ~CDatePickerMan();
    CDatePickerMan(const CDatePickerMan&) = delete;
    CDatePickerMan& operator=(const CDatePickerMan&) = delete;

    // Frees the per-day marks; TRUE when any cell had some. Nothing in the engine.
    virtual BOOL ClearDayData() { return FALSE; }
    // Loads the per-day marks of the visible days in the transaction (null: its own). Nothing here.
    virtual int LoadDayData(CDbTransaction* transaction) { return 0; }

    // Fonts from "DN"/"Font" at the host's DPI, the metrics and colours; FALSE when a font cannot be made.
    BOOL Init(HWND host, UINT notifyId, BOOL systemColors, BOOL fillMonthBody, BOOL weekNumbers, BOOL todayBand);
    void SetMargins(const RECT& margins) { m_margins = margins; }
    const RECT& GetMargins() const { return m_margins; }
    // Lays the months out in width x height; TRUE when the layout changed. Below 50 wide nothing changes.
    BOOL RecalcGrid(int width, int height, BOOL force);
    // The height that whole rows of months need within the height.
    int FitHeight(int height) const;
    // Follows a request of the owner (see the class comment of CReloadDatePickerParams).
    int Reload(const CReloadDatePickerParams& request);
    // Focuses the date, refilling the months when the range leaves them (nonzero then); a date out of
    // the calendar beeps and changes nothing; a null date keeps the focus.
    int SetFocusDate(const COleDateTime& date, CDbTransaction* transaction = nullptr);
    // Fills the months from the date's month (the last kept at December 4000 at most).
    void SetFirstMonth(const COleDateTime& date);
    void SelectRange(int start, BOOL redraw);
    void ClearSelection(BOOL redraw);
    int HitTest(POINT point, int* cell);
    // A cell by month and cell index within it (0..41), or by its whole index (month x 42 + cell).
    void GetCellRect(int month, int cell, RECT& rect) const;
    void GetTodayBandRect(RECT& rect) const;
    // The arrow's drawing rectangle, or with hit its hit rectangle.
    void GetPrevButtonRect(RECT& rect, BOOL hit) const;
    void GetNextButtonRect(RECT& rect, BOOL hit) const;
    // The date of the non-blank day cell under the point; FALSE elsewhere.
    BOOL GetDateAtPoint(POINT point, int* cell, COleDateTime* date);
    void DrawMonth(HDC dc, int month);
    // The window's whole picture: its background, then every month.
    void DrawAll(HDC dc, const RECT& client);
    void DrawCellFrame(HDC dc, int cell, BOOL hot);
    void DrawHotCell(int cell, BOOL hot);

    void OnLButtonDown(POINT point);
    void OnMouseMove(POINT point);
    void OnLButtonUp(POINT point);
    void OnRButtonDown();
    // TRUE when the timer was the engine's.
    BOOL OnTimer(UINT_PTR id);
    void RefreshToday();
    void ShowPreviousMonth();
    void ShowNextMonth();
    // The window told of the choices; without one, the host's owner (its parent when it has none).
    void SetNotifyTarget(HWND target) { m_notifyTarget = target; }
    // Sends the notification and forgets the pressed target.
    void Notify(int code, int action, const COleDateTime& date, int param1 = 0, int param2 = 0);

    // ---- State ----
    HWND GetHost() const { return m_host; }
    int GetMonthCount() const { return int(m_months.size()); }
    int GetMonthColumns() const { return m_nColumns; }
    int GetMonthRows() const { return m_nRows; }
    const CDatePickerData& GetMonth(int month) const { return m_months[size_t(month)]; }
    CDatePickerDay& GetDay(int cell) { return m_months[size_t(cell / kDatePickerCells)].m_days[cell % kDatePickerCells]; }
    // The date a cell stands for (dimmed cells: the neighbouring month's day).
    COleDateTime GetCellDate(int cell) const;
    const COleDateTime& GetFocusDate() const { return m_focusDate; }
    const COleDateTime& GetFirstMonth() const { return m_firstMonth; }
    const COleDateTime& GetEndMonth() const { return m_endMonth; }
    const COleDateTime& GetFirstVisibleDay() const { return m_firstVisibleDay; }
    const COleDateTime& GetEndVisibleDay() const { return m_endVisibleDay; }
    int GetFocusCell() const { return m_nFocusCell; }
    int GetTodayCell() const { return m_nTodayCell; }
    int GetPressed() const { return m_nPressed; }
    // The running auto-repeat timer (0 none) and its interval.
    UINT_PTR GetRepeatTimer() const { return m_nRepeatTimer; }
    UINT GetRepeatInterval() const { return m_nRepeatInterval; }
    int GetRangeKind() const { return m_nRangeKind; }
    int GetRangeLength() const { return m_nRangeLength; }
    void SetRange(int kind, int length)
    {
        m_nRangeKind = kind;
        m_nRangeLength = length;
    }
    SIZE GetMonthSize() const { return SIZE{m_nMonthWidth, m_nMonthHeight}; }
    // The room between two months side by side (cx) and one above the other (cy).
    SIZE GetMonthGap() const { return SIZE{m_nGapX, m_nGapY}; }
    int GetTitleHeight() const { return m_nTitleHeight; }
    int GetWeekNumberWidth() const { return m_nWeekNumberWidth; }
    COLORREF GetBackgroundColor() const { return m_clrBackground; }
    const std::vector<CString>& GetDayNames() const { return m_dayNames; }
    const CString& GetTodayText() const { return m_todayText; }
    BOOL IsChangedByUser() const { return (m_state & kChangedByUser) != 0; }
    void SetChangedByUser(BOOL changed)
    {
        m_state = changed ? (m_state | kChangedByUser) : (m_state & ~kChangedByUser);
    }
    // The selected-flag of a cell.
    BOOL IsSelected(int cell) const
    {
        return (m_months[size_t(cell / kDatePickerCells)].m_days[cell % kDatePickerCells].m_flags & daycellflag::kSelected) != 0;
    }

    // Marking switches the navigator sets (bold marked days, mark colours, the mark frame colour).
    BOOL m_bBoldMarked = FALSE;
    BOOL m_bMarkColors = FALSE;
    COLORREF m_clrMarkFrame = 255;

protected:
    static constexpr UINT kChangedByUser = 0x1;
    static constexpr UINT kTodayHighlighted = 0x8;

    // The date of a month's first cell.
    COleDateTime FirstCellDate(int month) const;
    // The in-month, leading or trailing cell of a date (whole index); -1 when no cell shows it.
    int FindCellOfDate(const COleDateTime& date) const;
    BOOL IsRangeOutside() const;
    void InvalidateCell(int cell);
    void Invalidate();
    void Update();
    int DpiScale(int value) const { return MulDiv(value, m_nDpi, 96); }
    void DrawDay(HDC dc, int cell);
    BOOL IsPopupHost() const;
    void KillRepeatTimer();
    void StartRepeatTimer(UINT_PTR id, UINT interval);

    HWND m_host = nullptr;
    HWND m_notifyTarget = nullptr;
    int m_nWidth = 0, m_nHeight = 0;
    RECT m_margins{0, 0, 0, 0};
    int m_nDpi = 96;
    int m_nTitleHeight = 0, m_nDayRowHeight = 0, m_nTodayHeight = 0, m_nWeekNumberWidth = 0;
    int m_nFirstDayOfWeek = 0, m_nFirstWeekRule = 0, m_nFirstMonthOfYear = 1;
    int m_nTodayCell = -1;
    int m_nFrameWidth = 2, m_nMarkerThickness = 3, m_nMarkFrameWidth = 1, m_nGapX = 3, m_nGapY = 2;
    int m_nCellWidth = 0, m_nCellHeight = 0;
    BOOL m_bTodayBand = FALSE, m_bWeekNumbers = FALSE, m_bTodayInBold = TRUE, m_bSystemColors = FALSE;
    BOOL m_bFillMonthBody = FALSE;
    COLORREF m_clrGrid = kNoColor, m_clrBackground = kNoColor, m_clrText = kNoColor, m_clrTitle = kNoColor;
    COLORREF m_clrTitleText = kNoColor, m_clrTodayTitleText = kNoColor, m_clrTodayMarker = kNoColor;
    COLORREF m_clrTodayFrame = kNoColor, m_clrHighlightText = kNoColor, m_clrHighlight = kNoColor;
    int m_nRangeLength = 1, m_nRangeKind = datepick::kRangeDays;
    UINT m_nNotifyId = 0;
    UINT_PTR m_nRepeatTimer = 0;
    UINT m_nRepeatInterval = 0;
    CFont m_font, m_fontBold, m_fontSmall;
    SIZE m_boldDigits{0, 0}, m_smallDigits{0, 0};
    int m_nColumns = 1, m_nRows = 0, m_nMonthWidth = 0, m_nMonthHeight = 0;
    std::vector<CDatePickerData> m_months;
    UINT m_state = 0;
    int m_nPressed = -1, m_nFocusCell = -1, m_nFramedCell = -1;
    int m_nDragTarget = -1; // what the pointer is over while the button is held
    COleDateTime m_firstMonth, m_endMonth, m_focusDate, m_firstVisibleDay, m_endVisibleDay;
    CString m_todayText;
    std::vector<CString> m_dayNames; // Monday first
};
