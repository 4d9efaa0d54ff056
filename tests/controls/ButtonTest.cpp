// The button's notification sequences for its mouse and keyboard paths (Enter included, for the push
// buttons of pages and panes where no dialog manager runs), its check states and the
// automatic radio group, recorded by the parent.
#include "controls/ControlTestParent.h"

#include "controls/ButtonControl.h"
#include "controls/CButton.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/InputRouting.h"
#include "platform/window/SystemColors.h"
#include "support/draw/DrawTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace controlstest;

namespace {
// The ids tell the two buttons apart in the parent's notes; the second button matters only where a
// row moves the focus on to it.
constexpr int kA = 101, kB = 102;

// One row of the table test: what to do to the two buttons and the exact notes, in order, that
// must reach the parent. A missing, extra or reordered note fails the row, because the whole list
// is compared as text.
struct Sequence {
    const char* name;
    DWORD style;                      // of button kA (button kB is a BS_NOTIFY push button)
    std::function<void(HWND, HWND)> act;
    std::vector<Note> expected;
    WPARAM check;                     // kA's check afterwards
};
} // namespace

// Runs each row against its own parent and buttons, so a check, a focus or a note left by one row
// cannot reach the next.
TEST(Button, NotificationSequences)
{
    // Focus notes appear only in rows whose style has BS_NOTIFY; the plain push buttons also get
    // pressed, but their expected lists hold clicks alone. The check column is the state after the
    // last step: four Space presses on the 3-state box go through checked, mixed, unchecked and
    // checked, so that row ends with BST_CHECKED.
    const Sequence cases[] = {
        {"press and release inside clicks", BS_PUSHBUTTON, [](HWND a, HWND) { MouseDown(a, 5, 5); MouseUp(a, 6, 6); },
         {{kA, BN_CLICKED}}, BST_UNCHECKED},
        {"released outside does not click", BS_PUSHBUTTON,
         [](HWND a, HWND) { MouseDown(a, 5, 5); MouseMove(a, 500, 5); MouseUp(a, 500, 5); }, {}, BST_UNCHECKED},
        {"out and back in still clicks", BS_PUSHBUTTON,
         [](HWND a, HWND) { MouseDown(a, 5, 5); MouseMove(a, -3, 5); MouseMove(a, 4, 4); MouseUp(a, 4, 4); },
         {{kA, BN_CLICKED}}, BST_UNCHECKED},
        {"release without a press does nothing", BS_PUSHBUTTON, [](HWND a, HWND) { MouseUp(a, 5, 5); }, {}, BST_UNCHECKED},
        {"Space pressed and released clicks", BS_PUSHBUTTON, [](HWND a, HWND) { KeyPress(a, VK_SPACE); },
         {{kA, BN_CLICKED}}, BST_UNCHECKED},
        {"Enter reaching a push button clicks it (no dialog manager took it)", BS_PUSHBUTTON,
         [](HWND a, HWND) { KeyPress(a, VK_RETURN); }, {{kA, BN_CLICKED}}, BST_UNCHECKED},
        {"Enter on the default push button clicks it", BS_DEFPUSHBUTTON, [](HWND a, HWND) { KeyPress(a, VK_RETURN); },
         {{kA, BN_CLICKED}}, BST_UNCHECKED},
        {"Enter on a check box does nothing", BS_AUTOCHECKBOX, [](HWND a, HWND) { KeyPress(a, VK_RETURN); }, {},
         BST_UNCHECKED},
        {"Space released without its press does nothing", BS_PUSHBUTTON, [](HWND a, HWND) { KeyUp(a, VK_SPACE); }, {},
         BST_UNCHECKED},
        {"BS_NOTIFY: focus by the press, then the click", BS_PUSHBUTTON | BS_NOTIFY,
         [](HWND a, HWND) { MouseDown(a, 5, 5); MouseUp(a, 5, 5); }, {{kA, BN_SETFOCUS}, {kA, BN_CLICKED}}, BST_UNCHECKED},
        {"kill focus comes before set focus", BS_PUSHBUTTON | BS_NOTIFY,
         [](HWND a, HWND b) { SetFocus(a); SetFocus(b); },
         {{kA, BN_SETFOCUS}, {kA, BN_KILLFOCUS}, {kB, BN_SETFOCUS}}, BST_UNCHECKED},
        {"automatic check box toggles", BS_AUTOCHECKBOX,
         [](HWND a, HWND) { MouseDown(a, 5, 5); MouseUp(a, 5, 5); }, {{kA, BN_CLICKED}}, BST_CHECKED},
        {"automatic check box twice", BS_AUTOCHECKBOX,
         [](HWND a, HWND) { KeyPress(a, VK_SPACE); KeyPress(a, VK_SPACE); }, {{kA, BN_CLICKED}, {kA, BN_CLICKED}},
         BST_UNCHECKED},
        {"3-state cycle: checked, mixed, unchecked, checked", BS_AUTO3STATE,
         [](HWND a, HWND) { for (int i = 0; i < 4; ++i) KeyPress(a, VK_SPACE); },
         {{kA, BN_CLICKED}, {kA, BN_CLICKED}, {kA, BN_CLICKED}, {kA, BN_CLICKED}}, BST_CHECKED},
        {"plain check box leaves the check to its parent", BS_CHECKBOX,
         [](HWND a, HWND) { KeyPress(a, VK_SPACE); }, {{kA, BN_CLICKED}}, BST_UNCHECKED},
        {"BM_SETCHECK does not notify", BS_AUTOCHECKBOX,
         [](HWND a, HWND) { SendMessageW(a, BM_SETCHECK, BST_CHECKED, 0); }, {}, BST_CHECKED},
        {"a 2-state box takes mixed as checked", BS_AUTOCHECKBOX,
         [](HWND a, HWND) { SendMessageW(a, BM_SETCHECK, BST_INDETERMINATE, 0); }, {}, BST_CHECKED},
        {"BM_CLICK clicks", BS_AUTOCHECKBOX, [](HWND a, HWND) { SendMessageW(a, BM_CLICK, 0, 0); },
         {{kA, BN_CLICKED}}, BST_CHECKED},
        {"a disabled button does not click", BS_AUTOCHECKBOX,
         [](HWND a, HWND) { EnableWindow(a, FALSE); SendMessageW(a, BM_CLICK, 0, 0); }, {}, BST_UNCHECKED},
        {"radio double click", BS_AUTORADIOBUTTON, [](HWND a, HWND) { DoubleClick(a, 5, 5); },
         {{kA, BN_CLICKED}, {kA, BN_DOUBLECLICKED}}, BST_CHECKED},
        {"push button double click is a second click", BS_PUSHBUTTON, [](HWND a, HWND) { DoubleClick(a, 5, 5); },
         {{kA, BN_CLICKED}, {kA, BN_CLICKED}}, BST_UNCHECKED},
        {"group box ignores the mouse", BS_GROUPBOX, [](HWND a, HWND) { MouseDown(a, 5, 5); MouseUp(a, 5, 5); }, {},
         BST_UNCHECKED},
    };
    for (const Sequence& c : cases) {
        CTestParent parent;
        HWND a = parent.Add(WC_BUTTONW, u"&First", c.style, kA, RECT{10, 10, 110, 40});
        HWND b = parent.Add(WC_BUTTONW, u"Second", BS_PUSHBUTTON | BS_NOTIFY, kB, RECT{10, 50, 110, 80});
        // The focus is parked on the parent so that a press on the first button really moves it
        // and BN_SETFOCUS can be expected. The notes are cleared after that, which leaves only
        // what the row itself causes.
        SetFocus(parent.Hwnd());
        parent.Notes().clear();
        c.act(a, b);
        EXPECT_EQ(Describe(parent.Notes()), Describe(c.expected)) << c.name;
        EXPECT_EQ(SendMessageW(a, BM_GETCHECK, 0, 0), LRESULT(c.check)) << c.name;
        // However a sequence ends, even by a release outside or on a disabled button, the button
        // must be neither drawn as pressed nor still holding the mouse capture.
        EXPECT_FALSE(SendMessageW(a, BM_GETSTATE, 0, 0) & BST_PUSHED) << c.name;
        EXPECT_EQ(GetCapture(), nullptr) << c.name;
    }
}

