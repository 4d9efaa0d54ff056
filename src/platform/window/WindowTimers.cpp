// Timers of a thread: WM_TIMER is made by the queue (MessageQueue.cpp) when a timer is due.
#include "platform/window/MessageCore.h"

#include "platform/kernel/Sync.h"
#include "platform/window/MessageCoreInternal.h"

#include <algorithm>
#include <chrono>
#include <mutex>

using namespace msgcore;

namespace {
constexpr UINT kTimerMinimum = 10;
constexpr UINT kTimerMaximum = 0x7FFFFFFF;
} // namespace

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC procedure)
{
    EnsureThreadRegistered();
    // In milliseconds: 0 becomes 10.
    elapse = std::clamp(elapse, kTimerMinimum, kTimerMaximum);
    UINT_PTR result;
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        auto q = CurrentQueue();
        if (hwnd) {
            Window* w = FindWindow(hwnd);
            // A window's timer can be set only by the window's own thread, as it is stored in the
            // calling thread's queue.
            if (!w || IsRoot(w) || w->threadId != q->threadId) {
                SetLastError(w ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
                return 0;
            }
        }
        // The same window and id restart the existing timer in place, with the new interval,
        // procedure and due time.
        auto existing = std::find_if(q->timers.begin(), q->timers.end(),
                                     [&](const ThreadTimer& t) { return t.hwnd == hwnd && t.id == id; });
        // Without a window an unknown id is ignored and a new one handed out; passing that one
        // back later restarts its timer.
        if (!hwnd && existing == q->timers.end())
            id = Core().nextTimerId++;
        ThreadTimer timer{hwnd, id, elapse, procedure, Clock::now() + std::chrono::milliseconds(elapse)};
        if (existing != q->timers.end())
            *existing = timer;
        else
            q->timers.push_back(timer);
        // A result of 0 means failure, so id 0 of a window is reported as 1. The timer itself
        // stays stored under 0, which is the id KillTimer has to be given.
        result = hwnd && id == 0 ? 1 : id;
    }
    NotifyChanged();
    return result;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    // Searches the calling thread's queue only, so a timer of another thread is reported as not
    // found.
    auto q = QueueOf(GetCurrentThreadId());
    if (!q) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto it = std::find_if(q->timers.begin(), q->timers.end(),
                           [&](const ThreadTimer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == q->timers.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    q->timers.erase(it);
    return TRUE;
}
