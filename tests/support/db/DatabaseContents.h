// The contents of a database's own tables as one text, read through SQL, for tests that must show that
// an operation left the database exactly as it found it. Rows are sorted, so the engine's storage order
// does not count; blobs and binary columns appear as their hashes. Generators are not part of it: the
// engine moves them outside every transaction.
#pragma once

#include "db/CDbDataBase.h"

#include <memory>
#include <string>
#include <vector>

namespace dbtest {

// One line per row, "TABLE: value|value|...", tables in name order.
std::string DatabaseContents(CDbDataBase& db);

// The lines of one table's rows in the same form, sorted: the select list (the table's alias is T) with
// values of up to width characters, of the rows the condition keeps (empty: every row).
std::string TableContents(CDbDataBase& db, const std::string& table, const std::vector<std::string>& columns,
                          int width, const std::string& condition);

// A short summary of the same contents, read in one statement: per table its row count and, per
// column, the sum of the values' hashes. Equal contents give equal summaries; a changed, added or
// removed row changes it (but for a collision of hashes). For loops that compare often.
std::string DatabaseSummary(CDbDataBase& db);

// The same summary read again and again, as a loop compares after every run: the tables' columns are
// read and the statement prepared once; each Read executes it in a read transaction of its own, so it
// sees what the runs committed. When the prepared statement no longer runs (the connection was
// attached anew), it is prepared again.
class DatabaseSummaryReader {
public:
    explicit DatabaseSummaryReader(CDbDataBase& db);
    ~DatabaseSummaryReader();
    DatabaseSummaryReader(const DatabaseSummaryReader&) = delete;
    DatabaseSummaryReader& operator=(const DatabaseSummaryReader&) = delete;

    std::string Read();

private:
    struct Statement;

    CDbDataBase& m_db;
    std::vector<std::string> m_tables;
    std::string m_sql;
    int m_width = 1;
    std::unique_ptr<Statement> m_statement;
};

// The lines of two contents that differ ("-" only in before, "+" only in after), for a failure message.
std::string ContentsDifference(const std::string& before, const std::string& after);

} // namespace dbtest
