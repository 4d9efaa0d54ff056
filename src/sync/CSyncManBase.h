// CSyncManBase: the engine of one synchronization session of one item kind of one synchronized folder:
// the local database side (side 1) against a remote side (side 2). It owns both storages and every
// record either side reads, runs the session's steps in order (Run), leaves the pairing and the kind's
// decisions to the kind's manager, and writes the session's trace into the calling thread's sync log.
//
// Everything runs on the caller's thread; the only signal from outside is the module's stop event,
// tested without waiting between the steps. Records are looked up by their remote id through hash
// maps that follow the lists, so pairing stays linear in the number of records.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "platform/dates/COleDateTime.h"
#include "sync/CSyncObj.h"
#include "sync/LibraryExport.h"

#include <string>
#include <unordered_map>
#include <vector>

class CCategoryMan;
class CCategoryObj;
class CCustomColumnMan;
class CDbDataBase;
class CDbTransaction;
class CSyncManBase;
class CSyncStorageBase;
class CSyncStorageDatabase;

namespace syncman {
constexpr HRESULT kOutOfMemory = 14;
// CompareItems: the two items are equal.
constexpr int kItemsEqual = 7;
// Conflict policies.
constexpr int kGoogleWins = 2;
constexpr int kLaterWins = 3;
// Directions.
constexpr int kTwoWay = 0;
constexpr int kToGoogle = 1;
constexpr int kFromGoogle = 2;
// Result codes a test of the session counts as harmless.
QRVN_SYNC_EXPORT bool IsBenign(HRESULT code);
} // namespace syncman

// Minutes of a span for the log: half a second away from zero, then truncated.
QRVN_SYNC_EXPORT int SyncSpanMinutes(const COleDateTimeSpan& span);

// One side's change counts of a session.
struct QRVN_SYNC_EXPORT CSyncCounters {
    CSyncCounters(CSyncManBase* manager_, int kind_) : manager(manager_), kind(kind_) {}
    CSyncManBase* manager = nullptr;
    int kind = 0;
    int reserved[4] = {0, 0, 0, 0}; // the first: the side's applied flag, the kinds' own use
    int unsent = 0;
    int added = 0;
    int updated = 0;
    int deleted = 0;
    int updatedOther = 0;
    int warnings = 0;
    int failed = 0;
    int spare = 0;
};

class QRVN_SYNC_EXPORT CSyncManBase {
public:
    // Takes ownership of both storages.
    CSyncManBase(HWND parentWindow, CSyncStorageDatabase* databaseStorage, CSyncStorageBase* googleStorage,
                 CCategoryMan* categories, CCustomColumnMan* customFields);
    virtual ~CSyncManBase();
    CSyncManBase(const CSyncManBase&) = delete;
    CSyncManBase& operator=(const CSyncManBase&) = delete;

