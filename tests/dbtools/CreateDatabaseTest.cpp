// Creation of a new database through the program's own entry point, against the template the build
// makes: what the created file holds, the profile value and the creation log after success, and that
// every failure leaves no file and no profile value behind.
#include "dbtools/CreateDatabase.h"

#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesProgram.h"
#include "db/CDbTransaction.h"
#include "dbtools/CSchemaSource.h"
#include "dbtools/CreationTestSupport.h"
#include "dbtools/DbCreateDefaultCategories.h"
#include "procs/DbScriptsBase.h"
#include "dbtools/DbWriteDbInfo.h"
#include "core/paths/Profile.h"
#include "core/paths/ProgramFolders.h"
#include "platform/base/SystemInfo.h"
#include "dbtools/TemplateDatabase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

using namespace creationtest;
using namespace dbtest;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Pads a colour to at least six hex digits for failure messages, so 0xFF reads 0000FF. A wider
// value keeps all its digits, at most eight, which the buffer holds with room to spare.
std::string Hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%06X", value);
    return text;
}

// The account name the program sees, for one test.
struct AccountName {
    // The override lasts as long as the object does, so it must be a named local declared before
    // CreateDatabase is called. A temporary would end the override again at the end of its own
    // statement.
    explicit AccountName(const char* name) { platform::SetUserNameForTesting(std::string(name)); }
    ~AccountName() { platform::SetUserNameForTesting(std::nullopt); }
};

// Reads the whole log anew at each call, so a test must ask for it after the creation whose line
// it looks for.
std::string CreationLog()
{
    return testsupport::ReadFileBytes(CStringA(GetProgramDataFolder(u"qrvn_logs", u"dba")).GetString() +
                                      std::string("/qrvn_log_dba_info.txt"));
}

std::string ReadProfileR3() { return CStringA(GetProfileString(u"Database", u"R3")).GetString(); }

} // namespace

