/*
 * Implements events, mutexes, semaphores, timers and threads behind Win32 handle functions, with
 * one wait loop for them all. Handles map to shared objects and names to weak references; one
 * process-wide mutex, CoreLock, guards both tables and the objects' state. A function that may
 * satisfy a wait changes the object under that lock and then calls NotifyChanged, which wakes
 * every waiter to test its own objects again. Timers have no thread of their own: a wait sleeps no
 * longer than the earliest due time and signals the timer when it looks. Mutexes are also tracked
 * per thread, so that a thread's end can abandon those it still owns.
 */
#include "platform/kernel/KernelObjects.h"

#include "platform/dates/Clock.h"
#include "platform/kernel/CNamedObjectLock.h"
#include "platform/window/MessageCoreInternal.h"
#include "platform/kernel/Sync.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace msgcore {
namespace {

// The process-wide state lives on the heap and is never destroyed: threads may still use it while
// static objects are torn down at exit.
struct KernelState {
    std::mutex lock;
    // Shared by all waits, whatever they wait for. Wake-ups therefore go to every waiter, and each
    // one has to test its own condition again before it goes on.
    std::condition_variable changed;
    std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> handles;
    // Weak, so that a name does not keep its object alive. An entry whose object is gone counts as
    // absent and is overwritten when the name is next created.
    std::map<std::u16string, std::weak_ptr<KernelObject>> names;
    // Grows by 4 per handle and never goes back, so the value of a closed handle does not come to
    // mean a newer object.
    uintptr_t nextHandle = 0x1000;
    void (*queueCleanup)(DWORD threadId) = nullptr;
};

KernelState& State()
{
    static KernelState* state = new KernelState;
    return *state;
}

// The pseudo handles are not in the handle table and cannot collide with it: table values are
// multiples of 4 (0x1000, 0x1004 and so on), which -1 and -2 are not.
constexpr uintptr_t kCurrentProcessPseudo = static_cast<uintptr_t>(-1);
constexpr uintptr_t kCurrentThreadPseudo = static_cast<uintptr_t>(-2);

// The methods of this and the following object classes take no lock themselves; the caller holds
// CoreLock. A wait calls IsSignaled first and Acquire only when that was true, without letting go
// of the lock in between. Acquire returns true only to report an abandoned mutex.
class EventObject : public KernelObject {
public:
    EventObject(bool manualReset, bool signaled) : m_manualReset(manualReset), m_signaled(signaled) {}
    bool IsSignaled(Clock::time_point, DWORD) override { return m_signaled; }
    bool Acquire(DWORD) override
    {
        // An auto-reset event lets one wait through: the first waiter to get the lock clears the
        // flag, and the others that were woken find it false and sleep again. A manual-reset event
        // stays set until ResetEvent.
        if (!m_manualReset)
            m_signaled = false;
        return false;
    }
    void Set(bool signaled) { m_signaled = signaled; }

private:
    bool m_manualReset;
    bool m_signaled;
};

class MutexObject;

// What a thread holds, released at its end: the mutexes it owns are abandoned and its queue and
// windows removed. One object, so its destructor never meets members already destroyed.
struct ThreadKernelState {
    std::vector<std::weak_ptr<MutexObject>> ownedMutexes;
    bool released = false;
    ~ThreadKernelState();
};
thread_local ThreadKernelState t_kernel;

// A mutex that its owner may take repeatedly: each Acquire by the owner adds one to the count, and
// the mutex is free only after as many releases. Acquire has to run on the thread whose id it is
// given, because it records the mutex in the calling thread's own list.
class MutexObject : public KernelObject, public std::enable_shared_from_this<MutexObject> {
public:
    bool IsSignaled(Clock::time_point, DWORD threadId) override { return m_owner == 0 || m_owner == threadId; }
    bool Acquire(DWORD threadId) override
    {
        if (m_owner != threadId) {
            // Entries of mutexes the thread has released since (or that are gone) go, so a thread
            // that takes and releases a mutex in a loop does not collect one entry per round.
            std::erase_if(t_kernel.ownedMutexes, [threadId](const std::weak_ptr<MutexObject>& weak) {
                auto mutex = weak.lock();
                return !mutex || mutex->m_owner != threadId;
            });
            // Set after the sweep above: an old entry for this same mutex then still fails the
            // owner test and is removed, so the push below leaves exactly one entry for it.
            m_owner = threadId;
            m_count = 0;
            t_kernel.ownedMutexes.push_back(weak_from_this());
        }
        ++m_count;
        // The abandoned mark is reported once, to the first thread that takes the mutex after its
        // owner ended; that thread owns the mutex normally from then on.
        bool abandoned = m_abandoned;
        m_abandoned = false;
        return abandoned;
    }
    bool Release(DWORD threadId)
    {
        if (m_owner != threadId || m_count == 0)
            return false;
        if (--m_count == 0)
            m_owner = 0;
        return true;
    }
    // A thread's list can still hold mutexes it has released, or that another thread has taken
    // since. The owner test leaves those untouched.
    void Abandon(DWORD threadId)
    {
        if (m_owner == threadId) {
            m_owner = 0;
            m_count = 0;
            m_abandoned = true;
        }
    }
    // Shows the name to the user's other processes for as long as the mutex lives in this one.
    DWORD JoinName(const std::u16string& name, bool& heldElsewhere)
    {
        return CNamedObjectLock::Join(name, m_nameLock, heldElsewhere);
    }

private:
    DWORD m_owner = 0;
    LONG m_count = 0;
    bool m_abandoned = false;
    std::unique_ptr<CNamedObjectLock> m_nameLock;
};

class SemaphoreObject : public KernelObject {
public:
    SemaphoreObject(LONG count, LONG maximum) : m_count(count), m_maximum(maximum) {}
    bool IsSignaled(Clock::time_point, DWORD) override { return m_count > 0; }
    bool Acquire(DWORD) override
    {
        --m_count;
        return false;
    }
    bool Release(LONG count, LONG* previous)
    {
        // Comparing with the room left avoids adding first, which could overflow. With a maximum
        // of 5 and a count of 3 the room is 2, so releasing 3 fails, and both the count and
        // *previous stay as they were.
        if (count <= 0 || count > m_maximum - m_count)
            return false;
        if (previous)
            *previous = m_count;
        m_count += count;
        return true;
    }

private:
    LONG m_count;
    LONG m_maximum;
};

// A timer that works out its state only when it is asked: IsSignaled compares the due time with
// now, and NextDue tells the wait loop when asking again is worthwhile.
class TimerObject : public KernelObject {
public:
    explicit TimerObject(bool manualReset) : m_manualReset(manualReset) {}
    bool IsSignaled(Clock::time_point now, DWORD) override
    {
        Update(now);
        return m_signaled;
    }
    bool Acquire(DWORD) override
    {
        if (!m_manualReset)
            m_signaled = false;
        return false;
    }
    std::optional<Clock::time_point> NextDue() const override { return m_due; }
    void Set(Clock::time_point due, std::chrono::milliseconds period)
    {
        // Setting a timer again takes back a signal that nobody has consumed yet, and replaces the
        // earlier due time and period.
        m_signaled = false;
        m_due = due;
        m_period = period;
    }
    void Cancel() { m_due.reset(); }

private:
    // A due time that has passed signals the timer; a periodic timer is due again one period later
    // (periods missed meanwhile collapse into the one signal, as the platform does).
    void Update(Clock::time_point now)
    {
        if (!m_due || now < *m_due)
            return;
        m_signaled = true;
        if (m_period.count() > 0) {
            // Steps from the old due time and not from now, so the timer keeps its rhythm. Due at
            // 100 ms with a period of 50 ms and looked at only at 230 ms, it moves through 150 and
            // 200 to 250 and signals once.
            while (*m_due <= now)
                *m_due += m_period;
        } else {
            m_due.reset();
        }
    }

