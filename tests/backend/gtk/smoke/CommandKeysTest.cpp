// Alt and a letter on a private X server, pressed as a person presses them: the window hears the
// letter as WM_SYSCHAR (what a dialog's mnemonics and a menu bar answer), once, and no WM_CHAR;
// the same letter alone still comes as text through the input method.
#include "backend/gtk/smoke/BareDesktop.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <vector>

using namespace gtksmoke;

namespace {
struct Heard {
    UINT message;
    WPARAM character;
    bool operator==(const Heard&) const = default;
};
std::vector<Heard> g_heard;

LRESULT CharacterRecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CHAR || message == WM_SYSCHAR)
        g_heard.push_back({message, wParam});
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
} // namespace

TEST(GtkCommandKeys, AltAndALetterComeAsTheSystemCharacter)
{
    if (gdk_display_get_default())
        GTEST_SKIP() << "GTK is open already: each case runs in a process of its own";
    setenv("GTK_IM_MODULE", "gtk-im-context-simple", 1); // GTK's own input method, whatever is installed
    CBareDesktop desktop(800, 600);
    ASSERT_EQ(desktop.Error(), "");
    HWND window = CreateTestWindow(u"QrvnCommandKeysTest", CharacterRecordingProc, WS_POPUP | WS_BORDER | WS_VISIBLE,
                                   RECT{100, 100, 400, 300});
    ASSERT_TRUE(window);
    ASSERT_TRUE(PumpUntil([&] { return IsShownOnScreen(desktop.Backend(), window); }));
    desktop.X().Click(250, 200);
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == window; }));

    desktop.X().PressKey('n', {0xFFE9}); // Alt_L
    ASSERT_TRUE(PumpUntil([&] { return !g_heard.empty(); })) << "Alt+N made no character";
    desktop.X().PressKey('x', {});
    ASSERT_TRUE(PumpUntil([&] { return g_heard.size() >= 2; }));
    DispatchAll();
    EXPECT_EQ(g_heard, (std::vector<Heard>{{WM_SYSCHAR, u'n'}, {WM_CHAR, u'x'}}));
    DestroyWindow(window);
}
