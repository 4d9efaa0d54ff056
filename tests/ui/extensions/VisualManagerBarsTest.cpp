// The flat manager's bar backgrounds and separators by the bar's class, pixel by pixel.
#include "controls/ToolTipControl.h"
#include "core/paths/Profile.h"
#include "draw/FlatShapes.h"
#include "featurepack/CMFCColorBar.h"
#include "featurepack/CMFCMenuBar.h"
#include "featurepack/CMFCOutlookBarToolBar.h"
#include "featurepack/CMFCRibbonPanelMenuBar.h"
#include "featurepack/CMFCRibbonStatusBar.h"
#include "featurepack/CPaneDivider.h"
#include "platform/window/SystemColors.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/common/ColorMaths.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using testsupport::CDrawingSheet;
using testsupport::TempHome;

namespace {
// Calls the flat manager's drawing and colour methods directly and compares the pixels or returned
// colours with the manager's own colour members. Drawing goes to sheets in memory, usually filled
// with this paper colour first, so that an untouched pixel can be told from a painted one. The
// manager takes its theme from a base colour in the profile: the colour is written first and
// OnUpdateSystemColors called after it, and tests that go through several themes repeat both steps
// in that order. Only the colour bar test at the end needs real windows.
constexpr COLORREF kBarPaper = RGB(1, 2, 3);

// The folder colour bar's answer: the flat background, themed or not.
class CFolderColorBarStandIn : public CMFCColorBar {
public:
    explicit CFolderColorBarStandIn(BOOL themed) : m_themed(themed) {}
    // Returning TRUE asks for the flat fill, and the out parameter says whether it uses the
    // theme's colour or the system's window colour.
    BOOL FillsFlat(BOOL& themed) const override
    {
        themed = m_themed;
        return TRUE;
    }

private:
    BOOL m_themed;
};

class FlatBarsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A COLORREF keeps blue in its high byte, so this base is red 0x4E, green 0x47 and blue
        // 0xC1.
        WriteProfileInt(u"Colors", u"B", 0x00C1474E);
        m_manager.OnUpdateSystemColors();
    }
    // Declared before the manager, so it is set up first and outlives it.
    TempHome m_home;
    CVLMFCVisualManagerFlat m_manager;
};
} // namespace

TEST_F(FlatBarsTest, BackgroundsByTheBarsClass)
{
    CVLMFCVisualManagerFlat& m = m_manager;
    struct Case {
        const char* name;
        // Each case makes its own bar inside the loop, so no state passes from one class to the
        // next.
        std::function<std::unique_ptr<CBasePane>()> make;
        // Three samples are enough to tell the classes apart: only the ribbon status bar differs
        // at the top, and only the popup menu differs in the gutter.
        COLORREF top, middle, gutter;
    };
    // The expected colours are copied from the manager here, after SetUp has refreshed them.
    const Case cases[] = {
        {"menu bar", [] { return std::make_unique<CMFCMenuBar>(); }, m.m_clrMenuBarBackground[0],
         m.m_clrMenuBarBackground[0], m.m_clrMenuBarBackground[0]},
        {"popup menu", [] { return std::make_unique<CMFCPopupMenuBar>(); }, m.m_clrMenuBackground, m.m_clrMenuBackground,
         m.m_clrMenuSeparator},
        {"folder colour bar, themed", [] { return std::make_unique<CFolderColorBarStandIn>(TRUE); },
         m.m_clrMenuBackground, m.m_clrMenuBackground, m.m_clrMenuBackground},
        {"folder colour bar, plain", [] { return std::make_unique<CFolderColorBarStandIn>(FALSE); },
         GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOW)},
        {"ribbon status bar", [] { return std::make_unique<CMFCRibbonStatusBar>(); }, m.m_clrBorder,
         m.m_clrStatusBackground, m.m_clrStatusBackground},
        {"Outlook tool bar", [] { return std::make_unique<CMFCOutlookBarToolBar>(); }, kBarPaper, kBarPaper, kBarPaper},
        {"ribbon", [] { return std::make_unique<CMFCRibbonBar>(); }, m.m_clrBarBackground, m.m_clrBarBackground,
         m.m_clrBarBackground},
        {"tool bar on a dialog", [] {
             // The same class as in the first row. Once it is a dialog control it gets the
             // system's button face, so that setting outranks the class.
             auto bar = std::make_unique<CMFCMenuBar>();
             bar->SetDialogControl(TRUE);
             return bar;
         }, GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNFACE)},
    };
    for (const Case& c : cases) {
        CDrawingSheet sheet(60, 40);
        // The Outlook tool bar expects this colour at all three points, meaning the manager leaves
        // its background alone.
        FillSolid(sheet.Dc(), RECT{0, 0, 60, 40}, kBarPaper);
        std::unique_ptr<CBasePane> bar = c.make();
        m.OnFillBarBackground(sheet.Dc(), bar.get(), RECT{0, 0, 60, 40}, RECT{});
        EXPECT_EQ(sheet.Pixel(40, 0), c.top) << c.name;
        EXPECT_EQ(sheet.Pixel(40, 20), c.middle) << c.name;
        EXPECT_EQ(sheet.Pixel(26, 20), c.gutter) << c.name; // the popup menu's gutter line (26 wide)
    }
    // A pane divider takes the pane background; on a dark window a line of the border colour runs along
    // its middle (the panes beside it share its colour there).
    CDrawingSheet sheet(60, 40);
    CPaneDivider divider;
    m.OnFillBarBackground(sheet.Dc(), &divider, RECT{0, 0, 60, 40}, RECT{});
    EXPECT_EQ(sheet.Pixel(10, 2), m.m_clrListBackground);
    // Column 30 is the middle of the 60 wide divider, while column 10 above lies well off it. In a
    // light window the two have the same colour.
    EXPECT_EQ(sheet.Pixel(30, 2), m.m_bDarkWindow ? m.m_clrBorder : m.m_clrListBackground);
}

