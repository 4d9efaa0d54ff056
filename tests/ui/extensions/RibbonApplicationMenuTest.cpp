// The application menu: dropped from its button by a click or by its key tip, its items one pixel
// below the menu's top and flush left, the recent files beside them; run by a click, by the arrows
// and Enter, by the items' key tips; an item with items of its own opens them beside it; Escape
// closes it and gives the focus back.
#include "control-gallery/RibbonSheet.h"

#include "core/paths/Profile.h"
#include "featurepack/CContextMenuManager.h"
#include "featurepack/CMFCRibbonCategory.h"
#include "featurepack/CMFCRibbonMainPanel.h"
#include "featurepack/CMFCRibbonPanelMenu.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowMessages.h"
#include "support/TestSupport.h"
#include "support/draw/DrawTestSupport.h"
#include "support/framework/KeyScript.h"
#include "ui/extensions/CVLMFCRibbonPanel.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace testsupport;
using namespace gallery;

namespace {

class RibbonApplicationMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteProfileInt(u"Colors", u"B", 0xFFFFFF);
        m_manager.OnUpdateSystemColors();
        ASSERT_TRUE(frame.Open());
    }
    CVLMFCRibbonBar& Ribbon() { return *frame.ribbon; }
    CMFCRibbonMainPanel& Menu() { return *Ribbon().GetMainPanel(); }
    void ClickButton()
    {
        const POINT at = frame.ScreenPointOf(Ribbon().GetApplicationButton());
        SendPointer(PointerEvent::Press, at);
        SendPointer(PointerEvent::Release, at);
    }
    // A click at the middle of an item of the open menu.
    void ClickItem(CMFCRibbonBaseElement* item)
    {
        POINT at = item->GetRect().CenterPoint();
        ::ClientToScreen(Ribbon().GetApplicationMenu()->GetSafeHwnd(), &at);
        SendPointer(PointerEvent::Move, at);
        SendPointer(PointerEvent::Press, at);
        SendPointer(PointerEvent::Release, at);
        PumpMessages();
    }
    void Key(UINT key) { ::SendMessageW(::GetFocus(), WM_KEYDOWN, key, 0); }

    TempHome m_home;
    CVLMFCVisualManagerFlat m_manager;
    CContextMenuManager m_menus;
    CRibbonFrame frame;
};

TEST_F(RibbonApplicationMenuTest, DropsBelowItsButtonWithItsItemsAndRecentFiles)
{
    ASSERT_NE(Ribbon().GetMainPanel(), nullptr);
    EXPECT_TRUE(Ribbon().GetMainPanel()->IsKindOf(RUNTIME_CLASS(CVLMFCRibbonMainPanel)));
    ClickButton();
    CMFCRibbonPanelMenu* menu = Ribbon().GetApplicationMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(::IsWindowVisible(menu->GetSafeHwnd()));
    EXPECT_TRUE(Ribbon().GetApplicationButton()->IsDroppedDown());
    CRect window, button = Ribbon().GetApplicationButton()->GetRect();
    ::GetWindowRect(menu->GetSafeHwnd(), &window);
    EXPECT_EQ(window.TopLeft(), CPoint(frame.ScreenPoint(POINT{button.left, button.bottom})));
    // The items start one pixel below the menu's top, flush with its left edge.
    const CRect items = Menu().GetMenuRect();
    EXPECT_EQ(Menu().GetElement(0)->GetRect().top, items.top + 1);
    EXPECT_EQ(Menu().GetElement(0)->GetRect().left, items.left);
    // The recent files in the right column, numbered, their paths kept for their tips.
    const CRect recent = Menu().GetRecentFilesRect();
    EXPECT_GT(recent.left, Menu().GetElement(0)->GetRect().right - 1);
    ASSERT_EQ(Menu().GetRecentFileCount(), 4);
    // An ampersand of a file name is shown as it stands, not taken for a mnemonic.
    EXPECT_EQ(Menu().GetRecentFile(1)->GetText(), CString(u"2 Team && Projects.ics"));
    EXPECT_EQ(Menu().GetRecentFile(1)->GetDescription(), CString(u"/home/anna/Work/Team & Projects.ics"));
    EXPECT_EQ(Menu().GetRecentFile(1)->GetID(), ID_FILE_MRU_FILE1 + 1);
    EXPECT_TRUE(recent.PtInRect(Menu().GetRecentFile(3)->GetRect().CenterPoint()));

    // A click on an item runs it once the menu is gone.
    ClickItem(Ribbon().FindByID(kPrint));
    EXPECT_EQ(Ribbon().GetApplicationMenu(), nullptr);
    EXPECT_FALSE(Ribbon().GetApplicationButton()->IsDroppedDown());
    EXPECT_EQ(frame.commands, std::vector<UINT>{kPrint});
    // And a recent file its own command.
    ClickButton();
    ClickItem(Menu().GetRecentFile(1));
    EXPECT_EQ(frame.commands, (std::vector<UINT>{kPrint, ID_FILE_MRU_FILE1 + 1}));
}

