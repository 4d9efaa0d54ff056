// The message queue of each thread: posting, sending within and across threads, taking messages and
// waiting for them, and the input a display backend queues.
#include "platform/window/MessageCore.h"

#include "platform/dates/Clock.h"
#include "platform/kernel/Sync.h"
#include "platform/window/MessageCoreInternal.h"
#include "platform/window/WindowBackend.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

using namespace msgcore;

namespace {
// The limit counts only the posted list. Display input, sent messages and the quit flag are held
// elsewhere, so a full posted list does not stop them.
constexpr size_t kPostedLimit = 10000;
// Registered names get 0xC000 up to and including this value, which leaves room for 16384 names.
constexpr UINT kLastRegisteredMessage = 0xFFFF;
constexpr UINT PM_QS_SHIFT = 16;

// A depth and not a flag: a procedure run by RunIncomingSent may itself send to another thread and
// run further incoming messages while it waits.
thread_local int t_inSendMessage = 0;

bool InRange(UINT message, UINT filterMin, UINT filterMax)
{
    if (filterMin == 0 && filterMax == 0)
        return true;
    // With a minimum of 0x200 and a maximum of 0x100, 0x050 and 0x250 pass and 0x150 does not.
    if (filterMin > filterMax) // the platform reads a reversed range as everything outside it
        return message >= filterMin || message <= filterMax;
    return message >= filterMin && message <= filterMax;
}

bool MatchesWindow(HWND msgWindow, HWND filter)
{
    if (!filter)
        return true;
    // The handle value -1 selects messages that belong to no window, as PostThreadMessageW queues
    // them.
    if (filter == reinterpret_cast<HWND>(static_cast<intptr_t>(-1)))
        return msgWindow == nullptr;
    return msgWindow == filter;
}

// Works the bits out from what the queue holds now, with nothing remembered between calls, so a
// kind stays reported for as long as something of it is pending. The lock must be held.
UINT QueueStatusBits(ThreadQueue& q, Clock::time_point now)
{
    UINT bits = 0;
    if (!q.posted.empty() || q.quitPosted)
        bits |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
    if (!q.incoming.empty())
        bits |= QS_SENDMESSAGE;
    for (const auto& m : q.input)
        bits |= m.kind;
    // Timers put nothing in a list. One counts as pending from the moment its due time is reached
    // until TakeMessage moves that time on.
    for (const auto& t : q.timers)
        if (t.due <= now)
            bits |= QS_TIMER;
    if (HasPaintPending(q))
        bits |= QS_PAINT;
    return bits;
}

// The earliest due time, which may already have passed; empty when the queue has no timers.
std::optional<Clock::time_point> NextTimerDue(const ThreadQueue& q)
{
    std::optional<Clock::time_point> next;
    for (const auto& t : q.timers)
        if (!next || t.due < *next)
            next = t.due;
    return next;
}

// The time is stamped here, so a WM_QUIT or WM_TIMER made by TakeMessage carries the moment it was
// looked at, not the moment it became due.
MSG MakeMsg(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return MSG{hwnd, message, wParam, lParam, GetTickCount(), POINT{0, 0}};
}

// Wakes nobody itself: the caller calls NotifyChanged once its posting is done. On a full list it
// sets the last error and leaves the list as it was.
bool PostToQueue(ThreadQueue& q, const MSG& msg)
{
    if (q.posted.size() >= kPostedLimit) {
        SetLastError(ERROR_NOT_ENOUGH_QUOTA);
        return false;
    }
    q.posted.push_back(QueuedMessage{msg, QS_POSTMESSAGE});
    return true;
}

// Runs the messages other threads sent to the calling thread. Lock held on entry and exit,
// released around each window procedure.
bool RunIncomingSent(std::unique_lock<std::mutex>& lock, ThreadQueue& q)
{
    bool ran = false;
    // The list is tested afresh on each round, because more messages can arrive while the lock is
    // released.
    while (!q.incoming.empty()) {
        // Taken off the list before it runs, so a nested call on this thread cannot run it twice.
        // The shared pointer keeps the message alive even when its sender has timed out and left.
        std::shared_ptr<SentMessage> sent = q.incoming.front();
        q.incoming.pop_front();
        WNDPROC procedure = ProcedureOf(sent->hwnd);
        LRESULT result = 0;
        // Without a procedure the message still ends as done with result 0 below, so that its
        // sender does not go on waiting.
        if (procedure) {
            // The procedure may post, send or look up windows, and those calls take this same
            // lock, which a thread cannot take twice.
            lock.unlock();
            ++t_inSendMessage;
            try {
                result = procedure(sent->hwnd, sent->message, sent->wParam, sent->lParam);
            } catch (...) {
                --t_inSendMessage;
                // The caller's lock object has to be locked again before the exception leaves, and
                // the sender has to be released, here with the initial result 0.
                lock.lock();
                sent->done = true;
                NotifyChanged();
                throw;
            }
            --t_inSendMessage;
            lock.lock();
        }
        sent->result = result;
        sent->done = true;
        ran = true;
        // The sender sleeps on the shared condition variable and looks at its own done flag when
        // woken.
        NotifyChanged();
    }
    return ran;
}

// Takes (or with remove false, looks at) the next message that matches. Lock held.
bool TakeMessage(ThreadQueue& q, MSG* msg, HWND filter, UINT filterMin, UINT filterMax, bool remove, UINT kinds)
{
    // Finds the oldest entry that passes the kind, window and range tests. It returns straight
    // after the erase, since erasing invalidates the iterator.
    auto takeFrom = [&](std::deque<QueuedMessage>& list) {
        for (auto it = list.begin(); it != list.end(); ++it) {
            if ((it->kind & kinds) && MatchesWindow(it->msg.hwnd, filter) &&
                InRange(it->msg.message, filterMin, filterMax)) {
                *msg = it->msg;
                if (remove)
                    list.erase(it);
                return true;
            }
        }
        return false;
    };
    // The order of the tests is the priority: posted messages, display input, quit, painting,
    // timers. A later source is reached only when no entry of the earlier ones matches the
    // filters.
    if (takeFrom(q.posted) || takeFrom(q.input))
        return true;
    // Quit is a flag and not a list entry, so matching messages posted after PostQuitMessage still
    // come out first. The range filter applies to it, the window filter does not.
    if (q.quitPosted && (kinds & QS_POSTMESSAGE) && InRange(WM_QUIT, filterMin, filterMax)) {
        *msg = MakeMsg(nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0);
        if (remove)
            q.quitPosted = false;
        return true;
    }
    if ((kinds & QS_PAINT) && InRange(WM_PAINT, filterMin, filterMax) && TakePaintMessage(q, filter, msg))
        return true;
    // The first due timer in list order wins. Its procedure travels in lParam, where
    // DispatchMessageW compares it with the timers the thread still has.
    if (kinds & QS_TIMER) {
        const auto now = Clock::now();
        for (auto& t : q.timers) {
            if (t.due <= now && MatchesWindow(t.hwnd, filter) && InRange(WM_TIMER, filterMin, filterMax)) {
                *msg = MakeMsg(t.hwnd, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.procedure));
                // The next period counts from now, so missed periods are not made up: a 100 ms
                // timer due at 1000 and taken at 1350 is next due at 1450.
                if (remove)
                    t.due = now + std::chrono::milliseconds(t.elapse);
                return true;
            }
        }
    }
    return false;
}

