#include "platform/window/InputRouting.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/WindowFrame.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
struct Seen {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<Seen> g_seen;

bool Recorded(UINT m)
{
    switch (m) {
    case WM_NCHITTEST: case WM_MOUSEACTIVATE: case WM_SETCURSOR: case WM_ACTIVATE: case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: case WM_LBUTTONDBLCLK: case WM_MOUSEMOVE: case WM_MOUSELEAVE: case WM_NCLBUTTONDOWN:
    case WM_CAPTURECHANGED:
        return true;
    default:
        return false;
    }
}

LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (Recorded(message))
        g_seen.push_back({hwnd, message, wParam, lParam});
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

class InputRouting : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        for (auto [name, style] : {std::pair{u"QrvnInputPlain", 0u}, std::pair{u"QrvnInputDouble", CS_DBLCLKS}}) {
            WNDCLASSEXW wc{};
            wc.cbSize = sizeof(wc);
            wc.style = style;
            wc.lpfnWndProc = RecordingProc;
            wc.lpszClassName = name;
            RegisterClassExW(&wc);
        }
    }
    void TearDown() override
    {
        ReleaseCapture();
        for (HWND w : m_windows)
            DestroyWindow(w);
        Pump();
        g_seen.clear();
    }
    HWND Top(int x, int y, DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE, const char16_t* cls = u"QrvnInputPlain",
             HWND owner = nullptr)
    {
        HWND w = CreateWindowExW(0, cls, u"", style, x, y, 200, 150, owner, nullptr, nullptr, nullptr);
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
    static void Click(POINT p, DWORD time = 0)
    {
        // As a backend delivers them: each event while the loop runs.
        RouteInputEvent(PointerEvent{PointerEvent::Press, 0, p, time, 0});
        Pump();
        RouteInputEvent(PointerEvent{PointerEvent::Release, 0, p, time, 0});
        Pump();
    }
    static std::vector<UINT> MessagesOf(HWND w)
    {
        std::vector<UINT> out;
        for (const Seen& s : g_seen)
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
    SetActiveWindow(second);
    HWND child = Child(first, 10, 20);
    Pump();
    g_seen.clear();
    POINT origin{0, 0};
    ClientToScreen(child, &origin);
    Click(POINT{origin.x + 5, origin.y + 7});
    EXPECT_EQ(GetActiveWindow(), first);
    std::vector<UINT> order;
    for (const Seen& s : g_seen)
        if (s.message != WM_ACTIVATE || s.window == first)
            order.push_back(s.message);
    // The child asks its parent first about activation and the cursor (DefWindowProc).
    EXPECT_EQ(order, (std::vector<UINT>{WM_NCHITTEST, WM_MOUSEACTIVATE, WM_MOUSEACTIVATE, WM_ACTIVATE, WM_SETCURSOR,
                                        WM_SETCURSOR, WM_LBUTTONDOWN, WM_NCHITTEST, WM_SETCURSOR, WM_SETCURSOR,
                                        WM_LBUTTONUP}));
    auto down = std::find_if(g_seen.begin(), g_seen.end(), [](const Seen& s) { return s.message == WM_LBUTTONDOWN; });
    ASSERT_NE(down, g_seen.end());
    EXPECT_EQ(down->window, child);
    EXPECT_EQ(LOWORD(down->lParam), 5);
    EXPECT_EQ(HIWORD(down->lParam), 7);
    EXPECT_EQ(down->wParam, MK_LBUTTON);
}

TEST_F(InputRouting, APressOnTheFrameIsANonClientMessage)
{
    HWND w = Top(0, 0);
    Pump();
    g_seen.clear();
    Click(POINT{40, 10}); // the caption, between the icon and the buttons
    auto nc = std::find_if(g_seen.begin(), g_seen.end(), [](const Seen& s) { return s.message == WM_NCLBUTTONDOWN; });
    ASSERT_NE(nc, g_seen.end());
    EXPECT_EQ(nc->window, w);
    EXPECT_EQ(LRESULT(nc->wParam), HTCAPTION);
}

TEST_F(InputRouting, CaptureTakesEveryEventInItsClientCoordinates)
{
    HWND a = Top(0, 0);
    HWND b = Top(400, 0);
    Pump();
    SetCapture(a);
    g_seen.clear();
    RouteInputEvent(PointerEvent{PointerEvent::Move, 0, POINT{450, 50}, 0, 0});
    Pump();
    EXPECT_EQ(MessagesOf(b), std::vector<UINT>{});
    ASSERT_EQ(MessagesOf(a), std::vector<UINT>{WM_MOUSEMOVE});
    POINT client{450, 50};
    ScreenToClient(a, &client);
    EXPECT_EQ(short(LOWORD(g_seen[0].lParam)), client.x);
    ReleaseCapture();
    EXPECT_EQ(MessagesOf(a), (std::vector<UINT>{WM_MOUSEMOVE, WM_CAPTURECHANGED}));
}

TEST_F(InputRouting, DoubleClicksNeedTheClassStyleTheTimeAndThePlace)
{
    HWND plain = Top(0, 0, WS_POPUP | WS_VISIBLE);
    HWND twice = Top(400, 0, WS_POPUP | WS_VISIBLE, u"QrvnInputDouble");
    Pump();
    const struct { HWND window; POINT second; DWORD gap; UINT expected; } cases[] = {
        {twice, {450, 50}, 100, WM_LBUTTONDBLCLK},
        {twice, {450, 50}, GetDoubleClickTime() + 1, WM_LBUTTONDOWN},
        {twice, {470, 50}, 100, WM_LBUTTONDOWN},
        {plain, {50, 50}, 100, WM_LBUTTONDOWN},
    };
    DWORD time = 10000;
    for (const auto& c : cases) {
        POINT first = c.window == plain ? POINT{50, 50} : POINT{450, 50};
        time += 5000;
        Click(first, time);
        g_seen.clear();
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
    g_seen.clear();
    for (POINT p : {POINT{50, 50}, POINT{450, 50}, POINT{460, 50}, POINT{900, 900}})
        RouteInputEvent(PointerEvent{PointerEvent::Move, 0, p, 0, 0});
    Pump();
    std::vector<UINT> m = MessagesOf(a);
    EXPECT_EQ(std::count(m.begin(), m.end(), WM_MOUSELEAVE), 1);
}

TEST_F(InputRouting, DisabledWindowsGetNothingAndAModalPopupComesForwardWithABeep)
{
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
    g_seen.clear();
    Click(POINT{inChild.x + 2, inChild.y + 2});
    EXPECT_EQ(MessagesOf(disabledChild), std::vector<UINT>{});
    // The owner disabled by the pop-up's modal state: the pop-up comes forward and the system beeps.
    EnableWindow(owner, FALSE);
    SetActiveWindow(popup);
    g_seen.clear();
    Click(POINT{100, 100});
    std::vector<UINT> m = MessagesOf(owner);
    EXPECT_EQ(std::count(m.begin(), m.end(), WM_LBUTTONDOWN), 0);
    EXPECT_EQ(GetActiveWindow(), popup);
    EXPECT_EQ(presenter.Beeps().size(), 1u);
    EnableWindow(owner, TRUE);
}