    virtual void ClearRecords();
    // Empties the remote list alone (the re-read of the remote side replaces it).
    void ClearRemoteRecords();
    // The session; RunSession wraps it for the worker.
    virtual HRESULT Run();
    virtual HRESULT LoadSettings();
    virtual HRESULT BeginSession(int connect);
    virtual HRESULT SyncKindExtras();
    virtual HRESULT PrepareRemoteStorage();
    virtual HRESULT SyncContacts(CSyncCounters& local, CSyncCounters& remote);
    virtual HRESULT ResyncContacts(CSyncCounters& local, CSyncCounters& remote);
    virtual HRESULT SyncEvents(CSyncCounters& local, CSyncCounters& remote);
    virtual HRESULT ResyncEvents(CSyncCounters& local, CSyncCounters& remote);
    virtual HRESULT SyncTasks(CSyncCounters& local, CSyncCounters& remote);
    virtual HRESULT ResyncTasks(CSyncCounters& local, CSyncCounters& remote);
    // The per-record hand-offs of the database side's reader.
    virtual HRESULT SyncRecordTwoWay(CDbDataBase* db, CDbTransaction* tr, const CString& user, int kind,
                                     CSyncObj& record);
    virtual HRESULT SyncRecordOneWayFromGoogle(CDbDataBase* db, CDbTransaction* tr, const CString& user, int kind,
                                               CSyncObj& record);
    virtual HRESULT ResyncRecord(CDbDataBase* db, CDbTransaction* tr, const CString& user, int kind,
                                 CSyncObj& record);
    virtual HRESULT ResyncRecordOneWay(CDbDataBase* db, CDbTransaction* tr, const CString& user, int kind,
                                       CSyncObj& record);
    virtual HRESULT LoadSyncInfo(int kind);
    virtual HRESULT SaveAccountData(int kind);
    virtual HRESULT EndSession();
    virtual HRESULT PrepareKind(int kind);
    virtual HRESULT CheckForChanges(int kind);
    virtual HRESULT ReadModifiedDatabaseRecords(int kind);
    virtual HRESULT ReadModifiedGoogleRecords(int kind);
    virtual HRESULT ApplyDatabaseChanges(CSyncCounters& counters);
    virtual HRESULT ApplyGoogleChanges(CSyncCounters& counters);
    // Appends a record of the remote side (the list owns it).
    virtual HRESULT AddRecord(CSyncObj* record);
    // Whether the local record's stored synchronization data must be written.
    virtual int UpdateRecordState(CSyncObj* local, CSyncObj* remote);
    // Sets localState from the record's item; false when the record leaves the session.
    virtual bool ClassifyRecord(CSyncObj& record);
    // The first record of localRecords / remoteRecords whose id is exactly the text; null for "".
    virtual CSyncObj* FindRecordById(const CString& id);
    virtual CSyncObj* FindSyncRecordById(const CString& id);
    virtual int CompareItems(CSyncObj& local, CSyncObj& remote);
    virtual HRESULT MergeRecord(CSyncObj& local, CSyncObj& remote);
    // Takes the remote record's data into the local item; 1 when the local item is to be written.
    virtual HRESULT MergeRemoteData(CSyncObj& local, CSyncObj& remote);
    virtual HRESULT BindRestRecords(int kind);
    virtual HRESULT SaveMasterCategory(CCategoryObj& category);
    virtual void LogSessionHeader(int kind);
    virtual void LogSessionSummary(CSyncCounters& local, CSyncCounters& remote);
    virtual void CountChangedRecords();

    // The record dumps of the sync log (SyncRecordDump.cpp).
    void LogReadRecord(int level, const CString& operation, const CSyncObj& record, BYTE action,
                       const char* sourceFile, int sourceLine);
    void LogRecordOperation(int level, const CString& operation, const CSyncObj& record, BYTE action,
                            const char* sourceFile, int sourceLine);

    HRESULT RunSession();
    FILETIME GetSyncTime(int side) const;
    void SetSyncTime(int side, const FILETIME& mark);
    void SetError(HRESULT code, const CString& text);
    void GetRemoteSyncToken(std::u16string& token) const;
    void GetRemoteSecondaryToken(std::u16string& token) const;
    void SetRemoteSyncToken(const std::u16string& token);
    void SetRemoteSecondaryToken(const std::u16string& token);
    bool IsFullSyncRequired() const { return fullSyncRequired != 0; }
    void SetFullSyncRequired(int flag) { fullSyncRequired = flag; }
    int GetContactsFullLoad() const { return contactsFullLoad; }
    void SetContactsFullLoad(int flag) { contactsFullLoad = flag; }
    int GetEventsFullLoad() const { return eventsFullLoad; }
    void SetEventsFullLoad(int flag) { eventsFullLoad = flag; }
    int GetTasksFullLoad() const { return tasksFullLoad; }
    void SetTasksFullLoad(int flag) { tasksFullLoad = flag; }
    // The kind's full-load flag (0 for another kind).
    int GetKindFullLoad(int forKind) const;
    void SetKindFullLoad(int forKind, int flag);
    // Brings the local record up to date with its matched remote record.
    void CopyRemoteState(CSyncObj& local, CSyncObj& remote, int merge);
    // How a pair is decided when the remote side changed: merged when only that side changed; 3 for
    // equal items; else by conflictPolicy (2 the remote side, 3 the later change, the local side on a
    // tie; any other value the local side). 0 means the local side wins.
    HRESULT DecideChangedPair(CSyncObj& local, CSyncObj& remote);
    // The re-read of the remote side after sending: each remote record through ResyncRecord(OneWay).
    HRESULT RunRecordPass(CDbDataBase* db, CDbTransaction* tr, const CString& user, int forKind);
    // Progress hooks of the storages and managers: nothing here; a caller that shows progress replaces them.
    virtual void ShowProgressText(const CString&) {}
    virtual void ShowProgressItem(const CString&) {}