TEST_F(FlatBarsTest, SeparatorsByTheBarsClass)
{
    CVLMFCVisualManagerFlat& m = m_manager;
    {
        // The status bar's separator reaches 4 up and 2 (5 outside the compact layout) down.
        CMFCRibbonStatusBar status;
        // One status bar serves both layouts, so the switch has to be set before each drawing.
        for (BOOL compact : {TRUE, FALSE}) {
            status.SetCompactLayout(compact);
            CDrawingSheet sheet(20, 40);
            FillSolid(sheet.Dc(), RECT{0, 0, 20, 40}, kBarPaper);
            m.OnDrawSeparator(sheet.Dc(), &status, RECT{10, 10, 11, 30}, TRUE);
            // The separator runs from 10 to 30. Four up makes row 6 the first one drawn. Compact
            // ends at 30 + 2 = 32, so row 31 is the last; otherwise it ends at 35, and row 34 is
            // the last.
            EXPECT_EQ(sheet.Pixel(10, 6), m.m_clrBorder);
            EXPECT_EQ(sheet.Pixel(10, 5), kBarPaper);
            EXPECT_EQ(sheet.Pixel(10, compact ? 31 : 34), m.m_clrBorder);
            EXPECT_EQ(sheet.Pixel(10, compact ? 32 : 35), kBarPaper);
        }
    }
    {
        // A popup menu's separator starts after the gutter.
        CMFCPopupMenuBar popup;
        CDrawingSheet sheet(100, 20);
        FillSolid(sheet.Dc(), RECT{0, 0, 100, 20}, kBarPaper);
        m.OnDrawSeparator(sheet.Dc(), &popup, RECT{0, 0, 100, 8}, FALSE);
        // Column 26 is the gutter's own line and stays free; by column 28 the separator has begun,
        // and it is still there at column 90.
        EXPECT_EQ(sheet.Pixel(26, 3), kBarPaper);
        EXPECT_EQ(sheet.Pixel(28, 3), m.m_clrMenuSeparator);
        EXPECT_EQ(sheet.Pixel(90, 3), m.m_clrMenuSeparator);
    }
    {
        // Any other bar: an upright line along the right edge, a fifth shorter at each end.
        CMFCToolBar bar;
        CDrawingSheet sheet(20, 40);
        FillSolid(sheet.Dc(), RECT{0, 0, 20, 40}, kBarPaper);
        // A fifth of the height of 30 is 6, so the line covers rows 6 to 24: row 15 is on it and
        // row 3 is not. It stands at the right edge, x = 10, and leaves the inside at x = 5
        // untouched.
        m.OnDrawSeparator(sheet.Dc(), &bar, RECT{0, 0, 10, 30}, TRUE);
        EXPECT_EQ(sheet.Pixel(10, 15), RGB(0, 0, 0));
        EXPECT_EQ(sheet.Pixel(10, 3), kBarPaper);
        EXPECT_EQ(sheet.Pixel(5, 15), kBarPaper);
    }
}

