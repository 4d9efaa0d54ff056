#include "draw/FlatShapes.h"

#include "draw/Gdi.h"

#include <algorithm>

COLORREF MixColors(COLORREF a, COLORREF b, int percent)
{
    auto channel = [&](int x, int y) { return BYTE(x + (y - x) * percent / 100); };
    return RGB(channel(GetRValue(a), GetRValue(b)), channel(GetGValue(a), GetGValue(b)), channel(GetBValue(a), GetBValue(b)));
}

void FillSolid(HDC dc, const RECT& r, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void FrameSolid(HDC dc, const RECT& r, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    FrameRect(dc, &r, brush);
    DeleteObject(brush);
}

void FillFramed(HDC dc, const RECT& r, COLORREF face, COLORREF edge)
{
    FillSolid(dc, r, face);
    FrameSolid(dc, r, edge);
}

void DrawChevron(HDC dc, const RECT& cell, ChevronDirection direction, COLORREF ink)
{
    int size = std::max(4, std::min(RectWidth(cell), RectHeight(cell)) * 2 / 5);
    int cx = cell.left + RectWidth(cell) / 2, cy = cell.top + RectHeight(cell) / 2;
    int half = size / 2, quarter = std::max(1, size / 4);
    POINT v[3];
    switch (direction) {
    case ChevronDirection::Up: v[0] = {cx - half, cy + quarter}; v[1] = {cx, cy - quarter}; v[2] = {cx + half, cy + quarter}; break;
    case ChevronDirection::Down: v[0] = {cx - half, cy - quarter}; v[1] = {cx, cy + quarter}; v[2] = {cx + half, cy - quarter}; break;
    case ChevronDirection::Left: v[0] = {cx + quarter, cy - half}; v[1] = {cx - quarter, cy}; v[2] = {cx + quarter, cy + half}; break;
    case ChevronDirection::Right: v[0] = {cx - quarter, cy - half}; v[1] = {cx + quarter, cy}; v[2] = {cx - quarter, cy + half}; break;
    }
    HPEN pen = CreatePen(PS_SOLID, std::max(1, size / 5), ink);
    HGDIOBJ old = SelectObject(dc, pen);
    Polyline(dc, v, 3);
    SelectObject(dc, old);
    DeleteObject(pen);
}
