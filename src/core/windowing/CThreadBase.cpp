#include "core/windowing/CThreadBase.h"

#include "core/log/CLogMan.h"
#include "platform/base/Exceptions.h"
#include "platform/window/MessageCore.h"
#include "core/log/ResultCodes.h"

#include <new>

CThreadBase::CThreadBase(WorkCallback callback, void* userData, BYTE flags)
    : m_callback(callback), m_userData(userData), m_flags(flags), m_result(QRVN_E_UNEXPECTED_EXCEPTION)
{
}

CThreadBase::~CThreadBase()
{
    Stop();
    if (m_thread)
        CloseHandle(m_thread);
    if (m_timer)
        CloseHandle(m_timer);
    if (m_stopEvent)
        CloseHandle(m_stopEvent);
}

BOOL CThreadBase::CreateSyncObjects()
{
    if (!m_stopEvent)
        m_stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!m_timer)
        m_timer = CreateWaitableTimerW(nullptr, FALSE, nullptr);
    if (!m_stopEvent || !m_timer) {
        DWORD error = GetLastError();
        GetAppLog()->LogError(HRESULT_FROM_WIN32(error), u"The worker's synchronisation objects cannot be made.",
                              CString(), 3, __FILE__, __LINE__);
        return FALSE;
    }
    return TRUE;
}

BOOL CThreadBase::Start()
{
    if (m_thread)
        return FALSE;
    m_result = QRVN_E_UNEXPECTED_EXCEPTION;
    m_thread = CreateThread(nullptr, 0, ThreadProc, this, CREATE_SUSPENDED, &m_threadId);
    if (!m_thread) {
        DWORD error = GetLastError();
        GetAppLog()->LogError(HRESULT_FROM_WIN32(error), u"The worker thread cannot be started.", CString(), 3,
                              __FILE__, __LINE__);
        return FALSE;
    }
    ResumeThread(m_thread);
    return TRUE;
}

void CThreadBase::RequestStop()
{
    if (m_stopEvent)
        SetEvent(m_stopEvent);
}

bool CThreadBase::IsStopRequested() const
{
    return m_stopEvent && WaitForSingleObject(m_stopEvent, 0) == WAIT_OBJECT_0;
}

void CThreadBase::Stop()
{
    if (!m_thread)
        return;
    RequestStop();
    const DWORD begin = GetTickCount();
    bool loggedStuck = false;
    for (;;) {
        DWORD timeout = INFINITE;
        if (!loggedStuck) {
            DWORD elapsed = GetTickCount() - begin;
            timeout = elapsed >= m_stuckReportAfter ? 0 : m_stuckReportAfter - elapsed;
        }
        DWORD r = MsgWaitForMultipleObjects(1, &m_thread, FALSE, timeout, QS_SENDMESSAGE);
        if (r == WAIT_OBJECT_0 || r == WAIT_FAILED)
            break;
        if (r == WAIT_OBJECT_0 + 1) {
            // Runs what the worker sends to this thread's windows; posted messages stay queued.
            MSG msg;
            PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
            continue;
        }
        loggedStuck = true;
        OnStuck();
    }
    if (loggedStuck)
        GetAppLog()->WriteLine(u"The stuck worker thread has ended.", 2, __FILE__, __LINE__);
}

void CThreadBase::OnStuck()
{
    CString text;
    text.Format(u"The worker thread %u has not stopped %u ms after it was asked to; waiting for it.",
                static_cast<unsigned>(m_threadId), static_cast<unsigned>(m_stuckReportAfter));
    GetAppLog()->WriteLine(text, 2, __FILE__, __LINE__);
}

HRESULT CThreadBase::DoWork()
{
    if (!m_callback)
        return E_POINTER;
    try {
        return m_callback(this, m_userData);
    } catch (...) {
        return ResultOfWorkException(__FILE__, __LINE__);
    }
}

HRESULT ResultOfWorkException(const char* sourceFile, int sourceLine)
{
    try {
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

DWORD CThreadBase::Run()
{
    if (m_runOnce) {
        m_result = DoWork();
        return 0;
    }
    HANDLE handles[2] = {m_stopEvent, m_timer};
    for (;;) {
        DWORD r = WaitForMultipleObjects(2, handles, FALSE, INFINITE);
        if (r != WAIT_OBJECT_0 + 1)
            break; // stopped, or the objects are gone
        m_result = DoWork();
    }
    return 0;
}

DWORD CThreadBase::ThreadProc(void* self)
{
    return static_cast<CThreadBase*>(self)->Run();
}
