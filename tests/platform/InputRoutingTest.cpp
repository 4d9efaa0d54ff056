/*
 * Feeds pointer and key events into the input router and checks which window messages come out,
 * for which window and in which order. Windows of a few small classes record chosen messages in
 * one shared list before handing them to DefWindowProcW, so a test pumps and clears the list after
 * its setup and then compares what its own events added. Events go in either directly, with the
 * queue pumped afterwards, or through a scripted display that a running loop draws from. The
 * second way is needed where a press starts a move or size loop that ends on a later event.
 */
#include "platform/window/InputRouting.h"
#include "platform/window/Cursors.h"
#include "platform/window/Icons.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/WindowBackend.h"
#include "support/ScriptedDisplay.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/WindowFrame.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
struct RoutedMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
// Shared by both window procedures and filled in the order the messages arrive, across all
// windows. Tests clear it once their windows are set up, and TearDown empties it for the next
// test.
std::vector<RoutedMessage> g_routed;

// Picks the messages worth recording. Several tests compare complete sequences, so adding a
// message here can change the lists they expect, while messages left out, such as painting or
// creation, cannot disturb them.
bool Recorded(UINT m)
{
    switch (m) {
    case WM_NCHITTEST: case WM_MOUSEACTIVATE: case WM_SETCURSOR: case WM_ACTIVATE: case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: case WM_LBUTTONDBLCLK: case WM_MOUSEMOVE: case WM_MOUSELEAVE: case WM_NCLBUTTONDOWN:
    case WM_CAPTURECHANGED: case WM_MOUSEHOVER: case WM_MOUSEWHEEL: case WM_MOUSEHWHEEL: case WM_SYSCOMMAND:
    case WM_ENTERSIZEMOVE: case WM_EXITSIZEMOVE: case WM_SIZING: case WM_MOVING: case WM_CLOSE: case WM_NCMOUSELEAVE:
        return true;
    default:
        return false;
    }
}

LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Recorded before the default handling, because DefWindowProcW may send further messages from
    // inside this call. Outer messages therefore stand ahead of the ones they cause, as when a
    // child's WM_SETCURSOR precedes its parent's.
    if (Recorded(message))
        g_routed.push_back({hwnd, message, wParam, lParam});
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// A window that keeps itself at least 180 x 120 and handles the wheel itself.
LRESULT LimitedProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GETMINMAXINFO) {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize = POINT{180, 120};
        return 0;
    }
    if (Recorded(message))
        g_routed.push_back({hwnd, message, wParam, lParam});
    // Returning here keeps the wheel from DefWindowProcW, which would hand it on to the parent. A
    // window of this class thus ends the climb.
    if (message == WM_MOUSEWHEEL)
        return 0;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Time in milliseconds as FakeClock reports it. A test advances it by hand, so hover delays pass
// without waiting.
DWORD g_now = 0;
DWORD FakeClock()
{
    return g_now;
}

// A display that remembers the cursor it is asked to show.
class CursorBackend : public IWindowBackend {
public:
    void CursorChanged(HCURSOR cursor) override { shown.push_back(cursor); }
    std::vector<HCURSOR> shown;
};

