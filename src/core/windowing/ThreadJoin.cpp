/*
 * Waits in rounds for a thread's end: sent messages start a new round with the time left, and the
 * first time-out calls onStuck and makes the wait unlimited.
 */
#include "core/windowing/ThreadJoin.h"

#include "platform/dates/Clock.h"
#include "platform/kernel/KernelObjects.h"
#include "platform/window/MessageCore.h"

bool JoinThreadPatiently(HANDLE thread, DWORD limitMs, const std::function<void()>& onStuck)
{
    if (!thread)
        return true;
    const DWORD begin = GetTickCount();
    bool reportedStuck = false;
    for (;;) {
        DWORD timeout = INFINITE;
        if (!reportedStuck && limitMs != INFINITE) {
            // Unsigned subtraction stays right when the tick count wraps to 0.
            const DWORD elapsed = GetTickCount() - begin;
            timeout = elapsed >= limitMs ? 0 : limitMs - elapsed;
        }
        const DWORD r = MsgWaitForMultipleObjects(1, &thread, FALSE, timeout, QS_SENDMESSAGE);
        if (r == WAIT_OBJECT_0)
            return true;
        if (r == WAIT_FAILED)
            return false;
        if (r == WAIT_OBJECT_0 + 1) {
            MSG msg;
            // Nothing is removed; the call itself runs the pending sent messages.
            PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
            continue;
        }
        reportedStuck = true;
        if (onStuck)
            onStuck();
    }
}