TEST(CreateDatabase, NewDatabaseHoldsTheSchemaWithTheTemplatesBodies)
{
    // The environment has to come before the call under test, because its constructor copies the
    // template and makes that copy the one creation will use.
    CreationEnvironment env;
    const std::string path = env.Dir().File("new.fdb");
    ASSERT_EQ(CreateDatabase(CString(path.c_str())), 0);

    CDbDataBase db;
    ASSERT_EQ(AttachLocal(db, path, kDba), 0) << EngineError(db);
    const struct {
        const char* what;
        const char* query;
        long long count;
    } counts[] = {
        {"domains", "RDB$FIELDS WHERE RDB$SYSTEM_FLAG = 0 AND RDB$FIELD_NAME NOT STARTING WITH 'RDB$'", 22},
        {"tables and views", "RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0", 45},
        {"generators", "RDB$GENERATORS WHERE RDB$SYSTEM_FLAG = 0", 4},
        {"exceptions", "RDB$EXCEPTIONS WHERE RDB$SYSTEM_FLAG = 0", 6},
        {"indices", "RDB$INDICES I WHERE RDB$SYSTEM_FLAG = 0 AND NOT EXISTS (SELECT 1 FROM RDB$RELATION_CONSTRAINTS C "
                    "WHERE C.RDB$INDEX_NAME = I.RDB$INDEX_NAME)", 19},
        {"external functions", "RDB$FUNCTIONS WHERE RDB$SYSTEM_FLAG = 0", 12},
        // 192 less GENERATE_DATA and I_USER, which only creation needs.
        {"procedures", "RDB$PROCEDURES WHERE RDB$SYSTEM_FLAG = 0", 190},
        {"creation-only procedures", "RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME IN ('GENERATE_DATA', 'I_USER')", 0},
        {"triggers", "RDB$TRIGGERS WHERE RDB$SYSTEM_FLAG = 0", 84},
        {"roles", "RDB$ROLES WHERE RDB$SYSTEM_FLAG = 0", 2},
        {"bodies the engine could not compile", "RDB$PROCEDURES WHERE RDB$SYSTEM_FLAG = 0 AND RDB$VALID_BLR <> 1", 0},
        {"trigger bodies the engine could not compile", "RDB$TRIGGERS WHERE RDB$SYSTEM_FLAG = 0 AND RDB$VALID_BLR <> 1",
         0},
    };
    // Each query is only the tail of a statement: the source table, then its conditions.
    // Differences are reported with EXPECT, so one run shows every kind of object whose count is
    // off.
    for (const auto& c : counts)
        EXPECT_EQ(QueryInt(db, std::string("SELECT COUNT(*) FROM ") + c.query), c.count) << c.what;

    // Every procedure and trigger runs the template's body, not the stub it was created with.
    CDbDataBase templateDb;
    ASSERT_EQ(AttachLocal(templateDb, env.TemplatePath(), kDba), 0) << EngineError(templateDb);
    std::map<std::string, std::string> expected = RoutineSources(templateDb);
    EXPECT_EQ(templateDb.Detach(), 0);
    // These two exist in the template but must be absent from the new file, as the counts above
    // check. Left in the map, they would make the size comparison fail for a correct database.
    expected.erase("GENERATE_DATA");
    expected.erase("I_USER");
    const std::map<std::string, std::string> created = RoutineSources(db);
    // Equal sizes, together with every expected name being found below, prove that both databases
    // hold the same set of routines. The loop alone would not notice an additional routine in the
    // created file.
    ASSERT_EQ(created.size(), expected.size());
    for (const auto& [name, source] : expected) {
        const auto found = created.find(name);
        // Must be an ASSERT, since the next line dereferences the iterator.
        ASSERT_NE(found, created.end()) << name;
        EXPECT_EQ(found->second, source) << name;
    }
    // Calls a routine through the engine, so at least one copied body is shown to run and not just
    // to match as text.
    EXPECT_EQ(QueryInt(db, "EXECUTE PROCEDURE G_VERSION"), 0x04000013);
    EXPECT_EQ(db.Detach(), 0);
}

