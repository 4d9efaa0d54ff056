// The program's ribbon on a frame, driven by raw pointer events and keys: the quick-access tool bar's
// height, the context menu, the print-preview and search categories, pressing and dragging, the
// wheel, highlighting, erasing, minimizing and pop-ups.
#include "control-gallery/RibbonSheet.h"

#include "core/paths/Profile.h"
#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "draw/WindowSurfaces.h"
#include "featurepack/CContextMenuManager.h"
#include "featurepack/CMFCRibbonCategory.h"
#include "featurepack/CMFCRibbonPanelMenu.h"
#include "framework/MenuHandles.h"
#include "framework/MenuTracking.h"
#include "platform/base/Exceptions.h"
#include "platform/window/InputRouting.h"
#include "platform/window/MessageCore.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowPaint.h"
#include "support/TestSupport.h"
#include "support/draw/DrawTestSupport.h"
#include "support/framework/KeyScript.h"
#include "ui/extensions/CVLMFCRibbonButton.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace testsupport;
using namespace gallery;

namespace {

// A button of a fixed height (the quick-access tool bar's measure) that notes how it was drawn.
class CProbeButton : public CVLMFCRibbonButton {
public:
    // A height of 0, the default, means no fixed measure: the button then measures itself as the
    // program's own ribbon buttons do.
    CProbeButton(UINT id, LPCWSTR label, int height = 0) : CVLMFCRibbonButton(id, label, 0, -1, TRUE), m_height(height) {}
    // Only the height is under test, so a fixed-height probe is 22 wide whatever its label. The
    // device context is not used in that case.
    CSize GetCompactSize(HDC dc) override
    {
        return m_height ? CSize(22, m_height) : CVLMFCRibbonButton::GetCompactSize(dc);
    }
    // The copy is a probe too and takes the height along. The height test hands the bar a
    // temporary that dies with its statement, so what the bar measures afterwards must be such a
    // copy; without m_height it would fall back to the ordinary measure. The list of draws is not
    // copied and starts empty.
    CMFCRibbonBaseElement* CreateQuickAccessCopy() const override
    {
        auto* copy = new CProbeButton(m_nID, m_strText.GetString(), m_height);
        return copy;
    }
    // Notes the pressed state as it stands during the draw, before the base class paints. This can
    // differ from what IsPressed() answers between draws, and the pressing test relies on that
    // difference.
    void OnDraw(HDC dc) override
    {
        draws.push_back(IsPressed());
        CVLMFCRibbonButton::OnDraw(dc);
    }
    // One entry for each draw, the latest last. Tests clear it just before the event they watch:
    // an empty list then means "not redrawn", and back() is the look on the screen.
    mutable std::vector<BOOL> draws;
    int m_height;
};

// The order of the members matters. The frame is declared last, so it is destroyed first, while
// the visual manager and the context menu manager still exist. Each test gets a fresh set of them.
class RibbonBarTest : public ::testing::Test {
protected:
    // The visual manager is already constructed when this runs, so the colour written to the
    // profile needs the explicit update to reach it. If the frame does not open, the fatal
    // assertion keeps the test's body from running.
    void SetUp() override
    {
        WriteProfileInt(u"Colors", u"B", 0xFFFFFF);
        m_manager.OnUpdateSystemColors();
        ASSERT_TRUE(frame.Open());
    }
    // The DPI is set outside the fixture's members and would outlive them: without this, the 120
    // of the last height case would still hold for tests that follow in the same process.
    void TearDown() override { SetSystemDpi(0); }
    CVLMFCRibbonBar& Ribbon() { return *frame.ribbon; }
    // The menu's items: text and id (separators as "-").
    static std::vector<std::pair<std::string, int>> MenuItems(HMENU menu)
    {
        std::vector<std::pair<std::string, int>> items;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            // Zeroed, so that an item without text reads as an empty string. A text is cut after
            // 127 characters, the last place being the terminator's.
            char16_t text[128] = {};
            GetMenuStringW(menu, UINT(i), text, 128, MF_BYPOSITION);
            const UINT state = GetMenuState(menu, UINT(i), MF_BYPOSITION);
            std::string s;
            // Narrowed unit by unit, which keeps ASCII texts only. The expected menus contain
            // nothing else.
            for (char16_t* c = text; *c; ++c)
                s += char(*c);
            // The separator test comes first and replaces the text, so a separator is a plain "-"
            // whatever else its state says. Other checked items get " [x]" appended, which lets
            // one string comparison cover text and check.
            if (state & MF_SEPARATOR)
                s = "-";
            else if (state & MF_CHECKED)
                s += " [x]";
            // The ribbon's menu commands are negative, but menus hand ids back unsigned; the cast
            // restores the sign. For example 0xFFFFFF99 becomes -103.
            items.emplace_back(s, int(GetMenuItemID(menu, i)));
        }
        return items;
    }

