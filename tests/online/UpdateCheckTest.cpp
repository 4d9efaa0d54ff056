/*
 * Checks the update request, the verdict on its answer, and the boxes and browser start that
 * follow. UpdateHome points the web site setting at a local server and records boxes and started
 * programs, so no real page is opened. RequestLatestVersion fills the info that
 * ShowUpdateCheckResult then reads, so the two are called in that order; CheckForUpdatesNow and
 * RunUpdateCheckCommand go the whole way by themselves.
 */
#include "online/UpdateCheck.h"

#include "core/log/CGlobalOptionsData.h"
#include "core/log/ModuleVersion.h"
#include "core/text/StringConversions.h"
#include "online/HttpTransport.h"
#include "platform/files/ProcessLauncher.h"
#include "platform/registry/Registry.h"
#include "platform/window/MessageBoxPresenter.h"
#include "support/CapturedAppLog.h"
#include "support/TestSupport.h"
#include "support/net/LocalHttpServer.h"

#include <gtest/gtest.h>

// This test program carries the release's version record, as the program does.
QRVN_DEFINE_PRODUCT_VERSION("online tests");

namespace {

constexpr const char* kReleaseCheck = "/t/qrvn-versioncheck?product=qrvn&version=4.1.0.0&src=rel&type=m";

// A home whose install setting points the web site at a local server.
struct UpdateHome {
    // The members below are built before this body runs, so the temporary home is in place and the
    // server has its address when the key is written.
    UpdateHome()
    {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Velmoor Software\\Quorvane\\Install", &key), ERROR_SUCCESS);
        std::u16string site = CString(server.Url("").c_str()).GetString();
        // A REG_SZ value includes its terminating null, and its size is given in bytes, two for
        // each char16_t.
        site.push_back(0);
        RegSetValueExW(key, u"WebSite", 0, REG_SZ, reinterpret_cast<const BYTE*>(site.data()), DWORD(site.size() * 2));
        RegCloseKey(key);
    }
    testsupport::TempHome home;
    testsupport::CapturedAppLog log;
    testsupport::LocalHttpServer server;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter presenter{boxes};
    platform::CRecordingProcessLauncher launcher;
    platform::CScopedProcessLauncher launching{launcher};
};

// The version holds one part in each byte, highest first: 0x04010000 is 4.1.0.0.
UpdateCheckInfo Info(uint32_t version, bool beta, bool manual = true)
{
    UpdateCheckInfo info;
    info.programVersion = version;
    info.beta = beta ? 1 : 0;
    info.manual = manual ? 1 : 0;
    info.productCode = kUpdateProductCode;
    return info;
}

} // namespace

