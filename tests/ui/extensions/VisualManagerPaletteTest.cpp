/*
 * Checks the colour table that the flat manager builds from one base colour in the profile. White,
 * black and near-black greys select fixed columns, other bases are adjusted for contrast and then
 * yield lighter and darker shades, and high contrast brings in system colours. Update stores the
 * base and refreshes a single manager kept through the test. A test therefore writes its other
 * profile switches before calling it, and a reference from an earlier call stays good and shows
 * the new values.
 */
#include "core/paths/Profile.h"
#include "featurepack/CPaneDivider.h"
#include "platform/window/SystemColors.h"
#include "ui/common/ColorMaths.h"
#include "ui/extensions/ColorThemeMode.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <gtest/gtest.h>

#include <memory>

using testsupport::TempHome;

namespace {

// A profile of its own and a flat manager updated from it.
class FlatPaletteTest : public ::testing::Test {
protected:
    // The high-contrast switch lies outside the fixture's objects, so it would carry over into the
    // next test if it were not cleared here.
    void TearDown() override { SetHighContrastColors(false); }

    CVLMFCVisualManagerFlat& Update(COLORREF base)
    {
        WriteProfileInt(u"Colors", u"B", int(base));
        // Made on the first call, after the base is stored. Later calls refresh the same object,
        // so entries left over from the previous theme would show up.
        if (!m_manager)
            m_manager = std::make_unique<CVLMFCVisualManagerFlat>();
        m_manager->OnUpdateSystemColors();
        return *m_manager;
    }

    TempHome m_home;
    std::unique_ptr<CVLMFCVisualManagerFlat> m_manager;
};

} // namespace

TEST_F(FlatPaletteTest, TheManagerIsTheActiveOneAndWidensPaneDividers)
{
    CVLMFCVisualManagerFlat& manager = Update(0xFFFFFF);
    EXPECT_EQ(CVLMFCVisualManagerFlat::GetActive(), &manager);
    EXPECT_EQ(CPaneDivider::m_nDefaultWidth, 5);
    EXPECT_TRUE(manager.m_bFlatActive);
    EXPECT_TRUE(manager.m_bColorsReady);
    m_manager.reset();
    EXPECT_EQ(CMFCVisualManager::GetInstance(), nullptr);
}

TEST_F(FlatPaletteTest, WhiteBaseGivesTheWhiteColumn)
{
    CVLMFCVisualManagerFlat& m = Update(0xFFFFFF);
    EXPECT_EQ(GetColorThemeMode(), kColorThemeWhite);
    EXPECT_EQ(m.m_clrBorder, RGB(171, 171, 171));
    EXPECT_EQ(m.m_clrContextText, RGB(253, 88, 0));
    EXPECT_EQ(m.m_clrMenuHighlight, RGB(205, 230, 247));
    EXPECT_EQ(m.m_clrReportSelectionFocused, RGB(141, 193, 233));
    // Not a colour but the mark of an entry that the white theme leaves without one.
    EXPECT_EQ(m.m_clrScrollChannel, kNoPaletteColor);
    EXPECT_EQ(m.m_clrMenuHighlightBorder, kNoPaletteColor);
    EXPECT_FALSE(m.m_bThemeOptions);
    EXPECT_FALSE(m.m_bOEW);
    EXPECT_FALSE(m.m_bDarkWindow);
    // The control colour set is not in force in white.
    EXPECT_EQ(m.m_controlColors.inForce, 0u);
    EXPECT_EQ(m.m_controlColors.window, 0u);
    EXPECT_EQ(m.m_nCheckGlyphId, 529u);
    EXPECT_EQ(m.m_clrMenuBarText, RGB(0, 0, 0));
}

TEST_F(FlatPaletteTest, BlackAndNearBlackGreysGiveTheDarkColumn)
{
    // Both runs update one manager. The base in a failure message is decimal: RGB(30, 30, 30)
    // prints as 1973790.
    for (COLORREF base : {RGB(0, 0, 0), RGB(30, 30, 30)}) {
        CVLMFCVisualManagerFlat& m = Update(base);
        EXPECT_EQ(GetColorThemeMode(), kColorThemeDark) << base;
        EXPECT_EQ(m.m_clrBorder, RGB(68, 68, 71)) << base;
        EXPECT_EQ(m.m_clrCalBackground, RGB(35, 35, 35)) << base;
        EXPECT_EQ(m.m_clrScrollThumb, RGB(80, 80, 80)) << base;
        EXPECT_EQ(m.m_controlColors.focusFrame, RGB(16, 161, 222)) << base;
        EXPECT_TRUE(m.m_bDarkWindow) << base;
        EXPECT_EQ(m.m_nCheckGlyphId, 530u) << base;
        // Menu-bar and tab texts stay readable on the dark bars (black in the white theme).
        EXPECT_EQ(m.m_clrMenuBarText, RGB(230, 230, 230)) << base;
    }
}

