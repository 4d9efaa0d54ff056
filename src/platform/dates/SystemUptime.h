// SystemUptime: how long the system has been running, the seam beside the test clock (Clock.h) for
// what depends on it (start-up delays right after a boot). GetTickCount64 keeps measuring real
// intervals; this one a test may replace.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

#include <functional>

// Milliseconds since the system started (the test uptime when one is set).
QRVN_PLATFORM_EXPORT ULONGLONG GetSystemUptime();

namespace platform {
// Replaces the uptime; an empty function restores the real one.
QRVN_PLATFORM_EXPORT void SetTestUptime(std::function<ULONGLONG()> uptime);
} // namespace platform
