// What the roles may do on a database made by the program's creation code: run the procedures, which
// check private items and folder rights, and read only the few tables the program reads itself; the
// item tables are refused to any SQL client signed on in a role.
#include "db/CDbTransaction.h"
#include "dbtools/DbRoutineGrants.h"
#include "support/db/DbTestSupport.h"
#include "support/db/ItemRows.h"

#include <gtest/gtest.h>

using namespace dbtest;

namespace {

constexpr HRESULT kRefusedAccess = 335544352; // isc_no_priv

// A read of the table by the connection's user, as any SQL client can send it.
std::string ReadTable(const char* table)
{
    return std::string("EXECUTE BLOCK AS DECLARE N INTEGER; BEGIN SELECT COUNT(*) FROM ") + table + " INTO :N; END";
}

// A created database with a reader RITA and a writer STAN, and a private event of DBA's.
class RoleRightsTest : public ::testing::Test {
protected:
    RoleRightsTest()
    {
        CopyCreatedDatabase(m_path);
        EXPECT_EQ(AttachLocal(m_owner, m_path, kDba), 0) << EngineError(m_owner);
        Exec(m_owner, {"INSERT INTO USERS (SZ_USER) VALUES ('RITA')", "INSERT INTO USERS (SZ_USER) VALUES ('STAN')",
                       "GRANT READER TO RITA", "GRANT STANDARD TO STAN"});
    }
    ~RoleRightsTest() override { m_owner.Detach(); }

    testsupport::TempDir m_dir;
    std::string m_path = m_dir.File("roles.fdb");
    CDbDataBase m_owner;
};

} // namespace

TEST_F(RoleRightsTest, TheRolesReadTheItemTablesOnlyThroughTheProcedures)
{
    const long long folder = QueryInt(m_owner, "SELECT MIN(UID) FROM FOLDERS WHERE FTYPE = 3 AND SZ_USER_OWNER = 'DBA'");
    const std::string insertEvent =
        "EXECUTE PROCEDURE I_EVENT(" + std::to_string(folder) +
        ", 'STAN', 'STAN', NULL, 0, 0, 'guid', 'Lunch', NULL, 0, '2024-03-05 12:00', '2024-03-05 13:00', x'00', "
        "x'00', NULL, NULL, 'UTC', NULL, 3, 0, 3, 0, NULL, 0, 0, NULL, 0, NULL, NULL, NULL)";
    const std::string enumerate = "SELECT COUNT(*) FROM E_EVENTS_CALENDAR_GROUP('" + std::to_string(folder) +
                                  ",', '%s', '2024-03-01', '2024-04-01', '2024-03-01', '2024-04-01', 0, 0, 0, 0, 0, 0, 0, 3, 0)";
    const auto enumerateAs = [&](const char* user) {
        std::string text = enumerate;
        return text.replace(text.find("%s"), 2, user);
    };
    const char* itemTables[] = {"EVENTS", "EVENTSX", "CONTACTS", "NOTES", "TASKS", "CATEGORIES", "REMINDERS",
                                "LINKEDITEMS", "FOLDERS", "FOLDERCONTENT", "CUSTOM_FIELD_VALUE", "ATTACHMENTCONTENT",
                                "ATTACHMENTS", "SETTINGS", "BASE", "S_DEVICE", "S_MCATEGORY"};
    // The synchronization session (role STANDARD) reads its state and binding rows itself.
    const char* syncTables[] = {"S_DATA", "S_INFO"};
    // Tables the program reads with a SELECT of its own.
    // (An item's row and the synchronization accounts are read through G_ITEM_MODIFIED and S_E_DEVICE.)
    const char* programTables[] = {"FOLDER_REMINDER_VALUES", "EVENT_REMINDER_VALUES"};

    const struct {
        const char16_t* user;
        const char16_t* role;
        const char* name;
    } users[] = {{u"STAN", u"STANDARD", "STAN"}, {u"RITA", u"READER", "RITA"}};
    for (const auto& u : users) {
        CDbDataBase db;
        ASSERT_EQ(AttachLocal(db, m_path, u.user, u.role), 0) << EngineError(db);
        if (std::string(u.name) == "STAN") {
            EXPECT_EQ(TryExec(db, insertEvent), 0) << EngineError(db);
        }
        for (const char* table : itemTables)
            EXPECT_EQ(TryExec(db, ReadTable(table)), kRefusedAccess) << u.name << " " << table;
        for (const char* table : programTables)
            EXPECT_EQ(TryExec(db, ReadTable(table)), 0) << u.name << " " << table;
        for (const char* table : syncTables)
            EXPECT_EQ(TryExec(db, ReadTable(table)), std::string(u.name) == "STAN" ? 0 : kRefusedAccess)
                << u.name << " " << table;
        // The procedures read the tables for the role: the calendar has the new event.
        EXPECT_EQ(QueryInt(db, enumerateAs(u.name)), 1) << u.name;
        db.Detach();
    }
}

