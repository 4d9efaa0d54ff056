/*
 * Checks the schema built into the program and the parser that reads it from SQL scripts. The
 * built-in schema is a single ordered list of statements, and the tests look at it from several
 * sides: counts and names, creation order, the stub bodies used for creation, and the full and
 * ALTER texts made from a statement's header and body. Parser rules are tested on small scripts
 * given to a separate CSchemaSource, so the shared schema is not changed. Many expectations are
 * literal counts and name lists, which must be updated together with the schema scripts.
 */
#include "dbtools/CSchemaSource.h"
#include "dbtools/SqlScriptSplitter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

const CSchemaSource& Schema() { return CSchemaSource::GetBuiltIn(); }

// Keeps the order of the statement list, so the result serves for checks of creation order as well
// as of names.
std::vector<std::string> NamesOf(SchemaObjectKind kind)
{
    std::vector<std::string> names;
    for (const SchemaStatement& s : Schema().GetStatements())
        if (s.kind == kind)
            names.push_back(s.name);
    return names;
}

// Position in the whole statement list, not among objects of the kind, so that positions of
// different kinds can be compared. A name that is absent gives the list's size, one past the last
// valid position.
size_t IndexOf(SchemaObjectKind kind, const std::string& name)
{
    const auto& statements = Schema().GetStatements();
    for (size_t i = 0; i < statements.size(); ++i)
        if (statements[i].kind == kind && statements[i].name == name)
            return i;
    return statements.size();
}

} // namespace

TEST(CSchemaSource, BuiltInSchemaHoldsEveryObjectOnce)
{
    const struct {
        SchemaObjectKind kind;
        size_t count;
    } cases[] = {
        {SchemaObjectKind::Generator, 4},  {SchemaObjectKind::GeneratorValue, 4},
        {SchemaObjectKind::Domain, 22},    {SchemaObjectKind::Exception, 6},
        {SchemaObjectKind::Table, 44},     {SchemaObjectKind::Index, 19},
        {SchemaObjectKind::View, 1},
        {SchemaObjectKind::ExternalFunction, 12}, {SchemaObjectKind::Procedure, 192},
        {SchemaObjectKind::Trigger, 84},   {SchemaObjectKind::Role, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Schema().Count(c.kind), c.count) << static_cast<int>(c.kind);
        // Names are compared within one kind only. They are sorted first because adjacent_find
        // sees only neighbours: A, B, A would pass unsorted, while A, A, B is caught.
        std::vector<std::string> names = NamesOf(c.kind);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "a name twice";
    }
    const auto& statements = Schema().GetStatements();
    // Grants are counted by the script they come from, so grants written in other scripts are not
    // part of this number.
    const auto catalogueGrants = std::count_if(statements.begin(), statements.end(), [](const SchemaStatement& s) {
        return s.kind == SchemaObjectKind::Grant && s.file == "19_grants.sql";
    });
    EXPECT_EQ(catalogueGrants, 301);
}