// The button is 100 pixels wide, so x 200 is outside it and x 50 inside. The pressed state must
// drop and return with the pointer while the capture stays, and end with the release.
TEST(Button, PressedStateFollowsThePointerWhileHeld)
{
    CTestParent parent;
    HWND a = parent.Add(WC_BUTTONW, u"OK", BS_PUSHBUTTON, kA, RECT{10, 10, 110, 40});
    MouseDown(a, 5, 5);
    EXPECT_TRUE(SendMessageW(a, BM_GETSTATE, 0, 0) & BST_PUSHED);
    // MouseMove sends MK_LBUTTON only while the control holds the capture, so without it the moves
    // below would arrive as plain moves and not as a held drag.
    EXPECT_EQ(GetCapture(), a);
    MouseMove(a, 200, 5);
    EXPECT_FALSE(SendMessageW(a, BM_GETSTATE, 0, 0) & BST_PUSHED);
    MouseMove(a, 50, 5);
    EXPECT_TRUE(SendMessageW(a, BM_GETSTATE, 0, 0) & BST_PUSHED);
    MouseUp(a, 50, 5);
    EXPECT_FALSE(SendMessageW(a, BM_GETSTATE, 0, 0) & BST_PUSHED);
}

// Clicks the second radio button and checks the state of all five, to show how far the automatic
// unchecking reaches.
TEST(Button, AutomaticRadioButtonsKeepOneCheckedInTheirGroup)
{
    CTestParent parent;
    const int ids[] = {1, 2, 3, 4, 5};
    HWND r[5];
    // Group one: 1, 2 (automatic), 3 (not automatic); group two: 4, 5.
    const DWORD styles[] = {BS_AUTORADIOBUTTON | WS_GROUP, BS_AUTORADIOBUTTON, BS_RADIOBUTTON,
                            BS_AUTORADIOBUTTON | WS_GROUP, BS_AUTORADIOBUTTON};
    for (int i = 0; i < 5; ++i)
        r[i] = parent.Add(WC_BUTTONW, u"Radio", styles[i], ids[i], RECT{10, 10 + 30 * i, 110, 35 + 30 * i});
    // One button in each role is checked beforehand: an automatic one in the clicked group, the
    // one that is not automatic in the same group, and one in the next group.
    SendMessageW(r[0], BM_SETCHECK, BST_CHECKED, 0);
    SendMessageW(r[2], BM_SETCHECK, BST_CHECKED, 0);
    SendMessageW(r[3], BM_SETCHECK, BST_CHECKED, 0);
    parent.Notes().clear();
    MouseDown(r[1], 5, 5);
    MouseUp(r[1], 5, 5);
    // The click on radio 2 unchecks only radio 1. Radio 3 shares the group but is not automatic,
    // so it keeps its check, and radio 4 carries WS_GROUP and so starts a group of its own.
    const LRESULT expected[] = {BST_UNCHECKED, BST_CHECKED, BST_CHECKED, BST_CHECKED, BST_UNCHECKED};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(SendMessageW(r[i], BM_GETCHECK, 0, 0), expected[i]) << "radio " << ids[i];
    EXPECT_EQ(Describe(parent.Notes()), Describe({{2, BN_CLICKED}}));
}

