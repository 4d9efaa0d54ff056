// StatementHook: a function run before each statement execution of the process, for tests that must
// act at a chosen point of an operation: the lost-connection tests stop the database server after the
// n-th statement of a save, the fault tests fail the n-th statement of an operation with a code of
// their choice (StatementFault). Nothing runs while none is set; the program never sets one.
#pragma once

#include "db/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

#include <atomic>
#include <functional>
#include <thread>

class CDbStatus;

// A hook returns 0 to let the statement run, or an engine status code: the statement then fails with
// that code as if the engine had refused it (nothing is executed; the failure is logged as any other).
using StatementHookFunction = std::function<HRESULT()>;

QRVN_DB_EXPORT void SetStatementHook(StatementHookFunction hook);
// Runs the hook when one is set: its code, or 0.
QRVN_DB_EXPORT HRESULT RunStatementHook();
// The statement layer's side of a failing hook: puts the code into the status as the engine reports
// a failure ([isc_arg_gds, code, isc_arg_end]), logs it with the statement's text and returns it.
QRVN_DB_EXPORT HRESULT FailStatementAsHooked(CDbStatus& status, HRESULT code, const char* sql);

// The fault injector: counts the statements the constructing thread runs from now on and fails the
// n-th (1-based) with the code, once; the statements before and after it run normally. Other threads'
// statements are neither counted nor failed, unless allThreads (for an operation that runs on a worker
// thread while the constructing one waits). Clears the hook when it ends.
class QRVN_DB_EXPORT StatementFault {
public:
    StatementFault(int n, HRESULT code, bool allThreads = false);
    ~StatementFault();
    StatementFault(const StatementFault&) = delete;
    StatementFault& operator=(const StatementFault&) = delete;

    // The statements counted so far (the failed one included).
    int Count() const { return m_count; }
    // Whether the n-th statement came and was failed.
    bool Fired() const { return m_fired; }

private:
    std::thread::id m_thread;
    std::atomic<int> m_count{0};
    std::atomic<bool> m_fired{false};
};
