/*
 * Adds entries to a step, merging by item identifier; an entry without a kept copy has nothing to
 * match and is always appended.
 */
#include "itemman/CEditActionSlot.h"

#include "items/CBaseObj.h"

int CEditActionSlot::AddObjInfo(CEditObjInfo&& entry)
{
    if (entry.m_item) {
        for (CEditObjInfo& held : m_entries) {
            if (!held.m_item || held.m_item->GetUid() != entry.m_item->GetUid())
                continue;
            held.m_item->SetModified(entry.m_item->GetModified());
            held.m_code = entry.m_code;
            return 0;
        }
    }
    m_entries.push_back(std::move(entry));
    return 1;
}
