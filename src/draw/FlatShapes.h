// FlatShapes: the few shapes the flat look is drawn from (solid fills, 1-pixel frames, colour mixes and
// chevron arrows whose stroke follows their size, so they stay crisp at any DPI).
#pragma once

#include "draw/GdiTypes.h"

// a moved percent of the way to b.
COLORREF MixColors(COLORREF a, COLORREF b, int percent);
void FillSolid(HDC dc, const RECT& r, COLORREF color);
void FrameSolid(HDC dc, const RECT& r, COLORREF color);
void FillFramed(HDC dc, const RECT& r, COLORREF face, COLORREF edge);

enum class ChevronDirection { Up, Down, Left, Right };
// A chevron centred in the cell, two fifths of the cell's smaller side.
void DrawChevron(HDC dc, const RECT& cell, ChevronDirection direction, COLORREF ink);
// The arrows and check marks a visual manager draws in its own look, so that every control shows one
// arrow and one check mark at every DPI and in every theme. Null members keep the built-in shapes.
struct FlatGlyphPainter {
    void (*arrow)(HDC dc, const RECT& cell, ChevronDirection direction, COLORREF ink) = nullptr;
    void (*checkMark)(HDC dc, const RECT& box, COLORREF background, COLORREF ink) = nullptr;
};
// Null restores the built-in shapes; the painter must outlive its use.
void SetFlatGlyphPainter(const FlatGlyphPainter* painter);
const FlatGlyphPainter* GetFlatGlyphPainter();
// A check mark in the box over its background: the painter's, else a stroke that follows the box.
void DrawCheckMarkGlyph(HDC dc, const RECT& box, COLORREF background, COLORREF ink);
// A small filled triangle centred in the cell, pointing the way; its size follows the cell's.
void DrawArrowHead(HDC dc, const RECT& cell, ChevronDirection direction, COLORREF ink);
