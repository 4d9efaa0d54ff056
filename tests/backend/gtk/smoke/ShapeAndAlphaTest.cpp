// Shaped windows and layered pop-ups on a private X server: a window region is the window's shape on
// screen (what lies outside shows what is beneath), and a layered pop-up is see-through on an RGBA
// visual where a compositor runs, opaque where none does.
#include "backend/gtk/smoke/BareDesktop.h"

#include "draw/Gdi.h"
#include "draw/WindowRgn.h"
#include "platform/window/WindowRegion.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

using namespace gtksmoke;

namespace {
constexpr COLORREF kRed = RGB(255, 0, 0);

LRESULT RedProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ERASEBKGND) {
        RECT client;
        GetClientRect(hwnd, &client);
        HBRUSH red = CreateSolidBrush(kRed);
        FillRect(reinterpret_cast<HDC>(wParam), &client, red);
        DeleteObject(red);
        return 1;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND MakeRedPopUp(DWORD exStyle, const RECT& rect)
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = RedProc;
    wc.lpszClassName = u"QrvnRedPopUp";
    RegisterClassExW(&wc);
    return CreateWindowExW(exStyle, u"QrvnRedPopUp", u"", WS_POPUP, rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top, nullptr, nullptr, nullptr, nullptr);
}

uint32_t PixelAt(const RootImage& image, int x, int y)
{
    return image.pixels[size_t(y) * size_t(image.width) + size_t(x)];
}

bool IsRed(uint32_t pixel)
{
    return pixel == 0xFF0000;
}
} // namespace

TEST(GtkShapes, AWindowRegionIsTheWindowsShapeOnScreen)
{
    if (gdk_display_get_default())
        GTEST_SKIP() << "GTK is open already: each case runs in a process of its own";
    CBareDesktop desktop(800, 600);
    ASSERT_EQ(desktop.Error(), "");
    HWND window = MakeRedPopUp(WS_EX_TOOLWINDOW, RECT{100, 100, 300, 300});
    ASSERT_TRUE(window);
    // An L: the top half and the left half of the bottom.
    HRGN shape = CreateRectRgn(0, 0, 200, 100);
    HRGN foot = CreateRectRgn(0, 100, 100, 200);
    CombineRgn(shape, shape, foot, RGN_OR);
    DeleteObject(foot);
    ASSERT_NE(SetWindowRgn(window, shape, FALSE), 0);
    ShowWindow(window, SW_SHOWNOACTIVATE);
    ASSERT_TRUE(PumpUntil([&] { return IsShownOnScreen(desktop.Backend(), window) && desktop.Backend().IsUpToDate(window); }));
    gdk_display_sync(gdk_display_get_default());

    RootImage screen = desktop.X().Screenshot();
    EXPECT_TRUE(IsRed(PixelAt(screen, 150, 150)));
    EXPECT_TRUE(IsRed(PixelAt(screen, 290, 150)));
    EXPECT_TRUE(IsRed(PixelAt(screen, 150, 290)));
    EXPECT_FALSE(IsRed(PixelAt(screen, 250, 250))); // outside the shape: the root beneath
    EXPECT_FALSE(IsRed(PixelAt(screen, 290, 290)));

    // Without its shape the whole rectangle shows again.
    ASSERT_NE(SetWindowRgn(window, nullptr, TRUE), 0);
    ASSERT_TRUE(PumpUntil([&] {
        gdk_display_sync(gdk_display_get_default());
        return IsRed(PixelAt(desktop.X().Screenshot(), 250, 250));
    }));
    DestroyWindow(window);
}

namespace {
// A layered pop-up at half opacity, shown; its GdkWindow.
GdkWindow* ShowHalfOpaquePopUp(CBareDesktop& desktop, HWND& window)
{
    window = MakeRedPopUp(WS_EX_LAYERED | WS_EX_TOOLWINDOW, RECT{100, 100, 200, 200});
    if (!window || !SetLayeredWindowAttributes(window, 0, 128, LWA_ALPHA))
        return nullptr;
    ShowWindow(window, SW_SHOWNOACTIVATE);
    if (!PumpUntil([&] { return IsShownOnScreen(desktop.Backend(), window) && desktop.Backend().IsUpToDate(window); }))
        return nullptr;
    gdk_display_sync(gdk_display_get_default());
    return gtk_widget_get_window(desktop.Backend().WidgetOf(window));
}
} // namespace

// Where no compositor runs, a layered pop-up stays on the screen's own visual and shows opaque.
TEST(GtkLayered, WithoutACompositorALayeredPopUpIsOpaque)
{
    if (gdk_display_get_default())
        GTEST_SKIP() << "GTK is open already: each case runs in a process of its own";
    CBareDesktop desktop(800, 600);
    ASSERT_EQ(desktop.Error(), "");
    HWND window = nullptr;
    GdkWindow* shown = ShowHalfOpaquePopUp(desktop, window);
    ASSERT_TRUE(shown);
    EXPECT_FALSE(desktop.Backend().IsTranslucent(window));
    EXPECT_EQ(gdk_visual_get_depth(gdk_window_get_visual(shown)), 24);
    EXPECT_TRUE(IsRed(PixelAt(desktop.X().Screenshot(), 150, 150)));
    DestroyWindow(window);
}

// Where a compositor runs, the pop-up is made on the RGBA visual, for the compositor to blend at its
// opacity.
TEST(GtkLayered, WithACompositorALayeredPopUpIsOnTheRgbaVisual)
{
    if (gdk_display_get_default())
        GTEST_SKIP() << "GTK is open already: each case runs in a process of its own";
    CBareDesktop desktop(800, 600, true);
    ASSERT_EQ(desktop.Error(), "");
    ASSERT_TRUE(gdk_screen_is_composited(gdk_screen_get_default()));
    HWND window = nullptr;
    GdkWindow* shown = ShowHalfOpaquePopUp(desktop, window);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(desktop.Backend().IsTranslucent(window));
    EXPECT_EQ(gdk_window_get_visual(shown), gdk_screen_get_rgba_visual(gdk_screen_get_default()));
    EXPECT_EQ(gdk_visual_get_depth(gdk_window_get_visual(shown)), 32);
    // A window that is not layered keeps the screen's visual.
    HWND plain = MakeRedPopUp(WS_EX_TOOLWINDOW, RECT{300, 100, 400, 200});
    EXPECT_FALSE(desktop.Backend().IsTranslucent(plain));
    EXPECT_FALSE(SetLayeredWindowAttributes(plain, 0, 128, LWA_ALPHA));
    DestroyWindow(plain);
    DestroyWindow(window);
}