TEST(CSchemaSource, ObjectsComeInCreationOrder)
{
    // Runs of one kind, tables with their indices and views counted as one run.
    std::vector<SchemaObjectKind> runs;
    // Parallel to runs: the entry at a position is the number of statements in the run at that
    // position.
    std::vector<size_t> runLengths;
    for (const SchemaStatement& s : Schema().GetStatements()) {
        // Indices and views stand between the tables, so counting them as tables keeps that
        // stretch in one run. Table, index, table gives one run of length three instead of three
        // runs.
        const bool ofTable = s.kind == SchemaObjectKind::Index || s.kind == SchemaObjectKind::View;
        const SchemaObjectKind kind = ofTable ? SchemaObjectKind::Table : s.kind;
        if (runs.empty() || runs.back() != kind) {
            runs.push_back(kind);
            runLengths.push_back(0);
        }
        ++runLengths.back();
    }
    using K = SchemaObjectKind;
    // Procedures appear twice because some of them come before the triggers and the rest after.
    const std::vector<K> expected = {K::Generator, K::GeneratorValue, K::Domain, K::Exception, K::Table,
                                     K::ExternalFunction, K::Procedure, K::Trigger, K::Procedure, K::Role, K::Grant};
    // Fatal on a mismatch, since the lengths below are read by fixed position and would belong to
    // other kinds, or not exist, if the runs differed.
    ASSERT_EQ(runs, expected);
    // The 13 procedures before the triggers and the 179 after them add up to the 192 that the
    // schema holds.
    EXPECT_EQ(runLengths[6], 13u);
    EXPECT_EQ(runLengths[7], 84u);
    EXPECT_EQ(runLengths[8], 179u);

    const std::vector<std::string> procedures = NamesOf(SchemaObjectKind::Procedure);
    // The first ten names all fall within the 13 procedures that precede the triggers, so this
    // fixes the order inside that early run.
    const std::vector<std::string> first(procedures.begin(), procedures.begin() + 10);
    EXPECT_EQ(first, (std::vector<std::string>{"LOCAL2UTC_TIME", "UTC2LOCAL_TIME", "G_TIMESTAMP", "I_NOTIFICATION",
                                               "I_NOTIFICATION_ALL", "I_NOTIFICATION_USER", "I_NOTIFICATION_EX",
                                               "I_LOG2", "U_MODIFIED", "U_MODIFIED2"}));
    EXPECT_EQ(NamesOf(SchemaObjectKind::Generator),
              (std::vector<std::string>{"UIDGEN", "VIDGEN", "LOGNUMGEN", "NOTIFYNUMGEN"}));
    EXPECT_EQ(NamesOf(SchemaObjectKind::Exception),
              (std::vector<std::string>{"INVALID_ARG", "INVALID_DAT", "INVALID_PERM", "LOCKED_ITEM", "PRIVATE_ITEM",
                                        "DUPLICATE_NAME"}));
    EXPECT_EQ(NamesOf(SchemaObjectKind::Role), (std::vector<std::string>{"READER", "STANDARD"}));
    const std::vector<std::string> tables = NamesOf(SchemaObjectKind::Table);
    EXPECT_EQ(tables.front(), "USERS");
    EXPECT_EQ(tables.back(), "CONTACT_LIST_ROWS");
}

TEST(CSchemaSource, IndicesFollowTheirTables)
{
    const size_t reminders = IndexOf(SchemaObjectKind::Table, "REMINDERS");
    // The index must come directly after its table, not just somewhere later. If either were
    // missing, IndexOf would give the list's size and the sum would not match.
    EXPECT_EQ(IndexOf(SchemaObjectKind::Index, "REMINDERS_TIME"), reminders + 1);
    const size_t eventsx = IndexOf(SchemaObjectKind::Table, "EVENTSX");
    // EVENTSX_IDX1 is expected one place after the table and EVENTSX_IDX5 five places after it, so
    // the order of the five is checked too.
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(IndexOf(SchemaObjectKind::Index, "EVENTSX_IDX" + std::to_string(i)), eventsx + i);
}

