// The recurring-item questions, run modally and answered while they wait: the texts of every kind and
// action, the name cut after 80 characters, the preselected choice from the options, the greyed first
// choice, tasks without the third, a double click on a choice, a cancel with the apply-to-all box
// ticked, the simple question's Yes and No, and their pictures.
#include "ui/editors/CConfirmActionRecurring.h"
#include "ui/editors/CConfirmDeleteRecurringSimple.h"

#include "controls/ControlStyles.h"
#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "framework/CFrameWnd.h"
#include "framework/ControlMessages.h"
#include "platform/window/Icons.h"
#include "platform/window/InputRouting.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/WindowMessages.h"
#include "support/TestSupport.h"
#include "support/draw/DrawTestSupport.h"
#include "support/framework/KeyScript.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Lets a test act inside a dialog while DoModal blocks the caller. The modal loop's WM_KICKIDLE
// messages are taken here, and each one runs the next step of the script. Every other message goes
// to the real dialog unchanged, so what the tests see is the dialog's own behaviour.
template <class Dialog>
class CScriptedQuestion : public Dialog {
public:
    using Dialog::Dialog;
    // Fill the script before calling DoModal, since control comes back only once the dialog has
    // closed. One of its steps has to close the dialog, or the test hangs.
    testsupport::CKeyScript script;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_KICKIDLE) {
            script.Next();
            // The message ends here, so the idle handling of the dialog class itself does not run
            // under a script.
            return 0;
        }
        return Dialog::WindowProc(message, wParam, lParam);
    }
};
using CScriptedAction = CScriptedQuestion<CConfirmActionRecurring>;
using CScriptedSimple = CScriptedQuestion<CConfirmDeleteRecurringSimple>;

// Id 0 reads the caption of the dialog itself, any other id the text of that control. An ampersand
// that marks a mnemonic stays in the result, so the expected texts carry it too.
CString QuestionText(HWND dialog, int id)
{
    // Room for 511 characters and the terminator. GetWindowTextW cuts a longer text without an
    // error, so a longer expected text would fail its comparison.
    char16_t buffer[512] = {};
    ::GetWindowTextW(id ? ::GetDlgItem(dialog, id) : dialog, buffer, 512);
    return CString(buffer);
}

// Screen coordinates let the rectangles of different controls be compared directly, and they are
// also what the pointer events in ClickQuestionControl carry.
RECT QuestionScreenRect(HWND dialog, int id)
{
    RECT rect{};
    ::GetWindowRect(::GetDlgItem(dialog, id), &rect);
    return rect;
}

// A left click (two for a double click) at the middle of the control, through the pointer's routing.
void ClickQuestionControl(HWND dialog, int id, int clicks = 1)
{
    const RECT rect = QuestionScreenRect(dialog, id);
    PointerEvent event;
    event.screen = POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    // The times only have to rise and stay close together. With two clicks the presses fall at
    // 1050 and 1120 and the releases at 1070 and 1140, so the second press follows the first by
    // 70, near enough to count as a double click.
    event.time = 1000;
    // One event goes out before the first press, with its kind left at the default, so the routing
    // has already seen the pointer at this place when the button goes down.
    RouteInputEvent(event);
    for (int i = 0; i < clicks; ++i) {
        event.kind = PointerEvent::Press;
        event.time += 50;
        RouteInputEvent(event);
        event.kind = PointerEvent::Release;
        event.time += 20;
        RouteInputEvent(event);
    }
}

// Returns the first checked choice as 0, 1 or 2, or -1 when none is checked. It counts up from
// kThis, so the ids of the three choices must stay consecutive. The tests compare the result with
// the same numbers that GetChoice returns.
int QuestionChoice(HWND dialog)
{
    for (int i = 0; i < 3; ++i)
        if (::IsDlgButtonChecked(dialog, CConfirmActionRecurring::kThis + i) == BST_CHECKED)
            return i;
    return -1;
}

// Gives each test an owner window and both "Common" options at 0. The options live in the profile,
// outside the fixture, so they are reset before the test and again after it. Otherwise a value
// written by one test would change the preselected choice in the next.
class RecurringQuestions : public ::testing::Test {
protected:
    RecurringQuestions()
    {
        // The frame is a member of the fixture, so it must not delete itself when the destructor
        // destroys its window.
        m_owner.m_bAutoDelete = FALSE;
        m_owner.Create(nullptr, u"Owner", WS_OVERLAPPEDWINDOW, RECT{0, 0, 800, 600});
        WriteProfileInt(u"Common", u"ASDS", 0);
        WriteProfileInt(u"Common", u"ASMS", 0);
    }
    ~RecurringQuestions() override
    {
        WriteProfileInt(u"Common", u"ASDS", 0);
        WriteProfileInt(u"Common", u"ASMS", 0);
        m_owner.DestroyWindow();
    }
    CFrameWnd m_owner;
};

} // namespace