// Drives a 3-state box through the wrapper class and compares its answers with what the parent
// window recorded.
TEST(Button, WrapperCreatesAndDrivesTheControl)
{
    CTestParent parent;
    CWnd parentObject;
    // The wrapper object only borrows the window, which belongs to the CTestParent; the Detach at
    // the end gives it back so that the CTestParent destroys it.
    parentObject.Attach(parent.Hwnd());
    CButton box;
    ASSERT_TRUE(box.Create(u"Remind me", BS_AUTO3STATE | WS_CHILD | WS_VISIBLE, RECT{5, 5, 150, 30}, &parentObject, 7));
    box.SetCheck(BST_INDETERMINATE);
    EXPECT_EQ(box.GetCheck(), int(BST_INDETERMINATE));
    // From the mixed state the automatic cycle goes on to unchecked. The single note expected
    // below belongs to this click, so SetCheck must have sent none.
    box.Click();
    EXPECT_EQ(box.GetCheck(), int(BST_UNCHECKED));
    EXPECT_EQ(Describe(parent.Notes()), Describe({{7, BN_CLICKED}}));
    box.DestroyWindow();
    parentObject.Detach();
}

// A group box frames the controls inside it without painting over them, whatever the order in which
// the siblings are painted: only its frame and its caption's gap are drawn.
TEST(Button, AGroupBoxLeavesTheControlsInsideItVisible)
{
    CTestParent parent;
    // The field is created before the group box that surrounds it, and both are visible siblings
    // under the same parent.
    HWND field = parent.Add(WC_EDITW, u"", WS_BORDER, kB, RECT{30, 40, 170, 70});
    HWND group = parent.Add(WC_BUTTONW, u"Paper", BS_GROUPBOX, kA, RECT{10, 10, 190, 100});
    ASSERT_TRUE(field && group);
    const COLORREF window = GetSysColor(COLOR_WINDOW), face = GetSysColor(COLOR_BTNFACE);
    // If both system colours were equal, the pixel checks below would pass even with the field
    // painted over.
    ASSERT_NE(window, face);
    // The point (110, 55) lies within the field's rectangle of 30 to 170 by 40 to 70, so the
    // parent's picture must show the field's background there and not the box's face colour.
    EXPECT_EQ(testsupport::WindowPixel(::GetParent(group), POINT{110, 55}), window);
    EXPECT_EQ(testsupport::WindowPixel(field, POINT{70, 15}), window);
}

