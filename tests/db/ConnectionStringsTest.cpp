/*
 * Checks how protocol, port, server and file are joined into the strings Firebird connects with,
 * and which protocols are refused with which code. It also covers telling stored server names from
 * file paths and the choice of the engine's root directory. A refused protocol is logged and gives
 * an empty string, and CDbDataBase returns the same refusal from Attach and Create.
 */
#include "core/log/ResultCodesProgram.h"
#include "db/ConnectionStrings.h"
#include "support/db/DbTestSupport.h"
#include "db/FirebirdRoot.h"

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
        {kDbProtocolLocal, 3050, u"192.0.2.1", u"/data/q.fdb"},
        {kDbProtocolTcp, 16040, u"", u"/data/q.fdb"},
        {kDbProtocolNamedPipe, 3050, u"", u"/data/q.fdb"},
        {7, 3050, u"", u"/data/q.fdb"},
        {kDbProtocolTcp, 16040, u"192.0.2.1", u"192.0.2.1:/data/q.fdb"},
        {kDbProtocolTcp, 3050, u"192.0.2.1", u"192.0.2.1/3050:/data/q.fdb"},
        {kDbProtocolTcp, 3050, u"192.0.2.1/3051", u"192.0.2.1/3051:/data/q.fdb"},
        // This computer is reached without an explicit port.
        {kDbProtocolTcp, 3050, u"127.0.0.1", u"127.0.0.1:/data/q.fdb"},
        {kDbProtocolTcp, 3050, u"localhost", u"localhost:/data/q.fdb"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BuildConnectionString(c.protocol, c.port, c.server, u"/data/q.fdb"), CString(c.expected))
            << c.protocol << " " << CStringA(CString(c.server)).GetString();
}

TEST(ConnectionStrings, ServiceManagerStringsFollowTheSameRules)
{
    // Protocol 1 given as a plain number yields the TCP form, which holds the numbering itself in
    // place.
    EXPECT_EQ(BuildConnectionString(1, 3050, u"S", u"F"), CString(u"S/3050:F"));
    EXPECT_EQ(BuildServiceManagerString(kDbProtocolTcp, 3050, u"192.0.2.7"), CString(u"192.0.2.7/3050:service_mgr"));
    EXPECT_EQ(BuildServiceManagerString(kDbProtocolTcp, 16040, u"192.0.2.7"), CString(u"192.0.2.7:service_mgr"));
    EXPECT_EQ(BuildServiceManagerString(kDbProtocolLocal, 3050, u"192.0.2.7"), CString(u"service_mgr"));
    // Without a server only the service name remains, just as a database string shrinks to its
    // path.
    EXPECT_EQ(BuildServiceManagerString(kDbProtocolTcp, 3050, CString()), CString(u"service_mgr"));
}

TEST(ConnectionStrings, ProtocolsWithoutMeaningHereAreRefusedWithTheirCode)
{
    testsupport::CapturedAppLog log;
    EXPECT_EQ(BuildConnectionString(kDbProtocolNamedPipe, 0, u"srv", u"file"), CString());
    EXPECT_EQ(BuildConnectionString(kDbProtocolSpx, 0, u"srv", u"file"), CString());
    EXPECT_EQ(BuildServiceManagerString(kDbProtocolSpx, 0, u"srv"), CString());
    // Two kinds of refusal: a protocol that is known but not available gives "not implemented", a
    // number without meaning gives "invalid data". 0 means the protocol can be used.
    EXPECT_EQ(CheckConnectionProtocol(kDbProtocolNamedPipe, u"srv"), QRVN_E_NOT_IMPLEMENTED);
    EXPECT_EQ(CheckConnectionProtocol(kDbProtocolSpx, u"srv"), QRVN_E_NOT_IMPLEMENTED);
    EXPECT_EQ(CheckConnectionProtocol(9, u"srv"), QRVN_E_INVALID_DATA);
    EXPECT_EQ(CheckConnectionProtocol(kDbProtocolTcp, u"srv"), 0);
    EXPECT_EQ(CheckConnectionProtocol(kDbProtocolNamedPipe, CString()), 0); // the file is opened in-process
    EXPECT_NE(log.Text().find("0x80040554"), std::string::npos) << log.Text();
    EXPECT_NE(log.Text().find("protocol 3 is not available (server srv)"), std::string::npos) << log.Text();
}

TEST(ConnectionStrings, AnAttachWithARefusedProtocolNeverReachesTheClient)
{
    testsupport::CapturedAppLog log;
    testsupport::TempDir dir;
    CDbDataBase db;
    // The protocol is checked before anything else can happen, so the object stays unattached.
    EXPECT_EQ(db.Attach(db.m_status, kDbProtocolNamedPipe, 0, u"srv", CString(dir.File("q.fdb").c_str()), u"SYSDBA",
                        u"masterkey", CString(), u"UTF8"),
              QRVN_E_NOT_IMPLEMENTED);
    EXPECT_FALSE(db.IsAttached());
    EXPECT_EQ(db.Create(kDbProtocolSpx, 0, u"srv", CString(dir.File("q.fdb").c_str()), u"SYSDBA", u"masterkey",
                        CString(), u"UTF8"),
              QRVN_E_NOT_IMPLEMENTED);
    // Create would have left a file here, so its absence shows that the refusal came first.
    EXPECT_FALSE(std::filesystem::exists(dir.File("q.fdb")));
}

TEST(ConnectionStrings, UnknownProtocolIsLoggedAndEmpty)
{
    testsupport::CapturedAppLog log;
    // With a server given, an unknown protocol is refused; the log names its number and the port.
    EXPECT_EQ(BuildConnectionString(9, 1234, u"host", u"f.fdb"), CString());
    EXPECT_NE(log.Text().find("9, port 1234"), std::string::npos) << log.Text();
}

TEST(FirebirdRoot, PointsAtAPreparedEngineRoot)
{
    // The root is settled once it has been read, so this call must stand before
    // ConfigureFirebirdRoot. The directory named there must not replace it.
    const CString root = GetFirebirdRoot();
    ASSERT_FALSE(root.IsEmpty());
    EXPECT_TRUE(std::filesystem::exists(std::string(CStringA(root).GetString()) + "/firebird.conf"));
    // Later choices no longer change it.
    ConfigureFirebirdRoot(u"/nowhere");
    EnsureFirebirdRoot();
    EXPECT_EQ(GetFirebirdRoot(), root);
}

// A colon marks a server only if a host stands before it, with at most a slash and a port number
// between: "dbhost/3050:" passes, "data/sub:" does not. A leading slash, a backslash or a single
// drive letter makes the name a file.
TEST(ConnectionStrings, StoredNamesOfServerDatabasesAreToldFromFiles)
{
    const struct {
        const char16_t* name;
        bool server;
    } cases[] = {
        {u"dbhost:/srv/qrvn.fdb", true},
        {u"dbhost/3050:/srv/qrvn.fdb", true},
        {u"10.0.0.5:qrvn", true},
        {u"/home/anna/qrvn.fdb", false},
        {u"/home/anna/odd:name.fdb", false},
        {u"C:\\Users\\anna\\qrvn.fdb", false},   // the original platform's drive letter
        {u"data/sub:x.fdb", false},              // a slash that is not a port's
        {u"share\\data:x.fdb", false},          // a backslash: a path of the original platform
        {u"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsServerDatabaseName(c.name), c.server) << CStringA(c.name).GetString();
}