// Registers the window classes once for the suite and gives tests short ways to make windows, feed
// events and read back the record. Top-level windows are remembered for TearDown; children need no
// entry, since destroying a parent destroys them too.
class InputRouting : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Neither class sets a cursor, which the cursor test relies on. They differ in CS_DBLCLKS
        // alone, so a double-click test can compare them directly.
        for (auto [name, style] : {std::pair{u"QrvnInputPlain", 0u}, std::pair{u"QrvnInputDouble", CS_DBLCLKS}}) {
            WNDCLASSEXW wc{};
            wc.cbSize = sizeof(wc);
            wc.style = style;
            wc.lpfnWndProc = RecordingProc;
            wc.lpszClassName = name;
            RegisterClassExW(&wc);
        }
        WNDCLASSEXW beam{};
        beam.cbSize = sizeof(beam);
        beam.lpfnWndProc = RecordingProc;
        beam.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
        beam.lpszClassName = u"QrvnInputBeam";
        RegisterClassExW(&beam);
        WNDCLASSEXW limited{};
        limited.cbSize = sizeof(limited);
        limited.lpfnWndProc = LimitedProc;
        limited.lpszClassName = u"QrvnInputLimited";
        RegisterClassExW(&limited);
    }
    void TearDown() override
    {
        // Undoes input state that outlives a test: the replaced clock, keys left down and a held
        // capture. The record is cleared last, because destroying windows and pumping can
        // themselves add messages to it.
        SetInputClock(nullptr);
        ResetKeyboardState();
        ReleaseCapture();
        for (HWND w : m_windows)
            DestroyWindow(w);
        Pump();
        g_routed.clear();
    }
    HWND Top(int x, int y, DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE, const char16_t* cls = u"QrvnInputPlain",
             HWND owner = nullptr)
    {
        HWND w = CreateWindowExW(0, cls, u"", style, x, y, 200, 150, owner, nullptr, nullptr, nullptr);
        // Put at the front so that TearDown destroys the newest window first, which takes an owned
        // pop-up down before its owner.
        m_windows.insert(m_windows.begin(), w);
        return w;
    }
    HWND Child(HWND parent, int x, int y, const char16_t* cls = u"QrvnInputPlain", DWORD extra = 0)
    {
        return CreateWindowExW(0, cls, u"", WS_CHILD | WS_VISIBLE | extra, x, y, 50, 40, parent, nullptr, nullptr, nullptr);
    }
    static void Pump()
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }
    // The queue is pumped between press and release, so the press is fully handled before the
    // release is routed. Suited to client-area clicks; a press that starts a move or size loop
    // goes through Deliver instead, where the release is already waiting.
    static void Click(POINT p, DWORD time = 0)
    {
        // As a backend delivers them: each event while the loop runs.
        RouteInputEvent(PointerEvent{PointerEvent::Press, 0, p, time, 0});
        Pump();
        RouteInputEvent(PointerEvent{PointerEvent::Release, 0, p, time, 0});
        Pump();
    }
    // The events as a display delivers them while the program's loops run.
    static void Deliver(std::initializer_list<std::pair<PointerEvent::Kind, POINT>> events, DWORD time = 0)
    {
        // The whole script is queued before anything runs. A caption press enters a nested loop
        // inside Pump, and that loop finds the remaining moves and the release here. The display
        // has to stay alive until Pump returns.
        testsupport::CScriptedDisplay display;
        for (auto [kind, p] : events)
            display.Add(kind, p, time);
        Pump();
    }
    // Routes without pumping, so a caller can change the clock or add another event before the
    // queued messages are handled.
    static void Route(PointerEvent::Kind kind, POINT p, DWORD time = 0)
    {
        RouteInputEvent(PointerEvent{kind, 0, p, time, 0});
    }
    // Keeps the recorded order but drops the parameters; a test that needs wParam or lParam
    // searches g_routed itself.
    static std::vector<UINT> MessagesOf(HWND w)
    {
        std::vector<UINT> out;
        for (const RoutedMessage& s : g_routed)
            if (s.window == w)
                out.push_back(s.message);
        return out;
    }
    std::vector<HWND> m_windows;
};
} // namespace

TEST_F(InputRouting, AClickHitTestsActivatesSetsTheCursorThenArrivesInClientCoordinates)
{
    HWND first = Top(0, 0);
    HWND second = Top(400, 0);
    // With the second window active, the click on the first one has an activation to change;
    // otherwise no WM_ACTIVATE would be expected.
    SetActiveWindow(second);
    HWND child = Child(first, 10, 20);
    Pump();
    g_routed.clear();
    POINT origin{0, 0};
    // The child's client origin in screen coordinates. Clicking 5 right and 7 below it must come
    // back as exactly (5, 7) in the button message, wherever frame and caption put the child.
    ClientToScreen(child, &origin);
    Click(POINT{origin.x + 5, origin.y + 7});
    EXPECT_EQ(GetActiveWindow(), first);
    std::vector<UINT> order;
    // The window losing activation gets a WM_ACTIVATE too; it is dropped so that the list
    // describes the clicked side alone.
    for (const RoutedMessage& s : g_routed)
        if (s.message != WM_ACTIVATE || s.window == first)
            order.push_back(s.message);
    // The child asks its parent first about activation and the cursor (DefWindowProc).
    EXPECT_EQ(order, (std::vector<UINT>{WM_NCHITTEST, WM_MOUSEACTIVATE, WM_MOUSEACTIVATE, WM_ACTIVATE, WM_SETCURSOR,
                                        WM_SETCURSOR, WM_LBUTTONDOWN, WM_NCHITTEST, WM_SETCURSOR, WM_SETCURSOR,
                                        WM_LBUTTONUP}));
    auto down = std::find_if(g_routed.begin(), g_routed.end(), [](const RoutedMessage& s) { return s.message == WM_LBUTTONDOWN; });
    ASSERT_NE(down, g_routed.end());
    EXPECT_EQ(down->window, child);
    EXPECT_EQ(LOWORD(down->lParam), 5);
    EXPECT_EQ(HIWORD(down->lParam), 7);
    EXPECT_EQ(down->wParam, MK_LBUTTON);
}

