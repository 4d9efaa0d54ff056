#include "ConnectionStrings.h"
#include "DbTestSupport.h"
#include "FirebirdRoot.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(ConnectionStrings, FormsOfEachProtocol)
{
    const struct {
        int protocol;
        int port;
        const char16_t* server;
        const char16_t* expected;
    } cases[] = {
        {kDbProtocolLocal, 16040, u"host", u"/data/q.fdb"},
        {kDbProtocolTcp, 16040, u"", u"/data/q.fdb"},
        {kDbProtocolTcp, 16040, u"host", u"host:/data/q.fdb"},
        {kDbProtocolTcp, 3050, u"host", u"host/3050:/data/q.fdb"},
        {kDbProtocolTcp, 3050, u"host/3051", u"host/3051:/data/q.fdb"},
        {kDbProtocolNamedPipe, 0, u"host", u"\\\\host\\/data/q.fdb"},
        {kDbProtocolSpx, 0, u"host", u"host@/data/q.fdb"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BuildConnectionString(c.protocol, c.port, c.server, u"/data/q.fdb"), CString(c.expected))
            << c.protocol << " " << CStringA(CString(c.server)).GetString();
    EXPECT_EQ(BuildServiceManagerString(kDbProtocolTcp, u"10.0.0.2", 3050), CString(u"10.0.0.2/3050:service_mgr"));
    EXPECT_EQ(BuildServiceManagerString(kDbProtocolLocal, CString(), 0), CString(u"service_mgr"));
}

TEST(ConnectionStrings, UnknownProtocolIsLoggedAndEmpty)
{
    dbtest::CapturedAppLog log;
    EXPECT_EQ(BuildConnectionString(9, 1234, u"host", u"f.fdb"), CString());
    EXPECT_NE(log.Content().find("9, port 1234"), std::string::npos) << log.Content();
}

TEST(FirebirdRoot, PointsAtAPreparedEngineRoot)
{
    const CString root = GetFirebirdRoot();
    ASSERT_FALSE(root.IsEmpty());
    EXPECT_TRUE(std::filesystem::exists(std::string(CStringA(root).GetString()) + "/firebird.conf"));
    // Later choices no longer change it.
    ConfigureFirebirdRoot(u"/nowhere");
    EnsureFirebirdRoot();
    EXPECT_EQ(GetFirebirdRoot(), root);
}
