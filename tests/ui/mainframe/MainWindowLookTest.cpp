// Pictures of the main window for the eye in build/look/mainframe at 96 and 144 DPI in the white, dark
// and "Majorelle blue" themes: each section at 1280 x 800, without a database, the ribbon minimized,
// narrowed until panes give way, the preview pane at the bottom, synchronizing, mirrored for a
// right-to-left language, the application menu open (the File button clicked with the pointer), the
// Day, weeks and Recent Searches menus open;
// golden images of the calendar section in the white and dark themes at 96 and 144 DPI guard the drawing.
#include "ui/mainframe/MainWindowFixture.h"

#include "core/dates/DateTimeTexts.h"
#include "core/windowing/WindowHelpers.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/SystemColors.h"
#include "platform/window/SystemEvents.h"
#include "platform/window/WindowPaint.h"
#include "support/ScopedCoreOptions.h"
#include "support/draw/DrawTestSupport.h"
#include "support/draw/DrawnLetters.h"
#include "support/draw/GoldenCompare.h"
#include "ui/common/ColorMaths.h"
#include "draw/WindowSurfaces.h"
#include "featurepack/CMFCRibbonButton.h"
#include "featurepack/CMFCRibbonCategory.h"
#include "featurepack/CMFCRibbonPanelMenu.h"
#include "framework/MenuTracking.h"
#include "ui/extensions/CVLMFCRibbonBar.h"
#include "ui/extensions/MainCommands.h"

#include <algorithm>
#include <functional>
#include <string>

using namespace mainframetest;

namespace {

struct LookTheme {
    const char* name;
    COLORREF base;
};
// Majorelle blue is RGB(96, 80, 220).
const LookTheme kLookThemes[] = {{"white", 0xFFFFFF}, {"dark", 0}, {"majorelle", RGB(96, 80, 220)}};

// Runs once the menu loop of the next ribbon menu waits: a thread timer's procedure is dispatched by
// that loop like any other message.
std::function<void()> g_onMenuOpen;
void CALLBACK RunOnMenuOpen(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND windows[1] = {};
    if (GetTrackedMenuWindows(windows, 1) == 0)
        return;
    ::KillTimer(nullptr, id);
    if (g_onMenuOpen)
        g_onMenuOpen();
    g_onMenuOpen = nullptr;
}

} // namespace

class MainWindowLookTest : public MainWindowTest {
protected:
    void Apply(const LookTheme& theme, int dpi)
    {
        InitDateTimeFormats();
        SetScreenDpi(dpi, dpi);
        WriteProfileInt(u"Colors", u"B", int(theme.base));
        m_manager.OnUpdateSystemColors();
    }
    void TearDown() override
    {
        SetScreenDpi(96, 96);
        MainWindowTest::TearDown();
    }
    void Shoot(const std::string& what, const LookTheme& theme, int dpi)
    {
        ::RedrawWindow(m_window->GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE);
        const std::string name = "mainframe/" + what + "-" + theme.name + "-" + std::to_string(dpi) + ".png";
        EXPECT_TRUE(testsupport::RenderWindowToPng(m_window->GetSafeHwnd(), testsupport::LookPath(name))) << name;
    }
    void Close()
    {
        m_window->DestroyWindow();
        m_window.reset();
    }
};

