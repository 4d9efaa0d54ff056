// The synchronization procedures the library relies on, run by DBA's session (role STANDARD) on a real
// database: the local change detection, the binding rows and their exceptions, the folder state, the
// contact groups' categories and the run results.
#include "support/db/ItemRows.h"
#include "procs/ReaderTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {



// Also the answer when the account exists but has another device type than the call names, as the
// folder state test shows with type 2.
constexpr HRESULT kNotTheUsersFolder = HRESULT(0x80040602);
// A user who is not an administrator naming another user.
constexpr HRESULT kActsOnlyAsHimself = HRESULT(0x80040603);
constexpr int kDevice = 8001;
// A binding written with this same time counts as in step with its item; one with an earlier time
// makes the item a changed one.
constexpr const char* kItemModified = "2026-01-02 10:00:00"; // DT_MODIFIED of the rows ItemStatements makes

std::string Num(long long value) { return std::to_string(value); }

// An item of any kind as far as the synchronization procedures look at it: its BASE and FOLDERCONTENT rows.
std::vector<std::string> ItemStatements(int uid, int kind, int folder, const std::string& owner = "DBA",
                                        int access = 0)
{
    // The GUID is "guid-" plus the uid, the same text UData puts into the binding, so item 3001
    // and its binding agree on guid-3001. Owner and access together decide who sees the item:
    // access 1 with owner EVA hides it from DBA.
    return {"INSERT INTO BASE (UID, OBJ, FLAG_LOCKED, FLAG_ACCESS, DT_CREATED, DT_MODIFIED, SZ_USER_OWNER, "
            "SZ_USER_CREATED, SZ_USER_MODIFIED, GUID) VALUES (" +
                Num(uid) + ", " + Num(kind) + ", 0, " + Num(access) + ", '2026-01-01 10:00:00', '" +
                kItemModified + "', '" + owner + "', '" + owner + "', '" + owner + "', 'guid-" + Num(uid) + "')",
            "INSERT INTO FOLDERCONTENT (UIDFOLDER, UID) VALUES (" + Num(folder) + ", " + Num(uid) + ")"};
}

// The binding of remote record uidr to item uid (0: remove it), written the way the library writes it.
std::string UData(int uids, int uidr, int uid, const std::string& modified1, int flags = 0)
{
    // An empty time becomes an unquoted NULL; the removals pass it together with uid 0.
    const std::string time = modified1.empty() ? "NULL" : "'" + modified1 + "'";
    // The fixed numbers differ from each other so that a mixed-up column shows when they are read
    // back: 7 returns as STAMP2, 11 to 14 as CRIT, CREC, CREM and CNOT, 2 as SEQNUM and 5 as
    // COLOR_ID.
    return "EXECUTE PROCEDURE S_U_DATA(" + Num(uidr) + ", 'remote-" + Num(uidr) + "', 'guid-" + Num(uid) +
           "', 'etag', 7, " + time + ", '2026-01-03 08:00:00', " + Num(uids) + ", NULL, " + Num(uid) +
           ", 11, 12, 13, 14, NULL, 0, 0, 2, 5, " + Num(flags) + ", 'source')";
}

std::string DataX(int uids, int uidr, int uid, const std::string& instance)
{
    // The instance time tells the exceptions of one binding apart, so three different times make
    // three rows. 21 and 22 come back as CRIT and CNOT.
    return "EXECUTE PROCEDURE S_I_DATAX(" + Num(uids) + ", " + Num(uidr) + ", " + Num(uid) + ", '" + instance +
           "', '2026-01-02 10:00:00', '2026-01-03 08:00:00', 21, 22, 0, 0, 1, 0)";
}

