/*
 * Draws small shapes, glyphs and frames into a device context the caller supplies, and shortens
 * text to a width measured in that context. GDI objects selected for a call are deselected before
 * they are deleted, and the glyph drawing also puts back the text and background colours it
 * borrows. Text is measured with the font selected at the time, so the caller must select the font
 * it will draw with before shortening.
 */
#include "ui/common/DrawingHelpers.h"

#include "draw/FrameControls.h"
#include "draw/Gdi.h"
#include "draw/GdiPlus.h"
#include "draw/GdiText.h"
#include "platform/base/Graphemes.h"

#include <algorithm>

namespace {
int TextWidth(HDC dc, const CString& text)
{
    SIZE size{};
    GetTextExtentPoint32W(dc, text.GetString(), text.GetLength(), &size);
    return size.cx;
}
} // namespace

void FillGradientRect(HDC dc, const RECT& rect, COLORREF top, COLORREF bottom)
{
    if (top == bottom) {
        HBRUSH brush = CreateSolidBrush(top);
        FillRect(dc, &rect, brush);
        DeleteObject(brush);
        return;
    }
    // TRIVERTEX channels are 16 bits wide, so each 8-bit value moves to the high byte: 0x80
    // becomes 0x8000. The vertical mode runs from the first vertex's colour at the top to the
    // second's at the bottom.
    TRIVERTEX v[2] = {
        {rect.left, rect.top, WORD(GetRValue(top) << 8), WORD(GetGValue(top) << 8), WORD(GetBValue(top) << 8), 0},
        {rect.right, rect.bottom, WORD(GetRValue(bottom) << 8), WORD(GetGValue(bottom) << 8), WORD(GetBValue(bottom) << 8), 0},
    };
    GRADIENT_RECT g{0, 1};
    GradientFill(dc, v, 2, &g, 1, GRADIENT_FILL_RECT_V);
}

void DrawTriangle(HDC dc, int direction, COLORREF color, BOOL filled, int x, int y, int width, int height)
{
    // The corners are pixels inside the box, hence the - 1: with y 10 and height 5 the bottom is
    // 14 and the middle 12.
    int right = x + width - 1, bottom = y + height - 1, middle = y + (height - 1) / 2;
    POINT p[4];
    // 0 points left, 1 and 2 point right, and 3 is a right triangle in the bottom right corner.
    // Any other value returns before a pen or brush exists, so nothing is left to delete.
    switch (direction) {
    case 0: p[0] = {right, y}; p[1] = {right, bottom}; p[2] = {x, middle}; break;
    case 1:
    case 2: p[0] = {x, y}; p[1] = {x, bottom}; p[2] = {right, middle}; break;
    case 3: p[0] = {right, y}; p[1] = {right, bottom}; p[2] = {x, bottom}; break;
    default: return;
    }
    // Polyline does not close a shape by itself, so the start point is repeated for it; Polygon
    // needs only the three corners.
    p[3] = p[0];
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    if (filled) {
        HBRUSH brush = CreateSolidBrush(color);
        HGDIOBJ oldBrush = SelectObject(dc, brush);
        Polygon(dc, p, 3);
        SelectObject(dc, oldBrush);
        DeleteObject(brush);
    } else {
        Polyline(dc, p, 4);
    }
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

// Paints one cell of a one-bit strip, whose 0 bits form the glyph, and leaves the pixels around
// the glyph as they were. The cells lie side by side, so index * cellWidth is the cell's left
// edge. clipWidth hides columns without changing the scale: a 16-pixel cell drawn 32 wide with
// clipWidth 20 shows its first 10 columns at double size. The strip must not be selected in
// another device context.
void DrawMaskedGlyph(HDC dc, HBITMAP strip, int index, int cellWidth, int cellHeight, int x, int y, int width,
                     int height, int clipWidth, COLORREF color)
{
    if (clipWidth <= 0 || !strip)
        return;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, strip);
    COLORREF oldText = GetTextColor(dc), oldBk = GetBkColor(dc);
    // A blit from one bit to colour turns 0 bits into the text colour and 1 bits into the
    // background colour. The AND pass blackens the glyph and keeps the rest; the OR pass then adds
    // the colour to the glyph only. In the other order the AND would black out the colour just
    // painted.
    auto twoPasses = [&](HDC source, int sx, int sy, int sw, int sh, int w) {
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkColor(dc, RGB(255, 255, 255));
        StretchBlt(dc, x, y, w, height, source, sx, sy, sw, sh, SRCAND);
        SetTextColor(dc, color);
        SetBkColor(dc, RGB(0, 0, 0));
        StretchBlt(dc, x, y, w, height, source, sx, sy, sw, sh, SRCPAINT);
    };
    if (clipWidth >= width) {
        twoPasses(memory, index * cellWidth, 0, cellWidth, cellHeight, width);
    } else {
        // Stretched whole first, then only the first columns shown.
        HDC temp = CreateCompatibleDC(dc);
        HBITMAP mono = CreateBitmap(width, height, 1, 1, nullptr);
        HGDIOBJ oldMono = SelectObject(temp, mono);
        StretchBlt(temp, 0, 0, width, height, memory, index * cellWidth, 0, cellWidth, cellHeight, SRCCOPY);
        twoPasses(temp, 0, 0, clipWidth, height, clipWidth);
        SelectObject(temp, oldMono);
        DeleteObject(mono);
        DeleteDC(temp);
    }
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBk);
    SelectObject(memory, old);
    DeleteDC(memory);
}

