/*
 * Checks the list of recently used locations: loading it from the profile, adding to it, searching
 * it, saving it and showing it in a combo box. The list itself keeps its entries from oldest to
 * newest, while the combo shows them sorted or newest first. Load comes first in these tests and
 * follows any change of the option that sets the capacity. Each database name has its own profile
 * section, and the temporary home keeps the real profile out of it.
 */
#include "core/paths/CLocationMan.h"

#include "support/CapturedAppLog.h"
#include "core/log/CoreOptions.h"
#include "support/ScopedCoreOptions.h"
#include "core/windowing/IComboBoxItems.h"
#include "core/paths/Profile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

// Stands in for a combo box with a plain vector, so the order of the items can be compared
// directly and without a window.
class ListCombo : public IComboBoxItems {
public:
    int GetCount() const override { return int(items.size()); }
    CString GetItemText(int index) const override { return items.at(size_t(index)); }
    void InsertItem(int index, const CString& text) override
    {
        // An index outside the list, such as -1, appends the text; without this the iterator below
        // would point outside the vector.
        if (index < 0 || index > GetCount())
            index = GetCount();
        items.insert(items.begin() + index, text);
    }
    void RemoveAllItems() override { items.clear(); }

    std::vector<CString> items;
};

std::vector<CString> Texts(std::initializer_list<const char16_t*> texts)
{
    std::vector<CString> out;
    for (const char16_t* t : texts)
        out.emplace_back(t);
    return out;
}

// Returns the stored texts in index order, which is the order of age with the oldest first.
std::vector<CString> EntryTexts(const CLocationMan& locations)
{
    std::vector<CString> out;
    for (int i = 0; i < locations.GetCount(); ++i)
        out.push_back(locations.GetEntry(i)->text);
    return out;
}

CLocationEntry Entry(const char16_t* text) { return CLocationEntry{0, text}; }

// Members are destroyed in reverse order, so the core options are restored while the temporary
// home still exists.
class CLocationManTest : public ::testing::Test {
protected:
    testsupport::TempHome m_home;
    ScopedCoreOptions m_options;
};

} // namespace

TEST_F(CLocationManTest, LoadSkipsEmptyValuesAndSaveNumbersFromOne)
{
    // The empty Item2 leaves a gap that Load skips. Save then numbers the two remaining entries 1
    // and 2, so "Park" moves to Item2 and the old Item3 has to disappear.
    WriteProfileString(u"RecentLocations\\Work", u"Item1", u"Home");
    WriteProfileString(u"RecentLocations\\Work", u"Item2", u"");
    WriteProfileString(u"RecentLocations\\Work", u"Item3", u"Park");
    WriteProfileString(u"RecentLocations\\Other", u"Item1", u"Elsewhere");

    CLocationMan locations;
    ASSERT_EQ(locations.Load(u"Work"), S_OK);
    EXPECT_EQ(locations.GetCapacity(), 100);
    EXPECT_EQ(EntryTexts(locations), Texts({u"Home", u"Park"}));

    ASSERT_EQ(locations.Save(u"Work"), S_OK);
    EXPECT_EQ(GetProfileString(u"RecentLocations\\Work", u"Item1"), CString(u"Home"));
    EXPECT_EQ(GetProfileString(u"RecentLocations\\Work", u"Item2"), CString(u"Park"));
    // The default text "gone" comes back just when the value does not exist, which tells a removed
    // value from one left in place.
    EXPECT_EQ(GetProfileString(u"RecentLocations\\Work", u"Item3", u"gone"), CString(u"gone"));
    // Each database keeps its own list.
    EXPECT_EQ(GetProfileString(u"RecentLocations\\Other", u"Item1"), CString(u"Elsewhere"));
}

