/*
 * Posts messages to a window of its own class and checks what WaitWithMessageLoop returns and
 * which messages it dispatched meanwhile. The window procedure appends the wParam of the two
 * counting messages to g_dispatched, so the vector shows that the wait pumped the queue and in
 * what order. As the procedure can also set an event, a message dispatched inside the wait can be
 * what ends it. The fixture clears the vector and makes the window before a test, and drains the
 * thread's queue afterwards.
 */
#include "support/TestSupport.h"
#include "core/windowing/WaitWithMessageLoop.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

constexpr UINT WM_COUNT = WM_APP + 10;
constexpr UINT WM_COUNT_AND_SIGNAL = WM_APP + 11;

std::vector<WPARAM> g_dispatched;

// Records what it is given; WM_COUNT_AND_SIGNAL also sets the event in lParam.
LRESULT CountingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COUNT || message == WM_COUNT_AND_SIGNAL)
        g_dispatched.push_back(wParam);
    // The value is recorded before the event is set, so a wait ended by the event finds it in
    // g_dispatched.
    if (message == WM_COUNT_AND_SIGNAL)
        SetEvent(reinterpret_cast<HANDLE>(lParam));
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

class WaitWithMessageLoopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = CountingProc;
        wc.lpszClassName = u"QrvnWaitTestWindow";
        RegisterClassExW(&wc);
        m_window = CreateWindowExW(0, u"QrvnWaitTestWindow", u"", WS_OVERLAPPEDWINDOW, 0, 0, 1, 1, nullptr, nullptr,
                                   nullptr, nullptr);
        g_dispatched.clear();
    }
    void TearDown() override
    {
        DestroyWindow(m_window);
        MSG msg;
        // Takes out what is left, a WM_QUIT included, which would otherwise end the next test's
        // wait early.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    HWND m_window = nullptr;
};

TEST_F(WaitWithMessageLoopTest, APauseDispatchesTheMessagesAndEndsWithTheTimeout)
{
    for (WPARAM i = 1; i <= 3; ++i)
        PostMessageW(m_window, WM_COUNT, i, 0);
    std::thread poster([this] { PostMessageW(m_window, WM_COUNT, 4, 0); });
    // Joining before the wait puts message 4 behind 1 to 3, so the expected order is fixed.
    poster.join();
    EXPECT_EQ(WaitWithMessageLoop(nullptr, 0, 50, QS_ALLINPUT), WAIT_TIMEOUT);
    EXPECT_EQ(g_dispatched, (std::vector<WPARAM>{1, 2, 3, 4}));
}

TEST_F(WaitWithMessageLoopTest, AnEventSetWhileMessagesArriveEndsTheWaitWithItsIndex)
{
    HANDLE idle = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE e = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread poster([&] {
        PostMessageW(m_window, WM_COUNT, 1, 0);
        PostMessageW(m_window, WM_COUNT_AND_SIGNAL, 2, reinterpret_cast<LPARAM>(e));
    });
    HANDLE handles[] = {idle, e};
    EXPECT_EQ(WaitWithMessageLoop(handles, 2, INFINITE, QS_ALLINPUT), 1u);
    poster.join();
    EXPECT_EQ(g_dispatched, (std::vector<WPARAM>{1, 2}));

    // With a time-out the timer goes first in the list, and the index is still the caller's.
    ResetEvent(e);
    // Posted by the waiting thread itself: the event gets set only if the wait dispatches this
    // message.
    PostMessageW(m_window, WM_COUNT_AND_SIGNAL, 3, reinterpret_cast<LPARAM>(e));
    EXPECT_EQ(WaitWithMessageLoop(handles, 2, 60000, QS_ALLINPUT), 1u);
    SetEvent(idle);
    // Event e is manual-reset and still set, so both handles are signalled and the lower index
    // wins.
    EXPECT_EQ(WaitWithMessageLoop(handles, 2, 60000, QS_ALLINPUT), 0u);
    CloseHandle(idle);
    CloseHandle(e);
}

TEST_F(WaitWithMessageLoopTest, QuitEndsTheWaitAndIsPostedAgain)
{
    HANDLE never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    PostMessageW(m_window, WM_COUNT, 1, 0);
    PostQuitMessage(0);
    EXPECT_EQ(WaitWithMessageLoop(&never, 1, INFINITE, QS_ALLINPUT), WAIT_QUIT_RECEIVED);
    EXPECT_EQ(WAIT_QUIT_RECEIVED, 0x1000000Fu);
    EXPECT_EQ(g_dispatched, (std::vector<WPARAM>{1}));
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    // The quit was posted with 0; the one found after the wait carries 1.
    EXPECT_EQ(msg.wParam, 1u);
    CloseHandle(never);
}

TEST_F(WaitWithMessageLoopTest, AHandleThatIsNoObjectFailsTheWait)
{
    HANDLE closed = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    CloseHandle(closed);
    EXPECT_EQ(WaitWithMessageLoop(&closed, 1, INFINITE, QS_ALLINPUT), WAIT_FAILED);
    EXPECT_EQ(WaitWithMessageLoop(&closed, 1, 100, QS_ALLINPUT), WAIT_FAILED);
}

TEST_F(WaitWithMessageLoopTest, AnAbandonedMutexIsReportedAsTheSystemGivesIt)
{
    HANDLE mutex = CreateMutexW(nullptr, FALSE, nullptr);
    std::thread owner([mutex] { WaitForSingleObject(mutex, INFINITE); });
    owner.join();
    // The owner thread ended without releasing the mutex. The wait still hands ownership to this
    // thread, which is why ReleaseMutex follows.
    EXPECT_EQ(WaitWithMessageLoop(&mutex, 1, INFINITE, QS_ALLINPUT), WAIT_ABANDONED_0);
    ReleaseMutex(mutex);
    CloseHandle(mutex);
}

} // namespace
