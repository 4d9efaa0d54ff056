// The schema as the engine holds it after the creation list and the bodies have run: what the system
// tables count, the keys and cascades of the tables, what the trigger and procedure bodies do, and what
// the roles allow.
#include "SchemaTestDatabase.h"

#include "CDbTransaction.h"

#include <gtest/gtest.h>

using schematest::SchemaTestDatabase;

namespace {

constexpr HRESULT kCheckViolation = 335544558;     // isc_check_constraint
constexpr HRESULT kUniqueViolation = 335544665;    // isc_unique_key_violation
constexpr HRESULT kForeignKeyViolation = 335544466; // isc_foreign_key
constexpr HRESULT kNoPrivilege = 335544352;        // isc_no_priv

std::string Str(long long value) { return std::to_string(value); }

// Inserts an item of a kind into a folder as the database owner; returns its UID.
long long AddItem(SchemaTestDatabase& db, int kind, long long folder, const char* name, int access = 0,
                  const char* owner = "DBA")
{
    EXPECT_EQ(db.Exec("INSERT INTO BASE (OBJ, FLAG_LOCKED, FLAG_ACCESS, SZ_USER_OWNER) VALUES (" + Str(kind) +
                      ", 0, " + Str(access) + ", '" + owner + "')"),
              0);
    const long long uid = db.QueryInt("SELECT MAX(UID) FROM BASE");
    std::string row;
    switch (kind) {
    case 3:
        row = "INSERT INTO EVENTS (UID, ALLDAY, DT_START, DT_END, SZ_NAME, SZ_TZS, BIN_TZS, BIN_TZE) VALUES (" +
              Str(uid) + ", 0, '2024-03-05 09:00', '2024-03-05 10:00', '" + name + "', 'UTC', 'z', 'z')";
        break;
    case 4:
        row = "INSERT INTO CONTACTS (UID, NAME_FILEAS) VALUES (" + Str(uid) + ", '" + name + "')";
        break;
    case 5:
        row = "INSERT INTO NOTES (UID, SZ_NAME) VALUES (" + Str(uid) + ", '" + name + "')";
        break;
    default:
        row = "INSERT INTO TASKS (UID, SZ_NAME, FLAG_RECUREXCEPTION) VALUES (" + Str(uid) + ", '" + name + "', 0)";
    }
    EXPECT_EQ(db.Exec(row), 0) << row;
    EXPECT_EQ(db.Exec("INSERT INTO FOLDERCONTENT (UIDFOLDER, UID) VALUES (" + Str(folder) + ", " + Str(uid) + ")"), 0);
    return uid;
}

long long FolderOfType(SchemaTestDatabase& db, int type, const char* owner = "DBA")
{
    return db.QueryInt("SELECT MIN(UID) FROM FOLDERS WHERE FTYPE = " + Str(type) + " AND SZ_USER_OWNER = '" + owner +
                       "'");
}

long long Count(SchemaTestDatabase& db, const std::string& tableAndCondition)
{
    return db.QueryInt("SELECT COUNT(*) FROM " + tableAndCondition);
}

} // namespace

