// logind's sleep and shutdown signals through a fake logind on a private bus standing in for the
// system bus: the windows hear WM_POWERBROADCAST 4 then 7, and WM_QUERYENDSESSION then WM_ENDSESSION,
// and the delay inhibitor goes only after they answered; the session's switches away and back give
// WM_WTSSESSION_CHANGE; setting the clock gives WM_TIMECHANGE. Waits run GLib until the awaited event; a
// GLib timeout only ends a run that went wrong.
#include "backend/gtk/smoke/BareDesktop.h"
#include "backend/gtk/smoke/SessionServices.h"

#include "backend/gtk/CGtkSystemEvents.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

using namespace gtksmoke;

namespace {
struct Heard {
    UINT message;
    WPARAM wParam;
    bool inhibitorHeld; // as the fake logind saw it while the window answered
};
std::vector<Heard> g_heard;
// Clock sets are counted apart: another test program running beside this one may set the clock too.
int g_timeChanges = 0;
CFakeLogin1* g_login1 = nullptr;

LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMECHANGE)
        ++g_timeChanges;
    if (message == WM_POWERBROADCAST || message == WM_QUERYENDSESSION || message == WM_ENDSESSION ||
        message == WM_WTSSESSION_CHANGE) {
        g_heard.push_back({message, wParam, g_login1 && g_login1->InhibitorHeld()});
        return TRUE;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Runs GLib until done() holds; false when the limit passed first.
bool RunGlibUntil(const std::function<bool()>& done)
{
    bool late = false;
    guint limit = g_timeout_add_seconds(30, +[](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
    }, &late);
    while (!done() && !late)
        g_main_context_iteration(nullptr, TRUE);
    if (!late)
        g_source_remove(limit);
    return !late;
}

HWND RecordingWindow()
{
    return CreateTestWindow(u"QrvnSystemEventsTest", RecordingProc, 0, RECT{0, 0, 10, 10});
}

// A private bus standing in for the system bus, with the fake logind on it.
struct FakeSystemBus {
    CChild daemon;
    std::string address;
    std::unique_ptr<CFakeLogin1> login1;
    bool Start()
    {
        if (!daemon.Start({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address={fd}"}, 0, &address))
            return false;
        setenv("DBUS_SYSTEM_BUS_ADDRESS", address.c_str(), 1);
        login1 = std::make_unique<CFakeLogin1>(address);
        return login1->Ready();
    }
};
} // namespace

TEST(GtkSystemEvents, SleepAndShutdownReachTheWindowsUnderADelayInhibitor)
{
    g_heard.clear();
    FakeSystemBus bus;
    ASSERT_TRUE(bus.Start());
    CFakeLogin1& login1 = *bus.login1;
    g_login1 = &login1;
    HWND frame = RecordingWindow();

    {
        CGtkSystemEvents events;
        ASSERT_TRUE(events.Connected());
        EXPECT_TRUE(events.HoldsInhibitor());
        EXPECT_EQ(login1.InhibitorsTaken(), 1);
        EXPECT_TRUE(login1.InhibitorHeld());

        login1.Emit("PrepareForSleep", true);
        ASSERT_TRUE(RunGlibUntil([&] { return g_heard.size() == 1; }));
        EXPECT_FALSE(login1.InhibitorHeld()); // let go once the window answered
        login1.Emit("PrepareForSleep", false);
        ASSERT_TRUE(RunGlibUntil([&] { return g_heard.size() == 2; }));
        EXPECT_EQ(login1.InhibitorsTaken(), 2); // held again for the next sleep

        login1.Emit("PrepareForShutdown", true);
        ASSERT_TRUE(RunGlibUntil([&] { return g_heard.size() == 4; }));
        EXPECT_FALSE(login1.InhibitorHeld());
        EXPECT_FALSE(events.HoldsInhibitor());
    }
    ASSERT_EQ(g_heard.size(), 4u);
    const UINT messages[] = {WM_POWERBROADCAST, WM_POWERBROADCAST, WM_QUERYENDSESSION, WM_ENDSESSION};
    const WPARAM params[] = {PBT_APMSUSPEND, PBT_APMRESUMESUSPEND, 0, TRUE};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(g_heard[i].message, messages[i]) << i;
        EXPECT_EQ(g_heard[i].wParam, params[i]) << i;
        EXPECT_TRUE(g_heard[i].inhibitorHeld) << i; // every answer came before the inhibitor went
    }
    g_login1 = nullptr;
    DestroyWindow(frame);
}

TEST(GtkSystemEvents, WithoutASystemBusNothingHappens)
{
    setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/qrvn-no-bus", 1);
    CGtkSystemEvents events;
    EXPECT_FALSE(events.Connected());
    EXPECT_FALSE(events.HoldsInhibitor());
}

TEST(GtkSystemEvents, SessionSwitchesReachTheWindowsOncePerSwitch)
{
    g_heard.clear();
    FakeSystemBus bus;
    ASSERT_TRUE(bus.Start());
    HWND frame = RecordingWindow();
    {
        CGtkSystemEvents events;
        ASSERT_TRUE(events.FollowsSession());
        // Away, away again (logind repeating itself), back: the windows hear two switches.
        bus.login1->SetSessionActive(false);
        bus.login1->SetSessionActive(false);
        bus.login1->SetSessionActive(true);
        ASSERT_TRUE(RunGlibUntil([&] { return g_heard.size() == 2; }));
        // A repeated "active" after the return adds nothing; the next switch away proves it was read.
        bus.login1->SetSessionActive(true);
        bus.login1->SetSessionActive(false);
        ASSERT_TRUE(RunGlibUntil([&] { return g_heard.size() == 3; }));
    }
    const WPARAM events[] = {WTS_CONSOLE_DISCONNECT, WTS_CONSOLE_CONNECT, WTS_CONSOLE_DISCONNECT};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(g_heard[i].message, WM_WTSSESSION_CHANGE) << i;
        EXPECT_EQ(g_heard[i].wParam, events[i]) << i;
    }
    DestroyWindow(frame);
}

// The clock is set to the time it shows (a set all the same, for the kernel), which needs the right
// to set the clock; without it the case is skipped.
TEST(GtkSystemEvents, SettingTheClockGivesTimeChangeWithoutABus)
{
    g_heard.clear();
    g_timeChanges = 0;
    setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/qrvn-no-bus", 1);
    HWND frame = RecordingWindow();
    {
        CGtkSystemEvents events;
        ASSERT_TRUE(events.WatchesClock());
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        if (clock_settime(CLOCK_REALTIME, &now) != 0) {
            DestroyWindow(frame);
            GTEST_SKIP() << "the clock cannot be set here (errno " << errno << ")";
        }
        ASSERT_TRUE(RunGlibUntil([&] { return g_timeChanges >= 1; }));
        // Watched again: the next set is heard too.
        const int heard = g_timeChanges;
        clock_gettime(CLOCK_REALTIME, &now);
        ASSERT_EQ(clock_settime(CLOCK_REALTIME, &now), 0);
        ASSERT_TRUE(RunGlibUntil([&] { return g_timeChanges > heard; }));
        EXPECT_TRUE(g_heard.empty()) << "a clock set is nothing else";
    }
    DestroyWindow(frame);
}
