// CViewSelectionInfo: the record in which a view collects its selected items (and restores the
// selection after a reload): counters, the ids of the selected items, one entry per selected item
// occurrence, the selected date ranges and the anchor, focus and caret indexes (-1: none).
#pragma once

#include "items/views/LibraryExport.h"
#include "platform/dates/COleDateTime.h"
#include "platform/base/Containers.h"
#include "platform/base/PlatformTypes.h"

// One selected item occurrence.
struct QRVN_ITEMVIEWS_EXPORT tagSELECTEDVITEMINFO {
    int m_kind = 0;
    int m_uid = 0;
    int m_folderUid = 0;
    COleDateTime m_instanceDate;
};

struct QRVN_ITEMVIEWS_EXPORT CViewSelectionInfo {
    int m_count = 0;
    int m_occurrenceCount = 0;
    CArray<int, int> m_uids;
    CArray<int, int> m_folderUids;
    CArray<tagSELECTEDVITEMINFO> m_items;
    COleDateTime m_dates[4][2];
    int m_value1 = 0;
    int m_value2 = 0;
    int m_anchorIndex = -1;
    int m_focusIndex = -1;
    int m_caretIndex = -1;
};

// Empties the three lists, zeroes every counter, date and value, then resets the record.
QRVN_ITEMVIEWS_EXPORT void InitSelectedItemsInfo(CViewSelectionInfo& info);
// Zeroes the counters, frees the lists, zeroes the dates and values, sets the three indexes to -1.
QRVN_ITEMVIEWS_EXPORT void ResetSelectedItemsInfo(CViewSelectionInfo& info);
