// The multi-user maintenance state through the service manager on real database files: the start
// blocks byte for byte, and a database shut down and brought back.
#include "db/CDbDataBase.h"
#include "db/ConnectionStrings.h"
#include "dbtools/SupportDatabaseAdmin.h"
#include "platform/base/CStringT.h"
#include "support/CapturedAppLog.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <ibase.h>
#include <string>
#include <vector>

namespace {

constexpr const char16_t* kUser = u"SYSDBA";

std::vector<char> Bytes(std::initializer_list<int> values)
{
    std::vector<char> bytes;
    for (int value : values)
        bytes.push_back(char(value));
    return bytes;
}

int ShutdownState(const std::string& path)
{
    int state = -1;
    EXPECT_EQ(GetDatabaseShutdownState(kDbProtocolLocal, CString(), kDbDefaultPort, CString(path.c_str()), kUser,
                                       CString(), state),
              0);
    return state;
}

} // namespace

TEST(MaintenanceState, TheStartBlocksCarryTheModeTheForceTagAndTheTimeout)
{
    std::vector<char> block;
    ASSERT_TRUE(BuildShutdownMultiBlock(u"/d/\u00E9.fdb", 0x01020304, true, block));
    // properties, the path in UTF-8 after its length, multi-user shutdown, force with the timeout
    EXPECT_EQ(block, Bytes({8, 106, 9, 0, '/', 'd', '/', 0xC3, 0xA9, '.', 'f', 'd', 'b', 44, 1, 41, 4, 3, 2, 1}));
    ASSERT_TRUE(BuildShutdownMultiBlock(u"/x", 30, false, block));
    EXPECT_EQ(block, Bytes({8, 106, 2, 0, '/', 'x', 44, 1, 42, 30, 0, 0, 0}));
    ASSERT_TRUE(BuildOnlineBlock(u"/x", block));
    EXPECT_EQ(block, Bytes({8, 106, 2, 0, '/', 'x', 45, 0}));
    EXPECT_FALSE(BuildOnlineBlock(CString(std::u16string(2000, u'p').c_str()), block)) << "refused, not cut";
}

TEST(MaintenanceState, ADatabaseIsShutDownForMaintenanceAndBroughtBack)
{
    testsupport::TempDir dir;
    testsupport::CapturedAppLog log;
    const std::string path = dir.File("maintenance.fdb");
    CDbDataBase db;
    ASSERT_EQ(db.Create(kDbProtocolLocal, 0, CString(), CString(path.c_str()), kUser, CString(), CString(), u"UTF8"),
              0);
    ASSERT_EQ(db.Detach(), 0);

    ASSERT_EQ(ShutdownDatabaseMulti(kDbProtocolLocal, CString(), kDbDefaultPort, CString(path.c_str()), kUser,
                                    CString(), 0, true),
              0)
        << log.Text();
    EXPECT_EQ(ShutdownState(path), 1);
    ASSERT_EQ(BringDatabaseOnline(kDbProtocolLocal, CString(), kDbDefaultPort, CString(path.c_str()), kUser,
                                  CString()),
              0)
        << log.Text();
    EXPECT_EQ(ShutdownState(path), 0);

    // A file that is not there: the engine's code comes back.
    EXPECT_NE(ShutdownDatabaseMulti(kDbProtocolLocal, CString(), kDbDefaultPort, CString(dir.File("none.fdb").c_str()),
                                    kUser, CString(), 0, false),
              0);
}
