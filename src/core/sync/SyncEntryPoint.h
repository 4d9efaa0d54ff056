// SyncEntryPoint: the one function the synchronization library exports and the program's sync thread
// binds by name after loading libqrvnsync.so. Both sides include this header, so the fifteen arguments
// cannot drift apart. Handles and pointers are pointer-sized; strings are zero-terminated UTF-16 owned
// by the caller and only read.
#pragma once

#include <cstdint>

#include "core/LibraryExport.h"

namespace syncentry {
// The exported name, for dlsym.
inline constexpr const char* kSymbolName = "SynchronizeP";
inline constexpr const char* kLibraryName = "libqrvnsync.so";
// Argument 11: who started the run.
inline constexpr int32_t kModeAuto = 0;   // the schedule
inline constexpr int32_t kModeManual = 1; // the user
inline constexpr int32_t kModeFast = 2;   // a quick run without refreshing the folder lists
// Bits written through argument 14.
inline constexpr uint32_t kChangedItems = 0x00000001;
inline constexpr uint32_t kChangedFieldDescriptions = 0x00001000;
inline constexpr uint32_t kChangedCategories = 0x00010000;
inline constexpr uint32_t kChangedFolders = 0x00100000;
} // namespace syncentry

extern "C" {

// window: a window of the caller (may be null); programVersion: major << 24 | minor << 16 | build << 8 |
// revision; server empty for a local database; keyPassword empty when the database is not encrypted;
// protocol 1..4 and port as the connection string reads them; logFile: the caller's open, writable log
// file descriptor (as a handle), never closed here; mode: syncentry::kMode*; googleRun non-zero for the
// Google run, 0 for the internet calendars; onlyNewCalendars: internet calendars never updated only;
// changeFlags: set to 0 first, then the syncentry::kChanged* bits; lastSyncTime: a local FILETIME
// (8 bytes) the Google run writes. Returns 0 or the run's result code.
typedef uint32_t (*SynchronizePFunction)(void* window, uint32_t programVersion, const char16_t* server,
                                         const char16_t* databasePath, const char16_t* user,
                                         const char16_t* password, const char16_t* keyPassword, int32_t protocol,
                                         int32_t port, void* logFile, int32_t mode, int32_t googleRun,
                                         int32_t onlyNewCalendars, uint32_t* changeFlags, uint64_t* lastSyncTime);

QRVN_CORE_EXPORT uint32_t SynchronizeP(void* window, uint32_t programVersion, const char16_t* server, const char16_t* databasePath,
                      const char16_t* user, const char16_t* password, const char16_t* keyPassword, int32_t protocol,
                      int32_t port, void* logFile, int32_t mode, int32_t googleRun, int32_t onlyNewCalendars,
                      uint32_t* changeFlags, uint64_t* lastSyncTime);
}
