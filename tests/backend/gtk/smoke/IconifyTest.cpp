// The window manager iconifies a top-level window and gives it back, on a private X server: the window
// hears SC_MINIMIZE, then SC_RESTORE, as from its own caption, and the core's minimized state follows;
// a minimize the program made itself sends nothing.
#include "backend/gtk/smoke/BareDesktop.h"

#include <gtest/gtest.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <vector>

using namespace gtksmoke;

namespace {
std::vector<WPARAM> g_commands;

LRESULT SysCommandRecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SYSCOMMAND)
        g_commands.push_back(wParam & 0xFFF0);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// What a window manager does to iconify a window and to give it back (no window manager runs here;
// GDK takes the unmap of a window it did not hide as an iconify).
void UnmapAsWindowManager(GtkWidget* widget, bool unmap)
{
    GdkWindow* window = gtk_widget_get_window(widget);
    Display* x = GDK_WINDOW_XDISPLAY(window);
    if (unmap)
        XUnmapWindow(x, GDK_WINDOW_XID(window));
    else
        XMapWindow(x, GDK_WINDOW_XID(window));
    XFlush(x);
}
} // namespace

TEST(GtkIconify, TheWindowManagersIconifyReachesTheWindowAsMinimize)
{
    if (gdk_display_get_default())
        GTEST_SKIP() << "GTK is open already: each case runs in a process of its own";
    CBareDesktop desktop(1000, 700);
    ASSERT_EQ(desktop.Error(), "");
    HWND window = CreateTestWindow(u"QrvnIconifyTest", SysCommandRecordingProc,
                                   WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 500, 400});
    ASSERT_TRUE(window);
    ASSERT_TRUE(PumpUntil([&] { return IsShownOnScreen(desktop.Backend(), window); }));
    GtkWidget* widget = desktop.Backend().WidgetOf(window);
    ASSERT_TRUE(widget);

    UnmapAsWindowManager(widget, true);
    ASSERT_TRUE(PumpUntil([&] { return !g_commands.empty(); }));
    EXPECT_EQ(g_commands, (std::vector<WPARAM>{SC_MINIMIZE}));
    EXPECT_TRUE(IsIconic(window));

    UnmapAsWindowManager(widget, false);
    ASSERT_TRUE(PumpUntil([&] { return g_commands.size() == 2; }));
    EXPECT_EQ(g_commands[1], SC_RESTORE);
    EXPECT_FALSE(IsIconic(window));

    // The program's own minimize is the core's already: the window manager's news of it sends nothing.
    g_commands.clear();
    ShowWindow(window, SW_MINIMIZE);
    UnmapAsWindowManager(widget, true);
    // Nothing is posted this time, so the loop looks again every few milliseconds.
    const auto iconified = [&] {
        return (gdk_window_get_state(gtk_widget_get_window(widget)) & GDK_WINDOW_STATE_ICONIFIED) != 0;
    };
    for (int i = 0; i < 3000 && !iconified(); ++i) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        DispatchAll();
    }
    ASSERT_TRUE(iconified());
    DispatchAll();
    EXPECT_TRUE(g_commands.empty());
    DestroyWindow(window);
}
