// The runs themselves are built on the synchronization engine; until they are part of the library, a
// run reports that it did nothing instead of reporting success.
#include "sync/SyncRuns.h"

#include "core/log/ResultCodes.h"
#include "sync/SyncLog.h"

HRESULT RunGoogleSync(HWND, DWORD, CDbManagerSync&, CCategoryMan&, CCustomColumnMan&, bool, int&, int&)
{
    return SYNC_LOG_ERROR(QRVN_E_NOT_IMPLEMENTED, u"The Google run is not part of this build");
}

HRESULT RunInternetCalendarSync(HWND, DWORD, CDbManagerSync&, CCategoryMan&, CCustomColumnMan&, int, int&)
{
    return SYNC_LOG_ERROR(QRVN_E_NOT_IMPLEMENTED, u"The internet-calendar run is not part of this build");
}
