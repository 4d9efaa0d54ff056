// The schema as the engine holds it after the creation list and the bodies have run: what the system
// tables count, the keys and cascades of the tables, what the trigger and procedure bodies do, and what
// the roles allow.
#include "dbtools/CSchemaSource.h"
#include "support/db/DbTestSupport.h"

#include <gtest/gtest.h>

using namespace dbtest;

namespace {

// The schema as creation makes it before its initial rows: owned by DBA, no user registered yet.
class DbaSchemaDatabase : public SchemaSourceDatabase {
public:
    // Tests that need users, folders or groups call AddInitialData() on top of this; the tests on
    // USERS names and on categories do without it and insert the few rows they need.
    DbaSchemaDatabase() : SchemaSourceDatabase(kDba, {}) {}
};

// These are the engine's own codes, passed through unchanged. Exceptions the schema's bodies raise
// arrive as 0x8004060x instead, so comparing with one or the other tells whether a constraint or
// grant refused the statement, or a body did.
constexpr HRESULT kCheckViolation = 335544558;     // isc_check_constraint
constexpr HRESULT kUniqueViolation = 335544665;    // isc_unique_key_violation
constexpr HRESULT kForeignKeyViolation = 335544466; // isc_foreign_key
constexpr HRESULT kNoPrivilege = 335544352;        // isc_no_priv

std::string Str(long long value) { return std::to_string(value); }

// Inserts an item of a kind into a folder as the database owner; returns its UID.
long long AddItem(DbaSchemaDatabase& db, int kind, long long folder, const char* name, int access = 0,
                  const char* owner = "DBA")
{
    // The BASE row comes first because the row of the item's kind and the folder link below both
    // need its UID. The EXPECT checks do not stop the helper, so a failed insert still returns
    // some UID and shows up as a test failure here.
    EXPECT_EQ(db.TryExec("INSERT INTO BASE (OBJ, FLAG_LOCKED, FLAG_ACCESS, SZ_USER_OWNER) VALUES (" + Str(kind) +
                         ", 0, " + Str(access) + ", '" + owner + "')"),
              0);
    // The insert names no UID, so the database assigns it. MAX(UID) is the new item as long as
    // nobody else adds items meanwhile and no test gives a BASE row a higher UID by hand.
    const long long uid = db.QueryInt("SELECT MAX(UID) FROM BASE");
    std::string row;
    // The kind picks the table: 3 events, 4 contacts, 5 notes. Tasks (6) take the default branch,
    // and so would any other number, so callers must pass only 3 to 6.
    switch (kind) {
    case 3:
        // NotificationsReachTheUsersConcerned compares this start time, 2024-03-05 09:00, with the
        // one in the notification, so the two must change together.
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
    EXPECT_EQ(db.TryExec(row), 0) << row;
    // An item lives by this link: deleting its folder or just this row deletes the item as well,
    // which the tests on folders and attachments rely on.
    EXPECT_EQ(db.TryExec("INSERT INTO FOLDERCONTENT (UIDFOLDER, UID) VALUES (" + Str(folder) + ", " + Str(uid) + ")"), 0);
    return uid;
}

long long FolderOfType(DbaSchemaDatabase& db, int type, const char* owner = "DBA")
{
    // MIN gives exactly one row even when the owner has several folders of the type, and NULL when
    // he has none. Tests therefore call AddInitialData() first, and fetch the system folder before
    // they add others of its type.
    return db.QueryInt("SELECT MIN(UID) FROM FOLDERS WHERE FTYPE = " + Str(type) + " AND SZ_USER_OWNER = '" + owner +
                       "'");
}

long long Count(DbaSchemaDatabase& db, const std::string& tableAndCondition)
{
    // The text is pasted behind FROM, so it can be a bare table, a table with a WHERE or a whole
    // join. Many checks below put every expected column value into the condition and compare with
    // 1, which tests a row's content and its being the only one at once.
    return db.QueryInt("SELECT COUNT(*) FROM " + tableAndCondition);
}

// The rows a table held when the selectivity of its indices was last computed, as its primary key's gives
// them (0 for a table never computed or empty then).
long long RowsOfLastStatistics(DbaSchemaDatabase& db, const std::string& table)
{
    // The engine stores an index's selectivity as one divided by the number of distinct keys.
    // Primary keys are unique, so the inverse is the row count: 50 rows give 0.02, and 1 / 0.02
    // gives 50 again. The IIF avoids a division by zero, and the cast to INTEGER rounds away the
    // inexactness of the stored fraction.
    return db.QueryInt("SELECT CAST(IIF(RDB$STATISTICS > 0, 1e0 / RDB$STATISTICS, 0) AS INTEGER) FROM RDB$INDICES "
                       "WHERE RDB$RELATION_NAME = '" + table + "' AND RDB$INDEX_NAME STARTING WITH 'PK_'");
}

// Adds folders in one transaction and ends it with the maintenance pass of a bulk write, as an import does.
void AddFoldersAndTidy(DbaSchemaDatabase& db, int first, int count)
{
    // Inserts and pass must share this transaction, because V_OPTIMIZE(2) goes by what its own
    // transaction changed. A failing ASSERT leaves only this helper, not the calling test, which
    // then goes on with fewer folders than it expects.
    CDbTransaction tr;
    ASSERT_EQ(tr.Start(db.Db().GetHandlePtr(), TransactionMode::WriteNoWait), 0);
    // The UIDs run from first to first + count - 1, so calls in one test need ranges that do not
    // overlap: 900001 with 40 uses up to 900040.
    for (int uid = first; uid < first + count; ++uid) {
        const std::string sql = "INSERT INTO FOLDERS (UID, FTYPE, SZ_NAME, SZ_USER_OWNER) VALUES (" + Str(uid) +
                                ", 3, 'Trip', 'DBA')";
        ASSERT_EQ(db.Db().ExecuteImmediate(tr.GetHandlePtr(), sql.c_str()), 0) << EngineError(db.Db());
    }
    ASSERT_EQ(db.Db().ExecuteImmediate(tr.GetHandlePtr(), "EXECUTE PROCEDURE V_OPTIMIZE(2)"), 0)
        << EngineError(db.Db());
    // Other transactions see the new folders and the recomputed statistics only after this commit.
    ASSERT_EQ(tr.Commit(), 0);
}

} // namespace

// The numbers are exact, so adding or dropping a table, trigger, procedure or parameter means
// changing the matching count here. The later checks cover what a count cannot show: numbering,
// names and whether the bodies are in place.
TEST(SchemaDatabase, SystemTablesCountTheWholeSchema)
{
    DbaSchemaDatabase db;
    // The query is what Count() puts behind FROM. Domains leave out the RDB$ names the engine
    // makes up for columns declared with a plain type, and indices leave out those that back a
    // primary, unique or foreign key, so both count only what the schema creates by name.
    const struct {
        const char* what;
        const char* query;
        long long count;
    } cases[] = {
        {"domains", "RDB$FIELDS WHERE RDB$SYSTEM_FLAG = 0 AND RDB$FIELD_NAME NOT STARTING WITH 'RDB$'", 22},
        {"tables and views", "RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0", 45},
        {"generators", "RDB$GENERATORS WHERE RDB$SYSTEM_FLAG = 0", 4},
        {"exceptions", "RDB$EXCEPTIONS WHERE RDB$SYSTEM_FLAG = 0", 6},
        {"indices", "RDB$INDICES I WHERE RDB$SYSTEM_FLAG = 0 AND NOT EXISTS (SELECT 1 FROM RDB$RELATION_CONSTRAINTS C "
                    "WHERE C.RDB$INDEX_NAME = I.RDB$INDEX_NAME)", 19},
        {"external functions", "RDB$FUNCTIONS WHERE RDB$SYSTEM_FLAG = 0", 12},
        {"procedures", "RDB$PROCEDURES WHERE RDB$SYSTEM_FLAG = 0", 192},
        {"triggers", "RDB$TRIGGERS WHERE RDB$SYSTEM_FLAG = 0", 84},
        {"roles", "RDB$ROLES WHERE RDB$SYSTEM_FLAG = 0", 2},
        {"input parameters", "RDB$PROCEDURE_PARAMETERS WHERE RDB$PARAMETER_TYPE = 0 AND RDB$SYSTEM_FLAG = 0", 1185},
        {"result columns", "RDB$PROCEDURE_PARAMETERS WHERE RDB$PARAMETER_TYPE = 1 AND RDB$SYSTEM_FLAG = 0", 1220},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Count(db, c.query), c.count) << c.what;

    // The engine numbers the exceptions in creation order; the program maps the numbers to its codes.
    EXPECT_EQ(Count(db, "RDB$EXCEPTIONS WHERE RDB$EXCEPTION_NUMBER = 4 AND RDB$EXCEPTION_NAME = 'LOCKED_ITEM'"), 1);
    // The number becomes the last digit of the code the program gets: 4 arrives as 0x80040604, 6
    // as 0x80040606. With six exceptions in all, DUPLICATE_NAME is the last one; a new exception
    // put before it in the creation list would shift its code.
    EXPECT_EQ(Count(db, "RDB$EXCEPTIONS WHERE RDB$EXCEPTION_NUMBER = 6 AND RDB$EXCEPTION_NAME = 'DUPLICATE_NAME'"), 1);
    // GEN_ID with a step of 0 reads a generator without advancing it. The sum is 0 because no row
    // has been numbered yet; these are the four generators counted above.
    EXPECT_EQ(db.QueryInt("SELECT GEN_ID(UIDGEN, 0) + GEN_ID(VIDGEN, 0) + GEN_ID(LOGNUMGEN, 0) + "
                          "GEN_ID(NOTIFYNUMGEN, 0) FROM RDB$DATABASE"),
              0);
    // Each trigger is active, at position 0, on the table and event its name says.
    EXPECT_EQ(Count(db, "RDB$TRIGGERS WHERE RDB$SYSTEM_FLAG = 0 AND (RDB$TRIGGER_INACTIVE <> 0 OR "
                        "RDB$TRIGGER_SEQUENCE <> 0 OR TRIM(RDB$TRIGGER_NAME) <> TRIM(RDB$RELATION_NAME) || '_' || "
                        "DECODE(RDB$TRIGGER_TYPE, 1, 'BI', 2, 'AI', 3, 'BU', 4, 'AU', 5, 'BD', 6, 'AD', '?'))"),
              0);
    // Every body has arrived, except those that wait for the function library: as many stored bodies call
    // other procedures as the schema source writes.
    long long calling = 0;
    // The comparison adds 1 for a procedure that calls others, however many calls its body has.
    // find() heeds case while CONTAINING below does not, so the two counts agree only as long as
    // the bodies write the keyword in capitals.
    for (const SchemaStatement& s : CSchemaSource::GetBuiltIn().GetStatements())
        calling += s.kind == SchemaObjectKind::Procedure && s.body.find("RETURNING_VALUES") != std::string::npos;
    EXPECT_EQ(Count(db, "RDB$PROCEDURES WHERE RDB$SYSTEM_FLAG = 0 AND RDB$PROCEDURE_SOURCE CONTAINING 'RETURNING_VALUES'"),
              calling);
    if (!FunctionLibraryInstalled()) {
        // Without the library these four bodies are the ones left out. Comparing vectors also
        // fixes their order, so reordering the schema source can change this list.
        EXPECT_EQ(db.SkippedBodies(), (std::vector<std::string>{"RGETLONG", "RGETTEXT", "RGETFILE", "V_INTEGRITY"}));
    }
}

// Arguments are passed by position, so a parameter added or removed in the schema must be matched
// by its callers. This test pins the counts for a few procedures, from the widest to one without
// parameters.
TEST(SchemaDatabase, ProcedureSignaturesFollowTheCatalogue)
{
    DbaSchemaDatabase db;
    // The engine keeps one row per parameter, type 0 for an input and 1 for a result column.
    // C_USER has neither, so both of its counts are 0.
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
    DbaSchemaDatabase db;
    // Raising an exception leaves the procedure at once, so N = 4 never gets to the second
    // statement; any other N raises DUPLICATE_NAME.
    ASSERT_EQ(db.TryExec("CREATE PROCEDURE T_RAISE (N INTEGER) AS BEGIN IF (N = 4) THEN EXCEPTION LOCKED_ITEM; "
                         "EXCEPTION DUPLICATE_NAME; END"),
              0);
    // The code is 0x80040600 plus the exception's number. The cast is needed because HRESULT is
    // signed and the literal is above its largest positive value.
    EXPECT_EQ(db.TryExec("EXECUTE PROCEDURE T_RAISE(4)"), static_cast<HRESULT>(0x80040604));
    EXPECT_EQ(db.TryExec("EXECUTE PROCEDURE T_RAISE(6)"), static_cast<HRESULT>(0x80040606));

    // The schema's own permission check: an item another user holds open, a private item of another user.
    db.AddInitialData();
    const long long calendar = FolderOfType(db, 3);
    const long long item = AddItem(db, 3, calendar, "Open elsewhere");
    // The lock is entered for OTHER while the test is connected as DBA, which makes it another
    // user's lock.
    ASSERT_EQ(db.TryExec("INSERT INTO LOCKS (UID, OBJ, SZ_USER_MODIFIED) VALUES (" + Str(item) + ", 3, 'OTHER')"), 0);
    EXPECT_EQ(db.TryExec("EXECUTE PROCEDURE V_PERMISSIONS(" + Str(item) + ", 1)"), static_cast<HRESULT>(0x80040604));
    // Level 0 asks for reading, level 1 for changing: a lock held by someone else blocks the
    // change but not the reading.
    EXPECT_EQ(db.TryExec("EXECUTE PROCEDURE V_PERMISSIONS(" + Str(item) + ", 0)"), 0);
    // Access 1 makes the note private and its owner is SYSDBA, so even DBA, who owns the database,
    // is refused reading it.
    const long long hidden = AddItem(db, 5, FolderOfType(db, 5), "Secret", 1, "SYSDBA");
    EXPECT_EQ(db.TryExec("EXECUTE PROCEDURE V_PERMISSIONS(" + Str(hidden) + ", 0)"), static_cast<HRESULT>(0x80040605));
    // An item that does not exist is refused with its own code, not treated as readable.
    EXPECT_EQ(db.TryExec("EXECUTE PROCEDURE V_PERMISSIONS(999999, 0)"), static_cast<HRESULT>(0x80040602));
}

TEST(SchemaDatabase, UsersRefusesTheNameAdminInAnyCase)
{
    DbaSchemaDatabase db;
    // The table's check constraint refuses these, so the engine's code comes back. ADMINS below
    // passes, which shows that the whole name is compared and not its beginning.
    for (const char* name : {"ADMIN", "admin", "Admin", "aDmIn"})
        EXPECT_EQ(db.TryExec(std::string("INSERT INTO USERS (SZ_USER) VALUES ('") + name + "')"), kCheckViolation) << name;
    EXPECT_EQ(db.TryExec("INSERT INTO USERS (SZ_USER) VALUES ('ADMINS')"), 0);
    // The empty name is refused by the schema's exception number 1 and not by the check
    // constraint, hence the other kind of code.
    EXPECT_EQ(db.TryExec("INSERT INTO USERS (SZ_USER) VALUES ('')"), static_cast<HRESULT>(0x80040601));
    // The insert gave only the name, so the visibility and the date come from the table's defaults
    // or triggers.
    EXPECT_EQ(Count(db, "USERS WHERE SZ_USER = 'ADMINS' AND F_VISIBLE = 1 AND DT_DATE IS NOT NULL"), 1);
}

TEST(SchemaDatabase, CategoryNamesAreUniquePerHiddenFlagAndOrdersPerKind)
{
    DbaSchemaDatabase db;
    // The categories below get DBA as their user although the inserts do not name him, so he is
    // registered first.
    ASSERT_EQ(db.TryExec("INSERT INTO USERS (SZ_USER) VALUES ('DBA')"), 0);
    // No order numbers are given here, which leaves the numbering to the database; the two inserts
    // for Sport below name one on purpose.
    const auto add = [&](const char* name, int hidden) {
        return db.TryExec(std::string("INSERT INTO MCATEGORIES (SZ_CATEGORY, F_HIDDEN) VALUES ('") + name + "', " +
                          Str(hidden) + ")");
    };
    EXPECT_EQ(add("Work", 0), 0);
    EXPECT_EQ(add("Work", 1), 0);
    // Name and hidden flag are unique together: a visible and a hidden Work can stand side by
    // side, but a second one of either is refused.
    EXPECT_EQ(add("Work", 0), kUniqueViolation);
    EXPECT_EQ(add("Work", 1), kUniqueViolation);
    // The visible Work has order 1 and the hidden one 2, so Home gets 3. The two refused inserts
    // in between have not used up a number.
    EXPECT_EQ(add("Home", 0), 0);
    // Each new category takes the next order number of every item kind; two equal numbers are refused.
    EXPECT_EQ(Count(db, "MCATEGORIES WHERE SZ_CATEGORY = 'Home' AND ORDN_CONTACT = 3 AND ORDN_EVENT = 3 AND "
                        "ORDN_NOTE = 3 AND ORDN_TASK = 3 AND SZ_USER = 'DBA' AND SZ_USER_OWNER = 'DBA'"),
              1);
    // Unlike the names, the order numbers are shared by visible and hidden categories: 2 belongs
    // to the hidden Work and 1 to the visible one, and both are refused for a new name.
    EXPECT_EQ(db.TryExec("INSERT INTO MCATEGORIES (SZ_CATEGORY, ORDN_EVENT) VALUES ('Sport', 2)"), kUniqueViolation);
    EXPECT_EQ(db.TryExec("INSERT INTO MCATEGORIES (SZ_CATEGORY, ORDN_TASK) VALUES ('Sport', 1)"), kUniqueViolation);
}

TEST(SchemaDatabase, GenerateDataMakesTheFolderModelOfEachUser)
{
    DbaSchemaDatabase db;
    db.AddInitialData();
    // The three are DBA, the engine's administrator SYSDBA and the pseudo user; only DBA gets
    // folders, as the end of this test checks.
    EXPECT_EQ(Count(db, "USERS"), 3);
    // Three roots, each also a folder of type 0, in the order personal folders, Google, internet calendars.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Count(db, "FOLDEROOTS R JOIN FOLDERS F ON F.UID = R.UID WHERE R.SZ_USER_OWNER = 'DBA' AND F.FTYPE = 0 "
                            "AND F.F_SYSTEM = 1 AND R.RTYPE = " + Str(100 + i) + " AND R.NUM = " + Str(i + 1)),
                  1);
    // Below the personal root one system folder of each of the types 2 to 6, 8 and 9.
    const long long root = db.QueryInt("SELECT UID FROM FOLDEROOTS WHERE RTYPE = 100");
    // Type 7 is not among them. F_SYSTEM = 1, F_READONLY = 0 and an empty SZ_USER_DELETED mean the
    // folder is the program's own, can be written to and is not marked as deleted.
    for (int type : {2, 3, 4, 5, 6, 8, 9})
        EXPECT_EQ(Count(db, "FOLDERS F JOIN FOLDERTREE T ON T.UID = F.UID WHERE T.PARENT = " + Str(root) +
                            " AND F.F_SYSTEM = 1 AND F.F_READONLY = 0 AND F.SZ_USER_DELETED IS NULL AND F.FTYPE = " +
                            Str(type)),
                  1)
            << type;
    // Three roots and seven system folders make 10. The tests that delete a folder or a user
    // compare with the same number to show that nothing else went.
    EXPECT_EQ(Count(db, "FOLDERS"), 10);
    // The default folder of each type 2 to 6 is that system folder.
    EXPECT_EQ(Count(db, "FOLDERDEFAULT D JOIN FOLDERS F ON F.UID = D.UID WHERE D.SZ_USER = 'DBA' AND D.FTYPE = F.FTYPE"),
              5);
    // One group per section 3 to 6, each with its main folder selected.
    for (int section = 3; section <= 6; ++section)
        EXPECT_EQ(Count(db, "FOLDERGROUPS G JOIN FOLDERGROUPCONTENT C ON C.PARENT = G.UID JOIN FOLDERS F ON "
                            "F.UID = C.UID WHERE G.STYPE = " + Str(section) + " AND G.SZ_USER_OWNER = 'DBA' AND "
                            "G.F_SYSTEM = 1 AND F.FTYPE = " + Str(section) + " AND C.F_SELECT = 1"),
                  1)
            << section;
    // Four of the six rows are the selected main folders found above. The other two hold a folder
    // of another type or one that is not selected.
    EXPECT_EQ(Count(db, "FOLDERGROUPCONTENT"), 6);
    // Nothing for the engine's administrator or the pseudo user, and nothing twice.
    EXPECT_EQ(Count(db, "FOLDERS WHERE SZ_USER_OWNER <> 'DBA'"), 0);
    // A second run adds nothing for a user who already has his folders. The program can therefore
    // call it after adding a user: the test that deletes MARY does so, and only she gets new ones.
    ASSERT_EQ(db.TryExec("EXECUTE PROCEDURE GENERATE_DATA(0)"), 0);
    EXPECT_EQ(Count(db, "FOLDERS"), 10);
}

