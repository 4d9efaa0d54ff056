// The program's message box and the exit notice, driven by keys without a display: the Yes/No/Cancel
// question showing only Yes and No at the right edge (Escape still cancels), the warning icon given to
// questions without one, and the notice that can be turned off.
#include "app/AppImageResources.h"
#include "app/AppResourceIds.h"
#include "app/CMessageBoxEx.h"
#include "app/CMessageExitDlg.h"
#include "controls/ControlStyles.h"
#include "core/paths/Profile.h"
#include "core/windowing/MessageBoxes.h"
#include "framework/CFrameWnd.h"
#include "support/framework/KeyScript.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// Asks through the program's message-box function with the application's presenter installed.
int Ask(testsupport::CKeyScript& script, UINT type)
{
    CAppMessageBoxPresenter presenter;
    // ShowMessageBox returns only once the box is answered, so the scripted steps have to come
    // from inside its wait: each idle call runs the next one.
    presenter.onIdle = [&](HWND) { script.Next(); };
    // Declared after the presenter, so it is destroyed before it and never refers to a dead one.
    CScopedMessageBoxPresenter scoped(presenter);
    return ShowMessageBox(nullptr, u"Save the changes to \"Team meeting\"?", nullptr, type);
}

// GetWindowRect answers in screen coordinates; mapping both corners from the screen (null window)
// to the parent makes them relative to its client area. With the parent's client origin at
// 100,200, a child at 110,220 to 185,243 becomes 10,20 to 85,43.
RECT ClientRectOf(HWND child)
{
    RECT r;
    GetWindowRect(child, &r);
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    MapWindowPoints(nullptr, GetParent(child), corners, 2);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

class CHostFrame : public CFrameWnd {
public:
    // The frame is a local of the test, so it must not delete itself when its window is destroyed.
    CHostFrame() { m_bAutoDelete = FALSE; }
};
} // namespace

TEST(MessageBoxEx, AYesNoCancelQuestionShowsYesAndNoWhereNoAndCancelWouldBe)
{
    struct Case {
        UINT message;
        WPARAM key;
        int answer;
    };
    // Escape must answer Cancel although that button is hidden, Return takes the default Yes, and
    // the letter n arrives as a character, as a typed mnemonic does.
    const Case cases[] = {{WM_KEYDOWN, VK_ESCAPE, IDCANCEL}, {WM_KEYDOWN, VK_RETURN, IDYES}, {WM_CHAR, u'n', IDNO}};
    for (const Case& c : cases) {
        testsupport::CKeyScript script;
        std::vector<int> visible;
        RECT yes{}, no{}, cancel{};
        // Runs while the box is open and copies what it finds into the locals, since the box's
        // windows are gone once Ask returns.
        script.Check([&] {
            HWND box = GetAncestor(GetFocus(), GA_ROOT);
            // Siblings come in z-order, so the comparison below checks the buttons' order as well
            // as which ones are visible.
            for (HWND b = GetWindow(box, GW_CHILD); b; b = GetWindow(b, GW_HWNDNEXT))
                if (IsWindowVisible(b))
                    visible.push_back(GetDlgCtrlID(b));
            yes = ClientRectOf(GetDlgItem(box, IDYES));
            no = ClientRectOf(GetDlgItem(box, IDNO));
            // GetDlgItem finds hidden children too, so Cancel's place can still be read.
            cancel = ClientRectOf(GetDlgItem(box, IDCANCEL));
        });
        // Queued after the check, because this key closes the box.
        script.Key(c.message, c.key);
        EXPECT_EQ(Ask(script, MB_YESNOCANCEL), c.answer);
        EXPECT_EQ(visible, (std::vector<int>{IDYES, IDNO}));
        // No stands in the hidden Cancel button's place at the right edge, Yes just before it.
        EXPECT_EQ(no.left, cancel.left);
        EXPECT_EQ(no.right, cancel.right);
        EXPECT_LT(yes.right, no.left);
        EXPECT_EQ(no.right - no.left, yes.right - yes.left);
    }
}

TEST(MessageBoxEx, OtherQuestionsKeepTheirButtons)
{
    testsupport::CKeyScript script;
    std::vector<int> visible;
    script.Check([&] {
        HWND box = GetAncestor(GetFocus(), GA_ROOT);
        for (HWND b = GetWindow(box, GW_CHILD); b; b = GetWindow(b, GW_HWNDNEXT))
            if (IsWindowVisible(b))
                visible.push_back(GetDlgCtrlID(b));
    }).Press(VK_ESCAPE);
    EXPECT_EQ(Ask(script, MB_RETRYCANCEL), IDCANCEL);
    EXPECT_EQ(visible, (std::vector<int>{IDRETRY, IDCANCEL}));
}

