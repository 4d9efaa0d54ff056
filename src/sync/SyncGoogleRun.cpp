/*
 * Carries out one Google synchronization run, from the permission check to the result code.
 * LoadGoogleAccount fills a folder array and a map of account records, a full run refreshes both,
 * and RunGoogleFolderLoop then hands each selected folder to the runner of its kind. One service
 * object is shared by all accounts, so the folder's tokens are put into it before a session and
 * renewed ones are stored right after it, before the next folder replaces them.
 * RunNewGoogleFolderSession and RunGoogleFolderSession build, run and destroy a session and turn
 * its outcome into a code and two change counts. A count of -1 means there is nothing to add to
 * the run's totals.
 */
#include "sync/SyncGoogleRun.h"

#include "core/log/ProductInfo.h"
#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesProgram.h"
#include "core/log/ResultCodesSync.h"
#include "core/paths/Profile.h"
#include "platform/window/MessageCore.h"
#include "core/paths/ProgramFolders.h"
#include "core/text/CParserJSON.h"
#include "db/DbCallFrame.h"
#include "online/CServiceGCal.h"
#include "online/CSyncDeviceRecord.h"
#include "online/DbSyncAccount.h"
#include "online/DbSyncFolders.h"
#include "online/CGoogleFoldersStorage.h"
#include "online/GoogleApiUrls.h"
#include "online/SyncSettingsStore.h"
#include "platform/files/CMemFile.h"
#include "sync/CDbManagerSync.h"
#include "sync/CSyncManBase.h"
#include "sync/CSyncStorageDatabase.h"
#include "sync/SupportSync.h"
#include "sync/SyncGoogleFolders.h"
#include "sync/SyncLog.h"

#include <memory>
#include <new>

namespace {

constexpr const char* kLogSource = "WorkerSyncEmbed";
constexpr const char16_t* kSyncSection = u"Sync";
// "SAC", "SAA", "SAT" with this bit are standing requests that no run consumes.
constexpr UINT kStandingRequest = 0x10;
constexpr size_t kAccountRecordStep = 1024;

// These are macros so that __LINE__ gives the place of the call. The value of RUN_LOG_ERROR is
// returned as the result throughout, also with code 0, so the run relies on SyncLogError answering
// the code it was given.
#define RUN_LOG_LINE(text, level) SyncLogLine((text), (level), kLogSource, __LINE__)
#define RUN_LOG_ERROR(code, text) SyncLogError((code), (text), kLogSource, __LINE__)

// Codes that neither end the folder loop nor write a result block. Code 0 is tested separately by
// both callers, because only the loop's success branch adds counts.
bool IsSoftSessionCode(HRESULT code)
{
    return code == 1 || IsQuietProgramCode(code);
}

bool HasSelected(const CGoogleFoldersArray& folders, int kind)
{
    // The array may hold null entries, so each slot is tested before it is read.
    for (int i = 0; i < folders.GetSize(); ++i) {
        if (folders[i] && folders[i]->m_selected && folders[i]->m_itemKind == kind)
            return true;
    }
    return false;
}

// Moves the folders read for one account into the run's array, calendars, contacts and task lists
// in the order the account keeps them.
void TakeAccountFolders(CGoogleFoldersStorage& read, int deviceRow, CGoogleFoldersArray& folders)
{
    // Ownership passes from the storage to these plain pointers and then to the run's array, whose
    // destructor deletes the folders.
    std::vector<CGoogleFolderInfo*> ordered;
    if (read.m_contacts)
        ordered.push_back(read.m_contacts.release());
    // Counting up to GetSize() relies on DetachAt leaving an empty slot behind. If it shortened
    // the array, every second folder would be skipped.
    for (int i = 0; i < read.m_calendars.GetSize(); ++i)
        ordered.push_back(read.m_calendars.DetachAt(i));
    for (int i = 0; i < read.m_taskLists.GetSize(); ++i)
        ordered.push_back(read.m_taskLists.DetachAt(i));
    // The stored row decides the order across the three kinds: contacts in row 5 and calendars in
    // rows 2 and 7 give 2, 5, 7. The sort is stable, so equal rows keep the order of collection:
    // contacts, calendars, task lists.
    std::stable_sort(ordered.begin(), ordered.end(), [](const CGoogleFolderInfo* a, const CGoogleFolderInfo* b) {
        return a->m_storedRow < b->m_storedRow;
    });
    for (CGoogleFolderInfo* folder : ordered) {
        if (folder)
            folders.AddFolder(folder, deviceRow);
    }
}

void UseAccountTokens(CServiceGCal& service, const CGoogleAccountInfo& account)
{
    service.SetTokens(account.m_email, account.m_accessToken, account.m_refreshToken);
}

} // namespace

