// The session runners of the three folder kinds. Each needs its kind's Google storage and manager; until
// those are joined here, a folder of the kind is refused as not implemented, never reported synchronized.
#include "sync/SyncGoogleRun.h"

#include "sync/SyncLog.h"

namespace {

constexpr HRESULT kNotImplemented = HRESULT(0x80040554);

HRESULT NotJoinedYet(int& localCount, int& remoteCount)
{
    localCount = -1;
    remoteCount = -1;
    return SyncLogError(kNotImplemented, CString(), "WorkerSyncEmbed", __LINE__);
}

} // namespace

HRESULT SyncGoogleCalendarFolder(HWND, DWORD, CDbManagerSync&, CCategoryMan&, CGoogleAccountInfo&, CServiceGCal&,
                                 CGoogleFolderInfo&, bool, int& localCount, int& remoteCount)
{
    return NotJoinedYet(localCount, remoteCount);
}

HRESULT SyncGoogleContactsFolder(HWND, DWORD, CDbManagerSync&, CCategoryMan&, CCustomColumnMan&, CGoogleAccountInfo&,
                                 CServiceGCal&, CGoogleFolderInfo&, bool, int& localCount, int& remoteCount)
{
    return NotJoinedYet(localCount, remoteCount);
}

HRESULT SyncGoogleTaskListFolder(HWND, DWORD, CDbManagerSync&, CCategoryMan&, CGoogleAccountInfo&, CServiceGCal&,
                                 CGoogleFolderInfo&, bool, int& localCount, int& remoteCount)
{
    return NotJoinedYet(localCount, remoteCount);
}
