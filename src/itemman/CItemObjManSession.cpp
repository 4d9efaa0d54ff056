// The session of the item manager: opening (and creating or upgrading) the database, closing it,
// restoring a lost connection, re-attaching after a resume or an encryption change.

#include "itemman/CItemObjMan.h"

#include "core/log/CLogMan.h"
#include "core/log/ProductInfo.h"
#include "core/log/ResultCodeTexts.h"
#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesProgram.h"
#include "core/paths/PathHelpers.h"
#include "core/paths/Profile.h"
#include "core/paths/ProgramFolders.h"
#include "core/text/CStringTable.h"
#include "core/windowing/CWindowManager.h"
#include "core/windowing/MessageBoxes.h"
#include "core/windowing/WindowHelpers.h"
#include "db/ConnectionStrings.h"
#include "dbtools/CreateDatabase.h"
#include "dbtools/TemporaryFiles.h"
#include "dbtools/UpdateDatabase.h"
#include "itemman/CThreadSync.h"
#include "itemman/CThreadUpdateDatabase.h"
#include "itemman/CThreadUpdates.h"
#include "itemman/DatabasePasswordPrompt.h"
#include "itemman/IItemManagerHost.h"
#include "items/CContactObj.h"
#include "items/CEventObj.h"
#include "items/CNewObjContainer.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "platform/files/FileAttributeData.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/MessageCore.h"

namespace {

// How long the session waits for its update-check and synchronization threads before it logs them as
// stuck (and waits on).
constexpr DWORD kSessionThreadStopLimit = 10000;

constexpr const char16_t* kDatabaseSection = u"Database";
constexpr const char16_t* kDatabasePathEntry = u"R3";
constexpr const char16_t* kSessionRole = u"STANDARD";
constexpr const char16_t* kShortVersion = u"4.1";
constexpr UINT kIdsReadOnly = 58015;
constexpr UINT kIdsPasswordIncorrect = 61557;
// The system's "file not found", which a silent open of a missing file and a cancelled password
// dialog log.
constexpr HRESULT kFileNotFound = 2;
constexpr HRESULT kUnexpected = static_cast<HRESULT>(0x8000FFFF);
constexpr HRESULT kReconnectGivesUp[] = {QRVN_E_MODULE_MISSING, QRVN_E_DB_INTEGRITY,
                                          QRVN_E_EVENTS_NOT_REGISTERED};
// The rights bit masked while the stored notifications are offered at open.
constexpr DWORD kRightsNotificationBit = 0x100;

bool GivesUpReconnecting(HRESULT hr)
{
    for (HRESULT code : kReconnectGivesUp)
        if (hr == code)
            return true;
    return false;
}

} // namespace

// m_db and the synchronization thread receive this object while it is still under construction, so
// their constructors may keep it but must not rely on a complete manager.
CItemObjMan::CItemObjMan(IItemManagerHost* host)
    : m_host(host), m_db(this), m_updateThread(std::make_unique<CThreadUpdates>()),
      m_syncThread(std::make_unique<CThreadSync>(*this))
{
}

CItemObjMan::~CItemObjMan()
{
    // The session's timers belong to a window that may outlive this object.
    StopTimers();
}

// Falls back to a plain IItemManagerHost object when no host was given, so callers need no null
// check. The fallback is static and therefore shared by all managers without a host.
IItemManagerHost& CItemObjMan::Host() const
{
    static IItemManagerHost withoutWindows;
    return m_host ? *m_host : withoutWindows;
}

HWND CItemObjMan::GetNotifyWindow() const { return Host().GetHiddenFrame(); }
IDbNotificationView* CItemObjMan::GetActiveView() { return Host().GetActiveView(); }
void CItemObjMan::ResetDayMarks() { Host().ResetDayMarks(); }
bool CItemObjMan::ShowsOtherUsersReminders() const { return Host().ShowsOtherUsersReminders(); }
void CItemObjMan::CloseSessionOnError(HRESULT code) { Host().CloseSessionOnError(code, closereason::kSessionError); }
void CItemObjMan::OnConnectedChanged(bool connected) { Host().UpdateTrayIcon(connected); }
IPendingReminderTarget* CItemObjMan::GetReminderList() { return Host().GetReminderList(); }

