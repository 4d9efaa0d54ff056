// CGoogleSyncOptions: saving the page: the account row, the pairing of the Google folders with local
// folders, the contact groups as categories, the default folders and the refresh of the other windows.
#include "online/CGoogleSyncOptions.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/windowing/ColorShades.h"
#include "db/DbOperationBoundary.h"
#include "db/LogDbStatus.h"
#include "dbman/CDbManager.h"
#include "items/CDbTreeFolderStorage.h"
#include "online/DbSyncAccount.h"
#include "online/DbSyncFolders.h"
#include "online/ISyncOptionsHost.h"
#include "online/SyncSettingsStore.h"
#include "procs/DbFolderCheck.h"
#include "procs/DbFolders.h"

#include <cstdlib>
#include <vector>


// Takes the tokens from m_service just before writing, so the row gets those the service holds now
// and not the ones m_account was loaded with. The account name that GetTokens also delivers is not
// used.
void CGoogleSyncOptions::SaveAccountRow(CDbDataBase* db, CDbTransaction* tr)
{
    CString account;
    m_service.GetTokens(account, m_account.m_accessToken, m_account.m_refreshToken);
    SaveAccountDevice(db, tr, m_dbManager.GetSessionUserName(), m_account);
}

// Works in three steps: the transaction for account and folders, the default folders, the
// notifications. With m_changed at 0 the transaction is skipped, and the other two still run. A
// failure of the transaction returns before them, so other windows are not told of changes that
// were not stored.
HRESULT CGoogleSyncOptions::SaveSyncSettings()
{
    if (m_changed) {
        if (!IsConnected())
            return syncsettings::kNotConnected;
        CDbDataBase* db = &m_dbManager.GetConnection();
        const HRESULT hr = RunDbTransaction(
            *db, TransactionMode::WriteWait,
            [&](CDbTransaction& tr) {
                if (!m_account.m_email.IsEmpty()) {
                    SaveAccountRow(db, &tr);
                    SaveFolderMapping(db, &tr, m_account.m_deviceRow);
                } else {
                    DeleteAccountDevice(db, &tr, m_dbManager.GetSessionUserName(), m_account);
                    m_foldersRemoved = m_folderTreeChanged = m_categoriesChanged = m_mainWindowRefresh = 1;
                }
            },
            __FILE__, __LINE__);
        if (hr != S_OK)
            return hr;
    }
    // Has to follow the transaction above, because new folders get their m_localFolder number only
    // in CreateLocalFolder.
    MarkDefaultFolders();
    return NotifyFolderChanges();
}