    bool m_manualReset;
    bool m_signaled = false;
    std::optional<Clock::time_point> m_due;
    std::chrono::milliseconds m_period{0};
};

// The state of one thread. The handle table and the running thread share ownership, so closing the
// handle early does not take the object away from the thread. The object becomes signaled when the
// thread has finished and stays so for every waiter, as Acquire consumes nothing.
class ThreadObject : public KernelObject {
public:
    bool IsSignaled(Clock::time_point, DWORD) override { return finished; }
    bool Acquire(DWORD) override { return false; }

    DWORD threadId = 0;
    bool started = false;
    bool finished = false;
    // Above zero it holds a new thread back before its start routine; ResumeThread counts it down.
    DWORD suspendCount = 0;
    DWORD exitCode = STILL_ACTIVE;
    int priority = THREAD_PRIORITY_NORMAL;
};

// The object of the calling thread when CreateThread made it, for the pseudo handle.
thread_local std::shared_ptr<ThreadObject> t_self;
thread_local int t_priority = THREAD_PRIORITY_NORMAL; // threads not made by CreateThread

// Abandons the mutexes the calling thread still owns, wakes their waiters and runs the registered
// cleanup. The flag makes a second call do nothing: a CreateThread thread comes here explicitly
// before it is marked finished, and again from the destructor of its thread-local state.
void ReleaseHeld(ThreadKernelState& held)
{
    if (held.released)
        return;
    held.released = true;
    void (*cleanup)(DWORD) = nullptr;
    const DWORD self = GetCurrentThreadId();
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        // Only copied under the lock and called after it is released, so the cleanup may take
        // CoreLock itself without a deadlock.
        cleanup = State().queueCleanup;
        for (auto& weak : held.ownedMutexes)
            if (auto mutex = weak.lock())
                mutex->Abandon(self);
        held.ownedMutexes.clear();
    }
    NotifyChanged();
    if (cleanup)
        cleanup(self);
}

