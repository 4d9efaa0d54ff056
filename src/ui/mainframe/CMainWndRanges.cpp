// The calendar range commands (days, weeks, shown days, agenda period), moving to the previous or next
// period, refreshing, customizing the view, opening the selected item, the enable rules several
// application-menu commands share, and minimizing to the notification area.
#include "ui/mainframe/CMainWnd.h"

#include "core/paths/Profile.h"
#include "framework/CCmdUI.h"
#include "items/CBaseObj.h"
#include "platform/window/KeyboardInput.h"
#include "ui/extensions/ICanvasView.h"
#include "ui/extensions/ICanvasWnd.h"
#include "ui/extensions/ISupportBarManager.h"
#include "ui/mainframe/IMainWndHost.h"
#include "ui/mainframe/MainWindowCommands.h"
#include "ui/extensions/MainCommands.h"

#include <array>

namespace {

constexpr std::array<int, 5> kAgendaDays{7, 14, 30, 60, 90};

} // namespace

void CMainWnd::OnDayCount(UINT id)
{
    if (m_canvas)
        EndSessionOnCanvasFailure(m_canvas->ShowDayView(int(id - cmd::kOneDay) + 1), __FILE__, __LINE__);
}

// 32881..32890 show 1 to 10 weeks; 32891 "Full Month" the whole month.
void CMainWnd::OnWeekCount(UINT id)
{
    if (!m_canvas)
        return;
    const HRESULT hr = id <= cmd::kTenWeeks ? m_canvas->SetMonthWeeks(TRUE, int(id - cmd::kTenWeeks) + 10)
                                            : m_canvas->SetMonthWeeks(FALSE, 5);
    EndSessionOnCanvasFailure(hr, __FILE__, __LINE__);
}

void CMainWnd::OnShowAllDays()
{
    if (m_canvas)
        EndSessionOnCanvasFailure(m_canvas->SetMonthShownDays(TRUE, TRUE), __FILE__, __LINE__);
}

void CMainWnd::OnShowWeekdays()
{
    if (m_canvas)
        EndSessionOnCanvasFailure(m_canvas->SetMonthShownDays(TRUE, FALSE), __FILE__, __LINE__);
}

void CMainWnd::OnShowWeekends()
{
    if (m_canvas)
        EndSessionOnCanvasFailure(m_canvas->SetMonthShownDays(FALSE, TRUE), __FILE__, __LINE__);
}

void CMainWnd::OnAgendaDays(UINT id)
{
    if (m_canvas)
        EndSessionOnCanvasFailure(m_canvas->SetAgendaPeriod(kAgendaDays[id - cmd::kAgendaSevenDays]), __FILE__, __LINE__);
}

// The days, weeks, shown-days and agenda menus: while a calendar view is shown.
void CMainWnd::OnUpdateCalendarRange(CCmdUI* ui)
{
    const ICanvasView* view = GetActiveView();
    ui->Enable(view && mainwnd::IsCalendarViewKind(view->GetViewKind()));
}

void CMainWnd::OnPreviousPeriod()
{
    MovePeriod(FALSE);
}

void CMainWnd::OnNextPeriod()
{
    MovePeriod(TRUE);
}

// Shift asks for the view's other step; a view whose section has "IPS" set takes that step unshifted.
void CMainWnd::MovePeriod(BOOL forward)
{
    ICanvasView* view = GetActiveView();
    if (!view || !view->IsCalendarView())
        return;
    BOOL alternate = ::GetKeyState(VK_SHIFT) < 0;
    if (const CString section = mainwnd::ViewProfileSection(view->GetViewKind());
        !section.IsEmpty() && GetProfileInt(section, u"IPS", 0) != 0)
        alternate = !alternate;
    EndSessionOnCanvasFailure(view->MovePeriod(forward, alternate), __FILE__, __LINE__);
}

void CMainWnd::OnUpdatePeriod(CCmdUI* ui)
{
    const ICanvasView* view = GetActiveView();
    ui->Enable(view && view->IsCalendarView() && m_host.IsDatabaseOpen());
}

void CMainWnd::OnRefresh()
{
    if (ICanvasView* view = GetActiveView())
        view->Refresh();
    if (m_support && m_support->IsPaneVisible())
        m_support->Reload(m_host.IsDatabaseOpen(), m_host.GetDbManager(), 6);
}

void CMainWnd::OnCustomizeView()
{
    if (ICanvasView* view = GetActiveView())
        view->CustomizeView();
}

void CMainWnd::OnUpdateCustomizeView(CCmdUI* ui)
{
    ui->Enable(m_host.IsDatabaseOpen() && GetActiveView() != nullptr);
}

void IMainWndHost::OpenLoadedItem(CBaseObj* item, const COleDateTime&, BOOL, BOOL)
{
    delete item;
}

void CMainWnd::OpenItem(CBaseObj* item, const COleDateTime& instanceDate, BOOL occurrence, BOOL readOnly)
{
    m_host.OpenLoadedItem(item, instanceDate, occurrence, readOnly);
}

void CMainWnd::NewItem(int kind, int folderUid, const NewItemPreparer& prepare)
{
    m_host.NewItem(kind, folderUid, prepare);
}

void CMainWnd::OnOpenItem()
{
    if (ICanvasView* view = GetActiveView())
        if (CWnd* wnd = view->GetViewWnd(); wnd && wnd->GetSafeHwnd())
            ::PostMessageW(wnd->m_hWnd, WM_COMMAND, cmd::kOpenItem, 0);
}

// Import, Export and Print Preview: not under a print preview, and on a writable database.
void CMainWnd::OnUpdateWritableNoPreview(CCmdUI* ui)
{
    ui->Enable(m_printPreview == nullptr && m_host.IsDatabaseOpen() && m_host.IsDatabaseWritable());
}

// Print: on a writable database.
void CMainWnd::OnUpdateWritable(CCmdUI* ui)
{
    ui->Enable(m_host.IsDatabaseOpen() && m_host.IsDatabaseWritable());
}

// With "MMT" set, minimizing closes the window to the notification area (the program keeps running);
// under a print preview the window minimizes as usual.
LRESULT CMainWnd::OnSysCommandMessage(WPARAM command, LPARAM point)
{
    if ((command & 0xFFF0) == SC_MINIMIZE && GetProfileInt(u"Common", u"MMT", 0) != 0 && m_printPreview == nullptr) {
        m_stateFlags |= mainwnd::kClosingToTray;
        SendMessage(WM_CLOSE);
        return 0;
    }
    return Default();
}
