/*
 * Keeps the flags in one atomic word; the returned old word shows whether a bit was already set.
 */
#include "core/log/AppRunFlags.h"

#include <atomic>

namespace {
std::atomic<LONG> g_flags{0};
} // namespace

LONG SetAppRunFlags(LONG bits)
{
    return g_flags.fetch_or(bits);
}

LONG ClearAppRunFlags(LONG bits)
{
    return g_flags.fetch_and(~bits);
}

LONG GetAppRunFlags()
{
    return g_flags.load();
}