TEST(SchemaDatabase, SystemTablesCountTheWholeSchema)
{
    SchemaTestDatabase db;
    const struct {
        const char* what;
        const char* query;
        long long count;
    } cases[] = {
        {"domains", "RDB$FIELDS WHERE RDB$SYSTEM_FLAG = 0 AND RDB$FIELD_NAME NOT STARTING WITH 'RDB$'", 20},
        {"tables", "RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0", 42},
        {"generators", "RDB$GENERATORS WHERE RDB$SYSTEM_FLAG = 0", 4},
        {"exceptions", "RDB$EXCEPTIONS WHERE RDB$SYSTEM_FLAG = 0", 6},
        {"indices", "RDB$INDICES I WHERE RDB$SYSTEM_FLAG = 0 AND NOT EXISTS (SELECT 1 FROM RDB$RELATION_CONSTRAINTS C "
                    "WHERE C.RDB$INDEX_NAME = I.RDB$INDEX_NAME)", 6},
        {"external functions", "RDB$FUNCTIONS WHERE RDB$SYSTEM_FLAG = 0", 12},
        {"procedures", "RDB$PROCEDURES WHERE RDB$SYSTEM_FLAG = 0", 174},
        {"triggers", "RDB$TRIGGERS WHERE RDB$SYSTEM_FLAG = 0", 74},
        {"roles", "RDB$ROLES WHERE RDB$SYSTEM_FLAG = 0", 2},
        {"input parameters", "RDB$PROCEDURE_PARAMETERS WHERE RDB$PARAMETER_TYPE = 0 AND RDB$SYSTEM_FLAG = 0", 1131},
        {"result columns", "RDB$PROCEDURE_PARAMETERS WHERE RDB$PARAMETER_TYPE = 1 AND RDB$SYSTEM_FLAG = 0", 1114},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Count(db, c.query), c.count) << c.what;

    // The engine numbers the exceptions in creation order; the program maps the numbers to its codes.
    EXPECT_EQ(Count(db, "RDB$EXCEPTIONS WHERE RDB$EXCEPTION_NUMBER = 4 AND RDB$EXCEPTION_NAME = 'LOCKED_ITEM'"), 1);
    EXPECT_EQ(Count(db, "RDB$EXCEPTIONS WHERE RDB$EXCEPTION_NUMBER = 6 AND RDB$EXCEPTION_NAME = 'DUPLICATE_NAME'"), 1);
    EXPECT_EQ(db.QueryInt("SELECT GEN_ID(UIDGEN, 0) + GEN_ID(VIDGEN, 0) + GEN_ID(LOGNUMGEN, 0) + "
                          "GEN_ID(NOTIFYNUMGEN, 0) FROM RDB$DATABASE"),
              0);
    // Each trigger is active, at position 0, on the table and event its name says.
    EXPECT_EQ(Count(db, "RDB$TRIGGERS WHERE RDB$SYSTEM_FLAG = 0 AND (RDB$TRIGGER_INACTIVE <> 0 OR "
                        "RDB$TRIGGER_SEQUENCE <> 0 OR TRIM(RDB$TRIGGER_NAME) <> TRIM(RDB$RELATION_NAME) || '_' || "
                        "DECODE(RDB$TRIGGER_TYPE, 1, 'BI', 2, 'AI', 3, 'BU', 4, 'AU', 5, 'BD', 6, 'AD', '?'))"),
              0);
    // Every body has arrived, except those that wait for the function library.
    EXPECT_EQ(Count(db, "RDB$PROCEDURES WHERE RDB$SYSTEM_FLAG = 0 AND RDB$PROCEDURE_SOURCE CONTAINING 'RETURNING_VALUES'"),
              Count(db, "RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME IN ('U_MODIFIED', 'U_MODIFIED2', 'C_PERMISSIONS', "
                        "'C_PERMISSIONS_O', 'C_PERMISSIONS_UID', 'V_PERMISSIONS')"));
    if (!SchemaTestDatabase::FunctionLibraryInstalled())
        EXPECT_EQ(db.SkippedBodies(), (std::vector<std::string>{"RGETLONG", "RGETTEXT", "RGETFILE", "V_INTEGRITY"}));
}

TEST(SchemaDatabase, ProcedureSignaturesFollowTheCatalogue)
{
    SchemaTestDatabase db;
    const struct {
        const char* procedure;
        long long inputs;
        long long outputs;
    } cases[] = {
        {"I_CONTACT", 85, 2},  {"E_CONTACTS_REPORT", 17, 89}, {"E_EVENTS_CALENDAR", 15, 38},
        {"V_INTEGRITY", 1, 7}, {"S_U_DATA", 21, 0},           {"G_TASK4EDIT", 2, 38},
        {"C_USER", 0, 0},
    };
    for (const auto& c : cases) {
        const std::string where = std::string("RDB$PROCEDURE_PARAMETERS WHERE RDB$PROCEDURE_NAME = '") + c.procedure + "'";
        EXPECT_EQ(Count(db, where + " AND RDB$PARAMETER_TYPE = 0"), c.inputs) << c.procedure;
        EXPECT_EQ(Count(db, where + " AND RDB$PARAMETER_TYPE = 1"), c.outputs) << c.procedure;
    }
    // FLAGS_MODIFIED carries 64 bits in the table and in the notification procedures.
    EXPECT_EQ(Count(db, "RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                        "WHERE RF.RDB$RELATION_NAME = 'NOTIFICATIONS' AND RF.RDB$FIELD_NAME = 'FLAGS_MODIFIED' "
                        "AND F.RDB$FIELD_TYPE = 16"),
              1);
}

