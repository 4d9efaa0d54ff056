// A person works the ribbon of the gallery's frame: switches categories by click and by key tips,
// collapses the ribbon and opens a category as a pop-up, removes a quick-access button by a right
// click, moves that bar below the ribbon and picks a font size; then the same by the keyboard alone
// (Tab from the key tips into the quick-access bar, Shift+F10 for its context menu), and types a size.
#include "control-gallery/RibbonSheet.h"

#include "core/paths/Profile.h"
#include "featurepack/CContextMenuManager.h"
#include "featurepack/CMFCRibbonCategory.h"
#include "featurepack/CMFCRibbonPanelMenu.h"
#include "featurepack/CMFCRibbonRichEditCtrl.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowMessages.h"
#include "support/TestSupport.h"
#include "support/framework/KeyScript.h"
#include "ui/extensions/CVLMFCRibbonFontSizeComboBox.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <gtest/gtest.h>

using namespace gallery;
using testsupport::CKeyScript;
using testsupport::TempHome;

namespace {

class RibbonJourney : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteProfileInt(u"Colors", u"B", 0xFFFFFF);
        m_manager.OnUpdateSystemColors();
        m_manager.m_bODS = TRUE;
        ASSERT_TRUE(frame.Open());
        frame.onIdle = [this] { script.Next(); };
    }
    CVLMFCRibbonBar& Ribbon() { return *frame.ribbon; }
    CMFCRibbonCategory* Category(int i) { return Ribbon().GetCategory(i); }
    void Click(POINT at, int button = 0)
    {
        SendPointer(PointerEvent::Move, at);
        SendPointer(PointerEvent::Press, at, button);
        SendPointer(PointerEvent::Release, at, button);
    }
    // A key as the frame's message loop hands it on: offered to the frame first.
    void Key(UINT message, WPARAM key, bool control = false, bool shift = false)
    {
        BYTE state[256] = {};
        if (control)
            state[VK_CONTROL] = 0x80;
        if (shift)
            state[VK_SHIFT] = 0x80;
        SetKeyboardState(state);
        MSG msg{::GetFocus(), message, key, 0};
        if (!CWnd::WalkPreTranslateTree(nullptr, &msg))
            ::SendMessageW(msg.hwnd, message, key, 0);
        BYTE none[256] = {};
        SetKeyboardState(none);
        PumpMessages();
    }
    void Alt()
    {
        Key(WM_SYSKEYDOWN, VK_MENU);
        Key(WM_SYSKEYUP, VK_MENU);
    }
    void Type(const char16_t* keys)
    {
        for (const char16_t* k = keys; *k; ++k)
            Key(WM_CHAR, *k);
    }
    CVLMFCRibbonFontSizeComboBox* SizeBox()
    {
        return static_cast<CVLMFCRibbonFontSizeComboBox*>(frame.Element(kFontSize));
    }

    TempHome m_home;
    CVLMFCVisualManagerFlat m_manager;
    CContextMenuManager m_menus;
    CRibbonFrame frame;
    CKeyScript script;
};

} // namespace

TEST_F(RibbonJourney, ByMouseAndKeyTips)
{
    // Categories by click, then by key tips.
    Click(frame.ScreenPointOf(&Category(1)->GetTab()));
    EXPECT_EQ(Ribbon().GetActiveCategory(), Category(1));
    Alt();
    ASSERT_TRUE(Ribbon().AreKeyTipsShown());
    Type(u"h");
    EXPECT_EQ(Ribbon().GetActiveCategory(), Category(0));
    Key(WM_KEYDOWN, VK_ESCAPE);
    Key(WM_KEYDOWN, VK_ESCAPE);
    EXPECT_FALSE(Ribbon().AreKeyTipsShown());

    // Collapsed by a double click on a tab; a click on a tab opens its category as a pop-up, and a
    // command run from it closes it.
    const POINT home = frame.ScreenPointOf(&Category(0)->GetTab());
    SendPointer(PointerEvent::Move, home);
    SendPointer(PointerEvent::Press, home);
    SendPointer(PointerEvent::Release, home);
    ::SendMessageW(Ribbon().GetSafeHwnd(), WM_LBUTTONDBLCLK, 0,
                   LPARAM(MAKELONG(WORD(Category(0)->GetTab().GetRect().CenterPoint().x),
                                   WORD(Category(0)->GetTab().GetRect().CenterPoint().y))));
    ASSERT_TRUE(Ribbon().IsMinimized());
    Click(frame.ScreenPointOf(&Category(1)->GetTab()));
    ASSERT_TRUE(Ribbon().GetCategoryPopup());
    POINT month = frame.Element(kMonth)->GetRect().CenterPoint();
    ::ClientToScreen(Ribbon().GetCategoryPopup()->GetSafeHwnd(), &month);
    frame.commands.clear();
    Click(month);
    EXPECT_EQ(Ribbon().GetCategoryPopup(), nullptr);
    EXPECT_EQ(frame.commands, std::vector<UINT>{kMonth});
    Ribbon().SetMinimized(FALSE);
    Ribbon().SetActiveCategory(Category(0));

    // A right click on the quick-access redo button removes it.
    script.Press(VK_DOWN).Press(VK_RETURN);
    Click(frame.ScreenPointOf(Ribbon().GetQuickAccessToolbar().FindCommand(kRedo)), 1);
    EXPECT_EQ(Ribbon().GetQuickAccessCommands(), std::vector<UINT>{kUndo});
    // A right click on a button moves the bar below the ribbon.
    script.Press(VK_DOWN).Press(VK_RETURN);
    Click(frame.ScreenPointOf(frame.Element(kReply)), 1);
    EXPECT_FALSE(Ribbon().IsQuickAccessToolbarOnTop());
    EXPECT_GT(Ribbon().GetQuickAccessToolbar().GetRect().top, Ribbon().GetTabsRect().bottom);

    // The font size picked from its list, dropped by its arrow (a click on the field types in it).
    frame.commands.clear();
    Click(frame.ScreenPoint(SizeBox()->GetMenuRect().CenterPoint()));
    CVLMFCDropDownListBox* list = SizeBox()->GetDropList();
    ASSERT_TRUE(list);
    RECT listRect;
    ::GetWindowRect(list->GetSafeHwnd(), &listRect);
    // 8, 9, 10, 11, 12, 14: the sixth row, counted from the first one shown (the list opens at the selection).
    const int shownRow = 5 - list->GetOffset();
    Click(POINT{listRect.left + 20, listRect.top + 1 + shownRow * list->GetRowHeight() + list->GetRowHeight() / 2});
    EXPECT_EQ(int(SizeBox()->GetItemData(SizeBox()->GetCurSel())), 14);
    EXPECT_EQ(frame.commands, std::vector<UINT>{kFontSize});
}

