#include "app/CMainFrame.h"

#include "app/AppOptionsHost.h"
#include "app/MainWindowOpener.h"

#include "app/CAboutDialog.h"
#include "app/CApp.h"
#include "app/ItemEditors.h"
#include "app/NewItems.h"
#include "app/SingleInstance.h"
#include "app/SystemInformation.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodes.h"
#include "core/log/ProductInfo.h"
#include "core/log/ProgramLogPath.h"
#include "core/paths/Profile.h"
#include "core/windowing/CoreWindows.h"
#include "core/windowing/MessageBoxes.h"
#include "core/windowing/WindowHelpers.h"
#include "itemman/CThreadSync.h"
#include "items/CNewObjContainer.h"
#include "items/ItemFlags.h"
#include "framework/MenuHandles.h"
#include "framework/MenuTracking.h"
#include "framework/WindowClassRegistration.h"
#include "platform/window/Cursors.h"
#include "platform/window/HotKeys.h"
#include "platform/window/Icons.h"
#include "platform/window/NotifyIcons.h"
#include "ui/editors/CBaseEditWnd.h"
#include "ui/mainframe/CMainWnd.h"
#include "ui/extensions/MainCommands.h"
#include "ui/extensions/CToolTipCtrl2.h"

#include <algorithm>

namespace {

constexpr DWORD kFrameStyle = 0x24000000; // WS_MINIMIZE | WS_CLIPSIBLINGS
constexpr size_t kMaxTipUnits = 127;
// The icon's events when its balloon goes away unclicked.
constexpr UINT kBalloonHidden = WM_USER + 3;
constexpr UINT kBalloonTimedOut = WM_USER + 4;

UINT g_taskbarCreated = 0;
UINT g_reminderPopupMessage = 0;

int HotKeyIndex(int id)
{
    for (size_t i = 0; i < frame::kHotKeys.size(); ++i)
        if (frame::kHotKeys[i].id == id)
            return int(i);
    return -1;
}

// The window the modal state belongs to (or the enabled pop-up over it), brought to the front: a click
// on the icon never opens anything while one of the program's dialogs is open.
bool FrontModalWindow(CWindowManager& manager)
{
    if (manager.GetModalCount() < 1)
        return false;
    HWND owner = manager.GetModalOwner();
    if (!owner || !IsWindow(owner))
        return false;
    HWND popup = GetLastActivePopup(owner);
    SetForegroundWindow(popup && IsWindowEnabled(popup) ? popup : owner);
    return true;
}

} // namespace

UINT frame::HotKeyModifiers(WORD value)
{
    const BYTE flags = BYTE(value >> 8);
    UINT modifiers = 0;
    if (flags & 0x01)
        modifiers |= MOD_SHIFT;
    if (flags & 0x02)
        modifiers |= MOD_CONTROL;
    if (flags & 0x04)
        modifiers |= MOD_ALT;
    if (flags & 0x08)
        modifiers |= MOD_WIN;
    return modifiers;
}

namespace {

SYSTEMTIME LocalNow()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return now;
}

} // namespace

CMainFrame::CMainFrame(CApp& app) : m_app(app), m_clock(LocalNow()) {}

CMainFrame::~CMainFrame() { WipeKeptConnection(); }

BOOL CMainFrame::CreateHidden()
{
    if (!g_taskbarCreated)
        g_taskbarCreated = RegisterWindowMessageW(instance::kTaskbarCreated);
    if (!g_reminderPopupMessage)
        g_reminderPopupMessage = RegisterWindowMessageW(frame::kReminderPopupMessage);
    // The framework routes the frame's messages itself; the class's own procedure is the default one.
    RegisterWindowClassOnce(instance::kTrayClass, ::DefWindowProcW);
    const RECT empty{0, 0, 0, 0};
    if (!Create(instance::kTrayClass, u"", kFrameStyle, empty, nullptr, nullptr, WS_EX_TOOLWINDOW))
        return FALSE;
    return OnCreateFrame() == 0;
}

int CMainFrame::OnCreateFrame()
{
    if (!CreateReminderPopup())
        return -1;
    for (const frame::HotKeyEntry& entry : frame::kHotKeys)
        SetHotKey(entry.id, WORD(GetProfileInt(u"Common", entry.key, 0)));
    UpdateTrayIcon(false);
    ListenToNotifications(true);
    return 0;
}

