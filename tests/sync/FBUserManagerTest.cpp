// The users of the engine's security database through the service manager of a server of the test's
// own, and how a full name is spread over first, middle and last name.
#include "db/ConnectionStrings.h"
#include "sync/CFBUserManager.h"
#include "sync/SyncLogCapture.h"
#include "support/db/PrivateServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Tests how CFBUserObj splits a full name, and how CFBUserManager handles users through the
// service manager of a private Firebird server. The first test needs no server; the second is
// skipped when no server binary is installed. The manager is given the service string and the
// login with each call, and its steps build on one another: users are added, read, updated, listed
// and deleted in that order.
CString Repeat(char16_t c, int count) { return CString(std::u16string(size_t(count), c).c_str()); }

CString ServiceOf(const dbtest::PrivateServer& server)
{
    const std::string host = "127.0.0.1/" + std::to_string(server.Port());
    return BuildServiceManagerString(kDbProtocolTcp, server.Port(), CString(host.c_str()));
}

// Ignores case and answers null when nobody matches. The pointer leads into the vector and is
// invalid once the list is filled again.
const CFBUserObj* Find(const std::vector<CFBUserObj>& users, const char16_t* name)
{
    auto found = std::find_if(users.begin(), users.end(),
                              [&](const CFBUserObj& user) { return user.m_userName.CompareNoCase(name) == 0; });
    return found == users.end() ? nullptr : &*found;
}

} // namespace

TEST(FBUserManager, AFullNameIsSpreadOverThreePartsOf32Characters)
{
    const CString a = Repeat(u'a', 32), b = Repeat(u'b', 32), c = Repeat(u'c', 32);
    // In the last row the name is cut before hyphens are dropped. The first 32 characters are
    // "--x" and 29 times y, which leaves "-z" for the second part; then each part loses its
    // leading hyphens. Dropping them first would leave 32 characters that fit into one part.
    const struct {
        CString full, first, middle, last;
        int cut;
    } cases[] = {
        {u"", u"", u"", u"", 0},
        {u"Anna Berg", u"Anna Berg", u"", u"", 0},
        {a + b + u"cccccc", a, b, u"cccccc", 0},  // 70 characters: 32 + 32 + 6
        {a + b + c + u"dddd", a, b, c, 4},        // 100: characters 64 to 95 kept, the last four reported
        {u"--x" + Repeat(u'y', 29) + u"-z", u"x" + Repeat(u'y', 29), u"z", u"", 0},
    };
    for (const auto& k : cases) {
        CFBUserObj user(u"U", u"", k.full);
        CString first, middle, last;
        EXPECT_EQ(user.SplitFullName(first, middle, last), k.cut) << k.full.GetLength();
        EXPECT_EQ(first, k.first);
        EXPECT_EQ(middle, k.middle);
        EXPECT_EQ(last, k.last);
    }
}

TEST(FBUserManager, UsersAreAddedReadListedUpdatedAndDeleted)
{
    if (!dbtest::PrivateServer::Installed())
        GTEST_SKIP() << "no Firebird server binary";
    dbtest::PrivateServer server;
    ASSERT_TRUE(server.Started()) << server.Failure();
    synctest::SyncLogCapture log;
    const CString service = ServiceOf(server);
    CFBUserManager manager;
    // 70 characters fill the first two parts and run into the third, so reading the name back also
    // checks that the parts are joined without a separator.
    const CString seventy = Repeat(u'a', 32) + Repeat(u'b', 32) + u"cccccc";

    ASSERT_EQ(manager.AddOrUpdateUser(service, u"SYSDBA", u"masterkey", CFBUserObj(u"ANNA", u"pw1", seventy)), 0)
        << log.Text();
    ASSERT_EQ(manager.AddOrUpdateUser(service, u"SYSDBA", u"masterkey", CFBUserObj(u"BERT", u"pw2", u"")), 0);
    // Asked for in lower case; the stored spelling replaces the name in the object.
    CFBUserObj anna(u"anna", u"", u"");
    ASSERT_EQ(manager.GetUser(service, u"SYSDBA", u"masterkey", anna), 0);
    EXPECT_EQ(anna.m_userName, CString(u"ANNA"));
    EXPECT_EQ(anna.m_fullName, seventy) << "read back unchanged";

    // An existing user is updated instead of refused.
    ASSERT_EQ(manager.AddOrUpdateUser(service, u"SYSDBA", u"masterkey", CFBUserObj(u"ANNA", u"pw3", u"Anna Berg")), 0)
        << log.Text();
    ASSERT_EQ(manager.GetUser(service, u"SYSDBA", u"masterkey", anna), 0);
    EXPECT_EQ(anna.m_fullName, CString(u"Anna Berg"));

    std::vector<CFBUserObj> users;
    CString error;
    // The flag decides whether SYSDBA is listed, as the second call with true shows.
    ASSERT_EQ(manager.EnumUsers(service, u"SYSDBA", u"masterkey", false, users, error), 0) << log.Text();
    EXPECT_EQ(Find(users, u"SYSDBA"), nullptr);
    // Fatal, since the next line dereferences the result.
    ASSERT_NE(Find(users, u"BERT"), nullptr);
    EXPECT_EQ(Find(users, u"BERT")->m_fullName, CString(u"BERT")) << "no name parts: the user name";
    ASSERT_EQ(manager.EnumUsers(service, u"SYSDBA", u"masterkey", true, users, error), 0);
    EXPECT_NE(Find(users, u"SYSDBA"), nullptr);

    ASSERT_EQ(manager.DeleteUser(service, u"SYSDBA", u"masterkey", CFBUserObj(u"ANNA", u"", u"")), 0);
    CFBUserObj gone(u"ANNA", u"", u"");
    // An unknown user is not an error: the answer is 0 and the name is emptied, so a caller has to
    // look at m_userName.
    EXPECT_EQ(manager.GetUser(service, u"SYSDBA", u"masterkey", gone), 0);
    EXPECT_TRUE(gone.m_userName.IsEmpty());

    CFBUserObj nameless;
    // Asking without a name, in contrast, is refused with an error code.
    EXPECT_EQ(manager.GetUser(service, u"SYSDBA", u"masterkey", nameless), HRESULT(0x80040552));
    // A wrong password must give both a failing result and a text in error.
    EXPECT_NE(manager.EnumUsers(service, u"SYSDBA", u"wrong", true, users, error), 0);
    EXPECT_FALSE(error.IsEmpty());
}
