// The text field with a button: its width by DPI, shown from the first focus and hidden by the host,
// the click that counts only when released over the button, and right clicks swallowed on it.
#include "ui/controls/ThemedControlsFixture.h"

#include "controls/ControlStyles.h"
#include "platform/window/InputRouting.h"
#include "platform/window/RichEditTypes.h"
#include "platform/window/WindowFrame.h"
#include "ui/richedit/CRichEditWithButtonCtrl.h"

using namespace themedtest;

namespace {
// The id under which the frame counts the commands this field sends.
constexpr UINT kFieldId = 321;

// Packs client coordinates as mouse messages carry them, x in the low word and y in the high word.
LPARAM At(int x, int y)
{
    return MAKELPARAM(x, y);
}
} // namespace

TEST(RichEditButtonWidth, GrowsWithTheScreensDotsPerInch)
{
    // The width grows more slowly than the resolution: twice 96 dpi gives 40 and not 48, and 288
    // gives 60 and not 72.
    const struct {
        int dpi, width;
    } cases[] = {{96, 24}, {120, 28}, {144, 32}, {192, 40}, {288, 60}};
    for (const auto& c : cases)
        EXPECT_EQ(CRichEditWithButtonCtrl::ButtonWidthForDpi(c.dpi), c.width) << c.dpi;
}

TEST_F(ThemedControlsTest, TheButtonComesWithTheFirstFocusAndGoesWhenTheHostHidesIt)
{
    CRichEditWithButtonCtrl field;
    ASSERT_TRUE(field.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{10, 10, 210, 40}, &m_frame, kFieldId));
    // Measured before the first focus, while the client area still has its full width.
    RECT before;
    field.GetClientRect(&before);
    EXPECT_FALSE(field.IsButtonShown()) << "never focused";
    field.SetFocus();
    ASSERT_TRUE(field.IsButtonShown());
    RECT with;
    field.GetClientRect(&with);
    // The button takes its room from the right of the client area, so text cannot run beneath it.
    EXPECT_EQ(before.right - with.right, CRichEditWithButtonCtrl::GetButtonWidth());
    EXPECT_EQ(field.GetButtonRect().right - field.GetButtonRect().left, CRichEditWithButtonCtrl::GetButtonWidth());
    field.ShowButton(FALSE);
    RECT after;
    field.GetClientRect(&after);
    EXPECT_EQ(after.right, before.right);
    // While hidden the button has an empty rectangle, so no point can hit it.
    EXPECT_TRUE(IsRectEmpty(&field.GetButtonRect()));
}

TEST_F(ThemedControlsTest, AButtonClickCountsOnlyWhenReleasedOverTheButton)
{
    CRichEditWithButtonCtrl field;
    ASSERT_TRUE(field.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{10, 10, 210, 40}, &m_frame, kFieldId));
    field.SetWindowText(u"anna@example.org");
    field.SetFocus();
    // A copy in client coordinates; its centre is the target of the presses below.
    const RECT b = field.GetButtonRect();
    const int x = (b.left + b.right) / 2, y = (b.top + b.bottom) / 2;
    // Press, leave, release elsewhere: nothing.
    field.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
    // 20 pixels from the left is over the text, well away from the button at the right edge.
    field.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(20, y));
    field.SendMessage(WM_LBUTTONUP, 0, At(20, y));
    EXPECT_EQ(m_frame.Count(kFieldId, 0), 0);
    // Press, leave, come back, release: one command.
    field.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
    field.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(20, y));
    // Coming back over the button makes the press count again, as only the place of the release
    // decides.
    field.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(x, y));
    field.SendMessage(WM_LBUTTONUP, 0, At(x, y));
    EXPECT_EQ(m_frame.Count(kFieldId, 0), 1);
    EXPECT_NE(GetCapture(), field.m_hWnd) << "the capture is given back";
    // A cancelled press sends nothing.
    field.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
    // WM_CANCELMODE drops the press, so even a release over the button sends nothing and the count
    // stays at 1 from before.
    field.SendMessage(WM_CANCELMODE);
    field.SendMessage(WM_LBUTTONUP, 0, At(x, y));
    EXPECT_EQ(m_frame.Count(kFieldId, 0), 1);
    // A right click on the button never reaches the text: the selection stays.
    field.SendMessage(EM_SETSEL, 2, 5);
    field.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, At(x, y));
    field.SendMessage(WM_RBUTTONUP, 0, At(x, y));
    DWORD start = 0, end = 0;
    field.SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 2u);
    EXPECT_EQ(end, 5u);
}

TEST_F(ThemedControlsTest, TheButtonAreaAnswersAsCaptionOrAsBorderForAHotFrame)
{
    CRichEditWithButtonCtrl field;
    ASSERT_TRUE(field.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{10, 10, 210, 40}, &m_frame, kFieldId));
    field.SetFocus();
    RECT b = field.GetButtonRect();
    // WM_NCHITTEST carries screen coordinates, so the rectangle's two corners are converted first.
    MapWindowPoints(field.m_hWnd, nullptr, reinterpret_cast<POINT*>(&b), 2);
    RECT window, client;
    field.GetWindowRect(&window);
    field.GetClientRect(&client);
    POINT origin{0, 0};
    MapWindowPoints(field.m_hWnd, nullptr, &origin, 1);
    // The height of the frame above the client area; the tested point is moved up by it.
    const int top = origin.y - window.top;
    const LPARAM over = MAKELPARAM((b.left + b.right) / 2, (b.top + b.bottom) / 2 - top);
    const LRESULT plain = field.SendMessage(WM_NCHITTEST, 0, over);
    EXPECT_EQ(plain, LRESULT(HTCAPTION)) << "keeps the edit cursor off the button";
    field.ModifyFlags(0, CRichEdit20Ctrl::kHotBorder);
    field.SetHostValue(Colors());
    // With the hot border flag and a host value set, the answer is the border even for a point far
    // off the field.
    EXPECT_EQ(field.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(5000, 5000)), LRESULT(HTBORDER));
}