// Opens one dialog for each row and looks at it from inside the modal loop. The last statement of
// the check sends IDCANCEL, which is what lets DoModal return and the next row start.
TEST_F(RecurringQuestions, EachKindAndActionShowsItsCaptionChoicesAndQuestion)
{
    struct Case {
        int kind, action;
        // This is what the caller asks for, while the last member, third, is what the dialog is
        // expected to show. They differ for kind 6: both of its rows pass TRUE and still expect no
        // third choice.
        BOOL following;
        const char16_t* caption;
        const char16_t* choices[3];
        const char16_t* question;
        bool third;
    } cases[] = {
        {3, 1, TRUE, u"Confirm Delete",
         {u"Delete this &occurrence.", u"Delete &all.", u"Delete this and all &future occurrences."},
         u"\"Standup\" is a recurring event. Do you want to delete only this occurrence, the series, or this and all "
         u"future occurrences in the series?",
         true},
        {3, 0, TRUE, u"Modify Recurring Item",
         {u"&Modify this occurrence.", u"Modify the &series.", u"Modify this one and all &following."},
         u"\"Standup\" is a recurring event. Do you want to modify only this occurrence, the series, or this and all "
         u"future occurrences in the series?",
         true},
        {3, 0, FALSE, u"Modify Recurring Item",
         {u"&Modify this occurrence.", u"Modify the &series.", u"Modify this one and all &following."},
         u"\"Standup\" is a recurring event. Do you want to modify only this occurrence or the series?", false},
        {6, 1, TRUE, u"Confirm Delete",
         {u"Delete this &occurrence.", u"Delete &all.", u"Delete this and all &future occurrences."},
         u"The task \"Standup\" is set to recur in the future. Do you want to delete all future occurrences of the "
         u"task, or just this one?",
         false},
        {6, 0, TRUE, u"Modify Recurring Item",
         {u"&Modify this occurrence.", u"Modify the &series.", u"Modify this one and all &following."},
         u"\"Standup\" is a recurring task. Do you want to modify only this occurrence or the series?", false},
    };
    for (const Case& c : cases) {
        // The checks run in a lambda called from the modal loop, so a failing line alone would not
        // tell the row. The question's text names it.
        SCOPED_TRACE(CStringA(c.question).GetString());
        CScriptedAction dialog(c.kind, c.action, TRUE, c.following, FALSE, u"Standup", &m_owner);
        dialog.script.Check([&] {
            const HWND hwnd = dialog.m_hWnd;
            EXPECT_EQ(QuestionText(hwnd, 0), CString(c.caption));
            EXPECT_EQ(QuestionText(hwnd, CConfirmActionRecurring::kText), CString(c.question));
            // All three texts are compared even when the third choice is hidden, so its text has
            // to be set in that case too.
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(QuestionText(hwnd, CConfirmActionRecurring::kThis + i), CString(c.choices[i]));
            const HWND third = ::GetDlgItem(hwnd, CConfirmActionRecurring::kFollowing);
            // The comparison with FALSE turns the BOOL into a bool. The third choice must be both
            // hidden and disabled when it is not offered, because a control that is only hidden
            // could still be reached by its mnemonic.
            EXPECT_EQ(::IsWindowVisible(third) != FALSE, c.third);
            EXPECT_EQ(::IsWindowEnabled(third) != FALSE, c.third);
            EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(hwnd, CConfirmActionRecurring::kApplyToAll)));
            // The buttons sit below the last choice shown, never over it.
            const RECT last = QuestionScreenRect(hwnd, c.third ? CConfirmActionRecurring::kFollowing : CConfirmActionRecurring::kAll);
            EXPECT_GE(QuestionScreenRect(hwnd, IDOK).top, last.bottom);
            // GetClientRect answers in the dialog's own coordinates, starting at 0,0. Both corners
            // are mapped to the screen first, because the button's rectangle is in screen
            // coordinates.
            RECT client;
            ::GetClientRect(hwnd, &client);
            ::MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
            EXPECT_LE(QuestionScreenRect(hwnd, IDOK).bottom, client.bottom) << "the buttons stay inside";
            // The question is never cut: its control is as tall as its lines.
            const RECT text = QuestionScreenRect(hwnd, CConfirmActionRecurring::kText);
            // Tests only that the question ends above the first choice, so a text control grown to
            // fit a long question must also push the choices down.
            EXPECT_LT(text.bottom, QuestionScreenRect(hwnd, CConfirmActionRecurring::kThis).top);
            ::SendMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
}

// Checks both sides of the limit. Eighty letters come back unchanged, while eighty and a "b" come
// back as the eighty letters and three dots, 83 characters in all. No dialog is opened, since the
// name and the question can be read as soon as the object is constructed.
TEST_F(RecurringQuestions, ANameOf80CharactersIsShownWholeAndOneOf81IsCut)
{
    const CString eighty(u'a', 80);
    for (const auto& [name, shown] : {std::pair{eighty, eighty}, std::pair{eighty + u"b", eighty + u"..."}}) {
        CConfirmActionRecurring action(3, 1, TRUE, TRUE, FALSE, name, &m_owner);
        EXPECT_EQ(action.GetName(), shown);
        // The quotes belong to the searched text. Without them the 80 letters would also be found
        // in a question that shows the name uncut, and the test would pass wrongly. Find returns
        // -1 when the text is missing.
        EXPECT_NE(action.GetQuestion().Find(u"\"" + shown + u"\""), -1);
        CConfirmDeleteRecurringSimple simple(FALSE, name, &m_owner);
        EXPECT_NE(simple.GetQuestion().Find(u"\"" + shown + u"\""), -1);
    }
}

TEST_F(RecurringQuestions, TheOptionsPreselectTheSeriesAndAGreyedOccurrenceAlwaysDoes)
{
    // ASDS counts only for action 1 and ASMS only for action 0, so the rows {0, 1, 3, 1} and {1,
    // 0, 3, 0} keep choice 0. For kind 6 ASDS works as for kind 3, but ASMS has no effect. In the
    // last row both options are 0 and choice 1 is still preselected, because the occurrence is not
    // allowed.
    struct Case {
        int asds, asms, kind, action;
        BOOL occurrenceAllowed;
        int preselected;
    } cases[] = {
        {0, 0, 3, 1, TRUE, 0}, {1, 0, 3, 1, TRUE, 1}, {1, 0, 6, 1, TRUE, 1}, {0, 1, 3, 1, TRUE, 0},
        {0, 0, 3, 0, TRUE, 0}, {0, 1, 3, 0, TRUE, 1}, {1, 0, 3, 0, TRUE, 0}, {0, 1, 6, 0, TRUE, 0},
        {0, 0, 3, 0, FALSE, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.asds << c.asms << c.kind << c.action << c.occurrenceAllowed);
        // Written before the dialog is constructed, so the value is in place whenever the dialog
        // reads it. The fixture sets both back to 0 afterwards.
        WriteProfileInt(u"Common", u"ASDS", c.asds);
        WriteProfileInt(u"Common", u"ASMS", c.asms);
        CScriptedAction dialog(c.kind, c.action, c.occurrenceAllowed, TRUE, FALSE, u"Standup", &m_owner);
        dialog.script.Check([&] {
            EXPECT_EQ(QuestionChoice(dialog.m_hWnd), c.preselected);
            EXPECT_EQ(::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, CConfirmActionRecurring::kThis)) != FALSE,
                      c.occurrenceAllowed != FALSE);
        });
        // Queued after the check, because Enter closes the dialog and its controls could no longer
        // be asked.
        dialog.script.Press(VK_RETURN);
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.GetChoice(), c.preselected) << "Enter takes the preselected choice";
    }
}

