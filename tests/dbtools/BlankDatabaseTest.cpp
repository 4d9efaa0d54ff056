// The blank database the build makes and a first start copies: the copy holds what the step-by-step
// creation makes (every schema object, body, grant, dependency, generator and row), the creation's
// entry point takes it when it lies beside the template and checks out, and goes the long way, leaving
// nothing of the copy behind, when it does not.
#include "dbtools/BlankDatabase.h"

#include "core/log/ResultCodesProgram.h"
#include "db/ConnectionStrings.h"
#include "db/DatabaseIdentity.h"
#include "dbtools/CreateDatabase.h"
#include "dbtools/CreationTestSupport.h"
#include "support/db/DatabaseContents.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

using namespace creationtest;
using namespace dbtest;

namespace {

// The engine's description of a database's own objects, one query per kind, each row as one sorted line:
// what every object is, its compiled form and source as hashes, and the file's own settings.
const struct {
    // Prefix of the lines its query yields, so that a difference in the text shows which catalogue
    // it came from.
    const char* kind;
    const char* query;
    // The number of values in the query's select list, handed to QueryRows with the query: ten for
    // the file's settings, one for the character set. A column added to a query must be counted
    // here too.
    int columns;
} kSchemaQueries[] = {
    {"file",
     "SELECT MON$PAGE_SIZE, MON$ODS_MAJOR, MON$ODS_MINOR, MON$SQL_DIALECT, MON$FORCED_WRITES, MON$READ_ONLY, "
     "MON$SWEEP_INTERVAL, TRIM(MON$OWNER), MON$RESERVE_SPACE, MON$PAGE_BUFFERS FROM MON$DATABASE",
     10},
    {"character set", "SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE", 1},
    {"domain",
     "SELECT TRIM(RDB$FIELD_NAME), RDB$FIELD_TYPE, RDB$FIELD_SUB_TYPE, RDB$FIELD_LENGTH, RDB$FIELD_SCALE, "
     "RDB$CHARACTER_LENGTH, RDB$CHARACTER_SET_ID, RDB$COLLATION_ID, RDB$NULL_FLAG, HASH(RDB$VALIDATION_SOURCE), "
     "HASH(RDB$DEFAULT_SOURCE), HASH(RDB$COMPUTED_SOURCE) FROM RDB$FIELDS WHERE RDB$SYSTEM_FLAG = 0",
     12},
    {"table",
     "SELECT TRIM(RDB$RELATION_NAME), RDB$RELATION_TYPE, TRIM(RDB$OWNER_NAME), HASH(RDB$VIEW_SOURCE), "
     "RDB$FORMAT FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0",
     5},
    {"column",
     "SELECT TRIM(RDB$RELATION_NAME), TRIM(RDB$FIELD_NAME), TRIM(RDB$FIELD_SOURCE), RDB$FIELD_POSITION, "
     "RDB$NULL_FLAG, HASH(RDB$DEFAULT_SOURCE), RDB$COLLATION_ID FROM RDB$RELATION_FIELDS WHERE RDB$SYSTEM_FLAG = 0",
     7},
    {"index",
     "SELECT TRIM(RDB$INDEX_NAME), TRIM(RDB$RELATION_NAME), RDB$UNIQUE_FLAG, RDB$INDEX_INACTIVE, RDB$INDEX_TYPE, "
     "TRIM(RDB$FOREIGN_KEY), RDB$SEGMENT_COUNT, HASH(RDB$EXPRESSION_SOURCE) FROM RDB$INDICES "
     "WHERE RDB$SYSTEM_FLAG = 0",
     8},
    {"index segment",
     "SELECT TRIM(S.RDB$INDEX_NAME), TRIM(S.RDB$FIELD_NAME), S.RDB$FIELD_POSITION FROM RDB$INDEX_SEGMENTS S "
     "JOIN RDB$INDICES I ON I.RDB$INDEX_NAME = S.RDB$INDEX_NAME WHERE I.RDB$SYSTEM_FLAG = 0",
     3},
    {"constraint",
     "SELECT TRIM(RDB$CONSTRAINT_NAME), TRIM(RDB$CONSTRAINT_TYPE), TRIM(RDB$RELATION_NAME), TRIM(RDB$INDEX_NAME), "
     "RDB$DEFERRABLE FROM RDB$RELATION_CONSTRAINTS WHERE RDB$RELATION_NAME NOT STARTING WITH 'RDB$' AND "
     "RDB$RELATION_NAME NOT STARTING WITH 'MON$' AND RDB$RELATION_NAME NOT STARTING WITH 'SEC$'",
     5},
    {"reference",
     "SELECT TRIM(RDB$CONSTRAINT_NAME), TRIM(RDB$CONST_NAME_UQ), TRIM(RDB$UPDATE_RULE), TRIM(RDB$DELETE_RULE) "
     "FROM RDB$REF_CONSTRAINTS",
     4},
    {"generator", "SELECT TRIM(RDB$GENERATOR_NAME), RDB$INITIAL_VALUE, RDB$GENERATOR_INCREMENT FROM RDB$GENERATORS "
                  "WHERE RDB$SYSTEM_FLAG = 0",
     3},
    {"exception", "SELECT TRIM(RDB$EXCEPTION_NAME), RDB$EXCEPTION_NUMBER, RDB$MESSAGE FROM RDB$EXCEPTIONS "
                  "WHERE RDB$SYSTEM_FLAG = 0",
     3},
    {"function",
     "SELECT TRIM(RDB$FUNCTION_NAME), TRIM(RDB$MODULE_NAME), TRIM(RDB$ENTRYPOINT), RDB$RETURN_ARGUMENT, "
     "RDB$LEGACY_FLAG FROM RDB$FUNCTIONS WHERE RDB$SYSTEM_FLAG = 0",
     5},
    {"function argument",
     "SELECT TRIM(RDB$FUNCTION_NAME), RDB$ARGUMENT_POSITION, RDB$MECHANISM, RDB$FIELD_TYPE, RDB$FIELD_LENGTH, "
     "RDB$CHARACTER_SET_ID FROM RDB$FUNCTION_ARGUMENTS WHERE RDB$SYSTEM_FLAG = 0",
     6},
    {"procedure",
     "SELECT TRIM(RDB$PROCEDURE_NAME), RDB$PROCEDURE_INPUTS, RDB$PROCEDURE_OUTPUTS, RDB$PROCEDURE_TYPE, "
     "RDB$VALID_BLR, TRIM(RDB$OWNER_NAME), HASH(RDB$PROCEDURE_SOURCE), HASH(RDB$PROCEDURE_BLR) "
     "FROM RDB$PROCEDURES WHERE RDB$SYSTEM_FLAG = 0",
     8},
    {"procedure parameter",
     "SELECT TRIM(RDB$PROCEDURE_NAME), TRIM(RDB$PARAMETER_NAME), RDB$PARAMETER_NUMBER, RDB$PARAMETER_TYPE, "
     "TRIM(RDB$FIELD_SOURCE), RDB$NULL_FLAG, RDB$PARAMETER_MECHANISM FROM RDB$PROCEDURE_PARAMETERS "
     "WHERE RDB$SYSTEM_FLAG = 0",
     7},
    {"trigger",
     "SELECT TRIM(RDB$TRIGGER_NAME), TRIM(RDB$RELATION_NAME), RDB$TRIGGER_TYPE, RDB$TRIGGER_SEQUENCE, "
     "RDB$TRIGGER_INACTIVE, RDB$VALID_BLR, HASH(RDB$TRIGGER_SOURCE), HASH(RDB$TRIGGER_BLR) FROM RDB$TRIGGERS "
     "WHERE RDB$SYSTEM_FLAG = 0",
     8},
    {"dependency",
     "SELECT TRIM(RDB$DEPENDENT_NAME), TRIM(RDB$DEPENDED_ON_NAME), TRIM(RDB$FIELD_NAME), RDB$DEPENDENT_TYPE, "
     "RDB$DEPENDED_ON_TYPE FROM RDB$DEPENDENCIES",
     5},
    {"role", "SELECT TRIM(RDB$ROLE_NAME), TRIM(RDB$OWNER_NAME) FROM RDB$ROLES WHERE RDB$SYSTEM_FLAG = 0", 2},
    {"privilege",
     "SELECT TRIM(RDB$USER), TRIM(RDB$GRANTOR), TRIM(RDB$PRIVILEGE), RDB$GRANT_OPTION, TRIM(RDB$RELATION_NAME), "
     "TRIM(RDB$FIELD_NAME), RDB$USER_TYPE, RDB$OBJECT_TYPE FROM RDB$USER_PRIVILEGES "
     "WHERE RDB$RELATION_NAME NOT STARTING WITH 'RDB$' AND RDB$RELATION_NAME NOT STARTING WITH 'MON$' AND "
     "RDB$RELATION_NAME NOT STARTING WITH 'SEC$'",
     8},
};

// Runs the queries in table order and joins their rows into one text that two databases can be
// compared by. The generators' values follow in name order; they are read with GEN_ID and a step
// of 0, which returns the current value without advancing it, so describing a database does not
// change it.
std::string SchemaDescription(CDbDataBase& db)
{
    std::string text;
    for (const auto& kind : kSchemaQueries) {
        // Collected per kind, so that sorting stays within one kind and the kinds keep the order
        // of the table above.
        std::vector<std::string> lines;
        for (const std::vector<std::string>& row : QueryRows(db, kind.query, kind.columns, 2000)) {
            // A role's row, for example, becomes "role:" followed by the role's name and its
            // owner, parted by blanks.
            std::string line = std::string(kind.kind) + ":";
            for (const std::string& value : row)
                line += " " + value;
            lines.push_back(line);
        }
        // The queries have no ORDER BY, and the engine may return the same rows in another order
        // from another file. Without the sort, equal schemas could compare as different.
        std::sort(lines.begin(), lines.end());
        for (const std::string& line : lines)
            text += line + "\n";
    }
    // The generators' values, which no table holds.
    for (const std::vector<std::string>& row :
         QueryRows(db, "SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE RDB$SYSTEM_FLAG = 0 "
                       "ORDER BY 1", 1))
        text += "generator value: " + row[0] + " " +
                std::to_string(QueryInt(db, "SELECT GEN_ID(" + row[0] + ", 0) FROM RDB$DATABASE")) + "\n";
    return text;
}

// The rows of the database's tables but the information row, whose identity record names the file's
// creation time; that record apart, without the time. The initial rows' own stamps (when each folder,
// category and user was made) are the moment the file was made, a blank's the build's: they stand as
// "<time>".
struct Described {
    // The text SchemaDescription builds, generator values included.
    std::string schema;
    std::string rows;
    // Parsed from DATA1 of the information row, so that its fields can be compared one at a time.
    DbIdentityRecord identity;
    // DATA2 of the information row, kept as plain text and compared whole.
    std::string companion;
};

// Attaches to the file, gathers its schema, rows and identity, and detaches again. The checks here
// are EXPECTs because a fatal ASSERT cannot be used in a function that returns a value; a failed
// attach therefore records its failure and returns an empty description.
Described Describe(const std::string& path)
{
    Described described;
    CDbDataBase db;
    EXPECT_EQ(AttachLocal(db, path, kDba), 0) << EngineError(db);
    if (!db.IsAttached())
        return described;
    described.schema = SchemaDescription(db);
    // The contents come as text with the table's name at the start of a line, which is how the
    // loop below recognises the information row and drops it.
    std::istringstream lines(DatabaseContents(db));
    // Day and hour may have one or two digits, the month is three capital letters and the fraction
    // has exactly four digits. A stamp written in another form would stay in the text and make two
    // equal databases differ.
    const std::regex stamp(R"(\d{1,2}-[A-Z]{3}-\d{4} \d{1,2}:\d{2}:\d{2}\.\d{4})");
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("DBINFO:", 0) != 0)
            described.rows += std::regex_replace(line, stamp, "<time>") + "\n";
    const std::vector<std::vector<std::string>> info =
        QueryRows(db, "SELECT DATA1, DATA2 FROM DBINFO WHERE UID = 1", 2);
    EXPECT_EQ(info.size(), 1u);
    // The row is read only when exactly one came back; otherwise the check above has already
    // failed and indexing an empty result would be undefined.
    if (info.size() == 1) {
        EXPECT_EQ(ParseDatabaseIdentityText(CString(info[0][0].c_str()), described.identity), 0);
        described.companion = info[0][1];
    }
    EXPECT_EQ(db.Detach(), 0);
    return described;
}

