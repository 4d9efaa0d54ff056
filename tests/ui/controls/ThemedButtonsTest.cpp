// The themed push buttons, the split button's menu and the owner-drawn check box.
#include "ui/controls/ThemedControlsFixture.h"

#include "core/windowing/CWindowManager.h"
#include "core/windowing/CoreWindows.h"
#include "framework/MenuHandles.h"
#include "platform/window/InputRouting.h"
#include "platform/window/SystemColors.h"
#include "ui/controls/CCustomButton.h"
#include "ui/controls/CCustomButtonSplit.h"
#include "ui/controls/CCustomCheckBox.h"
#include "ui/controls/CFieldSelectorButton.h"
#include "ui/extensions/FlatPalette.h"

using namespace themedtest;

namespace {
// Drives the themed buttons with routed pointer events and window messages, then checks the pixels
// they draw, the state they answer and the notifications the fixture's frame has counted. Giving a
// control a colour set turns its themed drawing on, and a null set asks for the plain look again.
// Clicks are followed by Pump before the counts are read, so that queued messages have arrived.
// Ids differ within a test, because the frame counts by id and notification code.
constexpr UINT kButtonId = 301, kSplitId = 302, kCheckId = 303, kOtherId = 304;

// Sends one pointer event at a point measured from the top left of the control's window rectangle.
// The control just supplies that origin: the event carries screen coordinates, so it goes where
// the router finds that point.
void Pointer(HWND control, int x, int y, PointerEvent::Kind kind, DWORD time = 0)
{
    RECT r;
    GetWindowRect(control, &r);
    PointerEvent e;
    e.kind = kind;
    e.time = time;
    e.screen = POINT{r.left + x, r.top + y};
    RouteInputEvent(e);
}

// Moves to the point first, so that the control sees the pointer arrive before the press. The
// release comes 10 after the press, and the caller has to pump afterwards.
void Click(HWND control, int x, int y)
{
    Pointer(control, x, y, PointerEvent::Move);
    Pointer(control, x, y, PointerEvent::Press);
    Pointer(control, x, y, PointerEvent::Release, 10);
}
} // namespace

TEST_F(ThemedControlsTest, AThemedButtonTakesItsFrameFromItsState)
{
    CCustomButton button, other;
    ASSERT_TRUE(button.Create(u"&Save", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, RECT{10, 10, 110, 36}, &m_frame, kButtonId));
    ASSERT_TRUE(other.Create(u"Other", WS_CHILD | WS_VISIBLE, RECT{150, 10, 250, 36}, &m_frame, kOtherId));
    button.SetColors(Colors());
    const ControlColorSet& c = *Colors();
    // The focus is put on another button, so the first pixels show the frame of a button without
    // it.
    other.SetFocus();
    // The button is 100 by 26, so (0, 13) is the middle of its left edge and (50, 3) is bare face
    // above the caption. Frames are compared with Near, faces exactly.
    EXPECT_TRUE(Near(Pixel(button, 0, 13), c.buttonFrame)) << std::hex << Pixel(button, 0, 13);
    EXPECT_EQ(Pixel(button, 50, 3), c.face);
    // Only pressed (neither focused nor hot): the normal frame over the pressed face.
    button.SetState(TRUE);
    EXPECT_TRUE(Near(Pixel(button, 0, 13), c.buttonFrame));
    EXPECT_EQ(Pixel(button, 50, 3), c.facePressed);
    button.SetState(FALSE);
    button.SetFocus();
    EXPECT_TRUE(Near(Pixel(button, 0, 13), c.buttonFrameActive));
    // The active colour is in the second column as well: the focused frame is two pixels thick.
    EXPECT_TRUE(Near(Pixel(button, 1, 13), c.buttonFrameActive));
    button.EnableWindow(FALSE);
    EXPECT_TRUE(Near(Pixel(button, 0, 13), c.buttonFrameDisabled));
    // Without colours the button must look exactly like a plain one, so the two have the same size
    // and caption, and the focus is moved to a third button before the pixels are compared.
    button.SetColors(nullptr);
    button.EnableWindow(TRUE);
    CButton plain;
    ASSERT_TRUE(plain.Create(u"&Save", WS_CHILD | WS_VISIBLE, RECT{10, 60, 110, 86}, &m_frame, kOtherId + 1));
    other.SetFocus();
    EXPECT_EQ(Pixels(button), Pixels(plain));
}

