// The sections pane: the stored order of its sections (and the fall-back for a broken one), the
// section buttons and what they tell the frame, the row narrowed into the customize menu, the
// information box the navigation pane gives, and the page shown for the active section.
#include "ui/extensions/CVLMFCSectionBar.h"

#include "control-gallery/RibbonSheet.h"
#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "framework/CFrameWnd.h"
#include "framework/MenuHandles.h"
#include "framework/MenuTracking.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowMessages.h"
#include "support/TestSupport.h"
#include "support/draw/DrawTestSupport.h"
#include "support/framework/KeyScript.h"
#include "ui/common/UiImageResources.h"
#include "ui/extensions/CVLMFCSectionBarTabCtrl.h"
#include "ui/extensions/CVLMFCSectionBarToolBar.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/CVLOutlookCustomizeButton.h"
#include "ui/extensions/MainCommands.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using testsupport::TempHome;

namespace {

// Builds a sections pane with five plain pages inside a recording frame and checks order, buttons,
// overflow menu, page placement and colours. The stored order is read while the pane is made, so a
// test writes the profile first and calls MakePane afterwards. Tests then act on the tab control
// by direct calls, commands or pointer input, and read the results from the control and from the
// messages the frame recorded. Two numberings run side by side: a tab keeps the index it was added
// with, while a button's index is its place in the displayed order.
const char16_t* const kSections[] = {u"Calendar", u"Contacts", u"Notes", u"Tasks", u"Folders"};

// A frame that records the active-tab messages and the commands it gets.
class CRecordingFrame : public CFrameWnd {
public:
    // The first value is the index of the new tab, the second the tab control's pointer.
    std::vector<std::pair<WPARAM, LPARAM>> tabChanges;
    std::vector<UINT> commands;
    std::function<void()> onIdle; // a menu's loop waits
    // Idle messages are taken only while a callback is set. Tab changes are recorded and stop
    // here, whereas commands are recorded and still go on to CFrameWnd. LOWORD keeps just the
    // command ID.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_ENTERIDLE && onIdle) {
            onIdle();
            return 0;
        }
        if (message == CMFCBaseTabCtrl::GetChangeActiveTabMessage()) {
            tabChanges.emplace_back(wParam, lParam);
            return 0;
        }
        if (message == WM_COMMAND)
            commands.push_back(LOWORD(wParam));
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }

protected:
    // CFrameWnd deletes itself here, but this frame is a member of the fixture and is created
    // again after each TearDown, so the deletion must not happen.
    void PostNcDestroy() override {}
};

// The navigation pane's information box stands in as a plain child.
class CInfoBoxPane : public CVLMFCSectionBar {
public:
    // Owns the box; the pane is handed only a raw pointer and must not delete it.
    std::unique_ptr<CWnd> box;
    // The box is created with control ID 0. The page area test finds kInfoBoxControlId on it, so
    // the ID is given to it afterwards by the code that asked for it.
    CWnd* CreateInfoBox(CWnd* parent) override
    {
        box = std::make_unique<CWnd>();
        box->CreateEx(0, nullptr, u"info", WS_CHILD, CRect(0, 0, 150, 20), parent, 0);
        return box.get();
    }
};

class SectionsPaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_frame.CreateEx(0, nullptr, u"frame", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0));
    }
    // Pages and pane go before the frame that is their parent. Tests also call this themselves,
    // followed by SetUp, to start over within one test; clearing the pages makes the numbering in
    // MakePane begin at 0 again.
    void TearDown() override
    {
        m_pages.clear();
        m_pane.reset();
        m_frame.DestroyWindow();
    }
    // The pane as the navigation pane sets it up, with the stored order restored without activation.
    void MakePane(int width = 240)
    {
        // The tab control exists only once the section bar has been created. A failed ASSERT in
        // here leaves MakePane, not the test that called it.
        m_pane = std::make_unique<CInfoBoxPane>();
        m_pane->m_b2003Style = 1;
        ASSERT_TRUE(m_pane->CreateSectionBar(u"Navigation", &m_frame, CRect(0, 0, width, 500), 0x100));
        CVLMFCSectionBarTabCtrl* tabs = Tabs();
        ASSERT_NE(tabs, nullptr);
        for (const char16_t* label : kSections) {
            auto page = std::make_unique<CWnd>();
            ASSERT_TRUE(page->CreateEx(0, nullptr, label, WS_CHILD, CRect(0, 0, 10, 10), &m_frame, 0));
            // The page is not in the list yet, so the size is its own index: 0 for Calendar up to
            // 4 for Folders. The raw pointer stays valid when ownership moves into m_pages.
            tabs->AddSection(page.get(), label, UINT(m_pages.size()));
            m_pages.push_back(std::move(page));
        }
        tabs->RestoreTabOrder(TRUE, 255);
        // Index 0 is Calendar wherever the stored order displays it. This activation is not
        // reported to the frame: the tests find no tab change recorded after it.
        tabs->SetActiveTab(0);
    }
    CVLMFCSectionBarTabCtrl* Tabs() const { return m_pane->GetTabControl(); }
    // The order lists tab indexes by place, and each is turned into its label. A stored 0x01020304
    // gives 3, 2, 1, 0, 4, which reads Tasks, Notes, Contacts, Calendar, Folders.
    std::vector<CString> DisplayedLabels() const
    {
        std::vector<CString> labels;
        for (int tab : Tabs()->GetTabsOrder()) {
            CString label;
            Tabs()->GetTabLabel(tab, label);
            labels.push_back(label);
        }
        return labels;
    }

    TempHome m_home;
    CRecordingFrame m_frame;
    std::unique_ptr<CInfoBoxPane> m_pane;
    std::vector<std::unique_ptr<CWnd>> m_pages;
};