// Gives each test its own database with one account of DBA in it. A test pairs folders with Pair,
// adds items with Items and then calls the procedures through Run, Rows and Int, which use the
// connection of Db(); the Exec and Query calls on m_database itself prepare the tables or look
// into them afterwards.
class SyncProcedures : public ::testing::Test {
protected:
    SyncProcedures() : m_database({"EVA"})
    {
        // The device type 1 matters: S_U_INFO accepts this account when called with type 1 and
        // refuses it with type 2.
        m_database.Exec("INSERT INTO S_DEVICE (UID, SZ_USER, DEVICETYPE, SZ_NAME, SZ_ID, DEVICEID, BDATA, DT_CREATED) "
                        "VALUES (" + Num(kDevice) + ", 'DBA', 1, 'Google Account', 'anna@example.org', 'anna', 'x', "
                        "CURRENT_TIMESTAMP)");
    }

    // A remote folder of the account paired with the local folder.
    int Pair(int uids, int folder, int kind)
    {
        // The S_FOLDER row is what makes a local folder a synchronized one; uids is the key the
        // bindings, the exceptions and the folder state hang on. It is handed back so that a test
        // can pair and name it in one line.
        m_database.Exec("INSERT INTO S_FOLDER (UIDD, UIDS, UIDFOLDER, OBJ, SZ_ID) VALUES (" + Num(kDevice) + ", " +
                        Num(uids) + ", " + Num(folder) + ", " + Num(kind) + ", 'remote-folder-" + Num(uids) + "')");
        return uids;
    }
    void Items(const std::vector<std::string>& statements)
    {
        for (const auto& statement : statements)
            m_database.Exec(statement);
    }
    // Hands the failure back as a code, so a test can compare a refusal with the exact HRESULT it
    // expects.
    HRESULT Run(const std::string& sql) { return dbtest::TryExec(*m_database.Db(), sql); }
    std::vector<std::vector<std::string>> Rows(const std::string& sql, int columns)
    {
        return dbtest::QueryRows(*m_database.Db(), sql, columns);
    }
    long long Int(const std::string& sql) { return dbtest::QueryInt(*m_database.Db(), sql); }

    readertest::UserDatabase m_database;
};

// Ties an item kind to the procedure that lists its changes and the one that only tells whether
// there are any.
struct KindCase {
    int kind;
    const char* enumeration;
    const char* changed;
};

// The same number serves as the kind of the item and as the type of the folder it lies in, so
// FolderOfType takes it as it is.
const KindCase kKinds[] = {
    {3, "S_E_EVENTS", "S_G_EVENTS_CHANGED"},
    {4, "S_E_CONTACTS", "S_G_CONTACTS_CHANGED"},
    {6, "S_E_TASKS", "S_G_TASKS_CHANGED"},
};

using SourceRow = std::tuple<std::string, std::string, std::string>; // UID, UIDR, F_SOURCE_PC

} // namespace

