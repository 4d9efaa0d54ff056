/*
 * Puts a selection record into its empty state; InitSelectedItemsInfo ends in
 * ResetSelectedItemsInfo, so both leave the same result.
 */
#include "items/views/CViewSelectionInfo.h"

namespace {
void ZeroDatesAndValues(CViewSelectionInfo& info)
{
    for (auto& pair : info.m_dates) {
        pair[0] = COleDateTime();
        pair[1] = COleDateTime();
    }
    info.m_value1 = 0;
    info.m_value2 = 0;
}
} // namespace

void InitSelectedItemsInfo(CViewSelectionInfo& info)
{
    info.m_uids.RemoveAll();
    info.m_folderUids.RemoveAll();
    info.m_items.RemoveAll();
    info.m_count = 0;
    info.m_occurrenceCount = 0;
    ZeroDatesAndValues(info);
    ResetSelectedItemsInfo(info);
}

void ResetSelectedItemsInfo(CViewSelectionInfo& info)
{
    info.m_count = 0;
    info.m_occurrenceCount = 0;
    // Clearing alone keeps the capacity; shrink_to_fit asks for it to be released, so a large past
    // selection does not go on holding memory.
    info.m_uids.Std().clear();
    info.m_uids.Std().shrink_to_fit();
    info.m_folderUids.Std().clear();
    info.m_folderUids.Std().shrink_to_fit();
    info.m_items.Std().clear();
    info.m_items.Std().shrink_to_fit();
    ZeroDatesAndValues(info);
    // Index 0 is a real position, so "none" needs -1.
    info.m_anchorIndex = -1;
    info.m_focusIndex = -1;
    info.m_caretIndex = -1;
}
