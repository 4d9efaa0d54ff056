// The ribbon's gallery: its first rows of icons on the ribbon, an icon clicked there chosen, the
// palette dropped by its button with every group under its label, chosen from by a click or by the
// keys after its key tip; the palette closes on its choice.
#include "control-gallery/RibbonSheet.h"

#include "core/paths/Profile.h"
#include "featurepack/CContextMenuManager.h"
#include "featurepack/CMFCRibbonCategory.h"
#include "featurepack/CMFCRibbonGallery.h"
#include "featurepack/CMFCRibbonPanelMenu.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowPaint.h"
#include "platform/window/WindowMessages.h"
#include "support/TestSupport.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <gtest/gtest.h>

#include <vector>

using namespace testsupport;
using namespace gallery;

namespace {

// Drives the gallery through a real frame by pointer and key messages, then reads the outcome from
// the commands the frame received, the gallery's selected item and whether its palette is open.
// Each test starts with the category that holds the gallery active, so that its icons have been
// laid out before a click is aimed at their rectangles. The same gallery is laid out three icons
// to a row on the ribbon and four in the palette.
class RibbonGalleryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteProfileInt(u"Colors", u"B", 0xFFFFFF);
        m_manager.OnUpdateSystemColors();
        ASSERT_TRUE(frame.Open());
        frame.ribbon->SetActiveCategory(frame.ribbon->GetCategory(1));
        ::UpdateWindow(frame.ribbon->GetSafeHwnd());
    }
    CMFCRibbonGallery& Gallery() { return *static_cast<CMFCRibbonGallery*>(frame.Element(kCardLayout)); }
    // Takes client coordinates and converts them, since pointer events are sent in screen
    // coordinates. The final pump lets messages posted by the click run before the caller checks
    // anything.
    void Click(HWND window, CPoint client)
    {
        POINT at = client;
        ::ClientToScreen(window, &at);
        SendPointer(PointerEvent::Move, at);
        SendPointer(PointerEvent::Press, at);
        SendPointer(PointerEvent::Release, at);
        PumpMessages();
    }
    CMFCRibbonPanelMenu* Palette()
    {
        CMFCRibbonPanelMenu* popup = frame.ribbon->GetCategoryPopup();
        // The ribbon may have another category pop-up open, so the panel has to be the gallery's
        // own. Testing the panel for null first keeps a pop-up without a panel from matching a
        // gallery without a palette.
        return popup && popup->GetPanel() && popup->GetPanel() == Gallery().GetPalette() ? popup : nullptr;
    }

    // Members are destroyed in reverse order, so the frame goes first, while the visual manager
    // and the menu manager still exist.
    TempHome m_home;
    CVLMFCVisualManagerFlat m_manager;
    CContextMenuManager m_menus;
    CRibbonFrame frame;
};

TEST_F(RibbonGalleryTest, RowsOnTheRibbonAndAnIconChosenThere)
{
    ASSERT_TRUE(Gallery().IsShownInRibbon());
    const int shown = Gallery().GetShownIconCount();
    ASSERT_GT(shown, 0);
    EXPECT_EQ(shown % 3, 0) << "whole rows of three";
    const CRect rect = Gallery().GetRect();
    for (int i = 0; i < shown; ++i) {
        const CMFCRibbonGalleryIcon* icon = Gallery().GetShownIcon(i);
        const CRect r = icon->GetRect();
        // The right and bottom edges of a rectangle lie outside it, so the last pixel inside is
        // one less on both.
        EXPECT_TRUE(rect.PtInRect(r.TopLeft()) && rect.PtInRect(CPoint(r.right - 1, r.bottom - 1))) << i;
        // First and last mark the ends of a row, not of the gallery: icons 0 and 2, 3 and 5, and
        // so on.
        EXPECT_EQ(bool(icon->IsFirst()), i % 3 == 0);
        EXPECT_EQ(bool(icon->IsLast()), i % 3 == 2);
    }
    EXPECT_TRUE(Gallery().GetShownIcon(1)->IsChecked()) << "the selected icon shows checked";
    Click(frame.ribbon->GetSafeHwnd(), Gallery().GetShownIcon(2)->GetRect().CenterPoint());
    EXPECT_EQ(frame.commands, std::vector<UINT>{kCardLayout});
    EXPECT_EQ(Gallery().GetSelectedItem(), 2);
    // A click on an icon chooses it directly and must not drop the palette too.
    EXPECT_EQ(Palette(), nullptr);
}

TEST_F(RibbonGalleryTest, ThePaletteDropsWithItsGroupsAndClosesOnAChoice)
{
    Click(frame.ribbon->GetSafeHwnd(), Gallery().GetDropButtonRect().CenterPoint());
    CMFCRibbonPanelMenu* palette = Palette();
    ASSERT_NE(palette, nullptr);
    EXPECT_TRUE(Gallery().IsDroppedDown());
    CMFCRibbonPanel* panel = Gallery().GetPalette();
    // Only icons count as elements, six in the first group and four in the second; the labels do
    // not. An element's index is therefore also its item's index, as the click on element 8 below
    // relies on.
    ASSERT_EQ(panel->GetCount(), 10);
    auto at = [&](int i) { return panel->GetElement(i)->GetRect(); };
    // Four in a row: the first group's six on two rows, the second group on a row of its own below its label.
    EXPECT_EQ(at(3).top, at(0).top);
    EXPECT_GT(at(4).top, at(3).top);
    EXPECT_EQ(at(4).left, at(0).left);
    EXPECT_EQ(at(5).top, at(4).top);
    EXPECT_GT(at(6).top, at(5).bottom) << "a label between the groups";
    EXPECT_EQ(at(6).left, at(0).left);
    EXPECT_TRUE(static_cast<CMFCRibbonGalleryIcon*>(panel->GetElement(5))->IsLast()) << "a group's last icon ends its row";
    Click(palette->GetSafeHwnd(), at(8).CenterPoint());
    EXPECT_EQ(Palette(), nullptr);
    EXPECT_FALSE(Gallery().IsDroppedDown());
    EXPECT_EQ(frame.commands, std::vector<UINT>{kCardLayout});
    EXPECT_EQ(Gallery().GetSelectedItem(), 8);
}

TEST_F(RibbonGalleryTest, KeyTipDropsThePaletteAndTheArrowsChoose)
{
    ::SetFocus(frame.GetSafeHwnd());
    // Each key goes to the window that has the focus at that moment, asked for again every time.
    frame.ribbon->ShowKeyTips(TRUE);
    ::SendMessageW(::GetFocus(), WM_CHAR, u'v', 0);
    ::SendMessageW(::GetFocus(), WM_CHAR, u'l', 0);
    ASSERT_NE(Palette(), nullptr);
    ::SendMessageW(::GetFocus(), WM_KEYDOWN, VK_DOWN, 0);
    ::SendMessageW(::GetFocus(), WM_KEYDOWN, VK_DOWN, 0);
    ::SendMessageW(::GetFocus(), WM_KEYDOWN, VK_RETURN, 0);
    PumpMessages();
    EXPECT_EQ(Palette(), nullptr);
    // The first Down lands on item 0 and the second on item 1, so Down goes icon by icon and not a
    // row of four at a time. Item 1 is already selected when the frame opens, so it is the command
    // that shows Enter made the choice.
    EXPECT_EQ(Gallery().GetSelectedItem(), 1);
    EXPECT_EQ(frame.commands, std::vector<UINT>{kCardLayout});
}

} // namespace
