/*
 * Wraps the client's dynamic SQL calls around one statement handle, m_hStmt, and lets an installed
 * hook make executions fail. A statement is allocated, prepared, executed and fetched from;
 * CloseCursor readies it for another execution and Drop gives up the handle. Both execute forms go
 * through ExecuteWithRetry, which asks the hook first and then runs the client call under the lock
 * retry. The other operations call the client directly and never consult the hook.
 */
#include "db/CDbStatement.h"

#include "core/log/CLogMan.h"
#include "db/DbLockRetry.h"
#include "db/DbRowDescriptor.h"
#include "db/StatementHook.h"

#include <atomic>
#include <mutex>

namespace {

// In dialect 1 double quotes enclose string values, not identifiers, so another value here would
// change the meaning of existing SQL texts.
constexpr unsigned short kPrepareDialect = 1;
constexpr unsigned short kDescriptorVersion = 1;

// Lets RunStatementHook return without taking the mutex while no hook is set.
std::atomic<bool> g_hookSet{false};
std::mutex g_hookLock;
StatementHookFunction g_hook; // under g_hookLock

} // namespace

void SetStatementHook(StatementHookFunction hook)
{
    std::lock_guard<std::mutex> lock(g_hookLock);
    g_hook = std::move(hook);
    // Taken from g_hook because hook has been moved from. An empty function thus removes the hook
    // and switches the flag off.
    g_hookSet = static_cast<bool>(g_hook);
}

HRESULT RunStatementHook()
{
    if (!g_hookSet.load())
        return 0;
    StatementHookFunction hook;
    {
        // Only the copy is made under the lock. The hook runs outside it, so it may call
        // SetStatementHook itself without a deadlock, and a slow hook does not hold up other
        // threads.
        std::lock_guard<std::mutex> lock(g_hookLock);
        hook = g_hook;
    }
    // The hook can be removed between the flag test and the copy; an empty copy counts as no
    // fault.
    return hook ? hook() : 0;
}

// Builds the vector the client would leave for a plain engine error, three words: isc_arg_gds, the
// code, isc_arg_end. Text formatting, tolerated codes and logging then work as after a real
// failure.
HRESULT FailStatementAsHooked(CDbStatus& status, HRESULT code, const char* sql)
{
    status.ClearStatusVector();
    status.m_status[0] = isc_arg_gds;
    status.m_status[1] = ISC_STATUS(code);
    status.m_status[2] = isc_arg_end;
    status.m_code = code;
    status.CheckAndLogSql(sql != nullptr ? sql : "");
    return code;
}

// Counts the hook calls and fails only the one numbered n. With n = 3 and a count from 0, calls
// one and two pass, the third returns code, and the fourth passes again because 4 is not 3. Calls
// from other threads are neither counted nor failed unless allThreads is set. There is one hook
// for the whole process, so this replaces one already installed, and the destructor clears it
// without restoring the former.
StatementFault::StatementFault(int n, HRESULT code, bool allThreads) : m_thread(std::this_thread::get_id())
{
    SetStatementHook([this, n, code, allThreads]() -> HRESULT {
        if (!allThreads && std::this_thread::get_id() != m_thread)
            return 0;
        if (++m_count != n)
            return 0;
        m_fired = true;
        return code;
    });
}

StatementFault::~StatementFault() { SetStatementHook({}); }

CDbStatement::~CDbStatement()
{
    if (m_hStmt != 0)
        Drop();
}

HRESULT CDbStatement::Allocate(DbHandle* database)
{
    if (m_hStmt != 0)
        Drop();
    m_code = HRESULT(isc_dsql_allocate_statement(m_status, database, &m_hStmt));
    CheckAndLog(nullptr);
    return m_code;
}

HRESULT CDbStatement::Prepare(DbHandle* transaction, const char* sql, DbRowDescriptor* output)
{
    // Length 0 tells the client to read the text up to its terminating zero.
    m_code = HRESULT(isc_dsql_prepare(m_status, transaction, &m_hStmt, 0, sql, kPrepareDialect, ToXsqlda(output)));
    CheckAndLogSql(sql);
    return m_code;
}

HRESULT CDbStatement::Describe(DbRowDescriptor* descriptor)
{
    m_code = HRESULT(isc_dsql_describe(m_status, &m_hStmt, kDescriptorVersion, ToXsqlda(descriptor)));
    CheckAndLog(nullptr);
    return m_code;
}

HRESULT CDbStatement::DescribeBind(DbRowDescriptor* descriptor)
{
    m_code = HRESULT(isc_dsql_describe_bind(m_status, &m_hStmt, kDescriptorVersion, ToXsqlda(descriptor)));
    CheckAndLog(nullptr);
    return m_code;
}

HRESULT CDbStatement::ExecuteWithRetry(DbCallRef<DbStatusWord()> call)
{
    // Stands before the retry loop, so a hooked lock conflict is returned at once and not retried.
    if (const HRESULT hooked = RunStatementHook())
        return FailStatementAsHooked(*this, hooked, nullptr);
    // Each attempt writes to m_status, so the vector describes the last one. Results handed to the
    // callback are logged at level 2; a final failure goes through CheckAndLog at level 3.
    m_code = HRESULT(RunWithLockRetry(call, [](int, ISC_STATUS result) {
        GetAppLog()->LogError(HRESULT(result), CString(), CString(), 2, __FILE__, __LINE__);
    }));
    if (m_code == 0)
        return 0;
    CheckAndLog(nullptr);
    return m_code;
}

HRESULT CDbStatement::Execute(DbHandle* transaction, DbRowDescriptor* input)
{
    return ExecuteWithRetry([&] { return isc_dsql_execute(m_status, transaction, &m_hStmt, kDescriptorVersion, ToXsqlda(input)); });
}

HRESULT CDbStatement::Execute2(DbHandle* transaction, DbRowDescriptor* input, DbRowDescriptor* output)
{
    return ExecuteWithRetry(
        [&] { return isc_dsql_execute2(m_status, transaction, &m_hStmt, kDescriptorVersion, ToXsqlda(input), ToXsqlda(output)); });
}

HRESULT CDbStatement::Fetch(DbRowDescriptor* output)
{
    m_code = HRESULT(isc_dsql_fetch(m_status, &m_hStmt, kDescriptorVersion, ToXsqlda(output)));
    // Has to return before CheckAndLog, which treats every positive code as an engine error and
    // would log the normal end of rows.
    if (m_code == kDbFetchNoMoreRows)
        return m_code;
    CheckAndLog(nullptr);
    return m_code;
}

HRESULT CDbStatement::CloseCursor()
{
    m_code = HRESULT(isc_dsql_free_statement(m_status, &m_hStmt, DSQL_close));
    CheckAndLog(nullptr);
    return m_code;
}

HRESULT CDbStatement::Drop()
{
    m_code = HRESULT(isc_dsql_free_statement(m_status, &m_hStmt, DSQL_drop));
    CheckAndLog(nullptr);
    // Cleared after a failure too, so the destructor does not drop the handle a second time.
    m_hStmt = 0;
    return m_code;
}
