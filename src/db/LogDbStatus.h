// LogDbStatus: writes a failed database status to a log and returns the status, so that code which
// cannot go on logs and throws in one step:
//     QDB_THROW(statement);    // throw new CDbStatus(LogDbStatus(GetAppLog(), statement, ...))
// A failure the program finds itself, with no client status behind it, logs its code and throws in
// the same step:
//     QDB_THROW_CODE(QRVN_E_INVALID_DATA, text);
// It is the log manager's operation for database statuses, kept beside the status class so the core
// library does not depend on the database layer.
#pragma once

#include "db/CDbStatus.h"
#include "db/LibraryExport.h"

class CLogMan;

// Writes nothing when the status's code (as stored, or mapped to a procedure exception) is tolerated
// or the log is null. Otherwise writes an error entry with the mapped code (0x20000000 for 0), the
// text, and the details followed by "#" and the engine's message text. An engine out-of-memory status
// adds a line with the machine's physical memory.
QRVN_DB_EXPORT CDbStatus& LogDbStatus(CLogMan* log, CDbStatus& status, const CString& text, const CString& details, int level,
                       const char* sourceFile, int sourceLine, BOOL addLocation = TRUE, BOOL endLine = TRUE);

// Logs the status to the application log and throws a heap copy of it (CDbStatus*); the catcher
// deletes it.
[[noreturn]] QRVN_DB_EXPORT void ThrowDbStatus(CDbStatus& status, const char* sourceFile, int sourceLine);
// Logs the code with the text (and the details, when any) to the application log at the source
// position and throws a new status carrying the code (CDbStatus*); the catcher deletes it.
[[noreturn]] QRVN_DB_EXPORT void ThrowDbCode(HRESULT code, const CString& text, const CString& details, const char* sourceFile,
                              int sourceLine);

// ThrowDbStatus when code reports a failure (not 0).
QRVN_DB_EXPORT void ThrowDbStatusOnFailure(CDbStatus& status, HRESULT code, const char* sourceFile, int sourceLine);

#define QLOG_DBSTATUS(status) LogDbStatus(GetAppLog(), (status), CString(), CString(), 3, __FILE__, __LINE__)
#define QDB_THROW(status) ThrowDbStatus((status), __FILE__, __LINE__)
#define QDB_CHECK(status, code) ThrowDbStatusOnFailure((status), (code), __FILE__, __LINE__)
#define QDB_THROW_CODE(code, text) ThrowDbCode((code), (text), CString(), __FILE__, __LINE__)
