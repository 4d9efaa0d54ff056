/*
 * Waits for handles and messages in one loop and turns the system's result into an index of the
 * caller's handles or a special code. A finite time-out becomes a waitable timer that is waited
 * for like a handle, so messages arriving meanwhile do not restart it. Each way out leaves through
 * the end of the function, where the timer is closed and a received quit is posted again; only a
 * timer that cannot be made returns earlier.
 */
#include "core/windowing/WaitWithMessageLoop.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"

#include <vector>

namespace {

void LogSystemError(DWORD error, const char16_t* text, int line)
{
    GetAppLog()->LogError(HRESULT_FROM_WIN32(error), text, CString(), 3, __FILE__, line);
}

// The one-shot timer that stands for the time-out, or null (logged) when it cannot be made.
HANDLE CreateTimeoutTimer(DWORD timeout)
{
    HANDLE timer = CreateWaitableTimerW(nullptr, FALSE, nullptr);
    LARGE_INTEGER due;
    // A negative due time is relative and counts in units of 100 ns: 2000 ms become -20000000.
    due.QuadPart = -static_cast<LONGLONG>(timeout) * 10000;
    if (!timer || !SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
        LogSystemError(GetLastError(), u"The time-out timer of a wait cannot be set.", __LINE__);
        GetAppLog()->LogError(ERROR_INVALID_HANDLE, u"Wait not started.", CString(), 3, __FILE__, __LINE__);
        if (timer)
            CloseHandle(timer);
        return nullptr;
    }
    return timer;
}

} // namespace

DWORD WaitWithMessageLoop(const HANDLE* handles, DWORD count, DWORD timeout, DWORD wakeMask)
{
    std::vector<HANDLE> list;
    HANDLE timer = nullptr;
    if (timeout != INFINITE) {
        timer = CreateTimeoutTimer(timeout);
        if (!timer)
            return WAIT_FAILED;
        // The timer takes slot 0 and moves the caller's handles up by one.
        list.push_back(timer);
    }
    list.insert(list.end(), handles, handles + (handles ? count : 0));
    const DWORD listSize = static_cast<DWORD>(list.size());
    const DWORD timerOffset = timer ? 1 : 0;

    DWORD result;
    for (;;) {
        DWORD r = MsgWaitForMultipleObjects(listSize, list.data(), FALSE, INFINITE, wakeMask);
        // With an empty list WAIT_OBJECT_0 means that a message arrived, so the size must be
        // tested too.
        if (r == WAIT_OBJECT_0 && listSize > 0) {
            result = timer ? WAIT_TIMEOUT : 0;
            break;
        }
        if (r > WAIT_OBJECT_0 && r < WAIT_OBJECT_0 + listSize) {
            // With a timer and two handles, r = 2 is the caller's second handle: 2 - 0 - 1 = 1.
            result = r - WAIT_OBJECT_0 - timerOffset;
            break;
        }
        if (r == WAIT_OBJECT_0 + listSize) {
            MSG msg;
            // One message is taken per round, so the handles are looked at again between messages.
            // Nothing may be found, since sent messages are run inside the call.
            if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_QUIT) {
                    GetAppLog()->LogError(ERROR_NO_MORE_FILES, u"WM_QUIT received while waiting.", CString(), 3,
                                          __FILE__, __LINE__);
                    result = WAIT_QUIT_RECEIVED;
                    break;
                }
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            continue;
        }
        if (r == WAIT_TIMEOUT) {
            GetAppLog()->LogError(QRVN_E_CANCELLED, u"The wait timed out.", CString(), 3, __FILE__, __LINE__);
            result = WAIT_TIMEOUT;
            break;
        }
        if (r == WAIT_FAILED) {
            // Read before any logging, which could change the last error.
            DWORD error = GetLastError();
            if (error == ERROR_INVALID_HANDLE) {
                GetAppLog()->WriteLine(u"A handle of the wait is no longer valid.", 0, __FILE__, __LINE__);
            } else {
                GetAppLog()->LogError(QRVN_E_CANCELLED, u"The wait failed.", CString(), 3, __FILE__, __LINE__);
                LogSystemError(error, u"The wait failed.", __LINE__);
            }
            result = WAIT_FAILED;
            break;
        }
        DWORD error = GetLastError();
        CString text;
        text.Format(u"Unknown result %#x of the wait.", static_cast<unsigned>(r));
        GetAppLog()->WriteLine(text, 3, __FILE__, __LINE__);
        LogSystemError(error, u"The wait ended unexpectedly.", __LINE__);
        GetAppLog()->LogError(QRVN_E_CANCELLED, u"The wait failed.", CString(), 3, __FILE__, __LINE__);
        result = r;
        break;
    }

    if (timer) {
        if (!CancelWaitableTimer(timer))
            LogSystemError(GetLastError(), u"The time-out timer cannot be cancelled.", __LINE__);
        if (!CloseHandle(timer))
            LogSystemError(GetLastError(), u"The time-out timer cannot be closed.", __LINE__);
    }
    // Posted only after the loop has ended, so this wait cannot take its own quit again.
    if (result == WAIT_QUIT_RECEIVED)
        PostQuitMessage(1); // the application's own loop must still end
    return result;
}
