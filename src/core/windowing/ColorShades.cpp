/*
 * Converts colours to hue, lightness and saturation and back in whole numbers, and derives shades
 * by changing the lightness alone. GetDarkShade and GetColorShades read it through Lightness and
 * rebuild the colour with WithLightness, while IsLightColor works on the channels directly. The
 * terms added before divisions round the result.
 */
#include "core/windowing/ColorShades.h"

#include <algorithm>

namespace {

constexpr int kHlsMax = 240;
constexpr int kRgbMax = 255;

int Red(COLORREF c) { return int(c & 0xFF); }
int Green(COLORREF c) { return int((c >> 8) & 0xFF); }
int Blue(COLORREF c) { return int((c >> 16) & 0xFF); }

COLORREF WithLightness(COLORREF color, int lightness)
{
    WORD hue, oldLightness, saturation;
    RgbToHls(color, hue, oldLightness, saturation);
    // Clamped before the narrowing to WORD, where a negative value would turn into a large one.
    // The round trip can lose a step: grey 100 has lightness 94 and comes back as 99.
    return HlsToRgb(hue, WORD(std::clamp(lightness, 0, kHlsMax)), saturation);
}

int Lightness(COLORREF color)
{
    WORD hue, lightness, saturation;
    RgbToHls(color, hue, lightness, saturation);
    return lightness;
}

} // namespace

WORD HueToRgb(WORD n1, WORD n2, WORD hue)
{
    if (hue > kHlsMax)
        hue = WORD(hue - kHlsMax);
    const int a = n1, b = n2, h = hue;
    // The channel climbs from n1 to n2 over hues 0 to 39, stays at n2 up to 119, falls back until
    // 159 and rests at n1 after that.
    if (h < kHlsMax / 6)
        return WORD(a + ((b - a) * h + kHlsMax / 12) / (kHlsMax / 6));
    if (h < kHlsMax / 2)
        return WORD(b);
    if (h < kHlsMax * 2 / 3)
        return WORD(a + ((b - a) * (kHlsMax * 2 / 3 - h) + kHlsMax / 12) / (kHlsMax / 6));
    return WORD(a);
}

COLORREF HlsToRgb(WORD hue, WORD lightness, WORD saturation)
{
    const int l = lightness, s = saturation;
    int r, g, b;
    if (s == 0) {
        r = g = b = l * kRgbMax / kHlsMax;
    } else {
        int m2 = l <= kHlsMax / 2 ? (l * (kHlsMax + s) + kHlsMax / 2) / kHlsMax
                                  : l + s - (l * s + kHlsMax / 2) / kHlsMax;
        int m1 = 2 * l - m2;
        // The hue arguments wrap as 16-bit values, as in the original arithmetic.
        r = (HueToRgb(WORD(m1), WORD(m2), WORD(hue + kHlsMax / 3)) * kRgbMax + kHlsMax / 2) / kHlsMax;
        g = (HueToRgb(WORD(m1), WORD(m2), hue) * kRgbMax + kHlsMax / 2) / kHlsMax;
        // For hue 40 the argument wraps to 65496; HueToRgb takes 240 off once and lands in its
        // last branch, just as the true hue 200 would.
        b = (HueToRgb(WORD(m1), WORD(m2), WORD(hue - kHlsMax / 3)) * kRgbMax + kHlsMax / 2) / kHlsMax;
    }
    return COLORREF(r & 0xFF) | COLORREF(g & 0xFF) << 8 | COLORREF(b & 0xFF) << 16;
}

void RgbToHls(COLORREF color, WORD& hue, WORD& lightness, WORD& saturation)
{
    const int r = Red(color), g = Green(color), b = Blue(color);
    const int cmax = std::max({r, g, b});
    const int cmin = std::min({r, g, b});
    lightness = WORD(((cmax + cmin) * kHlsMax + kRgbMax) / (2 * kRgbMax));
    if (cmax == cmin) {
        saturation = 0;
        // Greys have no hue; 160 is a filler that HlsToRgb ignores at saturation 0. Returning here
        // also keeps the divisions by d below from dividing by zero.
        hue = kHlsMax * 2 / 3;
        return;
    }
    const int d = cmax - cmin;
    if (lightness <= kHlsMax / 2)
        saturation = WORD((d * kHlsMax + (cmax + cmin) / 2) / (cmax + cmin));
    else
        saturation = WORD((d * kHlsMax + (2 * kRgbMax - cmax - cmin) / 2) / (2 * kRgbMax - cmax - cmin));
    const int rDelta = ((cmax - r) * (kHlsMax / 6) + d / 2) / d;
    const int gDelta = ((cmax - g) * (kHlsMax / 6) + d / 2) / d;
    const int bDelta = ((cmax - b) * (kHlsMax / 6) + d / 2) / d;
    int h;
    // The largest channel picks the base, 0, 80 or 160, and the other two shift it by up to 40.
    // Magenta (255, 0, 255) gives 0 - 40 = -40, which wraps to 200.
    if (r == cmax)
        h = bDelta - gDelta;
    else if (g == cmax)
        h = kHlsMax / 3 + rDelta - bDelta;
    else
        h = kHlsMax * 2 / 3 + gDelta - rDelta;
    if (h < 0)
        h += kHlsMax;
    if (h > kHlsMax)
        h -= kHlsMax;
    hue = WORD(h);
}

bool IsLightColor(COLORREF color)
{
    const double r = Red(color) / 255.0, g = Green(color) / 255.0, b = Blue(color) / 255.0;
    const double a = 0.59 * g + 0.3 * r + 0.11 * b;
    const double c = 0.72 * g + 0.21 * r + 0.07 * b;
    // Both weightings have to reach one half: pure green scores 0.59 and 0.72 and is light, pure
    // red 0.3 and 0.21 and is not.
    return std::min(a, c) >= 0.5;
}

COLORREF GetDarkShade(COLORREF color)
{
    // Pure red has lightness 120, so it is rebuilt at 80 and becomes (170, 0, 0).
    return WithLightness(color, 2 * Lightness(color) / 3);
}

void GetColorShades(COLORREF color, COLORREF& lightShade, COLORREF& darkShade)
{
    // The conversion keeps only the low 24 bits, so kNoColor would come back as an ordinary
    // colour.
    if (color == kNoColor || color == 0x00FFFFFF) {
        lightShade = darkShade = color;
        return;
    }
    const int lightness = Lightness(color);
    const bool light = IsLightColor(color);
    // Light colours have little room upwards, so they gain 10 and lose 30, while others gain 40
    // and lose 20: pure red, at 120, gets shades at 160 and 100.
    lightShade = WithLightness(color, std::min(lightness + (light ? 10 : 40), kHlsMax));
    darkShade = WithLightness(color, std::max(lightness - (light ? 30 : 20), 0));
}
