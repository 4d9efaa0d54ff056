// ContrastProbe: how well what a window drew stands out from what lies under it, read from the
// rendered pixels: the contrast ratio of two colours by their relative luminance (1:1 for equal
// colours, 21:1 for black on white), and the strongest ink of an area against its background (the
// cores of the glyphs of a text run; anti-aliased edges only lower it).
#pragma once

#include "draw/GdiTypes.h"

#include <cairo.h>

namespace testsupport {

// The relative luminance of an sRGB colour, 0 (black) to 1 (white).
double RelativeLuminance(COLORREF color);
// (lighter + 0.05) / (darker + 0.05): from 1 to 21.
double ContrastRatio(COLORREF a, COLORREF b);
// The largest contrast ratio of any pixel of the area (device pixels, clipped to the surface) against
// the background; 1 for an empty area or one that holds only the background.
double StrongestInkContrast(cairo_surface_t* surface, const RECT& area, COLORREF background);

} // namespace testsupport
