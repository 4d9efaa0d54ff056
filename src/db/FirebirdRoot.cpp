/*
 * Chooses the engine root once per process and publishes it through FIREBIRD, with one lock
 * guarding both the configured folder and the mark that the choice is made.
 */
#include "db/FirebirdRoot.h"

#include <cstdlib>
#include <mutex>

#ifndef QRVN_DEFAULT_FIREBIRD_ROOT
#define QRVN_DEFAULT_FIREBIRD_ROOT ""
#endif

namespace {

std::mutex g_lock;
CString g_configured;
bool g_applied = false;

} // namespace

void ConfigureFirebirdRoot(const CString& folder)
{
    std::lock_guard<std::mutex> lock(g_lock);
    if (!g_applied)
        g_configured = folder;
}

void EnsureFirebirdRoot()
{
    std::lock_guard<std::mutex> lock(g_lock);
    if (g_applied)
        return;
    g_applied = true;
    // A configured folder replaces even a FIREBIRD that is already set.
    if (!g_configured.IsEmpty()) {
        ::setenv("FIREBIRD", CStringA(g_configured).GetString(), 1);
        return;
    }
    const char* present = std::getenv("FIREBIRD");
    // An empty FIREBIRD counts as absent.
    if ((present == nullptr || *present == 0) && *QRVN_DEFAULT_FIREBIRD_ROOT != 0)
        ::setenv("FIREBIRD", QRVN_DEFAULT_FIREBIRD_ROOT, 1);
}

CString GetFirebirdRoot()
{
    EnsureFirebirdRoot();
    const char* root = std::getenv("FIREBIRD");
    return CString(root ? root : "");
}