// ---- CGoogleFoldersArray ----

void CGoogleFoldersArray::AddFolder(CGoogleFolderInfo* folder, int deviceRow)
{
    Add(folder);
    // The row is kept by folder pointer, not by index, so it stays right when positions in the
    // array shift. The pointer serves only as a key and is never followed. Assignment through the
    // index operator also replaces an old entry if a new folder gets a former folder's address.
    m_deviceRows[folder] = deviceRow;
}

// Answers 0 for a folder that was not added through AddFolder.
int CGoogleFoldersArray::GetDeviceRow(int index) const
{
    const auto found = m_deviceRows.find(GetAt(index));
    return found == m_deviceRows.end() ? 0 : found->second;
}

// The result refers to the map's own record, so a token renewed in one session is there for the
// next folder of the same account.
CGoogleAccountInfo& CGoogleFoldersArray::AccountOf(int index, CGoogleAccountInfo& fallback)
{
    const auto found = accounts.find(GetDeviceRow(index));
    return found == accounts.end() ? fallback : found->second;
}

// ---- The run ----

void StoreRenewedAccount(CDbManagerSync& manager, CGoogleAccountInfo& account, CServiceGCal& service)
{
    if (!service.m_tokensRenewed)
        return;
    // GetTokens hands out all three values, but only the access token goes into the record. The
    // email and refresh token in the record stay as they were.
    CString email, accessToken, refreshToken;
    service.GetTokens(email, accessToken, refreshToken);
    account.m_accessToken = accessToken;
    CMemFile file(kAccountRecordStep);
    if (!WriteAccountRecord(file, account)) {
        RUN_LOG_ERROR(E_FAIL, CString());
        return;
    }
    // The flag is cleared only after the save answered 0. After a failed save it stays set, and
    // the next call comes through here again. The record in memory has the new token either way.
    CSyncStorageDatabase database(1, 1, &manager, nullptr);
    if (database.SaveDeviceData(file.GetBytes()) == 0)
        service.m_tokensRenewed = 0;
}

HRESULT LoadGoogleAccount(CDbManagerSync& manager, CGoogleAccountInfo& account, CServiceGCal& service,
                          CGoogleFoldersArray& folders)
{
    CSyncDeviceRecordStorage devices;
    // Devices and their folders are read in one transaction, and devices of other types are passed
    // over. If it fails, the function returns before account is cleared.
    const HRESULT hr = RunDbTransaction(
        manager.GetConnection(), TransactionMode::ReadNoWait,
        [&](CDbTransaction& tr) {
            CDbDataBase* db = manager.GetSyncDb();
            DbExec_S_DEVICE(db, &tr, devices);
            for (int i = 0; i < devices.GetSize(); ++i) {
                if (devices[i]->m_deviceType != syncdevice::kGoogle)
                    continue;
                CGoogleFoldersStorage read;
                DbExec_S_E_FOLDER(db, &tr, devices[i]->m_uid, read);
                TakeAccountFolders(read, devices[i]->m_uid, folders);
            }
        },
        kLogSource, __LINE__);
    if (hr != 0)
        return RUN_LOG_ERROR(hr, CString());
    account.Clear();
    // An account with no data or an unreadable record gets no map entry, yet its folders are
    // already in the array. AccountOf gives them the fallback record.
    for (int i = 0; i < devices.GetSize(); ++i) {
        CSyncDeviceRecord& device = *devices[i];
        if (device.m_deviceType != syncdevice::kGoogle || device.m_data.GetBytes().empty())
            continue;
        CGoogleAccountInfo record;
        if (ReadAccountRecord(device.m_data, record)) {
            record.m_deviceRow = device.m_uid;
            folders.accounts[device.m_uid] = record;
        }
    }
    // The run's own record is the last account's, as the program keeps one account a user.
    if (devices.GetSize() > 0) {
        // account receives a copy, so later changes to it do not reach the map entry by
        // themselves.
        const CSyncDeviceRecord& last = *devices[devices.GetSize() - 1];
        const auto found = folders.accounts.find(last.m_uid);
        if (last.m_deviceType == syncdevice::kGoogle && found != folders.accounts.end())
            account = found->second;
    }
    UseAccountTokens(service, account);
    RUN_LOG_LINE(u"0x00000000", 0);
    return 0;
}

