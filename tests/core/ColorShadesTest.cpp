#include "core/windowing/ColorShades.h"

#include <gtest/gtest.h>

TEST(ColorShades, HlsConversionFollowsThePublishedIntegerSteps)
{
    EXPECT_EQ(HlsToRgb(0, 240, 0), 0x00FFFFFFu);
    EXPECT_EQ(HlsToRgb(77, 240, 0), 0x00FFFFFFu);
    EXPECT_EQ(HlsToRgb(0, 120, 240), 0x000000FFu); // pure red
    EXPECT_EQ(HlsToRgb(80, 120, 240), 0x0000FF00u); // pure green
    EXPECT_EQ(HlsToRgb(160, 120, 240), 0x00FF0000u); // pure blue
    EXPECT_EQ(HlsToRgb(0, 0, 240), 0u);

    const COLORREF greys[] = {0x000000, 0x808080, 0x7F7F7F, 0xC0C0C0, 0xFFFFFF};
    for (COLORREF grey : greys) {
        WORD h, l, s;
        RgbToHls(grey, h, l, s);
        EXPECT_EQ(h, 160) << grey;
        EXPECT_EQ(s, 0) << grey;
    }
    WORD h, l, s;
    RgbToHls(0x000000FF, h, l, s);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(l, 120);
    EXPECT_EQ(s, 240);
    // Converting back gives the colour again for saturated primaries and mixes.
    const COLORREF colours[] = {0x000000FF, 0x0000FF00, 0x00FF0000, 0x0000FFFF, 0x00FF00FF};
    for (COLORREF c : colours) {
        RgbToHls(c, h, l, s);
        EXPECT_EQ(HlsToRgb(h, l, s), c) << std::hex << c;
    }
}

TEST(ColorShades, LightnessDecidesLightAndTheShades)
{
    EXPECT_TRUE(IsLightColor(0x00808080));
    EXPECT_FALSE(IsLightColor(0x007F7F7F));

    // The dark shade keeps hue and saturation: pure red at two thirds of its lightness.
    EXPECT_EQ(GetDarkShade(0x000000FF), HlsToRgb(0, 80, 240));

    COLORREF light = 1, dark = 1;
    GetColorShades(kNoColor, light, dark);
    EXPECT_EQ(light, kNoColor);
    EXPECT_EQ(dark, kNoColor);
    GetColorShades(0x00FFFFFF, light, dark);
    EXPECT_EQ(light, 0x00FFFFFFu);
    EXPECT_EQ(dark, 0x00FFFFFFu);

    // A light grey (lightness 181): +10 and -30; a dark red (lightness 60): +40 and -20.
    GetColorShades(0x00C0C0C0, light, dark);
    EXPECT_EQ(light, HlsToRgb(160, 191, 0));
    EXPECT_EQ(dark, HlsToRgb(160, 151, 0));
    GetColorShades(0x00000080, light, dark);
    EXPECT_EQ(light, HlsToRgb(0, 100, 240));
    EXPECT_EQ(dark, HlsToRgb(0, 40, 240));
    // The shades stay within the scale.
    GetColorShades(0x00010101, light, dark);
    EXPECT_EQ(dark, 0u);
}