CString CMainFrame::TrayTip() const
{
    CString tip = m_app.GetItemManager().GetMainWindowTitle();
    if (tip.IsEmpty())
        tip = product::kName;
    return tip.Left(int(kMaxTipUnits));
}

void CMainFrame::UpdateTrayIcon(bool connected)
{
    const UINT iconId = connected ? frame::kIconSession : frame::kIconNoSession;
    const int cx = MulDiv(16, GetScreenDpiX(), 96);
    const int cy = MulDiv(16, GetScreenDpiY(), 96);
    HICON icon = HICON(LoadImageW(nullptr, MAKEINTRESOURCEW(iconId), IMAGE_ICON, cx, cy, LR_DEFAULTCOLOR));
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = GetSafeHwnd();
    data.uID = frame::kTrayIconId;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = frame::kTrayNotify;
    data.hIcon = icon;
    const CString tip = TrayTip();
    std::copy_n(tip.GetString(), std::min<size_t>(size_t(tip.GetLength()), kMaxTipUnits), data.szTip);
    Shell_NotifyIconW(NIM_ADD, &data);
    const bool shown = Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
    if (shown && !m_iconAdded)
        QLOG_LINE(CString(u"The notification-area icon is shown"), 0);
    m_iconAdded = shown;
    if (icon)
        DestroyIcon(icon);
}

void CMainFrame::RemoveTrayIcon()
{
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = GetSafeHwnd();
    data.uID = frame::kTrayIconId;
    Shell_NotifyIconW(NIM_DELETE, &data);
    m_iconAdded = false;
}

BOOL CMainFrame::SetHotKey(int id, WORD value)
{
    const int index = HotKeyIndex(id);
    if (index < 0)
        return FALSE;
    WORD& word = m_hotKeyValues[size_t(index)];
    if (value == 0) {
        if (word != 0)
            UnregisterHotKey(GetSafeHwnd(), id);
        word = 0;
        return TRUE;
    }
    if ((value & 0x0FFF) == (word & 0x0FFF))
        return TRUE;
    if (!RegisterHotKey(GetSafeHwnd(), id, frame::HotKeyModifiers(value), value & 0xFF))
        return FALSE;
    word = value;
    return TRUE;
}

WORD CMainFrame::GetHotKeyValue(int id) const
{
    const int index = HotKeyIndex(id);
    return index < 0 ? 0 : m_hotKeyValues[size_t(index)];
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_SETFOCUS:
        return 0;
    case WM_INITMENUPOPUP:
        // The tray menu's items are enabled or greyed as it is built: the frame takes its commands in
        // OnCommand, so the framework's command update would find no handler and grey them all.
        return 0;
    case WM_WINDOWPOSCHANGING:
        if (auto* position = reinterpret_cast<WINDOWPOS*>(lParam))
            position->flags &= ~SWP_SHOWWINDOW;
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE)
            return 0;
        break;
    case frame::kTrayNotify:
        return OnTrayNotify(lParam);
    case frame::kToastClicked:
        if (!FrontModalWindow(m_app.GetWindowManager()))
            OnNoticeClick(int(wParam));
        return 0;
    case WM_HOTKEY:
        return OnHotKey(int(wParam));
    case WM_COPYDATA:
        return OnCopyData(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    case frame::kHandedOverItem:
        OnHandedOverItem(wParam);
        return 0;
    case WM_TIMER:
        if (UINT_PTR(wParam) == frame::kBalloonTimer)
            EndBalloon();
        else if (UINT_PTR(wParam) == frame::kCloseRetryTimer) {
            KillTimer(frame::kCloseRetryTimer);
            OnClose();
        }
        else
            OnTimer(UINT_PTR(wParam));
        return 0;
    case WM_APP:
        return OnAppMessage(wParam, lParam);
    case syncmsg::kResult:
        return OnSyncFinished(wParam, lParam);
    default:
        if (LRESULT result = 0; HandleSystemEvent(message, wParam, lParam, result))
            return result;
        if (message == g_reminderPopupMessage && g_reminderPopupMessage)
            return OnReminderPopupMessage(reinterpret_cast<HWND>(wParam), lParam != 0);
        if (message == g_taskbarCreated && g_taskbarCreated) {
            UpdateTrayIcon(m_app.GetItemManager().IsConnected());
            return 0;
        }
        break;
    }
    return CFrameWnd::WindowProc(message, wParam, lParam);
}

