// The hidden frame's part that hears the system: the clock set, the end of the user's session, suspend
// and resume, and changes of settings, display and theme. The display backend turns the desktop's
// events (logind's sleep and shut-down signals, the clock and the screen watchers) into these messages.
#include "app/CApp.h"
#include "app/CMainFrame.h"
#include "app/MainWindowOpener.h"
#include "app/SystemInformation.h"
#include "core/dates/CTimeZoneInfoStorage.h"
#include "core/dates/DateTimeTexts.h"
#include "core/log/CLogMan.h"
#include "core/log/ProgramLogPath.h"
#include "core/paths/SyncSupport.h"
#include "core/windowing/CoreWindows.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/Gdi.h"
#include "draw/WindowSurfaces.h"
#include "dbtools/TemporaryFiles.h"
#include "featurepack/CMFCVisualManager.h"
#include "itemman/CThreadSync.h"
#include "itemman/CThreadUpdates.h"
#include "platform/window/SystemEvents.h"
#include "platform/window/WindowPaint.h"
#include "ui/mainframe/CMainWnd.h"

#include <ctime>

namespace {

constexpr DWORD kStopWaitMs = 1000;
// Setting changes that come often and mean nothing to the program: neither logged nor acted on.
constexpr WPARAM kQuietSettings[] = {20, 75, 8203};
constexpr LPARAM kEndSessionCloseApp = 0x00000001;
// A remote session's events, beside the console's of the system-event header.
constexpr WPARAM kRemoteConnect = 0x3;
constexpr WPARAM kRemoteDisconnect = 0x4;
// Why the navigation pane is rebuilt: the zone changed; the user came back to the session.
constexpr int kZoneChanged = 6;
constexpr int kSessionReopened = 2;

void LogSystemEvent(const CString& text) { QLOG_LINE(text, 2); }

// The screen's colours as the program counts them: 2, 16, 256, or "many" (64000).
int CountScreenColors()
{
    HDC screen = GetDC(nullptr);
    const int bits = GetDeviceCaps(screen, PLANES) * GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    switch (bits) {
    case 2:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 64000;
    }
}

bool LogsCloseOverSleep(const CGlobalOptionsData& options) { return options.m_logging && options.m_lcs; }

} // namespace

bool CMainFrame::HandleSystemEvent(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_TIMECHANGE:
        OnTimeChange();
        return true;
    case WM_QUERYENDSESSION:
        result = OnQueryEndSession(lParam);
        return true;
    case WM_ENDSESSION:
        OnEndSession(BOOL(wParam), lParam);
        return true;
    case WM_POWERBROADCAST:
        OnPowerBroadcast(wParam, lParam);
        result = TRUE;
        return true;
    case WM_SETTINGCHANGE:
        OnSettingChange(wParam, lParam);
        return true;
    case WM_DISPLAYCHANGE:
        OnDisplayChange(wParam, lParam);
        return true;
    case WM_THEMECHANGED:
        OnThemeChanged();
        result = 1;
        return true;
    case WM_SYSCOLORCHANGE:
        OnSysColorChange();
        return false; // the frame base passes it on
    case WM_DWMCOMPOSITIONCHANGED:
        OnCompositionChanged();
        return false;
    case WM_WTSSESSION_CHANGE:
        OnSessionChange(wParam);
        return true;
    default:
        return false;
    }
}

void CMainFrame::OnTimeChange()
{
    if (m_app.GetFlags() & appflag::kSuspended) {
        LogSystemEvent(u"The clock was set while suspended");
        return;
    }
    const std::time_t now = std::time(nullptr);
    char text[128] = {};
    std::strftime(text, sizeof text, "%c", std::localtime(&now));
    QLOG_LINE(CString(u"The clock was set: ") + CString(text), 0);
    // The clock checks with the new time, at once rather than at the next tick.
    OnTimer(sessiontimer::kStart + 3);
    CItemObjMan& items = m_app.GetItemManager();
    const std::shared_ptr<CTimeZoneInfoStorage> zones = m_app.GetOptions().m_timeZones;
    if (CMainWnd* mainWindow = GetOpenMainWindow(); mainWindow && zones && zones->CheckZoneChanged())
        mainWindow->UpdateNavigationPane(items.IsConnected(), kZoneChanged);
    // What was due by the old time may not be due by the new one, and the other way round.
    items.ReloadPendingReminders();
}

