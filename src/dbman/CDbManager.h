// CDbManager: the program's database manager. The item manager owns one for the lifetime of the
// program and routes every database request through it. This class holds the session: connecting
// in any connection mode, reconnecting after a lost connection (optionally leaving a password-
// protected copy of the database file), disconnecting, the database key, the session's rights and
// the database users it knows; other users' change notifications; the integrity check every
// connection runs; the user's settings rows and a few small reads; and the pattern every item
// operation follows (one transaction per operation, exceptions turned into a result code at the
// operation's edge).
//
// The item operations keep their names here, as the face the program calls, and delegate to one
// small class per family over the session (CDbEventFamily, CDbTaskFamily, CDbContactFamily,
// CDbNoteFamily, CDbFolderFamily, CDbCategoryFamily, CDbEnumFamily; CDbManagerFamilies.cpp); what
// every item kind shares is in CDbManagerItems.cpp, the session's own operations one file per subject
// (CDbManagerConnect.cpp, CDbManagerSettings.cpp ...).
//
// The application around the manager (item manager, main window, views) is reached through
// IDbSessionHost; without a host the manager behaves as a program without windows.
//
// Threads: everything runs on the calling thread, as a rule the user-interface thread, except
// DatabaseEventCallback (a thread of the client library: it only copies the event counts and posts a
// message) and the key holder's callback (the client library's thread during an attachment).
#pragma once

#include "dbman/CDbManagerBase.h"
#include "dbman/ConnectionParams.h"
#include "dbman/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "procs/CDbUserGroupStorage.h"
#include "procs/CDbUserObj.h"
#include "db/CryptKey.h"
#include "items/IDbUserDirectory.h"
#include "dbman/IDbSessionHost.h"
#include "dbman/INavigationPane.h"

#include <functional>

class CAttachmentInfoOpenFile;
class CCategoryObj;
class CDbEnumItemsParams;
class CDbEnumItemsReportParams;
class CDbEnumTaskPadParams;
class CDbFolderGroupObj;
class CDbFolderGroupObjStorage;
class CDbTransferItemsParams;
class CDbTreeFolderStorage;
class CFile;
class CInternetCalendarFolderInfo;
class CInternetCalendarFoldersStorage;
class CLoadItemParams;

// Results of the session operations (texts in the string table).
constexpr HRESULT kDbKeyPasswordUnusable = static_cast<HRESULT>(0x8000FFFF);
// Engine status codes the session tells apart.
constexpr HRESULT kDbStatusIoError = 0x14000018;            // isc_io_error
constexpr HRESULT kDbStatusUnavailable = 0x14000037;        // isc_unavailable
constexpr HRESULT kDbStatusCryptKeyText = 0x1400003E;       // isc_random: "Missing correct crypt key" ...
constexpr HRESULT kDbStatusLoginRefused = 0x14000098;       // isc_login
constexpr HRESULT kDbStatusShutdown = 0x140000D0;           // isc_shutdown
constexpr HRESULT kDbStatusNetworkError = 0x14000191;       // isc_network_error
constexpr HRESULT kDbStatusConnectionLost = 0x140001A5;     // isc_net_read_err
constexpr HRESULT kDbStatusCryptRefused = 0x14000314;
// Versions: the oldest database the program can open at all, and the function library it needs.
constexpr DWORD kDbOldestOpenableVersion = 0x00090000;
constexpr int kDbFunctionLibraryVersion = 0x03050000;
// Rights words of a session.
constexpr DWORD kDbRightsStandard = 0x221;
constexpr DWORD kDbRightsReader = 0x211;
// The built-in administrator of every database.
inline constexpr const char16_t* kDbAdminUser = u"DBA";
inline constexpr const char16_t* kDbAdminDisplayName = u"Administrator";
// More new notifications than this are not read without asking.
constexpr int kDbNotificationQuestionLimit = 500;

// The levels kept in a user record (CDbUserObj::m_values): visible flag, rights, then the six
// sharing levels as the user rights query delivers them (U2_A, U2_L, L2_U, U2_AU, U2_LU, L2_UU).
// The rights level that decides whether a user may change another's items is U2_L, with U2_A when
// it is -1; the permission flag IsDbUserAllowed reads is U2_LU, with U2_AU when it is -1.
namespace dbuservalue {
constexpr int kVisible = 0;
constexpr int kRights = 1;
constexpr int kRightsToAll = 2;       // U2_A
constexpr int kRightsToUser = 3;      // U2_L
constexpr int kPermissionToAll = 5;   // U2_AU
constexpr int kPermissionToUser = 6;  // U2_LU
} // namespace dbuservalue

