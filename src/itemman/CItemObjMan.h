// CItemObjMan: the program's one item manager. It owns the database session of the user interface
// (the database manager with its connection, the caches loaded when the session opens, the session's
// timers on the hidden application frame, the list of opened attachment copies) and carries out every
// item operation the windows ask for, each in a transaction of the database manager's own.
//
// Every operation that calls the database manager survives a lost connection: the network and
// lost-connection codes ask the user whether to restore the connection, and a restored connection
// repeats the call with the items as they were before it (RunWithRetry). A save that fails for any
// reason gives the items back as they were: new items have identifier 0 again and their attachment
// and linked-item lists are those of before the save.
//
// The parts live one file per family: the session (CItemObjManSession.cpp), saves
// (CItemObjManSave.cpp), loads, deletes and moves (CItemObjManLoad.cpp), timers and other users'
// changes (CItemObjManTimers.cpp). Everything runs on the user-interface thread, except the
// notification hold counter, which views change inline from wherever they are.
#pragma once

#include "core/log/UpdateCheckInfo.h"
#include "core/paths/CLocationMan.h"
#include "dbman/CDbManager.h"
#include "dbman/IDbSessionHost.h"
#include "itemman/CEditActionManager.h"
#include "itemman/CThreadBackup.h"
#include "itemman/CThreadNotifyChangeFile.h"
#include "itemman/LibraryExport.h"
#include "items/CAttachmentOpenFiles.h"
#include "items/CCategoryMan.h"
#include "items/CCustomColumnMan.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/ItemOperationChecks.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "platform/dates/COleDateTime.h"
#include "platform/kernel/Sync.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class CBaseObj;
class CCategoryObj;
class CContactObj;
class CDbFolderGroupObj;
class CDbTransferItemsParams;
class CEventObj;
class CLoadItemParams;
class CNewObjContainer;
class CNoteObj;
class CTaskObj;
class IItemManagerHost;
class CThreadSync;
class CThreadUpdates;

// The class of the hidden application frame, the window that owns the session's timers.
inline constexpr const char16_t* kHiddenFrameClassName = u"zt_qrvn_tray_32";

// The session timers' ids on the hidden frame.
namespace sessiontimer {
constexpr UINT_PTR kStart = 3;    // once, shortly after the session opens
constexpr UINT_PTR kPeriodic = 4; // reminders and, without the event connection, other users' changes
constexpr UINT_PTR kUpdate = 5;   // once, a minute after the start timer: the update check is due
// once, at once after the open: the pending reminders are read. A timer comes after the paints the
// queue holds, so the main window's first picture does not wait for thousands of past-due reminders.
constexpr UINT_PTR kLoadReminders = 8;
constexpr UINT kPeriodicWithEvents = 60000;
constexpr UINT kPeriodicPolling = 5000;
constexpr UINT kUpdateDelay = 60000;
} // namespace sessiontimer

// Milliseconds until the start timer fires: 0.3 s after the first whole minute that lies at least the
// base delay (5 s once the system has run for ten minutes, else 60 s) ahead of the local time.
QRVN_ITEMMAN_EXPORT UINT ComputeStartTimerDelay(const SYSTEMTIME& localTime, ULONGLONG uptimeMs);

// The place letter of an item's folder in the save log lines: 'G' Google, 'I' internet calendars, 'L'
// other folders of the tree, 'U' a folder the tree does not hold.
QRVN_ITEMMAN_EXPORT char16_t FolderPlaceLetter(const CDbTreeFolderStorage& tree, int folderUid);

// The codes of a connection that broke (the network error, a lost connection, a failed read or write
// on it): the operation is retried once the connection is restored.
QRVN_ITEMMAN_EXPORT bool IsLostConnectionCode(HRESULT hr);

class QRVN_ITEMMAN_EXPORT CItemObjMan : public IDbSessionHost {
public:
    // host: the windows around the manager (null: none, as in a program without windows).
    explicit CItemObjMan(IItemManagerHost* host = nullptr);
    ~CItemObjMan() override;
    CItemObjMan(const CItemObjMan&) = delete;
    CItemObjMan& operator=(const CItemObjMan&) = delete;

    // ---- Session (CItemObjManSession.cpp) ----

