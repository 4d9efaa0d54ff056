// CSyncManGoogle: what the three Google managers (events, contacts, tasks) share in a session: the
// module's synchronization settings, the session's start (with the diagnostic mode), the quick test
// whether either side changed, and the choice between a full and an incremental load from the stored
// time marks (a remote mark more than 20 days old, or a missing mark, makes the load a full one).
//
// Every Google manager is also its Google storage's session host: the storage adds its records, finds
// the local partners of listed items, reports errors and stores a renewed account record through it.
// While the Google step runs (m_sending), the host's record list is the local list, whose records
// carry the planned Google actions; otherwise it is the Google list.
#pragma once

#include "sync/CSyncManBase.h"
#include "sync/IGoogleSessionHost.h"
#include "sync/LibraryExport.h"

namespace syncgoogle {
// Whole days after which the remote side's mark is too old for an incremental load.
constexpr int kMaxIncrementalDays = 20;
} // namespace syncgoogle

class QRVN_SYNC_EXPORT CSyncManGoogle : public CSyncManBase, public IGoogleSessionHost {
public:
    // Takes ownership of both storages; a Google storage gets the manager as its session host.
    CSyncManGoogle(HWND parentWindow, CSyncStorageDatabase* databaseStorage, CSyncStorageBase* googleStorage,
                   CCategoryMan* categories, CCustomColumnMan* customFields);

    HRESULT LoadSettings() override;
    HRESULT BeginSession(int connect) override;
    HRESULT SyncKindExtras() override { return 0; }
    HRESULT PrepareRemoteStorage() override;
    HRESULT LoadSyncInfo(int kind) override;
    HRESULT SaveAccountData(int kind) override;
    HRESULT EndSession() override { return 0; }
    HRESULT CheckForChanges(int kind) override;
    // The Google storage's load; it may drop records it had listed (a handled one, or those read before
    // a restart), so the record lookups are built anew.
    HRESULT ReadModifiedGoogleRecords(int kind) override;
    // The Google storage writes the planned Google actions, which the local records carry; additions
    // gave records their Google ids, so the lookups are built anew.
    HRESULT ApplyGoogleChanges(CSyncCounters& counters) override;
    int UpdateRecordState(CSyncObj* local, CSyncObj* remote) override;

    // Whether a remote mark (local time) is too old at the local time now: more than 20 whole days
    // before now plus ten minutes, or zero.
    static bool IsMarkTooOld(const FILETIME& mark, const COleDateTime& now);
    // The "TZ-L-" text of a zone whose "Display" text is display and whose bias is bias minutes.
    static CString ZoneText(const CString& display, LONG bias);

    // ---- IGoogleSessionHost ----
    void ReportError(HRESULT code, const CString& text) override { SetError(code, text); }
    bool IsFullSyncRequired() const override { return CSyncManBase::IsFullSyncRequired(); }
    void SetFullSyncRequired(int flag) override { CSyncManBase::SetFullSyncRequired(flag); }
    bool IsFastRun() const override { return fullRun == 0; }
    std::vector<CSyncObj*>& GoogleRecords() override { return m_sending ? localRecords : remoteRecords; }
    void AddGoogleRecord(CSyncObj* record) override { AddRecord(record); }
    CSyncObj* FindGoogleRecord(const CString& id) override { return FindSyncRecordById(id); }
    CSyncObj* FindLocalRecord(const CString& id) override { return FindRecordById(id); }
    // Stores the account record in the account's S_DEVICE row.
    HRESULT SaveAccountRecord(const std::vector<BYTE>& bytes) override;
    HRESULT SaveNewCategory(CCategoryObj& category) override { return SaveMasterCategory(category); }

protected:
    // The diagnostic mode of a session: the Google storage's diagnostic flag and its service's request
    // trace (the HTTP sync log) switched on.
    void StartDiagnosticMode();

    // Set while the Google storage writes the planned Google actions of the local records.
    bool m_sending = false;
};
