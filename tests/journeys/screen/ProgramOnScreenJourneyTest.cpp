// The program as a person uses it on a screen: qrvn on a fresh account under a private X server of
// 1600 x 1000 with a window manager (openbox), on the GTK backend, driven by XTest as a person's mouse
// and keyboard; what it shows is read as the window manager and the person see it (the windows' place,
// state and size hints; the screen's pixels), what it did from its profile, database and log. The
// screenshots stay in build/look/program/.
#include "journeys/screen/FakeIndicatorHost.h"
#include "journeys/screen/ScreenDesktop.h"

#include "core/paths/Profile.h"
#include "support/TestSupport.h"
#include "ui/common/StoredWindowPlacement.h"

#include <X11/keysym.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <gtest/gtest.h>
#include <iostream>
#include <thread>

using namespace screenjourney;
using namespace std::chrono_literals;

namespace {

// The ribbon draws the caption: its buttons, each one and a half captions wide, at the top right.
constexpr int kCaptionHeight = 24;
constexpr int kCaptionButtonWidth = kCaptionHeight * 3 / 2;
// The main window's smallest size at 96 DPI.
constexpr int kSmallestWidth = 659;
constexpr int kSmallestHeight = 553;

// The middle of a caption button, counted from the right (0 close, 1 maximize or restore, 2 minimize).
POINT CaptionButton(const ScreenRect& window, int fromRight)
{
    return POINT{window.Right() - kCaptionButtonWidth * fromRight - kCaptionButtonWidth / 2 - 1,
                 window.y + kCaptionHeight / 2};
}

bool Near(int a, int b, int slack = 2)
{
    return std::abs(a - b) <= slack;
}

// Whether the screen's part holds more than one colour (a window shown but never drawn is black).
bool IsDrawn(const gtksmoke::RootImage& screen, const ScreenRect& part)
{
    uint32_t first = 0;
    bool any = false;
    for (int y = std::max(0, part.y); y < std::min(screen.height, part.Bottom()); ++y)
        for (int x = std::max(0, part.x); x < std::min(screen.width, part.Right()); ++x) {
            const uint32_t pixel = screen.pixels[size_t(y) * size_t(screen.width) + size_t(x)];
            if (!any) {
                first = pixel;
                any = true;
            } else if (pixel != first) {
                return true;
            }
        }
    return false;
}

std::string Describe(const ScreenRect& r)
{
    return std::to_string(r.width) + "x" + std::to_string(r.height) + "+" + std::to_string(r.x) + "+" +
           std::to_string(r.y);
}

// The program's main window, once it is up and drawn.
XWindow WaitForMainWindow(CScreenDesktop& desktop)
{
    XWindow window = 0;
    WaitFor([&] { return (window = desktop.ManagedWindow()) != 0 && desktop.RectOf(window).width > 300; }, 60s);
    // Drawn: the pixels settle a moment after the map.
    std::this_thread::sleep_for(500ms);
    return window;
}

// The program started on the desktop's fresh account, closing to the tray without the notice; its main
// window once it is up and drawn, 0 when it did not come up.
XWindow StartWithoutExitNotice(CScreenDesktop& desktop)
{
    WriteProfileInt(u"Common", u"X", 0);
    return desktop.StartProgram() ? WaitForMainWindow(desktop) : 0;
}

// The main window closed by its close box (clicked again when the first click only woke the window);
// false when it stayed.
bool CloseByItsCloseBox(CScreenDesktop& desktop, XWindow window)
{
    const POINT close = CaptionButton(desktop.RectOf(window), 0);
    for (int attempt = 0; attempt < 3; ++attempt) {
        desktop.Click(close.x, close.y);
        if (WaitFor([&] { return desktop.ManagedWindow() == 0; }, 8s))
            return true;
    }
    return false;
}

// The view of the key with Alt (minus the week, equal the month), once a click on the status bar gave
// the window the keyboard.
void SwitchView(CScreenDesktop& desktop, const ScreenRect& window, unsigned long key)
{
    desktop.Click(window.x + window.width / 2, window.Bottom() - 10);
    desktop.Key(key, {XK_Alt_L});
    std::this_thread::sleep_for(1500ms);
}

bool WaitForRect(CScreenDesktop& desktop, XWindow window, const std::function<bool(const ScreenRect&)>& done)
{
    return WaitFor([&] { return done(desktop.RectOf(window)); }, 20s);
}

// An iCalendar file of the current week's events: a meeting today, a long lunch tomorrow that overlaps a
// call, an all-day conference, a daily stand-up, and a dentist next week.
std::string ThisWeeksCalendar()
{
    const std::time_t now = std::time(nullptr);
    std::tm today = *std::localtime(&now);
    auto day = [&](int offset, const char* time) {
        std::tm t = today;
        t.tm_mday += offset;
        t.tm_hour = 12;
        std::mktime(&t);
        char text[32];
        std::snprintf(text, sizeof(text), "%04d%02d%02d%s", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, time);
        return std::string(text);
    };
    std::string ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//quorvane tests//EN\r\n";
    auto event = [&](const std::string& uid, const std::string& start, const std::string& end,
                     const std::string& summary, const std::string& extra = std::string()) {
        ics += "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART" + start + "\r\nDTEND" + end +
               "\r\nSUMMARY:" + summary + "\r\n" + extra + "END:VEVENT\r\n";
    };
    event("meeting", ":" + day(0, "T090000"), ":" + day(0, "T103000"), "Team meeting");
    event("lunch", ":" + day(1, "T120000"), ":" + day(1, "T140000"), "Lunch with Ana");
    event("call", ":" + day(1, "T130000"), ":" + day(1, "T133000"), "Call with Tokyo office");
    event("conference", ";VALUE=DATE:" + day(2, ""), ";VALUE=DATE:" + day(4, ""), "Conference in Lyon");
    event("standup", ":" + day(-3, "T083000"), ":" + day(-3, "T084500"), "Stand-up", "RRULE:FREQ=DAILY;COUNT=20\r\n");
    event("dentist", ":" + day(7, "T160000"), ":" + day(7, "T170000"), "Dentist");
    ics += "END:VCALENDAR\r\n";
    return ics;
}

} // namespace

