// CDbManagerSync: the synchronization library's database manager, alive for one run. It registers the
// database key, attaches a session of its own beside the program's (same user and password, role
// STANDARD, connection character set UTF8), checks the schema version, marks the session as the
// synchronization session (S_S_MODE 1), and writes the run's result with what the run changed.
// Changes it writes carry the modifier "#" + user name, so the program shows them as synchronized.
//
// The three change flags only ever go from 0 to 1; SaveSyncResult hands them to the database.
#pragma once

#include "db/CryptKey.h"
#include "dbman/CDbManagerBase.h"
#include "items/IDbUserDirectory.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "platform/dates/COleDateTime.h"
#include "procs/CDbUserObj.h"
#include "procs/CDbUserGroupObj.h"
#include "procs/CDbUserGroupStorage.h"
#include "sync/LibraryExport.h"

#include <cstdint>
#include <functional>
#include <vector>

class CCategoryObj;
class CContactObj;
class CTaskObj;

namespace syncdb {
// The schema version this library works with (4.0.0.19).
constexpr DWORD kSchemaVersion = 0x04000013;
constexpr HRESULT kKeyNotMade = HRESULT(0x8000FFFF);
// Result devices of S_U_RESULT / S_G_RESULT.
constexpr int kGoogleDevice = 1;
constexpr int kInternetCalendarDevice = 2;
} // namespace syncdb

// What SaveSyncResult records of a run.
struct QRVN_SYNC_EXPORT SyncResultRecord {
    int deviceType = 0;
    HRESULT result = 0;
    int kind = 0;        // 2: an internet-calendar run
    int mode = 0;        // 1 manual, 2 fast
    int localChanges = 0;
    FILETIME time{0, 0}; // local time of the run
};

class QRVN_SYNC_EXPORT CDbManagerSync : public CDbManagerBase, public IDbUserDirectory {
public:
    CDbManagerSync(const CString& user, int currentFolder);
    ~CDbManagerSync() override;

    // Makes the key of the database password (empty: no key) and registers it for the calling thread's
    // attachments. kKeyNotMade when a non-empty password gives no key, else the registration's status.
    HRESULT SetCryptKey(const CString& password);

    HRESULT Connect(const CString& server, const CString& file, const CString& user, const CString& password,
                    const CString& role, const CString& characterSet, int unused, HRESULT* lastError,
                    BOOL interactive) override;
    HRESULT Disconnect(BOOL logIt) override;
    HRESULT CheckIntegrity(DWORD* decodedVersion) override;
    void CheckDatabaseVersion(const CString&, const CString&, const FILETIME&, DWORD*) override {}
    bool IsAdministrator() override { return true; }
    bool IsReadOnly() override { return false; }
    HRESULT ProcessNotifications(int) override { return 0; }
    const CDbUserObj* FindUser(const CString&) const override { return nullptr; }

    // A new item takes the current folder, a current user and an owner, and its owner joins its users
    // (unless shared with all); a stored item whose owner (or current user) is not among its users is
    // refused: 0x80040501 thrown. Writes nothing (CDbManagerSyncEvents.cpp).
    HRESULT PrepareItemForSave(CBaseObj& item, int fieldMask, int changeFlags) override;
    // The inserts of contacts, notes and tasks do nothing and answer 0: this manager's runs write
    // contacts and tasks through SaveSyncItem, and no run of it writes notes.
    HRESULT InsertContact(CDbTransaction*, CContactObj*) override { return 0; }
    // In the caller's transaction, under the modifier "#" + user: a new event is stored whole with its
    // exceptions, categories and reminder; a stored one gets the occurrence's exception. Throws
    // CDbStatus* on failure (0x800405C3 for a new event without users).
    HRESULT UpdateEvent(CDbTransaction* tr, CEventObj* event, const COleDateTime* occurrence) override;
    HRESULT InsertNote(CDbTransaction*, CNoteObj*) override { return 0; }
    HRESULT InsertTask(CDbTransaction*, CTaskObj*) override { return 0; }
    // The category save of the base; the run then reports changed categories.
    void SaveCategoryIn(CDbTransaction& tr, CCategoryObj& category, int secondId) override;

    // The session's user may change an item he is the current user or the owner of.
    bool IsItemUserAllowed(const CBaseObj& item) const override;

    // IDbUserDirectory: the session's user; the library keeps no user records.
    CString GetSessionUserName() const override { return GetConnection().GetUser(); }
    bool FindUserLevels(const CString&, DbUserLevels&) const override { return false; }

    // Removes an item for good under its lock (I_LOCK, X_ITEM, D_LOCK) in the caller's transaction. A lock
    // that cannot be taken is thrown; an X_ITEM the database refuses is logged and returned, so the caller
    // keeps the item's binding instead of taking the item as gone.
    HRESULT DeleteItem(CDbTransaction* tr, int uid, int kind);

    // S_S_MODE 1 in a write transaction of its own.
    HRESULT SetSyncMode();
    // The user's last result of the device type and its two times (local; zero when none).
    HRESULT GetSyncResult(int deviceType, int& result, FILETIME& lastSync, FILETIME& lastSyncLocal);
    // S_U_RESULT with the record and FlagsOf(record).
    HRESULT SaveSyncResult(const SyncResultRecord& record);
    // FLAGS_MODIFIED of a record: 0x1 local changes, 0x1000 field descriptions, 0x10000 categories,
    // 0x100000 folders, 0x1000000 mode 1, 0x2000000 mode 2, 0x10000000 kind 2.
    int64_t FlagsOf(const SyncResultRecord& record) const;

    const CString& GetSyncUserName() const { return m_user; }
    const CString& GetSyncModifierName() const { return m_modifier; }
    int GetCurrentFolder() const { return m_currentFolder; }
    void SetCurrentFolder(int folder) { m_currentFolder = folder; }

