// OldProfile: the older product's settings in the user's registry branch
// (HKEY_CURRENT_USER\Software\Velmoor Software\Plovander\<section>), read as the framework's profile
// functions read them: a missing value gives the caller's default.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

namespace pvra {

UINT GetProfileInt(const char16_t* section, const char16_t* key, UINT defaultValue);
CString GetProfileString(const char16_t* section, const char16_t* key, const CString& defaultValue = CString());

} // namespace pvra
