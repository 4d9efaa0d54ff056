// Command routing, key and wheel pre-processing, notifications, posted requests, the message map and
// the simple commands of the main window.
#include "ui/mainframe/CMainWnd.h"

#include "items/ItemFlags.h"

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
#include "ui/extensions/MainCommands.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Input reaches the main window in stages: PreTranslateMessage sees queued messages before
// dispatch, WindowProc takes the few that must be handled ahead of the framework, and the rest go
// through the message map. Commands and their enable queries pass through OnCmdMsg, which offers
// them to the print preview, the active view and the focused child before the frame's own map and
// the application. Handlers here hold little state: they ask the host, canvas, navigation, support
// and preview members, each tested for null, or pass work to the hidden frame by message. Other
// code asks for folder changes, reloads and searches through WM_APP requests. Focus moves between
// panes share one timer that refreshes the preview later.
constexpr UINT kKeyTipTimer = 60442;

// Registers the message name on the first call and keeps the number for later ones. Windows gives
// the same number to every caller that registers the same string, which is how sender and receiver
// agree on it; 0 means registration failed.
UINT ChangeActiveTabMessage()
{
    static const UINT message = ::RegisterWindowMessageW(u"AFX_WM_ONCHANGE_ACTIVE_TAB");
    return message;
}

// Has to be a variable rather than a function result, because ON_REGISTERED_MESSAGE in the map
// below stores its address.
const UINT g_beforeShowRibbonItemMenu = ::RegisterWindowMessageW(u"AFX_WM_ON_BEFORE_SHOW_RIBBON_ITEM_MENU");

} // namespace

// The commands the active view answers before the focused child: the command table's "view first"
// column.
bool mainwnd::IsActiveViewCommand(UINT id)
{
    // An id that is not in the table gives a null row and so counts as not "view first".
    const CommandRow* row = FindCommandRow(MainCommandTable(), id);
    return row && row->viewFirst;
}

