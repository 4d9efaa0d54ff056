// The upgrade step list made from its table and the schema: its entries, the generated declarations and
// the signature history behind them.
#include "dbtools/CreateDatabase.h"
#include "dbtools/CSchemaSource.h"
#include "dbtools/UpgradeStepList.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

const CUpgradeStepList& List() { return CUpgradeStepList::GetBuiltIn(); }

// The result points into the given vector, so it holds only as long as that vector does; nullptr
// means no column has exactly that name.
const ProcedureColumn* Column(const std::vector<ProcedureColumn>& columns, const std::string& name)
{
    for (const ProcedureColumn& column : columns)
        if (column.name == name)
            return &column;
    return nullptr;
}

// Keeps the order of the columns, so tests can check where a column stands as well as that it is
// there.
std::vector<std::string> Names(const std::vector<ProcedureColumn>& columns)
{
    std::vector<std::string> names;
    for (const ProcedureColumn& column : columns)
        names.push_back(column.name);
    return names;
}

} // namespace

TEST(UpgradeStepList, TwentyThreeEntriesOfTheirVersionsWithTheirTexts)
{
    std::string error;
    CUpgradeStepList list;
    // A failed build shows its own error text here; the entries checked below are those of the
    // built-in list.
    ASSERT_EQ(list.Build(CSchemaSource::GetBuiltIn(), &error), 0) << error;
    const std::vector<UpgradeEntry>& entries = List().GetEntries();
    // An assertion, because the loop below uses the entry's index in two tables of 23 elements.
    ASSERT_EQ(entries.size(), 23u);
    // Ascending, with 0x04000000 standing twice (entries 20 and 21), so an entry is told by its
    // index and not by its version.
    const DWORD versions[] = {0x00090100, 0x00090200, 0x00090300, 0x00090400, 0x00090401, 0x00090500,
                              0x00090600, 0x00090800, 0x00090900, 0x00090A00, 0x01000000, 0x01000001,
                              0x01000002, 0x01010000, 0x02000000, 0x02050000, 0x03000000, 0x03000200,
                              0x03050000, 0x03050001, 0x04000000, 0x04000000, 0x04000012};
    // The number of texts of the entry at the same index in the versions; they add up to the 498
    // checked at the end.
    const size_t counts[] = {2, 25, 18, 7, 1, 31, 15, 23, 67, 20, 4, 1, 2, 28, 13, 96, 52, 3, 24, 2, 60, 3, 1};
    size_t total = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].version, versions[i]) << i;
        EXPECT_EQ(entries[i].texts.size(), counts[i]) << i;
        total += entries[i].texts.size();
        for (const std::string& text : entries[i].texts) {
            if (CreatesProcedure(text)) {
                EXPECT_FALSE(CreatedProcedureName(text).empty()) << text;
            }
            // Comparing the two conditions checks both directions: a text starting with CREATE or
            // ALTER PROCEDURE has a body introduced by AS and BEGIN on lines of their own, and no
            // other text has one.
            EXPECT_EQ(text.find("CREATE PROCEDURE") == 0 || text.find("ALTER PROCEDURE") == 0,
                      text.find("\nAS\nBEGIN") != std::string::npos)
                << text;
        }
    }
    EXPECT_EQ(total, 498u);
    EXPECT_EQ(entries[21].texts[0], "DROP PROCEDURE UPDATE_DB");
    EXPECT_EQ(entries[8].texts[20], "RECONNECT");
}

TEST(UpgradeStepList, AnEntryRunsForEveryDatabaseBelowItsVersion)
{
    // The second value is the index of the first entry whose version is greater than the
    // database's. A database at 0x00090100 has entry 0 already and starts at 1, while one at
    // 0x00090000 starts at 0.
    const struct {
        DWORD version;
        size_t first;
    } cases[] = {{0x03050001, 20}, {0x00090100, 1}, {0x00090000, 0}, {0x03050000, 19}, {0x03000200, 18}};
    for (const auto& c : cases) {
        // From the first entry to the last without a gap: 20 gives {20, 21, 22}.
        std::vector<size_t> expected(23 - c.first);
        std::iota(expected.begin(), expected.end(), c.first);
        EXPECT_EQ(List().EntriesFor(c.version), expected) << std::hex << c.version;
    }
    // One below the last version: both entries of 0x04000000 are behind it, so entry 22 alone is
    // left. At 0x04000012 itself nothing is.
    EXPECT_EQ(List().EntriesFor(0x04000011), std::vector<size_t>{22});
    EXPECT_TRUE(List().EntriesFor(0x04000012).empty());
    // The marked version of an unfinished upgrade is no older version.
    EXPECT_TRUE(List().EntriesFor(0xF3050001).empty());
}

