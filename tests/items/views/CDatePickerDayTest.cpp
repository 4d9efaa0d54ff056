/*
 * Checks how a day cell of the date picker gets its colours from the items on that day. The
 * fixture fills a category manager and a folder tree, and Cell() turns folder and category pairs
 * into a day and has it compute its colours against both. A category shared by all the entries
 * decides first, then a shared folder, and otherwise both colours are -1. Colours are looked up by
 * uid during that call, so both stores must be filled before it.
 */
#include "items/views/CDatePickerData.h"
#include "items/views/CDatePickerDay.h"

#include "items/CCategoryMan.h"
#include "items/CDbTreeFolderStorage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A folder or category of 0 means that the item has none.
struct Entry {
    int folder;
    int category;
};

class DayColorsTest : public ::testing::Test {
protected:
    DayColorsTest()
    {
        AddCategory(5, 0x0000FF, 0xFFFFFF);
        AddCategory(6, 0xFF000000, 0xFF000000);   // no colours
        AddCategory(7, 0x00FF00, 0xFF000000);     // a background only
        AddFolder(12, 0x202020, 0xF0F0F0);
        AddFolder(13, 0x303030, 0xE0E0E0);
        AddFolder(14, kNoColor, kNoColor);        // no colours
    }

    void AddCategory(UINT uid, COLORREF background, COLORREF text)
    {
        CCategoryObj category;
        category.m_uid = uid;
        category.m_background = background;
        category.m_text = text;
        m_categories.AddOrUpdate(category);
    }

    void AddFolder(int uid, COLORREF background, COLORREF text)
    {
        CDbTreeFolderElem::Row row;
        row.uid = uid;
        row.kind = folderkind::kFolder;
        row.folderType = foldertype::kEvents;
        row.name.Format(u"F%d", uid);
        auto* folder = new CDbTreeFolderElem(row);
        folder->m_backgroundColor = background;
        folder->m_textColor = text;
        m_folders.AddChild(folder);
    }

    CDatePickerDay Cell(const std::vector<Entry>& entries)
    {
        CDatePickerDay day;
        // A new cell already holds -1 in both colours, so without these values the cases expecting
        // -1 would pass even if nothing were written.
        day.m_backgroundColor = 0x123456; // stale colours of an earlier pass
        day.m_textColor = 0x654321;
        int uid = 100;
        for (const Entry& e : entries) {
            tagVItemInfo info;
            info.m_itemUid = uid++;
            info.m_folderUid = e.folder;
            info.m_categoryUid = e.category;
            day.m_items.Add(info);
        }
        day.SetColorsFromItems(m_folders, m_categories);
        return day;
    }

    CCategoryMan m_categories;
    CDbTreeFolderStorage m_folders;
};

} // namespace

TEST_F(DayColorsTest, OutcomesOfTheItemsOfADay)
{
    // Entries 5 and 0 in folder 12 count as different categories, so the folder gives 0x202020.
    // Folders 12, 13, 12 give nothing, although the last equals the first. Once a category is
    // shared, the folder is not consulted: {12, 7} has a background of 0x00FF00 but leaves the
    // text at -1 and does not borrow 0xF0F0F0 from folder 12. A category's 0xFF000000 arrives in
    // the cell as -1.
    const struct {
        std::vector<Entry> entries;
        int background, text;
    } cases[] = {
        {{}, -1, -1},
        {{{12, 5}, {13, 5}}, 0x0000FF, 0xFFFFFF},             // a common category, folders differ
        {{{12, 5}, {12, 0}}, 0x202020, 0xF0F0F0},             // categories differ (0 counts): the folder
        {{{12, 0}, {12, 5}}, 0x202020, 0xF0F0F0},
        {{{12, 5}, {12, 7}}, 0x202020, 0xF0F0F0},             // two categories in one folder
        {{{12, 5}, {13, 7}}, -1, -1},                         // categories and folders differ
        {{{12, 0}, {13, 0}, {12, 0}}, -1, -1},                // the folder, once lost, stays lost
        {{{12, 0}, {12, 0}}, 0x202020, 0xF0F0F0},             // a common folder without categories
        {{{13, 0}}, 0x303030, 0xE0E0E0},
        {{{14, 0}}, -1, -1},                                  // a folder without colours
        {{{99, 0}}, -1, -1},                                  // a folder not in the tree
        {{{0, 0}, {0, 0}}, -1, -1},                           // no folder
        {{{12, 6}, {12, 6}}, -1, -1},                         // a colourless category beats the folder
        {{{12, 8}}, -1, -1},                                  // an unknown category beats the folder too
        {{{12, 7}}, 0x00FF00, -1},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        CDatePickerDay day = Cell(cases[i].entries);
        EXPECT_EQ(day.m_backgroundColor, cases[i].background) << i;
        EXPECT_EQ(day.m_textColor, cases[i].text) << i;
    }
}

TEST_F(DayColorsTest, RecomputingAfterTheEntriesWereRemovedClearsTheColours)
{
    CDatePickerDay day = Cell({{12, 5}});
    ASSERT_EQ(day.m_backgroundColor, 0x0000FF);
    // Only the items go; the colours stay until the next computation, which must reset them even
    // though there is nothing to loop over.
    day.m_items.RemoveAll();
    day.SetColorsFromItems(m_folders, m_categories);
    EXPECT_EQ(day.m_backgroundColor, -1);
    EXPECT_EQ(day.m_textColor, -1);
}

TEST(CDatePickerData, NewBlocksHaveEmptyCells)
{
    CDatePickerData block;
    EXPECT_EQ(block.m_rect.left, 0);
    EXPECT_EQ(block.m_rect.bottom, 0);
    for (const CDatePickerDay& day : block.m_days) {
        EXPECT_EQ(day.m_flags, 0u);
        EXPECT_EQ(day.m_day, -1);
        EXPECT_EQ(day.m_backgroundColor, -1);
        EXPECT_EQ(day.m_textColor, -1);
        EXPECT_TRUE(day.m_items.IsEmpty());
    }
    for (int week : block.m_weekNumbers)
        EXPECT_EQ(week, 0);
    EXPECT_EQ(block.m_month.m_dt, 0.0);
    EXPECT_EQ(block.m_month.GetStatus(), COleDateTime::valid);
    // Six weeks of seven days, enough for a month that starts on the last day of a week.
    EXPECT_EQ(std::size(block.m_days), 42u);
}
