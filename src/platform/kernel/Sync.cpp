/*
 * Maps thread ids, process ids and sleeping onto Linux calls.
 */
#include "platform/kernel/Sync.h"

#include <chrono>
#include <thread>
#include <sys/syscall.h>
#include <unistd.h>

DWORD GetCurrentThreadId()
{
    // The system call runs once per thread; later calls return the cached id.
    thread_local DWORD id = static_cast<DWORD>(::syscall(SYS_gettid));
    return id;
}

DWORD GetCurrentProcessId()
{
    return static_cast<DWORD>(::getpid());
}

void Sleep(DWORD milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