LRESULT CMainFrame::OnQueryEndSession(LPARAM flags)
{
    CString entry;
    entry.Format(u"QueryEndSession %#lx", (unsigned long)flags);
    LogSystemEvent(entry);
    if (flags & kEndSessionCloseApp)
        LogSystemEvent(u"A close request of the restart manager");
    // Nothing of an item is kept in the frame: editors ask for themselves when they close.
    return TRUE;
}

void CMainFrame::OnEndSession(BOOL ending, LPARAM flags)
{
    CString entry;
    entry.Format(u"END: %d", ending ? 1 : 0);
    LogSystemEvent(entry);
    if (!ending)
        return;
    CString parameters;
    parameters.Format(u"The session ends (%#lx)", (unsigned long)flags);
    QLOG_LINE(parameters, 0);
    // The session's end asks no editor: the program's own close runs now (windows, the database
    // session, threads), and the loop ends on the frame's destruction. Only dialogs open over the
    // windows make it wait for their loops to end, which their cancel does at once.
    m_closeAgreed = true;
    OnClose();
    GetAppLog()->Flush();
}

void CMainFrame::OnPowerBroadcast(WPARAM event, LPARAM data)
{
    CString entry;
    entry.Format(u"PowerBroadcast %u %ld", unsigned(event), long(data));
    LogSystemEvent(entry);
    if (event == PBT_APMSUSPEND)
        OnSuspend();
    else if (event == PBT_APMRESUMESUSPEND)
        OnResume(event);
}

void CMainFrame::OnSuspend()
{
    m_app.SetFlags(appflag::kSuspended);
    CItemObjMan& items = m_app.GetItemManager();
    if (items.IsConnected())
        items.GetDbManager().GetConnection().CancelEvents(TRUE);
    items.GetUpdateThread().Stop(kStopWaitMs);
    items.GetSyncThread().Stop(kStopWaitMs);
    // The stop may have cut a synchronization run off before it could say so.
    m_app.ClearFlags(appflag::kSyncRunning);
    LogSystemEvent(u"SUSPEND");
    if (LogsCloseOverSleep(m_app.GetOptions())) {
        GetAppLog()->Close();
        GetAppLog()->CloseMirrorFile();
    }
}

void CMainFrame::OnResume(WPARAM event)
{
    if (!(m_app.GetFlags() & appflag::kSuspended)) {
        LogSystemEvent(u"A resume without a suspend");
        return;
    }
    const CGlobalOptionsData& options = m_app.GetOptions();
    if (LogsCloseOverSleep(options)) {
        if (GetAppLog()->OpenOrRotate(GetProgramLogPath(), options.m_logCopies))
            WriteSystemInformationBlock(false);
        GetAppLog()->OpenOrRotateMirror(GetFullSyncLogName(), options.m_logCopies);
    }
    LogSystemEvent(u"RESUME");
    CItemObjMan& items = m_app.GetItemManager();
    items.ReconnectAfterResume();
    if (items.IsConnected())
        items.StartSync();
    m_app.ClearFlags(appflag::kSuspended);
    CString entry;
    entry.Format(u"Resumed %u", unsigned(event));
    QLOG_LINE(entry, 0);
}

