// CStringTable: the program's string table, compiled in from resources/Strings.inc, and
// LoadResourceString, through which every resource text is read.
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

#include <cstddef>

namespace stringtable {
// The text of an id, or null when the table has no such entry. The text lives for the whole run.
QRVN_CORE_EXPORT const char16_t* Find(UINT id);

// The strings of a library above the core, compiled from its resources: Find looks in them after
// the core's own table. The table must live for the whole run.
struct QRVN_CORE_EXPORT Entry {
    UINT id;
    const char16_t* text;
};
QRVN_CORE_EXPORT void AddTable(const Entry* entries, size_t count);
} // namespace stringtable

// The text of a string id. A missing id is logged (the id as the code, level 3) and gives
// "Unknown resource <id>.\n\nPlease contact support at <support address>.", so a message is
// never silently empty.
QRVN_CORE_EXPORT CString LoadResourceString(UINT id);
