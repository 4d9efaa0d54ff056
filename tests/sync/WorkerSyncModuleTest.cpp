// The module state of the synchronization library: the stop event the program sets, the thread map that
// routes each thread's log lines, and the banner's product line.
#include "core/paths/SyncSupport.h"
#include "platform/kernel/KernelObjects.h"
#include "support/TestSupport.h"
#include "sync/CWorkerSyncDllApp.h"
#include "sync/SyncLog.h"

#include <gtest/gtest.h>

#include <thread>

TEST(WorkerSyncModule, AStopSetBeforeTheRunIsSeenAndNeverReset)
{
    testsupport::TempHome home;
    CWorkerSyncDllApp module;
    SetSyncModule(&module);
    EXPECT_FALSE(IsSyncStopRequested()); // no event before the start-up
    ASSERT_TRUE(module.InitInstance());
    EXPECT_FALSE(IsSyncStopRequested());

    // The program sets the event by its name.
    HANDLE program = OpenEventW(EVENT_MODIFY_STATE | SYNCHRONIZE, FALSE, GetSyncStopEventName().GetString());
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(SetEvent(program));
    EXPECT_TRUE(IsSyncStopRequested());
    EXPECT_TRUE(IsSyncStopRequested());
    ResetEvent(program);
    EXPECT_FALSE(IsSyncStopRequested());
    CloseHandle(program);

    module.ExitInstance();
    EXPECT_EQ(module.GetStopEvent(), nullptr);
    EXPECT_FALSE(IsSyncStopRequested());
    SetSyncModule(nullptr);
}

TEST(WorkerSyncModule, EachThreadWritesToTheLogItRegistered)
{
    CWorkerSyncDllApp module;
    SetSyncModule(&module);
    CLogMan first;
    CLogMan second;
    module.Threads().Register(&first);
    EXPECT_EQ(GetSyncLog(), &first);
    module.Threads().Register(&second); // a second registration replaces the first
    EXPECT_EQ(GetSyncLog(), &second);
    CLogMan* seenElsewhere = &first;
    std::thread other([&] { seenElsewhere = GetSyncLog(); });
    other.join();
    EXPECT_EQ(seenElsewhere, nullptr);
    module.Threads().Unregister(&first); // not this thread's log any more: nothing changes
    EXPECT_EQ(GetSyncLog(), &second);
    module.Threads().Unregister(&second);
    EXPECT_EQ(GetSyncLog(), nullptr);
    SyncLogLine(u"dropped", 0, __FILE__, __LINE__); // no log: a quiet no-op
    SetSyncModule(nullptr);
}

TEST(WorkerSyncModule, TheProductLineNamesBothVersionsAndTheUse)
{
    const struct {
        DWORD library;
        bool beta;
        DWORD program;
        int kind;
        const char16_t* line;
    } cases[] = {
        {0x04010000, false, 0x04010203, 1, u"Quorvane 4.1.0.0r (4.1.2.3) (sync)"},
        {0x04010000, true, 0, 1, u"Quorvane 4.1.0.0b (sync)"},
        {0x04010000, false, 0, 0, u"Quorvane 4.1.0.0r (settings)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatProductLine(c.library, c.beta, c.program, c.kind), CString(c.line));
}