// Describes both files and compares them part by part. The identity is compared by its fields
// rather than as text, because the record also holds the creation time, which differs between a
// file made now and one made by the build.
void ExpectSameDatabase(const std::string& made, const std::string& copied)
{
    const Described a = Describe(made);
    const Described b = Describe(copied);
    // Two empty descriptions would compare equal, for example after two failed attaches. The lower
    // limits here and on the rows make sure there was something to compare.
    EXPECT_GT(a.schema.size(), 10000u);
    EXPECT_EQ(a.schema, b.schema) << ContentsDifference(a.schema, b.schema);
    EXPECT_GT(a.rows.size(), 100u);
    EXPECT_EQ(a.rows, b.rows) << ContentsDifference(a.rows, b.rows);
    EXPECT_EQ(a.identity.format, b.identity.format);
    EXPECT_EQ(a.identity.version, b.identity.version);
    EXPECT_EQ(a.identity.closingVersion, b.identity.closingVersion);
    EXPECT_EQ(a.identity.creator, b.identity.creator);
    EXPECT_EQ(a.identity.reservedText1, b.identity.reservedText1);
    EXPECT_EQ(a.identity.reservedText2, b.identity.reservedText2);
    EXPECT_EQ(a.companion, b.companion);
}

// Replaces what the file held. Binary mode keeps the bytes as given, and the temporary stream
// closes the file at the end of the statement, so it can be read or opened straight afterwards.
void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

} // namespace

