// The drawing helpers of a printed page. Text goes through the same text path as the screen; the
// page's y axis grows upwards, so a text line occupies top .. top - line height.
#include "ui/printing/PrintDrawing.h"

#include "draw/GdiText.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kArrowPenWidth = 4;

HPEN CreateSquarePen(int width, COLORREF color)
{
    LOGBRUSH brush{BS_SOLID, color, 0};
    return ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_SQUARE | PS_JOIN_MITER, std::max(1, width), &brush, 0,
                        nullptr);
}

// The distance between two lines: the font height plus its external leading. The metrics start at
// zero, so a failed call gives 1 and never a zero step.
int LineHeightOf(HDC dc)
{
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    return std::max(1, int(metrics.tmHeight + metrics.tmExternalLeading));
}

int TextWidth(HDC dc, const CString& text)
{
    SIZE size{0, 0};
    GetTextExtentPoint32W(dc, text.GetString(), text.GetLength(), &size);
    return int(size.cx);
}

// The text cut so that it and "..." fit the width; shorter forms when even that does not fit.
CString FitTextToWidth(HDC dc, const CString& text, int width)
{
    // Text that fits comes back unchanged. Otherwise the forms are tried from longest to shortest:
    // a beginning with "...", the first character with a full stop, the first character alone, and
    // at last an empty string.
    if (text.IsEmpty() || TextWidth(dc, text) <= width)
        return text;
    const CString ellipsis(u"...");
    const int room = width - TextWidth(dc, ellipsis);
    if (room > 0 && text.GetLength() > 3) {
        // Halving finds the longest beginning that fits beside the dots. Rounding the middle up
        // makes low = middle move forward each time; rounding down would loop forever once high is
        // low + 1. With 10 characters high starts at 7 and the first try is 4. A result of 0 means
        // no character fits beside the dots.
        int low = 0, high = text.GetLength() - 3;
        while (low < high) {
            const int middle = low + (high - low + 1) / 2;
            if (TextWidth(dc, text.Left(middle)) <= room)
                low = middle;
            else
                high = middle - 1;
        }
        if (low > 0)
            return text.Left(low) + ellipsis;
    }
    if (text.GetLength() > 2 && TextWidth(dc, text.Left(1) + u".") <= width)
        return text.Left(1) + u".";
    if (text.GetLength() > 1 && TextWidth(dc, text.Left(1)) <= width)
        return text.Left(1);
    return CString();
}

// The index after the last character of the piece of the line from start that fits the width, broken
// at a blank when the whole rest does not fit (inside a word when no blank helps).
int FittingEnd(HDC dc, const CString& line, int start, int width)
{
    // The width grows with the length: the longest fitting piece by halving (a paragraph of notes
    // may be thousands of characters long).
    int end = line.GetLength();
    if (TextWidth(dc, line.Mid(start, end - start)) > width) {
        // The search starts at one character, so a piece is never empty even when a single
        // character is wider than the width. DrawTextWrapped relies on this to move on through the
        // text.
        int low = start + 1, high = end;
        while (low < high) {
            const int middle = low + (high - low + 1) / 2;
            if (TextWidth(dc, line.Mid(start, middle - start)) <= width)
                low = middle;
            else
                high = middle - 1;
        }
        end = low;
    }
    if (end < line.GetLength()) {
        // The search for a blank starts at end itself, so a word that just fits before a blank
        // stays whole. In "ab cd" with room for four characters, end is 4 and the blank at 2 is
        // returned, giving "ab". A blank at start is not taken, as that would give an empty piece.
        for (int i = end; i > start; --i)
            if (line[i] == u' ' || line[i] == u'\t')
                return i;
    }
    return end;
}

} // namespace

int PrintTextWidth(HDC dc, const CString& text)
{
    return TextWidth(dc, text);
}

COLORREF ToGrayColor(COLORREF color)
{
    // The weights follow the eye's sensitivity, so equally strong channels give different greys:
    // pure green gives 182 and pure blue 18.
    const int grey = int(0.2126 * GetRValue(color) + 0.7152 * GetGValue(color) + 0.0722 * GetBValue(color)) & 0xFF;
    return RGB(grey, grey, grey);
}

int PrintFontHeight(HDC dc, int points)
{
    // An inch is 254 units of 0.1 mm and 72 points, so 10 points give -35 here. Without a context
    // the resolution counts as 96 dpi, where 10 points give -13.
    if (dc && GetMapMode(dc) == MM_LOMETRIC)
        return -MulDiv(points, 254, 72);
    const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    return -MulDiv(points, dpi > 0 ? dpi : 96, 72);
}