TEST_F(RibbonJourney, ByKeyboardAlone)
{
    // Categories by key tips.
    Alt();
    Type(u"v");
    EXPECT_EQ(Ribbon().GetActiveCategory(), Category(1));
    Key(WM_KEYDOWN, VK_ESCAPE);
    Key(WM_KEYDOWN, VK_ESCAPE);
    Key(WM_SYSKEYDOWN, VK_F10);
    Type(u"h");
    EXPECT_EQ(Ribbon().GetActiveCategory(), Category(0));
    Key(WM_KEYDOWN, VK_ESCAPE);
    Key(WM_KEYDOWN, VK_ESCAPE);

    // Ctrl+F1 collapses; a tab's key tip opens its category as a pop-up; its element's key tip runs it.
    Key(WM_KEYDOWN, VK_F1, true);
    ASSERT_TRUE(Ribbon().IsMinimized());
    Alt();
    Type(u"v");
    ASSERT_TRUE(Ribbon().GetCategoryPopup());
    frame.commands.clear();
    Type(u"m");
    EXPECT_EQ(Ribbon().GetCategoryPopup(), nullptr);
    EXPECT_EQ(frame.commands, std::vector<UINT>{kMonth});
    Key(WM_KEYDOWN, VK_F1, true);
    EXPECT_FALSE(Ribbon().IsMinimized());

    // The quick-access bar: Tab from the key tips reaches its buttons; Shift+F10 opens the context
    // menu of the one with the focus, whose first item removes it and whose next moves the bar below.
    Alt();
    Key(WM_KEYDOWN, VK_TAB);
    Key(WM_KEYDOWN, VK_TAB);
    ASSERT_EQ(Ribbon().GetKeyboardFocus(), Ribbon().GetQuickAccessToolbar().FindCommand(kRedo));
    script.Press(VK_DOWN).Press(VK_RETURN);
    Key(WM_SYSKEYDOWN, VK_F10, false, true);
    EXPECT_EQ(Ribbon().GetQuickAccessCommands(), std::vector<UINT>{kUndo});
    Alt();
    Key(WM_KEYDOWN, VK_TAB);
    ASSERT_EQ(Ribbon().GetKeyboardFocus(), Ribbon().GetQuickAccessToolbar().FindCommand(kUndo));
    script.Press(VK_DOWN).Press(VK_DOWN).Press(VK_RETURN);
    Key(WM_KEYDOWN, VK_APPS);
    EXPECT_FALSE(Ribbon().IsQuickAccessToolbarOnTop());
    EXPECT_GT(Ribbon().GetQuickAccessToolbar().GetRect().top, Ribbon().GetTabsRect().bottom);
    EXPECT_EQ(Ribbon().GetKeyboardFocus(), nullptr);

    // The font size: its key tip opens its field, Down drops the list, Down and Enter pick the next size.
    Alt();
    Type(u"h");
    frame.commands.clear();
    Type(u"fs");
    ASSERT_TRUE(SizeBox()->GetEditWnd());
    EXPECT_EQ(::GetFocus(), SizeBox()->GetEditWnd()->GetSafeHwnd());
    Key(WM_KEYDOWN, VK_DOWN);
    CVLMFCDropDownListBox* list = SizeBox()->GetDropList();
    ASSERT_TRUE(list);
    EXPECT_EQ(::GetFocus(), list->GetSafeHwnd());
    Key(WM_KEYDOWN, VK_DOWN);
    Key(WM_KEYDOWN, VK_RETURN);
    EXPECT_EQ(int(SizeBox()->GetItemData(SizeBox()->GetCurSel())), 11);
    EXPECT_EQ(frame.commands, std::vector<UINT>{kFontSize});
    EXPECT_FALSE(Ribbon().AreKeyTipsShown());

    // A size typed into the field; Tab leaves it for the next element, whose Enter runs it.
    frame.commands.clear();
    ::SetFocus(frame.GetSafeHwnd());
    Alt();
    Type(u"h");
    Type(u"fs");
    ASSERT_EQ(Ribbon().GetKeyboardFocus(), SizeBox());
    Type(u"16");
    Key(WM_KEYDOWN, VK_TAB);
    EXPECT_EQ(SizeBox()->GetEditText(), CString(u"16"));
    EXPECT_EQ(int(SizeBox()->GetItemData(SizeBox()->GetCurSel())), 16);
    Key(WM_KEYDOWN, VK_RETURN);
    EXPECT_EQ(frame.commands, std::vector<UINT>{kFind});
}