// The change words of a task stored again after one of its occurrences was deleted.
constexpr DWORD kTaskWordsFieldMask = 0xFF0;
constexpr DWORD kTaskWordsChangeFlags = 0xF7B;

class QRVN_DBMAN_EXPORT CDbManager : public CDbManagerBase, public IDbUserDirectory {
public:
    explicit CDbManager(IDbSessionHost* host = nullptr);
    ~CDbManager() override;

    // ---- The item-writer interface (import and synchronization write through it) ----

    // Completes and checks an item before it is written (the owner and user rules, the folder);
    // throws CDbStatus* (0x80040552, logged with the offending name) and returns 0 otherwise.
    HRESULT PrepareItemForSave(CBaseObj& item, int fieldMask, int changeFlags) override;
    // The inserts write with the kind's default change words plus 0x20000 (no folder check); the
    // update of an event stores a new event whole and of a stored one only the occurrence's exception.
    HRESULT InsertContact(CDbTransaction* tr, CContactObj* contact) override;
    HRESULT UpdateEvent(CDbTransaction* tr, CEventObj* event, const COleDateTime* occurrence) override;
    HRESULT InsertNote(CDbTransaction* tr, CNoteObj* note) override;
    HRESULT InsertTask(CDbTransaction* tr, CTaskObj* task) override;

    // ---- Session ----

    // Connects (server empty for the local file). Protocol and port come from the global options
    // (CoreContext). role "STANDARD" gives the rights 0x221, any other role 0x211 (read-only).
    // lastError receives the code of the last failure (0 first). interactive allows message boxes.
    HRESULT Connect(const CString& server, const CString& file, const CString& user, const CString& password,
                    const CString& role, const CString& characterSet, int unused, HRESULT* lastError,
                    BOOL interactive) override;
    // Attaches again after a lost connection, with the session's connection parameters. With
    // detachFirst the connection is first cancelled and detached, and with a password and copyPath a
    // password-protected copy of the database file is left at copyPath meanwhile.
    HRESULT Reconnect(BOOL logIt, BOOL detachFirst, const CString& password, const CString& copyPath) override;
    // Detaches; rights, path, connected flag, users and connection parameters are cleared in any case.
    HRESULT Disconnect(BOOL logIt) override;
    HRESULT CheckIntegrity(DWORD* decodedVersion) override;
    void CheckDatabaseVersion(const CString& creator, const CString& info, const FILETIME& created,
                              DWORD* decodedVersion) override;
    bool IsAdministrator() override;
    bool IsReadOnly() override;
    void SetConnected(int connected) override;
    // The notification purge after connecting (and the question when many remain).
    HRESULT ProcessNotifications(int flags) override;
    const CDbUserObj* FindUser(const CString& userName) const override;
    // The display text of a user name: a leading '#' (a synchronization account) is dropped and
    // " (sync)" appended; the rest is the user's display name, or the name itself when unknown.
    virtual CString FormatUserName(const CString& name) const;

    // The database password becomes the key the client library hands to the engine, registered for
    // the calling thread; an empty password withdraws it. The registration's status, or 0x8000FFFF
    // (logged) when the password cannot be made into a key.
    HRESULT SetCryptKey(const CString& password);
    CString GetCryptKeyPassword() const { return m_cryptKey.GetPassword(); }
    bool HasCryptKey() const { return m_cryptKey.HasKey(); }
    // The database password on this session (DatabasePassword.h): encrypts the database with a new
    // password after reconnecting (leaving the dated protected copy beside the database file when the
    // global options ask for it), or decrypts it (0x80040554 without a key). The item manager
    // reconnects afterwards.
    HRESULT SetDatabasePassword(const CString& password);
    HRESULT RemoveDatabasePassword();

    // The database statistics Connect writes to the log count every table's rows, which takes long on
    // a large database and is not needed to show anything: with deferral on, Connect leaves them, and
    // the file's header statistics, to ReadPendingStatistics.
    void DeferStatistics(bool defer) { m_deferStatistics = defer; }
    // The statistics a deferring Connect left, once; nothing when none wait. 0 or the code (logged).
    HRESULT ReadPendingStatistics();

