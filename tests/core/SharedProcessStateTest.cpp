// One copy of the process's state: a module loaded at run time through the platform's module loader
// sees the program's named kernel objects, application log, options and windows, not copies of its
// own. This holds only when the layer libraries are shared libraries; with static ones every module
// carries its own copy, and these tests are skipped.
#include "support/CapturedAppLog.h"
#include "core/log/CoreOptions.h"
#include "platform/kernel/KernelObjects.h"
#include "platform/kernel/ModuleLoader.h"
#include "platform/window/MessageCore.h"
#include "support/ScopedCoreOptions.h"

#include <gtest/gtest.h>

namespace {

constexpr const char16_t* kStopEventName = u"Local\\qrvnsyncstop";
constexpr const char16_t* kProbeLine = u"Stop asked by a module loaded at run time";

// The probe module, loaded for one test.
class LoadedProbe {
public:
    LoadedProbe() : m_module(LoadLibraryW(CString(QRVN_STATE_PROBE_MODULE))) {}
    ~LoadedProbe()
    {
        if (m_module)
            FreeLibrary(m_module);
    }
    LoadedProbe(const LoadedProbe&) = delete;
    LoadedProbe& operator=(const LoadedProbe&) = delete;

    bool Loaded() const { return m_module != nullptr; }
    template <class Function>
    Function Export(const char* name) const
    {
        return reinterpret_cast<Function>(GetProcAddress(m_module, name));
    }

private:
    HMODULE m_module;
};

class SharedProcessState : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QRVN_LAYERS_SHARED)
            GTEST_SKIP() << "the layer libraries are static: a loaded module has state of its own";
    }
};

// A call of the probe's signal export on a worker thread, as the synchronization thread calls the
// synchronization library.
struct SignalCall {
    DWORD (*signal)(const char16_t* eventName, const char16_t* logText) = nullptr;
    DWORD result = ERROR_GEN_FAILURE;
};

DWORD RunSignal(void* parameter)
{
    auto* call = static_cast<SignalCall*>(parameter);
    call->result = call->signal(kStopEventName, kProbeLine);
    return 0;
}

TEST_F(SharedProcessState, AModuleSetsTheProgramsNamedEventAndWritesIntoItsLog)
{
    testsupport::CapturedAppLog log;
    // The program makes the event before it loads the library that opens it.
    HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, kStopEventName);
    ASSERT_NE(stop, nullptr);
    LoadedProbe probe;
    ASSERT_TRUE(probe.Loaded()) << CStringA(platform::GetLoadErrorText()).GetString();
    SignalCall call;
    call.signal = probe.Export<decltype(call.signal)>("QrvnProbeSignal");
    ASSERT_NE(call.signal, nullptr);

    HANDLE worker = CreateThread(nullptr, 0, RunSignal, &call, 0, nullptr);
    ASSERT_NE(worker, nullptr);
    // The worker's end ends the wait too, so a module that cannot reach the event fails at once.
    const HANDLE handles[] = {stop, worker};
    EXPECT_EQ(WaitForMultipleObjects(2, handles, FALSE, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(worker, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(call.result, 0u);
    EXPECT_TRUE(log.Contains(CStringA(CString(kProbeLine)).GetString())) << log.Text();
    CloseHandle(worker);
    CloseHandle(stop);
}

TEST_F(SharedProcessState, AModuleReadsTheProgramsOptionsAndWindows)
{
    ScopedCoreOptions options([](CCoreOptions& o) { o.dbPort = 23456; });
    HWND window = CreateWindowExW(0, u"Static", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    LoadedProbe probe;
    ASSERT_TRUE(probe.Loaded()) << CStringA(platform::GetLoadErrorText()).GetString();
    auto dbPort = probe.Export<int (*)()>("QrvnProbeDbPort");
    auto isWindow = probe.Export<BOOL (*)(HWND)>("QrvnProbeIsWindow");
    ASSERT_NE(dbPort, nullptr);
    ASSERT_NE(isWindow, nullptr);

    EXPECT_EQ(dbPort(), 23456);
    EXPECT_TRUE(isWindow(window));
    DestroyWindow(window);
    EXPECT_FALSE(isWindow(window));
}

} // namespace