TEST_F(RoleRightsTest, EveryBodyHasTheGrantsOfWhatItUses)
{
    CDbTransaction tr;
    ASSERT_EQ(tr.Start(m_owner.GetHandlePtr(), TransactionMode::ReadNoWait), 0);
    std::vector<std::string> missing;
    EXPECT_EQ(CodeOf([&] { missing = DbFindMissingRoutineGrants(&m_owner, &tr); }), 0);
    EXPECT_EQ(missing, std::vector<std::string>());
    // A body that reads the item tables has its grant of its own, not the role's.
    EXPECT_EQ(QueryInt(m_owner, "SELECT COUNT(*) FROM RDB$USER_PRIVILEGES WHERE RDB$USER = 'G_EVENT4EDIT' AND "
                                "RDB$USER_TYPE = 5 AND RDB$RELATION_NAME = 'EVENTS' AND RDB$PRIVILEGE = 'S'"),
              1);
    tr.Commit();
}

namespace {

// A stored deleted occurrence (or, with deleted 0, a changed one) of event uid for the named modifier
// (NULL: the caller).
std::string StoreOccurrence(int uid, int deleted, const std::string& modifier = "NULL")
{
    return "EXECUTE PROCEDURE I_EVENTX(" + std::to_string(uid) +
           ", '2024-03-12 12:00', '2024-03-12 12:00', '2024-03-12 13:00', NULL, NULL, " + std::to_string(deleted) +
           ", " + modifier + ", 0, '2024-03-12 12:00', '2024-03-12 13:00', x'00', x'00', NULL, NULL, 'UTC', NULL, "
           "NULL, 0, NULL, NULL, NULL, 0)";
}

std::string InsertEvent(long long folder, const std::string& owner, const std::string& guid = "guid")
{
    return "EXECUTE PROCEDURE I_EVENT(" + std::to_string(folder) + ", '" + owner + "', '" + owner +
           "', NULL, 0, 0, '" + guid + "', 'Lunch', NULL, 0, '2024-03-05 12:00', '2024-03-05 13:00', x'00', x'00', NULL, NULL, "
           "'UTC', NULL, 3, 0, 3, 0, NULL, 0, 0, NULL, 0, NULL, NULL, NULL)";
}

} // namespace