TEST_F(FlatPaletteTest, ADarkColouredBaseIsLiftedToLightness35)
{
    // RGB(60, 20, 20) has lightness 38 already: a custom theme of its own.
    CVLMFCVisualManagerFlat& m = Update(RGB(60, 20, 20));
    EXPECT_EQ(GetColorThemeMode(), kColorThemeCustom);
    EXPECT_EQ(m.m_clrMenuBackground, RGB(60, 20, 20)); // the menu background is the base itself
    // RGB(40, 10, 10), lightness 24, is lifted to 35 with its hue and saturation.
    Update(RGB(40, 10, 10));
    EXPECT_EQ(GetColorThemeMode(), kColorThemeCustom);
    WORD h, l, s;
    RgbToHls(RGB(40, 10, 10), h, l, s);
    // Hue and saturation come from the original base and just the lightness is replaced; the
    // contrast adjustment comes after the lift.
    EXPECT_EQ(m.m_clrMenuBackground, CVLMFCVisualManagerFlat::EnsureColorContrast(HlsToRgb(h, 35, s)));
    // One below 35, as the way through 8-bit channels can lose a step.
    EXPECT_GE(ColorLightness(m.m_clrMenuBackground), 34);
    EXPECT_EQ(m.m_clrMenuBackground, m.m_clrCalBackground);
    EXPECT_EQ(m.m_controlColors.inForce, 1u);
    EXPECT_EQ(m.m_clrMenuBorder, RGB(255, 255, 255)); // white on a dark base
}

TEST_F(FlatPaletteTest, ThemeRowsGiveTheirAccentAndMarkerColours)
{
    for (COLORREF key : {0x00606060u, 0x00555555u, 0x00453E3Du}) {
        CVLMFCVisualManagerFlat& m = Update(key);
        // COLORREF holds blue above green above red, so 0x00DEA110 is RGB(16, 161, 222), the same
        // focus accent as in the dark column.
        EXPECT_EQ(m.m_controlColors.focusFrame, 0x00DEA110u) << key;
        EXPECT_EQ(m.m_controlColors.buttonFrameActive, 0x00DEA110u) << key;
    }
    // Rows with a second colour put it in the two marker entries.
    CVLMFCVisualManagerFlat& m = Update(0x00E2E4E5);
    EXPECT_EQ(m.m_clrCalMarkerTheme1, 0x005F6669u);
    EXPECT_EQ(m.m_clrCalMarkerTheme2, 0x005F6669u);
    EXPECT_NE(m.m_clrCalMarker, 0x005F6669u);
}

TEST_F(FlatPaletteTest, CustomBaseDerivesFromLightnessSteps)
{
    const COLORREF base = 0x00C1474E; // "Majorelle blue", dark
    CVLMFCVisualManagerFlat& m = Update(base);
    // The shades start from the adjusted colour, not from the base, so the expected values have to
    // go through the same adjustment first.
    const COLORREF z = CVLMFCVisualManagerFlat::EnsureColorContrast(base);
    EXPECT_EQ(m.m_clrBorder, AdjustColorLightness(78, z));
    EXPECT_EQ(m.m_clrBarBackground, AdjustColorLightness(-15, z));
    // Two steps in turn: the shade at -35, and then 64 from that result.
    EXPECT_EQ(m.m_clrHighlight, AdjustColorLightness(64, AdjustColorLightness(-35, z)));
    EXPECT_EQ(m.m_clrBarText, RGB(255, 255, 255)); // TL on a dark base
    EXPECT_EQ(m.m_clrScrollChannel, AdjustColorLightness(-8, z));
    EXPECT_EQ(m.m_clrCardBackground, LightenColor(7, m.m_clrReportBackground));
}