    DWORD GetRights() const { return m_rights; }
    // Reads the session user's rights word again from the role the server granted this attachment:
    // STANDARD (or the database's owner or SYSDBA, who hold every role) gives 0x221, any other (a role
    // the user does not hold reads as NONE) 0x211, read-only.
    // Read-only transaction; 0 or the code (logged).
    HRESULT LoadUserRights();
    // The item manager masks bit 0x100 while it offers other users' notifications at open.
    void SetRights(DWORD rights) { m_rights = rights; }
    // What the session's main connection attached with (Connect); empty before and after a session.
    const ConnectionParams& GetConnectionParams() const { return m_connection; }
    const CArray<CDbUserObj>& GetUsers() const { return m_users; }
    CDbUserGroupStorage& GetUserGroups() { return m_userGroups; }
    IDbSessionHost* GetHost() const { return m_host; }
    // Set by the item manager when the user gave up a lost connection: the session then ended on an
    // error, not by a disconnect.
    int m_closedAfterLoss = 0;

    // IDbUserDirectory: the session's user and the levels of its user records.
    CString GetSessionUserName() const override { return GetConnection().GetUser(); }
    bool FindUserLevels(const CString& name, DbUserLevels& levels) const override;

    // ---- Other users' change notifications ----

    // Registers the change events of the main connection (the user's own name, and secondName when it
    // is another name) with windowTarget as the receiver of the change message. 1 or 0. A caller that
    // registers on the connection itself (RegisterEvents of GetConnection()) sets the receiver first
    // (its SetNotifyWindow) and passes the connection as the context: DatabaseEventCallback is given the
    // connection.
    int RegisterEvents(const CString& secondName, int unused, HWND windowTarget);
    // One change message (fromMessage 1, flags = its wParam) or one poll (both 0). A result code;
    // 0x800405A7 and 0x800405B6 end the session (the caller closes it).
    HRESULT ProcessDatabaseEvents(int fromMessage, WPARAM flags);
    // Reads the new notifications of one event name after lastNumber in a transaction of its own.
    HRESULT LoadNotifications(const CString& name, int lastNumber);
    // The reading itself, in the caller's transaction; skip reads only non-item notifications. Throws
    // CDbStatus* on failure; returns 0 or the code of a session-ending notification.
    HRESULT ReadNotifications(CDbTransaction& tr, const CString& name, int lastNumber, int skip);
    // The message the client library's thread posts ("NotifyEvent").
    static UINT GetNotifyMessage();

    // ---- Settings and small reads ----

    HRESULT CreateUserSettings();
    HRESULT LoadNotificationOptions();
    // The user's print settings into the file (0x800405C0 when there are none).
    HRESULT LoadPrintSettings(CFile& file);
    // Stores the whole file as the user's print settings.
    HRESULT SaveUserSettings(CFile& file);
    // Reloads one category (its uid is the input); 0x800405C2 when it is no longer in the database.
    HRESULT LoadCategory(CCategoryObj& category);
    // The last synchronization result and its two times (local); all 0 when there is none.
    HRESULT GetSyncResult(int& result, FILETIME& lastSyncDevice, FILETIME& lastSyncComputer);
    // The internet-calendar subscription of the record's folder into the record; 0x80040552 when the
    // folder has none.
    HRESULT GetICalFolder(CInternetCalendarFolderInfo& subscription);
    // Appends the user's internet-calendar subscriptions to the list.
    HRESULT EnumICalFolders(CInternetCalendarFoldersStorage& subscriptions);
    // Refills the tree with the user's folders.
    HRESULT LoadFolderTree(CDbTreeFolderStorage& tree);
    // The folder groups for the tree; while folders are selected for synchronization the tree is read
    // again first and the item manager's tree takes it over when its folders changed.
    HRESULT LoadFolderGroups(CDbTreeFolderStorage& tree, CDbFolderGroupObjStorage& groups);

    // ---- Folders, folder groups, navigation state, categories, attachment files ----

