/*
 * Runs short scripts through the splitter and the word-level helpers and checks the text and
 * starting line of what comes back. Split serves scripts that must succeed, while broken ones call
 * SplitSqlScript directly so that its false result and message can be examined. The caret ends
 * statements throughout, even in scripts that have no SET TERM line.
 */
#include "dbtools/SqlScriptSplitter.h"

#include <gtest/gtest.h>

namespace {

std::vector<SqlScriptStatement> Split(const std::string& script)
{
    std::vector<SqlScriptStatement> statements;
    std::string error;
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value.
    // After a failure the list is still returned, so callers assert its size before indexing.
    EXPECT_TRUE(SplitSqlScript(script, statements, error)) << error;
    return statements;
}

} // namespace

TEST(SqlScriptSplitter, TerminatorsInsideLiteralsNamesAndCommentsDoNotCount)
{
    const auto statements = Split("SET TERM ^ ;\n"
                                  "-- leading comment ^\n"
                                  "CREATE EXCEPTION E1 'a ^ b'^\n"
                                  "/* block ^ */ CREATE TABLE \"T^\" (X INTEGER)^\n"
                                  "CREATE PROCEDURE P AS -- inner ^\nBEGIN END^\n"
                                  "SET TERM ; ^\n");
    // The two SET TERM lines yield no statement of their own.
    ASSERT_EQ(statements.size(), 3u);
    EXPECT_EQ(statements[0].text, "CREATE EXCEPTION E1 'a ^ b'");
    EXPECT_EQ(statements[1].text, "CREATE TABLE \"T^\" (X INTEGER)");
    // Comments before a statement are dropped, but one inside it stays in the text.
    EXPECT_EQ(statements[2].text, "CREATE PROCEDURE P AS -- inner ^\nBEGIN END");
    EXPECT_EQ(statements[0].line, 3);
    EXPECT_EQ(statements[1].line, 4);
    EXPECT_EQ(statements[2].line, 5);
}

TEST(SqlScriptSplitter, AQuoteInsideALiteralIsDoubled)
{
    const auto statements = Split("INSERT INTO T VALUES ('it''s ^ here')^\nGRANT X^");
    ASSERT_EQ(statements.size(), 2u);
    EXPECT_EQ(statements[0].text, "INSERT INTO T VALUES ('it''s ^ here')");
    EXPECT_EQ(statements[1].line, 2);
}

TEST(SqlScriptSplitter, BrokenScriptsAreRefusedWithTheirLine)
{
    const struct {
        const char* script;
        // A fragment that the error text must contain, not the whole message.
        const char* message;
    } cases[] = {
        {"CREATE TABLE T (X INTEGER)^\nCREATE TABLE U (X INTEGER)", "line 2"},
        {"CREATE EXCEPTION E 'open^", "line 1"},
        {"CREATE TABLE T (X INTEGER)^\n/* open comment", "line 2"},
        {"GRANT X^\n^", "line 2: an empty statement"},
        {"CREATE TABLE T (\nSET TERM ^ ;\nX INTEGER)^", "SET TERM inside a statement"},
    };
    for (const auto& c : cases) {
        std::vector<SqlScriptStatement> statements;
        std::string error;
        EXPECT_FALSE(SplitSqlScript(c.script, statements, error)) << c.script;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.script << " gave: " << error;
    }
}

TEST(SqlScriptSplitter, TopLevelKeywordSkipsParenthesesLiteralsAndComments)
{
    // Each AS before the real one is a decoy: in a literal, a quoted name, both kinds of comment,
    // and inside HAS and AS_IS.
    const std::string header = "CREATE PROCEDURE P (A VARCHAR(10) DEFAULT 'AS', \"AS\" INTEGER) /* AS */ -- AS\n"
                               "RETURNS (HAS INTEGER, AS_IS INTEGER)\nAS\nBEGIN END";
    const size_t as = FindTopLevelKeyword(header, "as");
    ASSERT_NE(as, std::string::npos);
    EXPECT_EQ(header.substr(as), "AS\nBEGIN END");
    EXPECT_EQ(FindTopLevelKeyword("SELECT X FROM T", "AS"), std::string::npos);
}

TEST(SqlScriptSplitter, WordsAreFoundWholeAndOutsideCommentsAndLiterals)
{
    EXPECT_TRUE(ContainsSqlWord("BEGIN suspend; END", "SUSPEND"));
    EXPECT_FALSE(ContainsSqlWord("BEGIN X = 'SUSPEND'; /* SUSPEND */ -- SUSPEND\n END", "SUSPEND"));
    EXPECT_FALSE(ContainsSqlWord("BEGIN NOSUSPEND = SUSPENDED; END", "SUSPEND"));
    // The limit of 4 stops the list before "on", and words come back in upper case.
    EXPECT_EQ(ListSqlWords("create /* x */ asc index I_1 on T(X)", 4),
              (std::vector<std::string>{"CREATE", "ASC", "INDEX", "I_1"}));
    EXPECT_EQ(TrimSqlText("  -- a\n /* b */ GRANT X \n"), "GRANT X");
}
