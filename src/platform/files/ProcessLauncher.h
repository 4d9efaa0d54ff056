// ProcessLauncher: starts the desktop's helper programs (xdg-open, xdg-email, xdg-mime, dbus-send,
// gio, update-desktop-database) for the shell calls of the platform. A program is looked up in PATH
// and gets its arguments as an argument vector, never through a shell, so no argument, however it
// is written, can change what is run. The child starts in a session of its own with stdin on
// /dev/null and none of the program's other open files.
//
// All launching goes through one launcher per process. Tests install CRecordingProcessLauncher,
// which records what would be run and answers from a script, so no test ever starts a real program.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

using ArgumentVector = std::vector<std::string>; // argv[0] is the program's name

struct QRVN_PLATFORM_EXPORT ProcessResult {
    int exitCode = 0;   // the program's exit status; 128 + n when it ended by signal n
    std::string output; // its standard output (at most kMaxProcessOutput bytes)
};

constexpr size_t kMaxProcessOutput = 64 * 1024;

class QRVN_PLATFORM_EXPORT IProcessLauncher {
public:
    virtual ~IProcessLauncher() = default;
    // Starts the program and returns at once; its end is collected in the background. 0, or the
    // system error number (2 when no such program is found).
    virtual DWORD Start(const ArgumentVector& argv) = 0;
    // Runs the program to its end, capturing its standard output (stderr is discarded). A program
    // that is still running after timeoutMs is killed and gives ERROR_TIMEOUT. 0 or the system error
    // number; the result is filled only on 0.
    virtual DWORD Run(const ArgumentVector& argv, DWORD timeoutMs, ProcessResult& result) = 0;
};

// Installs a launcher for the whole process and returns the one it replaces (null for the real
// one); null puts the real launcher back. The caller keeps the launcher alive while it is installed.
QRVN_PLATFORM_EXPORT IProcessLauncher* SetProcessLauncher(IProcessLauncher* launcher);
QRVN_PLATFORM_EXPORT IProcessLauncher& GetProcessLauncher();

// For tests: records every Start and Run. Start answers startResult; Run answers with onRun when
// set, else with exit code 0 and no output.
class QRVN_PLATFORM_EXPORT CRecordingProcessLauncher : public IProcessLauncher {
public:
    DWORD Start(const ArgumentVector& argv) override;
    DWORD Run(const ArgumentVector& argv, DWORD timeoutMs, ProcessResult& result) override;

    std::vector<ArgumentVector> Started() const;
    std::vector<ArgumentVector> Ran() const;

    DWORD startResult = 0;
    // Returns the system error number of the run (0 for a run that happened) and fills the result.
    std::function<DWORD(const ArgumentVector&, ProcessResult&)> onRun;

private:
    mutable std::mutex m_lock;
    std::vector<ArgumentVector> m_started;
    std::vector<ArgumentVector> m_ran;
};

// Installs a launcher for the lifetime of the object and restores the previous one.
class QRVN_PLATFORM_EXPORT CScopedProcessLauncher {
public:
    explicit CScopedProcessLauncher(IProcessLauncher& launcher) : m_previous(SetProcessLauncher(&launcher)) {}
    ~CScopedProcessLauncher() { SetProcessLauncher(m_previous); }
    CScopedProcessLauncher(const CScopedProcessLauncher&) = delete;
    CScopedProcessLauncher& operator=(const CScopedProcessLauncher&) = delete;

private:
    IProcessLauncher* m_previous;
};

} // namespace platform
