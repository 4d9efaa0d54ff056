// Command routing, key and wheel pre-processing, notifications, posted requests, the message map and
// the simple commands of the main window.
#include "ui/mainframe/CMainWnd.h"

#include "platform/window/Cursors.h"
#include "platform/window/Icons.h"
#include "platform/window/NotifyIcons.h"
#include "platform/window/SystemEvents.h"
#include "platform/window/WindowPaint.h"
#include "framework/CWinApp.h"
#include "core/log/CLogMan.h"
#include "featurepack/CMFCBaseTabCtrl.h"
#include "framework/ControlMessages.h"
#include "framework/CCmdUI.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/SystemMetrics.h"
#include "ui/extensions/CChangeActiveSectionParams.h"
#include "ui/extensions/FrameChrome.h"
#include "ui/extensions/CNavigateActionManager.h"
#include "ui/extensions/CPPToolTip.h"
#include "ui/extensions/CVLMFCRibbonBar.h"
#include "ui/extensions/CVLMFCSectionBarTabCtrl.h"
#include "ui/extensions/ICanvasView.h"
#include "ui/extensions/ICanvasWnd.h"
#include "ui/extensions/IDetailsBar.h"
#include "ui/extensions/INavigationBar.h"
#include "ui/extensions/ISupportBarManager.h"
#include "ui/mainframe/IMainWndHost.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr UINT kKeyTipTimer = 60442;
// The sections bar's "Customize Sections Pane..." (its context menu).
constexpr UINT kCustomizeSectionsPaneCommand = 35317;

UINT ChangeActiveTabMessage()
{
    static const UINT message = ::RegisterWindowMessageW(u"AFX_WM_ONCHANGE_ACTIVE_TAB");
    return message;
}

const UINT g_beforeShowRibbonItemMenu = ::RegisterWindowMessageW(u"AFX_WM_ON_BEFORE_SHOW_RIBBON_ITEM_MENU");

} // namespace

// The commands the active view answers before the focused child.
bool mainwnd::IsActiveViewCommand(UINT id)
{
    return (id >= 32794 && id <= 32799) || id == 32805 || id == 32806 || id == 32810 || id == 34792 || id == 34793 ||
           id == 34867;
}

