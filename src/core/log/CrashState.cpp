/*
 * Answers from two process-wide flags that must both be set: a crash marked while no handler is
 * installed still reads as none.
 */
#include "core/log/CrashState.h"

#include <atomic>

namespace {
std::atomic<bool> g_installed{false};
std::atomic<bool> g_crashing{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the flag is set inside a signal handler");
} // namespace

bool IsCrashInProgress()
{
    return g_installed.load() && g_crashing.load();
}

void SetCrashHandlerInstalled(bool installed)
{
    g_installed.store(installed);
}

void MarkCrashInProgress()
{
    g_crashing.store(true);
}
