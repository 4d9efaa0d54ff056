// The colour and font dialogs as GTK's choosers on a private X server, answered by a second X client
// acting as the user: what the program shows first comes back when the user accepts it, nothing
// changes when the user cancels, the owner takes no input while a chooser is up, and its focus comes back.
// GTK opens with the program's empty theme and draws its first chooser in the desktop's.
#include "backend/gtk/smoke/BareDesktop.h"

#include "draw/FontDialog.h"
#include "platform/window/ColorDialog.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <string>
#include <thread>

using namespace gtksmoke;

namespace {
LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

struct OwnerWatch {
    HWND owner;
    bool disabledAtMap = false;
};

// Runs the dialog on this thread while a second client answers the window of the title; also tells
// whether the owner was disabled when the chooser came up (looked at as GTK maps a widget, since
// the chooser's own loop runs GTK only).
template <typename Show>
BOOL RunAnswered(CBareDesktop& desktop, HWND owner, const std::string& title, bool accept, bool& ownerDisabled, Show show)
{
    // The server is done with the chooser before (or the user might find the one that went).
    gdk_display_sync(gdk_display_get_default());
    // "_Select" accepts; Escape cancels.
    std::thread user([&] {
        if (accept)
            PressMnemonicWhenMapped(desktop.X().Display(), title, 's');
        else
            AnswerDialogWhenMapped(desktop.X().Display(), title, U"", false);
    });
    OwnerWatch watch{owner};
    const guint map = g_signal_lookup("map", GTK_TYPE_WIDGET);
    gulong hook = g_signal_add_emission_hook(
        map, 0,
        +[](GSignalInvocationHint*, guint, const GValue*, gpointer data) -> gboolean {
            auto* w = static_cast<OwnerWatch*>(data);
            w->disabledAtMap = w->disabledAtMap || !IsWindowEnabled(w->owner);
            return TRUE;
        },
        &watch, nullptr);
    BOOL result = show();
    g_signal_remove_emission_hook(map, hook);
    user.join();
    ownerDisabled = watch.disabledAtMap;
    return result;
}
// How a button of GTK's is padded in the theme GTK uses now (none in the empty start theme).
int ButtonPadding()
{
    GtkWidget* button = gtk_button_new_with_label("x");
    g_object_ref_sink(button);
    GtkBorder padding{};
    gtk_style_context_get_padding(gtk_widget_get_style_context(button), GTK_STATE_FLAG_NORMAL, &padding);
    g_object_unref(button);
    return padding.left;
}
} // namespace

TEST(GtkChoosers, TheColourChooserGivesBackTheChoiceAndCancelChangesNothing)
{
    if (gdk_display_get_default())
        GTEST_SKIP() << "GTK is open already: each case runs in a process of its own";
    CBareDesktop desktop(1000, 800);
    ASSERT_EQ(desktop.Error(), "");
    EXPECT_EQ(ButtonPadding(), 0); // the start theme
    EXPECT_EQ(std::getenv("GTK_THEME"), nullptr); // nothing started later inherits it
    HWND owner = CreateTestWindow(u"QrvnColourOwner", OwnerProc, WS_POPUP | WS_BORDER | WS_VISIBLE, RECT{50, 50, 350, 250});
    ASSERT_TRUE(PumpUntil([&] { return IsShownOnScreen(desktop.Backend(), owner); }));

    COLORREF custom[16];
    for (COLORREF& c : custom)
        c = RGB(255, 255, 255);
    custom[3] = RGB(1, 2, 3);
    CHOOSECOLORW request{};
    request.lStructSize = sizeof(request);
    request.hwndOwner = owner;
    request.rgbResult = RGB(0x33, 0x66, 0xCC);
    request.lpCustColors = custom;
    request.Flags = CC_RGBINIT;
    bool ownerDisabled = false;
    EXPECT_TRUE(RunAnswered(desktop, owner, "Color", true, ownerDisabled, [&] { return ChooseColorW(&request); }));
    EXPECT_EQ(request.rgbResult, RGB(0x33, 0x66, 0xCC));
    EXPECT_EQ(custom[3], RGB(1, 2, 3));
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_GT(ButtonPadding(), 0); // the desktop's theme drew the chooser

    request.rgbResult = RGB(0x10, 0x80, 0x20);
    EXPECT_FALSE(RunAnswered(desktop, owner, "Color", false, ownerDisabled, [&] { return ChooseColorW(&request); }));
    EXPECT_EQ(request.rgbResult, RGB(0x10, 0x80, 0x20));
    EXPECT_TRUE(IsWindowEnabled(owner));
    DestroyWindow(owner);
}

