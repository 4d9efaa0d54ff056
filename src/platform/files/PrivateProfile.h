// PrivateProfile: reading a value from an initialisation file ("[Section]" lines and "key=value"
// lines), as the original platform's private-profile call does. Files may be UTF-8 (with or without
// a byte-order mark) or UTF-16LE with its mark. Section and key names compare without regard to case;
// blanks around names and values are dropped; lines starting with ";" are comments.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

// Copies the value (or the default when the file, section or key is missing) into the buffer, cut to
// size - 1 characters and terminated. Returns the number of characters copied.
QRVN_PLATFORM_EXPORT DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                               LPCWSTR fileName);