    // Opens the database the profile names ("Database"/"R3", a file path or "host/port:path"), creating
    // a missing local file when the user agrees (never when silent), asking for the password of an
    // encrypted database and upgrading an older one (interactive opens only; a silent open keeps the
    // key password for the next one and returns 0x800405A9). 0 or the code (logged).
    HRESULT OpenDatabase(const CString& password, const CString& keyPassword, BOOL silent);
    // The silent open of the start-up; a failed one leaves the database manager detached.
    HRESULT ConnectAtStartUp();
    // Reads the pending reminders into the reminder manager's list and fires the due ones, once per
    // open session (the open sets the timer kLoadReminders for it; an earlier call saves the wait).
    // 0, or the code that closed the session.
    HRESULT LoadPendingReminders();
    bool ArePendingRemindersLoaded() const { return m_remindersLoaded; }
    // The program's start holds the reading of the pending reminders until its main window is painted
    // (with thousands of past-due reminders the reading and the reminder window take seconds); the
    // release reads them at the next turn of the message loop.
    void HoldPendingReminders() { m_remindersHeld = true; }
    void ReleasePendingReminders();
    // Reads the pending reminders again for the time as it is now (the clock was set, the desktop's
    // drawing changed): the reminder list is emptied and filled anew, the due ones fire. 0 on a closed
    // session, else as LoadPendingReminders.
    HRESULT ReloadPendingReminders();
    // Closes the session: timers, windows of the session, the opened copies, caches, then the
    // connection. Safe on a closed session. The database manager's Disconnect result.
    HRESULT Disconnect();
    // Asks the user whether to restore a lost connection and attaches again: 1 restored, 0 not (the
    // session is then closed through the host with 0x800405A1).
    int RestoreConnection(HWND window = nullptr);
    // Attaches again after the computer resumed; 1 on success, 0 on failure or a closed session.
    int ReconnectAfterResume();
    // Switches the database encryption on with the password, or off; the session attaches again.
    HRESULT EncryptDatabase(const CString& password);
    HRESULT DecryptDatabase();
    // "Quorvane 4.1", with " (Read-Only)" for a read-only user.
    CString GetMainWindowTitle();
    // Saves the held item by its kind (0x80040552 for none).
    HRESULT SaveItem(CNewObjContainer& holder, const COleDateTime& instanceDate, BOOL occurrence, DWORD fieldMask,
                     DWORD changeFlags);

    // The password an earlier part of the program hands to the next open (wiped when taken).
    void SetPendingKeyPassword(const CString& password) { m_pendingKeyPassword = password; }
    bool HasPendingKeyPassword() const { return !m_pendingKeyPassword.IsEmpty(); }

    // ---- Saving (CItemObjManSave.cpp) ----

    // Each stores the item (inserting one whose identifier is 0) with the database manager; the second
    // item, when given, in the same transaction. The change masks pass through (both 0: defaults).
    HRESULT SaveEvent(CEventObj& event, const COleDateTime& instanceDate, BOOL occurrence, DWORD fieldMask,
                      DWORD changeFlags, CEventObj* second = nullptr, DWORD secondFieldMask = 0,
                      DWORD secondChangeFlags = 0);
    HRESULT SaveContact(CContactObj& contact, DWORD fieldMask, DWORD changeFlags);
    HRESULT SaveNote(CNoteObj& note, DWORD fieldMask, DWORD changeFlags);
    HRESULT SaveTask(CTaskObj& task, DWORD fieldMask, DWORD changeFlags, CTaskObj* second = nullptr,
                     DWORD secondFieldMask = 0, DWORD secondChangeFlags = 0);
    // Tells the reminder manager about the item unless it has seen it already or it was loaded for
    // another user.
    void UpdateItemReminder(CBaseObj& item, const COleDateTime& instanceDate, BOOL occurrence);

    // ---- Loading, deleting, moving (CItemObjManLoad.cpp) ----