TEST(CSchemaSource, TriggersAreNamedAfterTableAndEventAtPositionZero)
{
    std::vector<std::string> tables;
    for (const SchemaStatement& trigger : Schema().GetStatements()) {
        if (trigger.kind != SchemaObjectKind::Trigger)
            continue;
        // CREATE TRIGGER <name> FOR <table> ACTIVE BEFORE|AFTER INSERT|UPDATE|DELETE POSITION 0
        const std::vector<std::string> words = ListSqlWords(trigger.header);
        // Ten words, with the name at 2, the table at 4, the time at 6 and the event at 7. The
        // count is fatal because the checks below index into the list.
        ASSERT_EQ(words.size(), 10u) << trigger.header;
        EXPECT_EQ(words[3], "FOR");
        EXPECT_EQ(words[5], "ACTIVE");
        EXPECT_EQ(words[8], "POSITION");
        EXPECT_EQ(words[9], "0");
        // The initials of the time and the event: AFTER DELETE on BASE gives "_AD", hence the name
        // BASE_AD. The initials differ between the allowed words, so they tell the six
        // combinations apart.
        const std::string suffix = std::string("_") + words[6][0] + words[7][0];
        EXPECT_EQ(trigger.name, words[4] + suffix);
        EXPECT_NE(Schema().Find(SchemaObjectKind::Table, words[4]), nullptr) << trigger.name;
        // A table is noted once per unbroken run of its triggers. If its triggers were split by
        // another table's, it would appear twice and the comparison below would fail.
        if (tables.empty() || tables.back() != words[4])
            tables.push_back(words[4]);
    }
    EXPECT_EQ(tables, (std::vector<std::string>{"USERS", "LOCKS", "LOG", "NOTIFICATIONS", "FOLDEROOTS", "FOLDERS",
                                                "FOLDERTREE", "FOLDERGROUPS", "FOLDERGROUPCONTENT", "FOLDERCONTENT",
                                                "ATTACHMENTS", "MCATEGORIES", "BASE", "EVENTS", "EVENTSX", "TASKS",
                                                "ATTACHMENTCONTENT", "CATEGORIES", "CONTACTS", "CUSTOM_FIELD_VALUE",
                                                "CUSTOM_FIELD_DESC", "S_MCATEGORY", "S_ICAL_FOLDER"}));
}

// Procedures and triggers are first created with a body that names no other object, so their order
// does not depend on what their real bodies use. Other statements go into the list unchanged.
TEST(CSchemaSource, CreationListHasStubBodiesOnly)
{
    const std::vector<std::string> list = Schema().GetCreationList();
    // The loop pairs the two lists by position, which only holds when they are equally long.
    ASSERT_EQ(list.size(), Schema().GetStatements().size());
    for (size_t i = 0; i < list.size(); ++i) {
        const SchemaStatement& s = Schema().GetStatements()[i];
        const std::string& text = list[i];
        // Bytes of 128 and above are refused whether char is signed or not: they are either
        // negative or too large. The range also excludes NUL and DEL.
        EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return c > 0 && c < 127; }))
            << "not plain ASCII: " << s.name;
        if (s.kind == SchemaObjectKind::Procedure) {
            // Firebird treats a procedure as selectable when its body has a SUSPEND, so a
            // procedure that returns rows needs one in its stub too; otherwise a SELECT from it
            // would not compile against the stub.
            const std::string stub = s.returnsRows ? " AS BEGIN SUSPEND; END" : " AS BEGIN END";
            // The size check comes first because the subtraction would wrap around for a text
            // shorter than the stub.
            EXPECT_TRUE(text.size() > stub.size() && text.compare(text.size() - stub.size(), stub.size(), stub) == 0)
                << text;
            // Creation and the upgrade find the end of the name at the first blank or parenthesis.
            const std::string prefix = "CREATE PROCEDURE " + s.name;
            ASSERT_EQ(text.compare(0, prefix.size(), prefix), 0) << text;
            EXPECT_TRUE(text[prefix.size()] == ' ' || text[prefix.size()] == '(') << text;
        } else if (s.kind == SchemaObjectKind::Trigger) {
            EXPECT_EQ(text, s.header + " AS BEGIN END");
        } else {
            EXPECT_EQ(text, s.text);
        }
    }
}

TEST(CSchemaSource, RowProceduresAreTheOnesWhoseBodySuspends)
{
    const struct {
        const char* name;
        bool rows;
    } cases[] = {
        {"E_FOLDERTREE", true}, {"LIST_TO_INTS", true}, {"S_E_DATAX", true}, {"G_MCATEGORY", true},
        {"V_INTEGRITY", false}, {"I_FOLDER", false},    {"U_MODIFIED", false}, {"G_VERSION", false},
    };
    for (const auto& c : cases) {
        // The flag is read from the found statement, so a name that is no longer in the schema
        // must end the test here.
        const SchemaStatement* procedure = Schema().FindProcedure(c.name);
        ASSERT_NE(procedure, nullptr) << c.name;
        EXPECT_EQ(procedure->returnsRows, c.rows) << c.name;
    }
}

