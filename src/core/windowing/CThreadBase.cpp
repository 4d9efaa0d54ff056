/*
 * Runs a worker's job on its own thread, between a timer that starts it and an event that calls it
 * off. CreateSyncObjects has to succeed before Start; the new thread goes through ThreadProc to
 * Run, which arms the timer with Trigger and waits on both objects, so DoWork either runs or is
 * skipped. The outcome lands in the atomic m_result. Stop cancels the timer, sets the event, joins
 * the thread and then closes its handle.
 */
#include "core/windowing/CThreadBase.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/windowing/ThreadJoin.h"
#include "platform/base/Exceptions.h"
#include "platform/window/MessageCore.h"

#include <algorithm>
#include <atomic>
#include <new>

namespace {

// The code a missing synchronisation object is told with.
constexpr HRESULT kMissingSyncObject = 6;

// Atomic because workers may be constructed on several threads; each constructor copies the value,
// so a later change leaves existing workers alone.
std::atomic<DWORD> g_defaultStartDelay{CThreadBase::kDefaultStartDelay};

} // namespace

CThreadBase::CThreadBase(WorkCallback callback, void* userData, BYTE threadLetter)
    : m_threadLetter(threadLetter), m_result(QRVN_E_UNEXPECTED_EXCEPTION), m_callback(callback), m_userData(userData),
      m_startDelay(g_defaultStartDelay)
{
}

void CThreadBase::SetDefaultStartDelay(DWORD milliseconds)
{
    g_defaultStartDelay = milliseconds;
}

DWORD CThreadBase::GetDefaultStartDelay()
{
    return g_defaultStartDelay;
}

CThreadBase::CThreadBase(BYTE threadLetter) : CThreadBase(nullptr, nullptr, threadLetter) {}

CThreadBase::~CThreadBase()
{
    // A thread that joined itself would wait forever. With the handle closed and cleared here, the
    // Stop below finds no thread and returns at once.
    if (m_thread && m_threadId == GetCurrentThreadId()) {
        // A worker deleting itself at the end of its run: nobody else holds on to its thread.
        CloseHandle(m_thread);
        m_thread = nullptr;
    }
    // This has to come before the handles are closed, because a running worker still waits on
    // them. The subclass part is already destroyed, so OnStuck resolves to this class's version.
    Stop(kDestructorStopLimit);
    if (m_timer && !CloseHandle(m_timer))
        QLOG_SYSTEM_ERROR(u"The worker's timer cannot be closed.");
    if (m_stopEvent && !CloseHandle(m_stopEvent))
        QLOG_SYSTEM_ERROR(u"The worker's stop event cannot be closed.");
    m_timer = nullptr;
    m_stopEvent = nullptr;
}

BOOL CThreadBase::CreateSyncObjects()
{
    if (!m_stopEvent) {
        // Manual reset keeps the event set for Run's wait and for every later poll by the job; an
        // auto-reset event would be used up by the first look.
        m_stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (!m_stopEvent) {
            QLOG_SYSTEM_ERROR(u"The worker's stop event cannot be made.");
            QLOG_ERROR(kMissingSyncObject, u"stop event");
            return FALSE;
        }
    }
    if (!m_timer) {
        // Auto reset: the wait in Run that sees the timer fire also clears it, so a restarted
        // worker does not find the old signal.
        m_timer = CreateWaitableTimerW(nullptr, FALSE, nullptr);
        if (!m_timer) {
            QLOG_SYSTEM_ERROR(u"The worker's timer cannot be made.");
            QLOG_ERROR(kMissingSyncObject, u"timer");
            return FALSE;
        }
    }
    return TRUE;
}

void CThreadBase::CloseEndedThread()
{
    // A thread handle is signalled once its thread has ended, and the zero timeout makes this a
    // poll that never blocks.
    if (m_thread && WaitForSingleObject(m_thread, 0) == WAIT_OBJECT_0) {
        CloseHandle(m_thread);
        m_thread = nullptr;
    }
}

