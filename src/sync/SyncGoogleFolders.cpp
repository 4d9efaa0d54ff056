/*
 * Prepares the account and its folder records for a Google run. UpgradeGoogleAccountRecord brings
 * an older account record to the current version, renaming the stored contact groups with the help
 * of the older feed's list. SyncGoogleFolderLists then compares the selected calendars and task
 * lists with Google's lists and carries deletions, new names and colours into the folder array and
 * the database. In both, the network is read first and the changes are written afterwards in one
 * transaction, so a failed request leaves the stored folders and groups as they were.
 */
#include "sync/SyncGoogleFolders.h"

#include "core/log/ResultCodesProgram.h"
#include "core/log/ResultCodesSync.h"
#include "db/DbCallFrame.h"
#include "online/CGoogleAccountInfo.h"
#include "online/CGoogleCalendarInfo.h"
#include "online/CServiceGCal.h"
#include "online/DbSyncAccount.h"
#include "online/DbSyncFolders.h"
#include "online/CGoogleFoldersStorage.h"
#include "online/GoogleEndpoints.h"
#include "online/GoogleListPages.h"
#include "online/GoogleRecordBlobs.h"
#include "online/SyncSettingsStore.h"
#include "platform/files/CMemFile.h"
#include "procs/DbFolders.h"
#include "sync/CDbManagerSync.h"
#include "sync/CSyncStorageDatabase.h"
#include "sync/CSyncStorageGoogle.h"
#include "sync/SupportSync.h"
#include "sync/SyncGoogleRun.h"
#include "sync/SyncLog.h"

#include <vector>

namespace {

constexpr const char* kFoldersLogSource = "WorkerSyncEmbed";
constexpr size_t kUpgradeFileStep = 1024;

#define FOLDERS_LOG_LINE(text, level) SyncLogLine((text), (level), kFoldersLogSource, __LINE__)
#define FOLDERS_LOG_ERROR(code, text) SyncLogError((code), (text), kFoldersLogSource, __LINE__)

// Eight digits after the prefix: 3 gives "0x00000003".
CString FormatHexLine(DWORD value)
{
    CString text;
    text.Format(u"%#010x", value);
    return text;
}

// The format must hold one %s, which takes the service's name.
CString CannotText(const char16_t* format, const char16_t* service)
{
    CString text;
    text.Format(format, service);
    return text;
}

// The first selected folder of the kind, or null.
CGoogleFolderInfo* FirstSelected(CGoogleFoldersArray& folders, int kind, int* index = nullptr)
{
    for (int i = 0; i < folders.GetSize(); ++i) {
        CGoogleFolderInfo* folder = folders[i];
        if (folder && folder->m_selected && folder->m_itemKind == kind) {
            // The index is written only when a folder is found, so a caller's starting value such
            // as -1 otherwise stays.
            if (index)
                *index = i;
            return folder;
        }
    }
    return nullptr;
}

// The account record in today's version, with the service's current refresh token.
bool BuildUpgradedRecord(const CGoogleAccountInfo& account, const CServiceGCal& service, CGoogleAccountInfo& upgraded,
                         std::vector<BYTE>& bytes)
{
    // Works on a copy, so the caller's account stays as it was until the new record has been
    // stored.
    upgraded = account;
    CString email, accessToken, refreshToken;
    service.GetTokens(email, accessToken, refreshToken);
    // The token is taken from the service, because the one in the account record may be older than
    // the one in use.
    upgraded.m_refreshToken = refreshToken;
    upgraded.m_recordVersion = googleversion::kCurrent;
    CMemFile file(kUpgradeFileStep);
    if (!WriteAccountRecord(file, upgraded))
        return false;
    bytes = file.GetBytes();
    return true;
}

// The new resource name of a group of the older feed; false when a system group has no counterpart.
bool MapLegacyGroup(const CGoogleContactGroupInfo& group, const CGoogleContactsInfo& legacy, CString& resourceName)
{
    // A user's group keeps its identifier behind the new prefix: "abc" becomes
    // "contactGroups/abc".
    if (!group.m_systemGroup) {
        resourceName = u"contactGroups/" + group.m_resourceName;
        return true;
    }
    // A system group is renamed by the feed's name for it, found through the old identifier.
    // "Friends" becomes "contactGroups/friends"; "Contacts" is the exception, since its new name
    // is not its lower-case form.
    for (const auto& system : legacy.m_groups) {
        if (system && system->m_resourceName == group.m_resourceName) {
            CString name = system->m_name;
            if (name == u"Contacts") {
                resourceName = u"contactGroups/myContacts";
            } else {
                name.MakeLower();
                resourceName = u"contactGroups/" + name;
            }
            return true;
        }
    }
    return false;
}

} // namespace

