// CBaseExtraInfo: data that another module attaches to an item (the synchronization module keeps its
// own state there). The item owns it, clones it with itself and deletes it with itself.
#pragma once

#include "items/LibraryExport.h"

class QRVN_ITEMS_EXPORT CBaseExtraInfo {
public:
    virtual ~CBaseExtraInfo() = default;
    // A copy of the same class; the caller owns it.
    virtual CBaseExtraInfo* Clone() const = 0;

protected:
    CBaseExtraInfo() = default;
    CBaseExtraInfo(const CBaseExtraInfo&) = default;
    CBaseExtraInfo& operator=(const CBaseExtraInfo&) = default;
};
