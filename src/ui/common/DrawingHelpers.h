// DrawingHelpers: small shapes and texts the windows draw themselves: triangles, gradients, glyphs of
// a monochrome strip in one colour, and texts shortened to a width.
#pragma once

#include "draw/GdiTypes.h"
#include "platform/base/CStringT.h"
#include "ui/common/LibraryExport.h"

// Vertical two-colour gradient (a solid fill when the colours are equal).
QRVN_UICOMMON_EXPORT void FillGradientRect(HDC dc, const RECT& rect, COLORREF top, COLORREF bottom);
// A triangle in the box with a 1-pixel pen (filled with a solid brush of the colour when filled):
// direction 0 points left, 1 and 2 right, 3 is the bottom-right corner triangle. The right and bottom
// edges are x + width - 1 and y + height - 1. Other directions draw nothing.
QRVN_UICOMMON_EXPORT void DrawTriangle(HDC dc, int direction, COLORREF color, BOOL filled, int x, int y, int width, int height);
// Draws glyph index of a monochrome strip in the colour (black pixels of the strip are the glyph),
// stretched to width x height; with 0 < clipWidth < width only the first clipWidth columns; nothing for
// clipWidth <= 0.
QRVN_UICOMMON_EXPORT void DrawMaskedGlyph(HDC dc, HBITMAP strip, int index, int cellWidth, int cellHeight, int x, int y, int width,
                     int height, int clipWidth, COLORREF color);
// Shortens the text in place so that it fits the width in the context's font: the text cut and
// "...", or the first character with ".", or the first character, or nothing.
QRVN_UICOMMON_EXPORT void EllipsizeText(HDC dc, int width, CString& text);

// An anti-aliased rounded frame of the colour, thickness pixels thick (outlines moving inwards).
QRVN_UICOMMON_EXPORT void DrawRoundRectFrame(HDC dc, const RECT& rect, COLORREF color, int thickness);
// A check box: state 0 unchecked, 1 checked, 2 mixed; flag 0x4 disabled. Drawn as the unthemed flat
// frame control (the mixed state checked and inactive).
QRVN_UICOMMON_EXPORT void DrawThemedCheckBox(HDC dc, const RECT& rect, int state, UINT flags);