// The first start on a screen of 1600 x 1000: the main window takes a size that fits the screen, centred
// on it; the second start comes back at the place the first left.
TEST(ProgramOnScreenJourney, TheFirstStartFitsTheScreenCentredAndTheNextComesBackThere)
{
    CScreenDesktop desktop;
    ASSERT_EQ(desktop.Error(), "");
    WriteProfileInt(u"Common", u"X", 0); // no exit notice to answer
    ASSERT_TRUE(desktop.StartProgram());
    const XWindow window = WaitForMainWindow(desktop);
    ASSERT_TRUE(window) << "the main window did not come up";
    desktop.KeepScreenshot("first-start-96");

    const ScreenRect work = desktop.WorkArea();
    const ScreenRect placed = desktop.RectOf(window);
    EXPECT_GE(placed.width, work.width * 3 / 4) << Describe(placed);
    EXPECT_GE(placed.height, work.height * 3 / 4) << Describe(placed);
    EXPECT_LE(placed.width, work.width);
    EXPECT_LE(placed.height, work.height);
    EXPECT_TRUE(Near(placed.x - work.x, work.Right() - placed.Right())) << Describe(placed) << " in " << Describe(work);
    EXPECT_TRUE(Near(placed.y - work.y, work.Bottom() - placed.Bottom())) << Describe(placed) << " in " << Describe(work);

    ASSERT_TRUE(desktop.RunSecondStart({"-quit"}));
    ASSERT_TRUE(desktop.WaitForProgramEnd()) << "the program did not quit";
    ASSERT_TRUE(desktop.StartProgram());
    const XWindow again = WaitForMainWindow(desktop);
    ASSERT_TRUE(again);
    EXPECT_EQ(desktop.RectOf(again), placed) << Describe(desktop.RectOf(again));
}

// The caption as a person uses it: a double click maximizes the window to the work area and a second one
// gives back its size; the maximize button does the same and becomes the restore button; the minimize
// button iconifies it.
TEST(ProgramOnScreenJourney, TheCaptionMaximizesRestoresAndMinimizes)
{
    CScreenDesktop desktop;
    ASSERT_EQ(desktop.Error(), "");
    const XWindow window = StartWithoutExitNotice(desktop);
    ASSERT_TRUE(window) << "the main window did not come up";
    const ScreenRect normal = desktop.RectOf(window);
    const ScreenRect work = desktop.WorkArea();

    // A double click on the caption's free part, left of the buttons.
    const POINT free{CaptionButton(normal, 3).x - kCaptionButtonWidth * 2, normal.y + kCaptionHeight / 2};
    desktop.DoubleClick(free.x, free.y);
    EXPECT_TRUE(WaitFor([&] { return desktop.IsMaximized(window) && desktop.RectOf(window) == work; }, 20s))
        << "not maximized by the caption's double click: " << Describe(desktop.RectOf(window));
    desktop.KeepScreenshot("maximized-96");
    const ScreenRect maximized = desktop.RectOf(window);
    desktop.DoubleClick(CaptionButton(maximized, 3).x - kCaptionButtonWidth * 2, maximized.y + kCaptionHeight / 2);
    EXPECT_TRUE(WaitFor([&] { return !desktop.IsMaximized(window) && desktop.RectOf(window) == normal; }, 20s))
        << "not restored by the second double click: " << Describe(desktop.RectOf(window));

    // The caption's maximize button, then the same button as restore.
    const POINT maximize = CaptionButton(normal, 1);
    desktop.Click(maximize.x, maximize.y);
    EXPECT_TRUE(WaitFor([&] { return desktop.IsMaximized(window) && desktop.RectOf(window) == work; }, 20s))
        << "not maximized by its button: " << Describe(desktop.RectOf(window));
    const POINT restore = CaptionButton(desktop.RectOf(window), 1);
    desktop.Click(restore.x, restore.y);
    EXPECT_TRUE(WaitFor([&] { return !desktop.IsMaximized(window) && desktop.RectOf(window) == normal; }, 20s))
        << "not restored by its button: " << Describe(desktop.RectOf(window));

    // The minimize button: the window manager iconifies it.
    const POINT minimize = CaptionButton(normal, 2);
    desktop.Click(minimize.x, minimize.y);
    EXPECT_TRUE(WaitFor([&] { return desktop.IsIconic(window); }, 20s)) << "not minimized by its button";
}

