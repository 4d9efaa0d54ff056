/*
 * Finds threads by the name the kernel keeps for them and polls /proc/self/task until they are
 * gone. The mark's constructor renames the calling thread and its destructor restores the old
 * name; in between, MarkedThreads compares the mark with the comm file of each task. The ids it
 * returns go to WaitForThreadsToEnd, which asks IsThreadAlive about each.
 */
#include "db/ServiceThreads.h"

#include <dirent.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(1);

std::atomic<unsigned> g_nextMark{0};

std::string TaskFolder(long thread) { return "/proc/self/task/" + std::to_string(thread); }

// The name as the kernel keeps it (at most 15 bytes), without the line end of the file.
std::string ThreadName(long thread)
{
    std::ifstream file(TaskFolder(thread) + "/comm");
    std::string name;
    std::getline(file, name);
    return name;
}

} // namespace

CServiceThreadMark::CServiceThreadMark()
{
    ::prctl(PR_GET_NAME, m_previous);
    // The prefix takes 9 characters and the number at most 6, so 999999 gives 15 characters and
    // the closing zero fills m_name. Longer numbers would be cut, and two marks could then share a
    // name.
    std::snprintf(m_name, sizeof m_name, "qrvn-svc-%u", g_nextMark.fetch_add(1) % 1000000);
    ::prctl(PR_SET_NAME, m_name);
}

CServiceThreadMark::~CServiceThreadMark() { ::prctl(PR_SET_NAME, m_previous); }

std::vector<long> CServiceThreadMark::MarkedThreads() const
{
    std::vector<long> threads;
    DIR* tasks = ::opendir("/proc/self/task");
    if (tasks == nullptr)
        return threads;
    const long self = long(::syscall(SYS_gettid));
    while (const dirent* entry = ::readdir(tasks)) {
        char* end = nullptr;
        const long thread = std::strtol(entry->d_name, &end, 10);
        // Skips "." and "..", which are no numbers, and the caller, which carries the mark itself.
        if (end == entry->d_name || *end != '\0' || thread == self)
            continue;
        if (ThreadName(thread) == m_name)
            threads.push_back(thread);
    }
    ::closedir(tasks);
    return threads;
}

bool IsThreadAlive(long thread) { return ::access(TaskFolder(thread).c_str(), F_OK) == 0; }

std::vector<long> WaitForThreadsToEnd(const std::vector<long>& threads, unsigned timeoutMs)
{
    std::vector<long> alive = threads;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        alive.erase(std::remove_if(alive.begin(), alive.end(), [](long thread) { return !IsThreadAlive(thread); }),
                    alive.end());
        // Tested after the sweep, so a timeout of 0 still checks each thread once.
        if (alive.empty() || std::chrono::steady_clock::now() >= deadline)
            return alive;
        std::this_thread::sleep_for(kPollInterval);
    }
}