ThreadKernelState::~ThreadKernelState()
{
    ReleaseHeld(*this);
}

// Makes sure the calling thread's end runs the clean-up (the thread-local object exists from here).
void TouchThreadState()
{
    // A thread-local object's destructor runs only in threads that have used the object. The
    // volatile pointer keeps the compiler from dropping this use, which has no other effect.
    ThreadKernelState* volatile held = &t_kernel;
    (void)held;
}

// The caller holds CoreLock. Each call makes a new handle, also for an object that already has
// one; every such handle has to be closed on its own.
HANDLE AddHandle(std::shared_ptr<KernelObject> object)
{
    KernelState& s = State();
    uintptr_t value = s.nextHandle;
    s.nextHandle += 4;
    s.handles.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
}

template <class T>
std::shared_ptr<T> LookupAs(HANDLE handle)
{
    return std::dynamic_pointer_cast<T>(LookupObject(handle));
}

// Creates an object, or opens the one of the same name. A name used by another kind of object
// fails with ERROR_INVALID_HANDLE, as on the platform. Objects whose names the user's other
// processes see (T::JoinName) report ERROR_ALREADY_EXISTS also when only another process has one.
template <class T, class Make>
HANDLE CreateNamed(LPCWSTR name, Make make)
{
    const bool named = name && *name;
    // Held from the lookup to the insertion, so two threads creating the same name at once end up
    // with one object.
    std::lock_guard<std::mutex> lock(CoreLock());
    if (named) {
        auto it = State().names.find(name);
        if (it != State().names.end()) {
            if (auto existing = it->second.lock()) {
                if (!std::dynamic_pointer_cast<T>(existing)) {
                    SetLastError(ERROR_INVALID_HANDLE);
                    return nullptr;
                }
                // The existing object is returned as it is: make does not run, so the initial
                // state or counts passed to this call have no effect.
                SetLastError(ERROR_ALREADY_EXISTS);
                return AddHandle(existing);
            }
        }
    }
    std::shared_ptr<T> object = make();
    bool heldElsewhere = false;
    // Decided at compile time. Of the kinds in this file only MutexObject has JoinName; events,
    // semaphores and timers share their names within this process only.
    if constexpr (requires(T& t, bool& b) { t.JoinName(std::u16string(), b); }) {
        if (named)
            if (DWORD error = object->JoinName(name, heldElsewhere)) {
                SetLastError(error);
                return nullptr;
            }
    }
    if (named)
        State().names[name] = object;
    // Success sets the last error too. It is how a caller tells a new object from an existing one,
    // and CreateMutexW relies on it, so a stale code from an earlier call must not remain.
    SetLastError(heldElsewhere ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return AddHandle(object);
}

} // namespace

std::mutex& CoreLock()
{
    return State().lock;
}

std::condition_variable& CoreChanged()
{
    return State().changed;
}

