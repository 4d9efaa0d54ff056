// CPostalAddressContainer: the owning list of a contact's postal addresses (CPostalAddress.h), each
// named by its field identifier.
#pragma once

#include "items/LibraryExport.h"
#include "platform/base/COwningPtrArray.h"
#include "items/CPostalAddress.h"

class QRVN_ITEMS_EXPORT CPostalAddressContainer : public COwningPtrArray<CPostalAddress> {
public:
    CPostalAddressContainer() = default;
    ~CPostalAddressContainer() override;

    // Clones of the other list's addresses (null stays null). Nothing when the other list is this.
    void CopyFrom(const CPostalAddressContainer& other);

    // The first address with the identifier, or null.
    CPostalAddress* FindAddress(UINT fieldId) const;
    // Its full text; empty when there is no such address.
    CString GetFullText(UINT fieldId) const;
    // One part (addresspart) of it; empty when there is no such address.
    CString GetPartText(UINT fieldId, int part) const;
    // Swaps the first address with this identifier and value identifier into the index. Nothing when
    // the index is outside the list, no address matches or it is there already.
    void MoveToIndex(UINT fieldId, int valueId, int index);
};