TEST_F(SyncProcedures, TheEnumerationsReportNewChangedRemovedAndUnchangedItems)
{
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(c.enumeration);
        const int folder = m_database.FolderOfType(c.kind);
        const int uids = Pair(9000 + c.kind, folder, c.kind);
        const int base = c.kind * 1000;
        // The kinds share one database, so each has its own range of uids: events use 3001 to
        // 3009, contacts 4001 to 4009 and tasks 6001 to 6009.
        for (int n = 1; n <= 5; ++n)
            Items(ItemStatements(base + n, c.kind, folder));
        Items(ItemStatements(base + 9, c.kind, folder, "EVA", 1)); // another user's private item: not DBA's to see
        // Item 1 stays without a binding and is new; item 2 is bound with a time before its
        // DT_MODIFIED and is changed; items 3 to 5 start in step. The remote ids repeat for each
        // kind, and uids keeps them apart.
        ASSERT_EQ(Run(UData(uids, 502, base + 2, "2026-01-01 09:00:00")), 0) << dbtest::EngineError(*m_database.Db());
        ASSERT_EQ(Run(UData(uids, 503, base + 3, kItemModified)), 0);
        ASSERT_EQ(Run(UData(uids, 504, base + 4, kItemModified)), 0);
        ASSERT_EQ(Run(UData(uids, 505, base + 5, kItemModified)), 0);
        m_database.Exec("DELETE FROM BASE WHERE UID = " + Num(base + 4));
        // Item 4 has lost its row while item 5 keeps it with a deleting user; the enumeration must
        // report both as removed.
        m_database.Exec("UPDATE BASE SET SZ_USER_DELETED = 'DBA' WHERE UID = " + Num(base + 5));

        // Collected in a set because the order of the rows is of no concern here.
        auto sources = [&](int flags) {
            std::set<SourceRow> rows;
            for (const auto& row : Rows(std::string("SELECT UID, UIDR, F_SOURCE_PC FROM ") + c.enumeration + "('DBA', " +
                                            Num(uids) + ", " + Num(folder) + ", " + Num(flags) + ")",
                                        3))
                rows.insert({row[0], row[1], row[2]});
            return rows;
        };
        // F_SOURCE_PC is 1 for new, 2 for changed and 3 for removed. A removed item comes with UID
        // 0, so only UIDR still tells which binding it was.
        const std::set<SourceRow> changes = {
            {Num(base + 1), "0", "1"}, {Num(base + 2), "502", "2"}, {"0", "504", "3"}, {"0", "505", "3"}};
        EXPECT_EQ(sources(0), changes);
        EXPECT_EQ(sources(2), changes);
        std::set<SourceRow> all = changes;
        all.insert({Num(base + 3), "503", "4"});
        // Flag 1 adds the items in step, with F_SOURCE_PC 4; flags 0 and 2 leave them out.
        EXPECT_EQ(sources(1), all);

        // The procedure hands its answer back as an output value and not as a row; the block puts
        // it into R and SUSPEND makes a row of it, which Int can read.
        const std::string changed = std::string("EXECUTE BLOCK RETURNS (R INTEGER) AS BEGIN EXECUTE PROCEDURE ") +
                                    c.changed + "('DBA', " + Num(uids) + ", " + Num(folder) +
                                    ") RETURNING_VALUES :R; SUSPEND; END";
        EXPECT_EQ(Int(changed), 1);
        // Each change taken back in turn: the answer stays 1 until the last one is gone.
        const std::vector<std::string> settle = {UData(uids, 501, base + 1, kItemModified),
                                                 UData(uids, 502, base + 2, kItemModified), UData(uids, 504, 0, ""),
                                                 UData(uids, 505, 0, "")};
        for (size_t n = 0; n < settle.size(); ++n) {
            ASSERT_EQ(Run(settle[n]), 0);
            EXPECT_EQ(Int(changed), n + 1 < settle.size() ? 1 : 0) << n;
        }
        EXPECT_TRUE(sources(0).empty());
        // Items 1, 2 and 3 are left, all in step.
        EXPECT_EQ(sources(1).size(), 3u);
        // The item moves past the time in its binding, which alone turns it from 4 back to 2.
        m_database.Exec("UPDATE BASE SET DT_MODIFIED = '2026-02-01 00:00:00' WHERE UID = " + Num(base + 3));
        EXPECT_EQ(Int(changed), 1);
        EXPECT_EQ(sources(0), (std::set<SourceRow>{{Num(base + 3), "503", "2"}}));
    }
}

TEST_F(SyncProcedures, TheEventEnumerationCarriesTheBindingAndTheItemsCurrentTime)
{
    const int folder = m_database.FolderOfType(3);
    const int uids = Pair(9003, folder, 3);
    Items(ItemStatements(3001, 3, folder));
    // The time lies before the item's, for two reasons: with flags 0 an item in step would give no
    // row, and DT_MODIFIED1 can then be seen to be the item's 2 January and not the binding's 1
    // January.
    ASSERT_EQ(Run(UData(uids, 601, 3001, "2026-01-01 09:00:00", 1)), 0);
    // The times are compared inside the database, so the test does not depend on how a timestamp
    // is turned into text.
    const auto rows = Rows("SELECT UID, UIDR, GUIDR, GUID, ETAG, STAMP2, IIF(DT_MODIFIED1 = '2026-01-02 10:00:00', 1, 0), "
                           "IIF(DT_MODIFIED2 = '2026-01-03 08:00:00', 1, 0), CRIT, CREC, CREM, "
                           "CNOT, F_EXTRA, SEQNUM, COLOR_ID, F_SOURCE_PC, F_SOURCE_HH, F_ACTION_PC, F_ACTION_HH "
                           "FROM S_E_EVENTS('DBA', " + Num(uids) + ", " + Num(folder) + ", 0)",
                           19);
    ASSERT_EQ(rows.size(), 1u);
    const std::vector<std::string> expected = {"3001", "601", "remote-601", "guid-3001", "etag", "7",
                                               "1", "1", "11", "12", "13",
                                               "14", "268435456", "2", "5", "2", "0", "0", "13"};
    EXPECT_EQ(rows[0], expected);
}

