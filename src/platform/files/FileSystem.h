// FileSystem: the platform's folder and file-name calls the program uses: folder creation (one level
// or a whole chain), file attributes, the temporary folder and unique temporary files. Paths are the
// program's UTF-16 texts; the system sees them as UTF-8. Failures set the thread's last error to the
// original platform's error number (3 path not found, 5 access denied, 183 already exists ...).
#pragma once

#include "platform/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x00000002;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

// Creates one folder; its parent must exist. FALSE with last error 183 when the name exists (as a
// folder or a file), 3 when the parent is missing.
QRVN_PLATFORM_EXPORT BOOL CreateDirectoryW(LPCWSTR path, void* securityAttributes);
// Creates a folder with all missing parents. Returns 0, 183 (ERROR_ALREADY_EXISTS) when the folder
// was there already, 80 (ERROR_FILE_EXISTS) when a file has the name, 161 (ERROR_BAD_PATHNAME) for a
// relative path, else the system error.
QRVN_PLATFORM_EXPORT int SHCreateDirectoryExW(HWND owner, LPCWSTR path, void* securityAttributes);
// FILE_ATTRIBUTE_DIRECTORY for a folder, FILE_ATTRIBUTE_NORMAL for a file (plus READONLY when the
// process may not write it, HIDDEN for a name starting with a dot); INVALID_FILE_ATTRIBUTES with the
// last error set when the path does not exist.
QRVN_PLATFORM_EXPORT DWORD GetFileAttributesW(LPCWSTR path);

// The temporary folder ($TMPDIR, else /tmp) with a trailing separator. Returns its length without
// the terminator, or the size needed (terminator included) when the buffer is too small.
QRVN_PLATFORM_EXPORT DWORD GetTempPathW(DWORD bufferLength, LPWSTR buffer);
// Builds folder + separator + the first three characters of the prefix + a hexadecimal number +
// ".tmp" into name (MAX_PATH characters). With unique 0 the number is chosen so that the file is new,
// and the empty file is created; otherwise the name is only built. Returns the number, 0 on failure.
QRVN_PLATFORM_EXPORT UINT GetTempFileNameW(LPCWSTR folder, LPCWSTR prefix, UINT unique, LPWSTR name);
