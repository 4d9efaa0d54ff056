// The fault loop of the tests of writing operations: an operation run again and again with its first,
// second, third ... statement failed, until a run gets through. After every failed run the database
// must equal its state before (read through SQL), the objects the operation was given must be as they
// were, and the caller must have a code, never success. The number of failure points of each operation is
// printed, so that a change of an operation's statements shows.
#pragma once

#include "db/CDbDataBase.h"

#include <functional>
#include <string>

namespace faultloop {

// The code the statements fail with: a validation error, which no layer treats as a lost connection,
// a lock conflict or a refusal.
inline constexpr HRESULT kInjectedFault = 335544347; // isc_not_valid

// What the operation's objects look like; compared before and after every failed run.
using MemoryState = std::function<std::string()>;
// Whether the run's result tells the caller of the failure (default: any non-zero code).
using FailureReported = std::function<bool(HRESULT)>;

// Runs the loop on the connection's database. Returns the number of failure points (the statements of
// the successful last run), or -1 after the first failed run that broke a rule (the test fails there),
// or when the last run failed. allThreads: the statements of every thread count (an operation that runs
// on a worker thread).
int RunFaultLoop(CDbDataBase& db, const std::string& operation, const std::function<HRESULT()>& run,
                 const MemoryState& memory, const FailureReported& reported = {}, bool allThreads = false);

} // namespace faultloop
