/*
 * Checks the window and message layer: posted, sent and thread messages, timers, waits, creation
 * and destruction, focus, window relations and stored window data. A single window procedure logs
 * selected messages into a shared list under a lock. Tests act on windows, take the list and
 * compare message order, answers and thread ids. The fixture empties the log and the main thread's
 * queue before each test, so leftovers of one test can't reach the next. Where other threads take
 * part, events fix the order of steps, and the main thread keeps handling messages while another
 * thread waits for its answer.
 */
#include "platform/window/MessageCore.h"
#include "platform/window/WindowBackend.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr UINT WM_TEST = WM_APP + 1;
constexpr UINT WM_TEST_DONE = WM_APP + 2;

// What the test windows saw: (window, message, wParam) in order, and the thread that ran them.
struct Seen {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    DWORD threadId;
};
// Windows made on other threads run the same procedure there, so the list is touched by several
// threads and needs the lock.
std::mutex g_seenLock;
std::vector<Seen> g_seen;

void Record(HWND hwnd, UINT message, WPARAM wParam)
{
    std::lock_guard<std::mutex> lock(g_seenLock);
    g_seen.push_back(Seen{hwnd, message, wParam, GetCurrentThreadId()});
}

// Empties the list while handing it over. Tests also call it and drop the result, so that messages
// from their preparation don't count.
std::vector<Seen> TakeSeen()
{
    std::lock_guard<std::mutex> lock(g_seenLock);
    return std::exchange(g_seen, {});
}

// Keeps the order of seen, not of kinds, and keeps repeats: a log of WM_CREATE, WM_TEST,
// WM_DESTROY filtered by {WM_DESTROY, WM_CREATE} gives WM_CREATE, WM_DESTROY. A kind listed twice
// would be added twice.
std::vector<UINT> Messages(const std::vector<Seen>& seen, std::initializer_list<UINT> kinds)
{
    std::vector<UINT> out;
    for (const auto& s : seen)
        for (UINT k : kinds)
            if (s.message == k)
                out.push_back(s.message);
    return out;
}

// Records what matters to the tests and answers WM_TEST with wParam * 2; WM_CREATE returns -1
// when the creation parameter asks for it.
LRESULT TestWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages outside this list never reach g_seen, so a test that wants to check another one has
    // to add its case here first.
    switch (message) {
    case WM_CREATE:
    case WM_DESTROY:
    case WM_NCDESTROY:
    case WM_ENABLE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_TEST:
    case WM_TEST_DONE:
    case WM_TIMER:
        Record(hwnd, message, wParam);
        break;
    default:
        break;
    }
    if (message == WM_CREATE) {
        auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        // The value 1 is a mark, compared but never read through as a pointer. Returning -1 from
        // WM_CREATE makes the creation fail.
        if (cs->lpCreateParams == reinterpret_cast<void*>(1))
            return -1;
    }
    // The doubled value proves that the answer came from this procedure and travelled back to the
    // sender: 21 must come back as 42.
    if (message == WM_TEST)
        return static_cast<LRESULT>(wParam * 2);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void RegisterTestClass()
{
    // The static initializer runs once per process, however many tests and threads ask, because
    // registering the same class name a second time would fail.
    static bool done = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = TestWindowProc;
        // Gives each window two pointer-sized slots, at offsets 0 and sizeof(LONG_PTR). The test
        // of long values uses the second one and expects the offset just past it to be refused.
        wc.cbWndExtra = 2 * sizeof(LONG_PTR);
        wc.lpszClassName = u"QrvnTestWindow";
        return RegisterClassExW(&wc) != 0;
    }();
    ASSERT_TRUE(done);
}

// The fixture doesn't track this window. Use it directly when the window belongs to another
// thread, is destroyed by the test, goes with its parent or owner, or isn't expected to come into
// being. The id travels in the menu parameter, which Win32 reads as the control id for child
// windows only.
HWND MakeWindow(DWORD style = WS_OVERLAPPEDWINDOW, HWND parent = nullptr, int id = 0, void* param = nullptr)
{
    RegisterTestClass();
    return CreateWindowExW(0, u"QrvnTestWindow", u"Test", style, 10, 20, 200, 100, parent,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, param);
}