// The window's own border and the window manager size it; a restart keeps the size the person left.
TEST(ProgramOnScreenJourney, TheBorderAndTheWindowManagerSizeItAndARestartKeepsTheSize)
{
    CScreenDesktop desktop;
    ASSERT_EQ(desktop.Error(), "");
    const XWindow window = StartWithoutExitNotice(desktop);
    ASSERT_TRUE(window) << "the main window did not come up";
    const ScreenRect opened = desktop.RectOf(window);

    // The bottom-right corner of its own frame, dragged up and left: smaller than it opened.
    desktop.Drag(opened.Right() - 2, opened.Bottom() - 2, opened.Right() - 202, opened.Bottom() - 102);
    EXPECT_TRUE(WaitForRect(desktop, window, [&](const ScreenRect& r) {
        return Near(r.width, opened.width - 200, 4) && Near(r.height, opened.height - 100, 4) && r.x == opened.x &&
               r.y == opened.y;
    })) << "the corner did not size it: " << Describe(desktop.RectOf(window));
    // The left border, dragged right.
    const ScreenRect cornered = desktop.RectOf(window);
    desktop.Drag(cornered.x + 1, cornered.y + cornered.height / 2, cornered.x + 81, cornered.y + cornered.height / 2);
    EXPECT_TRUE(WaitForRect(desktop, window, [&](const ScreenRect& r) {
        return Near(r.x, cornered.x + 80, 4) && Near(r.width, cornered.width - 80, 4) && r.Right() == cornered.Right();
    })) << "the left border did not size it: " << Describe(desktop.RectOf(window));

    // The window manager's own sizing (Alt and the right button, near the bottom-right corner).
    const ScreenRect bordered = desktop.RectOf(window);
    desktop.Drag(bordered.Right() - 40, bordered.Bottom() - 40, bordered.Right() + 60, bordered.Bottom() + 20, 3,
                 {XK_Alt_L});
    EXPECT_TRUE(WaitForRect(desktop, window, [&](const ScreenRect& r) {
        return r.width > bordered.width + 50 && r.height > bordered.height + 10;
    })) << "the window manager did not size it: " << Describe(desktop.RectOf(window));
    std::this_thread::sleep_for(500ms);
    const ScreenRect left = desktop.RectOf(window);
    desktop.KeepScreenshot("sized-96");

    ASSERT_TRUE(desktop.RunSecondStart({"-quit"}));
    ASSERT_TRUE(desktop.WaitForProgramEnd()) << "the program did not quit";
    std::vector<BYTE> bytes;
    ASSERT_TRUE(GetProfileBinary(u"Window", u"Item0", bytes));
    const auto stored = StoredWindowPlacement::FromBytes(bytes);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->normal.right - stored->normal.left, left.width);
    EXPECT_EQ(stored->normal.bottom - stored->normal.top, left.height);

    ASSERT_TRUE(desktop.StartProgram());
    const XWindow again = WaitForMainWindow(desktop);
    ASSERT_TRUE(again);
    EXPECT_EQ(desktop.RectOf(again), left) << Describe(desktop.RectOf(again));
}

// The window manager knows the main window's smallest size, not the size it opened at: the window's own
// corner and the window manager's sizing make it smaller than it opened and stop at that size.
TEST(ProgramOnScreenJourney, TheWindowGoesSmallerThanItOpenedAndStopsAtItsSmallestSize)
{
    CScreenDesktop desktop;
    ASSERT_EQ(desktop.Error(), "");
    const XWindow window = StartWithoutExitNotice(desktop);
    ASSERT_TRUE(window) << "the main window did not come up";
    const ScreenRect opened = desktop.RectOf(window);
    const ScreenRect smallest = desktop.MinimumSizeOf(window);
    EXPECT_EQ(smallest.width, kSmallestWidth) << Describe(smallest);
    EXPECT_EQ(smallest.height, kSmallestHeight) << Describe(smallest);

    // The window's own bottom-right corner, dragged far beyond the smallest size.
    desktop.Drag(opened.Right() - 2, opened.Bottom() - 2, opened.x + 200, opened.y + 150);
    EXPECT_TRUE(WaitForRect(desktop, window, [&](const ScreenRect& r) {
        return r.width == kSmallestWidth && r.height == kSmallestHeight && r.x == opened.x && r.y == opened.y;
    })) << "the corner did not stop at the smallest size: " << Describe(desktop.RectOf(window));
    desktop.KeepScreenshot("smallest-96");

    // Back larger by the window manager's own sizing (Alt and the right button), then below again.
    const ScreenRect small = desktop.RectOf(window);
    desktop.Drag(small.Right() - 40, small.Bottom() - 40, small.Right() + 160, small.Bottom() + 60, 3, {XK_Alt_L});
    EXPECT_TRUE(WaitForRect(desktop, window, [&](const ScreenRect& r) { return r.width > small.width + 100; }))
        << "the window manager did not size it: " << Describe(desktop.RectOf(window));
    const ScreenRect larger = desktop.RectOf(window);
    desktop.Drag(larger.Right() - 40, larger.Bottom() - 40, larger.x + 100, larger.y + 100, 3, {XK_Alt_L});
    EXPECT_TRUE(WaitForRect(desktop, window, [&](const ScreenRect& r) {
        return r.width == kSmallestWidth && r.height == kSmallestHeight;
    })) << "the window manager made it smaller than its smallest size: " << Describe(desktop.RectOf(window));
}