    // The folder-group operations of the connection's user. A group whose name the user already has
    // in the section is left unsaved (its uid 0) and the call still succeeds.
    HRESULT CreateFolderGroup(CDbFolderGroupObj& group);
    HRESULT RenameFolderGroup(const CDbFolderGroupObj& group);
    // Places the group right after the group precedingUid of its section (0: first).
    HRESULT MoveFolderGroup(int groupUid, int precedingUid);
    // Places folder uid in group groupUid right after the group's folder precedingUid (0: first); a folder
    // the group does not hold leaves the group fromGroupUid (0: the one other group of the section holding it).
    HRESULT MoveFolderToGroup(int uid, int precedingUid, int groupUid, int fromGroupUid = 0);
    // Removes the group: system folders go back to the section's own group, the others into Deleted Items.
    HRESULT DeleteFolderGroup(int groupUid);
    // Creates the element's folder under parentUid (0: top level) with the user's settings of it; the
    // element receives the new uid and, when its name was taken, the numbered name it was stored under.
    HRESULT CreateFolder(CDbTreeFolderElem& folder, int parentUid);
    HRESULT UpdateFolder(int folderUid, const CString& name);
    // Makes the element's folder the user's default folder of its folder type.
    HRESULT SetDefaultFolder(const CDbTreeFolderElem& folder);
    // The user's colour, reminder and display settings of the element's folder.
    HRESULT SaveFolderUserSettings(CDbTreeFolderElem& folder);
    HRESULT MoveFolder(int folderUid, int parentUid);
    // Into the deleted items, or for good when permanently is set.
    HRESULT DeleteFolder(int folderUid, BOOL permanently);
    HRESULT EmptyDeletedItems();

    // Stores which folders and folder groups the user has expanded in the navigation pane, in a
    // write-nowait transaction (another user's conflicting write fails it at once). The result is not
    // logged here: the pane's state is saved again on the next change.
    HRESULT SaveNavigationTreeState(INavigationPane& pane);
    void SaveNavigationTreeStateIn(CDbTransaction& tr, INavigationPane& pane);
    // The item's expanded state into its record, the application's folder tree and the database; an
    // expanded folder's children follow, a collapsed one's keep what they had.
    void SaveFolderExpandState(CDbTransaction& tr, INavigationTree& tree, NavigationTreeItem item);

    // Stores one changed category (insert when it has no uid) under its lock. A hidden twin
    // (categoryflag::kHiddenTwin) is never written from here: it is only logged, and the result is 0.
    // secondId is passed on to the procedure.
    HRESULT SaveCategories(CCategoryObj& category, int secondId);
    HRESULT DeleteCategory(int categoryUid);
    // Places the category before targetUid (0: behind the last) in the order of the item kind.
    HRESULT MoveCategory(CCategoryObj& category, int targetUid, int itemKind);
    // Shows every hidden category of the item kind again (ST_MCATEGORIES with F_HIDDEN 0).
    HRESULT UnhideCategories(int itemKind);

    // Writes an opened attachment copy that the user changed back into the database, asking the user
    // where someone else changed or removed the attachment meanwhile. 0 when stored; 0x80040502
    // (silent) when the user declined or the item is gone (after a message); 0x80040501 (silent)
    // after the too-large message; nothing is written unless the result is 0.
    HRESULT SaveAttachmentFile(CAttachmentInfoOpenFile& record);

    // ---- The item-operation pattern ----

    // A top-level operation runs in a transaction of its own on the session's connection through
    // RunDbTransaction (db/DbOperationBoundary.h): committed at the end, every exception its result,
    // logged at the operation's position. The saves have no memory handler of their own: they pass
    // 0x80040559 as the memory code. The bodies of an insert and an update of an item around the kind's
    // steps are the base's (InsertItemIn, UpdateItemIn).
    // The current user passes IsDbUserAllowed.
    bool IsItemUserAllowed(const CBaseObj& item) const override;

    // A caller's write transaction that the item operations join (null: none). While one is joined, the
    // loads, saves and deletes of items run their bodies in it, neither starting nor committing one of
    // their own, and still answer their codes; the caller commits or rolls back the whole. A command
    // that changes many items at once so stores all or nothing, at the cost of one commit.
    void JoinItemTransaction(CDbTransaction* tr) { m_joined = tr; }
    CDbTransaction* GetJoinedTransaction() const { return m_joined; }
    // The boundary of the top-level item writes: a write transaction of their own, or the joined one.
    HRESULT RunItemWrite(const std::function<void(CDbTransaction&)>& body, const char* sourceFile, int sourceLine);

    // ---- Enumerations and loading for editing ----