// Queue input, timers and sent messages as a condition of the common wait.
class QueueInputCondition : public WaitCondition {
public:
    // Shares ownership of the queue, so it outlives its removal from the table by QueueCleanup.
    QueueInputCondition(std::shared_ptr<ThreadQueue> queue, UINT mask) : m_queue(std::move(queue)), m_mask(mask) {}
    bool Ready(Clock::time_point now) override { return (QueueStatusBits(*m_queue, now) & m_mask) != 0; }
    std::optional<Clock::time_point> NextDue() const override
    {
        // A wait that does not ask for timers gets no wake-up time from them, as Ready would
        // ignore them anyway.
        return (m_mask & QS_TIMER) ? NextTimerDue(*m_queue) : std::nullopt;
    }
    // Runs without the lock, because input handed over through QueueInputMessage takes it.
    void BeforeCheck() override
    {
        if (auto* backend = Backend())
            backend->PumpPendingEvents();
    }
    // No interval is given without a backend or when it answers INFINITE; the wait then relies on
    // notifications and due times.
    std::optional<Clock::duration> PollInterval() const override
    {
        auto* backend = Backend();
        if (!backend || backend->PollInterval() == INFINITE)
            return std::nullopt;
        return std::chrono::milliseconds(backend->PollInterval());
    }

private:
    std::shared_ptr<ThreadQueue> m_queue;
    UINT m_mask;
};