TEST(CSchemaSource, BodiesThatNeedTheFunctionLibraryAreKnown)
{
    // Sets, so that the order of the routines does not matter. Comparing them whole makes an
    // additional caller fail the test just as a missing one does.
    std::set<std::string> callers, clock;
    for (const SchemaStatement* routine : Schema().GetRoutines()) {
        if (Schema().CallsModule(*routine, "QRVNFUNC"))
            callers.insert(routine->name);
        if (Schema().CallsModule(*routine, "fbudf"))
            clock.insert(routine->name);
    }
    EXPECT_EQ(callers,
              (std::set<std::string>{"RGETLONG", "RGETTEXT", "RGETFILE", "V_INTEGRITY", "E_EVENTS_CALENDAR_VIEW", "E_EVENTS_DN",
                                     "E_EVENTS_BUSY"}));
    EXPECT_EQ(clock, (std::set<std::string>{"G_TIMESTAMP", "LOCAL2UTC_TIME", "UTC2LOCAL_TIME"}));
}

// The upgrade adds a column that an existing table lacks as the schema writes it: the columns come in their order
// with their definitions, parted by the commas outside parentheses, and the constraints are no columns.
TEST(CSchemaSource, TableColumnsComeWithTheirDefinitions)
{
    const SchemaStatement* list = Schema().Find(SchemaObjectKind::Table, "CONTACT_LIST_ROWS");
    ASSERT_NE(list, nullptr);
    const auto columns = CSchemaSource::GetTableColumns(*list);
    ASSERT_EQ(columns.size(), 26u);
    EXPECT_EQ(columns.front(), (std::pair<std::string, std::string>{"UID", "UID INTEGER NOT NULL"}));
    EXPECT_EQ(columns.back(), (std::pair<std::string, std::string>{"SZ_CATEGORIES",
                                                                   "SZ_CATEGORIES VARCHAR(1023) CHARACTER SET ASCII"}));

    // Four parts stand between the outer parentheses and two are columns. The comma in NUMERIC(18,
    // 9) does not split A's definition, and both the named and the unnamed constraint are dropped.
    // The column's name comes back in capitals, "B", while its definition keeps the script's "b
    // INTEGER".
    CSchemaSource source;
    ASSERT_EQ(source.Parse({{"t.sql", "CREATE TABLE T (\n    A NUMERIC(18, 9) DEFAULT 0 NOT NULL,\n    b INTEGER,\n"
                                      "    CONSTRAINT PK_T PRIMARY KEY (A, B),\n    UNIQUE (B))^\n"}}),
              0);
    ASSERT_EQ(source.GetStatements().size(), 1u);
    EXPECT_EQ(CSchemaSource::GetTableColumns(source.GetStatements()[0]),
              (std::vector<std::pair<std::string, std::string>>{{"A", "A NUMERIC(18, 9) DEFAULT 0 NOT NULL"},
                                                                {"B", "b INTEGER"}}));
    // A statement that is not a table gives an empty list, not an error.
    EXPECT_TRUE(CSchemaSource::GetTableColumns(*Schema().FindProcedure("G_VERSION")).empty());
}

