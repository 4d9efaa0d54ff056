/*
 * An address in the environment is believed without a connection attempt; only the fallback path
 * is looked at, and it must be a socket.
 */
#include "platform/kernel/SessionBus.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace platform {

bool HasSessionBus()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address)
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime)
        return false;
    struct stat st {};
    return ::stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

} // namespace platform
