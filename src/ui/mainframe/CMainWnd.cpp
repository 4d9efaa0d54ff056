// The main window's object, creation, closing, destruction, placement and title.
#include "ui/mainframe/CMainWnd.h"

#include "featurepack/CDockablePane.h"

#include "platform/window/Cursors.h"
#include "platform/window/Icons.h"
#include "platform/window/NotifyIcons.h"
#include "platform/window/SystemEvents.h"
#include "platform/window/WindowPaint.h"
#include "framework/CWinApp.h"
#include "core/log/CLogMan.h"
#include "core/log/CoreOptions.h"
#include "core/paths/Profile.h"
#include "core/paths/ProfileSections.h"
#include "core/windowing/CoreWindows.h"
#include "core/windowing/WindowHelpers.h"
#include "platform/window/Display.h"
#include "platform/window/SystemMetrics.h"
#include "ui/common/UiSettings.h"
#include "ui/extensions/CNavigateActionManager.h"
#include "ui/extensions/FrameChrome.h"
#include "ui/extensions/CPPToolTip.h"
#include "ui/extensions/CVLMFCRibbonBar.h"
#include "ui/extensions/ICanvasView.h"
#include "ui/extensions/ICanvasWnd.h"
#include "ui/extensions/IDetailsBar.h"
#include "ui/extensions/IMainWindowParts.h"
#include "ui/extensions/INavigationBar.h"
#include "ui/extensions/ISectionsBar.h"
#include "ui/extensions/ISupportBarManager.h"
#include "ui/mainframe/CPlainMainWindowParts.h"
#include "ui/mainframe/IMainWndHost.h"
#include "ui/mainframe/MainFrameSettings.h"
#include "ui/mainframe/MainWindowIcons.h"
#include "ui/mainframe/MainWindowSettings.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CMainWnd, CFrameWndEx)

namespace {

constexpr const char16_t* kWindowClass = u"zt_qrvn_main_32";
constexpr const char16_t* kWindowSection = u"Window";
constexpr const char16_t* kPlacementEntry = u"Item0";

// Scales a length given for 96 DPI to the system DPI, for widths as well as heights: 200 becomes
// 300 at 144 DPI.
int ScaleY(int pixels)
{
    return MulDiv(pixels, int(GetDpiForSystem()), 96);
}

// Monitor callback that keeps the largest work-area height in the int behind data. The caller must
// set that int first, since it is compared with before it is written; a monitor that gives no
// information is passed over.
BOOL TallestWorkArea(HMONITOR monitor, HDC, RECT*, LPARAM data)
{
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (GetMonitorInfoW(monitor, &info))
        *reinterpret_cast<int*>(data) = std::max<int>(*reinterpret_cast<int*>(data), info.rcWork.bottom - info.rcWork.top);
    return TRUE;
}

// Monitor callback that copies the primary monitor's work area and then returns FALSE to end the
// enumeration. If no primary monitor is found the caller's rectangle stays as it was, so it must
// start empty.
BOOL PrimaryWorkArea(HMONITOR monitor, HDC, RECT*, LPARAM data)
{
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(monitor, &info) || !(info.dwFlags & MONITORINFOF_PRIMARY))
        return TRUE;
    *reinterpret_cast<RECT*>(data) = info.rcWork;
    return FALSE;
}

} // namespace

CMainWnd::CMainWnd(IMainWndHost& host) : m_host(host)
{
    // Pane layout waits until the window has been restored and shown.
    m_stateFlags = mainwnd::kLayoutSuspended;
}

CMainWnd::~CMainWnd()
{
    if (m_hIconLarge)
        ::DestroyIcon(m_hIconLarge);
    if (m_hIconSmall)
        ::DestroyIcon(m_hIconSmall);
    // The global pointer is cleared only while it still names this window, so another window
    // registered since then is left in place.
    if (GetMainFrame() == this)
        SetMainFrame(nullptr);
}