void CheckInstallStamp()
{
    const CString stamp = ReadInstallSetting(u"Stamp");
    if (stamp.IsEmpty()) {
        RUN_LOG_LINE(u"0", 2);
        return;
    }
    if (GetProfileString(kSyncSection, u"Stamp") == stamp)
        return;
    RUN_LOG_LINE(stamp, 2);
    // The request is written before the stamp. In the other order, an interruption between the two
    // writes would record the stamp as seen and lose the request.
    WriteProfileInt(kSyncSection, u"SAA", 1);
    WriteProfileString(kSyncSection, u"Stamp", stamp);
}

void ConsumeFullSyncRequests()
{
    // A value of 1 has no bit in common with 0x10 and is reset to 0. A value of 0x11 keeps the bit
    // and stays. A value of 0 is not written again.
    for (const char16_t* name : {u"SAC", u"SAA", u"SAT"}) {
        const UINT request = GetProfileInt(kSyncSection, name, 0);
        if (request != 0 && (request & kStandingRequest) == 0)
            WriteProfileInt(kSyncSection, name, 0);
    }
}

HRESULT LogGoogleCalendarTimeZone(CDbManagerSync&, CServiceGCal& service, CGoogleFoldersArray& folders)
{
    // Kind 3 is a calendar, as in the folder loop. Without a selected one, no request is sent.
    if (!HasSelected(folders, 3))
        return 0;
    service.EnsureHandle();
    if (service.DefaultHeaders().empty())
        service.BuildUserAgent();
    HttpHeaderList headers;
    if (service.m_gzip)
        headers.push_back("Accept-Encoding: gzip");
    CStringA body, finalAddress, dateText;
    DWORD status = 0;
    const HRESULT hr = service.ExecuteWithRetry("GET", GetTimeZoneSettingUrl(service), headers, HttpRequestBody{},
                                                nullptr, body, finalAddress, dateText, status);
    // The body is logged before the code because a failed request may still have brought an answer
    // that explains it. RunGoogleSync ends the run on this code.
    if (hr != 0) {
        RUN_LOG_LINE(CString(body.GetString()), 3);
        return RUN_LOG_ERROR(hr, CString());
    }
    CParserJSON parser;
    const void* root = nullptr;
    // The zone is wanted for the log alone, so an answer that cannot be parsed does not stop the
    // run.
    if (!parser.Parse(body.GetString(), &root)) {
        RUN_LOG_ERROR(QRVN_E_REPLY_NOT_JSON, CString(body.GetString()));
        return 0;
    }
    RUN_LOG_LINE(u"TZ-G-" + CString(CParserJSON::GetStringW(root, "value")), 0);
    return 0;
}