TEST_F(InputRouting, APressOnTheFrameIsANonClientMessage)
{
    HWND w = Top(0, 0);
    Pump();
    g_routed.clear();
    // The caption, between the icon and the buttons. A press there starts moving the window, which
    // follows the mouse until the release.
    Deliver({{PointerEvent::Press, POINT{40, 10}}, {PointerEvent::Release, POINT{40, 10}}});
    // The hit-test code travels in wParam of the non-client message, which is how the window
    // learns that its caption was pressed.
    auto nc = std::find_if(g_routed.begin(), g_routed.end(), [](const RoutedMessage& s) { return s.message == WM_NCLBUTTONDOWN; });
    ASSERT_NE(nc, g_routed.end());
    EXPECT_EQ(nc->window, w);
    EXPECT_EQ(LRESULT(nc->wParam), HTCAPTION);
}

TEST_F(InputRouting, CaptureTakesEveryEventInItsClientCoordinates)
{
    HWND a = Top(0, 0);
    HWND b = Top(400, 0);
    Pump();
    // Captured before the clear, so the record holds the routed move and, later, the
    // WM_CAPTURECHANGED from letting go. The point (450, 50) lies over b, which must hear nothing.
    SetCapture(a);
    g_routed.clear();
    RouteInputEvent(PointerEvent{PointerEvent::Move, 0, POINT{450, 50}, 0, 0});
    Pump();
    EXPECT_EQ(MessagesOf(b), std::vector<UINT>{});
    ASSERT_EQ(MessagesOf(a), std::vector<UINT>{WM_MOUSEMOVE});
    POINT client{450, 50};
    ScreenToClient(a, &client);
    // Client coordinates are signed 16-bit halves of lParam; the cast keeps the sign for points
    // left of the window.
    EXPECT_EQ(short(LOWORD(g_routed[0].lParam)), client.x);
    ReleaseCapture();
    EXPECT_EQ(MessagesOf(a), (std::vector<UINT>{WM_MOUSEMOVE, WM_CAPTURECHANGED}));
}

TEST_F(InputRouting, DoubleClicksNeedTheClassStyleTheTimeAndThePlace)
{
    HWND plain = Top(0, 0, WS_POPUP | WS_VISIBLE);
    HWND twice = Top(400, 0, WS_POPUP | WS_VISIBLE, u"QrvnInputDouble");
    Pump();
    // The first case meets all the conditions. Each of the others breaks one: a gap one
    // millisecond too long, a second click 20 pixels away, or a class without CS_DBLCLKS.
    const struct { HWND window; POINT second; DWORD gap; UINT expected; } cases[] = {
        {twice, {450, 50}, 100, WM_LBUTTONDBLCLK},
        {twice, {450, 50}, GetDoubleClickTime() + 1, WM_LBUTTONDOWN},
        {twice, {470, 50}, 100, WM_LBUTTONDOWN},
        {plain, {50, 50}, 100, WM_LBUTTONDOWN},
    };
    DWORD time = 10000;
    for (const auto& c : cases) {
        POINT first = c.window == plain ? POINT{50, 50} : POINT{450, 50};
        // Keeps one case from pairing with the next. The first case clicks at 15000 and 15100, and
        // the second case starts at 20000, long after.
        time += 5000;
        Click(first, time);
        g_routed.clear();
        Click(c.second, time + c.gap);
        std::vector<UINT> m = MessagesOf(c.window);
        EXPECT_NE(std::find(m.begin(), m.end(), c.expected), m.end()) << c.gap << " " << c.second.x;
    }
}

TEST_F(InputRouting, LeavingATrackedWindowGivesOneMouseLeave)
{
    HWND a = Top(0, 0, WS_POPUP | WS_VISIBLE);
    Top(400, 0, WS_POPUP | WS_VISIBLE);
    Pump();
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, a, 0};
    TrackMouseEvent(&track);
    g_routed.clear();
    // The first point is inside a, the second enters the other window, the third stays there and
    // the fourth is over neither. A tracking request is used up by its first leave, so the later
    // moves add none.
    for (POINT p : {POINT{50, 50}, POINT{450, 50}, POINT{460, 50}, POINT{900, 900}})
        RouteInputEvent(PointerEvent{PointerEvent::Move, 0, p, 0, 0});
    Pump();
    std::vector<UINT> m = MessagesOf(a);
    EXPECT_EQ(std::count(m.begin(), m.end(), WM_MOUSELEAVE), 1);
}

