// One calendar's session of the Google run: the database side, the Google Calendar side and the event
// manager over both, run once and destroyed; the counts the run adds up; the result block of a
// failed session.
#include "sync/SyncGoogleRun.h"

#include "sync/CDbManagerSync.h"
#include "sync/CSyncManGoogleEvents.h"
#include "sync/CSyncStorageDatabase.h"
#include "sync/CSyncStorageGoogleEvents.h"
#include "sync/SyncLog.h"

#include <memory>

HRESULT SyncGoogleCalendarFolder(HWND window, DWORD, CDbManagerSync& manager, CCategoryMan& categories,
                                 CGoogleAccountInfo& account, CServiceGCal& service, CGoogleFolderInfo& folder,
                                 bool full, int& localChanges, int& remoteChanges)
{
    return RunNewGoogleFolderSession(
        window, manager, categories, full, localChanges, remoteChanges,
        [&](std::unique_ptr<CSyncStorageDatabase> database) -> CSyncManBase* {
            auto google = std::make_unique<CSyncStorageGoogleEvents>(account, &service);
            google->collectionId = folder.m_googleId;
            google->collectionName = folder.m_name;
            // From here the session owns both sides.
            return new CSyncManGoogleEvents(window, database.release(), google.release(), &categories);
        });
}
