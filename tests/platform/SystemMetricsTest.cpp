/*
 * Checks window metrics at several DPI values, the system DPI behind GetSystemMetrics, and the
 * detection of remote sessions. The system DPI and the session folder outlive a single call, so
 * the tests that change them reset them with 0 and a null pointer.
 */
#include "platform/window/SystemMetrics.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

TEST(SystemMetrics, Windows10ValuesScaleWithTheDpi)
{
    // Halves do not all round alike at 144: the caption goes from 23 to 34.5 and gives 35, but the
    // border goes from 1 to 1.5 and stays 1.
    const struct { int index; int at96, at144, at192; } cases[] = {
        {SM_CYCAPTION, 23, 35, 46}, {SM_CXVSCROLL, 17, 26, 34}, {SM_CXEDGE, 2, 3, 4},
        {SM_CXBORDER, 1, 1, 2},     {SM_CXSMICON, 16, 24, 32},  {SM_CXFRAME, 4, 6, 8},
        {SM_CXSIZE, 36, 54, 72},    {SM_CXMENUCHECK, 15, 23, 30},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetSystemMetricsForDpi(c.index, 96), c.at96) << c.index;
        EXPECT_EQ(GetSystemMetricsForDpi(c.index, 144), c.at144) << c.index;
        EXPECT_EQ(GetSystemMetricsForDpi(c.index, 192), c.at192) << c.index;
    }
    EXPECT_EQ(GetSystemMetricsForDpi(9999, 96), 0);
}

TEST(SystemMetrics, TheSystemDpiIsSettable)
{
    SetSystemDpi(144);
    EXPECT_EQ(GetDpiForSystem(), 144u);
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 35);
    // Zero returns to the default of 96, at which the caption is 23 again.
    SetSystemDpi(0);
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 23);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
}

// A remote session is logind's REMOTE=1 in the state file of the session XDG_SESSION_ID names; no
// session, no file, another value or a name that would leave the folder are local.
TEST(SystemMetrics, ARemoteSessionIsLogindsRemoteOfTheSession)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "qrvn-metrics-sessions";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "c7") << "UID=1000\nREMOTE=1\nSERVICE=sshd\n";
    std::ofstream(folder / "c8") << "UID=1000\nREMOTE=0\nSERVICE=gdm\n";
    // This file does say REMOTE=1, so following the "../" name would give 1. The expected 0 shows
    // that such a name is refused.
    std::ofstream(folder.parent_path() / "qrvn-metrics-outside") << "REMOTE=1\n";
    SetLogindSessionFolder((folder.string() + "/").c_str());
    const struct { const char* session; int remote; } cases[] = {
        {"c7", 1}, {"c8", 0}, {"c9", 0}, {"", 0}, {"../qrvn-metrics-outside", 0}, {nullptr, 0},
    };
    for (const auto& c : cases) {
        testsupport::ScopedEnv session("XDG_SESSION_ID",
                                       c.session ? std::optional<std::string>(c.session) : std::nullopt);
        EXPECT_EQ(GetSystemMetrics(SM_REMOTESESSION), c.remote) << (c.session ? c.session : "(none)");
    }
    // Reset before the folder is removed, so that later queries do not look in a place that is
    // gone.
    SetLogindSessionFolder(nullptr);
    std::filesystem::remove_all(folder);
    std::filesystem::remove(folder.parent_path() / "qrvn-metrics-outside");
}