// The first argument of I_USER is the number of ordinary users allowed. DBA counts as one of them,
// '#sync' does not, and the other tests pass 0 to add MARY beside DBA, so 0 sets no limit.
TEST(SchemaDatabase, IUserLimitsTheOrdinaryUsers)
{
    DbaSchemaDatabase db;
    db.AddInitialData();
    // DBA already fills a limit of 1, so a second ordinary user is refused before a row is
    // written.
    EXPECT_EQ(db.TryExec("EXECUTE PROCEDURE I_USER(1, 'SECOND', 'Second user')"), static_cast<HRESULT>(0x80040602));
    // An existing name gets past the limit and fails at the unique key instead, which lets the
    // caller tell a taken name from a full database.
    EXPECT_EQ(db.TryExec("EXECUTE PROCEDURE I_USER(1, 'DBA', '')"), kUniqueViolation);
    EXPECT_EQ(db.TryExec("EXECUTE PROCEDURE I_USER(1, '#sync', '')"), 0);
    // With a limit of 2 there is room for one more: DBA is the first, '#sync' is not counted,
    // SECOND is the second.
    EXPECT_EQ(db.TryExec("EXECUTE PROCEDURE I_USER(2, 'SECOND', 'Second user')"), 0);
    EXPECT_EQ(Count(db, "USERS WHERE SZ_USER = 'SECOND' AND SZ_NAME = 'Second user'"), 1);
    // The refused call for DBA has left his row as it was, without a name.
    EXPECT_EQ(Count(db, "USERS WHERE SZ_USER = 'DBA' AND SZ_NAME IS NULL"), 1);
}