    // The enumerations fill a view from the folder list of its request, in the view's own transaction;
    // the readers build the rows and throw CDbStatus* on failure, which the view handles. Each entry
    // becomes the request's current one while it is read. A folder entry of a type the enumeration does
    // not read is logged (the type number) and skipped, except where said.
    //
    // List views: contacts folder by folder; events, notes and tasks with one query each over all
    // their folders, only when there are any (types 1, 2, 8 and 9 are skipped without a log entry).
    void EnumItemsForReport(CDbTransaction& tr, CDbEnumItemsReportParams& request);
    // The two card tables of the contact view (business cards, simple cards); contact folders only.
    void EnumContactCards(CDbTransaction& tr, CDbEnumItemsReportParams& request);
    void EnumContactCardsEx(CDbTransaction& tr, CDbEnumItemsReportParams& request);
    // Calendar views: the events of all event folders in one query, then the notes of the last entry
    // of type 8 and the tasks of the last entry of type 9. Other types are ignored without a log entry.
    void EnumItemsForCalendar(CDbTransaction& tr, CDbEnumItemsParams& request);
    // The deleted-items view: every entry, whatever its type.
    void EnumItemsForReportGroups(CDbTransaction& tr, CDbEnumItemsReportParams& request);
    // The task pad: the open tasks of the folders shown in it, due before the request's end or undated.
    void EnumTasksForTaskPad(CDbTransaction& tr, CDbEnumTaskPadParams& request);

    // Loads the item completely for its editor (all fields, categories, attachments, linked items),
    // in tr or, without one, in a snapshot transaction of its own. request is the caller's copy record:
    // an item stored later than the time it holds gets load flag 0x4000000. The item must carry its
    // current user: 0x80040501 (silent) otherwise, before any transaction. 0 or the code of a failure;
    // a kind without a loader is no failure.
    HRESULT GetItemForEdit(CDbTransaction* tr, CBaseObj& item, CLoadItemParams* request);
    // The load in the caller's transaction; throws CDbStatus*. 0, or the kind minus 3 for a kind that
    // has no loader (nothing is read).
    int GetItemForEditIn(CDbTransaction& tr, CBaseObj& item, CLoadItemParams* request);
    // The reminders of the connection's user due up to the limit into the host's reminder list; rows
    // without a reminder time are skipped.
    HRESULT LoadReminders(const COleDateTime& upTo);
    // Gives every stored event reminder of the connection's user that lacks its reminder time the time
    // computed again from the event; adds nothing to the reminder list. Run once after opening a
    // database; a read-only user touches nothing (0).
    HRESULT RefreshEventReminders();
    // Copies the stored content of the attachment into the open file. True after the commit; a failure
    // is logged and gives false.
    bool ReadAttachmentToFile(int attachmentUid, CFile& file);
    // ---- Deleting, moving and transferring items ----

    // Removes the item for good (X_ITEM) under its lock, which accepts an item in the deleted items.
    // With passThrough a failure of the removal leaves at once; without it the lock is released first
    // and the failure raised afterwards with its code. Throws CDbStatus*.
    void PurgeItemIn(CDbTransaction& tr, int uid, int kind, BOOL passThrough);
    // Moves the item into the deleted-items folder deletedFolderUid (a deleted folder of folder type 2
    // or 4 in the folder tree), or with 0 into the tree's default folder of type 2. No such folder
    // throws 0x800405A2; a refused move the code of its record. Afterwards the item carries the folder
    // and modification time stored and the deleted state flag.
    void MoveToDeletedItemsIn(CDbTransaction& tr, int deletedFolderUid, CBaseObj& item);
    // Deletes a contact or a note: for good (the item is marked deleted and removed, load flag 0x8000),
    // or into the deleted items (the folder given, 0 for the default one).
    HRESULT DeleteContact(CContactObj& contact, BOOL forGood);
    void DeleteContactIn(CDbTransaction& tr, int deletedFolderUid, CContactObj& contact, BOOL forGood);
    HRESULT DeleteNote(CNoteObj& note, BOOL forGood);
    void DeleteNoteIn(CDbTransaction& tr, int deletedFolderUid, CNoteObj& note, BOOL forGood);
    // Deletes a task, or with oneOccurrence only its occurrence of the date (DeleteTaskOccurrenceIn).
    HRESULT DeleteTask(CTaskObj& task, const COleDateTime& occurrence, BOOL oneOccurrence, BOOL forGood);
    void DeleteTaskIn(CDbTransaction& tr, CTaskObj& task, const COleDateTime& occurrence, BOOL oneOccurrence,
                      BOOL forGood, BOOL passThrough);
    // Drops one occurrence of a task: a series that goes on moves to its next occurrence and is stored
    // so; one that ends (or a task that does not recur) is deleted whole. 0x80040559 when the task
    // refuses the occurrence.
    void DeleteTaskOccurrenceIn(CDbTransaction& tr, CTaskObj& task, const COleDateTime& occurrence, BOOL forGood,
                                BOOL passThrough);
    // Moves the item into the folder; an item moved out of the deleted items is no longer deleted.
    // With change flag 0x10 the item's category links are rewritten too (categories that follow the
    // folder).
    HRESULT MoveItemToFolder(int targetFolderUid, CBaseObj& item, DWORD fieldMask, DWORD changeFlags);
    void MoveItemToFolderIn(CDbTransaction& tr, int targetFolderUid, CBaseObj& item);
    // Copies or moves the request's items; each record keeps its own result. Copied events get their
    // reminders computed.
    HRESULT TransferItems(CDbTransferItemsParams& request);