// The standard controls' tooltips take the theme's tooltip colours: dark with light text in the dark
// theme.
TEST_F(FlatBarsTest, StandardTooltipsFollowTheTheme)
{
    // A white, a black and a coloured base, so the light, dark and tinted themes are each tried.
    for (const COLORREF base : {COLORREF(0xFFFFFF), COLORREF(0), COLORREF(0x00C1474E)}) {
        SCOPED_TRACE(base);
        WriteProfileInt(u"Colors", u"B", int(base));
        m_manager.OnUpdateSystemColors();
        // Takes no manager as an argument, so the answer must already follow the update just made.
        const ToolTipColors tip = ToolTipThemeColors();
        EXPECT_EQ(tip.face, m_manager.m_ToolTipParams.m_clrFill);
        EXPECT_EQ(tip.text, m_manager.m_ToolTipParams.m_clrText);
        EXPECT_EQ(tip.edge, m_manager.m_ToolTipParams.m_clrBorder);
        // Darkness is tested for the black base alone; for the others it is enough that the
        // colours equal the manager's.
        if (base == 0) {
            EXPECT_TRUE(IsDarkColor(tip.face)) << "a dark tooltip in the dark theme";
            EXPECT_FALSE(IsDarkColor(tip.text)) << "with light text";
        }
    }
}

