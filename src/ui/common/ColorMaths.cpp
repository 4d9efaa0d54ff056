/*
 * Derives shades and colour measures from COLORREF values. Lightness changes go through HLS and
 * back, while darkening and lightening work on each channel separately. The one shared state is
 * the cached colour count, where 0 means not asked yet.
 */
#include "ui/common/ColorMaths.h"

#include "draw/Gdi.h"
#include "draw/WindowSurfaces.h"
#include "platform/window/WindowTypes.h"

#include <algorithm>

namespace {
int g_colorCount = 0;

int Channel(COLORREF color, int shift) { return int((color >> shift) & 0xFF); }

COLORREF FromChannels(int red, int green, int blue)
{
    return COLORREF(BYTE(red)) | COLORREF(BYTE(green)) << 8 | COLORREF(BYTE(blue)) << 16;
}
} // namespace

int ColorCountOfDepth(int planesTimesBits)
{
    switch (planesTimesBits) {
    case 2: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 64000;
    }
}

int GetDeviceColorCount(BOOL force)
{
    if (g_colorCount != 0 && !force)
        return g_colorCount;
    HDC screen = GetDC(nullptr);
    const int depth = GetDeviceCaps(screen, PLANES) * GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    g_colorCount = ColorCountOfDepth(depth);
    return g_colorCount;
}

void RgbToHsv(double red, double green, double blue, double& value, double& saturation, double& hue)
{
    const double max = std::max({red, green, blue});
    const double min = std::min({red, green, blue});
    value = max;
    // Black leaves early, as the saturation below divides by the largest channel.
    if (max == 0) {
        saturation = 0;
        hue = -1;
        return;
    }
    saturation = (max - min) / max;
    // A grey has no spread between its channels to divide by, so it takes hue 0.
    if (max == min)
        hue = 0;
    else if (red == max)
        hue = (green - blue) / (max - min);
    else if (green == max)
        hue = 2 + (blue - red) / (max - min);
    else
        hue = 4 + (red - green) / (max - min);
    // The hue so far counts sixths of the circle from red, and a red with more blue than green
    // lies below 0: channels 255, 0, 51 give -0.2, then -12 degrees, then 348.
    hue *= 60;
    if (hue < 0)
        hue += 360;
    value = max / 255;
}

int ColorLightness(COLORREF color)
{
    WORD hue, lightness, saturation;
    RgbToHls(color, hue, lightness, saturation);
    return lightness;
}

COLORREF AdjustColorLightness(int delta, COLORREF color)
{
    WORD hue, lightness, saturation;
    RgbToHls(color, hue, lightness, saturation);
    // The sum is taken as int because a WORD would wrap below 0: lightness 30 moved by -50 is
    // clamped to 0.
    return HlsToRgb(hue, WORD(std::clamp(int(lightness) + delta, 0, 240)), saturation);
}

COLORREF DarkenColor(int amount, COLORREF color)
{
    // An amount of 0 changes nothing and 255 gives black: a channel of 200 with amount 51 becomes
    // 200 * 204 / 255 = 160.
    auto darken = [amount](int channel) { return MulDiv(channel, 255 - amount, 255); };
    return FromChannels(darken(Channel(color, 0)), darken(Channel(color, 8)), darken(Channel(color, 16)));
}

COLORREF LightenColor(int amount, COLORREF color)
{
    // Here the distance to 255 is scaled: a channel of 200 with amount 51 gains 55 * 51 / 255 = 11
    // and becomes 211.
    auto lighten = [amount](int channel) { return channel + MulDiv(255 - channel, amount, 255); };
    return FromChannels(lighten(Channel(color, 0)), lighten(Channel(color, 8)), lighten(Channel(color, 16)));
}

BOOL IsDarkColor(COLORREF color)
{
    return !IsLightColor(color);
}

COLORREF ShadeAwayFromSide(COLORREF color, int steps)
{
    return AdjustColorLightness(IsDarkColor(color) ? steps : -steps, color);
}
