// The main window's command pictures: every name of its table is one the installed theme holds, and
// the ribbon draws them in the theme's text colour, so they follow the dark theme.
#include "ui/mainframe/MainWindowFixture.h"

#include "core/windowing/WindowHelpers.h"
#include "featurepack/CMFCRibbonBaseElement.h"
#include "featurepack/CMFCRibbonButton.h"
#include "featurepack/CMFCRibbonCategory.h"
#include "platform/window/Icons.h"
#include "support/draw/ContrastProbe.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/common/CSymbolicIcons.h"
#include "ui/mainframe/MainWindowIcons.h"
#include "ui/extensions/MainCommands.h"

#include <set>
#include <vector>

using namespace mainframetest;

TEST(MainWindowIcons, EveryNamedCommandHasAnIconInTheThemeAndTheItemKindsTheirArt)
{
    std::set<UINT> seen;
    for (const CommandIcon& entry : MainWindowCommandIcons()) {
        EXPECT_TRUE(seen.insert(entry.id).second) << "twice: " << entry.id;
        if (entry.name) {
            EXPECT_FALSE(CSymbolicIcons::Instance().FindIconFile(entry.name).empty())
                << entry.id << " " << CStringA(entry.name).GetString();
        } else {
            EXPECT_GE(entry.art, 411u) << entry.id;
            EXPECT_LE(entry.art, 414u) << entry.id;
        }
    }
    // The quick access tool bar's seven, the status bar's synchronize button and the Home tab's main
    // commands are all there.
    for (UINT id : {34970u, 34971u, 34972u, 34973u, 34974u, 35171u, 35172u, 35277u, 35089u, 32805u, 35291u})
        EXPECT_TRUE(seen.count(id)) << id;
}

namespace {

// Pixels of exactly the colour in the image part of a large ribbon button (above its label).
int PixelsOfColourInLargeImage(CMFCRibbonButton& button, COLORREF color, int dpi)
{
    const CRect rect = button.GetRect();
    testsupport::CDrawingSheet sheet(rect.right + 1, rect.bottom + 1, dpi);
    button.OnDraw(sheet.Dc());
    const int imageBottom = rect.top + RibbonScale(3) + RibbonScale(32);
    int count = 0;
    for (int y = rect.top; y < imageBottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            count += sheet.Pixel(x, y) == color;
    return count;
}

// How well the icon of a large ribbon button stands out from the fill under it.
double LargeImageContrast(CMFCRibbonButton& button, COLORREF fill, int dpi)
{
    const CRect rect = button.GetRect();
    testsupport::CDrawingSheet sheet(rect.right + 1, rect.bottom + 1, dpi);
    button.OnDraw(sheet.Dc());
    const RECT image{rect.left + 4, rect.top + RibbonScale(3), rect.right - 4, rect.top + RibbonScale(3) + RibbonScale(32)};
    return testsupport::StrongestInkContrast(sheet.Surface(), image, fill);
}

} // namespace

// Hot and checked icons took the hot frame's colour, which lies next to the fills under them: the
// checked Navigation Pane and Week buttons showed their icons faded (in the dark theme all but gone).
// They are drawn solid in the accent, standing out from either fill.
TEST_F(MainWindowTest, RibbonIconsTakeTheThemesTextColourAndTheAccentWhenHotOrChecked)
{
    for (const COLORREF base : {COLORREF(0xFFFFFF), COLORREF(0), COLORREF(RGB(96, 80, 220))}) {
        WriteProfileInt(u"Colors", u"B", int(base));
        m_manager.OnUpdateSystemColors();
        CMainWnd& window = Open();
        auto* newItems = dynamic_cast<CMFCRibbonButton*>(window.GetRibbonCategory(1)->FindByID(cmd::kNewItems));
        ASSERT_NE(newItems, nullptr);
        // A 32-pixel document outline: dozens of pixels of the solid text colour.
        EXPECT_GT(PixelsOfColourInLargeImage(*newItems, m_manager.m_clrBarText, 96), 30) << std::hex << base;
        newItems->SetHighlighted(TRUE);
        EXPECT_GE(LargeImageContrast(*newItems, m_manager.m_clrHighlight, 96), 3.0) << "hot " << std::hex << base;
        newItems->SetHighlighted(FALSE);
        newItems->SetChecked(TRUE);
        EXPECT_GE(LargeImageContrast(*newItems, m_manager.m_clrChecked, 96), 3.0) << "checked " << std::hex << base;
        newItems->SetChecked(FALSE);
        window.DestroyWindow();
        m_window.reset();
    }
}

TEST_F(MainWindowTest, TheWindowCarriesTheProgramIconInBothSizes)
{
    // The program's picture registered as the program does at start-up (a plain blue square here).
    static std::vector<BYTE> png;
    if (png.empty()) {
        CRasterImage picture;
        ASSERT_TRUE(picture.Create(64, 64, RgbaPixel{0x2F, 0x6F, 0xDE, 255}));
        ASSERT_TRUE(picture.Encode(imageformat::kPng, png));
        RegisterImageResource(kProgramIcon, png.data(), png.size());
    }
    CMainWnd& window = Open();
    auto small = reinterpret_cast<HICON>(window.SendMessage(WM_GETICON, ICON_SMALL, 0));
    auto large = reinterpret_cast<HICON>(window.SendMessage(WM_GETICON, ICON_BIG, 0));
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    SIZE smallSize{}, largeSize{};
    ASSERT_TRUE(GetIconSize(small, &smallSize));
    ASSERT_TRUE(GetIconSize(large, &largeSize));
    EXPECT_EQ(smallSize.cx, GetSmallIconSize());
    EXPECT_EQ(largeSize.cx, GetLargeIconSize());
}
