// What CDbManager reads of the synchronization: the last result the program's own synchronization left.

#include "dbman/CDbManager.h"

#include "procs/DbScriptsSyncResult.h"

namespace {

// The device type of the program's own synchronization result.
constexpr int kSyncResultDeviceType = 0;

} // namespace

HRESULT CDbManager::GetSyncResult(int& result, FILETIME& lastSyncDevice, FILETIME& lastSyncComputer)
{
    result = 0;
    lastSyncDevice = FILETIME{0, 0};
    lastSyncComputer = FILETIME{0, 0};
    return RunDbTransaction(
        GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) {
            DbExec_S_G_RESULT(&GetConnection(), &tr, GetConnection().GetUser(), kSyncResultDeviceType, result,
                              lastSyncDevice, lastSyncComputer);
        },
        __FILE__, __LINE__);
}
