#include "core/windowing/RunWorkerWithProgress.h"

#include "core/log/CLogMan.h"
#include "core/windowing/CProgressDlg.h"
#include "core/windowing/CoreWindows.h"
#include "core/log/ResultCodes.h"
#include "core/windowing/WaitWithMessageLoop.h"

#include <atomic>
#include <memory>

namespace {

std::atomic<DWORD> g_completionPause{2000};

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
    auto dialog = std::make_unique<CProgressDlg>(owner);
    HRESULT result = worker.GetResult();
    {
        RunScope scope(owner, run.disableOwner);
        if (!dialog->CreateAndShow(owner, message))
            GetAppLog()->LogError(1, u"The progress window is not shown.", CString(), 3, __FILE__, __LINE__);
        StartAndAwait(worker, run);
        result = worker.GetResult();
        if (result == S_OK) {
            dialog->Stop();
            WaitWithMessageLoop(nullptr, 0, g_completionPause, QS_ALLINPUT);
        }
        dialog->DestroyWindow();
    } // the owner is enabled again and gets the focus, the counter is lowered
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