// Settles which database to open: the path in the profile, or the default path if there is none.
// For a served database server is filled in and path keeps the whole string; for a local file
// server stays empty, which the callers use to tell the two apart.
HRESULT CItemObjMan::ResolveDatabasePath(BOOL silent, CString& server, CString& path)
{
    path = GetProfileString(kDatabaseSection, kDatabasePathEntry);
    if (path.IsEmpty()) {
        path = GetDefaultDatabasePath(GetDefaultDataFolder());
        if (path.IsEmpty())
            return QLOG_ERROR(kUnexpected, u"No database path");
        if (FileExists(path)) {
            QLOG_LINE(u"Default database " + path, 2);
            WriteProfileString(kDatabaseSection, kDatabasePathEntry, path.GetString());
            return 0;
        }
        const HRESULT created = CreateDatabase(path);
        // Creation names the new file in the profile; a default database stays unnamed there, so it
        // follows the default folder when that moves.
        WriteProfileString(kDatabaseSection, kDatabasePathEntry, nullptr);
        return created;
    }
    if (IsServerDatabaseName(path)) {
        // Takes what stands before the first colon: office:/data/main.fdb gives office. The file
        // test below is skipped, since it looks at files this computer can reach by path.
        server = path.Left(path.Find(u':'));
        return 0;
    }
    if (FileExists(path))
        return 0;
    if (silent)
        return QLOG_ERROR(kFileNotFound, path);
    CString question;
    question.Format(u"Unable to find the following database file:\n%s\n\nDo you want to create a new database?",
                    path.GetString());
    if (MessageBoxW(Host().GetMainWindow(), question.GetString(), product::kName, MB_YESNO | MB_ICONWARNING) != IDYES) {
        QLOG_LINE(u"The user declined to create " + path, 2);
        return QRVN_E_MESSAGE_SHOWN;
    }
    return CreateDatabase(path);
}

// Tries to connect until it works or an answer ends it. A missing or refused password and an older
// local database are dealt with inside the loop, after which it connects anew; other codes are
// logged and returned.
HRESULT CItemObjMan::ConnectWithPrompts(const CString& server, const CString& path, const CString& password,
                                        const CString& keyPassword, BOOL silent)
{
    const HWND owner = Host().GetMainWindow();
    const auto askPassword = [&]() -> HRESULT {
        CString typed;
        if (!AskDatabasePassword(owner, typed)) {
            QLOG_ERROR(kFileNotFound, u"Database password not given");
            return QRVN_E_MESSAGE_SHOWN;
        }
        m_db.SetCryptKey(typed);
        WipeText(typed);
        return 0;
    };
    CString key = keyPassword;
    m_db.SetCryptKey(key);
    // The database's statistics for the log wait for the session's start timer: nothing the first
    // paint shows needs them, and on a large database they cost a third of a second.
    m_db.DeferStatistics(true);
    for (;;) {
        HRESULT lastError = 0;
        // A server database goes to the client library as its connection string: the library reaches
        // the server named in it whatever the connection options say.
        const HRESULT hr = m_db.Connect(CString(), path, kDbAdminUser, password, kSessionRole, kDbCharacterSet, 1,
                                        &lastError, silent ? FALSE : TRUE);
        if (hr == 0)
            return 0;
        if (hr == QRVN_E_PASSWORD_NEEDED) {
            if (const HRESULT asked = askPassword(); asked != 0)
                return asked;
            continue;
        }
        if (hr == QRVN_E_PASSWORD_REFUSED) {
            WarningMessageBox(LoadResourceString(kIdsPasswordIncorrect), owner);
            // The refused key is dropped before asking, so a cancelled dialog does not leave it
            // set.
            m_db.SetCryptKey(CString());
            if (const HRESULT asked = askPassword(); asked != 0)
                return asked;
            continue;
        }
        if (hr == QRVN_E_DB_VERSION_OLDER && !server.IsEmpty()) {
            // The upgrade works on a file of this computer; a served database is upgraded where it lies.
            return QLOG_ERROR(hr, path);
        }
        // The upgrade has to wait for an open that may show windows. The password is parked in
        // m_pendingKeyPassword for the next OpenDatabase, because the Disconnect at its start
        // clears the key and the user would have to type it again.
        if (hr == QRVN_E_DB_VERSION_OLDER && silent) {
            if (m_db.HasCryptKey()) {
                m_pendingKeyPassword = m_db.GetCryptKeyPassword();
                m_db.SetCryptKey(CString());
            }
            return GetAppLog()->LogError(hr, path, CString(), 2, __FILE__, __LINE__);
        }
        // The key is saved in kept before it is cleared, and the connection is closed before the
        // upgrade works on the file. The key goes back whether or not the upgrade succeeded; on
        // success the loop connects again to the upgraded database.
        if (hr == QRVN_E_DB_VERSION_OLDER) {
            CString kept;
            if (m_db.HasCryptKey()) {
                kept = m_db.GetCryptKeyPassword();
                m_db.SetCryptKey(CString());
            }
            m_db.Disconnect(TRUE);
            const HRESULT upgraded = UpdateDatabaseWithProgress(owner, path, kept);
            if (!kept.IsEmpty())
                m_db.SetCryptKey(kept);
            WipeText(kept);
            if (upgraded != 0)
                return QLOG_ERROR(upgraded, path);
            continue;
        }
        return QLOG_ERROR(hr, path);
    }
}