// Runs at a thread's end. Under the lock it releases the waiting senders and drops the thread's
// windows; the waiters and the backend are told after the lock is released. Handles are collected
// instead of pointers, since the Window objects are gone by then.
void QueueCleanup(DWORD threadId)
{
    std::vector<HWND> dropped;
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        auto queue = QueueOf(threadId);
        if (!queue)
            return;
        // Senders hold the queue by shared pointer and see this flag in SendAcrossThreads. It also
        // ends the wait for a message already taken off the list, which the loop below cannot
        // reach.
        queue->alive = false;
        for (auto& sent : queue->incoming)
            sent->done = true; // the senders get 0
        queue->incoming.clear();
        Core().queues.erase(threadId);
        std::vector<Window*> owned;
        for (auto& entry : Core().windows)
            if (entry.second->threadId == threadId)
                owned.push_back(entry.second.get());
        // Drop the highest windows of the thread first; their subtrees go with them.
        for (Window* w : owned) {
            // Looks through the whole parent chain, not just the direct parent. If thread 1 owns
            // A, thread 2 its child B and thread 1 B's child C, only A is listed, and C goes with
            // A's subtree. The list is complete before anything is dropped, because the walk needs
            // the parent pointers intact.
            bool ancestorOwned = false;
            for (Window* p = w->parent; p && !IsRoot(p); p = p->parent)
                if (p->threadId == threadId)
                    ancestorOwned = true;
            if (!ancestorOwned)
                dropped.push_back(w->handle);
        }
        for (HWND h : dropped)
            if (Window* w = FindWindow(h))
                DropWindowSilently(w);
    }
    NotifyChanged();
    if (auto* backend = Backend())
        for (HWND h : dropped)
            backend->WindowDestroyed(h);
}

} // namespace

namespace msgcore {
// Only looks up, and gives null for a thread without a queue. The shared pointer lets a caller
// keep the queue after the lock is released.
std::shared_ptr<ThreadQueue> QueueOf(DWORD threadId)
{
    auto it = Core().queues.find(threadId);
    return it == Core().queues.end() ? nullptr : it->second;
}

// A thread should have been through EnsureThreadRegistered before its queue is made here, or
// nothing would remove the queue at the thread's end.
std::shared_ptr<ThreadQueue> CurrentQueue()
{
    DWORD self = GetCurrentThreadId();
    auto queue = QueueOf(self);
    if (queue)
        return queue;
    queue = std::make_shared<ThreadQueue>();
    queue->threadId = self;
    Core().queues.emplace(self, queue);
    return queue;
}

// The clean-up function is set once for the process, while the thread's end is registered for the
// calling thread. Call it before CurrentQueue.
void EnsureThreadRegistered()
{
    static std::once_flag once;
    std::call_once(once, [] { SetQueueCleanup(QueueCleanup); });
    RegisterThreadEnd();
}

std::shared_ptr<ThreadQueue> CurrentQueueLocked(std::unique_lock<std::mutex>& lock)
{
    // An existing queue is taken as proof of registration. Otherwise the lock is let go for a
    // moment, so a caller must look up again any Window pointer it found before this call.
    if (!QueueOf(GetCurrentThreadId())) {
        lock.unlock();
        EnsureThreadRegistered();
        lock.lock();
    }
    return CurrentQueue();
}

} // namespace msgcore