TEST(BlankDatabase, ACopyOfTheBuiltBlankIsTheDatabaseTheCreationMakesStepByStep)
{
    CreationEnvironment env;
    const std::string made = env.Dir().File("made.fdb");
    // The step-by-step function is called directly, not CreateDatabase, which may itself copy a
    // blank; the comparison would then set one copy against another.
    ASSERT_EQ(DbCreateDatabase(kDbProtocolLocal, 0, CString(), CString(made.c_str()), kDba, CString(), CString(),
                               u"UTF8"),
              0);
    const std::string copied = env.Dir().File("copied.fdb");
    ASSERT_EQ(CopyBlankDatabase(CString(QRVN_BLANK_DATABASE), CString(copied.c_str())), 0);
    ExpectSameDatabase(made, copied);
}

TEST(BlankDatabase, TheCreationsEntryPointCopiesTheBlankBesideTheTemplate)
{
    CreationEnvironment env;
    // The blank has to lie in the template's own directory under this name, since CreateDatabase
    // is given only the path of the new file.
    const std::string blank = std::filesystem::path(env.TemplatePath()).parent_path() / "qrvn_blank.fdb";
    std::filesystem::copy_file(QRVN_BLANK_DATABASE, blank);
    const std::string path = env.Dir().File("first.fdb");
    ASSERT_EQ(CreateDatabase(CString(path.c_str())), 0);
    // No file under the intermediate name may remain once the copy has succeeded.
    EXPECT_FALSE(std::filesystem::exists(path + ".partial"));
    // A copy: the file's creation time, as the engine keeps it in the file, is the blank's.
    const auto creationTime = [](const std::string& file) {
        // Each call attaches, reads and detaches before it returns, so neither file is still held
        // when the next attach comes. The cast to text lets the two times be compared as strings.
        CDbDataBase db;
        EXPECT_EQ(AttachLocal(db, file, kDba), 0) << EngineError(db);
        const std::string time = QueryText(db, "SELECT CAST(MON$CREATION_DATE AS VARCHAR(40)) FROM MON$DATABASE");
        EXPECT_EQ(db.Detach(), 0);
        return time;
    };
    // A database made the long way would have a creation time of its own, so equality shows which
    // way CreateDatabase took, which its result of 0 does not tell.
    EXPECT_EQ(creationTime(path), creationTime(blank));
    CDbDataBase db;
    ASSERT_EQ(AttachLocal(db, path, kDba), 0) << EngineError(db);
    // The copy must be ready for use: with forced writes on, the engine writes pages through to
    // disk, and the file must not be read-only.
    EXPECT_EQ(QueryInt(db, "SELECT MON$FORCED_WRITES FROM MON$DATABASE"), 1);
    EXPECT_EQ(QueryInt(db, "SELECT MON$READ_ONLY FROM MON$DATABASE"), 0);
    EXPECT_EQ(db.Detach(), 0);
}

