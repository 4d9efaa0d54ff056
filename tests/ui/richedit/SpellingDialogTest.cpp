// The spelling dialog over real controls and Debian's en_US dictionary: the walk through one and two
// controls, the buttons with and without suggestions, Change, Change All (exact case, later matches
// only), Ignore All keeping a clear modified flag clear, Add to Dictionary of an ignored word, Enter,
// and the message when nothing is misspelled.
#include "ui/controls/ThemedControlsFixture.h"

#include "controls/CListBox.h"
#include "controls/ControlStyles.h"
#include "controls/RichEditTextModel.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/RichEditTypes.h"
#include "spelling/CSpellChecker.h"
#include "support/TestSupport.h"
#include "support/framework/KeyScript.h"
#include "ui/richedit/CRichEdit20Ctrl.h"
#include "ui/richedit/CSpellingDlg.h"

#include <string>
#include <vector>

using namespace themedtest;

namespace {

using CScriptedSpelling = testsupport::CScriptedDialog<CSpellingDlg>;

// Each test gets its own checker, user word list and message box recorder. The checker is
// registered through a static setter on CRichEdit20Ctrl, so the controls of a test share it, and
// it has to be registered before a control is filled with text.
class SpellingDialogTest : public ThemedControlsTest {
protected:
    void SetUp() override
    {
        ThemedControlsTest::SetUp();
        // The result is stored and not asserted here; each test opens with ASSERT_TRUE(m_loaded),
        // so a machine without the Hunspell package fails at that line and not later in the walk.
        m_loaded = m_checker.AddDictionary(CString(u"/usr/share/hunspell/en_US.dic"), 1) == 1;
        // The word list lives in the temporary folder, so words added by one test do not reach
        // another, and a test can read the written file back.
        m_checker.GetUserWords().Load(CString(m_words.File("common.cdict").c_str()));
        CRichEdit20Ctrl::SetSpellChecker(&m_checker);
    }
    void TearDown() override
    {
        // The registered pointer refers to a member of this fixture. It is cleared before the
        // fixture is destroyed so that no control is left with a pointer to a dead checker.
        CRichEdit20Ctrl::SetSpellChecker(nullptr);
        ThemedControlsTest::TearDown();
    }
    // Creates a control whose text is already checked and whose modified flag is clear. Spelling
    // is switched on before the text goes in, and the flag is reset last so that filling the
    // control cannot count as an edit. The ASSERT leaves just this helper, so the calling test
    // carries on after a failure.
    void Make(CRichEdit20Ctrl& control, const char16_t* text, int top = 10)
    {
        // The id and the position both come from top: 10 gives id 950 and rows 10 to 110, 120
        // gives id 1060 and rows 120 to 220, so two controls neither share an id nor overlap.
        ASSERT_TRUE(control.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, RECT{10, top, 410, top + 100}, &m_frame, 940 + UINT(top)));
        control.SetSpellingState(TRUE, TRUE);
        control.SetPlainText(CString(text));
        control.SendMessage(EM_SETMODIFY, 0);
    }
    static std::u16string Text(CRichEdit20Ctrl& control) { return control.GetStory()->Characters(); }
    static std::u16string Item(HWND dialog, UINT id)
    {
        // The buffer starts zeroed, so a control that is missing or has no text yields an empty
        // string. Text past 255 characters is cut off.
        WCHAR text[256] = {};
        ::GetWindowTextW(::GetDlgItem(dialog, int(id)), text, 256);
        return text;
    }
    static bool Enabled(HWND dialog, UINT id) { return ::IsWindowEnabled(::GetDlgItem(dialog, int(id))) != FALSE; }
    // Sends the dialog the notification a click would cause, without going through the button. It
    // is therefore delivered even when the button is disabled, which is why the tests check
    // Enabled on its own. The call returns after the dialog has handled it, so the next line sees
    // the result.
    static void Press(HWND dialog, UINT id) { ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    // Selects the suggestion with the text in the list.
    static void Choose(HWND dialog, const char16_t* suggestion)
    {
        HWND list = ::GetDlgItem(dialog, CSpellingDlg::kSuggestions);
        // Starting at -1 searches the list from its top. A missing suggestion gives a negative
        // index, which the next check reports together with the word.
        const int at = int(::SendMessageW(list, LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(suggestion)));
        ASSERT_GE(at, 0) << CStringA(CString(suggestion)).GetString();
        ::SendMessageW(list, LB_SETCURSEL, WPARAM(at), 0);
    }

    CSpellChecker m_checker;
    bool m_loaded = false;
    testsupport::TempDir m_words;
    CScriptedMessageBoxPresenter m_boxes;
    // Holds a reference to m_boxes, so it must be declared after it: it is then built later and
    // destroyed first. While it lives, message boxes are recorded in m_boxes and do not wait for
    // an answer.
    CScopedMessageBoxPresenter m_installBoxes{m_boxes};
};

} // namespace