TEST(UpgradeStepList, TheLastDeclarationOfEveryProcedureIsItsSignatureInTheSchema)
{
    const CSchemaSource& schema = CSchemaSource::GetBuiltIn();
    // Entries are visited from oldest to newest and a later declaration overwrites an earlier one,
    // so each name ends with its newest signature.
    std::map<std::string, ProcedureSignature> last;
    for (const UpgradeEntry& entry : List().GetEntries())
        for (const auto& [name, signature] : entry.after)
            last[name] = signature;
    EXPECT_EQ(last.size(), 90u); // every procedure the list declares
    for (const auto& [name, signature] : last) {
        ProcedureSignature current;
        // The schema's header goes through the parser first, so lists of names and types are
        // compared and not the header's text.
        ASSERT_TRUE(ParseProcedureSignature(schema.FindProcedure(name)->header, current)) << name;
        EXPECT_EQ(signature, current) << name;
    }
}

TEST(UpgradeStepList, TheHistoryUndoesEachEntrysChanges)
{
    // Both maps are keyed by procedure name, and at() throws for a procedure the entry has no
    // signature of, which fails the test.
    const std::vector<UpgradeEntry>& entries = List().GetEntries();
    // FLAGS_MODIFIED was an INTEGER before 4.0.
    EXPECT_EQ(Column(entries[20].before.at("E_NOTIFICATIONS").results, "FLAGS_MODIFIED")->type, "INTEGER");
    EXPECT_EQ(Column(entries[20].after.at("E_NOTIFICATIONS").results, "FLAGS_MODIFIED")->type, "BIGINT");
    // A removed column goes back after the column it followed.
    const std::vector<std::string> folders = Names(entries[15].before.at("E_FOLDERTREE").results);
    // The order matters here: REMINDER_SPAN must stand directly behind DURATION, not just
    // somewhere in the results.
    const auto duration = std::find(folders.begin(), folders.end(), "DURATION");
    ASSERT_NE(duration, folders.end());
    EXPECT_EQ(*(duration + 1), "REMINDER_SPAN");
    EXPECT_EQ(Column(entries[15].before.at("E_FOLDERTREE").results, "REMINDER_SPAN")->type, "INTEGER");
    // The parameter order before 0.9.6, and a column removed at the start.
    EXPECT_EQ(Names(entries[6].before.at("I_FIELDDESC").parameters),
              (std::vector<std::string>{"FID", "NAME", "FTYPE"}));
    EXPECT_EQ(Names(entries[6].before.at("E_FIELDDESC").parameters).front(), "F_SYSTEM");
    // The lists after an earlier entry are those before the next entry that declares the procedure.
    EXPECT_EQ(entries[5].after.at("U_REMINDER"), entries[15].before.at("U_REMINDER"));
    // Entry 2 gives I_REMINDER exactly one parameter more than it had.
    EXPECT_EQ(entries[2].before.at("I_REMINDER").parameters.size() + 1,
              entries[2].after.at("I_REMINDER").parameters.size());
}

TEST(UpgradeStepList, HeadersAreReadIntoTheirLists)
{
    ProcedureSignature signature;
    // The comma inside NUMERIC(15, 2) belongs to the type and must not start a new column.
    ASSERT_TRUE(ParseProcedureSignature("CREATE PROCEDURE P (\n    A INTEGER,\n    B NUMERIC(15, 2))\nRETURNS (\n"
                                        "    C DOUBLE PRECISION)",
                                        signature));
    EXPECT_EQ(signature.parameters, (std::vector<ProcedureColumn>{{"A", "INTEGER"}, {"B", "NUMERIC(15, 2)"}}));
    EXPECT_EQ(signature.results, (std::vector<ProcedureColumn>{{"C", "DOUBLE PRECISION"}}));
    // The signature still holds A and B from the call before, so the empty parameters also show
    // that parsing replaces old contents.
    ASSERT_TRUE(ParseProcedureSignature("CREATE PROCEDURE G_VERSION RETURNS (\n    VER INTEGER)", signature));
    EXPECT_TRUE(signature.parameters.empty());
    // Both lists may be absent, but a list that is opened must be closed, and each column needs a
    // type: the last two headers fail on these, the second although its RETURNS list is well
    // formed.
    ASSERT_TRUE(ParseProcedureSignature("CREATE PROCEDURE X", signature));
    EXPECT_FALSE(ParseProcedureSignature("CREATE PROCEDURE P (A INTEGER", signature));
    EXPECT_FALSE(ParseProcedureSignature("CREATE PROCEDURE P (A) RETURNS (B INTEGER)", signature));
}