TEST(SchemaDatabase, DeletingAFolderRemovesItsRows)
{
    DbaSchemaDatabase db;
    db.AddInitialData();
    // Fetched before the two new folders of the same type exist, so that it is certainly the
    // system calendar.
    const long long calendar = FolderOfType(db, 3);
    ASSERT_EQ(db.TryExec("INSERT INTO FOLDERS (FTYPE, SZ_NAME) VALUES (3, 'Trips')"), 0);
    const long long folder = db.QueryInt("SELECT UID FROM FOLDERS WHERE SZ_NAME = 'Trips'");
    ASSERT_EQ(db.TryExec("INSERT INTO FOLDERS (FTYPE, SZ_NAME) VALUES (3, 'Trips 2024')"), 0);
    const long long child = db.QueryInt("SELECT UID FROM FOLDERS WHERE SZ_NAME = 'Trips 2024'");
    const std::string f = Str(folder);
    // The rows build a chain below the calendar (Trips, then Trips 2024) and one reference to
    // Trips from each table that can hold one. The order counts: device 800 comes before the rows
    // that name it as UIDD, and S_FOLDER's 801 before the S_DATA row that uses it as UIDS.
    for (const std::string& sql : std::vector<std::string>{
             "INSERT INTO FOLDERTREE (UID, PARENT) VALUES (" + f + ", " + Str(calendar) + ")",
             "INSERT INTO FOLDERTREE (UID, PARENT) VALUES (" + Str(child) + ", " + f + ")",
             "INSERT INTO FOLDERU (UID, SZ_USER, F_EXPAND) VALUES (" + f + ", 'DBA', 1)",
             "INSERT INTO FOLDER_REMINDER_VALUES (UID, SZ_USER, REMINDER_SPAN) VALUES (" + f + ", 'DBA', 0.5)",
             "INSERT INTO FOLDERGROUPCONTENT (UID, PARENT) VALUES (" + f + ", (SELECT UID FROM FOLDERGROUPS WHERE STYPE = 3))",
             "UPDATE FOLDERDEFAULT SET UID = " + f + " WHERE FTYPE = 3",
             "INSERT INTO S_ICAL_FOLDER (UIDS, UIDFOLDER, SZ_ID, SZ_NAME, SZ_DESC, SZ_ETAG, DT_SYNC_HH, SPAN_UPDATE, "
             "SPAN_DEFAULT) VALUES (900, " + f + ", 'https://example.org/cal.ics', 'Cal', '', '', '2024-01-01', 1, 1)",
             "INSERT INTO S_DEVICE (UID, SZ_USER, SZ_NAME, SZ_ID, DEVICEID, BDATA, DT_CREATED) VALUES (800, 'DBA', "
             "'Account', 'id', 'device', 'x', '2024-01-01')",
             "INSERT INTO S_FOLDER (UIDD, UIDS, UIDFOLDER, OBJ, SZ_ID) VALUES (800, 801, " + f + ", 3, 'remote')",
             "INSERT INTO S_MCATEGORY (UIDD, UIDS, UIDFOLDER, SZ_ID, SZ_NAME) VALUES (800, 802, " + f + ", 'r', 'Label')",
             "INSERT INTO S_DATA (UIDS, UIDR, DT_MODIFIED1, DT_MODIFIED2, UIDFOLDER, GUIDR, GUID) VALUES (801, 1, "
             "'2024-01-01', '2024-01-01', " + f + ", 'r1', 'g1')",
         })
        ASSERT_EQ(db.TryExec(sql), 0) << sql;
    // One item lies in the deleted folder itself and one in its child, so both levels of the
    // cascade are tested. The task sits in a folder of type 3, which the database accepts.
    const long long item = AddItem(db, 3, folder, "Flight");
    const long long childItem = AddItem(db, 6, child, "Pack");

    ASSERT_EQ(db.TryExec("DELETE FROM FOLDERS WHERE UID = " + f), 0);
    // Two outcomes are expected. Rows that belong to the folder go with it, while rows of
    // S_FOLDER, S_MCATEGORY and S_DATA stay and only lose their folder. FOLDERGROUPCONTENT is back
    // at 6 after the one row added, and FOLDERDEFAULT falls from 5 to 4 because its calendar entry
    // had been moved to Trips.
    const struct {
        const char* query;
        long long count;
    } after[] = {
        {"FOLDERU", 0},
        {"FOLDER_REMINDER_VALUES", 0},
        {"FOLDERGROUPCONTENT", 6},
        {"FOLDERDEFAULT", 4},
        {"S_ICAL_FOLDER", 0},
        {"S_FOLDER WHERE UIDFOLDER IS NULL", 1},
        {"S_MCATEGORY WHERE UIDFOLDER IS NULL", 1},
        {"S_DATA WHERE UIDFOLDER IS NULL", 1},
        {"FOLDERS WHERE SZ_NAME STARTING WITH 'Trips'", 0},
        {"FOLDERCONTENT", 0},
        {"EVENTS", 0},
        {"TASKS", 0},
    };
    for (const auto& a : after)
        EXPECT_EQ(Count(db, a.query), a.count) << a.query;
    EXPECT_EQ(Count(db, "FOLDERTREE WHERE UID IN (" + f + ", " + Str(child) + ") OR PARENT = " + f), 0);
    EXPECT_EQ(Count(db, "BASE WHERE UID IN (" + Str(item) + ", " + Str(childItem) + ")"), 0);
    // The calendar above the deleted folder and the rest of the initial folders are untouched.
    EXPECT_EQ(Count(db, "FOLDERS"), 10);
}

