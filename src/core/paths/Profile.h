// Profile: the application's settings in the user's registry profile, one key per section under
// HKEY_CURRENT_USER\SOFTWARE\Velmoor Software\Quorvane (the application's registry key and profile
// name, CoreContext). Reading never logs: a missing section, entry or a value of another type gives
// the default. Integers are REG_DWORD values, texts REG_SZ, byte blocks REG_BINARY.
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

#include <vector>

// "SOFTWARE\Velmoor Software\Quorvane": the profile's key under HKEY_CURRENT_USER.
QRVN_CORE_EXPORT CString GetProfileRegistryPath();

// The entry's 32-bit number, or the default when it is missing or not a REG_DWORD.
QRVN_CORE_EXPORT UINT GetProfileInt(LPCWSTR section, LPCWSTR entry, int defaultValue);
// The entry's text, or the default (empty for null) when it is missing or not a REG_SZ.
QRVN_CORE_EXPORT CString GetProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR defaultValue = nullptr);
// The entry's bytes; false (data emptied) when it is missing or not REG_BINARY.
QRVN_CORE_EXPORT bool GetProfileBinary(LPCWSTR section, LPCWSTR entry, std::vector<BYTE>& data);

// Writing creates the section when needed; TRUE on success.
QRVN_CORE_EXPORT BOOL WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value);
// A null entry removes the whole section (with everything below it); a null value removes the entry.
QRVN_CORE_EXPORT BOOL WriteProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR value);
QRVN_CORE_EXPORT BOOL WriteProfileBinary(LPCWSTR section, LPCWSTR entry, const BYTE* data, UINT size);