// ---- messages -------------------------------------------------------------------------------

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!hwnd)
        return PostThreadMessageW(GetCurrentThreadId(), message, wParam, lParam);
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        // A broadcast goes to the desktop's direct children. A window whose thread has no queue or
        // a full one is passed over, and the call still returns TRUE.
        if (hwnd == HWND_BROADCAST) {
            for (Window* w : Core().desktop.children)
                if (auto q = QueueOf(w->threadId))
                    PostToQueue(*q, MakeMsg(w->handle, message, wParam, lParam));
        } else {
            Window* w = FindWindow(hwnd);
            auto q = w ? QueueOf(w->threadId) : nullptr;
            // The desktop and the message root take no posted messages. A window whose thread has
            // no queue fails with the same error.
            if (!w || IsRoot(w) || !q) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return FALSE;
            }
            if (!PostToQueue(*q, MakeMsg(hwnd, message, wParam, lParam)))
                return FALSE;
        }
    }
    NotifyChanged();
    return TRUE;
}

BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (threadId == GetCurrentThreadId())
        EnsureThreadRegistered();
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        // Only the calling thread's queue is made on demand. Posting to another thread fails until
        // that thread has made its own.
        auto q = threadId == GetCurrentThreadId() ? CurrentQueue() : QueueOf(threadId);
        if (!q) {
            SetLastError(ERROR_INVALID_THREAD_ID);
            return FALSE;
        }
        if (!PostToQueue(*q, MakeMsg(nullptr, message, wParam, lParam)))
            return FALSE;
    }
    NotifyChanged();
    return TRUE;
}

namespace {
// Sends to a window of another thread and waits for the answer, running the messages sent to the
// calling thread meanwhile (two threads sending to each other do not lock up).
LRESULT SendAcrossThreads(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, std::optional<DWORD> timeout,
                          bool* answered)
{
    EnsureThreadRegistered();
    std::unique_lock<std::mutex> lock(CoreLock());
    auto self = CurrentQueue();
    Window* w = FindWindow(hwnd);
    auto target = w ? QueueOf(w->threadId) : nullptr;
    if (!target) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        *answered = false;
        return 0;
    }
    // Shared between this call and the target's queue, so either side may finish first: after a
    // timeout the receiver can still write its result into it.
    auto sent = std::make_shared<SentMessage>();
    *sent = SentMessage{hwnd, message, wParam, lParam};
    target->incoming.push_back(sent);
    NotifyChanged();
    std::optional<Clock::time_point> deadline;
    // Fixed once before the loop. The condition variable wakes this thread for unrelated changes
    // too, and a limit counted anew each time would keep moving.
    if (timeout)
        deadline = Clock::now() + std::chrono::milliseconds(*timeout);
    while (!sent->done) {
        // If A sends to B and B's procedure sends back to A, A runs that message here, B gets its
        // answer and can then finish A's. The lock was released meanwhile, so the done flag is
        // tested again before any sleep.
        if (RunIncomingSent(lock, *self))
            continue;
        if (!target->alive)
            break;
        if (deadline) {
            // Reaching the deadline counts as a timeout only if no answer came at the last moment
            // and nothing waits to be run for another sender; otherwise the loop goes round once
            // more.
            if (CoreChanged().wait_until(lock, *deadline) == std::cv_status::timeout && !sent->done &&
                self->incoming.empty()) {
                // Withdraws a message that has not started, so that it does not run after its
                // sender gave up. If the receiver has already taken it, nothing is found here and
                // the procedure runs on with its result unread.
                auto& in = target->incoming;
                in.erase(std::remove(in.begin(), in.end(), sent), in.end());
                SetLastError(ERROR_TIMEOUT);
                *answered = false;
                return 0;
            }
        } else {
            CoreChanged().wait(lock);
        }
    }
    *answered = sent->done && target->alive;
    return sent->result;
}

} // namespace

