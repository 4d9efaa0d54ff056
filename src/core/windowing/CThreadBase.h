// CThreadBase: a worker thread with a stop event and a waitable timer. In run-once mode the thread
// calls the work callback once, keeps its result and ends; otherwise it calls the callback each time
// the timer fires until it is asked to stop. A worker is stopped cooperatively: Stop (and the
// destructor) signals the stop event and waits for the thread to end. A thread is never ended from
// outside, since that would leave locks held and data half written; a worker that does not end within
// 10 s is logged as stuck and waited for still. While waiting, messages that the worker sends to
// windows of the waiting thread are run, so a worker that reports to a window cannot lock it up.
#pragma once

#include "platform/kernel/KernelObjects.h"
#include "platform/base/PlatformTypes.h"

#include <atomic>

class CThreadBase {
public:
    // The work. It runs on the worker thread; a long work looks at worker->IsStopRequested() (or
    // waits on GetStopEvent()) and returns early when asked to stop.
    using WorkCallback = HRESULT (*)(CThreadBase* worker, void* userData);

    // Milliseconds after which a worker that does not stop is logged as stuck.
    static constexpr DWORD kStuckWorkerLogAfter = 10000;

    CThreadBase(WorkCallback callback, void* userData, BYTE flags);
    virtual ~CThreadBase();
    CThreadBase(const CThreadBase&) = delete;
    CThreadBase& operator=(const CThreadBase&) = delete;

    // Creates the stop event (manual reset) and the timer (auto reset); FALSE (logged) on failure.
    BOOL CreateSyncObjects();
    void SetRunOnce(BOOL runOnce) { m_runOnce = runOnce != FALSE; }
    // Creates the thread suspended and then lets it run; FALSE (logged) on failure.
    BOOL Start();
    // Asks the thread to stop (it ends when its work notices).
    void RequestStop();
    bool IsStopRequested() const;
    // Asks the thread to stop and waits until it has ended.
    void Stop();
    // How long Stop waits before it reports the worker as stuck (kStuckWorkerLogAfter by default).
    void SetStuckReportAfter(DWORD milliseconds) { m_stuckReportAfter = milliseconds; }

    HANDLE GetThreadHandle() const { return m_thread; }
    HANDLE GetStopEvent() const { return m_stopEvent; }
    HANDLE GetTimer() const { return m_timer; }
    DWORD GetThreadId() const { return m_threadId; }
    BYTE GetFlags() const { return m_flags; }
    void* GetUserData() const { return m_userData; }
    // The work's result: 0x80040559 until the work has returned.
    HRESULT GetResult() const { return m_result; }

protected:
    // Runs the callback once and keeps its result; an exception out of the work is turned into a
    // result code (0x8007000E for memory, else 0x80040559) and logged.
    virtual HRESULT DoWork();
    // The thread's body.
    virtual DWORD Run();
    // Called once by Stop when the worker has not ended in time: logs it. Stop goes on waiting.
    virtual void OnStuck();

private:
    static DWORD ThreadProc(void* self);

    WorkCallback m_callback;
    void* m_userData;
    BYTE m_flags;
    bool m_runOnce = false;
    DWORD m_stuckReportAfter = kStuckWorkerLogAfter;
    std::atomic<HRESULT> m_result;
    HANDLE m_thread = nullptr;
    DWORD m_threadId = 0;
    HANDLE m_stopEvent = nullptr;
    HANDLE m_timer = nullptr;
};

// Only inside a catch block at the edge of a work: the exception being handled as a result code
// (0x8007000E for std::bad_alloc and CMemoryException*, else 0x80040559), logged at level 3 with the
// given source position. A framework exception caught by pointer is freed.
HRESULT ResultOfWorkException(const char* sourceFile, int sourceLine);