TEST_F(FlatBarsTest, AnswersOfMenusToolBarsPanesAndTabs)
{
    CVLMFCVisualManagerFlat& m = m_manager;
    CMFCMenuBar menuBar;
    CMFCToolBar toolBar;
    // The menu bar rows settle which state wins. Disabled outranks hot, and customizing outranks
    // both: the item that is hot and disabled gets the normal text colour while customizing. For a
    // status pane, 0xFFFFFFFF means it has no colour of its own, so the theme's is used.
    const struct { const char* name; COLORREF got, expected; } colours[] = {
        {"highlighted menu item", m.GetHighlightedMenuItemTextColor(), m.m_clrMenuTextHighlighted},
        {"disabled pane", m.GetStatusBarPaneTextColor(kStatusPaneDisabled, RGB(9, 9, 9)), m.m_clrStatusTextDisabled},
        {"pane's own colour", m.GetStatusBarPaneTextColor(0, RGB(9, 9, 9)), RGB(9, 9, 9)},
        {"pane without one", m.GetStatusBarPaneTextColor(0, 0xFFFFFFFF), m.m_clrStatusText},
        {"menu bar, hot", m.GetToolbarButtonTextColor(&menuBar, 1, FALSE, FALSE, FALSE), m.m_clrMenuBarTextHighlighted},
        {"menu bar, dropped", m.GetToolbarButtonTextColor(&menuBar, 0, FALSE, TRUE, FALSE), m.m_clrMenuBarTextHighlighted},
        {"menu bar, customizing", m.GetToolbarButtonTextColor(&menuBar, 1, TRUE, FALSE, TRUE), m.m_clrMenuBarText},
        {"menu bar, disabled", m.GetToolbarButtonTextColor(&menuBar, 1, TRUE, FALSE, FALSE), m.m_clrMenuBarTextDisabled},
        {"tool bar, pressed", m.GetToolbarButtonTextColor(&toolBar, 2, FALSE, FALSE, FALSE), m.m_clrButtonTextHot},
        {"tool bar, plain", m.GetToolbarButtonTextColor(&toolBar, 0, FALSE, FALSE, FALSE), m.m_clrButtonText},
        {"tool bar, disabled", m.GetToolbarButtonTextColor(&toolBar, 0, TRUE, FALSE, FALSE), m.m_clrButtonTextDisabled},
        {"Outlook page, hot", m.OnFillOutlookPageButton(nullptr, RECT{}, TRUE, TRUE), m.m_clrPageButtonTextHot},
        {"Outlook page, pressed", m.OnFillOutlookPageButton(nullptr, RECT{}, FALSE, TRUE), m.m_clrPageButtonTextPressed},
    };
    for (const auto& c : colours)
        EXPECT_EQ(c.got, c.expected) << c.name;
    EXPECT_TRUE(m.IsHighlightWholeMenuItem());
    EXPECT_TRUE(m.AlwaysHighlight3DTabs());
    EXPECT_EQ(m.GetNcBtnSize(FALSE).cx, 0);
    RECT tab{10, 0, 50, 20};
    // The text moves 3 to the left as a whole: 10 becomes 7 and 50 becomes 47, so the width stays
    // 40.
    m.AdjustTabTextRect(tab);
    EXPECT_EQ(tab.left, 7);
    EXPECT_EQ(tab.right, 47);
    // A mini frame holding a tool bar shows as inactive.
    CDrawingSheet sheet(40, 20);
    EXPECT_EQ(m.OnFillMiniFrameCaption(sheet.Dc(), RECT{0, 0, 40, 20}, TRUE, TRUE), GetSysColor(COLOR_INACTIVECAPTIONTEXT));
    EXPECT_EQ(sheet.Pixel(20, 10), GetSysColor(COLOR_INACTIVECAPTION));
    // The menu item's button divider only while the item is not highlighted.
    CDrawingSheet divider(40, 20);
    FillSolid(divider.Dc(), RECT{0, 0, 40, 20}, kBarPaper);
    // The highlighted case comes first because both calls share one sheet, and a divider already
    // drawn would hide the difference.
    m.OnDrawMenuItemButton(divider.Dc(), RECT{20, 0, 40, 20}, TRUE);
    EXPECT_EQ(divider.Pixel(19, 10), kBarPaper);
    m.OnDrawMenuItemButton(divider.Dc(), RECT{20, 0, 40, 20}, FALSE);
    // The line stands one column left of the button, at 20 - 1 = 19. It stops short of the ends,
    // so row 3 keeps the paper.
    EXPECT_EQ(divider.Pixel(19, 10), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(divider.Pixel(19, 3), kBarPaper);
}

// A pane's caption follows the theme: in the dark one it is dark with light text, not the system's
// light caption.
TEST_F(FlatBarsTest, PaneCaptionsFollowTheTheme)
{
    CVLMFCVisualManagerFlat& m = m_manager;
    for (const COLORREF base : {COLORREF(0xFFFFFF), COLORREF(0), COLORREF(0x00C1474E)}) {
        SCOPED_TRACE(base);
        WriteProfileInt(u"Colors", u"B", int(base));
        m.OnUpdateSystemColors();
        // A new sheet for each theme, so no caption from the previous base can satisfy a check.
        CDrawingSheet sheet(80, 22);
        FillSolid(sheet.Dc(), RECT{0, 0, 80, 22}, kBarPaper);
        const RECT caption{0, 0, 80, 22};
        // The call paints the caption and returns the colour its text should have, so the return
        // value and the pixels are both checked.
        EXPECT_EQ(m.OnDrawPaneCaption(sheet.Dc(), nullptr, FALSE, caption, RECT{}), m.m_clrPaneHeaderText);
        EXPECT_EQ(sheet.Pixel(40, 11), m.m_clrPaneHeader);
        EXPECT_EQ(sheet.Pixel(79, 11), m.m_clrBarBackground) << "the right edge in the bar face";
        // The selected caption is painted over the unselected one on the same sheet, so it has to
        // cover the earlier face.
        EXPECT_EQ(m.OnDrawPaneCaption(sheet.Dc(), nullptr, TRUE, caption, RECT{}), m.m_clrPaneSelectionText);
        EXPECT_EQ(sheet.Pixel(40, 11), m.m_clrPaneSelection);
        if (base == 0) {
            EXPECT_TRUE(IsDarkColor(m.m_clrPaneHeader)) << "a dark caption in the dark theme";
            EXPECT_FALSE(IsDarkColor(m.m_clrPaneHeaderText)) << "with light text";
        }
    }
}

TEST_F(FlatBarsTest, TheChosenColourOfAColourBarIsFramedInTheLabelsInk)
{
    // The chosen colour's frame, while the pointer is elsewhere, reads on the bar in the dark theme
    // too (it was the system's black, unseen on the dark menu background).
    WriteProfileInt(u"Colors", u"B", 0);
    m_manager.OnUpdateSystemColors();
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, u"parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 300), nullptr, 0));
    // The chosen colour is taken from the palette at index 10, which is why the cell measured
    // below is button 10.
    const std::vector<COLORREF> colors = CMFCColorBar::GetDefaultColors();
    CMFCColorBar bar(colors, colors[10], nullptr, nullptr, 0, 100);
    ASSERT_TRUE(bar.CreateBar(&parent, CRect(0, 0, 280, 200), 101));
    // A hot cell could be drawn differently, so the test first makes sure that no cell is hot.
    ASSERT_EQ(bar.GetHotIndex(), -1);
    const RECT cell = bar.GetButtonRect(10);
    // The expected ink is the text colour of a button on this bar that is neither hot, disabled,
    // dropped nor being customized.
    const COLORREF ink = m_manager.GetToolbarButtonTextColor(&bar, 0, FALSE, FALSE, FALSE);
    // The frame lies just outside the cell, so the sample is one pixel left of it at half its
    // height.
    EXPECT_EQ(testsupport::WindowPixel(bar.m_hWnd, POINT{cell.left - 1, (cell.top + cell.bottom) / 2}), ink);
    EXPECT_TRUE(testsupport::RenderWindowToPng(bar.m_hWnd, testsupport::LookPath("extensions/colour-bar-chosen-dark-96.png")));
    // The bar is the parent's child window, so it is destroyed first.
    bar.DestroyWindow();
    parent.DestroyWindow();
}
