/*
 * Checks the life of a worker thread: when its job runs, which result code it keeps, and how a
 * refused start, a stop, an exception or its destruction ends it. The tests steer the worker with
 * events instead of timing: a job sets one event to show that it runs, then waits on another until
 * the test or the worker's stop event lets it go. Apart from the case that expects a refusal, a
 * test creates the synchronisation objects before it starts the worker. What a job writes is read
 * after the thread has ended or has signalled an event.
 */
#include "core/log/ResultCodesProgram.h"
#include "core/windowing/CThreadBase.h"
#include "platform/base/Exceptions.h"
#include "platform/window/MessageCore.h"
#include "support/CapturedAppLog.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace {

// The wanted result code travels inside the pointer itself, so the job needs no shared state.
HRESULT ReturnUserData(CThreadBase*, void* userData)
{
    return static_cast<HRESULT>(reinterpret_cast<intptr_t>(userData));
}

// Workers of these tests start their job at once unless a test asks for the real delay.
class CThreadBaseTest : public ::testing::Test {
protected:
    // The default start delay is static, so it affects the whole test process; the destructor puts
    // the normal value back for tests outside this fixture.
    CThreadBaseTest() { CThreadBase::SetDefaultStartDelay(0); }
    ~CThreadBaseTest() override { CThreadBase::SetDefaultStartDelay(CThreadBase::kDefaultStartDelay); }
};