TEST_F(FlatPaletteTest, SwitchChainAndHighContrast)
{
    WriteProfileInt(u"Common", u"OEB", 0);
    CVLMFCVisualManagerFlat& m = Update(0x00C1474E);
    EXPECT_TRUE(m.m_bOEW);
    EXPECT_FALSE(m.m_bOEB);
    EXPECT_FALSE(m.m_bOEC);  // its predecessor is off, whatever the profile says
    EXPECT_FALSE(m.m_bOECB);
    EXPECT_TRUE(m.m_bODS);
    // OEW off: the custom control set is the marker throughout.
    WriteProfileInt(u"Common", u"OEW", 0);
    Update(0x00C1474E);
    EXPECT_EQ(m.m_controlColors.window, kControlColorMarker);
    EXPECT_EQ(m.m_controlColors.editTextDisabled, kControlColorMarker);
    // High contrast: every switch off and the system's colours.
    WriteProfileInt(u"Common", u"OEW", 1);
    WriteProfileInt(u"Common", u"OEB", 1);
    SetHighContrastColors(true);
    Update(0x00C1474E);
    EXPECT_FALSE(m.m_bOEW || m.m_bOEB || m.m_bOEC || m.m_bOECB || m.m_bORH || m.m_bODS || m.m_bODN);
    EXPECT_EQ(m.m_clrBorder, GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(m.m_clrMenuBackground, GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(m.m_clrScrollChannel, kPaletteResetMarker);
    EXPECT_EQ(m.m_controlColors.window, 0u);
    CMFCToolTipInfo tip;
    EXPECT_TRUE(m.GetToolTipInfo(tip));
    EXPECT_EQ(tip.m_clrFill, GetSysColor(COLOR_INFOBK));
}

TEST_F(FlatPaletteTest, CustomSectionOverridesApplyOnlyWithUcc)
{
    WriteProfileInt(u"Colors\\Custom", u"TB", int(RGB(20, 20, 80)));
    WriteProfileInt(u"Colors\\Custom", u"RSB", int(RGB(200, 0, 0)));
    // UCC is not set yet, so the two stored overrides have no effect on this first update.
    CVLMFCVisualManagerFlat& m = Update(0xFFFFFF);
    EXPECT_EQ(m.m_clrCalTB, kNoPaletteColor);
    WriteProfileInt(u"Colors", u"UCC", 1);
    Update(0xFFFFFF);
    EXPECT_EQ(m.m_clrCalTB, RGB(20, 20, 80));
    EXPECT_EQ(m.m_clrCalTT, RGB(255, 255, 255)); // TB alone: white on the dark TB
    EXPECT_EQ(m.m_clrReportSelectionFocused, RGB(141, 193, 233)); // RSB without RST changes nothing
    WriteProfileInt(u"Colors\\Custom", u"LB", int(RGB(250, 250, 200)));
    Update(0xFFFFFF);
    // With LB alone the text is picked by contrast, black on this light colour; once LT is stored
    // as well, the stored value wins.
    EXPECT_EQ(m.m_clrCalLT, RGB(0, 0, 0));
    WriteProfileInt(u"Colors\\Custom", u"LT", int(RGB(1, 2, 3)));
    Update(0xFFFFFF);
    EXPECT_EQ(m.m_clrCalLT, RGB(1, 2, 3));
}

TEST(EnsureColorContrast, EndsForEveryBaseAndKeepsTheShadesOnTheirSide)
{
    // The steps reach both 0 and 255 and give 18 x 18 x 16 = 5184 bases. A base on which the
    // adjustment did not end would hang the test.
    for (int r = 0; r < 256; r += 15)
        for (int g = 0; g < 256; g += 15)
            for (int b = 0; b < 256; b += 17) {
                const COLORREF base = RGB(r, g, b);
                const COLORREF z = CVLMFCVisualManagerFlat::EnsureColorContrast(base);
                const bool dark = IsDarkColor(z);
                // The custom theme builds its highlight and bar colours from the shades at -35 and
                // -15. If one of them crossed to the other side, a text colour chosen for z would
                // not suit it.
                EXPECT_EQ(bool(IsDarkColor(AdjustColorLightness(-35, z))), dark) << base;
                EXPECT_EQ(bool(IsDarkColor(AdjustColorLightness(-15, z))), dark) << base;
            }
    EXPECT_EQ(CVLMFCVisualManagerFlat::EnsureColorContrast(RGB(255, 255, 255)), RGB(255, 255, 255));
    EXPECT_EQ(CVLMFCVisualManagerFlat::EnsureColorContrast(RGB(0, 0, 0)), RGB(0, 0, 0));
}