    TempHome m_home;
    CVLMFCVisualManagerFlat m_manager;
    CContextMenuManager m_menus;
    CRibbonFrame frame;
};

} // namespace

using Items = std::vector<std::pair<std::string, int>>;

TEST_F(RibbonBarTest, QuickAccessBarKeepsTheFrameworkHeightAt96AndFollowsItsButtonsAt144)
{
    struct Case {
        int dpi;
        std::vector<int> heights; // the buttons before the customize button
        bool framework;           // the framework's height stays
        int expected;             // when not the framework's
    };
    // The bar that follows its buttons takes the tallest one plus 4 pixels scaled from 96 DPI. At
    // 144, with buttons of 22 and 18, that is 22 + 4 * 144 / 96 = 22 + 6 = 28; at 120 it is 22 + 5
    // = 27. With no button besides the customize button there is nothing to follow, and the
    // framework's height stays even at 144.
    const Case cases[] = {
        {96, {22, 18}, true, 0},
        {144, {22, 18}, false, 28},
        {144, {}, true, 0}, // the customize button alone
        {120, {22}, false, 22 + MulDiv(4, 120, 96)},
    };
    for (const Case& c : cases) {
        SetSystemDpi(UINT(c.dpi));
        CMFCRibbonQuickAccessToolBar& bar = Ribbon().GetQuickAccessToolbar();
        // All cases share one ribbon, so the bar is emptied of the buttons of the case before. The
        // customize button remains.
        Ribbon().SetQuickAccessCommands({}, FALSE);
        UINT id = 45000;
        for (int height : c.heights)
            bar.AddCopyOf(CProbeButton(id++, u"B", height));
        HDC dc = GetDC(Ribbon().GetSafeHwnd());
        // Measured with the same buttons, DPI and device context as the ribbon's own answer below,
        // so that the comparison needs no fixed number for the framework's height.
        const CSize framework = bar.GetRegularSize(dc);
        const CSize size = Ribbon().CalcQuickAccessToolbarSize(dc);
        ReleaseDC(Ribbon().GetSafeHwnd(), dc);
        if (c.framework)
            EXPECT_EQ(size.cy, framework.cy) << c.dpi;
        else {
            // Makes sure that the two rules really differ in this case; if they gave the same
            // height, the next check would prove nothing.
            EXPECT_GT(framework.cy, c.expected) << c.dpi;
            EXPECT_EQ(size.cy, c.expected) << c.dpi;
        }
        // Only the height is adapted. The width is the framework's in each case.
        EXPECT_EQ(size.cx, framework.cx) << c.dpi;
    }
}

