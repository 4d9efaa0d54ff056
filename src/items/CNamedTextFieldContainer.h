// CNamedTextFieldContainer: an owning list of named texts (CNamedTextField.h), one list per kind of
// contact text (phone numbers, e-mail, web and messenger addresses).
#pragma once

#include "items/CNamedTextField.h"
#include "items/LibraryExport.h"
#include "platform/base/COwningPtrArray.h"

class QRVN_ITEMS_EXPORT CNamedTextFieldContainer : public COwningPtrArray<CNamedTextField> {
public:
    CNamedTextFieldContainer() = default;
    ~CNamedTextFieldContainer() override;

    // Deletes every element and empties the list.
    virtual void RemoveAll();
    // Clones of the other list's elements (null stays null). Nothing when the other list is this one.
    void CopyFrom(const CNamedTextFieldContainer& other);
    // A new list holding clones of the elements; the caller owns it.
    virtual CNamedTextFieldContainer* Clone() const;

    // The first element with the identifier, or null.
    CNamedTextField* FindEntry(UINT fieldId) const;
    // The text of FindEntry, or an empty text.
    CString GetText(UINT fieldId) const;
    // Swaps the first element with this identifier and second value into the index. Nothing when
    // the index is outside the list, no element matches or it is there already.
    void MoveToIndex(UINT fieldId, int secondValue, int index);
};