// Wakes both kinds of sleepers: threads on the condition variable and the one sleeping in the
// backend. It takes no lock itself, so it may be called with CoreLock held, as a starting thread
// does, or without.
void NotifyChanged()
{
    CoreChanged().notify_all();
    if (auto* backend = Backend())
        backend->WakeSleeper();
}

// Called with the lock held and returns with it held, but lets go of it while sleeping. It may
// return before anything relevant has changed, so the caller has to check its state again.
void SleepUntilChanged(std::unique_lock<std::mutex>& lock, std::optional<Clock::time_point> wake)
{
    auto* backend = Backend();
    if (!backend || !backend->SleepsThread()) {
        if (wake)
            CoreChanged().wait_until(lock, *wake);
        else
            CoreChanged().wait(lock);
        return;
    }
    DWORD milliseconds = INFINITE;
    if (wake) {
        // Rounded up, so that the sleep does not end just before the due time and loop for the
        // remainder: 1.2 ms left becomes 2 ms. A time already past gives 0, and the upper bound
        // keeps a very long finite wait from being read as INFINITE.
        auto left = std::chrono::ceil<std::chrono::milliseconds>(*wake - Clock::now()).count();
        milliseconds = DWORD(std::clamp<long long>(left, 0, INFINITE - 1));
    }
    // A notification after the unlock is kept by the backend until its sleep, so none is lost.
    lock.unlock();
    backend->Sleep(milliseconds);
    lock.lock();
}

// The caller holds CoreLock. The current-thread pseudo handle gives the thread's own object, which
// is null for a thread that CreateThread did not make. The current-process pseudo handle is not in
// the table and gives null.
std::shared_ptr<KernelObject> LookupObject(HANDLE handle)
{
    auto value = reinterpret_cast<uintptr_t>(handle);
    if (value == kCurrentThreadPseudo)
        return t_self;
    auto it = State().handles.find(value);
    return it == State().handles.end() ? nullptr : it->second;
}

void SetQueueCleanup(void (*cleanup)(DWORD threadId))
{
    std::lock_guard<std::mutex> lock(CoreLock());
    State().queueCleanup = cleanup;
}

void ReleaseThreadResources()
{
    ReleaseHeld(t_kernel);
}

void RegisterThreadEnd()
{
    TouchThreadState();
}