TEST(SchemaDatabase, DeletingAnItemRemovesItsDependants)
{
    DbaSchemaDatabase db;
    db.AddInitialData();
    const long long calendar = FolderOfType(db, 3);
    const long long item = AddItem(db, 3, calendar, "Dentist");
    // The task is the other end of the links below and must survive the deletion.
    const long long other = AddItem(db, 6, FolderOfType(db, 6), "Call back");
    const std::string u = Str(item);
    ASSERT_EQ(db.TryExec("INSERT INTO MCATEGORIES (SZ_CATEGORY) VALUES ('Medical')"), 0);
    ASSERT_EQ(db.TryExec("INSERT INTO CUSTOM_FIELD_DESC (FID, FTYPE, NAME) VALUES (77, 1, 'Room')"), 0);
    ASSERT_EQ(db.TryExec("INSERT INTO S_DEVICE (UID, SZ_USER, SZ_NAME, SZ_ID, DEVICEID, BDATA, DT_CREATED) VALUES (800, "
                         "'DBA', 'Account', 'id', 'device', 'x', '2024-01-01')"),
              0);
    ASSERT_EQ(db.TryExec("INSERT INTO S_FOLDER (UIDD, UIDS, UIDFOLDER, OBJ, SZ_ID) VALUES (800, 801, " + Str(calendar) +
                         ", 3, 'remote')"),
              0);
    // Category, custom field 77, device 800 and folder binding 801 were made above because these
    // rows refer to them. The item is linked once as UID and once as UIDR, since a link has to go
    // whichever end is deleted, and attachment 500 comes before the row that ties it to the item.
    for (const std::string& sql : std::vector<std::string>{
             "INSERT INTO EVENTSX (UID, DT_INSTANCE, DT_INST_START, DT_INST_END, ALLDAY, DT_START, DT_END, SZ_TZS, "
             "BIN_TZS, BIN_TZE) VALUES (" + u + ", '2024-03-12', '2024-03-12 09:00', '2024-03-12 10:00', 0, "
             "'2024-03-12 11:00', '2024-03-12 12:00', 'UTC', 'z', 'z')",
             "INSERT INTO CATEGORIES (UID, UID_CATEGORY) VALUES (" + u + ", (SELECT UID FROM MCATEGORIES))",
             "INSERT INTO REMINDERS (UID, SZ_USER, OBJ, DT_REMINDER_REAL, DT_INSTANCE, DT_INSTANCE_START) VALUES (" + u +
                 ", 'DBA', 3, '2024-03-05 08:45', '2024-03-05', '2024-03-05 09:00')",
             "INSERT INTO EVENT_REMINDER_VALUES (UID, SZ_USER, REMINDER_SPAN) VALUES (" + u + ", 'DBA', 0.25)",
             "INSERT INTO CUSTOM_FIELD_VALUE (VID, UID, FID, FVALUE) VALUES (1, " + u + ", 77, '12')",
             "INSERT INTO CONTACT_FIELD_ORDER (UID, FGROUP, FID, ORDERNUM) VALUES (" + u + ", 1, 77, 1)",
             "INSERT INTO LINKEDITEMS (ID, UID, UIDR) VALUES (1, " + u + ", " + Str(other) + ")",
             "INSERT INTO LINKEDITEMS (ID, UID, UIDR) VALUES (2, " + Str(other) + ", " + u + ")",
             "INSERT INTO ATTACHMENTS (UID, NAME, SIZEI, DT_CREATED, DT_MODIFIED, SZ_USER_CREATED, SZ_USER_MODIFIED) "
             "VALUES (500, 'a.txt', 1, '2024-01-01', '2024-01-01', 'DBA', 'DBA')",
             "INSERT INTO ATTACHMENTCONTENT (ID, UID, UID_ATTACH) VALUES (1, " + u + ", 500)",
             "INSERT INTO S_DATA (UIDS, UIDR, DT_MODIFIED1, DT_MODIFIED2, UID, GUIDR, GUID) VALUES (801, 1, "
             "'2024-01-01', '2024-01-01', " + u + ", 'r1', 'g1')",
             "INSERT INTO S_DATAX (UIDS, UIDR, DT_MODIFIED1, DT_MODIFIED2, UID, DT_INSTANCE) VALUES (801, 1, "
             "'2024-01-01', '2024-01-01', " + u + ", '2024-03-12')",
             "INSERT INTO DBINFO (UID, UIDD, DATA1, DATA2) VALUES (1, " + u + ", 'identity', 'x')",
             "INSERT INTO LOCKS (UID, OBJ) VALUES (" + u + ", 3)",
         })
        ASSERT_EQ(db.TryExec(sql), 0) << sql;
    // Nothing here wrote to BASE: inserting the attachment link has set the flag.
    EXPECT_EQ(Count(db, "BASE WHERE FLAG_ATTACH = 1 AND UID = " + u), 1);

    ASSERT_EQ(db.TryExec("DELETE FROM BASE WHERE UID = " + u), 0);
    // The tables are checked as a whole, which works because the item was the only one with rows
    // in them. ATTACHMENTS is in the list since the file's own record goes with its only link. The
    // last entry carries a condition, as the task keeps its own folder row.
    for (const char* table : {"EVENTS", "EVENTSX", "CATEGORIES", "REMINDERS", "EVENT_REMINDER_VALUES",
                              "CUSTOM_FIELD_VALUE", "CONTACT_FIELD_ORDER", "LINKEDITEMS", "ATTACHMENTCONTENT",
                              "ATTACHMENTS", "S_DATAX", "LOCKS", "FOLDERCONTENT WHERE UIDFOLDER = (SELECT MIN(UID) "
                              "FROM FOLDERS WHERE FTYPE = 3)"})
        EXPECT_EQ(Count(db, table), 0) << table;
    // The synchronization state and the DBINFO row outlive the item with an empty reference,
    // unlike S_DATAX, whose rows go.
    EXPECT_EQ(Count(db, "S_DATA WHERE UID IS NULL"), 1);
    EXPECT_EQ(Count(db, "DBINFO WHERE UID = 1 AND UIDD IS NULL"), 1);
    EXPECT_EQ(Count(db, "BASE WHERE UID = " + Str(other)), 1);
    // Only the item's tie to the category is removed, not the category itself.
    EXPECT_EQ(Count(db, "MCATEGORIES"), 1);
    // The removal is logged.
    EXPECT_EQ(Count(db, "LOG WHERE UID = " + u + " AND SZ_ACTION = 'D' AND SZ_TEXT = 'Dentist'"), 1);
}