BOOL CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A table's Quick Print carries the table; the bare menu command is the table's own to answer.
    if (LOWORD(wParam) == cmd::kTableQuickPrint) {
        if (lParam == 0)
            return FALSE;
        OnFileQuickPrint(reinterpret_cast<HWND>(lParam));
        return TRUE;
    }
    if (RunFrameCommand(LOWORD(wParam), true))
        return TRUE;
    return CFrameWnd::OnCommand(wParam, lParam);
}

BOOL CMainFrame::RunFrameCommand(UINT id, bool run)
{
    auto newItem = [&](int kind) {
        if (!HasItemEditor(kind))
            return FALSE;
        if (run)
            OnNewItem(kind);
        return TRUE;
    };
    switch (id) {
    case cmd::kRestoreWindow:
        if (run && m_app.GetWindowManager().GetModalCount() < 1)
            OnRestoreWindow();
        return TRUE;
    case cmd::kPrint:
        if (run && m_app.GetWindowManager().GetModalCount() < 1)
            OnFilePrint();
        return TRUE;
    case cmd::kPrintPreview:
        if (run && m_app.GetWindowManager().GetModalCount() < 1)
            OnFilePrintPreview();
        return TRUE;
    case cmd::kOpenPrintPreview:
        if (run)
            OpenPrintPreview();
        return TRUE;
    case cmd::kRunPrint:
        if (run && m_app.GetWindowManager().GetModalCount() < 1)
            PrintActiveView();
        return TRUE;
    case cmd::kExit:
        if (run)
            PostMessageW(GetSafeHwnd(), WM_CLOSE, 0, 0);
        return TRUE;
    case cmd::kAbout:
        if (run)
            ShowAboutBox(GetCoreWindows().mainWindow);
        return TRUE;
    case cmd::kOptions:
        if (run && m_app.GetWindowManager().GetModalCount() < 1)
            RunOptionsDialog(m_app, *this);
        return TRUE;
    case cmd::kNewContact: return newItem(itemkind::kContact);
    case cmd::kNewEvent: return newItem(itemkind::kEvent);
    case cmd::kNewNote: return newItem(itemkind::kNote);
    case cmd::kNewTask: return newItem(itemkind::kTask);
    case cmd::kAdvancedSearch:
        if (!m_app.GetItemManager().IsConnected())
            return FALSE;
        if (run && m_app.GetWindowManager().GetModalCount() < 1) {
            m_app.GetSearchManager().SetItemManager(&m_app.GetItemManager());
            m_app.GetSearchManager().OpenWindow();
        }
        return TRUE;
    default: return FALSE;
    }
}

BOOL CMainFrame::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info)
{
    // A lookup (an update's question or a handler search), not a run: what OnCommand would run.
    if (code == CN_COMMAND && (extra || info) && RunFrameCommand(id, false))
        return TRUE;
    return CFrameWnd::OnCmdMsg(id, code, extra, info);
}

// A new item of the kind in its default folder, made whether or not the main window is open; a view
// that asked for it fills in its chosen day and time before the editor opens.
void CMainFrame::OnNewItem(int kind, int folderUid, const NewItemPreparer& prepare)
{
    if (m_app.GetWindowManager().GetModalCount() > 0)
        return;
    try {
        CNewObjContainer holder;
        if (!MakeNewItem(m_app.GetItemManager(), m_app.GetOptions(), kind, folderUid, nullptr, holder))
            return;
        if (prepare && holder.GetObj())
            prepare(*holder.GetObj());
        m_app.OpenItem(holder);
    } catch (const std::bad_alloc&) {
        ShowErrorCodeMessage(E_OUTOFMEMORY, GetSafeHwnd());
    }
}

