// The time-zone combo boxes: the storage's zones in order, a listed zone chosen by its standard
// name, and one custom entry for a zone the list lacks, placed by its offset.
#include "ui/controls/ThemedControlsFixture.h"

#include "core/dates/CTimeZoneInfoStorage.h"
#include "platform/window/SystemMetrics.h"
#include "ui/controls/CCustomComboBoxTimeZonesCtrl.h"
#include "ui/controls/CTimeZonesComboBox.h"

#include <cstring>
#include <string>

using namespace themedtest;

namespace {
// Builds a small set of zones in memory and checks how the two combo boxes list and choose them.
// Zone makes the zone record, Entry wraps it under the same name as a storage entry, and LoadZones
// puts six of them into a storage. Each test creates a combo box under the fixture's frame, fills
// it and reads the result back. The storage has to be loaded before Fill, which takes what it
// holds at that moment.
TIME_ZONE_INFORMATION Zone(LONG bias, const char16_t* standardName)
{
    TIME_ZONE_INFORMATION tzi{};
    tzi.Bias = bias;
    std::u16string name(standardName);
    std::copy_n(name.c_str(), std::min<size_t>(name.size() + 1, 32), tzi.StandardName);
    return tzi;
}

platform::SystemTimeZone Entry(LONG bias, const char16_t* name, const char16_t* display)
{
    return platform::SystemTimeZone{name, name, display, platform::MakeTziBytes(Zone(bias, name)), ""};
}

// West to east: UTC-5, UTC, +05:00, +05:30 (two), +09:00.
void LoadZones(CTimeZoneInfoStorage& storage)
{
    // Bias is the minutes added to local time to get UTC, so west is positive: 300 gives UTC-5 and
    // -330 gives +05:30. The positions 0 to 5 are the indexes the tests expect.
    storage.LoadEntries({Entry(300, u"Eastern Standard Time", u"(UTC-05:00) Eastern Time (US & Canada)"),
                         Entry(0, u"GMT Standard Time", u"(UTC+00:00) Dublin, Edinburgh, Lisbon, London"),
                         Entry(-300, u"Pakistan Standard Time", u"(UTC+05:00) Islamabad, Karachi"),
                         Entry(-330, u"Sri Lanka Standard Time", u"(UTC+05:30) Sri Jayawardenepura"),
                         Entry(-330, u"Chennai Standard Time", u"(UTC+05:30) Chennai"),
                         Entry(-540, u"Tokyo Standard Time", u"(UTC+09:00) Osaka, Sapporo, Tokyo")});
}
} // namespace

TEST_F(ThemedControlsTest, AnUnlistedZoneGetsOneCustomEntryAfterTheZonesOfItsOffset)
{
    CTimeZoneInfoStorage storage;
    LoadZones(storage);
    CCustomComboBoxTimeZonesCtrl combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL, RECT{10, 10, 250, 200}, &m_frame, 601));
    combo.SetColors(Colors());
    combo.Fill(&storage);
    ASSERT_EQ(combo.GetCount(), 6);

    // A listed zone, whatever the display name given.
    EXPECT_EQ(combo.SelectZone(u"Another name", Zone(-540, u"Tokyo Standard Time")), 5);
    EXPECT_EQ(combo.GetCount(), 6);
    EXPECT_EQ(combo.GetSelectedZone(), storage.GetAt(5));

    // No listed zone has this standard name, so a custom entry goes in behind indexes 3 and 4, the
    // two at -330, and Tokyo moves from 5 to 6. With an empty display name the text comes from the
    // offset and the standard name.
    const int index = combo.SelectZone(u"", Zone(-330, u"India Standard Time"));
    EXPECT_EQ(index, 5);
    EXPECT_EQ(ItemText(combo, 5), u"(UTC+05:30) India Time");
    EXPECT_EQ(ItemText(combo, 4), u"(UTC+05:30) Sri Jayawardenepura");
    EXPECT_EQ(ItemText(combo, 6), u"(UTC+09:00) Osaka, Sapporo, Tokyo");
    ASSERT_NE(combo.GetSelectedZone(), nullptr);
    EXPECT_EQ(combo.GetSelectedZone()->m_tzi.Bias, -330);

    // Another unlisted zone replaces it; the same one again selects it.
    EXPECT_EQ(combo.SelectZone(u"Somewhere west", Zone(600, u"Hawaiian Standard Time")), 0);
    EXPECT_EQ(combo.GetCount(), 7);
    EXPECT_EQ(ItemText(combo, 0), u"Somewhere west");
    // The display name is empty this time, yet the entry matches by its zone, so nothing is
    // inserted and the count stays at 6 + 1.
    EXPECT_EQ(combo.SelectZone(u"", Zone(600, u"Hawaiian Standard Time")), 0);
    EXPECT_EQ(combo.GetCount(), 7);
    EXPECT_EQ(combo.GetCustomIndex(), 0);
    int customs = 0;
    for (int i = 0; i < combo.GetCount(); ++i)
        customs += ItemText(combo, i).find(u"India") != std::u16string::npos ? 1 : 0;
    EXPECT_EQ(customs, 0);
}

TEST_F(ThemedControlsTest, TheZoneListDropsDownAsWideAsItsWidestName)
{
    CTimeZoneInfoStorage storage;
    CTimeZonesComboBox plain;
    ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, RECT{10, 10, 60, 200}, &m_frame, 602));
    plain.Fill(&storage);
    const int frame = 2 * GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXVSCROLL);
    // With an empty storage there is no text to measure: the dropped width is the larger of the
    // box's own 60 - 10 = 50 and the frame with its scroll bar.
    EXPECT_EQ(plain.SendMessage(CB_GETDROPPEDWIDTH), std::max<LRESULT>(50, frame));
    EXPECT_EQ(plain.GetSelectedZone(), nullptr);
    LoadZones(storage);
    plain.ResetContent();
    plain.Fill(&storage);
    EXPECT_GT(plain.SendMessage(CB_GETDROPPEDWIDTH), 150);
}