std::vector<CString> Labels(std::initializer_list<const char16_t*> names)
{
    std::vector<CString> out;
    for (const char16_t* n : names)
        out.push_back(n);
    return out;
}

} // namespace

// The value is read from its lowest byte up, each byte a kind from 1 for Calendar to 5 for
// Folders, and the fifth place takes the kind left over. So 0x03020105 is 5, 1, 2, 3, then 4:
// Folders, Calendar, Contacts, Notes, Tasks.
TEST_F(SectionsPaneTest, TheStoredOrderAndItsFallBack)
{
    const auto standard = Labels({u"Calendar", u"Contacts", u"Notes", u"Tasks", u"Folders"});
    const struct {
        const char* name;
        bool stored;
        UINT value;
        std::vector<CString> expected;
    } cases[] = {
        {"none stored", false, 0, standard},
        {"4, 3, 2, 1", true, 0x01020304, Labels({u"Tasks", u"Notes", u"Contacts", u"Calendar", u"Folders"})},
        {"5, 1, 2, 3 (Folders first)", true, 0x03020105, Labels({u"Folders", u"Calendar", u"Contacts", u"Notes", u"Tasks"})},
        {"1, 1, 4, 5: repeats", true, 0x05040101, standard},
        {"2, 2, 4, 4: adjacent repeats", true, 0x04040202, standard},
        {"a sum of 15", true, 0x09030201, standard},
        {"all zero", true, 0, standard},
        {"9, 1, 2, 0: no repeats, sum 12, tabs that do not exist", true, 0x00020109, standard},
    };
    // All cases share one profile, which TearDown does not clear. The case without a stored value
    // therefore has to come first, and each later case overwrites the value before it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.stored)
            WriteProfileInt(u"Sections", u"Order", int(c.value));
        MakePane();
        EXPECT_EQ(DisplayedLabels(), c.expected);
    }
}

TEST_F(SectionsPaneTest, TheActiveSectionsButtonDoesNothingAnotherTellsTheFrame)
{
    WriteProfileInt(u"Sections", u"Order", 0x01020304); // Tasks, Notes, Contacts, Calendar, Folders
    MakePane();
    // With this order, buttons 0 to 4 stand for tabs 3, 2, 1, 0, 4. The number in a tooltip's Ctrl
    // shortcut is the button's place plus one, not the tab index.
    const std::vector<SectionButton> buttons = Tabs()->GetSectionButtons();
    ASSERT_EQ(buttons.size(), 5u);
    EXPECT_EQ(buttons[2].text, CString(u"Contacts (Ctrl+3)")) << "the third button's tooltip";
    EXPECT_EQ(buttons[2].command, kSectionButtonFirstCommand + 2);
    EXPECT_EQ(Tabs()->GetActiveTab(), 0);
    // The result is 0 when the section is already active and 1 when it changed. Only a change
    // sends the frame a message.
    EXPECT_EQ(Tabs()->OnSectionButton(3), 0) << "Calendar is shown already";
    EXPECT_TRUE(m_frame.tabChanges.empty());
    EXPECT_EQ(Tabs()->OnSectionButton(0), 1);
    ASSERT_EQ(m_frame.tabChanges.size(), 1u);
    EXPECT_EQ(m_frame.tabChanges[0].first, WPARAM(3)) << "the Tasks tab";
    EXPECT_EQ(m_frame.tabChanges[0].second, LPARAM(Tabs()));
    EXPECT_EQ(m_pane->GetWindowText(), CString(u"Tasks"));
    // Through the row's command as the tool bar sends it.
    Tabs()->SendMessage(WM_COMMAND, kSectionButtonFirstCommand + 1, 0);
    // Button 1 is Notes, which is tab 2.
    EXPECT_EQ(Tabs()->GetActiveTab(), 2);
    EXPECT_EQ(m_frame.tabChanges.size(), 2u);
}