TEST_F(SyncProcedures, ABindingWrittenAgainOrRemovedTakesItsExceptionsAlong)
{
    const int folder = m_database.FolderOfType(3);
    const int uids = Pair(9003, folder, 3);
    Items(ItemStatements(3001, 3, folder));
    const std::string exceptions = "SELECT COUNT(*) FROM S_E_DATAX(" + Num(uids) + ", 701, 3001)";
    ASSERT_EQ(Run(UData(uids, 701, 3001, kItemModified)), 0);
    for (const char* instance : {"2026-03-01 09:00:00", "2026-03-08 09:00:00", "2026-03-15 09:00:00"})
        ASSERT_EQ(Run(DataX(uids, 701, 3001, instance)), 0);
    EXPECT_EQ(Int(exceptions), 3);
    // Row 1 is the second instance, 8 March, so this also checks that the rows come in the order
    // of their instances.
    EXPECT_EQ(Rows("SELECT IIF(DT_INSTANCE = '2026-03-08 09:00:00', 1, 0), CRIT, CNOT, SEQNUM FROM S_E_DATAX(" + Num(uids) + ", 701, 3001)", 4)[1],
              (std::vector<std::string>{"1", "21", "22", "1"}));

    // Even with unchanged values the exceptions go, so a caller has to write the binding first and
    // its exceptions after it.
    ASSERT_EQ(Run(UData(uids, 701, 3001, kItemModified)), 0); // written again: the exceptions follow anew
    EXPECT_EQ(Int(exceptions), 0);
    ASSERT_EQ(Run(DataX(uids, 701, 3001, "2026-03-01 09:00:00")), 0);
    EXPECT_EQ(Int(exceptions), 1);

    ASSERT_EQ(Run(UData(uids, 701, 0, "")), 0);
    // The tables are counted directly, since S_E_DATAX asks for one binding and could not show
    // rows left under other keys.
    EXPECT_EQ(m_database.QueryInt("SELECT COUNT(*) FROM S_DATA"), 0);
    EXPECT_EQ(m_database.QueryInt("SELECT COUNT(*) FROM S_DATAX"), 0);
}

TEST_F(SyncProcedures, EmptyingAFolderLeavesTheOtherFoldersState)
{
    const int events = Pair(9003, m_database.FolderOfType(3), 3);
    const int tasks = Pair(9006, m_database.FolderOfType(6), 6);
    Items(ItemStatements(3001, 3, m_database.FolderOfType(3)));
    Items(ItemStatements(6001, 6, m_database.FolderOfType(6)));
    ASSERT_EQ(Run(UData(events, 801, 3001, kItemModified)), 0);
    ASSERT_EQ(Run(UData(tasks, 802, 6001, kItemModified)), 0);
    for (int uids : {events, tasks})
        ASSERT_EQ(Run("EXECUTE PROCEDURE S_U_INFO('DBA', 1, " + Num(uids) +
                      ", 0, 1, 0, 'etag', 'token', '2026-01-03 08:00:00', '2026-01-03 07:00:00')"),
                  0);

    ASSERT_EQ(Run("EXECUTE PROCEDURE S_D_DATA(" + Num(events) + ")"), 0);
    // LIST joins the values with commas, so a text equal to one uids proves that a single row is
    // left and that it belongs to the tasks.
    EXPECT_EQ(m_database.QueryText("SELECT LIST(UIDS) FROM S_DATA"), Num(tasks));
    EXPECT_EQ(m_database.QueryText("SELECT LIST(UIDS) FROM S_INFO"), Num(tasks));
}