    int GetFoldersChanged() const { return m_foldersChanged; }
    int GetCategoriesChanged() const { return m_categoriesChanged; }
    int GetFieldsChanged() const { return m_fieldsChanged; }
    void SetFoldersChanged() { m_foldersChanged = 1; }
    void SetCategoriesChanged() { m_categoriesChanged = 1; }
    void SetFieldsChanged() { m_fieldsChanged = 1; }

    // ---- What the engine's database side uses ----
    // The library's own connection, for statements run in a transaction of the session (RunDbTransaction
    // over GetConnection(): a body that answers a code other than 0 rolls back and answers it).
    CDbDataBase* GetSyncDb() { return &GetConnection(); }
    // Writes a synchronized event (3), contact (4) or task (6) in the caller's transaction under the
    // modifier "#" + user: a new item is inserted, a stored one updated under its lock (contacts and
    // tasks refused with 0x800405C5 when stored later than loaded). A refusal is answered as its code
    // (0x80040603 no permission, 0x14000159 duplicate GUID, 0x800405B2 locked elsewhere, 0x800405C0/C1
    // removed, 0x80040501 not a user of it, 0x800405C3 a new event without users) and leaves no lock.
    HRESULT SaveSyncItem(CDbTransaction& tr, int kind, CBaseObj& item);
    // IU_MCATEGORY in a write transaction of its own.
    HRESULT SaveMasterCategory(CCategoryObj& category);

    // Server reads, notifications, permissions, user groups and rights (CDbManagerSyncAdmin.cpp). Each
    // runs in a transaction of its own (read-only, or writing for SaveGroup and DeleteGroup) and answers 0
    // or the failure's code (logged): a status's code, 0x8007000E for memory, 0x80040559 for anything else.
    // The schema version this build works with, which the stored version must have.
    static DWORD GetRequiredDatabaseVersion() { return syncdb::kSchemaVersion; }
    // A 32-bit registry value (text value) of the server's computer, or the default when it cannot be
    // read: root 0 classes, 1 current user, 3 users, any other the local machine.
    HRESULT ReadServerNumber(int root, const CString& keyPath, const CString& valueName, int defaultValue,
                             int& number);
    HRESULT ReadServerText(int root, const CString& keyPath, const CString& valueName, const CString& defaultText,
                           CString& text);
    // A file of the server's computer (environment references expanded by the server); 1 when the server
    // gives no data, the buffer then untouched.
    HRESULT ReadServerFile(const CString& fileName, std::vector<BYTE>& data);
    HRESULT GetLastNotificationNumber(int& number);
    // 1 when the user may synchronize with the device type, else 0.
    HRESULT GetSyncPermission(const CString& user, int deviceType, int& access);
    // Not available in this build: 0x80040554.
    HRESULT ReadDeviceCounters(int first, int second);
    HRESULT DeleteGroup(int groupId);
    HRESULT EnumGroups(CDbUserGroupStorage& groups);
    // Reads the group of group.m_id with its members.
    HRESULT GetGroup(CDbUserGroupObj& group);
    // The stored everyone-group only gets the current user's visibility; any other group is written with
    // its members (owner: the session's user when empty) and gets its stored id and time. 0x800405C6
    // when the name is taken; nothing is committed then.
    HRESULT SaveGroup(CDbUserGroupObj& group);
    HRESULT EnumUserRights(std::vector<CDbUserObj>& users);

    // The change words of a kind's save: the field mask, and the change flags of an update and of an insert.
    struct SaveWords {
        DWORD fieldMask;
        DWORD updateFlags;
        DWORD insertFlags;
    };

private:
    HRESULT CheckVersion();
    // ---- The kinds' writers (CDbManagerSyncItems.cpp, events CDbManagerSyncEvents.cpp): in the caller's
    // transaction, thrown on failure; locked tells whether the item's lock row is held, so a failure can
    // release it. An event is written whole: its row, categories, reminder and stored exceptions.
    void SaveEventIn(CDbTransaction& tr, CEventObj& event, bool& locked);
    // The event's steps in the base's save of an item: its row (an update first drops the stored
    // exceptions), its reminder, then every stored exception again. An update's lock takes the event
    // whatever its stored time.
    void SetEventSaveSteps(ItemSaveSteps& steps, CEventObj& event, bool insert);
    // Every stored exception of a series, changed or deleted, in list order.
    void WriteEventExceptions(CDbTransaction& tr, CEventObj& event);
    // Contacts and tasks go through the base's save of an item (InsertItemIn, UpdateItemIn) too, the
    // contacts with the contact family's rows; the base's lock refuses a contact or task stored later
    // than loaded.
    void SaveContactIn(CDbTransaction& tr, CContactObj& contact, bool& locked);
    void SaveTaskIn(CDbTransaction& tr, CTaskObj& task, bool& locked);
    // The steps every save of this manager starts from: items in the deleted items are updated too, and
    // the rows carry the modifier "#" + user.
    ItemSaveSteps SyncSaveSteps() const;
    // An insert or an update (under the item's lock) with the kind's words around the steps.
    void SaveItemIn(CDbTransaction& tr, CBaseObj& item, const SaveWords& words, ItemSaveSteps& steps, bool& locked);
    void LockForUpdate(CDbTransaction& tr, CBaseObj& item, bool checkModified, bool& locked);
    void ReleaseItemLock(CDbTransaction& tr, int uid);

    int m_foldersChanged = 0;
    int m_categoriesChanged = 0;
    int m_fieldsChanged = 0;
    int m_currentFolder = 0;
    CString m_user;
    CString m_modifier;
    CryptKey m_key;
};