TEST_F(RibbonBarTest, ContextMenusOfButtonsQuickAccessElementsAndTheCustomizeButton)
{
    CMFCRibbonBaseElement* button = frame.Element(kReply);
    CMFCRibbonQuickAccessToolBar& bar = Ribbon().GetQuickAccessToolbar();
    CMFCRibbonBaseElement* qatUndo = bar.FindCommand(kUndo);
    ASSERT_TRUE(button && qatUndo);
    struct Case {
        const char* name;
        std::function<void()> setUp;
        CMFCRibbonBaseElement* hit;
        BOOL customize;
        // In the customize menu a command stands under its negated id, checked when the bar holds
        // it: Undo and Redo are there from the start, New Event is merely offered. The entries
        // from -103 to -108 are the ribbon's own, and moving the bar or minimizing swaps the id:
        // -103 for -104, -107 for -108.
        Items expected;
    };
    const Case cases[] = {
        {"ordinary button", [] {}, button, FALSE,
         {{"Show Quick Access Toolbar Below the Ribbon", -103}, {"-", 0}, {"Minimize the Ribbon", -107}}},
        {"ordinary button, bar below and minimized",
         [&] {
             Ribbon().SetQuickAccessToolbarOnTop(FALSE);
             Ribbon().SetMinimized(TRUE);
         },
         button, FALSE, {{"Show Quick Access Toolbar Above the Ribbon", -104}, {"-", 0}, {"Minimize the Ribbon [x]", -108}}},
        {"quick-access element",
         [&] {
             // The cases run in order on the same ribbon. This takes back what the case before
             // did; otherwise the menu would offer "Above" and show the minimize item checked.
             Ribbon().SetQuickAccessToolbarOnTop(TRUE);
             Ribbon().SetMinimized(FALSE);
         },
         qatUndo, FALSE,
         {{"Remove from Quick Access Toolbar", -106}, {"-", 0}, {"Show Quick Access Toolbar Below the Ribbon", -103},
          {"-", 0}, {"Minimize the Ribbon", -107}}},
        {"customize button", [] {}, bar.GetCustomizeButton(), TRUE,
         {{"Customize Quick Access Toolbar", -2}, {"Undo [x]", -int(kUndo)}, {"Redo [x]", -int(kRedo)},
          {"New Event", -int(kNewEvent)}, {"-", 0}, {"Show Below the Ribbon", -103}, {"-", 0},
          {"Minimize the Ribbon", -107}}},
    };
    for (const Case& c : cases) {
        c.setUp();
        // The menu is only built here, not shown, so no keys are needed to end it. The handle
        // belongs to the caller, who destroys it once the items are read.
        HMENU menu = Ribbon().BuildContextMenu(c.hit, c.customize);
        EXPECT_EQ(MenuItems(menu), c.expected) << c.name;
        DestroyMenu(menu);
    }
}

TEST_F(RibbonBarTest, RightClicksRunTheirCommandsAndADestroyedRibbonAnswersFalse)
{
    CKeyScript script;
    // An open menu runs its own message loop inside the click, and SendPointer comes back only
    // when that loop ends. The keys are therefore lined up before the click and fed from the
    // frame's idle calls.
    frame.onIdle = [&] { script.Next(); };
    // Minimize by the context menu of an ordinary button (its last item).
    script.Press(VK_UP).Press(VK_RETURN);
    // The last argument, 1, makes it a right click.
    SendPointer(PointerEvent::Press, frame.ScreenPointOf(frame.Element(kReply)), 1);
    SendPointer(PointerEvent::Release, frame.ScreenPointOf(frame.Element(kReply)), 1);
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(Ribbon().IsMinimized());
    EXPECT_EQ(Ribbon().GetHideFlags(), AFX_RIBBONBAR_HIDE_ELEMENTS);

    // Remove the quick-access redo button: its menu's first item.
    CMFCRibbonBaseElement* redo = Ribbon().GetQuickAccessToolbar().FindCommand(kRedo);
    ASSERT_TRUE(redo);
    script.Press(VK_DOWN).Press(VK_RETURN);
    // The point is computed once, before the click, because the click takes the button out of the
    // bar and its element must not be used afterwards.
    const POINT redoAt = frame.ScreenPointOf(redo);
    SendPointer(PointerEvent::Press, redoAt, 1);
    SendPointer(PointerEvent::Release, redoAt, 1);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(Ribbon().GetQuickAccessCommands(), std::vector<UINT>{kUndo});
    // The removed button was under the pointer, so the ribbon must not go on holding it as the
    // highlighted element.
    EXPECT_EQ(Ribbon().GetHighlighted(), nullptr);

    // A ribbon destroyed while its menu is open answers FALSE and touches nothing.
    // (the menu's owner is gone with it, so the key that ends the menu is posted at once)
    script.Act([&] {
        // Runs from the idle call inside the menu's loop, so the window goes while
        // OnShowRibbonContextMenu is still on the stack.
        Ribbon().DestroyWindow();
        ::PostMessageW(frame.GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 0);
    });
    CMFCRibbonBaseElement* undo = Ribbon().GetQuickAccessToolbar().FindCommand(kUndo);
    CPoint screen = undo->GetRect().CenterPoint();
    ::ClientToScreen(Ribbon().GetSafeHwnd(), &screen);
    // Called directly rather than through a right click, so that its return value can be read.
    EXPECT_FALSE(Ribbon().OnShowRibbonContextMenu(&Ribbon(), screen.x, screen.y, undo));
}

