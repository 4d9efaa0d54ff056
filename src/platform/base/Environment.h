// Environment: expansion of environment references in texts, as registry values of type
// REG_EXPAND_SZ hold them ("%HOME%/Documents").
#pragma once

#include "platform/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

// Replaces every %NAME% of source with the variable's value (an exact name first, else a name that
// differs only in ASCII case); a reference to a variable that is not set stays as it is. Returns the
// number of characters of the result including the terminator; when that is more than size the
// destination is left untouched and the caller asks again with a larger buffer. 0 with last error 87
// for a null source.
QRVN_PLATFORM_EXPORT DWORD ExpandEnvironmentStringsW(LPCWSTR source, LPWSTR destination, DWORD size);
