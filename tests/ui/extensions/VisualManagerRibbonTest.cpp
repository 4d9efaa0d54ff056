// The flat manager's ribbon: pixel probes of tabs, categories, panels, buttons, gallery icons,
// context captions and status-bar panes, and the text colours the hooks answer.
#include "core/paths/Profile.h"
#include "draw/FlatShapes.h"
#include "featurepack/CMFCRibbonBar.h"
#include "featurepack/CMFCRibbonButtonsGroup.h"
#include "featurepack/CMFCRibbonCaptionButton.h"
#include "featurepack/CMFCRibbonCategory.h"
#include "featurepack/CMFCRibbonComboBox.h"
#include "featurepack/CMFCRibbonContextCaption.h"
#include "featurepack/CMFCRibbonEdit.h"
#include "featurepack/CMFCRibbonGalleryIcon.h"
#include "featurepack/CMFCRibbonPanel.h"
#include "featurepack/CMFCRibbonPanelMenuBar.h"
#include "featurepack/CMFCRibbonStatusBarPane.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowMessages.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <gtest/gtest.h>

#include <memory>

using testsupport::CDrawingSheet;
using testsupport::TempHome;

namespace {
constexpr COLORREF kPaper = RGB(1, 2, 3);
// Answered by a hook that sets no text colour, and for a context colour that does not exist. Its
// top byte is set, so it cannot equal a value made by RGB().
constexpr COLORREF kNone = 0xFFFFFFFF;

// Each test starts with an updated manager in the white theme. Expected colours are read through
// m, so a test that changes the theme has to read them again after the change.
class FlatRibbonTest : public ::testing::Test {
protected:
    void SetUp() override { Theme(0xFFFFFF); }
    // Some tests leave high contrast on when they end, and the switch is not part of the manager
    // that is destroyed with the fixture.
    void TearDown() override { SetHighContrastColors(false); }
    // Stores the base, replaces the manager and updates the new one, in that order, since the
    // update takes in the stored base. Colours copied into a table before this call belong to the
    // old theme.
    void Theme(COLORREF base)
    {
        WriteProfileInt(u"Colors", u"B", int(base));
        m.reset(); // one manager at a time: a new one would delete the active one under the pointer
        m = std::make_unique<CVLMFCVisualManagerFlat>();
        m->OnUpdateSystemColors();
    }
    // Has to stay above the manager: members are destroyed in reverse order, so the profile is
    // still there while the manager goes.
    TempHome m_home;
    std::unique_ptr<CVLMFCVisualManagerFlat> m;
};

// The tables fill this by position, and flags left out stay FALSE: {"pressed and hot", 1, 1} sets
// hot and pressed. A new flag belongs at the end, or the existing rows change their meaning.
struct ButtonState {
    const char* name;
    BOOL hot = FALSE, pressed = FALSE, checked = FALSE, disabled = FALSE, focused = FALSE, dropped = FALSE,
         menu = FALSE;
};

// A sheet painted in a colour no hook uses, so that every painted pixel shows.
struct PaperSheet : CDrawingSheet {
    // The fill has to cover the whole sheet: a strip left in the sheet's own colour would look
    // like something the hook had painted.
    PaperSheet(int w = 80, int h = 60) : CDrawingSheet(w, h) { FillSolid(Dc(), RECT{0, 0, w, h}, kPaper); }
};
} // namespace