BOOL CThreadBase::Start()
{
    if (!m_stopEvent || !m_timer) {
        QLOG_ERROR(kMissingSyncObject, u"The worker has no stop event or timer.");
        return FALSE;
    }
    // A run that has ended leaves its handle to us; a thread still running keeps everything as it is
    // (resetting its stop event would lose a stop asked for).
    CloseEndedThread();
    if (m_thread)
        return FALSE;
    // The event may still be set from an earlier Stop or from the end signal of the last run; left
    // set, it would end the new run before its job.
    if (!ResetEvent(m_stopEvent)) {
        QLOG_SYSTEM_ERROR(u"The worker's stop event cannot be reset.");
        return FALSE;
    }
    // Starting suspended ensures that m_thread and m_threadId are stored before the worker runs;
    // the destructor needs both to recognise a worker that deletes itself.
    m_thread = CreateThread(nullptr, 0, ThreadProc, this, CREATE_SUSPENDED, &m_threadId);
    if (!m_thread) {
        QLOG_SYSTEM_ERROR(u"The worker thread cannot be started.");
        return FALSE;
    }
    // From here on a self-deleting worker may already be gone, so no member is touched after this
    // call.
    ResumeThread(m_thread);
    return TRUE;
}

BOOL CThreadBase::StartOnce()
{
    // Set before the thread exists, since Trigger reads the flag on the new thread.
    m_runOnce = true;
    return Start();
}

HRESULT CThreadBase::Trigger()
{
    if (!m_runOnce)
        return QLOG_ERROR(QRVN_E_NOT_IMPLEMENTED, u"The worker was started without its run-once flag.");
    LARGE_INTEGER due;
    // Relative due times are negative, in 100-ns units; 0 would be an absolute time long past.
    due.QuadPart = -std::max<LONGLONG>(1, LONGLONG(m_startDelay) * 10000);
    if (!SetWaitableTimer(m_timer, &due, 0, nullptr, nullptr, FALSE)) {
        QLOG_SYSTEM_ERROR(u"The worker's timer cannot be set.");
        return QLOG_ERROR(kMissingSyncObject, u"timer");
    }
    return 0;
}

void CThreadBase::RequestStop()
{
    if (m_stopEvent)
        SetEvent(m_stopEvent);
}

bool CThreadBase::IsStopRequested() const
{
    // Without a stop event the answer is false, so a job polling this simply carries on.
    return m_stopEvent && WaitForSingleObject(m_stopEvent, 0) == WAIT_OBJECT_0;
}

void CThreadBase::Stop(DWORD limitMs)
{
    CloseEndedThread();
    if (!m_thread)
        return;
    // Cancelled before the event is set, so that a timer still pending cannot start the job while
    // the stop is under way.
    if (m_timer && !CancelWaitableTimer(m_timer))
        QLOG_SYSTEM_ERROR(u"The worker's timer cannot be cancelled.");
    if (!m_stopEvent || !SetEvent(m_stopEvent)) {
        QLOG_SYSTEM_ERROR(u"The worker's stop event cannot be set.");
        // The worker may not have heard the request, so even an INFINITE limit is replaced;
        // otherwise a stuck worker would never be reported.
        limitMs = kStopLimitWithoutEvent;
    }
    if (limitMs != INFINITE) {
        CString text;
        text.Format(u"Stopping the worker thread, time limit %u ms.", static_cast<unsigned>(limitMs));
        QLOG_LINE(text, 0);
    }
    bool reportedStuck = false;
    JoinThreadPatiently(m_thread, limitMs, [&] {
        reportedStuck = true;
        OnStuck(limitMs);
    });
    if (reportedStuck)
        QLOG_LINE(u"The stuck worker thread has ended.", 2);
    if (!CloseHandle(m_thread))
        QLOG_SYSTEM_ERROR(u"The worker's thread handle cannot be closed.");
    m_thread = nullptr;
}