// A group box's caption takes the text colour its parent answers (a dark dialog's light text), as the
// check boxes' labels do; the system's theme text was dark on a dark dialog.
TEST(Button, AGroupBoxCaptionTakesItsParentsTextColour)
{
    CTestParent parent;
    const COLORREF dark = RGB(32, 32, 32), light = RGB(250, 250, 250);
    HBRUSH brush = CreateSolidBrush(dark);
    // The colours are set before the box exists, so its first request for them is already answered
    // with the light text and the dark brush.
    parent.AnswerColors(brush, light);
    HWND group = parent.Add(WC_BUTTONW, u"MMMMMMMM", BS_GROUPBOX, kA, RECT{10, 10, 190, 100});
    ASSERT_TRUE(group);
    // Counts light pixels in a strip of 70 by 14 over the caption. The text's red value of 250
    // passes the limit of 160 and the background's 32 does not; smoothed glyph edges count only
    // when they are light enough. The wide letters leave plenty of margin over the 20 required.
    int lightPixels = 0;
    for (int x = 10; x < 80; ++x)
        for (int y = 0; y < 14; ++y)
            lightPixels += GetRValue(testsupport::WindowPixel(group, POINT{x, y})) > 160 ? 1 : 0;
    EXPECT_GT(lightPixels, 20) << "the caption in the parent's text colour";
    DeleteObject(brush);
}

// The pointer passes through a group box to the controls it frames, as the display delivers a click.
TEST(Button, AClickInsideAGroupBoxReachesTheButtonItFrames)
{
    CTestParent parent;
    HWND group = parent.Add(WC_BUTTONW, u"Print style", BS_GROUPBOX, kA, RECT{10, 10, 190, 100});
    HWND button = parent.Add(WC_BUTTONW, u"Set&up...", BS_PUSHBUTTON, kB, RECT{100, 40, 180, 70});
    ASSERT_TRUE(group && button);
    // The middle of the button is taken in screen coordinates, as routed pointer events carry
    // them. The assertion that the group box is the window found there matters: if the button lay
    // on top, the click would reach it anyway and the test would show nothing.
    RECT r{};
    GetWindowRect(button, &r);
    const POINT middle{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ASSERT_EQ(WindowFromPoint(middle), group) << "the group box lies above the button";
    // The events go in through the input routing and not straight to the button, so the choice of
    // the target window is part of what is tested. The message loop below then dispatches what
    // they left in the queue.
    for (PointerEvent::Kind kind : {PointerEvent::Move, PointerEvent::Press, PointerEvent::Release})
        RouteInputEvent(PointerEvent{kind, 0, middle, 0, 0});
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // The button's own notes only (its custom draw is not the point here).
    std::vector<Note> commands;
    // The parent stores WM_NOTIFY codes as signed numbers, and NM_CUSTOMDRAW is negative, while
    // BN_CLICKED is 0; the sign is therefore enough to separate the two kinds.
    for (const Note& note : parent.Notes())
        if (note.code >= 0)
            commands.push_back(note);
    EXPECT_EQ(commands, std::vector<Note>({{kB, BN_CLICKED}})) << Describe(parent.Notes());
}