HRESULT RunGoogleFolderLoop(CDbManagerSync& manager, CServiceGCal& service, CGoogleAccountInfo& account,
                            CGoogleFoldersArray& folders, const GoogleFolderRunners& runners, int& localChanges,
                            int& remoteChanges)
{
    HRESULT last = 0;
    // The count is taken once, so folders added while sessions run would not be visited.
    const int count = folders.GetSize();
    for (int i = 0; i < count; ++i) {
        CGoogleFolderInfo* folder = folders[i];
        if (!folder || !folder->m_selected)
            continue;
        manager.SetCurrentFolder(folder->m_localFolder);
        // Both counts start at -1, so a runner that leaves them untouched adds nothing to the
        // totals.
        int localCount = -1;
        int remoteCount = -1;
        CGoogleAccountInfo& folderAccount = folders.AccountOf(i, account);
        UseAccountTokens(service, folderAccount);
        const GoogleFolderRunner* runner = folder->m_itemKind == 3   ? &runners.calendar
                                           : folder->m_itemKind == 4 ? &runners.contacts
                                           : folder->m_itemKind == 6 ? &runners.taskList
                                                                     : nullptr;
        // An empty std::function would throw when called, so it is tested first. A folder of
        // another kind, or one without a runner, gets an error code that passes through the same
        // checks below as a session's code.
        last = runner && *runner ? (*runner)(folderAccount, *folder, localCount, remoteCount)
                                 : RUN_LOG_ERROR(QRVN_E_INVALID_DATA, folder->m_googleId);
        // Tokens renewed during the session belong to this folder's account.
        StoreRenewedAccount(manager, folderAccount, service);
        if (last == 0) {
            // Example: sessions answering 0 with counts 3 and 2, then 0 with -1 and -1, then code
            // 1 give totals of 3 and 2 and the final code 1.
            if (localCount != -1 && remoteCount != -1) {
                localChanges += localCount;
                remoteChanges += remoteCount;
            }
            continue;
        }
        if (IsSoftSessionCode(last))
            continue;
        RUN_LOG_ERROR(last, CString());
        break;
    }
    // Only the last session's code survives, so a soft code from an earlier folder is replaced by
    // a later 0.
    return last;
}

HRESULT RunGoogleFolderSession(HWND window, CDbManagerSync& manager, CSyncManBase* session, bool full,
                               int& localCount, int& remoteCount)
{
    // Takes ownership at once, so the session is destroyed on every way out, including the rethrow
    // below. The plain pointer stays usable until the reset near the end.
    std::unique_ptr<CSyncManBase> owned(session);
    session->fullRun = full ? 1 : 0;
    HRESULT hr = 0;
    try {
        hr = session->Run();
    } catch (const std::bad_alloc&) {
        // This handler has to stand before the general one, which would otherwise turn lack of
        // memory into a restart message. RunGoogleSync catches it and answers kOutOfMemory, which
        // ends the whole run.
        throw;
    } catch (...) {
        hr = RUN_LOG_ERROR(QRVN_E_OUT_OF_RESOURCES, CString());
        CString text;
        text.Format(u"Restart %s", product::kName);
        session->SetError(QRVN_E_OUT_OF_RESOURCES, text);
        // An exception can leave the session before it enables a window it had disabled, and the
        // user could then no longer work in it.
        if (window && !IsWindowEnabled(window))
            EnableWindow(window, TRUE);
    }
    // Neither code is a failure of the run. Answering 0 lets the loop continue, and the -1 counts
    // keep the folder out of the totals.
    if (hr == QRVN_E_NOTHING_TO_SYNC || hr == QRVN_E_SYNC_DISABLED) {
        localCount = -1;
        remoteCount = -1;
        hr = 0;
    } else {
        localCount = session->GetDatabaseStorage()->appliedChanges;
        remoteCount = session->GetGoogleStorage()->appliedChanges;
    }
    // Codes a session tolerated on the connection must not hide the next session's failures.
    CDbDataBase* db = manager.GetSyncDb();
    // Takes the first code each time because removal shortens the list. Counting an index upwards
    // would skip entries.
    while (db->GetToleratedCodes().GetSize() > 0)
        db->UntolerateCode(db->GetToleratedCodes()[0]);
    if (hr != 0 && !IsSoftSessionCode(hr)) {
        // The error code and text belong to the session, so they are read before it is destroyed.
        SyncSessionMessage message;
        message.code = session->GetLastError();
        message.text = session->GetLastErrorText();
        LogSyncResult(hr, &message);
    }
    owned.reset();
    return RUN_LOG_ERROR(hr, CString());
}

HRESULT RunNewGoogleFolderSession(HWND window, CDbManagerSync& manager, CCategoryMan& categories, bool full,
                                  int& localCount, int& remoteCount, const GoogleSessionBuilder& newSession)
{
    CSyncManBase* session = nullptr;
    // Only the building is guarded here. Lack of memory while building ends as this folder's code,
    // while lack of memory during the run passes through to RunGoogleSync.
    try {
        session = newSession(std::make_unique<CSyncStorageDatabase>(syncside::kProviderGoogle, syncside::kDatabase,
                                                                    &manager, &categories));
    } catch (const std::bad_alloc&) {
        return RUN_LOG_ERROR(googlerun::kOutOfMemory, CString());
    }
    return RunGoogleFolderSession(window, manager, session, full, localCount, remoteCount);
}

