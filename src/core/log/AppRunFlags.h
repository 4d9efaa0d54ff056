// AppRunFlags: the application's flags word, which tells the program's threads what is under way. The
// start-up, the automatic backup and the synchronization thread each own bits of the one word, so every
// change is an atomic operation on the bits concerned, never a read and a write back.
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

namespace appflag {
constexpr LONG kStarting = 0x1;
constexpr LONG kBackupRunning = 0x200;
constexpr LONG kSyncRunning = 0x400;
} // namespace appflag

// Sets the bits and returns the word as it was before.
QRVN_CORE_EXPORT LONG SetAppRunFlags(LONG bits);
// Clears the bits and returns the word as it was before.
QRVN_CORE_EXPORT LONG ClearAppRunFlags(LONG bits);
QRVN_CORE_EXPORT LONG GetAppRunFlags();
