#include "core/windowing/CThreadBase.h"
#include "platform/base/Exceptions.h"
#include "platform/window/MessageCore.h"
#include "core/log/ResultCodes.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

HRESULT ReturnUserData(CThreadBase*, void* userData)
{
    return static_cast<HRESULT>(reinterpret_cast<intptr_t>(userData));
}

TEST(CThreadBase, ARunOnceWorkerKeepsTheWorksResult)
{
    CThreadBase worker(ReturnUserData, reinterpret_cast<void*>(intptr_t(0x80004005)), 3);
    EXPECT_EQ(worker.GetResult(), QRVN_E_UNEXPECTED_EXCEPTION);
    EXPECT_EQ(worker.GetFlags(), 3);
    ASSERT_TRUE(worker.CreateSyncObjects());
    worker.SetRunOnce(TRUE);
    ASSERT_TRUE(worker.Start());
    EXPECT_EQ(WaitForSingleObject(worker.GetThreadHandle(), INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(worker.GetResult(), E_FAIL);
}

HRESULT Throws(CThreadBase*, void*)
{
    throw std::runtime_error("no");
}

// The framework's own exceptions are thrown by pointer (a byte stream that cannot grow, a bad
// argument to a string or an array).
HRESULT ThrowsFrameworkMemoryException(CThreadBase*, void*)
{
    AfxThrowMemoryException();
}

HRESULT ThrowsFrameworkArgumentException(CThreadBase*, void*)
{
    AfxThrowInvalidArgException();
}

TEST(CThreadBase, AnExceptionOutOfTheWorkBecomesAResultCode)
{
    const struct {
        CThreadBase::WorkCallback work;
        HRESULT result;
    } cases[] = {
        {Throws, QRVN_E_UNEXPECTED_EXCEPTION},
        {ThrowsFrameworkMemoryException, E_OUTOFMEMORY},
        {ThrowsFrameworkArgumentException, QRVN_E_UNEXPECTED_EXCEPTION},
    };
    for (const auto& c : cases) {
        CThreadBase worker(c.work, nullptr, 0);
        worker.CreateSyncObjects();
        worker.SetRunOnce(TRUE);
        ASSERT_TRUE(worker.Start());
        WaitForSingleObject(worker.GetThreadHandle(), INFINITE);
        EXPECT_EQ(worker.GetResult(), c.result);
    }
}

struct Cooperative {
    std::atomic<bool> sawStop{false};
};

HRESULT WaitForStop(CThreadBase* worker, void* userData)
{
    WaitForSingleObject(worker->GetStopEvent(), INFINITE);
    static_cast<Cooperative*>(userData)->sawStop = worker->IsStopRequested();
    return S_OK;
}

TEST(CThreadBase, DestroyingAWorkerStopsItAndWaitsForItsEnd)
{
    Cooperative state;
    HANDLE thread;
    {
        CThreadBase worker(WaitForStop, &state, 0);
        worker.CreateSyncObjects();
        worker.SetRunOnce(TRUE);
        ASSERT_TRUE(worker.Start());
        thread = worker.GetThreadHandle();
        EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
    }
    EXPECT_TRUE(state.sawStop) << "the work ran to its end";
}

// A worker that does not react to the stop event; the test releases it when Stop reports it stuck.
class StubbornWorker : public CThreadBase {
public:
    StubbornWorker(HANDLE release) : CThreadBase(WaitForRelease, release, 0) {}
    int stuckReports = 0;

protected:
    void OnStuck() override
    {
        CThreadBase::OnStuck();
        ++stuckReports;
        SetEvent(static_cast<HANDLE>(GetUserData()));
    }

private:
    static HRESULT WaitForRelease(CThreadBase*, void* release)
    {
        WaitForSingleObject(static_cast<HANDLE>(release), INFINITE);
        return S_OK;
    }
};

TEST(CThreadBase, AStuckWorkerIsReportedAndStillWaitedForNeverEnded)
{
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    StubbornWorker worker(release);
    worker.SetStuckReportAfter(0);
    worker.CreateSyncObjects();
    worker.SetRunOnce(TRUE);
    ASSERT_TRUE(worker.Start());
    worker.Stop();
    EXPECT_EQ(worker.stuckReports, 1);
    EXPECT_EQ(worker.GetResult(), S_OK) << "the work finished normally";
    CloseHandle(release);
}

struct Ticks {
    std::atomic<int> count{0};
    HANDLE third;
};

HRESULT CountTick(CThreadBase*, void* userData)
{
    auto* ticks = static_cast<Ticks*>(userData);
    if (++ticks->count == 3)
        SetEvent(ticks->third);
    return S_OK;
}

TEST(CThreadBase, ARepeatingWorkerWorksEachTimeItsTimerFiresUntilStopped)
{
    Ticks ticks;
    ticks.third = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    {
        CThreadBase worker(CountTick, &ticks, 0);
        ASSERT_TRUE(worker.CreateSyncObjects());
        LARGE_INTEGER due;
        due.QuadPart = -1;
        SetWaitableTimer(worker.GetTimer(), &due, 5, nullptr, nullptr, FALSE);
        ASSERT_TRUE(worker.Start());
        EXPECT_EQ(WaitForSingleObject(ticks.third, INFINITE), WAIT_OBJECT_0);
    }
    int afterStop = ticks.count;
    EXPECT_GE(afterStop, 3);
    CloseHandle(ticks.third);
}

constexpr UINT WM_REPORT = WM_APP + 20;
std::atomic<DWORD> g_reportThread{0};

LRESULT ReportProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_REPORT) {
        g_reportThread = GetCurrentThreadId();
        return 7;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

struct Reporter {
    HWND window;
    std::atomic<LRESULT> answer{0};
};

HRESULT ReportAfterStop(CThreadBase* worker, void* userData)
{
    auto* reporter = static_cast<Reporter*>(userData);
    WaitForSingleObject(worker->GetStopEvent(), INFINITE);
    reporter->answer = SendMessageW(reporter->window, WM_REPORT, 0, 0);
    return S_OK;
}

TEST(CThreadBase, AWorkerSendingToTheStoppingThreadsWindowDoesNotLockUp)
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = ReportProc;
    wc.lpszClassName = u"QrvnReportWindow";
    RegisterClassExW(&wc);
    Reporter reporter;
    reporter.window = CreateWindowExW(0, u"QrvnReportWindow", u"", WS_OVERLAPPEDWINDOW, 0, 0, 1, 1, nullptr, nullptr,
                                      nullptr, nullptr);
    {
        CThreadBase worker(ReportAfterStop, &reporter, 0);
        worker.CreateSyncObjects();
        worker.SetRunOnce(TRUE);
        ASSERT_TRUE(worker.Start());
    }
    EXPECT_EQ(reporter.answer, 7);
    EXPECT_EQ(g_reportThread, GetCurrentThreadId());
    DestroyWindow(reporter.window);
}

} // namespace
