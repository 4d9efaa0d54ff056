// CDbManagerBase: the base of the database managers (the program's CDbManager and the
// synchronization module's). It owns the main connection of a session, the signed-on user's
// notification options, the database creator's name and the database path, and a set of small
// operations that each run one statement or a few in a transaction of their own.
//
// Every such operation is a transaction wrapper: start the transaction on the main connection, run
// the statement functions (which throw CDbStatus* on failure), commit, return 0. A failure returns
// its code: a CDbStatus* its GetCode, a memory exception 0x8007000E, anything else 0x80040559, each
// logged with the operation's position; the transaction rolls back in its destructor.
//
// The connection operations are virtual and implemented by the derived managers; the base gives
// "Function not implemented." (0x80040554).
//
// The managers live in their own library (src/dbman), above the stored-procedure layer (src/procs) and the
// schema tools (src/dbtools) whose functions their operations call; CDbManager belongs here too.
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbTransaction.h"
#include "db/DbOperationBoundary.h"
#include "dbman/IItemWriter.h"
#include "dbman/LibraryExport.h"
#include "platform/base/PlatformTypes.h"
#include "procs/CDbUserObj.h"
#include "platform/dates/COleDateTime.h"
#include "platform/base/CStringT.h"

#include <functional>

class CBaseObj;
class CCategoryMan;
class CCategoryObj;
class CContactObj;
class CCustomColumnMan;
class CDbTreeFolderElem;
class CEventObj;
class CNoteObj;
class CTaskObj;

// The notification options: bits 0-7 the days other users' notifications are kept (kept within
// 1..30 wherever used), bit 9 purge public notifications too, bit 10 purge other users' too.
constexpr DWORD kNotifyOptionsInitial = 0x00000D1E;
// What the options become when the user's settings row has no value.
constexpr DWORD kNotifyOptionsWithoutSetting = 0x00004D1E;
constexpr DWORD kNotifyDaysMask = 0x000000FF;
constexpr DWORD kNotifyPurgePublic = 0x00000200;
constexpr DWORD kNotifyPurgeOthers = 0x00000400;
constexpr int kNotifyMaxDays = 30;

// The rights bits of a signed-on user.
constexpr DWORD kDbRightsAdministrator = 0x200;
constexpr DWORD kDbRightsReadOnly = 0x10;

// How the notification options purge: days within 1..30 and the two switches.
struct QRVN_DBMAN_EXPORT NotificationPurgeRule {
    int days = kNotifyMaxDays;
    bool includePublic = false;
    bool includeOthers = false;
};
QRVN_DBMAN_EXPORT NotificationPurgeRule GetNotificationPurgeRule(DWORD options);

// The rights rules of the derived managers: an administrator has 0x200, or is the engine's own
// administrator "SYSDBA" (exact case); read-only is 0x10.
QRVN_DBMAN_EXPORT bool IsAdministratorRights(DWORD rights, const CString& userName);
QRVN_DBMAN_EXPORT bool IsReadOnlyRights(DWORD rights);

// Load flags the saves read and write besides those of ItemFlags.h.
namespace itemsaveflag {
// The stored modification time changed during this save (a step wrote it) and must be read back.
constexpr DWORD kReadBackModified = 0x00100000;
} // namespace itemsaveflag

// The kind-specific steps of an item save (the save families give each kind's): the kind's insert or
// update procedure (an insert's writes the new uid into the item), its own child rows, and the
// attachment and linked-item writers. A step left empty is skipped. Every step runs in the save's
// transaction with the save's change words (the kind's defaults when both were 0) and throws
// CDbStatus* on failure.
using ItemSaveStep = std::function<void(CDbTransaction& tr, DWORD fieldMask, DWORD changeFlags)>;
struct QRVN_DBMAN_EXPORT ItemSaveSteps {
    // An update may lock an item that is in the deleted items (the lock refuses it otherwise).
    bool acceptDeleted = false;
    // An update's lock refuses an item stored later than the copy was loaded; a save whose data wins
    // whatever was stored meanwhile (the synchronization's events: Google's version) turns it off.
    bool lockChecksModified = true;
    // The rows carry this name as their modifier (the procedures' parameter); null: the connection's
    // user. The synchronization marks its changes so ("#" + user).
    const CString* modifier = nullptr;
    ItemSaveStep writeItem;
    ItemSaveStep writeChildRows;
    ItemSaveStep writeAttachments;
    ItemSaveStep writeLinkedItems;
    // The item's reminder: on insert after the category links, on update after the allowed flag.
    ItemSaveStep writeReminder;
    // The insert's writeItem leaves the stored modification time in the item: an insert that writes
    // nothing after it that could stamp the item again (child rows, attachments, linked items) need
    // not read it back.
    bool writeItemGivesModified = false;
};

