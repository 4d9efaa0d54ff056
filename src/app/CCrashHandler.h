// CCrashHandler: turns a crash anywhere in the program into a crash report, then ends the process
// with exit code 255. It catches SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT on an alternate signal
// stack (every thread the platform starts gets one), so an exhausted stack still has room to report.
// Inside the signal handler only async-signal-safe work is done: the nesting count, the dump (signal,
// the original platform's exception code, fault and instruction addresses, registers, a backtrace
// whose library was loaded at installation, the memory map) written into "vl_bug_dump-%X.dmp" in a
// private folder, and the start of the report helper program (fork and exec), for which the
// crashed process waits. The helper (CrashReport.h) writes the system lines into the log, makes the
// bug-report archive and tells the user.
// A crash while the report is under way (the helper itself failing, or a second crash on the
// crashing thread) gets only the simple crash message. A crash on another thread meanwhile waits for
// the first report to end the process.
#pragma once

#include "app/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

#include <signal.h>
#include <string>

// The original platform's exception codes the signals stand for.
namespace crashcode {
constexpr DWORD kAccessViolation = 0xC0000005;   // SIGSEGV, SIGBUS
constexpr DWORD kStackOverflow = 0xC00000FD;     // SIGSEGV in the stack's guard area
constexpr DWORD kIllegalInstruction = 0xC000001D; // SIGILL
constexpr DWORD kIntegerDivideByZero = 0xC0000094; // SIGFPE
constexpr DWORD kFatalAppExit = 0x40000015;      // SIGABRT
} // namespace crashcode

// The code of a signal; stackFault tells a SIGSEGV in the guard area of a stack.
QRVN_APP_EXPORT DWORD CrashCodeForSignal(int signal, bool stackFault);

class QRVN_APP_EXPORT CCrashHandler {
public:
    CCrashHandler() = default;
    // Puts back the handlers that were in place before, unless they are guarded.
    ~CCrashHandler();
    CCrashHandler(const CCrashHandler&) = delete;
    CCrashHandler& operator=(const CCrashHandler&) = delete;

    // Fixes the dump path (private folder "qrvn_crash-<uid>" in the temporary folder, file named
    // after the installing thread), warms the backtrace, and installs the handlers. The helper
    // program is given by its full path. False when the dump folder cannot be made private or a
    // path is too long; nothing is installed then.
    bool Install(const std::string& helperPath);
    // Installs the handlers again when they are guarded (Common\PSEF, default 1): outside libraries
    // (the display toolkit, the database client) may have put their own in place while loading.
    void ReinstallHandlers();

    bool IsGuarded() const { return m_guarded; }
    const std::string& GetDumpPath() const { return m_dumpPath; }

    // Whether the handlers are to be kept in place against other code: Common\PSEF is not 0.
    static bool GuardUnhandledExceptionFilter();

private:
    bool m_guarded = false;
    bool m_installed = false;
    std::string m_dumpPath;
    struct sigaction m_previous[5] {};
};

// The process's crash handler (a second installation replaces the first). InstallCrashHandler without
// a path uses the helper beside the program ("qrvn-crashreport" in the program's folder).
QRVN_APP_EXPORT bool InstallCrashHandler();
QRVN_APP_EXPORT bool InstallCrashHandler(const std::string& helperPath);
QRVN_APP_EXPORT CCrashHandler* GetCrashHandler();
QRVN_APP_EXPORT void DeleteCrashHandler();
// Gives the calling thread its alternate signal stack (threads of the platform get it on their own).
QRVN_APP_EXPORT void PrepareCrashHandlerThread();
