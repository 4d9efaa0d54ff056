#include "core/windowing/RunWorkerWithProgress.h"

#include "core/log/CLogMan.h"
#include "core/windowing/CoreWindows.h"
#include "core/windowing/ProgressPresenter.h"
#include "core/windowing/WaitWithMessageLoop.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

#include <atomic>

namespace {

std::atomic<DWORD> g_completionPause{2000};
constexpr UINT kStepInterval = 100; // ms

// The presenter the innermost run of this thread steps (a thread timer's procedure has no context).
thread_local IProgressPresenter* t_steppedPresenter = nullptr;

void StepPresenter(HWND, UINT, UINT_PTR, DWORD)
{
    if (t_steppedPresenter)
        t_steppedPresenter->Step();
}

// Shows the progress for the lifetime of the run and steps it on a timer of the user-interface thread
// while the run waits, so the user sees the program is alive; takes it away at the end, also when the
// wait ends with an exception.
class ProgressScope {
public:
    ProgressScope(HWND owner, const CString& message)
        : m_presenter(GetProgressPresenter()), m_previous(t_steppedPresenter)
    {
        if (!m_presenter.Begin(owner, message))
            GetAppLog()->LogError(1, u"The progress window is not shown.", CString(), 3, __FILE__, __LINE__);
        t_steppedPresenter = &m_presenter;
        m_timer = SetTimer(nullptr, 0, kStepInterval, StepPresenter);
    }
    ~ProgressScope()
    {
        StopStepping();
        t_steppedPresenter = m_previous;
        m_presenter.End();
    }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

    void Complete()
    {
        StopStepping();
        m_presenter.Complete();
    }

private:
    void StopStepping()
    {
        if (m_timer)
            KillTimer(nullptr, m_timer);
        m_timer = 0;
    }

    IProgressPresenter& m_presenter;
    IProgressPresenter* m_previous;
    UINT_PTR m_timer = 0;
};

void LogThreadPriority(HANDLE thread, int line)
{
    CString text;
    text.Format(u"Thread priority %d", GetThreadPriority(thread));
    GetAppLog()->WriteLine(text, 0, __FILE__, line);
}

// Gives back, whatever happens on the way, what the run took: the owner's enabled state and the
// application's counter.
class RunScope {
public:
    RunScope(HWND owner, BOOL disableOwner) : m_owner(owner)
    {
        ++GetCoreWindows().workersWithProgress;
        if (disableOwner && owner && IsWindow(owner) && IsWindowEnabled(owner)) {
            EnableWindow(owner, FALSE);
            m_ownerDisabled = true;
        }
    }
    ~RunScope()
    {
        if (m_ownerDisabled && IsWindow(m_owner))
            EnableWindow(m_owner, TRUE);
        --GetCoreWindows().workersWithProgress;
        if (m_owner && IsWindow(m_owner) && GetWindowThreadProcessId(m_owner, nullptr) == GetCurrentThreadId())
            SetFocus(m_owner);
    }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

private:
    HWND m_owner;
    bool m_ownerDisabled = false;
};

void LogEndOfWait(const ProgressRun& run, DWORD waitResult)
{
    if (!run.logWaitResult) {
        GetAppLog()->WriteLine(run.endLine, 0, __FILE__, __LINE__);
        return;
    }
    CString text;
    text.Format(u"%s %#010x", run.endLine, static_cast<unsigned>(waitResult));
    GetAppLog()->WriteLine(text, 0, __FILE__, __LINE__);
}

void RaisePriority(HANDLE thread)
{
    LogThreadPriority(thread, __LINE__);
    if (!SetThreadPriority(thread, THREAD_PRIORITY_ABOVE_NORMAL))
        GetAppLog()->LogError(HRESULT_FROM_WIN32(GetLastError()), u"The worker's priority cannot be raised.",
                              CString(), 2, __FILE__, __LINE__);
    LogThreadPriority(thread, __LINE__);
}

// Starts the worker and waits for its end with the messages dispatched meanwhile.
void StartAndAwait(CThreadBase& worker, const ProgressRun& run)
{
    if (!worker.CreateSyncObjects() || !worker.StartOnce())
        return;
    HANDLE handles[2] = {worker.GetThreadHandle(), worker.GetStopEvent()};
    if (run.raisePriority)
        RaisePriority(handles[0]);
    GetAppLog()->WriteLine(run.beginLine, 0, __FILE__, __LINE__);
    // A worker that signals its end on its stop event may be waited for on that event as well.
    const DWORD waited = WaitWithMessageLoop(handles, run.waitForEndSignal ? 2 : 1, INFINITE, QS_ALLINPUT);
    LogEndOfWait(run, waited);
    if (run.waitForEndSignal && waited == 1) {
        GetAppLog()->WriteLine(u"stopped", 0, __FILE__, __LINE__);
        // The end was signalled just before the thread returned: join it before the result is read.
        WaitForSingleObject(handles[0], INFINITE);
    }
}

} // namespace

HRESULT RunThreadWithProgress(HWND owner, const CString& message, CThreadBase& worker, const ProgressRun& run)
{
    HRESULT result = worker.GetResult();
    {
        RunScope scope(owner, run.disableOwner);
        ProgressScope progress(owner, message);
        StartAndAwait(worker, run);
        result = worker.GetResult();
        if (result == S_OK) {
            progress.Complete();
            WaitWithMessageLoop(nullptr, 0, g_completionPause, QS_ALLINPUT);
        }
    } // the progress goes, the owner is enabled again and gets the focus, the counter is lowered
    worker.Stop(); // a worker whose wait ended early (WM_QUIT) is asked to stop and joined
    return result;
}

HRESULT RunWorkerWithProgress(HWND owner, const CString& message, CThreadBase::WorkCallback work, void* userData,
                              BYTE flags, BOOL disableOwner)
{
    try {
        CThreadBase worker(work, userData, flags);
        ProgressRun run;
        run.disableOwner = disableOwner;
        return RunThreadWithProgress(owner, message, worker, run);
    } catch (...) {
        // The framework's exceptions (from a window procedure run while waiting, say) arrive by pointer.
        return ResultOfWorkException(__FILE__, __LINE__);
    }
}
DWORD GetWorkerCompletionPause()
{
    return g_completionPause;
}

void SetWorkerCompletionPause(DWORD milliseconds)
{
    g_completionPause = milliseconds;
}
