/*
 * Holds one process-wide table of base addresses behind a mutex and hands it out by copy, so a
 * caller keeps a consistent set even if another thread replaces the table. The OAuth client values
 * take a separate path: they are read from the registry on each call, outside that lock, with
 * built-in fallbacks.
 */
#include "online/GoogleEndpoints.h"

#include "core/paths/ProgramFolders.h"
#include "core/paths/RegistryHelpers.h"
#include "core/text/StringConversions.h"
#include "platform/registry/Registry.h"

#include <mutex>

namespace {

constexpr const char* kClientId = "304918277563-k7wq2xz9rt4vbn8mh3ps6jd1fc0ylg5e.apps.googleusercontent.com";
constexpr const char* kClientSecret = "qWfrtEbN4-KsPmdLcQZ7Ux2H";

std::mutex& EndpointsLock()
{
    static std::mutex lock;
    return lock;
}

GoogleEndpoints& Endpoints()
{
    static GoogleEndpoints endpoints;
    return endpoints;
}

CStringA ProfileText(const char16_t* name, const char* fallback)
{
    // The empty default makes a missing value and an empty one look the same, so both take the
    // fallback.
    const CString value = RegReadString(HKEY_CURRENT_USER, GetProgramRegistryPath(nullptr, u"Sync"), name, u"");
    return value.IsEmpty() ? CStringA(fallback) : WideToUtf8(value.GetString());
}

} // namespace

GoogleEndpoints GetGoogleEndpoints()
{
    std::lock_guard<std::mutex> lock(EndpointsLock());
    return Endpoints();
}

void SetGoogleEndpoints(const GoogleEndpoints& endpoints)
{
    std::lock_guard<std::mutex> lock(EndpointsLock());
    Endpoints() = endpoints;
}

CStringA GetOAuthClientId()
{
    return ProfileText(u"OACI", kClientId);
}

CStringA GetOAuthClientSecret()
{
    return ProfileText(u"OACS", kClientSecret);
}