namespace msgcore {
void NotifyWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC procedure;
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        Window* w = FindWindow(hwnd);
        if (!w || IsRoot(w))
            return;
        // The other thread runs the message when it next takes sent messages, in PeekMessageW or
        // while it waits for an answer of its own.
        if (w->threadId != GetCurrentThreadId()) {
            if (auto q = QueueOf(w->threadId)) {
                auto sent = std::make_shared<SentMessage>();
                *sent = SentMessage{hwnd, message, wParam, lParam};
                sent->waited = false;
                q->incoming.push_back(sent);
                CoreChanged().notify_all();
            }
            return;
        }
        // Copied because the Window pointer is good only under the lock, which must be released
        // before the procedure runs.
        procedure = w->procedure;
    }
    CallWindowProcW(procedure, hwnd, message, wParam, lParam);
}

} // namespace msgcore

LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (hwnd == HWND_BROADCAST) {
        // The handles are copied first, since the procedures run without the lock and may create
        // or destroy windows. A window gone by its turn fails the lookup in the nested call.
        std::vector<HWND> targets;
        {
            std::lock_guard<std::mutex> lock(CoreLock());
            for (Window* w : Core().desktop.children)
                targets.push_back(w->handle);
        }
        for (HWND t : targets)
            SendMessageW(t, message, wParam, lParam);
        return 0;
    }
    WNDPROC procedure;
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        Window* w = FindNonRootWindowOrFail(hwnd);
        if (!w)
            return 0;
        procedure = w->procedure;
        // Null stands for a window of another thread, which takes the waiting path below.
        if (w->threadId != GetCurrentThreadId())
            procedure = nullptr;
    }
    if (procedure)
        return procedure(hwnd, message, wParam, lParam);
    bool answered;
    return SendAcrossThreads(hwnd, message, wParam, lParam, std::nullopt, &answered);
}

BOOL SendNotifyMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // TRUE means only that the window existed at this check. If it goes before NotifyWindow looks
    // it up, the message is dropped silently.
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    NotifyWindow(hwnd, message, wParam, lParam);
    return TRUE;
}

LRESULT SendMessageTimeoutW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT, UINT timeout,
                            DWORD_PTR* result)
{
    DWORD threadId = GetWindowThreadProcessId(hwnd, nullptr);
    if (!threadId)
        return 0;
    LRESULT value;
    bool answered = true;
    // On the calling thread the procedure is called directly, so the timeout has no effect there.
    if (threadId == GetCurrentThreadId())
        value = SendMessageW(hwnd, message, wParam, lParam);
    else
        value = SendAcrossThreads(hwnd, message, wParam, lParam, timeout, &answered);
    if (!answered)
        return 0;
    // The procedure's answer goes out only through this pointer, which stays untouched on failure;
    // the return value tells only whether there was an answer.
    if (result)
        *result = static_cast<DWORD_PTR>(value);
    return 1;
}

BOOL InSendMessage()
{
    // True while RunIncomingSent runs a procedure on this thread. A direct call by SendMessageW on
    // the same thread does not raise the count.
    return t_inSendMessage > 0;
}