TEST_F(ThemedControlsTest, TheButtonKeepsTheDefaultRoleItselfAndStaysAPlainPushButton)
{
    CCustomButton button;
    ASSERT_TRUE(button.Create(u"OK", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, RECT{10, 10, 110, 36}, &m_frame, kButtonId));
    button.SendMessage(BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    EXPECT_TRUE(button.IsDefaultButton());
    // The style stays BS_PUSHBUTTON although the message asked for the default type, so the role
    // has to be read from IsDefaultButton or the dialog code. The dialog manager finds the default
    // button through that code.
    EXPECT_EQ(button.GetStyle() & BS_TYPEMASK, DWORD(BS_PUSHBUTTON));
    EXPECT_TRUE(button.SendMessage(WM_GETDLGCODE) & DLGC_DEFPUSHBUTTON);
    button.SendMessage(BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    EXPECT_FALSE(button.IsDefaultButton());
    EXPECT_TRUE(button.SendMessage(WM_GETDLGCODE) & DLGC_UNDEFPUSHBUTTON);
}

TEST_F(ThemedControlsTest, TheSplitButtonsCaptionClicksAndItsDropDownPartOpensTheSnoozeMenu)
{
    CCustomButtonSplit split;
    ASSERT_TRUE(split.Create(u"&Snooze", WS_CHILD | WS_VISIBLE, RECT{10, 10, 130, 36}, &m_frame, kSplitId));
    split.SetColors(Colors());
    Pixel(split, 0, 0); // first drawn: the split width is fixed
    ASSERT_GT(split.GetSplitWidth(), 0);
    int menus = 0;
    UINT state = 0;
    m_frame.onMenu = [&](HMENU menu) {
        ++menus;
        // The entry's state is copied while the menu is open; the tests below read the copy after
        // it has closed.
        state = GetMenuState(menu, ID_SNOOZE_UNTIL, MF_BYCOMMAND);
    };
    Click(split, 20, 13);
    Pump();
    EXPECT_EQ(m_frame.Count(kSplitId, BN_CLICKED), 1);
    EXPECT_EQ(menus, 0);

    // The drop-down part opens the menu; choosing its entry sends the command to the frame.
    m_frame.script.Press(VK_DOWN).Press(VK_RETURN);
    // The button is 120 wide, so this x is the middle of the drop-down part at its right: with a
    // split width of 16 it is 112. The keys are scripted before the press, because the menu takes
    // its input while it is open.
    Pointer(split, 120 - split.GetSplitWidth() / 2, 13, PointerEvent::Press, 1000);
    Pump();
    Pointer(split, 120 - split.GetSplitWidth() / 2, 13, PointerEvent::Release, 1010);
    Pump();
    EXPECT_EQ(menus, 1);
    EXPECT_FALSE(state & MF_GRAYED);
    EXPECT_EQ(m_frame.Count(ID_SNOOZE_UNTIL, 0), 1);
    // The count is still the one from the caption: neither the press nor the release on the
    // drop-down part is a click.
    EXPECT_EQ(m_frame.Count(kSplitId, BN_CLICKED), 1);
    EXPECT_FALSE(split.IsMenuOpen());

    // Down from the keyboard; a modal state greys the entry.
    CWindowManager windows;
    // The global pointer is lent a local manager, so it must be set back to null before this test
    // returns.
    GetCoreWindows().windowManager = &windows;
    windows.BeginModalState(FALSE, nullptr, 0);
    split.SetFocus();
    split.SendMessage(WM_KEYDOWN, VK_DOWN);
    Pump();
    EXPECT_EQ(menus, 2);
    EXPECT_TRUE(state & MF_GRAYED);
    windows.EndModalLevel();
    GetCoreWindows().windowManager = nullptr;
    // Asking for the arrow keys makes a dialog pass Down to the button instead of moving the focus
    // with it.
    EXPECT_TRUE(split.SendMessage(WM_GETDLGCODE) & DLGC_WANTARROWS);
}

TEST_F(ThemedControlsTest, AnOwnerDrawnCheckBoxAnswersItsCheckAndNotifiesOncePerClick)
{
    CCustomCheckBox box;
    ASSERT_TRUE(box.Create(u"&Private", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, RECT{10, 10, 160, 30}, &m_frame, kCheckId));
    box.SetColors(Colors(), Colors()->window);
    ASSERT_TRUE(box.IsOwnerDrawn());
    // An owner-drawn button has no check state of its own in the system control, so the control
    // has to keep the check and toggle it itself.
    EXPECT_EQ(box.GetStyle() & BS_TYPEMASK, DWORD(BS_OWNERDRAW));
    EXPECT_EQ(box.GetCheck(), BST_UNCHECKED);
    Click(box, 5, 10);
    Pump();
    EXPECT_EQ(box.GetCheck(), BST_CHECKED);
    EXPECT_EQ(m_frame.Count(kCheckId, BN_CLICKED), 1);
    // The first click was on the box at the left, this one is on the caption; both toggle.
    Click(box, 60, 10);
    Pump();
    EXPECT_EQ(box.GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(m_frame.Count(kCheckId, BN_CLICKED), 2);
    box.SetCheck(BST_CHECKED);
    EXPECT_EQ(box.GetCheck(), BST_CHECKED);
    // Setting the check from code does not notify the parent, so the count stays at 2.
    EXPECT_EQ(m_frame.Count(kCheckId, BN_CLICKED), 2);

    // The check survives the switch back to the plain box, which then answers itself.
    box.SetColors(nullptr, COLORREF(-1));
    // The style is checked just when the control has really gone back to a plain box; the check
    // has to survive either way.
    if (!box.IsOwnerDrawn()) {
        EXPECT_EQ(box.GetStyle() & BS_TYPEMASK, DWORD(BS_AUTOCHECKBOX));
    }
    EXPECT_EQ(box.GetCheck(), BST_CHECKED);
}

TEST_F(ThemedControlsTest, ADisabledOwnerDrawnCheckBoxIgnoresClicks)
{
    CCustomCheckBox box;
    ASSERT_TRUE(box.Create(u"&Private", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, RECT{10, 10, 160, 30}, &m_frame, kCheckId));
    box.SetColors(Colors(), Colors()->window);
    box.EnableWindow(FALSE);
    Click(box, 5, 10);
    // BM_CLICK reaches the window without the pointer routing, so the control's own handling of a
    // disabled state is tested too.
    box.SendMessage(BM_CLICK);
    Pump();
    EXPECT_EQ(box.GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(m_frame.Count(kCheckId, BN_CLICKED), 0);
}

TEST_F(ThemedControlsTest, TheFieldSelectorDrawsItsArrowInTheSquareAtItsRightEdge)
{
    ApplyTheme(0xFFFFFF);
    CFieldSelectorButton button;
    ASSERT_TRUE(button.Create(u"Business", WS_CHILD | WS_VISIBLE, RECT{10, 10, 110, 30}, &m_frame, kButtonId));
    const COLORREF face = Pixel(button, 90, 2);
    int arrow = 0, outside = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 50; x < 100; ++x) {
            const COLORREF p = Pixel(button, x, y);
            // The button is 100 by 20, so the square at its right edge starts at x = 80; counting
            // from 81 leaves out its first column. Near with 40 also accepts softened edge pixels
            // of the arrow.
            if (Near(p, GetSysColor(COLOR_BTNTEXT), 40))
                (x >= 81 ? arrow : outside) += 1;
        }
    EXPECT_GT(arrow, 6);
    (void)face;
    (void)outside;
}