TEST(MessageBoxEx, QuestionsWithoutAnIconGetTheWarningIconExceptRetryAndAbortForms)
{
    struct Case {
        UINT asked;
        UINT shown;
    };
    // Only the icon bits may change: MB_YESNO with MB_DEFBUTTON2 is 0x104 and becomes 0x134, while
    // an icon already asked for stays, as 0x21 does.
    const Case cases[] = {
        {MB_OK, MB_OK | MB_ICONWARNING},
        {MB_OKCANCEL, MB_OKCANCEL | MB_ICONWARNING},
        {MB_YESNOCANCEL, MB_YESNOCANCEL | MB_ICONWARNING},
        {MB_YESNO | MB_DEFBUTTON2, MB_YESNO | MB_DEFBUTTON2 | MB_ICONWARNING},
        {MB_ABORTRETRYIGNORE, MB_ABORTRETRYIGNORE},
        {MB_RETRYCANCEL, MB_RETRYCANCEL},
        {MB_CANCELTRYCONTINUE, MB_CANCELTRYCONTINUE},
        {MB_RETRYCANCEL | MB_ICONERROR, MB_RETRYCANCEL | MB_ICONERROR},
        {MB_OKCANCEL | MB_ICONQUESTION, MB_OKCANCEL | MB_ICONQUESTION},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMessageBoxEx::TypeShown(c.asked), c.shown) << std::hex << c.asked;
}

TEST(MessageExitDlg, TellsHowToExitAndOnceTurnedOffIsNotShownAgain)
{
    RegisterAppImageResources();
    // Set explicitly, so that a value left in the profile can't decide the test.
    WriteProfileInt(u"Common", u"X", 1);
    CHostFrame frame;
    frame.Create(nullptr, u"", WS_OVERLAPPEDWINDOW, CRect(0, 0, 0, 0));
    CScriptedMessageBoxPresenter beeps;
    CScopedMessageBoxPresenter scoped(beeps);

    // Counted across all three scripts; a check runs only if the notice does, so an unchanged
    // count means that it did not open.
    int shown = 0;
    CString caption, howToExit;
    bool topmost = false, picture = false;
    testsupport::CKeyScript first;
    first.Check([&] {
        HWND notice = GetAncestor(GetFocus(), GA_ROOT);
        ++shown;
        caption = CWnd::FromHandle(notice)->GetWindowText();
        howToExit = CWnd::FromHandle(GetDlgItem(notice, IDC_EXIT_NOTICE_HOW_TO_EXIT))->GetWindowText();
        topmost = (GetWindowLongPtrW(notice, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
        picture = SendMessageW(GetDlgItem(notice, IDC_EXIT_NOTICE_PICTURE), STM_GETICON, 0, 0) != 0;
    }).Press(VK_RETURN); // OK without the check: shown next time too
    ShowExitNoticeIfWanted(&frame, [&](HWND) { first.Next(); });
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(caption, CString(u"Quorvane"));
    EXPECT_EQ(howToExit, CString(u"To exit Quorvane, right click its icon in the notification area and select \"Exit\" from the menu."));
    EXPECT_TRUE(topmost);
    EXPECT_TRUE(picture);
    // Exactly one beep, of the warning kind.
    EXPECT_EQ(beeps.Beeps(), (std::vector<UINT>{MB_ICONWARNING}));
    EXPECT_EQ(GetProfileInt(u"Common", u"X", 1), 1u);

    testsupport::CKeyScript second;
    second.Check([&] { ++shown; }).Key(WM_SYSCHAR, u'd', {VK_MENU}).Press(VK_RETURN); // the check box by its mnemonic
    ShowExitNoticeIfWanted(&frame, [&](HWND) { second.Next(); });
    EXPECT_EQ(shown, 2);
    // The fallback is 1, so reading 0 proves that the ticked box was stored.
    EXPECT_EQ(GetProfileInt(u"Common", u"X", 1), 0u);

    testsupport::CKeyScript third;
    // Should the notice open after all, Escape closes it and the count fails the test instead of
    // leaving it waiting.
    third.Check([&] { ++shown; }).Press(VK_ESCAPE);
    ShowExitNoticeIfWanted(&frame, [&](HWND) { third.Next(); });
    EXPECT_EQ(shown, 2); // turned off: closing the window no longer shows it
    frame.DestroyWindow();
}