TEST_F(RibbonBarTest, CommandTextsPrintPreviewAndSearchCategories)
{
    EXPECT_EQ(GetRibbonCommandText(58116), CString(u"Print"));
    // An id without a text gives an empty string, not an error.
    EXPECT_EQ(GetRibbonCommandText(64999), CString());
    CMFCRibbonCategory* preview = Ribbon().GetPrintPreviewCategory();
    ASSERT_TRUE(preview);
    EXPECT_FALSE(preview->IsVisible());
    EXPECT_EQ(preview->GetName(), CString(u"&Print Preview"));
    ASSERT_TRUE(preview->FindByID(58113));
    EXPECT_EQ(preview->FindByID(58113)->GetText(), CString(u"Two Pages"));
    EXPECT_EQ(preview->FindByID(58116)->GetText(), CString(u"Print"));
    EXPECT_EQ(preview->FindByID(35233)->GetKeys(), CString(u"s"));
    Ribbon().SetPrintPreviewMode(TRUE);
    EXPECT_EQ(Ribbon().GetActiveCategory(), preview);
    // In preview mode the other tabs are taken off the bar: an empty rectangle leaves nothing to
    // draw or hit.
    EXPECT_TRUE(Ribbon().GetCategory(0)->GetTab().GetRect().IsRectEmpty());
    Ribbon().SetPrintPreviewMode(FALSE);
    EXPECT_EQ(Ribbon().GetActiveCategory(), Ribbon().GetCategory(0));

    // Taken before the call that must fail, to show that a refused section leaves neither a
    // category nor a caption behind.
    const int count = Ribbon().GetCategoryCount();
    const size_t captions = Ribbon().GetContextCaptions().size();
    try {
        // A search section needs a context; 0 stands for none and is refused with an exception.
        Ribbon().AddSearchCategory(0, SIZE{16, 16}, SIZE{32, 32});
        ADD_FAILURE() << "no exception";
    } catch (CInvalidArgException* e) {
        // The exception is thrown as a pointer to a heap object, so whoever catches it frees it.
        delete e;
    }
    EXPECT_EQ(Ribbon().GetCategoryCount(), count);
    EXPECT_EQ(Ribbon().GetContextCaptions().size(), captions);
    // A second section of the same context reuses its caption.
    Ribbon().AddSearchCategory(kSearchContext, SIZE{16, 16}, SIZE{32, 32});
    EXPECT_EQ(Ribbon().GetContextCaptions().size(), captions);
    CMFCRibbonContextCaption* caption = Ribbon().FindContextCaption(kSearchContext);
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->GetText(), CString(u"Search Tools"));
    EXPECT_EQ(caption->GetColor(), 2);
    // Added at the end, before the print-preview category.
    CMFCRibbonCategory* search = Ribbon().GetCategory(count - 1);
    // The print-preview category was the last, at count - 1. The new section takes that index and
    // pushes it to count.
    EXPECT_EQ(search->GetName(), CString(u"Search"));
    EXPECT_EQ(search->GetTab().GetKeys(), CString(u"se"));
    EXPECT_EQ(search->GetContextID(), kSearchContext);
    EXPECT_EQ(search->GetTabColor(), 2);
    EXPECT_FALSE(search->IsVisible());
}

TEST_F(RibbonBarTest, APressedButtonLooksReleasedOffItAndRunsNothingReleasedOutside)
{
    auto* probe = new CProbeButton(kFind + 100, u"Probe");
    Ribbon().GetCategory(0)->GetPanel(1)->Add(probe);
    // The probe has no rectangle until the layout is done, so no point on it can be computed
    // earlier. Painting at once as well keeps a pending paint from being mistaken later for a
    // redraw by the pointer.
    Ribbon().RecalcLayout();
    ::UpdateWindow(Ribbon().GetSafeHwnd());
    const POINT on = frame.ScreenPointOf(probe);
    const POINT off = frame.ScreenPointOf(frame.Element(kReply));
    SendPointer(PointerEvent::Move, on);
    SendPointer(PointerEvent::Press, on);
    ASSERT_EQ(Ribbon().GetPressed(), probe);
    EXPECT_TRUE(probe->draws.back());
    probe->draws.clear();
    SendPointer(PointerEvent::Move, off);
    ASSERT_FALSE(probe->draws.empty());
    EXPECT_FALSE(probe->draws.back()) << "drawn released while the pointer is off it";
    // The probe noted FALSE while it was drawn, yet it is pressed again here. The released look
    // lasts only for the draw; the press itself is kept until the button goes up, which is why
    // coming back shows it pressed.
    EXPECT_TRUE(probe->IsPressed());
    EXPECT_EQ(Ribbon().GetPressed(), probe);
    probe->draws.clear();
    SendPointer(PointerEvent::Move, on);
    ASSERT_FALSE(probe->draws.empty());
    EXPECT_TRUE(probe->draws.back()) << "pressed again when back";
    SendPointer(PointerEvent::Move, off);
    SendPointer(PointerEvent::Release, off);
    EXPECT_TRUE(frame.commands.empty());
    EXPECT_FALSE(probe->IsPressed());
    // Released on it, it runs its command.
    SendPointer(PointerEvent::Move, on);
    SendPointer(PointerEvent::Press, on);
    EXPECT_EQ(Ribbon().GetPressed(), probe);
    SendPointer(PointerEvent::Release, on);
    EXPECT_EQ(frame.commands, std::vector<UINT>{kFind + 100});
}

