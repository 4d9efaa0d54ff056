// FlatShapes: the few shapes the flat look is drawn from (solid fills, 1-pixel frames, colour mixes and
// chevron arrows whose stroke follows their size, so they stay crisp at any DPI).
#pragma once

#include "draw/GdiTypes.h"
#include "draw/LibraryExport.h"

// a moved percent of the way to b.
QRVN_DRAW_EXPORT COLORREF MixColors(COLORREF a, COLORREF b, int percent);
QRVN_DRAW_EXPORT void FillSolid(HDC dc, const RECT& r, COLORREF color);
QRVN_DRAW_EXPORT void FrameSolid(HDC dc, const RECT& r, COLORREF color);
QRVN_DRAW_EXPORT void FillFramed(HDC dc, const RECT& r, COLORREF face, COLORREF edge);

enum class ChevronDirection { Up, Down, Left, Right };
// A chevron centred in the cell, two fifths of the cell's smaller side.
QRVN_DRAW_EXPORT void DrawChevron(HDC dc, const RECT& cell, ChevronDirection direction, COLORREF ink);
// The arrows and check marks a visual manager draws in its own look, so that every control shows one
// arrow and one check mark at every DPI and in every theme. Null members keep the built-in shapes.
struct QRVN_DRAW_EXPORT FlatGlyphPainter {
    void (*arrow)(HDC dc, const RECT& cell, ChevronDirection direction, COLORREF ink) = nullptr;
    void (*checkMark)(HDC dc, const RECT& box, COLORREF background, COLORREF ink) = nullptr;
};
// Null restores the built-in shapes; the painter must outlive its use.
QRVN_DRAW_EXPORT void SetFlatGlyphPainter(const FlatGlyphPainter* painter);
QRVN_DRAW_EXPORT const FlatGlyphPainter* GetFlatGlyphPainter();
// A check mark in the box over its background: the painter's, else a stroke that follows the box.
QRVN_DRAW_EXPORT void DrawCheckMarkGlyph(HDC dc, const RECT& box, COLORREF background, COLORREF ink);
// A small filled triangle centred in the cell, pointing the way; its size follows the cell's.
QRVN_DRAW_EXPORT void DrawArrowHead(HDC dc, const RECT& cell, ChevronDirection direction, COLORREF ink);
