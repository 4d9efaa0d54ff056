/*
 * Checks the parameter records that item loads, folder reports and searches are started with. The
 * first tests look at constructor defaults, category matching and section names, and touch no
 * stored settings. The settings tests write raw values into the profile section that
 * GetSearchSectionName gives for a kind, then load or save through CSearchItemsParams and compare
 * both sides. Stored values outlive a single loop pass, so each case has to overwrite or drop what
 * the previous one left.
 */
#include "items/CBaseObjInfo.h"
#include "items/CDbEnumItemsReportParams.h"
#include "items/CLoadItemParams.h"
#include "items/CSearchItemsParams.h"

#include "items/CNoteObj.h"
#include "core/paths/Profile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(CLoadItemParams, TheNegatedFlagFollowsTheFlag)
{
    CLoadItemParams empty;
    EXPECT_EQ(empty.m_occurrenceDate, 0.0);
    EXPECT_EQ(empty.m_item, nullptr);
    EXPECT_EQ(empty.GetFlag(), 0);

    // Declared before the records that point to it, so it outlives them.
    CNoteObj note;
    CLoadItemParams open(45000.5, &note, 1);
    EXPECT_EQ(open.m_item, &note);
    EXPECT_EQ(open.GetFlag(), 1);
    CLoadItemParams second(1.0, &note, 0, &note, 42);
    EXPECT_EQ(second.m_secondItem, &note);
    EXPECT_EQ(second.m_value, 42);
}

TEST(CDbEnumItemsReportParams, DefaultsAreTheOpenRangeAndNoGroup)
{
    CDbEnumTasksReportParams params;
    EXPECT_EQ(params.m_section, 255);
    EXPECT_EQ(params.m_table, nullptr);
    EXPECT_EQ(params.m_filter, nullptr);
    EXPECT_EQ(params.m_constraintType, 0);
    // An unset range is held as two far limits, 1601 and 4001, and not as null dates, so
    // comparisons against it need no special case.
    EXPECT_EQ(params.m_rangeStart, COleDateTime(1601, 1, 1, 0, 0, 0));
    EXPECT_EQ(params.m_rangeEnd, COleDateTime(4001, 1, 1, 0, 0, 0));
    EXPECT_EQ(params.m_currentIndex, -1);
    EXPECT_EQ(params.GetCurrentFolder(), nullptr);
    CFolderInfoEx folder;
    folder.m_uid = 12;
    params.m_folders.Add(folder);
    params.m_currentIndex = 0;
    ASSERT_NE(params.GetCurrentFolder(), nullptr);
    EXPECT_EQ(params.GetCurrentFolder()->m_uid, 12);
    // One folder was added, so index 1 lies past the end and must give null, just as the initial
    // -1 does.
    params.m_currentIndex = 1;
    EXPECT_EQ(params.GetCurrentFolder(), nullptr);

    CBaseObjInfo info;
    EXPECT_EQ(info.m_kind, -1);
}

TEST(CSearchItemsParams, CategoryIdsAndTheirText)
{
    CSearchItemsParams params;
    CCategoryContainer ids;
    ids.Add(5);
    ids.Add(12);
    params.SetCategories(ids);
    // A comma follows each id, the last one too: 5 and 12 give "5,12,", which is five characters.
    EXPECT_EQ(params.m_categoryIdText, CString(u"5,12,"));
    EXPECT_EQ(params.m_categoryIdText.GetLength(), 5);

    // One shared id is enough: {3, 12} matches through 12, while {3} shares nothing with {5, 12}.
    // An item without categories fails as long as ids are set.
    const struct {
        std::vector<UINT> item;
        bool matches;
    } cases[] = {{{}, false}, {{3}, false}, {{3, 12}, true}, {{5}, true}};
    for (const auto& c : cases) {
        CCategoryContainer item;
        for (UINT id : c.item)
            item.Add(id);
        EXPECT_EQ(params.MatchesCategories(item), c.matches);
    }
    // An empty set lifts the condition, so even an item without categories matches again.
    params.SetCategories(CCategoryContainer());
    EXPECT_EQ(params.m_categoryIdText, CString());
    EXPECT_TRUE(params.MatchesCategories(CCategoryContainer()));
}