// OnCreate runs inside Create, so a part that fails there makes this return FALSE. The rectangle
// measured at the end is the mark by which PlaceForFirstStart tells whether the window has been
// moved or sized since.
BOOL CMainWnd::CreateMainWindow()
{
    // Created at the first start's size, so that the panes sized at creation (the navigation pane's
    // fifth of the client) fit the window a person first sees; a stored placement replaces it later.
    const CRect first = FirstStartRect();
    if (!Create(kWindowClass, m_host.GetTitleText().GetString(), WS_OVERLAPPEDWINDOW,
                first.IsRectEmpty() ? kDefaultRect : RECT(first), nullptr))
        return FALSE;
    m_hAccelTable = CreateMainAccelerators();
    ::GetWindowRect(m_hWnd, &m_createdRect);
    return TRUE;
}

BOOL CMainWnd::PreCreateWindow(CREATESTRUCTW& cs)
{
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    // The class is registered once per process; a second main window finds it and goes straight to
    // the styles.
    if (!::GetClassInfoExW(nullptr, kWindowClass, &existing)) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = AfxWndProc;
        wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        wc.hIcon = HICON(::LoadImageW(nullptr, MAKEINTRESOURCEW(kProgramIcon), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
        wc.lpszClassName = kWindowClass;
        if (!::RegisterClassExW(&wc)) {
            QLOG_ERROR(E_FAIL, CString());
            return FALSE;
        }
    }
    cs.style |= WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    cs.lpszClass = kWindowClass;
    if (!CFrameWndEx::PreCreateWindow(cs))
        return FALSE;
    // Cleared after the base call, so that no extended style set there survives. The right-to-left
    // style is added later, in OnCreate.
    cs.dwExStyle = 0;
    return TRUE;
}

// Builds the window's parts in a fixed order: canvas, status bar, ribbon, sections bar, navigation
// pane, support bars, preview and tooltip. Later steps use what earlier ones set, such as the
// sections bar's width, and the start section is activated only when all of them exist. Any part
// that cannot be made returns -1, which stops the creation of the window.
int CMainWnd::OnCreate(CREATESTRUCTW* cs)
{
    if (Default() == -1)
        return -1;
    // A right-to-left language mirrors the window: the panes docked at the left lie at the right.
    if (GetCoreOptions()->rightToLeftLayout)
        ::SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, GetExStyle() | WS_EX_LAYOUTRTL);
    SetMainFrame(this);

    m_sectionsBarOn = uisettings::SectionButtonsApart();
    const BOOL sectionsVisible = m_sectionsBarOn ? BOOL(mainwndsettings::SectionsBarShown()) : TRUE;
    // A width of 0 lets the later width calculations subtract it without asking whether the bar
    // exists.
    m_sectionsBarWidth = m_sectionsBarOn ? ScaleY(ISectionsBar::kBaseWidth) : 0;

    IMainWindowParts* parts = GetMainWindowParts();
    // The fallback factory is a local, so the parts pointer may be used only until OnCreate
    // returns.
    CPlainMainWindowParts plain([this](int uid, CFolderInfo& folder) { return m_host.FindFolder(uid, folder) != FALSE; },
                                [this](int folderType) { return m_host.GetDefaultFolder(folderType); });
    if (!parts)
        parts = &plain;
    m_canvas = parts->CreateCanvas(*this);
    if (!m_canvas || !m_canvas->Create(this, ICanvasWnd::kControlId))
        return -1;

    EnableDocking(CBRS_ALIGN_ANY);
    if (!CreateStatusBar())
        return -1;
    if (BuildRibbon() == -1)
        return -1;

    // The navigation and preview panes are created with this height, the tallest work area of all
    // monitors and not just that of the one the window is on.
    int tallest = 0;
    EnumDisplayMonitors(nullptr, nullptr, TallestWorkArea, reinterpret_cast<LPARAM>(&tallest));
    CString line;
    line.Format(u"Tallest work area: %d", tallest);
    QLOG_LINE(line, 4);

    if (m_sectionsBarOn) {
        m_sectionsBar = parts->CreateSectionsBar(*this);
        if (!m_sectionsBar || !m_sectionsBar->Create(this, m_sectionsBarWidth, sectionsVisible))
            return -1;
        DockPane(m_sectionsBar->GetPane(), CBRS_ALIGN_LEFT);
    }

    CRect client;
    GetClientRect(&client);
    const int navigationWidth = FirstNavigationWidth(client.Width());
    m_navigation = parts->CreateNavigationBar(*this);
    // The width is kept at 1 or more, because a client no wider than the sections bar gives 0 or
    // less.
    if (!m_navigation || !m_navigation->Create(this, CRect(0, 0, std::max(navigationWidth, 1), tallest), INavigationBar::kControlId))
        return -1;
    DockPane(m_navigation->GetPane(), CBRS_ALIGN_LEFT);

    m_support = parts->CreateSupportBarManager(*this);
    if (!m_support || !m_support->Create(this))
        return -1;

    // A quarter of the client beside the sections bar, but at least 300 scaled pixels. At 96 DPI
    // without the bar, a client of 1600 gives 400, while one of 1000 gives 300 and not 250.
    const int previewWidth = std::max(ScaleY(300), (client.Width() - m_sectionsBarWidth) / 4);
    m_preview = parts->CreateDetailsBar(*this);
    if (!m_preview || !m_preview->Create(this, CRect(0, 0, previewWidth, tallest), IDetailsBar::kControlId))
        return -1;
    DockPane(m_preview->GetPane(), CBRS_ALIGN_RIGHT);

    m_tooltip = std::make_unique<CPPToolTip>();
    if (!m_tooltip->Create(this))
        return -1;

    // The window opens in the stored section only once a database is open; without one it shows the
    // Data category alone.
    if (m_host.IsDatabaseOpen()) {
        m_navigation->ReloadFolders(TRUE, m_host.GetDbManager(), 1);
        // From here on SaveWindowState also writes the state of the ribbon and panes, not just the
        // placement.
        SetStateFlag(mainwnd::kDatabaseShown, true);
        SetStateFlag(mainwnd::kSwitchingSection, true);
        ActivateSection(ReadStartSection(), TRUE, nullptr);
        SetStateFlag(mainwnd::kSwitchingSection, false);
        UpdateSyncStatusText();
    } else {
        // ShowMainPanes recognises this state by the single category 14 and then shows no panes.
        ShowRibbonCategories(14);
    }

    HICON large = nullptr, small = nullptr;
    LoadIconPair(kProgramIcon, &large, &small);
    SetWindowIcons(m_hWnd, large, small);
    return 0;
}