// Reads the older feed page by page and appends the groups to the caller's object, which is not
// emptied first. httpStatus is set only when a request fails; after a page that cannot be read it
// stays 0. On failure the groups of earlier pages remain in the object.
HRESULT LoadLegacyContactGroups(CServiceGCal& service, CGoogleContactsInfo& groups, DWORD& httpStatus)
{
    httpStatus = 0;
    // The handle and the default headers must be there before the first request, as this function
    // may be the first to use the service.
    service.EnsureHandle();
    if (service.DefaultHeaders().empty())
        service.BuildUserAgent();
    HttpHeaderList headers;
    if (service.m_gzip)
        headers.push_back("Accept-Encoding: gzip");
    headers.push_back("GData-Version: 3.0");
    const CStringA first = GetGoogleEndpoints().api + "/m8/feeds/groups/default/full?alt=json";
    // The first address is kept apart because each later page is built from it.
    CStringA address = first;
    groups.m_itemKind = 4;
    groups.m_selected = 1;
    for (;;) {
        CStringA body, finalAddress, dateText;
        DWORD status = 0;
        const HRESULT hr = service.ExecuteWithRetry("GET", address, headers, HttpRequestBody{}, nullptr, body,
                                                    finalAddress, dateText, status);
        if (hr != 0) {
            httpStatus = status;
            CString line;
            line.Format(u"%u %hs", unsigned(status), body.GetString());
            FOLDERS_LOG_LINE(line, 3);
            // The retired feed answers with one of these; its groups are gone with it.
            if (status == 400 || status == 404 || status == 410)
                return FOLDERS_LOG_ERROR(QRVN_E_HTTP_BAD_REQUEST, CString());
            return FOLDERS_LOG_ERROR(hr, CString());
        }
        CGoogleFoldersStorage page;
        int nextStart = 0;
        int perPage = 0;
        const HRESULT read = ReadOldContactGroupsPage(body.GetString(), true, page, nextStart, perPage);
        if (read != 0)
            return FOLDERS_LOG_ERROR(read, CString());
        if (page.m_contacts) {
            // The groups are moved out of the page object, which is destroyed at the end of this
            // turn.
            for (auto& group : page.m_contacts->m_groups)
                groups.m_groups.push_back(std::move(group));
        }
        // A next start of 0 marks the last page and is the only successful way out of the loop.
        if (nextStart == 0)
            return 0;
        // Built from the first address, not the previous one, so the paging parameters do not pile
        // up: a start of 101 with 100 per page gives "&start-index=101&maxResults=100" once.
        address.Format("%s&start-index=%d&maxResults=%d", first.GetString(), nextStart, perPage);
    }
}