void CMainFrame::OnRestoreWindow()
{
    if (m_openMainWindow) {
        m_openMainWindow();
        return;
    }
    // No main window of its own yet: the program stays in the notification area, and a start-up
    // error waiting for the main window is told now; a database of an older version is opened again
    // instead, this time with the upgrade a silent open leaves out.
    if (const HRESULT pending = m_app.GetPendingStartupError()) {
        m_app.ClearPendingStartupError();
        if (pending != QRVN_E_DB_VERSION_OLDER) {
            ShowErrorCodeMessage(pending, GetSafeHwnd());
            return;
        }
        CItemObjMan& items = m_app.GetItemManager();
        const HRESULT hr = items.OpenDatabase(CString(), CString(), FALSE);
        if (hr == 0) {
            OnSessionReopened();
            return;
        }
        items.Disconnect();
        if (hr != 1 && hr != QRVN_E_MESSAGE_SHOWN)
            ShowErrorCodeMessage(hr, GetSafeHwnd());
    }
}

void CMainFrame::OnClose()
{
    if (!m_closeAgreed) {
        // An editor holding changes the user keeps leaves the program running as it was.
        if (!OpenEditorsMayClose()) {
            QLOG_LINE(CString(u"The program keeps running: an editor stays open"), 0);
            return;
        }
        m_closeAgreed = true;
    }
    // A dialog's loop runs below this message, and the code that opened the dialog goes on once the
    // loop ends: the windows it belongs to go after that, not from under it. Cancelled dialogs end
    // at once; a modal state without a dialog (a worker's wait) is waited for a few seconds.
    constexpr int kMaxRounds = 50;
    constexpr UINT kRetryMs = 100;
    bool cancelled = false;
    if (CancelOpenDialogs(cancelled)) {
        if (++m_closeRounds > kMaxRounds) {
            QLOG_LINE(CString(u"The program keeps running: a dialog stays open"), 1);
            m_closeAgreed = false;
            m_closeRounds = 0;
            return;
        }
        if (cancelled)
            PostMessageW(GetSafeHwnd(), WM_CLOSE, 0, 0);
        else
            SetTimer(frame::kCloseRetryTimer, kRetryMs, nullptr);
        return;
    }
    m_closeAgreed = false;
    m_closeRounds = 0;
    OnCloseFrame();
}

bool CMainFrame::CancelOpenDialogs(bool& cancelled)
{
    cancelled = false;
    CWindowManager& windows = m_app.GetWindowManager();
    if (windows.GetModalCount() < 1)
        return false;
    for (CBaseEditWnd* editor : CBaseEditWnd::GetOpenEditors())
        if (editor->GetSafeHwnd())
            cancelled |= CancelPopupsOver(editor->GetSafeHwnd());
    for (HWND window : {windows.GetModalOwner(), GetCoreWindows().mainWindow, GetSafeHwnd()})
        if (window && ::IsWindow(window))
            cancelled |= CancelPopupsOver(window);
    return true;
}

void CMainFrame::OnCloseFrame()
{
    QLOG_LINE(CString(u"The application frame closes"), 0);
    CloseOpenEditors();
    for (const frame::HotKeyEntry& entry : frame::kHotKeys)
        SetHotKey(entry.id, 0);
    TakeDownMainWindow();
    DestroyReminderPopup();
    // Opened attachment copies written since they were last seen are offered once more.
    m_app.GetItemManager().CheckOpenFilesOnClose();
    RemoveTrayIcon();
    // The session ends with the frame: timers, reminders, the session's threads, then the connection.
    m_app.GetItemManager().Disconnect();
    DestroyWindow();
}

void CMainFrame::PostNcDestroy()
{
    ListenToNotifications(false);
    DestroyReminderPopup();
    m_app.HiddenFrameDestroyed();
    CFrameWnd::PostNcDestroy();
}

void CMainFrame::RestoreFromTray()
{
    BringMainWindowToFront(GetSafeHwnd());
    SendMessage(WM_COMMAND, cmd::kRestoreWindow);
}

