/*
 * Checks how a CWnd object and its window are tied together, from creation or subclassing through
 * message routing to destruction. CTracked logs each stage in g_events, which the tests clear
 * first and then compare in order. It deletes itself when its window is gone, so the tests make it
 * with new and never delete it.
 */
#include "framework/CWnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
std::vector<std::string> g_events;

class CTracked : public CWnd {
public:
    ~CTracked() override { g_events.push_back("deleted"); }
    // The test does not pass this style to CreateEx, so finding it on the window proves that
    // PreCreateWindow was asked.
    DWORD styleAdded = WS_VSCROLL;
    int OnCreate(CREATESTRUCTW* cs)
    {
        g_events.push_back("create");
        return CWnd::OnCreate(cs);
    }
    // Logs 1 while the handle still leads to this object, as it must during WM_DESTROY.
    void OnDestroy() { g_events.push_back("destroy " + std::to_string(FromHandlePermanent(m_hWnd) == this)); }
    LRESULT OnSetText(WPARAM, LPARAM lParam)
    {
        // The handler changes nothing and lets the default (the window's own text) do its work.
        g_events.push_back(std::string("settext ") + CStringA(CString(reinterpret_cast<LPCWSTR>(lParam))).GetString());
        // Without this call the new text would not be stored, and GetWindowText would not return
        // it.
        return Default();
    }

protected:
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override
    {
        cs.style |= LONG(styleAdded);
        return CWnd::PreCreateWindow(cs);
    }
    void PostNcDestroy() override
    {
        // The handle must already be cleared here; the test expects "detached".
        g_events.push_back(m_hWnd ? "post nc destroy attached" : "post nc destroy detached");
        // Nothing may touch the object after this.
        delete this;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTracked, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_SETTEXT, OnSetText)
END_MESSAGE_MAP()

LRESULT PlainProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // An answer the default procedure would not give, so 55 proves that this procedure ran.
    if (message == WM_USER + 5)
        return 55;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
} // namespace

TEST(WindowObject, CreationPassesPreCreateWindowAndTheObjectLetsGoAtTheEnd)
{
    g_events.clear();
    auto* wnd = new CTracked;
    ASSERT_TRUE(wnd->CreateEx(0, nullptr, u"first", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
    // Kept apart because the object is gone once the window is destroyed.
    HWND hwnd = wnd->m_hWnd;
    EXPECT_TRUE(wnd->GetStyle() & WS_VSCROLL);
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), wnd);
    wnd->SetWindowText(u"second");
    EXPECT_EQ(wnd->GetWindowText(), CString(u"second")); // Default() ran the window's own handling
    ::DestroyWindow(hwnd);
    // There is no "settext first": the title given at creation does not pass through the
    // WM_SETTEXT handler.
    EXPECT_EQ(g_events, (std::vector<std::string>{"create", "settext second", "destroy 1", "post nc destroy detached",
                                                  "deleted"}));
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
}

TEST(WindowObject, SubclassingRoutesAnExistingWindowThroughTheMapWithItsProcedureAsDefault)
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = PlainProcedure;
    wc.lpszClassName = u"WindowObjectTestPlain";
    RegisterClassExW(&wc);
    HWND hwnd = CreateWindowExW(0, u"WindowObjectTestPlain", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(hwnd);
    g_events.clear();
    // A window without an object of its own gets a temporary one, which the permanent lookup does
    // not report.
    CWnd* temporary = CWnd::FromHandle(hwnd);
    ASSERT_TRUE(temporary);
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);

    auto* wnd = new CTracked;
    ASSERT_TRUE(wnd->SubclassWindow(hwnd));
    // From now on the attached object is found instead of the temporary one.
    EXPECT_EQ(CWnd::FromHandle(hwnd), wnd);
    EXPECT_EQ(::SendMessageW(hwnd, WM_USER + 5, 0, 0), 55); // not in the map: the old procedure answers
    ::SetWindowTextW(hwnd, u"x");
    // No "create" entry, since the window existed before the object was attached.
    EXPECT_EQ(g_events, std::vector<std::string>{"settext x"});
    ::DestroyWindow(hwnd);
    EXPECT_EQ(g_events.back(), "deleted");
    // Drops the temporary object that FromHandle made above.
    CWnd::DeleteTempMap();
}


namespace {
// The number is handed out at run time and is the same for the same string, so the map entry names
// this variable instead of a constant.
UINT g_pingMessage = RegisterWindowMessageW(u"WindowObjectTestPing");

class CPinged : public CWnd {
public:
    LRESULT OnPing(WPARAM wParam, LPARAM) { return LRESULT(wParam) * 2; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CPinged, CWnd)
    ON_REGISTERED_MESSAGE(g_pingMessage, OnPing)
END_MESSAGE_MAP()
} // namespace

TEST(WindowObject, RegisteredMessagesReachTheirHandlers)
{
    CPinged wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, u"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    EXPECT_EQ(wnd.SendMessage(g_pingMessage, 21, 0), 42);
    // Another registered message has no entry in the map and falls through to the default result,
    // 0.
    EXPECT_EQ(wnd.SendMessage(RegisterWindowMessageW(u"WindowObjectTestOther"), 21, 0), 0);
}

// A frame made at the default place has the system's default size, so the borders around its client
// area are known while it is being made (what editors size their first window from).
TEST(WindowObject, AFrameAtTheDefaultRectangleHasTheDefaultSizeAndItsBorders)
{
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, u"frame", WS_OVERLAPPEDWINDOW,
                               RECT{CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT}, nullptr, 0));
    RECT window, client;
    frame.GetWindowRect(&window);
    frame.GetClientRect(&client);
    EXPECT_GT(window.right - window.left, 0);
    EXPECT_GT(window.bottom - window.top, 0);
    // A client rectangle starts at 0, 0, so client.right is its width.
    EXPECT_GT((window.right - window.left) - client.right, 0); // the frame's borders
    frame.DestroyWindow();
    CWnd fixed;
    ASSERT_TRUE(fixed.CreateEx(0, nullptr, u"fixed", WS_POPUP, RECT{10, 20, 60, 90}, nullptr, 0));
    fixed.GetWindowRect(&window);
    // The rectangle gives edges, not a size: 60 - 10 = 50 wide and 90 - 20 = 70 high.
    EXPECT_EQ(window.right - window.left, 50);
    EXPECT_EQ(window.bottom - window.top, 70);
    fixed.DestroyWindow();
}