// A range entry covers every id between its two ends, so the numeric order of the command ids
// matters: an id inserted inside a range is caught by that handler. Ranges whose two ends are
// equal are there to pass the id to a shared handler, as OnCustomizePane needs. ON_COMMAND_EX
// handlers also get the id, and their BOOL result says whether routing stops. kNewItems lies in
// the command range of OnNewItem but outside the update range, which starts at kNewContact.
BEGIN_MESSAGE_MAP(CMainWnd, CFrameWndEx)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_TIMER()
    ON_WM_ERASEBKGND()
    ON_COMMAND(cmd::kCloseWindow, OnCloseWindow)
    ON_COMMAND(cmd::kExit, OnExit)
    ON_UPDATE_COMMAND_UI(cmd::kCloseWindow, OnUpdateCloseWindow)
    ON_COMMAND_RANGE(cmd::kNewItems, cmd::kNewTask, OnNewItem)
    ON_UPDATE_COMMAND_UI_RANGE(cmd::kNewContact, cmd::kNewTask, OnUpdateNewItem)
    ON_COMMAND(cmd::kAdvancedSearch, OnAdvancedSearch)
    ON_COMMAND(cmd::kPrint, OnFilePrint)
    ON_COMMAND(cmd::kQuickPrint, OnFilePrint)
    ON_COMMAND(cmd::kPrintPreview, OnFilePrintPreview)
    ON_COMMAND(cmd::kQuickPrintPreview, OnFilePrintPreview)
    ON_COMMAND(cmd::kQuickAdvancedSearch, OnAdvancedSearch)
    ON_UPDATE_COMMAND_UI(cmd::kAdvancedSearch, OnUpdateAdvancedSearch)
    ON_UPDATE_COMMAND_UI(cmd::kQuickAdvancedSearch, OnUpdateAdvancedSearch)
    ON_COMMAND(cmd::kOptions, OnOptions)
    ON_UPDATE_COMMAND_UI(cmd::kOptions, OnUpdateOptions)
    ON_UPDATE_COMMAND_UI(cmd::kRecentSearches, OnUpdateRecentSearches)
    ON_COMMAND(cmd::kNextPane, OnNextPane)
    ON_COMMAND(cmd::kPreviousPane, OnPreviousPane)
    ON_UPDATE_COMMAND_UI(cmd::kNextPane, OnUpdateDatabaseOpen)
    ON_UPDATE_COMMAND_UI(cmd::kPreviousPane, OnUpdateDatabaseOpen)
    ON_COMMAND_RANGE(cmd::kFoldersSection, cmd::kTasksSection, OnSection)
    ON_UPDATE_COMMAND_UI_RANGE(cmd::kFoldersSection, cmd::kTasksSection, OnUpdateSection)
    ON_COMMAND(cmd::kNavigationPane, OnNavigationPane)
    ON_UPDATE_COMMAND_UI(cmd::kNavigationPane, OnUpdateNavigationPane)
    ON_COMMAND(cmd::kSupportPane, OnSupportPane)
    ON_UPDATE_COMMAND_UI(cmd::kSupportPane, OnUpdateSupportPane)
    ON_COMMAND_RANGE(cmd::kDateNavigator, cmd::kTaskPad, OnSupportPart)
    ON_UPDATE_COMMAND_UI_RANGE(cmd::kDateNavigator, cmd::kTaskPad, OnUpdateSupportPart)
    ON_COMMAND(cmd::kPreviewPane, OnPreviewPane)
    ON_UPDATE_COMMAND_UI(cmd::kPreviewPane, OnUpdatePreviewPane)
    ON_COMMAND(cmd::kPreviewRight, OnPreviewRight)
    ON_COMMAND(cmd::kPreviewBottom, OnPreviewBottom)
    ON_COMMAND(cmd::kPreviewOff, OnPreviewOff)
    ON_UPDATE_COMMAND_UI_RANGE(cmd::kPreviewRight, cmd::kPreviewOff, OnUpdatePreviewSide)
    ON_COMMAND(cmd::kBack, OnBack)
    ON_COMMAND(cmd::kForward, OnForward)
    ON_UPDATE_COMMAND_UI(cmd::kBack, OnUpdateBack)
    ON_UPDATE_COMMAND_UI(cmd::kForward, OnUpdateForward)
    ON_COMMAND(cmd::kSyncNow, OnSyncNow)
    ON_UPDATE_COMMAND_UI(cmd::kSyncNow, OnUpdateSyncNow)
    ON_MESSAGE(WM_APP, OnAppRequest)
    ON_MESSAGE(mainwnd::kSyncProgressMessage, OnSyncProgress)
    ON_MESSAGE(WM_SYSCOLORCHANGE, OnSysColorChangeMessage)
    // View modes.
    ON_COMMAND_RANGE(cmd::kDayView, cmd::kEventListView, OnCalendarView)
    ON_UPDATE_COMMAND_UI_RANGE(cmd::kDayView, cmd::kEventListView, OnUpdateCalendarView)
    ON_COMMAND_EX(cmd::kContactCardView, OnContactView)
    ON_COMMAND_EX(cmd::kContactSimpleView, OnContactView)
    ON_COMMAND_EX(cmd::kContactPhoneView, OnContactView)
    ON_COMMAND_EX(cmd::kContactListView, OnContactView)
    ON_UPDATE_COMMAND_UI(cmd::kContactCardView, OnUpdateContactView)
    ON_UPDATE_COMMAND_UI(cmd::kContactSimpleView, OnUpdateContactView)
    ON_UPDATE_COMMAND_UI(cmd::kContactPhoneView, OnUpdateContactView)
    ON_UPDATE_COMMAND_UI(cmd::kContactListView, OnUpdateContactView)
    ON_COMMAND_EX(cmd::kNoteSnippetView, OnNoteView)
    ON_COMMAND_EX(cmd::kNoteSimpleView, OnNoteView)
    ON_COMMAND_EX(cmd::kNoteDetailedView, OnNoteView)
    ON_UPDATE_COMMAND_UI(cmd::kNoteSnippetView, OnUpdateNoteView)
    ON_UPDATE_COMMAND_UI(cmd::kNoteSimpleView, OnUpdateNoteView)
    ON_UPDATE_COMMAND_UI(cmd::kNoteDetailedView, OnUpdateNoteView)
    ON_COMMAND_RANGE(cmd::kAllTasks, cmd::kNextSevenDaysTasks, OnTaskFilter)
    ON_UPDATE_COMMAND_UI_RANGE(cmd::kAllTasks, cmd::kNextSevenDaysTasks, OnUpdateTaskFilter)
    ON_UPDATE_COMMAND_UI(cmd::kDeletedItemsView, OnUpdateDeletedItemsList)
    ON_UPDATE_COMMAND_UI_RANGE(cmd::kInternetCalendar, cmd::kAddHolidays, OnUpdateCalendarAddition)
    ON_COMMAND(cmd::kInternetCalendar, OnInternetCalendar)
    ON_COMMAND(cmd::kSubscribeInternetCalendar, OnInternetCalendar)
    ON_COMMAND(cmd::kAddHolidays, OnAddHolidays)
    // Calendar ranges, periods, refresh, customize, open item, shared enable rules.
    ON_COMMAND_RANGE(cmd::kOneDay, cmd::kFourteenDays, OnDayCount)
    ON_COMMAND_RANGE(cmd::kOneWeek, cmd::kFullMonth, OnWeekCount)
    ON_UPDATE_COMMAND_UI_RANGE(cmd::kOneDay, cmd::kFullMonth, OnUpdateCalendarRange)
    ON_COMMAND(cmd::kAllDays, OnShowAllDays)
    ON_COMMAND(cmd::kWeekdaysOnly, OnShowWeekdays)
    ON_COMMAND(cmd::kWeekendsOnly, OnShowWeekends)
    ON_UPDATE_COMMAND_UI_RANGE(cmd::kWeekendsOnly, cmd::kAllDays, OnUpdateCalendarRange)
    ON_COMMAND_RANGE(cmd::kAgendaSevenDays, cmd::kAgendaNinetyDays, OnAgendaDays)
    ON_UPDATE_COMMAND_UI_RANGE(cmd::kAgendaSevenDays, cmd::kAgendaNinetyDays, OnUpdateCalendarRange)
    ON_COMMAND(cmd::kPreviousPeriod, OnPreviousPeriod)
    ON_COMMAND(cmd::kNextPeriod, OnNextPeriod)
    ON_UPDATE_COMMAND_UI_RANGE(cmd::kPreviousPeriod, cmd::kNextPeriod, OnUpdatePeriod)
    ON_COMMAND(cmd::kRefresh, OnRefresh)
    ON_UPDATE_COMMAND_UI(cmd::kRefresh, OnUpdateDatabaseOpen)
    ON_COMMAND(cmd::kCustomizeView, OnCustomizeView)
    ON_UPDATE_COMMAND_UI(cmd::kCustomizeView, OnUpdateCustomizeView)
    ON_COMMAND(cmd::kOpenItem, OnOpenItem)
    ON_UPDATE_COMMAND_UI(cmd::kImport, OnUpdateWritableNoPreview)
    ON_UPDATE_COMMAND_UI(cmd::kExport, OnUpdateWritableNoPreview)
    ON_UPDATE_COMMAND_UI(cmd::kPrintPreview, OnUpdateWritableNoPreview)
    ON_UPDATE_COMMAND_UI(cmd::kQuickPrintPreview, OnUpdateWritableNoPreview)
    ON_UPDATE_COMMAND_UI(cmd::kPrint, OnUpdateWritable)
    ON_UPDATE_COMMAND_UI(cmd::kQuickPrint, OnUpdateWritable)
    ON_MESSAGE(WM_SYSCOMMAND, OnSysCommandMessage)
    // Undo, redo and the logs.
    ON_COMMAND(cmd::kEditUndo, OnUndo)
    ON_COMMAND(cmd::kUndo, OnUndo)
    ON_COMMAND(cmd::kEditRedo, OnRedo)
    ON_COMMAND(cmd::kRedo, OnRedo)
    ON_UPDATE_COMMAND_UI(cmd::kEditUndo, OnUpdateUndo)
    ON_UPDATE_COMMAND_UI(cmd::kUndo, OnUpdateUndo)
    ON_UPDATE_COMMAND_UI(cmd::kEditRedo, OnUpdateRedo)
    ON_UPDATE_COMMAND_UI(cmd::kRedo, OnUpdateRedo)
    ON_COMMAND(cmd::kViewLog, OnViewLog)
    ON_COMMAND(cmd::kShowSyncLog, OnSyncLog)
    ON_COMMAND(cmd::kOpenDatabase, OnOpenDatabase)
    ON_COMMAND(cmd::kCloseDatabase, OnCloseDatabase)
    ON_UPDATE_COMMAND_UI(cmd::kCloseDatabase, OnUpdateDatabaseOpen)
    // Folders, the sections sheet; import, backup and restore.
    ON_COMMAND(cmd::kNewFolder, OnNewFolder)
    ON_COMMAND(cmd::kMoveFolder, OnMoveFolder)
    ON_COMMAND(cmd::kDeleteFolder, OnDeleteFolder)
    ON_COMMAND(cmd::kNewFolderGroup, OnNewFolderGroup)
    ON_UPDATE_COMMAND_UI(cmd::kNewFolderGroup, OnUpdateWritable)
    ON_UPDATE_COMMAND_UI(cmd::kNewFolder, OnUpdateWritable)
    ON_COMMAND(cmd::kFolderProperties, OnFolderProperties)
    ON_UPDATE_COMMAND_UI(cmd::kMoveFolder, OnUpdateMoveFolder)
    ON_UPDATE_COMMAND_UI(cmd::kDeleteFolder, OnUpdateDeleteFolder)
    ON_UPDATE_COMMAND_UI(cmd::kFolderProperties, OnUpdateFolderProperties)
    ON_COMMAND(cmd::kCustomizeSections, CustomizeSections)
    ON_COMMAND(cmd::kCustomizeSectionsPane, CustomizeSections)
    ON_COMMAND_RANGE(cmd::kCustomizeNavigationPane, cmd::kCustomizeNavigationPane, OnCustomizePane)
    ON_COMMAND_RANGE(cmd::kCustomizePreviewPane, cmd::kCustomizePreviewPane, OnCustomizePane)
    ON_COMMAND_RANGE(cmd::kCustomizeSupportPane, cmd::kCustomizeSupportPane, OnCustomizePane)
    ON_UPDATE_COMMAND_UI(cmd::kCustomizeNavigationPane, OnUpdateDatabaseOpen)
    ON_UPDATE_COMMAND_UI(cmd::kCustomizeSupportPane, OnUpdateDatabaseOpen)
    ON_UPDATE_COMMAND_UI(cmd::kCustomizePreviewPane, OnUpdateCustomizePreview)
    ON_COMMAND(cmd::kCollapseRibbon, OnToggleRibbon)
    ON_COMMAND(cmd::kExtendPanel, OnExtendPanel)
    ON_COMMAND(cmd::kRestorePanel, OnRestorePanel)
    ON_COMMAND(cmd::kImport, OnImport)
    ON_COMMAND(cmd::kExport, OnExport)
    ON_COMMAND(cmd::kBackUpData, OnBackupOptions)
    ON_UPDATE_COMMAND_UI(cmd::kBackUpData, OnUpdateDatabaseOpen)
    ON_COMMAND(cmd::kRestoreData, OnRestoreData)
    ON_UPDATE_COMMAND_UI(cmd::kRestoreData, OnUpdateRestoreData)
    // Search.
    ON_COMMAND_RANGE(cmd::kSearchTitle, cmd::kSearchTextFields, OnToggleSearchField)
    ON_UPDATE_COMMAND_UI_RANGE(cmd::kSearchTitle, cmd::kSearchTextFields, OnUpdateSearchField)
    ON_COMMAND_RANGE(cmd::kSearchSelectedFolders, cmd::kSearchAllFolders, OnSearchScope)
    ON_UPDATE_COMMAND_UI_RANGE(cmd::kSearchSelectedFolders, cmd::kSearchAllFolders, OnUpdateSearchScope)
    ON_COMMAND_RANGE(cmd::kRecentSearch1, cmd::kRecentSearch10, OnRecentSearch)
    ON_COMMAND(cmd::kCloseSearch, OnCloseSearch)
    ON_COMMAND(cmd::kFocusSearchBox, OnFocusSearchBox)
    ON_REGISTERED_MESSAGE(g_beforeShowRibbonItemMenu, OnBeforeShowRibbonItemMenu)
