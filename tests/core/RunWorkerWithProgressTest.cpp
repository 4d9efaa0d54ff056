/*
 * Runs worker functions through RunWorkerWithProgress while the test's own thread waits as the
 * owner of a real window, then checks the returned code, the owner's state, the progress presenter
 * and the stop request. The fixture publishes its two records through global pointers, because a
 * window procedure gets no context of its own. Each worker function receives the Observed record
 * as userData and reports back through it, using atomics where the other thread reads. Messages
 * that a worker or its helper directs at the owner are handled inside the wait, which is how the
 * tests make that wait quit or throw.
 */
#include "core/log/ResultCodesProgram.h"
#include "support/CapturedAppLog.h"
#include "core/windowing/CoreWindows.h"
#include "platform/base/Exceptions.h"
#include "core/windowing/ProgressPresenter.h"
#include "core/windowing/RunWorkerWithProgress.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace {

constexpr UINT WM_CHECK_PROGRESS = WM_APP + 30;
constexpr UINT WM_ASK_QUIT = WM_APP + 31;
constexpr UINT WM_THROW = WM_APP + 32;

// Framework exceptions that count their deletions, to see that whoever catches them frees them.
std::atomic<int> g_exceptionsDeleted{0};
class CountedMemoryException : public CMemoryException {
public:
    // The exceptions are thrown by pointer, so unwinding does not destroy them; this runs only
    // when the catcher deletes the object.
    ~CountedMemoryException() override { ++g_exceptionsDeleted; }
};
class CountedFileException : public CFileException {
public:
    ~CountedFileException() override { ++g_exceptionsDeleted; }
};

// What the owner window and the work observed.
struct Observed {
    HWND owner = nullptr;
    // Starts true, so the test that expects a disabled owner fails if the work never ran.
    std::atomic<bool> ownerEnabledDuringWork{true};
    std::atomic<bool> progressShownDuringWork{false};
    std::atomic<bool> progressShownAfterWork{false};
    std::atomic<BYTE> flags{0};
    std::atomic<bool> stopSeen{false};
    // Set before the run and read by the worker. MakeTheWindowThrow also uses it to choose which
    // exception is thrown.
    HRESULT result = S_OK;
    // Must be joined before this record goes away: destroying a joinable std::thread terminates
    // the program.
    std::thread checker;
    // Optional extra step, called on the worker thread by ObserveAndReturn; an empty function is
    // skipped.
    std::function<void()> duringWork;
};
Observed* g_observed = nullptr;

// Records what a run shows: what it began with, how often it stepped, whether it completed and ended.
// The work reads it from its worker thread.
class RecordingProgress : public IProgressPresenter {
public:
    bool Begin(HWND owner, const CString& text) override
    {
        this->owner = owner;
        this->text = text;
        ++begins;
        shown = true;
        return true;
    }
    void Step() override { ++steps; }
    void SetMarquee(bool marquee) override {}
    // Leaves shown alone. Only End clears it, so a test can catch the time when the progress is
    // completed but still up.
    void Complete() override { completed = true; }
    void End() override { shown = false; }

    HWND owner = nullptr;
    CString text;
    int begins = 0;
    std::atomic<int> steps{0};
    std::atomic<bool> shown{false};
    std::atomic<bool> completed{false};
};
RecordingProgress* g_progress = nullptr;

bool ProgressShown()
{
    return g_progress && g_progress->shown;
}

// Runs on the thread that made the window, the same one that waits in RunWorkerWithProgress, so
// whatever a message does here happens in the middle of that wait.
LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CHECK_PROGRESS) {
        g_observed->progressShownAfterWork = ProgressShown();
        PostQuitMessage(0); // ends the completion pause early
        return 0;
    }
    if (message == WM_ASK_QUIT) {
        PostQuitMessage(0);
        return 0;
    }
    if (message == WM_THROW) {
        if (wParam)
            throw new CountedMemoryException;
        throw new CountedFileException;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

class RunWorker : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = OwnerProc;
        wc.lpszClassName = u"QrvnWorkerOwner";
        // The result is not looked at: nothing unregisters the class, so later tests in the same
        // process repeat this call for a name that already exists.
        RegisterClassExW(&wc);
        m_observed.owner = CreateWindowExW(0, u"QrvnWorkerOwner", u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300,
                                           200, nullptr, nullptr, nullptr, nullptr);
        // May follow the window's creation, because OwnerProc touches the record only for
        // WM_CHECK_PROGRESS, which creating a window does not send.
        g_observed = &m_observed;
        g_progress = &m_progress;
        m_pause = GetWorkerCompletionPause();
    }
    void TearDown() override
    {
        // The pause belongs to the process, not to the fixture, so a value such as 600000 would
        // carry over into later tests.
        SetWorkerCompletionPause(m_pause);
        DestroyWindow(m_observed.owner);
        g_observed = nullptr;
        g_progress = nullptr;
        MSG msg;
        // Empties the thread's queue, so a leftover quit or owner message cannot end the wait of
        // the next test.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    Observed m_observed;
    RecordingProgress m_progress;
    // Declared after m_progress and so destroyed before it; the installed presenter never outlives
    // the recorder it refers to.
    CScopedProgressPresenter m_presenter{m_progress};
    DWORD m_pause = 0;
};

