// ControlPixels: what a control shows at a point of its client area, read from its top-level
// window's surface after a full repaint.
#pragma once

#include "draw/GdiTypes.h"

#include <vector>

namespace controlstest {

// Repaints the control's top-level window and everything in it now.
void RepaintNow(HWND control);
COLORREF ControlPixel(HWND control, int x, int y);
// The pixels of a rectangle of the control's client area (row by row).
std::vector<COLORREF> ControlPixels(HWND control, const RECT& r);
// How many pixels of the rectangle have the colour.
int CountColor(HWND control, const RECT& r, COLORREF color);

} // namespace controlstest
