// CSyncManGoogle: what the three Google managers (events, contacts, tasks) share in a session: the
// module's synchronization settings, the session's start (with the diagnostic mode), the quick test
// whether either side changed, and the choice between a full and an incremental load from the stored
// time marks (a remote mark more than 20 days old, or a missing mark, makes the load a full one).
#pragma once

#include "sync/CSyncManBase.h"

namespace syncgoogle {
// Whole days after which the remote side's mark is too old for an incremental load.
constexpr int kMaxIncrementalDays = 20;
} // namespace syncgoogle

class CSyncManGoogle : public CSyncManBase {
public:
    using CSyncManBase::CSyncManBase;

    HRESULT LoadSettings() override;
    HRESULT BeginSession(int connect) override;
    HRESULT SyncKindExtras() override { return 0; }
    HRESULT PrepareRemoteStorage() override;
    HRESULT LoadSyncInfo(int kind) override;
    HRESULT SaveAccountData(int kind) override;
    HRESULT EndSession() override { return 0; }
    HRESULT CheckForChanges(int kind) override;
    int UpdateRecordState(CSyncObj* local, CSyncObj* remote) override;

    // Whether a remote mark (local time) is too old at the local time now: more than 20 whole days
    // before now plus ten minutes, or zero.
    static bool IsMarkTooOld(const FILETIME& mark, const COleDateTime& now);
    // The "TZ-L-" text of a zone whose "Display" text is display and whose bias is bias minutes.
    static CString ZoneText(const CString& display, LONG bias);
};
