/*
 * Builds the statement texts and runs them by moving values between field containers and the
 * engine's row descriptors. A container must have its descriptor allocated and bound before a
 * statement runs, and the descriptor then serves both execution and fetching. Single calls go
 * through the thread's statement cache or straight to the connection, while element calls and row
 * sets hold a prepared statement. A row set may work on a handle owned by the cache, which it has
 * to hand back instead of freeing. Failures end in a thrown status, except where a function
 * returns the code.
 */
#include "db/DbCallFrame.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "db/CBlobData.h"
#include "db/CDbStatementCache.h"
#include "db/DbRowDescriptor.h"
#include "db/LogDbStatus.h"
#include "platform/base/Exceptions.h"

#include <cstring>
#include <string>
#include <string_view>

namespace {

// Null and empty containers count the same, so a call without parameters gets neither parentheses
// nor an input descriptor.
bool HasFields(const CSQLDataContainer* container) { return container != nullptr && container->GetFieldCount() > 0; }

// "(?,?,...)" with a mark for every parameter, added to text.
void AppendParameterMarks(std::string& text, const CSQLDataContainer* parameters)
{
    if (!HasFields(parameters))
        return;
    const int count = parameters->GetFieldCount();
    const size_t start = text.size();
    // Filling with commas first leaves just the other characters to set. Three parameters give
    // 2*3+1 = 7 characters: '(' at 0, '?' at 1, 3 and 5, and ')' over the last comma at 6, hence
    // "(?,?,?)".
    text.resize(start + size_t(2 * count + 1), ',');
    text[start] = '(';
    for (int i = 0; i < count; ++i)
        text[start + size_t(2 * i + 1)] = '?';
    text.back() = ')';
}

// "EXECUTE PROCEDURE P(?,?)" in one piece: every call of a long run of writes builds it again, to find
// its prepared statement.
std::string ProcedureCallText(const char* procedure, const CSQLDataContainer* parameters)
{
    static constexpr std::string_view kExecute = "EXECUTE PROCEDURE ";
    const size_t nameLength = std::strlen(procedure);
    // Must agree with the length AppendParameterMarks adds, so that one allocation is enough: for
    // P with two parameters 18 + 1 + 5 = 24 characters.
    const size_t marks = HasFields(parameters) ? size_t(2 * parameters->GetFieldCount() + 1) : 0;
    std::string text;
    text.reserve(kExecute.size() + nameLength + marks);
    text.append(kExecute).append(procedure, nameLength);
    AppendParameterMarks(text, parameters);
    return text;
}

CStringA ParameterMarks(const CSQLDataContainer* parameters)
{
    std::string text;
    AppendParameterMarks(text, parameters);
    return CStringA(std::move(text));
}

// Tests that these bits are all set, not that the code is equal: 0x80040601 passes, while
// 0x80040554 fails because it lacks bit 0x200.
bool IsProcedureException(HRESULT code) { return (DWORD(code) & 0x80040600u) == 0x80040600u; }

} // namespace

bool StatusNamesDuplicateKey(const CDbStatus& status)
{
    const ISC_STATUS* vector = status.m_status;
    // The vector is a run of clusters, each a kind followed by its arguments. Stopping one short
    // of the array's end keeps the read of vector[i + 1] inside it.
    for (int i = 0; i < ISC_STATUS_LENGTH - 1 && vector[i] != isc_arg_end;) {
        const ISC_STATUS kind = vector[i];
        if (kind == isc_arg_gds && (vector[i + 1] == kDbStatusNoDuplicates || vector[i + 1] == kDbStatusUniqueKey))
            return true;
        // A counted string takes three entries (kind, length, pointer), the other kinds two. A
        // wrong step would take an argument for a kind.
        i += kind == isc_arg_cstring ? 3 : 2;
    }
    return false;
}

void ThrowDbFailure(CDbStatus& status, DbFailureLog how, DbCallSite site)
{
    const HRESULT code = status.GetCode();
    if (how == DbFailureLog::ProcedureMessage && IsProcedureException(code)) {
        // A code tolerated in either form, the raw m_code or the converted one, is not logged
        // here, but it is thrown all the same.
        if (!status.IsToleratedCode(status.m_code) && !status.IsToleratedCode(code))
            GetAppLog()->LogError(code, status.GetErrorTextLine(), CString(), 3, site.file, site.line);
        throw new CDbStatus(status);
    }
    ThrowDbStatus(status, site.file, site.line);
}

