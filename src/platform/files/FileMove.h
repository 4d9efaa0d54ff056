// FileMove: the platform's calls that move and delete single files. Paths are the program's UTF-16
// texts; failures set the thread's last error to the original platform's error number (2 not found,
// 5 access denied, 183 already exists ...).
#pragma once

#include "platform/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x00000001;
constexpr DWORD MOVEFILE_COPY_ALLOWED = 0x00000002;

// Moves (renames) a file. Without MOVEFILE_REPLACE_EXISTING an existing target fails with 183. A
// move to another file system needs MOVEFILE_COPY_ALLOWED: the file is then copied beside the target,
// put in its place whole (so the target is never half written) and the source is deleted.
QRVN_PLATFORM_EXPORT BOOL MoveFileExW(LPCWSTR existingPath, LPCWSTR newPath, DWORD flags);
// Deletes a file (not a folder).
QRVN_PLATFORM_EXPORT BOOL DeleteFileW(LPCWSTR path);
