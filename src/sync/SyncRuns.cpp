// The two runs as far as this library carries them: a Google run of a user with no folder synchronized
// with Google ends with success and no changes; one with synchronized folders, and every internet-calendar
// run, needs the remote sides, which are not part of this build, and the run says so instead of
// reporting success.
#include "sync/SyncRuns.h"

#include "core/log/ResultCodes.h"
#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"
#include "procs/DomainWidths.h"
#include "sync/CDbManagerSync.h"
#include "sync/SyncLog.h"

namespace {

// The number of rows a one-parameter count query gives for the sync user.
HRESULT CountForUser(CDbManagerSync& manager, const char* sql, int& count)
{
    count = 0;
    return manager.RunSyncTransaction(
        TransactionMode::ReadNoWait,
        [&](CDbTransaction& tr) {
            CSQLDataSetter parameters;
            parameters.AddString(COLID_SZ_USER, kSysName31, manager.GetSyncUserName());
            CSQLDataGetter row;
            row.AddLongColumn(COLID_RESULT);
            CDbRowSet rows(manager.GetSyncDb(), &tr);
            rows.Open(sql, &parameters, row, QDB_SITE);
            rows.FetchOne(QDB_SITE);
            count = row.GetLong(COLID_RESULT);
            rows.Drop(QDB_SITE);
        },
        __FILE__, __LINE__);
}

} // namespace

HRESULT RunGoogleSync(HWND, DWORD, CDbManagerSync& manager, CCategoryMan&, CCustomColumnMan&, bool, int& localChanges,
                      int& remoteChanges)
{
    localChanges = 0;
    remoteChanges = 0;
    int folders = 0;
    if (const HRESULT hr = CountForUser(manager,
                                        "SELECT COUNT(*) FROM S_DEVICE D CROSS JOIN S_E_FOLDER(D.UID) S "
                                        "WHERE D.SZ_USER = ? AND D.DEVICETYPE = 1 AND S.UIDFOLDER IS NOT NULL",
                                        folders);
        hr != 0)
        return SYNC_LOG_ERROR(hr, CString());
    if (folders == 0) {
        SYNC_LOG_LINE(u"No folder is synchronized with Google", 0);
        return 0;
    }
    return SYNC_LOG_ERROR(QRVN_E_NOT_IMPLEMENTED, u"The Google run is not part of this build");
}