TEST_F(InputRouting, CaptionButtonsLightUnderThePointerAndTheFrameHearsWhenItLeaves)
{
    HWND w = Top(100, 100);
    Pump();
    RECT r{};
    GetWindowRect(w, &r);
    // For the window at (100, 100) to (300, 250) these are close (290, 112), caption (160, 112),
    // client (200, 175) and away (600, 550).
    const POINT close{r.right - 10, r.top + 12}, caption{r.left + 60, r.top + 12},
        client{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, away{r.right + 300, r.bottom + 300};
    ASSERT_EQ(SendMessageW(w, WM_NCHITTEST, 0, MAKELONG(close.x, close.y)), HTCLOSE);
    auto moveTo = [](POINT p) {
        RouteInputEvent(PointerEvent{PointerEvent::Move, 0, p, 0, 0});
        Pump();
    };
    // Counts since the last clear, so the total grows over the test: 1 after entering the client
    // area, 2 after leaving the window, and still 2 when the pointer moves again outside.
    auto leaves = [&] {
        std::vector<UINT> m = MessagesOf(w);
        return std::count(m.begin(), m.end(), WM_NCMOUSELEAVE);
    };
    g_routed.clear();
    moveTo(close);
    EXPECT_EQ(GetHotFrameButton(w), HTCLOSE);
    moveTo(caption); // another part of the frame: the button goes out, the frame is still tracked
    EXPECT_EQ(GetHotFrameButton(w), HTNOWHERE);
    moveTo(close);
    EXPECT_EQ(GetHotFrameButton(w), HTCLOSE);
    moveTo(client); // into the client area: the frame hears it once
    EXPECT_EQ(GetHotFrameButton(w), HTNOWHERE);
    EXPECT_EQ(leaves(), 1);
    moveTo(close);
    EXPECT_EQ(GetHotFrameButton(w), HTCLOSE);
    moveTo(away); // off the window
    EXPECT_EQ(GetHotFrameButton(w), HTNOWHERE);
    EXPECT_EQ(leaves(), 2);
    moveTo(away);
    EXPECT_EQ(leaves(), 2);
}

TEST_F(InputRouting, DisabledWindowsGetNothingAndAModalPopupComesForwardWithABeep)
{
    // Installed before the first click, so the count of one beep at the end also shows that
    // clicking the disabled child made no sound.
    CScriptedMessageBoxPresenter presenter;
    CScopedMessageBoxPresenter scope(presenter);
    HWND owner = Top(0, 0);
    HWND disabledChild = Child(owner, 10, 10, u"QrvnInputPlain", WS_DISABLED);
    HWND popup = Top(300, 300, WS_POPUP | WS_VISIBLE | WS_CAPTION, u"QrvnInputPlain", owner);
    SetActiveWindow(popup);
    Pump();
    // The disabled child passes the click to its parent.
    POINT inChild{0, 0};
    ClientToScreen(disabledChild, &inChild);
    g_routed.clear();
    Click(POINT{inChild.x + 2, inChild.y + 2});
    EXPECT_EQ(MessagesOf(disabledChild), std::vector<UINT>{});
    // The owner disabled by the pop-up's modal state: the pop-up comes forward and the system beeps.
    EnableWindow(owner, FALSE);
    SetActiveWindow(popup);
    g_routed.clear();
    Click(POINT{100, 100});
    std::vector<UINT> m = MessagesOf(owner);
    EXPECT_EQ(std::count(m.begin(), m.end(), WM_LBUTTONDOWN), 0);
    EXPECT_EQ(GetActiveWindow(), popup);
    EXPECT_EQ(presenter.Beeps().size(), 1u);
    EnableWindow(owner, TRUE);
}

TEST_F(InputRouting, TheCursorFollowsTheClassAndTheSizingEdges)
{
    CursorBackend display;
    // The backend is a local object, so the previous one has to be put back before this test
    // returns.
    IWindowBackend* previous = SetWindowBackend(&display);
    HWND w = Top(100, 100);
    HWND beam = Child(w, 10, 10, u"QrvnInputBeam");
    HWND plain = Child(w, 80, 10, u"QrvnInputPlain");
    Pump();
    POINT inBeam{5, 5}, inPlain{5, 5};
    ClientToScreen(beam, &inBeam);
    ClientToScreen(plain, &inPlain);
    RECT r{};
    GetWindowRect(w, &r);
    // With the window at (100, 100) to (300, 250), the edge points are (101, 160) on the left,
    // (299, 249) at the bottom right corner, (160, 249) on the bottom and (299, 101) at the top
    // right corner. Right and bottom are exclusive, hence the minus one.
    const struct { POINT at; LPCWSTR cursor; } cases[] = {
        {inBeam, IDC_IBEAM},
        {POINT{r.left + 1, r.top + 60}, IDC_SIZEWE},
        {POINT{r.right - 1, r.bottom - 1}, IDC_SIZENWSE},
        {POINT{r.left + 60, r.bottom - 1}, IDC_SIZENS},
        {POINT{r.right - 1, r.top + 1}, IDC_SIZENESW},
        {POINT{r.left + 40, r.top + 12}, IDC_ARROW}, // the caption
    };
    for (const auto& c : cases) {
        Route(PointerEvent::Move, c.at);
        Pump();
        EXPECT_EQ(StandardCursorId(GetCursor()), StandardCursorId(LoadCursorW(nullptr, c.cursor))) << c.at.x << "," << c.at.y;
        ASSERT_FALSE(display.shown.empty());
        EXPECT_EQ(display.shown.back(), GetCursor());
    }
    // A class without a cursor leaves it to the window: the last cursor stays.
    HCURSOR before = GetCursor();
    // The preceding case ended on the caption, so the cursor that must stay is the arrow.
    Route(PointerEvent::Move, inPlain);
    Pump();
    EXPECT_EQ(GetCursor(), before);
    // Loading a standard cursor twice gives the same handle, and an id that names no standard
    // cursor gives null.
    EXPECT_EQ(LoadCursorW(nullptr, IDC_ARROW), LoadCursorW(nullptr, IDC_ARROW));
    EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(1234)), nullptr);
    SetWindowBackend(previous);
}

