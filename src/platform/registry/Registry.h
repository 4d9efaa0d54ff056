// Registry: the platform's registry calls over hive files of our own (RegistryStore.h).
//
//   HKEY_CURRENT_USER   $XDG_CONFIG_HOME/quorvane/registry/HKCU.reg (~/.config/...), mode 0600
//   HKEY_LOCAL_MACHINE  $QRVN_MACHINE_CONFIG_DIR/registry/HKLM.reg (/etc/quorvane/...), mode 0644
//   HKEY_CLASSES_ROOT   a view, as on the original: a key is read from HKCU\Software\Classes when it
//                       is there, else from HKLM\Software\Classes; new keys go to the user's part
//   other roots         have no keys (opening gives 2, creating 5)
//
// The hive file is looked up on every open of a root, so a test that points HOME and XDG_CONFIG_HOME
// elsewhere gets a fresh registry. Keys are opened by path: a handle stays valid while its key
// exists; after the key was deleted (by this or another process) calls on it give ERROR_KEY_DELETED.
// The 64-bit and 32-bit views (KEY_WOW64_*) are one and the same here. Volatile keys are kept like
// the others. Results are the platform's error numbers: 0 success, 2 not found, 5 access denied
// (a key opened without the right, or a hive file the process may not read or write), 87 invalid
// parameter, 234 more data, 259 no more items, 1009 a hive file that cannot be parsed.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/dates/Clock.h"
#include "platform/base/PlatformTypes.h"

#include <string>

struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
using REGSAM = DWORD;
using LSTATUS = LONG;

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(uintptr_t(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(uintptr_t(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(uintptr_t(0x80000002u)))
#define HKEY_USERS (reinterpret_cast<HKEY>(uintptr_t(0x80000003u)))
#define HKEY_PERFORMANCE_DATA (reinterpret_cast<HKEY>(uintptr_t(0x80000004u)))
#define HKEY_CURRENT_CONFIG (reinterpret_cast<HKEY>(uintptr_t(0x80000005u)))
#define HKEY_DYN_DATA (reinterpret_cast<HKEY>(uintptr_t(0x80000006u)))

// Value types.
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_DWORD_BIG_ENDIAN = 5;
constexpr DWORD REG_LINK = 6;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

// Access rights.
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_CREATE_LINK = 0x0020;
constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
constexpr REGSAM DELETE = 0x00010000;
constexpr REGSAM READ_CONTROL = 0x00020000;
constexpr REGSAM KEY_READ = 0x00020019;
constexpr REGSAM KEY_WRITE = 0x00020006;
constexpr REGSAM KEY_EXECUTE = 0x00020019;
constexpr REGSAM KEY_ALL_ACCESS = 0x000F003F;
constexpr REGSAM MAXIMUM_ALLOWED = 0x02000000;

// Creation options and dispositions.
constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_OPTION_VOLATILE = 1;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Opening and closing. A sub-key path may name several levels ("A\B\C"); a null or empty path
// opens the key itself again. A path starting with a backslash gives ERROR_BAD_PATHNAME.
QRVN_PLATFORM_EXPORT LSTATUS RegOpenKeyW(HKEY key, LPCWSTR subKey, PHKEY result);  // all access rights
QRVN_PLATFORM_EXPORT LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access, PHKEY result);
QRVN_PLATFORM_EXPORT LSTATUS RegCreateKeyW(HKEY key, LPCWSTR subKey, PHKEY result); // all access rights
// Creates the missing levels of the path; disposition tells whether the last one was new.
QRVN_PLATFORM_EXPORT LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options, REGSAM access,
                        void* securityAttributes, PHKEY result, DWORD* disposition);
// Closing a root is allowed and does nothing; an unknown handle gives ERROR_INVALID_HANDLE.
QRVN_PLATFORM_EXPORT LSTATUS RegCloseKey(HKEY key);

// Values. A null or empty name is the key's unnamed value. Query: with data null the size alone is
// reported; a buffer that is too small gives ERROR_MORE_DATA with the size needed. Data is returned
// as it was stored (a text without terminator stays without one).
QRVN_PLATFORM_EXPORT LSTATUS RegQueryValueExW(HKEY key, LPCWSTR name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* dataSize);
QRVN_PLATFORM_EXPORT LSTATUS RegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD dataSize);
QRVN_PLATFORM_EXPORT LSTATUS RegDeleteValueW(HKEY key, LPCWSTR name);

// Deleting keys: RegDeleteKeyW refuses a key that has sub-keys (ERROR_ACCESS_DENIED); RegDeleteTreeW
// deletes the sub-key with everything below it, or with a null sub-key everything below the key.
QRVN_PLATFORM_EXPORT LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey);
QRVN_PLATFORM_EXPORT LSTATUS RegDeleteTreeW(HKEY key, LPCWSTR subKey);

// Enumeration: names in a buffer of *nameLength characters (terminator included); on return
// *nameLength holds the length without terminator. ERROR_NO_MORE_ITEMS past the end. The class and
// last-write time are not kept (empty and zero).
QRVN_PLATFORM_EXPORT LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, DWORD* nameLength, DWORD* reserved, LPWSTR keyClass,
                      DWORD* classLength, FILETIME* lastWriteTime);
QRVN_PLATFORM_EXPORT LSTATUS RegEnumValueW(HKEY key, DWORD index, LPWSTR name, DWORD* nameLength, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* dataSize);
// Numbers and longest lengths (names in characters without terminator, data in bytes) of a key.
QRVN_PLATFORM_EXPORT LSTATUS RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, DWORD* classLength, DWORD* reserved, DWORD* subKeys,
                         DWORD* maxSubKeyLength, DWORD* maxClassLength, DWORD* values, DWORD* maxValueNameLength,
                         DWORD* maxValueLength, DWORD* securityDescriptorSize, FILETIME* lastWriteTime);
// Changes are on disk when each call returns; flushing only checks the handle.
QRVN_PLATFORM_EXPORT LSTATUS RegFlushKey(HKEY key);

namespace platform {
// The hive file behind a root (HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE); empty for the other roots.
QRVN_PLATFORM_EXPORT std::string GetRegistryHivePath(HKEY root);
} // namespace platform