    // Reloads the held item in place. 0, 0x800405C0 (gone), 0x800405B1 (occurrence answer) or a code.
    HRESULT GetItemForEdit(CNewObjContainer& holder, CLoadItemParams& request);
    // Reloads many held items at once: one snapshot read of all of them, each of its selects prepared
    // once for every item (each holder's item names its uid and current user). An item whose read
    // failed, and every item when that read failed as a whole (a lost connection), is read again on its
    // own through GetItemForEdit, with the offer to restore the connection. The result: each item's code
    // as GetItemForEdit gives it, in the holders' order.
    std::vector<HRESULT> GetItemsForEdit(const std::vector<CNewObjContainer*>& holders);
    BOOL IsItemInGoogleFolder(const CBaseObj& item) const;
    BOOL IsGoogleFolder(int folderUid) const;
    HRESULT MoveItemToFolder(int targetFolderUid, CBaseObj& item, DWORD fieldMask, DWORD changeFlags);
    // 1 for an empty request, 0x80040552 when the first record's target folder is unknown.
    HRESULT TransferItems(CDbTransferItemsParams& request);
    HRESULT DeleteEvent(CEventObj& event, const COleDateTime& instanceDate, BOOL occurrence, BOOL following,
                        BOOL permanent);
    HRESULT DeleteContact(CContactObj& contact, BOOL permanent);
    HRESULT DeleteNote(CNoteObj& note, BOOL permanent);
    HRESULT DeleteTask(CTaskObj& task, const COleDateTime& instanceDate, BOOL occurrence, BOOL permanent);
    // Removes the held item for good (0x80040554 for an unknown kind).
    HRESULT DeleteItem(CNewObjContainer& holder);
    // The delete command of the editors, after a fresh look at the stored item: an item somebody else
    // deleted meanwhile is no error (it goes into changed); refusals are counted (0x80040503).
    struct DeleteRequest {
        CNewObjContainer* holder = nullptr;
        CItemRefreshList* changed = nullptr;
        CRefusalCounters* counters = nullptr;
        COleDateTime instanceDate;
        BOOL occurrence = FALSE;
        BOOL following = FALSE;
        BOOL permanent = FALSE;
    };
    HRESULT DeleteEditedItem(DeleteRequest& request);

    // ---- Many item operations as one (CItemObjManBatch.cpp) ----

    // Runs body, whose loads, saves and deletes through this manager then share one write transaction:
    // committed when body answers 0, rolled back when it answers another code (its result) or the commit
    // fails, so that the items are stored all together or not at all. Inside body the operations do not
    // ask to restore a lost connection; their work after storing (the reminder list, the opened
    // attachment copies) waits for the commit and is dropped with a rollback. A lost connection is
    // restored as for one operation and body runs again after putBack, which gives back what body
    // changed in memory; when the user declines, 0x800405A1. Not nested.
    HRESULT RunAsOneTransaction(const std::function<HRESULT()>& body, const std::function<void()>& putBack);
    bool IsInOneTransaction() const { return m_db.GetJoinedTransaction() != nullptr; }

    // ---- Timers and other users' changes (CItemObjManTimers.cpp) ----

    void BeginNotificationHold() { ++m_notifications.holdCount; }
    // Whether the views' refresh by other users' changes is held back (undo, redo, long commands).
    bool AreNotificationsHeld() const { return m_notifications.holdCount.load() > 0; }
    void EndNotificationHold();
    // Items changed behind the windows' back (a synchronization run): the reminders and the main
    // window's view read them again now, or when the notification hold ends. Nothing on a closed session.
    void RefreshAfterItemsChanged();
    // A change message (or a poll, flags 0) for the connection; other connections' are ignored.
    HRESULT OnDatabaseEvent(LPARAM connectionId, WPARAM flags);
    void PollNotifications();
    // True when the start timer was set.
    bool StartTimers();
    void StopTimers();
    // The hidden frame's timers: index = timer id - 2. Always 1.
    int OnTimer(HWND frame, UINT_PTR index);
    // The connection identifier the change message carries.
    LPARAM GetConnectionId() const;

    // The busy counter of closing from timer work and of re-attaching; the periodic work waits while
    // it is above 0.
    void RaiseBusyCount() { ++m_busyCount; }
    void LowerBusyCount() { --m_busyCount; }
    LONG GetBusyCount() const { return m_busyCount; }
    bool IsRestoring() const { return m_restoring != 0; }

    // ---- Undo and redo (CItemObjManUndo.cpp), folders and categories (CItemObjManFolders.cpp),
    // reminder actions (CItemObjManReminders.cpp) ----

