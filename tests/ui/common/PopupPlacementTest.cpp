#include "platform/window/Display.h"
#include "platform/window/WindowMessages.h"
#include "ui/common/PopupPlacement.h"

#include <gtest/gtest.h>

TEST(PlacePopupNextToRect, BelowAboveOrBelowAfterAllAndShiftedFromTheRightEdge)
{
    const RECT bounds{0, 0, 1000, 700};
    const struct { RECT anchor; int w, h; POINT at; } cases[] = {
        {{100, 100, 200, 120}, 150, 200, {100, 121}}, // room below
        {{100, 600, 200, 620}, 150, 200, {100, 399}}, // at the bottom: above
        {{100, 60, 200, 80}, 150, 650, {100, 81}},    // too tall for either: below after all
        {{900, 100, 980, 120}, 150, 200, {849, 121}}, // near the right edge: ends one pixel before it
        {{900, 100, 980, 120}, 1200, 200, {1, 121}},  // wider than the bounds: one pixel in from the left
    };
    for (const auto& c : cases) {
        RECT r{0, 0, c.w, c.h};
        PlacePopupNextToRect(c.anchor, bounds, r);
        EXPECT_EQ(r.left, c.at.x) << c.anchor.top;
        EXPECT_EQ(r.top, c.at.y) << c.anchor.top;
        EXPECT_EQ(r.right - r.left, c.w);
    }
}

TEST(PlacePopupNextToWindow, UsesTheWorkAreaUnlessTheAnchorIsTopmost)
{
    SetDisplayMonitors({{{0, 0, 1000, 800}, {0, 0, 1000, 760}, true}});
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"QrvnPopupAnchor";
    RegisterClassExW(&wc);
    for (DWORD exStyle : {DWORD(0), WS_EX_TOPMOST}) {
        HWND anchor = CreateWindowExW(exStyle, u"QrvnPopupAnchor", u"", WS_POPUP, 100, 540, 100, 20, nullptr, nullptr,
                                      nullptr, nullptr);
        RECT r{0, 0, 150, 200};
        PlacePopupNextToWindow(anchor, r);
        // 560 + 200 reaches the work area's bottom (760) but not the monitor's (800).
        EXPECT_EQ(r.top, exStyle ? 561 : 339) << exStyle;
        DestroyWindow(anchor);
    }
    SetDisplayMonitors({});
}
