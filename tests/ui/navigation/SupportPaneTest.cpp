// The support pane in the main window of the mainframe tests: the date navigator, the agenda and the
// TaskPad, a day chosen in the navigator by a click reaching the calendar view, the bars sharing the
// pane's height as it shrinks and grows; pictures for the eye in build/look/navigation at 96 and 144 DPI in the
// white, dark and "Majorelle blue" themes.
#include "ui/navigation/NavigationTestSupport.h"
#include "ui/navigation/SectionsBarFixture.h"

#include "items/views/CReloadDatePickerParams.h"
#include "support/draw/DrawTestSupport.h"
#include "support/draw/GoldenCompare.h"
#include "ui/calendar/CAgendaBar.h"
#include "ui/calendar/CDateNavigatorPad.h"
#include "ui/extensions/ISupportPad.h"
#include "ui/extensions/MainCommands.h"
#include "ui/navigation/CSupportBarManager.h"
#include "ui/tasks/CTaskPadBar.h"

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
        InstallAgendaBar(nullptr);
        InstallTaskPadBar(nullptr);
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        SetMainWindowParts(nullptr);
        for (int part : {supportpart::kDateNavigator, supportpart::kAgenda, supportpart::kTaskPad})
            SetSupportPadMaker(part, {});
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
    // The navigator alone in the pane.
    support.ShowPart(supportpart::kAgenda, FALSE);
    support.ShowPart(supportpart::kTaskPad, FALSE);
    Pump();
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

TEST_F(SupportPaneTest, ShrinkingThePaneTakesThePadsToTheirLeastThenHidesThemAndGrowingBringsThemBack)
{
    CSupportBarManager& support = OpenWithPane(0xFFFFFF, 96);
    CWnd* navigator = support.GetPartWnd(supportpart::kDateNavigator);
    ASSERT_TRUE(navigator && support.GetPartWnd(supportpart::kAgenda) && support.GetPartWnd(supportpart::kTaskPad));
    const HWND pane = ::GetParent(navigator->GetSafeHwnd());
    CRect rect;
    ::GetWindowRect(pane, &rect);
    // A pane tall enough for two rows of months beside the pads, shared out from scratch.
    const int width = rect.Width(), tall = std::max(int(rect.Height()), 900);
    ::SetWindowPos(pane, nullptr, 0, 0, width, tall, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    support.SetDefaultLayout();
    CDatePickerManEx& engine = Navigator(support).GetEngine();
    struct Shown {
        int navigator, agenda, taskPad; // window heights, -1 hidden
        int monthRows;
    };
    const auto shownAt = [&](int height) {
        ::SetWindowPos(pane, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        Pump();
        int heights[3];
        for (int part = 0; part < 3; ++part) {
            CWnd* wnd = support.GetPad(part)->GetWnd();
            CRect bar;
            wnd->GetWindowRect(&bar);
            heights[part] = wnd->IsWindowVisible() ? bar.Height() : -1;
        }
        return Shown{heights[0], heights[1], heights[2], engine.GetMonthRows()};
    };
    // Down from the first height in steps of 10 pixels, then up again: the order in which the bars give.
    std::vector<Shown> down, up;
    for (int height = tall; height >= 180; height -= 10)
        down.push_back(shownAt(height));
    for (int height = 180; height <= tall; height += 10)
        up.push_back(shownAt(height));
    const int least = MulDiv(90, GetScreenDpiX(), 96);
    const Shown& first = down.front();
    ASSERT_GT(first.agenda, least);
    ASSERT_GT(first.taskPad, least);
    ASSERT_GE(first.monthRows, 2);
    // The agenda's last step down may be less than a step: near its least counts.
    int taskPadLeast = -1, agendaGives = -1, agendaLeast = -1, fewerRows = -1, taskPadHidden = -1, agendaHidden = -1;
    for (int i = 0; i < int(down.size()); ++i) {
        const Shown& s = down[size_t(i)];
        if (s.taskPad >= 0)
            EXPECT_GE(s.taskPad, least) << i;
        if (s.agenda >= 0)
            EXPECT_GE(s.agenda, least) << i;
        if (taskPadLeast < 0 && s.taskPad == least)
            taskPadLeast = i;
        if (agendaGives < 0 && s.agenda >= 0 && s.agenda < first.agenda)
            agendaGives = i;
        if (agendaLeast < 0 && s.agenda >= 0 && s.agenda < least + 10)
            agendaLeast = i;
        if (fewerRows < 0 && s.monthRows < first.monthRows)
            fewerRows = i;
        if (taskPadHidden < 0 && s.taskPad < 0)
            taskPadHidden = i;
        if (agendaHidden < 0 && s.agenda < 0)
            agendaHidden = i;
    }
    ASSERT_GE(taskPadLeast, 0);
    ASSERT_GE(agendaHidden, 0) << "the pane ends too high to hide the agenda";
    EXPECT_LE(taskPadLeast, agendaGives) << "the TaskPad gives first";
    EXPECT_LE(agendaLeast, fewerRows) << "then the agenda, then the navigator's month rows";
    EXPECT_LT(fewerRows, taskPadHidden) << "the navigator keeps fewer rows before a pad is hidden";
    EXPECT_LT(taskPadHidden, agendaHidden) << "the TaskPad is hidden before the agenda";
    EXPECT_GT(down.back().navigator, 0) << "the navigator stays";
    // Growing: the agenda comes back before the TaskPad, and at the first height all is as it was.
    int agendaBack = -1, taskPadBack = -1;
    for (int i = 0; i < int(up.size()); ++i) {
        if (agendaBack < 0 && up[size_t(i)].agenda >= 0)
            agendaBack = i;
        if (taskPadBack < 0 && up[size_t(i)].taskPad >= 0)
            taskPadBack = i;
    }
    ASSERT_GE(agendaBack, 0);
    ASSERT_GE(taskPadBack, 0);
    EXPECT_LT(agendaBack, taskPadBack);
    // What is spare goes to the lowest bar: the TaskPad, the navigator keeping the rows it had.
    EXPECT_GE(up.back().agenda, least);
    EXPECT_GT(up.back().taskPad, first.taskPad);
    Close();
}

TEST_F(SupportPaneTest, PicturesOfThePaneInEveryThemeAt96And144Dpi)
{
    for (const auto& theme : kLookThemes)
        for (int dpi : {96, 144}) {
            CSupportBarManager& support = OpenWithPane(theme.base, dpi);
            // The window as large on the screen at either DPI, the bars shared out afresh.
            ::SetWindowPos(m_window->GetSafeHwnd(), nullptr, 0, 0, MulDiv(1280, dpi, 96), MulDiv(800, dpi, 96),
                           SWP_NOMOVE | SWP_NOZORDER);
            support.SetDefaultLayout();
            Pump();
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
