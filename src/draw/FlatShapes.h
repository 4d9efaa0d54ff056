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