TEST(CreateDatabase, NewDatabaseHoldsTheInitialRows)
{
    CreationEnvironment env;
    // The account name differs from DBA on purpose. The rows and the identity record checked below
    // must carry DBA, while the log line must carry this name, so a mix-up of the two would show.
    const AccountName account("creator");
    const std::string path = env.Dir().File("rows.fdb");
    ASSERT_EQ(CreateDatabase(CString(path.c_str())), 0);
    // A successful creation must not have asked or told the user anything.
    EXPECT_TRUE(env.Boxes().Boxes().empty());

    CDbDataBase db;
    ASSERT_EQ(AttachLocal(db, path, kDba), 0) << EngineError(db);
    // Made without forced writes, the finished file has them: every write of its use waits for the disk.
    EXPECT_EQ(QueryInt(db, "SELECT MON$FORCED_WRITES FROM MON$DATABASE"), 1);
    EXPECT_EQ(QueryRows(db, "SELECT SZ_USER FROM USERS ORDER BY SZ_USER", 1),
              (Rows{{"$PUBLIC"}, {"DBA"}, {"SYSDBA"}}));

    // The thirteen categories in the table's order, for the item kinds and with the colours of the table,
    // each with its user settings (custom colour) for the creating user, numbered in that order per kind.
    const Rows categories = QueryRows(db,
                                      "SELECT C.SZ_CATEGORY, C.F_CONTACT, C.F_EVENT, C.F_NOTE, C.F_TASK, U.F_CC, "
                                      "U.COLOR_TEXT, U.COLOR_BKGR, C.SZ_USER, U.SZ_USER FROM MCATEGORIES C "
                                      "LEFT JOIN MCATEGORIESU U ON U.UID = C.UID ORDER BY C.UID",
                                      10);
    // The names and their order are spelled out here, while flags and colours are taken from the
    // program's own table. A changed colour therefore passes if it is stored correctly, but a
    // renamed or moved category fails.
    const char* const names[] = {"Appointment", "Birthday", "Business", "Home",    "Important", "Family",    "Friends",
                                 "Key Customer", "Medical",  "Payment",  "Personal", "Phone Call", "Sport"};
    size_t count = 0;
    const DefaultCategory* table = GetDefaultCategories(count);
    // Both size checks have to stop the test, because the loop indexes the thirteen names and the
    // returned rows with the table's count.
    ASSERT_EQ(count, 13u);
    ASSERT_EQ(categories.size(), count);
    for (size_t i = 0; i < count; ++i) {
        const DefaultCategory& entry = table[i];
        const Rows::value_type expectedRow = {names[i],
                                              std::to_string(entry.contacts),
                                              std::to_string(entry.events),
                                              std::to_string(entry.notes),
                                              std::to_string(entry.tasks),
                                              "1",
                                              std::to_string(entry.text),
                                              std::to_string(entry.background),
                                              "DBA",
                                              "DBA"};
        EXPECT_EQ(categories[i], expectedRow) << i << " " << Hex(entry.background);
    }
    for (const char* kind : {"ORDN_CONTACT", "ORDN_EVENT", "ORDN_NOTE", "ORDN_TASK"}) {
        // Counts the pairs in which an earlier category has an order number equal to or above that
        // of a later one. Numbers 1, 2, 3 give none, 1, 3, 2 give one, and 1, 2, 2 also give one,
        // so zero means strictly rising without duplicates. A null number compares as unknown and
        // would not be counted.
        const std::string inversions = std::string("SELECT COUNT(*) FROM MCATEGORIES A JOIN MCATEGORIES B ON A.UID < B.UID "
                                                   "AND A.") + kind + " >= B." + kind;
        EXPECT_EQ(QueryInt(db, inversions), 0) << kind;
    }

    // The folders the folder tree and the navigation pane expect of a new database.
    EXPECT_EQ(QueryRows(db, "SELECT FTYPE FROM FOLDERS WHERE SZ_USER_OWNER = 'DBA' AND F_SYSTEM = 1 "
                            "AND FTYPE NOT IN (0, 1) ORDER BY FTYPE",
                        1),
              (Rows{{"2"}, {"3"}, {"4"}, {"5"}, {"6"}, {"8"}, {"9"}}));
    // The join demands that each default points to an existing folder of the same type, so a
    // default with a wrong UID drops out of the result and shortens the list.
    EXPECT_EQ(QueryRows(db, "SELECT D.FTYPE FROM FOLDERDEFAULT D JOIN FOLDERS F ON F.UID = D.UID AND F.FTYPE = D.FTYPE "
                            "WHERE D.SZ_USER = 'DBA' ORDER BY D.FTYPE",
                        1),
              (Rows{{"2"}, {"3"}, {"4"}, {"5"}, {"6"}}));
    // Ordered by NUM, not by RTYPE, so this checks the display numbering of the roots as well as
    // their presence.
    EXPECT_EQ(QueryRows(db, "SELECT RTYPE FROM FOLDEROOTS WHERE SZ_USER_OWNER = 'DBA' ORDER BY NUM", 1),
              (Rows{{"100"}, {"101"}, {"102"}}));
    EXPECT_EQ(QueryRows(db, "SELECT STYPE FROM FOLDERGROUPS WHERE SZ_USER_OWNER = 'DBA' ORDER BY STYPE", 1),
              (Rows{{"3"}, {"4"}, {"5"}, {"6"}}));
    EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM NOTIFICATIONS"), 0);

    // The information row: exactly the row with UID 1, carrying the new database's identity record.
    EXPECT_EQ(QueryRows(db, "SELECT UID, UIDD FROM DBINFO", 2), (Rows{{"1", "<null>"}}));
    CDbTransaction tr;
    ASSERT_EQ(tr.Start(db.GetHandlePtr(), TransactionMode::ReadNoWait), 0);
    DbIntegrityAnswer answer;
    DbExec_V_INTEGRITY(&db, &tr, 1, answer);
    // The answer's texts are used only once the procedure reports success, and the parsed record
    // only once parsing succeeds. Hence both are ASSERTs.
    ASSERT_EQ(answer.retCode, 0);
    DbIdentityRecord record;
    ASSERT_EQ(ParseDatabaseIdentityText(answer.info, record), 0);
    EXPECT_EQ(record.version, kDbSchemaVersion);
    EXPECT_EQ(record.closingVersion, kDbSchemaVersion);
    EXPECT_EQ(record.creator, CString(u"DBA"));
    // The check needs the date returned beside the text as well as the record, so both must come
    // from the same answer.
    EXPECT_EQ(CheckDatabaseIdentity(record, answer.date), 0);
    EXPECT_EQ(answer.companion, MakeDatabaseCompanionText());
    EXPECT_EQ(tr.Commit(), 0);
    EXPECT_EQ(db.Detach(), 0);

    // The profile names the new file; the creation log says who made which database.
    EXPECT_EQ(ReadProfileR3(), path);
    const std::string log = CreationLog();
    // Account and path are searched as one string, which ties the name to this database and not to
    // some other line of the log.
    EXPECT_NE(log.find("creator " + path), std::string::npos) << log;
}

