// The colour bar: chosen by keyboard (arrows, Enter, Escape) and by mouse, and the choice reaches the
// window that opened it.
#include "featurepack/CMFCColorBar.h"

#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr UINT kCommand = 41001; // any command id: the bar reports what it was given

// The window that opens the bar: it records the commands it gets.
class COwner : public CWnd {
public:
    std::vector<UINT> commands;
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        // The low word of wParam is the command id; the high word may carry a notification code
        // and is dropped.
        commands.push_back(LOWORD(wParam));
        return TRUE;
    }
};

// Handles queued messages until none is left, so that anything the bar has posted takes effect
// before a test looks at the result.
void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

std::vector<COLORREF> Palette()
{
    std::vector<COLORREF> colors;
    // The 16 colours all differ, so the colour found after a pick tells which cell was hit.
    for (int i = 0; i < 16; ++i)
        colors.push_back(RGB(i * 16, 255 - i * 16, 128));
    return colors;
}

class ColorBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_owner.CreateEx(0, nullptr, u"owner", WS_POPUP | WS_VISIBLE, CRect(100, 100, 500, 400), nullptr, 0));
        m_owner.SetFocus();
    }
    void TearDown() override
    {
        // The chooser is static and would outlast the test that set it.
        CMFCColorBar::SetColorChooser(nullptr);
        m_owner.DestroyWindow();
    }
    // Sends the key straight to the given window, whichever window has the focus.
    void Key(HWND window, WORD key)
    {
        ::SendMessageW(window, WM_KEYDOWN, key, 0);
        Pump();
    }
    COwner m_owner;
};

COLORREF g_otherColor = RGB(1, 2, 3);
// Stands in for the colour dialog: it answers at once with g_otherColor, and the result 1 makes
// the bar take that colour.
int FakeChooser(COLORREF& color, HWND)
{
    color = g_otherColor;
    return 1;
}

} // namespace

TEST_F(ColorBarTest, ArrowsMoveEnterPicksAndThePickReachesTheOwner)
{
    const std::vector<COLORREF> colors = Palette();
    // With 8 columns the indexes are 0 for Automatic, 1 to 16 for two rows of colours and 17 for
    // Other. colors[2] is therefore index 3.
    CMFCColorBar bar(colors, colors[2], u"Automatic", u"Other...", RGB(0, 0, 0), kCommand, 8);
    ASSERT_TRUE(bar.ShowPopup(&m_owner, CRect(120, 120, 200, 140)));
    // The handle is kept apart so that it can still be tested after the pop-up has closed.
    HWND popup = bar.m_hWnd;
    EXPECT_EQ(::GetFocus(), popup);
    EXPECT_EQ(bar.GetHotIndex(), 3) << "the keyboard starts on the selected colour (after Automatic)";
    Key(popup, VK_RIGHT);
    EXPECT_EQ(bar.GetHotIndex(), 4);
    Key(popup, VK_DOWN);
    EXPECT_EQ(bar.GetHotIndex(), 12) << "one row down";
    Key(popup, VK_DOWN);
    EXPECT_EQ(bar.GetHotIndex(), 17) << "below the last row: Other...";
    // Three steps up from Other pass the second row and the first row and end on Automatic.
    Key(popup, VK_UP);
    Key(popup, VK_UP);
    Key(popup, VK_UP);
    EXPECT_EQ(bar.GetHotIndex(), 0) << "above the first row: Automatic";
    Key(popup, VK_DOWN);
    Key(popup, VK_LEFT);
    EXPECT_EQ(bar.GetHotIndex(), 0);
    // Two steps right from Automatic lead to index 2, which is colors[1].
    Key(popup, VK_RIGHT);
    Key(popup, VK_RIGHT);
    Key(popup, VK_RETURN);
    EXPECT_FALSE(::IsWindow(popup)) << "a pick closes the pop-up";
    EXPECT_EQ(m_owner.commands, std::vector<UINT>{kCommand});
    EXPECT_EQ(bar.GetColor(), colors[1]);
}

TEST_F(ColorBarTest, EscapeCancelsWithoutTellingTheOwner)
{
    const std::vector<COLORREF> colors = Palette();
    // Without the two extra buttons the indexes match the palette: the hot cell moves from 0 to 1
    // before Escape.
    CMFCColorBar bar(colors, colors[0], nullptr, nullptr, 0, kCommand);
    ASSERT_TRUE(bar.ShowPopup(&m_owner, CRect(120, 120, 200, 140)));
    HWND popup = bar.m_hWnd;
    Key(popup, VK_RIGHT);
    Key(popup, VK_ESCAPE);
    EXPECT_FALSE(::IsWindow(popup));
    EXPECT_TRUE(m_owner.commands.empty());
    EXPECT_EQ(bar.GetColor(), colors[0]) << "the colour stays";
}

TEST_F(ColorBarTest, AClickPicksACellAndOtherColoursAskTheChooser)
{
    const std::vector<COLORREF> colors = Palette();
    // No palette entry equals the starting colour, so no cell is selected at first.
    CMFCColorBar bar(colors, 0xFFFFFFFF, u"Automatic", u"Other...", RGB(9, 9, 9), kCommand, 4);
    const SIZE size = bar.CalcSize();
    ASSERT_TRUE(bar.CreateBar(&m_owner, CRect(10, 10, 10 + size.cx, 10 + size.cy), 7));
    // Clicks the middle of a button. The rectangle is in client coordinates, but pointer events
    // take screen positions.
    auto click = [&](int index) {
        const RECT r = bar.GetButtonRect(index);
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ::ClientToScreen(bar.m_hWnd, &p);
        RouteInputEvent(PointerEvent{PointerEvent::Move, 0, p, 0, 0});
        RouteInputEvent(PointerEvent{PointerEvent::Press, 0, p, 0, 0});
        RouteInputEvent(PointerEvent{PointerEvent::Release, 0, p, 0, 0});
        Pump();
    };
    click(6); // the sixth colour: row 2, column 2
    EXPECT_EQ(bar.GetColor(), colors[5]);
    click(0);
    EXPECT_EQ(bar.GetColor(), RGB(9, 9, 9)) << "automatic";
    CMFCColorBar::SetColorChooser(FakeChooser);
    // Other is the last of 18 buttons: Automatic, 16 colours and itself.
    click(bar.GetButtonCount() - 1);
    EXPECT_EQ(bar.GetColor(), g_otherColor);
    EXPECT_EQ(m_owner.commands, (std::vector<UINT>{kCommand, kCommand, kCommand}));
    EXPECT_TRUE(::IsWindow(bar.m_hWnd)) << "a bar of its own stays";
}