// The program on a screen of more dots per inch: at an Xft.dpi of 144 (a desktop without a settings
// daemon at 150 %) and at GDK's window scale 2 (a desktop at 200 %), the first start opens the main window
// at its scaled size, its smallest size scaled the same, and the ribbon's tabs and its right-hand menus
// side by side (the screenshots are kept).
TEST(ProgramOnScreenJourney, AtMoreDotsPerInchTheWindowOpensAtItsScaledSize)
{
    const struct {
        const char* name;
        DesktopOptions options;
        int dpi; // the program's device DPI
        int scale;
    } cases[] = {
        {"xft-144", DesktopOptions{.width = 1600, .height = 1000, .fontDpi = 144}, 144, 1},
        {"scale-2", DesktopOptions{.width = 2560, .height = 1600, .scale = 2}, 192, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CScreenDesktop desktop(c.options);
        ASSERT_EQ(desktop.Error(), "");
        WriteProfileInt(u"Common", u"X", 0);
        ASSERT_TRUE(desktop.StartProgram());
        const XWindow window = WaitForMainWindow(desktop);
        ASSERT_TRUE(window);
        std::this_thread::sleep_for(1s);
        const ScreenRect placed = desktop.RectOf(window);
        desktop.KeepScreenshot(std::string("first-start-") + c.name, &placed);

        // GTK gives the window manager whole logical pixels (device pixels over the scale).
        const int smallestWidth = (kSmallestWidth * c.dpi + 48) / 96;
        const int smallestHeight = (kSmallestHeight * c.dpi + 48) / 96;
        const ScreenRect smallest = desktop.MinimumSizeOf(window);
        EXPECT_EQ(smallest.width, (smallestWidth + c.scale - 1) / c.scale * c.scale) << Describe(smallest);
        EXPECT_EQ(smallest.height, (smallestHeight + c.scale - 1) / c.scale * c.scale) << Describe(smallest);
        const ScreenRect work = desktop.WorkArea();
        EXPECT_GE(placed.width, smallestWidth) << Describe(placed);
        EXPECT_GE(placed.height, smallestHeight) << Describe(placed);
        EXPECT_LE(placed.Right(), work.Right()) << Describe(placed);
        EXPECT_LE(placed.Bottom(), work.Bottom()) << Describe(placed);

        // At its smallest the tabs, CONTACT US and HELP still stand side by side (the screenshot).
        desktop.Drag(placed.Right() - c.scale * 2, placed.Bottom() - c.scale * 2, placed.x + 100, placed.y + 100);
        EXPECT_TRUE(WaitForRect(desktop, window, [&](const ScreenRect& r) {
            return r.width == smallest.width && r.height == smallest.height;
        })) << "not at its smallest: " << Describe(desktop.RectOf(window));
        std::this_thread::sleep_for(1s);
        const ScreenRect small = desktop.RectOf(window);
        desktop.KeepScreenshot(std::string("smallest-") + c.name, &small);
    }
}

// File > Exit: the application button's menu, its last item; the program ends and says so in its log.
TEST(ProgramOnScreenJourney, FileExitEndsTheProgram)
{
    CScreenDesktop desktop;
    ASSERT_EQ(desktop.Error(), "");
    const XWindow window = StartWithoutExitNotice(desktop);
    ASSERT_TRUE(window) << "the main window did not come up";
    const ScreenRect r = desktop.RectOf(window);

    // The application button starts the row of tabs below the caption (a second click when the first
    // only woke the window). Its menu is drawn: not one colour.
    XWindow menu = 0;
    for (int attempt = 0; attempt < 3 && !menu; ++attempt) {
        desktop.Click(r.x + 24, r.y + kCaptionHeight + 12);
        WaitFor([&] { return (menu = desktop.ProgramPopUp()) != 0; }, 5s);
    }
    if (!menu)
        desktop.KeepScreenshot("application-menu-missing-96");
    ASSERT_TRUE(menu) << "no application menu";
    std::this_thread::sleep_for(300ms);
    const ScreenRect m = desktop.RectOf(menu);
    desktop.KeepScreenshot("application-menu-96", &m);
    EXPECT_TRUE(IsDrawn(desktop.Screenshot(), m)) << "the application menu is not drawn";
    // Exit is the menu's last item.
    desktop.Click(m.x + 40, m.Bottom() - 16);
    EXPECT_TRUE(desktop.WaitForProgramEnd(60s)) << "File > Exit did not end the program";
    EXPECT_NE(desktop.Log().find("EXIT"), std::string::npos);
}

// The program ends by itself as at a shutdown when it is killed politely (kill, Ctrl+C in its terminal,
// the terminal closed), and the next start finds its database as it left it. The database client's own
// answer to these signals (cutting the sessions and leaving the program running without its data) must
// not come first.
TEST(ProgramOnScreenJourney, TermIntAndHangUpEndTheProgramAsAShutdownDoes)
{
    CScreenDesktop desktop;
    ASSERT_EQ(desktop.Error(), "");
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        ASSERT_TRUE(StartWithoutExitNotice(desktop)) << "the main window did not come up";
        ASSERT_TRUE(desktop.SignalProgram(signal));
        EXPECT_TRUE(desktop.WaitForProgramEnd(60s)) << "the program stayed";
        EXPECT_NE(desktop.Log().find(std::string("Ended by the signal ") + strsignal(signal)), std::string::npos);
    }
    EXPECT_TRUE(StartWithoutExitNotice(desktop)) << "the main window did not come up after the signals";
    EXPECT_EQ(desktop.Log().find("The database client keeps shutting down"), std::string::npos);
}

