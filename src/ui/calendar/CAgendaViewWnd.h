// CAgendaViewWnd: the agenda view of the calendar section, a calendar view hosting one agenda table
// over a run of 1 to 366 days. It reads the items of its days, moves its start a day at a time and
// answers the day-count commands (1 to 7, 14, 30, 60, 90 and 180 days), stored as "MDN".
#pragma once

#include "ui/calendar/CAgendaTable.h"
#include "ui/calendar/LibraryExport.h"
#include "ui/views/CBaseViewCalendar.h"

class QRVN_UICALENDAR_EXPORT CAgendaViewWnd : public CBaseViewCalendar {
public:
    static constexpr UINT kTableId = 723;

    CAgendaViewWnd();

    CAgendaTable& Table() { return m_table; }
    // The days of a day-count command; 0 outside the range.
    static int DaysOfCommand(UINT id);
    // The day count stored and shown from the focused row's day, the items read again.
    void RunDayCountCommand(UINT id);

    void ApplyDayCount(int days) override { m_table.SetDayCount(days); }
    void ShowPreviousPeriod(BOOL single) override;
    void ShowNextPeriod(BOOL single) override;
    using CBaseViewCalendar::ShowDate;
    // Shows the days from the date (kept so that the last day stays before 4001-01-01); nothing when
    // the agenda starts there already.
    void ShowDate(int reason, const COleDateTime& hint, const COleDateTime& target) override;
    // The agenda table's days, whether or not the table is the active one.
    CShownPeriod GetShownPeriod() override { return m_table.GetShownPeriod(); }
    COleDateTime GetFirstVisibleDate() override { return GetFirstShownDate(); }
    // The details print style (6) over the agenda's days.
    void GetSelectedRange(int& style, COleDateTime& first, COleDateTime& last) override;
    void LoadItems(CDbTransaction& tr, const CReloadItemsParamsNEW& request) override;

protected:
    void OnUpdateDayCount(CCmdUI* ui);
    DECLARE_MESSAGE_MAP()
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Reload(const COleDateTime& start);

    CAgendaTable m_table;
};
