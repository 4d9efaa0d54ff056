// CParticipantContainer: the database users that may see an item, each name once (compared
// exactly, case-sensitively).
#pragma once

#include "items/LibraryExport.h"
#include "platform/base/Containers.h"

class QRVN_ITEMS_EXPORT CParticipantContainer : public CStringArray {
public:
    // The index of the name, or -1.
    int Find(const CString& name) const;
    // Appends the name unless it is there. Returns whether it was appended.
    bool AddUnique(const CString& name);
};