// The tray under an XEmbed tray host (trayer): a right click on the icon opens the program's menu and
// leaves no pointer grabbed once it is closed; a left click opens the main window; the menu's Exit ends
// the program.
TEST(ProgramOnScreenJourney, TheTrayIconsMenuAndClickUnderAnXEmbedHost)
{
    DesktopOptions options;
    options.tray = true;
    CScreenDesktop desktop(options);
    ASSERT_EQ(desktop.Error(), "");
    WriteProfileInt(u"Common", u"X", 0);
    ASSERT_TRUE(desktop.StartProgram());
    ScreenRect icon;
    ASSERT_TRUE(WaitFor([&] { return (icon = desktop.TrayIcon()).width > 1; }, 60s)) << "no icon in the tray";
    const XWindow window = WaitForMainWindow(desktop);
    ASSERT_TRUE(window);

    // The main window closed by its close box: the program stays in the tray.
    ASSERT_TRUE(CloseByItsCloseBox(desktop, window)) << "the close box did not close it";
    EXPECT_FALSE(desktop.ProgramEnded());

    // The right click: the menu comes up; Escape closes it and the pointer is free again.
    desktop.Click(icon.x + icon.width / 2, icon.y + icon.height / 2, 3);
    XWindow menu = 0;
    ASSERT_TRUE(WaitFor([&] { return (menu = desktop.ProgramPopUp()) != 0; }, 20s)) << "no menu on the right click";
    std::this_thread::sleep_for(300ms);
    desktop.KeepScreenshot("tray-menu-96");
    desktop.Key(XK_Escape);
    EXPECT_TRUE(WaitFor([&] { return desktop.ProgramPopUp() == 0; }, 20s)) << "Escape did not close the menu";
    EXPECT_TRUE(WaitFor([&] { return !desktop.PointerGrabbed(); }, 5s)) << "the pointer stays grabbed";

    // The left click opens the main window.
    desktop.Click(icon.x + icon.width / 2, icon.y + icon.height / 2);
    EXPECT_TRUE(WaitFor([&] { return desktop.ManagedWindow() != 0; }, 30s)) << "the left click opened nothing";
    EXPECT_FALSE(desktop.PointerGrabbed());

    // The menu's last item, Exit.
    desktop.Click(icon.x + icon.width / 2, icon.y + icon.height / 2, 3);
    ASSERT_TRUE(WaitFor([&] { return (menu = desktop.ProgramPopUp()) != 0; }, 20s)) << "no menu the second time";
    std::this_thread::sleep_for(300ms);
    const ScreenRect m = desktop.RectOf(menu);
    desktop.Click(m.x + 30, m.Bottom() - 12);
    EXPECT_TRUE(desktop.WaitForProgramEnd(60s)) << "the tray menu's Exit did not end the program";
}

// A desktop without an XEmbed tray (GNOME with its indicator extension, KDE): the program's icon is an
// indicator whose menu the panel shows. Its Open brings the closed main window back; its More... opens the
// program's own tray menu at the pointer, whose Exit ends the program.
TEST(ProgramOnScreenJourney, WithoutATrayTheIndicatorsMenuOpensTheWindowAndTheProgramsMenu)
{
    DesktopOptions options;
    options.bus = true;
    CScreenDesktop desktop(options);
    ASSERT_EQ(desktop.Error(), "");
    CFakeIndicatorHost host(desktop.BusAddress());
    ASSERT_TRUE(host.Ready());
    const XWindow window = StartWithoutExitNotice(desktop);
    ASSERT_TRUE(window) << "the main window did not come up";
    ASSERT_TRUE(WaitFor([&] { return host.Registered(); }, 30s)) << "no indicator registered";
    std::vector<std::string> labels;
    ASSERT_TRUE(WaitFor([&] { return (labels = host.MenuLabels()).size() == 2; }, 30s));
    EXPECT_EQ(labels[0].rfind("Open", 0), 0u) << labels[0]; // "Open" and the program's name
    EXPECT_EQ(labels[1], "More…");

    ASSERT_TRUE(CloseByItsCloseBox(desktop, window)) << "the close box did not close it";
    EXPECT_FALSE(desktop.ProgramEnded());

    EXPECT_TRUE(host.ClickMenuItem(labels[0]));
    EXPECT_TRUE(WaitFor([&] { return desktop.ManagedWindow() != 0; }, 30s)) << "Open opened nothing";

    desktop.X().MovePointer(800, 500);
    EXPECT_TRUE(host.ClickMenuItem("More…"));
    XWindow menu = 0;
    ASSERT_TRUE(WaitFor([&] { return (menu = desktop.ProgramPopUp()) != 0; }, 20s)) << "More... opened no menu";
    std::this_thread::sleep_for(300ms);
    const ScreenRect m = desktop.RectOf(menu);
    desktop.KeepScreenshot("indicator-more-menu-96", &m);
    EXPECT_TRUE(IsDrawn(desktop.Screenshot(), m)) << "the menu is not drawn";
    desktop.Click(m.x + 30, m.Bottom() - 12);
    EXPECT_TRUE(desktop.WaitForProgramEnd(60s)) << "the menu's Exit did not end the program";
}

// The first start's sign of life: started by a launcher (a startup notification id), the desktop shows
// its launch feedback (the busy pointer) until the main window is on screen, not only until the tray
// icon docks, which comes before the database is made and opened.
TEST(ProgramOnScreenJourney, TheLaunchFeedbackLastsUntilTheMainWindowIsOnScreen)
{
    DesktopOptions options;
    options.tray = true;
    options.startupId = "quorvane-journey_TIME1234";
    CScreenDesktop desktop(options);
    ASSERT_EQ(desktop.Error(), "");
    WriteProfileInt(u"Common", u"X", 0);
    desktop.ListenForStartupMessages();
    bool ended = false;
    bool windowShownAtTheEnd = false;
    bool iconDockedFirst = false;
    std::thread start([&] { desktop.StartProgram(); });
    EXPECT_TRUE(WaitFor([&] {
        if (desktop.TrayIcon().width > 1 && desktop.ManagedWindow() == 0)
            iconDockedFirst = true;
        for (const std::string& message : desktop.StartupMessages())
            if (message.rfind("remove:", 0) == 0 && message.find(options.startupId) != std::string::npos) {
                ended = true;
                windowShownAtTheEnd = desktop.ManagedWindow() != 0;
            }
        return ended;
    }, 180s)) << "the launch feedback never ended";
    start.join();
    EXPECT_TRUE(windowShownAtTheEnd) << "the launch feedback ended before the main window was on screen"
                                     << (iconDockedFirst ? " (the tray icon docked first)" : "");
    EXPECT_TRUE(WaitForMainWindow(desktop));
}

