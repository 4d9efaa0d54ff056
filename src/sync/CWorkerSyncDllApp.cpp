/*
 * Holds the synchronization library's module state behind an atomic pointer that the rest of the
 * library asks for. InitInstance opens the named stop event and loads the options;
 * IsSyncStopRequested then polls that event through the pointer. The iCalendar binding starts
 * later, in EnsureICalLoaded, and ExitInstance gives it back, both under m_icalLock.
 */
#include "sync/CWorkerSyncDllApp.h"

#include "core/paths/SyncSupport.h"
#include "exchange/LibicalSupport.h"
#include "platform/kernel/KernelObjects.h"
#include "sync/SyncLog.h"

#include <atomic>

namespace {

std::atomic<CWorkerSyncDllApp*> g_module{nullptr};

} // namespace

CWorkerSyncDllApp* GetSyncModule() { return g_module.load(); }

void SetSyncModule(CWorkerSyncDllApp* module) { g_module.store(module); }

CWorkerSyncDllApp::CWorkerSyncDllApp() = default;

CWorkerSyncDllApp::~CWorkerSyncDllApp()
{
    if (m_stopEvent)
        ExitInstance();
}

BOOL CWorkerSyncDllApp::InitInstance()
{
    // The program may have made the event first; the same name opens the same event then.
    m_stopEvent = CreateEventW(nullptr, TRUE, FALSE, GetSyncStopEventName().GetString());
    m_options.Load();
    return TRUE;
}

bool CWorkerSyncDllApp::EnsureICalLoaded()
{
    std::lock_guard<std::mutex> guard(m_icalLock);
    // A failed start leaves the flag false, so the next call tries again; after a success the
    // library is not loaded a second time.
    if (!m_icalLoaded) {
        LoadICalLibrary();
        m_icalLoaded = IsICalLibraryLoaded();
    }
    return m_icalLoaded;
}

bool CWorkerSyncDllApp::IsICalLoaded() const
{
    std::lock_guard<std::mutex> guard(m_icalLock);
    return m_icalLoaded;
}

int CWorkerSyncDllApp::ExitInstance()
{
    if (m_stopEvent) {
        if (!CloseHandle(m_stopEvent))
            SyncLogError(HRESULT_FROM_WIN32(GetLastError()), CString(), "App", __LINE__);
        // Cleared so that the destructor does not run the exit again.
        m_stopEvent = nullptr;
    }
    std::lock_guard<std::mutex> guard(m_icalLock);
    if (m_icalLoaded)
        ReleaseICalLibrary();
    m_icalLoaded = false;
    return 0;
}

bool IsSyncStopRequested()
{
    const CWorkerSyncDllApp* module = GetSyncModule();
    return module && module->GetStopEvent() && WaitForSingleObject(module->GetStopEvent(), 0) == WAIT_OBJECT_0;
}
