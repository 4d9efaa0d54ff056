// RegistryHelpers: the program's few direct registry reads and writes (its own settings go through
// the profile functions of Profile.h). They never throw and show nothing: a missing key or value
// quietly gives the caller's default; every other failure is logged at error level with the system
// error number and its text (source "SupportRegistry"). Keys are opened for one call only.
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "platform/registry/Registry.h"

#include <vector>

// Reads at most 4 bytes of a value into a number, whatever its type; a longer value gives the
// default and logs ERROR_MORE_DATA (234). The 64-bit-view flag asks for the machine's native view of
// HKEY_LOCAL_MACHINE from a 32-bit process.
QRVN_CORE_EXPORT DWORD RegReadDword(HKEY root, LPCWSTR subKey, LPCWSTR valueName, DWORD defaultValue, BOOL view64 = FALSE);
// Reads a text value up to its first NUL; a REG_EXPAND_SZ value comes back with its environment
// references expanded (unexpanded, and the failure logged, when the expansion fails).
QRVN_CORE_EXPORT CString RegReadString(HKEY root, LPCWSTR subKey, LPCWSTR valueName, LPCWSTR defaultValue, BOOL view64 = FALSE);
// Stores a REG_SZ text (a null text as an empty one) under HKEY_CURRENT_USER, creating the whole key
// path as needed. Returns the system error number, 0 on success.
QRVN_CORE_EXPORT LONG WriteUserRegistryString(LPCWSTR subKey, LPCWSTR valueName, LPCWSTR text);
// Deletes a value under HKEY_CURRENT_USER; true only when a value was deleted. A missing value is not
// logged; a missing key is.
QRVN_CORE_EXPORT bool DeleteUserRegistryValue(LPCWSTR subKey, LPCWSTR valueName);
// Reads the binary value "TZI" of a time-zone key; false (data empty) when it cannot be read.
QRVN_CORE_EXPORT bool ReadTziValue(HKEY root, LPCWSTR subKey, std::vector<BYTE>& data);
// Reads any value's bytes; false (data empty) when it cannot be read (the failure logged, a missing
// key or value included).
QRVN_CORE_EXPORT bool RegReadBinary(HKEY root, LPCWSTR subKey, LPCWSTR valueName, std::vector<BYTE>& data);

// True when the key opens for reading; a missing key answers false without a log line.
QRVN_CORE_EXPORT bool RegistryKeyExists(HKEY root, LPCWSTR subKey);
// Create or open the key (non-volatile, with the given security attributes or none), set a binary
// (REG_BINARY of size bytes) or a 32-bit (REG_DWORD) value, close the key. 0, or the first failing
// system error number (each failing step logged, then one line with the call's arguments).
QRVN_CORE_EXPORT LONG WriteRegistryBinary(HKEY root, LPCWSTR subKey, LPCWSTR valueName, const BYTE* data, DWORD size,
                         void* securityAttributes);
QRVN_CORE_EXPORT LONG WriteRegistryDword(HKEY root, LPCWSTR subKey, LPCWSTR valueName, DWORD value, void* securityAttributes);