TEST_F(SyncProcedures, TheFolderStateIsWrittenOnlyForTheUsersAccountWithTheLocalMark)
{
    const int uids = Pair(9003, m_database.FolderOfType(3), 3);
    const std::string store = "EXECUTE PROCEDURE S_U_INFO('DBA', 1, " + Num(uids) +
                              ", 2, 1, 1, 'etag', 'token', '2026-01-03 08:00:00', '2026-01-03 07:00:00')";
    ASSERT_EQ(Run(store), 0);
    EXPECT_EQ(m_database.QueryRows("SELECT F_DIRECTION, F_MODE, S_ALL, ETAG, TOKEN, IIF(DT_SYNC_HH = '2026-01-03 08:00:00', 1, 0), "
                                   "IIF(DT_SYNC_PC > '2026-01-01', 1, 0) FROM S_INFO",
                                   7)[0],
              (std::vector<std::string>{"2", "1", "1", "etag", "token", "1", "1"}));
    // Turned into milliseconds to compare two runs as plain numbers. Both may fall into the same
    // millisecond, hence "not less" and not "greater" below.
    const long long mark =
        m_database.QueryInt("SELECT DATEDIFF(MILLISECOND, TIMESTAMP '2026-01-01 00:00:00', DT_SYNC_PC) FROM S_INFO");
    ASSERT_EQ(Run(store), 0); // a later run moves the mark on
    EXPECT_GE(m_database.QueryInt("SELECT DATEDIFF(MILLISECOND, TIMESTAMP '2026-01-01 00:00:00', DT_SYNC_PC) FROM S_INFO"),
              mark);

    // The first case names a user other than the session's DBA; the second names DBA but a device
    // type the account does not have. Each has its own code.
    const struct {
        const char* user;
        int deviceType;
        HRESULT code;
    } refused[] = {{"EVA", 1, kActsOnlyAsHimself}, {"DBA", 2, kNotTheUsersFolder}};
    for (const auto& r : refused) {
        EXPECT_EQ(Run(std::string("EXECUTE PROCEDURE S_U_INFO('") + r.user + "', " + Num(r.deviceType) + ", " +
                      Num(uids) + ", 0, 0, 0, 'other', 'other', NULL, NULL)"),
                  r.code)
            << r.user;
    }
    // The refused calls carried the etag "other", so the old value shows that they wrote nothing.
    EXPECT_EQ(m_database.QueryText("SELECT ETAG FROM S_INFO"), "etag");
}

TEST_F(SyncProcedures, AFolderNotSynchronizedGivesNoFolderRow)
{
    const int calendar = m_database.FolderOfType(3);
    const int contacts = m_database.FolderOfType(4);
    const int uids = Pair(9003, calendar, 3);
    const std::string select = "SELECT UIDS, OBJ, F_READONLY, SZ_ID, SZ_NAME FROM S_G_FOLDER(" + Num(kDevice) + ", ";
    const auto rows = Rows(select + Num(calendar) + ")", 5);
    ASSERT_EQ(rows.size(), 1u);
    // SZ_ID comes from the pairing and SZ_NAME from the local folder.
    EXPECT_EQ(rows[0], (std::vector<std::string>{Num(uids), "3", "0", "remote-folder-9003",
                                                 m_database.QueryText("SELECT SZ_NAME FROM FOLDERS WHERE UID = " +
                                                                      Num(calendar))}));
    // The contacts folder exists but was not paired: the answer is an empty result and neither an
    // error nor a row of NULLs. An unknown device, below, gives the same.
    EXPECT_TRUE(Rows(select + Num(contacts) + ")", 5).empty());
    EXPECT_TRUE(Rows("SELECT UIDS FROM S_G_FOLDER(" + Num(kDevice + 1) + ", " + Num(calendar) + ")", 1).empty());
}

