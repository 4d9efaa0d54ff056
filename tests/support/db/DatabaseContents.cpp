#include "support/db/DatabaseContents.h"

#include "support/db/DbQueries.h"

#include "db/CDbStatement.h"
#include "db/CDbTransaction.h"
#include "db/CSQLDataGetter.h"
#include "db/ColumnIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace dbtest {

namespace {

constexpr int kBlobType = 261;
constexpr int kOctetsCharacterSet = 1;

// The widest value a text of the contents can take, in characters; a column's own width is used below
// it. The engine fills a row's whole declared width at every fetch (and maps and unmaps the memory of a
// wide row each time), so reading every column as 8,000 characters made a comparison cost seconds.
constexpr int kWidestValue = 8000;
// A number, a date or a time as text, and a hash.
constexpr int kPlainValueWidth = 40;
constexpr int kHashWidth = 26;
constexpr int kTextTypes[] = {14, 37}; // CHAR, VARCHAR

struct TableSelect {
    std::vector<std::string> columns; // the select list: plain columns as they are, the others as hashes
    int width = 1;                    // the widest value of the list, in characters
};

// Each table's select list: plain columns as they are, blobs and binary texts as their hashes.
std::map<std::string, TableSelect> TableColumns(CDbDataBase& db)
{
    const auto rows = QueryRows(db,
                                "SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, "
                                "COALESCE(F.RDB$CHARACTER_SET_ID, 0), COALESCE(F.RDB$CHARACTER_LENGTH, 0) "
                                "FROM RDB$RELATION_FIELDS RF "
                                "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
                                "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                                "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NULL "
                                "AND COALESCE(R.RDB$RELATION_TYPE, 0) IN (0, 3) AND F.RDB$COMPUTED_BLR IS NULL "
                                "ORDER BY 1, RF.RDB$FIELD_POSITION",
                                5, 64);
    std::map<std::string, TableSelect> tables;
    for (const auto& row : rows) {
        // The connections speak dialect 1, where double quotes make texts: the schema's names are plain.
        const std::string& column = row[1];
        const int type = std::stoi(row[2]);
        const bool hashed = type == kBlobType || std::stoi(row[3]) == kOctetsCharacterSet;
        const bool text = std::find(std::begin(kTextTypes), std::end(kTextTypes), type) != std::end(kTextTypes);
        TableSelect& table = tables[row[0]];
        table.columns.push_back(hashed ? "HASH(" + column + ")" : column);
        const int width = hashed ? kHashWidth : text ? std::stoi(row[4]) : kPlainValueWidth;
        table.width = std::min(kWidestValue, std::max(table.width, width));
    }
    return tables;
}

} // namespace

std::string TableContents(CDbDataBase& db, const std::string& table, const std::vector<std::string>& columns,
                          int width, const std::string& condition)
{
    std::string sql = "SELECT ";
    for (size_t i = 0; i < columns.size(); ++i)
        sql += (i ? ", " : "") + columns[i];
    sql += " FROM " + table + " T";
    if (!condition.empty())
        sql += " WHERE " + condition;
    std::vector<std::string> lines;
    for (const auto& row : QueryRows(db, sql, int(columns.size()), width)) {
        std::string line = table + ":";
        for (const std::string& value : row)
            line += " " + value + " |";
        lines.push_back(std::move(line));
    }
    std::sort(lines.begin(), lines.end());
    std::string contents;
    for (const std::string& line : lines)
        contents += line + "\n";
    return contents;
}

std::string DatabaseContents(CDbDataBase& db)
{
    std::string contents;
    for (const auto& [table, select] : TableColumns(db))
        contents += TableContents(db, table, select.columns, select.width, std::string());
    return contents;
}

std::string DatabaseSummary(CDbDataBase& db)
{
    return DatabaseSummaryReader(db).Read();
}

// The prepared summary statement and the container of its one row.
struct DatabaseSummaryReader::Statement {
    CDbStatement statement;
    CSQLDataGetter row;
};

DatabaseSummaryReader::DatabaseSummaryReader(CDbDataBase& db) : m_db(db)
{
    m_sql = "SELECT ";
    bool first = true;
    for (const auto& [table, select] : TableColumns(db)) {
        m_tables.push_back(table);
        m_sql += first ? "" : ", ";
        first = false;
        m_sql += "(SELECT COUNT(*)";
        // The count and a sum per column, each a number and its separator.
        m_width = std::min(kWidestValue, std::max(m_width, kHashWidth * int(select.columns.size() + 1)));
        for (const std::string& column : select.columns) {
            // A hashed column's select form is a hash already.
            const std::string value = column.rfind("HASH(", 0) == 0 ? column : "HASH(" + column + ")";
            m_sql += " || ':' || COALESCE(SUM(" + value + "), 0)";
        }
        m_sql += " FROM " + table + ")";
    }
    m_sql += " FROM RDB$DATABASE";
}

DatabaseSummaryReader::~DatabaseSummaryReader() = default;

std::string DatabaseSummaryReader::Read()
{
    CDbTransaction tr;
    EXPECT_EQ(tr.Start(m_db.GetHandlePtr(), TransactionMode::ReadNoWait), 0);
    // Prepares the statement anew: the first time, and once more when the prepared one fails to run.
    auto prepare = [&] {
        m_statement = std::make_unique<Statement>();
        for (size_t i = 0; i < m_tables.size(); ++i)
            m_statement->row.AddStringColumn(kFirstColumnId + int(i), m_width);
        return m_statement->row.AllocSQLDA() && m_statement->statement.Allocate(m_db.GetHandlePtr()) == 0 &&
               m_statement->statement.Prepare(tr.GetHandlePtr(), m_sql.c_str(),
                                              m_statement->row.GetRowDescriptor()) == 0 &&
               m_statement->row.BindSQLDA(1);
    };
    auto execute = [&] {
        return m_statement->statement.Execute(tr.GetHandlePtr()) == 0 &&
               m_statement->statement.Fetch(m_statement->row.GetRowDescriptor()) == 0;
    };
    const bool fetched = (m_statement != nullptr && execute()) || (prepare() && execute());
    EXPECT_TRUE(fetched) << m_sql << "\n" << EngineError(m_db);
    std::string summary;
    for (size_t i = 0; i < m_tables.size(); ++i) {
        const int id = kFirstColumnId + int(i);
        const bool known = fetched && m_statement->row.IsNotNull(id);
        summary += m_tables[i] + " " +
                   (known ? std::string(CStringA(m_statement->row.GetString(id)).GetString()) : std::string("?")) +
                   "\n";
    }
    if (fetched)
        m_statement->statement.CloseCursor();
    EXPECT_EQ(tr.Commit(), 0);
    return summary;
}

std::string ContentsDifference(const std::string& before, const std::string& after)
{
    auto linesOf = [](const std::string& text) {
        std::multiset<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            lines.insert(line);
        return lines;
    };
    const auto a = linesOf(before);
    const auto b = linesOf(after);
    std::vector<std::string> gone;
    std::vector<std::string> added;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(gone));
    std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(added));
    std::string text;
    for (const std::string& line : gone)
        text += "- " + line.substr(0, 300) + "\n";
    for (const std::string& line : added)
        text += "+ " + line.substr(0, 300) + "\n";
    return text;
}

} // namespace dbtest
