// SessionBus: whether the desktop session has a message bus (D-Bus) to talk to. Without one, the
// libraries that speak to the desktop through it (the tray's indicator, the notification service)
// would try to start a bus of their own (dbus-launch) and print warnings; the program asks here first
// and leaves them out instead.
#pragma once

#include "platform/LibraryExport.h"

namespace platform {

// The session bus's address is in the environment (DBUS_SESSION_BUS_ADDRESS) or its socket is at the
// usual place ($XDG_RUNTIME_DIR/bus): an environment variable and a stat, nothing started.
QRVN_PLATFORM_EXPORT bool HasSessionBus();

} // namespace platform