// The part of the screen that differs between two pictures of it, in pixels.
long DifferingPixels(const gtksmoke::RootImage& a, const gtksmoke::RootImage& b, const ScreenRect& part)
{
    long count = 0;
    for (int y = std::max(0, part.y); y < std::min(a.height, part.Bottom()); ++y)
        for (int x = std::max(0, part.x); x < std::min(a.width, part.Right()); ++x)
            count += a.pixels[size_t(y) * size_t(a.width) + size_t(x)] != b.pixels[size_t(y) * size_t(b.width) + size_t(x)];
    return count;
}

// The mouse wheel over the week's time grid scrolls it: three notches down show later hours, three up
// the same hours again.
TEST(ProgramOnScreenJourney, TheWheelScrollsTheWeek)
{
    CScreenDesktop desktop;
    ASSERT_EQ(desktop.Error(), "");
    const XWindow window = StartWithoutExitNotice(desktop);
    ASSERT_TRUE(window) << "the main window did not come up";
    const ScreenRect r = desktop.RectOf(window);
    SwitchView(desktop, r, XK_minus);
    // The time grid: right of the folder pane, below the day header and the all-day band.
    const ScreenRect grid{r.x + r.width * 30 / 100, r.y + r.height * 45 / 100, r.width * 45 / 100, r.height * 40 / 100};
    const gtksmoke::RootImage before = desktop.Screenshot();
    desktop.Wheel(grid.x + grid.width / 2, grid.y + grid.height / 2, 3);
    EXPECT_TRUE(WaitFor([&] { return DifferingPixels(before, desktop.Screenshot(), grid) > 500; }, 10s))
        << "the wheel did not scroll the week";
    desktop.KeepScreenshot("week-wheeled-96", &r);
    desktop.Wheel(grid.x + grid.width / 2, grid.y + grid.height / 2, -3);
    long differing = 0;
    EXPECT_TRUE(WaitFor([&] { return (differing = DifferingPixels(before, desktop.Screenshot(), grid)) < 50; }, 10s))
        << "the wheel back did not show the same hours (" << differing << " pixels differ)";
}

// Drag and drop from another program: a calendar file dragged from a file manager (XDND, a uri list) onto
// the month view is taken and imported; its events then show in the month (the view's pixels change,
// the screenshot is kept).
TEST(ProgramOnScreenJourney, ACalendarFileDroppedOnTheMonthShowsItsEvents)
{
    CScreenDesktop desktop;
    ASSERT_EQ(desktop.Error(), "");
    const std::string calendar = desktop.Home().Dir().Path() + "/week.ics";
    testsupport::WriteFileBytes(calendar, ThisWeeksCalendar());
    const XWindow window = StartWithoutExitNotice(desktop);
    ASSERT_TRUE(window) << "the main window did not come up";
    const ScreenRect r = desktop.RectOf(window);
    SwitchView(desktop, r, XK_equal);
    // The month's grid: right of the folder pane, below the view's header, left of the support pane.
    const ScreenRect grid{r.x + r.width * 30 / 100, r.y + r.height * 40 / 100, r.width * 45 / 100, r.height * 45 / 100};
    const gtksmoke::RootImage before = desktop.Screenshot();

    const gtksmoke::XdndResult drop = gtksmoke::DropWithXdnd(desktop.X().Display(), grid.x + grid.width / 2,
                                                             grid.y + grid.height / 2, "text/uri-list",
                                                             "file://" + calendar + "\r\n");
    EXPECT_TRUE(drop.found) << "no window took drags there";
    EXPECT_TRUE(drop.accepted) << "the month refused the file";
    EXPECT_TRUE(drop.finished && drop.succeeded) << "the drop did not end with the file taken";
    long changed = 0;
    EXPECT_TRUE(WaitFor([&] { return (changed = DifferingPixels(before, desktop.Screenshot(), grid)) > 500; }, 30s)) << "the month shows nothing new (" << changed << " pixels changed)";
    std::this_thread::sleep_for(500ms);
    desktop.KeepScreenshot("dropped-on-month-96", &r);
}

// Closing the main window to the tray: the notice that says where the program stays opens in the middle
// of the screen (its owner is the hidden window behind the tray icon, which has no place of its own), and
// Enter closes it with the program still running.
TEST(ProgramOnScreenJourney, TheExitNoticeOpensInTheMiddleOfTheScreen)
{
    DesktopOptions options;
    options.tray = true;
    CScreenDesktop desktop(options);
    ASSERT_EQ(desktop.Error(), "");
    WriteProfileInt(u"Common", u"X", 1);
    ASSERT_TRUE(desktop.StartProgram());
    const XWindow window = WaitForMainWindow(desktop);
    ASSERT_TRUE(window);
    const POINT close = CaptionButton(desktop.RectOf(window), 0);
    XWindow notice = 0;
    for (int attempt = 0; attempt < 3 && !notice; ++attempt) {
        desktop.Click(close.x, close.y);
        WaitFor([&] { return (notice = desktop.ManagedWindow("Quorvane", true)) != 0; }, 8s);
    }
    ASSERT_TRUE(notice) << "no exit notice";
    std::this_thread::sleep_for(500ms);
    const ScreenRect n = desktop.RectOf(notice);
    const ScreenRect work = desktop.WorkArea();
    desktop.KeepScreenshot("exit-notice-96");
    EXPECT_TRUE(Near(n.x + n.width / 2, work.x + work.width / 2, 4) && Near(n.y + n.height / 2, work.y + work.height / 2, 4))
        << Describe(n) << " in " << Describe(work);
    EXPECT_TRUE(desktop.AnswerWindow("Quorvane", XK_Return));
    EXPECT_TRUE(WaitFor([&] { return desktop.ManagedWindow() == 0; }, 20s)) << "the notice stayed";
    EXPECT_FALSE(desktop.ProgramEnded());
}