TEST_F(RibbonBarTest, WheelSwitchesTabsOnlyOverTheRibbon)
{
    CMFCRibbonCategory* home = Ribbon().GetCategory(0);
    // In screen coordinates, as the wheel message carries them, 20 pixels below the tabs and so
    // over the panels.
    const POINT overRibbon = frame.ScreenPoint(POINT{300, Ribbon().GetTabsRect().bottom + 20});
    ::SendMessageW(Ribbon().GetSafeHwnd(), WM_MOUSEWHEEL, WPARAM(MAKELONG(0, WORD(short(-120)))),
                   LPARAM(MAKELONG(WORD(overRibbon.x), WORD(overRibbon.y))));
    // The notch is the signed high word of the first parameter: -120 goes on to the next tab, 120
    // back to the one before.
    EXPECT_EQ(Ribbon().GetActiveCategory(), Ribbon().GetCategory(1));
    ::SendMessageW(Ribbon().GetSafeHwnd(), WM_MOUSEWHEEL, WPARAM(MAKELONG(0, WORD(short(120)))),
                   LPARAM(MAKELONG(WORD(overRibbon.x), WORD(overRibbon.y))));
    EXPECT_EQ(Ribbon().GetActiveCategory(), home);
    // A list dropped over the ribbon keeps its wheel.
    HWND list = CreateWindowExW(0, CWnd::DefaultClassName(), u"", WS_POPUP | WS_VISIBLE, overRibbon.x - 50,
                                overRibbon.y - 20, 100, 60, frame.GetSafeHwnd(), nullptr, nullptr, nullptr);
    ::SendMessageW(Ribbon().GetSafeHwnd(), WM_MOUSEWHEEL, WPARAM(MAKELONG(0, WORD(short(-120)))),
                   LPARAM(MAKELONG(WORD(overRibbon.x), WORD(overRibbon.y))));
    // The message is sent straight to the ribbon, so the ribbon itself has to find out which
    // window lies under the pointer. The pop-up reaches from 50 pixels left of the point to 50
    // right, and from 20 above to 40 below.
    EXPECT_EQ(Ribbon().GetActiveCategory(), home);
    DestroyWindow(list);
}

TEST_F(RibbonBarTest, DisabledElementsAreNeverHighlightedAndPanelsRedrawOnlyTheTwoButtons)
{
    CMFCRibbonBaseElement* disabled = frame.Element(kDisabled);
    SendPointer(PointerEvent::Move, frame.ScreenPointOf(disabled));
    EXPECT_FALSE(disabled->IsHighlighted());
    EXPECT_EQ(Ribbon().GetHighlighted(), nullptr);

    // From a button of one panel to a button of the next: the two buttons are redrawn, not the panels.
    auto* first = new CProbeButton(kFind + 101, u"One");
    auto* second = new CProbeButton(kFind + 102, u"Two");
    auto* neighbour = new CProbeButton(kFind + 103, u"Three");
    Ribbon().GetCategory(0)->GetPanel(0)->Add(first);
    Ribbon().GetCategory(0)->GetPanel(1)->Add(second);
    Ribbon().GetCategory(0)->GetPanel(1)->AddSeparator(); // the neighbour in a column of its own
    Ribbon().GetCategory(0)->GetPanel(1)->Add(neighbour);
    Ribbon().RecalcLayout();
    ::InvalidateRect(Ribbon().GetSafeHwnd(), nullptr, TRUE);
    ::UpdateWindow(Ribbon().GetSafeHwnd());
    SendPointer(PointerEvent::Move, frame.ScreenPointOf(first));
    EXPECT_TRUE(first->IsHighlighted());
    // Highlighting the first button has already drawn it. Cleared here, the lists hold only what
    // the move to the second button causes.
    first->draws.clear();
    second->draws.clear();
    neighbour->draws.clear();
    SendPointer(PointerEvent::Move, frame.ScreenPointOf(second));
    EXPECT_FALSE(first->IsHighlighted());
    EXPECT_TRUE(second->IsHighlighted());
    EXPECT_FALSE(first->draws.empty());
    EXPECT_FALSE(second->draws.empty());
    // The neighbour shares the second button's panel, so even one entry here would mean that more
    // than the two buttons was painted.
    EXPECT_TRUE(neighbour->draws.empty()) << "the panel was redrawn";
}

