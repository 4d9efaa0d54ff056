// CMultiDayViewWnd: the calendar section's day view: 1 to 14 consecutive days, the work week or the
// full week as a time grid under an all-day band. It hosts one multi-day table and the two scroll
// bars beside it (the band's and the grid's), lays the table out with one band height, scrolls it,
// moves the shown range (a day or the period back and forward, today, a chosen date), loads the
// items of the shown days and answers the time-scale and working-hours commands.
#pragma once

#include "controls/CScrollBar.h"
#include "ui/calendar/CMultiDayTable.h"
#include "ui/calendar/LibraryExport.h"
#include "ui/views/CBaseViewCalendar.h"

// The view types of the multi-day view.
namespace multidayview {
constexpr int kDays = 1;
constexpr int kWorkWeek = 2;
constexpr int kFullWeek = 3;
} // namespace multidayview

class QRVN_UICALENDAR_EXPORT CMultiDayViewWnd : public CBaseViewCalendar, public IMultiDayTableOwner {
public:
    static constexpr UINT kTableId = 721;
    static constexpr UINT kBandBarId = 738;
    static constexpr UINT kGridBarId = 739;

    // View type 1..3 (days, work week, full week) and its profile section.
    explicit CMultiDayViewWnd(int viewType = multidayview::kDays);

    CMultiDayTable& Table() { return m_table; }
    // The view type is the view's kind (SetKind, as the section manager sets it).
    int GetViewType() const;
    // Switches the view type (the window keeps its table; its section follows the type).
    void SetViewType(int viewType);
    int GetDayCount() const { return m_nDayCount; }
    BOOL IsWorkWeek() const { return m_nWeekMode == multidaymode::kWorkWeek; }
    BOOL IsFullWeek() const { return m_nWeekMode == multidaymode::kWeek; }
    // By the view type: 1..14 consecutive days, or the work week (the whole week without work days),
    // or the full week; the table takes them.
    void ApplyDayCount(int count) override;
    // The table's scale settings again; TRUE when they changed.
    BOOL ApplyTimeScaleSettings();
    // The time-scale command's minutes (32794 60 ... 32799 5) and its "TimeScale" index.
    static int MinutesOfCommand(UINT command);
    static int ScaleIndexOfMinutes(int minutes);
    // The scale or working-hours-only change with a reload; the setting is written only when the
    // reload succeeds. The reload's result.
    HRESULT SetTimeScale(int minutes, BOOL workHoursOnly);
    BOOL IsTimeScaleChecked(UINT command);

    // ---- Layout and scrolling ----

    // The band height the tables share, the row height and the rows they show, then the timed items.
    void RecalcLayout(BOOL ensureFocusVisible, BOOL sort);
    void UpdateAllDayScrollBar();
    void UpdateGridScrollBar();
    // A scroll code for the band's or the grid's bar; TRUE when anything moved.
    BOOL ScrollBand(int code, HWND bar);
    // The grid at the current hour.
    void ScrollToNow();
    HWND GetBandBar() const { return m_bandBar.m_hWnd; }
    HWND GetGridBar() const { return m_gridBar.m_hWnd; }

    // IMultiDayTableOwner.
    void OnTableScroll(CMultiDayTable& table, int code) override { ScrollBand(code, m_gridBar.m_hWnd); }
    void SetTopRowOfTables(int row) override;
    void SyncTimeScrollBar() override { UpdateGridScrollBar(); }
    void SyncAllDayScrollBar() override { UpdateAllDayScrollBar(); }
    void LayoutTables(BOOL sort, BOOL selectFocus) override { RecalcLayout(selectFocus, sort); }

    // CBaseViewCalendar and CBaseViewWnd.
    void LayoutTables(int width, int height, BOOL repaint) override;
    void ShowPreviousPeriod(BOOL single) override;
    void ShowNextPeriod(BOOL single) override;
    using CBaseViewCalendar::ShowDate;
    void ShowDate(int reason, const COleDateTime& hint, const COleDateTime& target) override;
    void LoadItems(CDbTransaction& tr, const CReloadItemsParamsNEW& request) override;

protected:
    // The time scale and working-hours commands, and the checks of those and of the day counts (the
    // main window runs the day counts).
    void OnTimeScale(UINT id);
    void OnWorkingHoursOnly();
    void OnUpdateTimeScale(CCmdUI* ui);
    DECLARE_MESSAGE_MAP()
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void ReadDayCount();
    void PlaceScrollBars();
    void SetBarInfo(CScrollBar& bar, int minimum, int maximum, int page, int position);
    bool OnWheel(int delta, CPoint screen);
    // A reload of the shown folders at the first shown date; the result.
    HRESULT ReloadShown();

    CMultiDayTable m_table;
    CScrollBar m_bandBar;
    CScrollBar m_gridBar;
    int m_nDayCount = 7;
    int m_nWeekMode = multidaymode::kDays;
    int m_nBandHeight = -1;
    RECT m_area{0, 0, 0, 0};
    int m_wheelRest = 0;
};
