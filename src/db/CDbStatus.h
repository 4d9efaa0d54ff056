// CDbStatus: the outcome of the last call into the database client library, and the exception object
// of the database layer. Every wrapper (connection, transaction, statement, blob, service manager)
// derives from it, passes m_status to the client call, stores the call's result in m_code and then
// runs CheckAndLog, which writes the failure to the application log unless its code is tolerated.
// Code that cannot go on throws a heap copy (`throw new CDbStatus(...)`, see LogDbStatus.h); the
// catcher takes GetCode and deletes the copy.
//
// Codes: 0 success; Firebird status codes 335544xxx (0x14000000 + n) as the client returns them; or a
// program code (all bits of 0x80040500) stored by the program. An exception raised by a stored
// procedure with number n (1..9) reads as 0x80040600 + n through GetCode.
#pragma once

#include "db/DbClientTypes.h"
#include "db/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/Containers.h"
#include "platform/base/PlatformTypes.h"


// The engine's status for an exception raised by a stored procedure or trigger.
constexpr HRESULT kDbStatusProcedureException = 335544517; // 0x140000C5
// Lock conflict (isc_lock_conflict) and deadlock (isc_deadlock): retried by the statement layer.
constexpr HRESULT kDbStatusLockConflict = 335544345;        // 0x14000019
constexpr HRESULT kDbStatusDeadlock = 335544336;            // 0x14000010
// The user lacks the right to a table, view or procedure (isc_no_priv).
constexpr HRESULT kDbStatusNoPrivilege = 335544352;         // 0x14000020
// The engine ran out of memory.
constexpr HRESULT kDbStatusOutOfMemory = 335544430;         // 0x1400006E
// Tolerates every code when it stands in the tolerated list.
constexpr int kToleratesEveryCode = -1;

class QRVN_DB_EXPORT CDbStatus {
public:
    CDbStatus();
    explicit CDbStatus(HRESULT code);
    // The code is also the first tolerated code: for a call whose failure with it is an expected answer.
    CDbStatus(HRESULT code, bool tolerateIt);
    CDbStatus(const CDbStatus& other);
    CDbStatus& operator=(const CDbStatus& other);
    virtual ~CDbStatus();

    // How engine message texts are decoded: UTF-8 for a connection (its character set is UTF-8),
    // the system's code page for everything else.
    virtual bool UsesUtf8Messages() const { return false; }

    // Tolerated codes are not logged by the check functions nor by LogDbStatus.
    void TolerateCode(int code);      // appends unless present
    void UntolerateCode(int code);    // removes the first equal entry
    bool IsToleratedCode(int code) const;
    const CArray<int, int>& GetToleratedCodes() const { return m_tolerated; }

    // m_code with a stored-procedure exception 1..9 mapped to 0x80040600 + n.
    HRESULT GetCode() const;
    // The mapping on its own: [1, 0x140000C5, 4, n, ...] with 0 < n < 10 gives 0x80040600 + n.
    static HRESULT MapProcedureException(HRESULT code, const DbStatusWord* vector);
    // Whether the vector carries the operating system's error number after a failure: the engine adds
    // it as this system's error, a server on the original platform as its own.
    static bool VectorHasSystemError(const DbStatusWord* vector, DbStatusWord errorNumber);

    // The messages of a status vector, joined by the separator; empty when m_code is a program code.
    void FormatStatusVector(CString& text, const DbStatusWord* vector, char16_t separator = u'\n') const;
    // The messages of the object's own vector joined by line feeds, or by blanks (one-line form).
    CString GetErrorText() const;
    CString GetErrorTextLine() const;

    // After a call: logs m_code (with GetErrorText and the context as details) unless it is success,
    // a code that is neither an engine code nor a program code, or (unless force is set) tolerated.
    void CheckAndLog(const char16_t* context = nullptr, int force = 0);
    // The same with a narrow context, usually the SQL text that failed.
    void CheckAndLogSql(const char* statement);

    // Zeroes the status vector.
    void ClearStatusVector();

    HRESULT m_code = 0;
    DbStatusVector m_status;

private:
    CArray<int, int> m_tolerated;
};