// Notes what the user interface looks like while it runs, then gives the result it is told.
HRESULT ObserveAndReturn(CThreadBase* worker, void* userData)
{
    auto* observed = static_cast<Observed*>(userData);
    observed->ownerEnabledDuringWork = IsWindowEnabled(observed->owner) != FALSE;
    observed->progressShownDuringWork = ProgressShown();
    observed->flags = worker->GetThreadLetter();
    if (observed->duringWork)
        observed->duringWork();
    return observed->result;
}

TEST_F(RunWorker, AFailingWorkReturnsItsCodeAndTheOwnerComesBackEnabledWithTheFocus)
{
    m_observed.result = E_ACCESSDENIED;
    // The 5 is what the worker reads back through GetThreadLetter, and the final TRUE asks for the
    // owner to be disabled.
    HRESULT hr = RunWorkerWithProgress(m_observed.owner, CString(u"Working..."), ObserveAndReturn, &m_observed, 5, TRUE);
    EXPECT_EQ(hr, E_ACCESSDENIED);
    EXPECT_FALSE(m_observed.ownerEnabledDuringWork);
    EXPECT_TRUE(m_observed.progressShownDuringWork);
    EXPECT_EQ(m_observed.flags, 5);
    EXPECT_TRUE(IsWindowEnabled(m_observed.owner));
    EXPECT_EQ(GetFocus(), m_observed.owner);
    EXPECT_FALSE(ProgressShown());
    EXPECT_EQ(GetCoreWindows().workersWithProgress, 0);
}

TEST_F(RunWorker, WithoutTheDisableFlagTheOwnerStaysEnabled)
{
    // Zero drops the pause that a successful run makes with its completed progress up.
    SetWorkerCompletionPause(0);
    HRESULT hr = RunWorkerWithProgress(m_observed.owner, CString(u"Working..."), ObserveAndReturn, &m_observed, 0, FALSE);
    EXPECT_EQ(hr, S_OK);
    EXPECT_TRUE(m_observed.ownerEnabledDuringWork);
}

// Succeeds, and has a helper thread ask the user interface, once the worker has ended, whether the
// progress window is still up.
HRESULT SucceedAndCheckAfterEnd(CThreadBase* worker, void* userData)
{
    auto* observed = static_cast<Observed*>(userData);
    HANDLE thread = worker->GetThreadHandle();
    // The check has to come after the worker's end, so the worker cannot do it itself. The helper
    // waits on the thread handle and then sends rather than posts, so the owner has stored its
    // answer by the time the helper ends.
    observed->checker = std::thread([observed, thread] {
        WaitForSingleObject(thread, INFINITE);
        SendMessageW(observed->owner, WM_CHECK_PROGRESS, 0, 0);
    });
    return S_OK;
}

TEST_F(RunWorker, ASuccessfulWorkLeavesTheCompletedProgressUpForAMoment)
{
    // Far longer than the check needs, so the progress cannot have gone merely because the pause
    // ran out.
    SetWorkerCompletionPause(600000); // ended early by the check
    HRESULT hr = RunWorkerWithProgress(m_observed.owner, CString(u"Working..."), SucceedAndCheckAfterEnd, &m_observed,
                                       0, TRUE);
    // Makes sure the helper has finished before its answer is read and the fixture is torn down.
    m_observed.checker.join();
    EXPECT_EQ(hr, S_OK);
    EXPECT_TRUE(m_observed.progressShownAfterWork);
    EXPECT_FALSE(ProgressShown());
    EXPECT_TRUE(IsWindowEnabled(m_observed.owner));
}

// Asks the user interface to quit, then works on until it is told to stop.
HRESULT QuitThenWaitForStop(CThreadBase* worker, void* userData)
{
    auto* observed = static_cast<Observed*>(userData);
    PostMessageW(observed->owner, WM_ASK_QUIT, 0, 0);
    WaitForSingleObject(worker->GetStopEvent(), INFINITE);
    // Reached only after the stop event is set, so true proves that the run asked the worker to
    // stop.
    observed->stopSeen = true;
    return S_OK;
}

