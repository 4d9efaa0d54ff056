// No flicker while resizing: on a private X server a window grows step by step, and each time the
// screen is looked at after GTK alone has run (the server's expose and GTK's draw, before the
// program's message loop gets its turn): every pixel of the grown client area shows what the window
// paints, none is left unpainted.
#include "backend/gtk/smoke/BareDesktop.h"

#include "draw/Gdi.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

using namespace gtksmoke;

namespace {
LRESULT BlueProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ERASEBKGND) {
        RECT client;
        GetClientRect(hwnd, &client);
        HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
        FillRect(reinterpret_cast<HDC>(wParam), &client, blue);
        DeleteObject(blue);
        return 1;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The share of the client area's pixels on screen that are the window's blue.
double BlueShare(const RootImage& screen, HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    size_t blue = 0, all = 0;
    for (LONG y = client.top; y < client.bottom && y < screen.height; ++y)
        for (LONG x = client.left; x < client.right && x < screen.width; ++x, ++all)
            blue += screen.pixels[size_t(y) * size_t(screen.width) + size_t(x)] == 0x0000FF;
    return all ? double(blue) / double(all) : 0;
}
} // namespace

TEST(GtkFlicker, AGrowingWindowNeverShowsUnpaintedPixels)
{
    if (gdk_display_get_default())
        GTEST_SKIP() << "GTK is open already: each case runs in a process of its own";
    CBareDesktop desktop(1200, 900);
    ASSERT_EQ(desktop.Error(), "");
    HWND window = CreateTestWindow(u"QrvnFlickerTest", BlueProc, WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{50, 50, 350, 250});
    ASSERT_TRUE(window);
    ASSERT_TRUE(PumpUntil([&] { return IsShownOnScreen(desktop.Backend(), window) && desktop.Backend().IsUpToDate(window); }));
    GtkWidget* widget = desktop.Backend().WidgetOf(window);
    for (int step = 1; step <= 6; ++step) {
        const int width = 300 + 80 * step, height = 200 + 60 * step;
        const long drawsBefore = desktop.Backend().Draws(window);
        SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // GTK alone, until it has drawn the window at its new size.
        while (!(desktop.Backend().Draws(window) > drawsBefore && gtk_widget_get_allocated_width(widget) == width &&
                 gtk_widget_get_allocated_height(widget) == height))
            gtk_main_iteration_do(TRUE);
        gdk_display_sync(gdk_display_get_default());
        EXPECT_EQ(BlueShare(desktop.X().Screenshot(), window), 1.0) << "step " << step;
    }
    DispatchAll();
    DestroyWindow(window);
}