// A start setting of 255 means the section used last. The range check comes after that
// replacement, so it covers a bad value from either setting: both end in the calendar, with a line
// in the log.
int CMainWnd::ReadStartSection()
{
    int section = mainwndsettings::StartSection();
    if (section == 255)
        section = uisettings::LastSection();
    if (section < section::kFolders || section > section::kTasks) {
        CString text;
        text.Format(u"Unknown start section %d", section);
        QLOG_LINE(text, 2);
        section = section::kCalendar;
    }
    return section;
}

// Closing takes one of three ways. Under a print preview the window is simply destroyed, with no
// state saved. If the program is to keep running, the state is saved and the window destroyed.
// Otherwise the hidden frame is sent WM_CLOSE and this function returns without destroying the
// window itself.
void CMainWnd::OnClose()
{
    // The Windows shell broadcasts this message when it has created its taskbar, the cue for
    // programs to add their notification icons again. Here it goes to the hidden frame alone.
    if (HWND hidden = m_host.GetHiddenFrame())
        ::SendMessageW(hidden, ::RegisterWindowMessageW(u"TaskbarCreated"), 0, 0);

    if (ICanvasView* view = GetActiveView()) {
        view->EndInPlaceEdit(FALSE);
        // Search results are ended rather than remembered; only a view that shows no search
        // results stores its folder selection.
        if (view->IsSearchResults())
            m_canvas->EndSearch(FALSE, FALSE);
        else
            view->RememberFolderSelection();
    }
    if (GetProfileInt(u"Common", u"MCN", 0) != 0) {
        GetForwardHistory().RemoveAll();
        GetBackHistory().RemoveAll();
    }

    const bool underPreview = m_printPreview != nullptr;
    if (!underPreview) {
        // MCT counts as 1 when it is not stored, so closing ends the program only if it is stored
        // as 0 and kClosingToTray is not set.
        const bool keepRunning = GetProfileInt(u"Common", u"MCT", 1) != 0 || (m_stateFlags & mainwnd::kClosingToTray);
        if (keepRunning) {
            if (m_host.IsDatabaseOpen() && m_navigation)
                m_navigation->StoreTreeState();
            SaveWindowState();
            UpdateNavigationPane(m_host.IsDatabaseOpen(), 9);
            if (m_ribbon && m_ribbon->GetSafeHwnd())
                m_ribbon->ShowWindow(SW_HIDE);
        } else {
            if (m_navigation && m_navigation->IsExtended())
                m_navigation->SetExtendedWidth(FALSE);
            // A refusal here cancels the close. The ribbon is hidden only after this point, so the
            // window stays usable.
            if (!m_host.CloseEditors())
                return;
            if (m_ribbon && m_ribbon->GetSafeHwnd())
                m_ribbon->ShowWindow(SW_HIDE);
            SetFocusedChild(nullptr);
            if (HWND hidden = m_host.GetHiddenFrame())
                ::SendMessageW(hidden, WM_CLOSE, 0, 0);
            return;
        }
    }
    SetFocusedChild(nullptr);
    DestroyWindow();
    if (!underPreview && uisettings::ExitNoticeShown())
        m_host.ShowExitNotice();
}

