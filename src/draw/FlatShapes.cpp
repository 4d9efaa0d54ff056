/*
 * Draws the small flat parts of controls through GDI: solid fills, frames, tick marks, chevrons
 * and field borders. One shared painter table can take over: the tick, the chevron and the field
 * frame each try their own entry first and fall back to the built-in drawing when the table or the
 * entry is null. FillChevron and the solid fills do not consult it. Pens and brushes live for one
 * call and are deselected before being deleted.
 */
#include "draw/FlatShapes.h"

#include "draw/Gdi.h"
#include "platform/window/SystemColors.h"

#include <algorithm>

// percent runs from 0, which gives a, to 100, which gives b. The difference is signed, so channels
// can also fall: 200 towards 100 at 25 gives 175. Values outside that range could wrap in the BYTE
// cast.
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
// Only the pointer is kept, so the table must outlive its use here. Null brings back the built-in
// drawing.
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
    // A stroke of at least 2 pixels with square ends, so the mark reads as a tick at 96 DPI too and
    // not as a thin "v".
    const int side = RectWidth(s);
    // End caps and joins need a geometric pen, which takes its colour from a LOGBRUSH. A side of
    // 21 gives a stroke of 3, and a side of 12 gives 2.
    const LOGBRUSH brush{BS_SOLID, ink, 0};
    HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_SQUARE | PS_JOIN_MITER, DWORD(std::max(2, side / 6)),
                            &brush, 0, nullptr);
    HGDIOBJ old = SelectObject(dc, pen);
    // The points are fractions of the width in both directions, so the cell is taken to be square.
    // A side of 21 gives (4,11), (9,15) and (17,5).
    POINT mark[3] = {{s.left + side * 4 / 21, s.top + side * 11 / 21},
                     {s.left + side * 9 / 21, s.top + side * 15 / 20},
                     {s.left + side * 17 / 21, s.top + side * 5 / 20}};
    Polyline(dc, mark, 3);
    SelectObject(dc, old);
    DeleteObject(pen);
}

namespace {
// The chevron's width and height pointing down at the DPI: 7 x 6 at 96, 11 x 9 at 144, scaled above.
SIZE ChevronSize(int dpi)
{
    if (dpi < 144)
        return {7, 6};
    // The | 1 keeps the width odd so that the apex has a middle column. At 192 DPI this gives 15 x
    // 12.
    return {MulDiv(11, dpi, 144) | 1, MulDiv(9, dpi, 144)};
}

int ContextDpiOf(HDC dc)
{
    const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 0;
    return dpi > 0 ? dpi : 96;
}
} // namespace

// The shape is built pointing down, shrunk if needed, centred, and only then turned. Cells of 2
// pixels or less in either direction draw nothing.
void FillChevron(HDC dc, const RECT& rect, ChevronDirection direction, COLORREF color, int dpi)
{
    SIZE down = ChevronSize(dpi);
    const bool horizontal = direction == ChevronDirection::Left || direction == ChevronDirection::Right;
    // A cell smaller than the chevron (a spin button's half) gets a chevron that fits, one pixel clear.
    const int alongRoom = (horizontal ? rect.bottom - rect.top : rect.right - rect.left) - 2;
    const int acrossRoom = (horizontal ? rect.right - rect.left : rect.bottom - rect.top) - 2;
    if (alongRoom <= 0 || acrossRoom <= 0)
        return;
    if (down.cx > alongRoom || down.cy > acrossRoom) {
        // The tighter side sets one percentage for both. Pointing down at 96 DPI in an 8 x 5 cell,
        // the room is 6 x 3, the scale is min(85, 50) = 50, and 7 x 6 becomes 3 x 3.
        const int scale100 = std::max(1, std::min(alongRoom * 100 / down.cx, acrossRoom * 100 / down.cy));
        down = SIZE{std::max(3, (down.cx * scale100 / 100) | 1), std::max(2, down.cy * scale100 / 100)};
    }
    const int w = down.cx, h = down.cy;
    const int stroke = std::max(2, (h + 1) / 2); // how far the arms' inner edge is below their outer edge
    // Pointing down in a w x h box: outer top edge, apex, and the inner edge.
    const POINT shape[6] = {{0, 0}, {w / 2, w / 2}, {w - 1, 0}, {w - 1, stroke - 1}, {w / 2, h - 1}, {0, stroke - 1}};
    const int boxW = horizontal ? h : w, boxH = horizontal ? w : h;
    // The + 1 puts an odd spare pixel on the left or top: a 7 wide box in a 10 wide cell starts at
    // 2.
    const int left = rect.left + (rect.right - rect.left - boxW + 1) / 2;
    const int top = rect.top + (rect.bottom - rect.top - boxH + 1) / 2;
    POINT points[6];
    for (int i = 0; i < 6; ++i) {
        const POINT p = shape[i];
        // Up mirrors y. Left and Right swap x and y, which is why their box is h wide and w high.
        switch (direction) {
        case ChevronDirection::Up: points[i] = {left + p.x, top + (h - 1 - p.y)}; break;
        case ChevronDirection::Left: points[i] = {left + (h - 1 - p.y), top + p.x}; break;
        case ChevronDirection::Right: points[i] = {left + p.y, top + p.x}; break;
        default: points[i] = {left + p.x, top + p.y}; break;
        }
    }
    // Polygon's fill leaves out the right and bottom edges, so a pen of the same colour draws the
    // outline to cover the outermost points.
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HBRUSH brush = CreateSolidBrush(color);
    HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
    Polygon(dc, points, 6);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

void DrawChevron(HDC dc, const RECT& cell, ChevronDirection direction, COLORREF ink)
{
    if (g_glyphPainter && g_glyphPainter->arrow) {
        g_glyphPainter->arrow(dc, cell, direction, ink);
        return;
    }
    FillChevron(dc, cell, direction, ink, ContextDpiOf(dc));
}

void DrawFocusFrame(HDC dc, const RECT& frame)
{
    DrawFieldFrame(dc, frame, true, true);
}

bool GetControlFrameColors(HWND control, bool focused, COLORREF& band, COLORREF& line)
{
    // There is no built-in answer: without the entry the result is false and band and line stay
    // untouched.
    return g_glyphPainter && g_glyphPainter->controlFrameColors &&
           g_glyphPainter->controlFrameColors(control, focused, band, line);
}

void DrawFieldFrame(HDC dc, const RECT& frame, bool focused, bool enabled)
{
    if (g_glyphPainter && g_glyphPainter->fieldFrame) {
        g_glyphPainter->fieldFrame(dc, frame, focused, enabled);
        return;
    }
    // Disabled is tested first, so a disabled field shows the softened edge even when focused is
    // set.
    const COLORREF edge = !enabled ? MixColors(GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNFACE), 50)
                          : focused ? GetSysColor(COLOR_HIGHLIGHT)
                                    : GetSysColor(COLOR_BTNSHADOW);
    FrameSolid(dc, frame, edge);
}
