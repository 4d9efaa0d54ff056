/*
 * Draws the chevron as a one-pixel, three-point polyline in the given ink.
 */
#include "controls/TreeExpander.h"

#include "draw/Gdi.h"

#include <algorithm>

void DrawTreeExpander(HDC dc, const RECT& cell, bool opened, COLORREF ink)
{
    // The largest square centred in the cell; the chevron's arms are a quarter of its side.
    const int side = std::min(cell.right - cell.left, cell.bottom - cell.top);
    const int left = cell.left + (cell.right - cell.left - side) / 2, top = cell.top + (cell.bottom - cell.top - side) / 2;
    const int w = std::max(2, side / 4);
    const int cx = left + side / 2, cy = top + side / 2;
    HPEN pen = CreatePen(PS_SOLID, 1, ink);
    HGDIOBJ old = SelectObject(dc, pen);
    // In a 16 by 16 cell at the origin w is 4, so the closed chevron runs (6,4), (10,8), (6,13);
    // Polyline leaves its last point undrawn, hence the extra pixel.
    const POINT closed[3] = {{cx - w / 2, cy - w}, {cx + w / 2, cy}, {cx - w / 2, cy + w + 1}};
    const POINT open[3] = {{cx - w, cy - w / 2}, {cx, cy + w / 2}, {cx + w + 1, cy - w / 2 - 1}};
    Polyline(dc, opened ? open : closed, 3);
    SelectObject(dc, old);
    DeleteObject(pen);
}
