// CWorkerSyncDllApp: the synchronization library's module state, alive from load to unload: the option
// record the runs read, the thread map that routes every log line to the log of the thread's run, the
// stop event the program sets to cancel a run, and whether the iCalendar binding started (at the first
// run: the program loads the library at its start, and libical waits for a synchronization). The library
// keeps one instance (WorkerSyncModule.cpp); the code of the library reaches it through GetSyncModule.
#pragma once

#include "core/log/CGlobalOptionsData.h"
#include "platform/base/PlatformTypes.h"
#include "sync/CGlobalThreadMap.h"
#include "sync/LibraryExport.h"

#include <mutex>

class QRVN_SYNC_EXPORT CWorkerSyncDllApp {
public:
    CWorkerSyncDllApp();
    ~CWorkerSyncDllApp();
    CWorkerSyncDllApp(const CWorkerSyncDllApp&) = delete;
    CWorkerSyncDllApp& operator=(const CWorkerSyncDllApp&) = delete;

    // Creates or opens the stop event and loads the options. Non-zero.
    BOOL InitInstance();
    // Closes the stop event and gives the iCalendar binding back. 0.
    int ExitInstance();

    CGlobalOptionsData& Options() { return m_options; }
    CGlobalThreadMap& Threads() { return m_threads; }
    HANDLE GetStopEvent() const { return m_stopEvent; }
    // Starts the iCalendar binding at the first call (each run asks); whether it started.
    bool EnsureICalLoaded();
    bool IsICalLoaded() const;

private:
    CGlobalOptionsData m_options;
    CGlobalThreadMap m_threads;
    HANDLE m_stopEvent = nullptr;
    mutable std::mutex m_icalLock;
    bool m_icalLoaded = false;
};

// The module's instance; null before the library's start-up and after its exit.
QRVN_SYNC_EXPORT CWorkerSyncDllApp* GetSyncModule();
QRVN_SYNC_EXPORT void SetSyncModule(CWorkerSyncDllApp* module);

// True exactly when the stop event is set. Never waits and never resets it.
QRVN_SYNC_EXPORT bool IsSyncStopRequested();
