// The session runners of contact groups and task lists (the calendar's: SyncGoogleCalendarFolder.cpp):
// the database side, the kind's Google side and its manager over both, run once and destroyed by the
// shared session wrapper, which hands back the counts the run adds up.
#include "sync/SyncGoogleRun.h"

#include "sync/CDbManagerSync.h"
#include "sync/CSyncManGoogleContacts.h"
#include "sync/CSyncManGoogleTasks.h"
#include "sync/CSyncStorageDatabase.h"
#include "sync/CSyncStorageGoogleContacts.h"
#include "sync/CSyncStorageGoogleTasks.h"

#include <memory>

namespace {

// The Google side of a folder's session: the folder's Google id and name until the database side
// reads the folder's pairing.
template <typename Storage>
std::unique_ptr<Storage> NewGoogleSide(CGoogleAccountInfo& account, CServiceGCal& service, CGoogleFolderInfo& folder)
{
    auto google = std::make_unique<Storage>(syncside::kRemote, account, &service, &folder);
    google->collectionId = folder.m_googleId;
    google->collectionName = folder.m_name;
    return google;
}

} // namespace

HRESULT SyncGoogleContactsFolder(HWND window, DWORD, CDbManagerSync& manager, CCategoryMan& categories,
                                 CCustomColumnMan& fields, CGoogleAccountInfo& account, CServiceGCal& service,
                                 CGoogleFolderInfo& folder, bool full, int& localCount, int& remoteCount)
{
    return RunNewGoogleFolderSession(
        window, manager, categories, full, localCount, remoteCount,
        [&](std::unique_ptr<CSyncStorageDatabase> database) -> CSyncManBase* {
            auto google = NewGoogleSide<CSyncStorageGoogleContacts>(account, service, folder);
            // From here the session owns both sides.
            return new CSyncManGoogleContacts(window, database.release(), google.release(), &categories, &fields);
        });
}

HRESULT SyncGoogleTaskListFolder(HWND window, DWORD, CDbManagerSync& manager, CCategoryMan& categories,
                                 CGoogleAccountInfo& account, CServiceGCal& service, CGoogleFolderInfo& folder,
                                 bool full, int& localCount, int& remoteCount)
{
    return RunNewGoogleFolderSession(
        window, manager, categories, full, localCount, remoteCount,
        [&](std::unique_ptr<CSyncStorageDatabase> database) -> CSyncManBase* {
            auto google = NewGoogleSide<CSyncStorageGoogleTasks>(account, service, folder);
            return new CSyncManGoogleTasks(window, database.release(), google.release(), &categories);
        });
}
