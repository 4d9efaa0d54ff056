/*
 * Performs one synchronization run from log setup to result code. RunSynchronizeP turns the raw
 * arguments into strings, registers a log for the run, loads the options and opens the log.
 * CheckConnectAndRun then checks file and module, sets the key and connects, and RunEmbeddedSync
 * loads categories and field descriptions, runs the Google or the internet-calendar side and saves
 * a result record. The database manager is shared by all these steps and lives in an inner block,
 * so it is destroyed while the run's log is still registered.
 */
#include "sync/WorkerSyncEmbed.h"

#include "core/log/ResultCodesProgram.h"
#include "core/paths/PathHelpers.h"
#include "core/paths/ProgramFolders.h"
#include "core/paths/RegistryHelpers.h"
#include "core/paths/SyncSupport.h"
#include "core/sync/SyncEntryPoint.h"
#include "items/CCategoryMan.h"
#include "items/CCustomColumnMan.h"
#include "platform/dates/Clock.h"
#include "platform/dates/SystemTimeCalls.h"
#include "platform/registry/Registry.h"
#include "sync/CDbManagerSync.h"
#include "sync/CWorkerSyncDllApp.h"
#include "sync/SyncLog.h"
#include "sync/SyncGoogleRun.h"
#include "sync/SyncInternetCalendarRun.h"

#include <string>

namespace {

// The soft codes: a run that ends with one of these still has its recording failure reported.
bool IsSoftRunCode(HRESULT code)
{
    // RunEmbeddedSync asks this when saving the result record failed: after a soft code the save
    // error becomes the run's answer, while any other code is kept because it tells more.
    return code == 0 || code == 1 || IsQuietProgramCode(code);
}

// The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
// High 1 and low 5 give 4294967301.
uint64_t PackFileTime(const FILETIME& time) { return (uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime; }

// The value is local wall-clock time put into a FILETIME, not UTC, so it must not be compared with
// system file times without conversion.
FILETIME LocalNow()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    FILETIME time{0, 0};
    SystemTimeToFileTime(&now, &time);
    return time;
}

CString SyncSection() { return GetProgramRegistryPath(nullptr, u"Sync"); }

void WriteAutomaticRunDisabled()
{
    // A rule of 58 equal signs, written above and below the message.
    const CString rule(std::u16string(58, u'='));
    SYNC_LOG_LINE(u" ", 0);
    SYNC_LOG_LINE(rule, 0);
    SYNC_LOG_LINE(u"Automatic synhronization with Google is disabled", 0);
    SYNC_LOG_LINE(rule, 0);
    SYNC_LOG_LINE(u" ", 0);
}

void LogSettings(DWORD programVersion, const CString& server, const CString& path, const CString& user,
                 const CString& password)
{
    CString line;
    // The version prints as 0x and eight digits, so 1 becomes 0x00000001. Of the password only the
    // length goes into the line.
    line.Format(u"%#010x:%s:%s:%s:%d", programVersion, server.GetString(), path.GetString(), user.GetString(),
                password.GetLength());
    SYNC_LOG_LINE(line, 0);
    // The connection itself is the HTTP layer's to test; a run without network still goes on.
    SYNC_LOG_LINE(u"0x00000000", 0);
    CWorkerSyncDllApp* module = GetSyncModule();
    if (module && module->Options().m_syncDiagnosticMode)
        SYNC_LOG_LINE(u"Diagnostic Mode Sync", 0);
    // The second value is read only when the first is set; if it is missing, the default text is
    // logged.
    if (RegReadDword(HKEY_CURRENT_USER, SyncSection(), u"GSCL", 0, FALSE) != 0)
        SYNC_LOG_LINE(RegReadString(HKEY_CURRENT_USER, SyncSection(), u"GSCS", u"RC4-MD5", FALSE), 0);
    ProxySettings proxy;
    if (GetProxySettings(proxy) != 0) {
        CString text;
        text.Format(u"Proxy %d : %d : %s,%s,%s,%s,%s", proxy.mode, proxy.autoDetect, proxy.http.GetString(),
                    proxy.https.GetString(), proxy.socks.GetString(), proxy.autoConfigUrl.GetString(),
                    proxy.bypass.GetString());
        SYNC_LOG_LINE(text, 0);
    }
}

// Steps 14 to 19 of a run: the checks, the session, the run.
HRESULT CheckConnectAndRun(HWND window, DWORD programVersion, const CString& server, const CString& path,
                           const CString& user, const CString& password, const CString& keyPassword,
                           CDbManagerSync& manager, int mode, int googleRun, int onlyNewCalendars,
                           uint32_t* changeFlags, uint64_t* lastSyncTime)
{
    // The cheap checks come first: an empty or missing path ends the run before the iCalendar
    // binding is loaded or the manager is touched.
    if (path.IsEmpty() || !FileExists(path))
        return SYNC_LOG_ERROR(QRVN_E_INVALID_DATA, path);
    CWorkerSyncDllApp* module = GetSyncModule();
    if (!module || !module->EnsureICalLoaded())
        return SYNC_LOG_ERROR(QRVN_E_MODULE_MISSING, CString());
    // The key has to be in place before Connect, which is not given it as an argument.
    if (const HRESULT hr = manager.SetCryptKey(keyPassword); hr != 0)
        return SYNC_LOG_ERROR(hr, CString());
    HRESULT lastError = 0;
    if (const HRESULT hr = manager.Connect(server, path, user, password, u"STANDARD", u"UTF8", 1, &lastError, 1);
        hr != 0) {
        // A failed connect is still followed by a disconnect, with 0 here and 1 after a run that
        // had its session.
        manager.Disconnect(0);
        return SYNC_LOG_ERROR(hr, CString());
    }
    const HRESULT result = RunEmbeddedSync(window, programVersion, user, manager, mode, googleRun,
                                           onlyNewCalendars, changeFlags, lastSyncTime);
    manager.Disconnect(1);
    return result;
}

} // namespace

