#include "draw/Gdi.h"
#include "draw/WindowRgn.h"
#include "platform/window/InputRouting.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowRegion.h"

#include <gtest/gtest.h>

namespace {
LRESULT ShapedProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND MakeShapedTestWindow()
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = ShapedProc;
    wc.lpszClassName = u"QrvnShapedTest";
    RegisterClassExW(&wc);
    return CreateWindowExW(0, u"QrvnShapedTest", u"", WS_POPUP | WS_VISIBLE, 100, 100, 200, 200, nullptr, nullptr,
                           nullptr, nullptr);
}

// An L: the top half, and the left half of the bottom.
HRGN MakeL()
{
    HRGN shape = CreateRectRgn(0, 0, 200, 100);
    HRGN foot = CreateRectRgn(0, 100, 100, 200);
    CombineRgn(shape, shape, foot, RGN_OR);
    DeleteObject(foot);
    return shape;
}
} // namespace

// A shaped window has no pixels outside its shape: the pointer there finds what lies beneath, the
// shape reads back as it was given, and taking it away gives the whole rectangle back.
TEST(WindowRgn, TheShapeDecidesWhereTheWindowIsAndReadsBack)
{
    HWND window = MakeShapedTestWindow();
    ASSERT_TRUE(window);
    ASSERT_EQ(WindowFromPoint(POINT{250, 250}), window);
    ASSERT_NE(SetWindowRgn(window, MakeL(), TRUE), 0);
    const struct { POINT at; bool inside; } cases[] = {
        {{150, 150}, true}, {{290, 150}, true}, {{150, 290}, true}, {{250, 250}, false}, {{299, 299}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowFromPoint(c.at) == window, c.inside) << c.at.x << "," << c.at.y;

    HRGN read = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(window, read), COMPLEXREGION);
    HRGN expected = MakeL();
    EXPECT_TRUE(EqualRgn(read, expected));
    DeleteObject(expected);

    EXPECT_NE(SetWindowRgn(window, nullptr, FALSE), 0);
    EXPECT_EQ(WindowFromPoint(POINT{250, 250}), window);
    EXPECT_EQ(GetWindowRgn(window, read), RGN_ERROR);
    DeleteObject(read);
    DestroyWindow(window);
}

// A failed call leaves the region with the caller, who may still use and delete it.
TEST(WindowRgn, AFailedCallLeavesTheRegionWithTheCaller)
{
    HWND window = MakeShapedTestWindow();
    DestroyWindow(window);
    HRGN shape = MakeL();
    EXPECT_EQ(SetWindowRgn(window, shape, TRUE), 0);
    RECT box;
    EXPECT_EQ(GetRgnBox(shape, &box), COMPLEXREGION);
    EXPECT_TRUE(DeleteObject(shape));
}

// Only a layered window takes an opacity; it reads back, and a window never given one is opaque.
TEST(LayeredWindow, OnlyALayeredWindowTakesAnOpacity)
{
    HWND plain = MakeShapedTestWindow();
    EXPECT_FALSE(SetLayeredWindowAttributes(plain, 0, 100, LWA_ALPHA));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(GetLayeredWindowAlpha(plain), 255);
    HWND layered = CreateWindowExW(WS_EX_LAYERED, u"QrvnShapedTest", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                   nullptr, nullptr);
    EXPECT_EQ(GetLayeredWindowAlpha(layered), 255);
    EXPECT_TRUE(SetLayeredWindowAttributes(layered, 0, 100, LWA_ALPHA));
    EXPECT_EQ(GetLayeredWindowAlpha(layered), 100);
    EXPECT_TRUE(SetLayeredWindowAttributes(layered, RGB(1, 2, 3), 50, LWA_COLORKEY)); // no alpha asked: kept
    EXPECT_EQ(GetLayeredWindowAlpha(layered), 100);
    DestroyWindow(layered);
    DestroyWindow(plain);
}
