// The visual manager's surfaces in every theme: pictures for the eye in build/look/extensions at 96
// and 144 DPI, and golden images (shapes only) of the white, dark and custom themes at 96 DPI.
#include "ui/extensions/ManagerSheet.h"

#include "core/paths/Profile.h"
#include "platform/window/SystemColors.h"
#include "support/draw/DrawTestSupport.h"
#include "support/draw/GoldenCompare.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using testsupport::CDrawingSheet;
using testsupport::CompareWithGolden;
using testsupport::DifferingPixels;
using testsupport::GoldenPath;
using testsupport::LookPath;
using testsupport::TempHome;

namespace {

// One look to draw: the name becomes part of the picture's file name, and base is a COLORREF, so
// its bytes run blue, green, red. 0x00C1474E is red 0x4E, green 0x47, blue 0xC1.
struct Theme {
    const char* name;
    COLORREF base;
    bool highContrast;
};
const Theme kThemes[] = {
    {"white", 0xFFFFFF, false}, {"dark", 0, false}, {"majorelle", 0x00C1474E, false}, {"high-contrast", 0xFFFFFF, true}};

class ExtensionsLookTest : public ::testing::Test {
protected:
    // High contrast is a setting outside the fixture and would otherwise leak from the last theme
    // into later tests.
    void TearDown() override { SetHighContrastColors(false); }
    void Apply(const Theme& theme)
    {
        SetHighContrastColors(theme.highContrast);
        WriteProfileInt(u"Colors", u"B", int(theme.base));
        // Comes last, because the manager works out its colours here from the two settings made
        // above.
        m_manager.OnUpdateSystemColors();
    }
    TempHome m_home;
    CVLMFCVisualManagerFlat m_manager;
};

} // namespace

TEST_F(ExtensionsLookTest, SheetsOfEveryThemeAt96And144Dpi)
{
    for (const Theme& theme : kThemes) {
        Apply(theme);
        for (int dpi : {96, 144}) {
            // Sizes grow with the DPI: at 144 each side is 1.5 times the one at 96.
            CDrawingSheet sheet(MulDiv(kManagerSheetWidth, dpi, 96), MulDiv(kManagerSheetHeight, dpi, 96), dpi);
            DrawManagerSheet(sheet.Dc(), m_manager, dpi, true);
            const std::string name = std::string("manager-") + theme.name + "-" + std::to_string(dpi) + ".png";
            const std::string path = LookPath("extensions/" + name);
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            // Nothing is compared here; the test fails only when a picture cannot be written.
            EXPECT_TRUE(sheet.WritePng(path)) << name;
        }
    }
}

TEST_F(ExtensionsLookTest, GoldenShapesOfWhiteDarkAndCustom)
{
    // Being set is enough, even to an empty value. Such a run rewrites the golden images and
    // compares nothing, so it passes whatever the look.
    const bool update = std::getenv("QRVN_UPDATE_GOLDENS") != nullptr;
    for (const Theme& theme : kThemes) {
        if (theme.highContrast)
            continue;
        Apply(theme);
        CDrawingSheet sheet(kManagerSheetWidth, kManagerSheetHeight, 96);
        DrawManagerSheet(sheet.Dc(), m_manager, 96, false);
        const std::string golden = GoldenPath(std::string("manager-") + theme.name + "-96.png");
        if (update) {
            std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
            ASSERT_TRUE(sheet.WritePng(golden));
            continue;
        }
        cairo_surface_t* expected = cairo_image_surface_create_from_png(golden.c_str());
        // Cairo returns a surface in an error state rather than null when the file cannot be read,
        // so the status is what tells. A missing image ends the test, leaving the remaining themes
        // unchecked.
        ASSERT_EQ(cairo_surface_status(expected), CAIRO_STATUS_SUCCESS)
            << testsupport::MissingGoldenMessage(std::string("manager-") + theme.name + "-96.png");
        // Up to 20 differing pixels pass. A failure here does not stop the loop, so the other
        // themes are still compared and the surface is released.
        EXPECT_LE(DifferingPixels(sheet.Surface(), expected, 8), 20) << theme.name;
        cairo_surface_destroy(expected);
    }
}
