// The session runners of contact groups and task lists (the calendar's: SyncGoogleCalendarFolder.cpp).
// Their managers and Google storages exist but are not yet joined into one session, so a folder of these
// kinds is refused as not implemented, never reported synchronized.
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