BEGIN_MESSAGE_MAP(CMainWnd, CFrameWndEx)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_TIMER()
    ON_WM_ERASEBKGND()
    ON_COMMAND(mainwnd::kCloseWindow, OnCloseWindow)
    ON_COMMAND(mainwnd::kExit, OnExit)
    ON_UPDATE_COMMAND_UI(mainwnd::kCloseWindow, OnUpdateCloseWindow)
    ON_COMMAND_RANGE(mainwnd::kNewItems, mainwnd::kNewTask, OnNewItem)
    ON_COMMAND(mainwnd::kAdvancedSearch, OnAdvancedSearch)
    ON_COMMAND(mainwnd::kAdvancedSearchAlt, OnAdvancedSearch)
    ON_UPDATE_COMMAND_UI(mainwnd::kAdvancedSearch, OnUpdateAdvancedSearch)
    ON_UPDATE_COMMAND_UI(mainwnd::kAdvancedSearchAlt, OnUpdateAdvancedSearch)
    ON_UPDATE_COMMAND_UI(mainwnd::kRecentSearches, OnUpdateRecentSearches)
    ON_COMMAND(mainwnd::kNextPane, OnNextPane)
    ON_COMMAND(mainwnd::kPreviousPane, OnPreviousPane)
    ON_UPDATE_COMMAND_UI(mainwnd::kNextPane, OnUpdateDatabaseOpen)
    ON_UPDATE_COMMAND_UI(mainwnd::kPreviousPane, OnUpdateDatabaseOpen)
    ON_COMMAND_RANGE(mainwnd::kFirstSection, mainwnd::kLastSection, OnSection)
    ON_UPDATE_COMMAND_UI_RANGE(mainwnd::kFirstSection, mainwnd::kLastSection, OnUpdateSection)
    ON_COMMAND(mainwnd::kNavigationPane, OnNavigationPane)
    ON_UPDATE_COMMAND_UI(mainwnd::kNavigationPane, OnUpdateNavigationPane)
    ON_COMMAND(mainwnd::kSupportPane, OnSupportPane)
    ON_UPDATE_COMMAND_UI(mainwnd::kSupportPane, OnUpdateSupportPane)
    ON_COMMAND_RANGE(mainwnd::kDateNavigator, mainwnd::kTaskPad, OnSupportPart)
    ON_UPDATE_COMMAND_UI_RANGE(mainwnd::kDateNavigator, mainwnd::kTaskPad, OnUpdateSupportPart)
    ON_COMMAND(mainwnd::kPreviewPane, OnPreviewPane)
    ON_UPDATE_COMMAND_UI(mainwnd::kPreviewPane, OnUpdatePreviewPane)
    ON_COMMAND(mainwnd::kPreviewRight, OnPreviewRight)
    ON_COMMAND(mainwnd::kPreviewBottom, OnPreviewBottom)
    ON_COMMAND(mainwnd::kPreviewOff, OnPreviewOff)
    ON_UPDATE_COMMAND_UI_RANGE(mainwnd::kPreviewRight, mainwnd::kPreviewOff, OnUpdatePreviewSide)
    ON_COMMAND(mainwnd::kBack, OnBack)
    ON_COMMAND(mainwnd::kForward, OnForward)
    ON_UPDATE_COMMAND_UI(mainwnd::kBack, OnUpdateBack)
    ON_UPDATE_COMMAND_UI(mainwnd::kForward, OnUpdateForward)
    ON_COMMAND(mainwnd::kSyncNow, OnSyncNow)
    ON_UPDATE_COMMAND_UI(mainwnd::kSyncNow, OnUpdateSyncNow)
    ON_MESSAGE(WM_APP, OnAppRequest)
    ON_MESSAGE(mainwnd::kSyncProgressMessage, OnSyncProgress)
    ON_MESSAGE(WM_SYSCOLORCHANGE, OnSysColorChangeMessage)
    // View modes.
    ON_COMMAND_RANGE(35291, 35296, OnCalendarView)
    ON_UPDATE_COMMAND_UI_RANGE(35291, 35296, OnUpdateCalendarView)
    ON_COMMAND_EX(35166, OnContactView)
    ON_COMMAND_EX(35102, OnContactView)
    ON_COMMAND_EX(35099, OnContactView)
    ON_COMMAND_EX(35100, OnContactView)
    ON_UPDATE_COMMAND_UI(35166, OnUpdateContactView)
    ON_UPDATE_COMMAND_UI(35102, OnUpdateContactView)
    ON_UPDATE_COMMAND_UI(35099, OnUpdateContactView)
    ON_UPDATE_COMMAND_UI(35100, OnUpdateContactView)
    ON_COMMAND_EX(35159, OnNoteView)
    ON_COMMAND_EX(35160, OnNoteView)
    ON_COMMAND_EX(35101, OnNoteView)
    ON_UPDATE_COMMAND_UI(35159, OnUpdateNoteView)
    ON_UPDATE_COMMAND_UI(35160, OnUpdateNoteView)
    ON_UPDATE_COMMAND_UI(35101, OnUpdateNoteView)
    ON_COMMAND_RANGE(35103, 35108, OnTaskFilter)
    ON_UPDATE_COMMAND_UI_RANGE(35103, 35108, OnUpdateTaskFilter)
    ON_UPDATE_COMMAND_UI(35109, OnUpdateDeletedItemsList)
    ON_UPDATE_COMMAND_UI_RANGE(35167, 35169, OnUpdateCalendarAddition)
    ON_COMMAND(35167, OnInternetCalendar)
    ON_COMMAND(35168, OnInternetCalendar)
    ON_COMMAND(35169, OnAddHolidays)
    // Calendar ranges, periods, refresh, customize, open item, shared enable rules.
    ON_COMMAND_RANGE(32867, 32880, OnDayCount)
    ON_COMMAND_RANGE(32881, 32891, OnWeekCount)
    ON_UPDATE_COMMAND_UI_RANGE(32867, 32891, OnUpdateCalendarRange)
    ON_COMMAND(34864, OnShowAllDays)
    ON_COMMAND(34863, OnShowWeekdays)
    ON_COMMAND(34862, OnShowWeekends)
    ON_UPDATE_COMMAND_UI_RANGE(34862, 34864, OnUpdateCalendarRange)
    ON_COMMAND_RANGE(35390, 35394, OnAgendaDays)
    ON_UPDATE_COMMAND_UI_RANGE(35390, 35394, OnUpdateCalendarRange)
    ON_COMMAND(34733, OnPreviousPeriod)
    ON_COMMAND(34734, OnNextPeriod)
    ON_UPDATE_COMMAND_UI_RANGE(34733, 34734, OnUpdatePeriod)
    ON_COMMAND(34735, OnRefresh)
    ON_UPDATE_COMMAND_UI(34735, OnUpdateDatabaseOpen)
    ON_COMMAND(32808, OnCustomizeView)
    ON_UPDATE_COMMAND_UI(32808, OnUpdateCustomizeView)
    ON_COMMAND(32809, OnOpenItem)
    ON_UPDATE_COMMAND_UI(32783, OnUpdateWritableNoPreview)
    ON_UPDATE_COMMAND_UI(35251, OnUpdateWritableNoPreview)
    ON_UPDATE_COMMAND_UI(57609, OnUpdateWritableNoPreview)
    ON_UPDATE_COMMAND_UI(34973, OnUpdateWritableNoPreview)
    ON_UPDATE_COMMAND_UI(57607, OnUpdateWritable)
    ON_UPDATE_COMMAND_UI(34972, OnUpdateWritable)
    ON_MESSAGE(WM_SYSCOMMAND, OnSysCommandMessage)
    // Undo, redo and the logs.
    ON_COMMAND(57643, OnUndo)
    ON_COMMAND(34970, OnUndo)
    ON_COMMAND(57644, OnRedo)
    ON_COMMAND(34971, OnRedo)
    ON_UPDATE_COMMAND_UI(57643, OnUpdateUndo)
    ON_UPDATE_COMMAND_UI(34970, OnUpdateUndo)
    ON_UPDATE_COMMAND_UI(57644, OnUpdateRedo)
    ON_UPDATE_COMMAND_UI(34971, OnUpdateRedo)
    ON_COMMAND(34846, OnViewLog)
    ON_COMMAND(34799, OnSyncLog)
    ON_COMMAND(34802, OnOpenDatabase)
    ON_COMMAND(34817, OnCloseDatabase)
    ON_UPDATE_COMMAND_UI(34817, OnUpdateDatabaseOpen)
    // Folders, the sections sheet; import, backup and restore.
    ON_COMMAND(35161, OnNewFolder)
    ON_COMMAND(35163, OnMoveFolder)
    ON_COMMAND(35164, OnDeleteFolder)
    ON_COMMAND(35080, OnNewFolderGroup)
    ON_UPDATE_COMMAND_UI(35080, OnUpdateWritable)
    ON_COMMAND(35057, OnFolderProperties)
    ON_UPDATE_COMMAND_UI(35163, OnUpdateMoveFolder)
    ON_UPDATE_COMMAND_UI(35164, OnUpdateDeleteFolder)
    ON_UPDATE_COMMAND_UI(35057, OnUpdateFolderProperties)
    ON_COMMAND(kCustomizeSectionsFrameCommand, CustomizeSections)
    ON_COMMAND(kCustomizeSectionsPaneCommand, CustomizeSections)
    ON_COMMAND_RANGE(35165, 35165, OnCustomizePane)
    ON_COMMAND_RANGE(35170, 35170, OnCustomizePane)
    ON_COMMAND_RANGE(35252, 35252, OnCustomizePane)
    ON_UPDATE_COMMAND_UI(35165, OnUpdateDatabaseOpen)
    ON_UPDATE_COMMAND_UI(35252, OnUpdateDatabaseOpen)
    ON_UPDATE_COMMAND_UI(35170, OnUpdateCustomizePreview)
    ON_COMMAND(35225, OnToggleRibbon)
    ON_COMMAND(34737, OnExtendPanel)
    ON_COMMAND(34738, OnRestorePanel)
    ON_COMMAND(32783, OnImport)
    ON_COMMAND(35251, OnExport)
    ON_COMMAND(32825, OnBackupOptions)
    ON_UPDATE_COMMAND_UI(32825, OnUpdateDatabaseOpen)
    ON_COMMAND(34728, OnRestoreData)
    ON_UPDATE_COMMAND_UI(34728, OnUpdateRestoreData)
    // Search.
    ON_COMMAND_RANGE(35191, 35200, OnToggleSearchField)
    ON_UPDATE_COMMAND_UI_RANGE(35191, 35200, OnUpdateSearchField)
    ON_COMMAND_RANGE(35188, 35190, OnSearchScope)
    ON_UPDATE_COMMAND_UI_RANGE(35188, 35190, OnUpdateSearchScope)
    ON_COMMAND_RANGE(35211, 35220, OnRecentSearch)
    ON_COMMAND(35209, OnCloseSearch)
    ON_REGISTERED_MESSAGE(g_beforeShowRibbonItemMenu, OnBeforeShowRibbonItemMenu)