// Expects a connected manager and leaves it connected; the caller disconnects. An error while
// loading or while reading the last Google result returns at once, with no record saved.
HRESULT RunEmbeddedSync(HWND window, DWORD programVersion, const CString& user, CDbManagerSync& manager, int mode,
                        int googleRun, int onlyNewCalendars, uint32_t* changeFlags, uint64_t* lastSyncTime)
{
    CCategoryMan categories;
    CCustomColumnMan fields;
    // Cleared before the first early return, so a run that stops there reports no changes.
    if (changeFlags)
        *changeFlags = 0;
    if (const HRESULT hr = manager.LoadCategories(categories, user); hr != 0)
        return SYNC_LOG_ERROR(hr, CString());
    if (const HRESULT hr = manager.LoadCustomFieldDescriptions(fields); hr != 0)
        return SYNC_LOG_ERROR(hr, CString());
    manager.SetConnected(1);

    int localChanges = 0;
    HRESULT result = 0;
    HRESULT saved = 0;
    if (googleRun != 0) {
        int lastResult = 0;
        FILETIME lastSync{0, 0};
        FILETIME lastSyncLocal{0, 0};
        // The previous sync time is read before the run, because both a disabled and a failed run
        // hand it on.
        if (const HRESULT hr = manager.GetSyncResult(syncdb::kGoogleDevice, lastResult, lastSync, lastSyncLocal);
            hr != 0)
            return SYNC_LOG_ERROR(hr, CString());
        // A missing value counts as 1, so automatic runs are on by default. Only the automatic
        // mode is held back here; the result then stays 0, no record is saved and the caller gets
        // the previous sync time.
        if (mode == syncentry::kModeAuto && RegReadDword(HKEY_CURRENT_USER, SyncSection(), u"GFA", 1, FALSE) == 0) {
            WriteAutomaticRunDisabled();
            if (lastSyncTime)
                *lastSyncTime = PackFileTime(lastSync);
        } else {
            int remoteChanges = 0;
            result = RunGoogleSync(window, programVersion, manager, categories, fields, mode != syncentry::kModeFast,
                                   localChanges, remoteChanges);
            SYNC_LOG_ERROR(result, CString());
            SyncResultRecord record;
            record.deviceType = syncdb::kGoogleDevice;
            record.result = result;
            record.kind = 1;
            record.mode = mode;
            record.localChanges = localChanges;
            // Only success moves the time forward. If the last good sync was at 09:00 and a run at
            // 10:00 fails, the record and lastSyncTime both carry 09:00.
            record.time = result == 0 ? LocalNow() : lastSync;
            saved = SYNC_LOG_ERROR(manager.SaveSyncResult(record), CString());
            if (lastSyncTime)
                *lastSyncTime = PackFileTime(record.time);
        }
    } else {
        // The user's "update now" takes every subscription, whatever its interval; only a run that asks
        // for the new ones (the start-up's first) takes those never updated.
        const int selection = mode == syncentry::kModeManual && onlyNewCalendars == 0 ? icalrun::kEverySubscription
                                                                                       : onlyNewCalendars;
        result = RunInternetCalendarSync(window, programVersion, manager, categories, fields, selection,
                                         localChanges);
        SYNC_LOG_ERROR(result, CString());
        SyncResultRecord record;
        record.deviceType = syncdb::kInternetCalendarDevice;
        record.result = result;
        record.kind = 2;
        record.mode = mode;
        record.localChanges = localChanges;
        // Unlike the Google branch, this one stamps the current time whatever the result, and it
        // leaves lastSyncTime unwritten.
        record.time = LocalNow();
        saved = SYNC_LOG_ERROR(manager.SaveSyncResult(record), CString());
    }
    // If the run gave 1 and the save failed, the save's code is returned; if the run gave a hard
    // error, that error stays.
    if (saved != 0 && IsSoftRunCode(result))
        result = saved;
    // The flags are built for failed runs too, since changes made before the failure still have to
    // reach the caller's views.
    if (changeFlags) {
        uint32_t flags = 0;
        if (localChanges > 0)
            flags |= syncentry::kChangedItems;
        if (manager.GetFieldsChanged())
            flags |= syncentry::kChangedFieldDescriptions;
        if (manager.GetCategoriesChanged())
            flags |= syncentry::kChangedCategories;
        if (manager.GetFoldersChanged())
            flags |= syncentry::kChangedFolders;
        *changeFlags = flags;
    }
    return result;
}

