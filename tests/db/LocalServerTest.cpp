/*
 * Checks how a server name is judged to be this computer, how the computer's own IPv4 addresses
 * are collected, and how dotted addresses are parsed. Several tests capture the application log,
 * because it shows whether a look-up took place.
 */
#include "support/db/DbTestSupport.h"
#include "db/LocalServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <unistd.h>

TEST(LocalServer, LoopbackAndEmptyNameAreLocalWithoutAnyLookUp)
{
    testsupport::CapturedAppLog log;
    EXPECT_TRUE(IsLocalServer(CString()));
    EXPECT_TRUE(IsLocalServer(u"127.0.0.1"));
    // A look-up would have logged the number of local addresses.
    EXPECT_EQ(log.Text().find("Local addresses"), std::string::npos) << log.Text();
}

TEST(LocalServer, NamesAreDecidedByResolution)
{
    // The zero fill and the length of one less than the buffer keep the name terminated even if it
    // is cut.
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    EXPECT_TRUE(IsLocalServer(CString(host))) << host;
    EXPECT_TRUE(IsLocalServer(u"localhost"));
    EXPECT_FALSE(IsLocalServer(u"192.0.2.1")); // a documentation address, never this computer's
    // Names under .invalid are reserved never to resolve, so this covers a failed look-up, which
    // counts as not local.
    EXPECT_FALSE(IsLocalServer(u"no such host.invalid"));
}

TEST(LocalServer, OwnAddressesIncludeLoopbackAndAreLogged)
{
    testsupport::CapturedAppLog log;
    CStringArray addresses;
    ASSERT_TRUE(GetLocalIPv4Addresses(addresses));
    bool loopback = false;
    for (const CString& address : addresses) {
        ULONG value = 0;
        EXPECT_TRUE(ParseIPv4Address(address, value)) << CStringA(address).GetString();
        // The order of the addresses isn't relied on; one match anywhere is enough.
        loopback = loopback || address == u"127.0.0.1";
    }
    EXPECT_TRUE(loopback);
    // 127.0.0.1 in the socket address's byte order, read as a number on this little-endian machine.
    EXPECT_NE(log.Text().find("0x0100007f"), std::string::npos) << log.Text();
    EXPECT_NE(log.Text().find("IPv4 addresses: "), std::string::npos);
}

TEST(LocalServer, ParsesDottedAddressesOnly)
{
    testsupport::CapturedAppLog log;
    ULONG value = 0;
    ASSERT_TRUE(ParseIPv4Address(u"10.1.2.3", value));
    EXPECT_EQ(value, ULONG(inet_addr("10.1.2.3")));
    // A recognisable value, to show that a refused text leaves the output as it was.
    value = 7;
    // "10.1.2" matters because inet_addr would accept such a short form, while this parser wants
    // all four parts.
    for (const char16_t* text : {u"10.1.2", u"host", u"", u"10.1.2.300", u"::1"}) {
        EXPECT_FALSE(ParseIPv4Address(text, value)) << CStringA(CString(text)).GetString();
        EXPECT_EQ(value, 7u);
    }
    EXPECT_NE(log.Text().find("Not an IPv4 address"), std::string::npos);
}