HRESULT RunGoogleSync(HWND window, DWORD version, CDbManagerSync& manager, CCategoryMan& categories,
                      CCustomColumnMan& fields, bool full, int& localChanges, int& remoteChanges)
{
    try {
        // An administrator may have taken the right to synchronize with Google from this user.
        int allowed = 0;
        if (const HRESULT hr = manager.GetSyncPermission(manager.GetSyncUserName(), syncdevice::kGoogle, allowed);
            hr != 0)
            return RUN_LOG_ERROR(hr, CString());
        if (allowed == 0) {
            RUN_LOG_LINE(u"Synchronization with Google is turned off for this user", 0);
            return RUN_LOG_ERROR(QRVN_E_PROC_NO_PERMISSION, CString());
        }
        CGoogleFoldersArray folders;
        CGoogleAccountInfo account;
        CServiceGCal service;
        if (const HRESULT hr = LoadGoogleAccount(manager, account, service, folders); hr != 0)
            return RUN_LOG_ERROR(hr, CString());
        if (!account.m_email.IsEmpty())
            RUN_LOG_LINE(account.m_email, 0);
        // A user without folders ends here with 0, before any request is sent and before the
        // installation stamp is looked at.
        if (folders.GetSize() == 0) {
            RUN_LOG_LINE(u"No folder is synchronized with Google", 0);
            return 0;
        }
        service.LoadSettings();
        service.EnsureHandle();
        service.BuildUserAgent();
        // The order matters: the account record is upgraded first, the folder lists follow with
        // that record, and the time zone is asked for last, when the selection is up to date. A
        // failure in any of them ends the run before the first session.
        if (full) {
            if (const HRESULT hr = UpgradeGoogleAccountRecord(manager, account, service, folders); hr != 0)
                return RUN_LOG_ERROR(hr, CString());
            // The upgrade worked on the run's own copy, while the folder loop takes its records
            // from the map. Without copying it back, the sessions would run with the record from
            // before the upgrade.
            if (auto found = folders.accounts.find(account.m_deviceRow); found != folders.accounts.end())
                found->second = account;
            if (const HRESULT hr = SyncGoogleFolderLists(manager, account, service, folders); hr != 0) {
                LogSyncResult(hr, nullptr);
                return RUN_LOG_ERROR(hr, CString());
            }
            if (const HRESULT hr = LogGoogleCalendarTimeZone(manager, service, folders); hr != 0) {
                LogSyncResult(hr, nullptr);
                return RUN_LOG_ERROR(hr, CString());
            }
        }
        // Runs in both modes. In a full run the request it sets is consumed after the loop; in a
        // fast run it waits for the next full one.
        CheckInstallStamp();
        GoogleFolderRunners runners;
        // The runners hold references to locals of this block and must not outlive it. The loop
        // calls them directly and keeps none of them.
        runners.calendar = [&](CGoogleAccountInfo& folderAccount, CGoogleFolderInfo& folder, int& local, int& remote) {
            return SyncGoogleCalendarFolder(window, version, manager, categories, folderAccount, service, folder, full,
                                            local, remote);
        };
        runners.contacts = [&](CGoogleAccountInfo& folderAccount, CGoogleFolderInfo& folder, int& local, int& remote) {
            return SyncGoogleContactsFolder(window, version, manager, categories, fields, folderAccount, service,
                                            folder, full, local, remote);
        };
        runners.taskList = [&](CGoogleAccountInfo& folderAccount, CGoogleFolderInfo& folder, int& local, int& remote) {
            return SyncGoogleTaskListFolder(window, version, manager, categories, folderAccount, service, folder, full,
                                            local, remote);
        };
        const HRESULT last =
            RunGoogleFolderLoop(manager, service, account, folders, runners, localChanges, remoteChanges);
        if (full)
            ConsumeFullSyncRequests();
        return RUN_LOG_ERROR(last, CString());
    } catch (const std::bad_alloc&) {
        return RUN_LOG_ERROR(googlerun::kOutOfMemory, CString());
    }
}