TEST_F(SyncProcedures, AGroupsMasterCategoryComesAndGoesWithItsLinks)
{
    Pair(9004, m_database.FolderOfType(4), 4);
    ASSERT_EQ(Run("EXECUTE PROCEDURE S_I_MCATEGORY('DBA', " + Num(kDevice) + ", 0, 'group-1', 'Friends', 'e1')"), 0)
        << dbtest::EngineError(*m_database.Db());
    // One call makes two rows: the group in S_MCATEGORY and a master category, joined by
    // UID_CATEGORY. Their ids are read back here because the later steps need both.
    const auto made = m_database.QueryRows("SELECT M.UIDS, M.UID_CATEGORY, C.SZ_CATEGORY FROM S_MCATEGORY M "
                                           "JOIN MCATEGORIES C ON C.UID = M.UID_CATEGORY",
                                           3);
    ASSERT_EQ(made.size(), 1u);
    const std::string group = made[0][0];
    const std::string category = made[0][1];
    EXPECT_EQ(made[0][2], "Friends");
    EXPECT_EQ(m_database.QueryInt("SELECT F_HIDDEN FROM MCATEGORIES WHERE UID = " + category), 1);
    Items(ItemStatements(4001, 4, m_database.FolderOfType(4)));
    // Links the contact to the category, so that the removal below has a link to clear.
    m_database.Exec("INSERT INTO CATEGORIES (UID, UID_CATEGORY) VALUES (4001, " + category + ")");

    // Only the group is named, yet the new name must reach the master category too.
    ASSERT_EQ(Run("EXECUTE PROCEDURE S_U_MCATEGORY('DBA', " + group + ", 'Family', 'e2')"), 0);
    EXPECT_EQ(m_database.QueryRows("SELECT M.SZ_NAME, M.SZ_ETAG, C.SZ_CATEGORY FROM S_MCATEGORY M "
                                   "JOIN MCATEGORIES C ON C.UID = M.UID_CATEGORY",
                                   3)[0],
              (std::vector<std::string>{"Family", "e2", "Family"}));

    ASSERT_EQ(Run("EXECUTE PROCEDURE S_D_MCATEGORY(" + group + ")"), 0);
    EXPECT_EQ(m_database.QueryInt("SELECT COUNT(*) FROM S_MCATEGORY"), 0);
    EXPECT_EQ(m_database.QueryInt("SELECT COUNT(*) FROM MCATEGORIES WHERE UID = " + category), 0);
    EXPECT_EQ(m_database.QueryInt("SELECT COUNT(*) FROM CATEGORIES WHERE UID = 4001"), 0);
    // The removal takes the group, its category and the links, but the contact itself stays.
    EXPECT_EQ(m_database.QueryInt("SELECT COUNT(*) FROM BASE WHERE UID = 4001"), 1);
}

TEST_F(SyncProcedures, ARunResultIsStoredPerUserAndDeviceType)
{
    // The number is the HRESULT 0x80040700 as a signed 32-bit integer.
    ASSERT_EQ(Run("EXECUTE PROCEDURE S_U_RESULT('DBA', 1, -2147219712, '2026-01-03 08:00:00', NULL, 0)"), 0);
    ASSERT_EQ(Run("EXECUTE PROCEDURE S_U_RESULT('DBA', 2, 0, '2026-01-04 08:00:00', 'DBA', 1048577)"), 0);
    // Same user and device type as the first call, so it replaces that row: three calls leave two
    // rows, and type 1 ends with result 0 and the time of 5 January.
    ASSERT_EQ(Run("EXECUTE PROCEDURE S_U_RESULT('DBA', 1, 0, '2026-01-05 08:00:00', NULL, 0)"), 0);
    // The calls pass one time only, which lands in DT_SYNC_HH; a filled DT_SYNC_PC therefore comes
    // from the database's side.
    const auto rows = m_database.QueryRows("SELECT RESULT, IIF(DT_SYNC_HH = '2026-01-05 08:00:00', 1, 0), IIF(DT_SYNC_PC IS NULL, 0, 1) "
                                           "FROM S_RESULT WHERE DEVICETYPE = 1",
                                           3);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"0", "1", "1"}));
    EXPECT_EQ(m_database.QueryInt("SELECT COUNT(*) FROM S_RESULT"), 2);
}