TEST_F(FlatRibbonTest, ButtonFillsAndTextColoursByState)
{
    struct Case {
        ButtonState s;
        // frame is the corner pixel, fill the centre and text the colour the hook returns; kPaper
        // means that the hook leaves the spot alone.
        COLORREF frame, fill, text;
    };
    // The rows fix which state wins. Hot covers checked, but the frame then turns to the highlight
    // border. A dropped-down button looks checked even when it is pressed and hot. A disabled one
    // gets no fill, and a frame when it is checked, or focused and hot.
    const Case cases[] = {
        {{"plain"}, kPaper, kPaper, m->m_clrBarText},
        {{"hot", 1}, m->m_clrHighlight, m->m_clrHighlight, m->m_clrBarTextHighlighted},
        {{"hot in menu", 1, 0, 0, 0, 0, 0, 1}, m->m_clrHighlightBorder, m->m_clrHighlight, m->m_clrBarTextHighlighted},
        {{"pressed", 0, 1}, m->m_clrPressed, m->m_clrPressed, m->m_clrBarText},
        {{"pressed and hot", 1, 1}, m->m_clrPressed, m->m_clrPressed, m->m_clrBarTextHighlighted},
        {{"checked", 0, 0, 1}, m->m_clrChecked, m->m_clrChecked, m->m_clrBarTextHighlighted},
        {{"checked and hot", 1, 0, 1}, m->m_clrHighlightBorder, m->m_clrHighlight, m->m_clrBarTextHighlighted},
        {{"dropped down counts as checked", 1, 1, 0, 0, 0, 1}, m->m_clrChecked, m->m_clrChecked,
         m->m_clrBarTextHighlighted},
        {{"disabled", 1, 0, 0, 1}, kPaper, kPaper, m->m_clrBarTextDisabled},
        {{"disabled, focused, hot", 1, 0, 0, 1, 1}, m->m_clrCheckedDisabledBorder, kPaper, m->m_clrBarTextDisabled},
        {{"disabled, checked", 0, 0, 1, 1}, m->m_clrCheckedDisabledBorder, kPaper, m->m_clrBarTextDisabled},
    };
    for (const Case& c : cases) {
        PaperSheet sheet;
        // A new button and a new sheet for each row, so no state or paint is left over from the
        // row before.
        CMFCRibbonButton button;
        button.SetRect(RECT{10, 10, 50, 40});
        button.SetHighlighted(c.s.hot);
        button.SetPressed(c.s.pressed);
        button.SetChecked(c.s.checked);
        button.SetDisabled(c.s.disabled);
        button.SetFocused(c.s.focused);
        button.SetDroppedDown(c.s.dropped);
        button.SetMenuMode(c.s.menu);
        EXPECT_EQ(m->OnFillRibbonButton(sheet.Dc(), &button), c.text) << c.s.name;
        EXPECT_EQ(sheet.Pixel(10, 10), c.frame) << c.s.name;
        // (30, 25) is the centre of the 40 x 30 button, and (9, 9) below lies one pixel outside
        // its corner.
        EXPECT_EQ(sheet.Pixel(30, 25), c.fill) << c.s.name;
        EXPECT_EQ(sheet.Pixel(9, 9), kPaper) << c.s.name;
    }
}