END_MESSAGE_MAP()

BOOL CMainWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (m_printPreview && m_printPreview->GetSafeHwnd() && m_printPreview->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    const bool command = nCode == CN_COMMAND || nCode == CN_UPDATE_COMMAND_UI;
    if (command && mainwnd::IsActiveViewCommand(nID))
        if (ICanvasView* view = GetActiveView())
            if (CWnd* wnd = view->GetViewWnd(); wnd && wnd != this && wnd->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
                return TRUE;
    if (command) {
        const HWND focus = ::GetFocus();
        if (focus && focus != m_hWnd && ::IsChild(m_hWnd, focus))
            if (CWnd* focused = CWnd::FromHandlePermanent(focus); focused && focused->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
                return TRUE;
    }
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMainWnd::PreTranslateMessage(MSG* msg)
{
    if (m_tooltip && m_tooltip->GetSafeHwnd())
        m_tooltip->RelayEvent(msg);
    switch (msg->message) {
    case WM_SYSKEYDOWN:
        if (m_hAccelTable && TranslateAcceleratorW(m_hWnd, m_hAccelTable, msg)) {
            if (m_ribbon && m_ribbon->GetSafeHwnd()) {
                m_ribbon->KillTimer(kKeyTipTimer);
                m_ribbon->ShowKeyTips(FALSE);
            }
            return TRUE;
        }
        break;
    case WM_SYSKEYUP:
        if (msg->wParam == VK_MENU && (::GetKeyState(VK_CONTROL) < 0 || ::GetKeyState(VK_SHIFT) < 0) && m_ribbon &&
            m_ribbon->GetSafeHwnd() && m_ribbon->AreKeyTipsShown()) {
            m_ribbon->KillTimer(kKeyTipTimer);
            m_ribbon->ShowKeyTips(FALSE);
            ::RedrawWindow(m_ribbon->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
            return TRUE;
        }
        break;
    case WM_MOUSEWHEEL: {
        // The wheel scrolls the window under the pointer, not the focused one.
        const POINT at{short(LOWORD(msg->lParam)), short(HIWORD(msg->lParam))};
        const HWND under = ::WindowFromPoint(at);
        if (under && under != msg->hwnd && ::IsChild(m_hWnd, under)) {
            ::SendMessageW(under, WM_MOUSEWHEEL, msg->wParam, msg->lParam);
            return TRUE;
        }
        break;
    }
    default:
        break;
    }
    return CFrameWndEx::PreTranslateMessage(msg);
}

LRESULT CMainWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize.x = std::max<LONG>(info->ptMinTrackSize.x, m_minWidth);
        info->ptMinTrackSize.y = std::max<LONG>(info->ptMinTrackSize.y, m_minHeight);
        return 0;
    }
    case WM_NCCALCSIZE:
        // The ribbon draws the caption with the quick access tool bar and the window's buttons.
        if (framechrome::RibbonDrawsCaption(*this, m_ribbon.get())) {
            const LRESULT result = CFrameWndEx::WindowProc(message, wParam, lParam);
            framechrome::GiveCaptionToRibbon(lParam);
            return result;
        }
        break;
    case WM_QUERYENDSESSION:
        SaveWindowState();
        return TRUE;
    case WM_SIZING:
        if (m_navigation && m_navigation->IsExtended())
            m_navigation->SetExtendedWidth(FALSE);
        break;
    default:
        if (message == ChangeActiveTabMessage() && message != 0)
            return OnChangeActiveTab(wParam, lParam);
        break;
    }
    return CFrameWndEx::WindowProc(message, wParam, lParam);
}

BOOL CMainWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (!header)
        return CFrameWndEx::OnNotify(wParam, lParam, result);
    if (header->code == UINT(NM_SETFOCUS))
        SetFocusedChild(header->hwndFrom);
    if (header->idFrom != supportpart::kFirstControlId)
        return CFrameWndEx::OnNotify(wParam, lParam, result);

    // The date navigator: a date chosen (1, 3) or items dropped on a date (4).
    *result = 1;
    const auto* bytes = reinterpret_cast<const BYTE*>(lParam);
    int value = 0;
    std::memcpy(&value, bytes + sizeof(NMHDR), sizeof(value));
    DATE when = 0;
    std::memcpy(&when, bytes + 32, sizeof(when));
    const COleDateTime date(when);
    ICanvasView* view = GetActiveView();
    if (view && view->IsCalendarView()) {
        if (header->code == 1 || header->code == 3)
            view->ShowDate(int(header->code), date);
        else if (header->code == 4 && !view->DropItems(date, value == 10 ? 2 : 1))
            return FALSE;
        return TRUE;
    }
    if (header->code == 1 && view) {
        CChangeActiveSectionParams request;
        request.m_date = date;
        request.m_openFlag = 0;
        if (GetActiveSection() == section::kFolders) {
            if (const int calendar = m_host.GetDefaultFolder(foldertype::kEvents)) {
                view->PublishFolderSelection(TRUE, FALSE);
                if (m_navigation)
                    m_navigation->SelectFolder(calendar);
                request.m_recordHistory = 0;
                OpenFolder(calendar, FALSE, &request);
            }
        } else {
            ActivateSection(section::kCalendar, FALSE, &request);
        }
    }
    return TRUE;
}

