// The text controls' context menu: the sub-menu that fits the control (editable, read-only multi-line
// or single-line), the link items the selection's link calls for, word wrap enabled and checked by the
// control's flags, the spelling items only where spelling is allowed; a right click outside the
// selection moves the caret, and the item chosen is carried out; the spelling suggestions of the en_US
// dictionary for the word at the selection, a suggestion taken and a word added to the dictionary.
#include "ui/controls/ThemedControlsFixture.h"

#include "controls/ControlStyles.h"
#include "framework/MenuHandles.h"
#include "framework/MenuTracking.h"
#include "framework/Resources.h"
#include "platform/window/RichEditTypes.h"
#include "support/framework/KeyScript.h"
#include "spelling/CSpellChecker.h"
#include "ui/richedit/CRichEdit20Ctrl.h"
#include "ui/richedit/RichEditCommands.h"
#include "ui/extensions/MainCommands.h"

#include <algorithm>
#include <vector>

using namespace themedtest;

namespace {
constexpr UINT kSeparator = 0;
constexpr char kLinkNote[] = "{\\rtf1 See {\\field{\\*\\fldinst HYPERLINK \"https://example.org\"}{\\fldrslt site}} for more.}";

// The control with the menu's idle time turned into the script's next step.
class CScriptedRichEdit : public CRichEdit20Ctrl {
public:
    testsupport::CKeyScript script;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_ENTERIDLE) {
            script.Next();
            return 0;
        }
        return CRichEdit20Ctrl::WindowProc(message, wParam, lParam);
    }
};

class RichEditContextMenuTest : public ThemedControlsTest {
protected:
    void Make(CRichEdit20Ctrl& control, DWORD style)
    {
        ASSERT_TRUE(control.Create(WS_CHILD | WS_VISIBLE | style, RECT{10, 10, 410, 110}, &m_frame, 920));
        control.SetRtf(kLinkNote, FALSE);
    }
    // The commands of the sub-menu after fitting, separators as 0, sub-menus as -1.
    std::vector<UINT> Fitted(CRichEdit20Ctrl& control, int sub, UINT* wrapState = nullptr)
    {
        HMENU menu = LoadMenuW(nullptr, 208);
        HMENU items = GetSubMenu(menu, sub);
        control.FitContextMenu(items);
        std::vector<UINT> ids;
        for (int i = 0; i < GetMenuItemCount(items); ++i)
            ids.push_back(GetMenuItemID(items, i));
        if (wrapState)
            *wrapState = GetMenuState(items, cmd::kToggleWordWrap, MF_BYCOMMAND);
        DestroyMenu(menu);
        return ids;
    }
};
} // namespace