TEST_F(RecurringQuestions, ADoubleClickOnAChoiceTakesItAndAMnemonicSelectsOne)
{
    // The options are 0 here, so choice 0 is already selected when the dialog opens. Only the
    // rounds for 1 and 2 prove that the click selects; the round for 0 proves that a double click
    // closes the dialog with IDOK.
    for (int choice : {0, 1, 2}) {
        CScriptedAction dialog(3, 0, TRUE, TRUE, FALSE, u"Standup", &m_owner);
        dialog.script.Act([&] { ClickQuestionControl(dialog.m_hWnd, CConfirmActionRecurring::kThis + choice, 2); });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.GetChoice(), choice);
    }
    // The keyboard alone: Alt+F picks "Modify this one and all &following.", Enter answers.
    CScriptedAction dialog(3, 0, TRUE, TRUE, FALSE, u"Standup", &m_owner);
    // The three mnemonics of this form are M, S and F, so F is unique among the choices. The check
    // between the two keys shows that the mnemonic only selects and leaves the dialog open; it is
    // Enter that answers.
    dialog.script.Key(WM_SYSCHAR, 'f', {VK_MENU}).Check([&] { EXPECT_EQ(QuestionChoice(dialog.m_hWnd), 2); }).Press(VK_RETURN);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetChoice(), CConfirmActionRecurring::kChoiceFollowing);
}

