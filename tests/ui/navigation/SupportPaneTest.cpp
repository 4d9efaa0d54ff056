// The support pane in the main window of the mainframe tests: the date navigator as its first pad, a
// day chosen there by a click reaching the calendar view, the bars sharing the pane's height as the
// window shrinks and grows; pictures for the eye in build/look/navigation at 96 and 144 DPI in the
// white, dark and "Majorelle blue" themes.
#include "ui/navigation/NavigationTestSupport.h"
#include "ui/navigation/SectionsBarFixture.h"

#include "items/views/CReloadDatePickerParams.h"
#include "support/draw/DrawTestSupport.h"
#include "support/draw/GoldenCompare.h"
#include "ui/calendar/CDateNavigatorPad.h"
#include "ui/extensions/ISupportPad.h"
#include "ui/extensions/MainCommands.h"
#include "ui/navigation/CSupportBarManager.h"

#include <string>

using namespace navigationtest;

namespace {

class CSupportParts : public CNavigationParts {
public:
    std::unique_ptr<ISupportBarManager> CreateSupportBarManager(IMainFrame&) override
    {
        return std::make_unique<CSupportBarManager>();
    }
};

class SupportPaneTest : public mainframetest::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        SetMainWindowParts(&m_parts);
        InstallDateNavigatorPad();
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        SetMainWindowParts(nullptr);
        SetSupportPadMaker(supportpart::kDateNavigator, {});
    }
    // The window opened in the theme and DPI with its support pane shown on a month of 2031.
    CSupportBarManager& OpenWithPane(COLORREF base, int dpi)
    {
        SetScreenDpi(dpi, dpi);
        WriteProfileInt(u"Colors", u"B", int(base));
        m_manager.OnUpdateSystemColors();
        WriteProfileString(u"Window", nullptr, nullptr);
        Open();
        auto& support = dynamic_cast<CSupportBarManager&>(*m_window->GetSupportBarManager());
        if (!support.IsPaneVisible())
            Command(cmd::kSupportPane);
        CReloadDatePickerParams request;
        request.m_date = COleDateTime(2031, 5, 1, 0, 0, 0);
        request.m_periodDays = 31;
        request.m_dayCount = 1;
        request.m_reloadDayData = 0;
        request.m_repaint = 1;
        support.ReloadDatePicker(request);
        Pump();
        return support;
    }
    CDateNavigatorPad& Navigator(CSupportBarManager& support)
    {
        return dynamic_cast<CDateNavigatorPad&>(*support.GetPad(supportpart::kDateNavigator));
    }
    void Close()
    {
        m_window->DestroyWindow();
        m_window.reset();
    }

    CSupportParts m_parts;
};

} // namespace

TEST_F(SupportPaneTest, AClickOnANavigatorDayShowsThatDayInTheCalendarView)
{
    CSupportBarManager& support = OpenWithPane(0xFFFFFF, 96);
    ASSERT_TRUE(support.IsPaneVisible());
    CDateNavigatorPad& navigator = Navigator(support);
    ASSERT_TRUE(navigator.GetWnd()->IsWindowVisible());
    CDatePickerManEx& engine = navigator.GetEngine();
    ASSERT_GE(engine.GetMonthCount(), 1);
    EXPECT_EQ(engine.GetFirstMonth(), COleDateTime(2031, 5, 1, 0, 0, 0)) << "the navigator follows the view";
    // Days of the first and of the last month shown, and the today button's neighbour rows.
    for (int cell : {10, 20, (engine.GetMonthCount() - 1) * kDatePickerCells + 16}) {
        const COleDateTime day = engine.GetCellDate(cell);
        RECT rect;
        engine.GetCellRect(0, cell, rect);
        ClickAt(navigator.GetWnd()->GetSafeHwnd(), CRect(rect));
        EXPECT_EQ(Canvas().m_shownDate, day) << "cell " << cell;
    }
    // A press on one day let go over another chooses nothing.
    const COleDateTime before = Canvas().m_shownDate;
    RECT first, second;
    engine.GetCellRect(0, 8, first);
    engine.GetCellRect(0, 30, second);
    POINT down = CRect(first).CenterPoint(), up = CRect(second).CenterPoint();
    ::ClientToScreen(navigator.GetWnd()->GetSafeHwnd(), &down);
    ::ClientToScreen(navigator.GetWnd()->GetSafeHwnd(), &up);
    for (auto [kind, at] : {std::pair{PointerEvent::Move, down}, {PointerEvent::Press, down},
                            {PointerEvent::Move, up}, {PointerEvent::Release, up}}) {
        PointerEvent event;
        event.kind = kind;
        event.screen = at;
        RouteInputEvent(event);
    }
    Pump();
    EXPECT_EQ(Canvas().m_shownDate, before);
    Close();
}

