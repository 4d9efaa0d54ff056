// CDbStatement: one dynamic SQL statement handle: allocate, prepare (SQL dialect 1), describe, execute
// (lock conflicts retried, DbLockRetry.h), fetch and drop. Descriptors come from the containers of
// CSQLDataContainer. Every operation leaves the client's result in m_code and returns it; failures
// are checked and logged (CDbStatus), except the end of rows.
#pragma once

#include "db/CDbStatus.h"
#include "db/LibraryExport.h"

#include <functional>
#include <ibase.h>

// The result of Fetch after the last row.
constexpr HRESULT kDbFetchNoMoreRows = 100;

class QRVN_DB_EXPORT CDbStatement : public CDbStatus {
public:
    CDbStatement() = default;
    ~CDbStatement() override;
    CDbStatement(const CDbStatement&) = delete;
    CDbStatement& operator=(const CDbStatement&) = delete;

    // Drops a statement still held, then allocates a new one on the database.
    HRESULT Allocate(isc_db_handle* database);
    // Prepares the zero-terminated text and fills the output descriptor when one is given.
    HRESULT Prepare(isc_tr_handle* transaction, const char* sql, XSQLDA* output = nullptr);
    HRESULT Describe(XSQLDA* descriptor);
    HRESULT DescribeBind(XSQLDA* descriptor);
    HRESULT Execute(isc_tr_handle* transaction, XSQLDA* input = nullptr);
    // For statements that return one row (EXECUTE PROCEDURE with output values).
    HRESULT Execute2(isc_tr_handle* transaction, XSQLDA* input, XSQLDA* output);
    // 0 for a row, 100 (unlogged) after the last one.
    HRESULT Fetch(XSQLDA* output);
    // Closes the open cursor and keeps the prepared statement, so it can be executed again with other
    // parameter values without being prepared anew.
    HRESULT CloseCursor();
    HRESULT Drop();

    bool IsAllocated() const { return m_hStmt != 0; }

    isc_stmt_handle m_hStmt = 0;

private:
    HRESULT ExecuteWithRetry(const std::function<ISC_STATUS()>& call);
};