// The loop behind all waits. It tests the objects under CoreLock, takes what satisfies the wait
// before letting go of the lock, and otherwise sleeps until a change or the next due time. The
// optional condition counts as one more thing to wait for; without it at least one handle is
// needed.
DWORD WaitForObjects(DWORD count, const HANDLE* handles, bool waitAll, DWORD milliseconds, WaitCondition* condition)
{
    if (count > MAXIMUM_WAIT_OBJECTS || (count > 0 && !handles) || (count == 0 && !condition)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    // With waitAll each object is acquired once per entry, so the same handle listed twice is
    // refused.
    if (waitAll) {
        for (DWORD i = 0; i < count; ++i)
            for (DWORD j = i + 1; j < count; ++j)
                if (handles[i] == handles[j]) {
                    SetLastError(ERROR_INVALID_PARAMETER);
                    return WAIT_FAILED;
                }
    }
    TouchThreadState();
    const DWORD self = GetCurrentThreadId();
    const auto start = Clock::now();
    const std::optional<Clock::time_point> deadline =
        milliseconds == INFINITE ? std::nullopt
                                 : std::optional<Clock::time_point>(start + std::chrono::milliseconds(milliseconds));

    std::unique_lock<std::mutex> lock(CoreLock());
    // Own references: a handle that another thread closes during the wait neither ends the wait
    // nor destroys the object under it.
    std::vector<std::shared_ptr<KernelObject>> objects;
    objects.reserve(count);
    for (DWORD i = 0; i < count; ++i) {
        auto object = LookupObject(handles[i]);
        if (!object) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        objects.push_back(std::move(object));
    }

    for (;;) {
        if (condition) {
            // BeforeCheck runs without CoreLock, so it may call functions that take it. The
            // objects are tested only after the lock is back, so changes made meanwhile are seen.
            lock.unlock();
            condition->BeforeCheck();
            lock.lock();
        }
        const auto now = Clock::now();
        if (waitAll && count > 0) {
            // Nothing is taken until everything is signaled at the same moment, so a waiter for
            // several objects does not hold some of them while it waits for the rest.
            bool all = std::all_of(objects.begin(), objects.end(),
                                   [&](const auto& o) { return o->IsSignaled(now, self); });
            if (all && (!condition || condition->Ready(now))) {
                DWORD abandonedIndex = count;
                // Acquire stands to the left of && so that it runs for every object, also after an
                // abandoned mutex has been found. If objects 1 and 2 of three were abandoned, all
                // three are taken and the result is WAIT_ABANDONED_0 + 1.
                for (DWORD i = 0; i < count; ++i)
                    if (objects[i]->Acquire(self) && abandonedIndex == count)
                        abandonedIndex = i;
                return abandonedIndex < count ? WAIT_ABANDONED_0 + abandonedIndex : WAIT_OBJECT_0;
            }
        } else {
            // The lowest signaled index wins and only that object is acquired; the others keep
            // their signals.
            for (DWORD i = 0; i < count; ++i)
                if (objects[i]->IsSignaled(now, self))
                    return (objects[i]->Acquire(self) ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + i;
            // The condition comes after the handles and is reported as the index behind the last
            // one: with two handles, WAIT_OBJECT_0 + 2.
            if (condition && condition->Ready(now))
                return WAIT_OBJECT_0 + count;
        }
        // Tested after the objects, so a timeout of 0 still checks them once and an object
        // signaled right at the deadline still counts.
        if (deadline && now >= *deadline)
            return WAIT_TIMEOUT;

        // Becomes the earliest of the deadline, the timers' due times and the condition's own
        // times. No notification arrives when a timer falls due, so sleeping past that moment
        // would signal it late.
        std::optional<Clock::time_point> wake = deadline;
        auto earlier = [&wake](std::optional<Clock::time_point> t) {
            if (t && (!wake || *t < *wake))
                wake = t;
        };
        for (const auto& o : objects)
            earlier(o->NextDue());
        if (condition) {
            earlier(condition->NextDue());
            if (auto poll = condition->PollInterval())
                earlier(now + *poll);
        }
        if (condition)
            SleepUntilChanged(lock, wake);
        else if (wake)
            CoreChanged().wait_until(lock, *wake);
        else
            CoreChanged().wait(lock);
    }
}

} // namespace msgcore

using namespace msgcore;

HANDLE GetCurrentProcess()
{
    return reinterpret_cast<HANDLE>(kCurrentProcessPseudo);
}

HANDLE GetCurrentThread()
{
    return reinterpret_cast<HANDLE>(kCurrentThreadPseudo);
}

BOOL CloseHandle(HANDLE handle)
{
    auto value = reinterpret_cast<uintptr_t>(handle);
    if (value == kCurrentProcessPseudo || value == kCurrentThreadPseudo)
        return TRUE;
    std::shared_ptr<KernelObject> object; // released after the lock: its destructor may take time
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        auto it = State().handles.find(value);
        if (it == State().handles.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        // Moved out before the entry is erased, so that the last reference, if this is it, is
        // dropped only after the lock.
        object = std::move(it->second);
        State().handles.erase(it);
        // A name whose last handle is closed is free again: names hold their objects weakly.
    }
    return TRUE;
}

HANDLE CreateEventW(SECURITY_ATTRIBUTES*, BOOL manualReset, BOOL initialState, LPCWSTR name)
{
    return CreateNamed<EventObject>(name, [&] { return std::make_shared<EventObject>(manualReset, initialState); });
}

// Finds only events that this process has created and still holds; a name that belongs to another
// kind of object is reported as not found.
HANDLE OpenEventW(DWORD, BOOL, LPCWSTR name)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    if (name && *name) {
        auto it = State().names.find(name);
        if (it != State().names.end())
            if (auto existing = std::dynamic_pointer_cast<EventObject>(it->second.lock()))
                return AddHandle(existing);
    }
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
}

namespace {
BOOL SetEventState(HANDLE event, bool signaled)
{
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        auto object = LookupAs<EventObject>(event);
        if (!object) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        object->Set(signaled);
    }
    // Clearing an event cannot satisfy a wait, so only setting it wakes the waiters.
    if (signaled)
        NotifyChanged();
    return TRUE;
}
} // namespace