// A week and a month of events as a person sees them, in the white and the dark theme: the events come
// from a calendar file handed over by a second start (the import's question answered with Enter), the
// views are switched with Alt+- and Alt+=, the header's Next and Previous step the month by the mouse.
TEST(ProgramOnScreenJourney, AWeekAndAMonthOfEventsWhiteAndDark)
{
    CScreenDesktop desktop;
    ASSERT_EQ(desktop.Error(), "");
    const std::string calendar = desktop.Home().Dir().Path() + "/week.ics";
    testsupport::WriteFileBytes(calendar, ThisWeeksCalendar());
    XWindow window = StartWithoutExitNotice(desktop);
    ASSERT_TRUE(window);

    // The second start hands the file over and ends at once, answered before the running copy asks
    // whether to import it: the question is still waiting when the second start is gone.
    std::string said;
    ASSERT_TRUE(desktop.RunSecondStart({"/ics", calendar}, &said));
    EXPECT_EQ(said, "handed over\n") << "the second start waited for the question's answer";
    ASSERT_TRUE(desktop.AnswerWindow("Quorvane", XK_Return)) << "no import question";
    // The import's progress (a window without a title) stays two seconds complete and holds the main
    // window disabled meanwhile: keys typed before it goes reach no window, as a person sees by its bar.
    WaitFor([&] { return desktop.ManagedWindow("", true) != 0; }, 5s);
    EXPECT_TRUE(WaitFor([&] { return desktop.ManagedWindow("", true) == 0; }, 30s)) << "the import's progress stayed";

    for (const char* theme : {"white", "dark"}) {
        if (std::string(theme) == "dark") {
            ASSERT_TRUE(desktop.RunSecondStart({"-quit"}));
            ASSERT_TRUE(desktop.WaitForProgramEnd());
            WriteProfileInt(u"Colors", u"B", 0);
            ASSERT_TRUE(desktop.StartProgram());
            window = WaitForMainWindow(desktop);
            ASSERT_TRUE(window);
        }
        const ScreenRect r = desktop.RectOf(window);
        SwitchView(desktop, r, XK_minus);
        // The morning: the scroll bar's channel above its thumb, clicked twice (a page each), at the
        // view's right edge left of the support pane.
        for (int i = 0; i < 2; ++i) {
            desktop.Click(r.x + r.width * 1058 / 1280, r.y + r.height * 300 / 800);
            std::this_thread::sleep_for(300ms);
        }
        std::this_thread::sleep_for(800ms);
        EXPECT_EQ(desktop.ManagedWindow("Untitled", false), XWindow(0)) << "a click meant for the week began an event";
        EXPECT_TRUE(desktop.KeepScreenshot(std::string("week-") + theme + "-96", &r));
        desktop.Key(XK_equal, {XK_Alt_L});
        std::this_thread::sleep_for(1500ms);
        EXPECT_TRUE(desktop.KeepScreenshot(std::string("month-") + theme + "-96", &r));
    }
}

namespace {

// The share of the screen's part drawn in pure white.
double WhiteShare(const gtksmoke::RootImage& screen, const ScreenRect& part)
{
    long white = 0, all = 0;
    for (int y = std::max(0, part.y); y < std::min(screen.height, part.Bottom()); ++y)
        for (int x = std::max(0, part.x); x < std::min(screen.width, part.Right()); ++x, ++all)
            white += (screen.pixels[size_t(y) * size_t(screen.width) + size_t(x)] & 0xFFFFFFu) == 0xFFFFFFu ? 1 : 0;
    return all ? double(white) / double(all) : 0.0;
}

} // namespace

// A new event's Linked Items page and its "Insert Item" dialog on a fresh account: both tables are empty,
// and their rows' area is the list's white on the screen, as in the pictures (read from the screen's
// pixels: a scaled-down view of a screenshot can show a large white area grey).
TEST(ProgramOnScreenJourney, TheEmptyLinkedItemsTablesAreWhite)
{
    CScreenDesktop desktop;
    ASSERT_EQ(desktop.Error(), "");
    const XWindow window = StartWithoutExitNotice(desktop);
    ASSERT_TRUE(window);
    const ScreenRect r = desktop.RectOf(window);
    // A double click on a day of the month opens a new event there.
    desktop.DoubleClick(r.x + r.width * 45 / 100, r.y + r.height * 75 / 100);
    XWindow editor = 0;
    ASSERT_TRUE(WaitFor([&] { return (editor = desktop.ManagedWindow("Untitled - Event")) != 0; }, 20s));
    std::this_thread::sleep_for(1000ms);
    ScreenRect e = desktop.RectOf(editor);
    // The ribbon's Linked Items button, the fourth of the Event tab (after Save & Close, Delete, Event,
    // Attachments).
    desktop.Click(e.x + 242, e.y + 95);
    std::this_thread::sleep_for(1500ms);
    e = desktop.RectOf(editor);
    desktop.KeepScreenshot("linked-items-page-96", &e);
    const ScreenRect rows{e.x + 180, e.y + 215, e.width - 200, e.height - 260};
    EXPECT_GT(WhiteShare(desktop.Screenshot(), rows), 0.99) << "the page's empty table";

    // "Insert Linked Items..." on the page's tool bar: the dialog opens on the empty contacts folder.
    desktop.Click(e.x + 60, e.y + 165);
    XWindow dialog = 0;
    ASSERT_TRUE(WaitFor([&] { return (dialog = desktop.ManagedWindow("Insert Item", true)) != 0; }, 20s));
    std::this_thread::sleep_for(1000ms);
    const ScreenRect d = desktop.RectOf(dialog);
    desktop.KeepScreenshot("insert-item-empty-96");
    const ScreenRect table{d.x + d.width * 40 / 100, d.y + d.height * 30 / 100, d.width * 50 / 100, d.height * 45 / 100};
    EXPECT_GT(WhiteShare(desktop.Screenshot(), table), 0.99) << "the dialog's empty table";
    desktop.Key(XK_Escape);
}

