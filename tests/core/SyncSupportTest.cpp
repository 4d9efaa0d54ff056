/*
 * Checks the names and ids used for synchronization and the choice of proxy settings. Each test
 * works in a temporary home, and the user name and proxy variables are overridden only for the
 * length of a scope. GetProxySettings fills a structure and returns 1 if there is a proxy to use
 * and 0 if not, with the source chosen by the stored mode.
 */
#include "core/paths/SyncSupport.h"

#include "core/paths/Profile.h"
#include "platform/base/SystemInfo.h"
#include "support/CapturedAppLog.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

struct ScopedUserName {
    explicit ScopedUserName(const char* name) { platform::SetUserNameForTesting(std::string(name)); }
    // Lifting the override here keeps the name from reaching the tests that run later.
    ~ScopedUserName() { platform::SetUserNameForTesting(std::nullopt); }
};

// No proxy in the environment unless a test sets one.
struct CleanProxyEnvironment {
    // Both spellings are cleared, because the test below sets one variable in capitals and another
    // in small letters and expects both to be read.
    testsupport::ScopedEnv a{"http_proxy", std::nullopt}, b{"HTTP_PROXY", std::nullopt},
        c{"https_proxy", std::nullopt}, d{"HTTPS_PROXY", std::nullopt}, e{"all_proxy", std::nullopt},
        f{"ALL_PROXY", std::nullopt}, g{"no_proxy", std::nullopt}, h{"NO_PROXY", std::nullopt};
};

} // namespace

TEST(SyncSupport, LogNamesStopEventAndAccountHash)
{
    testsupport::TempHome home;
    ScopedUserName user("Anna");
    // The name is searched for, not compared whole, because the front of the path depends on the
    // temporary home. The user name appears in small letters.
    EXPECT_GE(GetSyncLogName(0).Find(u"/qrvn_logs/dba/qrvn_log_dba_sync_full_anna.txt"), 0)
        << CStringA(GetSyncLogName(0)).GetString();
    EXPECT_GE(GetSyncLogName(1).Find(u"qrvn_log_dba_sync_http_anna.txt"), 0);
    EXPECT_GE(GetSyncLogName(7).Find(u"qrvn_log_dba_sync_unk_anna.txt"), 0);
    EXPECT_EQ(GetSyncStopEventName(), u"Local\\qrvnsyncstop");
    EXPECT_EQ(BuildSyncDeviceId(u"abc"), u"902FBDD2B1DF0C4F70B4A5D23525E932");   // MD5 of "ABC"
    // %40 is the escaped form of @. Both spellings have to give one id, so escapes and letter case
    // must be evened out before hashing.
    EXPECT_EQ(BuildSyncDeviceId(u"a@b"), BuildSyncDeviceId(u"A%40B"));
    // An empty account gives an empty id, not the hash of an empty text.
    EXPECT_EQ(BuildSyncDeviceId(u""), u"");
}

TEST(SyncSupport, TheSystemsProxyComesFromTheEnvironment)
{
    testsupport::TempHome home;
    CleanProxyEnvironment clean;
    ProxySettings settings;
    EXPECT_EQ(GetProxySettings(settings), 0);   // mode 1 by default, nothing set
    EXPECT_EQ(settings.mode, 1);
    testsupport::ScopedEnv http("HTTP_PROXY", std::string("HTTP://Proxy.Example:3128"));
    testsupport::ScopedEnv https("https_proxy", std::string("secure.example:8443"));
    testsupport::ScopedEnv bypass("no_proxy", std::string("localhost,.internal"));
    EXPECT_EQ(GetProxySettings(settings), 1);
    // Scheme and host are put in small letters; the value without a scheme below gets none added.
    EXPECT_EQ(settings.http, u"http://proxy.example:3128");
    EXPECT_EQ(settings.https, u"secure.example:8443");
    EXPECT_EQ(settings.socks, u"");
    EXPECT_EQ(settings.bypass, u"localhost,.internal");
}

TEST(SyncSupport, ManualProxiesNeedServerAndPort)
{
    testsupport::TempHome home;
    testsupport::CapturedAppLog log;
    // GSPT selects the mode. With 2 the stored server and port are joined, here to
    // socks.example:1080.
    WriteProfileInt(u"Sync", u"GSPT", 2);
    WriteProfileString(u"Sync", u"GSPS", u"socks.example");
    WriteProfileInt(u"Sync", u"GSPP", 1080);
    WriteProfileInt(u"Sync", u"GSPZ", 1);
    WriteProfileInt(u"Sync", u"GSPA", 1);
    WriteProfileString(u"Sync", u"GSPU", u"anna");
    WriteProfileString(u"Sync", u"GSPW", u"secret");
    ProxySettings settings;
    EXPECT_EQ(GetProxySettings(settings), 1);
    EXPECT_EQ(settings.socks, u"socks.example:1080");
    EXPECT_EQ(settings.http, u"");
    EXPECT_EQ(settings.user, u"anna");
    EXPECT_EQ(settings.password, u"secret");
    // Port 0 makes the entry unusable although the server is still there: the result is 0 and an
    // error code is logged, whose hex letters may be in either case.
    WriteProfileInt(u"Sync", u"GSPP", 0);
    EXPECT_EQ(GetProxySettings(settings), 0);
    EXPECT_TRUE(log.Contains("0x8004070d") || log.Contains("0x8004070D")) << log.Text();
    // The log text may reach other people, so the stored password must not appear in it.
    EXPECT_FALSE(log.Contains("secret"));
    // Mode 0 means no proxy, even with a server still stored.
    WriteProfileInt(u"Sync", u"GSPT", 0);
    EXPECT_EQ(GetProxySettings(settings), 0);
    EXPECT_EQ(settings.mode, 0);
}