TEST(SchemaDatabase, RaisedExceptionsReachTheProgramAsTheirCodes)
{
    SchemaTestDatabase db;
    ASSERT_EQ(db.Exec("CREATE PROCEDURE T_RAISE (N INTEGER) AS BEGIN IF (N = 4) THEN EXCEPTION LOCKED_ITEM; "
                      "EXCEPTION DUPLICATE_NAME; END"),
              0);
    EXPECT_EQ(db.Exec("EXECUTE PROCEDURE T_RAISE(4)"), static_cast<HRESULT>(0x80040604));
    EXPECT_EQ(db.Exec("EXECUTE PROCEDURE T_RAISE(6)"), static_cast<HRESULT>(0x80040606));

    // The schema's own permission check: an item another user holds open, a private item of another user.
    db.AddInitialData();
    const long long calendar = FolderOfType(db, 3);
    const long long item = AddItem(db, 3, calendar, "Open elsewhere");
    ASSERT_EQ(db.Exec("INSERT INTO LOCKS (UID, OBJ, SZ_USER_MODIFIED) VALUES (" + Str(item) + ", 3, 'OTHER')"), 0);
    EXPECT_EQ(db.Exec("EXECUTE PROCEDURE V_PERMISSIONS(" + Str(item) + ", 1)"), static_cast<HRESULT>(0x80040604));
    EXPECT_EQ(db.Exec("EXECUTE PROCEDURE V_PERMISSIONS(" + Str(item) + ", 0)"), 0);
    const long long hidden = AddItem(db, 5, FolderOfType(db, 5), "Someone's secret", 1, "SYSDBA");
    EXPECT_EQ(db.Exec("EXECUTE PROCEDURE V_PERMISSIONS(" + Str(hidden) + ", 0)"), static_cast<HRESULT>(0x80040605));
    EXPECT_EQ(db.Exec("EXECUTE PROCEDURE V_PERMISSIONS(999999, 0)"), static_cast<HRESULT>(0x80040602));
}

TEST(SchemaDatabase, UsersRefusesTheNameAdminInAnyCase)
{
    SchemaTestDatabase db;
    for (const char* name : {"ADMIN", "admin", "Admin", "aDmIn"})
        EXPECT_EQ(db.Exec(std::string("INSERT INTO USERS (SZ_USER) VALUES ('") + name + "')"), kCheckViolation) << name;
    EXPECT_EQ(db.Exec("INSERT INTO USERS (SZ_USER) VALUES ('ADMINS')"), 0);
    EXPECT_EQ(db.Exec("INSERT INTO USERS (SZ_USER) VALUES ('')"), static_cast<HRESULT>(0x80040601));
    EXPECT_EQ(Count(db, "USERS WHERE SZ_USER = 'ADMINS' AND F_VISIBLE = 1 AND DT_DATE IS NOT NULL"), 1);
}

TEST(SchemaDatabase, CategoryNamesAreUniquePerHiddenFlagAndOrdersPerKind)
{
    SchemaTestDatabase db;
    ASSERT_EQ(db.Exec("INSERT INTO USERS (SZ_USER) VALUES ('DBA')"), 0);
    const auto add = [&](const char* name, int hidden) {
        return db.Exec(std::string("INSERT INTO MCATEGORIES (SZ_CATEGORY, F_HIDDEN) VALUES ('") + name + "', " +
                       Str(hidden) + ")");
    };
    EXPECT_EQ(add("Work", 0), 0);
    EXPECT_EQ(add("Work", 1), 0);
    EXPECT_EQ(add("Work", 0), kUniqueViolation);
    EXPECT_EQ(add("Work", 1), kUniqueViolation);
    EXPECT_EQ(add("Home", 0), 0);
    // Each new category takes the next order number of every item kind; two equal numbers are refused.
    EXPECT_EQ(Count(db, "MCATEGORIES WHERE SZ_CATEGORY = 'Home' AND ORDN_CONTACT = 3 AND ORDN_EVENT = 3 AND "
                        "ORDN_NOTE = 3 AND ORDN_TASK = 3 AND SZ_USER = 'DBA' AND SZ_USER_OWNER = 'DBA'"),
              1);
    EXPECT_EQ(db.Exec("INSERT INTO MCATEGORIES (SZ_CATEGORY, ORDN_EVENT) VALUES ('Sport', 2)"), kUniqueViolation);
    EXPECT_EQ(db.Exec("INSERT INTO MCATEGORIES (SZ_CATEGORY, ORDN_TASK) VALUES ('Sport', 1)"), kUniqueViolation);
}

TEST(SchemaDatabase, GenerateDataMakesTheFolderModelOfEachUser)
{
    SchemaTestDatabase db;
    db.AddInitialData();
    EXPECT_EQ(Count(db, "USERS"), 3);
    EXPECT_EQ(Count(db, "FOLDEROOTS R JOIN FOLDERS F ON F.UID = R.UID WHERE R.SZ_USER_OWNER = 'DBA' AND F.FTYPE = 0"), 3);
    EXPECT_EQ(db.QueryInt("SELECT LIST(RTYPE) FROM (SELECT RTYPE FROM FOLDEROOTS ORDER BY NUM)") , 0)
        << "placeholder";
}