// Each case puts a different unsuitable file where the blank belongs. CopyBlankDatabase must
// refuse it, and CreateDatabase must still succeed with that same file in place.
TEST(BlankDatabase, ABlankThatDoesNotCheckOutIsPassedOverAndLeavesNothing)
{
    CreationEnvironment env;
    const std::string blank = std::filesystem::path(env.TemplatePath()).parent_path() / "qrvn_blank.fdb";
    const struct {
        const char* what;
        // Puts the case's file at the blank's path. It runs inside the loop, after the previous
        // case's file is gone, and captures the path by reference.
        std::function<void()> make;
    } cases[] = {
        {"not a database", [&] { WriteFile(blank, std::string(8192, 'x')); }},
        {"the template, whose identity names no creator",
         [&] { std::filesystem::copy_file(env.TemplatePath(), blank); MakeWritable(blank); }},
        {"a blank of an older schema",
         [&] {
             // Starts from the real blank and rewrites only its identity to one schema version
             // below the current one, so the refusal has to come from the version and not from a
             // damaged file.
             std::filesystem::copy_file(QRVN_BLANK_DATABASE, blank);
             DbIdentityRecord record;
             record.format = kDbIdentityFormat;
             record.version = kDbSchemaVersion - 1;
             record.closingVersion = kDbSchemaVersion - 1;
             record.creator = u"DBA";
             WriteIdentity(blank, record);
         }},
    };
    int number = 0;
    for (const auto& c : cases) {
        // copy_file fails when its target exists, so the previous case's file must go first. On
        // the first pass there is nothing to remove, which is no error.
        std::filesystem::remove(blank);
        c.make();
        // new1.fdb, new2.fdb and new3.fdb: each case needs a fresh path, because CreateDatabase
        // leaves a database at the one it was given.
        const std::string path = env.Dir().File("new" + std::to_string(++number) + ".fdb");
        // The refused copy is tried before CreateDatabase runs on the same path; in the other
        // order the file would exist and the checks for leftovers would mean nothing.
        EXPECT_NE(CopyBlankDatabase(CString(blank.c_str()), CString(path.c_str())), 0) << c.what;
        EXPECT_FALSE(std::filesystem::exists(path)) << c.what;
        EXPECT_FALSE(std::filesystem::exists(path + ".partial")) << c.what;
        // The entry point makes the database the long way instead.
        ASSERT_EQ(CreateDatabase(CString(path.c_str())), 0) << c.what;
        CDbDataBase db;
        ASSERT_EQ(AttachLocal(db, path, kDba), 0) << EngineError(db);
        // Shows that a full schema was made and not merely a file that opens. The count is a
        // literal and has to follow when the schema gains or loses a procedure.
        EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$SYSTEM_FLAG = 0"), 190) << c.what;
        EXPECT_EQ(db.Detach(), 0);
    }
}

TEST(BlankDatabase, AFileInTheWayIsNeverReplaced)
{
    CreationEnvironment env;
    const std::string path = env.Dir().File("taken.fdb");
    // Four bytes that are no database: the content only has to be recognisable afterwards, to show
    // that the refused copy did not touch it.
    WriteFile(path, "mine");
    EXPECT_NE(CopyBlankDatabase(CString(QRVN_BLANK_DATABASE), CString(path.c_str())), 0);
    EXPECT_EQ(testsupport::ReadFileBytes(path), "mine");
    // A blank that does not exist is reported as a failure as well, here with nothing in the way
    // at the target.
    EXPECT_NE(CopyBlankDatabase(CString(env.Dir().File("none.fdb").c_str()), CString(env.Dir().File("x.fdb").c_str())),
              0);
}