// Brings each record and its local folder into line. A record deleted on Google loses its folder
// and its stored row. Otherwise a folder with a tick is renamed if needed, a folder without a tick
// is deleted with its synchronization data, and a tick without a folder creates one. For Contacts
// the stored groups go along with the folder. The method also sets the flags that
// NotifyFolderChanges reads, so it has to run first.
void CGoogleSyncOptions::SaveFolderMapping(CDbDataBase* db, CDbTransaction* tr, int deviceRow)
{
    CDbTreeFolderStorage* tree = m_host.GetFolderTree();
    for (CGoogleFolderInfo* record : SortedGoogleFolders(m_folders, true)) {
        const bool isContacts = record == m_folders.m_contacts.get();
        if (record->m_deleted) {
            if (record->m_localFolder) {
                DbExec_D_FOLDER(db, tr, record->m_localFolder, true, true);
                record->m_localFolder = 0;
                m_foldersRemoved = m_folderTreeChanged = m_mainWindowRefresh = 1;
            }
            if (isContacts)
                DbExec_S_D_GROUPS(db, tr, deviceRow);
            if (record->m_storedRow) {
                DbExec_S_D_FOLDER(db, tr, record->m_storedRow);
                record->m_storedRow = 0;
            }
            continue;
        }
        bool createdContacts = false;
        if (record->m_localFolder && record->m_selected) {
            // The name is compared with the folder tree, not the database; without a tree or
            // without the folder in it, no rename takes place.
            CDbTreeFolderElem* folder = tree ? tree->FindByUid(record->m_localFolder) : nullptr;
            if (folder && folder->GetName() != record->m_name) {
                DbExec_U_FOLDER(db, tr, record->m_localFolder, record->m_name);
                folder->SetName(record->m_name);
                m_folderTreeChanged = 1;
            }
        } else if (record->m_localFolder) {
            DbExec_D_FOLDER(db, tr, record->m_localFolder, true, true);
            if (isContacts)
                DbExec_S_D_GROUPS(db, tr, deviceRow);
            // The stored row itself stays and is rewritten below with m_localFolder 0, so the
            // Google folder remains known and can be ticked again.
            DbExec_S_D_DATA(db, tr, record->m_storedRow);
            record->m_localFolder = 0;
            m_foldersRemoved = m_folderTreeChanged = m_mainWindowRefresh = 1;
        } else if (record->m_selected) {
            CreateLocalFolder(db, tr, *record);
            m_folderTreeChanged = m_syncAfter = 1;
            createdContacts = isContacts;
        }
        // Comes after the branches above, since the row has to carry the m_localFolder value that
        // they set or cleared.
        DbExec_S_IU_FOLDER(db, tr, deviceRow, *record);
        if (createdContacts && record->m_selected) {
            SaveContactGroupCategories(db, tr, m_dbManager.GetSessionUserName(), deviceRow);
            m_folderTreeChanged = m_categoriesChanged = 1;
        }
    }
}

// Failures are thrown, not returned, so it belongs inside a RunDbTransaction call. On return
// record.m_localFolder holds the new folder's number.
void CGoogleSyncOptions::CreateLocalFolder(CDbDataBase* db, CDbTransaction* tr, CGoogleFolderInfo& record)
{
    const int kind = record.m_itemKind;
    if (kind != googlekind::kCalendar && kind != googlekind::kContacts && kind != googlekind::kTaskList)
        ThrowDbCode(QRVN_E_INVALID_DATA, u"Google folder of kind " + CString(std::to_string(kind).c_str()), CString(),
                    __FILE__, __LINE__);
    CDbTreeFolderStorage* tree = m_host.GetFolderTree();
    const CDbTreeFolderElem* group = tree ? tree->FindChildByRootType(folderroot::kGoogle) : nullptr;
    if (!group)
        ThrowDbCode(QRVN_E_INVALID_DATA, u"No Google folder group", CString(), __FILE__, __LINE__);
    CDbTreeFolderElem folder;
    folder.SetName(record.m_name.IsEmpty() ? record.m_googleId : record.m_name);
    folder.m_rootType = folderroot::kGoogle;
    folder.m_kind = folderkind::kFolder;
    folder.m_folderType = kind;
    folder.m_flags = kind == googlekind::kCalendar && IsReadOnlyGoogleRole(record.m_accessRole) ? folderflag::kReadOnly : 0;
    folder.m_expanded = 1;
    if (kind == googlekind::kCalendar) {
        // The cast relies on a record of kind kCalendar being a CGoogleCalendarInfo object; there
        // is no run-time check.
        const auto& calendar = static_cast<const CGoogleCalendarInfo&>(record);
        folder.SetColors(calendar.m_foregroundColor, calendar.m_backgroundColor, GetDarkShade(calendar.m_backgroundColor));
        folder.m_settings.srm = 1;
        folder.m_settings.sag = 1;
    } else {
        folder.SetColors(kNoColor, kNoColor, kNoColor);
        if (kind == googlekind::kTaskList) {
            folder.m_settings.srm = 1;
            folder.m_settings.stp = 1;
            folder.m_settings.sat = 1;
        }
    }
    // The insert comes first: folder.m_uid is not set before it, and the statements after it and
    // the record use that number.
    DbExec_I_FOLDER(db, tr, group->m_uid, folder, true);
    DbExec_IU_FOLDERU(db, tr, folder);
    record.m_localFolder = folder.m_uid;
    DbExec_U_FOLDERCHECK(db, tr, kind, folder.m_uid, 1);
}

