// CBaseFieldContainer: an item's array of typed fields (CBaseField.h). Its size is fixed by the item
// kind (a contact has 23 slots, the other kinds none) and a slot may be null; only slot contents
// change. The array owns its fields.
#pragma once

#include "items/CBaseField.h"
#include "items/LibraryExport.h"
#include "platform/base/COwningPtrArray.h"

class QRVN_ITEMS_EXPORT CBaseFieldContainer : public COwningPtrArray<CBaseField> {
public:
    CBaseFieldContainer() = default;
    ~CBaseFieldContainer() override;

    // Deletes every field and leaves its slot null; the size stays.
    virtual void RemoveAll();
    // The other array's size with a clone of each of its fields (null stays null). Nothing when
    // the other array is this one.
    void CopyFrom(const CBaseFieldContainer& other);
    // A new array holding clones of the fields; the caller owns it.
    virtual CBaseFieldContainer* Clone() const;
};
