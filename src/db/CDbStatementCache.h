// CDbStatementCache: the one-off statements of a connection prepared once and run again, for a long run of
// similar writes on one thread: an import stores thousands of items through the same dozen procedure
// calls, and preparing each call anew costs about as much as running it.
//
// While an object lives, the statement functions that run a procedure once (DbExecNoResult, DbExecOneRow
// in DbCallFrame.h) on its connection and on the thread that made it go through it: the first call of a
// text prepares it, later calls only execute. Other threads and connections are untouched, so nothing else
// shares its handles. Results, lock retries, status and logging are those of the immediate form (the
// connection's status holds a failure). A connection attached anew (after a lost connection) has its
// texts prepared again. The statements are freed when the object ends, which must be before the
// connection is detached; a schema change meanwhile is not followed, so no such run changes the schema.
#pragma once

#include "db/CDbDataBase.h"
#include "db/LibraryExport.h"

#include <string>
#include <string_view>
#include <unordered_map>

class QRVN_DB_EXPORT CDbStatementCache {
public:
    // keepRowStatements: the statements that return rows (CDbRowSet) are kept prepared too, for a run
    // that reads item after item through the same few selects.
    explicit CDbStatementCache(CDbDataBase& db, bool keepRowStatements = false);
    ~CDbStatementCache();
    CDbStatementCache(const CDbStatementCache&) = delete;
    CDbStatementCache& operator=(const CDbStatementCache&) = delete;

    // The cache the calling thread made for the connection (the innermost one), or null.
    static CDbStatementCache* OfThread(const CDbDataBase* db);

    // Runs sql (output null: no row is wanted) as CDbDataBase::ExecuteImmediate2 would; 0 or the code,
    // with the connection's status describing a failure.
    HRESULT Execute(DbHandle* transaction, const char* sql, DbRowDescriptor* input, DbRowDescriptor* output);

    // How many texts are held prepared.
    size_t GetPreparedCount() const { return m_statements.size() + m_rowStatements.size(); }

    // For a row set of the text: the prepared handle it may borrow (its cursor closed again before it is
    // given back), or 0 when row statements are not kept or the text's handle is lent out already (a row
    // set of the same text inside another's loop prepares its own). Kept reports whether the handle was
    // prepared before: the borrower then only describes its columns, else it prepares the handle itself.
    DbHandle* BorrowRowStatement(const char* sql, bool& kept);
    void ReturnRowStatement(const char* sql);

private:
    void FreeAll();

    struct RowStatement {
        DbHandle handle = 0;
        bool lent = false;
    };

    // Texts are looked up as they are given, without a string made for every lookup.
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    template <typename Value>
    using TextMap = std::unordered_map<std::string, Value, TextHash, std::equal_to<>>;

    CDbDataBase& m_db;
    CDbStatementCache* m_outer;
    DbHandle m_attachment = 0; // the handle the statements were prepared on
    TextMap<DbHandle> m_statements;
    bool m_keepRowStatements;
    TextMap<RowStatement> m_rowStatements;
};