TEST_F(RunWorker, QuitDuringTheWorkEndsTheWaitStopsTheWorkerAndIsPassedOn)
{
    SetWorkerCompletionPause(600000);
    HRESULT hr = RunWorkerWithProgress(m_observed.owner, CString(u"Working..."), QuitThenWaitForStop, &m_observed, 0,
                                       TRUE);
    // The worker itself returns S_OK once it is stopped; the run reports a failure because its
    // wait was broken off before that.
    EXPECT_EQ(hr, QRVN_E_UNEXPECTED_EXCEPTION) << "the work had not finished";
    EXPECT_TRUE(m_observed.stopSeen) << "the worker was stopped and waited for";
    EXPECT_TRUE(IsWindowEnabled(m_observed.owner));
    EXPECT_EQ(GetCoreWindows().workersWithProgress, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    // OwnerProc posted its quit with 0, so the 1 shows that this message was posted anew by the
    // run for the outer message loop.
    EXPECT_EQ(msg.wParam, 1u);
}

// Has the user interface run a window procedure that throws a framework exception (a memory one when
// userData's result is E_OUTOFMEMORY), then works on until it is told to stop.
HRESULT MakeTheWindowThrow(CThreadBase* worker, void* userData)
{
    auto* observed = static_cast<Observed*>(userData);
    PostMessageW(observed->owner, WM_THROW, observed->result == E_OUTOFMEMORY, 0);
    WaitForSingleObject(worker->GetStopEvent(), INFINITE);
    observed->stopSeen = true;
    return S_OK;
}

TEST_F(RunWorker, AFrameworkExceptionOnTheWayBecomesAResultCodeAndIsFreed)
{
    // The thrown column only steers MakeTheWindowThrow: E_OUTOFMEMORY gives the memory exception,
    // and any other code, here E_FAIL, the file exception.
    const struct { HRESULT thrown; HRESULT expected; const char* logged; } cases[] = {
        {E_OUTOFMEMORY, E_OUTOFMEMORY, "0x8007000e"},
        {E_FAIL, QRVN_E_UNEXPECTED_EXCEPTION, "0x80040559"},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so text logged by the first cannot satisfy the second.
        testsupport::CapturedAppLog log;
        g_exceptionsDeleted = 0;
        m_observed.stopSeen = false;
        m_observed.result = c.thrown;
        HRESULT hr = RunWorkerWithProgress(m_observed.owner, CString(u"Working..."), MakeTheWindowThrow, &m_observed,
                                           0, TRUE);
        EXPECT_EQ(hr, c.expected);
        EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        // Exactly one: 0 would be a leak, 2 a double deletion.
        EXPECT_EQ(g_exceptionsDeleted, 1);
        EXPECT_TRUE(m_observed.stopSeen) << "the worker was stopped and waited for";
        EXPECT_TRUE(IsWindowEnabled(m_observed.owner));
        EXPECT_FALSE(ProgressShown());
        EXPECT_EQ(GetCoreWindows().workersWithProgress, 0);
    }
}

// Works for a while, long enough for the progress to step on its timer.
HRESULT WorkForAWhile(CThreadBase* worker, void* userData)
{
    // Has to span at least two periods of the step timer, since the test expects two steps or
    // more.
    Sleep(450);
    return static_cast<Observed*>(userData)->result;
}

TEST_F(RunWorker, TheProgressBeginsForTheOwnerStepsWhileTheWorkRunsAndCompletesOnlyOnSuccess)
{
    SetWorkerCompletionPause(0);
    for (HRESULT result : {S_OK, E_ACCESSDENIED}) {
        // Both passes share one recorder; a completed flag left over from the S_OK pass would fail
        // the E_ACCESSDENIED pass.
        m_progress.begins = 0;
        m_progress.steps = 0;
        m_progress.completed = false;
        m_observed.result = result;
        HRESULT hr = RunWorkerWithProgress(m_observed.owner, CString(u"Backing up..."), WorkForAWhile, &m_observed, 0,
                                           TRUE);
        EXPECT_EQ(hr, result);
        EXPECT_EQ(m_progress.begins, 1);
        EXPECT_EQ(m_progress.owner, m_observed.owner);
        EXPECT_EQ(m_progress.text, CString(u"Backing up..."));
        EXPECT_GE(m_progress.steps, 2) << "stepped on a timer while the work ran";
        EXPECT_EQ(m_progress.completed, result == S_OK);
        EXPECT_FALSE(m_progress.shown);
    }
}

// Nothing below the windows draws: without a presenter a run shows no window of its own.
TEST_F(RunWorker, WithoutAPresenterARunShowsNoWindow)
{
    SetProgressPresenter(nullptr);
    SetWorkerCompletionPause(0);
    auto countWindows = [] {
        int count = 0;
        // A lambda without captures is needed to serve as a callback, so the counter travels
        // through LPARAM. Returning TRUE keeps the enumeration going.
        EnumWindows([](HWND, LPARAM count) { ++*reinterpret_cast<int*>(count); return TRUE; },
                    reinterpret_cast<LPARAM>(&count));
        return count;
    };
    // Taken when the owner already exists, so that window counts in both numbers and only a new
    // one makes a difference.
    const int before = countWindows();
    std::atomic<int> during{0};
    m_observed.duringWork = [&] { during = countWindows(); };
    HRESULT hr = RunWorkerWithProgress(m_observed.owner, CString(u"Working..."), ObserveAndReturn, &m_observed, 0,
                                       FALSE);
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(during, before);
}

} // namespace