TEST_F(FlatRibbonTest, SplitButtonPartsShareAnEdgeAndTextFollowsItsPart)
{
    PaperSheet sheet;
    CMFCRibbonButton button;
    button.SetRect(RECT{10, 10, 50, 30});
    // The command part comes first, then the menu part, and the flag tells whether they are
    // stacked. They meet at x = 38, which belongs to the menu, so 37 is the command's last column.
    button.SetSplit(RECT{10, 10, 38, 30}, RECT{38, 10, 50, 30}, FALSE);
    button.SetPartsHighlighted(FALSE, TRUE);
    // Side by side the text is in the command part, which is not hot.
    EXPECT_EQ(m->OnFillRibbonButton(sheet.Dc(), &button), m->m_clrBarText);
    EXPECT_EQ(sheet.Pixel(44, 20), m->m_clrHighlight);
    EXPECT_EQ(sheet.Pixel(37, 20), m->m_clrHighlight); // the menu frame reaches into the command's edge
    EXPECT_EQ(sheet.Pixel(20, 20), kPaper);
    // Stacked, the text sits in the menu part.
    button.SetSplit(RECT{10, 10, 50, 22}, RECT{10, 22, 50, 30}, TRUE);
    EXPECT_EQ(m->OnFillRibbonButton(sheet.Dc(), &button), m->m_clrBarTextHighlighted);
    // Pressed on the command part: the command pressed, its frame the hot border.
    PaperSheet pressed;
    // Back to side by side, as the stacked layout is still set from the check above.
    button.SetSplit(RECT{10, 10, 38, 30}, RECT{38, 10, 50, 30}, FALSE);
    button.SetPartsHighlighted(TRUE, FALSE);
    button.SetPressed(TRUE);
    m->OnFillRibbonButton(pressed.Dc(), &button);
    EXPECT_EQ(pressed.Pixel(10, 10), m->m_clrHighlightBorder);
    EXPECT_EQ(pressed.Pixel(20, 20), m->m_clrPressed);
    // A disabled split button is not painted.
    PaperSheet disabled;
    button.SetDisabled(TRUE);
    // The hot and pressed flags are still set from the last case, so being disabled has to win
    // over both.
    m->OnFillRibbonButton(disabled.Dc(), &button);
    EXPECT_EQ(disabled.Pixel(20, 20), kPaper);
}

TEST_F(FlatRibbonTest, EditFillsOnlyItsEditPartAndLeavesTheTextColour)
{
    PaperSheet sheet;
    CMFCRibbonEdit edit;
    edit.SetRect(RECT{0, 0, 80, 20});
    edit.SetEditRect(RECT{40, 2, 78, 18});
    edit.SetHighlighted(TRUE);
    // An edit answers no text colour, where a button answers one for its state.
    EXPECT_EQ(m->OnFillRibbonButton(sheet.Dc(), &edit), kNone);
    EXPECT_EQ(sheet.Pixel(60, 10), m->m_clrEditBackgroundHighlighted);
    EXPECT_EQ(sheet.Pixel(20, 10), kPaper);
    // Fill and frame are separate hooks for an edit. This one paints on top of the fill, so it has
    // to come second.
    m->OnDrawRibbonButtonBorder(sheet.Dc(), &edit);
    EXPECT_EQ(sheet.Pixel(40, 10), m->m_clrEditBorderHighlighted);
    edit.SetDisabled(TRUE);
    // The edit is still highlighted here; the disabled frame wins and covers the one drawn before.
    m->OnDrawRibbonButtonBorder(sheet.Dc(), &edit);
    EXPECT_EQ(sheet.Pixel(40, 10), m->m_clrEditBorderDisabled);
    // A plain button gets no border from this hook.
    PaperSheet plain;
    CMFCRibbonButton button;
    button.SetRect(RECT{10, 10, 50, 40});
    button.SetHighlighted(TRUE);
    m->OnDrawRibbonButtonBorder(plain.Dc(), &button);
    EXPECT_EQ(plain.Pixel(10, 10), kPaper);
}

TEST_F(FlatRibbonTest, AHotEditKeepsAVisibleFrameInEveryTheme)
{
    for (bool highContrast : {false, true}) {
        SetHighContrastColors(highContrast);
        // The same manager is updated in place, without Theme, so the base stays white and the
        // contrast switch is the one thing that changes.
        m->OnUpdateSystemColors();
        PaperSheet sheet;
        CMFCRibbonEdit edit;
        edit.SetRect(RECT{0, 0, 80, 20});
        edit.SetEditRect(RECT{40, 2, 78, 18});
        edit.SetHighlighted(TRUE);
        m->OnFillRibbonButton(sheet.Dc(), &edit);
        m->OnDrawRibbonButtonBorder(sheet.Dc(), &edit);
        // Frame against fill: equal colours would make the frame vanish, whatever the two values
        // are.
        EXPECT_NE(sheet.Pixel(40, 10), sheet.Pixel(60, 10)) << highContrast;
    }
}