LRESULT CMainWnd::OnAppRequest(WPARAM code, LPARAM value)
{
    CChangeActiveSectionParams request;
    switch (int(code)) {
    case mainwnd::kRequestOpenFolder:
    case mainwnd::kRequestOpenFolderFocus:
        request.m_recordHistory = m_host.TakeNavigationHint();
        OpenFolder(int(value), int(code) == mainwnd::kRequestOpenFolderFocus, &request);
        break;
    case mainwnd::kRequestReload:
    case mainwnd::kRequestReloadMode1:
        request.m_recordHistory = int(value);
        ReloadFromNavigation(int(code) == mainwnd::kRequestReload ? 0 : 1, &request);
        break;
    case mainwnd::kRequestSearch:
        if (m_canvas) {
            CString text;
            m_canvas->GetSearchText(text);
            SearchText(text);
        }
        break;
    case mainwnd::kRequestCloseSearch:
        SendMessage(WM_COMMAND, 35209);
        break;
    case mainwnd::kRequestFocusCanvas:
        if (m_canvas && m_canvas->GetWnd()->GetSafeHwnd())
            m_canvas->GetWnd()->SetFocus();
        break;
    default:
        break;
    }
    return 0;
}

LRESULT CMainWnd::OnChangeActiveTab(WPARAM tab, LPARAM sender)
{
    if (!m_navigation || !m_navigation->GetTabControl() ||
        reinterpret_cast<HWND>(sender) != m_navigation->GetTabControl()->GetSafeHwnd())
        return 0;
    if (const int section = m_navigation->SectionOfTab(int(tab)))
        SwitchSection(section, nullptr);
    return 0;
}