// Saves everything and destroys the window without the questions OnClose asks. The order matters:
// search results are ended first, then the state is saved while the panes still exist and
// kDatabaseShown is still set.
void CMainWnd::TakeDownForExit()
{
    if (ICanvasView* view = GetActiveView(); view && view->IsSearchResults())
        m_canvas->EndSearch(TRUE, FALSE);
    if (m_host.IsDatabaseOpen() && m_navigation)
        m_navigation->StoreTreeState();
    SaveWindowState();
    // SaveWindowState can return before it reaches the preview, for instance under a session state
    // other than 0; for the folders section the preview is saved in any case.
    if (GetActiveSection() == section::kFolders && m_preview)
        m_preview->SaveState(GetSectionProfileKey(section::kFolders));
    // Must follow SaveWindowState, which skips the ribbon and panes once this flag is off.
    SetStateFlag(mainwnd::kDatabaseShown, false);
    if (m_canvas)
        m_canvas->OnConnectionChanged(m_host.IsDatabaseOpen(), 9);
    SetFocusedChild(nullptr);
    DestroyWindow();
}

// Drops what points to the window as it goes: the tooltip, the focused child, and the two global
// references, each only if it still names this window.
void CMainWnd::OnDestroy()
{
    Default();
    if (m_tooltip && m_tooltip->GetSafeHwnd())
        m_tooltip->DestroyWindow();
    SetFocusedChild(nullptr);
    if (GetMainFrame() == this)
        SetMainFrame(nullptr);
    if (GetCoreWindows().mainWindow == m_hWnd)
        GetCoreWindows().mainWindow = nullptr;
    KillTimer(mainwnd::kFocusTimer);
    SetWindowIcons(m_hWnd, nullptr, nullptr); // destroys the window's two icons
}

void CMainWnd::PostNcDestroy()
{
    // The program's window goes with its window; a test that owns the object clears m_bAutoDelete.
    if (m_bAutoDelete)
        delete this;
}

// Writes the placement whenever there is a window, but the ribbon, status bar and panes only while
// kDatabaseShown is set, so the bare window shown without a database does not overwrite their
// stored state. A session state other than 0 stops all of it.
void CMainWnd::SaveWindowState()
{
    if (const int state = m_host.GetSessionState()) {
        CString text;
        text.Format(u"Window state not saved: session state %d", state);
        QLOG_LINE(text, 2);
        return;
    }
    if (!GetSafeHwnd())
        return;
    // Brings m_normalRect and m_restoreMaximized up to date, as both are written on the next line.
    TrackNormalRect();
    framechrome::WritePlacement(m_hWnd, m_normalRect, m_restoreMaximized != FALSE, kPlacementEntry);

    if (!(m_stateFlags & mainwnd::kDatabaseShown))
        return;
    if (m_ribbon)
        m_ribbon->SaveState(GetWorkspaceSection().GetString());
    WriteProfileInt(kWindowSection, u"Statusbar", m_statusBar.GetSafeHwnd() && m_statusBar.IsWindowVisible() ? 1 : 0);
    if (m_navigation)
        m_navigation->SaveState();
    if (m_preview)
        m_preview->SaveState(GetSectionProfileKey(GetActiveSection()));
    if (m_support)
        m_support->SaveState();
}

