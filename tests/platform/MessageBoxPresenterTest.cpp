/*
 * Checks the answers of message boxes, first without a presenter installed and then with a
 * scripted one. While installed, the scripted presenter receives both kinds of box and the beeps,
 * records them in order and hands out its queued replies, falling back to a default answer when
 * none is left.
 */
#include "platform/window/MessageBoxPresenter.h"

#include <gtest/gtest.h>

TEST(MessageBoxPresenter, HeadlessBoxesTakeTheAnswerThatChangesNothing)
{
    // Cancel is the answer where the box offers it; otherwise it is No, Abort, or OK when that is
    // the sole button. Icon and topmost flags do not affect the choice.
    const struct {
        UINT type;
        int answer;
    } cases[] = {
        {MB_OK | MB_ICONERROR, IDOK},          {MB_OKCANCEL, IDCANCEL},
        {MB_ABORTRETRYIGNORE, IDABORT},        {MB_YESNOCANCEL | MB_ICONQUESTION, IDCANCEL},
        {MB_YESNO | MB_TOPMOST, IDNO},         {MB_RETRYCANCEL, IDCANCEL},
        {MB_CANCELTRYCONTINUE, IDCANCEL},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MessageBoxW(nullptr, u"text", u"caption", c.type), c.answer) << c.type;
        EXPECT_EQ(ShowProgramMessageDialog(nullptr, u"text", u"caption", c.type), c.answer) << c.type;
    }
}

TEST(MessageBoxPresenter, ScriptedPresenterRecordsBoxesAndAnswersInOrder)
{
    CScriptedMessageBoxPresenter presenter;
    presenter.QueueReply(IDYES);
    {
        // The presenter is declared outside this block, so it outlives its installation and can
        // still be examined afterwards.
        CScopedMessageBoxPresenter install(presenter);
        // A made-up handle that the test compares with the recorded owner.
        HWND owner = reinterpret_cast<HWND>(0x1234);
        EXPECT_EQ(MessageBoxW(owner, u"first", u"Quorvane", MB_YESNO), IDYES);
        EXPECT_EQ(ShowProgramMessageDialog(nullptr, nullptr, nullptr, MB_YESNOCANCEL), IDCANCEL); // script used up
        EXPECT_TRUE(MessageBeep(MB_ICONWARNING));

        auto boxes = presenter.Boxes();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].kind, MessageBoxKind::System);
        EXPECT_EQ(boxes[0].owner, owner);
        EXPECT_EQ(boxes[0].text, CString(u"first"));
        EXPECT_EQ(boxes[0].caption, CString(u"Quorvane"));
        EXPECT_EQ(boxes[0].type, MB_YESNO);
        EXPECT_EQ(boxes[1].kind, MessageBoxKind::ProgramDialog);
        // A null text is recorded as an empty string.
        EXPECT_TRUE(boxes[1].text.IsEmpty());
        EXPECT_EQ(boxes[1].caption, CString(u"Error")); // the system's caption when none is given
        EXPECT_EQ(presenter.Beeps(), std::vector<UINT>{MB_ICONWARNING});
    }
    // Uninstalled: boxes no longer reach it.
    MessageBoxW(nullptr, u"later", nullptr, MB_OK);
    EXPECT_EQ(presenter.Boxes().size(), 2u);
}