TEST_F(RoleRightsTest, TheEventWritersCheckEveryCallersRightsThemselves)
{
    const long long folder = QueryInt(m_owner, "SELECT MIN(UID) FROM FOLDERS WHERE FTYPE = 3 AND SZ_USER_OWNER = 'DBA'");
    const int readOnlyFolder = 900100;
    Exec(m_owner, {"INSERT INTO FOLDERS (UID, FTYPE, SZ_NAME, SZ_USER_OWNER, F_READONLY) VALUES (" +
                   std::to_string(readOnlyFolder) + ", 3, 'Published', 'DBA', 1)"});
    // DBA's events: a plain one, one in the read-only folder, a private one and one DBA holds locked.
    const int plain = 900001, published = 900002, secret = 900003, locked = 900004, missing = 999999;
    for (const auto& [uid, inFolder, access] : {std::tuple{plain, int(folder), 0}, std::tuple{published, readOnlyFolder, 0},
                                                std::tuple{secret, int(folder), 1}, std::tuple{locked, int(folder), 0}}) {
        dbtest::EventRow row;
        row.uid = uid;
        row.folder = inFolder;
        row.access = access;
        row.start = "2024-03-05 12:00:00";
        row.end = "2024-03-05 13:00:00";
        row.zone = {0};
        Exec(m_owner, dbtest::EventStatements(row));
    }
    Exec(m_owner, {"INSERT INTO LOCKS (UID, OBJ, SZ_USER_MODIFIED) VALUES (" + std::to_string(locked) + ", 3, 'DBA')"});

    CDbDataBase writer, reader;
    ASSERT_EQ(AttachLocal(writer, m_path, u"STAN", u"STANDARD"), 0) << EngineError(writer);
    ASSERT_EQ(AttachLocal(reader, m_path, u"RITA", u"READER"), 0) << EngineError(reader);
    const struct {
        CDbDataBase* db;
        const char* who;
        std::string statement;
        const char* refusal; // the exception's name in the engine's message; "" for a write that lands
        int occurrenceOf;    // the event whose stored occurrences the case counts (0: none)
    } cases[] = {
        {&writer, "STAN", StoreOccurrence(plain, 1, "'DBA'"), "INVALID_PERM", plain}, // as another user
        {&writer, "STAN", StoreOccurrence(published, 1), "INVALID_PERM", published},
        {&m_owner, "DBA", StoreOccurrence(published, 1), "INVALID_PERM", published},
        {&writer, "STAN", StoreOccurrence(secret, 1), "PRIVATE_ITEM", secret},
        {&writer, "STAN", StoreOccurrence(locked, 1), "LOCKED_ITEM", locked},
        {&writer, "STAN", StoreOccurrence(missing, 1), "INVALID_DAT", 0},
        {&reader, "RITA", StoreOccurrence(plain, 1), "I_EVENTX", plain}, // the reader's role may not run it
        {&m_owner, "DBA", StoreOccurrence(locked, 1), "", locked},        // his own lock
        {&writer, "STAN", StoreOccurrence(plain, 1, "'stan'"), "", plain}, // his own name in other letters
        {&writer, "STAN", InsertEvent(readOnlyFolder, "STAN"), "INVALID_PERM", 0},
        {&writer, "STAN", InsertEvent(folder, "DBA"), "INVALID_PERM", 0},
        {&writer, "STAN", InsertEvent(missing, "STAN"), "INVALID_DAT", 0},
        {&reader, "RITA", InsertEvent(folder, "RITA"), "I_EVENT", 0},
    };
    const long long eventsBefore = QueryInt(m_owner, "SELECT COUNT(*) FROM EVENTS");
    for (const auto& c : cases) {
        const HRESULT hr = TryExec(*c.db, c.statement);
        if (*c.refusal == 0) {
            EXPECT_EQ(hr, 0) << c.who << " " << c.statement << "\n" << EngineError(*c.db);
        } else {
            EXPECT_NE(hr, 0) << c.who << " " << c.statement;
            EXPECT_NE(EngineError(*c.db).find(c.refusal), std::string::npos) << c.statement << "\n" << EngineError(*c.db);
        }
        if (c.occurrenceOf != 0)
            EXPECT_EQ(QueryInt(m_owner, "SELECT COUNT(*) FROM EVENTSX WHERE UID = " + std::to_string(c.occurrenceOf)),
                      *c.refusal == 0 ? 1 : 0)
                << c.who << " " << c.statement;
    }
    EXPECT_EQ(QueryInt(m_owner, "SELECT COUNT(*) FROM EVENTS"), eventsBefore);

    // The stored occurrence is replaced, not stored twice: now changed instead of deleted, by STAN.
    EXPECT_EQ(TryExec(writer, StoreOccurrence(plain, 0)), 0) << EngineError(writer);
    EXPECT_EQ(QueryInt(m_owner, "SELECT COUNT(*) FROM EVENTSX WHERE UID = " + std::to_string(plain) +
                                    " AND FLAG_DELETED = 0 AND SZ_USER_MODIFIED = 'STAN'"),
              1);
    EXPECT_EQ(QueryInt(m_owner, "SELECT COUNT(*) FROM EVENTSX WHERE UID = " + std::to_string(plain)), 1);
    EXPECT_EQ(QueryInt(m_owner, "SELECT COUNT(*) FROM BASE WHERE SZ_USER_MODIFIED = 'STAN' AND UID = " +
                                    std::to_string(plain)),
              1);
    writer.Detach();
    reader.Detach();
}