void CMainWnd::OnTimer(UINT_PTR id)
{
    if (id != mainwnd::kFocusTimer) {
        Default();
        return;
    }
    KillTimer(mainwnd::kFocusTimer);
    if (ICanvasView* view = GetActiveView())
        view->UpdatePreview();
}

void CMainWnd::RestartFocusTimer()
{
    if (GetSafeHwnd())
        SetTimer(mainwnd::kFocusTimer, mainwnd::kFocusTimerDelay);
}

void CMainWnd::OnCloseWindow()
{
    SendMessage(WM_CLOSE);
}

// The application menu's Exit ends the program as the tray menu's does: the hidden frame owns the
// program's way down (editors asked first, then the windows, the icon and the session).
void CMainWnd::OnExit()
{
    if (HWND hidden = m_host.GetHiddenFrame())
        ::PostMessageW(hidden, WM_COMMAND, mainwnd::kExit, 0);
}

void CMainWnd::OnUpdateCloseWindow(CCmdUI* ui)
{
    ui->Enable(m_printPreview == nullptr);
}

void CMainWnd::OnNewItem(UINT id)
{
    if (ICanvasView* view = GetActiveView())
        if (CWnd* wnd = view->GetViewWnd(); wnd && wnd->GetSafeHwnd() && wnd != this)
            wnd->SendMessage(WM_COMMAND, id);
}

void CMainWnd::OnAdvancedSearch()
{
    if (HWND hidden = m_host.GetHiddenFrame())
        ::PostMessageW(hidden, WM_COMMAND, mainwnd::kAdvancedSearch, 0);
}