// The blob has a status of its own, so a failure is reported from there and not from the
// connection. The id is filled in by WriteBuffer and belongs to the caller's transaction.
DbBlobId DbWriteBlob(CDbDataBase* db, CDbTransaction* tr, const void* bytes, size_t count, DbCallSite site)
{
    DbBlobId id{};
    CBlobData blob;
    if (blob.WriteBuffer(db->GetHandlePtr(), tr->GetHandlePtr(), &id, ULONG(count), bytes) != 0)
        ThrowDbStatus(blob, site.file, site.line);
    return id;
}

CStringA BuildProcedureCallText(const char* procedure, const CSQLDataContainer* parameters)
{
    return CStringA(ProcedureCallText(procedure, parameters));
}

CStringA BuildProcedureSelectText(const CSQLDataContainer& columns, const char* procedure,
                                  const CSQLDataContainer* parameters)
{
    return "SELECT " + columns.FormatParameterList(TRUE, FALSE, ",") + " FROM " + procedure +
           ParameterMarks(parameters);
}

// Condition values never enter the text, only their "?" marks, so the container passed here must
// later be bound as the parameters in the same field order. Columns A, B and condition C on table
// T give "SELECT A,B FROM T WHERE C=?".
CStringA BuildTableSelectText(const CSQLDataContainer& columns, const char* table, const CSQLDataContainer* conditions,
                              const char* orderBy)
{
    CStringA text = "SELECT " + columns.FormatParameterList(TRUE, FALSE, ",") + " FROM " + table;
    if (HasFields(conditions))
        text += " WHERE " + conditions->FormatParameterList(TRUE, TRUE, " AND ");
    if (orderBy != nullptr && *orderBy != '\0')
        text += CStringA(" ORDER BY ") + orderBy;
    return text;
}

// The cast to BYTE stops sign extension where char is signed: 0xE9 becomes U+00E9 and not U+FFE9.
CString OneCharText(char letter) { return CString(char16_t(BYTE(letter))); }

void AddOptionalString(CSQLDataContainer& container, int columnId, int lengthChars, const CString& text)
{
    container.AddString(columnId, lengthChars, text, text.IsEmpty() ? 1 : 0);
}

void AddActionLetter(CSQLDataContainer& container, int columnId, char letter)
{
    container.AddText(columnId, 1, OneCharText(letter));
}

void AddOptionalDateTime(CSQLDataContainer& container, int columnId, const COleDateTime* value)
{
    // For a null pointer the default date only fills the argument; the indicator 1 makes the value
    // NULL.
    container.AddDateTime(columnId, value != nullptr ? *value : COleDateTime(), value == nullptr ? 1 : 0);
}

// Nothing is asked of the engine here, in contrast to the prepared forms, which have it describe
// the descriptor between allocation and binding.
void BindContainer(CSQLDataContainer& container, DbCallSite site)
{
    if (!container.AllocSQLDA())
        AfxThrowMemoryException();
    if (!container.BindSQLDA(1))
        ThrowDbCode(QRVN_E_INVALID_DATA, u"Statement values cannot be bound", CString(), site.file, site.line);
}

void DbExecNoResult(CDbDataBase* db, CDbTransaction* tr, const char* procedure, CSQLDataSetter* parameters,
                    DbCallSite site, DbFailureLog how)
{
    const std::string sql = ProcedureCallText(procedure, parameters);
    DbRowDescriptor* input = nullptr;
    if (HasFields(parameters)) {
        BindContainer(*parameters, site);
        input = parameters->GetRowDescriptor();
    }
    // Both branches leave their failure in the connection's status, which is why *db is thrown
    // even when the cache ran the statement.
    if (CDbStatementCache* cache = CDbStatementCache::OfThread(db)) {
        if (cache->Execute(tr->GetHandlePtr(), sql.c_str(), input, nullptr) != 0)
            ThrowDbFailure(*db, how, site);
        return;
    }
    if (db->ExecuteImmediate(tr->GetHandlePtr(), sql.c_str(), input) != 0)
        ThrowDbFailure(*db, how, site);
}

HRESULT DbRunOneRowText(CDbDataBase* db, CDbTransaction* tr, const char* sql, DbRowDescriptor* input, DbRowDescriptor* output)
{
    if (CDbStatementCache* cache = CDbStatementCache::OfThread(db))
        return cache->Execute(tr->GetHandlePtr(), sql, input, output);
    return db->ExecuteImmediate2(tr->GetHandlePtr(), sql, input, output);
}