TEST_F(SpellingDialogTest, NothingMisspelledSaysSoBeforeTheDialogShows)
{
    ASSERT_TRUE(m_loaded) << "hunspell-en-us";
    CRichEdit20Ctrl control;
    Make(control, u"The quick brown fox.");
    std::vector<CRichEdit20Ctrl*> controls{&control};
    // The plain dialog class is enough here. With no misspelled word DoModal returns by itself, so
    // no script is needed to close it.
    CSpellingDlg dialog(&m_checker, &controls, &m_frame);
    dialog.DoModal();
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, CString(u"The spelling check is complete."));
    // The type value combines button and icon bits; the mask keeps the icon part for the
    // comparison.
    EXPECT_EQ(m_boxes.Boxes()[0].type & MB_ICONMASK, UINT(MB_ICONINFORMATION));
    EXPECT_EQ(m_boxes.Boxes()[0].owner, m_frame.m_hWnd) << "the dialog was not shown yet";
    EXPECT_FALSE(control.GetFlags() & CRichEdit20Ctrl::kDialogOpen);
}

TEST_F(SpellingDialogTest, ChangeAndChangeAllWalkThroughTwoControls)
{
    ASSERT_TRUE(m_loaded);
    CRichEdit20Ctrl first, second;
    Make(first, u"Teh recieve cat. Recieve it, recieve it.", 10);
    Make(second, u"A brwn dog.", 120);
    std::vector<CRichEdit20Ctrl*> controls{&first, &second};
    CScriptedSpelling dialog(&m_checker, &controls, &m_frame);
    // The step is stored now and runs inside DoModal, while the dialog is open. It captures by
    // reference, so the controls and the dialog must stay alive until DoModal returns.
    dialog.script.Check([&] {
        HWND d = dialog.m_hWnd;
        WCHAR caption[256] = {};
        ::GetWindowTextW(d, caption, 256);
        EXPECT_EQ(CString(caption), CString(u"Spelling: ") + m_checker.GetCurrentDisplayName());
        EXPECT_EQ(Item(d, CSpellingDlg::kWord), u"Teh");
        EXPECT_TRUE(Enabled(d, CSpellingDlg::kChange));
        EXPECT_EQ(::GetFocus(), ::GetDlgItem(d, CSpellingDlg::kSuggestions));
        EXPECT_TRUE(first.GetFlags() & CRichEdit20Ctrl::kDialogOpen);
        Choose(d, u"The");
        Press(d, CSpellingDlg::kChange);
        EXPECT_EQ(Text(first).substr(0, 4), u"The ");
        EXPECT_EQ(Item(d, CSpellingDlg::kWord), u"recieve");
        DWORD start = 0, end = 0;
        // The selection is a half-open range. After "The " the word starts at 4 and ends at 11, so
        // end - start gives its 7 characters.
        first.SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(std::u16string(Text(first).substr(start, end - start)), u"recieve") << "the word is selected";
        Choose(d, u"receive");
        Press(d, CSpellingDlg::kChangeAll);
        // The last "recieve" is replaced along with the current one, while "Recieve" with a
        // capital is left and becomes the next stop.
        EXPECT_EQ(Text(first), u"The receive cat. Recieve it, receive it.") << "exact case only";
        EXPECT_EQ(Item(d, CSpellingDlg::kWord), u"Recieve");
        // Ignoring "Recieve" uses up the first control, because the "recieve" behind it was
        // already replaced by Change All.
        Press(d, CSpellingDlg::kIgnore);
        // On to the second control: the first left collapsed at its end.
        EXPECT_EQ(Item(d, CSpellingDlg::kWord), u"brwn");
        DWORD firstStart = 0, firstEnd = 0;
        first.SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&firstStart), reinterpret_cast<LPARAM>(&firstEnd));
        EXPECT_EQ(firstStart, firstEnd);
        EXPECT_FALSE(first.GetFlags() & CRichEdit20Ctrl::kDialogOpen);
        EXPECT_TRUE(second.GetFlags() & CRichEdit20Ctrl::kDialogOpen);
        // Enter changes while Change is enabled.
        Choose(d, u"brown");
        ::SendMessageW(d, WM_COMMAND, IDOK, 0);
    });
    // The script never sends Close: correcting "brwn" leaves nothing to visit, so the dialog ends
    // by itself.
    dialog.DoModal();
    EXPECT_EQ(Text(second), u"A brown dog.");
    // One box for two controls shows that completion is announced after the whole walk and not
    // after each control.
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, CString(u"The spelling check is complete."));
    EXPECT_FALSE(second.GetFlags() & CRichEdit20Ctrl::kDialogOpen);
}

