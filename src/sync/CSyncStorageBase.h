// CSyncStorageBase: one side of a synchronization session: side 1 the local database, side 2 a Google
// service. The session's manager (owner, set when a session starts) talks to a side only through these
// operations, and a side reaches the manager's records and counters only through owner.
//
// CheckForChanges is a yes/no question with a failure path: the caller presets the flag to 1, and only
// 0 with the flag cleared means that the side has nothing new since its time mark.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "platform/dates/Clock.h"
#include "sync/LibraryExport.h"

#include <string>

class CBaseObj;
class CDbDataBase;
class CDbManagerSync;
class CDbTransaction;
class CSyncManBase;
class CSyncObj;

namespace syncside {
constexpr int kDatabase = 1;
constexpr int kRemote = 2;
constexpr int kProviderGoogle = 1;
constexpr int kProviderDav = 4;
} // namespace syncside

class QRVN_SYNC_EXPORT CSyncStorageBase {
public:
    CSyncStorageBase(int providerType, int side) : providerType(providerType), side(side) {}
    virtual ~CSyncStorageBase() = default;
    CSyncStorageBase(const CSyncStorageBase&) = delete;
    CSyncStorageBase& operator=(const CSyncStorageBase&) = delete;

    FILETIME GetSyncTime() const { return syncTime; }
    void SetSyncTime(const FILETIME& time) { syncTime = time; }

    virtual void GetSyncToken(std::u16string& token) const { token.clear(); }
    virtual void SetSyncToken(const std::u16string&) {}
    virtual void GetSecondaryToken(std::u16string& token) const { token.clear(); }
    virtual void SetSecondaryToken(const std::u16string&) {}
    virtual HRESULT PrepareSession() { return 0; }
    virtual HRESULT CheckForChanges(int kind, int& changed);
    virtual HRESULT PrepareRemoteSession() { return 0; }
    virtual HRESULT ReadModifiedRecords(int) { return 0; }
    virtual HRESULT ApplyChanges(int) { return 0; }
    // The re-read check after sending: 0 with the flag set when the side must be read again.
    virtual HRESULT LoadRecords(int, int&) { return 0; }
    virtual double GetFolderSyncId() const { return 0.0; }
    virtual void OnRecordRead(CSyncObj&) {}
    virtual HRESULT SaveDeviceData(int);
    // Stores the kind's synchronization state; fullStillRequired keeps the full-run request.
    virtual HRESULT UpdateSyncInfo(int fullStillRequired);
    virtual HRESULT LoadRecordItem(CDbDataBase* db, CDbTransaction* tr, const CString& user, int kind,
                                   CSyncObj& record);
    virtual HRESULT ReloadRecord(CSyncObj& record, int showDeleted, int& httpStatus);
    // Adds to first the exception dates of second it lacks; 1 when any was added.
    virtual HRESULT MergeExceptionDates(CBaseObj&, const CBaseObj&) { return 0; }
    virtual CDbManagerSync* GetDbManager() { return nullptr; }
    virtual HRESULT LoadSyncInfo(int) { return 0; }
    virtual HRESULT SaveAccountData(int) { return 0; }
    virtual HRESULT ApplyProfileSwitches(int) { return 0; }

    // ---- What the session manager and the database side ask a remote side ----
    // The HTTP requests the side's service has sent in this session (the summary's "GR-" line).
    virtual int GetRequestCount() const { return 0; }
    // The S_DEVICE row of the account the side works for (0: none).
    virtual int GetDeviceUid() const { return 0; }
    // The remote folder the local folder is paired with (S_G_FOLDER's SZ_ID, SZ_NAME, F_READONLY).
    virtual void SetRemoteFolder(const CString&, const CString&, int) {}
    // The side's settings of the module's profile, read when a session starts.
    virtual HRESULT LoadSettings() { return 0; }
    // The version of the contact data the side's account keeps: 0x10002 today, 0x10001 for data of the
    // older contacts feed, whose binding rows a full run rewrites.
    virtual int GetContactDataVersion() const { return 0x10002; }

    int providerType = 0;
    CSyncManBase* owner = nullptr;
    FILETIME syncTime{0, 0};
    int appliedChanges = 0;
    int side = 0;
};
