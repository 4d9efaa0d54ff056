// The About box without a display, as the tray's About command makes it while the program has no main
// window: modeless, its version line and texts, the larger and bold fonts, the exact version on a double
// click of the icon, the update check refused while the web library did not start, and its end.
#include "app/AppImageResources.h"
#include "app/AppResourceIds.h"
#include "app/CAboutDialog.h"
#include "controls/ControlStyles.h"
#include "platform/window/MessageBoxPresenter.h"

#include <gtest/gtest.h>

namespace {

CString TextOf(HWND dialog, unsigned id)
{
    char16_t text[1024] = {};
    GetWindowTextW(GetDlgItem(dialog, int(id)), text, 1024);
    return CString(text);
}

LOGFONTW FontOf(HWND dialog, unsigned id)
{
    LOGFONTW font{};
    GetObjectW(HFONT(SendMessageW(GetDlgItem(dialog, int(id)), WM_GETFONT, 0, 0)), sizeof font, &font);
    return font;
}

} // namespace

TEST(AboutDialog, WithoutAMainWindowTheBoxIsModelessAndShowsTheVersionAndTheNotice)
{
    RegisterAppImageResources();
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    ShowAboutBox(nullptr);
    const HWND box = FindWindowW(nullptr, u"About Quorvane");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(IsWindowVisible(box));

    EXPECT_EQ(TextOf(box, IDC_ABOUT_NAME), CString(u"Quorvane\u2122"));
    EXPECT_EQ(TextOf(box, IDC_ABOUT_VERSION), CString(u"Version 4.1"));
    EXPECT_GT(TextOf(box, IDC_ABOUT_LEGAL).Find(u"protected by copyright law"), 0)
        << CStringA(TextOf(box, IDC_ABOUT_LEGAL)).GetString();
    const LOGFONTW copyright = FontOf(box, IDC_ABOUT_COPYRIGHT);
    const LOGFONTW version = FontOf(box, IDC_ABOUT_VERSION);
    const LOGFONTW name = FontOf(box, IDC_ABOUT_NAME);
    EXPECT_GT(std::abs(version.lfHeight), std::abs(copyright.lfHeight));
    EXPECT_EQ(version.lfWeight, copyright.lfWeight);
    EXPECT_EQ(name.lfHeight, version.lfHeight);
    EXPECT_EQ(name.lfWeight, FW_BOLD);
    EXPECT_NE(SendMessageW(GetDlgItem(box, IDC_ABOUT_ICON), STM_GETICON, 0, 0), 0);
    RECT client{}, line{};
    GetClientRect(box, &client);
    GetWindowRect(GetDlgItem(box, IDC_ABOUT_BOTTOM_LINE), &line);
    EXPECT_EQ(line.right - line.left, client.right);

    // A double click on the icon shows the program file's exact version.
    SendMessageW(box, WM_COMMAND, MAKEWPARAM(IDC_ABOUT_ICON, STN_DBLCLK), LPARAM(GetDlgItem(box, IDC_ABOUT_ICON)));
    EXPECT_EQ(TextOf(box, IDC_ABOUT_VERSION).Find(u"Version 4.1  File version "), 0) << CStringA(TextOf(box, IDC_ABOUT_VERSION)).GetString();

    // Without a started web library there is no update check, and the user is told.
    SendMessageW(box, WM_COMMAND, MAKEWPARAM(IDC_ABOUT_CHECK_UPDATES, BN_CLICKED), 0);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, CString(u"Unable to check for updates."));

    SendMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_FALSE(IsWindow(box));
}
