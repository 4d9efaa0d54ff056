// DbCallFrame: the steps every statement function shares (the DbExec_ functions that call stored
// procedures, and the few direct table queries): the statement texts, the three ways a statement
// runs, and how a failure leaves the function.
//
//   no result    "EXECUTE PROCEDURE P(?,?)" once, dialect 3, through the connection (DbExecNoResult)
//   one row      the same with a column container for the single row (DbExecOneRow)
//   rows         "SELECT A,B FROM P(?,?)" prepared in dialect 1 and fetched row by row (CDbRowSet)
//   per element  "EXECUTE PROCEDURE P(?,?)" prepared once, executed once per element of a list with the
//                parameter values changed in between (CDbElementCall)
//
// A procedure without parameters is named bare: "EXECUTE PROCEDURE P", "SELECT A FROM P". Parameters
// are positional: the n-th "?" is the n-th field added to the parameter container; column names are
// the result columns' own names, since they go into the text.
//
// The first two go through the thread's CDbStatementCache of the connection when there is one (prepared
// once, executed again), else they prepare and run the text at once.
//
// All run in the caller's transaction; committing is the caller's business. A failing step logs the
// failing status once more with the caller's source position (the DbCallSite, QDB_SITE) and throws a
// heap copy of it (CDbStatus*; the connection's status for the first two forms, the statement's for
// rows). A descriptor that cannot be allocated throws CMemoryException*; a parameter or column that
// cannot be bound throws a CDbStatus of QRVN_E_INVALID_DATA.
#pragma once

#include "db/CDbDataBase.h"
#include "db/CDbStatement.h"
#include "db/CDbTransaction.h"
#include "db/CSQLDataGetter.h"
#include "db/CSQLDataSetter.h"
#include "db/LibraryExport.h"

class CDbStatementCache;

// The source position a failure is logged with: the statement function's own.
struct QRVN_DB_EXPORT DbCallSite {
    const char* file;
    int line;
};
#define QDB_SITE (DbCallSite{__FILE__, __LINE__})

// How a failing procedure call is logged: always with the status entry, or, for a procedure exception
// (a code with all bits 0x80040600), with the status's one-line message text instead.
enum class DbFailureLog { StatusEntry, ProcedureMessage };

// "EXECUTE PROCEDURE " + name + "(" + one "?" per parameter + ")"; the bare name without parameters.
QRVN_DB_EXPORT CStringA BuildProcedureCallText(const char* procedure, const CSQLDataContainer* parameters);
// "SELECT " + the column names + " FROM " + name, then "(" + the "?" list + ")" with parameters.
QRVN_DB_EXPORT CStringA BuildProcedureSelectText(const CSQLDataContainer& columns, const char* procedure,
                                  const CSQLDataContainer* parameters);
// "SELECT " + the column names + " FROM " + table, then " WHERE A=? AND B=?" over the condition
// fields and " ORDER BY " + orderBy when given.
QRVN_DB_EXPORT CStringA BuildTableSelectText(const CSQLDataContainer& columns, const char* table,
                              const CSQLDataContainer* conditions = nullptr, const char* orderBy = nullptr);

// A one-character text (the action letters 'I', 'U', 'L' ...).
QRVN_DB_EXPORT CString OneCharText(char letter);
// Binds an optional text: NULL when it is empty, else its first lengthChars units.
QRVN_DB_EXPORT void AddOptionalString(CSQLDataContainer& container, int columnId, int lengthChars, const CString& text);
// Binds an action letter as a fixed one-character text.
QRVN_DB_EXPORT void AddActionLetter(CSQLDataContainer& container, int columnId, char letter);
// Binds a date that may be missing (null pointer: NULL), as given.
QRVN_DB_EXPORT void AddOptionalDateTime(CSQLDataContainer& container, int columnId, const COleDateTime* value);

// Allocates and binds a container's descriptor with the fields' own types.
QRVN_DB_EXPORT void BindContainer(CSQLDataContainer& container, DbCallSite site);

// Runs a procedure without result columns.
QRVN_DB_EXPORT void DbExecNoResult(CDbDataBase* db, CDbTransaction* tr, const char* procedure, CSQLDataSetter* parameters,
                    DbCallSite site, DbFailureLog how = DbFailureLog::StatusEntry);
// Runs a procedure that returns one row into columns.
QRVN_DB_EXPORT void DbExecOneRow(CDbDataBase* db, CDbTransaction* tr, const char* procedure, CSQLDataSetter* parameters,
                  CSQLDataGetter& columns, DbCallSite site, DbFailureLog how = DbFailureLog::StatusEntry);

// Runs a statement text of the caller's (a singleton SELECT) into the row's columns, bound by the caller,
// as CDbDataBase::ExecuteImmediate2 does, through the thread's CDbStatementCache of the connection when
// there is one. 0 or the code; the connection's status describes a failure (nothing is thrown).
QRVN_DB_EXPORT HRESULT DbRunOneRowText(CDbDataBase* db, CDbTransaction* tr, const char* sql, DbRowDescriptor* input, DbRowDescriptor* output);