TEST(GtkChoosers, TheFontChooserGivesBackTheChoiceAndCancelChangesNothing)
{
    if (gdk_display_get_default())
        GTEST_SKIP() << "GTK is open already: each case runs in a process of its own";
    CBareDesktop desktop(1000, 800);
    ASSERT_EQ(desktop.Error(), "");
    HWND owner = CreateTestWindow(u"QrvnFontOwner", OwnerProc, WS_POPUP | WS_BORDER | WS_VISIBLE, RECT{50, 50, 350, 250});
    ASSERT_TRUE(PumpUntil([&] { return IsShownOnScreen(desktop.Backend(), owner); }));

    LOGFONTW font{};
    font.lfHeight = -16; // 12 points at 96 DPI
    font.lfWeight = FW_BOLD;
    std::u16string face = u"DejaVu Serif";
    std::copy(face.begin(), face.end(), font.lfFaceName);
    CHOOSEFONTW request{};
    request.lStructSize = sizeof(request);
    request.hwndOwner = owner;
    request.lpLogFont = &font;
    request.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
    bool ownerDisabled = false;
    EXPECT_TRUE(RunAnswered(desktop, owner, "Font", true, ownerDisabled, [&] { return ChooseFontW(&request); }));
    EXPECT_EQ(std::u16string(font.lfFaceName), u"DejaVu Serif");
    EXPECT_EQ(font.lfHeight, -16);
    EXPECT_EQ(request.iPointSize, 120);
    EXPECT_EQ(font.lfWeight, FW_BOLD);
    EXPECT_EQ(font.lfItalic, 0);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(owner));

    request.iPointSize = 0;
    font.lfHeight = -20;
    // The owner's field that had the keyboard has it again once the chooser went: disabling the owner
    // took the focus away, and a person's next keys went nowhere.
    HWND field = CreateWindowExW(0, u"QrvnFontOwner", u"", WS_CHILD | WS_VISIBLE, 10, 10, 100, 20, owner, nullptr, nullptr, nullptr);
    ASSERT_TRUE(field);
    SetFocus(field);
    ASSERT_EQ(GetFocus(), field);
    EXPECT_FALSE(RunAnswered(desktop, owner, "Font", false, ownerDisabled, [&] { return ChooseFontW(&request); }));
    EXPECT_EQ(font.lfHeight, -20);
    EXPECT_EQ(request.iPointSize, 0);
    EXPECT_EQ(GetFocus(), field);
    DestroyWindow(owner);
}

// A theme the user names is GTK's from the start and stays named for what the program starts.
TEST(GtkChoosers, AThemeTheUserNamesIsUsedFromTheStart)
{
    if (gdk_display_get_default())
        GTEST_SKIP() << "GTK is open already: each case runs in a process of its own";
    ::setenv("GTK_THEME", "Adwaita", 1);
    CBareDesktop desktop(400, 300);
    ASSERT_EQ(desktop.Error(), "");
    EXPECT_GT(ButtonPadding(), 0);
    ASSERT_NE(std::getenv("GTK_THEME"), nullptr);
    EXPECT_STREQ(std::getenv("GTK_THEME"), "Adwaita");
    ::unsetenv("GTK_THEME");
}