void CGoogleSyncOptions::SaveContactGroupCategories(CDbDataBase* db, CDbTransaction* tr, const CString& user,
                                                    int deviceRow)
{
    if (!m_folders.m_contacts || !m_folders.m_contacts->m_selected)
        return;
    for (auto& group : m_folders.m_contacts->m_groups)
        DbExec_S_I_MCATEGORY(db, tr, user, deviceRow, *group);
}

// Acts only if m_defaultFoldersAnswer is 1; the initial -1 and any other answer leave the defaults
// alone.
void CGoogleSyncOptions::MarkDefaultFolders()
{
    if (m_account.m_email.IsEmpty() || m_defaultFoldersAnswer != 1)
        return;
    const CGoogleFolderInfo* calendar = nullptr;
    const CGoogleFolderInfo* contacts = nullptr;
    const CGoogleFolderInfo* taskList = nullptr;
    for (const ListEntry& entry : m_list) {
        const CGoogleFolderInfo* record = entry.record;
        if (!record->m_selected || record->m_deleted || IsReadOnlyGoogleRole(record->m_accessRole) || !record->m_localFolder)
            continue;
        if (record->m_itemKind == googlekind::kCalendar) {
            // The first calendar in list order is taken until a primary one comes: with A, B
            // (primary) and C, A is chosen, B replaces it and C changes nothing. For contacts and
            // task lists the first match stays.
            if (!calendar || (record->m_primary && !calendar->m_primary))
                calendar = record;
        } else if (record->m_itemKind == googlekind::kContacts && !contacts) {
            contacts = record;
        } else if (record->m_itemKind == googlekind::kTaskList && !taskList) {
            taskList = record;
        }
    }
    if (!calendar && !contacts && !taskList)
        return;
    CDbDataBase* db = &m_dbManager.GetConnection();
    const HRESULT hr = RunDbTransaction(
        *db, TransactionMode::WriteWait,
        [&](CDbTransaction& tr) {
            if (calendar)
                DbExec_IU_FOLDERDEFAULT(db, &tr, googlekind::kCalendar, calendar->m_localFolder);
            if (contacts)
                DbExec_IU_FOLDERDEFAULT(db, &tr, googlekind::kContacts, contacts->m_localFolder);
            if (taskList)
                DbExec_IU_FOLDERDEFAULT(db, &tr, googlekind::kTaskList, taskList->m_localFolder);
        },
        __FILE__, __LINE__);
    if (hr != S_OK) {
        // The save itself has succeeded; the defaults only stay as they were.
        QLOG_ERROR(hr, CString());
        return;
    }
    m_host.ShowDefaultFolders(calendar ? calendar->m_localFolder : 0, contacts ? contacts->m_localFolder : 0,
                              taskList ? taskList->m_localFolder : 0);
    // Makes NotifyFolderChanges, which SaveSyncSettings calls next, reload the tree with the new
    // defaults.
    m_folderTreeChanged = 1;
}

// A failed reload ends the method at once, so the steps after it, including the schedule refresh,
// do not take place, although the data is already stored by then. On success the schedule is
// refreshed even if neither flag is set.
HRESULT CGoogleSyncOptions::NotifyFolderChanges()
{
    if (m_categoriesChanged) {
        const HRESULT hr = m_host.ReloadCategories();
        if (hr != S_OK)
            return QLOG_ERROR(hr, CString());
        m_host.OnCategoriesChanged();
    }
    if (m_folderTreeChanged) {
        if (CDbTreeFolderStorage* tree = m_host.GetFolderTree()) {
            const HRESULT hr = m_dbManager.LoadFolderTree(*tree);
            if (hr != S_OK)
                return QLOG_ERROR(hr, CString());
        }
        m_host.OnFoldersChanged(m_foldersRemoved != 0);
    }
    m_host.RefreshSyncSchedule();
    return S_OK;
}
