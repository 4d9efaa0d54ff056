// The internet-calendar run as far as this library carries it: it needs the remote side, which is not
// part of this build, and the run says so instead of reporting success.
#include "sync/SyncRuns.h"

#include "core/log/ResultCodes.h"
#include "sync/SyncLog.h"

HRESULT RunInternetCalendarSync(HWND, DWORD, CDbManagerSync&, CCategoryMan&, CCustomColumnMan&, int, int& localChanges)
{
    localChanges = 0;
    return SYNC_LOG_ERROR(QRVN_E_NOT_IMPLEMENTED, u"The internet-calendar run is not part of this build");
}