// Runs in three steps: read the stored groups, fetch the older feed's list, then store the renamed
// groups together with the new account record. Without a selected contacts folder only the account
// record is rewritten. The caller's account changes only after the transaction has succeeded, so a
// failed upgrade keeps the old version and is tried again by the next call.
HRESULT UpgradeGoogleAccountRecord(CDbManagerSync& manager, CGoogleAccountInfo& account, CServiceGCal& service,
                                   CGoogleFoldersArray& folders)
{
    if (account.m_recordVersion == googleversion::kCurrent)
        return 0;
    FOLDERS_LOG_LINE(FormatHexLine(DWORD(account.m_recordVersion)), 2);
    // Just one older version can be converted; another one is refused before anything is read or
    // written.
    if (account.m_recordVersion != googleversion::kOlder)
        return FOLDERS_LOG_ERROR(QRVN_E_INVALID_DATA, FormatHexLine(DWORD(account.m_recordVersion)));

    // Declared outside the contacts branch, so that without contacts it is empty and the loop that
    // saves groups writes nothing.
    CGoogleContactsInfo stored;
    CGoogleContactsInfo legacy;
    CSyncStorageDatabase database(1, 1, &manager, nullptr);
    int contactsIndex = -1;
    CGoogleFolderInfo* contacts = FirstSelected(folders, 4, &contactsIndex);
    const int deviceRow = account.m_deviceRow;
    if (contacts) {
        // Reading has a transaction of its own, so none is held open during the web requests that
        // follow.
        HRESULT hr = RunDbTransaction(
            manager.GetConnection(), TransactionMode::ReadNoWait,
            [&](CDbTransaction& tr) { DbExec_S_E_MCATEGORY(manager.GetSyncDb(), &tr, deviceRow, stored); },
            kFoldersLogSource, __LINE__);
        if (hr != 0)
            return FOLDERS_LOG_ERROR(hr, CannotText(u"Cannot load data from %s...", u"Database"));
        DWORD status = 0;
        hr = LoadLegacyContactGroups(service, legacy, status);
        // Without the older list the system groups cannot be renamed. The stored groups, the
        // folder's synchronization data and the local folder's content are therefore cleared, and
        // the contacts start afresh under the new version.
        if (hr == QRVN_E_HTTP_BAD_REQUEST) {
            FOLDERS_LOG_LINE(FormatHexLine(DWORD(hr)), 2);
            CGoogleAccountInfo upgraded;
            std::vector<BYTE> bytes;
            if (!BuildUpgradedRecord(account, service, upgraded, bytes))
                return FOLDERS_LOG_ERROR(E_FAIL, CString());
            // The clearing and the new version belong in one transaction: the version alone would
            // leave old group names that no later upgrade touches.
            hr = RunDbTransaction(
                manager.GetConnection(), TransactionMode::WriteNoWait,
                [&](CDbTransaction& tr) {
                    CDbDataBase* db = manager.GetSyncDb();
                    FOLDERS_LOG_LINE(u"clear", 2);
                    DbExec_S_D_GROUPS(db, &tr, deviceRow);
                    DbExec_S_D_DATA(db, &tr, contacts->m_storedRow);
                    DbExec_D_FOLDERCONTENT(db, &tr, contacts->m_localFolder, googlefolders::kClearWholeFolder);
                    database.WriteDeviceDataIn(tr, manager.GetSyncUserName(), bytes);
                },
                kFoldersLogSource, __LINE__);
            if (hr != 0)
                return FOLDERS_LOG_ERROR(hr, CString());
            account = upgraded;
            return 0;
        }
        if (hr != 0)
            return FOLDERS_LOG_ERROR(hr, CannotText(u"Cannot load data from %s...", GetSyncServiceName(4, 1)));
        // All names are mapped in memory before the first write, so one system group without a
        // counterpart ends the upgrade with the database unchanged.
        for (const auto& group : stored.m_groups) {
            CString resourceName;
            if (!MapLegacyGroup(*group, legacy, resourceName))
                return FOLDERS_LOG_ERROR(QRVN_E_INVALID_DATA, group->m_resourceName + u" " + group->m_name);
            group->m_resourceName = resourceName;
            // The ETag was stored with the old name and is dropped along with it.
            group->m_etag.Empty();
        }
    }
    CGoogleAccountInfo upgraded;
    std::vector<BYTE> bytes;
    if (!BuildUpgradedRecord(account, service, upgraded, bytes))
        return FOLDERS_LOG_ERROR(E_FAIL, CString());
    // Groups and version must be stored together. With the groups alone, the next call would
    // upgrade again and put the prefix before names that already have it.
    const HRESULT hr = RunDbTransaction(
        manager.GetConnection(), TransactionMode::WriteNoWait,
        [&](CDbTransaction& tr) {
            for (const auto& group : stored.m_groups)
                DbExec_S_MCATEGORY(manager.GetSyncDb(), &tr, *group);
            database.WriteDeviceDataIn(tr, manager.GetSyncUserName(), bytes);
        },
        kFoldersLogSource, __LINE__);
    if (hr != 0)
        return FOLDERS_LOG_ERROR(hr, CannotText(u"Cannot save data to %s...", u"Database"));
    account = upgraded;
    return 0;
}

