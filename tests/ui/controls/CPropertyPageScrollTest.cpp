// The scrolling page of the options dialog: it takes the place of the dialog's frame control, is
// framed, scrolls by its standard bar and the wheel, and brings a focused field into view.
#include "controls/CommonControls.h"
#include "core/windowing/WindowHelpers.h"
#include "platform/window/ScrollBars.h"
#include "platform/window/WindowMessages.h"
#include "ui/controls/CPropertyPageScroll.h"
#include "ui/controls/CPropertySheetBase.h"
#include "ui/controls/CSheetBaseDlg.h"
#include "ui/controls/resources/ScrollDialogIds.h"

#include <gtest/gtest.h>

namespace {
// Hosts one scrolling page in the options dialog. The page has to be in the sheet before the
// dialog is created, because creating the dialog is what creates the page's window. m_dialog
// points to m_sheet and is declared after it, so it is destroyed first.
class PropertyPageScrollTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetScreenDpi(96, 96);
        INITCOMMONCONTROLSEX init{sizeof(init), ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
        InitCommonControlsEx(&init);
        m_sheet.AddPage(&m_page);
        ASSERT_TRUE(m_dialog.Create(IDD_OPTIONS_HOST, nullptr));
        ASSERT_NE(m_page.m_hWnd, nullptr);
    }
    void TearDown() override { m_dialog.DestroyWindow(); }
    // The field's top in the page's client coordinates, negative once it is scrolled above the
    // view.
    int Top(int id) const
    {
        RECT r;
        GetWindowRect(GetDlgItem(m_page.m_hWnd, id), &r);
        POINT p{r.left, r.top};
        ScreenToClient(m_page.m_hWnd, &p);
        return p.y;
    }
    CPropertyPageScroll m_page{IDD_SCROLL_PAGE};
    CPropertySheetBase m_sheet;
    CSheetBaseDlg m_dialog{IDD_OPTIONS_HOST, &m_sheet};
};
} // namespace

TEST_F(PropertyPageScrollTest, TakesTheFramesPlaceWithABorderAndABarOverTheContent)
{
    RECT page, frame;
    GetWindowRect(m_page.m_hWnd, &page);
    GetWindowRect(GetDlgItem(m_dialog.m_hWnd, kOptionsPageFrameId), &frame);
    // Both rectangles are in screen coordinates, so they compare directly though the windows
    // differ.
    EXPECT_TRUE(EqualRect(&page, &frame));
    EXPECT_TRUE(GetWindowLongPtrW(m_page.m_hWnd, GWL_STYLE) & WS_BORDER);
    RECT client;
    GetClientRect(m_page.m_hWnd, &client);
    EXPECT_EQ(m_page.Content().VisibleHeight(), client.bottom);
    // The scrolling tests depend on this: with content no taller than the view there would be
    // nothing to scroll.
    EXPECT_GT(m_page.Content().ContentHeight(), client.bottom);
    SCROLLINFO si{sizeof(si), SIF_ALL};
    ASSERT_TRUE(GetScrollInfo(m_page.m_hWnd, SB_VERT, &si));
    // The bar's range is the content height itself, not the last scroll position; nPage accounts
    // for the visible part.
    EXPECT_EQ(si.nMax, m_page.Content().ContentHeight());
    EXPECT_EQ(int(si.nPage), client.bottom);
    EXPECT_EQ(si.nPos, 0);
}

TEST_F(PropertyPageScrollTest, TheWheelMovesOneLinePerMessageWithinTheRange)
{
    const int first = Top(1401);
    // Five notches in one message move one line of 16 pixels, as a single notch does.
    SendMessageW(m_page.m_hWnd, WM_MOUSEWHEEL, MAKELONG(0, WORD(short(-5 * 120))), 0);
    EXPECT_EQ(m_page.Content().Position(), 16);
    EXPECT_EQ(Top(1401), first - 16);
    EXPECT_EQ(GetScrollPos(m_page.m_hWnd, SB_VERT), 16);
    SendMessageW(m_page.m_hWnd, WM_MOUSEWHEEL, MAKELONG(0, 120), 0);
    SendMessageW(m_page.m_hWnd, WM_MOUSEWHEEL, MAKELONG(0, 120), 0);
    EXPECT_EQ(m_page.Content().Position(), 0);
    EXPECT_EQ(Top(1401), first);
    // At 16 pixels a message this asks for 1600 pixels, and the position has to stop at Maximum().
    for (int i = 0; i < 100; ++i)
        SendMessageW(m_page.m_hWnd, WM_MOUSEWHEEL, MAKELONG(0, WORD(short(-120))), 0);
    EXPECT_EQ(m_page.Content().Position(), m_page.Content().Maximum());
    SendMessageW(m_page.m_hWnd, WM_VSCROLL, MAKELONG(SB_PAGEUP, 0), 0);
    // A page is the visible height. With a maximum of 150 and a view of 200 the result is 0, not
    // -50.
    EXPECT_EQ(m_page.Content().Position(), std::max(0, m_page.Content().Maximum() - m_page.Content().VisibleHeight()));
}

TEST_F(PropertyPageScrollTest, AFocusedFieldBelowTheViewIsScrolledIn)
{
    // A real focus change, so the field's own notification has to reach the page.
    SetFocus(GetDlgItem(m_page.m_hWnd, 1408));
    RECT r, client;
    GetWindowRect(GetDlgItem(m_page.m_hWnd, 1408), &r);
    // Two points convert both corners of the rectangle from screen to page coordinates.
    MapWindowPoints(nullptr, m_page.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    GetClientRect(m_page.m_hWnd, &client);
    EXPECT_GT(m_page.Content().Position(), 0);
    EXPECT_GE(r.top, 0);
    EXPECT_LE(r.bottom, client.bottom);
    // The button reports its focus too.
    SetFocus(GetDlgItem(m_page.m_hWnd, 1401));
    // Field 1408 had scrolled the page down, so this shows that it scrolls back up as well.
    EXPECT_EQ(Top(1401) >= 0, true);
}