TEST_F(MainWindowLookTest, TheWindowInEverySectionAndStateOfEveryThemeAt96And144Dpi)
{
    for (const LookTheme& theme : kLookThemes)
        for (int dpi : {96, 144}) {
            Apply(theme, dpi);
            m_host.open = TRUE;
            WriteProfileString(u"Window", nullptr, nullptr); // every picture from the same start
            WriteProfileInt(u"Common", u"SSect", 3);
            CMainWnd& window = Open();
            window.SetStatusItemCount(42);
            const struct {
                UINT command;
                const char* name;
            } sections[] = {{cmd::kFoldersSection, "calendar"}, {cmd::kCalendarSection, "contacts"}, {cmd::kContactsSection, "notes"}, {cmd::kNotesSection, "tasks"},
                            {cmd::kTasksSection, "folders"}};
            for (const auto& s : sections) {
                Command(s.command);
                Shoot(std::string("section-") + s.name, theme, dpi);
            }
            Command(cmd::kCalendarSection);
            Command(cmd::kPreviewBottom);
            Shoot("preview-bottom", theme, dpi);
            Command(cmd::kPreviewRight);
            window.SendMessage(mainwnd::kSyncProgressMessage, 1, 0);
            window.SendMessage(mainwnd::kSyncProgressMessage, 2, 60);
            Shoot("synchronizing", theme, dpi);
            window.SendMessage(mainwnd::kSyncProgressMessage, 0, 0);
            window.GetRibbon()->SetMinimized(TRUE);
            Shoot("ribbon-minimized", theme, dpi);
            window.GetRibbon()->SetMinimized(FALSE);
            ::SetWindowPos(window.GetSafeHwnd(), nullptr, 0, 0, 760, 800, SWP_NOZORDER | SWP_NOMOVE);
            Shoot("narrowed", theme, dpi);
            Close();

            m_host.open = FALSE;
            Open();
            Shoot("no-database", theme, dpi);
            Close();
            m_host.open = TRUE;

            // A right-to-left language mirrors the ribbon and the panes.
            {
                ScopedCoreOptions options([](CCoreOptions& o) { o.rightToLeftLayout = true; });
                Open();
                Command(cmd::kCalendarSection);
                Shoot("right-to-left", theme, dpi);
                Close();
            }
        }
}

TEST_F(MainWindowLookTest, GoldenWindowWhiteAndDarkAt96And144Dpi)
{
    // A handful of pixels may differ (anti-aliasing of the text); a moved bar or a lost icon does not.
    constexpr int kTolerance = 8, kMaxDiffering = 40;
    for (const LookTheme& theme : {kLookThemes[0], kLookThemes[1]})
        for (int dpi : {96, 144}) {
            Apply(theme, dpi);
            WriteProfileString(u"Window", nullptr, nullptr);
            WriteProfileInt(u"Common", u"SSect", 3);
            CMainWnd& window = Open();
            window.SetStatusItemCount(42);
            Command(cmd::kFoldersSection);
            const std::string name = std::string("mainframe-") + theme.name + "-" + std::to_string(dpi) + ".png";
            const std::string rendered = testsupport::LookPath("mainframe/golden-" + name);
            ::RedrawWindow(window.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE);
            ASSERT_TRUE(testsupport::RenderWindowToPng(window.GetSafeHwnd(), rendered));
            cairo_surface_t* picture = cairo_image_surface_create_from_png(rendered.c_str());
            const int differing = testsupport::CompareWithGolden(picture, name, kTolerance);
            cairo_surface_destroy(picture);
            EXPECT_GE(differing, 0) << testsupport::GoldenPath(name);
            EXPECT_LE(differing, kMaxDiffering) << name << ": see " << rendered;
            Close();
        }
}

TEST_F(MainWindowLookTest, TheApplicationMenuOpenInEveryThemeAt96And144Dpi)
{
    for (const LookTheme& theme : kLookThemes)
        for (int dpi : {96, 144}) {
            Apply(theme, dpi);
            CMainWnd& window = Open();
            Pump();
            CVLMFCRibbonBar* ribbon = window.GetRibbon();
            ClickAt(ribbon->GetSafeHwnd(), ribbon->GetApplicationButton()->GetRect());
            // The menu is open now: its own window.
            CMFCRibbonPanelMenu* menu = ribbon->GetApplicationMenu();
            ASSERT_TRUE(menu) << theme.name << " " << dpi;
            const std::string suffix = std::string("-") + theme.name + "-" + std::to_string(dpi) + ".png";
            EXPECT_TRUE(testsupport::RenderWindowToPng(menu->GetSafeHwnd(),
                                                       testsupport::LookPath("mainframe/application-menu" + suffix)));
            RouteKeyEvent(KeyEvent{KeyEvent::Down, VK_ESCAPE});
            RouteKeyEvent(KeyEvent{KeyEvent::Up, VK_ESCAPE});
            Pump();
            EXPECT_EQ(ribbon->GetApplicationMenu(), nullptr);
            Close();
        }
}

