/*
 * Starts, commits and rolls back one transaction through its client handle, m_hTr. A mode is
 * turned into a constant parameter block and passed to the general Start. A handle that is not 0
 * means open work, which the destructor rolls back, so only a successful Commit makes the writes
 * last beyond the object.
 */
#include "db/CDbTransaction.h"

#include <ibase.h>

namespace {

// isc_tpb_version3, then write (9) or read (8), read committed (15) with record versions (17) or
// concurrency (2), and wait (6) or no wait (7).
const char kWriteWait[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait};
const char kWriteNoWait[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                             isc_tpb_nowait};
const char kReadNoWait[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version,
                            isc_tpb_nowait};
// Under concurrency all reads see the database as it was when the transaction started; the read
// committed blocks above also see what others commit meanwhile.
const char kReadSnapshot[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_concurrency, isc_tpb_nowait};

} // namespace

// The returned pointer refers to a constant array that lives as long as the program, so the block
// may be kept. The length is the array's size in bytes, 5 for WriteWait and 4 for ReadSnapshot.
TransactionBlock GetTransactionBlock(TransactionMode mode)
{
    switch (mode) {
    case TransactionMode::WriteWait: return {kWriteWait, sizeof kWriteWait};
    case TransactionMode::WriteNoWait: return {kWriteNoWait, sizeof kWriteNoWait};
    case TransactionMode::ReadNoWait: return {kReadNoWait, sizeof kReadNoWait};
    case TransactionMode::ReadSnapshot: break;
    }
    return {kReadSnapshot, sizeof kReadSnapshot};
}

CDbTransaction::~CDbTransaction()
{
    if (m_hTr == 0)
        return;
    m_code = HRESULT(isc_rollback_transaction(m_status, &m_hTr));
    m_hTr = 0;
    // The context marks the log entry as coming from an implicit rollback, as Rollback passes
    // none.
    CheckAndLog(u"~CDbTransaction");
}

HRESULT CDbTransaction::Start(isc_db_handle* database, unsigned short blockLength, const char* block)
{
    // The handle must be 0 here, as the client starts a transaction only into an empty one. The 1
    // is the number of databases taking part.
    m_code = HRESULT(isc_start_transaction(m_status, &m_hTr, 1, database, blockLength, block));
    CheckAndLog(nullptr);
    return m_code;
}

HRESULT CDbTransaction::Start(isc_db_handle* database, TransactionMode mode)
{
    const TransactionBlock block = GetTransactionBlock(mode);
    return Start(database, block.length, block.bytes);
}

HRESULT CDbTransaction::Commit()
{
    // The handle is not cleared by hand: after a failed commit it stays set, so Rollback or the
    // destructor can still undo the work.
    m_code = HRESULT(isc_commit_transaction(m_status, &m_hTr));
    CheckAndLog(nullptr);
    return m_code;
}

HRESULT CDbTransaction::CommitRetaining()
{
    // The handle stays valid, and a later rollback undoes only what was written after this point.
    m_code = HRESULT(isc_commit_retaining(m_status, &m_hTr));
    CheckAndLog(nullptr);
    return m_code;
}

HRESULT CDbTransaction::Rollback()
{
    if (m_hTr == 0) {
        m_code = 0;
        return m_code;
    }
    m_code = HRESULT(isc_rollback_transaction(m_status, &m_hTr));
    // Cleared on failure too, so the destructor does not roll back again and IsOpen turns false.
    m_hTr = 0;
    CheckAndLog(nullptr);
    return m_code;
}