TEST_F(FlatRibbonTest, TheStandInImageShowsOnTheBarInEveryTheme)
{
    // A button without an image of its own shows a framed square in the labels' colour, never a
    // near-black frame on the dark theme's black bar.
    for (COLORREF base : {COLORREF(0xFFFFFF), COLORREF(0), COLORREF(0x00C1474E)}) {
        Theme(base);
        CDrawingSheet sheet(40, 40);
        // The bar's own background instead of kPaper, since the question is whether the frame can
        // be seen on the bar.
        FillSolid(sheet.Dc(), RECT{0, 0, 40, 40}, m->m_clrBarBackground);
        m->OnDrawDefaultRibbonImage(sheet.Dc(), RECT{4, 4, 36, 36});
        // The frame lies two pixels inside the rectangle, at x = 4 + 2, and the centre keeps the
        // bar's colour.
        EXPECT_EQ(sheet.Pixel(6, 20), m->m_clrBarText) << std::hex << base;
        EXPECT_EQ(sheet.Pixel(20, 20), m->m_clrBarBackground) << std::hex << base;
        // Drawn over the first image: the frame falls on the same pixels, so the disabled colour
        // replaces the normal one.
        m->OnDrawDefaultRibbonImage(sheet.Dc(), RECT{4, 4, 36, 36}, TRUE);
        EXPECT_EQ(sheet.Pixel(6, 20), m->m_clrBarTextDisabled) << std::hex << base;
    }
}

TEST_F(FlatRibbonTest, TabsSelectedHotPlainAndInAMinimizedRibbon)
{
    CMFCRibbonBar ribbon;
    CMFCRibbonCategory category;
    // The hide flags set on the ribbon further down reach the drawing of the tab through this
    // link.
    category.SetParentRibbonBar(&ribbon);
    CMFCRibbonTab& tab = category.GetTab();
    tab.SetRect(RECT{10, 10, 50, 30});
    {
        PaperSheet sheet;
        EXPECT_EQ(m->OnDrawRibbonCategoryTab(sheet.Dc(), &tab, TRUE), m->m_clrTabTextActive);
        EXPECT_EQ(sheet.Pixel(10, 20), m->m_clrBorder);
        EXPECT_EQ(sheet.Pixel(30, 10), m->m_clrBorder);
        EXPECT_EQ(sheet.Pixel(30, 30), m->m_clrActiveTab); // one pixel below the tab: it opens downwards
    }
    {
        PaperSheet sheet;
        tab.SetHighlighted(TRUE);
        EXPECT_EQ(m->OnDrawRibbonCategoryTab(sheet.Dc(), &tab, FALSE), m->m_clrTabText);
        // A hot tab is framed one pixel further in than a selected one, with its left edge at 11
        // instead of 10, and it stays closed at the bottom.
        EXPECT_EQ(sheet.Pixel(11, 20), m->m_clrBorderLight);
        EXPECT_EQ(sheet.Pixel(10, 20), kPaper);
        EXPECT_EQ(sheet.Pixel(30, 30), m->m_clrBorder);
        // Cleared so that the minimized case below starts from a plain tab.
        tab.SetHighlighted(FALSE);
    }
    // Minimized: nothing while the category's popup is closed, selected while it is shown.
    ribbon.SetHideFlags(AFX_RIBBONBAR_HIDE_ELEMENTS);
    {
        PaperSheet sheet;
        // TRUE says selected, yet with the popup closed the hook answers the plain text colour and
        // paints nothing.
        EXPECT_EQ(m->OnDrawRibbonCategoryTab(sheet.Dc(), &tab, TRUE), m->m_clrTabText);
        for (POINT p : {POINT{10, 20}, POINT{30, 10}, POINT{30, 30}})
            EXPECT_EQ(sheet.Pixel(p.x, p.y), kPaper);
        tab.SetDroppedDown(TRUE);
        EXPECT_EQ(m->OnDrawRibbonCategoryTab(sheet.Dc(), &tab, TRUE), m->m_clrTabTextActive);
        EXPECT_EQ(sheet.Pixel(30, 20), m->m_clrActiveTab);
    }
}