TEST(UpdateCheck, TheAnswerIsJudgedAgainstTheRunningVersion)
{
    const struct {
        const char* answer;
        bool beta;
        const char16_t* box;     // the box's text
        BYTE newer;
    } cases[] = {
        {"4.1.0.0", false, u"Your software is up to date.", 0},
        {"4.1.0.256", false, u"Your software is up to date.", 0},   // only the low byte counts
        {"4.2.0.0", false, u"Version 4.2.0.0 is available for downloading.\n\nDo you want to visit ", 1},
        {"4.1.1.0b", false, u"Version 4.1.1.0 is available for downloading.\n\nDo you want to visit ", 1},
        {"4.1.0.1b", true, u"Version 4.1.0.1 (beta) is available for beta-testing.\n\nDo you want to visit ", 1},
        {"4.1.0.1", true, u"Version 4.1.0.1 is available for downloading.\n\nDo you want to visit ", 1},
        {"version 4", false, u"Unable to check for updates.", 0},
        {"", false, u"Unable to check for updates.", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        UpdateHome h;
        const std::string path = std::string("/t/qrvn-versioncheck?product=qrvn&version=4.1.0.0&src=") +
                                 (c.beta ? "beta" : "rel") + "&type=a";
        h.server.Set(path, {200, c.answer});
        // Has to be queued before the box appears. Declining is why no program is started, even in
        // the rows that offer a version.
        h.boxes.QueueReply(IDNO);
        UpdateCheckInfo info = Info(0x04010000, c.beta, false);
        // 0 says that the request went through, even when the answer cannot be read as a version;
        // that shows up later, in the box.
        EXPECT_EQ(RequestLatestVersion(info), 0);
        ShowUpdateCheckResult(nullptr, info);
        ASSERT_EQ(h.boxes.Boxes().size(), 1u);
        // The question goes on after the expected text, so only its beginning is compared.
        EXPECT_EQ(WideToUtf8Std(h.boxes.Boxes()[0].text.Left(int(std::u16string(c.box).size()))),
                  WideToUtf8Std(c.box));
        EXPECT_EQ(info.newerAvailable, c.newer);
        EXPECT_TRUE(h.launcher.Started().empty());
    }
}

TEST(UpdateCheck, AFailedRequestShowsTheServiceText)
{
    UpdateHome h;
    h.server.Set("/other", {200, "x"});
    UpdateCheckInfo info = Info(0x04010000, false);
    EXPECT_EQ(RequestLatestVersion(info), 404);
    ShowUpdateCheckResult(nullptr, info);
    ASSERT_EQ(h.boxes.Boxes().size(), 1u);
    const CString text = h.boxes.Boxes()[0].text;
    // The sentence has 28 characters and the two line breaks make 30.
    EXPECT_EQ(text.Left(30), u"Unable to check for updates.\n\n");
    EXPECT_GT(text.GetLength(), 30);   // the server's own text follows
}

TEST(UpdateCheck, YesOpensTheUpdatePageForTheRunningVersion)
{
    UpdateHome h;
    h.server.Set(kReleaseCheck, {200, "4.2.0.0"});
    h.boxes.QueueReply(IDYES);
    CheckForUpdatesNow(nullptr);   // the version record of this program: 4.1.0.0, release
    ASSERT_EQ(h.server.Requests().size(), 1u);
    EXPECT_EQ(h.server.Requests()[0].path, kReleaseCheck);
    ASSERT_EQ(h.launcher.Started().size(), 1u);
    const auto argv = h.launcher.Started()[0];
    EXPECT_EQ(argv.back(), h.server.Url("/t/qrvn-versionupdate?product=qrvn&version=4.1.0.0&src=rel"));
}

TEST(UpdateCheck, ALongAnswerIsCutTo127Characters)
{
    UpdateHome h;
    // The answer is 8 + 300 = 308 characters, well past the limit.
    h.server.Set(kReleaseCheck, {200, "4.1.0.0 " + std::string(300, 'x')});
    UpdateCheckInfo info = Info(0x04010000, false);
    RequestLatestVersion(info);
    EXPECT_EQ(std::u16string(info.answer).size(), 127u);
}

TEST(UpdateCheck, TheButtonChecksOnlyWhenTheHttpLibraryStarted)
{
    UpdateHome h;
    h.server.Set(kReleaseCheck, {200, "4.1.0.0"});
    // The server would answer in both calls, so the state passed in is the sole difference: 0xFE
    // stops the check before a request is sent, and 0 lets it through.
    RunUpdateCheckCommand(nullptr, 0xFE);
    EXPECT_TRUE(h.server.Requests().empty());
    ASSERT_EQ(h.boxes.Boxes().size(), 1u);
    EXPECT_EQ(h.boxes.Boxes()[0].text, u"Unable to check for updates.");
    RunUpdateCheckCommand(nullptr, 0);
    EXPECT_EQ(h.server.Requests().size(), 1u);
    EXPECT_EQ(h.boxes.Boxes().back().text, u"Your software is up to date.");
}

TEST(UpdateCheck, AboutBoxVersionTexts)
{
    EXPECT_EQ(FormatAboutVersionLine(u"Version "), u"Version 4.1");
    // The short version drops the zero parts at the end, while the file version spells out all
    // four.
    EXPECT_EQ(FormatAboutVersionDetail(0x04010000, false), u"Version 4.1  File version 4.1.0.0");
    EXPECT_EQ(FormatAboutVersionDetail(0x04010000, true), u"Version 4.1  File version 4.1.0.0 beta");
}

TEST(UpdateCheck, TheHttpLibrarysStartOpensTheGate)
{
    CGlobalOptionsData options;
    EXPECT_EQ(options.m_updateCheckState, 0xFE); // no check before the start-up has set the library up
    // A successful start stores 0 in the options, the value with which the button's check goes
    // ahead.
    EXPECT_EQ(StartHttpLibrary(options), 0);
    EXPECT_EQ(options.m_updateCheckState, 0);
}