uint32_t RunSynchronizeP(HWND window, uint32_t programVersion, const char16_t* server, const char16_t* databasePath,
                         const char16_t* user, const char16_t* password, const char16_t* keyPassword,
                         int32_t protocol, int32_t port, HANDLE logFile, int32_t mode, int32_t googleRun,
                         int32_t onlyNewCalendars, uint32_t* changeFlags, uint64_t* lastSyncTime)
{
    // Null texts become empty strings here, so the steps below need no null checks; an empty path
    // is then refused by CheckConnectAndRun.
    const CString serverText(server ? server : u"");
    const CString pathText(databasePath ? databasePath : u"");
    const CString userText(user ? user : u"");
    const CString passwordText(password ? password : u"");
    const CString keyText(keyPassword ? keyPassword : u"");
    if (changeFlags)
        *changeFlags = 0;

    CWorkerSyncDllApp* module = GetSyncModule();
    // Declared outside the block below, so the log outlives the manager and can still take lines
    // while that is destroyed.
    CLogMan log;
    HRESULT result = 0;
    {
        CDbManagerSync manager(userText, 0);
        if (module) {
            // Registered before AttachSyncLog, which is not handed the log object, although
            // log.IsOpen() is tested right after it.
            module->Threads().Register(&log);
            // Load comes first; the caller's protocol and port then replace whatever it read.
            module->Options().Load();
            module->Options().m_connectionProtocol = protocol;
            module->Options().m_serverPort = port;
        }
        if (const HRESULT hr = AttachSyncLog(logFile, 's'); hr != 0 || !log.IsOpen()) {
            result = SYNC_LOG_ERROR(QRVN_E_LOG_NOT_ATTACHED, CString());
        } else {
            WriteLogBanner(1, programVersion);
            LogSettings(programVersion, serverText, pathText, userText, passwordText);
            result = CheckConnectAndRun(window, programVersion, serverText, pathText, userText, passwordText, keyText,
                                        manager, mode, googleRun, onlyNewCalendars, changeFlags, lastSyncTime);
        }
    }
    // These steps run after a refused log as well as after a finished run.
    log.UnregisterThreadLetter();
    log.Flush();
    // The log is a local object, so the module must drop its pointer before this function returns.
    if (module)
        module->Threads().Unregister(&log);
    // The cast keeps the bit pattern, so a negative HRESULT arrives as the same 32-bit code.
    return uint32_t(result);
}
