// CGoogleSyncOptions: the one-time migration of an account stored with the older contact-groups feed:
// its stored groups get their People API resource names, so the categories stay paired; where the
// older feed is gone, the contacts synchronization starts afresh instead.
#include "online/CGoogleSyncOptions.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/log/ResultCodesSync.h"
#include "core/windowing/MessageBoxes.h"
#include "db/DbOperationBoundary.h"
#include "dbman/CDbManager.h"
#include "online/CGoogleAccountBrowser.h"
#include "online/DbSyncAccount.h"
#include "online/SyncSettingsStore.h"
#include "procs/DbFolders.h"

#include <string>

namespace {

// The code of the older feed's answer with status 400: Google has retired it.
constexpr HRESULT kUnexpectedState = HRESULT(0x8000FFFF);

CString VersionText(int value)
{
    return CString(FormatHex32(uint32_t(value)).c_str());
}

} // namespace

// Drops the stored contact groups, the contacts synchronization data and the local contacts
// content in one transaction with the account row, so the row says kCurrent only together with the
// cleared data. Needs a connected service, kOlder in the account record and a contacts entry.
// Without a connection it returns 1, which passes SUCCEEDED, so callers compare the result with
// S_OK.
HRESULT CGoogleSyncOptions::ClearContactsSyncData()
{
    if (!IsConnected())
        return 1;
    CGoogleContactsInfo* contacts = m_folders.m_contacts.get();
    if (m_account.m_recordVersion != googleversion::kOlder || !contacts)
        return QLOG_ERROR(kUnexpectedState, CString());
    CDbDataBase* db = &m_dbManager.GetConnection();
    const HRESULT hr = RunDbTransaction(
        *db, TransactionMode::WriteWait,
        [&](CDbTransaction& tr) {
            if (contacts->m_selected) {
                QLOG_LINE(u"clear", 2);
                DbExec_S_D_GROUPS(db, &tr, m_account.m_deviceRow);
                DbExec_S_D_DATA(db, &tr, contacts->m_storedRow);
                DbExec_D_FOLDERCONTENT(db, &tr, contacts->m_localFolder, kFolderContentSyncClear);
            }
            // SaveAccountRow writes the row from m_account, so the version is set before it. The
            // member keeps kCurrent if the transaction fails; UpgradeContactGroups then sets it
            // back to kOlder.
            m_account.m_recordVersion = googleversion::kCurrent;
            SaveAccountRow(db, &tr);
        },
        __FILE__, __LINE__);
    if (hr != S_OK)
        return hr;
    contacts->DeleteGroups();
    return S_OK;
}