TEST(SchemaDatabase, DeletingAUserRemovesHisRowsButNotTheOwner)
{
    DbaSchemaDatabase db;
    db.AddInitialData();
    ASSERT_EQ(db.TryExec("EXECUTE PROCEDURE I_USER(0, 'MARY', 'Mary')"), 0);
    // Run again after adding MARY, this makes her folders, groups and defaults; DBA's stay as they
    // are, so each of them then has 10 folders.
    ASSERT_EQ(db.TryExec("EXECUTE PROCEDURE GENERATE_DATA(0)"), 0);
    ASSERT_EQ(db.TryExec("EXECUTE PROCEDURE I_SETTINGSU('MARY')"), 0);
    ASSERT_EQ(db.TryExec("INSERT INTO MCATEGORIES (SZ_CATEGORY, SZ_USER) VALUES ('Hers', 'MARY')"), 0);
    const long long hers = AddItem(db, 5, FolderOfType(db, 5, "MARY"), "Her note", 0, "MARY");
    const long long mine = AddItem(db, 5, FolderOfType(db, 5), "My note");
    EXPECT_EQ(Count(db, "FOLDERS WHERE SZ_USER_OWNER = 'MARY'"), 10);

    ASSERT_EQ(db.TryExec("DELETE FROM USERS WHERE SZ_USER = 'MARY'"), 0);
    // The first three tables name their user in SZ_USER_OWNER and the others in SZ_USER, so the
    // condition picks the column by the table's name. A table added to the list may need adding
    // there too.
    for (const char* table : {"FOLDERS", "FOLDEROOTS", "FOLDERGROUPS", "FOLDERDEFAULT", "SETTINGS", "NOTIFICATIONS"})
        EXPECT_EQ(Count(db, std::string(table) + " WHERE " +
                                (std::string(table) == "FOLDERS" || std::string(table) == "FOLDEROOTS" ||
                                         std::string(table) == "FOLDERGROUPS"
                                     ? "SZ_USER_OWNER"
                                     : "SZ_USER") +
                                " = 'MARY'"),
                  0)
            << table;
    EXPECT_EQ(Count(db, "MCATEGORIES"), 0);
    EXPECT_EQ(Count(db, "BASE WHERE UID = " + Str(hers)), 0);
    // DBA's own note shows that the cascade follows the user and does not empty the table.
    EXPECT_EQ(Count(db, "BASE WHERE UID = " + Str(mine)), 1);
    EXPECT_EQ(Count(db, "FOLDERS"), 10);

    // The database owner cannot be removed: everything would go with him.
    EXPECT_EQ(db.TryExec("DELETE FROM USERS WHERE SZ_USER = 'DBA'"), static_cast<HRESULT>(0x80040603));
    // Renaming the owner is refused with the same code as deleting him.
    EXPECT_EQ(db.TryExec("UPDATE USERS SET SZ_USER = 'DBA2' WHERE SZ_USER = 'DBA'"), static_cast<HRESULT>(0x80040603));
}