END_MESSAGE_MAP()

BOOL CMainWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // While a print preview window exists it gets the first chance at every code, not only
    // commands, so it can override anything the views or the frame would answer.
    if (m_printPreview && m_printPreview->GetSafeHwnd() && m_printPreview->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // Only commands and their update queries go to the view and the focused child. Both codes must
    // take the same path, or a button could be enabled by one window and run by another.
    const bool command = nCode == CN_COMMAND || nCode == CN_UPDATE_COMMAND_UI;
    // The test against this stops endless recursion if the view's window were the frame itself.
    if (command && mainwnd::IsActiveViewCommand(nID))
        if (ICanvasView* view = GetActiveView())
            if (CWnd* wnd = view->GetViewWnd(); wnd && wnd != this && wnd->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
                return TRUE;
    // The focused window is asked directly, without walking up through its parents.
    // FromHandlePermanent gives null for a handle with no lasting C++ object, so a plain system
    // control is passed over and no temporary wrapper is made.
    if (command) {
        const HWND focus = ::GetFocus();
        if (focus && focus != m_hWnd && ::IsChild(m_hWnd, focus))
            if (CWnd* focused = CWnd::FromHandlePermanent(focus); focused && focused->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
                return TRUE;
    }
    // Calls CWnd's version on purpose, stepping over the frame class's own routing, since the view
    // has been dealt with above. The message map lookup is virtual, so CMainWnd's map is still the
    // one searched.
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // The application comes last and so answers only what no window took.
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Returning TRUE means the message is used up and will not be dispatched. The order matters: the
// tooltip only watches, the ribbon's key tips come next, then Alt shortcuts and wheel redirection,
// and whatever is left goes to the base class.
BOOL CMainWnd::PreTranslateMessage(MSG* msg)
{
    if (m_tooltip && m_tooltip->GetSafeHwnd())
        m_tooltip->RelayEvent(msg);
    // Alt alone and F10 show the ribbon's key tips; an Alt shortcut below only ends them.
    if (m_ribbon && m_ribbon->GetSafeHwnd() && m_ribbon->TranslateKeyTipKey(msg))
        return TRUE;
    switch (msg->message) {
    // Only Alt combinations and F10 arrive as WM_SYSKEYDOWN; shortcuts without Alt come as
    // WM_KEYDOWN and are left to the base class. TranslateAcceleratorW has already sent the
    // command when it returns nonzero, so the message must stop here or the key would act twice.
    case WM_SYSKEYDOWN:
        if (m_hAccelTable && TranslateAcceleratorW(m_hWnd, m_hAccelTable, msg)) {
            if (m_ribbon && m_ribbon->GetSafeHwnd()) {
                // The timer belongs to the ribbon's window, so it is killed there and not on the
                // frame.
                m_ribbon->KillTimer(kKeyTipTimer);
                m_ribbon->ShowKeyTips(FALSE);
            }
            return TRUE;
        }
        break;
    case WM_SYSKEYUP:
        // Letting go of Alt while Ctrl or Shift is still down ends a key combination, so key tips
        // on show are removed. GetKeyState sets the high bit for a pressed key, which makes the
        // short negative.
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
        // A message already addressed to the window under the pointer takes the normal path, and
        // windows outside this frame are left alone. SendMessageW goes straight to the window
        // procedure, so the forwarded message does not come back through PreTranslateMessage.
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
    // Raises the minimum size and never lowers it: if the system proposes 136 wide and
    // SmallestSize gives 400, the result is 400; if it gives 100, 136 stays. The base class is not
    // called for this message.
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        const CSize smallest = SmallestSize();
        info->ptMinTrackSize.x = std::max<LONG>(info->ptMinTrackSize.x, smallest.cx);
        info->ptMinTrackSize.y = std::max<LONG>(info->ptMinTrackSize.y, smallest.cy);
        return 0;
    }
    case WM_NCCALCSIZE:
        // The ribbon draws the caption with the quick access tool bar and the window's buttons.
        if (framechrome::RibbonDrawsCaption(*this, m_ribbon.get())) {
            // The base class must run first, because it works out the client rectangle behind
            // lParam that GiveCaptionToRibbon then changes. In the other order the change would be
            // overwritten.
            const LRESULT result = CFrameWndEx::WindowProc(message, wParam, lParam);
            framechrome::GiveCaptionToRibbon(lParam);
            return result;
        }
        break;
    // The window state is saved at the question, since the process may get little time once the
    // session really ends. TRUE agrees to the shutdown, and the base class's own query is not run.
    case WM_QUERYENDSESSION:
        SaveWindowState();
        return TRUE;
    // WM_SIZING comes only while the user drags a border, so maximizing or resizing from code
    // leaves an extended navigation pane as it is.
    case WM_SIZING:
        if (m_navigation && m_navigation->IsExtended())
            m_navigation->SetExtendedWidth(FALSE);
        break;
    case WM_COMMAND:
        // A table's Quick Print: the table's handle goes on to the hidden frame, which prints it.
        if (LOWORD(wParam) == cmd::kTableQuickPrint && lParam != 0) {
            if (HWND hidden = m_host.GetHiddenFrame())
                return ::SendMessageW(hidden, WM_COMMAND, wParam, lParam);
            return 0;
        }
        break;
    default:
        // A registered number is known only at run time and cannot be a case label. The test for 0
        // matters because WM_NULL is 0: after a failed registration every WM_NULL would otherwise
        // count as a tab change.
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
    // Notes which child took the focus and then carries on, so the notification still reaches its
    // usual handler below.
    if (header->code == UINT(NM_SETFOCUS))
        SetFocusedChild(header->hwndFrom);
    if (header->idFrom != supportpart::kFirstControlId)
        return CFrameWndEx::OnNotify(wParam, lParam, result);

    // The date navigator: a date chosen (1, 3) or items dropped on a date (4).
    *result = 1;
    // The fields are copied by offset, with memcpy so that alignment does not matter. In a 64-bit
    // build NMHDR takes 24 bytes, so the int lies at 24 and the date, aligned to 8, at 32. The
    // copy comes before the code is looked at, so every notification from this control must carry
    // at least 40 bytes.
    const auto* bytes = reinterpret_cast<const BYTE*>(lParam);
    int value = 0;
    std::memcpy(&value, bytes + sizeof(NMHDR), sizeof(value));
    DATE when = 0;
    std::memcpy(&when, bytes + 32, sizeof(when));
    const COleDateTime date(when);
    ICanvasView* view = GetActiveView();
    if (view && view->IsCalendarView()) {
        // Codes 1 and 3 are passed through as the mode of ShowDate. For a drop, a value of 10
        // selects mode 2 and any other value mode 1. A refused drop returns FALSE, which reports
        // the notification as not handled.
        if (header->code == 1 || header->code == 3)
            view->ShowDate(int(header->code), date);
        else if (header->code == 4 && !view->DropItems(date, value == 10 ? 2 : 1))
            return FALSE;
        return TRUE;
    }
    // Outside a calendar view only code 1 acts, by switching to the calendar. Codes 3 and 4 are
    // swallowed without effect.
    if (header->code == 1 && view)
        ShowDateInCalendar(date);
    return TRUE;
}

// Takes one of three ways: a calendar view already open just moves to the date; in the folders
// section the default events folder is opened, so the user stays in that section; from anywhere
// else the calendar section is activated. The last two carry the date in the request.
void CMainWnd::ShowDateInCalendar(const COleDateTime& date)
{
    ICanvasView* view = GetActiveView();
    if (view && view->IsCalendarView()) {
        view->ShowDate(1, date);
        return;
    }
    CChangeActiveSectionParams request;
    request.m_date = date;
    request.m_openFlag = 0;
    if (view && GetActiveSection() == section::kFolders) {
        // A folder id of 0 means there is no default events folder, and then nothing happens.
        if (const int calendar = m_host.GetDefaultFolder(foldertype::kEvents)) {
            // The selection is published and the navigation pane moved before the folder is
            // opened. The history flag is set to 0 only on this path.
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

// Dispatches requests sent as WM_APP, with the request code in wParam and its argument in lParam.
// The argument is a folder id for the open requests and the history flag for the reloads. Unknown
// codes are ignored.
LRESULT CMainWnd::OnAppRequest(WPARAM code, LPARAM value)
{
    CChangeActiveSectionParams request;
    switch (int(code)) {
    case mainwnd::kRequestOpenFolder:
    case mainwnd::kRequestOpenFolderFocus:
        // The hint is taken before OpenFolder runs and handed over in the request, so this
        // navigation uses the value as it stood when the request arrived.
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
        // Goes through WM_COMMAND rather than a direct call, so the command follows the same
        // routing as one chosen by the user. It has finished when SendMessage returns.
        SendMessage(WM_COMMAND, cmd::kCloseSearch);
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

// Any tab control can send this registered message, so the sender's handle is compared with the
// navigation pane's tab control and others are ignored. A section of 0 means the tab stands for
// none, and nothing is switched.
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
    // Timers with other ids belong to the framework or the system; Default passes the current
    // message on to them unchanged.
    if (id != mainwnd::kFocusTimer) {
        Default();
        return;
    }
    // A Windows timer repeats until it is killed. Killing it before the update makes it fire once,
    // even if the update takes longer than the delay.
    KillTimer(mainwnd::kFocusTimer);
    if (ICanvasView* view = GetActiveView())
        view->UpdatePreview();
}

void CMainWnd::RestartFocusTimer()
{
    // Setting a timer with an id already in use on the window replaces it and starts the delay
    // again. Three focus moves within one delay therefore lead to one preview update, after the
    // last of them.
    if (GetSafeHwnd())
        SetTimer(mainwnd::kFocusTimer, mainwnd::kFocusTimerDelay);
}

void CMainWnd::OnCloseWindow()
{
    // Sends the same message as the caption's close button, so both ways of closing run through
    // the WM_CLOSE handler.
    SendMessage(WM_CLOSE);
}

// The application menu's Exit ends the program as the tray menu's does: the hidden frame owns the
// program's way down (editors asked first, then the windows, the icon and the session).
void CMainWnd::OnExit()
{
    // Posted, not sent, so this handler has returned before the hidden frame starts to act on it.
    if (HWND hidden = m_host.GetHiddenFrame())
        ::PostMessageW(hidden, WM_COMMAND, cmd::kExit, 0);
}

void CMainWnd::OnUpdateCloseWindow(CCmdUI* ui)
{
    ui->Enable(m_printPreview == nullptr);
}

void CMainWnd::OnNewItem(UINT id)
{
    // The view's window creates the item. Without the test against this, a view window equal to
    // the frame would send the command back here without end.
    if (ICanvasView* view = GetActiveView())
        if (CWnd* wnd = view->GetViewWnd(); wnd && wnd->GetSafeHwnd() && wnd != this)
            wnd->SendMessage(WM_COMMAND, id);
}

void CMainWnd::OnUpdateNewItem(CCmdUI* ui)
{
    // Pairs each command with its item kind explicitly, so the two sets of numbers need not run in
    // the same order. A command outside the table leaves the item's state untouched.
    static constexpr std::array<std::pair<UINT, int>, 4> kKinds{{{cmd::kNewContact, itemkind::kContact},
                                                                 {cmd::kNewEvent, itemkind::kEvent},
                                                                 {cmd::kNewNote, itemkind::kNote},
                                                                 {cmd::kNewTask, itemkind::kTask}}};
    for (const auto& [command, kind] : kKinds)
        if (command == ui->m_nID)
            ui->Enable(m_host.HasItemEditor(kind));
}

// Asks whether the hidden frame would handle the command, without running it: when OnCmdMsg gets a
// handler info structure it only looks up the handler. The permanent object is needed, since a
// temporary CWnd would not have the hidden frame's message map.
BOOL CMainWnd::HiddenFrameRuns(UINT id) const
{
    CWnd* hidden = CWnd::FromHandlePermanent(m_host.GetHiddenFrame());
    AFX_CMDHANDLERINFO info{};
    return hidden && hidden->OnCmdMsg(id, CN_COMMAND, nullptr, &info);
}

// The print commands run in the hidden frame, which holds the print job (it asks the active view for
// its print defaults).
void CMainWnd::OnFilePrint()
{
    // Quick Print is mapped here too, and both are posted as kPrint, so the hidden frame cannot
    // tell them apart. Print preview and advanced search merge their quick variants in the same
    // way.
    if (HWND hidden = m_host.GetHiddenFrame())
        ::PostMessageW(hidden, WM_COMMAND, cmd::kPrint, 0);
}

void CMainWnd::OnFilePrintPreview()
{
    if (HWND hidden = m_host.GetHiddenFrame())
        ::PostMessageW(hidden, WM_COMMAND, cmd::kPrintPreview, 0);
}

void CMainWnd::OnAdvancedSearch()
{
    if (HWND hidden = m_host.GetHiddenFrame())
        ::PostMessageW(hidden, WM_COMMAND, cmd::kAdvancedSearch, 0);
}

void CMainWnd::OnUpdateAdvancedSearch(CCmdUI* ui)
{
    // Needs an open database, no modal state and a hidden frame that handles the command at this
    // moment. OnUpdateOptions leaves out the database test, so options stay reachable with none
    // open.
    ui->Enable(m_host.IsDatabaseOpen() && !m_host.IsModalStateActive() && HiddenFrameRuns(cmd::kAdvancedSearch));
}

void CMainWnd::OnOptions()
{
    if (HWND hidden = m_host.GetHiddenFrame())
        ::PostMessageW(hidden, WM_COMMAND, cmd::kOptions, 0);
}

void CMainWnd::OnUpdateOptions(CCmdUI* ui)
{
    ui->Enable(!m_host.IsModalStateActive() && HiddenFrameRuns(cmd::kOptions));
}

void CMainWnd::OnUpdateRecentSearches(CCmdUI* ui)
{
    // The map has no command handler for this id, and MFC greys out such an item unless its update
    // handler enables it explicitly.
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

// Builds a ring with fixed slots, finds the slot that holds the focus and moves to the next usable
// one. Hidden or absent panes stay as null entries, so the order of the others does not shift.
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
    // A pane counts as focused when the focus is on it or on any window inside it. The first match
    // in ring order wins.
    const HWND focus = ::GetFocus();
    int at = -1;
    for (int i = 0; i < int(ring.size()) && at < 0; ++i)
        if (ring[size_t(i)] && ring[size_t(i)]->GetSafeHwnd() &&
            (focus == ring[size_t(i)]->m_hWnd || ::IsChild(ring[size_t(i)]->m_hWnd, focus)))
            at = i;
    // With the focus outside all the panes there is no starting point, so nothing moves and the
    // timer is not restarted.
    if (at < 0)
        return;
    // A step back is written as a step of 4 forward, which keeps the index from going negative:
    // from slot 0, (0 + 4) % 5 is 4, and from 4, 8 % 5 is 3.
    const int step = forward ? 1 : int(ring.size()) - 1;
    // Stops after one full turn. With only canvas and navigation showing, going forward from slot
    // 0 skips 1, 2 and 3 and lands on 4. Comparing the pointers avoids choosing the same window
    // again if it fills two slots.
    for (int i = (at + step) % int(ring.size()); i != at; i = (i + step) % int(ring.size()))
        if (CWnd* next = ring[size_t(i)]; next && next->GetSafeHwnd() && next != ring[size_t(at)]) {
            next->SetFocus();
            break;
        }
    RestartFocusTimer();
}

void CMainWnd::OnSection(UINT id)
{
    // A command with no matching section gives 0 and is ignored.
    if (const int section = SectionFromCommand(id))
        ActivateSection(section, FALSE, nullptr);
}

void CMainWnd::OnUpdateSection(CCmdUI* ui)
{
    const int active = GetActiveSection();
    ui->Enable(active != 0);
    // An active section outside the range from folders to tasks leaves all these buttons
    // unchecked, though still enabled. With no active section they are disabled too.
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
    // The part number is the command's distance from kDateNavigator, so the command ids must
    // follow the order of the parts, starting at 0. The check mark shows the part's own setting,
    // even while the whole pane is hidden and the command disabled.
    ui->SetCheck(m_support && m_support->IsPartShown(int(ui->m_nID - cmd::kDateNavigator)));
}

void CMainWnd::OnUpdatePreviewPane(CCmdUI* ui)
{
    ui->Enable(m_host.IsDatabaseOpen());
    ui->SetCheck(m_preview && IsPaneVisible(m_preview->GetPane()));
}

void CMainWnd::OnUpdatePreviewSide(CCmdUI* ui)
{
    // Exactly one of the three choices is checked: right, bottom or off. A visible pane docked
    // anywhere but right counts as bottom, and a missing pane counts as off.
    const bool visible = m_preview && IsPaneVisible(m_preview->GetPane());
    const bool right = visible && m_preview->GetDockSide() == previewside::kRight;
    switch (ui->m_nID) {
    case cmd::kPreviewRight:
        ui->SetCheck(right);
        break;
    case cmd::kPreviewBottom:
        ui->SetCheck(visible && !right);
        break;
    default:
        ui->SetCheck(!visible);
        break;
    }
}