// Works in one of two ways after reading the older feed. If the feed still answers, the stored
// groups are renamed in memory, the contacts are refreshed from Google and the groups are written
// back; if it is retired, ClearContactsSyncData empties the contacts data. Both end in
// SaveSyncSettings, which also tells the other windows.
int CGoogleSyncOptions::UpgradeContactGroups(HWND owner)
{
    if (m_account.m_recordVersion == googleversion::kCurrent)
        return 1;
    QLOG_LINE(u"Account record version " + VersionText(m_account.m_recordVersion), 2);
    if (m_account.m_recordVersion != googleversion::kOlder) {
        QLOG_LINE(u"Contacts data version " + VersionText(m_account.m_contactsDataVersion) + u", record version " +
                      VersionText(m_account.m_recordVersion),
                  3);
        return 0;
    }
    CGoogleContactsInfo* contacts = m_folders.m_contacts.get();
    if (!contacts) {
        QLOG_LINE(u"No contacts entry to migrate", 3);
    } else {
        CGoogleFoldersStorage oldGroups;
        CGoogleAccountBrowser browser(m_service);
        browser.m_oldFeedBase = m_oldFeedBase;
        DWORD status = 0;
        HRESULT read = browser.QueryOldContactGroups(oldGroups, &status);
        // Other success codes become S_OK, because the test further down takes anything but S_OK
        // for a failure.
        if (SUCCEEDED(read))
            read = S_OK;
        // Google has retired the older feed: it may answer 400 (with or without its JSON error), 404 or
        // 410, and each means the same.
        const bool retired = read == QRVN_E_HTTP_BAD_REQUEST || (FAILED(read) && (status == 400 || status == 404 || status == 410));
        if (FAILED(read) && !retired) {
            WarningMessageBox(GoogleReadFailureText(googlebrowser::Source::OldContacts, read, status), owner);
            read = QRVN_E_MESSAGE_SHOWN;
        }
        if (retired) {
            QLOG_ERROR(read, CString());
            const HRESULT cleared = ClearContactsSyncData();
            if (cleared != S_OK) {
                QLOG_ERROR(cleared, CString());
                m_account.m_recordVersion = googleversion::kOlder;
                return 0;
            }
            FillFolderList();
            // These flags make NotifyFolderChanges reload categories and folder tree.
            // SaveSyncSettings runs its own transaction only if m_changed was already set; the
            // account row has been written by ClearContactsSyncData anyway.
            m_categoriesChanged = m_folderTreeChanged = 1;
            m_syncAfter = contacts->m_selected;
            const HRESULT saved = SaveSyncSettings();
            if (saved != S_OK) {
                QLOG_ERROR(saved, CString());
                return 0;
            }
            m_foldersRemoved = m_categoriesChanged = m_folderTreeChanged = m_syncAfter = 0;
            return 1;
        }
        if (read != S_OK) {
            QLOG_ERROR(read, CString());
            return 0;
        }
        // A user group keeps its identifier behind the new prefix: "1a2b" becomes
        // "contactGroups/1a2b". A system group's name is taken from the feed entry with the same
        // stored resource name: "Contacts" becomes "contactGroups/myContacts", "Friends" becomes
        // "contactGroups/friends".
        for (auto& group : contacts->m_groups) {
            if (group->m_systemGroup) {
                const CGoogleContactGroupInfo* found = nullptr;
                if (oldGroups.m_contacts)
                    for (const auto& candidate : oldGroups.m_contacts->m_groups)
                        if (candidate->m_resourceName == group->m_resourceName)
                            found = candidate.get();
                if (!found) {
                    QLOG_LINE(u"System group not in the older feed: " + group->m_resourceName + u" " + group->m_name, 3);
                    return 0;
                }
                CString name = found->m_name;
                if (name == u"Contacts") {
                    group->m_resourceName = u"contactGroups/myContacts";
                } else {
                    name.MakeLower();
                    group->m_resourceName = u"contactGroups/" + name;
                }
            } else {
                group->m_resourceName = u"contactGroups/" + group->m_resourceName;
            }
            group->m_etag.Empty();
        }
        // The version counts as current only for the length of the refresh and returns to kOlder,
        // so a failed refresh leaves the account marked as not migrated.
        m_account.m_recordVersion = googleversion::kCurrent;
        const int refreshed = RefreshGoogleLists(googlekind::kContacts, owner);
        m_account.m_recordVersion = googleversion::kOlder;
        if (!refreshed)
            return 0;
        // The copy still says kOlder. Restoring it after a failed transaction undoes the version
        // and the tokens that SaveAccountRow puts into m_account.
        const CGoogleAccountInfo copy = m_account;
        CDbDataBase* db = &m_dbManager.GetConnection();
        const HRESULT hr = RunDbTransaction(
            *db, TransactionMode::WriteNoWait,
            [&](CDbTransaction& tr) {
                m_account.m_recordVersion = googleversion::kCurrent;
                // Only groups with a stored row are updated, as the others have no category row to
                // rename.
                if (m_folders.m_contacts)
                    for (const auto& group : m_folders.m_contacts->m_groups)
                        if (group->m_storedRow)
                            DbExec_S_MCATEGORY(db, &tr, *group);
                SaveAccountRow(db, &tr);
            },
            __FILE__, __LINE__);
        if (hr != S_OK) {
            QLOG_LINE(u"Cannot update data", 3);
            m_account = copy;
            return 0;
        }
        m_categoriesChanged = 1;
    }
    // SaveSyncSettings writes nothing unless m_changed is set, so it is forced to 1 for this call
    // and then gets the page's own value back.
    const int changed = m_changed;
    m_account.m_recordVersion = googleversion::kCurrent;
    m_changed = m_categoriesChanged = m_folderTreeChanged = 1;
    const HRESULT saved = SaveSyncSettings();
    m_changed = changed;
    m_categoriesChanged = m_folderTreeChanged = 0;
    if (saved != S_OK) {
        m_account.m_recordVersion = googleversion::kOlder;
        QLOG_ERROR(saved, CString());
        return 0;
    }
    return 1;
}