TEST_F(FlatRibbonTest, ContextTabTextIsOrangeOnlyWhiteAndSelected)
{
    PaperSheet sheet;
    CMFCRibbonCategory category;
    // A tab colour makes this a context category; index 2 is the one whose text is orange in the
    // white theme.
    category.SetTabColor(2);
    category.GetTab().SetRect(RECT{10, 10, 50, 30});
    EXPECT_EQ(m->OnDrawRibbonCategoryTab(sheet.Dc(), &category.GetTab(), TRUE), RGB(253, 88, 0));
    EXPECT_EQ(m->OnDrawRibbonCategoryTab(sheet.Dc(), &category.GetTab(), FALSE), m->m_clrTabText);
    // The category outlives the manager and is now drawn by a new one, so the expected colour is
    // read through m again.
    Theme(0);
    EXPECT_EQ(m->OnDrawRibbonCategoryTab(sheet.Dc(), &category.GetTab(), TRUE), m->m_clrTabTextActive);
    Theme(0xFFFFFF);
    SetHighContrastColors(true);
    // The base is white again, so the orange can be missing here just because of high contrast.
    m->OnUpdateSystemColors();
    EXPECT_NE(m->OnDrawRibbonCategoryTab(sheet.Dc(), &category.GetTab(), TRUE), RGB(253, 88, 0));
}

TEST_F(FlatRibbonTest, CategoryTopLineOpensUnderItsTab)
{
    PaperSheet sheet;
    CMFCRibbonCategory category;
    category.GetTab().SetRect(RECT{20, 0, 40, 10});
    // The tab covers x from 20 to 39. The top line breaks from 21 to 38, and the two end pixels
    // stay so that they meet the side edges of the tab.
    m->OnDrawRibbonCategory(sheet.Dc(), &category, RECT{0, 10, 80, 50});
    EXPECT_EQ(sheet.Pixel(5, 10), m->m_clrBorder);
    EXPECT_EQ(sheet.Pixel(20, 10), m->m_clrBorder);
    EXPECT_EQ(sheet.Pixel(21, 10), m->m_clrCategoryBackground);
    EXPECT_EQ(sheet.Pixel(38, 10), m->m_clrCategoryBackground);
    EXPECT_EQ(sheet.Pixel(39, 10), m->m_clrBorder);
    EXPECT_EQ(sheet.Pixel(5, 49), m->m_clrBorder);
    EXPECT_EQ(sheet.Pixel(5, 30), m->m_clrCategoryBackground);
}

TEST_F(FlatRibbonTest, PanelSeparatorMainPanelAndContextText)
{
    PaperSheet sheet;
    CMFCRibbonPanel panel;
    // Not const, because the hook may change it, as the main panel shows below: there the
    // rectangle grows by 2 pixels, from 10 to 8 at the left and from 20 to 22 at the bottom.
    RECT rect{0, 0, 40, 50};
    EXPECT_EQ(m->OnDrawRibbonPanel(sheet.Dc(), &panel, rect, RECT{}), m->m_clrPanelText);
    EXPECT_EQ(sheet.Pixel(39, 1), kPaper);
    // The separator takes the last column, 39, and stops 2 pixels short at both ends: rows 2 to 47
    // of 50.
    EXPECT_EQ(sheet.Pixel(39, 2), m->m_clrBorder);
    EXPECT_EQ(sheet.Pixel(39, 47), m->m_clrBorder);
    EXPECT_EQ(sheet.Pixel(39, 48), kPaper);
    CMFCRibbonCategory context;
    context.SetTabColor(2);
    panel.SetParentCategory(&context);
    panel.SetHighlighted(TRUE);
    EXPECT_EQ(m->OnDrawRibbonPanel(sheet.Dc(), &panel, rect, RECT{}), m->m_clrContextPanelTextHighlighted);
    // A panel opened from a menu takes the ordinary highlighted text, even though its category is
    // still a context one.
    panel.SetShownFromMenu(TRUE);
    EXPECT_EQ(m->OnDrawRibbonPanel(sheet.Dc(), &panel, rect, RECT{}), m->m_clrPanelTextHighlighted);
    CMFCRibbonPanel main;
    main.SetMainPanel(TRUE);
    RECT grown{10, 10, 20, 20};
    EXPECT_EQ(m->OnDrawRibbonPanel(sheet.Dc(), &main, grown, RECT{}), m->m_clrPanelText);
    EXPECT_EQ(grown.left, 8);
    EXPECT_EQ(grown.bottom, 22);
}