namespace {

// The record of the array with this Google identifier, searched from the last to the first.
int FindFolderRecord(CGoogleFoldersArray& folders, int kind, const CString& googleId)
{
    for (int i = folders.GetSize() - 1; i >= 0; --i) {
        CGoogleFolderInfo* folder = folders[i];
        if (folder && folder->m_itemKind == kind && folder->m_googleId == googleId)
            return i;
    }
    return -1;
}

// Brings one selected record in line with Google's entry; colour is null for a task list.
void FollowGoogleFolder(CDbManagerSync& manager, CDbTransaction& tr, CGoogleFoldersArray& folders, int index,
                        const CGoogleFolderInfo& google, const COLORREF* colour)
{
    CDbDataBase* db = manager.GetSyncDb();
    CGoogleFolderInfo& record = *folders[index];
    // A deleted folder is deselected in the array, so searches for selected folders pass it over.
    // Database rows are removed only when the record has a local folder, and nothing else of the
    // entry is looked at.
    if (google.m_deleted) {
        record.m_selected = 0;
        if (record.m_localFolder != 0) {
            DbExec_D_FOLDER(db, &tr, record.m_localFolder, true, true);
            DbExec_S_D_FOLDER(db, &tr, record.m_storedRow);
            manager.SetFoldersChanged();
            FOLDERS_LOG_LINE(u"DELETED FOLDER " + google.m_googleId, 0);
        }
        return;
    }
    // Null for a record that is not a calendar, in which case no colour is compared.
    auto* calendar = dynamic_cast<CGoogleCalendarInfo*>(&record);
    if (record.m_name != google.m_name) {
        record.m_name = google.m_name;
        // A record without a local folder has nothing to rename there; only its own row is updated
        // below.
        if (record.m_localFolder != 0)
            DbExec_U_FOLDER(db, &tr, record.m_localFolder, google.m_name);
    } else if (colour && calendar && calendar->m_backgroundColor != *colour) {
        calendar->m_backgroundColor = *colour;
    } else {
        // With the same name and colour nothing is written, and the folders are not marked as
        // changed.
        return;
    }
    FOLDERS_LOG_LINE(u"UPDATED FOLDER " + google.m_googleId, 0);
    // The device row is found by the position in the array, which is why the index is passed in
    // and not just the record.
    DbExec_S_IU_FOLDER(db, &tr, folders.GetDeviceRow(index), record);
    manager.SetFoldersChanged();
}

} // namespace

// Asks Google only for the kinds that have a selected folder, then lets each entry of the answer
// update its record. The search goes from Google's entries to the records: an entry without a
// selected record adds nothing, and a record that Google does not list stays as it is.
HRESULT SyncGoogleFolderLists(CDbManagerSync& manager, CGoogleAccountInfo& account, CServiceGCal& service,
                              CGoogleFoldersArray& folders)
{
    const bool calendars = FirstSelected(folders, 3) != nullptr;
    const bool taskLists = FirstSelected(folders, 6) != nullptr;
    // Contacts alone need no list, so the function ends before any request.
    if (!calendars && !taskLists)
        return 0;
    CSyncStorageGoogle google(2, account, &service, nullptr);
    COwningPtrArray<CGoogleCalendarInfo> calendarList;
    COwningPtrArray<CGoogleFolderInfo> taskListList;
    DWORD status = 0;
    if (calendars) {
        // A failure of either list returns before the transaction, so folders are not updated from
        // half an answer.
        if (const HRESULT hr = google.ReadCalendarList(calendarList, &status); hr != 0)
            return FOLDERS_LOG_ERROR(hr, CString());
    }
    if (taskLists) {
        if (const HRESULT hr = google.ReadTaskLists(taskListList, &status); hr != 0)
            return FOLDERS_LOG_ERROR(hr, CString());
    }
    // Called before the folder transaction and outside it, so a rollback there does not undo it.
    StoreRenewedAccount(manager, google.account, service);
    const HRESULT hr = RunDbTransaction(
        manager.GetConnection(), TransactionMode::WriteNoWait,
        [&](CDbTransaction& tr) {
            for (int i = 0; i < calendarList.GetSize(); ++i) {
                const CGoogleCalendarInfo& entry = *calendarList[i];
                const int index = FindFolderRecord(folders, 3, entry.m_googleId);
                if (index >= 0 && folders[index]->m_selected)
                    FollowGoogleFolder(manager, tr, folders, index, entry, &entry.m_backgroundColor);
            }
            // Task lists have no colour to compare, so only a deletion or a new name counts.
            for (int i = 0; i < taskListList.GetSize(); ++i) {
                const CGoogleFolderInfo& entry = *taskListList[i];
                const int index = FindFolderRecord(folders, 6, entry.m_googleId);
                if (index >= 0 && folders[index]->m_selected)
                    FollowGoogleFolder(manager, tr, folders, index, entry, nullptr);
            }
        },
        kFoldersLogSource, __LINE__);
    return FOLDERS_LOG_ERROR(hr, CString());
}