    // Carries the step out against the database in one write transaction (direction 1 undo, 0 redo),
    // appending copies of the changed items to changed and counting refused entries (the item locked,
    // changed or removed elsewhere, no right to it) in counters. 0 done (see the counters), 1 for a step
    // without entries, or the code of a failure: a lost connection, a failed start or commit, or the
    // engine failing on an entry. After a failure nothing is stored, and the step, both lists, changed
    // and counters are as they were before the call, so a retry runs it afresh.
    HRESULT UndoRedo(int direction, CEditActionSlot& step, CItemRefreshList& changed, CRefusalCounters& counters);
    // The Undo (undo set) and Redo commands: the newest step of the list runs (UndoRedo) under the
    // notification hold and moves to the other list; a lost connection is restored and the step run
    // again, or, when the user declines, dropped (0x800405A1); any other failure leaves the step where
    // it was. Refused entries are reported once.
    // changed receives the items the windows must refresh. 1 when the list is empty.
    HRESULT UndoLastAction(BOOL undo, CItemRefreshList& changed);
    // The end of recording a step: a step with entries empties the redo list and goes onto the undo
    // list; an empty one is dropped.
    void PushEditAction(std::unique_ptr<CEditActionSlot> step);
    void ClearUndoRedoLists();
    CEditActionManager& GetUndoList() { return m_undoList; }
    CEditActionManager& GetRedoList() { return m_redoList; }

    // The folder, folder-group and category operations of the folder dialogs, the navigation pane and
    // the options: each one operation of the database manager inside the lost-connection retry, then
    // the matching correction of the folder tree; operations that change what the folder combo boxes
    // show move the folder-tree stamp. The database manager's code (0 success); on a failure the tree
    // and the stamp stay as they were.
    HRESULT InsertFolderGroup(CDbFolderGroupObj& group);
    HRESULT UpdateFolderGroup(const CDbFolderGroupObj& group);
    HRESULT MoveFolderGroup(int groupUid, int precedingUid);
    HRESULT MoveFolderToGroup(int folderUid, int precedingUid, int groupUid, int fromGroupUid = 0);
    HRESULT DeleteFolderGroup(int groupUid);
    // Stores the element's folder under the parent (the element receives its uid); a copy joins the
    // tree under the parent when the tree holds it (0x8007000E when it cannot), else the tree stays.
    HRESULT InsertFolder(int parentUid, CDbTreeFolderElem& folder);
    HRESULT RenameFolder(int folderUid, const CString& name);
    // The element's folder becomes the default of its folder type (types 3 to 7 in the tree too).
    HRESULT SetDefaultFolder(const CDbTreeFolderElem& folder);
    HRESULT SaveFolderSettings(CDbTreeFolderElem& folder);
    // Stores the user's settings of the folders in one write transaction that waits for no lock, all
    // or none (the calendars of the date navigator); the folder tree is left as it is (the caller
    // reloads it). 0 without folders.
    HRESULT SaveFoldersUserSettings(std::vector<CDbTreeFolderElem>& folders);
    HRESULT MoveFolder(int folderUid, int parentUid);
    HRESULT DeleteFolder(int folderUid, BOOL permanently);
    HRESULT EmptyDeletedItems();
    // Stores every category of the list (the options' changed ones) in one transaction.
    HRESULT SaveCategories(const CCategoryMan& changed, int secondId);
    HRESULT DeleteCategory(int categoryUid);
    HRESULT MoveCategory(CCategoryObj& category, int targetUid, int itemKind);
    // The category's full record from the database (its uid set by the caller), for the categories
    // options page.
    HRESULT GetMasterCategory(CCategoryObj& category);
    // The categories of the item kind ordered by name in the database.
    HRESULT SortCategories(int itemKind);
    HRESULT ReloadCategories();
    HRESULT UnhideCategories(int itemKind);
    HRESULT ReloadCustomFields();
    // Reads the folder tree again after another part of the program changed folders (a
    // synchronization run), with what the session keeps of it (whether Google folders and internet
    // calendars exist). 0 or the code (logged); the old tree is gone either way.
    HRESULT ReloadFolderTree();
    // When the folder tree last changed in a way the folder combo boxes must see (local time).
    const FILETIME& GetFolderTreeStamp() const { return m_folderTreeStamp; }

