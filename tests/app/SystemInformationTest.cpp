// The block of system lines at the head of the main log, written into a log of the test with the
// desktop's helper programs answered by a recording launcher.
#include "app/SystemInformation.h"
#include "core/paths/Profile.h"
#include "platform/files/ProcessLauncher.h"
#include "support/CapturedAppLog.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// systemctl's answer for the database server's unit.
void AnswerService(platform::CRecordingProcessLauncher& launcher, const std::string& active,
                   const std::string& load = "loaded")
{
    launcher.onRun = [=](const platform::ArgumentVector& argv, platform::ProcessResult& result) -> DWORD {
        if (!argv.empty() && argv[0] == "systemctl")
            result.output = "LoadState=" + load + "\nActiveState=" + active + "\nSubState=" +
                            (active == "active" ? "running" : "dead") + "\n";
        return 0;
    };
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(SystemInformation, KeyboardLayoutsComeOneALineWithTheOneInUseMarked)
{
    testsupport::TempDir dir;
    const struct {
        const char* file;
        std::vector<std::string> lines;
    } cases[] = {
        {"XKBMODEL=\"pc105\"\nXKBLAYOUT=\"us,de\"\nXKBVARIANT=\",nodeadkeys\"\n", {" - us*", " - de(nodeadkeys)"}},
        {"XKBLAYOUT=\"fr\"\n", {" - fr*"}},
    };
    for (const auto& c : cases) {
        testsupport::CapturedAppLog log;
        testsupport::WriteFileBytes(dir.File("keyboard"), c.file);
        LogKeyboardLayouts(dir.File("keyboard"));
        EXPECT_EQ(log.Lines(), int(c.lines.size())) << log.Text();
        for (const auto& line : c.lines)
            EXPECT_NE(log.Text().find(line + " "), std::string::npos) << line << "\n" << log.Text();
    }
    testsupport::CapturedAppLog missing;
    LogKeyboardLayouts(dir.File("none"));
    EXPECT_TRUE(missing.Contains(" * ")) << missing.Text();
}

TEST(SystemInformation, IdentityLineEndsWithTheRoleAndTheMarkOfFullRights)
{
    EXPECT_EQ(FormatIdentityLine(u"box", u"ann", true, false), CString(u"box [ann] admin "));
    EXPECT_EQ(FormatIdentityLine(u"box", u"root", true, true), CString(u"box [root] admin [RAA]"));
    EXPECT_EQ(FormatIdentityLine(u"box", u"bob", false, false), CString(u"box [bob] std "));
}

TEST(SystemInformation, TheStartUpBlockNamesLogSwitchesProgramDisplayAndAutostart)
{
    testsupport::TempHome home;
    platform::CRecordingProcessLauncher launcher;
    AnswerService(launcher, "inactive", "not-found");
    platform::CScopedProcessLauncher scoped(launcher);
    testsupport::CapturedAppLog log;
    GetAppLog()->m_flushEachLine = 0;
    GetAppLog()->m_includeItemTexts = 1;
    WriteSystemInformationBlock(true);
    GetAppLog()->m_flushEachLine = 1;
    const std::string text = log.Text();
    EXPECT_EQ(text.find("ZURIV"), std::string::npos) << text; // the service is not installed
    EXPECT_NE(text.find("app.log [0,1]"), std::string::npos) << text;
    // The version of the program file (the test program has none, so its code) and its path.
    EXPECT_NE(text.find(" qrvn "), std::string::npos) << text;
    EXPECT_NE(text.find("/app_tests"), std::string::npos) << text;
    EXPECT_NE(text.find("libcurl/"), std::string::npos) << text;
    EXPECT_NE(text.find(" - clr:"), std::string::npos) << text;
    EXPECT_NE(text.find(" - DPI cx="), std::string::npos) << text;
    EXPECT_NE(text.find(" - MAPI 1"), std::string::npos) << text;
    EXPECT_NE(text.find(" - 1 (0,0)("), std::string::npos) << text; // the primary monitor
    EXPECT_NE(text.find(" - Run () [1]"), std::string::npos) << text;
    EXPECT_EQ(Count(text, ::geteuid() == 0 ? "[RAA]" : "] std "), 1u) << text;
    EXPECT_EQ(text.find("EVR"), std::string::npos) << text; // the start-up writes the events later
}

// The start asks systemd nothing (a process started before the window is painted); the state is logged
// once the window is on screen.
TEST(SystemInformation, TheStartUpBlockLeavesTheServiceStateForLater)
{
    testsupport::TempHome home;
    platform::CRecordingProcessLauncher launcher;
    AnswerService(launcher, "active");
    platform::CScopedProcessLauncher scoped(launcher);
    testsupport::CapturedAppLog log;
    WriteSystemInformationBlock(true);
    EXPECT_EQ(log.Text().find("ZURIV"), std::string::npos) << log.Text();
    LogDatabaseServiceState();
    EXPECT_NE(log.Text().find(" W ZURIV 0x00000064"), std::string::npos) << log.Text();
}

TEST(SystemInformation, AReopenedLogBeginsWithCommandLineAndUptimeAndShowsARunningService)
{
    testsupport::TempHome home;
    platform::CRecordingProcessLauncher launcher;
    AnswerService(launcher, "active");
    platform::CScopedProcessLauncher scoped(launcher);
    testsupport::CapturedAppLog log;
    ASSERT_TRUE(WriteProfileInt(u"Common", u"LEV", 0));
    WriteSystemInformation();
    const std::string text = log.Text();
    EXPECT_NE(text.find(" - RL CMD \""), std::string::npos) << text;
    EXPECT_LT(text.find("RL CMD"), text.find("h "));
    EXPECT_NE(text.find(" W ZURIV 0x00000064"), std::string::npos) << text;
    EXPECT_EQ(text.find("app.log ["), std::string::npos) << text; // no log-file line after a reopening
    EXPECT_NE(text.find(" W EVR"), std::string::npos) << text;
}