void DbExecOneRow(CDbDataBase* db, CDbTransaction* tr, const char* procedure, CSQLDataSetter* parameters,
                  CSQLDataGetter& columns, DbCallSite site, DbFailureLog how)
{
    const std::string sql = ProcedureCallText(procedure, parameters);
    DbRowDescriptor* input = nullptr;
    if (HasFields(parameters)) {
        BindContainer(*parameters, site);
        input = parameters->GetRowDescriptor();
    }
    // The columns need bound buffers before the run, since the row is delivered by the execution
    // itself and no fetch follows.
    BindContainer(columns, site);
    if (DbRunOneRowText(db, tr, sql.c_str(), input, columns.GetRowDescriptor()) != 0)
        ThrowDbFailure(*db, how, site);
}

// Keeps pointers to both containers, not copies, so they must outlive the executions. The order
// matters: allocate the output descriptor, prepare with it, let the engine describe each side,
// then bind, because binding works on the described descriptor.
void CDbElementCall::Prepare(const char* procedure, CSQLDataSetter& parameters, CSQLDataGetter* columns,
                             DbCallSite site)
{
    m_parameters = &parameters;
    m_columns = columns;
    const CStringA sql = BuildProcedureCallText(procedure, &parameters);
    if (m_statement.Allocate(m_db->GetHandlePtr()) != 0)
        ThrowDbStatus(m_statement, site.file, site.line);
    DbRowDescriptor* output = nullptr;
    if (columns != nullptr) {
        if (!columns->AllocSQLDA())
            AfxThrowMemoryException();
        output = columns->GetRowDescriptor();
    }
    if (m_statement.Prepare(m_tr->GetHandlePtr(), sql.GetString(), output) != 0)
        ThrowDbStatus(m_statement, site.file, site.line);
    if (HasFields(&parameters)) {
        if (!parameters.AllocSQLDA())
            AfxThrowMemoryException();
        if (m_statement.DescribeBind(parameters.GetRowDescriptor()) != 0)
            ThrowDbStatus(m_statement, site.file, site.line);
        if (!parameters.BindSQLDA(1))
            ThrowDbCode(QRVN_E_INVALID_DATA, u"Statement parameters cannot be bound", CString(), site.file, site.line);
    }
    if (columns != nullptr) {
        if (m_statement.Describe(columns->GetRowDescriptor()) != 0)
            ThrowDbStatus(m_statement, site.file, site.line);
        if (!columns->BindSQLDA(1))
            ThrowDbCode(QRVN_E_INVALID_DATA, u"Statement columns cannot be bound", CString(), site.file, site.line);
    }
}

HRESULT CDbElementCall::Execute()
{
    // Taken from the container at each execution, so values changed since the last one are used
    // without preparing again.
    DbRowDescriptor* input = HasFields(m_parameters) ? m_parameters->GetRowDescriptor() : nullptr;
    if (m_columns != nullptr)
        return m_statement.Execute2(m_tr->GetHandlePtr(), input, m_columns->GetRowDescriptor());
    return m_statement.Execute(m_tr->GetHandlePtr(), input);
}

void CDbElementCall::ExecuteOrThrow(DbCallSite site, DbFailureLog how)
{
    if (Execute() != 0)
        ThrowDbFailure(m_statement, how, site);
}

void CDbElementCall::Drop(DbCallSite site)
{
    if (m_statement.Drop() != 0)
        ThrowDbStatus(m_statement, site.file, site.line);
}

CDbRowSet::~CDbRowSet()
{
    GiveBack();
}

// Does nothing for a statement the row set owns. For a borrowed one it ends the loan even when the
// cursor cannot be closed, and the result tells Drop about that failure.
bool CDbRowSet::GiveBack()
{
    if (m_cache == nullptr)
        return true;
    bool closed = true;
    if (m_open && m_statement.m_hStmt != 0)
        closed = m_statement.CloseCursor() == 0;
    // Clearing the handle keeps m_statement from freeing what the cache still owns and may lend
    // again.
    m_statement.m_hStmt = 0; // the cache's handle, freed when the cache ends
    // The cache finds the entry by its text, so this must be the very text it was borrowed under.
    m_cache->ReturnRowStatement(m_borrowedSql.GetString());
    m_cache = nullptr;
    m_open = false;
    return closed;
}

