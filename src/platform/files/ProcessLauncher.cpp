/*
 * Runs helper programs as child processes, either detached or with captured output and a time
 * limit. A child passes through SpawnSetup, which prepares its signals and descriptors, then
 * through WaitForChild, which collects it so that no zombie stays behind. Callers reach a launcher
 * through GetProcessLauncher, which gives the installed one or, when none is set, the real one.
 * The recording launcher shares this interface but only notes the argument vectors, under a lock.
 */
#include "platform/files/ProcessLauncher.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {
namespace {

// Owns the spawn attributes and file actions of one child.
class SpawnSetup {
public:
    // stdoutFd: the descriptor the child writes its output to (-1: /dev/null).
    explicit SpawnSetup(int stdoutFd)
    {
        posix_spawnattr_init(&m_attr);
        posix_spawn_file_actions_init(&m_actions);
        // A session of its own: a terminal's Ctrl+C meant for us does not reach the browser we started.
        short flags = POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
        posix_spawnattr_setflags(&m_attr, flags);
        sigset_t none;
        sigemptyset(&none);
        // An exec keeps the signal mask and ignored signals of the parent, so both are reset here;
        // otherwise a SIGPIPE ignored by us would stay ignored in the helper.
        posix_spawnattr_setsigmask(&m_attr, &none);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (int sig : {SIGPIPE, SIGCHLD, SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGUSR1, SIGUSR2})
            sigaddset(&defaults, sig);
        posix_spawnattr_setsigdefault(&m_attr, &defaults);

        // File actions run in the order they are added. The pipe must be copied onto descriptor 1
        // before the closefrom action added last, which closes the original pipe descriptor along
        // with everything else from 3 up.
        posix_spawn_file_actions_addopen(&m_actions, 0, "/dev/null", O_RDONLY, 0);
        if (stdoutFd >= 0)
            posix_spawn_file_actions_adddup2(&m_actions, stdoutFd, 1);
        else
            posix_spawn_file_actions_addopen(&m_actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&m_actions, 2, "/dev/null", O_WRONLY, 0);
        // Database files, log files and lock files must not live on in a long-running browser.
        posix_spawn_file_actions_addclosefrom_np(&m_actions, 3);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&m_actions);
        posix_spawnattr_destroy(&m_attr);
    }
    // A copy would make two destructors destroy the same attributes and actions.
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    // Returns an error number directly and does not report through errno. The argument vector must
    // not be empty; Start and Run check that first. The pointers in args borrow the strings of
    // argv, which outlive the call.
    int Spawn(const ArgumentVector& argv, pid_t& pid)
    {
        std::vector<char*> args;
        for (const std::string& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        return posix_spawnp(&pid, args[0], &m_actions, &m_attr, args.data(), environ);
    }

private:
    posix_spawnattr_t m_attr;
    posix_spawn_file_actions_t m_actions;
};

// Turns a wait status into one number: exit(3) gives 3, and an end by SIGKILL (9) gives 128 + 9 =
// 137.
int ExitCodeOf(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

int WaitForChild(pid_t pid)
{
    int status = 0;
    // A signal handled by this thread can interrupt the wait, which is then simply repeated.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

class RealProcessLauncher : public IProcessLauncher {
public:
    DWORD Start(const ArgumentVector& argv) override
    {
        if (argv.empty() || argv[0].empty())
            return ERROR_INVALID_PARAMETER;
        SpawnSetup setup(-1);
        pid_t pid = 0;
        int err = setup.Spawn(argv, pid);
        if (err != 0)
            return Win32ErrorFromErrno(err);
        // The helper may run as long as the program it opens; collect its end without waiting.
        std::thread([pid] { WaitForChild(pid); }).detach();
        return ERROR_SUCCESS;
    }

    DWORD Run(const ArgumentVector& argv, DWORD timeoutMs, ProcessResult& result) override
    {
        if (argv.empty() || argv[0].empty())
            return ERROR_INVALID_PARAMETER;
        int pipeFds[2];
        // Close-on-exec keeps both ends out of programs started by other threads meanwhile. The
        // copy that the child gets as descriptor 1 does not carry the flag.
        if (pipe2(pipeFds, O_CLOEXEC) != 0)
            return Win32ErrorFromErrno(errno);
        pid_t pid = 0;
        int err = 0;
        {
            SpawnSetup setup(pipeFds[1]);
            err = setup.Spawn(argv, pid);
        }
        // Our copy of the write end has to go before reading: while it is open, the pipe never
        // reports its end.
        close(pipeFds[1]);
        if (err != 0) {
            close(pipeFds[0]);
            return Win32ErrorFromErrno(err);
        }
        std::string output;
        // The output is drained before the child is waited for, since a child blocked on a full
        // pipe would never exit.
        bool timedOut = !ReadOutput(pipeFds[0], timeoutMs, output);
        close(pipeFds[0]);
        // The kill comes before the wait, which would otherwise last as long as the child. The
        // child is not collected yet, so its pid cannot have been reused.
        if (timedOut)
            kill(pid, SIGKILL);
        int status = WaitForChild(pid);
        if (timedOut)
            return ERROR_TIMEOUT;
        result.exitCode = ExitCodeOf(status);
        result.output = std::move(output);
        return ERROR_SUCCESS;
    }

private:
    // Reads until the end of the output; false when the time ran out first.
    static bool ReadOutput(int fd, DWORD timeoutMs, std::string& output)
    {
        using Clock = std::chrono::steady_clock;
        // One deadline covers the whole read, so a child that keeps writing small pieces does not
        // extend its time.
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        char buffer[4096];
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return false;
            pollfd pfd{fd, POLLIN, 0};
            int ready = poll(&pfd, 1, int(left));
            if (ready == 0)
                return false;
            if (ready < 0) {
                if (errno == EINTR)
                    continue;
                return true; // nothing more can be read
            }
            ssize_t n = read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return true;
            // Output past the limit is read and dropped, so the child can go on writing. With
            // 65000 bytes stored, room is 65536 - 65000 = 536, and a read of 4096 bytes adds only
            // 536.
            size_t room = kMaxProcessOutput - std::min(output.size(), kMaxProcessOutput);
            output.append(buffer, std::min(size_t(n), room));
        }
    }
};

RealProcessLauncher g_realLauncher;
std::atomic<IProcessLauncher*> g_launcher{nullptr};

} // namespace

// The exchange is atomic, so the pointer returned is exactly the one replaced, ready to be passed
// back later.
IProcessLauncher* SetProcessLauncher(IProcessLauncher* launcher) { return g_launcher.exchange(launcher); }

IProcessLauncher& GetProcessLauncher()
{
    IProcessLauncher* launcher = g_launcher.load();
    return launcher ? *launcher : g_realLauncher;
}

DWORD CRecordingProcessLauncher::Start(const ArgumentVector& argv)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_started.push_back(argv);
    return startResult;
}

DWORD CRecordingProcessLauncher::Run(const ArgumentVector& argv, DWORD timeoutMs, ProcessResult& result)
{
    {
        // The lock ends before onRun is called, so the callback may itself call Ran or start
        // another program without blocking on this mutex.
        std::lock_guard<std::mutex> lock(m_lock);
        m_ran.push_back(argv);
    }
    // Clears what an earlier run left in the caller's result before the script fills it.
    result = ProcessResult{};
    return onRun ? onRun(argv, result) : ERROR_SUCCESS;
}

// Returns a copy made under the lock, so the caller can read it while other threads go on
// recording.
std::vector<ArgumentVector> CRecordingProcessLauncher::Started() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_started;
}

std::vector<ArgumentVector> CRecordingProcessLauncher::Ran() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_ran;
}

} // namespace platform