BOOL SetEvent(HANDLE event)
{
    return SetEventState(event, true);
}

BOOL ResetEvent(HANDLE event)
{
    return SetEventState(event, false);
}

HANDLE CreateMutexW(SECURITY_ATTRIBUTES*, BOOL initialOwner, LPCWSTR name)
{
    TouchThreadState();
    HANDLE handle = CreateNamed<MutexObject>(name, [] { return std::make_shared<MutexObject>(); });
    // An object that existed before, here or in another process, is not taken even with
    // initialOwner; the caller gets the handle and has to wait for ownership.
    if (handle && initialOwner && GetLastError() != ERROR_ALREADY_EXISTS) {
        std::lock_guard<std::mutex> lock(CoreLock());
        LookupObject(handle)->Acquire(GetCurrentThreadId());
    }
    return handle;
}

BOOL ReleaseMutex(HANDLE mutex)
{
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        auto object = LookupAs<MutexObject>(mutex);
        if (!object) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        if (!object->Release(GetCurrentThreadId())) {
            SetLastError(ERROR_NOT_OWNER);
            return FALSE;
        }
    }
    NotifyChanged();
    return TRUE;
}

HANDLE CreateSemaphoreW(SECURITY_ATTRIBUTES*, LONG initialCount, LONG maximumCount, LPCWSTR name)
{
    if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateNamed<SemaphoreObject>(
        name, [&] { return std::make_shared<SemaphoreObject>(initialCount, maximumCount); });
}

BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LONG* previousCount)
{
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        auto object = LookupAs<SemaphoreObject>(semaphore);
        if (!object) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        if (!object->Release(releaseCount, previousCount)) {
            // Release refuses for two reasons with the same false; the count tells them apart.
            SetLastError(releaseCount <= 0 ? ERROR_INVALID_PARAMETER : ERROR_TOO_MANY_POSTS);
            return FALSE;
        }
    }
    NotifyChanged();
    return TRUE;
}

HANDLE CreateWaitableTimerW(SECURITY_ATTRIBUTES*, BOOL manualReset, LPCWSTR name)
{
    return CreateNamed<TimerObject>(name, [&] { return std::make_shared<TimerObject>(manualReset); });
}

BOOL SetWaitableTimer(HANDLE timer, const LARGE_INTEGER* dueTime, LONG period, PTIMERAPCROUTINE completion, void*,
                      BOOL)
{
    if (completion) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    if (!dueTime || period < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Negative: relative 100-ns units; positive: an absolute UTC time, turned into the same
    // monotonic clock as relative ones (a later change of the wall clock does not move it).
    const auto now = Clock::now();
    // A due time of -5,000,000 is 5,000,000 units of 100 ns, so 500 ms from now. An absolute time
    // that has already passed gives 0, and the timer is due at once.
    int64_t relativeTicks = dueTime->QuadPart < 0 ? -dueTime->QuadPart
                                                  : std::max<int64_t>(0, dueTime->QuadPart - platform::NowFileTimeTicks());
    Clock::time_point due = now + std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(relativeTicks) * 100);
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        auto object = LookupAs<TimerObject>(timer);
        if (!object) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        object->Set(due, std::chrono::milliseconds(period));
    }
    // Waiters may be sleeping toward a later time or without limit; waking them makes them work
    // out their wake time again with the new due time.
    NotifyChanged();
    return TRUE;
}

BOOL CancelWaitableTimer(HANDLE timer)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    auto object = LookupAs<TimerObject>(timer);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Stops future signals but does not clear one already recorded. Waiters need no wake-up: one
    // that sleeps toward the old due time wakes then, finds nothing and sleeps again.
    object->Cancel();
    return TRUE;
}

namespace {
std::atomic<void (*)()> g_threadStartObserver{nullptr};
} // namespace

// The observer runs on each new CreateThread thread, after it is resumed and just before its start
// routine.
void SetThreadStartObserver(void (*observer)())
{
    g_threadStartObserver.store(observer);
}

