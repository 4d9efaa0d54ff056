// CThreadBase: runs one job on a worker thread of its own. The job starts a moment (one second) after
// the thread, through a waitable timer, so that a stop asked for in that moment ends the thread
// without running the job at all. A subclass supplies the job by overriding DoWork; the base runs a
// work function instead when it was given one (the ad-hoc jobs behind a progress window).
//
// A worker is stopped cooperatively: Stop (and the destructor) signals the stop event and joins the
// thread. A thread is never ended from outside, since that would leave locks held and data half
// written; a worker that does not end within the time limit is logged as stuck and waited for still.
// While waiting, messages that the worker sends to windows of the waiting thread are run, so a worker
// that reports to a window cannot lock it up.
//
// The thread handle stays with the object until the owner stops, restarts or destroys it (or the
// object deletes itself at the end of its run): the thread never closes a handle that somebody else
// may be waiting on.
#pragma once

#include "core/LibraryExport.h"
#include "platform/kernel/KernelObjects.h"
#include "platform/base/PlatformTypes.h"

#include <atomic>

class QRVN_CORE_EXPORT CThreadBase {
public:
    // The work. It runs on the worker thread; a long work looks at worker->IsStopRequested() (or
    // waits on GetStopEvent()) and returns early when asked to stop.
    using WorkCallback = HRESULT (*)(CThreadBase* worker, void* userData);

    // Stop's time limit when the object is destroyed.
    static constexpr DWORD kDestructorStopLimit = 10000;
    // Stop's time limit when the stop event cannot be set.
    static constexpr DWORD kStopLimitWithoutEvent = 5000;
    // Milliseconds between the thread's start and the job's.
    static constexpr DWORD kDefaultStartDelay = 1000;

    // A plain worker that runs `callback` with `userData`; `threadLetter` is the subclass's letter
    // for the log (0 for none).
    CThreadBase(WorkCallback callback, void* userData, BYTE threadLetter);
    virtual ~CThreadBase();
    CThreadBase(const CThreadBase&) = delete;
    CThreadBase& operator=(const CThreadBase&) = delete;

    // Creates the stop event (manual reset) and the timer (auto reset) that do not exist yet; FALSE
    // (logged) when either cannot be made.
    BOOL CreateSyncObjects();
    // The job runs only when this is set before the thread starts.
    void SetRunOnce(BOOL runOnce) { m_runOnce = runOnce != FALSE; }
    // When set, the thread sets the stop event after its run, for owners that wait on it.
    void SetSignalOnEnd(BOOL signal) { m_signalOnEnd = signal != FALSE; }
    // When set, the thread deletes the object after its run; the owner must not touch the object
    // (made with new) after Start.
    void SetDeleteOnEnd(BOOL deleteOnEnd) { m_deleteOnEnd = deleteOnEnd != FALSE; }
    // Milliseconds from the thread's start to the job's (the default unless changed).
    void SetStartDelay(DWORD milliseconds) { m_startDelay = milliseconds; }
    // The start delay of workers made from now on (kDefaultStartDelay); tests shorten it.
    static void SetDefaultStartDelay(DWORD milliseconds);
    static DWORD GetDefaultStartDelay();

    // Starts the thread; FALSE (logged) without both objects, when a thread of this object still
    // runs (not logged, nothing changed) or when no thread can be made. An idle worker whose run has
    // ended can be started again.
    BOOL Start();
    // Start after setting the run-once flag.
    BOOL StartOnce();
    // Arms the timer that starts the job: 0, QRVN_E_NOT_IMPLEMENTED without the run-once flag (the job
    // never runs), 6 when the timer cannot be set.
    HRESULT Trigger();
    // Asks the thread to stop (it ends when its work notices).
    void RequestStop();
    bool IsStopRequested() const;
    // Asks the thread to stop and joins it. When it has not ended within `limitMs` (INFINITE for no
    // limit) OnStuck reports it once and the wait goes on. Nothing happens when no thread runs.
    void Stop(DWORD limitMs = INFINITE);

    HANDLE GetThreadHandle() const { return m_thread; }
    HANDLE GetStopEvent() const { return m_stopEvent; }
    HANDLE GetTimer() const { return m_timer; }
    DWORD GetThreadId() const { return m_threadId; }
    BYTE GetThreadLetter() const { return m_threadLetter; }
    void* GetUserData() const { return m_userData; }
    // The job's result: 0x80040559 until a job has returned.
    HRESULT GetResult() const { return m_result; }

protected:
    // A worker whose subclass overrides DoWork.
    explicit CThreadBase(BYTE threadLetter);

    // The job: the work function's result; QRVN_E_NOT_IMPLEMENTED (logged) without one. An
    // exception out of the work becomes a result code (0x8007000E for memory, else 0x80040559).
    virtual HRESULT DoWork();
    // The thread's body: arms the timer, then runs the job when the timer fires first.
    virtual void Run();
    // Called once by Stop when the worker has not ended within the limit: logs it.
    virtual void OnStuck(DWORD limitMs);

private:
    static DWORD ThreadProc(void* self);
    void CloseEndedThread();

    BYTE m_threadLetter = 0;
    bool m_signalOnEnd = false;
    bool m_deleteOnEnd = false;
    std::atomic<HRESULT> m_result;
    bool m_runOnce = false;
    HANDLE m_stopEvent = nullptr;
    HANDLE m_timer = nullptr;
    HANDLE m_thread = nullptr;
    WorkCallback m_callback = nullptr;
    void* m_userData = nullptr;
    DWORD m_threadId = 0;
    DWORD m_startDelay;
};

// Only inside a catch block at the edge of a work: the exception being handled as a result code
// (0x8007000E for std::bad_alloc and CMemoryException*, else 0x80040559), logged at level 3 with the
// given source position. A framework exception caught by pointer is freed.
QRVN_CORE_EXPORT HRESULT ResultOfWorkException(const char* sourceFile, int sourceLine);