// Shows the window for the first time, either at its stored placement or, without one, at the size
// for a first start. Both ways hold kRestoringPlacement while the window is placed and shown,
// which makes OnEraseBkgnd fill the client.
void CMainWnd::RestoreWindow()
{
    bool stored = false;
    std::optional<MainWindowPlacement> placement = framechrome::ReadPlacement(kPlacementEntry, &stored);
    // Whether anything was stored is asked apart from whether a placement came back: the first
    // decides the support bars' default layout, the second the way taken below.
    if (!stored && m_support)
        m_support->SetDefaultLayout();

    if (placement) {
        const UINT show = placement->RestoredShowCommand();
        SetStateFlag(mainwnd::kRestoringPlacement, true);
        const CRect normal(placement->normal);
        ::SetWindowPos(m_hWnd, nullptr, normal.left, normal.top, normal.Width(), normal.Height(),
                       SWP_NOZORDER | SWP_NOACTIVATE);
        // Kept from the stored value and not measured: if the window is shown maximized,
        // TrackNormalRect leaves this rectangle alone, so the next save writes it again.
        m_normalRect = normal;
        ShowWindow(int(show));
        SetStateFlag(mainwnd::kRestoringPlacement, false);
        if (m_ribbon) {
            // Earlier versions kept the state under the profile's path repeated below the profile.
            MoveProfileSection(GetProfileRegistryPath().GetString(), GetWorkspaceSection().GetString());
            m_ribbon->LoadState(GetWorkspaceSection().GetString());
        }
        LoadPaneStates();
        if (m_host.IsDatabaseOpen())
            RestorePaneVisibility();
        if (!(m_stateFlags & mainwnd::kLayoutSuspended)) {
            CRect client;
            GetClientRect(&client);
            LayoutPanes(client.Width(), client.Height(), nullptr);
        }
        RecalcLayout();
    } else {
        if (m_ribbon)
            m_ribbon->SetStateSection(GetWorkspaceSection().GetString());
        if (m_host.IsDatabaseOpen())
            ShowMainPanes(TRUE);
        SetStateFlag(mainwnd::kRestoringPlacement, true);
        PlaceForFirstStart();
        ShowWindow(SW_SHOW);
        SetStateFlag(mainwnd::kRestoringPlacement, false);
        // Measured after the show, so it holds the size the window really got.
        TrackNormalRect();
    }
    ::UpdateWindow(m_hWnd);
    ::SetForegroundWindow(m_hWnd);
}

// Works out the area left beside the docked bars and passes it to the navigation pane, support
// bars and canvas. From a left edge of 0, a sections bar of 60 and a navigation pane of 200 move
// it to 260; hidden panes take nothing.
void CMainWnd::LoadPaneStates()
{
    CRect free;
    GetClientRect(&free);
    AdjustDockingArea(free);
    if (m_sectionsBar && IsPaneVisible(m_sectionsBar->GetPane()))
        free.left += PaneWidth(m_sectionsBar->GetPane());
    if (m_navigation && IsPaneVisible(m_navigation->GetPane()))
        free.left += PaneWidth(m_navigation->GetPane());
    if (m_navigation)
        m_navigation->LoadState(free);
    // The preview's state is kept per section; with no active section the general "Window" section
    // serves.
    if (m_preview)
        m_preview->LoadState(GetActiveSection() ? GetSectionProfileKey(GetActiveSection()) : CString(kWindowSection));
    if (m_support)
        m_support->LoadState(free);
    if (m_canvas)
        m_canvas->LoadState(free);
}

