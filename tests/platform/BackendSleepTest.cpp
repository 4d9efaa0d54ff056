// A display backend that sleeps the thread of its windows: that thread's message wait sleeps in the
// backend (where a real one polls the display's descriptors), a post from another thread wakes it,
// and the backend's own events wake it with nothing posted.
#include "platform/window/MessageCore.h"
#include "platform/window/WindowBackend.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {
constexpr UINT WM_TEST = WM_APP + 7;

class CSleepingBackend : public IWindowBackend {
public:
    explicit CSleepingBackend(DWORD thread) : m_thread(thread), m_previous(SetWindowBackend(this)) {}
    ~CSleepingBackend() override { SetWindowBackend(m_previous); }

    bool SleepsThread() override { return GetCurrentThreadId() == m_thread; }
    void Sleep(DWORD milliseconds) override
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_sleepArguments.push_back(milliseconds);
        m_sleeping = true;
        m_changed.notify_all();
        auto woken = [this] { return m_wakes > 0 || m_displayEvents > 0; };
        if (milliseconds == INFINITE)
            m_changed.wait(lock, woken);
        else
            m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds), woken);
        m_wakes = 0;
        m_sleeping = false;
    }
    void WakeSleeper() override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        ++m_wakes;
        m_changed.notify_all();
    }
    // As the display's descriptors waking the sleep: the event becomes a message when the thread pumps.
    void PumpPendingEvents() override
    {
        if (!SleepsThread())
            return;
        int events;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            events = std::exchange(m_displayEvents, 0);
        }
        // Posting wakes the sleeper, which takes the lock: post without it.
        for (; events > 0; --events)
            PostThreadMessageW(m_thread, WM_TEST, 99, 0);
    }
    void FireDisplayEvent()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        ++m_displayEvents;
        m_changed.notify_all();
    }
    void WaitUntilAsleep()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait(lock, [this] { return m_sleeping; });
    }
    std::vector<DWORD> SleepArguments()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_sleepArguments;
    }

private:
    DWORD m_thread;
    IWindowBackend* m_previous;
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_sleeping = false;
    int m_wakes = 0;
    int m_displayEvents = 0;
    std::vector<DWORD> m_sleepArguments;
};
} // namespace

TEST(BackendSleep, APostFromAnotherThreadWakesTheSleepOfTheBackend)
{
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE); // the thread's queue
    const DWORD self = GetCurrentThreadId();
    CSleepingBackend backend(self);
    std::thread poster([&] {
        backend.WaitUntilAsleep();
        PostThreadMessageW(self, WM_TEST, 7, 0);
    });
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    poster.join();
    EXPECT_EQ(msg.message, WM_TEST);
    EXPECT_EQ(msg.wParam, 7u);
    auto sleeps = backend.SleepArguments();
    ASSERT_FALSE(sleeps.empty());
    EXPECT_EQ(sleeps.front(), INFINITE); // no timer: no wake-up of its own
}

TEST(BackendSleep, TheDisplaysOwnEventsEndTheSleep)
{
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    CSleepingBackend backend(GetCurrentThreadId());
    std::thread display([&] {
        backend.WaitUntilAsleep();
        backend.FireDisplayEvent();
    });
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    display.join();
    EXPECT_EQ(msg.wParam, 99u);
}

TEST(BackendSleep, ATimerLimitsTheSleepAndOtherThreadsKeepTheirOwnWait)
{
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    CSleepingBackend backend(GetCurrentThreadId());
    UINT_PTR timer = SetTimer(nullptr, 0, 200, nullptr);
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    KillTimer(nullptr, timer);
    EXPECT_EQ(msg.message, UINT(WM_TIMER));
    auto sleeps = backend.SleepArguments();
    ASSERT_FALSE(sleeps.empty());
    EXPECT_LE(sleeps.front(), 200u);

    // A thread the backend does not sleep waits in the core as before.
    std::thread other([] {
        MSG m;
        PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE);
        PostThreadMessageW(GetCurrentThreadId(), WM_TEST, 1, 0);
        GetMessageW(&m, nullptr, 0, 0);
    });
    other.join();
    EXPECT_EQ(backend.SleepArguments().size(), sleeps.size());
}
