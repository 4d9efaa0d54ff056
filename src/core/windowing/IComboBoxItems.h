// IComboBoxItems: the item list of a combo box, as the core code that fills one sees it (the
// location lists of the item editors). The user interface's combo box control implements it; tests
// use a plain list. Indices count from 0.
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/CStringT.h"

class QRVN_CORE_EXPORT IComboBoxItems {
public:
    virtual ~IComboBoxItems() = default;

    virtual int GetCount() const = 0;
    virtual CString GetItemText(int index) const = 0;
    // Inserts before the item at the index; -1 (or the count) appends.
    virtual void InsertItem(int index, const CString& text) = 0;
    virtual void RemoveAllItems() = 0;
};