TEST_F(InputRouting, HoverTrackingGivesOneMouseHoverAfterTheRest)
{
    // Leaves just moves and hovers, so hit tests and cursor messages do not get into the compared
    // lists.
    auto Moves = [](HWND w) {
        std::vector<UINT> m = MessagesOf(w);
        m.erase(std::remove_if(m.begin(), m.end(), [](UINT x) { return x != WM_MOUSEMOVE && x != WM_MOUSEHOVER; }), m.end());
        return m;
    };
    g_now = 1000;
    SetInputClock(FakeClock);
    HWND a = Top(0, 0, WS_POPUP | WS_VISIBLE);
    Pump();
    Route(PointerEvent::Move, POINT{50, 50});
    Pump();
    // Hover is due after 300 ms of rest, counted here from time 1000. Asking for leave as well
    // must not disturb it.
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_HOVER | TME_LEAVE, a, 300};
    ASSERT_TRUE(TrackMouseEvent(&track));
    g_routed.clear();
    g_now += 200;
    Route(PointerEvent::Move, POINT{51, 51}); // within the hover rectangle: still resting
    Pump();
    EXPECT_EQ(Moves(a), std::vector<UINT>{WM_MOUSEMOVE});
    // The clock reaches 1300, 300 ms after the request, because the one-pixel move at 1200 did not
    // restart the rest. The further second up to 2300 shows that one request gives one hover.
    g_now += 100;
    Pump();
    g_now += 1000;
    Pump();
    std::vector<UINT> m = MessagesOf(a);
    EXPECT_EQ(std::count(m.begin(), m.end(), WM_MOUSEHOVER), 1);
    auto hover = std::find_if(g_routed.begin(), g_routed.end(), [](const RoutedMessage& s) { return s.message == WM_MOUSEHOVER; });
    ASSERT_NE(hover, g_routed.end());
    // The hover reports where the pointer is now, 51, and not the 50 where tracking began.
    EXPECT_EQ(LOWORD(hover->lParam), 51);

    // Moving on starts the rest again.
    TrackMouseEvent(&track);
    g_routed.clear();
    // Tracking restarts at 2300 and the move to (80, 80) is routed at 2550. At 2800 the rest has
    // lasted 250 ms, so there is no hover yet; at 2850 it has lasted 300. The rest counts from
    // when the move was routed, although its message is pumped later.
    g_now += 250;
    Route(PointerEvent::Move, POINT{80, 80});
    g_now += 250;
    Pump();
    EXPECT_EQ(Moves(a), std::vector<UINT>{WM_MOUSEMOVE});
    g_now += 50;
    Pump();
    EXPECT_EQ(Moves(a), (std::vector<UINT>{WM_MOUSEMOVE, WM_MOUSEHOVER}));
}