    // The reminder window's actions on the held item (reloaded first; a vanished or deleted item goes
    // into changed as a copy and gives 0): accept dismisses an event's reminder or completes a task's
    // occurrence; snooze brings the reminder of the occurrence back after the span (load flag 0x80000
    // on the item keeps its own snooze span). 0 with a copy of the item in changed, 0x80040503 refused
    // (counted), 0x800405A1 the connection was not restored, 0x80040501 (snooze) the snooze would end
    // after the occurrence, or another code. Now is GetCurrentDateTime.
    HRESULT AcceptReminder(CNewObjContainer& holder, CItemRefreshList* changed, CRefusalCounters& counters);
    HRESULT SnoozeReminder(CNewObjContainer& holder, CItemRefreshList* changed, CRefusalCounters& counters,
                           const COleDateTime& instanceDate, const COleDateTimeSpan& snoozeSpan);
    // The change and store steps of the two, without reload, check or retry. A recurring task's accept
    // appends the done occurrence to changed (when given) and marks the continuing series with load
    // flag 0x2000000.
    HRESULT AcceptReminderCore(CBaseObj& item, CItemRefreshList* changed);
    HRESULT SnoozeReminderCore(CNewObjContainer& holder, const COleDateTime& instanceDate,
                               const COleDateTimeSpan& snoozeSpan);
    // ---- Synchronization schedule, update hand-over, folder helpers (CItemObjManSync.cpp) ----

    // Binds the synchronization library (CThreadSync::Load) with the hidden frame as the result window;
    // the start-up ends the program when it fails.
    HRESULT LoadSyncModule();
    // Starts the synchronization thread with the profile's "Sync"/"BA" (default 1) and "Period"
    // (minutes, default 10, 1..1440), then shows the stored result of the last synchronization. Nothing
    // on a closed session or for a read-only user.
    void StartSync();
    // After the synchronized folders changed: starts the thread when a Google folder or an internet
    // calendar is synchronized, else stops it without a time limit and shows the stored result.
    void RefreshSyncSchedule();
    // Asks for a Google run now; without Google folders 0x80040503 is logged and, with ask, the user
    // is told.
    void SyncNow(BOOL ask);
    void SyncInternetCalendarsNow(int value);
    // The synchronization thread's report of a run; code and time are kept as one value.
    void SetSyncResult(HRESULT result, const FILETIME& lastSync);
    void GetSyncResult(HRESULT& result, FILETIME& lastSync) const;
    // The status bar's text: the failure text after a failed run ("Synchronization failed" when the
    // thread has none), "Synchronized <date> <time>" after a successful one, else empty.
    CString GetSyncStatusText() const;
    CThreadSync& GetSyncThread() { return *m_syncThread; }
    bool HasGoogleSyncFolders() const { return m_googleFolders.load() != 0; }
    bool HasInternetCalendarFolders() const { return m_internetCalendars.load() != 0; }
    // The two flags set atomically, the old value returned: the synchronization options hold them at
    // 0 while they are open, so that nothing synchronizes meanwhile.
    short ExchangeGoogleSyncFlag(short value) { return m_googleFolders.exchange(value); }
    short ExchangeInternetCalendarSyncFlag(short value) { return m_internetCalendars.exchange(value); }
    // How many synchronization settings windows are open (raised and lowered interlocked).
    void ChangeSyncActivity(int delta) { m_syncActivity.fetch_add(delta); }
    int GetSyncActivity() const { return m_syncActivity.load(); }
    // "Sync"/"GFA" as the running thread sees it: local changes start a Google run only while it is on.
    void SetSyncAfterChanges(bool on);
    // Gives the update-check thread the hidden frame as its receiver, the request it sends (the online
    // services' RequestLatestVersion in the program) and its wait objects.
    void PrepareUpdateCheck(std::function<int(UpdateCheckInfo&)> request);
    // With info.notify 1 (the value the result message carried) copies the thread's record over info
    // and returns 1; otherwise logs the value and returns 0, info unchanged.
    int GetUpdateInfo(UpdateCheckInfo& info);
    CThreadUpdates& GetUpdateThread() { return *m_updateThread; }
    // The folder a new item of the type goes to: the given one when the tree holds it with that type
    // and it is writable, else the type's writable default; 0 for none.
    int ResolveFolderForNewItem(int folderType, int folderUid);
    // Records the default folder of a type 3 to 7 in the tree only; other types are ignored.
    void SetTreeDefaultFolder(int folderType, int folderUid);
    // A folder was renamed in a transaction of a window's own: the folder combo boxes read the tree again.
    void MarkFolderTreeChanged() { TouchFolderTree(); }
    // The first contacts folder of the Google group, and its contact-group folder of a category.
    CDbTreeFolderElem* GetGoogleContactsFolder();
    CDbTreeFolderElem* FindGoogleFolder(int categoryUid);