void CThreadBase::OnStuck(DWORD limitMs)
{
    CString text;
    text.Format(u"The worker thread %u has not stopped %u ms after it was asked to; waiting for it.",
                static_cast<unsigned>(m_threadId), static_cast<unsigned>(limitMs));
    GetAppLog()->WriteLine(text, 3, __FILE__, __LINE__);
}

HRESULT CThreadBase::DoWork()
{
    // Also reached when a subclass uses the letter-only constructor, which leaves the callback
    // null, and does not override DoWork.
    if (!m_callback)
        return QLOG_ERROR(QRVN_E_NOT_IMPLEMENTED, u"The worker has no work.");
    try {
        return m_callback(this, m_userData);
    } catch (...) {
        // An exception leaving a thread function would end the process. Run has no catch of its
        // own, so an overriding DoWork needs the same guard.
        return ResultOfWorkException(__FILE__, __LINE__);
    }
}

HRESULT ResultOfWorkException(const char* sourceFile, int sourceLine)
{
    try {
        // Rethrows the exception in flight so that the handlers below can sort it by type. With no
        // exception being handled, a bare throw ends the program.
        throw;
    } catch (const std::bad_alloc&) {
        return GetAppLog()->LogError(E_OUTOFMEMORY, u"The work ran out of memory.", CString(), 3, sourceFile,
                                     sourceLine);
    } catch (CMemoryException* e) {
        // The framework's exceptions come by pointer and are ours to free.
        e->Delete();
        return GetAppLog()->LogError(E_OUTOFMEMORY, u"The work ran out of memory.", CString(), 3, sourceFile,
                                     sourceLine);
    } catch (CException* e) {
        e->Delete();
        return GetAppLog()->LogError(QRVN_E_UNEXPECTED_EXCEPTION, u"The work failed with an exception.", CString(),
                                     3, sourceFile, sourceLine);
    } catch (...) {
        return GetAppLog()->LogError(QRVN_E_UNEXPECTED_EXCEPTION, u"The work failed with an exception.", CString(),
                                     3, sourceFile, sourceLine);
    }
}

void CThreadBase::Run()
{
    if (const HRESULT hr = Trigger(); hr != 0) {
        m_result = hr;
        return;
    }
    const HANDLE handles[2] = {m_timer, m_stopEvent};
    // If both objects are signalled, the wait reports the lower index: the timer wins, and the job
    // has to notice the stop itself.
    const DWORD r = WaitForMultipleObjects(2, handles, FALSE, INFINITE);
    if (r == WAIT_OBJECT_0) {
        const HRESULT hr = DoWork();
        // Any nonzero result counts as a failure here, including success codes such as S_FALSE.
        if (hr != 0)
            QLOG_ERROR(hr, u"The worker's job failed.");
        m_result = hr;
    } else if (r == WAIT_OBJECT_0 + 1) {
        // A stopped run leaves m_result as it was, so GetResult does not tell that the job was
        // skipped.
        QLOG_LINE(u"stopped", 1);
    } else if (r == WAIT_FAILED) {
        m_result = QLOG_SYSTEM_ERROR(u"The worker's wait failed.");
    } else {
        CString text;
        text.Format(u"The worker's wait ended with %u.", static_cast<unsigned>(r));
        m_result = QLOG_ERROR(QRVN_E_INTERNAL, text);
    }
}

DWORD CThreadBase::ThreadProc(void* self)
{
    auto* worker = static_cast<CThreadBase*>(self);
    worker->Run();
    // Signalled before the deletion below, because the event is a member of the worker and is
    // closed with it.
    if (worker->m_signalOnEnd && worker->m_stopEvent && !SetEvent(worker->m_stopEvent))
        QLOG_SYSTEM_ERROR(u"The worker's end cannot be signalled.");
    if (worker->m_deleteOnEnd) {
        QLOG_LINE(u"The worker deletes itself.", 1);
        delete worker;
    }
    return 1;
}