TEST_F(SectionsPaneTest, ANarrowPaneMovesTheLastButtonsIntoTheCustomizeMenu)
{
    MakePane();
    // The layout is computed for the width passed in, so both widths can be tried without resizing
    // the pane.
    const SectionRowLayout wide = Tabs()->LayOutSectionRow(240);
    EXPECT_EQ(wide.overflow, 0);
    EXPECT_EQ(wide.buttons[0].left, 0) << "the row starts at the left edge";
    EXPECT_EQ(wide.customize.right, 240);
    const SectionRowLayout narrow = Tabs()->LayOutSectionRow(90);
    ASSERT_GE(narrow.overflow, 1);
    ASSERT_LT(narrow.overflow, 5);
    // A button that does not fit gets an empty rectangle instead of being dropped, so the indexes
    // still match the sections.
    EXPECT_FALSE(narrow.buttons[0].IsRectEmpty()) << "the first stay";
    EXPECT_TRUE(narrow.buttons[4].IsRectEmpty()) << "the last go";
    const std::vector<SectionMenuItem> menu = Tabs()->GetCustomizeMenu(narrow.overflow);
    // The menu holds the sections left out, a separator and the customize command. With two left
    // out that is Tasks, Folders, separator, command: four items, starting at kSections[3].
    // Indexing kSections by place works only because no order is stored here.
    ASSERT_EQ(menu.size(), size_t(narrow.overflow) + 2);
    EXPECT_EQ(menu[0].text, CString(kSections[5 - narrow.overflow]));
    EXPECT_EQ(menu[size_t(narrow.overflow)].command, 0u) << "a separator";
    EXPECT_EQ(menu.back().text, CString(u"Customize Sections Pane..."));
    EXPECT_EQ(menu.back().command, kSectionsCustomizeCommand);
    EXPECT_EQ(Tabs()->GetCustomizeMenu(0).size(), 1u) << "nothing left out: the customize command alone";

    Tabs()->SendMessage(WM_COMMAND, menu.back().command, 0);
    ASSERT_FALSE(m_frame.commands.empty());
    // The control receives its own customize command and passes it to the frame as the program's
    // command.
    EXPECT_EQ(m_frame.commands.back(), cmd::kCustomizeSections);
}

TEST_F(SectionsPaneTest, TheActivePageFillsThePageAreaUnderTheInformationBox)
{
    MakePane();
    CVLMFCSectionBarTabCtrl* tabs = Tabs();
    ASSERT_NE(tabs->GetInfoBox(), nullptr);
    EXPECT_EQ(tabs->GetInfoBox()->GetDlgCtrlID(), int(kInfoBoxControlId));
    CRect box;
    tabs->GetInfoBox()->GetWindowRect(&box);
    // Window rectangles come in screen coordinates, while the strip and page areas are relative to
    // the tab control, so they are converted before comparing.
    tabs->ScreenToClient(&box);
    EXPECT_TRUE(tabs->GetTopStrip().left + 5 == box.left && box.top == tabs->GetTopStrip().top + 3);
    ASSERT_TRUE(tabs->SetActiveTab(1));
    CWnd* shown = tabs->GetTabWnd(1);
    EXPECT_TRUE(shown->IsWindowVisible());
    EXPECT_FALSE(tabs->GetTabWnd(0)->IsWindowVisible());
    CRect page;
    shown->GetWindowRect(&page);
    tabs->ScreenToClient(&page);
    EXPECT_EQ(page, tabs->GetPageArea());
    // The page area has to end exactly where the button row begins, without a gap or an overlap.
    EXPECT_EQ(tabs->GetPageArea().bottom + tabs->GetButtonRowHeight(), tabs->GetButtonRowRect().bottom);
    // Five sections make 0 to 4 the valid indexes, so 5 is refused.
    EXPECT_FALSE(tabs->SetActiveTab(5));
    EXPECT_FALSE(m_pane->CanAcceptPane(m_pane.get()));
    EXPECT_FALSE(m_pane->CanFloat());
    EXPECT_FALSE(tabs->IsTabDetachable(0));
}

