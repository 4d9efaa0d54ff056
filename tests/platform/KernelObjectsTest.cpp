/*
 * Exercises the handle-based events, waits, threads, mutexes, semaphores and timers through the
 * platform's own calls, including the error codes. Most checks wait with a timeout of 0, which
 * polls the object without blocking, and a successful wait on an auto-reset object, mutex or
 * semaphore also takes it. The order of the waits in a test therefore matters, since one check
 * changes the state the next one sees. Threads are released and waited for before their handles go
 * out of scope.
 */
#include "platform/kernel/KernelObjects.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Closes a handle at the end of a test.
struct Handle {
    // Takes over the handle, which may be null if creation failed; tests look at h for that. Pass
    // the wrapper by reference, because a copy would close the same handle a second time.
    explicit Handle(HANDLE h) : h(h) {}
    ~Handle()
    {
        if (h)
            CloseHandle(h);
    }
    operator HANDLE() const { return h; }
    HANDLE h;
};

TEST(KernelEvents, AutoResetReleasesOneWaitManualResetStaysSignalled)
{
    // The second argument selects manual reset and the third the initial state, so both events
    // start signalled.
    Handle autoEvent(CreateEventW(nullptr, FALSE, TRUE, nullptr));
    Handle manualEvent(CreateEventW(nullptr, TRUE, TRUE, nullptr));
    EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(autoEvent, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(manualEvent, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(manualEvent, 0), WAIT_OBJECT_0);
    ResetEvent(manualEvent);
    EXPECT_EQ(WaitForSingleObject(manualEvent, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WAIT_TIMEOUT, 258u);
}

TEST(KernelEvents, NamedEventsAreSharedWithinTheProcess)
{
    Handle first(CreateEventW(nullptr, TRUE, FALSE, u"QrvnTestEvent"));
    // The same name yields a handle to the existing event. The call still succeeds, and just the
    // last error tells opening from creating, so it is read before another call can change it.
    Handle second(CreateEventW(nullptr, TRUE, FALSE, u"QrvnTestEvent"));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    ASSERT_NE(second.h, nullptr);
    SetEvent(first);
    EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0);
}

TEST(KernelWaits, AnyGivesTheLowestSignalledIndexAndAllTakesNothingUntilAllAreSignalled)
{
    Handle a(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    Handle b(CreateEventW(nullptr, FALSE, TRUE, nullptr));
    Handle c(CreateEventW(nullptr, FALSE, TRUE, nullptr));
    HANDLE list[] = {a, b, c};
    // a is unsignalled, so b at index 1 is the lowest match. This wait resets b alone and leaves c
    // signalled for the steps below.
    EXPECT_EQ(WaitForMultipleObjects(3, list, FALSE, 0), WAIT_OBJECT_0 + 1);

    // b was taken; with waitAll nothing is taken while a is still unsignalled.
    SetEvent(b);
    EXPECT_EQ(WaitForMultipleObjects(3, list, TRUE, 0), WAIT_TIMEOUT);
    // This check itself takes c, which is why c is set again before the next wait for all.
    EXPECT_EQ(WaitForSingleObject(c, 0), WAIT_OBJECT_0) << "c must not have been consumed";
    SetEvent(a);
    SetEvent(c);
    EXPECT_EQ(WaitForMultipleObjects(3, list, TRUE, 0), WAIT_OBJECT_0);
    // The successful wait for all reset the three auto-reset events together, so nothing is left
    // to take.
    EXPECT_EQ(WaitForMultipleObjects(3, list, FALSE, 0), WAIT_TIMEOUT);
}

TEST(KernelWaits, BadArgumentsFailWithThePlatformsErrors)
{
    Handle e(CreateEventW(nullptr, TRUE, TRUE, nullptr));
    // The same handle listed twice is refused when waiting for all, even though the event is
    // signalled. An empty list is refused as well.
    HANDLE twice[] = {e, e};
    EXPECT_EQ(WaitForMultipleObjects(2, twice, TRUE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(WaitForMultipleObjects(0, twice, FALSE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    // Held as a raw handle because the test closes it itself; the wrapper would close it again.
    HANDLE closed = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    ASSERT_TRUE(CloseHandle(closed));
    EXPECT_EQ(WaitForSingleObject(closed, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(CloseHandle(closed));
    EXPECT_EQ(WaitForSingleObject(reinterpret_cast<HANDLE>(0x12345), 0), WAIT_FAILED);
    EXPECT_FALSE(SetEvent(nullptr));
}

TEST(KernelWaits, AWaitEndsWhenAnotherThreadSignals)
{
    Handle e(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    // The signal may come before or after the wait begins. An auto-reset event stays signalled
    // until a wait takes it, so both orders end the wait.
    std::thread setter([&] { SetEvent(e); });
    EXPECT_EQ(WaitForSingleObject(e, INFINITE), WAIT_OBJECT_0);
    setter.join();
}

// Thread function that blocks until the event passed as p is set, which keeps the thread alive
// while a test inspects it. The caller has to set the event and wait for the thread before closing
// the event. The result 42 differs from STILL_ACTIVE, so a finished thread can be told from a
// running one.
DWORD WaitThenReturn(void* p)
{
    WaitForSingleObject(static_cast<HANDLE>(p), INFINITE);
    return 42;
}

TEST(KernelThreads, AThreadHandleIsSignalledWithTheExitCodeWhenItsFunctionReturns)
{
    // Declared before the thread's handle, so it is closed after it.
    Handle go(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    DWORD id = 0;
    Handle thread(CreateThread(nullptr, 0, WaitThenReturn, go.h, 0, &id));
    ASSERT_NE(thread.h, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, GetCurrentThreadId());
    EXPECT_EQ(GetThreadId(thread), id);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    // The thread is still blocked on go here, so its exit code reads as still active and a poll of
    // its handle times out.
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
    SetEvent(go);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 42u);
}

std::atomic<int> g_suspendedRuns{0};
DWORD CountRun(void*)
{
    ++g_suspendedRuns;
    return 0;
}

TEST(KernelThreads, ASuspendedThreadRunsOnlyAfterResume)
{
    // The counter is global, so it is cleared in case the test is repeated in one process.
    g_suspendedRuns = 0;
    Handle thread(CreateThread(nullptr, 0, CountRun, nullptr, CREATE_SUSPENDED, nullptr));
    // The 20 ms give a thread that wrongly started at once time to run and be noticed.
    EXPECT_EQ(WaitForSingleObject(thread, 20), WAIT_TIMEOUT);
    EXPECT_EQ(g_suspendedRuns, 0);
    // The return value is the suspend count before the call, so 1 means that this call let the
    // thread go.
    EXPECT_EQ(ResumeThread(thread), 1u);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(g_suspendedRuns, 1);
}

TEST(KernelThreads, PrioritiesAreKeptWithTheThread)
{
    Handle go(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    Handle thread(CreateThread(nullptr, 0, WaitThenReturn, go.h, 0, nullptr));
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_NORMAL);
    EXPECT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_ABOVE_NORMAL));
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_ABOVE_NORMAL);
    // 7 is not an accepted priority level, so the call has to fail.
    EXPECT_FALSE(SetThreadPriority(thread, 7));
    // The worker must finish before go is closed, since it is waiting on that handle.
    SetEvent(go);
    WaitForSingleObject(thread, INFINITE);
}

TEST(KernelMutexes, AMutexLeftByAnEndedThreadIsAbandonedToTheNextWaiter)
{
    Handle mutex(CreateMutexW(nullptr, FALSE, nullptr));
    // The thread takes the mutex and ends without releasing it. Joining it first makes certain the
    // owner is gone when the next wait starts.
    std::thread owner([&] { EXPECT_EQ(WaitForSingleObject(mutex, INFINITE), WAIT_OBJECT_0); });
    owner.join();
    EXPECT_EQ(WaitForSingleObject(mutex, INFINITE), WAIT_ABANDONED_0);
    // Now owned by this thread, re-entrantly.
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
    // Ownership is counted: the abandoned wait and the second wait make two, so two releases
    // succeed and the third finds no owner.
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_FALSE(ReleaseMutex(mutex));
    EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
}

TEST(KernelMutexes, OnlyTheOwnerMayRelease)
{
    // Created already owned by the test's thread, so the other thread can neither release nor take
    // it.
    Handle mutex(CreateMutexW(nullptr, TRUE, nullptr));
    std::thread other([&] {
        EXPECT_FALSE(ReleaseMutex(mutex));
        EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
        EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_TIMEOUT);
    });
    other.join();
    EXPECT_TRUE(ReleaseMutex(mutex));
}

TEST(KernelSemaphores, CountsAreTakenAndGivenBackUpToTheMaximum)
{
    // Starts at 1 with a maximum of 2. The first wait brings the count to 0 and the second times
    // out.
    Handle semaphore(CreateSemaphoreW(nullptr, 1, 2, nullptr));
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_TIMEOUT);
    LONG previous = -1;
    EXPECT_TRUE(ReleaseSemaphore(semaphore, 2, &previous));
    EXPECT_EQ(previous, 0);
    // The count went from 0 to 2 in the release above; one more would make 3, over the maximum, so
    // it is refused.
    EXPECT_FALSE(ReleaseSemaphore(semaphore, 1, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_TOO_MANY_POSTS);
}

TEST(KernelTimers, ARelativeTimerSignalsOnceAutoResetOrStaysSignalledManualReset)
{
    for (BOOL manual : {FALSE, TRUE}) {
        Handle timer(CreateWaitableTimerW(nullptr, manual, nullptr));
        LARGE_INTEGER due;
        // Negative due times are relative, in units of 100 ns: 10 * 10000 units are 10 ms.
        due.QuadPart = -10 * 10000; // 10 ms
        ASSERT_TRUE(SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE));
        EXPECT_EQ(WaitForSingleObject(timer, INFINITE), WAIT_OBJECT_0) << manual;
        // The first wait reset the auto-reset timer, and with a period of 0 it does not fire
        // again.
        EXPECT_EQ(WaitForSingleObject(timer, 0), manual ? WAIT_OBJECT_0 : WAIT_TIMEOUT) << manual;
    }
}

TEST(KernelTimers, APeriodicTimerSignalsAgainAndACancelledOneNever)
{
    Handle periodic(CreateWaitableTimerW(nullptr, FALSE, nullptr));
    LARGE_INTEGER due;
    // Due 100 ns from now, then every 5 ms. The timer is auto-reset, so the second wait can end
    // only by a further period.
    due.QuadPart = -1;
    ASSERT_TRUE(SetWaitableTimer(periodic, &due, 5, nullptr, nullptr, FALSE));
    EXPECT_EQ(WaitForSingleObject(periodic, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(periodic, INFINITE), WAIT_OBJECT_0);

    Handle cancelled(CreateWaitableTimerW(nullptr, TRUE, nullptr));
    due.QuadPart = -5 * 10000;
    ASSERT_TRUE(SetWaitableTimer(cancelled, &due, 0, nullptr, nullptr, FALSE));
    ASSERT_TRUE(CancelWaitableTimer(cancelled));
    // Waits 30 ms, well past the cancelled due time of 5 ms.
    EXPECT_EQ(WaitForSingleObject(cancelled, 30), WAIT_TIMEOUT);
}

TEST(KernelTimers, AnAbsoluteDueTimeInThePastSignalsAtOnce)
{
    Handle timer(CreateWaitableTimerW(nullptr, TRUE, nullptr));
    LARGE_INTEGER due;
    // A positive value is an absolute time, counted in 100 ns units from 1601.
    due.QuadPart = 116444736000000000LL; // 1970
    ASSERT_TRUE(SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE));
    EXPECT_EQ(WaitForSingleObject(timer, INFINITE), WAIT_OBJECT_0);
}

} // namespace
