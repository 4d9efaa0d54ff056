// ProcessThreads: the threads of the test process as the kernel lists them, for tests that prove that
// an operation leaves none of the threads it started behind.
#pragma once

#include <vector>

namespace testsupport {

// The ids of this process's threads now, in ascending order.
std::vector<long> ThreadsOfThisProcess();
// Those of the threads now alive that were not among the earlier ones.
std::vector<long> ThreadsStartedSince(const std::vector<long>& earlier);

} // namespace testsupport