TEST_F(SectionsPaneTest, AfterAThemeChangeTheRowTakesTheSectionColourAndTheGlyphsTurnWhiteOnDark)
{
    CVLMFCVisualManagerFlat manager;
    MakePane();
    WriteProfileInt(u"Colors", u"B", 0xFFFFFF);
    manager.OnUpdateSystemColors();
    // The manager is updated first and the control afterwards, because UpdateColors takes over the
    // colours the manager holds at that moment.
    Tabs()->UpdateColors();
    EXPECT_EQ(Tabs()->GetButtonRowBackground(), manager.m_clrSection1);
    EXPECT_EQ(Tabs()->GetCustomizeGlyphState(), 0) << "black glyphs on white";
    WriteProfileInt(u"Colors", u"B", 0);
    manager.OnUpdateSystemColors();
    Tabs()->UpdateColors();
    EXPECT_EQ(Tabs()->GetButtonRowBackground(), manager.m_clrSection1);
    EXPECT_EQ(Tabs()->GetCustomizeGlyphState(), 3) << "white glyphs on dark";
}

TEST_F(SectionsPaneTest, TheButtonRowShowsTheSectionsAndAClickSwitchesThem)
{
    WriteProfileInt(u"Sections", u"Order", 0x01020304); // Tasks, Notes, Contacts, Calendar, Folders
    MakePane();
    CVLMFCSectionBarToolBar* row = Tabs()->GetButtonRow();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetDlgCtrlID(), int(CVLMFCSectionBarToolBar::kControlId));
    EXPECT_EQ(::GetParent(row->GetSafeHwnd()), Tabs()->GetSafeHwnd());
    CRect placed;
    row->GetWindowRect(&placed);
    Tabs()->ScreenToClient(&placed);
    EXPECT_EQ(placed, Tabs()->GetButtonRowRect()) << "along the bottom, full width";
    ASSERT_EQ(row->GetCount(), 6) << "five sections and the customize button";
    EXPECT_EQ(row->GetButtonTip(2), CString(u"Contacts (Ctrl+3)"));
    EXPECT_EQ(row->GetButtonTab(0), 3) << "Tasks first";
    EXPECT_NE(row->GetCustomizeButton(), nullptr);
    // Collects the places of the checked buttons, not tab indexes. It also walks over the
    // customize button, so a check there would show up too.
    auto checked = [&] {
        std::vector<int> on;
        for (int i = 0; i < row->GetCount(); ++i)
            if (row->GetButton(i)->m_nStyle & TBBS_CHECKED)
                on.push_back(i);
        return on;
    };
    EXPECT_EQ(checked(), std::vector<int>{3}) << "Calendar, the section shown";

    // A click on the Notes button: the page changes, the frame is told, the check moves.
    auto screenOf = [&](int i) {
        POINT p = row->GetButton(i)->Rect().CenterPoint();
        ::ClientToScreen(row->GetSafeHwnd(), &p);
        return p;
    };
    gallery::SendPointer(PointerEvent::Move, screenOf(1));
    gallery::SendPointer(PointerEvent::Press, screenOf(1));
    gallery::SendPointer(PointerEvent::Release, screenOf(1));
    // The click's effects are checked only after the waiting messages have been handled.
    gallery::PumpMessages();
    EXPECT_EQ(Tabs()->GetActiveTab(), 2);
    ASSERT_EQ(m_frame.tabChanges.size(), 1u);
    EXPECT_EQ(checked(), std::vector<int>{1});
    // Again on the same button: nothing.
    gallery::SendPointer(PointerEvent::Press, screenOf(1));
    gallery::SendPointer(PointerEvent::Release, screenOf(1));
    gallery::PumpMessages();
    EXPECT_EQ(m_frame.tabChanges.size(), 1u);
}