class MessageCore : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests share the main thread and so its queue. Draining without dispatching discards
        // leftovers, a pending WM_QUIT included, that would otherwise end a later test's loop
        // early.
        RegisterTestClass();
        TakeSeen();
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    void TearDown() override
    {
        // A test may have destroyed a window already, and a child goes with its parent earlier in
        // the list, so each handle is checked before it is destroyed.
        for (HWND w : m_windows)
            if (IsWindow(w))
                DestroyWindow(w);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // Makes a window on the calling thread and leaves its destruction to TearDown. Only the thread
    // that made a window can destroy it, so call this from the main thread.
    HWND Window(DWORD style = WS_OVERLAPPEDWINDOW, HWND parent = nullptr, int id = 0)
    {
        HWND w = MakeWindow(style, parent, id);
        m_windows.push_back(w);
        return w;
    }
    // Dispatches until a message of this kind has been dispatched.
    void PumpUntil(UINT message)
    {
        MSG msg;
        // Zero means WM_QUIT and -1 an error; both leave the loop and fail the test. If the
        // message never comes, the call blocks. The kind is compared after dispatching, so the
        // procedure has already logged the message when this returns.
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            DispatchMessageW(&msg);
            if (msg.message == message)
                return;
        }
        FAIL() << "WM_QUIT before the message";
    }
    std::vector<HWND> m_windows;
};

TEST_F(MessageCore, MessagesPostedFromAnotherThreadArriveInOrderOnTheWindowsThread)
{
    HWND w = Window();
    // WM_TEST_DONE is posted last by the same thread to the same window, so once the pump sees it,
    // the five numbered messages have been handled.
    std::thread poster([w] {
        for (WPARAM i = 1; i <= 5; ++i)
            EXPECT_TRUE(PostMessageW(w, WM_TEST, i, 0));
        PostMessageW(w, WM_TEST_DONE, 0, 0);
    });
    PumpUntil(WM_TEST_DONE);
    poster.join();
    auto seen = TakeSeen();
    std::vector<WPARAM> order;
    for (const auto& s : seen) {
        if (s.message == WM_TEST) {
            order.push_back(s.wParam);
            EXPECT_EQ(s.threadId, GetCurrentThreadId());
        }
    }
    EXPECT_EQ(order, (std::vector<WPARAM>{1, 2, 3, 4, 5}));
}

