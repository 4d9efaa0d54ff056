// The engine's plans of the selections that the range and lookup procedures run: each selection of a body,
// prepared with "?" for the body's variables, is served by the indices written for it, and no stream of
// EVENTS, TASKS or NOTES is read in full (NATURAL), whatever the number of items.
#include "db/CDbStatement.h"
#include "db/DbRowDescriptor.h"
#include "db/DbStatementPlan.h"
#include "db/CDbTransaction.h"
#include "dbtools/CSchemaSource.h"
#include "support/db/DbTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <regex>
#include <iostream>
#include <set>
#include <string>
#include <vector>

using namespace dbtest;

namespace {

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$'; }

// The statement that starts with the SELECT at start, up to the INTO of the body's variables at its own level of
// parentheses; empty for a SELECT inside parentheses (a sub-query) or one without INTO.
std::string SelectionAt(const std::string& body, size_t start)
{
    int depth = 0;
    for (size_t i = start; i < body.size(); ++i) {
        const char c = body[i];
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (--depth < 0)
                return std::string();
        } else if (c == ';') {
            return std::string();
        } else if (depth == 0 && body.compare(i, 4, "INTO") == 0 && !IsWordChar(body[i - 1]) &&
                   !IsWordChar(body[i + 4])) {
            return body.substr(start, i - start);
        }
    }
    return std::string();
}

// Every selection of a body that reads rows into its variables, the variables (":NAME") as "?". A SELECT
// that continues a UNION belongs to the one before it.
std::vector<std::string> BodySelections(const std::string& body)
{
    static const std::regex select(R"(\bSELECT\b)");
    static const std::regex unionBefore(R"(UNION(\s+ALL)?\s*$)");
    static const std::regex variable(R"(:[A-Z_][A-Z0-9_$]*)");
    static const std::regex commonTable(R"(\bWITH\s+(?:RECURSIVE\s+)?([A-Z_][A-Z0-9_]*))");
    // A selection from a common table expression of the body cannot be prepared apart from its WITH.
    std::vector<std::regex> fromCommonTable;
    for (auto it = std::sregex_iterator(body.begin(), body.end(), commonTable); it != std::sregex_iterator(); ++it)
        fromCommonTable.emplace_back("\\bFROM\\s+" + std::string((*it)[1]) + "\\b");
    std::vector<std::string> selections;
    for (auto it = std::sregex_iterator(body.begin(), body.end(), select); it != std::sregex_iterator(); ++it) {
        const size_t at = size_t(it->position());
        if (std::regex_search(body.substr(at > 40 ? at - 40 : 0, at > 40 ? 40 : at), unionBefore))
            continue;
        const std::string text = SelectionAt(body, at);
        if (text.empty() || std::any_of(fromCommonTable.begin(), fromCommonTable.end(),
                                        [&](const std::regex& from) { return std::regex_search(text, from); }))
            continue;
        selections.push_back(std::regex_replace(text, variable, "?"));
    }
    return selections;
}

// The names a selection reads EVENTS, TASKS and NOTES under (its aliases, or the table's own name).
std::set<std::string> ItemTableStreams(const std::string& selection)
{
    static const std::regex table(R"(\b(EVENTS|TASKS|NOTES)\b(\s+(?:AS\s+)?([A-Z][A-Z0-9_]*))?)");
    static const std::set<std::string> keywords = {"JOIN", "WHERE", "ON", "LEFT", "INNER", "ORDER", "GROUP",
                                                   "UNION", "INTO", "PLAN", "RIGHT", "FULL"};
    std::set<std::string> streams;
    for (auto it = std::sregex_iterator(selection.begin(), selection.end(), table); it != std::sregex_iterator();
         ++it) {
        const std::string alias = (*it)[3];
        streams.insert(alias.empty() || keywords.count(alias) != 0 ? std::string((*it)[1]) : alias);
    }
    return streams;
}

std::string PlanOf(CDbDataBase& db, CDbTransaction& tr, const std::string& sql, HRESULT& code)
{
    CDbStatement statement;
    std::string plan;
    code = statement.Allocate(db.GetHandlePtr());
    if (code == 0)
        // In dialect 3, as the engine compiles the bodies: the date arithmetic of the schema's expression
        // indices has another type in dialect 1, and an index on it would not match.
        code = HRESULT(isc_dsql_prepare(statement.m_status, tr.GetHandlePtr(), &statement.m_hStmt, 0, sql.c_str(), 3,
                                        nullptr));
    if (code == 0)
        code = GetStatementPlan(statement, plan);
    return plan;
}

class RangeSelectionPlans : public ::testing::Test {
protected:
    void SetUp() override
    {
        CopyCreatedDatabase(m_dir.File("plans.fdb"));
        ASSERT_EQ(AttachLocal(m_db, m_dir.File("plans.fdb"), kDba), 0) << EngineError(m_db);
        ASSERT_EQ(m_tr.Start(m_db.GetHandlePtr(), TransactionMode::ReadNoWait), 0);
    }
    void TearDown() override
    {
        m_tr.Rollback();
        m_db.Detach();
    }

