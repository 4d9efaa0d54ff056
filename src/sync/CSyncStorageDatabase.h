// CSyncStorageDatabase: the local side (side 1) of a synchronization session: reads the items of one
// synchronized folder with their stored binding rows (S_DATA) and the folder's stored state (S_INFO)
// through the library's own database session, hands each record to the session's manager, and writes
// the session's plan back: the items, the binding rows and the folder state in one transaction.
//
// Reading: CSyncStorageDbRead.cpp; writing: CSyncStorageDbWrite.cpp. Operations whose names end in
// "In" run in the caller's transaction and throw the failing CDbStatus*; the others own a transaction
// and answer codes.
#pragma once

#include "online/CGoogleContactGroupInfo.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "sync/CSyncStorageBase.h"
#include "sync/LibraryExport.h"

#include <memory>
#include <vector>

// The contact groups of a contacts session with the folder's unbound categories (CSyncStorageDbGroups.cpp).
using GoogleContactGroupList = std::vector<std::unique_ptr<CGoogleContactGroupInfo>>;

class CCategoryMan;
class CDbDataBase;
class CDbManagerSync;
class CDbTransaction;
class CEventInstance;
struct CSyncCounters;

namespace syncdbside {
constexpr HRESULT kGeneric = HRESULT(0x80004005);
} // namespace syncdbside

// The folder's S_INFO row as read.
struct QRVN_SYNC_EXPORT SyncInfoRecord {
    int present = 0;
    int direction = 0;
    int mode = 0;
    int fullRequest = 0;
    CString etag;
    CString token;
    FILETIME remoteMark{0, 0}; // local time
    FILETIME localMark{0, 0};  // local time
};

class QRVN_SYNC_EXPORT CSyncStorageDatabase : public CSyncStorageBase {
public:
    CSyncStorageDatabase(int providerType, int side, CDbManagerSync* manager, CCategoryMan* categories);

    HRESULT PrepareSession() override;
    HRESULT CheckForChanges(int kind, int& changed) override;
    HRESULT ReadModifiedRecords(int kind) override;
    // The counted form is ApplyCountedChanges; this slot applies with counts nobody reads.
    HRESULT ApplyChanges(int kind) override;
    double GetFolderSyncId() const override { return double(m_folderSyncId); }
    HRESULT UpdateSyncInfo(int fullStillRequired) override;
    HRESULT LoadRecordItem(CDbDataBase* db, CDbTransaction* tr, const CString& user, int kind,
                           CSyncObj& record) override;
    CDbManagerSync* GetDbManager() override { return m_manager; }
    HRESULT LoadSyncInfo(int kind) override;
    HRESULT ApplyProfileSwitches(int kind) override;
    CCategoryMan* GetCategories() const { return m_categories; }

    // The session's start: the folder's pairing with the account (S_G_FOLDER) and the server's time.
    HRESULT PrepareFolder();
    // Every item change and binding row of the session in one waiting write transaction.
    HRESULT ApplyCountedChanges(CSyncCounters& counters);
    HRESULT CountSyncRows(int& rows);
    // Appends, for every remote record not yet paired, the local record its binding row names (unchanged,
    // with its item), so that a change made only on Google finds its local item. Read transaction.
    HRESULT ReadBoundPartners(int kind);
    // The account's contact groups (row action 14), then the folder's categories without a group (row and
    // Google action 11); changed tells whether any of the latter came. Read transaction.
    HRESULT LoadContactGroups(GoogleContactGroupList& groups, bool& changed);
    // Carries out the groups' row actions in one write transaction and drops the groups left without a
    // row; a renamed group whose name another category holds fails it with 0x800405C6.
    HRESULT SaveContactGroups(GoogleContactGroupList& groups);
    // Stores the serialized account record as the blob of the user's Google account (S_U_BDATA).
    HRESULT SaveDeviceData(const std::vector<BYTE>& accountRecord);
    using CSyncStorageBase::SaveDeviceData; // the base's by kind, which this side does not implement
    int GetFolderSyncIdValue() const { return m_folderSyncId; }
    int GetDeviceId() const { return m_deviceId; }
    const FILETIME& GetSessionDatabaseTime() const { return m_sessionDatabaseTime; }

    // ---- In the caller's transaction ----
    void QueryChangedIn(CDbTransaction& tr, int kind, int& changed);
    void ReadSyncInfoIn(CDbTransaction& tr, SyncInfoRecord& info);
    HRESULT ReadModifiedRecordsIn(CDbTransaction& tr, int kind);
    int CountSyncRowsIn(CDbTransaction& tr);
    HRESULT UpdateDatabase(CDbTransaction& tr, CSyncCounters& counters);
    HRESULT SaveRecordItem(CDbTransaction& tr, int kind, CSyncObj& record);
    HRESULT DeleteRecordItem(CDbTransaction& tr, int kind, CSyncObj& record);
    HRESULT UpdateSyncData(CDbTransaction& tr, int kind);
    HRESULT WriteSyncData(CDbTransaction& tr, int kind, int localUid, CSyncObj& record);
    HRESULT WriteOccurrenceSyncData(CDbTransaction& tr, int key, int localUid, CEventInstance& exception);
    void WriteSyncInfoIn(CDbTransaction& tr);
    HRESULT ReadBoundPartnersIn(CDbTransaction& tr, int kind);
    void ReadContactGroupsIn(CDbTransaction& tr, GoogleContactGroupList& groups);
    void ReadUnboundCategoriesIn(CDbTransaction& tr, GoogleContactGroupList& groups);
    void SaveContactGroupsIn(CDbTransaction& tr, GoogleContactGroupList& groups);
    void InsertContactGroupIn(CDbTransaction& tr, CGoogleContactGroupInfo& group);
    void UpdateContactGroupIn(CDbTransaction& tr, CGoogleContactGroupInfo& group);
    void DeleteContactGroupIn(CDbTransaction& tr, CGoogleContactGroupInfo& group);
    void WriteDeviceDataIn(CDbTransaction& tr, const CString& user, const std::vector<BYTE>& accountRecord);

private:
    HRESULT ReadKindRows(CDbTransaction& tr, int kind, int& modified, int& rows, int& loaded);
    void ApplyKindSwitches(int kind);
    void LogIgnored(const CString& text, const CSyncObj& record, BYTE action, int sourceLine);

    CDbManagerSync* m_manager = nullptr;
    CCategoryMan* m_categories = nullptr;
    int m_folderSyncId = 0;
    int m_deviceId = 0;
    FILETIME m_sessionDatabaseTime{0, 0};
};
