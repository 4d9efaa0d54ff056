// CMonthViewWnd: the month view of the calendar section, a calendar view hosting one month table. It
// loads the items of the shown weeks, moves the shown period back and forward (a month, or in week
// mode a page of weeks or one week), brings a requested date into view and answers the checks of
// its week and weekday commands.
#pragma once

#include "ui/calendar/CMonthTable.h"
#include "ui/calendar/LibraryExport.h"
#include "ui/views/CBaseViewCalendar.h"

// Why the month view shows a date besides the calendar base's reasons.
namespace showdatereason {
constexpr int kPreviousPeriod = 5;
constexpr int kNextPeriod = 6;
} // namespace showdatereason

// The month view's week and weekday commands.
namespace monthcommand {
constexpr UINT kOneWeek = 32881; // ... 32890 ten weeks
constexpr UINT kTenWeeks = 32890;
constexpr UINT kFullMonth = 32891;
constexpr UINT kWeekendsOnly = 34862;
constexpr UINT kWeekdaysOnly = 34863;
constexpr UINT kAllDays = 34864;
} // namespace monthcommand

class QRVN_UICALENDAR_EXPORT CMonthViewWnd : public CBaseViewCalendar {
public:
    static constexpr UINT kTableId = 722;

    CMonthViewWnd();

    CMonthTable& Table() { return m_table; }
    // "SKD": a month step keeps the day of the month.
    BOOL KeepsDayOfMonth() const { return m_bKeepDayOfMonth; }
    void LoadViewSettings();
    void ReloadSettings() override;
    // Whether the week or weekday command shows checked.
    BOOL IsCommandChecked(UINT command);
    // The week and weekday commands: the layout is stored, the grid shows the focused date again and
    // the items are read again.
    void RunLayoutCommand(UINT command);
    static bool IsLayoutCommand(UINT id);
    // Answers the week and weekday commands and their checks, and runs the calendar's date commands
    // (step back and forward, Go to Today, Go to Date); other commands go to the base.
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;

    void ShowPreviousPeriod(BOOL single) override;
    void ShowNextPeriod(BOOL single) override;
    using CBaseViewCalendar::ShowDate;
    void ShowDate(int reason, const COleDateTime& hint, const COleDateTime& target) override;
    COleDateTime GetNavigatorDate() override;
    void LoadItems(CDbTransaction& tr, const CReloadItemsParamsNEW& request) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // Shows the date on a new page: the grid is placed on it, then the items are read again.
    void ShowPage(const COleDateTime& date);

    CMonthTable m_table;
    BOOL m_bKeepDayOfMonth = FALSE;
};