class CImportChangeLog;

// The item writer (IItemWriter) is the derived manager's.
class QRVN_DBMAN_EXPORT CDbManagerBase : public IItemWriter {
public:
    CDbManagerBase();
    CDbManagerBase(const CDbManagerBase&) = delete;
    CDbManagerBase& operator=(const CDbManagerBase&) = delete;

    // Detaches the main connection when it is still attached.
    virtual ~CDbManagerBase();

    // The session: connect (role, character set; unused is not read; lastError receives the last
    // failure; interactive allows message boxes), reconnect after a lost connection (optionally
    // leaving a protected copy at copyPath while detached), disconnect.
    virtual HRESULT Connect(const CString& server, const CString& file, const CString& user, const CString& password,
                            const CString& role, const CString& characterSet, int unused, HRESULT* lastError,
                            BOOL interactive);
    virtual HRESULT Reconnect(BOOL logIt, BOOL detachFirst, const CString& password, const CString& copyPath);
    virtual HRESULT Disconnect(BOOL logIt);
    // The integrity check of a connection; decodedVersion receives the identity record's version.
    virtual HRESULT CheckIntegrity(DWORD* decodedVersion);
    // The version check of the identity record; throws CDbStatus* on failure. Nothing in the base.
    virtual void CheckDatabaseVersion(const CString& creator, const CString& info, const FILETIME& created,
                                      DWORD* decodedVersion);
    virtual bool IsAdministrator() { return true; }
    virtual bool IsReadOnly() { return false; }
    virtual void SetConnected(int connected) { m_connected = connected; }
    // The user name the main connection attached with.
    virtual CString GetUserName() const { return m_db.GetUser(); }
    // Reads other users' notifications; nothing in the base.
    virtual HRESULT ProcessNotifications(int flags) { return 0; }
    // The user record of exactly this name (case-sensitive); none in the base.
    virtual const CDbUserObj* FindUser(const CString& userName) const { return nullptr; }

    void SetDatabasePath(const CString& path) { m_databasePath = path; }
    const CString& GetDatabasePath() const { return m_databasePath; }

    // Starts a transaction on the main connection with a parameter block (the print-data readers use
    // it); the status is checked and logged. 0 or the code.
    HRESULT StartTransaction(CDbTransaction& tr, unsigned short blockLength, const char* block);
    // The server's clock in local time (G_TIMESTAMP), read-only transaction.
    HRESULT GetServerTime(COleDateTime& serverTime);
    // The count G_DBSTAT gives (its text goes to the log), read-only transaction.
    HRESULT ReadDatabaseStatistics(int& count);
    // The schema version of the database (G_VERSION), read only while no other session has it open:
    // when the attachment list (DbListAttachments: the administrator's attachments count as one) holds
    // more than one, QRVN_E_DB_IN_USE. The engine's own task on the file (encrypting or decrypting it after
    // another connection asked for it), whose thread is listed as an attachment, is waited for first, up
    // to 30 s. A session of a shared database passes refuseOtherUsers false: there the
    // other users' attachments are expected (they are still listed in the log). version is 0 unless it
    // was read. The header statistics are asked on the way unless logHeader is false (their lines go
    // to the log; a failure there is logged and ignored). Read-only transaction.
    HRESULT ReadDatabaseVersion(DWORD& version, bool refuseOtherUsers = true, bool logHeader = true);
    // The header statistics of the database file, read through the service manager, to the log: they
    // show the state of the file (its shutdown mode among them). A failure is logged and ignored.
    void LogHeaderStatistics();
    // The sign-on record that tells the user's other programs who connected: a log row (kind 2000) and
    // a notification to the user himself (kind 1000), both with action 'L', the low 32 bits of the tick
    // count as their number and the computer's name as their text (none when the name cannot be read).
    // Both notification numbers then become the newest notification's. Write transaction.
    HRESULT WriteSignOnRecord();
    // Refills the category manager with the categories the user sees (E_MCATEGORIES).
    HRESULT LoadCategories(CCategoryMan& categories, const CString& user);
    // Numbers the categories of the item kind alphabetically (ST_MCATEGORIES), write transaction.
    HRESULT SortCategories(int itemKind);
    // Refills the custom field descriptions (E_FIELDDESC).
    HRESULT LoadCustomFieldDescriptions(CCustomColumnMan& columns);
    // In the caller's transaction: creates the element's folder under the parent (I_FOLDER; a taken name
    // is numbered, the element gets the final name and the new uid), then stores the signed-on user's
    // settings of it (IU_FOLDERU). Throws CDbStatus*.
    void CreateFolderWithSettings(CDbTransaction* tr, int parentUid, CDbTreeFolderElem& folder);
    // In the caller's transaction: stores one category (insert when it has no uid) under its lock;
    // secondId is passed on to the procedure. Throws CDbStatus*. A manager that reports category
    // changes to its caller extends it.
    virtual void SaveCategoryIn(CDbTransaction& tr, CCategoryObj& category, int secondId);
    // In the caller's transaction: deletes the notifications older than the server's time less the
    // whole days (D_NOTIFICATIONSPAST; the cut-off is bound as it is, in local time), public ones and
    // other users' as the switches say; count receives the procedure's NUM. Throws CDbStatus*.
    void PurgeNotifications(CDbTransaction* tr, int days, bool includePublic, bool includeOthers, int& count);