TEST_F(SpellingDialogTest, AWordWithoutSuggestionsLeavesOnlyIgnoreAndClose)
{
    ASSERT_TRUE(m_loaded);
    CRichEdit20Ctrl control;
    Make(control, u"See xqzjvkwpq here.");
    std::vector<CRichEdit20Ctrl*> controls{&control};
    CScriptedSpelling dialog(&m_checker, &controls, &m_frame);
    dialog.script.Check([&] {
        HWND d = dialog.m_hWnd;
        EXPECT_EQ(Item(d, CSpellingDlg::kWord), u"xqzjvkwpq");
        HWND list = ::GetDlgItem(d, CSpellingDlg::kSuggestions);
        // With no suggestions the list still holds one row, so the count alone does not tell that
        // a suggestion exists. The disabled state does.
        ASSERT_EQ(::SendMessageW(list, LB_GETCOUNT, 0, 0), 1);
        EXPECT_FALSE(::IsWindowEnabled(list));
        EXPECT_FALSE(Enabled(d, CSpellingDlg::kChange));
        EXPECT_FALSE(Enabled(d, CSpellingDlg::kChangeAll));
        EXPECT_TRUE(Enabled(d, CSpellingDlg::kIgnore));
        EXPECT_EQ(::GetFocus(), ::GetDlgItem(d, IDCANCEL));
        // Enter acts as Close here: the close steps run.
        ::SendMessageW(d, WM_COMMAND, IDOK, 0);
    });
    dialog.DoModal();
    // Closing before the walk is finished must not claim that the check is complete, so no box
    // appears.
    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_FALSE(control.GetFlags() & CRichEdit20Ctrl::kDialogOpen);
}

TEST_F(SpellingDialogTest, IgnoreAllKeepsAClearModifiedFlagAndAddStoresAnIgnoredWord)
{
    ASSERT_TRUE(m_loaded);
    CRichEdit20Ctrl control;
    Make(control, u"Qorvex one, Qorvex two, Zibble three, Zibble four.");
    // Two made-up words, twice each, give four marks. This is the starting count for the drop to
    // two after Ignore All.
    ASSERT_EQ(control.GetSpellingMarks().size(), 4u);
    std::vector<CRichEdit20Ctrl*> controls{&control};
    CScriptedSpelling dialog(&m_checker, &controls, &m_frame);
    dialog.script.Check([&] {
        HWND d = dialog.m_hWnd;
        EXPECT_EQ(Item(d, CSpellingDlg::kWord), u"Qorvex");
        Press(d, CSpellingDlg::kIgnoreAll);
        EXPECT_EQ(control.SendMessage(EM_GETMODIFY), 0);
        EXPECT_EQ(Item(d, CSpellingDlg::kWord), u"Zibble") << "the ignored word's occurrences are passed over";
        EXPECT_EQ(control.GetSpellingMarks().size(), 2u) << "both Qorvex unmarked";
        // Adding "Zibble" settles both of its occurrences. Nothing misspelled remains, so the
        // dialog finishes with its message and the script needs no Close.
        Press(d, CSpellingDlg::kAddToDictionary);
    });
    dialog.DoModal();
    EXPECT_EQ(control.SendMessage(EM_GETMODIFY), 0);
    EXPECT_TRUE(control.GetSpellingMarks().empty());
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    // Ignored for this run only; Zibble was added for good and written out when the dialog closed.
    const std::vector<CString> saved = m_checker.GetUserWords().GetSavedWords();
    EXPECT_EQ(saved, std::vector<CString>{u"Zibble"});
    // The word is looked for as UTF-16 little-endian bytes. The length 11 (six letters and the
    // five zero bytes between them) must be given, since a plain C string would end at the first
    // zero and match a lone "Z".
    EXPECT_NE(testsupport::ReadFileBytes(m_words.File("common.cdict")).find("Z\0i\0b\0b\0l\0e", 0, 11), std::string::npos);

    // The mend: a word ignored with Ignore All in this run, then added, is stored for good.
    EXPECT_EQ(m_checker.AddWord(CString(u"Qorvex"), 0), 1);
    EXPECT_EQ(m_checker.GetUserWords().GetSavedWords().size(), 2u);
}
