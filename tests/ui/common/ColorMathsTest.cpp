/*
 * Checks colour arithmetic and a colour theme table against fixed expected values. HLS values run
 * to 240 here, RGB channels to 255, so conversions scale between the two and lose fractions. The
 * later tests cover HSV, colour counts by depth, and lookups that return a pointer to a table row
 * plus its index.
 */
#include "ui/common/ColorMaths.h"
#include "ui/common/ColorThemeTable.h"
#include "platform/base/CStringT.h"

#include <gtest/gtest.h>

TEST(ColorMaths, HlsEndsAndGreys)
{
    for (WORD hue : {0, 80, 160, 239})
        EXPECT_EQ(HlsToRgb(hue, 240, 0), RGB(255, 255, 255)) << hue;
    EXPECT_EQ(HlsToRgb(0, 120, 240), RGB(255, 0, 0));
    for (COLORREF grey : {RGB(0, 0, 0), RGB(1, 1, 1), RGB(128, 128, 128), RGB(255, 255, 255)}) {
        WORD h, l, s;
        RgbToHls(grey, h, l, s);
        // A grey has no hue, so a fixed 160 comes back. With saturation above 0 the same number
        // would mean blue (240 degrees * 240 / 360), so read the saturation first.
        EXPECT_EQ(h, 160) << grey;
        EXPECT_EQ(s, 0) << grey;
    }
}

TEST(ColorMaths, LightAndDarkSplitAtTheMiddleGrey)
{
    EXPECT_TRUE(IsLightColor(0x00808080));
    EXPECT_FALSE(IsLightColor(0x007F7F7F));
    for (COLORREF c : {0x00808080u, 0x007F7F7Fu, 0x00C1474Eu, 0x00FFFFFFu, 0u})
        EXPECT_EQ(IsDarkColor(c), !IsLightColor(c)) << c;
}

TEST(ColorMaths, LightnessStepsClampToBlackAndWhite)
{
    // A step of 300 exceeds the whole 0 to 240 range, so any start colour overshoots.
    for (COLORREF c : {RGB(60, 20, 20), RGB(0, 0, 255), RGB(128, 128, 128)}) {
        EXPECT_EQ(AdjustColorLightness(-300, c), RGB(0, 0, 0)) << c;
        EXPECT_EQ(AdjustColorLightness(300, c), RGB(255, 255, 255)) << c;
    }
    // A grey of lightness 120 moved by 30 either way.
    EXPECT_EQ(ColorLightness(AdjustColorLightness(30, RGB(128, 128, 128))), 150);
    EXPECT_EQ(ColorLightness(ShadeAwayFromSide(RGB(255, 255, 255), 15)), 225);
    // Lightness 15 scales to 15 * 255 / 240 = 15.9, and the expected channel of 15 shows the
    // fraction is dropped.
    EXPECT_EQ(ShadeAwayFromSide(RGB(0, 0, 0), 15), RGB(15, 15, 15));
}

TEST(ColorMaths, DarkenAndLightenByChannel)
{
    // Amount is a share of 255. For 127, darkening takes 200 to 200 * 128 / 255 = 100, and
    // lightening adds 55 * 127 / 255 = 27 to give 227.
    const struct { int amount; COLORREF color, darker, lighter; } cases[] = {
        {0, RGB(10, 100, 200), RGB(10, 100, 200), RGB(10, 100, 200)},
        {255, RGB(10, 100, 200), RGB(0, 0, 0), RGB(255, 255, 255)},
        {127, RGB(200, 100, 0), RGB(100, 50, 0), RGB(227, 177, 127)},
        {7, RGB(255, 255, 255), RGB(248, 248, 248), RGB(255, 255, 255)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DarkenColor(c.amount, c.color), c.darker) << c.amount;
        EXPECT_EQ(LightenColor(c.amount, c.color), c.lighter) << c.amount;
    }
}

TEST(ColorMaths, HsvOfBlackHasNoHue)
{
    // Starting at 9 shows that black really writes all three outputs, with -1 marking no hue.
    double v = 9, s = 9, h = 9;
    RgbToHsv(0, 0, 0, v, s, h);
    EXPECT_EQ(h, -1);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(v, 0);
    RgbToHsv(0, 0, 255, v, s, h);
    EXPECT_DOUBLE_EQ(h, 240);
    EXPECT_DOUBLE_EQ(s, 1);
    EXPECT_DOUBLE_EQ(v, 1);
    RgbToHsv(255, 0, 128, v, s, h);
    EXPECT_NEAR(h, 329.9, 0.1); // negative hue wraps by 360
}

TEST(ColorMaths, ColourCountByScreenDepth)
{
    const struct { int depth, count; } cases[] = {{1, 64000}, {2, 2}, {4, 16}, {8, 256}, {16, 64000}, {32, 64000}};
    for (const auto& c : cases)
        EXPECT_EQ(ColorCountOfDepth(c.depth), c.count) << c.depth;
    EXPECT_EQ(GetDeviceColorCount(TRUE), 64000); // the drawing surfaces are 32-bit
    EXPECT_EQ(GetDeviceColorCount(FALSE), 64000);
}

TEST(ColorThemeTable, KeysFindTheirRowsAndOthersNothing)
{
    int index = -1;
    // A miss returns null but still overwrites the index, so test the pointer.
    EXPECT_EQ(FindColorTheme(0x00FFFFFE, &index), nullptr);
    EXPECT_EQ(index, 25);
    const ColorThemeEntry* majorelle = FindColorTheme(0x00C1474E, &index);
    ASSERT_NE(majorelle, nullptr);
    EXPECT_EQ(index, 15);
    EXPECT_EQ(CString(majorelle->name), CString(u"Majorelle blue"));
    // These rows share an accent, so the key, not the accent, identifies a row.
    for (int row = 5; row <= 8; ++row)
        EXPECT_EQ(GetColorThemeEntry(row).accent, 0x00DEA110u) << row;
    EXPECT_EQ(FindColorTheme(0x00232323)->secondColor, 0x00F0F0F0u);
    for (int i = 0; i < kColorThemeCount; ++i) // the first match is the row itself: no duplicate keys
        EXPECT_EQ(FindColorTheme(GetColorThemeEntry(i).key), &GetColorThemeEntry(i)) << i;
}
