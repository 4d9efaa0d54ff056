// CrashReport: the part of a crash report that runs in the report helper program (qrvn-crashreport),
// which the crashed process starts fresh and waits for: the system lines in the program's log, the
// bug-report archive with the dump, the settings and the log, and the word to the user. A stack
// overflow only opens the archive's folder; another crash goes to the crash dialog when the user
// interface has given one, else to the crash message.
#pragma once

#include "app/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

// The helper's arguments: "--report" or "--message", the exception code and address (hexadecimal),
// the dump's path and the crashed process's id. Returns the helper's exit code (0 done, 2 bad
// arguments).
QRVN_APP_EXPORT int RunCrashReportHelper(int argc, const char* const* argv);

// "Exception code: <code> address: <address>" and the processor and memory lines, as warnings.
QRVN_APP_EXPORT void LogSystemInformation(DWORD code, uint64_t address);
// Opens the archive's folder (when there is an archive) and, unless the stack overflowed, shows
// the crash message, naming the archive when there is one.
QRVN_APP_EXPORT void ShowCrashMessage(DWORD code, const CString& archivePath);
// The crash dialog, or the crash message while the user interface has given no dialog.
QRVN_APP_EXPORT void ShowCrashReportDialog(DWORD code, uint64_t address, const CString& productName, const CString& archivePath);
// "[Bug Report] <product> <major.minor> <code> [<address>]" (8 upper-case hexadecimal digits each).
QRVN_APP_EXPORT CString FormatCrashReportSubject(const CString& productName, DWORD code, uint64_t address);
// Hands the report to the support-mail job on this thread; without an archive the subject gets " -zip".
QRVN_APP_EXPORT void SendCrashReport(CString subject, const CString& body, const CString& archivePath);

// The crash dialog of the user interface: true when the user asks to send, with the description.
using CrashReportDialog = bool (*)(const CString& productName, const CString& archivePath, CString& description);
QRVN_APP_EXPORT void SetCrashReportDialog(CrashReportDialog dialog);
