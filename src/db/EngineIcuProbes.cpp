/*
 * Tells from a library's name alone whether it is an ICU of another version, and counts the
 * refusals.
 */
#include "db/EngineIcuProbes.h"

#include <unicode/uvernum.h>

#include <atomic>

namespace {

std::atomic<long> g_refused{0};

} // namespace

bool IsForeignIcuLibraryName(std::string_view name, std::string_view ownVersion)
{
    for (std::string_view prefix : {std::string_view("libicuuc.so."), std::string_view("libicui18n.so.")}) {
        if (name.substr(0, prefix.size()) != prefix)
            continue;
        const std::string_view version = name.substr(prefix.size());
        // The rest of the name must match in full: with ownVersion "74", "libicuuc.so.74" passes
        // and "libicuuc.so.74.1" is foreign.
        return version != ownVersion;
    }
    return false;
}

bool IsForeignIcuLibrary(const char* name)
{
    if (!name || !IsForeignIcuLibraryName(name, U_ICU_VERSION_SHORT))
        return false;
    g_refused.fetch_add(1, std::memory_order_relaxed);
    return true;
}

long GetRefusedIcuProbes()
{
    return g_refused.load(std::memory_order_relaxed);
}