    // The local record list: appended to only through AppendLocalRecord, so the id index follows it.
    void AppendLocalRecord(CSyncObj* record);
    // Re-enters a record whose id changed after it was appended.
    void ReindexRecord(CSyncObj& record, bool local);
    // Indexes both lists anew, after a side removed records from a list or changed ids in place.
    void RebuildRecordIndexes();
    CSyncStorageDatabase* GetDatabaseStorage() const { return databaseStorage; }
    CSyncStorageBase* GetGoogleStorage() const { return googleStorage; }
    CCategoryMan* GetCategories() const { return categories; }
    CCustomColumnMan* GetCustomFields() const { return customFields; }
    const std::vector<CSyncObj*>& LocalRecords() const { return localRecords; }
    const std::vector<CSyncObj*>& RemoteRecords() const { return remoteRecords; }
    HRESULT GetLastError() const { return lastError; }
    const CString& GetLastErrorText() const { return lastErrorText; }

    int kind = 0;
    HWND parentWindow = nullptr;
    int rangeMode = -1;
    int passFlags = 0;
    int direction = 0;
    int conflictPolicy = syncman::kLaterWins;
    int fullRun = 1;
    COleDateTime rangeStart{0.0};
    COleDateTime rangeEnd{0.0};
    int logDetail = 0;
    int storageFlags[4] = {1, 1, 0, 0};
    int kindStateFlags[2] = {0, 0};
    int sessionSucceeded = 1;
    int fullSyncRequired = 0;
    int contactsFullLoad = 0;
    int eventsFullLoad = 0;
    int tasksFullLoad = 0;
    // The folder's stored ETag and sync token (S_INFO), loaded and written back by the database side.
    CString folderEtag;
    CString folderSyncToken;

protected:
    // The records' list entry for the remote side (owned), indexed like the local one.
    void AppendRemoteRecord(CSyncObj* record);
    // Non-zero when the stop event is set: the code is replaced by QRVN_E_SYNC_STOPPED and logged.
    HRESULT CheckStop(HRESULT code, int sourceLine);
    CString ServiceName() const;
    void WriteFrame(const CString& middle);

    CSyncStorageDatabase* databaseStorage = nullptr;
    CSyncStorageBase* googleStorage = nullptr;
    CCategoryMan* categories = nullptr;
    CCustomColumnMan* customFields = nullptr;
    std::vector<CSyncObj*> localRecords;
    std::vector<CSyncObj*> remoteRecords;
    HRESULT lastError = 0;
    CString lastErrorText;

private:
    // Id -> (position in its list, record); the position makes "first in the list" cheap to answer.
    struct IdIndex {
        std::unordered_multimap<std::u16string, std::pair<size_t, CSyncObj*>> byId;
        std::unordered_map<const CSyncObj*, std::pair<std::u16string, size_t>> entryOf;
        void Add(CSyncObj* record, size_t position);
        void Remove(const CSyncObj* record);
        CSyncObj* Find(const CString& id) const;
        void Clear();
    };
    IdIndex m_localIndex;
    IdIndex m_remoteIndex;
};