TEST_F(FlatRibbonTest, DisabledGalleryIconIsAOnePixelSeparator)
{
    PaperSheet sheet;
    CMFCRibbonGalleryIcon icon;
    icon.SetRect(RECT{10, 10, 30, 30});
    icon.SetRowEnds(TRUE, FALSE);
    icon.SetDisabled(TRUE);
    m->OnDrawRibbonPaletteButton(sheet.Dc(), &icon);
    // The line stands at x = 9, one pixel left of the icon's rectangle, and the icon's own first
    // column stays unpainted.
    EXPECT_EQ(sheet.Pixel(9, 20), m->m_clrBorder);
    EXPECT_EQ(sheet.Pixel(10, 20), kPaper);
    icon.SetDisabled(FALSE);
    icon.SetHighlighted(TRUE);
    m->OnDrawRibbonPaletteButton(sheet.Dc(), &icon);
    // The same column is now the left edge of the hot frame, drawn over the separator.
    EXPECT_EQ(sheet.Pixel(9, 20), m->m_clrHighlightBorder);
    EXPECT_EQ(sheet.Pixel(20, 20), m->m_clrHighlight);
}

TEST_F(FlatRibbonTest, ContextCaptionStripAndColours)
{
    PaperSheet sheet;
    CMFCRibbonContextCaption caption(2);
    caption.SetRect(RECT{0, 0, 60, 20});
    EXPECT_EQ(m->OnDrawRibbonCategoryCaption(sheet.Dc(), &caption), m->m_clrContextText);
    // With a height of 20 the strip reaches down to row 4, the caption colour runs from 5 to 18,
    // and the last row stays unpainted.
    EXPECT_EQ(sheet.Pixel(30, 4), m->m_clrContextTab);
    EXPECT_EQ(sheet.Pixel(30, 5), m->m_clrContextCaption);
    EXPECT_EQ(sheet.Pixel(30, 18), m->m_clrContextCaption);
    EXPECT_EQ(sheet.Pixel(30, 19), kPaper);
    EXPECT_EQ(m->GetContextTabColor(3), kNone);
    SetHighContrastColors(true);
    // No OnUpdateSystemColors comes in between, unlike in the other tests: these two answers have
    // to change as soon as the switch does.
    EXPECT_EQ(m->GetContextTabColor(2), RGB(255, 128, 0));
    EXPECT_EQ(m->GetContextTextColor(2), GetSysColor(COLOR_CAPTIONTEXT));
}