void PostQuitMessage(int exitCode)
{
    EnsureThreadRegistered();
    {
        std::unique_lock<std::mutex> lock(CoreLock());
        auto q = CurrentQueue();
        // Calling again before the quit is taken replaces the exit code and still gives a single
        // WM_QUIT.
        q->quitPosted = true;
        q->quitCode = exitCode;
    }
    NotifyChanged();
}

UINT RegisterWindowMessageW(LPCWSTR name)
{
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard<std::mutex> lock(CoreLock());
    std::u16string key = FoldCase(name);
    // Known names are looked up before the range is tested, so they keep their number even when no
    // new one can be given. Names that differ only in ASCII case share one number.
    auto it = Core().registeredMessages.find(key);
    if (it != Core().registeredMessages.end())
        return it->second;
    if (Core().nextRegisteredMessage > kLastRegisteredMessage) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    UINT value = Core().nextRegisteredMessage++;
    Core().registeredMessages.emplace(key, value);
    return value;
}

namespace {
// The message kinds a PeekMessageW call takes: all, or those of its PM_QS_ bits.
UINT KindsOf(UINT removeFlags)
{
    // PM_REMOVE | (QS_PAINT << 16) is 0x00200001 and shifts down to 0x20, so only painting is
    // taken. PM_REMOVE alone shifts down to 0 and means all kinds.
    UINT qs = removeFlags >> PM_QS_SHIFT;
    return qs ? qs : 0xFFFF;
}
} // namespace

BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Done before the lock is taken and before the search, so input that the backend or a due
    // hover queues now can be returned by this same call.
    if (auto* backend = Backend())
        backend->PumpPendingEvents();
    PostDueInput();
    EnsureThreadRegistered();
    std::unique_lock<std::mutex> lock(CoreLock());
    auto q = CurrentQueue();
    const UINT kinds = KindsOf(removeFlags);
    // Sent messages are run here and not returned to the caller. They go first because their
    // procedures may post messages that the search should find.
    if (kinds & QS_SENDMESSAGE)
        RunIncomingSent(lock, *q);
    return TakeMessage(*q, msg, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0, kinds) ? TRUE : FALSE;
}

BOOL GetMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax)
{
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    // Messages for another thread's window go to that thread's queue, so waiting for them here
    // could last for ever.
    if (hwnd && hwnd != reinterpret_cast<HWND>(static_cast<intptr_t>(-1))) {
        DWORD threadId = GetWindowThreadProcessId(hwnd, nullptr);
        if (threadId != GetCurrentThreadId()) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return -1;
        }
    }
    for (;;) {
        if (PeekMessageW(msg, hwnd, filterMin, filterMax, PM_REMOVE))
            return msg->message == WM_QUIT ? FALSE : TRUE;
        // Sleep until the queue changes: every post, send and signal notifies. Only the next timer,
        // input that comes due by time (hover) and a polling backend need a wake-up time of their own.
        const DWORD dueInput = MillisecondsUntilDueInput();
        std::unique_lock<std::mutex> lock(CoreLock());
        auto q = CurrentQueue();
        MSG probe;
        // Looks again under the lock that the sleep gives up. Something queued after PeekMessageW
        // returned has already sent its notification, and sleeping without this test would miss
        // it.
        if (!q->incoming.empty() || TakeMessage(*q, &probe, hwnd, filterMin, filterMax, false, 0xFFFF))
            continue;
        const auto now = Clock::now();
        std::optional<Clock::time_point> wake;
        // Timers already due are left out. One that the filter rejects stays due, and its past
        // time would turn the sleep into a busy loop.
        for (const auto& t : q->timers)
            if (t.due > now && (!wake || t.due < *wake))
                wake = t.due;
        if (dueInput != INFINITE) {
            auto due = now + std::chrono::milliseconds(dueInput);
            if (!wake || due < *wake)
                wake = due;
        }
        if (auto* backend = Backend())
            if (backend->PollInterval() != INFINITE) {
                auto poll = now + std::chrono::milliseconds(backend->PollInterval());
                if (!wake || poll < *wake)
                    wake = poll;
            }
        SleepUntilChanged(lock, wake);
    }
}

