/*
 * Exercises the manager base class first with no connection, where its operations answer with a
 * not-implemented code or a fixed default, and then through a small derived manager attached to a
 * schema database. Two tests need no manager, as they check the free functions that turn rights
 * bits and notification options into decisions. The database tests build the schema database
 * first, attach the manager to it and then call the operation. The purge test joins both halves:
 * the rule computed from the initial options is handed to the purge, and the rows left are counted
 * through the schema database.
 */
#include "core/log/ResultCodesProgram.h"
#include "dbman/BareManager.h"
#include "dbman/CDbManagerBase.h"
#include "db/ConnectionStrings.h"
#include "support/db/DbTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class TestManager : public BareManager {
public:

    void AttachTo(const dbtest::SchemaSourceDatabase& database)
    {
        // ASSERT_EQ needs a function that returns void, so the engine's code is not handed back; a
        // failure ends this function, not the calling test.
        ASSERT_EQ(database.AttachAs(GetConnection()), 0) << dbtest::EngineError(GetConnection());
    }
};

} // namespace

TEST(CDbManagerBase, StartsDisconnectedWithTheInitialOptions)
{
    TestManager manager;
    EXPECT_EQ(manager.m_notifyOptions, 0x00000D1Eu);
    EXPECT_EQ(manager.m_connected, 0);
    EXPECT_TRUE(manager.m_ownerName.IsEmpty());
    EXPECT_TRUE(manager.GetDatabasePath().IsEmpty());
    EXPECT_TRUE(manager.GetUserName().IsEmpty());
    // Even with full arguments the base opens nothing: connecting, reconnecting, disconnecting and
    // checking all give the same code.
    EXPECT_EQ(manager.Connect(u"", u"f.fdb", u"DBA", u"pw", u"STANDARD", u"NONE", 1, nullptr, 0),
              QRVN_E_NOT_IMPLEMENTED);
    EXPECT_EQ(manager.Reconnect(TRUE, TRUE, CString(), CString()), QRVN_E_NOT_IMPLEMENTED);
    EXPECT_EQ(manager.Disconnect(TRUE), QRVN_E_NOT_IMPLEMENTED);
    EXPECT_EQ(manager.CheckIntegrity(nullptr), QRVN_E_NOT_IMPLEMENTED);
    EXPECT_TRUE(manager.IsAdministrator());
    EXPECT_FALSE(manager.IsReadOnly());
    EXPECT_EQ(manager.ProcessNotifications(0), 0);
    EXPECT_EQ(manager.FindUser(u"DBA"), nullptr);
    manager.SetConnected(1);
    EXPECT_EQ(manager.m_connected, 1);
    manager.SetDatabasePath(u"/data/q.fdb");
    EXPECT_EQ(manager.GetDatabasePath(), CString(u"/data/q.fdb"));
}

TEST(CDbManagerBase, RightsOfTheDerivedManagers)
{
    EXPECT_TRUE(IsAdministratorRights(0x200, u"DBA"));
    EXPECT_TRUE(IsAdministratorRights(0x221, u"ANNA"));
    EXPECT_TRUE(IsAdministratorRights(0, u"SYSDBA"));
    // The user name is compared with case: SYSDBA is an administrator without any rights bit,
    // sysdba is not.
    EXPECT_FALSE(IsAdministratorRights(0, u"sysdba"));
    // Leaves 0x11, which shows that the name DBA gives no administrator rights without bit 0x200.
    EXPECT_FALSE(IsAdministratorRights(0x211 & ~0x200u, u"DBA"));
    EXPECT_TRUE(IsReadOnlyRights(0x211));
    EXPECT_FALSE(IsReadOnlyRights(0x221));
}

TEST(CDbManagerBase, NotificationOptionsGiveThePurgeRule)
{
    // In these rows the days follow the low byte, held to 1..30: 0x1E gives 30, 0x07 gives 7, 0x00
    // gives 1 and 0xC8 (200) gives 30. Bit 0x200 goes with includePublic and 0x400 with
    // includeOthers; 0x4000 changes nothing.
    const struct {
        DWORD options;
        int days;
        bool includePublic;
        bool includeOthers;
    } cases[] = {
        {0x00000D1E, 30, false, true}, {0x00004D1E, 30, false, true}, {0x00000000, 1, false, false},
        {0x000006C8, 30, true, true},  {0x00000207, 7, true, false},
    };
    for (const auto& c : cases) {
        const NotificationPurgeRule rule = GetNotificationPurgeRule(c.options);
        EXPECT_EQ(rule.days, c.days) << std::hex << c.options;
        EXPECT_EQ(rule.includePublic, c.includePublic) << std::hex << c.options;
        EXPECT_EQ(rule.includeOthers, c.includeOthers) << std::hex << c.options;
    }
}

