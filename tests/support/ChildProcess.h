// ChildProcess: a helper program of the tests, started with fork and exec, whose standard output is
// read line by line, and which the test may kill with SIGKILL at a moment of its choosing (the crash
// tests of the database saves and of the import).
#pragma once

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <utility>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

// The environment of a child that runs the database engine embedded and may be killed inside it: an engine
// lock folder of its own (made here). A process killed inside the engine may leave a lock of the engine's
// shared memory taken for good, which would hang every later process that shares the folder.
inline std::vector<std::pair<std::string, std::string>> PrivateEngineLocks(const std::string& folder)
{
    std::filesystem::create_directories(folder);
    return {{"FIREBIRD_LOCK", folder}};
}

class ChildProcess {
public:
    // Starts the program with the arguments (argv[0] is the program's path), in this process's
    // environment with the given variables set on top.
    explicit ChildProcess(const std::vector<std::string>& arguments,
                          const std::vector<std::pair<std::string, std::string>>& environment = {})
    {
        int output[2];
        if (arguments.empty() || ::pipe2(output, O_CLOEXEC) != 0)
            return;
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        // Made before the fork: the child of a threaded process may only call what is safe after it.
        std::vector<std::string> variables;
        for (char** entry = environ; *entry; ++entry) {
            const std::string variable(*entry);
            bool replaced = false;
            for (const auto& [name, value] : environment)
                replaced = replaced || variable.rfind(name + "=", 0) == 0;
            if (!replaced)
                variables.push_back(variable);
        }
        for (const auto& [name, value] : environment)
            variables.push_back(name + "=" + value);
        std::vector<char*> envp;
        for (std::string& variable : variables)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(output[1], 1);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        ::close(output[1]);
        m_output = output[0];
    }
    ~ChildProcess() { Kill(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The next line the program writes; empty at its end.
    std::string ReadLine()
    {
        std::string line;
        char c;
        while (m_output >= 0 && ::read(m_output, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }
    // True once the program has ended by itself (it is then reaped).
    bool Ended()
    {
        if (m_pid > 0 && ::waitpid(m_pid, nullptr, WNOHANG) == m_pid)
            m_pid = -1;
        return m_pid <= 0;
    }
    // Stops the program where it is (every thread) and waits until it stands still, so that what it left on
    // disk can be looked at without it changing; false when it has ended. Kill or Resume it afterwards.
    bool Pause()
    {
        if (m_pid <= 0 || ::kill(m_pid, SIGSTOP) != 0)
            return false;
        int status = 0;
        if (::waitpid(m_pid, &status, WUNTRACED) != m_pid)
            return false;
        if (WIFSTOPPED(status))
            return true;
        m_pid = -1; // it ended before the signal came
        return false;
    }
    // The running program's process id; -1 once it has ended or did not start.
    pid_t Pid() const { return m_pid; }
    // Sends the signal to the running program; false when it has ended.
    bool Signal(int signal) { return m_pid > 0 && ::kill(m_pid, signal) == 0; }
    void Resume()
    {
        if (m_pid > 0)
            ::kill(m_pid, SIGCONT);
    }
    // Kills the program (when it still runs) and waits for its end.
    void Kill()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
        if (m_output >= 0)
            ::close(m_output);
        m_output = -1;
    }

private:
    pid_t m_pid = -1;
    int m_output = -1;
};

// In the helper program: one line to the test on standard output, flushed at once, so that the test
// reads it before it decides when to kill.
inline void TellParent(const std::string& line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

} // namespace testsupport