SIZE DrawTextLine(HDC dc, const CString& source, const RECT& rect, UINT flags)
{
    CString text = source;
    // The text is shortened before it is measured, so the alignment and the returned size belong
    // to the text as drawn, not to the source.
    if (flags & printtext::kEllipsis)
        text = FitTextToWidth(dc, text.Left(254), rect.right - rect.left);
    SIZE size{0, 0};
    GetTextExtentPoint32W(dc, text.GetString(), text.GetLength(), &size);
    if ((flags & printtext::kMeasureOnly) || text.IsEmpty())
        return size;
    int x = rect.left;
    // Centring wins when both alignment flags are set. Text wider than the rectangle gives a
    // negative offset and sticks out on both sides.
    if (flags & printtext::kCentre)
        x += ((rect.right - rect.left) - size.cx) / 2;
    else if (flags & printtext::kRight)
        x = rect.right - size.cx;
    int y = rect.top;
    // With y growing upwards the offset is subtracted: top 100, bottom 0 and a text height of 40
    // give y = 70, so the line takes 70 to 30.
    if (flags & printtext::kCentreVertically)
        y -= ((rect.top - rect.bottom) - size.cy) / 2;
    RECT line{x, y, x + size.cx + 1, y - size.cy};
    DrawTextW(dc, text.GetString(), text.GetLength(), &line, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    return size;
}

int DrawTextWrapped(HDC dc, const CString& text, const RECT& rect, UINT flags, int* consumed)
{
    // Empty text returns before consumed is written, so the caller's variable keeps its value.
    if (text.IsEmpty())
        return 0;
    const int lineHeight = LineHeightOf(dc);
    const int width = rect.right - rect.left;
    if (rect.top - lineHeight < rect.bottom || width < 0) {
        if (consumed)
            *consumed = 0;
        return 0;
    }
    const bool draw = (flags & printtext::kMeasureOnly) == 0;
    int top = rect.top;
    int position = 0;
    const int length = text.GetLength();
    auto roomForNext = [&] { return top - lineHeight >= rect.bottom; };
    // The outer loop takes one paragraph at a time and the inner loop lays out its lines. position
    // counts in the whole text, start and end within the paragraph.
    while (position < length && roomForNext()) {
        int lineEnd = position;
        while (lineEnd < length && text[lineEnd] != u'\r' && text[lineEnd] != u'\n')
            ++lineEnd;
        const CString line = text.Mid(position, lineEnd - position);
        int start = 0;
        // The body runs at least once, so an empty paragraph still takes the height of one line.
        do {
            int end = line.GetLength();
            if (flags & printtext::kWrap)
                end = line.IsEmpty() ? 0 : FittingEnd(dc, line, start, width);
            CString piece = line.Mid(start, end - start);
            // Blanks at the break are skipped so that the next line begins with a word; they count
            // as consumed.
            start = end;
            while (start < line.GetLength() && (line[start] == u' ' || line[start] == u'\t'))
                ++start;
            // True when no further line fits below this one. With a line height of 40 and bottom
            // 0, a line at top 100 is not the last (100 - 80 = 20), but the one at 60 is (60 - 80
            // = -20).
            const bool lastFitting = top - 2 * lineHeight < rect.bottom;
            const bool more = start < line.GetLength() || lineEnd < length;
            // The dots are added before fitting: if the piece and dots fit they stay as they are,
            // otherwise the piece is cut and ends in dots of its own where there is room.
            if ((flags & printtext::kEllipsis) && lastFitting && more)
                piece = FitTextToWidth(dc, piece + u"...", width);
            if (draw && !piece.IsEmpty()) {
                const int pieceWidth = TextWidth(dc, piece);
                int x = rect.left;
                // An offset below zero is raised to 0, so a piece that is too wide starts at the
                // left edge.
                if (flags & printtext::kCentre)
                    x += std::max(0, (width - pieceWidth) / 2);
                else if (flags & printtext::kRight)
                    x += std::max(0, width - pieceWidth);
                RECT band{x, top, rect.right, top - lineHeight};
                // Without DT_NOCLIP the text is clipped to its band, unlike in DrawTextLine.
                DrawTextW(dc, piece.GetString(), piece.GetLength(), &band, DT_SINGLELINE | DT_NOPREFIX);
            }
            // The top moves down in a measuring call too, so measuring and drawing give the same
            // height.
            top -= lineHeight;
        } while ((flags & printtext::kWrap) && start < line.GetLength() && roomForNext());
        // If the room ran out inside a paragraph, position is now the first character not laid
        // out, and a caller can go on from there. After a finished paragraph the line break is
        // passed as well, a carriage return with line feed counting as one: in "ab\r\ncd" position
        // goes from 0 to 4.
        position = position + start;
        if (start >= line.GetLength()) {
            position = lineEnd;
            if (position < length && text[position] == u'\r')
                ++position;
            if (position < length && text[position] == u'\n')
                ++position;
        }
    }
    if (consumed)
        *consumed = position;
    return rect.top - top;
}

void DrawArrowTriangle(HDC dc, const RECT& rect, BOOL down)
{
    const int middle = (rect.left + rect.right) / 2;
    POINT points[3];
    if (down) {
        points[0] = POINT{rect.left, rect.top};
        points[1] = POINT{rect.right, rect.top};
        points[2] = POINT{middle, rect.bottom};
    } else {
        points[0] = POINT{rect.left, rect.bottom};
        points[1] = POINT{rect.right, rect.bottom};
        points[2] = POINT{middle, rect.top};
    }
    HPEN pen = CreateSquarePen(kArrowPenWidth, RGB(0, 0, 0));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    // The white brush is a stock object, so only the pen is deleted below.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    Polygon(dc, points, 3);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

void DrawFrameRect(HDC dc, const RECT& rect, int width, COLORREF line, COLORREF fill)
{
    // The hollow value lies outside the range of RGB colours, so no real colour can be mistaken
    // for it. A null brush selects the stock hollow brush, which is not deleted at the end.
    HBRUSH brush = fill == kNoFill ? nullptr : CreateSolidBrush(fill);
    HPEN pen = CreateSquarePen(width, line);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush ? HGDIOBJ(brush) : GetStockObject(NULL_BRUSH));
    Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    if (brush)
        DeleteObject(brush);
}

void DrawPrintLine(HDC dc, int x1, int y1, int x2, int y2, int width, COLORREF color)
{
    HPEN pen = CreateSquarePen(width, color);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}