TEST_F(RichEditContextMenuTest, TheMenuFitsTheControlTheLinkAndSpelling)
{
    CRichEdit20Ctrl control;
    Make(control, ES_MULTILINE);
    control.SendMessage(EM_SETSEL, 6, 6); // in "site"
    const std::vector<UINT> inLink{cmd::kEditUndo, kSeparator, cmd::kCut, cmd::kCopy, cmd::kPaste, 57632, kSeparator, cmd::kSelectAll, kSeparator,
                                   cmd::kEditHyperlink, cmd::kRemoveHyperlink, kSeparator, cmd::kInsertDateTime, kSeparator, cmd::kToggleWordWrap};
    UINT wrap = 0;
    EXPECT_EQ(Fitted(control, 2, &wrap), inLink);
    EXPECT_TRUE(wrap & MF_GRAYED) << "the user may not switch wrapping here";

    // Plain text could become a link: only Edit Hyperlink.
    control.SendMessage(EM_SETSEL, 1, 1);
    const std::vector<UINT> plain{cmd::kEditUndo, kSeparator, cmd::kCut, cmd::kCopy, cmd::kPaste, 57632, kSeparator, cmd::kSelectAll, kSeparator,
                                  cmd::kEditHyperlink, kSeparator, cmd::kInsertDateTime, kSeparator, cmd::kToggleWordWrap};
    control.ModifyFlags(0, CRichEdit20Ctrl::kUserMaySwitchWrap | CRichEdit20Ctrl::kWordWrap);
    EXPECT_EQ(Fitted(control, 2, &wrap), plain);
    EXPECT_FALSE(wrap & MF_GRAYED);
    EXPECT_TRUE(wrap & MF_CHECKED);

    // Spelling allowed keeps the dictionaries and Check Spelling.
    control.ModifyFlags(0, CRichEdit20Ctrl::kSpellingAllowed);
    std::vector<UINT> spelling = plain;
    spelling.insert(spelling.end(), {kSeparator, UINT(-1), cmd::kCheckSpelling});
    EXPECT_EQ(Fitted(control, 2), spelling);

    // A single-line field has no link items.
    CRichEdit20Ctrl field;
    Make(field, 0);
    EXPECT_EQ(Fitted(field, 2), (std::vector<UINT>{cmd::kEditUndo, kSeparator, cmd::kCut, cmd::kCopy, cmd::kPaste, 57632, kSeparator, cmd::kSelectAll,
                                                  kSeparator, cmd::kInsertDateTime, kSeparator, cmd::kToggleWordWrap}));

    CRichEdit20Ctrl readOnly;
    Make(readOnly, ES_MULTILINE | ES_READONLY);
    EXPECT_EQ(Fitted(readOnly, 1), (std::vector<UINT>{cmd::kCopy, kSeparator, cmd::kSelectAll, kSeparator, cmd::kToggleWordWrap}));
}

TEST_F(RichEditContextMenuTest, ARightClickOutsideTheSelectionMovesTheCaretAndTheChoiceIsCarriedOut)
{
    CScriptedRichEdit control;
    Make(control, ES_MULTILINE);
    control.SetFocus();
    control.SendMessage(EM_SETSEL, 0, 3);
    POINTL far{};
    control.SendMessage(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&far), 15);
    int menus = 0;
    DWORD start = 99, end = 99;
    control.script.Check([&] {
        HWND windows[2] = {};
        menus = GetTrackedMenuWindows(windows, 2);
        control.SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    });
    control.script.Type(u"l"); // Select A&ll
    control.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(far.x + 1, far.y + 2));
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(start, 15u);
    EXPECT_EQ(end, 15u);
    control.SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, DWORD(control.SendMessage(WM_GETTEXTLENGTH)));
}

namespace {
// The items the menu starts with once the spelling items are in, up to the second separator.
std::vector<CString> SpellingItems(HMENU menu)
{
    std::vector<CString> items;
    int separators = 0;
    for (int i = 0; i < GetMenuItemCount(menu) && separators < 2; ++i) {
        const UINT id = GetMenuItemID(menu, i);
        if (id == kSeparator) {
            ++separators;
            items.push_back(u"-");
            continue;
        }
        char16_t text[128] = {};
        GetMenuStringW(menu, UINT(i), text, 128, MF_BYPOSITION);
        items.push_back(text);
    }
    return items;
}

struct ScopedSpellChecker {
    ScopedSpellChecker()
    {
        ok = checker.AddDictionary(CString(u"/usr/share/hunspell/en_US.dic"), 1) == 1;
        CRichEdit20Ctrl::SetSpellChecker(&checker);
    }
    ~ScopedSpellChecker() { CRichEdit20Ctrl::SetSpellChecker(nullptr); }
    CSpellChecker checker;
    bool ok = false;
};
} // namespace