namespace {

uint32_t PixelAt(CScreenDesktop& desktop, int x, int y)
{
    const gtksmoke::RootImage screen = desktop.Screenshot();
    return screen.pixels[size_t(y) * size_t(screen.width) + size_t(x)] & 0xFFFFFFu;
}

// The calendar folder's context menu by a right click on its name, its "Change Folder Colors" by its key
// or a click: the colour pop-up shown then, 0 when none came.
XWindow OpenFolderColours(CScreenDesktop& desktop, const ScreenRect& window, bool byClick = false)
{
    desktop.Click(window.x + 167, window.y + 228, 3);
    XWindow menu = 0;
    if (!WaitFor([&] { return (menu = desktop.ProgramPopUp()) != 0; }, 10s))
        return 0;
    std::this_thread::sleep_for(300ms);
    if (byClick) {
        // The command, the eleventh of the calendar folder's menu, below its fifth separator.
        const ScreenRect m = desktop.RectOf(menu);
        desktop.Click(m.x + 93, m.y + 253);
    } else {
        desktop.Key(XK_c);
    }
    XWindow popup = 0;
    WaitFor([&] { return (popup = desktop.ProgramPopUp()) != 0 && popup != menu; }, 5s);
    // Still there a moment later: nothing closes it once the menu's grab is over.
    std::this_thread::sleep_for(800ms);
    return desktop.ProgramPopUp() == popup ? popup : 0;
}

} // namespace

// A calendar folder's colours from its context menu: the pop-up opens under the folder's name at its
// full size and stays until a choice, Esc or a press elsewhere; a cell clicked, or reached by the arrows
// and taken with Enter, becomes the folder's colour, as its check box shows, also after a restart.
TEST(ProgramOnScreenJourney, TheFolderColourPopUpOpensFromTheFoldersMenu)
{
    CScreenDesktop desktop;
    ASSERT_EQ(desktop.Error(), "");
    XWindow window = StartWithoutExitNotice(desktop);
    ASSERT_TRUE(window);
    ScreenRect r = desktop.RectOf(window);
    // The folder's check box, drawn in its colour.
    const auto folderColour = [&] { return PixelAt(desktop, r.x + 117, r.y + 223); };

    XWindow popup = OpenFolderColours(desktop, r);
    ASSERT_NE(popup, XWindow(0)) << "no colour pop-up";
    const ScreenRect p = desktop.RectOf(popup);
    EXPECT_GT(p.width, 100) << Describe(p);
    EXPECT_GT(p.height, 90) << Describe(p);
    EXPECT_TRUE(Near(p.x, r.x + 138, 6) && Near(p.y, r.y + 242, 6)) << "not under the folder's name: " << Describe(p);
    EXPECT_TRUE(desktop.KeepScreenshot("folder-colours-popup-96", &r));
    EXPECT_TRUE(IsDrawn(desktop.Screenshot(), p));

    // The first colour of the grid (below "None") by the mouse.
    const int cellX = p.x + 14, cellY = p.y + 41;
    const uint32_t first = PixelAt(desktop, cellX, cellY);
    EXPECT_NE(first, folderColour()) << "the first cell is the folder's colour already";
    desktop.Click(cellX, cellY);
    EXPECT_TRUE(WaitFor([&] { return desktop.ProgramPopUp() == 0; }, 5s)) << "the pop-up stayed after the choice";
    EXPECT_TRUE(WaitFor([&] { return folderColour() == first; }, 5s)) << "the folder did not take the colour";

    // Esc, and a press elsewhere, close it and change nothing; the menu's command by a click opens it too.
    ASSERT_NE(OpenFolderColours(desktop, r, true), XWindow(0)) << "no colour pop-up from a click on the command";
    desktop.Key(XK_Escape);
    EXPECT_TRUE(WaitFor([&] { return desktop.ProgramPopUp() == 0; }, 5s)) << "Esc left the pop-up";
    ASSERT_NE(OpenFolderColours(desktop, r), XWindow(0));
    desktop.Click(r.x + r.width / 2, r.y + r.height / 2);
    EXPECT_TRUE(WaitFor([&] { return desktop.ProgramPopUp() == 0; }, 5s)) << "a press elsewhere left the pop-up";
    EXPECT_EQ(folderColour(), first);

    // By the keyboard: the chosen cell is lit; Right goes to the next, Enter takes it.
    popup = OpenFolderColours(desktop, r);
    ASSERT_NE(popup, XWindow(0));
    const ScreenRect q = desktop.RectOf(popup);
    const uint32_t second = PixelAt(desktop, q.x + 14 + 21, q.y + 41);
    desktop.Key(XK_Right);
    std::this_thread::sleep_for(300ms);
    desktop.Key(XK_Return);
    EXPECT_TRUE(WaitFor([&] { return desktop.ProgramPopUp() == 0; }, 5s)) << "Enter left the pop-up";
    EXPECT_TRUE(WaitFor([&] { return folderColour() == second; }, 5s)) << "Enter did not take the next colour";

    // Stored: a restart shows it.
    ASSERT_TRUE(desktop.RunSecondStart({"-quit"}));
    ASSERT_TRUE(desktop.WaitForProgramEnd());
    ASSERT_TRUE(desktop.StartProgram());
    window = WaitForMainWindow(desktop);
    ASSERT_TRUE(window);
    r = desktop.RectOf(window);
    EXPECT_EQ(folderColour(), second) << "the colour was not stored";
}