// Engine answers that statement functions tell apart.
constexpr HRESULT kDbStatusUniqueKey = 335544665;    // isc_unique_key_violation: a row with the key exists
constexpr HRESULT kDbStatusNoDuplicates = 335544349; // isc_no_dup: the same from a unique index
constexpr HRESULT kDbStatusNoRow = 0x14000036;       // isc_stream_eof: a singleton query found no row

// Whether a status vector names a duplicate key (the code may stand anywhere in the vector, as it does
// when a procedure's insert hit the key).
QRVN_DB_EXPORT bool StatusNamesDuplicateKey(const CDbStatus& status);
// Logs the failed status as `how` says, at the caller's position, and throws a heap copy of it.
[[noreturn]] QRVN_DB_EXPORT void ThrowDbFailure(CDbStatus& status, DbFailureLog how, DbCallSite site);

// Writes count bytes into a new blob of the transaction and gives its id; a failure is logged with
// the blob's status and thrown.
QRVN_DB_EXPORT DbBlobId DbWriteBlob(CDbDataBase* db, CDbTransaction* tr, const void* bytes, size_t count, DbCallSite site);

// A procedure run once per element of a list: prepared once ("EXECUTE PROCEDURE P(?,..)", dialect 1),
// then executed with the parameter container's current values as often as needed (change them with
// the container's Set operations between the executions). Execute answers the code of one execution
// without throwing, since the callers decide per element; the statement's own failures (allocation,
// preparation, description, drop) are thrown. Freed by Drop (checked) or by the destructor.
class QRVN_DB_EXPORT CDbElementCall {
public:
    CDbElementCall(CDbDataBase* db, CDbTransaction* tr) : m_db(db), m_tr(tr) {}

    // columns: the procedure's returned values, or null for a procedure without any.
    void Prepare(const char* procedure, CSQLDataSetter& parameters, CSQLDataGetter* columns, DbCallSite site);
    // One execution (lock conflicts retried by the statement); 0 or the failure's code, logged by the
    // statement unless tolerated.
    HRESULT Execute();
    // Execute, with a failure logged as `how` says and thrown.
    void ExecuteOrThrow(DbCallSite site, DbFailureLog how = DbFailureLog::StatusEntry);
    void Drop(DbCallSite site);

    CDbStatement& Statement() { return m_statement; }

private:
    CDbDataBase* m_db;
    CDbTransaction* m_tr;
    CSQLDataSetter* m_parameters = nullptr;
    CSQLDataGetter* m_columns = nullptr;
    CDbStatement m_statement;
};

// A statement that returns rows. The statement is freed by Drop (checked) or by the destructor.
class QRVN_DB_EXPORT CDbRowSet {
public:
    CDbRowSet(CDbDataBase* db, CDbTransaction* tr) : m_db(db), m_tr(tr) {}
    // A statement borrowed from the thread's statement cache is given back with its cursor closed.
    ~CDbRowSet();
    CDbRowSet(const CDbRowSet&) = delete;
    CDbRowSet& operator=(const CDbRowSet&) = delete;

    // Allocates, prepares (dialect 1, the columns described), describes the parameters when there are
    // any, binds both containers and executes (lock conflicts are retried by the statement). Inside a
    // statement cache that keeps row statements, a text prepared before is only described and executed.
    void Open(const CStringA& sql, CSQLDataSetter* parameters, CSQLDataGetter& columns, DbCallSite site);
    // The next row into the column container: true for a row, false after the last one; any other
    // fetch result is thrown.
    bool Next(DbCallSite site);
    // Exactly one row is wanted: no row (the end status 100 included) is thrown.
    void FetchOne(DbCallSite site);
    // Closes the cursor and executes the prepared statement again with the parameter container's current
    // values (change them with its Set operations first): the rows of another range for the price of an
    // execution, not of a preparation.
    void Rerun(DbCallSite site);
    // Frees the statement with the drop option; a failure is thrown.
    void Drop(DbCallSite site);

    CDbStatement& Statement() { return m_statement; }

private:
    CDbDataBase* m_db;
    CDbTransaction* m_tr;
    CSQLDataGetter* m_columns = nullptr;
    DbRowDescriptor* m_input = nullptr; // the parameters' descriptor, bound by Open
    CDbStatement m_statement;
    // The cache the statement is borrowed from, and its text; null when the statement is the row set's own.
    CDbStatementCache* m_cache = nullptr;
    CStringA m_borrowedSql;
    bool m_open = false; // a cursor is open (executed, not yet closed)
    // Gives a borrowed statement back (its cursor closed when one is open); false when closing failed.
    bool GiveBack();
};