// Fills the in-memory data of the session and stops at the first failure. The folder tree,
// categories and custom columns read by then stay until Disconnect clears them.
HRESULT CItemObjMan::LoadSessionCaches()
{
    if (const HRESULT hr = m_db.LoadUserRights(); hr != 0)
        return QLOG_ERROR(hr, u"User rights");
    if (const HRESULT hr = m_db.LoadFolderTree(m_folderTree); hr != 0)
        return QLOG_ERROR(hr, u"Folder tree");
    RefreshFolderFlags();
    if (const HRESULT hr = m_db.LoadCategories(m_categories, m_db.GetUserName()); hr != 0)
        return QLOG_ERROR(hr, u"Categories");
    if (const HRESULT hr = m_db.LoadCustomFieldDescriptions(m_customColumns); hr != 0)
        return QLOG_ERROR(hr, u"Custom fields");
    m_locations.Load(m_db.GetDatabasePath());
    // The pending reminders are not read here: LoadPendingReminders reads them after the open.
    return 0;
}

// Each flag is 1 only if its group exists in the tree and holds at least one folder; an empty
// group counts as 0. The tree must be loaded first.
void CItemObjMan::RefreshFolderFlags()
{
    const auto holdsFolders = [this](int rootType) -> short {
        const CDbTreeFolderElem* group = m_folderTree.FindChildByRootType(rootType);
        return group != nullptr && group->GetChildCount() > 0 ? 1 : 0;
    };
    m_googleFolders = holdsFolders(folderroot::kGoogle);
    m_internetCalendars = holdsFolders(folderroot::kInternetCalendars);
}

HRESULT CItemObjMan::RegisterSessionEvents()
{
    QLOG_LINE(u"Establish a secondary connection", 0);
    // Here a nonzero result means success, unlike the HRESULT calls around it.
    if (m_db.RegisterEvents(CString(), 0, Host().GetHiddenFrame()) != 0) {
        QLOG_LINE(u"Success", 0);
        return 0;
    }
    QLOG_ERROR(QRVN_E_EVENTS_NOT_REGISTERED, CString());
    // The session can go on without the secondary connection: events are switched off, the
    // database is reconnected without them and the host is given the error to keep. m_restoring is
    // 1 meanwhile, so a RestoreConnection during this reconnect returns at once instead of asking
    // the user.
    m_db.GetConnection().SetEventsEnabled(false);
    m_restoring = 1;
    QLOG_LINE(u"Disable the secondary connection", 2);
    const HRESULT hr = m_db.Reconnect(TRUE, FALSE, CString(), CString());
    m_restoring = 0;
    if (hr != 0)
        return QLOG_ERROR(hr, u"Reconnect without the secondary connection");
    Host().SetPendingStartupError(QRVN_E_EVENTS_NOT_REGISTERED);
    return 0;
}