    // The plans of every selection of the procedure's body; none may read an item table in full.
    std::string CheckedPlans(const std::string& procedure)
    {
        const SchemaStatement* statement = CSchemaSource::GetBuiltIn().FindProcedure(procedure);
        if (statement == nullptr) {
            ADD_FAILURE() << "no procedure " << procedure;
            return std::string();
        }
        const std::vector<std::string> selections = BodySelections(statement->body);
        EXPECT_FALSE(selections.empty()) << procedure;
        std::string plans;
        for (const std::string& selection : selections)
            plans += CheckedPlan(selection, procedure) + "\n";
        return plans;
    }

    std::string CheckedPlan(const std::string& selection, const std::string& where)
    {
        HRESULT code = 0;
        const std::string plan = PlanOf(m_db, m_tr, selection, code);
        EXPECT_EQ(code, 0) << where << ": " << selection << "\n" << EngineError(m_db);
        for (const std::string& stream : ItemTableStreams(selection))
            EXPECT_FALSE(std::regex_search(plan, std::regex("\\b" + stream + " NATURAL")))
                << where << ": " << plan << "\n" << selection;
        return plan;
    }

    testsupport::TempDir m_dir;
    CDbDataBase m_db;
    CDbTransaction m_tr;
};

} // namespace

TEST(RangeSelectionText, TheSelectionsOfABodyComeWithTheirVariablesAsMarks)
{
    const std::string body = "DECLARE VARIABLE X INTEGER;\nBEGIN\n"
                             "    FOR SELECT E.UID FROM EVENTS E WHERE E.DT_START < :HI\n"
                             "        UNION SELECT X.UID FROM EVENTSX X WHERE EXISTS (SELECT 1 FROM BASE B)\n"
                             "        INTO :CANDIDATE\n"
                             "    DO SELECT MIN(UID) FROM CATEGORIES WHERE UID = :CANDIDATE INTO :X;\n"
                             "    X = (SELECT 1 FROM RDB$DATABASE);\nEND";
    EXPECT_EQ(BodySelections(body),
              (std::vector<std::string>{"SELECT E.UID FROM EVENTS E WHERE E.DT_START < ?\n        UNION SELECT X.UID "
                                        "FROM EVENTSX X WHERE EXISTS (SELECT 1 FROM BASE B)\n        ",
                                        "SELECT MIN(UID) FROM CATEGORIES WHERE UID = ? "}));
    EXPECT_EQ(ItemTableStreams("SELECT 1 FROM EVENTS E JOIN NOTES ON NOTES.UID = E.UID JOIN TASKS AS T ON T.UID = 1"),
              (std::set<std::string>{"E", "NOTES", "T"}));
}

TEST_F(RangeSelectionPlans, RangeProceduresReadTheirItemsThroughTheDateIndices)
{
    const struct {
        const char* procedure;
        std::vector<std::string> indices;
    } cases[] = {
        {"E_EVENTS_CALENDAR_VIEW",
         {"EVENTS_IDX1", "EVENTS_IDX3", "EVENTS_IDX4", "EVENTS_IDX5", "EVENTS_IDX6", "EVENTSX_IDX2"}},
        {"E_EVENTS_DN", {"EVENTS_IDX1", "EVENTS_IDX3", "EVENTS_IDX4", "EVENTS_IDX5", "EVENTS_IDX6", "EVENTSX_IDX2"}},
        {"E_EVENTS_BUSY", {"EVENTS_IDX1", "EVENTS_IDX3", "EVENTS_IDX4", "EVENTS_IDX5", "EVENTS_IDX6", "EVENTSX_IDX2"}},
        {"E_NOTES_ALL_CALENDAR", {"NOTES_IDX1"}},
        {"E_TASKS_ALL_CALENDAR", {"TASKS_IDX1", "TASKS_IDX2"}},
        {"E_TASKS_TASKPAD", {}}, // every open task of the user: through the folders, not a range
        {"I_NOTIFICATION", {"NOTIFICATIONS_IDX1"}},
    };
    for (const auto& c : cases) {
        const std::string plans = CheckedPlans(c.procedure);
        std::cout << c.procedure << ":\n" << plans; // the plans, for whoever reads the test's output
        for (const std::string& index : c.indices)
            EXPECT_NE(plans.find(index), std::string::npos) << c.procedure << " " << index << "\n" << plans;
    }
    // The calendar's events join their folder and base rows by key: a plan that started from the folder (in an
    // empty database the cheapest guess) would read every item of it.
    for (const char* procedure : {"E_EVENTS_CALENDAR_VIEW", "E_EVENTS_DN", "E_EVENTS_BUSY"})
        EXPECT_EQ(CheckedPlans(procedure).find("NATURAL"), std::string::npos) << procedure;
}

TEST_F(RangeSelectionPlans, OneItemsChangeLogIsFoundThroughItsIndex)
{
    const std::string plan = CheckedPlan("SELECT NUM FROM LOG WHERE UID = ?", "LOG");
    EXPECT_NE(plan.find("LOG_IDX1"), std::string::npos) << plan;
}
