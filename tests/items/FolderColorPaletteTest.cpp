/*
 * Checks the colour pairs of the folder palette and the running index that chooses the next folder
 * colour. The index is read from the profile on first use and then kept in memory, so the tests
 * reset it whenever a newly stored value should count.
 */
#include "core/windowing/ColorShades.h"
#include "items/FolderColorPalette.h"
#include "core/paths/Profile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

WORD LightnessOf(COLORREF color)
{
    WORD hue = 0, lightness = 0, saturation = 0;
    RgbToHls(color, hue, lightness, saturation);
    return lightness;
}

} // namespace

TEST(FolderColorPalette, EntriesGiveTheirPairAndOthersNone)
{
    COLORREF background = 0, text = 0;
    ASSERT_TRUE(GetColorPaletteEntry(0, background, text));
    EXPECT_EQ(background, RGB(173, 0, 0));
    EXPECT_EQ(text, RGB(255, 255, 255));
    // Entry 7 names white text whatever its background.
    ASSERT_TRUE(GetColorPaletteEntry(7, background, text));
    EXPECT_EQ(background, RGB(239, 108, 0));
    EXPECT_EQ(text, RGB(255, 255, 255));
    // A dark grey gets white text.
    ASSERT_TRUE(GetColorPaletteEntry(11, background, text));
    EXPECT_EQ(background, RGB(97, 97, 97));
    EXPECT_EQ(text, RGB(255, 255, 255));
    // A light background gets a deep shade of itself: a quarter of its lightness.
    ASSERT_TRUE(GetColorPaletteEntry(17, background, text));
    EXPECT_EQ(background, RGB(167, 155, 142));
    EXPECT_FALSE(IsLightColor(text));
    EXPECT_NE(text, RGB(255, 255, 255));
    // One step of tolerance, because both values are whole numbers and the shade goes through a
    // colour conversion.
    EXPECT_LE(std::abs(int(LightnessOf(text)) - int(LightnessOf(background)) / 4), 1);

    for (int index : {-1, 18, 1000}) {
        // Preset to 5, so the checks show that a refused index still writes both outputs.
        background = text = 5;
        EXPECT_FALSE(GetColorPaletteEntry(index, background, text)) << index;
        EXPECT_EQ(background, kNoColor);
        EXPECT_EQ(text, kNoColor);
    }
}

TEST(FolderColorPalette, TheIndexStartsFromTheProfileAndGoesRound)
{
    testsupport::TempHome home;
    const struct {
        int stored; // -2: no profile value
        // Without a stored value, or with -1, the index starts at 3. Other values outside 0 to 17
        // give 0.
        int first;
    } cases[] = {{-2, 3}, {-1, 3}, {9, 9}, {17, 17}, {18, 0}, {-7, 0}};
    for (const auto& c : cases) {
        if (c.stored == -2)
            WriteProfileString(u"Common", u"FCI", nullptr);
        else
            WriteProfileInt(u"Common", u"FCI", c.stored);
        // Without this the index from the previous row would stay in memory and the new profile
        // value would not be read.
        ResetFolderColorIndexForTesting();
        EXPECT_EQ(GetFolderColorIndex(), c.first) << c.stored;
    }
    ResetFolderColorIndexForTesting();
    WriteProfileInt(u"Common", u"FCI", 16);
    // From 16 to 17, the last entry, and then round to 0.
    EXPECT_EQ(AdvanceFolderColorIndex(), 17);
    EXPECT_EQ(AdvanceFolderColorIndex(), 0);
    EXPECT_EQ(GetFolderColorIndex(), 0);
    WriteFolderColorIndex(GetFolderColorIndex());
    // 99 would come back if nothing had been stored.
    EXPECT_EQ(GetProfileInt(u"Common", u"FCI", 99), 0u);
    SetFolderColorIndex(-1);
    EXPECT_EQ(GetFolderColorIndex(), 0);
    SetFolderColorIndex(40);
    EXPECT_EQ(GetFolderColorIndex(), 0);
    SetFolderColorIndex(5);
    EXPECT_EQ(GetFolderColorIndex(), 5);
    // The index outlives the test, so it is reset for whatever runs next.
    ResetFolderColorIndexForTesting();
}