// Runs once the caches are loaded. The session is marked connected before the host opens its
// reminders and the timers start; if the timers fail, the mark is taken back.
HRESULT CItemObjMan::FinishOpen()
{
    m_db.SetConnected(1);
    Host().OpenReminders();
    if (!StartTimers()) {
        m_db.SetConnected(0);
        return QLOG_ERROR(QRVN_E_OUT_OF_RESOURCES, u"Timers");
    }
    const DWORD rights = m_db.GetRights();
    // The bit is off only until SetRights(rights) below, which comes before the error check so
    // that a failed registration does not leave the user with reduced rights.
    m_db.SetRights(rights & ~kRightsNotificationBit);
    m_db.ProcessNotifications(0);
    HRESULT hr = 0;
    if (m_db.GetConnection().AreEventsEnabled())
        hr = RegisterSessionEvents();
    // Asked again because RegisterSessionEvents may have switched events off itself. In that case,
    // and when they were off from the start, the database events are processed directly.
    if (hr == 0 && !m_db.GetConnection().AreEventsEnabled())
        m_db.ProcessDatabaseEvents(0, 0);
    m_db.SetRights(rights);
    if (hr != 0)
        return hr;
    if (!m_db.IsReadOnly()) {
        m_openFiles.Clear();
        m_openFiles.SetNotifyWindow(Host().GetHiddenFrame());
    }
    StartSessionWorkers();
    RefreshSyncSchedule();
    QLOG_LINE(u"OK", 0);
    return 0;
}

// Closes what is open, finds the database, connects, loads the caches and finishes the open,
// leaving at the first step that fails. The password argument is ignored in a silent open. A
// failure does not disconnect here; ConnectAtStartUp does that for itself.
HRESULT CItemObjMan::OpenDatabase(const CString& password, const CString& keyPassword, BOOL silent)
{
    Disconnect();
    const CString sessionPassword = silent ? CString() : password;
    CString key = keyPassword;
    // A key password parked by a silent open wins over the argument and is used once: it is wiped
    // here, so a later open does not find it.
    if (!m_pendingKeyPassword.IsEmpty()) {
        key = m_pendingKeyPassword;
        WipeText(m_pendingKeyPassword);
    }

    CString server, path;
    if (const HRESULT hr = ResolveDatabasePath(silent, server, path); hr != 0) {
        WipeText(key);
        return hr == QRVN_E_MESSAGE_SHOWN ? hr : QLOG_ERROR(hr, path);
    }
    long long size = -1;
    WIN32_FILE_ATTRIBUTE_DATA status{};
    // Joins the two halves of the size: high 1 and low 16 give 4294967312. The size stays -1 for a
    // served database or when the attributes cannot be read; it is only logged, so neither stops
    // the open.
    if (server.IsEmpty() && GetFileAttributesExW(path.GetString(), GetFileExInfoStandard, &status))
        size = (static_cast<long long>(status.nFileSizeHigh) << 32) | status.nFileSizeLow;
    else if (server.IsEmpty())
        QLOG_ERROR(HRESULT_FROM_WIN32(GetLastError()), path);

    EnterModalState modal(Host().GetMainWindow());
    CString line;
    line.Format(u"%s-%s-%s-%lld", server.IsEmpty() ? u"(local)" : server.GetString(), path.GetString(), kDbAdminUser,
                size);
    QLOG_LINE(line, 0);

    HRESULT hr = ConnectWithPrompts(server, path, sessionPassword, key, silent);
    WipeText(key);
    if (hr != 0)
        return hr;
    if (hr = LoadSessionCaches(); hr != 0)
        return hr;
    return FinishOpen();
}

