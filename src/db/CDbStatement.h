// CDbStatement: one dynamic SQL statement handle: allocate, prepare (SQL dialect 1), describe, execute
// (lock conflicts retried, DbLockRetry.h), fetch and drop. Descriptors come from the containers of
// CSQLDataContainer. Every operation leaves the client's result in m_code and returns it; failures
// are checked and logged (CDbStatus), except the end of rows.
#pragma once

#include "db/CDbStatus.h"
#include "db/DbCallRef.h"
#include "db/DbClientTypes.h"
#include "db/LibraryExport.h"

// The result of Fetch after the last row.
constexpr HRESULT kDbFetchNoMoreRows = 100;

class QRVN_DB_EXPORT CDbStatement : public CDbStatus {
public:
    CDbStatement() = default;
    ~CDbStatement() override;
    CDbStatement(const CDbStatement&) = delete;
    CDbStatement& operator=(const CDbStatement&) = delete;

    // Drops a statement still held, then allocates a new one on the database.
    HRESULT Allocate(DbHandle* database);
    // Prepares the zero-terminated text and fills the output descriptor when one is given.
    HRESULT Prepare(DbHandle* transaction, const char* sql, DbRowDescriptor* output = nullptr);
    HRESULT Describe(DbRowDescriptor* descriptor);
    HRESULT DescribeBind(DbRowDescriptor* descriptor);
    HRESULT Execute(DbHandle* transaction, DbRowDescriptor* input = nullptr);
    // For statements that return one row (EXECUTE PROCEDURE with output values).
    HRESULT Execute2(DbHandle* transaction, DbRowDescriptor* input, DbRowDescriptor* output);
    // 0 for a row, 100 (unlogged) after the last one.
    HRESULT Fetch(DbRowDescriptor* output);
    // Closes the open cursor and keeps the prepared statement, so it can be executed again with other
    // parameter values without being prepared anew.
    HRESULT CloseCursor();
    HRESULT Drop();

    bool IsAllocated() const { return m_hStmt != 0; }

    DbHandle m_hStmt = 0;

private:
    HRESULT ExecuteWithRetry(DbCallRef<DbStatusWord()> call);
};
