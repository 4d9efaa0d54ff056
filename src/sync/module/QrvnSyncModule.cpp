// libqrvnsync.so: the synchronization library the program's sync thread loads. Its one static object is
// the module state; loading the library starts it (stop event, options; the iCalendar binding waits for
// the first run) and unloading ends it. SynchronizeP is the only exported name.
#include "core/log/ModuleVersion.h"
#include "core/sync/SyncEntryPoint.h"
#include "sync/CWorkerSyncDllApp.h"
#include "sync/WorkerSyncEmbed.h"

QRVN_DEFINE_PRODUCT_VERSION("Quorvane synchronization library");

namespace {

struct ModuleLifetime {
    ModuleLifetime()
    {
        SetSyncModule(&app);
        app.InitInstance();
    }
    ~ModuleLifetime()
    {
        app.ExitInstance();
        SetSyncModule(nullptr);
    }
    CWorkerSyncDllApp app;
};

ModuleLifetime g_lifetime;

} // namespace

extern "C" __attribute__((visibility("default"))) uint32_t SynchronizeP(
    void* window, uint32_t programVersion, const char16_t* server, const char16_t* databasePath, const char16_t* user,
    const char16_t* password, const char16_t* keyPassword, int32_t protocol, int32_t port, void* logFile, int32_t mode,
    int32_t googleRun, int32_t onlyNewCalendars, uint32_t* changeFlags, uint64_t* lastSyncTime)
{
    return RunSynchronizeP(static_cast<HWND>(window), programVersion, server, databasePath, user, password, keyPassword,
                           protocol, port, logFile, mode, googleRun, onlyNewCalendars, changeFlags, lastSyncTime);
}
