// CCategoryContainer: the categories of an item, as category uids in the item's order.
#pragma once

#include "items/LibraryExport.h"
#include "platform/base/Containers.h"

class QRVN_ITEMS_EXPORT CCategoryContainer : public CUIntArray {
public:
    // The index of the uid, or -1.
    int Find(UINT uid) const;
    // The same uids in the same order.
    bool IsEqual(const CCategoryContainer& other) const { return Std() == other.Std(); }
};
