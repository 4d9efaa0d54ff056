// CGoogleSyncOptions: the synchronization options page without its window. It holds the Google
// service with the account's credentials, the account record and its Google folders, and carries out
// what the page's buttons do: granting access (with the check that the same account was authorized
// again), revoking it (also at Google), the folder list with its check boxes, refreshing it from
// Google, and saving: the account row, the pairing of every Google folder with a local folder of the
// Google group (created, renamed, removed with its synchronization data), the contact groups as
// categories, the default folders and the refresh of the other windows. It also migrates accounts of
// the older contact-groups feed. The page mirrors the public view state in its controls; everything
// outside the page goes through ISyncOptionsHost.
//
// Threads: the user-interface thread only. Requests to Google run synchronously.
#pragma once

#include "online/CGoogleAccountInfo.h"
#include "online/CGoogleFoldersStorage.h"
#include "online/CServiceGCal.h"
#include "online/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

#include <vector>

class CDbDataBase;
class CDbManager;
class CDbTransaction;
class ISyncOptionsHost;

// The Google identifier of the storage's primary calendar; "" (an error entry is logged) when none.
QRVN_ONLINE_EXPORT CString GetPrimaryCalendarId(const CGoogleFoldersStorage& storage);
// Reader and free/busy reader: the calendar's folder is read-only and never a default folder.
QRVN_ONLINE_EXPORT bool IsReadOnlyGoogleRole(int role);
// The storage's records in the folder list's order (CompareGoogleFolders); those deleted on Google
// only when asked.
QRVN_ONLINE_EXPORT std::vector<CGoogleFolderInfo*> SortedGoogleFolders(CGoogleFoldersStorage& folders, bool withDeleted);

class QRVN_ONLINE_EXPORT CGoogleSyncOptions {
public:
    // One line of the folder list: the record (owned by the storage) and its check box.
    struct ListEntry {
        CGoogleFolderInfo* record = nullptr;
        bool checked = false;
    };

    CGoogleSyncOptions(CDbManager& dbManager, ISyncOptionsHost& host);

    // The page's window came and went: the activity counter, "OSSTART"/"OSEND", and the item
    // manager's two synchronization flags held at 0 meanwhile.
    void Open();
    void Close();

    // 1 when the account and its folders were read (the list filled), 0 on failure.
    int DeferredLoad();
    void UpdateAccessStatus();
    // The check boxes into the records, then the default-folders question.
    void UpdateFolderSelection(HWND owner);
    // 1 when the options dialog may close.
    int ApplyChanges(HWND owner);

    void OnGrantAccess(HWND owner);
    void OnRevokeAccess(HWND owner);
    void OnRefreshList(HWND owner);
    // Opens the synchronization log in the text editor, or tells that there is none.
    void OnViewSyncLog(HWND owner);
    void OnAutoSyncClicked(bool checked);
    // The Contacts line is ticked: false when the tick is refused (its groups could not be read).
    bool OnContactsTicked(HWND owner);
    // "&Resynchronize all items": checked when "SAC", "SAA" and "SAT" are all set; choosing it writes
    // 0 to all three when they were, else 1.
    static bool IsResynchronizeAllChecked();
    static void ChooseResynchronizeAll();

    void FillFolderList();
    void MergeGoogleFolders(int kind, CGoogleFoldersStorage& browsed);
    int RefreshGoogleLists(int kind, HWND owner);

    // Writes account, folders and groups, then the default folders and the notifications. 0 or the
    // failure's code.
    HRESULT SaveSyncSettings();
    void SaveFolderMapping(CDbDataBase* db, CDbTransaction* tr, int deviceRow);
    void SaveContactGroupCategories(CDbDataBase* db, CDbTransaction* tr, const CString& user, int deviceRow);
    void MarkDefaultFolders();
    HRESULT NotifyFolderChanges();

    // The migration of an account of the older groups feed: 1 when the account is (now) current.
    int UpgradeContactGroups(HWND owner = nullptr);
    HRESULT ClearContactsSyncData();

    CServiceGCal m_service;
    CGoogleAccountInfo m_account;
    CGoogleFoldersStorage m_folders;
    std::vector<ListEntry> m_list;
    bool m_listGrouped = false;

    // The view state the page shows.
    CString m_statusText;
    bool m_statusEnabled = false;
    bool m_listEnabled = false;
    bool m_revokeEnabled = false;
    bool m_autoSync = false;

    int m_deviceType = 1;
    int m_foldersRemoved = 0;
    int m_folderTreeChanged = 0;
    int m_categoriesChanged = 0;
    int m_loaded = 0;
    int m_changed = 0;
    int m_mainWindowRefresh = 0;
    int m_accessPresent = 0;
    int m_accessExpired = 0;
    int m_syncAfter = 0;
    int m_askDefaultFolders = 0;
    int m_defaultFoldersAnswer = -1;
    // The Google scheme and host of the older contact-groups feed (tests point it at a fake).
    CStringA m_oldFeedBase = "https://www.google.com";

private:
    int ReadContactGroups(CGoogleFoldersStorage& storage, HWND owner);
    int ReadCalendarList(CGoogleFoldersStorage& storage, HWND owner);
    int ReadTaskLists(CGoogleFoldersStorage& storage, HWND owner);
    // All three lists, stopping at the first failure; 1 when all were read.
    int ReadAllLists(CGoogleFoldersStorage& storage, HWND owner);
    void CopyCheckStates();
    void ClearFoldersAndList();
    void CreateLocalFolder(CDbDataBase* db, CDbTransaction* tr, CGoogleFolderInfo& record);
    void SaveAccountRow(CDbDataBase* db, CDbTransaction* tr);
    bool IsConnected() const;

    CDbManager& m_dbManager;
    ISyncOptionsHost& m_host;
    int m_takenGoogleFlag = 0;
    int m_takenInternetCalendarFlag = 0;
};