// Starts a detached thread and waits until it has reported its id. A suspended thread really is
// running by then, but waits in the lambda for its count to reach 0, so this function returns
// without waiting for ResumeThread.
HANDLE CreateThread(SECURITY_ATTRIBUTES*, size_t, LPTHREAD_START_ROUTINE start, void* parameter, DWORD flags,
                    DWORD* threadId)
{
    if (!start) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto object = std::make_shared<ThreadObject>();
    object->suspendCount = (flags & CREATE_SUSPENDED) ? 1 : 0;
    HANDLE handle;
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        handle = AddHandle(object);
    }
    try {
        std::thread([object, start, parameter] {
            t_self = object;
            {
                std::unique_lock<std::mutex> lock(CoreLock());
                object->threadId = GetCurrentThreadId();
                object->started = true;
                NotifyChanged();
                CoreChanged().wait(lock, [&] { return object->suspendCount == 0; });
            }
            if (auto observer = g_threadStartObserver.load())
                observer();
            DWORD code = start(parameter);
            // Before the thread is marked finished, so whoever waits for it finds its mutexes
            // already abandoned and its cleanup done.
            ReleaseThreadResources();
            {
                std::lock_guard<std::mutex> lock(CoreLock());
                object->exitCode = code;
                object->finished = true;
            }
            NotifyChanged();
            t_self.reset();
        }).detach();
    } catch (const std::system_error&) {
        std::lock_guard<std::mutex> lock(CoreLock());
        // The system could not start a thread: the handle made above is withdrawn, as nothing
        // would ever signal its object.
        State().handles.erase(reinterpret_cast<uintptr_t>(handle));
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // The id is the kernel's, known once the thread runs.
    std::unique_lock<std::mutex> lock(CoreLock());
    CoreChanged().wait(lock, [&] { return object->started; });
    if (threadId)
        *threadId = object->threadId;
    return handle;
}

DWORD ResumeThread(HANDLE thread)
{
    DWORD previous;
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        auto object = LookupAs<ThreadObject>(thread);
        if (!object) {
            SetLastError(ERROR_INVALID_HANDLE);
            return static_cast<DWORD>(-1);
        }
        // The result is the count before the call: 1 means the thread may start now, 0 that it was
        // not held back.
        previous = object->suspendCount;
        if (object->suspendCount > 0)
            --object->suspendCount;
    }
    NotifyChanged();
    return previous;
}

// Gives STILL_ACTIVE until the thread has finished. An invalid handle is reported ahead of a null
// exitCode.
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    auto object = LookupAs<ThreadObject>(thread);
    if (!object || !exitCode) {
        SetLastError(object ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    *exitCode = object->exitCode;
    return TRUE;
}

DWORD GetThreadId(HANDLE thread)
{
    // Answered without the table, so it also works on threads that CreateThread did not make.
    if (reinterpret_cast<uintptr_t>(thread) == kCurrentThreadPseudo)
        return GetCurrentThreadId();
    std::lock_guard<std::mutex> lock(CoreLock());
    auto object = LookupAs<ThreadObject>(thread);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return object->threadId;
}

int GetThreadPriority(HANDLE thread)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    if (reinterpret_cast<uintptr_t>(thread) == kCurrentThreadPseudo && !t_self)
        return t_priority;
    auto object = LookupAs<ThreadObject>(thread);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return THREAD_PRIORITY_ERROR_RETURN;
    }
    return object->priority;
}

// Records the priority for GetThreadPriority: in the thread's object, or in t_priority for a
// calling thread that has none.
BOOL SetThreadPriority(HANDLE thread, int priority)
{
    const bool known = (priority >= THREAD_PRIORITY_LOWEST && priority <= THREAD_PRIORITY_HIGHEST) ||
                       priority == THREAD_PRIORITY_IDLE || priority == THREAD_PRIORITY_TIME_CRITICAL;
    if (!known) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(CoreLock());
    if (reinterpret_cast<uintptr_t>(thread) == kCurrentThreadPseudo && !t_self) {
        t_priority = priority;
        return TRUE;
    }
    auto object = LookupAs<ThreadObject>(thread);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    object->priority = priority;
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    return WaitForObjects(1, &handle, false, milliseconds, nullptr);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds)
{
    // WaitForObjects accepts no handles when it has a condition; here there is none to wait for.
    if (count == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    return WaitForObjects(count, handles, waitAll != FALSE, milliseconds, nullptr);
}
