// CVisualItemArray: a table's owning array of visual items, in drawing order, which the table sorts
// in place. CVisualItemList: the list that GetSelectedObjects fills, either with clones it owns or with
// pointers into the table.
#pragma once

#include "items/views/CBaseVisualItem.h"
#include "platform/base/COwningPtrArray.h"
#include "ui/tables/LibraryExport.h"

#include <span>
#include <vector>

class QRVN_UITABLES_EXPORT CVisualItemArray : public COwningPtrArray<CBaseVisualItem> {
public:
    // The slots themselves, for sorting in place.
    std::vector<CBaseVisualItem*>& Slots() { return m_items; }
};

class QRVN_UITABLES_EXPORT CVisualItemList {
public:
    explicit CVisualItemList(bool owns) : m_owns(owns) {}
    CVisualItemList(const CVisualItemList&) = delete;
    CVisualItemList& operator=(const CVisualItemList&) = delete;
    ~CVisualItemList() { RemoveAll(); }

    bool OwnsItems() const { return m_owns; }
    int GetSize() const { return int(m_items.size()); }
    CBaseVisualItem* GetAt(int index) const { return m_items[size_t(index)]; }
    // Takes ownership when the list owns its items.
    void Add(CBaseVisualItem* item) { m_items.push_back(item); }
    // Empties the list, deleting the items when it owns them.
    void RemoveAll()
    {
        if (m_owns)
            for (CBaseVisualItem* item : m_items)
                delete item;
        m_items.clear();
    }
    std::span<CBaseVisualItem* const> Rows() const { return m_items; }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    bool m_owns;
    std::vector<CBaseVisualItem*> m_items;
};