// C_PERMISSIONS_F holds a copy of C_PERMISSIONS' rule, I_EVENT runs C_PERMISSIONS_F's check for a change itself
// and I_EVENTX raises C_PERMISSIONS_UID's reasons as V_PERMISSIONS does (each spares a new event or a stored
// occurrence a procedure call): each copy refuses what its original refuses, a reader whom an administrator gave
// the writers by mistake included. The table runs every branch of each rule: each level (0 reading, 1 changing, 2
// administration) for each kind of user (administrator, writer, reader), a missing and a read-only folder and a
// folder that is an item for each user, and every reason of an item's check (missing, private, locked by another,
// read-only folder, read-only user) for the users it tells apart, its owner and the holder of its lock.
TEST_F(RoleRightsTest, TheCopiedRightsRulesRefuseWhatTheirOriginalsRefuse)
{
    const std::string folder =
        std::to_string(QueryInt(m_owner, "SELECT MIN(UID) FROM FOLDERS WHERE FTYPE = 3 AND SZ_USER_OWNER = 'DBA'"));
    const int readOnlyFolder = 900100;
    Exec(m_owner, {"INSERT INTO FOLDERS (UID, FTYPE, SZ_NAME, SZ_USER_OWNER, F_READONLY) VALUES (" +
                   std::to_string(readOnlyFolder) + ", 3, 'Published', 'DBA', 1)"});
    const int plain = 900001, published = 900002, secret = 900003, locked = 900004, missing = 999999;
    for (const auto& [uid, inFolder, access] : {std::tuple{plain, std::stoi(folder), 0},
                                                std::tuple{published, readOnlyFolder, 0},
                                                std::tuple{secret, std::stoi(folder), 1},
                                                std::tuple{locked, std::stoi(folder), 0}}) {
        dbtest::EventRow row;
        row.uid = uid;
        row.folder = inFolder;
        row.access = access;
        row.start = "2024-03-05 12:00:00";
        row.end = "2024-03-05 13:00:00";
        row.zone = {0};
        Exec(m_owner, dbtest::EventStatements(row));
    }
    Exec(m_owner, {"INSERT INTO LOCKS (UID, OBJ, SZ_USER_MODIFIED) VALUES (" + std::to_string(locked) + ", 3, 'DBA')",
                   "GRANT EXECUTE ON PROCEDURE C_PERMISSIONS_F TO USER RITA",
                   "GRANT EXECUTE ON PROCEDURE V_PERMISSIONS TO USER RITA, USER STAN",
                   "GRANT EXECUTE ON PROCEDURE I_EVENT TO USER RITA", "GRANT EXECUTE ON PROCEDURE I_EVENTX TO USER RITA"});

    CDbDataBase writer, reader;
    ASSERT_EQ(AttachLocal(writer, m_path, u"STAN", u"STANDARD"), 0) << EngineError(writer);
    ASSERT_EQ(AttachLocal(reader, m_path, u"RITA", u"READER"), 0) << EngineError(reader);
    const auto rights = [](const std::string& level) { return "EXECUTE PROCEDURE C_PERMISSIONS(NULL, " + level + ")"; };
    const auto folderRights = [&](const std::string& inFolder, const std::string& level) {
        return "EXECUTE PROCEDURE C_PERMISSIONS_F(NULL, " + inFolder + ", " + level + ")";
    };
    const auto itemRights = [](int uid) { return "EXECUTE PROCEDURE V_PERMISSIONS(" + std::to_string(uid) + ", 1)"; };
    const struct {
        CDbDataBase* db;
        const char* who;
        std::string original; // the statement of the original rule
        std::string copy;     // the statement that runs its copy
        const char* refusal;  // the exception's name in the engine's message; "" for none
    } cases[] = {
        {&m_owner, "DBA", rights("2"), folderRights(folder, "2"), ""},
        {&writer, "STAN", rights("2"), folderRights(folder, "2"), "INVALID_PERM"},
        {&writer, "STAN", rights("1"), folderRights(folder, "1"), ""},
        {&reader, "RITA", rights("1"), folderRights(folder, "1"), "INVALID_PERM"},
        {&reader, "RITA", rights("0"), folderRights(folder, "0"), ""},
        {&reader, "RITA", rights("1"), InsertEvent(std::stoll(folder), "RITA"), "INVALID_PERM"},
        {&writer, "STAN", folderRights(folder, "1"), InsertEvent(std::stoll(folder), "STAN"), ""},
        {&writer, "STAN", folderRights(std::to_string(readOnlyFolder), "1"), InsertEvent(readOnlyFolder, "STAN"),
         "INVALID_PERM"},
        {&writer, "STAN", folderRights(std::to_string(plain), "1"), InsertEvent(plain, "STAN"), "INVALID_DAT"},
        {&writer, "STAN", folderRights(std::to_string(missing), "1"), InsertEvent(missing, "STAN"), "INVALID_DAT"},
        {&writer, "STAN", itemRights(plain), StoreOccurrence(plain, 1), ""},
        {&reader, "RITA", itemRights(plain), StoreOccurrence(plain, 1), "INVALID_PERM"},
        {&writer, "STAN", itemRights(published), StoreOccurrence(published, 1), "INVALID_PERM"},
        {&writer, "STAN", itemRights(locked), StoreOccurrence(locked, 1), "LOCKED_ITEM"},
        {&writer, "STAN", itemRights(secret), StoreOccurrence(secret, 1), "PRIVATE_ITEM"},
        {&writer, "STAN", itemRights(missing), StoreOccurrence(missing, 1), "INVALID_DAT"},
        // The rest of C_PERMISSIONS' levels for each user.
        {&m_owner, "DBA", rights("1"), folderRights(folder, "1"), ""},
        {&m_owner, "DBA", rights("0"), folderRights(folder, "0"), ""},
        {&writer, "STAN", rights("0"), folderRights(folder, "0"), ""},
        {&reader, "RITA", rights("2"), folderRights(folder, "2"), "INVALID_PERM"},
        // The folder rule before the user's: a read-only folder is read by all, changed by none, the administrator
        // included; a missing folder is missing at every level.
        {&writer, "STAN", rights("0"), folderRights(std::to_string(readOnlyFolder), "0"), ""},
        {&m_owner, "DBA", folderRights(std::to_string(readOnlyFolder), "1"), InsertEvent(readOnlyFolder, "DBA", "g2"),
         "INVALID_PERM"},
        {&m_owner, "DBA", folderRights(std::to_string(readOnlyFolder), "2"), InsertEvent(readOnlyFolder, "DBA", "g3"),
         "INVALID_PERM"},
        {&reader, "RITA", folderRights(std::to_string(readOnlyFolder), "1"), InsertEvent(readOnlyFolder, "RITA", "g4"),
         "INVALID_PERM"},
        {&reader, "RITA", folderRights(std::to_string(missing), "0"), InsertEvent(missing, "RITA", "g5"), "INVALID_DAT"},
        {&reader, "RITA", folderRights(std::to_string(plain), "1"), InsertEvent(plain, "RITA", "g6"), "INVALID_DAT"},
        {&m_owner, "DBA", folderRights(std::to_string(missing), "2"), InsertEvent(missing, "DBA", "g7"), "INVALID_DAT"},
        {&m_owner, "DBA", folderRights(folder, "1"), InsertEvent(std::stoll(folder), "DBA", "g8"), ""},
        // Every reason of an item's check, for its owner and lock holder, a writer and a reader.
        {&m_owner, "DBA", itemRights(secret), StoreOccurrence(secret, 1), ""},
        {&m_owner, "DBA", itemRights(locked), StoreOccurrence(locked, 1), ""},
        {&m_owner, "DBA", itemRights(published), StoreOccurrence(published, 1), "INVALID_PERM"},
        {&m_owner, "DBA", itemRights(missing), StoreOccurrence(missing, 1), "INVALID_DAT"},
        {&reader, "RITA", itemRights(secret), StoreOccurrence(secret, 1), "PRIVATE_ITEM"},
        {&reader, "RITA", itemRights(locked), StoreOccurrence(locked, 1), "LOCKED_ITEM"},
        {&reader, "RITA", itemRights(published), StoreOccurrence(published, 1), "INVALID_PERM"},
        {&reader, "RITA", itemRights(missing), StoreOccurrence(missing, 1), "INVALID_DAT"},
    };
    const long long eventsBefore = QueryInt(m_owner, "SELECT COUNT(*) FROM EVENTS");
    for (const auto& c : cases) {
        for (const std::string* statement : {&c.original, &c.copy}) {
            const HRESULT hr = TryExec(*c.db, *statement);
            if (*c.refusal == 0) {
                EXPECT_EQ(hr, 0) << c.who << " " << *statement << "\n" << EngineError(*c.db);
            } else {
                EXPECT_NE(hr, 0) << c.who << " " << *statement;
                EXPECT_NE(EngineError(*c.db).find(c.refusal), std::string::npos)
                    << c.who << " " << *statement << "\n" << EngineError(*c.db);
            }
        }
    }
    // STAN's one event and DBA's in the calendar, none elsewhere.
    EXPECT_EQ(QueryInt(m_owner, "SELECT COUNT(*) FROM EVENTS"), eventsBefore + 2);
    EXPECT_EQ(QueryInt(m_owner, "SELECT COUNT(*) FROM BASE WHERE OBJ = 3 AND SZ_USER_OWNER <> 'DBA'"), 1);
    EXPECT_EQ(QueryInt(m_owner, "SELECT COUNT(*) FROM EVENTSX WHERE UID NOT IN (" + std::to_string(plain) + ", " +
                                    std::to_string(secret) + ", " + std::to_string(locked) + ")"),
              0);
    // DBA's occurrences of his private and his locked event.
    EXPECT_EQ(QueryInt(m_owner, "SELECT COUNT(*) FROM EVENTSX WHERE UID IN (" + std::to_string(secret) + ", " +
                                    std::to_string(locked) + ")"),
              2);
    // STAN's occurrence (a new one: the occurrence's insert trigger) stamped its event as his change.
    EXPECT_EQ(QueryInt(m_owner, "SELECT COUNT(*) FROM BASE WHERE SZ_USER_MODIFIED = 'STAN' AND UID = " +
                                    std::to_string(plain)),
              1);
    writer.Detach();
    reader.Detach();
}