TEST_F(MessageCore, SendMessageFromAnotherThreadRunsOnTheWindowsThreadAndReturnsItsResult)
{
    HWND w = Window();
    std::atomic<LRESULT> answer{0};
    // Manual reset keeps the event signaled until the main thread gets round to looking at it,
    // even if it is busy pumping when the sender finishes.
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // The sender blocks until the main thread answers. Joining it straight away would leave both
    // threads waiting for each other, so the main thread pumps until the event says that the
    // answer is stored.
    std::thread sender([&] {
        answer = SendMessageW(w, WM_TEST, 21, 0);
        SetEvent(done);
    });
    // The window's thread runs sent messages while it waits for input.
    while (MsgWaitForMultipleObjects(1, &done, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
        MSG msg;
        // Peeking runs pending sent messages inside the call and doesn't return them, so WM_TEST
        // is answered here without ever showing up in msg.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }
    sender.join();
    CloseHandle(done);
    EXPECT_EQ(answer, 42);
    auto seen = TakeSeen();
    ASSERT_EQ(Messages(seen, {WM_TEST}).size(), 1u);
    for (const auto& s : seen) {
        if (s.message == WM_TEST) {
            EXPECT_EQ(s.threadId, GetCurrentThreadId());
        }
    }
}

// Each thread blocks in a send to the other and has to run the incoming one while it waits: 5 must
// come back as 10 and 8 as 16. If a blocked sender didn't serve incoming sends, both would hang.
TEST_F(MessageCore, TwoThreadsSendingToEachOtherBothGetTheirAnswers)
{
    HWND mine = Window();
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE finished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<HWND> theirs{nullptr};
    std::atomic<LRESULT> theirAnswer{0};
    std::thread other([&] {
        // The window is made on this thread so that it belongs to it. The main thread's send then
        // has to cross threads, and this thread has to destroy the window itself.
        theirs = MakeWindow();
        SetEvent(ready);
        theirAnswer = SendMessageW(mine, WM_TEST, 5, 0); // runs our send meanwhile
        // Keep answering until the main thread is done with us.
        while (MsgWaitForMultipleObjects(1, &finished, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageW(&msg);
        }
        DestroyWindow(theirs);
    });
    WaitForSingleObject(ready, INFINITE);
    EXPECT_EQ(SendMessageW(theirs, WM_TEST, 8, 0), 16);
    // Our own send may have finished before theirs reached us: answer it now.
    while (theirAnswer == 0) {
        MSG msg;
        // The 10 ms limit makes the loop look at theirAnswer again even if it was stored with no
        // further message arriving to end the wait.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_SENDMESSAGE);
        // PM_QS_SENDMESSAGE restricts the peek to sent messages, and PM_NOREMOVE leaves the queue
        // as it is. The call is made for its side effect of running the other thread's send.
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    // Set only after both answers are in, since the other thread has to keep serving messages
    // until then.
    SetEvent(finished);
    other.join();
    EXPECT_EQ(theirAnswer, 10);
    CloseHandle(ready);
    CloseHandle(finished);
}

TEST_F(MessageCore, SendingToAWindowWhoseThreadEndsGivesZeroInsteadOfWaitingForever)
{
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE end = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<HWND> theirs{nullptr};
    std::thread other([&] {
        theirs = MakeWindow();
        SetEvent(ready);
        WaitForSingleObject(end, INFINITE); // never pumps
    });
    WaitForSingleObject(ready, INFINITE);
    std::thread sender([&] {
        // The event is set just before the send, so the send may find the window still there or
        // already gone. Either way the result has to be 0, which WM_TEST with 4 would not give if
        // it were run, as that answers 8.
        SetEvent(end);
        EXPECT_EQ(SendMessageW(theirs, WM_TEST, 4, 0), 0);
    });
    sender.join();
    other.join();
    EXPECT_FALSE(IsWindow(theirs)) << "a thread's windows end with it";
    // No WM_TEST in the log confirms that the 0 didn't come from the window procedure.
    EXPECT_TRUE(Messages(TakeSeen(), {WM_TEST}).empty());
    CloseHandle(ready);
    CloseHandle(end);
}

TEST_F(MessageCore, ThreadMessagesNeedTheThreadsQueue)
{
    // Signals twice: first that threadId is stored, then that the queue exists. It is reset before
    // go is set; otherwise the second wait would pass on the first signal and the post could come
    // too early.
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<DWORD> threadId{0};
    std::atomic<UINT> received{0};
    // Starts as true, so only a message really received with a null window can turn it false.
    std::atomic<bool> hadWindow{true};
    std::thread other([&] {
        threadId = GetCurrentThreadId();
        SetEvent(ready);
        WaitForSingleObject(go, INFINITE);
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE); // makes the queue
        SetEvent(ready);
        if (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            received = msg.message;
            hadWindow = msg.hwnd != nullptr;
        }
    });
    WaitForSingleObject(ready, INFINITE);
    // The thread is running but has made no message queue yet, so the post has nowhere to go and
    // fails.
    EXPECT_FALSE(PostThreadMessageW(threadId, WM_TEST, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
    ResetEvent(ready);
    SetEvent(go);
    WaitForSingleObject(ready, INFINITE);
    EXPECT_TRUE(PostThreadMessageW(threadId, WM_TEST, 0, 0));
    other.join();
    EXPECT_EQ(received, WM_TEST);
    EXPECT_FALSE(hadWindow);
    CloseHandle(ready);
    CloseHandle(go);
}

TEST_F(MessageCore, QuitComesAfterThePostedMessagesWithItsExitCode)
{
    HWND w = Window();
    PostMessageW(w, WM_TEST, 1, 0);
    // The quit is requested between the two posts, yet it is expected after both: it is held back
    // until no posted message is left. The message with 2 is thus taken before WM_QUIT.
    PostQuitMessage(3);
    PostMessageW(w, WM_TEST, 2, 0);
    MSG msg;
    std::vector<WPARAM> got;
    BOOL r;
    while ((r = GetMessageW(&msg, nullptr, 0, 0)) > 0)
        got.push_back(msg.wParam);
    // Tells the regular end of the loop, 0 for WM_QUIT, from the -1 of an error, which would also
    // have ended it.
    EXPECT_EQ(r, FALSE);
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_EQ(got, (std::vector<WPARAM>{1, 2}));
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) << "the quit is taken once";
}

TEST_F(MessageCore, PeekFiltersByWindowAndRangeAndCanLeaveTheMessage)
{
    HWND a = Window();
    HWND b = Window();
    PostMessageW(a, WM_TEST, 1, 0);
    PostMessageW(b, WM_TEST_DONE, 2, 0);
    MSG msg;
    // Window and range must both match: a has only WM_TEST waiting, and the WM_TEST_DONE belongs
    // to b.
    EXPECT_FALSE(PeekMessageW(&msg, a, WM_TEST_DONE, WM_TEST_DONE, PM_REMOVE));
    // A range of 0 to 0 means no range filter. PM_NOREMOVE leaves the message, which is why the
    // next peek can find it again.
    ASSERT_TRUE(PeekMessageW(&msg, b, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, 2u);
    // Takes b's message out from behind the older one for a, which has to stay for the peek after
    // it.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_TEST_DONE, WM_TEST_DONE, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, b);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, a);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

// A destroyed window's posted messages go with it (as its timers do); the others' stay in order.
TEST_F(MessageCore, TheMessagesPostedToADestroyedWindowGoWithIt)
{
    HWND kept = Window();
    HWND gone = MakeWindow();
    PostMessageW(gone, WM_NULL, 0, 0); // as a dialog's end wakes its loop
    PostMessageW(kept, WM_TEST, 1, 0);
    PostMessageW(gone, WM_TEST, 2, 0);
    // A thread message has no window, so it has to survive the destruction. Together with the one
    // for kept it leaves 1 and 3, in the order posted.
    PostThreadMessageW(GetCurrentThreadId(), WM_TEST, 3, 0);
    DestroyWindow(gone);
    std::vector<WPARAM> left;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        EXPECT_NE(msg.hwnd, gone);
        left.push_back(msg.wParam);
    }
    EXPECT_EQ(left, (std::vector<WPARAM>{1, 3}));
}

TEST_F(MessageCore, PostingFailsForNoWindowAndForAFullQueue)
{
    HWND w = Window();
    HWND gone = MakeWindow();
    DestroyWindow(gone);
    EXPECT_FALSE(PostMessageW(gone, WM_TEST, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    int posted = 0;
    // The post comes first in the condition, so posted counts successes: 10000 go in and the next
    // one fails. The bound of 20000 only ends the loop should the queue have no limit.
    while (PostMessageW(w, WM_TEST, 0, 0) && posted < 20000)
        ++posted;
    EXPECT_EQ(posted, 10000);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_QUOTA);
}

TEST_F(MessageCore, WindowTimersArriveAsWmTimerUntilKilled)
{
    HWND w = Window();
    EXPECT_EQ(SetTimer(w, 7, 10, nullptr), 7u);
    PumpUntil(WM_TIMER);
    auto seen = TakeSeen();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().wParam, 7u);
    EXPECT_TRUE(KillTimer(w, 7));
    // The first call removed the timer, so the second finds none and reports failure.
    EXPECT_FALSE(KillTimer(w, 7));
    MSG msg;
    // With no handles, a wake by input would return WAIT_OBJECT_0. Waiting 30 ms covers about
    // three periods of the 10 ms timer, so one still running would show.
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 30, QS_TIMER), WAIT_TIMEOUT);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
}

std::atomic<int> g_timerProcCalls{0};
void CountingTimerProc(HWND, UINT, UINT_PTR, DWORD)
{
    ++g_timerProcCalls;
}
std::atomic<int> g_forgedProcCalls{0};
void ForgedTimerProc(HWND, UINT, UINT_PTR, DWORD)
{
    ++g_forgedProcCalls;
}

TEST_F(MessageCore, ATimerProcedureRunsOnDispatchButAForgedOneNever)
{
    g_timerProcCalls = 0;
    g_forgedProcCalls = 0;
    // Without a window the id passed in isn't used; the call picks one and returns it, and that is
    // the id to compare with and to kill.
    UINT_PTR id = SetTimer(nullptr, 0, 10, CountingTimerProc);
    ASSERT_NE(id, 0u);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // The timer has no window, so it is the dispatch that calls CountingTimerProc. The loop
        // stops at the first WM_TIMER, which makes the expected count exactly 1.
        DispatchMessageW(&msg);
        if (msg.message == WM_TIMER)
            break;
    }
    EXPECT_EQ(msg.wParam, id);
    EXPECT_EQ(g_timerProcCalls, 1);
    // Stopping the real timer first keeps one of its ticks from being mistaken for the message
    // posted below.
    KillTimer(nullptr, id);

    // A posted WM_TIMER naming a procedure is not a way to call code.
    PostThreadMessageW(GetCurrentThreadId(), WM_TIMER, 99, reinterpret_cast<LPARAM>(&ForgedTimerProc));
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    DispatchMessageW(&msg);
    EXPECT_EQ(g_forgedProcCalls, 0);
}

TEST_F(MessageCore, InputWakesAWaitAndCountsWhileItStaysInTheQueue)
{
    HWND w = Window();
    HANDLE e = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // With one handle, WAIT_OBJECT_0 means the event and WAIT_OBJECT_0 + 1 means input. Nothing is
    // queued and the event isn't set, so the wait runs out.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &e, FALSE, 10, QS_ALLINPUT), WAIT_TIMEOUT);
    PostMessageW(w, WM_TEST, 1, 0);
    PostMessageW(w, WM_TEST, 2, 0);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &e, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0 + 1);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &e, FALSE, 0, QS_ALLINPUT), WAIT_OBJECT_0 + 1)
        << "the second message is still there";
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &e, FALSE, 0, QS_TIMER), WAIT_TIMEOUT) << "not in the wake mask";
    SetEvent(e);
    // The second message is still queued, so both reasons to return hold at once; the signaled
    // handle is the one reported.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &e, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0);
    std::thread poster([w] { PostMessageW(w, WM_TEST, 3, 0); });
    ResetEvent(e);
    // Whether the poster has run yet or not, this removes message 2, the older one. Message 3 is
    // therefore still there, or still to come, for the wait below.
    PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &e, FALSE, INFINITE, QS_POSTMESSAGE), WAIT_OBJECT_0 + 1);
    poster.join();
    CloseHandle(e);
}