void CMainWnd::RestorePaneVisibility()
{
    if (m_sectionsBar)
        ShowPane(m_sectionsBar->GetPane(), mainwndsettings::SectionsBarShown(), TRUE, FALSE);
    if (m_navigation)
        ShowPane(m_navigation->GetPane(), m_navigation->GetShownOnLoad(), TRUE, FALSE);
    // Without an active section the support bars, the preview and kDatabaseShown stay as they are.
    if (const int section = GetActiveSection()) {
        if (m_support)
            m_support->RecalcLayout(GetProfileInt(GetSectionProfileKey(section).GetString(), u"SB", 1) != 0, FALSE, FALSE);
        SetStateFlag(mainwnd::kDatabaseShown, true);
        ApplySectionPanePlacement(section);
    }
    RecalcLayout();
}

// Shows or hides the panes together. The ShowPane calls ask for a delayed layout, so the single
// RecalcLayout at the end does the work for all of them.
void CMainWnd::ShowMainPanes(BOOL show)
{
    if (show && m_ribbon && GetShownCategories().size() == 1 && GetShownCategories()[0] == 14)
        return; // the Data category: no panes while no database is open
    if (m_sectionsBar)
        ShowPane(m_sectionsBar->GetPane(), show, TRUE, FALSE);
    if (m_navigation)
        ShowPane(m_navigation->GetPane(), show, TRUE, FALSE);
    if (m_support)
        m_support->RecalcLayout(show, FALSE, FALSE);
    // Hiding applies in every section, but showing happens here only in the contacts section.
    if (m_preview && (!show || GetActiveSection() == section::kContacts))
        ShowPane(m_preview->GetPane(), show, TRUE, FALSE);
    RecalcLayout();
}

void CMainWnd::OnItemsChanged(CUpdateObjectsParams& notice)
{
    if (ICanvasView* view = GetActiveView()) {
        // The view takes the change before the preview is refreshed from it; a hidden preview is
        // not refreshed.
        view->OnItemsChanged(notice);
        if (m_preview && IsPaneVisible(m_preview->GetPane()))
            view->UpdatePreview();
    }
    if (m_support)
        m_support->OnItemsChanged(notice);
}

void CMainWnd::UpdateTitle()
{
    const CString title = m_host.GetTitleText();
    SetWindowText(title.GetString());
    if (HWND hidden = m_host.GetHiddenFrame()) {
        NOTIFYICONDATAW data{};
        data.cbSize = sizeof(data);
        data.hWnd = hidden;
        // The icon is identified by the hidden frame and this number together, so it must equal
        // the one the icon was added with.
        data.uID = 12;
        data.uFlags = NIF_TIP;
        // The tip field holds 128 characters with its final null: a title of 200 is cut to 127 and
        // the null goes to index 127.
        const CString tip = title.Left(127);
        std::copy_n(tip.GetString(), tip.GetLength(), data.szTip);
        data.szTip[tip.GetLength()] = 0;
        ::Shell_NotifyIconW(NIM_MODIFY, &data);
    }
}

