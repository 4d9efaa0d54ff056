/*
 * Hosts one agenda table in a calendar view and changes the days it covers. Day-count commands and
 * date moves both build a reload request from a date and the table's folders; the day count is not
 * put in the request, so it is set on the table first. Stepping a day goes through ShowDate, which
 * fits the run of days to the end of the allowed range before reloading. LoadItems reads the rows
 * within the given transaction and then publishes the shown period.
 */
#include "ui/calendar/CAgendaViewWnd.h"

#include "core/dates/DateTimeUtils.h"
#include "core/paths/Profile.h"
#include "dbman/CDbManager.h"
#include "framework/CCmdUI.h"
#include "itemman/CItemObjMan.h"
#include "items/CDbEnumItemsParams.h"
#include "items/ItemDates.h"
#include "items/views/CReloadItemsParamsNEW.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowPaint.h"
#include "ui/common/UiSettings.h"
#include "ui/views/ViewSession.h"
#include "ui/extensions/MainCommands.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kAgendaViewType = 15;

} // namespace

CAgendaViewWnd::CAgendaViewWnd()
{
    SetKind(kAgendaViewType, kAgendaViewKind);
}

LRESULT CAgendaViewWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        const LRESULT result = CBaseViewCalendar::WindowProc(message, wParam, lParam);
        if (result == -1)
            return -1;
        if (!m_table.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_GROUP,
                              RECT{0, 0, 0, 0}, this, kTableId)) {
            // Returning -1 from WM_CREATE makes the window's creation fail, so the view does not
            // come up without its table.
            m_table.Destroy();
            return -1;
        }
        AddTable(&m_table);
        return result;
    }
    return CBaseViewCalendar::WindowProc(message, wParam, lParam);
}

// The command ids must run without gaps: offsets 0 to 6 give 1 to 7 days, 7 gives 14 and 11 gives
// 180. An id added to the range needs an entry in kLonger too, or the index runs past the array.
int CAgendaViewWnd::DaysOfCommand(UINT id)
{
    static constexpr int kLonger[] = {14, 30, 60, 90, 180};
    if (id < cmd::kAgendaOneDay || id > cmd::kAgenda180Days)
        return 0;
    const int offset = int(id - cmd::kAgendaOneDay);
    return offset < 7 ? offset + 1 : kLonger[offset - 7];
}

void CAgendaViewWnd::RunDayCountCommand(UINT id)
{
    const int days = DaysOfCommand(id);
    if (days == 0)
        return;
    m_table.SetDayCount(days);
    uisettings::SetAgendaDays(days);
    COleDateTime focus;
    m_table.GetFocusDate(focus);
    CReloadItemsParamsNEW request;
    request.m_focusDate = focus;
    request.m_folders.Copy(m_table.m_folders);
    HandleReloadResult(GetItemManager(), ReloadItems(request), m_hWnd);
    if (m_hWnd)
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
}


BEGIN_MESSAGE_MAP(CAgendaViewWnd, CBaseViewCalendar)
    ON_COMMAND_RANGE(cmd::kAgendaOneDay, cmd::kAgenda180Days, RunDayCountCommand)
    ON_UPDATE_COMMAND_UI_RANGE(cmd::kAgendaOneDay, cmd::kAgenda180Days, OnUpdateDayCount)
END_MESSAGE_MAP()

void CAgendaViewWnd::OnUpdateDayCount(CCmdUI* ui)
{
    ui->Enable(TRUE);
    // A day count with no command of its own, such as 10, leaves the whole range of entries
    // unchecked.
    ui->SetCheck(DaysOfCommand(ui->m_nID) == m_table.GetDayCount() ? 1 : 0);
}

void CAgendaViewWnd::GetSelectedRange(int& style, COleDateTime& first, COleDateTime& last)
{
    style = 6;
    first = GetDatePart(GetFirstShownDate());
    last = GetDatePart(m_table.GetEndDate());
    // The table's end date is taken as the day after the run: a start on the 1st with an end on
    // the 8th gives the 7th as the last day.
    if (last > first)
        last = last - COleDateTimeSpan(1.0);
}

void CAgendaViewWnd::ShowPreviousPeriod(BOOL)
{
    ShowDate(showdatereason::kChosenDate, COleDateTime(),
             std::max(GetFirstShownDate() - COleDateTimeSpan(1.0), itemdates::RangeStart()));
}

void CAgendaViewWnd::ShowNextPeriod(BOOL)
{
    // With 7 days the latest start is 7 days before the range's end, so the last shown day is the
    // one before that end.
    const COleDateTime latest = itemdates::RangeEnd() - COleDateTimeSpan(double(m_table.GetDayCount()));
    ShowDate(showdatereason::kChosenDate, COleDateTime(), std::min(GetFirstShownDate() + COleDateTimeSpan(1.0), latest));
}

void CAgendaViewWnd::ShowDate(int, const COleDateTime&, const COleDateTime& requested)
{
    COleDateTime date = std::max(GetDatePart(requested), itemdates::RangeStart());
    const COleDateTime lastDay = date + COleDateTimeSpan(double(m_table.GetDayCount() - 1));
    // For 7 days asked from 3 days before the end, lastDay is 3 days past it; taking off 3 and 1
    // more puts the start 7 days before the end.
    if (!(lastDay < itemdates::RangeEnd()))
        date = date - (lastDay - itemdates::RangeEnd()) - COleDateTimeSpan(1.0);
    else if (std::fabs(date.m_dt - GetFirstShownDate().m_dt) < kSameOccurrenceDays)
        return;
    Reload(date);
}

void CAgendaViewWnd::Reload(const COleDateTime& start)
{
    CReloadItemsParamsNEW request;
    request.m_focusDate = start;
    request.m_folders.Copy(m_table.m_folders);
    if (!m_hWnd) { // not shown yet: only the range moves
        m_table.OnOptionsChanged(&request);
        return;
    }
    HandleReloadResult(GetItemManager(), ReloadItems(request), m_hWnd);
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
}

void CAgendaViewWnd::LoadItems(CDbTransaction& tr, const CReloadItemsParamsNEW& request)
{
    // An open edit is closed before the load can replace the row it belongs to.
    m_table.EndInplaceEdit(TRUE);
    // An incremental change reads only the folders it adds and drops the rows of those it takes out;
    // every other load starts the agenda afresh on the request's date.
    if (LoadShownItems(tr, m_table, request))
        m_table.Relayout(FALSE);
    UpdateStatusBarCount();
    PublishShownPeriod(tr, m_table);
}