// The boxes the commands show, as the user sees them over the window: the restart the sections sheet
// asks for and the missing synchronization log, white and dark (a dark box), at 96 and 144 DPI.
// Alt shows the key tips over the ribbon: those of the quick access buttons end above the tab names'
// letters and those of the tabs start below them, so every tab name stays readable at 96 and 144 DPI
// (at 144 the quick access tips covered the upper half of "Home" and "Item"). Then H shows those of the Home
// tab's buttons: a large button's under its label, none over a letter of a button's label or a panel's
// caption (they covered the labels' second line: "Items" of "New Items", "Calendar" of "Internet Calendar").
TEST_F(MainWindowLookTest, TheKeyTipsLeaveTheTabNamesAndTheHomeTabsLabelsReadableInBothThemesAt96And144Dpi)
{
    for (const LookTheme& theme : {kLookThemes[0], kLookThemes[1]})
        for (int dpi : {96, 144}) {
            Apply(theme, dpi);
            CMainWnd& window = Open();
            CVLMFCRibbonBar& ribbon = *window.GetRibbon();
            const HWND bar = ribbon.GetSafeHwnd();
            const std::vector<testsupport::DrawnLetters> labels = testsupport::DrawnLetterBoxes(bar, ribbon.GetFont());
            ribbon.ShowKeyTips(TRUE);
            Shoot("key-tips", theme, dpi);
            const COLORREF tipFill = GetSysColor(COLOR_INFOBK);
            CRect client;
            ribbon.GetClientRect(&client);
            const std::vector<COLORREF> whole = testsupport::WindowPixels(ribbon.GetSafeHwnd(), client);
            ASSERT_NE(std::count(whole.begin(), whole.end(), tipFill), 0) << "the key tips show";
            // Each tab name's letters: centred in the tab, from the top of the line less its leading
            // down to the baseline.
            HDC dc = ::GetDC(ribbon.GetSafeHwnd());
            HGDIOBJ oldFont = SelectObject(dc, ribbon.GetFont());
            TEXTMETRICW metrics{};
            GetTextMetricsW(dc, &metrics);
            for (int i = 0; i < ribbon.GetCategoryCount(); ++i) {
                CMFCRibbonCategory* category = ribbon.GetCategory(i);
                const CRect tab = category->GetTab().GetRect();
                if (tab.IsRectEmpty())
                    continue;
                CString name = category->GetName();
                name.Remove(u'&');
                SIZE text{};
                GetTextExtentPoint32W(dc, name.GetString(), name.GetLength(), &text);
                const int lineTop = tab.top + (tab.Height() - metrics.tmHeight) / 2;
                const CRect letters(tab.CenterPoint().x - text.cx / 2, lineTop + metrics.tmInternalLeading,
                                    tab.CenterPoint().x + text.cx / 2, lineTop + metrics.tmAscent);
                const std::vector<COLORREF> pixels = testsupport::WindowPixels(ribbon.GetSafeHwnd(), letters);
                EXPECT_EQ(std::count(pixels.begin(), pixels.end(), tipFill), 0)
                    << CStringA(name).GetString() << " " << theme.name << " " << dpi;
            }
            SelectObject(dc, oldFont);
            ::ReleaseDC(ribbon.GetSafeHwnd(), dc);
            // The second level: the Home tab's elements.
            ::SendMessageW(bar, WM_CHAR, u'h', 0);
            Shoot("key-tips-home", theme, dpi);
            ASSERT_GT(testsupport::PixelsOfColour(bar, client, tipFill), 0) << "the Home tab's key tips show";
            EXPECT_EQ(testsupport::LettersShowing(bar, labels, tipFill), std::vector<std::string>{})
                << "labels under key tips, " << theme.name << " " << dpi;
            const int top = ribbon.GetActiveCategory()->GetRect().top;
            EXPECT_GE(std::count_if(labels.begin(), labels.end(),
                                    [top](const testsupport::DrawnLetters& l) { return l.box.top >= top; }),
                      15)
                << "the labels of the Home tab's buttons and panels";
            ribbon.ShowKeyTips(FALSE);
            Close();
        }
}

