// The hidden frame's part that hears the workers: the end of a synchronization run, the update check
// (when it is due and what it found), the watcher of opened attachments; and the balloons of the
// notification-area icon through which it tells the user.
#include "app/AppSettings.h"
#include "app/CApp.h"
#include "app/CMainFrame.h"
#include "app/MainWindowOpener.h"
#include "app/ShellClock.h"
#include "app/ShellNotices.h"
#include "app/CToastLibrary.h"
#include "app/ProgramSettings.h"
#include "core/log/CLogMan.h"
#include "core/log/ProductInfo.h"
#include "core/log/ResultCodesProgram.h"
#include "core/log/ResultCodesSync.h"
#include "core/paths/PathHelpers.h"
#include "core/paths/Profile.h"
#include "core/paths/ProgramFolders.h"
#include "core/paths/ShellLaunch.h"
#include "core/paths/SyncSupport.h"
#include "core/windowing/MessageBoxes.h"
#include "itemman/CThreadSync.h"
#include "itemman/CThreadUpdates.h"
#include "platform/window/NotifyIcons.h"
#include "ui/common/FolderChangeNotice.h"
#include "ui/mainframe/CMainWnd.h"

#include <algorithm>
#include <atomic>

namespace {

// The codes OnAppMessage tells apart in wParam; kNewerVersionNotice, handled next to them, is
// declared elsewhere.
constexpr WPARAM kUpdateCheckDue = 3;
constexpr WPARAM kAttachmentsChanged = 8;
// OnUpdateResult drops this status before it asks for any update data, so nothing is logged or
// shown for it.
constexpr LPARAM kIgnoredUpdateStatus = 0x10000000;
constexpr DWORD kSyncBalloonFlags = NIIF_WARNING | 0x20; // with the large icon
constexpr DWORD kUpdateBalloonFlags = NIIF_INFO | 0x20;
constexpr UINT kBalloonTimeoutMs = 10000;
// One unit less than the arrays szInfoTitle (64) and szInfo (256) hold, so that a terminating zero
// always fits.
constexpr int kBalloonTitleUnits = 63;
constexpr int kBalloonTextUnits = 255;
// Why the main window reloads after folders changed: a synchronization run changed them.
constexpr int kSyncFoldersChanged = 8;

// The automatic update check is decided once a run, however often the session opens.
std::atomic<int> g_updateDecisions{0};

SYSTEMTIME Today()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return now;
}

} // namespace

// Only the update result uses data. An unknown code is logged as an error and still answered with
// 0, like the handled ones.
LRESULT CMainFrame::OnAppMessage(WPARAM what, LPARAM data)
{
    switch (what) {
    case kUpdateCheckDue:
        DecideUpdateCheck();
        break;
    case kNewerVersionNotice:
        OnUpdateResult(data);
        break;
    case kAttachmentsChanged:
        m_app.GetItemManager().ProcessModifiedFiles();
        break;
    default: {
        CString text;
        text.Format(u"An application message %u", unsigned(what));
        QLOG_ERROR(E_INVALIDARG, text);
        break;
    }
    }
    return 0;
}

void CMainFrame::DecideUpdateCheck()
{
    // The post-increment lets only the first call through. It counts even when that call ends at
    // one of the tests below, so switching the automatic checks on later in the run starts none
    // from here.
    if (g_updateDecisions++ != 0)
        return;
    const int lastDay = programsettings::UpdateCheckDay();
    if (lastDay == 0)
        return; // automatic checks are off
    const int today = DayOfYear(Today());
    // Only equality stops the check: with 364 stored and today 2, it runs, so the turn of the year
    // needs no special case.
    if (lastDay == today)
        return;
    CString text;
    text.Format(u"Automatic update check on day %d", today);
    QLOG_LINE(text, 0);
    // Stored before the thread starts, so the day counts as checked whatever the check's outcome,
    // and a restart on the same day starts no second one.
    programsettings::SetUpdateCheckDay(today);
    m_app.GetItemManager().GetUpdateThread().Start();
}

void CMainFrame::OnUpdateResult(LPARAM status)
{
    if (status == kIgnoredUpdateStatus)
        return;
    UpdateCheckInfo info;
    info.notify = int(status);
    // The posted status goes in through info.notify, and the call fills in the rest. Without a
    // newer version this ends silently, also for a manual check.
    if (!m_app.GetItemManager().GetUpdateInfo(info) || !info.newerAvailable)
        return;
    CString version(info.answer);
    // Compared and stored in lower case, so that a mere difference in case does not make a version
    // look new.
    version.MakeLower();
    const SYSTEMTIME today = Today();
    int days = 0;
    // Keeps automatic checks from repeating an announcement; a check the user started skips this
    // test and is answered each time.
    if (!info.manual && AnnouncedRecently(programsettings::AnnouncedVersion(), programsettings::AnnouncedDate(),
                                          version, today, days)) {
        CString text;
        text.Format(u"The newer version was announced %d days ago", days);
        QLOG_LINE(text, 0);
        return;
    }
    // Leaves before the announcement is stored, so a later check can still announce this version.
    if (info.status != 0) {
        QLOG_ERROR(HRESULT(info.status), u"Update check");
        return;
    }
    ShowNotice(balloon::kUpdate, kUpdateBalloonFlags, u"New update is available", FormatUpdateNoticeText(version));
    const CString date = FormatNoticeDate(today);
    // This pair is what AnnouncedRecently gets at the next automatic result; a manual check's
    // announcement renews it too.
    programsettings::SetAnnouncedDate(date);
    programsettings::SetAnnouncedVersion(version);
    QLOG_LINE(u"Announced " + version + u" on " + date, 0);
}

