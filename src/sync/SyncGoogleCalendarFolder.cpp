// One calendar's session of the Google run: the database side, the Google Calendar side and the event
// manager over both, run once and destroyed; the counts the run adds up; the result block of a
// failed session.
#include "sync/SyncGoogleRun.h"

#include "core/log/ProductInfo.h"
#include "platform/window/MessageCore.h"
#include "sync/CDbManagerSync.h"
#include "sync/CSyncManGoogleEvents.h"
#include "sync/CSyncStorageDatabase.h"
#include "sync/CSyncStorageGoogleEvents.h"
#include "sync/SupportSync.h"
#include "sync/SyncLog.h"

#include <memory>
#include <new>

namespace {

constexpr HRESULT kSessionException = HRESULT(0x80040550);

} // namespace

HRESULT SyncGoogleCalendarFolder(HWND window, DWORD, CDbManagerSync& manager, CCategoryMan& categories,
                                 CGoogleAccountInfo& account, CServiceGCal& service, CGoogleFolderInfo& folder,
                                 bool full, int& localChanges, int& remoteChanges)
{
    HRESULT code = 0;
    try {
        auto database = std::make_unique<CSyncStorageDatabase>(syncside::kProviderGoogle, syncside::kDatabase, &manager,
                                                               &categories);
        auto google = std::make_unique<CSyncStorageGoogleEvents>(account, &service);
        google->collectionId = folder.m_googleId;
        google->collectionName = folder.m_name;
        CSyncStorageDatabase* databaseSide = database.get();
        CSyncStorageGoogleEvents* googleSide = google.get();
        // From here the session owns both sides.
        auto session =
            std::make_unique<CSyncManGoogleEvents>(window, database.release(), google.release(), &categories);
        session->fullRun = full ? 1 : 0;
        try {
            code = session->RunSession();
        } catch (const std::bad_alloc&) {
            throw;
        } catch (...) {
            code = SYNC_LOG_ERROR(kSessionException, CString());
            CString text;
            text.Format(u"Restart %s", product::kName);
            session->SetError(kSessionException, text);
            if (window && !IsWindowEnabled(window))
                EnableWindow(window, TRUE);
        }
        if (code == syncman::kDisabled || code == syncman::kNothingToSync) {
            localChanges = -1;
            remoteChanges = -1;
            code = 0;
        } else {
            localChanges = databaseSide->appliedChanges;
            remoteChanges = googleSide->appliedChanges;
        }
        if (!syncman::IsBenign(code)) {
            SyncSessionMessage message;
            message.code = session->GetLastError();
            message.text = session->GetLastErrorText();
            LogSyncResult(code, &message);
        }
    } catch (const std::bad_alloc&) {
        code = SYNC_LOG_ERROR(syncman::kOutOfMemory, CString());
    }
    CString line;
    line.Format(u"%#010x", unsigned(code));
    SYNC_LOG_LINE(CString(u"Calendar session: ") + line, 0);
    return code;
}