LRESULT CMainFrame::OnTrayNotify(LPARAM event)
{
    const UINT what = UINT(LOWORD(event));
    if (what == WM_LBUTTONUP || what == WM_LBUTTONDBLCLK || what == WM_RBUTTONUP || what == NIN_BALLOONUSERCLICK)
        if (FrontModalWindow(m_app.GetWindowManager()))
            return 1;
    const bool singleClick = m_app.GetOptions().m_singleClickTray;
    switch (what) {
    case WM_LBUTTONUP:
        if (singleClick)
            RestoreFromTray();
        break;
    case WM_LBUTTONDBLCLK:
        if (!singleClick)
            RestoreFromTray();
        break;
    case WM_RBUTTONUP:
        ShowTrayMenu();
        break;
    case NIN_BALLOONUSERCLICK:
        OnBalloonClick();
        break;
    case kBalloonHidden:
    case kBalloonTimedOut:
        EndBalloon();
        break;
    default:
        break;
    }
    return 1;
}

void CMainFrame::ShowTrayMenu()
{
    HMENU menu = CreatePopupMenu();
    const bool session = m_app.GetItemManager().IsConnected();
    // The commands that need windows this program does not have yet are shown, greyed.
    const UINT unavailable = MF_STRING | MF_GRAYED;
    AppendMenuW(menu, MF_STRING, cmd::kRestoreWindow, u"Restore &Window");
    AppendMenuW(menu, session ? MF_STRING : unavailable, cmd::kAdvancedSearch, u"Advanced &Search...");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    // Contacts, events, notes and tasks have their editors.
    AppendMenuW(menu, session ? MF_STRING : unavailable, cmd::kNewContact, u"New &Contact...");
    AppendMenuW(menu, session ? MF_STRING : unavailable, cmd::kNewEvent, u"New &Event...");
    AppendMenuW(menu, session ? MF_STRING : unavailable, cmd::kNewNote, u"New &Note...");
    AppendMenuW(menu, session ? MF_STRING : unavailable, cmd::kNewTask, u"New &Task...");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, session ? MF_STRING : unavailable, cmd::kShowReminders, u"Show &Reminders");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, cmd::kOptions, u"&Options...");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, cmd::kAbout, u"&About...");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, cmd::kExit, u"E&xit");
    SetMenuDefaultItem(menu, cmd::kRestoreWindow, FALSE);

    BringMainWindowToFront(GetSafeHwnd());
    POINT at{};
    GetCursorPos(&at);
    const HWND self = GetSafeHwnd();
    const UINT command = UINT(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTALIGN, at.x, at.y, 0, self, nullptr));
    PostMessageW(self, WM_NULL, 0, 0);
    DestroyMenu(menu);
    if (command != 0 && IsWindow(self))
        SendMessage(WM_COMMAND, command);
    TrimWorkingSet();
}

LRESULT CMainFrame::OnHotKey(int id)
{
    if (GetTrackedMenuWindows(nullptr, 0) > 0) {
        QLOG_LINE(CString(u"A hot key while a menu is open"), 2);
        MessageBeep(MB_ICONWARNING);
        return 0;
    }
    switch (id) {
    case 125:
        RestoreFromTray();
        break;
    case 126:
    case 127:
    case 128:
    case 129:
        BringMainWindowToFront(GetSafeHwnd());
        SendMessage(WM_COMMAND, cmd::kNewContact + UINT(id - 126));
        break;
    case 130:
    case 131:
        if (m_app.GetItemManager().IsConnected())
            SetForegroundWindow(GetSafeHwnd());
        break;
    case 132:
        SendMessage(WM_COMMAND, cmd::kAdvancedSearch);
        break;
    default:
        break;
    }
    return 0;
}

