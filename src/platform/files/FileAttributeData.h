// FileAttributeData: the platform's query of a file's attributes, times and size in one call, and the
// full-path resolution, as the original platform offers them. Times are UTC file times; a time the
// file system does not keep (the creation time on many Linux file systems) is 0.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/dates/Clock.h"
#include "platform/base/PlatformTypes.h"

enum GET_FILEEX_INFO_LEVELS { GetFileExInfoStandard = 0 };

struct QRVN_PLATFORM_EXPORT WIN32_FILE_ATTRIBUTE_DATA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
};

// FALSE with the last error set (2 missing file, 3 missing folder, 5 access denied ...) on failure.
// The attributes are those of GetFileAttributesW.
QRVN_PLATFORM_EXPORT BOOL GetFileAttributesExW(LPCWSTR path, GET_FILEEX_INFO_LEVELS level, WIN32_FILE_ATTRIBUTE_DATA* data);

// The absolute, normalised form of a path (relative paths are taken from the working folder; the
// file need not exist). Returns the length without the terminator, or the buffer size needed
// (terminator included) when the buffer is too small; 0 with the last error set on failure. filePart,
// when given, points at the name after the last separator within the buffer.
QRVN_PLATFORM_EXPORT DWORD GetFullPathNameW(LPCWSTR path, DWORD bufferLength, LPWSTR buffer, LPWSTR* filePart);