TEST(SchemaDatabase, TriggersStampAndNumberTheRows)
{
    DbaSchemaDatabase db;
    db.AddInitialData();
    const long long item = AddItem(db, 4, FolderOfType(db, 4), "Ann Smith");
    // UTC stamps of now, the current user, a new GUID.
    EXPECT_EQ(Count(db, "BASE B WHERE UID = " + Str(item) + " AND SZ_USER_CREATED = 'DBA' AND SZ_USER_MODIFIED = 'DBA' "
                        "AND SZ_USER_OWNER = 'DBA' AND CHAR_LENGTH(GUID) = 36 AND DT_CREATED = DT_MODIFIED AND "
                        "ABS(DATEDIFF(SECOND FROM DT_CREATED TO GETEXACTTIMESTAMPUTC())) < 60"),
              1);
    // The statement tries to set both a creation date and a modifier. The check below finds a
    // creation date after 2001, so the first was ignored, while SYSDBA was taken as the modifier.
    ASSERT_EQ(db.TryExec("UPDATE BASE SET DT_CREATED = '2000-01-01', SZ_USER_MODIFIED = 'SYSDBA' WHERE UID = " + Str(item)),
              0);
    EXPECT_EQ(Count(db, "BASE WHERE DT_CREATED > '2001-01-01' AND DT_MODIFIED >= DT_CREATED AND "
                        "SZ_USER_MODIFIED = 'SYSDBA' AND UID = " + Str(item)),
              1);
    // The log numbers its rows in order and names the item when the writer gives no text.
    ASSERT_EQ(db.TryExec("EXECUTE PROCEDURE I_LOG2(" + Str(item) + ", 4, NULL, NULL, 'I', NULL, NULL)"), 0);
    // The first call passes NULL for text and user, and the log fills in the contact's name and
    // the current user; this one passes both, and they are kept. The join on NUM + 1 below needs
    // the two calls to follow each other with no other log entry between them.
    ASSERT_EQ(db.TryExec("EXECUTE PROCEDURE I_LOG2(" + Str(item) + ", 4, NULL, NULL, 'U', 'renamed', 'SYSDBA')"), 0);
    EXPECT_EQ(Count(db, "LOG L1 JOIN LOG L2 ON L2.NUM = L1.NUM + 1 WHERE L1.SZ_ACTION = 'I' AND L1.SZ_TEXT = 'Ann Smith' "
                        "AND L1.SZ_USER_MODIFIED = 'DBA' AND L2.SZ_ACTION = 'U' AND L2.SZ_TEXT = 'renamed' AND "
                        "L2.SZ_USER_MODIFIED = 'SYSDBA'"),
              1);
    // A completed task gets its completion date and user.
    const long long task = AddItem(db, 6, FolderOfType(db, 6), "Done");
    ASSERT_EQ(db.TryExec("UPDATE TASKS SET STATUS = 2, PERCENTAGE = 130 WHERE UID = " + Str(task)), 0);
    // Setting the status to 2 was enough to fill in the date and the user, and the percentage of
    // 130 has been cut to 100.
    EXPECT_EQ(Count(db, "TASKS WHERE DT_COMPLETED IS NOT NULL AND SZ_USER_COMPLETED = 'DBA' AND PERCENTAGE = 100"), 1);
    // A folder that would become its own ancestor is refused.
    const long long calendar = FolderOfType(db, 3);
    const long long root = db.QueryInt("SELECT UID FROM FOLDEROOTS WHERE RTYPE = 100");
    // The shortest loop, a folder as its own parent. The next check takes a longer one: the
    // calendar lies below the root, so putting the root below the calendar would close a circle of
    // two.
    EXPECT_EQ(db.TryExec("UPDATE FOLDERTREE SET PARENT = " + Str(calendar) + " WHERE UID = " + Str(calendar)),
              static_cast<HRESULT>(0x80040601));
    EXPECT_EQ(db.TryExec("INSERT INTO FOLDERTREE (UID, PARENT) VALUES (" + Str(root) + ", " + Str(calendar) + ")"),
              static_cast<HRESULT>(0x80040601));
}

TEST(SchemaDatabase, AttachmentFlagsFollowTheLinks)
{
    DbaSchemaDatabase db;
    db.AddInitialData();
    const long long item = AddItem(db, 5, FolderOfType(db, 5), "With files");
    const std::string u = Str(item);
    ASSERT_EQ(db.TryExec("INSERT INTO ATTACHMENTS (UID, NAME, SIZEI, DT_CREATED, DT_MODIFIED, SZ_USER_CREATED, "
                         "SZ_USER_MODIFIED) VALUES (500, 'a.txt', 1, '2024-01-01', '2024-01-01', 'DBA', 'DBA')"),
              0);
    ASSERT_EQ(db.TryExec("INSERT INTO ATTACHMENTCONTENT (ID, UID, UID_ATTACH, FLAG_DELETED) VALUES (1, " + u + ", 500, 0)"),
              0);
    EXPECT_EQ(Count(db, "BASE WHERE FLAG_ATTACH = 1 AND UID = " + u), 1);
    // Marking the link as deleted clears the item's flag just as removing it does, although the
    // row is still there.
    ASSERT_EQ(db.TryExec("UPDATE ATTACHMENTCONTENT SET FLAG_DELETED = 1 WHERE ID = 1"), 0);
    EXPECT_EQ(Count(db, "BASE WHERE FLAG_ATTACH = 0 AND UID = " + u), 1);
    // The link is restored first so that the item's flag is set again; otherwise the deletion
    // after it would prove nothing.
    ASSERT_EQ(db.TryExec("UPDATE ATTACHMENTCONTENT SET FLAG_DELETED = 0 WHERE ID = 1"), 0);
    ASSERT_EQ(db.TryExec("DELETE FROM ATTACHMENTCONTENT WHERE ID = 1"), 0);
    EXPECT_EQ(Count(db, "BASE WHERE FLAG_ATTACH = 0 AND UID = " + u), 1);
    // Taking an item out of its folder removes it.
    ASSERT_EQ(db.TryExec("DELETE FROM FOLDERCONTENT WHERE UID = " + u), 0);
    EXPECT_EQ(Count(db, "BASE WHERE UID = " + u), 0);
}

TEST(SchemaDatabase, NotificationsReachTheUsersConcerned)
{
    DbaSchemaDatabase db;
    db.AddInitialData();
    ASSERT_EQ(db.TryExec("EXECUTE PROCEDURE I_USER(0, 'MARY', '')"), 0);
    // Removes what the preparation left behind, so that the counts below see only the changes made
    // here.
    ASSERT_EQ(db.TryExec("DELETE FROM NOTIFICATIONS"), 0);
    const long long shared = AddItem(db, 3, FolderOfType(db, 3), "Team meeting");
    const long long hidden = AddItem(db, 3, FolderOfType(db, 3), "Doctor", 1, "MARY");
    // A change by DBA: every other user hears of it (not the '$' pseudo user), with the item's facts.
    ASSERT_EQ(db.TryExec("EXECUTE PROCEDURE I_LOG2(" + Str(shared) + ", 3, 8, NULL, 'U', NULL, NULL)"), 0);
    // The two are MARY and SYSDBA. DBA made the change and is not told of it.
    EXPECT_EQ(Count(db, "NOTIFICATIONS WHERE UID = " + Str(shared)), 2);
    EXPECT_EQ(Count(db, "NOTIFICATIONS WHERE UID = " + Str(shared) + " AND SZ_USER = 'MARY' AND SZ_ACTION = 'U' AND "
                        "SZ_ACTSRC = 'S' AND SZ_TEXT = 'Team meeting' AND DT_START = '2024-03-05 09:00' AND "
                        "FLAG_PUBLIC = 1 AND SZ_USER_OWNER = 'DBA' AND SZ_USER_MODIFIED = 'DBA' AND FLAGS_MODIFIED = 8"),
              1);
    // The same change again renews the waiting notification: one row, a new number, the flags combined.
    const long long before = db.QueryInt("SELECT NUM FROM NOTIFICATIONS WHERE SZ_USER = 'MARY'");
    ASSERT_EQ(db.TryExec("EXECUTE PROCEDURE I_LOG2(" + Str(shared) + ", 3, 1, NULL, 'U', NULL, NULL)"), 0);
    // The first change carried the flag 8 and this one 1, which makes 9. The higher number shows
    // that the waiting row was renewed, and the count of 1 that no second row was added for her.
    EXPECT_EQ(Count(db, "NOTIFICATIONS WHERE SZ_USER = 'MARY' AND FLAGS_MODIFIED = 9 AND NUM > " + Str(before)), 1);
    // A private item concerns its owner only.
    ASSERT_EQ(db.TryExec("EXECUTE PROCEDURE I_LOG2(" + Str(hidden) + ", 3, NULL, NULL, 'U', NULL, NULL)"), 0);
    // DBA made this change too, but of MARY's private event, so the single row is hers and SYSDBA
    // gets none.
    EXPECT_EQ(Count(db, "NOTIFICATIONS WHERE UID = " + Str(hidden)), 1);
    EXPECT_EQ(Count(db, "NOTIFICATIONS WHERE UID = " + Str(hidden) + " AND SZ_USER = 'MARY' AND FLAG_PUBLIC = 0"), 1);
    // The program's sign-on record reaches the user's own other programs; unknown users get nothing.
    ASSERT_EQ(db.TryExec("EXECUTE PROCEDURE I_NOTIFICATION('DBA', 77, 1000, NULL, NULL, 0, 'L', 'host')"), 0);
    // The call succeeds even for a user nobody knows and simply leaves no row, so callers get no
    // error to handle.
    ASSERT_EQ(db.TryExec("EXECUTE PROCEDURE I_NOTIFICATION('NOBODY', 77, 1000, NULL, NULL, 0, 'L', 'host')"), 0);
    // Rows written through I_NOTIFICATION carry the source 'P', those that I_LOG2 makes from an
    // item's change carry 'S'. Here DBA is told although he is also the caller.
    EXPECT_EQ(Count(db, "NOTIFICATIONS WHERE OBJ = 1000 AND SZ_USER = 'DBA' AND SZ_ACTSRC = 'P' AND SZ_TEXT = 'host'"),
              1);
    EXPECT_EQ(Count(db, "NOTIFICATIONS WHERE SZ_USER = 'NOBODY'"), 0);
}

