// The request records the views, tables and managers hand each other: their defaults, and the
// announcement that is not worth passing on.
#include "items/CNoteObj.h"
#include "items/views/CAddInstanceParams.h"
#include "items/views/CReloadDatePickerParams.h"
#include "items/views/CReloadItemsParamsNEW.h"
#include "items/views/CUpdateObjectsParams.h"

#include <gtest/gtest.h>

TEST(ViewRequestRecords, AFreshReloadRereadsTheShownFoldersAndLaysOutAgain)
{
    CReloadItemsParamsNEW request;
    EXPECT_EQ(request.m_section, 255);
    EXPECT_EQ(request.m_folderSource, reloadfolders::kShown);
    EXPECT_EQ(request.m_loadItems, 1);
    EXPECT_EQ(request.m_reloadSettings, 0);
    EXPECT_EQ(request.m_relayout, 1);
    EXPECT_EQ(request.m_callerValue, 1);
    // The status is compared because the date value alone does not tell a date that was never
    // given from a real one.
    EXPECT_EQ(request.m_focusDate.GetStatus(), COleDateTime::null);
    EXPECT_EQ(request.m_rangeStart.GetStatus(), COleDateTime::null);
    EXPECT_EQ(request.m_folders.GetSize(), 0);
}

TEST(ViewRequestRecords, AnAnnouncementWithoutItemsIsNotPassedOn)
{
    // Both arguments are 1 and the record is still not worth passing on: the missing items decide.
    // They do not switch on m_notifySync either.
    CUpdateObjectsParams empty(updateop::kSaved, 1, 1);
    EXPECT_FALSE(empty.IsWorthBroadcasting());
    EXPECT_EQ(empty.m_notifyMainWindow, 1);
    EXPECT_EQ(empty.m_notifySync, 0);

    CUpdateObjectsParams saved(updateop::kSaved, 0, 1);
    // One item is enough, even a new note with nothing filled in and with the second argument at
    // 0.
    saved.m_items.Add(new CNoteObj());
    EXPECT_TRUE(saved.IsWorthBroadcasting());
    EXPECT_EQ(saved.m_notifyReminders, 0);
}

TEST(ViewRequestRecords, DatePickerAndAddInstanceDefaults)
{
    CReloadDatePickerParams picker;
    EXPECT_EQ(picker.m_date.GetStatus(), COleDateTime::null);
    // Minus one cannot be a real number of days, so an unset period stays distinct from a set one,
    // while m_dayCount starts at a usable single day.
    EXPECT_EQ(picker.m_periodDays, -1);
    EXPECT_EQ(picker.m_dayCount, 1);
    EXPECT_EQ(picker.m_repaint, 1);
    CAddInstanceParams add;
    // Null lets a reader of the record tell that no table or filter was given.
    EXPECT_EQ(add.m_table, nullptr);
    EXPECT_EQ(add.m_filter, nullptr);
}
