// The desktop's changes to the screen and its look under a private X server: the font DPI set through
// GTK's settings (as a settings daemon sets it) gives WM_SETTINGCHANGE with the new DPI already in
// effect, the theme gives WM_THEMECHANGED and WM_SYSCOLORCHANGE, a change of the monitors gives
// WM_DISPLAYCHANGE with the screen's size; a setting repeated unchanged gives nothing.
#include "backend/gtk/smoke/BareDesktop.h"

#include "backend/gtk/CGtkBackend.h"
#include "framework/ControlMessages.h"
#include "platform/window/SystemEvents.h"
#include "platform/window/SystemMetrics.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <vector>

using namespace gtksmoke;

namespace {
std::vector<MSG> g_heard;

LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETTINGCHANGE || message == WM_THEMECHANGED || message == WM_SYSCOLORCHANGE ||
        message == WM_DISPLAYCHANGE)
        g_heard.push_back(MSG{hwnd, message, wParam, lParam, 0, POINT{0, 0}});
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
} // namespace

TEST(GtkScreenChanges, FontDpiThemeAndMonitorsReachTheWindows)
{
    if (gdk_display_get_default())
        GTEST_SKIP() << "GTK is open already: each case runs in a process of its own";
    CBareDesktop desktop(1280, 800);
    ASSERT_EQ(desktop.Error(), "");
    CGtkBackend* backend = &desktop.Backend();
    ASSERT_EQ(backend->Dpi(), 96);
    HWND frame = CreateTestWindow(u"QrvnScreenChangesTest", RecordingProc, WS_OVERLAPPEDWINDOW, RECT{0, 0, 200, 100});
    ASSERT_TRUE(frame);

    GtkSettings* settings = gtk_settings_get_default();
    g_object_set(settings, "gtk-xft-dpi", 144 * 1024, nullptr);
    ASSERT_EQ(g_heard.size(), 1u);
    EXPECT_EQ(g_heard[0].message, WM_SETTINGCHANGE);
    EXPECT_EQ(g_heard[0].wParam, SPI_SETNONCLIENTMETRICS);
    EXPECT_EQ(backend->Dpi(), 144);
    EXPECT_EQ(GetDpiForSystem(), 144u);

    g_object_set(settings, "gtk-xft-dpi", 144 * 1024, nullptr); // the same again: nothing new
    g_object_set(settings, "gtk-theme-name", "HighContrast", nullptr);
    ASSERT_EQ(g_heard.size(), 3u);
    EXPECT_EQ(g_heard[1].message, WM_THEMECHANGED);
    EXPECT_EQ(g_heard[2].message, WM_SYSCOLORCHANGE);

    g_signal_emit_by_name(gdk_screen_get_default(), "monitors-changed");
    ASSERT_EQ(g_heard.size(), 4u);
    EXPECT_EQ(g_heard[3].message, WM_DISPLAYCHANGE);
    EXPECT_EQ(g_heard[3].wParam, 32u);
    EXPECT_EQ(g_heard[3].lParam, MAKELPARAM(1280, 800));
    DestroyWindow(frame);
}
