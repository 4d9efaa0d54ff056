// ColorContrast: how well one colour reads on another, by the relative luminance of sRGB colours (1:1
// for equal colours, 21:1 for black on white), and a stored text colour as it is shown on a background.
#pragma once

#include "draw/GdiTypes.h"
#include "draw/LibraryExport.h"

// (lighter + 0.05) / (darker + 0.05): from 1 to 21.
QRVN_DRAW_EXPORT double ColorContrastRatio(COLORREF a, COLORREF b);
// The ink as shown on the background: one that reads less than the minimum is moved towards white on
// a dark background, black on a light one, until it reads; for display only (what is stored keeps its
// colour).
QRVN_DRAW_EXPORT COLORREF ReadableInk(COLORREF ink, COLORREF back, double minimum = 4.5);