// May be called again on the same object: the earlier statement is given back or dropped first.
// Both containers must stay alive while rows are fetched or the statement is rerun, since only
// pointers to them are kept.
void CDbRowSet::Open(const CStringA& sql, CSQLDataSetter* parameters, CSQLDataGetter& columns, DbCallSite site)
{
    m_columns = &columns;
    GiveBack();
    if (m_statement.IsAllocated())
        m_statement.Drop(); // the row set's own statement of an earlier Open
    if (!columns.AllocSQLDA())
        AfxThrowMemoryException();
    bool kept = false;
    CDbStatementCache* cache = CDbStatementCache::OfThread(m_db);
    // Three outcomes: null means the row set prepares and owns its statement; a slot with kept set
    // holds a prepared handle; a slot without it is empty and is filled below after preparing.
    DbHandle* borrowed = cache != nullptr ? cache->BorrowRowStatement(sql.GetString(), kept) : nullptr;
    if (kept) {
        m_statement.m_hStmt = *borrowed;
        m_cache = cache;
        m_borrowedSql = sql;
        // A kept statement skips preparation, which would have described the columns, so this
        // container's new descriptor has to be described separately.
        if (m_statement.Describe(columns.GetRowDescriptor()) != 0)
            ThrowDbStatus(m_statement, site.file, site.line);
    } else {
        if (m_statement.Allocate(m_db->GetHandlePtr()) != 0 ||
            m_statement.Prepare(m_tr->GetHandlePtr(), sql.GetString(), columns.GetRowDescriptor()) != 0) {
            // The loan ends without a handle stored in the slot; m_cache is still null, so the
            // statement stays the row set's own to free.
            if (borrowed != nullptr)
                cache->ReturnRowStatement(sql.GetString());
            ThrowDbStatus(m_statement, site.file, site.line);
        }
        // Done only after a successful preparation, so the cache never keeps a handle without a
        // usable statement. From here GiveBack, not Drop of the statement, ends its use.
        if (borrowed != nullptr) {
            *borrowed = m_statement.m_hStmt; // the cache frees it when it ends
            m_cache = cache;
            m_borrowedSql = sql;
        }
    }
    m_input = nullptr;
    if (HasFields(parameters)) {
        if (!parameters->AllocSQLDA())
            AfxThrowMemoryException();
        if (m_statement.DescribeBind(parameters->GetRowDescriptor()) != 0)
            ThrowDbStatus(m_statement, site.file, site.line);
        if (!parameters->BindSQLDA(1))
            ThrowDbCode(QRVN_E_INVALID_DATA, u"Statement parameters cannot be bound", CString(), site.file, site.line);
        m_input = parameters->GetRowDescriptor();
    }
    if (!columns.BindSQLDA(1))
        ThrowDbCode(QRVN_E_INVALID_DATA, u"Statement columns cannot be bound", CString(), site.file, site.line);
    // Both sides are bound by now. m_open is set only after success, as it tells GiveBack that
    // there is a cursor to close.
    if (m_statement.Execute(m_tr->GetHandlePtr(), m_input) != 0)
        ThrowDbStatus(m_statement, site.file, site.line);
    m_open = true;
}

void CDbRowSet::Rerun(DbCallSite site)
{
    // Cleared first, so that if closing or executing throws, GiveBack does not try to close a
    // cursor that may not be there.
    m_open = false;
    if (m_statement.CloseCursor() != 0)
        ThrowDbStatus(m_statement, site.file, site.line);
    // Reuses the descriptor bound by Open, so new values must go into the same parameter
    // container; a different one would not be seen.
    if (m_statement.Execute(m_tr->GetHandlePtr(), m_input) != 0)
        ThrowDbStatus(m_statement, site.file, site.line);
    m_open = true;
}

// Reaching the end does not close the cursor; Rerun, Drop or the destructor does that. The row's
// values lie in the column container and are overwritten by the next fetch.
bool CDbRowSet::Next(DbCallSite site)
{
    const HRESULT code = m_statement.Fetch(m_columns->GetRowDescriptor());
    if (code == 0)
        return true;
    if (code == kDbFetchNoMoreRows)
        return false;
    ThrowDbStatus(m_statement, site.file, site.line);
}

void CDbRowSet::FetchOne(DbCallSite site)
{
    // The end-of-rows code is nonzero as well, so an empty result is thrown here, where Next would
    // answer false.
    if (m_statement.Fetch(m_columns->GetRowDescriptor()) != 0)
        ThrowDbStatus(m_statement, site.file, site.line);
}

void CDbRowSet::Drop(DbCallSite site)
{
    // A borrowed statement must not be dropped, or the cache would be left with a dead handle;
    // closing its cursor is enough. The loan has already ended when a failed close is thrown.
    if (m_cache != nullptr) {
        if (!GiveBack())
            ThrowDbStatus(m_statement, site.file, site.line);
        return;
    }
    if (m_statement.Drop() != 0)
        ThrowDbStatus(m_statement, site.file, site.line);
}