// Brings the program's data up to date first, in the order categories, folders, custom fields,
// items, and only then tells the user. The item refresh comes last because the earlier steps can
// ask for it or make it needless.
LRESULT CMainFrame::OnSyncFinished(WPARAM kind, LPARAM posted)
{
    CItemObjMan& items = m_app.GetItemManager();
    const SyncResultRecord record = items.GetSyncThread().CopyPostedRecord(posted);
    // Only the two low bits of kind are compared; higher bits do not matter here.
    const bool google = (kind & 3) == synckind::kGoogle;
    // A working copy: the steps below set and clear the items bit in it, while record.flags stays
    // as posted for the mode test at the end.
    WORD flags = record.flags;
    if (flags & syncflag::kCategoriesChanged) {
        QLOG_LINE(u"The run changed categories", 0);
        items.ReloadCategories();
        // Items are refreshed after a category change even if the run changed none. If folders
        // changed as well and a main window is open, the folder step clears the bit again, and the
        // view is read once instead of twice.
        flags |= syncflag::kItemsChanged;
    }
    if (flags & syncflag::kFoldersChanged) {
        QLOG_LINE(u"The run changed folders", 0);
        if (ReloadAfterSyncFolderChange())
            flags &= ~syncflag::kItemsChanged; // the main window read its view again with the folders
    }
    if (flags & syncflag::kCustomFieldsChanged) {
        QLOG_LINE(u"The run changed the custom fields", 0);
        items.ReloadCustomFields();
    }
    if (flags & syncflag::kItemsChanged) {
        QLOG_LINE(u"The run changed items", 0);
        items.RefreshAfterItemsChanged();
    }

    // Kept beyond this call because a click on the notice comes later, and OnSyncBalloonClick
    // chooses its answer by this value.
    m_lastSyncResult = record.result;
    if (google && record.result == QRVN_E_GOOGLE_RUN_FAILED)
        QLOG_ERROR(record.result, u"Google synchronization");
    const SyncEndNotice notice = DecideSyncEndNotice(record.result, google, CString(record.text));
    if (notice.clearResult)
        m_lastSyncResult = 0;
    // Skips the notice and the status text; the reloads above have already been done.
    if (notice.statusOnly) {
        QLOG_LINE(CString(u"A skipped run"), 2);
        return 0;
    }
    // The option silences the notice only; the stored result and the status text below do not
    // depend on it.
    if (notice.show && m_app.GetOptions().m_syncResultNotice)
        ShowNotice(balloon::kSync, kSyncBalloonFlags, notice.title, notice.text);
    if (CMainWnd* mainWindow = GetOpenMainWindow(); mainWindow && google &&
        (record.flags & syncflag::kModeMask) != syncflag::kFastMode)
        mainWindow->UpdateSyncStatusText();
    return 0;
}

// The folder tree read again and everything that shows folders with it; true when the main window
// read its view again too.
bool CMainFrame::ReloadAfterSyncFolderChange()
{
    CItemObjMan& items = m_app.GetItemManager();
    // On failure no window is told of the change, and false makes the caller keep its item
    // refresh.
    if (items.ReloadFolderTree() != 0)
        return false;
    bool viewRead = false;
    if (CMainWnd* mainWindow = GetOpenMainWindow()) {
        mainWindow->ReloadAfterFolderChange(kSyncFoldersChanged);
        viewRead = true;
    }
    // Open editors of items in folders the run removed close.
    NotifyFoldersChanged();
    // The run may have made folders with colours of the palette: new folders go on from its index.
    ApplyStoredFolderColorIndex();
    items.RefreshSyncSchedule();
    return viewRead;
}

// Tries the desktop notification first and falls back to the balloon. The flags matter only to the
// balloon. A desktop notification leaves m_balloonKind alone, so it neither blocks a balloon nor
// is blocked by one; its kind travels in the group name instead.
BOOL CMainFrame::ShowNotice(int kind, DWORD flags, const CString& title, const CString& text)
{
    CToastLibrary& toasts = GetToastLibrary();
    if (toasts.IsBound() && toasts.IsInitialised()) {
        const bool sync = kind == balloon::kSync;
        // A failed clear is logged by the library; the new notification goes out all the same.
        toasts.ClearNotificationsByGroup(sync ? u"sync" : u"update");
        // Each path adds its own ending, so callers pass the text without a closing hint.
        const HRESULT shown =
            sync ? toasts.ShowSyncQueryNotification(u"qrvn", title, text + u" Click here for details.")
                 : toasts.ShowUpdateQueryNotification(u"qrvn", title, text + u" is now available for downloading.");
        if (SUCCEEDED(shown))
            return TRUE;
    }
    return ShowBalloon(kind, flags, title, text + u"\nClick here for details.");
}