TEST_F(InputRouting, OverNoWindowTheWheelGoesToTheFocusWindowAndUpItsParentsUntilHandled)
{
    // The top window's class handles the wheel, while pane and list leave it to DefWindowProcW, so
    // the message climbs two steps and stops there.
    HWND top = Top(0, 0, WS_OVERLAPPEDWINDOW | WS_VISIBLE, u"QrvnInputLimited");
    HWND pane = Child(top, 10, 10);
    HWND list = CreateWindowExW(0, u"QrvnInputPlain", u"", WS_CHILD | WS_VISIBLE, 2, 2, 20, 20, pane, nullptr, nullptr, nullptr);
    SetActiveWindow(top);
    SetFocus(list);
    Pump();
    g_routed.clear();
    // Held down so that the wheel message must carry MK_CONTROL. It is not released here; TearDown
    // resets the keyboard.
    RouteKeyEvent(KeyEvent{KeyEvent::Down, VK_CONTROL});
    // The point (300, 300) is outside the 200 by 150 window, so there is no window under the
    // pointer and the focus decides.
    RouteInputEvent(PointerEvent{PointerEvent::Wheel, 0, POINT{300, 300}, 0, 0, -WHEEL_DELTA});
    Pump();
    std::vector<HWND> order;
    for (const RoutedMessage& s : g_routed)
        if (s.message == WM_MOUSEWHEEL) {
            order.push_back(s.window);
            EXPECT_EQ(short(HIWORD(s.wParam)), -WHEEL_DELTA);
            EXPECT_EQ(LOWORD(s.wParam), MK_CONTROL);
            EXPECT_EQ(LOWORD(s.lParam), 300) << "screen coordinates";
        }
    EXPECT_EQ(order, (std::vector<HWND>{list, pane, top}));
    g_routed.clear();
    RouteInputEvent(PointerEvent{PointerEvent::HorizontalWheel, 0, POINT{300, 300}, 0, 0, WHEEL_DELTA});
    Pump();
    EXPECT_EQ(MessagesOf(list), std::vector<UINT>{WM_MOUSEHWHEEL});
    EnableWindow(top, FALSE);
    g_routed.clear();
    // This time the point (0, 0) is inside the disabled window. The event is reported as not
    // taken, and the enabled-looking focus chain below it gets nothing.
    EXPECT_FALSE(RouteInputEvent(PointerEvent{PointerEvent::Wheel, 0, POINT{0, 0}, 0, 0, WHEEL_DELTA}));
    Pump();
    EXPECT_TRUE(g_routed.empty());
    EnableWindow(top, TRUE);
}

// The wheel scrolled the focused window wherever the pointer was: it goes to the window under the
// pointer (in another top-level window too, without activating it), to the capture's holder while one
// holds it, and to nothing over a window a modal dialog disables, even with the dialog's field focused.
TEST_F(InputRouting, TheWheelGoesToTheWindowUnderThePointerNotTheFocusedOne)
{
    HWND top = Top(0, 0);
    HWND focused = Child(top, 10, 10);
    HWND under = Child(top, 100, 10);
    HWND other = Top(300, 0);
    HWND inOther = Child(other, 10, 10);
    SetActiveWindow(top);
    SetFocus(focused);
    Pump();
    const auto wheelAt = [](POINT p) {
        RouteInputEvent(PointerEvent{PointerEvent::Wheel, 0, p, 0, 0, -WHEEL_DELTA});
        Pump();
    };
    // Plain windows pass an unhandled wheel up to their parents, which are recorded too. The first
    // entry is therefore the window the router chose.
    const auto firstWheeled = [] {
        for (const RoutedMessage& m : g_routed)
            if (m.message == WM_MOUSEWHEEL)
                return m.window;
        return HWND(nullptr);
    };
    POINT overUnder{20, 20}, overInOther{20, 20};
    ClientToScreen(under, &overUnder);
    ClientToScreen(inOther, &overInOther);
    const struct { const char* name; POINT at; HWND capture; HWND expected; } cases[] = {
        {"over a sibling of the focus", overUnder, nullptr, under},
        {"over another top-level window", overInOther, nullptr, inOther},
        {"while a window holds the capture", overUnder, focused, focused},
    };
    for (const auto& c : cases) {
        if (c.capture)
            SetCapture(c.capture);
        g_routed.clear();
        wheelAt(c.at);
        EXPECT_EQ(firstWheeled(), c.expected) << c.name;
        // Ends the capture of this case, so that it cannot decide where the wheel goes in another.
        ReleaseCapture();
    }
    EXPECT_EQ(GetActiveWindow(), top) << "the wheel activates nothing";
    EXPECT_EQ(GetFocus(), focused);

    HWND dialog = Top(600, 0, WS_POPUP | WS_CAPTION | WS_VISIBLE, u"QrvnInputPlain", top);
    HWND field = Child(dialog, 10, 10);
    // Mimics a modal dialog: the owner is disabled, and the dialog is active with its field
    // focused. The pointer is then placed over a child of the disabled owner.
    EnableWindow(top, FALSE);
    SetActiveWindow(dialog);
    SetFocus(field);
    Pump();
    g_routed.clear();
    wheelAt(overUnder);
    EXPECT_EQ(firstWheeled(), nullptr) << "under a modal dialog";
    EnableWindow(top, TRUE);
}

