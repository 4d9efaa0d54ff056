// DbRowLists: the list columns the procedure readers share. SZ_CATEGORIES holds category uids, each
// followed by a comma ("12,15,"); SZ_USERS holds user names, each followed by a comma ("A,B,").
#pragma once

#include "items/CCategoryContainer.h"
#include "platform/base/CStringT.h"
#include "platform/base/Containers.h"
#include "procs/LibraryExport.h"

#include <cstdint>

class CCategoryMan;

// The first category a row keeps, and its position in the application's category list.
struct QRVN_PROCS_EXPORT DbRowCategories {
    UINT first = 0;        // 0 when the row keeps none
    int16_t position = -1; // -1 when the row keeps none
};

// Empties the list, then appends every uid of the text that the application's category list knows,
// in the text's order. Trailing commas are dropped; empty pieces, pieces that read as 0 and unknown
// uids are skipped. A piece reads as the number its leading digits make ("12x" is 12).
QRVN_PROCS_EXPORT DbRowCategories ReadRowCategories(const CString& text, const CCategoryMan& known, CCategoryContainer& list);
// Appends every name that precedes a comma unless the list holds exactly that name already; text
// after the last comma is not a name.
QRVN_PROCS_EXPORT void ReadRowUsers(const CString& text, CStringArray& users);
