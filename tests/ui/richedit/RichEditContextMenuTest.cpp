// The text controls' context menu: the sub-menu that fits the control (editable, read-only multi-line
// or single-line), the link items the selection's link calls for, word wrap enabled and checked by the
// control's flags, the spelling items only where spelling is allowed; a right click outside the
// selection moves the caret, and the item chosen is carried out.
#include "ui/controls/ThemedControlsFixture.h"

#include "controls/ControlStyles.h"
#include "framework/MenuHandles.h"
#include "framework/MenuTracking.h"
#include "framework/Resources.h"
#include "platform/window/RichEditTypes.h"
#include "support/framework/KeyScript.h"
#include "ui/richedit/CRichEdit20Ctrl.h"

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
            *wrapState = GetMenuState(items, CRichEdit20Ctrl::kToggleWordWrap, MF_BYCOMMAND);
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
    const std::vector<UINT> inLink{57643, kSeparator, 57635, 57634, 57637, 57632, kSeparator, 57642, kSeparator,
                                   35337, 35342, kSeparator, 34868, kSeparator, 35310};
    UINT wrap = 0;
    EXPECT_EQ(Fitted(control, 2, &wrap), inLink);
    EXPECT_TRUE(wrap & MF_GRAYED) << "the user may not switch wrapping here";

    // Plain text could become a link: only Edit Hyperlink.
    control.SendMessage(EM_SETSEL, 1, 1);
    const std::vector<UINT> plain{57643, kSeparator, 57635, 57634, 57637, 57632, kSeparator, 57642, kSeparator,
                                  35337, kSeparator, 34868, kSeparator, 35310};
    control.ModifyFlags(0, CRichEdit20Ctrl::kUserMaySwitchWrap | CRichEdit20Ctrl::kWordWrap);
    EXPECT_EQ(Fitted(control, 2, &wrap), plain);
    EXPECT_FALSE(wrap & MF_GRAYED);
    EXPECT_TRUE(wrap & MF_CHECKED);

    // Spelling allowed keeps the dictionaries and Check Spelling.
    control.ModifyFlags(0, CRichEdit20Ctrl::kSpellingAllowed);
    std::vector<UINT> spelling = plain;
    spelling.insert(spelling.end(), {kSeparator, UINT(-1), 33857});
    EXPECT_EQ(Fitted(control, 2), spelling);

    // A single-line field has no link items.
    CRichEdit20Ctrl field;
    Make(field, 0);
    EXPECT_EQ(Fitted(field, 2), (std::vector<UINT>{57643, kSeparator, 57635, 57634, 57637, 57632, kSeparator, 57642,
                                                  kSeparator, 34868, kSeparator, 35310}));

    CRichEdit20Ctrl readOnly;
    Make(readOnly, ES_MULTILINE | ES_READONLY);
    EXPECT_EQ(Fitted(readOnly, 1), (std::vector<UINT>{57634, kSeparator, 57642, kSeparator, 35310}));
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
