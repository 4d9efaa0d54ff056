// What the hidden frame's clock, the workers' messages and the desktop refresh in the main window: the
// views and the support pane move on to a new day, the views' current-time markers follow the hour,
// the agenda its minute, a view whose items changed behind its back (another user, a synchronization
// run) reads them again, and every pane takes the desktop's new colours.
#include "ui/mainframe/CMainWnd.h"

#include "featurepack/CMFCVisualManager.h"
#include "platform/window/SystemEvents.h"
#include "platform/window/WindowPaint.h"
#include "ui/extensions/ICanvasWnd.h"
#include "ui/extensions/INavigationBar.h"
#include "ui/extensions/ISectionsBar.h"
#include "ui/extensions/ICanvasView.h"
#include "ui/extensions/ISupportBarManager.h"
#include "ui/mainframe/IMainWndHost.h"

namespace {

// Why the support pane reloads: the items it shows changed.
constexpr int kItemsChanged = 6;

} // namespace

void CMainWnd::RefreshToday()
{
    if (ICanvasView* view = GetActiveView())
        view->UpdateToday();
    if (m_support && m_support->IsPaneVisible())
        m_support->RefreshToday();
}

void CMainWnd::UpdateNowMarker()
{
    if (ICanvasView* view = GetActiveView())
        view->UpdateNowMarker();
}

void CMainWnd::OnAgendaMinute()
{
    if (m_support && m_support->IsPaneVisible() && m_support->IsPartShown(supportpart::kAgenda))
        m_support->OnAgendaMinute();
}

void CMainWnd::ReloadActiveView()
{
    if (ICanvasView* view = GetActiveView(); view && !view->IsSearchResults())
        view->RememberFolderSelection();
    // The folders the view shows are read again as after a change of folders that left the tree alone.
    ReloadAfterFolderChange(0);
    if (m_support)
        m_support->Reload(m_host.IsDatabaseOpen(), m_host.GetDbManager(), kItemsChanged);
    if (ICanvasView* view = GetActiveView())
        view->UpdatePreview();
}

LRESULT CMainWnd::OnSysColorChangeMessage(WPARAM, LPARAM)
{
    if (CMFCVisualManager* manager = CMFCVisualManager::GetInstance())
        manager->OnUpdateSystemColors();
    if (m_navigation)
        m_navigation->OnSysColorChange();
    if (m_sectionsBar)
        m_sectionsBar->OnSysColorChange();
    if (m_canvas)
        m_canvas->OnSysColorChange();
    if (m_support)
        m_support->OnSysColorChange();
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    return 0;
}