TEST_F(RibbonBarTest, EraseSwitchIsReadAtEveryErase)
{
    RECT client;
    ::GetClientRect(Ribbon().GetSafeHwnd(), &client);
    CDrawingSheet sheet(client.right, client.bottom);
    // A colour the theme does not use, so that a pixel left alone can be told from an erased one.
    FillSolid(sheet.Dc(), client, RGB(1, 2, 3));
    BOOL eraseSwitch = FALSE;
    // The ribbon keeps the address, not the value: setting the variable below takes effect with no
    // further call.
    Ribbon().SetEraseSwitch(&eraseSwitch);
    // The message is answered as handled even with the switch off, so nobody else erases the
    // background instead.
    EXPECT_TRUE(::SendMessageW(Ribbon().GetSafeHwnd(), WM_ERASEBKGND, WPARAM(sheet.Dc()), 0));
    EXPECT_EQ(sheet.Pixel(5, client.bottom - 5), RGB(1, 2, 3));
    eraseSwitch = TRUE;
    ::SendMessageW(Ribbon().GetSafeHwnd(), WM_ERASEBKGND, WPARAM(sheet.Dc()), 0);
    EXPECT_EQ(sheet.Pixel(5, client.bottom - 5), m_manager.m_clrCategoryBackground);
    // The switch is a local variable, so the ribbon must let go of its address before the test
    // returns.
    Ribbon().SetEraseSwitch(nullptr);
}

TEST_F(RibbonBarTest, MinimizedRibbonDrawsItsBorderLineAndPopsCategoriesUp)
{
    Ribbon().SetMinimized(TRUE);
    RECT client;
    ::GetClientRect(Ribbon().GetSafeHwnd(), &client);
    CDrawingSheet sheet(client.right, client.bottom);
    Ribbon().DoPaint(sheet.Dc());
    const CRect category = Ribbon().GetActiveCategory()->GetRect();
    // A rectangle's bottom lies just outside it, so bottom - 1 is the category's last row, where
    // the line runs.
    EXPECT_EQ(sheet.Pixel(client.right - 3, category.bottom - 1), m_manager.m_clrBorder);

    // A click on a tab opens its category under the tabs; a command from it closes it.
    CMFCRibbonCategory* view = Ribbon().GetCategory(1);
    SendPointer(PointerEvent::Press, frame.ScreenPointOf(&view->GetTab()));
    SendPointer(PointerEvent::Release, frame.ScreenPointOf(&view->GetTab()));
    CMFCRibbonPanelMenu* popup = Ribbon().GetCategoryPopup();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->GetCategory(), view);
    CMFCRibbonBaseElement* month = frame.Element(kMonth);
    // While its category is popped up, the button's rectangle is relative to the pop-up's window,
    // so the point is mapped through that window and not through the ribbon's.
    POINT at = month->GetRect().CenterPoint();
    ::ClientToScreen(popup->GetSafeHwnd(), &at);
    SendPointer(PointerEvent::Move, at);
    SendPointer(PointerEvent::Press, at);
    SendPointer(PointerEvent::Release, at);
    EXPECT_EQ(Ribbon().GetCategoryPopup(), nullptr);
    EXPECT_EQ(frame.commands, std::vector<UINT>{kMonth});
    EXPECT_TRUE(Ribbon().IsMinimized());
}

