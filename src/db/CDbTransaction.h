// CDbTransaction: one transaction on one connection. It rolls back by itself when it goes out of
// scope unfinished, so a failure anywhere inside an operation (a thrown CDbStatus* included) undoes
// everything the operation wrote:
//     CDbTransaction tr;
//     if (FAILED(tr.Start(db.GetHandlePtr(), TransactionMode::WriteWait))) return tr.m_code;
//     ... statements ...
//     return tr.Commit();
#pragma once

#include "db/CDbStatus.h"
#include "db/LibraryExport.h"

#include <cstdint>

// The four ways the program starts a transaction.
enum class TransactionMode {
    WriteWait,    // read-write, read committed, record version, waits on locks
    WriteNoWait,  // read-write, read committed, record version, fails at once on a lock
    ReadNoWait,   // read-only, read committed, record version, no wait
    ReadSnapshot, // read-only, concurrency (snapshot), no wait
};

// The transaction parameter block of a mode (bytes of the client's published constants).
struct QRVN_DB_EXPORT TransactionBlock {
    const char* bytes;
    unsigned short length;
};
QRVN_DB_EXPORT TransactionBlock GetTransactionBlock(TransactionMode mode);

class QRVN_DB_EXPORT CDbTransaction : public CDbStatus {
public:
    CDbTransaction() = default;
    ~CDbTransaction() override;
    CDbTransaction(const CDbTransaction&) = delete;
    CDbTransaction& operator=(const CDbTransaction&) = delete;

    // Starts a transaction over one database with a parameter block.
    HRESULT Start(DbHandle* database, unsigned short blockLength, const char* block);
    HRESULT Start(DbHandle* database, TransactionMode mode);
    // Commits; the handle is cleared on success.
    HRESULT Commit();
    // Commits and keeps the transaction open.
    HRESULT CommitRetaining();
    // Rolls back when a transaction is open; 0 when none is.
    HRESULT Rollback();

    bool IsOpen() const { return m_hTr != 0; }
    DbHandle* GetHandlePtr() { return &m_hTr; }

    DbHandle m_hTr = 0;
};
