/*
 * Draws the small menu glyphs as filled triangles in a single colour. Draw turns an image state
 * into a colour through StateColor and hands it to DrawInColor, which does the geometry and the
 * painting. The grey and white states have fixed colours. The colour of ImageBlack lives in one
 * variable shared by the whole process, so a SetColor call shows in every later Draw or GetColor
 * for that state.
 */
#include "featurepack/CMenuImages.h"

#include "controls/FlatPaint.h"
#include "draw/Gdi.h"

#include <algorithm>

namespace {
COLORREF g_blackColor = 0xFF000000;

COLORREF StateColor(CMenuImages::IMAGE_STATE state)
{
    switch (state) {
    case CMenuImages::ImageGray: return RGB(128, 128, 128);
    case CMenuImages::ImageLtGray: return RGB(192, 192, 192);
    case CMenuImages::ImageWhite: return RGB(255, 255, 255);
    case CMenuImages::ImageDkGray: return RGB(64, 64, 64);
    // 0xFF000000 marks "no colour set" and is resolved to real black here, so GetColor too returns
    // a colour that can be drawn with.
    default: return g_blackColor == 0xFF000000 ? RGB(0, 0, 0) : g_blackColor;
    }
}
} // namespace

void CMenuImages::SetColor(IMAGE_STATE state, COLORREF color)
{
    // The other states keep their fixed colours, so a call for one of them changes nothing.
    if (state == ImageBlack)
        g_blackColor = color;
}

COLORREF CMenuImages::GetColor(IMAGE_STATE state)
{
    return StateColor(state);
}

void CMenuImages::Draw(HDC dc, IMAGES_IDS id, const RECT& rect, IMAGE_STATE state)
{
    DrawInColor(dc, id, rect, StateColor(state));
}

void CMenuImages::DrawInColor(HDC dc, IMAGES_IDS id, const RECT& rect, COLORREF color)
{
    // A filled arrow head, half as high as it is wide, at least 7 pixels wide.
    const int height = rect.bottom - rect.top, width = rect.right - rect.left;
    // The "| 1" keeps the size odd, so the tip lies on the middle pixel. A 24 by 24 rectangle
    // gives 24 * 7 / 16 = 10, made 11, then half 5 and depth 6: a down arrow has its base at cy -
    // 3 and its tip at cy + 2.
    const int size = std::max(7, (std::min(width, height) * 7 / 16) | 1);
    const int cx = rect.left + width / 2, cy = rect.top + height / 2;
    const int half = size / 2, depth = (size + 1) / 2;
    POINT p[3];
    switch (id) {
    case IdArrowUp: p[0] = {cx - half, cy + depth / 2}; p[1] = {cx + half, cy + depth / 2}; p[2] = {cx, cy + depth / 2 - half}; break;
    case IdArrowLeft: p[0] = {cx + depth / 2, cy - half}; p[1] = {cx + depth / 2, cy + half}; p[2] = {cx + depth / 2 - half, cy}; break;
    case IdArrowRight: p[0] = {cx - depth / 2, cy - half}; p[1] = {cx - depth / 2, cy + half}; p[2] = {cx - depth / 2 + half, cy}; break;
    default: p[0] = {cx - half, cy - depth / 2}; p[1] = {cx + half, cy - depth / 2}; p[2] = {cx, cy - depth / 2 + half}; break;
    }
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HBRUSH brush = CreateSolidBrush(color);
    HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
    Polygon(dc, p, 3);
    // The old pen and brush go back into the DC first, since GDI objects must not be deleted while
    // selected.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}