TEST_F(CThreadBaseTest, ARunOnceWorkerKeepsTheWorksResult)
{
    // As a 64-bit integer 0x80004005 is positive; the job's cast to HRESULT keeps the low 32 bits,
    // which read as E_FAIL.
    CThreadBase worker(ReturnUserData, reinterpret_cast<void*>(intptr_t(0x80004005)), 'E');
    // Until a job has run, the result is a failure code, so a worker that never started cannot
    // pass for one that succeeded.
    EXPECT_EQ(worker.GetResult(), QRVN_E_UNEXPECTED_EXCEPTION);
    EXPECT_EQ(worker.GetThreadLetter(), 'E');
    ASSERT_TRUE(worker.CreateSyncObjects());
    ASSERT_TRUE(worker.StartOnce());
    // A thread handle is signalled when the thread ends, so the result read next is final.
    EXPECT_EQ(WaitForSingleObject(worker.GetThreadHandle(), INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(worker.GetResult(), E_FAIL);
}

// Both events are manual-reset and start unsignalled: once set they stay set, so it does not
// matter whether the set or the wait comes first, and a second run passes too. The gate must
// outlive its worker, because the destructor closes handles the job may still wait on.
struct Gate {
    HANDLE entered = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<int> runs{0};
    ~Gate()
    {
        CloseHandle(entered);
        CloseHandle(release);
    }
};

// Counts its runs, tells that it runs, and waits until the test releases it.
HRESULT GatedWork(CThreadBase*, void* userData)
{
    auto* gate = static_cast<Gate*>(userData);
    // The count goes up before the event is set, so whoever has seen the event also sees this run
    // counted.
    ++gate->runs;
    SetEvent(gate->entered);
    WaitForSingleObject(gate->release, INFINITE);
    return S_OK;
}

// The life of a worker, case by case: what Start answers, whether the job ran, the result kept and
// what reached the log.
TEST_F(CThreadBaseTest, TheLifeOfAWorker)
{
    struct Case {
        const char* name;
        std::function<void(CThreadBase& worker, Gate& gate)> act;
        int runs;
        HRESULT result;
        const char* logged; // a part of the log, or nullptr for an empty log
    };
    const Case cases[] = {
        {"a stop before any start does nothing",
         [](CThreadBase& w, Gate&) { w.Stop(100); }, 0, QRVN_E_UNEXPECTED_EXCEPTION, nullptr},
        {"a start without the synchronisation objects is refused",
         [](CThreadBase& w, Gate&) { EXPECT_FALSE(w.StartOnce()); }, 0, QRVN_E_UNEXPECTED_EXCEPTION, "00000006"},
        {"a stop within the start delay wins: the job never runs",
         [](CThreadBase& w, Gate&) {
             w.CreateSyncObjects();
             // A minute is far longer than the case takes, so the stop arrives while the thread is
             // still in its delay, and the result keeps its initial value.
             w.SetStartDelay(60000);
             ASSERT_TRUE(w.StartOnce());
             w.Stop(INFINITE);
         },
         0, QRVN_E_UNEXPECTED_EXCEPTION, "stopped"},
        {"without the run-once flag the thread ends at once and runs nothing",
         [](CThreadBase& w, Gate&) {
             w.CreateSyncObjects();
             // StartOnce was never called here, so the flag is unset; the thread still replaces
             // the initial result with the code for "not implemented".
             ASSERT_TRUE(w.Start());
             WaitForSingleObject(w.GetThreadHandle(), INFINITE);
         },
         0, QRVN_E_NOT_IMPLEMENTED, "80040554"},
        {"a second start while the thread runs is refused and changes nothing",
         [](CThreadBase& w, Gate& g) {
             w.CreateSyncObjects();
             ASSERT_TRUE(w.StartOnce());
             // Once this wait returns the thread is inside the job, so the second start surely
             // meets a running thread.
             WaitForSingleObject(g.entered, INFINITE);
             HANDLE thread = w.GetThreadHandle();
             EXPECT_FALSE(w.Start());
             EXPECT_EQ(w.GetThreadHandle(), thread);
             EXPECT_FALSE(w.IsStopRequested());
             // The job does not watch the stop event, so the release has to come before the stop
             // without a limit, which would otherwise wait for ever.
             SetEvent(g.release);
             w.Stop(INFINITE);
         },
         1, S_OK, nullptr},
        {"an idle worker runs again",
         [](CThreadBase& w, Gate& g) {
             // Released in advance; the event stays set, so both runs pass straight through and
             // the count reaches 2.
             SetEvent(g.release);
             w.CreateSyncObjects();
             ASSERT_TRUE(w.StartOnce());
             WaitForSingleObject(w.GetThreadHandle(), INFINITE);
             // A plain Start is enough the second time, because the flag set by StartOnce still
             // holds.
             ASSERT_TRUE(w.Start());
             WaitForSingleObject(w.GetThreadHandle(), INFINITE);
         },
         2, S_OK, nullptr},
        {"a stop without a limit waits for the job and logs no limit",
         [](CThreadBase& w, Gate& g) {
             w.CreateSyncObjects();
             ASSERT_TRUE(w.StartOnce());
             WaitForSingleObject(g.entered, INFINITE);
             // Stop blocks this thread, so the release must come from another one. That thread
             // refers to the gate by reference and is joined before the lambda returns.
             std::thread releaser([&] { SetEvent(g.release); });
             w.Stop(INFINITE);
             releaser.join();
             EXPECT_EQ(w.GetThreadHandle(), nullptr);
         },
         1, S_OK, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::CapturedAppLog log;
        // Declared outside the inner block so that the worker is destroyed first. The log lives
        // longer as well and also catches what the worker's destructor writes.
        Gate gate;
        {
            CThreadBase worker(GatedWork, &gate, 0);
            // A failed ASSERT inside the lambda leaves only the lambda; the checks below still run
            // for that case.
            c.act(worker, gate);
            EXPECT_EQ(worker.GetResult(), c.result);
        }
        EXPECT_EQ(gate.runs, c.runs);
        // A null text demands that nothing at all was logged, so a quiet path that begins to log
        // fails its case.
        if (c.logged)
            EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        else
            EXPECT_EQ(log.Lines(), 0) << log.Text();
    }
}

// A worker whose subclass supplies the job, or none.
class LetteredWorker : public CThreadBase {
public:
    // No callback is passed to the base, so without an override that does the work the base's
    // DoWork has nothing to run and answers QRVN_E_NOT_IMPLEMENTED.
    explicit LetteredWorker(bool hasJob) : CThreadBase('U'), m_hasJob(hasJob) {}

protected:
    HRESULT DoWork() override { return m_hasJob ? HRESULT(0x80004004) : CThreadBase::DoWork(); }

private:
    bool m_hasJob;
};

TEST_F(CThreadBaseTest, ASubclassSuppliesTheJobAndWithoutOneTheResultSaysSo)
{
    // Both rounds end in a failure code, one from the override and one from the base, so both must
    // leave their code in the log.
    for (bool hasJob : {true, false}) {
        testsupport::CapturedAppLog log;
        LetteredWorker worker(hasJob);
        worker.CreateSyncObjects();
        ASSERT_TRUE(worker.StartOnce());
        WaitForSingleObject(worker.GetThreadHandle(), INFINITE);
        EXPECT_EQ(worker.GetThreadLetter(), 'U');
        EXPECT_EQ(worker.GetResult(), hasJob ? HRESULT(0x80004004) : QRVN_E_NOT_IMPLEMENTED);
        EXPECT_TRUE(log.Contains(hasJob ? "80004004" : "80040554")) << "a failed job is logged";
    }
}

// Setting the event in the destructor is how the test learns that the object is gone. Such a
// worker must come from new, since it deletes itself.
class SelfDeletingWorker : public CThreadBase {
public:
    explicit SelfDeletingWorker(HANDLE deleted) : CThreadBase(0), m_deleted(deleted) {}
    ~SelfDeletingWorker() override { SetEvent(m_deleted); }

protected:
    HRESULT DoWork() override { return S_OK; }

private:
    // Borrowed from the test, which closes it only after the destructor has set it.
    HANDLE m_deleted;
};

TEST_F(CThreadBaseTest, AWorkerCanSignalItsEndOnItsStopEventAndDeleteItself)
{
    Gate gate;
    // Opened in advance so that the job returns at once.
    SetEvent(gate.release);
    CThreadBase signalling(GatedWork, &gate, 0);
    signalling.CreateSyncObjects();
    signalling.SetSignalOnEnd(TRUE);
    ASSERT_TRUE(signalling.StartOnce());
    // Nobody calls Stop here: the event is set by the end of the work. The result is checked right
    // after it, so the worker has to store the result before it signals.
    EXPECT_EQ(WaitForSingleObject(signalling.GetStopEvent(), INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(signalling.GetResult(), S_OK);

    HANDLE deleted = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    auto* worker = new SelfDeletingWorker(deleted);
    worker->CreateSyncObjects();
    // Must be set before the start. Afterwards the thread may delete the object at any moment, so
    // the pointer is not used again.
    worker->SetDeleteOnEnd(TRUE);
    // The owner lets go of the object at Start; it learns of the end by the object's destruction.
    ASSERT_TRUE(worker->StartOnce());
    EXPECT_EQ(WaitForSingleObject(deleted, INFINITE), WAIT_OBJECT_0);
    CloseHandle(deleted);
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

// Only the framework's memory exception keeps its meaning, as E_OUTOFMEMORY; the other two, one
// thrown by value and one by pointer, fall to the general code.
TEST_F(CThreadBaseTest, AnExceptionOutOfTheWorkBecomesAResultCode)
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
        ASSERT_TRUE(worker.StartOnce());
        WaitForSingleObject(worker.GetThreadHandle(), INFINITE);
        EXPECT_EQ(worker.GetResult(), c.result);
    }
}

// A gate that also records whether the job saw the stop request. The job gets it as void* and must
// cast it back to this same type.
struct Cooperative : Gate {
    std::atomic<bool> sawStop{false};
};

HRESULT WaitForStop(CThreadBase* worker, void* userData)
{
    auto* state = static_cast<Cooperative*>(userData);
    SetEvent(state->entered);
    // This job waits for the stop event and not for the gate's release, so only a stop can end it.
    WaitForSingleObject(worker->GetStopEvent(), INFINITE);
    state->sawStop = worker->IsStopRequested();
    return S_OK;
}

TEST_F(CThreadBaseTest, DestroyingAWorkerStopsItAndWaitsForItsEnd)
{
    Cooperative state;
    {
        // The block ends while the job is running, so the destructor has to request the stop and
        // wait for the thread. Without that wait, sawStop could be read before the job had written
        // it.
        CThreadBase worker(WaitForStop, &state, 0);
        worker.CreateSyncObjects();
        ASSERT_TRUE(worker.StartOnce());
        WaitForSingleObject(state.entered, INFINITE);
        // A zero timeout only asks for the state: the thread is still running just before the
        // destruction.
        EXPECT_EQ(WaitForSingleObject(worker.GetThreadHandle(), 0), WAIT_TIMEOUT);
    }
    EXPECT_TRUE(state.sawStop) << "the work ran to its end";
}

// A worker that does not react to the stop event; the test releases it when Stop reports it stuck.
class StubbornWorker : public CThreadBase {
public:
    // The gate is passed as the user data, which OnStuck later gets back through GetUserData.
    explicit StubbornWorker(Gate* gate) : CThreadBase(GatedWork, gate, 0) {}
    int stuckReports = 0;

protected:
    void OnStuck(DWORD limitMs) override
    {
        CThreadBase::OnStuck(limitMs);
        ++stuckReports;
        // Opens the gate only after the report, so that the wait Stop goes on with can finish.
        SetEvent(static_cast<Gate*>(GetUserData())->release);
    }
};

TEST_F(CThreadBaseTest, AStuckWorkerIsReportedAndStillWaitedForNeverEnded)
{
    Gate gate;
    StubbornWorker worker(&gate);
    worker.CreateSyncObjects();
    ASSERT_TRUE(worker.StartOnce());
    WaitForSingleObject(gate.entered, INFINITE);
    // With a limit of 0 the gated job is overdue at once, which gives exactly one report. Stop
    // then still waits for the end, so S_OK is the job's own return value.
    worker.Stop(0);
    EXPECT_EQ(worker.stuckReports, 1);
    EXPECT_EQ(worker.GetResult(), S_OK) << "the work finished normally";
}

constexpr UINT WM_REPORT = WM_APP + 20;
// Written by the window procedure, to show on which thread the message was handled.
std::atomic<DWORD> g_reportThread{0};

LRESULT ReportProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_REPORT) {
        g_reportThread = GetCurrentThreadId();
        // Differs from the initial 0 of Reporter::answer, so 7 proves that the reply made its way
        // back.
        return 7;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

struct Reporter : Gate {
    HWND window;
    std::atomic<LRESULT> answer{0};
};

HRESULT ReportAfterStop(CThreadBase* worker, void* userData)
{
    auto* reporter = static_cast<Reporter*>(userData);
    SetEvent(reporter->entered);
    WaitForSingleObject(worker->GetStopEvent(), INFINITE);
    // SendMessageW returns only after the window's own thread has handled the message, and by now
    // that thread is waiting for this worker to end.
    reporter->answer = SendMessageW(reporter->window, WM_REPORT, 0, 0);
    return S_OK;
}

TEST_F(CThreadBaseTest, AWorkerSendingToTheStoppingThreadsWindowDoesNotLockUp)
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = ReportProc;
    wc.lpszClassName = u"QrvnReportWindow";
    RegisterClassExW(&wc);
    Reporter reporter;
    // Created on the test's thread, so messages sent to the window are handled on this thread.
    reporter.window = CreateWindowExW(0, u"QrvnReportWindow", u"", WS_OVERLAPPEDWINDOW, 0, 0, 1, 1, nullptr, nullptr,
                                      nullptr, nullptr);
    {
        // At the end of the block the destructor waits for the worker while the worker waits for
        // this thread's window procedure. The wait must therefore let sent messages through; a
        // plain wait on the thread handle would lock both up.
        CThreadBase worker(ReportAfterStop, &reporter, 0);
        worker.CreateSyncObjects();
        ASSERT_TRUE(worker.StartOnce());
        WaitForSingleObject(reporter.entered, INFINITE);
    }
    EXPECT_EQ(reporter.answer, 7);
    EXPECT_EQ(g_reportThread, GetCurrentThreadId());
    DestroyWindow(reporter.window);
}

} // namespace
