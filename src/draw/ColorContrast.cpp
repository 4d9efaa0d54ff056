/*
 * Turns each colour into a luminance by making its channels linear and weighting them, and
 * compares two of these as a ratio. ReadableInk uses that ratio both to pick a direction and to
 * decide when to stop.
 */
#include "draw/ColorContrast.h"

#include <algorithm>
#include <cmath>

namespace {

double LinearChannel(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(COLORREF c)
{
    return 0.2126 * LinearChannel(GetRValue(c)) + 0.7152 * LinearChannel(GetGValue(c)) + 0.0722 * LinearChannel(GetBValue(c));
}

} // namespace

double ColorContrastRatio(COLORREF a, COLORREF b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

COLORREF ReadableInk(COLORREF ink, COLORREF back, double minimum)
{
    if (ColorContrastRatio(ink, back) >= minimum)
        return ink;
    // White wins a tie.
    const COLORREF away = ColorContrastRatio(RGB(255, 255, 255), back) >= ColorContrastRatio(RGB(0, 0, 0), back)
                              ? RGB(255, 255, 255)
                              : RGB(0, 0, 0);
    COLORREF shown = ink;
    // Each step mixes from the original ink, not from the last mix: black ink on black becomes 25,
    // then 51, a channel. At 100 percent the result is pure white or black, returned even if the
    // minimum is out of reach.
    for (int percent = 10; percent <= 100 && ColorContrastRatio(shown, back) < minimum; percent += 10)
        shown = RGB((GetRValue(ink) * (100 - percent) + GetRValue(away) * percent) / 100,
                    (GetGValue(ink) * (100 - percent) + GetGValue(away) * percent) / 100,
                    (GetBValue(ink) * (100 - percent) + GetBValue(away) * percent) / 100);
    return shown;
}
