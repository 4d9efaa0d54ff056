/*
 * Checks the frame around a window's client area: its thickness for given styles, the client area
 * left inside it, and the part found under a point. FrameThickness and LayoutFrame are called with
 * styles and sizes alone, while other tests create real windows and expect the same numbers from
 * them. Expected values are built from GetSystemMetrics or from the computed layout, so they
 * follow the metrics when those change.
 */
#include "platform/window/MessageCore.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowFrame.h"

#include <gtest/gtest.h>

TEST(WindowFrame, StylesGiveTheFramesThickness)
{
    const int frame = GetSystemMetrics(SM_CXFRAME), fixed = GetSystemMetrics(SM_CXFIXEDFRAME);
    const int caption = GetSystemMetrics(SM_CYCAPTION), edge = GetSystemMetrics(SM_CXEDGE);
    const int scroll = GetSystemMetrics(SM_CXVSCROLL);
    // The RECT holds a thickness for each side and not corner positions. A caption adds to the top
    // alone, and scroll bars take space at the right and bottom. WS_OVERLAPPEDWINDOW includes the
    // sizing frame; a caption without it gets the fixed frame.
    const struct { DWORD style, exStyle; RECT thickness; } cases[] = {
        {WS_POPUP, 0, {0, 0, 0, 0}},
        {WS_CHILD | WS_BORDER, 0, {1, 1, 1, 1}},
        {WS_OVERLAPPEDWINDOW, 0, {frame, frame + caption, frame, frame}},
        {WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, {fixed, fixed + caption, fixed, fixed}},
        {WS_CHILD, WS_EX_CLIENTEDGE, {edge, edge, edge, edge}},
        {WS_CHILD | WS_VSCROLL | WS_HSCROLL, 0, {0, 0, scroll, GetSystemMetrics(SM_CYHSCROLL)}},
    };
    for (const auto& c : cases) {
        RECT t = FrameThickness(c.style, c.exStyle);
        EXPECT_TRUE(EqualRect(&t, &c.thickness)) << std::hex << c.style << " " << c.exStyle << std::dec << ": " << t.left
                                                 << "," << t.top << "," << t.right << "," << t.bottom;
    }
}

TEST(WindowFrame, ClientAreaLiesInsideTheFrame)
{
    HWND w = CreateWindowExW(0, u"Static", u"Framed", WS_OVERLAPPEDWINDOW, 100, 50, 400, 300, nullptr, nullptr, nullptr,
                             nullptr);
    RECT t = FrameThickness(WS_OVERLAPPEDWINDOW, 0);
    RECT client;
    GetClientRect(w, &client);
    // A client rectangle starts at 0,0, so its right and bottom are the width and height left by
    // the frame.
    EXPECT_EQ(client.right, 400 - t.left - t.right);
    EXPECT_EQ(client.bottom, 300 - t.top - t.bottom);
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    EXPECT_EQ(origin.x, 100 + t.left);
    EXPECT_EQ(origin.y, 50 + t.top);
    // A child's position counts from the parent's client area, not from its outer corner. That is
    // why its screen position is origin.x + 7.
    HWND child = CreateWindowExW(0, u"Static", u"", WS_CHILD, 7, 9, 20, 20, w, nullptr, nullptr, nullptr);
    RECT r;
    GetWindowRect(child, &r);
    EXPECT_EQ(r.left, origin.x + 7);
    // The child has no frame, so its client origin is its own corner and maps to 7,9 in the
    // parent.
    POINT mapped{0, 0};
    MapWindowPoints(child, w, &mapped, 1);
    EXPECT_EQ(mapped.x, 7);
    EXPECT_EQ(mapped.y, 9);
    // Resizing recomputes the client area.
    SetWindowPos(w, nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, 500 - t.left - t.right);
    DestroyWindow(w);
}

TEST(WindowFrame, HitTestFindsEveryPart)
{
    const DWORD style = WS_OVERLAPPEDWINDOW;
    RECT window{100, 100, 500, 400};
    // The size must match the window rectangle above, 500 - 100 by 400 - 100, or the button
    // centres would miss.
    FrameLayout f = LayoutFrame(style, 0, 400, 300);
    // The layout counts from the window's corner and hit tests use screen points, so the centre of
    // a part is moved by the window's position.
    auto at = [&](const RECT& r) { return POINT{window.left + (r.left + r.right) / 2, window.top + (r.top + r.bottom) / 2}; };
    // Right and bottom edges are exclusive: x 499 and y 399 are the last pixels inside the window.
    // x 99 is one pixel outside and gives HTNOWHERE. The caption point lies 3 pixels below the
    // border, so it is past the top sizing edge.
    const struct { POINT p; LRESULT hit; } cases[] = {
        {POINT{300, 250}, HTCLIENT},
        {at(f.closeButton), HTCLOSE},
        {at(f.maximizeButton), HTMAXBUTTON},
        {at(f.minimizeButton), HTMINBUTTON},
        {at(f.icon), HTSYSMENU},
        {POINT{300, window.top + f.border + 3}, HTCAPTION},
        {POINT{100, 250}, HTLEFT},
        {POINT{499, 250}, HTRIGHT},
        {POINT{300, 100}, HTTOP},
        {POINT{300, 399}, HTBOTTOM},
        {POINT{100, 100}, HTTOPLEFT},
        {POINT{499, 399}, HTBOTTOMRIGHT},
        {POINT{99, 250}, HTNOWHERE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NonClientHitTest(style, 0, window, c.p), c.hit) << c.p.x << "," << c.p.y;
    // A window that cannot be sized has a border, not sizing edges.
    EXPECT_EQ(NonClientHitTest(WS_POPUP | WS_BORDER, 0, window, POINT{100, 250}), HTBORDER);
}

TEST(WindowFrame, DefaultProcedureAnswersHitTests)
{
    // Hit test messages carry screen coordinates with x in the low word. With the window at 0,0
    // they equal positions within the window.
    HWND w = CreateWindowExW(0, u"Static", u"", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(SendMessageW(w, WM_NCHITTEST, 0, MAKELONG(150, 100)), HTCLIENT);
    EXPECT_EQ(SendMessageW(w, WM_NCHITTEST, 0, MAKELONG(150, GetSystemMetrics(SM_CXFRAME) + 2)), HTCAPTION);
    DestroyWindow(w);
}