TEST(SchemaDatabase, ReaderMayReadButNotWrite)
{
    DbaSchemaDatabase db;
    db.AddInitialData();
    for (const char* sql : {"INSERT INTO USERS (SZ_USER) VALUES ('RITA')", "INSERT INTO USERS (SZ_USER) VALUES ('STAN')",
                            "GRANT READER TO RITA", "GRANT STANDARD TO STAN"})
        ASSERT_EQ(db.TryExec(sql), 0) << sql;
    // The result is a value for the user's role: 0x10 for a reader and 0 for a writer.
    // UtilityProcedures checks the 0x200 of the administrators and that an unknown user gives 0 as
    // well.
    EXPECT_EQ(db.QueryInt("EXECUTE PROCEDURE C_PERMISSIONS_U('RITA')"), 0x10);
    EXPECT_EQ(db.QueryInt("EXECUTE PROCEDURE C_PERMISSIONS_U('STAN')"), 0);
    // Each user reads and writes as himself.
    const auto enumerateAs = [&](const std::string& user) {
        // The folder is looked up on the owner's connection, since the roles may not read FOLDERS
        // themselves. The four NULLs are the time range, and without one the procedure returns no
        // rows.
        return "SELECT COUNT(*) FROM E_EVENTS_CALENDAR_GROUP('" + Str(FolderOfType(db, 3)) + ",', '" + user +
               "', NULL, NULL, NULL, NULL, 0, 0, 0, 0, 0, 0, 0, 3, 0)";
    };
    const auto insertEventAs = [&](const std::string& user) {
        return "EXECUTE PROCEDURE I_EVENT(" + Str(FolderOfType(db, 3)) + ", '" + user + "', '" + user +
               "', NULL, 0, 0, 'guid', 'Lunch', NULL, 0, '2024-03-05 12:00', '2024-03-05 13:00', x'00', "
               "x'00', NULL, NULL, 'UTC', NULL, 3, 0, 3, 0, NULL, 0, 0, NULL, 0, NULL, NULL, NULL)";
    };
    const std::string enumerate = enumerateAs("RITA");
    const std::string insertEvent = insertEventAs("RITA");

    CDbDataBase reader;
    ASSERT_EQ(db.AttachAs(reader, u"RITA", u"READER"), 0);
    EXPECT_EQ(QueryInt(reader, enumerate), 0); // allowed; without a range there are no rows
    // The engine refuses the call for want of the EXECUTE right, before the body runs, hence its
    // own code.
    EXPECT_EQ(TryExec(reader, insertEvent), kNoPrivilege);
    // Files of the server's machine are read for the writing role only, and never through the function itself.
    const std::string readFile = "EXECUTE PROCEDURE RGETFILE('/etc/hostname')";
    const std::string callFunction = "EXECUTE BLOCK AS DECLARE B BLOB; BEGIN B = FLOADFILE('/etc/hostname'); END";
    // Only the right to run the procedure is tested in these checks; the content of the file is
    // never compared.
    EXPECT_EQ(TryExec(reader, readFile), kNoPrivilege);
    EXPECT_EQ(TryExec(reader, callFunction), kNoPrivilege);
    // Here the reader may run the procedure, and its body refuses level 1, so the schema's code
    // comes back and not the engine's.
    EXPECT_EQ(TryExec(reader, "EXECUTE PROCEDURE C_PERMISSIONS(NULL, 1)"),
              static_cast<HRESULT>(0x80040603));
    // Signing on writes to the log and the notifications through the procedures' own grants.
    EXPECT_EQ(TryExec(reader, "EXECUTE PROCEDURE I_LOG2(1, 2000, NULL, NULL, 'L', 'host', NULL)"), 0);
    EXPECT_EQ(TryExec(reader, "EXECUTE PROCEDURE I_NOTIFICATION('RITA', 1, 1000, NULL, NULL, 0, "
                              "'L', 'host')"),
              0);
    // The same user who has just written to the log through I_LOG2 may not insert into the table
    // directly: the right belongs to the procedure.
    EXPECT_EQ(TryExec(reader, "INSERT INTO LOG (UID, SZ_ACTION) VALUES (1, 'X')"), kNoPrivilege);
    reader.Detach();

    CDbDataBase writer;
    ASSERT_EQ(db.AttachAs(writer, u"STAN", u"STANDARD"), 0);
    EXPECT_EQ(TryExec(writer, insertEventAs("STAN")), 0);
    EXPECT_EQ(TryExec(writer, readFile), 0);
    EXPECT_EQ(TryExec(writer, callFunction), kNoPrivilege);
    // Still 0 although STAN has just added an event to this folder, because no range is given; the
    // check is about being allowed to call it.
    EXPECT_EQ(QueryInt(writer, enumerateAs("STAN")), 0);
    EXPECT_EQ(TryExec(writer, "EXECUTE PROCEDURE C_PERMISSIONS(NULL, 1)"), 0);
    // Level 2 is administration, which a writer does not have; level 1 above is enough for
    // changing items.
    EXPECT_EQ(TryExec(writer, "EXECUTE PROCEDURE C_PERMISSIONS(NULL, 2)"),
              static_cast<HRESULT>(0x80040603));
    // A change of an item told to the users concerned, as a user of the role.
    const long long item = AddItem(db, 3, FolderOfType(db, 3), "Review");
    EXPECT_EQ(TryExec(writer, "EXECUTE PROCEDURE I_LOG2(" + Str(item) + ", 3, NULL, NULL, 'U', NULL, "
                              "NULL)"),
              0);
    // NULL stands for the caller: the last check of this test finds STAN as the item's modifier.
    EXPECT_EQ(TryExec(writer, "EXECUTE PROCEDURE U_MODIFIED(" + Str(item) + ", NULL)"), 0);
    writer.Detach();
    // STAN made the change, so the other three registered users hear of it and he does not. This
    // is counted on the owner's connection.
    EXPECT_EQ(Count(db, "NOTIFICATIONS WHERE UID = " + Str(item) + " AND SZ_USER_MODIFIED = 'STAN' AND SZ_USER IN "
                        "('DBA', 'RITA', 'SYSDBA')"),
              3);
    EXPECT_EQ(Count(db, "BASE WHERE SZ_USER_MODIFIED = 'STAN' AND UID = " + Str(item)), 1);
}

