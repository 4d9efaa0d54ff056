// UserAccounts: look-ups in the system's user and group databases that any thread may make at any
// time (the reentrant calls with a buffer of their own, unlike getpwuid/getgrgid, whose shared static
// result another thread may overwrite while it is being read).
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

#include "platform/LibraryExport.h"

namespace platform {

// The login name and the home folder of a user account; nullopt when the system knows no such account,
// the entry lacks the field, or the look-up fails.
QRVN_PLATFORM_EXPORT std::optional<std::string> LookUpUserName(uid_t uid);
QRVN_PLATFORM_EXPORT std::optional<std::string> LookUpUserHome(uid_t uid);
// The name of a group; nullopt as above.
QRVN_PLATFORM_EXPORT std::optional<std::string> LookUpGroupName(gid_t gid);

} // namespace platform