// A caller may need the box even when the question was cancelled, so the tick has to survive that
// path too. The kind also decides the wording of the box: events for 3, tasks for 6.
TEST_F(RecurringQuestions, ACancelWithTheApplyToAllBoxTickedStillReportsTheBox)
{
    for (const auto& [kind, caption] : {std::pair{3, u"Appl&y to all events"}, std::pair{6, u"Appl&y to all tasks"}}) {
        CScriptedAction dialog(kind, 1, TRUE, TRUE, TRUE, u"Standup", &m_owner);
        // The caption gets a capture of its own because a structured binding cannot be captured
        // directly before C++20.
        dialog.script.Check([&, caption = caption] {
            const HWND box = ::GetDlgItem(dialog.m_hWnd, CConfirmActionRecurring::kApplyToAll);
            EXPECT_TRUE(::IsWindowVisible(box));
            EXPECT_TRUE(::IsWindowEnabled(box));
            EXPECT_EQ(QuestionText(dialog.m_hWnd, CConfirmActionRecurring::kApplyToAll), CString(caption));
        });
        // Two separate steps, so the tick has been handled before the click on Cancel closes the
        // dialog.
        dialog.script.Act([&] { ClickQuestionControl(dialog.m_hWnd, CConfirmActionRecurring::kApplyToAll); })
            .Act([&] { ClickQuestionControl(dialog.m_hWnd, IDCANCEL); });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        // Read after DoModal has returned, when the window is gone, so the dialog object itself
        // must have kept the state of the box.
        EXPECT_TRUE(dialog.GetApplyToAll());
    }
}

TEST_F(RecurringQuestions, TheSimpleQuestionAnswersOkToYesAndToNo)
{
    // DoModal returns IDOK for both Yes and No. Only GetAnswer tells them apart, so a caller that
    // looks at the result alone would take a No for a Yes.
    struct Case {
        int button;
        INT_PTR result;
        int answer;
    } cases[] = {{IDOK, IDOK, IDYES}, {CConfirmDeleteRecurringSimple::kNo, IDOK, IDNO}, {IDCANCEL, IDCANCEL, IDCANCEL}};
    for (const Case& c : cases) {
        CScriptedSimple dialog(TRUE, u"Standup", &m_owner);
        dialog.script.Check([&] {
            EXPECT_EQ(QuestionText(dialog.m_hWnd, 0), CString(u"Confirm Delete"));
            EXPECT_EQ(QuestionText(dialog.m_hWnd, CConfirmDeleteRecurringSimple::kText),
                      CString(u"\"Standup\" is a recurring event.\r\nDo you want to delete all occurrences of the event?"));
            EXPECT_EQ(QuestionText(dialog.m_hWnd, CConfirmDeleteRecurringSimple::kApplyToAll),
                      CString(u"Apply to &all recurring events"));
        });
        // The box is ticked in every round, so each of the three ways out has to report it, Esc
        // included.
        dialog.script.Act([&] { ClickQuestionControl(dialog.m_hWnd, CConfirmDeleteRecurringSimple::kApplyToAll); });
        if (c.button == IDCANCEL)
            dialog.script.Press(VK_ESCAPE); // the question has no Cancel button: Esc closes it
        else
            dialog.script.Act([&] { ClickQuestionControl(dialog.m_hWnd, c.button); });
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(dialog.GetAnswer(), c.answer);
        EXPECT_TRUE(dialog.GetApplyToAll());
    }
}