TEST_F(SectionsPaneTest, ANarrowRowPutsTheLastButtonsIntoTheCustomizeButtonsMenu)
{
    MakePane(90);
    CVLMFCSectionBarToolBar* row = Tabs()->GetButtonRow();
    ASSERT_NE(row, nullptr);
    CVLOutlookCustomizeButton* customize = row->GetCustomizeButton();
    ASSERT_NE(customize, nullptr);
    // Computed from the row's real width, so its overflow count matches what the tool bar itself
    // shows.
    const SectionRowLayout layout = Tabs()->LayOutSectionRow(Tabs()->GetButtonRowRect().Width());
    ASSERT_GE(layout.overflow, 1);
    EXPECT_TRUE(row->GetButton(4)->Rect().IsRectEmpty()) << "Folders does not fit";
    EXPECT_FALSE(row->GetButton(0)->Rect().IsRectEmpty());
    EXPECT_EQ(customize->Rect().right, Tabs()->GetButtonRowRect().Width());
    // This copy of the menu is only for reading its items, and the test destroys it. The click
    // further down opens the button's own.
    HMENU menu = customize->CreatePopupMenu();
    ASSERT_EQ(GetMenuItemCount(menu), layout.overflow + 2);
    EXPECT_EQ(GetMenuItemText(menu, layout.overflow - 1), CString(u"Folders"));
    EXPECT_EQ(GetMenuItemText(menu, layout.overflow + 1), CString(u"Customize Sections Pane..."));
    DestroyMenu(menu);

    // A click on the customize button opens its menu; Down to the last section left out, Enter.
    POINT at = customize->Rect().CenterPoint();
    ::ClientToScreen(row->GetSafeHwnd(), &at);
    testsupport::CKeyScript script;
    // Starts at 0, so the later check fails if the menu never opened and the script never ran.
    int menus = 0;
    script.Check([&] {
        HWND windows[1] = {};
        menus = GetTrackedMenuWindows(windows, 1);
    });
    // Builds a script step that runs later, which is why the key is captured by value. The key is
    // posted only while exactly one menu is open.
    auto key = [](WPARAM k) {
        return [k] {
            HWND windows[1] = {};
            if (GetTrackedMenuWindows(windows, 1) == 1)
                ::PostMessageW(windows[0], WM_KEYDOWN, k, 0);
        };
    };
    // Nothing is highlighted at first, so the first Down reaches item 0. With two sections left
    // out, two presses end on item 1, Folders.
    for (int i = 0; i < layout.overflow; ++i)
        script.Act(key(VK_DOWN));
    script.Act(key(VK_RETURN));
    int idles = 0;
    m_frame.onIdle = [&] {
        // Ends the menu when the script has no step left or after 50 idles, so a key that goes
        // astray cannot hang the test in the menu's loop.
        if (++idles > 50 || !script.Next())
            EndMenu(); // never left waiting
    };
    gallery::SendPointer(PointerEvent::Move, at);
    gallery::SendPointer(PointerEvent::Press, at);
    gallery::SendPointer(PointerEvent::Release, at);
    gallery::PumpMessages();
    // The callback refers to locals of this test, while the frame lives on into TearDown, so it is
    // removed first.
    m_frame.onIdle = nullptr;
    EXPECT_EQ(menus, 1);
    EXPECT_TRUE(script.Done()) << idles;
    EXPECT_EQ(Tabs()->GetActiveTab(), 4) << "Folders, picked from the menu";
    ASSERT_EQ(m_frame.tabChanges.size(), 1u);
}

TEST_F(SectionsPaneTest, TheRowsPicturesAndGlyphsFollowTheDpiAndTheTheme)
{
    RegisterUiImageResources();
    CVLMFCVisualManagerFlat manager;
    for (const int dpi : {96, 144}) {
        SCOPED_TRACE(dpi);
        SetScreenDpi(dpi, dpi);
        for (const COLORREF base : {COLORREF(0xFFFFFF), COLORREF(0)}) {
            WriteProfileInt(u"Colors", u"B", int(base));
            manager.OnUpdateSystemColors();
            // Pane and frame are made anew after the DPI and the colours are set, so each of the
            // four combinations starts from a fresh row.
            TearDown();
            SetUp();
            MakePane();
            Tabs()->SetImages();
            CVLMFCSectionBarToolBar* row = Tabs()->GetButtonRow();
            EXPECT_EQ(row->GetLockedImages().GetCount(), 5);
            // 16 pixels at 96 DPI and 24 at 144.
            EXPECT_EQ(row->GetLockedImages().GetImageSize().cx, MulDiv(16, dpi, 96));
            EXPECT_EQ(row->m_clrBackground, manager.m_clrSection1);
            EXPECT_EQ(row->GetCustomizeButton()->m_nGlyphState, base == 0 ? 3 : 0);
            // The Calendar picture: blue inside its page.
            testsupport::CDrawingSheet sheet(64, 64);
            row->GetLockedImages().Draw(sheet.Dc(), 0, CPoint(0, 0));
            // The sample point scales with the picture: 8, 4 at 96 DPI becomes 12, 6 at 144. Blue
            // only has to exceed red by more than 60, so slight shade differences from scaling do
            // not matter.
            const COLORREF header = sheet.Pixel(MulDiv(8, dpi, 96), MulDiv(4, dpi, 96));
            EXPECT_GT(GetBValue(header), GetRValue(header) + 60) << "a blue calendar page";
        }
    }
    // The screen DPI is not part of the fixture, so the test sets it back itself for those that
    // follow.
    SetScreenDpi(96, 96);
}