TEST(CreateDatabase, TemplatePathProblemsFailWithTheirCodesAndLeaveNothing)
{
    const HRESULT kNotAttached = QRVN_E_DB_ERROR_SHOWN;
    const struct {
        const char* what;
        int setting; // 0 no setting, 1 a missing file, 2 a file that is no database
        HRESULT code;
        size_t boxes;
    } cases[] = {
        {"no setting", 0, QRVN_E_TEMPLATE_PATH_EMPTY, 0},
        {"missing file", 1, QRVN_E_MODULE_MISSING, 0},
        {"not a database", 2, kNotAttached, 1},
    };
    for (const auto& c : cases) {
        // Everything is built anew for each case, so no template setting carries over to the next.
        // CreationEnvironment would not do here, as its constructor already names a valid
        // template.
        testsupport::TempHome home;
        testsupport::TempDir dir;
        CScriptedMessageBoxPresenter boxes;
        // The presenter refers to boxes, so it is declared after it and destroyed first.
        CScopedMessageBoxPresenter presenter(boxes);
        if (c.setting == 1)
            SetTemplatePath(dir.File("missing.fdb"));
        if (c.setting == 2) {
            // The file exists, so this case gets past the check that stops the missing file and
            // fails only on attaching, which is why it alone expects a message box.
            testsupport::WriteFileBytes(dir.File("text.fdb"), std::string(8192, 'x'));
            SetTemplatePath(dir.File("text.fdb"));
        }
        // With a value already present, the test can tell a profile that was left alone from one
        // that was cleared or overwritten on failure.
        WriteProfileString(u"Database", u"R3", u"previous.fdb");
        const std::string path = dir.File("new.fdb");
        EXPECT_EQ(CreateDatabase(CString(path.c_str())), c.code) << c.what;
        EXPECT_FALSE(std::filesystem::exists(path)) << c.what;
        EXPECT_EQ(ReadProfileR3(), "previous.fdb") << c.what;
        EXPECT_EQ(boxes.Boxes().size(), c.boxes) << c.what;
    }
}

