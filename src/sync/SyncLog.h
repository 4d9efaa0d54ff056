// SyncLog: the log lines of the synchronization library. Each goes to the log object the calling thread
// registered in the module's thread map; a thread without one writes nothing. AttachSyncLog gives that
// log object the program's open log file, WriteLogBanner writes the lines every run begins with.
#pragma once

#include "core/log/CLogMan.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "sync/LibraryExport.h"

// The calling thread's log object, or null.
QRVN_SYNC_EXPORT CLogMan* GetSyncLog();
// One line at the level (0 information ... 3 error) with the source position.
QRVN_SYNC_EXPORT void SyncLogLine(const CString& text, int level, const char* sourceFile, int sourceLine);
// "%#010x text" at the error level; gives the code back. Code 0 writes nothing.
QRVN_SYNC_EXPORT HRESULT SyncLogError(HRESULT code, const CString& text, const char* sourceFile, int sourceLine);

// Gives the calling thread's log object the open file (a copy of the descriptor; the caller keeps its
// own) and the thread letter; only the letter when the log object has its file already. 0 without a
// log object, else 0 or the system error.
QRVN_SYNC_EXPORT HRESULT AttachSyncLog(HANDLE file, char letter);
// The banner: 79 '*', the system, the product line with this library's version, the main program's
// version (when not 0) and " (sync)" or " (settings)", the uptime and the log path, the HTTP library's
// version, the computer and user, the thread's priority.
QRVN_SYNC_EXPORT void WriteLogBanner(int kind, DWORD programVersion);
// "Quorvane 4.1.0.0r (4.1.0.0) (sync)": the product line of the banner.
QRVN_SYNC_EXPORT CString FormatProductLine(DWORD libraryVersion, bool beta, DWORD programVersion, int kind);

#define SYNC_LOG_LINE(text, level) SyncLogLine((text), (level), __FILE__, __LINE__)
#define SYNC_LOG_ERROR(code, text) SyncLogError((code), (text), __FILE__, __LINE__)
