/*
 * Checks that InitSelectedItemsInfo returns a used selection record to its empty state, with
 * cleared lists and dates and indexes of -1.
 */
#include "items/views/CViewSelectionInfo.h"

#include <gtest/gtest.h>

TEST(CViewSelectionInfo, ResetEmptiesTheListsAndClearsTheIndexes)
{
    CViewSelectionInfo info;
    info.m_count = 3;
    info.m_uids.Add(4);
    info.m_items.Add(tagSELECTEDVITEMINFO{});
    info.m_dates[2][1] = COleDateTime(2024, 1, 1, 0, 0, 0);
    info.m_anchorIndex = 2;
    InitSelectedItemsInfo(info);
    EXPECT_EQ(info.m_count, 0);
    EXPECT_TRUE(info.m_uids.IsEmpty());
    EXPECT_TRUE(info.m_items.IsEmpty());
    // Zero capacity means the memory is released too; clear() alone would keep it.
    EXPECT_EQ(info.m_items.Std().capacity(), 0u);
    EXPECT_EQ(info.m_dates[2][1].m_dt, 0.0);
    EXPECT_EQ(info.m_anchorIndex, -1);
    EXPECT_EQ(info.m_focusIndex, -1);
    EXPECT_EQ(info.m_caretIndex, -1);
}
