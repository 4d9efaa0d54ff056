/*
 * Builds the scene for whole synchronization sessions: a real database paired with an account, a
 * Google side kept in a map, and a manager that joins the two. SyncEvents leads a session: the
 * Google side turns changed events into remote records, the database side adds the local ones,
 * SyncRecordTwoWay writes the decisions into the records, and both sides then carry them out,
 * Google first. The remote map and the id counter live outside the Google side, so a later manager
 * continues from what an earlier one left.
 */
#include "sync/SyncEngineSupport.h"

#include "core/log/ResultCodesProgram.h"
#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"
#include "platform/dates/Clock.h"
#include "platform/dates/SystemTimeCalls.h"
#include "support/db/ItemRows.h"
#include "support/items/EventTestSupport.h"
#include "sync/SyncChecksums.h"

#include <regex>
#include <sstream>

namespace synctest {

namespace {

// Joins the two halves into one count of 100 ns units, so that times can be compared and moved as
// plain numbers.
uint64_t Ticks(const FILETIME& time) { return (uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime; }

FILETIME LocalNow()
{
    // The clock's local fields go into the FILETIME without a zone conversion, since the events'
    // times and the mark they are compared with are local too.
    SYSTEMTIME now{};
    GetLocalTime(&now);
    FILETIME time{0, 0};
    SystemTimeToFileTime(&now, &time);
    return time;
}

CEventObj* NewRemoteItem(const RemoteEvent& event)
{
    auto* item = new CEventObj();
    item->SetName(CString(event.name.c_str()));
    item->SetModified(event.modified);
    item->SetStartEnd(FALSE, COleDateTime(2026, 3, 2, 9, 0, 0), COleDateTime(2026, 3, 2, 10, 0, 0));
    const TIME_ZONE_INFORMATION zone = eventtest::Zone("Europe/Berlin", u"W. Europe Standard Time");
    item->SetZones(zone, zone);
    return item;
}

// The local item bound to a remote id into uid (0: none), as the events manager looks it up before
// reading. A failed lookup is the session's failure: taken for "not bound", it would bring the remote
// change in as a second event.
HRESULT BoundUid(CDbManagerSync& manager, int folderSyncId, const CString& id, int& uid)
{
    uid = 0;
    return RunDbTransaction(
        manager.GetConnection(), TransactionMode::ReadNoWait,
        [&](CDbTransaction& tr) {
            CSQLDataSetter parameters;
            parameters.AddLong(COLID_UIDS, folderSyncId);
            // The table is searched by the checksum of the id, not by the id itself. The cast fits
            // the unsigned sum to a signed column: 0xCA6598D0 turns into a negative number.
            parameters.AddLong(COLID_UIDR, int(ComputeRemoteIdChecksum(id)));
            CSQLDataGetter row;
            row.AddLongColumn(COLID_UID);
            CDbRowSet rows(manager.GetSyncDb(), &tr);
            rows.Open("SELECT UID FROM S_DATA WHERE UIDS=? AND UIDR=?", &parameters, row, QDB_SITE);
            if (rows.Next(QDB_SITE))
                uid = row.GetLong(COLID_UID);
            rows.Drop(QDB_SITE);
        },
        __FILE__, __LINE__);
}

} // namespace

FILETIME LocalNowPlus(int seconds)
{
    // A negative count works as well: the product and the sum wrap modulo 2^64, so -5 lowers the
    // ticks by 50,000,000.
    const uint64_t ticks = Ticks(LocalNow()) + uint64_t(seconds) * 10000000ull;
    return FILETIME{DWORD(ticks & 0xFFFFFFFFu), DWORD(ticks >> 32)};
}

FILETIME LocalFileTime(int year, int month, int day, int hour, int minute)
{
    SYSTEMTIME st{};
    st.wYear = WORD(year);
    st.wMonth = WORD(month);
    st.wDay = WORD(day);
    st.wHour = WORD(hour);
    st.wMinute = WORD(minute);
    FILETIME time{0, 0};
    SystemTimeToFileTime(&st, &time);
    return time;
}

// ---- EngineLog ----

EngineLog::EngineLog()
{
    SetSyncModule(&m_module);
    m_log.OpenLogFile(m_dir.WFile("run.log"), 's', FALSE, 0);
    m_module.Threads().Register(&m_log);
}

EngineLog::~EngineLog()
{
    // The log is taken off the thread list before the members are destroyed, as it was registered
    // by its address.
    m_module.Threads().Unregister(&m_log);
    SetSyncModule(nullptr);
}

std::vector<std::string> EngineLog::Texts()
{
    m_log.Flush();
    // The first pattern cuts the bracketed character, date, time and one-character mark, the
    // second the source position at the end: "[s] 26-03-02 09:00:00 - clear [Run.cpp:12]" becomes
    // "clear". A line that fits neither stays whole.
    static const std::regex prefix(R"(^\[.\] \d\d-\d\d-\d\d \d\d:\d\d:\d\d(\.\d+)? [-.W*] )");
    static const std::regex location(R"( *\[[^\[\]:]+:\d+\]$)");
    std::vector<std::string> texts;
    std::istringstream lines(testsupport::ReadFileBytes(m_dir.File("run.log")));
    for (std::string line; std::getline(lines, line);) {
        // getline cuts at the line feed only; a carriage return left behind would spoil the exact
        // comparison in Has.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::string text = std::regex_replace(line, prefix, "");
        const std::string stripped = std::regex_replace(text, location, "");
        // A line of one blank is padded up to its source position.
        texts.push_back(stripped.empty() && !text.empty() ? std::string(" ") : stripped);
    }
    return texts;
}

bool EngineLog::Has(const std::string& text)
{
    for (const std::string& line : Texts()) {
        if (line == text)
            return true;
    }
    return false;
}

// ---- InMemoryGoogleSide ----

HRESULT InMemoryGoogleSide::CheckForChanges(int, int& changed)
{
    ++requests;
    changed = 0;
    for (const auto& [id, event] : *events) {
        // An event changed exactly at the mark counts as changed; ReadModifiedRecords skips with
        // the opposite test, so both pick the same events.
        if (Ticks(event.modified) >= Ticks(syncTime))
            changed = 1;
    }
    return 0;
}

HRESULT InMemoryGoogleSide::ReadModifiedRecords(int kind)
{
    ++requests;
    for (const auto& [id, event] : *events) {
        if (Ticks(event.modified) < Ticks(syncTime))
            continue;
        // The local UID is 0 because this side knows only the remote id; SyncEvents finds the
        // local partner. A deleted event gets an item too, and its state alone says that it is
        // gone.
        auto* record = new CSyncObj(kind, 0, CString(id.c_str()), NewRemoteItem(event));
        record->remoteState = event.deleted ? syncstate::kDeleted : syncstate::kChanged;
        record->remoteChangeTime = event.modified;
        record->etag.Format(u"v%d", event.version);
        owner->AddRecord(record);
    }
    return 0;
}

HRESULT InMemoryGoogleSide::ApplyChanges(int)
{
    const FILETIME now = LocalNow();
    for (CSyncObj* record : owner->LocalRecords()) {
        if (record->remoteAction != syncstate::kAdd && record->remoteAction != syncstate::kUpdate &&
            record->remoteAction != syncstate::kDelete)
            continue;
        ++requests;
        if (failing > 0) {
            --failing;
            // A failed send leaves the event, the id and syncDataAction as they were. With failing
            // at 2 and three records to send, the first two end here and the third goes through.
            record->recordFlags[1] |= 0x10;
            ++failed;
            continue;
        }
        const std::u16string name = record->item ? record->item->GetStoredName().GetString() : u"";
        if (record->remoteAction == syncstate::kAdd) {
            CString id;
            id.Format(u"ev-%d", (*nextId)++);
            (*events)[id.GetString()] = RemoteEvent{name, now, false, 1};
            record->id = id;
            // The record was filed without this remote id; now that it has one, it must be filed
            // again to be found by it.
            owner->ReindexRecord(*record, true);
            record->syncDataAction = syncstate::kAdd;
            ++added;
        } else if (record->remoteAction == syncstate::kUpdate) {
            RemoteEvent& event = (*events)[record->id.GetString()];
            event.name = name;
            event.modified = now;
            ++event.version;
            // A deletion already decided for the stored pairing outweighs the update.
            if (record->syncDataAction != syncstate::kDelete)
                record->syncDataAction = syncstate::kUpdate;
            ++updated;
        } else {
            events->erase(record->id.GetString());
            record->syncDataAction = syncstate::kDelete;
            ++deleted;
        }
        record->etag = u"v1";
        record->remoteChangeTime = now;
        record->recordFlags[1] |= 0x10000000;
    }
    // Changes made at the moment of the send are this session's own: the mark lies just after them.
    const uint64_t after = Ticks(now) + 10000000ull;
    // The added ticks are one second. An event stamped with now lies below the mark, so the >=
    // test in CheckForChanges leaves it out. The mark moves even when some sends failed.
    syncTime = FILETIME{DWORD(after & 0xFFFFFFFFu), DWORD(after >> 32)};
    return 0;
}

// ---- TestEventsManager ----

TestEventsManager::TestEventsManager(CSyncStorageDatabase* database, InMemoryGoogleSide* google)
    : CSyncManGoogle(nullptr, database, google, nullptr, nullptr), m_google(google)
{
    kind = 3;
}

HRESULT TestEventsManager::PrepareKind(int forKind) { return databaseStorage->ApplyProfileSwitches(forKind); }

HRESULT TestEventsManager::AddRecord(CSyncObj* record)
{
    // The Google side calls this while it reads. The record is only collected, since decisions
    // wait until the local partners are known.
    AppendRemoteRecord(record);
    return 0;
}

int TestEventsManager::CompareItems(CSyncObj& local, CSyncObj& remote)
{
    if (local.item && remote.item && local.item->GetStoredName() == remote.item->GetStoredName())
        return syncman::kItemsEqual;
    return 0;
}

HRESULT TestEventsManager::MergeRemoteData(CSyncObj& local, CSyncObj& remote)
{
    if (!local.item || !remote.item)
        return QRVN_E_NOT_IMPLEMENTED;
    // Google's name wins over the local one, and the update action has the database side write it.
    local.item->SetName(remote.item->GetStoredName());
    local.localAction = syncstate::kUpdate;
    return 1;
}

// Settles one local record by its own state and that of the remote record with the same id. Local
// additions and deletions go to Google whatever the remote side did, a remote deletion beats a
// local change, and an existing record without a remote partner is sent only if it changed.
HRESULT TestEventsManager::SyncRecordTwoWay(CDbDataBase*, CDbTransaction*, const CString&, int, CSyncObj& record)
{
    CSyncObj* remote = FindSyncRecordById(record.id);
    // Marked before the decision, in every case, so that the later passes of SyncEvents neither
    // decide this pair again nor add the remote event as a new one.
    if (remote)
        remote->stateFlags |= syncstate::kHandled;
    switch (record.localState) {
    case syncstate::kNew:
        record.remoteAction = syncstate::kAdd;
        break;
    case syncstate::kDeleted:
        record.remoteAction = syncstate::kDelete;
        record.syncDataAction = syncstate::kDelete;
        break;
    case syncstate::kChanged:
    case syncstate::kUnchanged:
        if (!remote) {
            if (record.localState == syncstate::kChanged) {
                record.remoteAction = syncstate::kUpdate;
                record.syncDataAction = syncstate::kUpdate;
            }
            break;
        }
        if (remote->remoteState == syncstate::kDeleted) {
            record.localAction = syncstate::kDelete;
            record.syncDataAction = syncstate::kDelete;
            break;
        }
        if (!record.item) {
            // An unchanged record is read without its item: the remote one takes its place.
            CopyRemoteState(record, *remote, 1);
            if (record.item) {
                // The item was made from the remote event and knows no local UID; with the
                // record's own it updates the existing event.
                record.item->SetUid(record.localUid);
                record.item->SetCurrentUser(u"DBA");
                record.localAction = syncstate::kUpdate;
            }
            break;
        }
        CopyRemoteState(record, *remote, 1);
        break;
    default:
        break;
    }
    return 0;
}

HRESULT TestEventsManager::SyncEvents(CSyncCounters& local, CSyncCounters& remote)
{
    if (const HRESULT hr = ReadModifiedGoogleRecords(3); hr != 0)
        return hr;
    // The local partners of the remote changes come first, so that the database's rows find them.
    CDbManagerSync* db = databaseStorage->GetDbManager();
    for (CSyncObj* theirs : RemoteRecords()) {
        int uid = 0;
        if (const HRESULT hr = BoundUid(*db, databaseStorage->GetFolderSyncIdValue(), theirs->id, uid); hr != 0)
            return hr;
        // A uid of 0 means the event is unknown here and waits for the last pass; an id already
        // among the records must not be added twice.
        if (uid == 0 || FindRecordById(theirs->id))
            continue;
        auto* mine = new CSyncObj(3, uid, theirs->id, nullptr);
        mine->localState = syncstate::kUnchanged;
        const HRESULT loaded = RunDbTransaction(
            db->GetConnection(), TransactionMode::ReadNoWait,
            [&](CDbTransaction& tr) { return databaseStorage->LoadRecordItem(db->GetSyncDb(), &tr, u"DBA", 3, *mine); },
            __FILE__, __LINE__);
        if (loaded != 0) {
            // Until AppendLocalRecord takes the record it belongs to this function, so a failed
            // load has to free it.
            delete mine;
            return loaded;
        }
        AppendLocalRecord(mine);
    }
    if (const HRESULT hr = ReadModifiedDatabaseRecords(3); hr != 0)
        return hr;
    // Partners the database did not report (unchanged there) are decided now.
    for (CSyncObj* theirs : RemoteRecords()) {
        if (theirs->stateFlags & syncstate::kHandled)
            continue;
        if (CSyncObj* mine = FindRecordById(theirs->id))
            SyncRecordTwoWay(nullptr, nullptr, u"DBA", 3, *mine);
    }
    for (CSyncObj* theirs : RemoteRecords()) {
        // What is still unhandled has no local partner. It is added, except when Google has
        // deleted it, for then there is nothing to remove here.
        if ((theirs->stateFlags & syncstate::kHandled) || theirs->remoteState == syncstate::kDeleted)
            continue;
        auto* record = new CSyncObj(3, 0, theirs->id, theirs->item);
        // The item now belongs to the new record; clearing the pointer keeps two records from
        // owning it.
        theirs->item = nullptr;
        record->item->SetCurrentUser(u"DBA");
        record->item->AddUser(u"DBA");
        record->remoteChangeTime = theirs->remoteChangeTime;
        record->etag = theirs->etag;
        record->localAction = syncstate::kAdd;
        record->syncDataAction = syncstate::kAdd;
        AppendLocalRecord(record);
    }
    // Google goes first because sending sets the new ids, etags and syncDataAction in the records,
    // and the database side stores what it finds there.
    if (const HRESULT hr = ApplyGoogleChanges(remote); hr != 0)
        return hr;
    remote.added = m_google->added;
    remote.updated = m_google->updated;
    remote.deleted = m_google->deleted;
    remote.failed = m_google->failed;
    remote.unsent = m_google->failed;
    return ApplyDatabaseChanges(local);
}

// ---- EngineDatabase ----

int PairCalendar(SyncDatabase& database)
{
    const int folder = int(database.QueryInt("SELECT MIN(UID) FROM FOLDERS WHERE SZ_USER_OWNER = 'DBA' AND FTYPE = 3"));
    database.Exec("INSERT INTO S_DEVICE (UID, SZ_USER, DEVICETYPE, SZ_NAME, SZ_ID, DEVICEID, BDATA, DT_CREATED) "
                    "VALUES (" + std::to_string(kDevice) + ", 'DBA', 1, 'Google Account', 'anna@example.org', "
                    "'anna', 'x', CURRENT_TIMESTAMP)");
    database.Exec("INSERT INTO S_FOLDER (UIDD, UIDS, UIDFOLDER, OBJ, SZ_ID) VALUES (" + std::to_string(kDevice) +
                  ", " + std::to_string(kFolderSyncId) + ", " + std::to_string(folder) + ", 3, 'primary')");
    return folder;
}

EngineDatabase::EngineDatabase()
{
    // Pairing comes first because the session is built with the folder's number. m_manager is
    // declared after m_database, so the session is destroyed before its database.
    m_folder = PairCalendar(m_database);
    m_manager = std::make_unique<CDbManagerSync>(u"DBA", m_folder);
    m_manager->SetCryptKey(CString());
    m_manager->Connect(u"", CString(m_database.Path().c_str()), u"DBA", u"", u"STANDARD", u"UTF8", 1, nullptr, 1);
}

void EngineDatabase::AddEvent(int uid, const std::string& name) { AddCalendarEvent(m_database, m_folder, uid, name); }

void EngineDatabase::AddEvents(int firstUid, int count)
{
    const std::string zone =
        dbtest::BlobLiteral(dbtest::BytesOf(eventtest::Zone("Europe/Berlin", u"W. Europe Standard Time")));
    const std::string folder = std::to_string(m_folder);
    m_database.Exec(
        "EXECUTE BLOCK AS DECLARE I INTEGER = " + std::to_string(firstUid) + "; BEGIN WHILE (I < " +
        std::to_string(firstUid + count) +
        ") DO BEGIN "
        "INSERT INTO BASE (UID, OBJ, FLAG_LOCKED, FLAG_ACCESS, DT_CREATED, DT_MODIFIED, SZ_USER_OWNER, "
        "SZ_USER_CREATED, SZ_USER_MODIFIED, GUID) VALUES (:I, 3, 0, 0, '2026-01-01 10:00:00', '2026-01-02 10:00:00', "
        "'DBA', 'DBA', 'DBA', 'guid-' || :I); "
        "INSERT INTO FOLDERCONTENT (UIDFOLDER, UID) VALUES (" + folder + ", :I); "
        "INSERT INTO EVENTS (UID, ALLDAY, DT_START, DT_END, SZ_NAME, PRIORITY, STATUS, FLAG_SHOWTIMEAS, RECUR_FLAGS, "
        "RECUR_SPAN, RECUR_DAY, SZ_TZS, BIN_TZS, BIN_TZE) VALUES (:I, 0, '2026-03-02 09:00:00', '2026-03-02 10:00:00', "
        "'Event ' || :I, 3, 0, 3, 0, 0, 0, 'Zone', " + zone + ", " + zone + "); I = I + 1; END END");
}

void AddCalendarEvent(SyncDatabase& database, int folder, int uid, const std::string& name)
{
    dbtest::EventRow row;
    row.uid = uid;
    row.folder = folder;
    row.name = name;
    row.start = "2026-03-02 09:00:00";
    row.end = "2026-03-02 10:00:00";
    row.zone = dbtest::BytesOf(eventtest::Zone("Europe/Berlin", u"W. Europe Standard Time"));
    for (const std::string& statement : dbtest::EventStatements(row))
        database.Exec(statement);
}

std::unique_ptr<TestEventsManager> NewEngineManager(CDbManagerSync& session, std::map<std::u16string, RemoteEvent>& remote,
                                                   int& nextRemoteId)
{
    auto* database = new CSyncStorageDatabase(syncside::kProviderGoogle, syncside::kDatabase, &session, nullptr);
    auto* google = new InMemoryGoogleSide();
    // Both are kept by address, so the map and the counter must outlive the manager.
    google->events = &remote;
    google->nextId = &nextRemoteId;
    return std::make_unique<TestEventsManager>(database, google);
}

std::unique_ptr<TestEventsManager> EngineDatabase::NewManager() { return NewEngineManager(*m_manager, remote, nextRemoteId); }

} // namespace synctest
