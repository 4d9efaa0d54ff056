/*
 * Keeps the CBT hooks of the program's threads in one mutex-guarded table and runs them as
 * per-thread chains. A new hook goes to the front, RunCbtHooks enters the chain with a null
 * handle, and a procedure reaches the next hook by calling CallNextHookEx. When the chain runs out
 * the result is 0, which refuses nothing.
 */
#include "platform/window/WindowHooks.h"

#include "platform/base/HandleValues.h"
#include "platform/kernel/Sync.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {
struct Hook {
    HHOOK handle;
    DWORD threadId;
    HOOKPROC procedure;
};

struct Hooks {
    std::mutex lock;
    std::vector<Hook> list; // latest first
};

Hooks& Table()
{
    // Allocated once and not deleted, so a hook call during program exit still finds the table.
    static Hooks* hooks = new Hooks;
    return *hooks;
}

// The procedure after a hook in its thread's chain (the first one for null).
HOOKPROC NextAfter(HHOOK hook, DWORD threadId, HHOOK& next)
{
    std::lock_guard<std::mutex> lock(Table().lock);
    // Null counts as already passed, so the first match wins; an unknown handle never passes and
    // yields no procedure.
    bool passed = hook == nullptr;
    for (const Hook& h : Table().list) {
        if (h.threadId != threadId)
            continue;
        if (passed) {
            next = h.handle;
            return h.procedure;
        }
        passed = h.handle == hook;
    }
    return nullptr;
}
} // namespace

HHOOK SetWindowsHookExW(int kind, HOOKPROC procedure, HINSTANCE, DWORD threadId)
{
    if (kind != WH_CBT || !procedure) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(Table().lock);
    auto handle = reinterpret_cast<HHOOK>(platform::NewHandleValue());
    Table().list.insert(Table().list.begin(), Hook{handle, threadId ? threadId : GetCurrentThreadId(), procedure});
    return handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook)
{
    std::lock_guard<std::mutex> lock(Table().lock);
    auto& list = Table().list;
    auto it = std::find_if(list.begin(), list.end(), [&](const Hook& h) { return h.handle == hook; });
    if (it == list.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    list.erase(it);
    return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam)
{
    HHOOK next = nullptr;
    // The table lock is released here, so the procedure may set, remove or chain hooks without
    // deadlock.
    HOOKPROC procedure = NextAfter(hook, GetCurrentThreadId(), next);
    return procedure ? procedure(code, wParam, lParam) : 0;
}

LRESULT RunCbtHooks(int code, WPARAM wParam, LPARAM lParam)
{
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