TEST_F(CLocationManTest, FullListDropsTheOldestAndKeepsTheOrder)
{
    // Four values are stored but three slots allowed, so Load takes the first three and leaves
    // Item4 out.
    m_options.Change([](CCoreOptions& o) { o.recentLocationsMax = 3; });
    for (const char16_t* name : {u"Item1", u"Item2", u"Item3", u"Item4"})
        WriteProfileString(u"RecentLocations\\Work", name, name);

    CLocationMan locations;
    ASSERT_EQ(locations.Load(u"Work"), S_OK);
    EXPECT_EQ(EntryTexts(locations), Texts({u"Item1", u"Item2", u"Item3"}));

    // The list is full, so Item1 at the front makes room and the new entry goes to the end.
    ASSERT_TRUE(locations.AddRecent(Entry(u"Cafe"), nullptr, true));
    EXPECT_EQ(EntryTexts(locations), Texts({u"Item2", u"Item3", u"Cafe"}));
    EXPECT_EQ(locations.GetCapacity(), 3);

    ASSERT_EQ(locations.Save(u"Work"), S_OK);
    CLocationMan reloaded;
    ASSERT_EQ(reloaded.Load(u"Work"), S_OK);
    EXPECT_EQ(EntryTexts(reloaded), Texts({u"Item2", u"Item3", u"Cafe"}));
    // Item4 was not loaded, but saving must remove it, or it would come back once the capacity
    // grows.
    EXPECT_EQ(GetProfileString(u"RecentLocations\\Work", u"Item4"), CString());
}

TEST_F(CLocationManTest, CapacityFollowsTheOptionUpToOneHundred)
{
    // The option is held between 0 and 100: 255 gives 100 slots and -5 gives none.
    const struct {
        int option;
        int capacity;
    } cases[] = {{0, 0}, {1, 1}, {100, 100}, {255, 100}, {-5, 0}};
    for (const auto& c : cases) {
        m_options.Change([&](CCoreOptions& o) { o.recentLocationsMax = c.option; });
        CLocationMan locations;
        ASSERT_EQ(locations.Load(u"Work"), S_OK);
        EXPECT_EQ(locations.GetCapacity(), c.capacity) << c.option;
        // 120 additions overfill even the largest list. AddRecent reports success each time, also
        // when there is no slot to keep the entry.
        for (int i = 0; i < 120; ++i) {
            CString text;
            text.Format(u"Place %d", i);
            ASSERT_TRUE(locations.AddRecent(CLocationEntry{0, text}, nullptr, false));
        }
        EXPECT_EQ(locations.GetCount(), c.capacity) << c.option;
        if (c.capacity > 0) {
            CString newest;
            newest.Format(u"Place %d", 119);
            // The newest entry is at the last index. With 100 slots the list then runs from "Place
            // 20" to "Place 119".
            EXPECT_EQ(locations.GetEntry(c.capacity - 1)->text, newest);
        }
    }
}

TEST_F(CLocationManTest, FindIsExactSoOtherCaseIsANewLocation)
{
    CLocationMan locations;
    ASSERT_EQ(locations.Load(u"Work"), S_OK);
    locations.AddRecent(Entry(u"Office"), nullptr, true);
    locations.AddRecent(Entry(u"Park"), nullptr, true);
    EXPECT_EQ(locations.Find(u"Park"), 1);
    EXPECT_EQ(locations.Find(u"Office"), 0);
    // A different case or a trailing blank makes a different location, so both searches find
    // nothing.
    EXPECT_EQ(locations.Find(u"office"), -1);
    EXPECT_EQ(locations.Find(u"Office "), -1);
    EXPECT_EQ(locations.Find(u""), -1);
}

TEST_F(CLocationManTest, SortedInsertPlacesTextsEqualButForCaseInExactOrder)
{
    CLocationMan locations;
    ASSERT_EQ(locations.Load(u"Work"), S_OK);
    ListCombo combo;
    // The combo is filled by hand and differs from the empty location list: the sorted position is
    // found among the combo's own items.
    combo.items = Texts({u"Home", u"Office", u"Park"});
    ASSERT_TRUE(locations.AddRecent(Entry(u"office"), &combo, true));
    // Ignoring case the two offices are equal, so the exact comparison decides and puts the
    // capital letter first.
    EXPECT_EQ(combo.items, Texts({u"Home", u"Office", u"office", u"Park"}));
    ASSERT_TRUE(locations.AddRecent(Entry(u"zoo"), &combo, true));
    ASSERT_TRUE(locations.AddRecent(Entry(u"airport"), &combo, true));
    EXPECT_EQ(combo.items, Texts({u"airport", u"Home", u"Office", u"office", u"Park", u"zoo"}));
}

