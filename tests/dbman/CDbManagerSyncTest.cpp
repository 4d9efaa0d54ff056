// What the database manager reads of the synchronization, on databases made by the program's creation
// code.
#include "dbman/CDbManager.h"

#include "core/dates/FileTimes.h"
#include "core/dates/SupportTimeZone.h"
#include "dbman/SessionTestSupport.h"

#include <gtest/gtest.h>

using namespace sessiontest;

namespace {

bool SameTime(const FILETIME& a, const FILETIME& b)
{
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

// Minutes and seconds are fixed at zero, so this builds whole hours only, which is as fine as the
// stamps inserted below.
FILETIME Utc(int year, int month, int day, int hour)
{
    return DateTimeToFileTime(COleDateTime(year, month, day, hour, 0, 0));
}

} // namespace

TEST(DbManagerSync, TheLastSynchronizationResult)
{
    SessionEnvironment env;
    CDbManager manager;
    ASSERT_EQ(ConnectLocal(manager, env.NewDatabase()), 0);
    // The start values differ from the expected zeros, so the checks pass only if the call writes
    // all three outputs when S_RESULT has no row for the user yet.
    int result = -1;
    FILETIME device{1, 1}, computer{1, 1};
    EXPECT_EQ(manager.GetSyncResult(result, device, computer), 0);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(SameTime(device, FILETIME{0, 0}));
    EXPECT_TRUE(SameTime(computer, FILETIME{0, 0}));

    // Only DEVICETYPE differs in the key columns of the two rows. Expecting 7 and not 9 shows that
    // the row of type 0 is reported, even though the other was inserted later.
    Exec(manager.GetConnection(), {"INSERT INTO S_RESULT (SZ_USER, DEVICETYPE, RESULT, DT_SYNC_HH, DT_SYNC_PC) VALUES ('DBA', 0, "
                        "7, '2024-03-01 10:00:00', '2024-03-02 11:00:00')",
                        "INSERT INTO S_RESULT (SZ_USER, DEVICETYPE, RESULT) VALUES ('DBA', 1, 9)"});
    EXPECT_EQ(manager.GetSyncResult(result, device, computer), 0);
    EXPECT_EQ(result, 7);
    // The stored stamps are taken as UTC and come back as local time.
    EXPECT_TRUE(SameTime(device, UtcToLocalFileTime(Utc(2024, 3, 1, 10))));
    EXPECT_TRUE(SameTime(computer, UtcToLocalFileTime(Utc(2024, 3, 2, 11))));
}