TEST_F(InputRouting, AMoveOverADisabledWindowOnlySetsTheCursor)
{
    HWND w = Top(0, 0);
    Pump();
    EnableWindow(w, FALSE);
    g_routed.clear();
    Route(PointerEvent::Move, POINT{50, 80});
    Route(PointerEvent::Release, POINT{50, 80});
    Pump();
    // Two events give one message: the move asks for the cursor and the release is dropped.
    // HTERROR in the low word, a negative code and hence the signed cast, marks the window as
    // disabled.
    ASSERT_EQ(MessagesOf(w), std::vector<UINT>{WM_SETCURSOR});
    EXPECT_EQ(short(LOWORD(g_routed[0].lParam)), HTERROR);
    EXPECT_EQ(StandardCursorId(GetCursor()), StandardCursorId(LoadCursorW(nullptr, IDC_ARROW)));
    EnableWindow(w, TRUE);
}

TEST_F(InputRouting, DraggingTheCaptionMovesTheWindowBetweenEnterAndExit)
{
    HWND w = Top(100, 100);
    Pump();
    g_routed.clear();
    Deliver({{PointerEvent::Press, POINT{140, 110}}, {PointerEvent::Move, POINT{150, 130}},
             {PointerEvent::Move, POINT{190, 170}}, {PointerEvent::Release, POINT{190, 170}}});
    RECT r{};
    GetWindowRect(w, &r);
    // The window keeps its distance to the pointer. From the press at (140, 110) to the release at
    // (190, 170) the pointer went 50 right and 60 down, so the corner goes from (100, 100) to
    // (150, 160).
    EXPECT_EQ(r.left, 150);
    EXPECT_EQ(r.top, 160);
    EXPECT_EQ(RectWidth(r), 200);
    std::vector<UINT> m = MessagesOf(w);
    // Starts at the system command, which leaves out the press itself, and then drops hit tests
    // and cursor messages. Two WM_MOVING remain, one for each scripted move.
    std::vector<UINT> drag(std::find(m.begin(), m.end(), WM_SYSCOMMAND), m.end());
    drag.erase(std::remove_if(drag.begin(), drag.end(), [](UINT x) { return x == WM_NCHITTEST || x == WM_SETCURSOR; }),
               drag.end());
    EXPECT_EQ(drag, (std::vector<UINT>{WM_SYSCOMMAND, WM_ENTERSIZEMOVE, WM_MOVING, WM_MOVING, WM_CAPTURECHANGED,
                                       WM_EXITSIZEMOVE}));
    auto command = std::find_if(g_routed.begin(), g_routed.end(), [](const RoutedMessage& s) { return s.message == WM_SYSCOMMAND; });
    // The low four bits of a system command can carry the hit-test code, so this is a move begun
    // from the caption.
    EXPECT_EQ(command->wParam, SC_MOVE | HTCAPTION);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(InputRouting, DraggingASizingEdgeSizesWithinTheWindowsLimits)
{
    HWND w = Top(100, 100, WS_OVERLAPPEDWINDOW | WS_VISIBLE, u"QrvnInputLimited");
    Pump();
    enum Edge { Right, BottomRight, Left };
    // The cases build on each other, each starting from the rectangle the last one left. The
    // second would shrink 240 by 150 to 90 by 50, so the 180 by 120 limit holds it at right 280
    // and bottom 220. The third widens to the left from there.
    const struct { Edge edge; int dx, dy; RECT expected; } cases[] = {
        {Right, 40, 0, {100, 100, 340, 250}},
        {BottomRight, -150, -100, {100, 100, 280, 220}}, // held at the window's smallest size
        {Left, -40, 0, {60, 100, 280, 220}},
    };
    for (const auto& c : cases) {
        RECT r{};
        GetWindowRect(w, &r);
        int middle = (r.top + r.bottom) / 2;
        POINT press = c.edge == Right ? POINT{r.right - 1, middle}
                      : c.edge == Left ? POINT{r.left, middle}
                                       : POINT{r.right - 1, r.bottom - 1};
        POINT release{press.x + c.dx, press.y + c.dy};
        Deliver({{PointerEvent::Press, press}, {PointerEvent::Move, release}, {PointerEvent::Release, release}});
        GetWindowRect(w, &r);
        EXPECT_EQ(r.left, c.expected.left) << c.edge;
        EXPECT_EQ(r.top, c.expected.top) << c.edge;
        EXPECT_EQ(r.right, c.expected.right) << c.edge;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.edge;
    }
}

TEST_F(InputRouting, TheCloseButtonClosesWhenReleasedOverIt)
{
    HWND w = Top(100, 100);
    Pump();
    RECT r{};
    GetWindowRect(w, &r);
    POINT close{r.right - 10, r.top + 12};
    // Released away from the button: nothing.
    Deliver({{PointerEvent::Press, close}, {PointerEvent::Release, POINT{r.left + 60, r.top + 80}}});
    ASSERT_TRUE(IsWindow(w));
    g_routed.clear();
    Deliver({{PointerEvent::Press, close}, {PointerEvent::Release, close}});
    EXPECT_FALSE(IsWindow(w));
    std::vector<UINT> m = MessagesOf(w);
    auto command = std::find(m.begin(), m.end(), WM_SYSCOMMAND);
    ASSERT_NE(command, m.end());
    // A distance of 1 means WM_CLOSE comes directly after the system command, with no other
    // recorded message for this window in between.
    EXPECT_EQ(std::find(command, m.end(), WM_CLOSE) - command, 1);
}

TEST_F(InputRouting, EscapePutsADraggedWindowBackAndAMoveWithoutTheButtonEndsWithAClick)
{
    HWND w = Top(100, 100);
    Pump();
    testsupport::CScriptedDisplay display;
    display.Add(PointerEvent::Press, POINT{140, 110});
    display.Add(PointerEvent::Move, POINT{200, 200});
    // Runs as a step of the script, so Escape arrives inside the move loop, after the window has
    // followed the pointer and with the button still down.
    display.Add([] { RouteKeyEvent(KeyEvent{KeyEvent::Down, VK_ESCAPE}); });
    Pump();
    RECT r{};
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 100);
    EXPECT_EQ(GetCapture(), nullptr);

    // A move a program starts follows the pointer until the next click.
    display.Add(PointerEvent::Move, POINT{160, 130});
    display.Add(PointerEvent::Press, POINT{160, 130});
    // Does not return until the move is over, so the events that end it are queued first. lParam
    // gives the starting point: from (140, 110) to (160, 130) is 20 each way, which puts the
    // corner at (120, 120).
    SendMessageW(w, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, MAKELONG(140, 110));
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 120);
    EXPECT_EQ(r.top, 120);
    // The Escape key and the button that ended the move are still down as far as the router knows;
    // both are let go here.
    RouteKeyEvent(KeyEvent{KeyEvent::Up, VK_ESCAPE});
    RouteInputEvent(PointerEvent{PointerEvent::Release, 0, POINT{160, 130}, 0, 0});
    Pump();
}