TEST_F(SupportPaneTest, TheNavigatorKeepsWholeMonthRowsAsTheWindowShrinksAndGrows)
{
    CSupportBarManager& support = OpenWithPane(0xFFFFFF, 96);
    CDateNavigatorPad& navigator = Navigator(support);
    auto height = [&] {
        CRect rect;
        navigator.GetWnd()->GetWindowRect(&rect);
        return rect.Height();
    };
    CDatePickerManEx& engine = navigator.GetEngine();
    const int tall = height();
    const int rows = engine.GetMonthRows();
    const int monthHeight = engine.GetMonthSize().cy;
    ASSERT_GT(monthHeight, 0);
    ASSERT_GE(rows, 2) << "a month under the other at the window's first size";
    EXPECT_LE(engine.FitHeight(tall), tall) << "the months drawn fit the bar";
    CRect window;
    m_window->GetWindowRect(&window);
    ::SetWindowPos(m_window->GetSafeHwnd(), nullptr, 0, 0, window.Width(), window.Height() - monthHeight - 10,
                   SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    EXPECT_LT(height(), tall);
    EXPECT_EQ(engine.GetMonthRows(), rows - 1) << "a row of months less";
    EXPECT_LE(engine.FitHeight(height()), height());
    ::SetWindowPos(m_window->GetSafeHwnd(), nullptr, 0, 0, window.Width(), window.Height(), SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    EXPECT_EQ(height(), tall);
    EXPECT_EQ(engine.GetMonthRows(), rows) << "the row comes back";
    Close();
}

TEST_F(SupportPaneTest, PicturesOfThePaneInEveryThemeAt96And144Dpi)
{
    for (const auto& theme : kLookThemes)
        for (int dpi : {96, 144}) {
            CSupportBarManager& support = OpenWithPane(theme.base, dpi);
            CRect pane;
            support.GetPaneRect(pane);
            ASSERT_GT(pane.Width(), 0);
            const std::string suffix = std::string("-") + theme.name + "-" + std::to_string(dpi) + ".png";
            ::RedrawWindow(m_window->GetSafeHwnd(), nullptr, nullptr,
                           RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE | RDW_UPDATENOW);
            const std::string window = "navigation/support-pane" + suffix;
            EXPECT_TRUE(testsupport::RenderWindowToPng(m_window->GetSafeHwnd(), testsupport::LookPath(window)));
            // Shrunk: the window a third lower, the navigator down to the months that still fit.
            CRect frame;
            m_window->GetWindowRect(&frame);
            ::SetWindowPos(m_window->GetSafeHwnd(), nullptr, 0, 0, frame.Width(), frame.Height() * 2 / 3,
                           SWP_NOMOVE | SWP_NOZORDER);
            Pump();
            ::RedrawWindow(m_window->GetSafeHwnd(), nullptr, nullptr,
                           RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE | RDW_UPDATENOW);
            const std::string shrunk = "navigation/support-pane-shrunk" + suffix;
            EXPECT_TRUE(testsupport::RenderWindowToPng(m_window->GetSafeHwnd(), testsupport::LookPath(shrunk)));
            Close();
        }
    SetScreenDpi(96, 96);
}

TEST_F(SupportPaneTest, GoldenPaneWhiteAt96Dpi)
{
    // A handful of pixels may differ (anti-aliased digits); a moved month or a lost bar does not.
    constexpr int kTolerance = 8, kMaxDiffering = 30;
    CSupportBarManager& support = OpenWithPane(0xFFFFFF, 96);
    const std::string rendered = testsupport::LookPath("navigation/golden-window-support-pane-white-96.png");
    ::RedrawWindow(m_window->GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE | RDW_UPDATENOW);
    ASSERT_TRUE(testsupport::RenderWindowToPng(m_window->GetSafeHwnd(), rendered));
    // Only the pane: the rest of the window has goldens of its own.
    CRect frame, pane;
    m_window->GetWindowRect(&frame);
    support.GetPaneRect(pane);
    cairo_surface_t* window = cairo_image_surface_create_from_png(rendered.c_str());
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pane.Width(), pane.Height());
    cairo_t* cr = cairo_create(picture);
    cairo_set_source_surface(cr, window, -(pane.left - frame.left), -(pane.top - frame.top));
    cairo_paint(cr);
    cairo_destroy(cr);
    const std::string name = "support-pane-white-96.png";
    const int differing = testsupport::CompareWithGolden(picture, name, kTolerance);
    cairo_surface_write_to_png(picture, testsupport::LookPath("navigation/golden-" + name).c_str());
    cairo_surface_destroy(picture);
    cairo_surface_destroy(window);
    EXPECT_GE(differing, 0) << testsupport::GoldenPath(name);
    EXPECT_LE(differing, kMaxDiffering) << name << ": see " << testsupport::LookPath("navigation/golden-" + name);
    Close();
}