TEST_F(FlatRibbonTest, StatusBarPaneStatesAndTextColours)
{
    struct Case {
        const char* name;
        BOOL hot, pressed, checked, disabled, extended;
        // edge is read at x = 11, one pixel inside the pane, since the column at 10 stays
        // unpainted in each of these states.
        COLORREF edge, inside, text;
    };
    // The pressed row is hot as well and keeps the hot text. Checked alone changes the fill but
    // not the text, and an extended pane has a disabled text of its own.
    const Case cases[] = {
        {"plain", 0, 0, 0, 0, 0, kPaper, kPaper, m->m_clrStatusText},
        {"hot", 1, 0, 0, 0, 0, m->m_clrHighlight, m->m_clrHighlight, m->m_clrButtonTextHot},
        {"hot checked", 1, 0, 1, 0, 0, m->m_clrHighlightBorder, m->m_clrHighlight, m->m_clrButtonTextHot},
        {"pressed", 1, 1, 0, 0, 0, m->m_clrPressed, m->m_clrPressed, m->m_clrButtonTextHot},
        {"checked", 0, 0, 1, 0, 0, m->m_clrChecked, m->m_clrChecked, m->m_clrStatusText},
        {"disabled", 0, 0, 0, 1, 0, kPaper, kPaper, m->m_clrStatusTextDisabled},
        {"disabled extended", 0, 0, 0, 1, 1, kPaper, kPaper, m->m_clrStatusTextExtended},
    };
    for (const Case& c : cases) {
        PaperSheet sheet;
        CMFCRibbonStatusBarPane pane;
        pane.SetRect(RECT{10, 10, 50, 30});
        pane.SetHighlighted(c.hot);
        pane.SetPressed(c.pressed);
        pane.SetChecked(c.checked);
        pane.SetDisabled(c.disabled);
        pane.SetExtended(c.extended);
        EXPECT_EQ(m->OnDrawRibbonStatusBarPane(sheet.Dc(), &pane), c.text) << c.name;
        EXPECT_EQ(sheet.Pixel(10, 20), kPaper) << c.name; // one pixel inside the pane
        EXPECT_EQ(sheet.Pixel(11, 20), c.edge) << c.name;
        EXPECT_EQ(sheet.Pixel(30, 20), c.inside) << c.name;
    }
}

TEST_F(FlatRibbonTest, DefaultPaneButtonFramesItsImageOffTheQuickAccessToolBar)
{
    PaperSheet sheet(80, 80);
    CMFCRibbonButton button;
    button.SetRect(RECT{10, 0, 70, 70});
    // The button is not highlighted in this test, so the frame in the highlight colour belongs to
    // its plain look.
    button.SetDefaultPanelButton(TRUE);
    button.SetImageSize(SIZE{32, 32});
    m->OnDrawRibbonDefaultPaneButton(sheet.Dc(), &button);
    // left = 40 - 16 - 7 = 17, right = 17 + 46, top 3, bottom 50.
    EXPECT_EQ(sheet.Pixel(17, 20), m->m_clrHighlight);
    // Right and bottom are exclusive, 17 + 46 = 63 and 50, so the last painted pixels are 62 and
    // 49. The 46 is the image's 32 plus 7 on both sides.
    EXPECT_EQ(sheet.Pixel(62, 20), m->m_clrHighlight);
    EXPECT_EQ(sheet.Pixel(30, 3), m->m_clrHighlight);
    EXPECT_EQ(sheet.Pixel(30, 49), m->m_clrHighlight);
    EXPECT_EQ(sheet.Pixel(30, 20), kPaper);
    PaperSheet qat(80, 80);
    button.SetQATMode(TRUE);
    m->OnDrawRibbonDefaultPaneButton(qat.Dc(), &button);
    EXPECT_EQ(qat.Pixel(17, 20), kPaper);
}