TEST(CSearchItemsParams, SectionNamesOfTheKinds)
{
    // Kinds without a name of their own, here 0 and 9, give the bare prefix with its trailing
    // backslash.
    const struct {
        int kind;
        const char16_t* section;
    } cases[] = {{1, u"Search\\All"},     {2, u"Search\\Deleted"}, {3, u"Search\\Events"}, {4, u"Search\\Contacts"},
                 {5, u"Search\\Notes"},   {6, u"Search\\Tasks"},   {0, u"Search\\"},       {9, u"Search\\"}};
    for (const auto& c : cases)
        EXPECT_EQ(GetSearchSectionName(c.kind), CString(c.section));
}

class SearchSettingsTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so this member is set up before the body runs and
    // destroyed after it.
    testsupport::TempHome m_home;
};

TEST_F(SearchSettingsTest, StoredMaskIsLimitedToTheKindsFields)
{
    // The stored 0xFFFF has all sixteen low bits set, so what remains after loading is exactly the
    // limit of the kind, for instance 0x3F4 for kind 4.
    const struct {
        int kind;
        int expected;
    } cases[] = {{2, 0x404}, {3, 0x7}, {4, 0x3F4}, {5, 0x5}, {6, 0x7}, {1, 0x4}, {9, 0x4}};
    for (const auto& c : cases) {
        CSearchItemsParams params;
        params.m_kind = c.kind;
        WriteProfileInt(GetSearchSectionName(c.kind), u"SM", 0xFFFF);
        // Set beforehand so that the 0 checked below can only come from the load.
        params.m_changed = 1;
        params.LoadSearchFields(0);
        EXPECT_EQ(params.m_fieldMask, c.expected) << c.kind;
        EXPECT_EQ(params.m_changed, 0);
    }
}

TEST_F(SearchSettingsTest, SearchInChoiceAndItsFallbacks)
{
    const struct {
        int mode;
        int storedFs, storedFt; // -2: not stored
        int current;
        int expected;
    } cases[] = {
        {0, 1, -2, 3, 1},
        {0, -2, -2, 0, 0},   // nothing stored: the current choice
        {0, 2, -2, 1, 3},    // an unknown choice is replaced by 3
        {2, 1, 0, 3, 0},     // the dialog reads FT
        {2, 3, -2, 1, 3},    // without FT only FS = 3 carries over
        {2, 0, -2, 1, 1},
        {2, -2, 7, 1, 3},
    };
    for (const auto& c : cases) {
        CString section = GetSearchSectionName(searchkind::kEvents);
        // A null key drops the whole section, so an FS or FT value of the previous case cannot
        // show up in one that expects it to be absent.
        WriteProfileString(section, nullptr, nullptr);
        if (c.storedFs != -2)
            WriteProfileInt(section, u"FS", c.storedFs);
        if (c.storedFt != -2)
            WriteProfileInt(section, u"FT", c.storedFt);
        CSearchItemsParams params;
        params.m_kind = searchkind::kEvents;
        // The current choice is the fallback when nothing usable is stored, so it must be set
        // before loading.
        params.m_searchIn = c.current;
        params.LoadSearchFields(c.mode);
        EXPECT_EQ(params.m_searchIn, c.expected) << c.mode << " " << c.storedFs << " " << c.storedFt;
    }
}

TEST_F(SearchSettingsTest, SavingWritesTheDialogsOwnKey)
{
    CSearchItemsParams params;
    params.m_kind = searchkind::kNotes;
    params.m_fieldMask = 5;
    params.m_searchIn = 1;
    params.m_changed = 1;
    params.SaveSearchFields(2);
    EXPECT_EQ(params.m_changed, 0);
    CString section = GetSearchSectionName(searchkind::kNotes);
    EXPECT_EQ(GetProfileInt(section, u"SM", -1), 5u);
    // The cast brings the default of -1 back from the unsigned result, so a missing key can be
    // told from a stored choice.
    EXPECT_EQ(int(GetProfileInt(section, u"FT", -1)), 1);
    EXPECT_EQ(int(GetProfileInt(section, u"FS", -1)), -1);
    params.m_searchIn = 0;
    // m_changed is already 0 here and FS is still written, so saving does not depend on that flag.
    params.SaveSearchFields(0);
    EXPECT_EQ(int(GetProfileInt(section, u"FS", -1)), 0);
}