    // ---- State the other parts read ----

    CDbManager& GetDbManager() { return m_db; }
    CDbTreeFolderStorage& GetFolderTreeStorage() { return m_folderTree; }
    CCategoryMan& GetCategoryMan() { return m_categories; }
    CCustomColumnMan& GetCustomColumns() { return m_customColumns; }
    CLocationMan& GetLocations() { return m_locations; }
    CAttachmentOpenFiles& GetOpenFiles() { return m_openFiles; }
    bool IsConnected() const { return m_db.m_connected != 0; }
    IItemManagerHost& Host() const;

    // The lost-connection retry every database call runs in: call repeats after a restored connection
    // (putBack first); 0x800405A1 when the connection is not restored. Any other result is logged at
    // error level and returned.
    HRESULT RunWithRetry(const std::function<HRESULT()>& call, const std::function<void()>& putBack,
                         const char* sourceFile, int sourceLine);

    // ---- IDbSessionHost ----

    DbNotificationState& GetNotificationState() override { return m_notifications; }
    HWND GetNotifyWindow() const override;
    IDbNotificationView* GetActiveView() override;
    void ResetDayMarks() override;
    bool ShowsOtherUsersReminders() const override;
    void CloseSessionOnError(HRESULT code) override;
    void OnConnectedChanged(bool connected) override;
    bool HasSyncFolders() const override { return m_googleFolders.load() != 0; }
    CDbTreeFolderStorage* GetFolderTree() override { return &m_folderTree; }
    IPendingReminderTarget* GetReminderList() override;
    const CCategoryMan* GetCategories() const override { return &m_categories; }

private:
    // OpenDatabase's steps.
    HRESULT ResolveDatabasePath(BOOL silent, CString& server, CString& path);
    HRESULT ConnectWithPrompts(const CString& server, const CString& path, const CString& password,
                               const CString& keyPassword, BOOL silent);
    HRESULT LoadSessionCaches();
    HRESULT FinishOpen();
    HRESULT RegisterSessionEvents();
    void RefreshFolderFlags();
    void CloseAfterLostConnection();
    // Timer work.
    void OnStartTimer(HWND frame);
    void OnPeriodicTimer();
    // The reminder step of the saves and deletes.
    void NotifyReminder(CBaseObj& item, const COleDateTime& instanceDate, BOOL occurrence);
    // Work an operation does once its item is stored: now, or inside RunAsOneTransaction after the commit.
    void AfterCommit(std::function<void()> work);
    // The opened copies of a deleted item's attachments go (after the commit).
    void ForgetDeletedItemFiles(const CBaseObj& item);
    int DeletedItemsFolderUid();
    HRESULT DeleteHeldItem(CBaseObj& item, const DeleteRequest& request);

    // Undo and redo: one step's parts.
    HRESULT RunEditStep(CDbTransaction& tr, int direction, CEditActionSlot& step, CItemRefreshList& changed,
                        CRefusalCounters& counters);
    void RunEditEntry(CDbTransaction& tr, int direction, int type, CEditObjInfo& entry, CItemRefreshList& changed);
    void RecreateEditItem(CDbTransaction& tr, CEditObjInfo& entry, CEditActionManager& list);
    void DropRefusedEntries(CEditActionSlot& step, CRefusalCounters& counters, bool count);
    void ForgetEditHistory(const CString& guid);
    HRESULT UndoRedoInsert(CDbTransaction& tr, CBaseObj& item);
    HRESULT UndoRedoUpdate(CDbTransaction& tr, CEditObjInfo& entry, CBaseObj& item);
    HRESULT UndoRedoRestore(CDbTransaction& tr, int folderUid, CBaseObj& item);
    HRESULT UndoRedoDelete(CDbTransaction& tr, int folderUid, CBaseObj& item, BOOL permanent);
    void UndoRedoMove(CDbTransaction& tr, CEditActionSlot& step, CItemRefreshList& changed,
                      CRefusalCounters& counters);
    void TouchFolderTree();
    HRESULT RunReminderAction(CNewObjContainer& holder, CItemRefreshList* changed, CRefusalCounters& counters,
                              const COleDateTime& instanceDate, bool snooze, const std::function<HRESULT()>& core);
    HRESULT AcceptEventReminder(CEventObj& event);
    HRESULT AcceptTaskReminder(CTaskObj& task, CItemRefreshList* changed);

