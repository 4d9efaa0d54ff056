/*
 * Reads the thread ids of the process from the entries of /proc/self/task and finds newly started
 * threads by comparing two such readings.
 */
#include "support/ProcessThreads.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>

namespace testsupport {

std::vector<long> ThreadsOfThisProcess()
{
    std::vector<long> threads;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", ec))
        threads.push_back(std::stol(entry.path().filename().string()));
    std::sort(threads.begin(), threads.end());
    return threads;
}

std::vector<long> ThreadsStartedSince(const std::vector<long>& earlier)
{
    const std::vector<long> now = ThreadsOfThisProcess();
    std::vector<long> sorted = earlier;
    // set_difference needs both ranges in ascending order, and the caller's list may not be:
    // earlier {7, 5} against now {5, 7, 9} leaves {9}.
    std::sort(sorted.begin(), sorted.end());
    std::vector<long> started;
    std::set_difference(now.begin(), now.end(), sorted.begin(), sorted.end(), std::back_inserter(started));
    return started;
}

} // namespace testsupport