void EllipsizeText(HDC dc, int width, CString& text)
{
    const CString dots(u"...");
    if (text.IsEmpty() || TextWidth(dc, text) <= width)
        return;
    // Cuts fall between whole characters: an emoji or a letter with its accent is kept or dropped whole.
    const std::u16string units(text.GetString(), size_t(text.GetLength()));
    // The length of the first whole character in UTF-16 units; the cuts below do not go inside it.
    const int first = int(GraphemeBoundaryAfter(units, 0));
    int dotsWidth = TextWidth(dc, dots);
    if (dotsWidth <= width) {
        if (text.GetLength() > 3) {
            // Whole characters are dropped from the end until the rest fits beside the dots. With
            // 10-pixel letters, 12-pixel dots and width 50, "Calendar" starts at 5 letters, finds
            // 50 and 40 wider than the 38 left, and ends as "Cal...". The loop stops at the first
            // character.
            int length = std::max(first, int(GraphemeBoundaryAtOrBefore(units, size_t(text.GetLength() - 3))));
            while (length > first && TextWidth(dc, text.Left(length)) > width - dotsWidth)
                length = std::max(first, int(GraphemeBoundaryAtOrBefore(units, size_t(length - 1))));
            text = text.Left(length) + dots;
            return;
        }
        // A text of at most three units gets no dots. Its length now equals first, so the
        // single-dot step below is passed over.
        text = text.Left(first);
    }
    // When three dots are too wide, one dot after the first character is tried, then that
    // character alone, then an empty text.
    if (text.GetLength() > first + 1) {
        CString candidate = text.Left(first) + CString(u".");
        if (TextWidth(dc, candidate) <= width) {
            text = candidate;
            return;
        }
    }
    CString leading = text.Left(first);
    text = TextWidth(dc, leading) <= width ? leading : CString();
}

namespace {
// The rounded rectangle of four 90-degree arcs with the corner diameter of 2 pixels (or the side
// when smaller).
void RoundedPath(Gdiplus::GraphicsPath& path, int x, int y, int width, int height)
{
    int d = std::min({2, width, height});
    if (d <= 0)
        return;
    path.Reset();
    path.AddArc(Gdiplus::REAL(x), Gdiplus::REAL(y), Gdiplus::REAL(d), Gdiplus::REAL(d), 180, 90);
    // The extra - 1 puts the right edge on the last column inside the rectangle: x 10 and width 20
    // place it at 29. GDI+ joins successive arcs with straight lines, which form the sides.
    path.AddArc(Gdiplus::REAL(x + width - d - 1), Gdiplus::REAL(y), Gdiplus::REAL(d), Gdiplus::REAL(d), 270, 90);
    path.AddArc(Gdiplus::REAL(x + width - d - 1), Gdiplus::REAL(y + height - d - 1), Gdiplus::REAL(d), Gdiplus::REAL(d), 0, 90);
    path.AddArc(Gdiplus::REAL(x), Gdiplus::REAL(y + height - d - 1), Gdiplus::REAL(d), Gdiplus::REAL(d), 90, 90);
    path.CloseFigure();
}
} // namespace

void DrawRoundRectFrame(HDC dc, const RECT& rect, COLORREF color, int thickness)
{
    Gdiplus::Graphics g(dc);
    Gdiplus::SmoothingMode oldMode = g.GetSmoothingMode();
    Gdiplus::Unit oldUnit = g.GetPageUnit();
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    g.SetPageUnit(Gdiplus::UnitPixel);
    Gdiplus::Color c;
    c.SetFromCOLORREF(color);
    Gdiplus::Pen pen(c, 1);
    int x = rect.left, y = rect.top, width = RectWidth(rect), height = RectHeight(rect);
    Gdiplus::GraphicsPath path;
    RoundedPath(path, x, y, width, height);
    g.DrawPath(&pen, &path);
    // Each further pixel of thickness draws two outlines, narrowed first and then lowered as well:
    // a 20 x 10 frame of thickness 2 draws 20 x 10, 18 x 10 and 18 x 8.
    for (int i = 1; i < thickness; ++i) {
        ++x;
        width -= 2;
        RoundedPath(path, x, y, width, height);
        g.DrawPath(&pen, &path);
        ++y;
        height -= 2;
        RoundedPath(path, x, y, width, height);
        g.DrawPath(&pen, &path);
    }
    g.SetPageUnit(oldUnit);
    g.SetSmoothingMode(oldMode);
}

void DrawThemedCheckBox(HDC dc, const RECT& rect, int state, UINT flags)
{
    UINT dfcs = DFCS_BUTTONCHECK | DFCS_FLAT;
    // State 2 is drawn ticked and inactive, which looks the same as state 1 with the 0x4 flag;
    // states other than 1 and 2 are drawn without a tick.
    if (state == 1 || state == 2)
        dfcs |= DFCS_CHECKED;
    if (state == 2 || (flags & 0x4))
        dfcs |= DFCS_INACTIVE;
    RECT r = rect;
    DrawFrameControl(dc, &r, DFC_BUTTON, dfcs);
}
