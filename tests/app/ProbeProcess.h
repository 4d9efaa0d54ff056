// A helper program started by a test with the test's environment; its stdout (with its stderr when
// asked) is read line by line.
#pragma once

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Starts a child program through posix_spawn with its stdout on a pipe, which the caller reads by
// line or to its end. ReadLine and Wait take bytes from the same pipe, so Wait collects only what
// ReadLine left there. Wait and Kill both reap the child and close the pipe; the destructor uses
// Kill, so a child still running does not outlive the object.
extern char** environ;

class ProbeProcess {
public:
    ProbeProcess(const std::string& program, const std::vector<std::string>& args, bool withStderr = false)
    {
        int output[2];
        // Both ends close on exec; the child's stdout and stderr are dup2 copies, which do not
        // inherit that flag.
        if (::pipe2(output, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, output[1], 1);
        if (withStderr)
            posix_spawn_file_actions_adddup2(&actions, output[1], 2);
        std::vector<std::string> all{program};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (::posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(output[1]);
        // Kept even after a failed spawn: with the write end closed above, reads then meet end of
        // file at once.
        m_output = output[0];
    }
    ~ProbeProcess() { Kill(); }
    ProbeProcess(const ProbeProcess&) = delete;
    ProbeProcess& operator=(const ProbeProcess&) = delete;

    // The next line the program writes; "" when it ended without one.
    std::string ReadLine()
    {
        std::string line;
        char c;
        while (m_output >= 0 && ::read(m_output, &c, 1) == 1) {
            if (c == '\n')
                return line;
            line += c;
        }
        return line;
    }
    // Everything up to the program's end, then its wait status.
    int Wait(std::string* rest = nullptr)
    {
        char buffer[4096];
        ssize_t n;
        // Reading comes before waitpid, since a child blocked on a full pipe would never exit.
        while (m_output >= 0 && (n = ::read(m_output, buffer, sizeof buffer)) > 0)
            if (rest)
                rest->append(buffer, size_t(n));
        // Stays -1 when no child was started or it was already reaped.
        int status = -1;
        if (m_pid > 0)
            ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        Close();
        return status;
    }
    void Kill()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        m_pid = -1;
        Close();
    }

private:
    void Close()
    {
        if (m_output >= 0)
            ::close(m_output);
        m_output = -1;
    }
    pid_t m_pid = -1;
    int m_output = -1;
};