    // ---- Saving contacts, notes and tasks ----

    // The saves of a contact, a note or a task: a stored item (uid set) is updated under its lock, a
    // new one inserted with its child rows; both change words 0 take the kind's defaults. An item
    // without a current user is refused with 0x80040501 (silent), a task without users with
    // 0x800405C3. The top-level forms run in a write-wait transaction of their own.
    HRESULT SaveContact(CContactObj& contact, DWORD fieldMask, DWORD changeFlags);
    void SaveContactIn(CDbTransaction& tr, CContactObj& contact, DWORD fieldMask, DWORD changeFlags);
    void InsertContactIn(CDbTransaction& tr, CContactObj& contact, DWORD fieldMask, DWORD changeFlags);
    void UpdateContactIn(CDbTransaction& tr, CContactObj& contact, DWORD fieldMask, DWORD changeFlags);
    HRESULT SaveNote(CNoteObj& note, DWORD fieldMask, DWORD changeFlags);
    void SaveNoteIn(CDbTransaction& tr, CNoteObj& note, DWORD fieldMask, DWORD changeFlags);
    void InsertNoteIn(CDbTransaction& tr, CNoteObj& note, DWORD fieldMask, DWORD changeFlags);
    void UpdateNoteIn(CDbTransaction& tr, CNoteObj& note, DWORD fieldMask, DWORD changeFlags);
    // Saves the task and, when given, a second one that the same edit produced, together. A task that
    // is completed and to be deleted when completed goes on into the deleted items in the same
    // transaction (0x800405A2 and nothing stored without a deleted-items folder).
    HRESULT SaveTask(CTaskObj& task, DWORD fieldMask, DWORD changeFlags, CTaskObj* secondTask = nullptr,
                     DWORD secondFieldMask = 0, DWORD secondChangeFlags = 0);
    void SaveTaskIn(CDbTransaction& tr, CTaskObj& task, DWORD fieldMask, DWORD changeFlags);
    void InsertTaskIn(CDbTransaction& tr, CTaskObj& task, DWORD fieldMask, DWORD changeFlags);
    void UpdateTaskIn(CDbTransaction& tr, CTaskObj& task, DWORD fieldMask, DWORD changeFlags);

    // ---- Saving events, occurrences and reminder states ----

