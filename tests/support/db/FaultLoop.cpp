#include "support/db/FaultLoop.h"

#include "db/StatementHook.h"
#include "support/db/DatabaseContents.h"

#include <gtest/gtest.h>

#include <iostream>

namespace faultloop {

namespace {

// A run with more statements than this is taken for a loop that never ends.
constexpr int kMostStatements = 2000;
// How many failed runs that break a rule are reported in detail.
constexpr int kReportedBreaks = 3;

} // namespace

int RunFaultLoop(CDbDataBase& db, const std::string& operation, const std::function<HRESULT()>& run,
                 const MemoryState& memory, const FailureReported& reported, bool allThreads)
{
    // The summary serves each comparison; the whole contents only the message of a difference.
    const std::string contents = dbtest::DatabaseContents(db);
    dbtest::DatabaseSummaryReader summaries(db);
    const std::string summary = summaries.Read();
    const std::string objects = memory ? memory() : std::string();
    int broken = 0;
    for (int n = 1; n <= kMostStatements; ++n) {
        HRESULT hr = 0;
        bool fired = false;
        {
            StatementFault fault(n, kInjectedFault, allThreads);
            hr = run();
            fired = fault.Fired();
        }
        if (!fired) {
            EXPECT_EQ(hr, 0) << operation << ": the run without a failure";
            std::cout << "[ failure points ] " << operation << ": " << n - 1 << std::endl;
            return hr != 0 || broken > 0 ? -1 : n - 1;
        }
        // A broken rule is reported for the first few statements only; the loop goes on, so that the
        // operations after this one start from the state its successful run leaves.
        const bool told = reported ? reported(hr) : hr != 0;
        const bool same = summaries.Read() == summary;
        const std::string objectsAfter = memory ? memory() : std::string();
        if (told && same && objectsAfter == objects)
            continue;
        if (++broken > kReportedBreaks)
            continue;
        EXPECT_TRUE(told) << operation << ", statement " << n << " failed: result " << std::hex << hr;
        if (!same)
            ADD_FAILURE() << operation << ", statement " << n << " failed; the database changed:\n"
                          << dbtest::ContentsDifference(contents, dbtest::DatabaseContents(db));
        EXPECT_EQ(objectsAfter, objects) << operation << ", statement " << n << " failed; the objects changed";
    }
    ADD_FAILURE() << operation << ": more than " << kMostStatements << " statements";
    return -1;
}

} // namespace faultloop
