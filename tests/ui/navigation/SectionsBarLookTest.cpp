// Pictures of the section buttons for the eye in build/look/navigation at 96 and 144 DPI in the white,
// dark and "Majorelle blue" themes: the strip with Calendar selected, a button under the pointer
// (hot) and a button held down (pressed), and the main window around it.
#include "ui/navigation/SectionsBarFixture.h"
#include "ui/navigation/NavigationTestSupport.h"

#include "core/windowing/WindowHelpers.h"
#include "platform/window/WindowPaint.h"
#include "support/draw/DrawTestSupport.h"
#include "support/draw/GoldenCompare.h"

#include <string>

using namespace navigationtest;

TEST_F(SectionsBarTest, TheStripNormalHotAndPressedInEveryThemeAt96And144Dpi)
{
    for (const auto& theme : navigationtest::kLookThemes)
        for (int dpi : {96, 144}) {
            OpenInTheme(theme.base, dpi, u"LSect", 3);
            const std::string suffix = std::string("-") + theme.name + "-" + std::to_string(dpi) + ".png";
            auto shoot = [&](HWND window, const std::string& what) {
                ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE | RDW_UPDATENOW);
                const std::string name = "navigation/" + what + suffix;
                EXPECT_TRUE(testsupport::RenderWindowToPng(window, testsupport::LookPath(name))) << name;
            };
            shoot(m_window->GetSafeHwnd(), "window");
            shoot(Bar().GetSafeHwnd(), "sections-normal");
            Pointer(PointerEvent::Move, ButtonCentre(2));
            ASSERT_EQ(Bar().GetHot(), 2);
            shoot(Bar().GetSafeHwnd(), "sections-hot");
            Pointer(PointerEvent::Press, ButtonCentre(2));
            ASSERT_EQ(Bar().GetPressed(), 2);
            shoot(Bar().GetSafeHwnd(), "sections-pressed");
            Pointer(PointerEvent::Release, ButtonCentre(2));
            Close();
        }
    SetScreenDpi(96, 96);
}

TEST_F(SectionsBarTest, GoldenStripWhiteAndDarkAt96Dpi)
{
    // A handful of pixels may differ (anti-aliasing of the icons); a moved button or a lost icon does not.
    constexpr int kTolerance = 8, kMaxDiffering = 20;
    for (const auto& theme : {std::pair<const char*, COLORREF>{"white", 0xFFFFFF}, {"dark", 0}}) {
        WriteProfileInt(u"Colors", u"B", int(theme.second));
        m_manager.OnUpdateSystemColors();
        WriteProfileString(u"Window", nullptr, nullptr);
        WriteProfileInt(u"Common", u"LSect", 3);
        Open();
        Pointer(PointerEvent::Move, ButtonCentre(2));
        const std::string name = std::string("sections-") + theme.first + "-96.png";
        const std::string rendered = testsupport::LookPath("navigation/golden-window-" + name);
        ::RedrawWindow(m_window->GetSafeHwnd(), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE | RDW_UPDATENOW);
        ASSERT_TRUE(testsupport::RenderWindowToPng(m_window->GetSafeHwnd(), rendered));
        // Only the strip: the rest of the window has goldens of its own.
        CRect frame, strip;
        m_window->GetWindowRect(&frame);
        Bar().GetWindowRect(&strip);
        cairo_surface_t* window = cairo_image_surface_create_from_png(rendered.c_str());
        cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, strip.Width(), strip.Height());
        cairo_t* cr = cairo_create(picture);
        cairo_set_source_surface(cr, window, -(strip.left - frame.left), -(strip.top - frame.top));
        cairo_paint(cr);
        cairo_destroy(cr);
        const int differing = testsupport::CompareWithGolden(picture, name, kTolerance);
        cairo_surface_write_to_png(picture, testsupport::LookPath("navigation/golden-" + name).c_str());
        cairo_surface_destroy(picture);
        cairo_surface_destroy(window);
        EXPECT_GE(differing, 0) << testsupport::GoldenPath(name);
        EXPECT_LE(differing, kMaxDiffering) << name << ": see " << testsupport::LookPath("navigation/golden-" + name);
        Close();
    }
}