TEST_F(RichEditContextMenuTest, AMisspelledWordIsOfferedTheDictionarysSuggestions)
{
    ScopedSpellChecker spelling;
    ASSERT_TRUE(spelling.ok) << "the en_US dictionary of hunspell-en-us";
    CRichEdit20Ctrl control;
    ASSERT_TRUE(control.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, RECT{10, 10, 410, 110}, &m_frame, 920));
    control.ModifyFlags(0, CRichEdit20Ctrl::kSpellingAllowed);
    control.SetRtf("{\\rtf1 A shrt note, well written, C#x and {\\field{\\*\\fldinst HYPERLINK \"https://example.org\"}{\\fldrslt exampel}} 2031.}", FALSE);
    const std::u16string text = u"A shrt note, well written, C#x and exampel 2031.";

    const auto offered = [&](int caret) {
        control.SendMessage(EM_SETSEL, caret, caret);
        HMENU menu = LoadMenuW(nullptr, 208);
        HMENU items = GetSubMenu(menu, 2);
        if (control.FitContextMenu(items))
            control.AddSpellingSuggestions(items, caret, caret);
        std::vector<CString> result = SpellingItems(items);
        DestroyMenu(menu);
        return result;
    };
    const auto at = [&](const char16_t* word) { return int(text.find(word)) + 1; };

    // "shrt": suggestions first, then Add to Dictionary between separators.
    const std::vector<CString> shrt = offered(at(u"shrt"));
    ASSERT_GE(shrt.size(), 4u);
    const auto shortAt = std::find(shrt.begin(), shrt.end(), CString(u"short"));
    ASSERT_NE(shortAt, shrt.end()) << "the dictionary suggests \"short\"";
    const UINT takeShort = cmd::kFirstSuggestion + UINT(shortAt - shrt.begin());
    EXPECT_EQ(shrt[shrt.size() - 3], CString(u"-"));
    EXPECT_EQ(shrt[shrt.size() - 2], CString(u"&Add to Dictionary"));
    EXPECT_EQ(shrt[shrt.size() - 1], CString(u"-"));
    // The caret just after the word still finds it.
    EXPECT_EQ(offered(int(text.find(u"shrt")) + 4), shrt);

    // A correct word, a number and a linked word with an address get nothing; "C#x" has no suggestions.
    const std::vector<CString> edit = offered(at(u"well"));
    ASSERT_FALSE(edit.empty());
    EXPECT_EQ(edit[0], CString(u"&Undo")) << "a correct word adds nothing";
    EXPECT_EQ(offered(at(u"2031"))[0], CString(u"&Undo")) << "numbers are not spelt";
    EXPECT_EQ(offered(at(u"exampel"))[0], CString(u"&Undo")) << "a link with an address is not looked up";
    EXPECT_EQ(offered(at(u"C#x")), (std::vector<CString>{u"(no suggestions)", u"-", u"&Add to Dictionary", u"-"}));

    // Taking a suggestion replaces only the word and leaves the caret after it.
    offered(at(u"shrt"));
    EXPECT_TRUE(control.RunSpellingCommand(takeShort));
    CString now;
    control.GetText(now, FALSE);
    EXPECT_EQ(now, CString(u"A short note, well written, C#x and exampel 2031."));
    DWORD start = 0, end = 0;
    control.SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 7u);
    EXPECT_EQ(end, 7u);
    EXPECT_FALSE(control.RunSpellingCommand(cmd::kSelectAll)) << "other commands are the control's";

    // Added to the dictionary, the word is correct from then on.
    control.SetRtf("{\\rtf1 Quorvane notes}", FALSE);
    ASSERT_GE(offered(1).size(), 3u);
    EXPECT_TRUE(control.RunSpellingCommand(cmd::kAddToDictionary));
    EXPECT_NE(spelling.checker.IsCorrect(u"Quorvane"), 0);
    EXPECT_EQ(offered(1)[0], CString(u"&Undo"));

    // Without a spell checker nothing is offered.
    CRichEdit20Ctrl::SetSpellChecker(nullptr);
    control.SetRtf("{\\rtf1 Anothr}", FALSE);
    EXPECT_EQ(offered(1)[0], CString(u"&Undo"));
}