TEST_F(CLocationManTest, UnsortedListsShowTheNewestFirst)
{
    CLocationMan locations;
    ASSERT_EQ(locations.Load(u"Work"), S_OK);
    ListCombo combo;
    for (const char16_t* text : {u"Park", u"Home", u"Office"})
        ASSERT_TRUE(locations.AddRecent(Entry(text), &combo, false));
    // Without sorting each new text goes to the top, so the combo shows the reverse of the order
    // in which the texts were added.
    EXPECT_EQ(combo.items, Texts({u"Office", u"Home", u"Park"}));

    ListCombo filled;
    // The stale item shows that FillComboBox empties the combo before filling it. The second call
    // would otherwise list the locations twice.
    filled.items = Texts({u"stale"});
    locations.FillComboBox(filled, false);
    EXPECT_EQ(filled.items, Texts({u"Office", u"Home", u"Park"}));
    locations.FillComboBox(filled, true);
    EXPECT_EQ(filled.items, Texts({u"Home", u"Office", u"Park"}));
}

TEST_F(CLocationManTest, WithoutSlotsNothingIsStoredButTheComboStillShowsIt)
{
    // With no slots the location is not remembered, yet the combo must still show what the user
    // just entered.
    m_options.Change([](CCoreOptions& o) { o.recentLocationsMax = 0; });
    CLocationMan locations;
    ASSERT_EQ(locations.Load(u"Work"), S_OK);
    ListCombo combo;
    ASSERT_TRUE(locations.AddRecent(Entry(u"Home"), &combo, true));
    EXPECT_EQ(locations.GetCount(), 0);
    EXPECT_EQ(locations.Find(u"Home"), -1);
    EXPECT_EQ(combo.items, Texts({u"Home"}));
}

TEST_F(CLocationManTest, EmptyDatabaseNameNeverTouchesOtherLists)
{
    WriteProfileString(u"RecentLocations\\Work", u"Item1", u"Home");
    CLocationMan locations;
    // An empty name is accepted by Load and Save without an error, but gives an empty list and
    // leaves the profile as it was, both the other database's section and the parent section.
    ASSERT_EQ(locations.Load(u""), S_OK);
    EXPECT_EQ(locations.GetCount(), 0);
    locations.AddRecent(Entry(u"Park"), nullptr, true);
    EXPECT_EQ(locations.Save(u""), S_OK);
    EXPECT_EQ(GetProfileString(u"RecentLocations\\Work", u"Item1"), CString(u"Home"));
    EXPECT_EQ(GetProfileString(u"RecentLocations", u"Item1"), CString());
}

TEST_F(CLocationManTest, AProfileThatCannotBeWrittenIsAFailureNotASuccess)
{
    // A folder in the place of the user's registry file: nothing can be written.
    std::filesystem::create_directories(m_home.Dir().File(".config/quorvane/registry/HKCU.reg"));
    // Loading still succeeds here and gives a usable list; the trouble appears when Save has to
    // write.
    CLocationMan locations;
    ASSERT_EQ(locations.Load(u"Work"), S_OK);
    locations.AddRecent(Entry(u"Park"), nullptr, true);
    testsupport::CapturedAppLog log;
    EXPECT_EQ(locations.Save(u"Work"), E_FAIL);
    // The log entry names the section, so the list that could not be saved can be identified.
    EXPECT_TRUE(log.Contains("RecentLocations\\Work")) << log.Text();
}

TEST(CompareLocations, IgnoresCaseFirstThenOrdersExactly)
{
    // By character codes "B" (0x42) comes before "a" (0x61), so this result shows that case is
    // ignored in the first comparison.
    EXPECT_LT(CompareLocations(Entry(u"apple"), Entry(u"Banana")), 0);
    // Texts that differ just in case must not compare as equal. The second comparison goes by
    // code, where "O" (0x4F) is below "o" (0x6F), and swapping the arguments swaps the sign.
    EXPECT_GT(CompareLocations(Entry(u"office"), Entry(u"Office")), 0);
    EXPECT_LT(CompareLocations(Entry(u"Office"), Entry(u"office")), 0);
    EXPECT_EQ(CompareLocations(Entry(u"Park"), Entry(u"Park")), 0);
}