void CMainWnd::PlaceForFirstStart()
{
    CRect now;
    ::GetWindowRect(m_hWnd, &now);
    const CRect first = FirstStartRect();
    const bool untouched = now == m_createdRect;
    // An untouched window stays as it is if there is no work area to size it by or it already has
    // the first-start rectangle. A window sized since creation keeps its size, but its navigation
    // pane is still set below.
    if (untouched && (first.IsRectEmpty() || first == now))
        return;
    if (untouched)
        ::SetWindowPos(m_hWnd, nullptr, first.left, first.top, first.Width(), first.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    // Made before the screen's work area was known (a stand-in size), or sized since (the window
    // manager's first sizes may come before the first show): the navigation pane takes its share of
    // the window a first start shows; while the window is narrower the layout's give-way takes from it
    // and gives back when it widens.
    if (auto* pane = m_navigation ? dynamic_cast<CDockablePane*>(m_navigation->GetPane()) : nullptr) {
        CRect window, client;
        ::GetWindowRect(m_hWnd, &window);
        GetClientRect(&client);
        // The client width the window will have at the first-start size: that width less the
        // frame, taken as window minus client. With 1536 for the first start, a window of 1000 and
        // a client of 984, it is 1520.
        const int shownClient = first.IsRectEmpty() ? client.Width() : first.Width() - (window.Width() - client.Width());
        GetDockingManager()->SetStripExtent(pane, std::max(1, FirstNavigationWidth(shownClient)));
        m_navigationGiven = 0;
        if (!(m_stateFlags & mainwnd::kLayoutSuspended))
            LayoutPanes(client.Width(), client.Height(), nullptr);
    }
}

// A fifth of the client beside the sections bar, at most 200 pixels (scaled).
int CMainWnd::FirstNavigationWidth(int clientWidth) const
{
    // At 96 DPI with a sections bar of 50, a client of 900 gives 170, while 1600 gives 310, cut to
    // 200. The result can be 0 or negative for a very narrow client, so callers raise it to 1.
    return std::min(ScaleY(200), (clientWidth - m_sectionsBarWidth) / 5);
}

// Four fifths of the primary work area each way, centred, leaves the desktop around it in view; never
// below the smallest size the window takes, nor beyond the work area. Empty without a work area.
CRect CMainWnd::FirstStartRect() const
{
    // Starts empty because the callback writes to it only when it finds the primary monitor.
    RECT primaryWork{0, 0, 0, 0};
    EnumDisplayMonitors(nullptr, nullptr, PrimaryWorkArea, reinterpret_cast<LPARAM>(&primaryWork));
    if (IsRectEmpty(&primaryWork))
        return CRect();
    const CRect work(primaryWork);
    const CSize smallest = SmallestSize();
    // The outer minimum lets the work area win over the smallest size. A work area 1920 wide gives
    // 1536; one of 1000 with a smallest width of 900 gives 900 instead of 800.
    const int width = std::min<int>(work.Width(), std::max<int>(smallest.cx, work.Width() * 4 / 5));
    const int height = std::min<int>(work.Height(), std::max<int>(smallest.cy, work.Height() * 4 / 5));
    // The work area's own origin is added, since a taskbar at the left or top moves it away from
    // 0.
    const int left = work.left + (work.Width() - width) / 2, top = work.top + (work.Height() - height) / 2;
    return CRect(left, top, left + width, top + height);
}

// The ribbon's tabs, its right-hand menus and the panes grow with the DPI: so does the size that holds
// them side by side.
CSize CMainWnd::SmallestSize() const
{
    const int dpi = GetScreenDpiX();
    return CSize(MulDiv(m_minWidth, dpi, 96), MulDiv(m_minHeight, dpi, 96));
}

// Remembers the rectangle to return to. Minimized, the window changes nothing, so the last known
// values stay; maximized, it sets only the flag, because its present rectangle is not the normal
// one.
void CMainWnd::TrackNormalRect()
{
    if (!GetSafeHwnd() || ::IsIconic(m_hWnd))
        return;
    if (::IsZoomed(m_hWnd)) {
        m_restoreMaximized = TRUE;
        return;
    }
    m_restoreMaximized = FALSE;
    ::GetWindowRect(m_hWnd, &m_normalRect);
}

// Passes the focus on in order of preference: an open print preview, then the child remembered
// last, then the canvas.
void CMainWnd::OnSetFocus(CWnd* old)
{
    if (m_printPreview && m_printPreview->GetSafeHwnd()) {
        m_printPreview->SetFocus();
        return;
    }
    // The remembered handle may have been destroyed or now belong to another window, so it must
    // still exist and lie inside this one.
    if (HWND remembered = GetFocusedChild(); remembered && ::IsWindow(remembered) && ::IsChild(m_hWnd, remembered))
        ::SetFocus(remembered);
    else if (m_canvas && m_canvas->GetWnd()->GetSafeHwnd())
        m_canvas->GetWnd()->SetFocus();
}

BOOL CMainWnd::OnEraseBkgnd(CDC* dc)
{
    // With a view on show the erase is reported as done without painting, which avoids a flash
    // before the view draws. Without a database or view, or during a restore, the background is
    // filled so that no stale pixels remain.
    if (m_host.IsDatabaseOpen() && GetActiveView() && !(m_stateFlags & mainwnd::kRestoringPlacement))
        return TRUE;
    CRect client;
    GetClientRect(&client);
    FillWithWindowBackground(dc, client);
    return TRUE;
}