TEST_F(MessageCore, RegisteredMessagesAreSharedByNameIgnoringCase)
{
    UINT a = RegisterWindowMessageW(u"QrvnTestNotify");
    // Registered messages have numbers from 0xC000 to 0xFFFF, which keeps them apart from the
    // WM_USER and WM_APP ranges.
    EXPECT_GE(a, 0xC000u);
    EXPECT_LE(a, 0xFFFFu);
    EXPECT_EQ(RegisterWindowMessageW(u"qrvntestnotify"), a);
    EXPECT_NE(RegisterWindowMessageW(u"QrvnTestOther"), a);
    EXPECT_EQ(RegisterWindowMessageW(u""), 0u);
}

TEST_F(MessageCore, CreationFailsWhenWmCreateRefuses)
{
    HWND w = MakeWindow(WS_OVERLAPPEDWINDOW, nullptr, 0, reinterpret_cast<void*>(1));
    EXPECT_EQ(w, nullptr);
    auto seen = TakeSeen();
    // The window existed while it handled WM_CREATE, so after refusing it still gets both
    // destruction messages and can free what it had set up.
    EXPECT_EQ(Messages(seen, {WM_CREATE, WM_DESTROY, WM_NCDESTROY}),
              (std::vector<UINT>{WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
    EXPECT_EQ(CreateWindowExW(0, u"NoSuchClass", nullptr, 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
    // A child window can't exist without a parent, so the creation fails.
    EXPECT_EQ(MakeWindow(WS_CHILD), nullptr);
}

TEST_F(MessageCore, DestroyingAWindowDestroysItsOwnedWindowsAndChildrenInOrder)
{
    HWND owner = Window();
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, owner, 5);
    HWND owned = MakeWindow(WS_POPUP, owner);
    TakeSeen();
    std::thread other([owner] {
        // Only the thread that made a window may destroy it. The refusal has to leave the owner
        // whole, as the main thread destroys it next.
        EXPECT_FALSE(DestroyWindow(owner));
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    });
    other.join();
    EXPECT_TRUE(DestroyWindow(owner));
    EXPECT_FALSE(IsWindow(owner));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(IsWindow(owned));
    std::vector<std::pair<HWND, UINT>> order;
    for (const auto& s : TakeSeen())
        if (s.message == WM_DESTROY || s.message == WM_NCDESTROY)
            order.emplace_back(s.hwnd, s.message);
    // The owned window is gone completely before the owner hears of its own end. The child's two
    // messages then fall between the owner's, so a parent can still reach its children in
    // WM_DESTROY.
    std::vector<std::pair<HWND, UINT>> expected = {
        {owned, WM_DESTROY}, {owned, WM_NCDESTROY}, {owner, WM_DESTROY},
        {child, WM_DESTROY}, {child, WM_NCDESTROY}, {owner, WM_NCDESTROY}};
    EXPECT_EQ(order, expected);
}

TEST_F(MessageCore, RelationsFollowChildrenAndOwners)
{
    HWND top = Window();
    HWND first = MakeWindow(WS_CHILD, top, 101);
    HWND second = MakeWindow(WS_CHILD, top, 102);
    // The same parameter that gives a WS_CHILD window its parent gives a WS_POPUP window its
    // owner. The checks below tell the two relations apart.
    HWND popup = Window(WS_POPUP, top);
    EXPECT_EQ(GetParent(first), top);
    EXPECT_EQ(GetParent(popup), top) << "a pop-up's parent is its owner";
    EXPECT_EQ(GetWindow(popup, GW_OWNER), top);
    EXPECT_EQ(GetWindow(first, GW_OWNER), nullptr);
    EXPECT_EQ(GetWindow(top, GW_CHILD), first);
    EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
    EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), nullptr);
    EXPECT_EQ(GetDlgItem(top, 102), second);
    EXPECT_EQ(GetDlgItem(top, 103), nullptr);
    EXPECT_EQ(GetDlgCtrlID(second), 102);
    // GA_ROOT climbs through parents only, while GA_ROOTOWNER also goes from a pop-up to its
    // owner.
    EXPECT_EQ(GetAncestor(second, GA_ROOT), top);
    EXPECT_EQ(GetAncestor(popup, GA_ROOTOWNER), top);
    EXPECT_TRUE(IsChild(top, second));
    EXPECT_FALSE(IsChild(top, popup));

    std::vector<HWND> tops;
    // A lambda without captures converts to the plain function pointer needed here, so the vector
    // travels through the LPARAM. Returning TRUE keeps the enumeration going.
    EnumWindows(
        [](HWND h, LPARAM p) {
            reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&tops));
    EXPECT_NE(std::find(tops.begin(), tops.end(), top), tops.end());
    EXPECT_NE(std::find(tops.begin(), tops.end(), popup), tops.end());
    EXPECT_EQ(std::find(tops.begin(), tops.end(), first), tops.end());
}

TEST_F(MessageCore, TheLastActivePopupIsTheVisibleOwnedWindowActivatedLast)
{
    HWND owner = Window(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    EXPECT_EQ(GetLastActivePopup(owner), owner);
    HWND popup = Window(WS_POPUP | WS_VISIBLE, owner);
    EXPECT_EQ(GetActiveWindow(), popup);
    EXPECT_EQ(GetLastActivePopup(owner), popup);
    // A hidden pop-up no longer counts, so the owner becomes its own last active pop-up again.
    ShowWindow(popup, SW_HIDE);
    EXPECT_EQ(GetLastActivePopup(owner), owner);
    EXPECT_EQ(GetActiveWindow(), owner) << "activation goes back to the owner";
    EXPECT_EQ(GetLastActivePopup(nullptr), nullptr);
}

TEST_F(MessageCore, DisablingTheFocusWindowTakesTheFocusAndTellsTheWindow)
{
    HWND top = Window(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND edit = MakeWindow(WS_CHILD | WS_VISIBLE, top, 1);
    SetFocus(edit);
    EXPECT_EQ(GetFocus(), edit);
    TakeSeen();
    // The result tells whether the window was disabled before the call: FALSE here, TRUE for the
    // second call.
    EXPECT_FALSE(EnableWindow(edit, FALSE)) << "it was enabled";
    EXPECT_FALSE(IsWindowEnabled(edit));
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_TRUE(GetWindowLongPtrW(edit, GWL_STYLE) & WS_DISABLED);
    EXPECT_TRUE(EnableWindow(edit, TRUE)) << "it was disabled";
    auto seen = TakeSeen();
    // The focus is taken before the window hears that it is disabled. The second WM_ENABLE comes
    // from enabling it again.
    EXPECT_EQ(Messages(seen, {WM_KILLFOCUS, WM_ENABLE}), (std::vector<UINT>{WM_KILLFOCUS, WM_ENABLE, WM_ENABLE}));
}

TEST_F(MessageCore, FocusBelongsToTheCallingThread)
{
    HWND top = Window(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND a = MakeWindow(WS_CHILD | WS_VISIBLE, top, 1);
    HWND b = MakeWindow(WS_CHILD | WS_VISIBLE, top, 2);
    SetFocus(a);
    EXPECT_EQ(SetFocus(b), a);
    std::thread other([b] {
        EXPECT_EQ(GetFocus(), nullptr);
        // Null would also be the result if the thread simply had no focus before, so the check
        // after the join is what proves that b kept the main thread's focus.
        EXPECT_EQ(SetFocus(b), nullptr);
    });
    other.join();
    EXPECT_EQ(GetFocus(), b);
}

TEST_F(MessageCore, VisibilityFollowsTheParents)
{
    HWND top = Window();
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, top, 1);
    // The child has WS_VISIBLE itself, but its parent hasn't been shown yet.
    EXPECT_FALSE(IsWindowVisible(child));
    // ShowWindow returns whether the window was visible before: FALSE here, and TRUE when it is
    // minimized below.
    EXPECT_FALSE(ShowWindow(top, SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(child));
    EXPECT_TRUE(ShowWindow(top, SW_MINIMIZE));
    EXPECT_TRUE(IsIconic(top));
    ShowWindow(top, SW_RESTORE);
    EXPECT_FALSE(IsIconic(top));
}

// A display mirrors a shown window's minimize, maximize and restore: the core tells its backend each
// change of the state, and nothing when the state stays or the window is only being shown.
TEST_F(MessageCore, AShownWindowsStateChangesReachTheDisplay)
{
    struct StateBackend : IWindowBackend {
        std::vector<std::pair<bool, bool>> states; // iconic, zoomed, as the backend reads them
        // Stays null until the window has been made, so reports during the creation are left out.
        HWND watched = nullptr;
        void WindowStateChanged(HWND window) override
        {
            // The state is read back inside the call, so the test also requires the window to have
            // its new state before the backend is told.
            if (window == watched)
                states.emplace_back(IsIconic(window) != FALSE, IsZoomed(window) != FALSE);
        }
    } display;
    // display is a local object, so the earlier backend has to be put back before the test
    // returns. The checks in between are EXPECT ones, which don't leave the function when they
    // fail.
    IWindowBackend* previous = SetWindowBackend(&display);
    HWND top = Window(WS_OVERLAPPEDWINDOW);
    display.watched = top;
    ShowWindow(top, SW_SHOWMAXIMIZED); // shown with its state: the display takes it with the window
    EXPECT_TRUE(display.states.empty());
    ShowWindow(top, SW_RESTORE);
    ShowWindow(top, SW_MAXIMIZE);
    ShowWindow(top, SW_MAXIMIZE);
    ShowWindow(top, SW_MINIMIZE);
    ShowWindow(top, SW_SHOW);
    ShowWindow(top, SW_RESTORE);
    using State = std::pair<bool, bool>;
    // Six calls follow the first showing, but only four change the state: the repeated SW_MAXIMIZE
    // and the SW_SHOW of the minimized window add nothing.
    EXPECT_EQ(display.states, (std::vector<State>{{false, false}, {false, true}, {true, false}, {false, false}}));
    SetWindowBackend(previous);
}

TEST_F(MessageCore, LongValuesStylesUserDataExtraBytesAndSubclassing)
{
    HWND w = Window();
    // Setting returns the value replaced, which is 0 for a new window.
    EXPECT_EQ(SetWindowLongPtrW(w, GWLP_USERDATA, 1234), 0);
    EXPECT_EQ(GetWindowLongPtrW(w, GWLP_USERDATA), 1234);
    EXPECT_EQ(SetWindowLongPtrW(w, int(sizeof(LONG_PTR)), 77), 0);
    EXPECT_EQ(GetWindowLongPtrW(w, int(sizeof(LONG_PTR))), 77);
    // This offset lies just past the two slots of the class, 16 where LONG_PTR has 8 bytes. Since
    // 0 is also a valid value, the last error tells the failure apart.
    EXPECT_EQ(GetWindowLongPtrW(w, int(2 * sizeof(LONG_PTR))), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
    SetWindowLongPtrW(w, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
    EXPECT_EQ(GetWindowLongPtrW(w, GWL_EXSTYLE), static_cast<LONG_PTR>(WS_EX_TOOLWINDOW));

    // Static, because the lambda below must have no captures to convert to a WNDPROC and yet needs
    // the earlier procedure.
    static WNDPROC original;
    original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(w, GWLP_WNDPROC));
    auto subclass = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_TEST)
            return CallWindowProcW(original, h, m, wp + 1, lp);
        return CallWindowProcW(original, h, m, wp, lp);
    };
    SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(static_cast<WNDPROC>(subclass)));
    // The subclass passes on 4 + 1 = 5 and the class procedure doubles it to 10.
    EXPECT_EQ(SendMessageW(w, WM_TEST, 4, 0), 10);

    char16_t name[64];
    EXPECT_EQ(GetClassNameW(w, name, 64), 14);
    EXPECT_EQ(std::u16string(name), u"QrvnTestWindow");
    // A buffer of 5 has room for 4 characters and the terminating null. The returned length leaves
    // out the null.
    EXPECT_EQ(GetClassNameW(w, name, 5), 4);
    EXPECT_EQ(std::u16string(name), u"Qrvn");
    EXPECT_TRUE(SetWindowTextW(w, u"Title"));
    EXPECT_EQ(GetWindowTextW(w, name, 64), 5);
    EXPECT_EQ(GetWindowTextLengthW(w), 5);
    EXPECT_TRUE(SetPropW(w, u"Prop", reinterpret_cast<HANDLE>(9)));
    EXPECT_EQ(GetPropW(w, u"PROP"), reinterpret_cast<HANDLE>(9));
    EXPECT_EQ(RemovePropW(w, u"prop"), reinterpret_cast<HANDLE>(9));
    EXPECT_EQ(GetPropW(w, u"Prop"), nullptr);
}

TEST_F(MessageCore, DeferredMovesApplyTogetherAndAFailingStepAbandonsTheBatch)
{
    HWND top = Window();
    HWND a = MakeWindow(WS_CHILD, top, 1);
    // Children are placed in the parent's client area, inside its frame.
    POINT client{0, 0};
    ClientToScreen(top, &client);
    HDWP batch = BeginDeferWindowPos(2);
    // The handle returned may differ from the one passed in, so it replaces the old one at each
    // step.
    batch = DeferWindowPos(batch, a, nullptr, 5, 6, 50, 60, SWP_NOZORDER);
    ASSERT_NE(batch, nullptr);
    RECT r;
    GetWindowRect(a, &r);
    // The 10 is the x position that MakeWindow gives its windows, here relative to the parent's
    // client area.
    EXPECT_EQ(r.left, client.x + 10) << "not moved before the end";
    ASSERT_TRUE(EndDeferWindowPos(batch));
    GetWindowRect(a, &r);
    EXPECT_EQ(r.left, client.x + 5);
    EXPECT_EQ(r.top, client.y + 6);
    EXPECT_EQ(RectWidth(r), 50);
    POINT p{0, 0};
    ClientToScreen(a, &p);
    // The child has no border or caption, so its client area starts where the window does.
    EXPECT_EQ(p.x, client.x + 5);

    HWND gone = MakeWindow(WS_CHILD, top, 2);
    DestroyWindow(gone);
    batch = BeginDeferWindowPos(1);
    // The result isn't assigned to batch, so the old handle can still be tried below; the failed
    // step has already made it invalid.
    EXPECT_EQ(DeferWindowPos(batch, gone, nullptr, 0, 0, 1, 1, SWP_NOZORDER), nullptr);
    EXPECT_FALSE(EndDeferWindowPos(batch));
}

} // namespace

TEST_F(MessageCore, FindWindowMatchesClassWithoutCaseAndTextExactlyAndForgetsDestroyedWindows)
{
    HWND first = Window();
    HWND child = Window(WS_CHILD, first, 5);
    SetWindowTextW(child, u"Child");
    SetWindowTextW(first, u"First");
    // HWND_MESSAGE as the parent makes a window that only receives messages and is never
    // displayed. It is made directly rather than through the fixture, hence the push into
    // m_windows.
    HWND messageOnly = CreateWindowExW(0, u"QrvnTestWindow", u"Hidden", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                       nullptr, nullptr);
    m_windows.push_back(messageOnly);

    EXPECT_EQ(FindWindowW(u"qrvntestWINDOW", u"First"), first);
    EXPECT_EQ(FindWindowW(u"QrvnTestWindow", u"Hidden"), messageOnly); // the hidden frames of programs
    EXPECT_EQ(FindWindowW(nullptr, u"Hidden"), messageOnly);
    EXPECT_EQ(FindWindowW(u"QrvnTestWindow", u"first"), nullptr);      // texts compare exactly
    EXPECT_EQ(FindWindowW(u"QrvnTestWindow", u"Child"), nullptr);      // children are not searched
    EXPECT_EQ(FindWindowW(u"NoSuchClass", nullptr), nullptr);
    DestroyWindow(messageOnly);
    EXPECT_EQ(FindWindowW(u"QrvnTestWindow", u"Hidden"), nullptr);
}
