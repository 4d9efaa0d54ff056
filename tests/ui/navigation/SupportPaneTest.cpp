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
#include "draw/WindowSurfaces.h"
#include "framework/MenuTracking.h"
#include "framework/Resources.h"
#include "items/CEventObj.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "items/ItemFlags.h"
#include "ui/common/UiSettings.h"
#include "ui/navigation/CPaneTrackingWnd.h"
#include "ui/navigation/CSupportBarManager.h"
#include "ui/tasks/CTaskPadBar.h"

#include <string>

using namespace navigationtest;

namespace {

// Runs once the next context menu's loop waits (a thread timer is dispatched by that loop).
std::function<void(HWND)> g_onMenuOpen;
void CALLBACK RunOnMenuOpen(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND menu[1] = {};
    if (GetTrackedMenuWindows(menu, 1) == 0)
        return;
    ::KillTimer(nullptr, id);
    if (auto action = std::move(g_onMenuOpen))
        action(menu[0]);
    g_onMenuOpen = nullptr;
}

// The part of the window's picture under the rectangle (screen coordinates) into the picture.
void PasteScreenPart(cairo_t* cr, HWND window, const RECT& area)
{
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    HWND top = ::GetAncestor(window, GA_ROOT);
    RECT r, t;
    ::GetWindowRect(window, &r);
    ::GetWindowRect(top, &t);
    cairo_save(cr);
    cairo_rectangle(cr, r.left - area.left, r.top - area.top, r.right - r.left, r.bottom - r.top);
    cairo_clip(cr);
    cairo_set_source_surface(cr, GetWindowSurface(top), t.left - area.left, t.top - area.top);
    cairo_paint(cr);
    cairo_restore(cr);
}

// A picture of the windows over the area (screen coordinates), the later ones on top.
bool ShootScreenPart(const RECT& area, std::initializer_list<HWND> windows, const std::string& name)
{
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, area.right - area.left, area.bottom - area.top);
    cairo_t* cr = cairo_create(out);
    for (HWND window : windows)
        PasteScreenPart(cr, window, area);
    cairo_destroy(cr);
    const bool written = cairo_surface_write_to_png(out, testsupport::LookPath(name).c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(out);
    return written;
}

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
    // The window as large on the screen at either DPI, the bars shared out afresh: for the pictures.
    CSupportBarManager& OpenForPictures(COLORREF base, int dpi)
    {
        CSupportBarManager& support = OpenWithPane(base, dpi);
        ::SetWindowPos(m_window->GetSafeHwnd(), nullptr, 0, 0, MulDiv(1280, dpi, 96), MulDiv(800, dpi, 96),
                       SWP_NOMOVE | SWP_NOZORDER);
        support.SetDefaultLayout();
        Pump();
        return support;
    }
    // A right click at the screen point; the action runs on the menu it opens.
    void RightClickWithMenu(POINT at, std::function<void(HWND)> action)
    {
        g_onMenuOpen = std::move(action);
        ::SetTimer(nullptr, 0, 10, RunOnMenuOpen);
        Route(PointerEvent::Move, at);
        Route(PointerEvent::Press, at, 1);
        Route(PointerEvent::Release, at, 1);
        g_onMenuOpen = nullptr;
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
    // The window closed as a person closes it (its state saved), then opened again as at a start.
    CSupportBarManager& Restart()
    {
        m_window->SendMessage(WM_CLOSE);
        Pump();
        Close();
        Open();
        Pump();
        return dynamic_cast<CSupportBarManager&>(*m_window->GetSupportBarManager());
    }
    static int Height(CSupportBarManager& support, int part)
    {
        CWnd* wnd = support.GetPad(part)->GetWnd();
        CRect rect;
        wnd->GetWindowRect(&rect);
        return wnd->IsWindowVisible() ? rect.Height() : -1;
    }
    static POINT Middle(CWnd& wnd)
    {
        CRect rect;
        wnd.GetWindowRect(&rect);
        return rect.CenterPoint();
    }
    // Each event is taken before the next comes, as from a hand (the press sets the capture the moves go to).
    void Route(PointerEvent::Kind kind, POINT at, int button = 0)
    {
        PointerEvent event;
        event.kind = kind;
        event.button = button;
        event.screen = at;
        RouteInputEvent(event);
        Pump();
    }
    // The pointer presses on the divider, moves by dy and, unless told, lets go there.
    void Drag(CSupportBarDividerHorz& divider, int dy, bool release = true)
    {
        const POINT from = Middle(divider);
        Route(PointerEvent::Move, from);
        Route(PointerEvent::Press, from);
        Route(PointerEvent::Move, POINT{from.x, from.y + dy / 2});
        Route(PointerEvent::Move, POINT{from.x, from.y + dy});
        if (release)
            Route(PointerEvent::Release, POINT{from.x, from.y + dy});
        Pump();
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
            CSupportBarManager& support = OpenForPictures(theme.base, dpi);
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

TEST_F(SupportPaneTest, DraggingADividerGivesOneBarsHeightToTheOtherAndARestartKeepsTheSizes)
{
    CSupportBarManager& support = OpenWithPane(0xFFFFFF, 96);
    // Tall enough for two rows of months beside the pads.
    ::SetWindowPos(m_window->GetSafeHwnd(), nullptr, 0, 0, 1280, 1000, SWP_NOMOVE | SWP_NOZORDER);
    support.SetDefaultLayout();
    Pump();
    CSupportBarDividerHorz& upper = support.GetDivider(0);
    CSupportBarDividerHorz& lower = support.GetDivider(1);
    ASSERT_TRUE(upper.IsWindowVisible() && lower.IsWindowVisible());
    EXPECT_EQ(upper.GetUpper(), supportpart::kDateNavigator);
    EXPECT_EQ(lower.GetUpper(), supportpart::kAgenda);
    EXPECT_EQ(lower.GetLower(), supportpart::kTaskPad);
    const int navigator = Height(support, 0), agenda = Height(support, 1), taskPad = Height(support, 2);
    ASSERT_GT(taskPad, 140);

    // The lower divider 40 pixels down: nothing moves until the release, the bar shows where it goes.
    Drag(lower, 40, false);
    ASSERT_TRUE(lower.IsTracking()) << ::WindowFromPoint(Middle(lower)) << " " << lower.GetSafeHwnd();
    ASSERT_NE(lower.GetTrackingWnd(), nullptr);
    CRect bar, at;
    lower.GetTrackingWnd()->GetWindowRect(&bar);
    lower.GetWindowRect(&at);
    EXPECT_EQ(bar.top, at.top + 40);
    EXPECT_EQ(Height(support, 1), agenda);
    Route(PointerEvent::Release, POINT{Middle(lower).x, Middle(lower).y + 40});
    Pump();
    EXPECT_EQ(lower.GetTrackingWnd(), nullptr);
    EXPECT_EQ(Height(support, 1), agenda + 40);
    EXPECT_EQ(Height(support, 2), taskPad - 40);
    EXPECT_EQ(Height(support, 0), navigator);

    // Far down: the TaskPad keeps its least height.
    Drag(lower, 2000);
    EXPECT_EQ(Height(support, 2), support.GetPartMinHeight(supportpart::kTaskPad));
    // Escape ends a drag where it began.
    const int agendaNow = Height(support, 1);
    Drag(lower, -30, false);
    ::SendMessageW(lower.GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 0);
    Route(PointerEvent::Release, Middle(lower));
    Pump();
    EXPECT_EQ(Height(support, 1), agendaNow);

    // The navigator's divider goes by rows of months: one row up gives the agenda that row.
    CDatePickerManEx& engine = Navigator(support).GetEngine();
    const int rows = engine.GetMonthRows();
    ASSERT_GE(rows, 2);
    const int step = engine.GetMonthSize().cy + engine.GetMonthGap().cy;
    const int before = Height(support, 0), agendaBefore = Height(support, 1);
    Drag(upper, -step);
    EXPECT_EQ(engine.GetMonthRows(), rows - 1);
    EXPECT_EQ(Height(support, 0), engine.FitHeight(before - step));
    EXPECT_EQ(Height(support, 0) + Height(support, 1), before + agendaBefore);
    // A little move, less than half a row, moves nothing.
    Drag(upper, step / 3);
    EXPECT_EQ(engine.GetMonthRows(), rows - 1);

    // Closed and opened again: the same heights and width.
    const int heights[3] = {Height(support, 0), Height(support, 1), Height(support, 2)};
    const int width = support.GetPaneWidth();
    CSupportBarManager& again = Restart();
    ASSERT_TRUE(again.IsPaneVisible());
    for (int part = 0; part < 3; ++part)
        EXPECT_EQ(Height(again, part), heights[part]) << part;
    EXPECT_EQ(again.GetPaneWidth(), width);
    Close();
}

TEST_F(SupportPaneTest, StoredBarSizesBelowTheLeastAreRaisedToItAndAWiderPaneComesBackAsWide)
{
    CSupportBarManager& support = OpenWithPane(0xFFFFFF, 96);
    const int width = support.GetPaneWidth() + 30;
    Restart();
    // As a hand-edited or older profile may hold them: the agenda 10 pixels, the pane 30 wider.
    WriteProfileInt(u"Window", u"ABS", int((10u << 16) | unsigned(width)));
    WriteProfileInt(u"Window", u"DNBS", int((200u << 16) | unsigned(width)));
    WriteProfileInt(u"Window", u"TB", 0);
    Close();
    Open();
    Pump();
    auto& again = dynamic_cast<CSupportBarManager&>(*m_window->GetSupportBarManager());
    EXPECT_EQ(again.GetPaneWidth(), width);
    EXPECT_FALSE(again.IsPartShown(supportpart::kTaskPad));
    EXPECT_GE(Height(again, 1), again.GetPartMinHeight(supportpart::kAgenda));
    EXPECT_FALSE(again.GetDivider(1).IsWindowVisible()) << "no TaskPad, no divider above it";
    EXPECT_TRUE(again.GetDivider(0).IsWindowVisible());
    Close();
}

TEST_F(SupportPaneTest, TheNavigatorsMenuOffersItsCommandsAndMakesNewItemsOnTheDayRightClicked)
{
    // The two popups as the tables' menu resource holds them.
    HMENU resource = LoadMenuW(nullptr, CDateNavigatorWnd::kMenuResource);
    ASSERT_NE(resource, nullptr);
    const auto ids = [&](int popup) {
        std::vector<UINT> found;
        HMENU menu = ::GetSubMenu(resource, popup);
        for (int i = 0; menu && i < ::GetMenuItemCount(menu); ++i)
            found.push_back(::GetMenuItemID(menu, i));
        return found;
    };
    EXPECT_EQ(ids(CDateNavigatorWnd::kMenuNoDate), (std::vector<UINT>{35252, 35152, 35153, 35154}));
    EXPECT_EQ(ids(CDateNavigatorWnd::kMenuOnDate), (std::vector<UINT>{35091, 35092, 35093}));
    ::DestroyMenu(resource);

    CSupportBarManager& support = OpenWithPane(0xFFFFFF, 96);
    uisettings::SetWorkingDayStart((9u << 16) | 30u);
    CDateNavigatorPad& navigator = Navigator(support);
    CDatePickerManEx& engine = navigator.GetEngine();
    const HWND wnd = navigator.GetWnd()->GetSafeHwnd();
    struct Made {
        int kind;
        COleDateTime date;
    };
    std::vector<Made> made;
    m_host.newItem = [&](int kind, int, const NewItemPreparer& prepare) {
        CNewObjContainer holder;
        CBaseObj* item = holder.NewItem(kind, 0);
        ASSERT_NE(item, nullptr);
        if (CEventObj* event = item->AsEvent())
            event->SetStartEnd(FALSE, COleDateTime(2031, 1, 1, 14, 0, 0), COleDateTime(2031, 1, 1, 15, 30, 0));
        prepare(*item);
        if (CEventObj* event = item->AsEvent()) {
            EXPECT_EQ(event->GetDuration(), COleDateTimeSpan(0, 1, 30, 0)) << "the duration stays";
            made.push_back({kind, event->GetStart()});
        } else if (CNoteObj* note = item->AsNote()) {
            made.push_back({kind, note->GetNoteDate()});
        } else if (CTaskObj* task = item->AsTask()) {
            EXPECT_EQ(task->GetTaskStartDate(), task->GetDueDate());
            made.push_back({kind, task->GetDueDate()});
        }
    };
    // A right click on a cell, the menu's item chosen by the arrow keys (-1: the menu closed by Escape).
    const auto rightClick = [&](POINT client, int item) {
        POINT at = client;
        ::ClientToScreen(wnd, &at);
        RightClickWithMenu(at, [item](HWND menu) {
            for (int down = 0; down <= item; ++down)
                ::PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
            ::PostMessageW(menu, WM_KEYDOWN, item < 0 ? VK_ESCAPE : VK_RETURN, 0);
        });
    };
    const auto cellPoint = [&](int cell) {
        RECT rect;
        engine.GetCellRect(0, cell, rect);
        return CRect(rect).CenterPoint();
    };
    // A day of the month, and a dimmed day of the month before (the first cell).
    const int cell = 17, dimmed = 0;
    const COleDateTime day = engine.GetCellDate(cell), earlier = engine.GetCellDate(dimmed);
    ASSERT_EQ(earlier.GetMonth(), 4) << "May 2031 begins on a Thursday: the first cell is in April";
    rightClick(cellPoint(cell), 0); // &New Event
    rightClick(cellPoint(cell), 1); // New Not&e
    rightClick(cellPoint(dimmed), 2); // New Tas&k
    rightClick(cellPoint(cell), -1);
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[0].kind, itemkind::kEvent);
    EXPECT_EQ(made[0].date, day + COleDateTimeSpan(0, 9, 30, 0)) << "at the working day's start";
    EXPECT_EQ(made[1].kind, itemkind::kNote);
    EXPECT_EQ(made[1].date, day);
    EXPECT_EQ(made[2].kind, itemkind::kTask);
    EXPECT_EQ(made[2].date, earlier);

    // Off the days (the margin above the months): the pane's commands, which the main window runs.
    ASSERT_TRUE(support.IsPartShown(supportpart::kAgenda));
    rightClick(POINT{1, 1}, 2); // Show &Agenda
    EXPECT_FALSE(support.IsPartShown(supportpart::kAgenda));
    EXPECT_EQ(made.size(), 3u);
    rightClick(POINT{1, 1}, 2);
    EXPECT_TRUE(support.IsPartShown(supportpart::kAgenda));
    Close();
}

TEST_F(SupportPaneTest, PicturesOfTheNavigatorsMenuAndADividerDragInEveryThemeAt96And144Dpi)
{
    for (const auto& theme : kLookThemes)
        for (int dpi : {96, 144}) {
            CSupportBarManager& support = OpenForPictures(theme.base, dpi);
            const std::string suffix = std::string("-") + theme.name + "-" + std::to_string(dpi) + ".png";
            CRect pane;
            support.GetPaneRect(pane);
            CDateNavigatorPad& navigator = Navigator(support);
            const HWND wnd = navigator.GetWnd()->GetSafeHwnd();
            // The menu over a day, and off the days.
            for (bool onDay : {true, false}) {
                POINT at{1, 1};
                if (onDay) {
                    RECT rect;
                    navigator.GetEngine().GetCellRect(0, 17, rect);
                    at = CRect(rect).CenterPoint();
                }
                ::ClientToScreen(wnd, &at);
                bool shot = false;
                const HWND main = m_window->GetSafeHwnd();
                const std::string name = std::string("navigation/support-pane-menu-") + (onDay ? "day" : "pane") + suffix;
                RightClickWithMenu(at, [&, main, name, pane](HWND menu) {
                    RECT popup, area;
                    ::GetWindowRect(menu, &popup);
                    ::UnionRect(&area, &pane, &popup);
                    area.bottom = std::min(area.bottom, LONG(popup.bottom + 20));
                    shot = ShootScreenPart(area, {main, menu}, name);
                    ::PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
                });
                EXPECT_TRUE(shot) << name;
            }
            // A drag of the divider above the TaskPad under way: the bar shows where it goes.
            CSupportBarDividerHorz& lower = support.GetDivider(1);
            Drag(lower, -MulDiv(50, dpi, 96), false);
            ASSERT_NE(lower.GetTrackingWnd(), nullptr);
            EXPECT_TRUE(ShootScreenPart(pane, {m_window->GetSafeHwnd(), lower.GetTrackingWnd()->GetSafeHwnd()},
                                        "navigation/support-pane-divider-drag" + suffix));
            Route(PointerEvent::Release, Middle(lower));
            ::RedrawWindow(m_window->GetSafeHwnd(), nullptr, nullptr,
                           RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE | RDW_UPDATENOW);
            EXPECT_TRUE(ShootScreenPart(pane, {m_window->GetSafeHwnd()}, "navigation/support-pane-divider-moved" + suffix));
            Close();
        }
    SetScreenDpi(96, 96);
}