// The questions show the message boxes' warning sign (its amber triangle), not a second warning icon
// of their own.
TEST_F(RecurringQuestions, TheWarningSignIsTheMessageBoxesOne)
{
    CScriptedSimple dialog(TRUE, u"Standup", &m_owner);
    dialog.script.Check([&] {
        HWND control = ::GetDlgItem(dialog.m_hWnd, CConfirmDeleteRecurringSimple::kIcon);
        // A failed ASSERT leaves only this lambda, not the test. The Esc queued after it still
        // runs, so the dialog closes and the test cannot hang.
        ASSERT_NE(control, nullptr);
        // Asks the static control for the icon it holds instead of drawing the dialog, so neither
        // the theme nor the background can change the pixels counted below.
        HICON shown = reinterpret_cast<HICON>(::SendMessageW(control, STM_GETICON, 0, 0));
        CRasterImage pixels;
        ASSERT_TRUE(shown && GetIconImage(shown, pixels));
        int amber = 0;
        for (int y = 0; y < pixels.GetHeight(); ++y)
            for (int x = 0; x < pixels.GetWidth(); ++x) {
                const RgbaPixel p = pixels.GetPixel(x, y);
                // Only fully opaque pixels of exactly this colour count. Blended pixels at the
                // edges of the sign are left out.
                amber += p.a == 255 && p.r == 234 && p.g == 162 && p.b == 0 ? 1 : 0;
            }
        // More than a fifth of the picture must be amber. An icon of 32 by 32 pixels, for example,
        // has 1024, so it would need at least 205.
        EXPECT_GT(amber, pixels.GetWidth() * pixels.GetHeight() / 5);
    });
    dialog.script.Press(VK_ESCAPE);
    dialog.DoModal();
}

// Pictures: both questions, the three-choice and two-choice forms and a long name, at 96 and 144 DPI in
// the white, the dark and the "Majorelle blue" theme.
TEST_F(RecurringQuestions, PicturesInThreeThemes)
{
    CVLMFCVisualManagerFlat visualManager;
    // The name has 91 characters, over the limit of 80, so the picture shows it cut after "who
    // join" and followed by three dots.
    const CString longName(u"Quarterly planning with the Zürich office, the Kraków team and everyone who joins from "
                           u"home");
    for (const auto& [theme, base] : {std::pair{"white", 0xFFFFFF}, std::pair{"dark", 0}, std::pair{"custom", 0x00C1474E}}) {
        // The colour must be in the profile before the visual manager is told to update, and both
        // must happen before a dialog opens, or the pictures would show the previous theme.
        WriteProfileInt(u"Colors", u"B", base);
        visualManager.OnUpdateSystemColors();
        for (int dpi : {96, 144}) {
            SetScreenDpi(dpi, dpi);
            const std::string suffix = std::string("-") + theme + "-" + std::to_string(dpi) + ".png";
            // Each row becomes one picture. With the simple question that makes five for each
            // theme and resolution, 30 in all, told apart by a suffix such as "-dark-144.png".
            struct Shot {
                const char* name;
                int kind, action;
                BOOL following, applyToAll;
                CString subject;
            } shots[] = {{"dialog-164-three", 3, 0, TRUE, FALSE, u"Team stand-up"},
                         {"dialog-164-two", 3, 0, FALSE, FALSE, u"Team stand-up"},
                         {"dialog-164-task", 6, 1, TRUE, TRUE, u"Water the plants"},
                         {"dialog-164-long", 3, 1, TRUE, TRUE, longName}};
            for (const Shot& shot : shots) {
                CScriptedAction dialog(shot.kind, shot.action, TRUE, shot.following, shot.applyToAll, shot.subject,
                                       &m_owner);
                dialog.script.Check([&] {
                    // Drawn from inside the modal loop, as the window exists only while DoModal
                    // runs. The cancel that follows ends the loop even if the picture failed.
                    EXPECT_TRUE(testsupport::RenderWindowToPng(dialog.m_hWnd,
                                                               testsupport::LookPath("editors/" + std::string(shot.name) + suffix)));
                    ::SendMessageW(dialog.m_hWnd, WM_COMMAND, IDCANCEL, 0);
                });
                dialog.DoModal();
            }
            CScriptedSimple simple(TRUE, u"Team stand-up", &m_owner);
            simple.script.Check([&] {
                EXPECT_TRUE(testsupport::RenderWindowToPng(simple.m_hWnd, testsupport::LookPath("editors/dialog-30824" + suffix)));
                ::SendMessageW(simple.m_hWnd, WM_COMMAND, IDCANCEL, 0);
            });
            simple.DoModal();
        }
    }
    // The fixture resets only the two "Common" options, so the colour and the resolution are put
    // back here for the tests that follow. The checks above are EXPECTs, which do not leave the
    // function, so a failed picture does not skip this.
    WriteProfileInt(u"Colors", u"B", 0xFFFFFF);
    visualManager.OnUpdateSystemColors();
    SetScreenDpi(96, 96);
}