LRESULT DispatchMessageW(const MSG* msg)
{
    if (!msg)
        return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        // Only a procedure that a timer of this thread holds is called, never a value that came
        // with a posted message.
        TIMERPROC procedure = nullptr;
        {
            std::lock_guard<std::mutex> lock(CoreLock());
            if (auto q = QueueOf(GetCurrentThreadId()))
                for (const auto& t : q->timers)
                    if (t.hwnd == msg->hwnd && t.id == msg->wParam &&
                        reinterpret_cast<LPARAM>(t.procedure) == msg->lParam)
                        procedure = t.procedure;
        }
        // If the timer was removed or changed after the message was taken, no procedure is found
        // and the message goes on to the window, if it has one. The call is made without the lock
        // so that the procedure may use the message core.
        if (procedure) {
            procedure(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
            return 0;
        }
    }
    if (!msg->hwnd)
        return 0;
    WNDPROC procedure;
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        Window* w = FindWindow(msg->hwnd);
        // A window procedure runs only on the thread that owns the window, so a message for
        // another thread's window is refused here.
        if (!w || w->threadId != GetCurrentThreadId()) {
            SetLastError(w ? ERROR_WINDOW_OF_OTHER_THREAD : ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        procedure = w->procedure;
    }
    return CallWindowProcW(procedure, msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL WaitMessage()
{
    // With no handles, the queue condition has index 0 and reports WAIT_OBJECT_0; a failed wait
    // gives FALSE.
    return MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE) == WAIT_OBJECT_0;
}

DWORD GetQueueStatus(UINT flags)
{
    EnsureThreadRegistered();
    std::lock_guard<std::mutex> lock(CoreLock());
    UINT bits = QueueStatusBits(*CurrentQueue(), Clock::now()) & flags;
    // Both words carry the same bits: a pending posted message asked for with QS_POSTMESSAGE gives
    // 0x00080008.
    return MAKELONG(WORD(bits), WORD(bits));
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds, DWORD wakeMask)
{
    return MsgWaitForMultipleObjectsEx(count, handles, milliseconds, wakeMask, waitAll ? MWMO_WAITALL : 0);
}

DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD milliseconds, DWORD wakeMask,
                                  DWORD flags)
{
    // The queue takes one result index after the handles, so at most 63 handles fit: with 63,
    // queue input is reported as WAIT_OBJECT_0 + 63.
    if (count >= MAXIMUM_WAIT_OBJECTS || (flags & ~(MWMO_WAITALL | MWMO_ALERTABLE | MWMO_INPUTAVAILABLE))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    EnsureThreadRegistered();
    std::shared_ptr<ThreadQueue> q;
    {
        // The lock is held only to get the queue, since WaitForObjects takes it itself.
        std::lock_guard<std::mutex> lock(CoreLock());
        q = CurrentQueue();
    }
    QueueInputCondition condition(q, wakeMask);
    return WaitForObjects(count, handles, (flags & MWMO_WAITALL) != 0, milliseconds, &condition);
}

// ---- input from a display backend ----------------------------------------------------------

BOOL QueueInputMessage(const MSG& msg, UINT queueStatus)
{
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        Window* w = FindWindow(msg.hwnd);
        auto q = w ? QueueOf(w->threadId) : nullptr;
        if (!q) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        // An entry of kind 0 would match no mask in TakeMessage and stay in the list for good, so
        // 0 is stored as QS_POSTMESSAGE.
        q->input.push_back(QueuedMessage{msg, queueStatus ? queueStatus : QS_POSTMESSAGE});
    }
    NotifyChanged();
    return TRUE;
}

void WakeMessageQueues()
{
    // Queues nothing: the waiters wake, test their own conditions and go back to sleep if nothing
    // has changed for them.
    NotifyChanged();
}