TEST_F(FlatRibbonTest, SmallAnswersAndTheFrameworkWhileNotFlat)
{
    CMFCRibbonPanelMenuBar::Kind panelMenu;
    panelMenu.parentPanel = TRUE;
    CMFCRibbonPanelMenuBar borderless(panelMenu);
    // Changed after the first bar was built. That bar must still answer 0 below, so it has to keep
    // the kind it was built with.
    panelMenu.gallery = TRUE;
    CMFCRibbonPanelMenuBar gallery(panelMenu);
    EXPECT_EQ(m->GetRibbonPopupBorderSize(&borderless), 0);
    EXPECT_EQ(m->GetRibbonPopupBorderSize(&gallery), 2);
    EXPECT_EQ(m->GetRibbonQuickAccessToolBarChevronOffset(), 13);
    EXPECT_TRUE(m->IsLayeredRibbonKeyTip());
    EXPECT_EQ(m->GetRibbonEditBackgroundColor(TRUE, FALSE, TRUE), m->m_clrEditBackgroundDisabled);
    EXPECT_EQ(m->GetRibbonStatusBarTextColor(), m->m_clrStatusText);
    // The quick-access tool bar below the ribbon gets the bar's background; in the caption nothing.
    CMFCRibbonBar ribbon;
    CMFCRibbonButtonsGroup qat(TRUE);
    qat.SetParents(&ribbon, nullptr, nullptr);
    PaperSheet sheet;
    // The ribbon has not been told otherwise yet, so the tool bar counts as being in the caption
    // and nothing is painted.
    m->OnDrawRibbonButtonsGroup(sheet.Dc(), &qat, RECT{0, 0, 20, 20});
    EXPECT_EQ(sheet.Pixel(5, 5), kPaper);
    ribbon.SetQuickAccessToolbarOnTop(FALSE);
    // Even when the background is painted, the group answers no text colour.
    EXPECT_EQ(m->OnDrawRibbonButtonsGroup(sheet.Dc(), &qat, RECT{0, 0, 20, 20}), kNone);
    EXPECT_EQ(sheet.Pixel(5, 5), m->m_clrBarBackground);
    // The flat look draws every caption button with the desktop's window icons, a small maximize
    // button too (the system's caption parts are not used in any theme).
    PaperSheet caption;
    CMFCRibbonCaptionButton maximize(UINT(SC_MAXIMIZE), TRUE);
    maximize.SetRect(RECT{10, 10, 30, 30});
    m->OnDrawRibbonCaptionButton(caption.Dc(), &maximize);
    // Counts whatever is not paper, as the question is whether the button is drawn at all and not
    // which colours or shape it has.
    int inked = 0;
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 30; ++x)
            inked += caption.Pixel(x, y) != kPaper ? 1 : 0;
    EXPECT_GT(inked, 0);
    // Not flat: the framework's answers.
    m->m_bFlatActive = FALSE;
    EXPECT_EQ(m->GetRibbonQuickAccessToolBarChevronOffset(), 0);
    EXPECT_EQ(m->GetRibbonPopupBorderSize(&borderless), 2);
    EXPECT_FALSE(m->IsLayeredRibbonKeyTip());
}

TEST_F(FlatRibbonTest, TheFrameworksCheckBoxDrawsInTheThemesColours)
{
    // The framework's own ribbon check box, used without the program's subclass: its box and its label
    // take the theme's colours (it drew a black frame and black text, unreadable on the dark bar).
    for (COLORREF base : {COLORREF(0xFFFFFF), COLORREF(0), RGB(96, 80, 220)}) {
        Theme(base);
        CDrawingSheet sheet(120, 30);
        FillSolid(sheet.Dc(), RECT{0, 0, 120, 30}, m->m_clrBarBackground);
        CMFCRibbonCheckBox box(7, u"Notes");
        box.SetRect(CRect(0, 0, 120, 30));
        box.SetCheckState(1);
        box.OnDraw(sheet.Dc());
        const CRect square = box.GetBoxRect();
        EXPECT_EQ(sheet.Pixel(square.left, square.CenterPoint().y), m->m_clrBorder) << std::hex << base;
        int ink = 0;
        // Counting starts to the right of the square, so neither its frame nor the check mark
        // inside it can pass for the label.
        for (int x = square.right; x < 120; ++x)
            for (int y = 0; y < 30; ++y)
                ink += sheet.Pixel(x, y) == m->m_clrBarText;
        EXPECT_GT(ink, 10) << "the label in the bar's text colour, theme " << std::hex << base;
    }
}