TEST_F(MainWindowLookTest, TheCommandsBoxesInBothThemesAt96And144Dpi)
{
    const LookTheme themes[] = {kLookThemes[0], kLookThemes[1]};
    for (const LookTheme& theme : themes)
        for (int dpi : {96, 144}) {
            Apply(theme, dpi);
            CMainWnd& window = Open();
            const struct {
                const char* name;
                std::function<void()> command;
            } boxes[] = {
                {"restart", [&] { window.ApplySectionsAnswer(SectionsSheetAnswer{FALSE, TRUE}); }},
                {"does-not-exist", [&] { Command(cmd::kShowSyncLog); }},
            };
            for (const auto& box : boxes) {
                const std::string name = std::string("mainframe/commands-box-") + box.name + "-" + theme.name + "-" +
                                         std::to_string(dpi) + ".png";
                COLORREF background = CLR_INVALID;
                EXPECT_TRUE(ShootFirstBox(name, box.command, &background)) << name;
                // The box follows the theme, as the other dialogs do.
                EXPECT_EQ(IsDarkColor(background), std::string(theme.name) == "dark") << name;
            }
            Close();
        }
}

// The ribbon's drop-down menus the calendar commands use, open over the window: Day (1 to 14 days),
// Month's weeks, and the search category's Recent Searches after three searches; white and dark at
// 96 and 144 DPI.
TEST_F(MainWindowLookTest, TheDayWeeksAndRecentSearchesMenusInBothThemesAt96And144Dpi)
{
    for (const LookTheme& theme : {kLookThemes[0], kLookThemes[1]})
        for (int dpi : {96, 144}) {
            Apply(theme, dpi);
            m_host.open = TRUE;
            CMainWnd& window = Open();
            Command(cmd::kFoldersSection);
            const std::string tail = std::string("-") + theme.name + "-" + std::to_string(dpi) + ".png";
            auto shootMenu = [&](UINT buttonId, const std::string& name) {
                auto* button = dynamic_cast<CMFCRibbonButton*>(window.GetRibbon()->FindByID(buttonId, TRUE));
                ASSERT_TRUE(button) << name;
                bool shot = false;
                g_onMenuOpen = [&] {
                    HWND menu[1] = {};
                    GetTrackedMenuWindows(menu, 1);
                    shot = testsupport::RenderWindowToPng(menu[0], testsupport::LookPath("mainframe/commands-menu-" + name + tail));
                    ::PostMessageW(menu[0], WM_KEYDOWN, VK_ESCAPE, 0);
                };
                ::SetTimer(nullptr, 0, 10, RunOnMenuOpen);
                window.GetRibbon()->ShowElementMenu(button);
                EXPECT_TRUE(shot) << name;
            };
            shootMenu(cmd::kDayView, "day");
            shootMenu(cmd::kMonthView, "weeks");
            for (const char16_t* text : {u"dentist", u"plumber", u"Anna's birthday"})
                window.SearchText(text);
            window.ShowSearchContextCategory(cmd::kEventSearchTools); // what the calendar's search results ask for
            Shoot("commands-search-category", theme, dpi);
            shootMenu(cmd::kRecentSearches, "recent-searches");
            Close();
        }
}

