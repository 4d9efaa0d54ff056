// A stand-in for libqrvnsync.so that the synchronization thread's tests bind: it records the arguments
// of every SynchronizeP call, answers with the code, change bits and time the test scripted, and can
// block inside a call until the named stop event is set (as the real library watches it) or until the
// test releases it. It links the layer libraries, so it sees the program's kernel objects by name.
// Built three times: of the right version; FAKE_SYNC_BETA marks its version record beta;
// FAKE_SYNC_NO_EXPORT leaves SynchronizeP out.
#include "core/log/ModuleVersion.h"
#include "core/paths/SyncSupport.h"
#include "core/sync/SyncEntryPoint.h"
#include "platform/kernel/KernelObjects.h"
#include "itemman/modules/FakeSyncModule.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

#ifdef FAKE_SYNC_BETA
QRVN_DEFINE_MODULE_VERSION({4, 1, 0, 0}, {4, 1, 0, 0}, "beta", "Velmoor Software", "fake synchronization (beta)",
                           "Quorvane");
#else
QRVN_DEFINE_PRODUCT_VERSION("fake synchronization library");
#endif

#define FAKE_SYNC_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::mutex g_mutex;
std::deque<FakeSyncScript> g_scripts;
std::vector<FakeSyncCall> g_calls;
HANDLE g_entered = nullptr;
HANDLE g_release = nullptr;

void CopyText(char16_t (&field)[260], const char16_t* text)
{
    size_t n = 0;
    for (; text && text[n] && n + 1 < 260; ++n)
        field[n] = text[n];
    field[n] = 0;
}

} // namespace

FAKE_SYNC_EXPORT void FakeSyncReset(HANDLE entered, HANDLE release)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_scripts.clear();
    g_calls.clear();
    g_entered = entered;
    g_release = release;
}

FAKE_SYNC_EXPORT void FakeSyncAddScript(const FakeSyncScript* script)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_scripts.push_back(*script);
}

FAKE_SYNC_EXPORT int FakeSyncCallCount()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return int(g_calls.size());
}

FAKE_SYNC_EXPORT int FakeSyncGetCall(int index, FakeSyncCall* call)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (index < 0 || index >= int(g_calls.size()))
        return 0;
    *call = g_calls[size_t(index)];
    return 1;
}

#ifndef FAKE_SYNC_NO_EXPORT
FAKE_SYNC_EXPORT uint32_t SynchronizeP(void* window, uint32_t programVersion, const char16_t* server,
                                       const char16_t* databasePath, const char16_t* user, const char16_t* password,
                                       const char16_t* keyPassword, int32_t protocol, int32_t port, void* logFile,
                                       int32_t mode, int32_t googleRun, int32_t allSubscriptions,
                                       uint32_t* changeFlags, uint64_t* lastSyncTime)
{
    FakeSyncCall call{};
    call.window = window;
    call.programVersion = programVersion;
    CopyText(call.server, server);
    CopyText(call.databasePath, databasePath);
    CopyText(call.user, user);
    CopyText(call.password, password);
    CopyText(call.keyPassword, keyPassword);
    call.protocol = protocol;
    call.port = port;
    call.logFile = logFile;
    call.mode = mode;
    call.googleRun = googleRun;
    call.allSubscriptions = allSubscriptions;
    call.changeFlagsIn = changeFlags ? *changeFlags : 0xFFFFFFFF;
    call.lastSyncTimeIn = lastSyncTime ? *lastSyncTime : ~0ull;

    FakeSyncScript script{};
    size_t index = 0;
    HANDLE entered = nullptr;
    HANDLE release = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (!g_scripts.empty()) {
            script = g_scripts.front();
            g_scripts.pop_front();
        }
        index = g_calls.size();
        g_calls.push_back(call);
        entered = g_entered;
        release = g_release;
    }
    // The log file is the program's synchronization log: a line of ours must land there.
    const char line[] = "FAKE SYNC RUN\r\n";
    if (logFile && logFile != INVALID_HANDLE_VALUE)
        (void)!write(int(reinterpret_cast<intptr_t>(logFile)), line, sizeof line - 1);
    if (entered)
        SetEvent(entered);

    int sawStop = 0;
    if (script.block == FakeSyncScript::kUntilStop) {
        HANDLE stop = OpenEventW(SYNCHRONIZE, FALSE, GetSyncStopEventName());
        if (stop) {
            sawStop = WaitForSingleObject(stop, INFINITE) == WAIT_OBJECT_0 ? 1 : 0;
            CloseHandle(stop);
        }
    } else if (script.block == FakeSyncScript::kUntilRelease && release) {
        WaitForSingleObject(release, INFINITE);
    }
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_calls[index].sawStop = sawStop;
        g_calls[index].returned = 1;
    }
    if (changeFlags)
        *changeFlags = script.changes;
    if (lastSyncTime)
        *lastSyncTime = script.time;
    return script.result;
}
#endif
