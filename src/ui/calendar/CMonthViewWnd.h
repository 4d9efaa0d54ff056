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

    void ShowPreviousPeriod(BOOL single) override;
    void ShowNextPeriod(BOOL single) override;
    using CBaseViewCalendar::ShowDate;
    void ShowDate(int reason, const COleDateTime& hint, const COleDateTime& target) override;
    COleDateTime GetNavigatorDate() override;
    void LoadItems(CDbTransaction& tr, const CReloadItemsParamsNEW& request) override;

protected:
    // The week and weekday commands' checks (the commands run RunLayoutCommand).
    void OnUpdateLayoutCommand(CCmdUI* ui);
    DECLARE_MESSAGE_MAP()
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // Shows the date on a new page: the grid is placed on it, then the items are read again.
    void ShowPage(const COleDateTime& date);

    CMonthTable m_table;
    BOOL m_bKeepDayOfMonth = FALSE;
};