TEST_F(InputRouting, TheWindowMenusMoveAndSizeFollowTheArrowKeys)
{
    HWND w = Top(100, 100);
    Pump();
    RECT before{};
    GetWindowRect(w, &before);
    // Makes a script step that presses one key. The inner lambda copies vk, because it runs after
    // this call has returned.
    const auto key = [](WORD vk) { return [vk] { RouteKeyEvent(KeyEvent{KeyEvent::Down, vk}); }; };
    {
        testsupport::CScriptedDisplay display;
        display.Add(key(VK_LEFT));
        display.Add(key(VK_LEFT));
        display.Add(key(VK_DOWN));
        display.Add(key(VK_RETURN));
        // Without HTCAPTION in the command the move is steered by the keyboard and ends on Return.
        // An arrow press moves 8 pixels: two to the left give -16, one down gives +8.
        SendMessageW(w, WM_SYSCOMMAND, SC_MOVE, MAKELONG(140, 110));
    }
    RECT r{};
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, before.left - 16);
    EXPECT_EQ(r.top, before.top + 8);
    EXPECT_EQ(r.right - r.left, before.right - before.left);
    {
        // Size: the first arrow chooses the edge.
        testsupport::CScriptedDisplay display;
        display.Add(key(VK_RIGHT));
        display.Add(key(VK_RIGHT));
        display.Add(key(VK_RETURN));
        SendMessageW(w, WM_SYSCOMMAND, SC_SIZE, MAKELONG(140, 110));
    }
    RECT sized{};
    GetWindowRect(w, &sized);
    EXPECT_EQ(sized.left, r.left);
    // The two Right presses widen the window by 16 in all while the left edge stays put.
    EXPECT_EQ(sized.right - sized.left, r.right - r.left + 16);
    EXPECT_EQ(GetCapture(), nullptr);
    Pump();
}

TEST_F(InputRouting, ADoubleClickOnTheCaptionMaximisesWhateverTheClass)
{
    HWND w = Top(100, 100); // a class without CS_DBLCLKS
    Pump();
    POINT caption{140, 110};
    // Two clicks 100 ms apart, within the double-click time. The first press and release share one
    // point, so the move loop it starts leaves the window in place and the second press finds the
    // caption again.
    for (DWORD time : {20000u, 20100u})
        Deliver({{PointerEvent::Press, caption}, {PointerEvent::Release, caption}}, time);
    EXPECT_TRUE(IsZoomed(w));
    std::vector<UINT> m = MessagesOf(w);
    EXPECT_NE(std::find(m.begin(), m.end(), WM_SYSCOMMAND), m.end());
}