// Reads the pending reminders once per session; further calls return zero through
// m_remindersLoaded. On a failure the host is told to close before the code is returned.
HRESULT CItemObjMan::LoadPendingReminders()
{
    const HWND frame = Host().GetHiddenFrame();
    // A Windows timer repeats until it is killed, and this load is wanted once.
    if (m_reminderTimer != 0 && frame != nullptr)
        KillTimer(frame, m_reminderTimer);
    m_reminderTimer = 0;
    if (!IsConnected() || m_remindersLoaded)
        return 0;
    // Set before the reading, so a call that arrives while the load is running, or after it
    // failed, does not start a second one.
    m_remindersLoaded = true;
    if (m_db.IsReadOnly())
        return 0;
    // Without a list to fill (no reminder manager) the rows would be read only to be dropped: in a
    // database with thousands of past-due reminders that is most of the work.
    if (Host().GetReminderList() != nullptr) {
        if (const HRESULT hr = m_db.LoadReminders(Host().GetReminderLoadLimit()); hr != 0) {
            QLOG_ERROR(hr, u"Reminders");
            Host().CloseSessionOnError(hr, closereason::kSessionError);
            return hr;
        }
    }
    if (Host().AreRemindersEnabled()) {
        if (const HRESULT hr = Host().CheckDueReminders(0); hr != 0) {
            QLOG_ERROR(hr, u"Reminders");
            Host().CloseAllWindows(hr);
            return hr;
        }
    }
    return 0;
}

HRESULT CItemObjMan::ReloadPendingReminders()
{
    if (!IsConnected())
        return 0;
    // The list is filled from scratch: what was pending for the old time may not be pending now.
    Host().ClearPendingReminders();
    // Without this reset LoadPendingReminders would return at once and leave the cleared list
    // empty.
    m_remindersLoaded = false;
    return LoadPendingReminders();
}

HRESULT CItemObjMan::ConnectAtStartUp()
{
    const HRESULT hr = OpenDatabase(CString(), CString(), TRUE);
    if (hr != 0)
        m_db.Disconnect(FALSE);
    return hr;
}

// Timers and workers stop first, and both threads are told to stop before the folder tree, columns
// and categories are cleared, so they do not work on emptied data; the database connection goes
// last. OpenDatabase calls this before each open, so every step must also work without a session.
HRESULT CItemObjMan::Disconnect()
{
    StopTimers();
    StopSessionWorkers();
    Host().CloseSearchWindow();
    Host().ClearPendingReminders();
    m_remindersLoaded = false;
    Host().CloseReminderWindow();
    m_openFiles.Clear(); // under the list's own lock
    m_updateThread->Stop(kSessionThreadStopLimit);
    m_syncThread->Stop(kSessionThreadStopLimit);
    m_db.SetConnected(0);
    m_db.SetCryptKey(CString());
    m_folderTree.Clear();
    m_customColumns.RemoveAll();
    m_categories.RemoveAll();
    m_googleFolders = 0;
    m_internetCalendars = 0;
    ClearUndoRedoLists();
    Host().ClearUndoRedoLists();
    Host().ClearViewStateMap();
    Host().ClearNavigationHistory();
    return m_db.Disconnect(TRUE);
}

void CItemObjMan::CloseAfterLostConnection()
{
    // RestoreConnection still has this at 1 when it gives up; left so, a later session could not
    // ask to restore its connection.
    m_restoring = 0;
    m_db.m_closedAfterLoss = 1;
    Host().CloseSessionOnError(QRVN_E_DB_ERROR_SHOWN, closereason::kSessionError);
}

