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
#include <new>

HRESULT SyncGoogleCalendarFolder(HWND window, DWORD, CDbManagerSync& manager, CCategoryMan& categories,
                                 CGoogleAccountInfo& account, CServiceGCal& service, CGoogleFolderInfo& folder,
                                 bool full, int& localChanges, int& remoteChanges)
{
    CSyncManBase* session = nullptr;
    try {
        auto database = std::make_unique<CSyncStorageDatabase>(syncside::kProviderGoogle, syncside::kDatabase, &manager,
                                                               &categories);
        auto google = std::make_unique<CSyncStorageGoogleEvents>(account, &service);
        google->collectionId = folder.m_googleId;
        google->collectionName = folder.m_name;
        // From here the session owns both sides.
        session = new CSyncManGoogleEvents(window, database.release(), google.release(), &categories);
    } catch (const std::bad_alloc&) {
        return SYNC_LOG_ERROR(syncman::kOutOfMemory, CString());
    }
    return RunGoogleFolderSession(window, manager, session, full, localChanges, remoteChanges);
}
