// The program on a screen: qrvn on a fresh account under a private X server, GTK backend, shows its main
// window once its start-up is over; the screen is kept in build/look/shell for a person to look at. Then
// "qrvn -quit" ends it.
#include "backend/gtk/smoke/XSession.h"
#include "support/ChildProcess.h"
#include "support/TestSupport.h"
#include "support/draw/DrawTestSupport.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

bool WaitFor(const std::function<bool()>& done, std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

// The share of the screen's pixels that differ from its top left one (the empty root is one colour).
double DrawnShare(const gtksmoke::RootImage& screen)
{
    if (screen.pixels.empty())
        return 0;
    size_t drawn = 0;
    for (uint32_t pixel : screen.pixels)
        drawn += pixel != screen.pixels[0] ? 1 : 0;
    return double(drawn) / double(screen.pixels.size());
}

} // namespace

TEST(ProgramScreen, TheMainWindowComesUpOnTheScreenAndTheProgramQuits)
{
    gtksmoke::CXSession x(1280, 800, 96);
    ASSERT_FALSE(x.Display().empty()) << x.Error();
    testsupport::TempHome home;
    const std::string ready = home.Dir().Path() + "/qrvn.ready";
    const std::vector<std::pair<std::string, std::string>> environment{
        {"DISPLAY", x.Display()},
        {"QRVN_READY_FILE", ready},
        {"GSETTINGS_BACKEND", "memory"},
        {"FIREBIRD_LOCK", home.Dir().Path() + "/engine-locks"}};
    testsupport::ChildProcess program({QRVN_PROGRAM}, environment);
    // The first start makes its database, which takes seconds on a busy machine.
    ASSERT_TRUE(WaitFor([&] { return fs::exists(ready); }, 180s)) << "no end of the start-up";
    EXPECT_EQ(testsupport::ReadFileBytes(ready), "running\n");
    gtksmoke::RootImage screen;
    EXPECT_TRUE(WaitFor(
        [&] {
            screen = x.Screenshot();
            return DrawnShare(screen) > 0.25;
        },
        60s))
        << "the main window did not come up";
    EXPECT_TRUE(gtksmoke::WritePng(screen, testsupport::LookPath("shell/qrvn-screen-96.png")));

    testsupport::ChildProcess quit({QRVN_PROGRAM, "-quit"}, environment);
    EXPECT_TRUE(WaitFor([&] { return program.Ended(); }, 120s)) << "the program did not quit";
}