    // ---- The save of an item, whichever manager writes it (CDbManagerBaseItems.cpp) ----
    // The bodies of an insert and an update of an item (contacts, notes, events, tasks) around the
    // kind's steps, in the caller's transaction; both change words 0 take the kind's defaults. The item
    // is prepared by PrepareItemForSave and takes the allowed flag of IsItemUserAllowed; an update holds
    // the item's lock (I_LOCK, refused for an item stored later than the copy) until its end (D_LOCK).
    // Throw CDbStatus* on failure (the lock conflicts of an update: 0x800405B2, 0x800405C0,
    // 0x800405C1, 0x800405C5).
    void InsertItemIn(CDbTransaction& tr, CBaseObj& item, DWORD fieldMask, DWORD changeFlags,
                      const ItemSaveSteps& steps);
    void UpdateItemIn(CDbTransaction& tr, CBaseObj& item, DWORD fieldMask, DWORD changeFlags,
                      const ItemSaveSteps& steps);
    // The change-log row of a save (I_LOG2); an insert while an import's log gathers them
    // (CImportChangeLog) is counted for its folder instead.
    void WriteChangeLog(CDbTransaction& tr, const CBaseObj& item, char action, const CString& name);
    // The import's log of the inserts (CImportChangeLog sets and clears it); null otherwise.
    CImportChangeLog* m_importChangeLog = nullptr;
    // Whether the item's current user may change what this session writes (the item's load flag
    // itemload::kUserAllowed). The base: the current user is the connection's user.
    virtual bool IsItemUserAllowed(const CBaseObj& item) const;
    // Both change words 0 become the kind's defaults (GetDefaultChangeWords).
    static void ApplyDefaultChangeWords(int kind, DWORD& fieldMask, DWORD& changeFlags);

    // The highest notification number read for the user's own event name and for the second one; the
    // sign-on record sets both to the newest number, so only later changes are read.
    int m_ownLastNumber = 0;
    int m_secondLastNumber = 0;

    DWORD m_notifyOptions = kNotifyOptionsInitial;
    int m_connected = 0;
    CString m_ownerName;    // the database's creator, as the version check found it
    CString m_databasePath; // the configured local path of the database file

    // The main connection, for the statement functions of the layers above that run in a transaction
    // of the session (imports, exports, the synchronization's runs) and for its state (attached,
    // events enabled, the parameters of the last attach).
    CDbDataBase& GetConnection() { return m_db; }
    const CDbDataBase& GetConnection() const { return m_db; }

protected:
    // The owner and user rules every manager applies before an item is written. A new item takes the
    // connection's user as current user and owner where it names none, and its owner joins its users; a
    // stored item must name its owner (or, without one, its current user) among its users, else refusal
    // is thrown with that name; after a change that makes the owner take over (change flags 0x8 or
    // 0x40), an item whose current user is none of its users is handled for its owner. Items shared
    // with all users (sharing 3) keep their user lists as they are.
    void ApplyItemUserRules(CBaseObj& item, int changeFlags, HRESULT refusal);
    // The sign-on record with the computer name given (empty: no text).
    HRESULT WriteSignOnRecordAs(const CString& computerName);
    // Waits, a bounded time, until the engine has done encrypting or decrypting (DbIsEngineCrypting).
    void WaitForEngineTasks();
    // Sets or clears the item's itemload::kUserAllowed as IsItemUserAllowed answers.
    void TakeAllowedFlag(CBaseObj& item) const;

private:
    // Reached by the derived managers and everything above through GetConnection().
    CDbDataBase m_db;
};