void CMainFrame::ListenToNotifications(bool listen)
{
    std::function<void(const CString&)> handler;
    if (listen) {
        // The handler captures the window handle, not the frame, and posts instead of calling. The
        // click is thus handled in the window's own message loop, whichever thread the library
        // calls from. Any group other than "sync" counts as an update.
        const HWND window = GetSafeHwnd();
        handler = [window](const CString& group) {
            ::PostMessageW(window, frame::kToastClicked, group == u"sync" ? balloon::kSync : balloon::kUpdate, 0);
        };
    }
    // With listen false the handler is still empty here, which replaces the one set before.
    GetToastLibrary().SetActivationHandler(std::move(handler));
}

BOOL CMainFrame::ShowBalloon(int kind, DWORD flags, const CString& title, const CString& text)
{
    if (m_balloonKind != balloon::kNone)
        return 0; // one balloon at a time: a further one is dropped, not queued
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = GetSafeHwnd();
    data.uID = frame::kTrayIconId;
    // NIF_INFO alone changes just the balloon; the icon, its tip and its callback message stay as
    // they are.
    data.uFlags = NIF_INFO;
    // The structure was zeroed, so the cut text stays terminated: of a 70-unit title 63 units are
    // copied, and element 63 remains 0.
    std::copy_n(title.GetString(), std::min(title.GetLength(), kBalloonTitleUnits), data.szInfoTitle);
    std::copy_n(text.GetString(), std::min(text.GetLength(), kBalloonTextUnits), data.szInfo);
    data.dwInfoFlags = flags;
    data.uTimeout = kBalloonTimeoutMs;
    const BOOL shown = Shell_NotifyIconW(NIM_MODIFY, &data);
    m_balloonKind = kind;
    // Whatever the desktop says of the balloon's end, it is over after its time-out.
    SetTimer(frame::kBalloonTimer, kBalloonTimeoutMs, nullptr);
    return shown;
}

// Lets ShowBalloon accept the next balloon. A window timer repeats until it is killed, so this
// call is also what makes it fire only once.
void CMainFrame::EndBalloon()
{
    m_balloonKind = balloon::kNone;
    KillTimer(frame::kBalloonTimer);
}

void CMainFrame::OnBalloonClick()
{
    // Read before EndBalloon resets it; otherwise every click would reach OnNoticeClick as kNone.
    // The balloon ends before the click is handled because that can open message boxes, and new
    // balloons would be refused meanwhile.
    const int kind = m_balloonKind;
    EndBalloon();
    OnNoticeClick(kind);
}

void CMainFrame::OnNoticeClick(int kind)
{
    if (kind == balloon::kSync) {
        OnSyncBalloonClick();
    } else if (kind == balloon::kUpdate) {
        QLOG_LINE(u"The update notice was clicked", 0);
        // Reads the update thread's state at the time of the click, not the data the notice was
        // made from; without a newer version the click is only logged.
        const UpdateCheckInfo& info = m_app.GetItemManager().GetUpdateThread().GetInfo();
        if (info.newerAvailable)
            ShellExecuteWithLog(TRUE, GetProductInfoUrl(u"update"), GetSafeHwnd());
    } else {
        QLOG_LINE(u"A balloon click without a balloon", 2);
        MessageBeep(MB_ICONWARNING);
    }
}

// Answers by the result of the latest finished run, which may be a later one than the notice told
// of.
void CMainFrame::OnSyncBalloonClick()
{
    if (m_lastSyncResult == QRVN_E_SYNC_LIBRARY_MISSING || m_lastSyncResult == QRVN_E_SYNC_EXPORT_MISSING) {
        QLOG_ERROR(m_lastSyncResult, u"The synchronization library");
        // Both causes give the user the same general message; the log line above keeps the exact
        // code.
        ShowErrorCodeMessage(QRVN_E_MODULE_MISSING, GetSafeHwnd());
        return;
    }
    if (m_lastSyncResult == QRVN_E_GOOGLE_GRANT_NEEDED) {
        ShowWarningCodeMessage(m_lastSyncResult, GetSafeHwnd());
        return;
    }
    const CString log = GetFullSyncLogName();
    if (FileExists(log)) {
        OpenTextFile(log);
    } else {
        QLOG_LINE(log, 0);
        WarningMessageBox(u"The file does not exist.\n\n" + log, GetSafeHwnd());
    }
    // Comes in addition to the log file step above, not instead of it.
    if (m_lastSyncResult == QRVN_E_SYNC_SOME_PROBLEMS) {
        CString text;
        text.Format(u"To help us solve the synchronization problems, please send the file %s to %s.",
                    log.GetString(), product::SupportEmail().GetString());
        ShowMessageBox(GetSafeHwnd(), text, product::kName, MB_ICONINFORMATION);
    }
}