void CMainWnd::OnUpdateAdvancedSearch(CCmdUI* ui)
{
    ui->Enable(m_host.IsDatabaseOpen() && !m_host.IsModalStateActive());
}

void CMainWnd::OnUpdateRecentSearches(CCmdUI* ui)
{
    ui->Enable(TRUE);
}

void CMainWnd::OnUpdateDatabaseOpen(CCmdUI* ui)
{
    ui->Enable(m_host.IsDatabaseOpen());
}

void CMainWnd::OnNextPane()
{
    CyclePane(true);
}

void CMainWnd::OnPreviousPane()
{
    CyclePane(false);
}

void CMainWnd::CyclePane(bool forward)
{
    // The ring forward: canvas, preview, agenda, TaskPad, navigation.
    std::array<CWnd*, 5> ring{m_canvas ? m_canvas->GetWnd() : nullptr, nullptr, nullptr, nullptr, nullptr};
    if (m_preview && IsPaneVisible(m_preview->GetPane()))
        ring[1] = m_preview->GetPane();
    if (m_support && m_support->IsPaneVisible()) {
        if (m_support->IsPartShown(supportpart::kAgenda))
            ring[2] = m_support->GetPartWnd(supportpart::kAgenda);
        if (m_support->IsPartShown(supportpart::kTaskPad))
            ring[3] = m_support->GetPartWnd(supportpart::kTaskPad);
    }
    if (m_navigation && IsPaneVisible(m_navigation->GetPane()))
        ring[4] = m_navigation->GetPane();
    const HWND focus = ::GetFocus();
    int at = -1;
    for (int i = 0; i < int(ring.size()) && at < 0; ++i)
        if (ring[size_t(i)] && ring[size_t(i)]->GetSafeHwnd() &&
            (focus == ring[size_t(i)]->m_hWnd || ::IsChild(ring[size_t(i)]->m_hWnd, focus)))
            at = i;
    if (at < 0)
        return;
    const int step = forward ? 1 : int(ring.size()) - 1;
    for (int i = (at + step) % int(ring.size()); i != at; i = (i + step) % int(ring.size()))
        if (CWnd* next = ring[size_t(i)]; next && next->GetSafeHwnd() && next != ring[size_t(at)]) {
            next->SetFocus();
            break;
        }
    RestartFocusTimer();
}

void CMainWnd::OnSection(UINT id)
{
    if (const int section = SectionFromCommand(id))
        ActivateSection(section, FALSE, nullptr);
}

void CMainWnd::OnUpdateSection(CCmdUI* ui)
{
    const int active = GetActiveSection();
    ui->Enable(active != 0);
    ui->SetCheck(active >= section::kFolders && active <= section::kTasks && SectionFromCommand(ui->m_nID) == active);
}

void CMainWnd::OnUpdateNavigationPane(CCmdUI* ui)
{
    ui->Enable(m_host.IsDatabaseOpen());
    ui->SetCheck(m_navigation && IsPaneVisible(m_navigation->GetPane()));
}

void CMainWnd::OnUpdateSupportPane(CCmdUI* ui)
{
    ui->Enable(m_host.IsDatabaseOpen());
    ui->SetCheck(m_support && m_support->IsPaneVisible());
}

void CMainWnd::OnUpdateSupportPart(CCmdUI* ui)
{
    ui->Enable(m_support && m_support->IsPaneVisible());
    ui->SetCheck(m_support && m_support->IsPartShown(int(ui->m_nID - mainwnd::kDateNavigator)));
}

void CMainWnd::OnUpdatePreviewPane(CCmdUI* ui)
{
    ui->Enable(m_host.IsDatabaseOpen());
    ui->SetCheck(m_preview && IsPaneVisible(m_preview->GetPane()));
}

void CMainWnd::OnUpdatePreviewSide(CCmdUI* ui)
{
    const bool visible = m_preview && IsPaneVisible(m_preview->GetPane());
    const bool right = visible && m_preview->GetDockSide() == previewside::kRight;
    switch (ui->m_nID) {
    case mainwnd::kPreviewRight:
        ui->SetCheck(right);
        break;
    case mainwnd::kPreviewBottom:
        ui->SetCheck(visible && !right);
        break;
    default:
        ui->SetCheck(!visible);
        break;
    }
}
