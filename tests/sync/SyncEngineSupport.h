// The synchronization engine's test rig: a real database with a Google account paired with DBA's
// calendar, the library's own session on it, the run log of the test's thread, and an in-memory Google
// side (side 2) with a small events manager that pairs, decides and applies as the kinds' managers do.
#pragma once

#include "sync/SyncTestDatabase.h"
#include "items/CEventObj.h"
#include "support/TestSupport.h"
#include "sync/CDbManagerSync.h"
#include "sync/CSyncManGoogle.h"
#include "sync/CSyncStorageBase.h"
#include "sync/CSyncStorageDatabase.h"
#include "sync/CWorkerSyncDllApp.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace synctest {

constexpr int kDevice = 8001;
constexpr int kFolderSyncId = 9001;

// The run log registered for the test's thread; Texts gives the lines' texts without prefix and source.
class EngineLog {
public:
    EngineLog();
    ~EngineLog();
    std::vector<std::string> Texts();
    // Whether a line's text is exactly the given one.
    bool Has(const std::string& text);
    CWorkerSyncDllApp& Module() { return m_module; }

private:
    testsupport::TempDir m_dir;
    CWorkerSyncDllApp m_module;
    CLogMan m_log;
};

// One event as the in-memory Google side keeps it.
struct RemoteEvent {
    std::u16string name;
    FILETIME modified{0, 0}; // local time
    bool deleted = false;
    int version = 1;
};

// Side 2 in memory: what changed since its mark is read; the session's remote actions are applied.
class InMemoryGoogleSide : public CSyncStorageBase {
public:
    InMemoryGoogleSide() : CSyncStorageBase(syncside::kProviderGoogle, syncside::kRemote) {}

    HRESULT CheckForChanges(int kind, int& changed) override;
    HRESULT ReadModifiedRecords(int kind) override;
    HRESULT ApplyChanges(int kind) override;
    HRESULT SaveAccountData(int) override { return 0; }
    int GetDeviceUid() const override { return kDevice; }
    int GetRequestCount() const override { return requests; }

    // The shared state of the "server": survives the side, as Google does between sessions.
    std::map<std::u16string, RemoteEvent>* events = nullptr;
    int requests = 0;
    int sent = 0;     // remote adds, updates and deletes applied
    int failing = 0;  // the number of the next sends that fail
    int added = 0, updated = 0, deleted = 0, failed = 0;
    int* nextId = nullptr;
};

// An events manager in the shape of the kinds' managers: reads Google, reads the database, pairs by
// id, decides, applies both sides.
class TestEventsManager : public CSyncManGoogle {
public:
    TestEventsManager(CSyncStorageDatabase* database, InMemoryGoogleSide* google);

    HRESULT PrepareKind(int kind) override;
    HRESULT AddRecord(CSyncObj* record) override;
    HRESULT SyncEvents(CSyncCounters& local, CSyncCounters& remote) override;
    HRESULT SyncRecordTwoWay(CDbDataBase* db, CDbTransaction* tr, const CString& user, int kind,
                             CSyncObj& record) override;
    int CompareItems(CSyncObj& local, CSyncObj& remote) override;
    HRESULT MergeRecord(CSyncObj& local, CSyncObj& remote) override { return DecideChangedPair(local, remote); }
    HRESULT MergeRemoteData(CSyncObj& local, CSyncObj& remote) override;

    InMemoryGoogleSide* Google() { return m_google; }

private:
    InMemoryGoogleSide* m_google;
};

// DBA's calendar paired with the account's remote calendar, and the library's session on the database.
class EngineDatabase {
public:
    EngineDatabase();
    SyncDatabase& Db() { return m_database; }
    CDbManagerSync& Manager() { return *m_manager; }
    int Folder() const { return m_folder; }
    // An event of DBA's calendar (BASE.DT_MODIFIED 2026-01-02 10:00:00 UTC).
    void AddEvent(int uid, const std::string& name);
    // count events in one statement, UIDs from firstUid on, named "Event <uid>".
    void AddEvents(int firstUid, int count);
    // A manager over a fresh database side and a Google side on the shared remote state.
    std::unique_ptr<TestEventsManager> NewManager();
    std::map<std::u16string, RemoteEvent> remote;
    int nextRemoteId = 1;

private:
    SyncDatabase m_database;
    std::unique_ptr<CDbManagerSync> m_manager;
    int m_folder = 0;
};

// A manager over a fresh database side on the session and a Google side on the remote state.
std::unique_ptr<TestEventsManager> NewEngineManager(CDbManagerSync& session, std::map<std::u16string, RemoteEvent>& remote,
                                                   int& nextRemoteId);
// An event of the folder (BASE.DT_MODIFIED 2026-01-02 10:00:00 UTC).
void AddCalendarEvent(SyncDatabase& database, int folder, int uid, const std::string& name);
// Pairs DBA's calendar with the account's remote calendar; answers the calendar's folder.
int PairCalendar(SyncDatabase& database);

FILETIME LocalFileTime(int year, int month, int day, int hour, int minute);
// The local time now, moved by seconds.
FILETIME LocalNowPlus(int seconds);

} // namespace synctest