// A scale change while the program runs: the window opened at 96 DPI hears WM_DPICHANGED for 144 with
// the rectangle of its size at 144, takes it, lays the ribbon and the panes out again at the new DPI
// (the ribbon's font and bar follow it) and repaints; the picture is kept beside the ones opened at 144.
TEST_F(MainWindowLookTest, AScaleChangeLaysTheWindowOutAgainAtTheNewDpi)
{
    for (const LookTheme& theme : {kLookThemes[0], kLookThemes[1]}) {
        Apply(theme, 96);
        m_host.open = TRUE;
        WriteProfileString(u"Window", nullptr, nullptr);
        WriteProfileInt(u"Common", u"SSect", 3);
        CMainWnd& window = Open();
        Command(35110);
        // Small enough at 96 DPI that its size at 144 still fits the screen.
        ::SetWindowPos(window.GetSafeHwnd(), nullptr, 0, 0, 760, 560, SWP_NOZORDER | SWP_NOMOVE);
        CVLMFCRibbonBar* ribbon = window.GetRibbon();
        RECT before{}, ribbonBefore{};
        ::GetWindowRect(window.GetSafeHwnd(), &before);
        ::GetWindowRect(ribbon->GetSafeHwnd(), &ribbonBefore);
        LOGFONTW font{};
        ::GetObjectW(ribbon->GetFont(), sizeof(font), &font);
        EXPECT_EQ(font.lfHeight, -MulDiv(9, 96, 72));

        Apply(theme, 144);
        RECT suggested{before.left, before.top, before.left + MulDiv(before.right - before.left, 3, 2),
                       before.top + MulDiv(before.bottom - before.top, 3, 2)};
        window.SendMessage(WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));

        RECT after{}, ribbonAfter{};
        ::GetWindowRect(window.GetSafeHwnd(), &after);
        ::GetWindowRect(ribbon->GetSafeHwnd(), &ribbonAfter);
        EXPECT_EQ(after.right - after.left, suggested.right - suggested.left) << theme.name;
        EXPECT_EQ(after.bottom - after.top, suggested.bottom - suggested.top) << theme.name;
        ::GetObjectW(ribbon->GetFont(), sizeof(font), &font);
        EXPECT_EQ(font.lfHeight, -MulDiv(9, 144, 72)) << "the ribbon's labels follow the DPI";
        const int heightBefore = ribbonBefore.bottom - ribbonBefore.top, heightAfter = ribbonAfter.bottom - ribbonAfter.top;
        EXPECT_GE(heightAfter, heightBefore * 13 / 10) << theme.name << ": the ribbon grew with the DPI";
        EXPECT_LE(heightAfter, heightBefore * 17 / 10) << theme.name;
        Shoot("dpi-changed-from-96", theme, 144);
        Close();
    }
}

// The search tools' Refine check boxes in the dark theme: their labels are drawn in the bar's light text
// colour (they were black on the dark bar, as the framework's plain check box draws them).
TEST_F(MainWindowLookTest, TheRefineCheckBoxesOfASearchReadInTheDarkTheme)
{
    for (const LookTheme& theme : {kLookThemes[1], kLookThemes[2]})
        for (int dpi : {96, 144}) {
            Apply(theme, dpi);
            CMainWnd& window = Open();
            Command(cmd::kCalendarSection);
            window.ShowSearchContextCategory(int(cmd::kEventSearchTools)); // as the header's search box asks
            CVLMFCRibbonBar& ribbon = *window.GetRibbon();
            ::RedrawWindow(window.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            Shoot("search-tools", theme, dpi);
            const CMFCRibbonBaseElement* title = ribbon.FindByID(cmd::kSearchTitle);
            ASSERT_NE(title, nullptr);
            const CRect box = title->GetRect();
            ASSERT_FALSE(box.IsRectEmpty()) << "the search tools are shown";
            const std::vector<COLORREF> pixels = testsupport::WindowPixels(ribbon.m_hWnd, box);
            int light = 0;
            for (const COLORREF pixel : pixels)
                light += (GetRValue(pixel) * 3 + GetGValue(pixel) * 6 + GetBValue(pixel)) / 10 > 160;
            EXPECT_GT(light, 20) << "the label and the box in light ink, " << theme.name << " at " << dpi;
            Close();
        }
}

// Every tab of the main window's ribbon in the dark theme, each section's own tabs included: the
// pictures show every element the tabs hold on the dark bar.
TEST_F(MainWindowLookTest, EveryTabOfTheRibbonInTheDarkTheme)
{
    for (int dpi : {96, 144}) {
        Apply(kLookThemes[1], dpi);
        CMainWnd& window = Open();
        for (const UINT section : {UINT(cmd::kCalendarSection), UINT(cmd::kTasksSection)}) {
            Command(section);
            CVLMFCRibbonBar& ribbon = *window.GetRibbon();
            for (int i = 0; i < ribbon.GetCategoryCount(); ++i) {
                CMFCRibbonCategory* category = ribbon.GetCategory(i);
                if (!category || !category->IsVisible())
                    continue;
                ribbon.SetActiveCategory(category);
                Shoot("tab-" + std::to_string(section) + "-" + std::to_string(i), kLookThemes[1], dpi);
            }
        }
        Close();
    }
}