TEST_F(RibbonApplicationMenuTest, ArrowsEnterAndEscape)
{
    ::SetFocus(frame.GetSafeHwnd());
    ClickButton();
    ASSERT_NE(Ribbon().GetApplicationMenu(), nullptr);
    EXPECT_EQ(::GetFocus(), Ribbon().GetSafeHwnd()) << "the menu hears the keys through the ribbon";
    struct Step {
        UINT key;
        UINT highlighted; // command of the item highlighted after it
    };
    // Separators are skipped; Up from the first goes round to the last recent file.
    const Step steps[] = {{VK_DOWN, kAdvancedSearch}, {VK_DOWN, kOptions}, {VK_DOWN, kPrint},
                          {VK_HOME, kAdvancedSearch}, {VK_UP, ID_FILE_MRU_FILE1 + 3}, {VK_DOWN, kAdvancedSearch},
                          {VK_END, ID_FILE_MRU_FILE1 + 3}};
    for (const Step& step : steps) {
        Key(step.key);
        ASSERT_NE(Ribbon().GetApplicationMenu()->GetHighlighted(), nullptr);
        EXPECT_EQ(Ribbon().GetApplicationMenu()->GetHighlighted()->GetID(), step.highlighted) << step.key;
    }
    Key(VK_HOME);
    Key(VK_DOWN);
    Key(VK_RETURN);
    PumpMessages();
    EXPECT_EQ(Ribbon().GetApplicationMenu(), nullptr);
    EXPECT_EQ(frame.commands, std::vector<UINT>{kOptions});
    EXPECT_EQ(::GetFocus(), frame.GetSafeHwnd()) << "the focus goes back";

    ClickButton();
    Key(VK_ESCAPE);
    PumpMessages();
    EXPECT_EQ(Ribbon().GetApplicationMenu(), nullptr);
    EXPECT_EQ(frame.commands, std::vector<UINT>{kOptions});
    EXPECT_EQ(::GetFocus(), frame.GetSafeHwnd());
}

TEST_F(RibbonApplicationMenuTest, KeyTipsOpenItAndRunItsItems)
{
    ::SetFocus(frame.GetSafeHwnd());
    Ribbon().ShowKeyTips(TRUE);
    ::SendMessageW(::GetFocus(), WM_CHAR, u'f', 0);
    ASSERT_NE(Ribbon().GetApplicationMenu(), nullptr);
    // The menu's own tips show now: its items' and the recent files' numbers.
    std::vector<CString> keys;
    for (const auto& [element, key] : Ribbon().GetShownKeyTips())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<CString>{u"S", u"O", u"P", u"W", u"I", u"E", u"H", u"X", u"1", u"2", u"3", u"4"}));
    ::SendMessageW(::GetFocus(), WM_CHAR, u'w', 0);
    PumpMessages();
    EXPECT_EQ(Ribbon().GetApplicationMenu(), nullptr);
    EXPECT_FALSE(Ribbon().AreKeyTipsShown());
    EXPECT_EQ(frame.commands, std::vector<UINT>{kPrintPreview});
    // Escape from the menu's tips goes back to the tabs' tips.
    Ribbon().ShowKeyTips(TRUE);
    ::SendMessageW(::GetFocus(), WM_CHAR, u'f', 0);
    ASSERT_NE(Ribbon().GetApplicationMenu(), nullptr);
    Key(VK_ESCAPE);
    PumpMessages();
    EXPECT_EQ(Ribbon().GetApplicationMenu(), nullptr);
    EXPECT_TRUE(Ribbon().AreKeyTipsShown());
    Ribbon().ShowKeyTips(FALSE);
}

TEST_F(RibbonApplicationMenuTest, AnItemWithItemsOpensThemBesideIt)
{
    ClickButton();
    ASSERT_NE(Ribbon().GetApplicationMenu(), nullptr);
    CKeyScript script;
    frame.onIdle = [&] { script.Next(); };
    script.Press(VK_DOWN).Press(VK_DOWN).Press(VK_RETURN);
    ClickItem(Menu().GetElement(Menu().GetCount() - 3)); // "Help"
    EXPECT_TRUE(script.Done());
    PumpMessages();
    EXPECT_EQ(frame.commands, std::vector<UINT>{kAbout});
    EXPECT_EQ(Ribbon().GetApplicationMenu(), nullptr);
}

// A checked item (Show Reminders, Play Sound) shows its check in the box at its left; its row stays
// the menu's own, so that it is not taken for the item under the pointer.
TEST_F(RibbonApplicationMenuTest, ACheckedItemFillsOnlyItsCheckBox)
{
    CMFCRibbonBaseElement* item = Ribbon().FindByID(kExport);
    ASSERT_NE(item, nullptr);
    item->SetChecked(TRUE);
    ClickButton();
    ASSERT_NE(Ribbon().GetApplicationMenu(), nullptr);
    const HWND menu = Ribbon().GetApplicationMenu()->GetSafeHwnd();
    const CRect row = item->GetRect();
    const int middle = row.CenterPoint().y;
    EXPECT_EQ(WindowPixel(menu, POINT{row.right - 6, middle}), m_manager.m_clrMenuBackground);
    const std::vector<COLORREF> box = WindowPixels(menu, RECT{row.left, row.top, row.left + 24, row.bottom});
    EXPECT_NE(std::count(box.begin(), box.end(), m_manager.m_clrChecked), 0);
}

} // namespace

// A doubled ampersand (a file or folder name's own) is shown; a lone one marks the key and goes.
TEST(RibbonShownText, AmpersandsAsMenusShowThem)
{
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"&Print", u"Print"},          {u"Team && Projects", u"Team & Projects"},
        {u"a&&&b", u"a&b"},             {u"end&", u"end"},
        {u"", u""},                     {u"&&", u"&"},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(RibbonShownText(text), CString(shown)) << std::u16string(text).size();
    CMFCRibbonButton button(1, u"Save && Close");
    EXPECT_EQ(button.GetToolTipText(), CString(u"Save & Close"));
}