LRESULT CMainFrame::OnCopyData(const COPYDATASTRUCT* copy)
{
    if (!copy)
        return 0;
    int mode = 0;
    CString path;
    if (!ReadCommandLineRecord(copy->dwData, static_cast<const uint8_t*>(copy->lpData), copy->cbData, mode, path)) {
        QLOG_ERROR(E_INVALIDARG, CString(u"A second start's record"));
        return 0;
    }
    // While one refusal is on screen, a further start only brings it to the front.
    if (m_refusalShown) {
        if (HWND owner = GetActiveOwnerWindow())
            SetForegroundWindow(owner);
        return 0;
    }
    // The start-up opens its own command line's item; a second start's waits until it is done.
    if (m_app.IsStartingUp()) {
        BringMainWindowToFront(GetSafeHwnd());
        MessageBeep(MB_ICONWARNING);
        QLOG_LINE(CString(u"A second start's file is refused while the program starts: ") + path, 2);
        return 0;
    }
    // The start waits for this answer (for a while only): the item's question and import, or the box that
    // refuses it, run once the answer is on its way.
    const WPARAM refusal = HandOverRefusal();
    if (refusal == 0) {
        QLOG_LINE(CString(u"A second start hands over: ") + path, 0);
        m_handedOver.emplace_back(mode, path);
        PostMessage(frame::kHandedOverItem, 0, 0);
        return 1;
    }
    m_refusalShown = true;
    PostMessage(frame::kHandedOverItem, refusal, 0);
    return 0;
}

WPARAM CMainFrame::HandOverRefusal()
{
    CWindowManager& windows = m_app.GetWindowManager();
    if (windows.GetModalCount() >= 1)
        return 1;
    return (m_app.GetFlags() & (appflag::kLongOperation | appflag::kLongOperation2)) != 0 ? 2 : 0;
}

void CMainFrame::OnHandedOverItem(WPARAM what)
{
    if (what == 0) {
        if (m_handedOver.empty())
            return;
        const auto [mode, path] = m_handedOver.front();
        m_handedOver.pop_front();
        // What came up since the item was taken (another item's question or import) refuses it as it would
        // have refused the start then.
        what = HandOverRefusal();
        if (what == 0) {
            m_app.OpenCommandLineItem(mode, path);
            return;
        }
        if (m_refusalShown)
            return;
        m_refusalShown = true;
    }
    CWindowManager& windows = m_app.GetWindowManager();
    if (what == 1) {
        FrontModalWindow(windows);
        HWND owner = windows.GetModalOwner();
        HWND popup = owner ? ::GetLastActivePopup(owner) : nullptr;
        WarningMessageBox(u"A dialog box is open. Close it and try again.",
                          popup && ::IsWindowEnabled(popup) ? popup : GetActiveOwnerWindow());
    } else {
        WarningMessageBox(u"The program is busy. Please try again later.", GetActiveOwnerWindow());
    }
    m_refusalShown = false;
}

void CMainFrame::OnTimer(UINT_PTR id)
{
    // A timer that fires late while the computer sleeps does nothing.
    if (m_app.GetFlags() & appflag::kSuspended) {
        QLOG_LINE(CString(u"A timer while suspended"), 2);
        return;
    }
    if (id == sessiontimer::kLoadReminders) {
        m_app.GetItemManager().OnTimer(GetSafeHwnd(), id - 2);
        return;
    }
    if (id == sessiontimer::kStart)
        UpdateTrayIcon(m_app.GetItemManager().IsConnected());
    else
        RunClockChecks();
    if (id >= sessiontimer::kStart && id <= sessiontimer::kStart + 3)
        m_app.GetItemManager().OnTimer(GetSafeHwnd(), id - 2);
}

void CMainFrame::RunClockChecks()
{
    CMainWnd* mainWindow = GetOpenMainWindow();
    // While the views' refresh is held back, views that show overdue tasks on today would place them on
    // a day they are not showing yet: the new day is noticed once the hold ends.
    if (mainWindow && m_app.GetOptions().m_overdueTasksToday && m_app.GetItemManager().AreNotificationsHeld())
        return;
    const ClockChanges changes = m_clock.Tick(LocalNow(), m_app.GetOptions().m_logRotationHour);
    if (changes.rotateLog) {
        QLOG_LINE(CString(u"RL"), 0);
        if (GetAppLog()->OpenOrRotate(GetProgramLogPath(), m_app.GetOptions().m_logCopies))
            WriteSystemInformationBlock(false);
    }
    if (!mainWindow)
        return;
    // A new day refreshes everything that hangs on today, the hour's and the minute's marks with it.
    if (changes.newDay) {
        mainWindow->RefreshToday();
        return;
    }
    if (changes.newHour)
        mainWindow->UpdateNowMarker();
    if (changes.newMinute)
        mainWindow->OnAgendaMinute();
}