TEST(CreateDatabase, TemplatesOfAnotherVersionOrUsedAsADatabaseAreRefused)
{
    const struct {
        const char* what;
        DWORD version;
        DWORD closingVersion;
        const char16_t* creator;
        HRESULT code;
    } cases[] = {
        {"newer", kDbSchemaVersion + 1, kDbSchemaVersion + 1, u"", QRVN_E_DB_VERSION_NEWER},
        {"unfinished upgrade", kDbSchemaVersion | kDbUpgradeMark, kDbSchemaVersion, u"", QRVN_E_DB_UPGRADE_UNFINISHED},
        {"older", 0x03050000, 0x03050000, u"", QRVN_E_MODULE_MISSING},
        {"closing version", kDbSchemaVersion, 0x03050000, u"", QRVN_E_DB_INTEGRITY},
        {"used as a database", kDbSchemaVersion, kDbSchemaVersion, u"DBA", QRVN_E_DB_INTEGRITY},
    };
    // Each case rewrites the identity of its own copy. The last one carries what a finished
    // database does, both versions current and DBA as creator, so a database made by the program
    // cannot serve as a template.
    for (const auto& c : cases) {
        CreationEnvironment env;
        const std::string copy = env.TemplatePath();
        DbIdentityRecord record;
        record.version = c.version;
        record.closingVersion = c.closingVersion;
        record.creator = c.creator;
        WriteIdentity(copy, record);
        const std::string path = env.Dir().File("new.fdb");
        EXPECT_EQ(CreateDatabase(CString(path.c_str())), c.code) << c.what;
        EXPECT_FALSE(std::filesystem::exists(path)) << c.what;
        EXPECT_TRUE(GetProfileString(u"Database", u"R3").IsEmpty()) << c.what;
    }

    // A template without its information row fails the integrity check.
    CreationEnvironment env;
    ExecOnFile(env.TemplatePath(), {"DELETE FROM DBINFO"});
    const std::string path = env.Dir().File("new.fdb");
    EXPECT_EQ(CreateDatabase(CString(path.c_str())), QRVN_E_DB_INTEGRITY);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(CreateDatabase, AFailureAfterTheBodiesDropsTheHalfMadeFile)
{
    CreationEnvironment env;
    // The registration of the users fails once every body is in place: everything made so far must go.
    const SchemaStatement* registration = CSchemaSource::GetBuiltIn().FindProcedure("I_USER");
    ASSERT_NE(registration, nullptr);
    // Keeps the procedure's declared header and replaces only its body. The altered procedure
    // still compiles and is copied like the others, and fails first when creation calls it.
    ExecOnFile(env.TemplatePath(), {CSchemaSource::MakeAlterText(*registration, "BEGIN EXCEPTION INVALID_ARG; END")});
    const std::string path = env.Dir().File("new.fdb");
    EXPECT_EQ(CreateDatabase(CString(path.c_str())), static_cast<HRESULT>(0x80040601));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(GetProfileString(u"Database", u"R3").IsEmpty());
    // The log may exist or not; what counts is that the failed path was not recorded as a created
    // database.
    EXPECT_EQ(CreationLog().find(path), std::string::npos);
}

TEST(CreateDatabase, ACategoryThatIsNotStoredFailsTheCreation)
{
    CreationEnvironment env;
    // A category procedure that answers without storing anything: a database without its categories
    // must not pass for a finished one.
    const SchemaStatement* categories = CSchemaSource::GetBuiltIn().FindProcedure("IU_MCATEGORY");
    ASSERT_NE(categories, nullptr);
    // Unlike a body that raises an exception, the stub gives the engine nothing to report. The
    // failure can only come from creation checking the stored result itself.
    ExecOnFile(env.TemplatePath(),
               {CSchemaSource::MakeAlterText(*categories, CSchemaSource::GetStubBody(*categories))});
    const std::string path = env.Dir().File("new.fdb");
    EXPECT_EQ(CreateDatabase(CString(path.c_str())), QRVN_E_INVALID_DATA);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(GetProfileString(u"Database", u"R3").IsEmpty());
}

TEST(CreateDatabase, AnExistingFileIsNeverOverwritten)
{
    CreationEnvironment env;
    const std::string path = env.Dir().File("existing.fdb");
    testsupport::WriteFileBytes(path, "the user's data");
    // The engine refuses to create over a file; its message is shown and the code is the silent one.
    EXPECT_EQ(CreateDatabase(CString(path.c_str())), static_cast<HRESULT>(0x800405A1));
    // Comparing the content also catches a file that was deleted and made again, which a mere
    // existence check would miss.
    EXPECT_EQ(testsupport::ReadFileBytes(path), "the user's data");
    EXPECT_TRUE(GetProfileString(u"Database", u"R3").IsEmpty());
    EXPECT_EQ(env.Boxes().Boxes().size(), 1u);
}

TEST(CreateDatabase, TemplateRoutinesTheProgramDoesNotDeclareChangeNothing)
{
    CreationEnvironment env;
    // The trigger would set SZ_NAME on every row inserted into USERS. Had it been copied before
    // the users were registered, the last count below would not be zero.
    ExecOnFile(env.TemplatePath(),
               {"CREATE PROCEDURE T_EXTRA RETURNS (N INTEGER) AS BEGIN N = 1; SUSPEND; END",
                "CREATE TRIGGER T_EXTRA_BI FOR USERS BEFORE INSERT AS BEGIN NEW.SZ_NAME = 'x'; END"});
    const std::string path = env.Dir().File("new.fdb");
    ASSERT_EQ(CreateDatabase(CString(path.c_str())), 0);
    CDbDataBase db;
    ASSERT_EQ(AttachLocal(db, path, kDba), 0) << EngineError(db);
    EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'T_EXTRA'"), 0);
    EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'T_EXTRA_BI'"), 0);
    EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM USERS WHERE SZ_NAME IS NOT NULL"), 0);
    EXPECT_EQ(db.Detach(), 0);
}

TEST(FindNameEnd, StopsAtTheFirstBlankOrOpeningParenthesis)
{
    const struct {
        const char* text;
        int end;
    } cases[] = {
        {"RGETTEXT (NUM INTEGER)", 8}, {"G_VERSION RETURNS (VER INTEGER)", 9}, {"I_USER(UID INTEGER)", 6},
        {"NONAME", -1},                {"", -1},                               {" LEADING", 0},
    };
    // The result is the index of the delimiter and so also the length of the name: RGETTEXT has
    // eight letters and its blank stands at 8. Without a delimiter the answer is -1, while a
    // leading blank gives 0, an empty name.
    for (const auto& c : cases)
        EXPECT_EQ(FindNameEnd(c.text), c.end) << c.text;
    EXPECT_EQ(FindNameEnd(nullptr), -1);
}

TEST(CreatedProcedureName, TheNameAfterTheKeywordOrNone)
{
    const struct {
        const char* text;
        bool creates;
        const char* name;
    } cases[] = {
        {"CREATE PROCEDURE RGETTEXT (NUM INTEGER)\nAS\nBEGIN\nEND", true, "RGETTEXT"},
        {"CREATE PROCEDURE G_VERSION RETURNS (VER INTEGER)", true, "G_VERSION"},
        // The keyword alone, or with nothing after the blank: no name, and nothing read beyond the text.
        {"CREATE PROCEDURE", true, ""},
        {"CREATE PROCEDURE ", true, ""},
        {"CREATE PROCEDURE NONAME", true, ""},
        {"ALTER PROCEDURE RGETTEXT (NUM INTEGER)", false, ""},
        {"CREATE TABLE T (A INTEGER)", false, ""},
        {"", false, ""},
    };
    // The two functions are checked side by side because they may disagree: a text can count as
    // creating a procedure and still yield no name. NONAME is such a case, as neither a blank nor
    // a parenthesis ends it.
    for (const auto& c : cases) {
        EXPECT_EQ(CreatesProcedure(c.text), c.creates) << c.text;
        EXPECT_EQ(CreatedProcedureName(c.text), c.name) << c.text;
    }
}