void CMainFrame::OnSettingChange(WPARAM what, LPARAM section)
{
    for (WPARAM quiet : kQuietSettings)
        if (what == quiet)
            return;
    CString entry;
    entry.Format(u"SettingChange: %#x %s", unsigned(what),
                 section ? reinterpret_cast<const char16_t*>(section) : u"<null>");
    LogSystemEvent(entry);
    if (what != 0)
        return;
    // A whole section changed, such as the regional settings: the dates and times follow them.
    InitDateTimeFormats();
    const int colors = CountScreenColors();
    const bool colorsChanged = colors != m_screenColors;
    m_screenColors = colors;
    if (HWND mainWindow = GetCoreWindows().mainWindow; mainWindow && ::IsWindowVisible(mainWindow))
        ::RedrawWindow(mainWindow, nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | (colorsChanged ? RDW_FRAME : 0));
}

void CMainFrame::OnDisplayChange(WPARAM bitsPerPixel, LPARAM size)
{
    CString entry;
    entry.Format(u"DisplayChange: %u %dx%d", unsigned(bitsPerPixel), int(LOWORD(size)), int(HIWORD(size)));
    LogSystemEvent(entry);
}

void CMainFrame::OnThemeChanged()
{
    LogSystemEvent(u"THEMECHANGED");
}

// The main window follows a colour change itself; without it the program's colours are made again
// here, so that the windows shown from the tray draw in the new ones.
void CMainFrame::OnSysColorChange()
{
    if (GetOpenMainWindow())
        return;
    if (CMFCVisualManager* manager = CMFCVisualManager::GetInstance())
        manager->OnUpdateSystemColors();
}

// The desktop's compositor came or went: the reminders are read again, as their pop-ups are drawn
// differently with and without it.
void CMainFrame::OnCompositionChanged()
{
    LogSystemEvent(u"The desktop's composition changed");
    m_app.GetItemManager().ReloadPendingReminders();
}

void CMainFrame::OnSessionChange(WPARAM event)
{
    CGlobalOptionsData& options = m_app.GetOptions();
    if (!options.m_sessionNotifications)
        return;
    CString entry;
    entry.Format(u"Session change %u", unsigned(event));
    QLOG_LINE(entry, 0);
    CItemObjMan& items = m_app.GetItemManager();
    if (event == WTS_CONSOLE_DISCONNECT || event == kRemoteDisconnect) {
        // The user switched away: another user of this computer may open the same database file.
        options.m_sessionState = 1;
        if (items.IsConnected()) {
            m_sessionLocked = true;
            m_keptPassword = items.GetDbManager().GetConnectionParams().GetPassword();
            m_keptKeyPassword = items.GetDbManager().GetCryptKeyPassword();
            // As after a database error, but quietly (code 1): the windows empty, the icon shows no session.
            items.Host().CloseSessionOnError(1, closereason::kSessionError);
            UpdateTrayIcon(false);
        }
        options.m_sessionState = 16;
    } else if (event == WTS_CONSOLE_CONNECT || event == kRemoteConnect) {
        options.m_sessionState = 17;
        if (m_sessionLocked) {
            const HRESULT hr = items.OpenDatabase(m_keptPassword, m_keptKeyPassword, m_keptPassword.IsEmpty());
            WipeKeptConnection();
            if (hr == 0)
                OnSessionReopened();
            else
                items.GetDbManager().Disconnect(FALSE);
        }
        m_sessionLocked = false;
        options.m_sessionState = 0;
    }
}

void CMainFrame::OnSessionReopened()
{
    UpdateTrayIcon(true);
    if (CMainWnd* mainWindow = GetOpenMainWindow()) {
        mainWindow->UpdateNavigationPane(TRUE, kSessionReopened);
        mainWindow->UpdateTitle();
        BringMainWindowToFront(GetSafeHwnd());
    }
}

// The kept password and key are secrets: overwritten, not only dropped, once they have served.
void CMainFrame::WipeKeptConnection()
{
    WipeText(m_keptPassword);
    WipeText(m_keptKeyPassword);
}