    IItemManagerHost* m_host;
    // The members follow the order they are built in; destruction runs backwards, the opened copies
    // first and the folder tree last.
    CDbTreeFolderStorage m_folderTree;
    UINT_PTR m_periodicTimer = 0;
    UINT_PTR m_startTimer = 0;
    UINT_PTR m_updateTimer = 0;
    UINT_PTR m_reminderTimer = 0;
    bool m_remindersLoaded = false;
    bool m_remindersHeld = false;
    LONG m_busyCount = 0;
    std::atomic<short> m_googleFolders{0};
    std::atomic<short> m_internetCalendars{0};
    std::atomic<int> m_syncActivity{0};
    LONG m_restoring = 0;
    LONG m_inEvent = 0;
    CDbManager m_db;
    CCustomColumnMan m_customColumns;
    CCategoryMan m_categories;
    CLocationMan m_locations;
    DbNotificationState m_notifications;
    HRESULT m_lastSyncResult = 0;
    FILETIME m_lastSyncTime{};
    CAttachmentOpenFiles m_openFiles;
    CString m_pendingKeyPassword;
    // The program-wide undo and redo lists, and the time of the last change of the folder tree that
    // the folder combo boxes must see.
    CEditActionManager m_undoList{kEditActionLimit};
    CEditActionManager m_redoList{kEditActionLimit};
    FILETIME m_folderTreeStamp{};
    // The work waiting for the commit of RunAsOneTransaction.
    std::vector<std::function<void()>> m_afterCommit;

    // ---- Worker threads of the session: automatic backups, the attachment watcher
    // (CItemObjManWorkers.cpp) ----
public:
    // The application's start-up calls the backup thread's Init; each session then starts its schedule.
    CThreadBackup& GetBackupThread() { return m_backup; }
    CThreadNotifyChangeFile& GetAttachmentWatcher() { return m_attachmentWatcher; }
    // The hidden frame's WM_APP with wParam 8: the changed copies are offered for saving back.
    void ProcessModifiedFiles();
    // The program's close: the copies written since are offered once more, then forgotten. 1.
    int CheckOpenFilesOnClose();

private:
    class OpenFileSaveBack;
    // At the end of an open (the watcher only for users who may write), and at the start of a close.
    void StartSessionWorkers();
    void StopSessionWorkers();
    CThreadBackup m_backup{this};
    CThreadNotifyChangeFile m_attachmentWatcher{m_openFiles};
    // The synchronization result is written by the synchronization thread; code and time together.
    mutable CCriticalSection m_syncResultLock;
    // The session's threads, last so that they stop before anything they use goes.
    std::unique_ptr<CThreadUpdates> m_updateThread;
    std::unique_ptr<CThreadSync> m_syncThread;
};

// The navigation section of an item kind index: 0 calendar (3), 1 contacts (4), 2 notes (5), 3 tasks
// (6); 0 for any other index.
QRVN_ITEMMAN_EXPORT int ItemTypeToSectionId(int itemKindIndex);

// Scope guards of the item manager's counters: each ends what its construction began (a notification
// hold, a raised busy counter), also when an exception passes. A null manager does nothing.
class QRVN_ITEMMAN_EXPORT ReleaseRefreshLock {
public:
    explicit ReleaseRefreshLock(CItemObjMan* manager) : m_manager(manager)
    {
        if (m_manager)
            m_manager->BeginNotificationHold();
    }
    ~ReleaseRefreshLock()
    {
        if (m_manager)
            m_manager->EndNotificationHold();
    }
    ReleaseRefreshLock(const ReleaseRefreshLock&) = delete;
    ReleaseRefreshLock& operator=(const ReleaseRefreshLock&) = delete;

private:
    CItemObjMan* m_manager;
};

class QRVN_ITEMMAN_EXPORT ReleaseBusyCount {
public:
    explicit ReleaseBusyCount(CItemObjMan* manager) : m_manager(manager)
    {
        if (m_manager)
            m_manager->RaiseBusyCount();
    }
    ~ReleaseBusyCount()
    {
        if (m_manager)
            m_manager->LowerBusyCount();
    }
    ReleaseBusyCount(const ReleaseBusyCount&) = delete;
    ReleaseBusyCount& operator=(const ReleaseBusyCount&) = delete;

private:
    CItemObjMan* m_manager;
};