TEST_F(RibbonBarTest, KeyTipsSwitchCategoriesAndRunCommands)
{
    CKeyScript script;
    // Alt alone shows the tips; "v" opens View; "m" runs Month.
    ::SetFocus(frame.GetSafeHwnd());
    MSG alt{frame.GetSafeHwnd(), WM_SYSKEYDOWN, VK_MENU, 0};
    MSG altUp{frame.GetSafeHwnd(), WM_SYSKEYUP, VK_MENU, 0};
    // Pressing Alt is passed on, since it may still begin a combination with another key. Only its
    // release, with nothing in between, shows the tips and is swallowed. F10 below does so on the
    // press already.
    EXPECT_FALSE(frame.PreTranslateMessage(&alt));
    EXPECT_TRUE(frame.PreTranslateMessage(&altUp));
    EXPECT_TRUE(Ribbon().AreKeyTipsShown());
    ::SendMessageW(::GetFocus(), WM_CHAR, u'v', 0);
    EXPECT_EQ(Ribbon().GetActiveCategory(), Ribbon().GetCategory(1));
    ::SendMessageW(::GetFocus(), WM_CHAR, u'm', 0);
    PumpMessages();
    EXPECT_FALSE(Ribbon().AreKeyTipsShown());
    EXPECT_EQ(frame.commands, std::vector<UINT>{kMonth});
    // F10, then Escape, leaves them.
    MSG f10{frame.GetSafeHwnd(), WM_SYSKEYDOWN, VK_F10, 0};
    EXPECT_TRUE(frame.PreTranslateMessage(&f10));
    EXPECT_TRUE(Ribbon().AreKeyTipsShown());
    ::SendMessageW(::GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(Ribbon().AreKeyTipsShown());
}

TEST_F(RibbonBarTest, StateSurvivesSaveAndLoad)
{
    Ribbon().RemoveFromQuickAccessToolbar(kUndo);
    Ribbon().AddToQuickAccessToolbar(kFind);
    Ribbon().SetQuickAccessToolbarOnTopAndLayOut(FALSE);
    Ribbon().SetMinimized(TRUE);
    ASSERT_TRUE(Ribbon().SaveState(u"Ribbon"));
    // A second frame with the default state, so that what it shows after loading can only come
    // from the profile.
    CRibbonFrame other;
    ASSERT_TRUE(other.Open());
    ASSERT_TRUE(other.ribbon->LoadState(u"Ribbon"));
    // The bar starts with Undo and Redo; without Undo and with Find added at the end, Redo and
    // Find remain, in that order.
    EXPECT_EQ(other.ribbon->GetQuickAccessCommands(), (std::vector<UINT>{kRedo, kFind}));
    EXPECT_FALSE(other.ribbon->IsQuickAccessToolbarOnTop());
    EXPECT_TRUE(other.ribbon->IsMinimized());
}

// Collapsing or expanding a ribbon whose state has a section writes it at once: the next window reads
// it even when this one is never saved (closed by the desktop's session, or still open); a ribbon
// without a section writes nothing.
TEST_F(RibbonBarTest, ACollapseIsRememberedAtOnceInTheStateSection)
{
    Ribbon().SetMinimized(TRUE);
    // What is written is 0 or 1, so the default of -1 can only mean that there is no entry.
    EXPECT_EQ(GetProfileInt(u"RibbonAtOnce", u"Minimized", -1), -1) << "no section yet";
    // Expanded again first, so that the call after the section is set is a real change and not a
    // repeat of the same state.
    Ribbon().SetMinimized(FALSE);
    Ribbon().SetStateSection(u"RibbonAtOnce");
    Ribbon().SetMinimized(TRUE);
    EXPECT_EQ(GetProfileInt(u"RibbonAtOnce", u"Minimized", -1), 1);
    {
        CRibbonFrame other;
        ASSERT_TRUE(other.Open());
        ASSERT_TRUE(other.ribbon->LoadState(u"RibbonAtOnce"));
        EXPECT_TRUE(other.ribbon->IsMinimized());
        EXPECT_EQ(other.ribbon->GetQuickAccessCommands(), Ribbon().GetQuickAccessCommands())
            << "the quick access tool bar is written with it, not emptied";
        // This window was never given a section by SetStateSection; loading from one is enough to
        // make its later changes go there.
        other.ribbon->SetMinimized(FALSE);
    }
    EXPECT_EQ(GetProfileInt(u"RibbonAtOnce", u"Minimized", -1), 0) << "the other window's expand, by the section it read";
}