// Returns 1 once the connection is back. It returns 0 after giving up, when the session has been
// closed for the loss, and also straight away when there is no session or another restore is under
// way.
int CItemObjMan::RestoreConnection(HWND window)
{
    // A message box runs its own message loop, so timers and window messages can lead to further
    // database calls that fail and arrive here again. They get 0 at once instead of a second
    // question.
    if (!IsConnected() || m_restoring != 0)
        return 0;
    m_restoring = 1;
    if (Host().GetHiddenFrame() != nullptr)
        Host().UpdateTrayIcon(false);
    try {
        const HWND owner = window ? window : GetActiveOwnerWindow();
        EnterModalState modal(owner);
        for (;;) {
            const int answer = MessageBoxW(owner, u"Connection to database has been lost.\n\nDo you want to restore connection?",
                                           product::kName, MB_YESNO | MB_ICONQUESTION | MB_TOPMOST);
            if (answer != IDYES) {
                QLOG_LINE(u"The user declined to restore the connection", 2);
                break;
            }
            const HRESULT hr = m_db.Reconnect(TRUE, FALSE, CString(), CString());
            if (hr == 0) {
                m_restoring = 0;
                Host().UpdateTrayIcon(true);
                return 1;
            }
            CString text = u"Unable to restore connection.";
            if (hr == QRVN_E_EVENTS_NOT_REGISTERED) {
                const CString detail = GetErrorMessageText(hr);
                if (!detail.IsEmpty())
                    text += u"\n\n" + detail;
            }
            MessageBoxW(owner, text.GetString(), product::kName, MB_OK | MB_ICONERROR | MB_TOPMOST);
            // After one of the listed codes another try is pointless and the session closes; other
            // failures lead back to the question.
            if (GivesUpReconnecting(hr))
                break;
        }
    } catch (...) {
        // An exception is treated like a refusal: it falls through to the close below, so
        // m_restoring does not stay at 1.
        QLOG_ERROR(-1, u"Restoring the connection");
    }
    CloseAfterLostConnection();
    return 0;
}

// Asks nothing and shows no message of its own. 0 means either a failed reconnect or no session,
// and the session is not closed here.
int CItemObjMan::ReconnectAfterResume()
{
    if (!IsConnected())
        return 0;
    EnterModalState modal(GetActiveOwnerWindow());
    return m_db.Reconnect(TRUE, FALSE, CString(), CString()) == 0 ? 1 : 0;
}

HRESULT CItemObjMan::EncryptDatabase(const CString& password)
{
    if (const HRESULT hr = m_db.SetDatabasePassword(password); hr != 0)
        return QLOG_ERROR(hr, u"Encrypt database");
    if (const HRESULT hr = m_db.GetConnection().GetCryptState(); hr != 0)
        return QLOG_ERROR(hr, u"Encryption state");
    // Built only after the early returns; it lasts through the reconnect and ends with the
    // function on success and failure alike.
    ReleaseBusyCount busy(this);
    if (const HRESULT hr = m_db.Reconnect(TRUE, TRUE, CString(), CString()); hr != 0)
        return QLOG_ERROR(hr, u"Reconnect after encryption");
    return 0;
}

HRESULT CItemObjMan::DecryptDatabase()
{
    if (const HRESULT hr = m_db.RemoveDatabasePassword(); hr != 0)
        return QLOG_ERROR(hr, u"Decrypt database");
    if (const HRESULT hr = m_db.GetConnection().GetCryptState(); hr != 0)
        return QLOG_ERROR(hr, u"Encryption state");
    // Cleared after the password is removed and before the reconnect, so the new attach does not
    // use the old key.
    m_db.SetCryptKey(CString());
    ReleaseBusyCount busy(this);
    if (const HRESULT hr = m_db.Reconnect(TRUE, TRUE, CString(), CString()); hr != 0)
        return QLOG_ERROR(hr, u"Reconnect after decryption");
    return 0;
}

CString CItemObjMan::GetMainWindowTitle()
{
    CString title = CString(product::kName) + u" " + kShortVersion;
    if (m_db.IsReadOnly())
        title += LoadResourceString(kIdsReadOnly);
    return title;
}

// Picks the save by the type the holder contains. instanceDate and occurrence are used only for
// events, and a holder with none of the four types keeps QRVN_E_INVALID_DATA.
HRESULT CItemObjMan::SaveItem(CNewObjContainer& holder, const COleDateTime& instanceDate, BOOL occurrence,
                              DWORD fieldMask, DWORD changeFlags)
{
    HRESULT hr = QRVN_E_INVALID_DATA;
    if (CEventObj* event = holder.GetEvent())
        hr = SaveEvent(*event, instanceDate, occurrence, fieldMask, changeFlags);
    else if (CContactObj* contact = holder.GetContact())
        hr = SaveContact(*contact, fieldMask, changeFlags);
    else if (CNoteObj* note = holder.GetNote())
        hr = SaveNote(*note, fieldMask, changeFlags);
    else if (CTaskObj* task = holder.GetTask())
        hr = SaveTask(*task, fieldMask, changeFlags);
    return QLOG_ERROR(hr, CString());
}