    // Saves the event (SaveEventIn) and, when second is given, inserts it beside it in the same
    // transaction (a series split at an occurrence): second needs a current user (0x80040501, silent);
    // both of its words 0 take the event defaults. A memory exception gives 0x80040559.
    HRESULT SaveEvent(CEventObj& event, const COleDateTime& occurrence, BOOL occurrenceFlag, DWORD fieldMask,
                      DWORD changeFlags, CEventObj* second = nullptr, DWORD secondFieldMask = 0,
                      DWORD secondChangeFlags = 0);
    // The event's save in the caller's transaction: a new event is inserted (the occurrence ignored); a
    // stored one is updated (occurrenceFlag 0), has the occurrence returned to the series (field mask
    // 0x4) or stored as its exception. Throws 0x80040501 without a current user, 0x80040552 for an
    // occurrence save of an event whose exceptions are written with it (load flag 0x10000).
    void SaveEventIn(CDbTransaction& tr, CEventObj& event, const COleDateTime& occurrence, BOOL occurrenceFlag,
                     DWORD fieldMask, DWORD changeFlags);
    // Inserts the event with its categories, attachments, links and reminder; a recurring event brings
    // its stored exceptions when it carries load flag 0x10000 or comes through the item writer (change
    // flag 0x20000). 0x800405C3 for an event without users (unless shared with all).
    void InsertEventIn(CDbTransaction& tr, CEventObj& event, DWORD fieldMask, DWORD changeFlags);
    // Updates the stored event under its lock: exceptions removed or rewritten as the words and load
    // flags say, the series row (unless field mask 0x1), categories, attachments, links and reminder.
    // 0x800405C3 for an event without users, before anything is written; the lock's refusals.
    void UpdateEventIn(CDbTransaction& tr, CEventObj& event, DWORD fieldMask, DWORD changeFlags);
    // Stores the occurrence's exception (which the caller has made) under a lock of that occurrence
    // alone; the reminder is reset when the change touches it, unless it is snoozed for another
    // occurrence. 0x80040552 when the event holds no exception of the occurrence.
    void SaveOccurrenceIn(CDbTransaction& tr, CEventObj& event, const COleDateTime& occurrence, DWORD fieldMask,
                          DWORD changeFlags);
    // Returns the occurrence to the series: its stored exception goes, in the database and in the event.
    void RestoreOccurrenceIn(CDbTransaction& tr, CEventObj& event, const COleDateTime& occurrence, DWORD fieldMask,
                             DWORD changeFlags);
    // Writes every stored exception of a new event, in list order.
    void InsertExceptionsIn(CDbTransaction& tr, CEventObj& event, DWORD fieldMask, DWORD changeFlags);
    // Stores the reminder state of an event or task after the user snoozed or dismissed it, when the
    // item was loaded for the connection's user (case ignored); otherwise nothing is written. Other
    // kinds are logged (0x80040554) and still give 0. A memory exception gives 0x80040559.
    HRESULT SaveReminderState(CBaseObj& item);
    void SaveReminderStateIn(CDbTransaction& tr, CBaseObj& item);

    // ---- Deleting events ----

    // Deletes the event: from the occurrence on (fromThisOn), only the occurrence (oneOccurrence), for
    // good (forGood), or else into the deleted items. A delete that would leave no occurrence moves the
    // whole event into the deleted items. The top-level form passes failures of the removal through at
    // once; a memory exception gives 0x80040559.
    HRESULT DeleteEvent(CEventObj& event, const COleDateTime& occurrence, BOOL oneOccurrence, BOOL fromThisOn,
                        BOOL forGood);
    void DeleteEventIn(CDbTransaction& tr, CEventObj& event, const COleDateTime& occurrence, BOOL oneOccurrence,
                       BOOL fromThisOn, BOOL forGood, BOOL passThrough);
    // Stores the occurrence as deleted; 0x80040552 when the event cannot mark it.
    void DeleteEventOccurrenceIn(CDbTransaction& tr, CEventObj& event, const COleDateTime& occurrence);
    // Ends the series on the day before the occurrence and drops its changed exceptions.
    void DeleteEventFromDateIn(CDbTransaction& tr, CEventObj& event, const COleDateTime& occurrence);

    // ---- The in-transaction writers of undo and redo ----

    // Each stores or removes one item in the caller's open write transaction and throws CDbStatus* on
    // failure, so that one step of the undo list runs as a single transaction. They are the saves' and
    // deletes' own in-transaction forms under the names the undo code uses.
    void StoreEventIn(CDbTransaction& tr, CEventObj& event, const COleDateTime& occurrence, BOOL occurrenceFlag,
                      DWORD fieldMask, DWORD changeFlags)
    {
        SaveEventIn(tr, event, occurrence, occurrenceFlag, fieldMask, changeFlags);
    }
    void StoreContactIn(CDbTransaction& tr, CContactObj& contact, DWORD fieldMask, DWORD changeFlags)
    {
        SaveContactIn(tr, contact, fieldMask, changeFlags);
    }
    void StoreNoteIn(CDbTransaction& tr, CNoteObj& note, DWORD fieldMask, DWORD changeFlags)
    {
        SaveNoteIn(tr, note, fieldMask, changeFlags);
    }
    void StoreTaskIn(CDbTransaction& tr, CTaskObj& task, DWORD fieldMask, DWORD changeFlags)
    {
        SaveTaskIn(tr, task, fieldMask, changeFlags);
    }
    // Removes the item for good under its lock (the callers mark the object deleted and gone).
    void RemoveItemIn(CDbTransaction& tr, int uid, int kind) { PurgeItemIn(tr, uid, kind, TRUE); }

protected:
    DWORD m_rights = 0;
    bool m_deferStatistics = false;
    bool m_statisticsPending = false;
    CArray<CDbUserObj> m_users;
    CDbUserGroupStorage m_userGroups;
    CryptKey m_cryptKey;

private:
    // The families of operations (CDbEventFamily.h ...) the session's face delegates to share its
    // save steps and rules.
    friend class CDbEventFamily;
    friend class CDbTaskFamily;
    friend class CDbContactFamily;
    friend class CDbNoteFamily;
    friend class CDbFolderFamily;
    friend class CDbCategoryFamily;
    friend class CDbEnumFamily;

