// TextRuns: what the text calls share (not for code outside src/draw): the face a context draws
// with, and drawing one shaped run at a baseline.
#pragma once

#include "draw/CTextLayoutCache.h"
#include "draw/GdiInternal.h"

#include <string>

namespace gdi {
const CFontFace* CurrentFace(DeviceContext& dc);
// Draws a run with its left edge at x and its baseline at y (device coordinates) in the colour.
void DrawRun(cairo_t* cr, const CFontFace* face, const CTextLayoutCache::Run& run, const std::u16string& text,
             double x, double baseline, COLORREF color);
int ToLogicalX(DeviceContext& dc, int pixels);
// Tells an open drawn-text log of a text drawn from x on the baseline (user coordinates of cr).
void RecordDrawn(cairo_t* cr, const std::u16string& text, double x, double baseline);
} // namespace gdi
