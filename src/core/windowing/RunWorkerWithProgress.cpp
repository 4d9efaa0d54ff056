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

HRESULT RunWithProgress(HWND owner, const CString& message, CThreadBase::WorkCallback work, void* userData,
                        BYTE flags, BOOL disableOwner)
{
    auto dialog = std::make_unique<CProgressDlg>(owner);
    auto worker = std::make_unique<CThreadBase>(work, userData, flags);
    HRESULT result = worker->GetResult();
    {
        RunScope scope(owner, disableOwner);
        if (!dialog->CreateAndShow(owner, message))
            GetAppLog()->WriteLine(u"The progress window is not shown.", 3, __FILE__, __LINE__);

        if (worker->CreateSyncObjects()) {
            worker->SetRunOnce(TRUE);
            if (worker->Start()) {
                HANDLE thread = worker->GetThreadHandle();
                LogThreadPriority(thread, __LINE__);
                if (!SetThreadPriority(thread, THREAD_PRIORITY_ABOVE_NORMAL))
                    GetAppLog()->LogError(HRESULT_FROM_WIN32(GetLastError()),
                                          u"The worker's priority cannot be raised.", CString(), 2, __FILE__,
                                          __LINE__);
                LogThreadPriority(thread, __LINE__);
                GetAppLog()->WriteLine(u"Thread begin", 0, __FILE__, __LINE__);
                WaitWithMessageLoop(&thread, 1, INFINITE, QS_ALLINPUT);
                GetAppLog()->WriteLine(u"Thread end", 0, __FILE__, __LINE__);
            }
        }

        result = worker->GetResult();
        if (result == S_OK) {
            dialog->Stop();
            WaitWithMessageLoop(nullptr, 0, g_completionPause, QS_ALLINPUT);
        }
        dialog->DestroyWindow();
    } // the owner is enabled again and gets the focus, the counter is lowered
    worker.reset(); // stops the worker (cooperatively) and waits for it
    dialog.reset();
    return result;
}

} // namespace

HRESULT RunWorkerWithProgress(HWND owner, const CString& message, CThreadBase::WorkCallback work, void* userData,
                              BYTE flags, BOOL disableOwner)
{
    try {
        return RunWithProgress(owner, message, work, userData, flags, disableOwner);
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