    DbNotificationState& NotificationState();
    HWND NotifyWindow() const;
    IDbNotificationView* ActiveView() const;

    // Registers the key holder for the attaching thread, before every attachment of the main
    // connection, so an encrypted database finds its key.
    void RegisterKeyForAttaching();
    // Connect's steps.
    HRESULT QueryServer(const ConnectionParams& params, HRESULT* lastError, BOOL interactive, CString& serverVersion,
                        CString& clientVersion);
    // Attaches the main connection; on success params become the session's.
    HRESULT AttachMain(const ConnectionParams& params, HRESULT* lastError, BOOL interactive);
    HRESULT CheckOpenedDatabaseVersion();
    void ChooseEventConnection();
    void RebuildUsers();
    // Reconnect's copy of the detached database file.
    void MakeProtectedCopy(const CString& password, const CString& copyPath);
    bool IsMultiUserConnection() const;

    // The integrity check's test of the database's creator against the connecting user.
    HRESULT CheckCreator(const CString& creator);
    // The start of every save dispatch: an item without a current user is refused (0x80040501, silent),
    // and both change words 0 become the kind's defaults.
    void PrepareSaveWords(const CBaseObj& item, DWORD& fieldMask, DWORD& changeFlags);
    // A new item that already carries attachments or links (a copy of another) stores copies of them:
    // the lists are prepared for it (attachments duplicated for the same kind with duplicate, else
    // copied) and the change flags get the bits that make the save write them.
    static void PrepareNewItemCopies(CBaseObj& item, bool duplicate, DWORD& changeFlags);
    // The attachment and linked-item steps of a save of the item, with the save's change words.
    ItemSaveSteps AttachmentAndLinkSteps(CBaseObj& item);
    // A delete of a whole item: for good (PurgeItemIn, then marked deleted and removed) or into the
    // deleted items.
    void DeleteItemIn(CDbTransaction& tr, int deletedFolderUid, CBaseObj& item, BOOL forGood, BOOL passThrough);
    // SaveAttachmentFile's steps in its transaction; a result other than 0 is not committed.
    HRESULT WriteAttachmentFileIn(CDbTransaction& tr, CAttachmentInfoOpenFile& record);
    // ReadNotifications: whether a row of this channel may act.
    bool RowMayAct(int kind, bool ownChannel, int skip, bool isPublic) const;

    IDbSessionHost* m_host = nullptr;
    CDbTransaction* m_joined = nullptr;
    DbNotificationState m_ownNotificationState; // used without a host
    ConnectionParams m_connection;              // what the session attached with; empty while disconnected
};

// The callback the client library calls when a registered event fires (on its own thread); connection
// is the manager's main connection. Copies the update, requeues the request and posts the change
// message to the connection's target window.
QRVN_DBMAN_EXPORT void DatabaseEventCallback(void* connection, unsigned short length, const unsigned char* updated);

// The temporary file name Reconnect encrypts into: copyPath with its last character replaced by 'a'
// when it is a digit, else by '0'.
QRVN_DBMAN_EXPORT CString MakeReconnectTempPath(const CString& copyPath);

// Copies a file into target, created (or truncated) readable and writable by its owner only, whatever
// its permissions were: the plain database must not become readable to others on its way into the
// protected container. False, with errno set, on failure.
QRVN_DBMAN_EXPORT bool CopyFileOwnerOnly(const CString& source, const CString& target);

// Whether an engine status vector names the operating system's "file not found" (an open of a missing
// database file).
QRVN_DBMAN_EXPORT bool StatusSaysFileNotFound(const DbStatusWord* vector);
