// CStringTable: the program's string table, compiled in from resources/Strings.inc, and
// LoadResourceString, through which every resource text is read.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

namespace stringtable {
// The text of an id, or null when the table has no such entry. The text lives for the whole run.
const char16_t* Find(UINT id);
} // namespace stringtable

// The text of a string id. A missing id is logged (the id as the code, level 3) and gives
// "Unknown resource <id>.\n\nPlease contact support at <support address>.", so a message is
// never silently empty.
CString LoadResourceString(UINT id);
