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

namespace {
const FlatGlyphPainter* g_glyphPainter = nullptr;
} // namespace

void SetFlatGlyphPainter(const FlatGlyphPainter* painter)
{
    g_glyphPainter = painter;
}

const FlatGlyphPainter* GetFlatGlyphPainter()
{
    return g_glyphPainter;
}

void DrawCheckMarkGlyph(HDC dc, const RECT& s, COLORREF background, COLORREF ink)
{
    if (g_glyphPainter && g_glyphPainter->checkMark) {
        g_glyphPainter->checkMark(dc, s, background, ink);
        return;
    }
    const int side = RectWidth(s);
    HPEN pen = CreatePen(PS_SOLID, std::max(1, side / 7), ink);
    HGDIOBJ old = SelectObject(dc, pen);
    POINT mark[3] = {{s.left + side * 5 / 21, s.top + side / 2},
                     {s.left + side * 9 / 21, s.top + side * 14 / 20},
                     {s.left + side * 16 / 21, s.top + side * 6 / 20}};
    Polyline(dc, mark, 3);
    SelectObject(dc, old);
    DeleteObject(pen);
}

void DrawChevron(HDC dc, const RECT& cell, ChevronDirection direction, COLORREF ink)
{
    if (g_glyphPainter && g_glyphPainter->arrow) {
        g_glyphPainter->arrow(dc, cell, direction, ink);
        return;
    }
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

void DrawArrowHead(HDC dc, const RECT& cell, ChevronDirection direction, COLORREF ink)
{
    int half = std::max(2, std::min(RectWidth(cell), RectHeight(cell)) / 4);
    int depth = std::max(2, half * 2 / 3);
    int cx = cell.left + RectWidth(cell) / 2, cy = cell.top + RectHeight(cell) / 2;
    POINT v[3];
    switch (direction) {
    case ChevronDirection::Up: v[0] = {cx - half, cy + depth / 2}; v[1] = {cx + half, cy + depth / 2}; v[2] = {cx, cy - depth / 2 - 1}; break;
    case ChevronDirection::Down: v[0] = {cx - half, cy - depth / 2}; v[1] = {cx + half, cy - depth / 2}; v[2] = {cx, cy + depth / 2 + 1}; break;
    case ChevronDirection::Left: v[0] = {cx + depth / 2, cy - half}; v[1] = {cx + depth / 2, cy + half}; v[2] = {cx - depth / 2 - 1, cy}; break;
    case ChevronDirection::Right: v[0] = {cx - depth / 2, cy - half}; v[1] = {cx - depth / 2, cy + half}; v[2] = {cx + depth / 2 + 1, cy}; break;
    }
    HBRUSH brush = CreateSolidBrush(ink);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    Polygon(dc, v, 3);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
}
