// KernelObjects: the waitable objects of the original platform over the standard library: events,
// mutexes, semaphores, waitable timers and threads, the waits on them with the platform's results
// (WAIT_OBJECT_0 + index, WAIT_ABANDONED_0 + index, WAIT_TIMEOUT, WAIT_FAILED with the last error) and
// CloseHandle. Handles are numbers of a process-wide table, never addresses, so a closed or made-up
// handle is reported as ERROR_INVALID_HANDLE instead of being followed. Within the process a name
// stands for one object, whichever library asks for it. The name of a mutex is also seen by the
// user's other processes (CNamedObjectLock), as a single-instance test needs; everything else about
// objects, mutex ownership and waits included, stays inside the process.
// There is no way to end a thread from outside: a thread ends by returning from its function.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/base/PlatformTypes.h"
#include "platform/kernel/Sync.h" // GetCurrentThreadId

constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_ABANDONED = 0x80;
constexpr DWORD WAIT_ABANDONED_0 = 0x80;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD WAIT_IO_COMPLETION = 0xC0;
constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;
constexpr DWORD STILL_ACTIVE = 259;

// Access rights asked for when an object is opened by name (accepted; every handle may do all).
constexpr DWORD SYNCHRONIZE = 0x00100000;
constexpr DWORD EVENT_MODIFY_STATE = 0x0002;

constexpr DWORD ERROR_INVALID_THREAD_ID = 1444;
constexpr DWORD ERROR_NOT_OWNER = 288;
constexpr DWORD ERROR_TOO_MANY_POSTS = 298;
constexpr DWORD ERROR_WAIT_NO_CHILDREN = 128;

// Thread creation and priorities.
constexpr DWORD CREATE_SUSPENDED = 0x00000004;
constexpr int THREAD_PRIORITY_IDLE = -15;
constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;
constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;

// A 64-bit value with its two halves, as the platform's timer calls take it.
union QRVN_PLATFORM_EXPORT LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    };
    LONGLONG QuadPart;
};

struct SECURITY_ATTRIBUTES;
using LPTHREAD_START_ROUTINE = DWORD (*)(void* parameter);
using PTIMERAPCROUTINE = void (*)(void* arg, DWORD timerLow, DWORD timerHigh);

// Pseudo handles of the calling process and thread (not closed, valid only for the caller).
QRVN_PLATFORM_EXPORT HANDLE GetCurrentProcess();
QRVN_PLATFORM_EXPORT HANDLE GetCurrentThread();

QRVN_PLATFORM_EXPORT BOOL CloseHandle(HANDLE handle);

// Events. A manual-reset event stays signalled until reset; an auto-reset event releases one
// waiter and resets itself. A name already in use gives the existing event and ERROR_ALREADY_EXISTS.
QRVN_PLATFORM_EXPORT HANDLE CreateEventW(SECURITY_ATTRIBUTES* attributes, BOOL manualReset, BOOL initialState, LPCWSTR name);
inline HANDLE CreateEvent(SECURITY_ATTRIBUTES* a, BOOL manualReset, BOOL initialState, LPCWSTR name)
{
    return CreateEventW(a, manualReset, initialState, name);
}
QRVN_PLATFORM_EXPORT HANDLE OpenEventW(DWORD access, BOOL inherit, LPCWSTR name);
QRVN_PLATFORM_EXPORT BOOL SetEvent(HANDLE event);
QRVN_PLATFORM_EXPORT BOOL ResetEvent(HANDLE event);

// Mutexes: owned by one thread at a time, re-entrant for the owner. A mutex whose owner ends without
// releasing it is given to the next waiter with WAIT_ABANDONED_0 + index. A named mutex that only
// another process of the user has gives ERROR_ALREADY_EXISTS (and no initial ownership) as well; the
// name stays taken until every process has closed its handles or ended. A name that cannot be made
// known to other processes fails (null, the error of CNamedObjectLock::Join).
QRVN_PLATFORM_EXPORT HANDLE CreateMutexW(SECURITY_ATTRIBUTES* attributes, BOOL initialOwner, LPCWSTR name);
inline HANDLE CreateMutex(SECURITY_ATTRIBUTES* a, BOOL initialOwner, LPCWSTR name)
{
    return CreateMutexW(a, initialOwner, name);
}
QRVN_PLATFORM_EXPORT BOOL ReleaseMutex(HANDLE mutex); // ERROR_NOT_OWNER when the caller does not own it

QRVN_PLATFORM_EXPORT HANDLE CreateSemaphoreW(SECURITY_ATTRIBUTES* attributes, LONG initialCount, LONG maximumCount, LPCWSTR name);
QRVN_PLATFORM_EXPORT BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LONG* previousCount); // ERROR_TOO_MANY_POSTS above maximum

// Waitable timers. The due time is relative when negative (100-ns units from now) and absolute
// when positive (UTC FILETIME ticks); period is in milliseconds, 0 for a one-shot timer. Setting
// a timer unsignals it. Completion routines are not supported (ERROR_NOT_SUPPORTED).
QRVN_PLATFORM_EXPORT HANDLE CreateWaitableTimerW(SECURITY_ATTRIBUTES* attributes, BOOL manualReset, LPCWSTR name);
inline HANDLE CreateWaitableTimer(SECURITY_ATTRIBUTES* a, BOOL manualReset, LPCWSTR name)
{
    return CreateWaitableTimerW(a, manualReset, name);
}
QRVN_PLATFORM_EXPORT BOOL SetWaitableTimer(HANDLE timer, const LARGE_INTEGER* dueTime, LONG period, PTIMERAPCROUTINE completion,
                      void* completionArg, BOOL resume);
QRVN_PLATFORM_EXPORT BOOL CancelWaitableTimer(HANDLE timer);

// Threads. The handle is signalled when the thread function has returned; its result is the exit
// code. With CREATE_SUSPENDED the function starts at the first ResumeThread. The thread id (the
// kernel's id, as GetCurrentThreadId gives it) is valid on return.
QRVN_PLATFORM_EXPORT HANDLE CreateThread(SECURITY_ATTRIBUTES* attributes, size_t stackSize, LPTHREAD_START_ROUTINE start,
                    void* parameter, DWORD flags, DWORD* threadId);
// Runs first in every thread that CreateThread starts, before the thread function (the crash handler
// gives each thread its signal stack there). One observer per process; null removes it.
QRVN_PLATFORM_EXPORT void SetThreadStartObserver(void (*observer)());
QRVN_PLATFORM_EXPORT DWORD ResumeThread(HANDLE thread); // previous suspend count, (DWORD)-1 on failure
QRVN_PLATFORM_EXPORT BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode); // STILL_ACTIVE while running
QRVN_PLATFORM_EXPORT DWORD GetThreadId(HANDLE thread);
// The priority is kept with the thread and reported back; the scheduler runs all of the program's
// threads at the user's normal priority (raising it needs rights a user does not have).
QRVN_PLATFORM_EXPORT int GetThreadPriority(HANDLE thread);
QRVN_PLATFORM_EXPORT BOOL SetThreadPriority(HANDLE thread, int priority);

// Waits. A wait on a handle that is not a waitable object fails with ERROR_INVALID_HANDLE; more than
// MAXIMUM_WAIT_OBJECTS handles, none, or the same handle twice with waitAll fail with
// ERROR_INVALID_PARAMETER.
QRVN_PLATFORM_EXPORT DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
QRVN_PLATFORM_EXPORT DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);