TEST(CSchemaSource, FullAndAlterTextsKeepTheHeader)
{
    const SchemaStatement* rgettext = Schema().FindProcedure("RGETTEXT");
    ASSERT_NE(rgettext, nullptr);
    const std::string full = CSchemaSource::MakeFullText(*rgettext);
    // rfind with start position 0 can match only at the beginning, so this is a test for a prefix.
    EXPECT_EQ(full.rfind("CREATE PROCEDURE RGETTEXT (", 0), 0u) << full;
    EXPECT_NE(full.find("SZ_R = FGETTEXT(NUM, SZ_S, SZ_E, SZ_D);"), std::string::npos) << full;

    const std::string alter = CSchemaSource::MakeAlterText(*rgettext, "BEGIN SZ_R = SZ_D; END");
    // Dropping the six letters of CREATE leaves the rest of the header, with its parameters, to
    // follow ALTER.
    EXPECT_EQ(alter, "ALTER" + rgettext->header.substr(6) + "\nAS\nBEGIN SZ_R = SZ_D; END");
    const SchemaStatement* foldertree = Schema().FindProcedure("E_FOLDERTREE");
    ASSERT_NE(foldertree, nullptr);
    EXPECT_EQ(CSchemaSource::MakeAlterText(*foldertree, CSchemaSource::GetStubBody(*foldertree)),
              "ALTER PROCEDURE E_FOLDERTREE (\n    SZ_USER SYSNAME31)\nRETURNS (\n    UID INTEGER," +
                  foldertree->header.substr(foldertree->header.find("\n    PARENT")) + "\nAS\nBEGIN SUSPEND; END");

    const SchemaStatement* trigger = Schema().FindTrigger("BASE_AD");
    ASSERT_NE(trigger, nullptr);
    // The engine keeps a trigger's source with its AS: it is not doubled.
    EXPECT_EQ(CSchemaSource::MakeAlterText(*trigger, "AS\nBEGIN END"), "ALTER TRIGGER BASE_AD\nAS\nBEGIN END");
    // Both forms of the body give one text. Unlike a procedure, which keeps its parameter list, a
    // trigger is altered by name alone: the table, event and position in its header are left out.
    EXPECT_EQ(CSchemaSource::MakeAlterText(*trigger, "BEGIN END"), "ALTER TRIGGER BASE_AD\nAS\nBEGIN END");
    // One entry for each of the 192 procedures and 84 triggers, 276 together.
    EXPECT_EQ(Schema().GetBodyList().size(), 192u + 84u);
}

// The three scripts fail for different reasons: a statement of an unsupported kind on the third
// line, a procedure without AS, and a statement that lacks its closing ^.
TEST(CSchemaSource, ParseNamesTheFaultyLine)
{
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"CREATE TABLE T (X INTEGER)^\n\nDROP TABLE T^", "a.sql:3: a statement the schema does not use"},
        {"CREATE PROCEDURE P BEGIN END^", "a.sql:1: no AS before the body of P"},
        {"CREATE TABLE T (X INTEGER)", "a.sql line 1"},
    };
    for (const auto& c : cases) {
        CSchemaSource source;
        std::string error;
        EXPECT_EQ(source.Parse({{"a.sql", c.text}}, &error), E_INVALIDARG) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // The first script begins with a valid table, yet nothing of it is kept: a failed parse
        // leaves no statements behind.
        EXPECT_TRUE(source.GetStatements().empty());
    }
}

TEST(CSchemaSource, CommentsAfterAsStayWithTheBody)
{
    CSchemaSource source;
    ASSERT_EQ(source.Parse({{"a.sql", "-- role\nCREATE PROCEDURE P (A INTEGER)\nRETURNS (B INTEGER)\nAS\n"
                                      "-- what it does\nBEGIN B = A; SUSPEND; END^"}}),
              S_OK);
    // Looked up in lower case although the script writes P, so the search does not depend on case.
    const SchemaStatement* p = source.FindProcedure("p");
    ASSERT_NE(p, nullptr);
    // The header ends before AS and leaves out the comment that stands above CREATE.
    EXPECT_EQ(p->header, "CREATE PROCEDURE P (A INTEGER)\nRETURNS (B INTEGER)");
    EXPECT_EQ(p->body, "-- what it does\nBEGIN B = A; SUSPEND; END");
    EXPECT_TRUE(p->returnsRows);
    // The statement's line is that of its CREATE, the second, not that of the comment before it.
    EXPECT_EQ(p->line, 2);
    // The body's SUSPEND set returnsRows, which in turn selects the stub with SUSPEND; the real
    // body and its comment do not appear in it.
    EXPECT_EQ(CSchemaSource::MakeStubText(*p), "CREATE PROCEDURE P (A INTEGER)\nRETURNS (B INTEGER) AS BEGIN SUSPEND; END");
}