TEST(CDbManagerBase, ServerTimeAndStatisticsInTransactionsOfTheirOwn)
{
    dbtest::SchemaSourceDatabase database;
    TestManager manager;
    manager.AttachTo(database);
    COleDateTime serverTime;
    ASSERT_EQ(manager.GetServerTime(serverTime), 0);
    // A COleDateTime counts in days, so the difference times 24 * 60 is in minutes; the two clocks
    // may differ by less than one.
    EXPECT_LT(std::fabs(double(serverTime) - double(COleDateTime::GetCurrentTime())) * 24 * 60, 1.0);
    // Starts at -1 so that the 0 below must have been written by the call.
    int count = -1;
    ASSERT_EQ(manager.ReadDatabaseStatistics(count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(manager.GetUserName(), CString(u"SYSDBA"));
}

TEST(CDbManagerBase, AFailureIsTheOperationsCodeAndNothingEscapes)
{
    testsupport::CapturedAppLog log;
    TestManager manager; // never attached: the transaction cannot start
    // A recognisable value, to show that a failed call leaves the caller's time untouched.
    COleDateTime serverTime(2000, 1, 1, 0, 0, 0);
    const HRESULT hr = manager.GetServerTime(serverTime);
    EXPECT_NE(hr, 0);
    EXPECT_EQ(serverTime, COleDateTime(2000, 1, 1, 0, 0, 0));
    EXPECT_NE(log.Text().find("CDbManagerBase.cpp"), std::string::npos) << log.Text();
}

TEST(CDbManagerBase, PurgeRemovesOldNotificationsAsTheSwitchesSay)
{
    dbtest::SchemaSourceDatabase database;
    database.Exec({"INSERT INTO USERS (SZ_USER) VALUES ('ANNA')"});
    // Two notifications for each recipient: one changed 40 days ago, one 10 days ago.
    for (const char* user : {"SYSDBA", "$PUBLIC", "ANNA"}) {
        const std::string insert =
            std::string("EXECUTE PROCEDURE I_NOTIFICATION('") + user + "', 0, 1000, NULL, NULL, 0, 'L', NULL)";
        // Running the insert twice in a row gives each recipient one odd and one even NUM, which
        // the updates below use to tell old from newer.
        database.Exec({insert.c_str(), insert.c_str()});
    }
    // The trigger is off while DT_MODIFIED is set by hand, and on again before the first purge.
    database.Exec({"ALTER TRIGGER NOTIFICATIONS_BU INACTIVE",
                   "UPDATE NOTIFICATIONS SET DT_MODIFIED = DATEADD(-40 DAY TO CURRENT_TIMESTAMP) "
                   "WHERE MOD(NUM, 2) = 1",
                   "UPDATE NOTIFICATIONS SET DT_MODIFIED = DATEADD(-10 DAY TO CURRENT_TIMESTAMP) "
                   "WHERE MOD(NUM, 2) = 0",
                   "ALTER TRIGGER NOTIFICATIONS_BU ACTIVE"});
    TestManager manager;
    manager.AttachTo(database);
    // Each purge commits before returning, because left counts through the schema database and not
    // through the manager's transaction.
    const auto purge = [&](int days, bool includePublic, bool includeOthers) {
        CDbTransaction tr;
        EXPECT_EQ(tr.Start(manager.GetConnection().GetHandlePtr(), TransactionMode::WriteWait), 0);
        int remaining = -1;
        manager.PurgeNotifications(&tr, days, includePublic, includeOthers, remaining);
        EXPECT_EQ(tr.Commit(), 0);
        return remaining;
    };
    const auto left = [&](const char* user) {
        const std::string count = std::string("SELECT COUNT(*) FROM NOTIFICATIONS WHERE SZ_USER = '") + user + "'";
        return database.QueryInt(count.c_str());
    };
    // The defaults: 30 days, other users' too, public ones kept.
    const NotificationPurgeRule rule = GetNotificationPurgeRule(kNotifyOptionsInitial);
    // The number returned is the current user's remaining notifications, not the table's: four
    // rows are left here, one of them SYSDBA's.
    EXPECT_EQ(purge(rule.days, rule.includePublic, rule.includeOthers), 1);
    EXPECT_EQ(left("SYSDBA"), 1);
    EXPECT_EQ(left("ANNA"), 1);
    EXPECT_EQ(left("$PUBLIC"), 2);
    EXPECT_EQ(purge(30, true, false), 1);
    EXPECT_EQ(left("$PUBLIC"), 1);
    // A shorter span reaches the newer ones, the current user's first of all.
    EXPECT_EQ(purge(5, false, false), 0);
    EXPECT_EQ(left("SYSDBA"), 0);
    // ANNA's row is 10 days old and so past the 5-day span, but stays because includeOthers is
    // false.
    EXPECT_EQ(left("ANNA"), 1);
}