TEST(SchemaDatabase, UtilityProcedures)
{
    DbaSchemaDatabase db;
    db.AddInitialData();
    EXPECT_EQ(db.QueryInt("EXECUTE PROCEDURE G_VERSION"), 0x04000013);
    // Blanks around a number are ignored and empty entries skipped, so the list gives three rows,
    // 12, 15 and 7, with the sum 34. The trailing commas add nothing.
    EXPECT_EQ(db.QueryInt("SELECT COUNT(*) FROM LIST_TO_INTS('12,15, 7 ,,')"), 3);
    EXPECT_EQ(db.QueryInt("SELECT SUM(UID) FROM LIST_TO_INTS('12,15, 7 ,,')"), 34);
    EXPECT_EQ(db.QueryInt("SELECT COUNT(*) FROM LIST_TO_INTS('')"), 0);
    // An entry that is not a number raises an exception when the rows are fetched. COUNT fetches
    // them to the end, so the error appears although the 4 before it is valid.
    EXPECT_EQ(db.TryExec("EXECUTE BLOCK AS DECLARE N INTEGER; BEGIN SELECT COUNT(*) FROM LIST_TO_INTS('4,x,') INTO :N; END"),
              static_cast<HRESULT>(0x80040601));
    // Local and UTC times convert into each other.
    EXPECT_EQ(db.QueryInt("EXECUTE BLOCK RETURNS (N INTEGER) AS DECLARE U TIMESTAMP; DECLARE L TIMESTAMP; BEGIN "
                          "EXECUTE PROCEDURE LOCAL2UTC_TIME('2024-06-01 12:00') RETURNING_VALUES :U; "
                          "EXECUTE PROCEDURE UTC2LOCAL_TIME(U) RETURNING_VALUES :L; "
                          "N = DATEDIFF(MINUTE FROM CAST('2024-06-01 12:00' AS TIMESTAMP) TO L); SUSPEND; END"),
              0);
    EXPECT_EQ(db.QueryInt("EXECUTE BLOCK RETURNS (N INTEGER) AS DECLARE T VARCHAR(1023); BEGIN "
                          "EXECUTE PROCEDURE G_DBSTAT RETURNING_VALUES :N, :T; SUSPEND; END"),
              0);
    // Settings rows: made once, the blobs stored by kind.
    ASSERT_EQ(db.TryExec("EXECUTE PROCEDURE U_SETTINGSU('DBA', 2, 'print')"), 0);
    // Kind 2 has filled BB_PRINT only. Calling I_SETTINGSU afterwards neither adds a second row
    // for DBA nor clears the stored blob, and kind 3 below is refused as unknown.
    ASSERT_EQ(db.TryExec("EXECUTE PROCEDURE I_SETTINGSU('DBA')"), 0);
    EXPECT_EQ(Count(db, "SETTINGS WHERE SZ_USER = 'DBA' AND BB_PRINT IS NOT NULL AND BB_GENERAL IS NULL"), 1);
    EXPECT_EQ(db.TryExec("EXECUTE PROCEDURE U_SETTINGSU('DBA', 3, 'x')"), static_cast<HRESULT>(0x80040601));
    EXPECT_EQ(db.QueryInt("EXECUTE PROCEDURE C_PERMISSIONS_U('DBA')"), 0x200);
    EXPECT_EQ(db.QueryInt("EXECUTE PROCEDURE C_PERMISSIONS_U('SYSDBA')"), 0x200);
    // MARY is not registered in this database. She gets the same 0 as a writer, so the value alone
    // does not tell that a user exists.
    EXPECT_EQ(db.QueryInt("EXECUTE PROCEDURE C_PERMISSIONS_U('MARY')"), 0);
    EXPECT_EQ(db.TryExec("EXECUTE PROCEDURE V_OPTIMIZE(1)"), 0);
}

TEST(SchemaDatabase, TheBulkWritesPassRecomputesTheStatisticsOfTheTablesItsTransactionChangedMuch)
{
    DbaSchemaDatabase db;
    db.AddInitialData();
    const long long users = Count(db, "USERS");
    // RowsOfLastStatistics() gives 0 for a table never computed, so with no users the comparison
    // below would hold without the pass having done anything.
    ASSERT_GT(users, 0);
    ASSERT_EQ(db.TryExec("EXECUTE PROCEDURE V_OPTIMIZE(0)"), 0);
    ASSERT_EQ(RowsOfLastStatistics(db, "USERS"), users);
    // Users registered since, without the pass: their statistics stay those of the full pass.
    ASSERT_EQ(db.TryExec("INSERT INTO USERS (SZ_USER) VALUES ('NORA')"), 0);

    // Forty folders more: the folders' statistics are computed again; the users, untouched by that
    // transaction, keep theirs.
    AddFoldersAndTidy(db, 900001, 40);
    // The 10 initial folders and the 40 new ones make 50.
    const long long folders = Count(db, "FOLDERS");
    EXPECT_EQ(RowsOfLastStatistics(db, "FOLDERS"), folders);
    // USERS now holds one row more than its statistics say, which shows that this pass left the
    // table alone.
    EXPECT_EQ(RowsOfLastStatistics(db, "USERS"), users);
    // Less than a tenth more leaves them as they were, a tenth (rounded up) computes them again.
    const int tenth = int((folders + 9) / 10);
    // With 50 folders a tenth is (50 + 9) / 10 = 5 in whole numbers. Four more make 54, and the
    // statistics still say 50.
    AddFoldersAndTidy(db, 910001, tenth - 1);
    EXPECT_EQ(RowsOfLastStatistics(db, "FOLDERS"), folders);
    AddFoldersAndTidy(db, 920001, tenth);
    // Four and then five folders were added: 50 + 2 * 5 - 1 = 59. The recomputed figure counts the
    // whole table, the four that had been passed over included.
    EXPECT_EQ(RowsOfLastStatistics(db, "FOLDERS"), folders + 2 * tenth - 1);
    // The full pass (after an upgrade or a restore) computes every table's.
    ASSERT_EQ(db.TryExec("EXECUTE PROCEDURE V_OPTIMIZE(0)"), 0);
    // The full pass picks up NORA, who was added before the folders.
    EXPECT_EQ(RowsOfLastStatistics(db, "USERS"), users + 1);
}

TEST(SchemaDatabase, IntegrityReadsTheInformationRow)
{
    if (!FunctionLibraryInstalled())
        GTEST_SKIP() << "V_INTEGRITY needs the function library (libQRVNFUNC.so) in the engine's udf folder";
    DbaSchemaDatabase db;
    // RETCODE, or -1 when the other outputs are not what an intact row gives.
    const auto check = [&](int uid, CDbDataBase& connection) {
        // QueryInt() reads a single number, so the block folds the seven outputs into one. A code
        // other than 0 passes through as it is; a 0 becomes -1 if the data, the owner or the
        // creation date is not the expected one. IS DISTINCT FROM makes a missing date count as
        // different, where <> would give neither true nor false.
        return QueryInt(connection, "EXECUTE BLOCK RETURNS (N INTEGER) AS DECLARE V INTEGER; DECLARE O VARCHAR(31); "
                                    "DECLARE D TIMESTAMP; DECLARE U INTEGER; DECLARE D1 VARCHAR(1023); DECLARE D2 VARCHAR(1023); "
                                    "BEGIN EXECUTE PROCEDURE V_INTEGRITY(" + Str(uid) + ") RETURNING_VALUES :N, :V, :O, :D, :U, "
                                    ":D1, :D2; IF (N = 0 AND (D1 <> 'record' OR O <> 'DBA' OR D IS DISTINCT FROM "
                                    "(SELECT MON$CREATION_DATE FROM MON$DATABASE))) THEN N = -1; SUSPEND; END");
    };
    // There is no DBINFO row yet, which the procedure reports as 1.
    EXPECT_EQ(check(1, db.Db()), 1);
    ASSERT_EQ(db.TryExec("INSERT INTO DBINFO (UID, DATA1, DATA2) VALUES (1, '', 'x')"), 0);
    EXPECT_EQ(check(0x2FFFF, db.Db()), 2);
    ASSERT_EQ(db.TryExec("UPDATE DBINFO SET DATA1 = 'record'"), 0);
    // A 0 here also means that the block has found the row's data, the owner DBA and the
    // database's own creation date in the other outputs.
    EXPECT_EQ(check(1, db.Db()), 0);
    // Every user may run the check, whatever his role.
    CDbDataBase reader;
    // RITA gets only the role and is not entered in USERS, so the check does not depend on the
    // caller being registered.
    ASSERT_EQ(db.TryExec("GRANT READER TO RITA"), 0);
    ASSERT_EQ(db.AttachAs(reader, u"RITA", u"READER"), 0);
    EXPECT_EQ(check(1, reader), 0);
    reader.Detach();
}
