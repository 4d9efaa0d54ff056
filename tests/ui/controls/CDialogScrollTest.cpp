/*
 * Drives a real dialog, made shorter than its content, through wheel, scroll bar and focus
 * messages and checks that the scroll position, the drawn bar and the child windows move together.
 * The fixture turns on a custom colour theme before it creates the dialog, because the first test
 * expects the drawn bar's state on the window. Positions are checked twice, in Content() and by
 * where a field really lies in the client area. The last test also renders the dialog to a picture
 * file.
 */
#include "controls/CommonControls.h"
#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "framework/ControlMessages.h"
#include "platform/window/WindowMessages.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/controls/CDialogScroll.h"
#include "ui/controls/resources/ScrollDialogIds.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/CustomScrollBar.h"

#include <gtest/gtest.h>

#include <filesystem>

using testsupport::TempHome;

namespace {
class ScrollDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetScreenDpi(96, 96);
        INITCOMMONCONTROLSEX init{sizeof(init), ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&init);
        WriteProfileInt(u"Colors", u"B", 0x00C1474E); // a custom theme: drawn bars wanted
        m_manager.OnUpdateSystemColors();
        ASSERT_TRUE(m_dialog.Create(IDD_SCROLL_FORM, nullptr));
        RECT r;
        GetWindowRect(m_dialog.m_hWnd, &r);
        // The height as created is the full content height, so it must be read before the window
        // is cut to 240 below.
        m_contentHeight = r.bottom - r.top;
        MoveWindow(m_dialog.m_hWnd, 40, 40, r.right - r.left, 240, TRUE);
    }
    void TearDown() override { m_dialog.DestroyWindow(); }
    // The field's top in client coordinates. It falls as the view scrolls down and is negative
    // once the field starts above the view.
    int Top(int id) const
    {
        RECT r;
        GetWindowRect(GetDlgItem(m_dialog.m_hWnd, id), &r);
        POINT p{r.left, r.top};
        ScreenToClient(m_dialog.m_hWnd, &p);
        return p.y;
    }
    // Declared first, so it is built before the manager and the dialog and destroyed after them.
    TempHome m_home;
    CVLMFCVisualManagerFlat m_manager;
    CDialogScroll m_dialog{IDD_SCROLL_FORM, nullptr};
    int m_contentHeight = 0;
};
} // namespace

TEST_F(ScrollDialogTest, TheWheelMovesOneLineAndTheFieldsMoveWithIt)
{
    ASSERT_NE(CustomScrollBar_GetState(m_dialog.m_hWnd), nullptr);
    EXPECT_EQ(m_dialog.Content().ContentHeight(), m_contentHeight);
    const int before = Top(IDC_SCROLL_FIRST);
    // Three notches in one message still scroll one line of 16 pixels: the size of the delta does
    // not count, only its sign.
    SendMessageW(m_dialog.m_hWnd, WM_MOUSEWHEEL, MAKELONG(0, WORD(short(-3 * 120))), 0);
    EXPECT_EQ(m_dialog.Content().Position(), 16);
    EXPECT_EQ(Top(IDC_SCROLL_FIRST), before - 16);
    SCROLLINFO si{};
    CustomScrollBar_GetInfo(m_dialog.m_hWnd, SB_VERT, &si, SIF_POS);
    EXPECT_EQ(si.nPos, 16);
    SendMessageW(m_dialog.m_hWnd, WM_MOUSEWHEEL, MAKELONG(0, 120), 0);
    // The first message up already returns from 16 to 0. This one shows that the position stops
    // there.
    SendMessageW(m_dialog.m_hWnd, WM_MOUSEWHEEL, MAKELONG(0, 120), 0);
    EXPECT_EQ(m_dialog.Content().Position(), 0);
    EXPECT_EQ(Top(IDC_SCROLL_FIRST), before);
}

TEST_F(ScrollDialogTest, AFocusedFieldBelowTheViewIsScrolledIn)
{
    RECT client;
    GetClientRect(m_dialog.m_hWnd, &client);
    // Sends the notification a field gives on focus, without moving the real focus.
    auto focus = [&](int id) {
        SendMessageW(m_dialog.m_hWnd, WM_COMMAND, MAKELONG(id, EN_SETFOCUS), LPARAM(GetDlgItem(m_dialog.m_hWnd, id)));
    };
    // The room field hangs a little below the view: only its bottom is brought in, 3 pixels clear.
    const int room = IDC_SCROLL_FIRST + 5;
    RECT r;
    GetWindowRect(GetDlgItem(m_dialog.m_hWnd, room), &r);
    const int height = r.bottom - r.top;
    // How far the field's bottom lies below the view. With 50, the thumb message scrolls by 30 and
    // leaves 20 hidden; the focus then has to scroll 23 more to leave 3 pixels clear.
    const int overflow = Top(room) + height - client.bottom;
    // Keeps overflow - 20 positive, since it is sent as an unsigned 16-bit position.
    ASSERT_GT(overflow, 20);
    // Scrolled until 20 pixels of it are hidden.
    SendMessageW(m_dialog.m_hWnd, WM_VSCROLL, MAKELONG(SB_THUMBPOSITION, WORD(overflow - 20)), 0);
    ASSERT_EQ(Top(room) + height - client.bottom, 20);
    focus(room);
    EXPECT_EQ(Top(room) + height, client.bottom - 3);
    // The notes far below: as far as the content goes.
    focus(IDC_SCROLL_NOTES);
    EXPECT_EQ(m_dialog.Content().Position(), m_dialog.Content().Maximum());
    // A field already in view does not move the view.
    const int position = m_dialog.Content().Position();
    focus(IDC_SCROLL_CHECK);
    EXPECT_EQ(m_dialog.Content().Position(), position);
}

TEST_F(ScrollDialogTest, HalfWayPicture)
{
    // Shown, the dialog focuses its first field (in view at the top); then the person drags half way.
    ShowWindow(m_dialog.m_hWnd, SW_SHOW);
    // Read after ShowWindow, as the focus given on showing may itself scroll.
    const int top = Top(IDC_SCROLL_FIRST);
    SendMessageW(m_dialog.m_hWnd, WM_VSCROLL, MAKELONG(SB_THUMBPOSITION, WORD(m_dialog.Content().Maximum() / 2)), 0);
    EXPECT_EQ(m_dialog.Content().Position(), m_dialog.Content().Maximum() / 2);
    EXPECT_EQ(Top(IDC_SCROLL_FIRST), top - m_dialog.Content().Maximum() / 2);
    const std::string path = testsupport::LookPath("controls/scrolling-dialog-half-way.png");
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Only the success of rendering is checked; the picture is not compared with another.
    EXPECT_TRUE(testsupport::RenderWindowToPng(m_dialog.m_hWnd, path));
}
