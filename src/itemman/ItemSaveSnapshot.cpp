/*
 * Clones the item at construction and copies that clone back on Restore, through a pointer it does
 * not own.
 */
#include "itemman/ItemSaveSnapshot.h"

#include "items/CBaseObj.h"

ItemSaveSnapshot::ItemSaveSnapshot(CBaseObj* item) : m_item(item)
{
    if (m_item != nullptr)
        m_kept.reset(m_item->Clone());
}

ItemSaveSnapshot::~ItemSaveSnapshot() = default;

void ItemSaveSnapshot::Restore() const
{
    if (m_item != nullptr && m_kept != nullptr)
        m_item->CopyFrom(*m_kept);
}
