// MessageCoreInternal: state shared by the kernel objects and the message core (not for other code).
// One lock guards all of it; one condition variable is notified on every change that a waiting
// thread may be interested in, and each waiter re-checks its own condition. The program has few
// threads, so the simplicity is worth more than finer locking.
#pragma once

#include "platform/kernel/KernelObjects.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

namespace msgcore {

using Clock = std::chrono::steady_clock;

std::mutex& CoreLock();
// Notified (all waiters) whenever an object is signalled or a queue receives something.
std::condition_variable& CoreChanged();
inline void NotifyChanged() { CoreChanged().notify_all(); }

// A waitable object. All members are called with the core lock held.
class KernelObject {
public:
    virtual ~KernelObject() = default;
    virtual bool IsSignaled(Clock::time_point now, DWORD threadId) = 0;
    // Takes the signal as a successful wait does (auto-reset, mutex ownership, semaphore count);
    // true when the wait reports the object abandoned.
    virtual bool Acquire(DWORD threadId) = 0;
    // When the object becomes signalled by the passing of time (timers), the moment.
    virtual std::optional<Clock::time_point> NextDue() const { return std::nullopt; }
};

// The object of a handle, or null (pseudo handles included: the current thread's object when the
// thread was made by CreateThread). Lock held.
std::shared_ptr<KernelObject> LookupObject(HANDLE handle);

// Something other than kernel objects that ends a wait (queue input). Lock held.
class WaitCondition {
public:
    virtual ~WaitCondition() = default;
    virtual bool Ready(Clock::time_point now) = 0;
    virtual std::optional<Clock::time_point> NextDue() const = 0;
    // Called without the lock before each check (a display backend turns its events into input).
    virtual void BeforeCheck() {}
    // Longest sleep between checks, for event sources that cannot wake the waiter.
    virtual std::optional<Clock::duration> PollInterval() const { return std::nullopt; }
};

// The waits of the platform over objects and an optional condition: WAIT_OBJECT_0 + index,
// WAIT_ABANDONED_0 + index, WAIT_OBJECT_0 + count for the condition, WAIT_TIMEOUT, WAIT_FAILED
// (last error set). Takes the lock itself.
DWORD WaitForObjects(DWORD count, const HANDLE* handles, bool waitAll, DWORD milliseconds, WaitCondition* condition);

// Ends what the calling thread holds at its end (mutexes abandoned, queue and windows removed),
// before its thread object is signalled. Safe to call more than once.
void ReleaseThreadResources();
// Makes sure the calling thread's end runs ReleaseThreadResources.
void RegisterThreadEnd();
// Registered by the message core: removes a thread's queue and windows. Lock not held.
void SetQueueCleanup(void (*cleanup)(DWORD threadId));

} // namespace msgcore
