/*
 * Scores colours by contrast: each channel is made linear, the three are weighted into a
 * luminance, and two luminances give the ratio.
 */
#include "support/draw/ContrastProbe.h"

#include "support/draw/DrawTestSupport.h"

#include <algorithm>
#include <cmath>

namespace testsupport {

namespace {

double Linear(int channel)
{
    // Channel 10 (0.039) still takes the straight part of the curve, channel 11 (0.043) the power.
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

double RelativeLuminance(COLORREF color)
{
    return 0.2126 * Linear(GetRValue(color)) + 0.7152 * Linear(GetGValue(color)) + 0.0722 * Linear(GetBValue(color));
}

double ContrastRatio(COLORREF a, COLORREF b)
{
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double StrongestInkContrast(cairo_surface_t* surface, const RECT& area, COLORREF background)
{
    const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    double strongest = 1.0;
    // Clipping keeps CLR_INVALID out: with all its bits set it would count as white ink.
    for (int y = std::max<LONG>(0, area.top); y < std::min<LONG>(height, area.bottom); ++y)
        for (int x = std::max<LONG>(0, area.left); x < std::min<LONG>(width, area.right); ++x)
            strongest = std::max(strongest, ContrastRatio(SurfacePixel(surface, x, y), background));
    return strongest;
}

} // namespace testsupport
