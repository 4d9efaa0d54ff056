// The page is y-up: "down the page" subtracts. Text is drawn with TA_TOP at the top edge of its line.
#include "ui/views/PrintDrawing.h"

#include "core/dates/DateTimeUtils.h"
#include "draw/CImageList.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "draw/ImageLists.h"
#include "platform/window/RichEditTypes.h"
#include "platform/window/MessageCore.h"
#include "ui/views/CPrintInfoVL.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <vector>

namespace {
int TextWidth(HDC dc, LPCWSTR text, int length)
{
    SIZE size{0, 0};
    if (length > 0)
        GetTextExtentPoint32W(dc, text, length, &size);
    return size.cx;
}

// Includes the external leading, so wrapped lines are spaced by it, while DrawTextLine reports the
// bare text height.
int LineHeight(HDC dc)
{
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    return tm.tmHeight + tm.tmExternalLeading;
}

// Tabs without stops of the caller's: every eight average characters.
int DefaultTabStop(HDC dc)
{
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    return std::max(1, int(tm.tmAveCharWidth) * 8);
}

// The width of the text with its tabs expanded to the next multiple of the tab stop.
int TabbedWidth(HDC dc, LPCWSTR text, int length, int tabStop)
{
    int x = 0, start = 0;
    // The loop runs one step past the last character so that the run after the last tab is counted
    // too.
    for (int i = 0; i <= length; ++i)
        if (i == length || text[i] == u'\t') {
            x += TextWidth(dc, text + start, i - start);
            // A tab moves on by at least one unit: with stops every 80, x = 75 goes to 80 and x =
            // 80 goes to 160.
            if (i < length)
                x = (x / tabStop + 1) * tabStop;
            start = i + 1;
        }
    return x;
}

// Walks the text exactly as TabbedWidth does, and the two must stay in step: callers place centred
// and right-aligned text by that width. Tab stops count from the start of the text, not from the
// page edge.
void TabbedOut(HDC dc, int x, int y, LPCWSTR text, int length, int tabStop)
{
    int at = 0, start = 0;
    for (int i = 0; i <= length; ++i)
        if (i == length || text[i] == u'\t') {
            if (i > start)
                TextOutW(dc, x + at, y, text + start, i - start);
            at += TextWidth(dc, text + start, i - start);
            if (i < length)
                at = (at / tabStop + 1) * tabStop;
            start = i + 1;
        }
}

// The places where DrawTextWrapped may break a line. 0x3000 is the ideographic space; the no-break
// space is left out, so words joined by it stay together.
bool IsSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == 0x3000;
}
} // namespace

// Rounded, not truncated: the weights of white sum to a hair under 255, and a truncated white would print
// as a faint grey over every white cell.
COLORREF ToGrayColor(COLORREF color)
{
    const double luminance = 0.2126 * GetRValue(color) + 0.7152 * GetGValue(color) + 0.0722 * GetBValue(color);
    // Pure red gives 0.2126 * 255 = 54.2, so grey 54.
    const int grey = std::clamp(int(std::lround(luminance)), 0, 255);
    return RGB(grey, grey, grey);
}

// Converts points to device dots and those to logical units. 10 points at 600 dpi are 83 dots,
// which is about 35 units of 0.1 mm, so the result is -35. Two points are converted and subtracted
// so that a shifted origin cancels out.
int PrintFontHeight(HDC dc, int points, int minimumPoints)
{
    if (points < minimumPoints)
        points = minimumPoints;
    const int dpi = std::max(1, GetDeviceCaps(dc, LOGPIXELSY));
    POINT p[2] = {{0, 0}, {0, MulDiv(points, dpi, 72)}};
    DPtoLP(dc, p, 2);
    return -std::abs(p[1].y - p[0].y);
}

int PrintLineWidth(HDC dc, BOOL frame)
{
    const int width = frame ? 4 : 3;
    return GetDeviceCaps(dc, LOGPIXELSY) == 72 ? width * 2 : width;
}

// Tries the forms from longest to shortest and takes the first that fits. An empty text, or one
// that fits, comes back unchanged.
CString& FitTextToWidth(HDC dc, int width, CString& text)
{
    if (text.IsEmpty() || TextWidth(dc, text, text.GetLength()) <= width)
        return text;
    const int ellipsis = TextWidth(dc, u"...", 3);
    if (ellipsis < width && text.GetLength() > 3) {
        // Starts three characters short so that the result is never longer than the original:
        // "Calendar" is tried first as "Calen...", then "Cale...".
        int keep = text.GetLength() - 3;
        while (keep > 0 && TextWidth(dc, text, keep) > width - ellipsis)
            --keep;
        if (keep > 0) {
            text = text.Left(keep) + u"...";
            return text;
        }
    }
    // Two characters are not enough here, since a letter and a dot would save nothing.
    if (text.GetLength() > 2) {
        CString first = text.Left(1) + u".";
        if (TextWidth(dc, first, first.GetLength()) <= width) {
            text = first;
            return text;
        }
    }
    if (text.GetLength() > 1 && TextWidth(dc, text, 1) <= width) {
        text = text.Left(1);
        return text;
    }
    // Also reached by a single character that is too wide.
    text.Empty();
    return text;
}

SIZE DrawTextLine(HDC dc, LPCWSTR text, int length, const RECT& rect, UINT flags)
{
    // A negative length means the text is zero-terminated.
    if (length < 0)
        length = text ? int(std::char_traits<char16_t>::length(text)) : 0;
    CString line(text ? text : u"", length);
    const int tabStop = DefaultTabStop(dc);
    if (flags & printtext::kEllipsis) {
        // FitTextToWidth drops one character at a time and measures after each, so the cut limits
        // its work on long text.
        if (line.GetLength() > 254)
            line = line.Left(254);
        FitTextToWidth(dc, rect.right - rect.left, line);
    }
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SIZE size{TabbedWidth(dc, line, line.GetLength(), tabStop), tm.tmHeight};
    // Comes after the shortening, so the measured size is that of the text that would be drawn.
    if (flags & printtext::kMeasure)
        return size;
    int x = rect.left;
    // Text wider than the rectangle sticks out equally on both sides, as the offset becomes
    // negative; DrawTextWrapped starts such text at the left edge instead.
    if (flags & printtext::kCenter)
        x = rect.left + ((rect.right - rect.left) - size.cx) / 2;
    else if (flags & printtext::kRight)
        x = rect.right - size.cx;
    int y = rect.top;
    // With top 100, bottom 40 and a text height of 20, y is 100 - (60 - 20) / 2 = 80, and the text
    // covers 80 down to 60.
    if (flags & printtext::kVCenter)
        y = rect.top - ((rect.top - rect.bottom) - size.cy) / 2;
    TabbedOut(dc, x, y, line, line.GetLength(), tabStop);
    return size;
}

// The result is an index into text, not a count from start. It equals start when not even the
// first character fits, so a caller that loops on it must force its own progress.
int CountFittingChars(HDC dc, LPCWSTR text, int start, int end, int width, int tabStop)
{
    // Binary search on the measured width: it grows with every character.
    int lo = start, hi = end;
    if (TabbedWidth(dc, text + start, end - start, tabStop) <= width)
        return end;
    while (lo < hi) {
        // Rounded up so that the search ends: with lo = 4 and hi = 5, a middle rounded down would
        // stay at 4 for ever. The text up to lo is known to fit, or is empty.
        const int mid = (lo + hi + 1) / 2;
        if (TabbedWidth(dc, text + start, mid - start, tabStop) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

int DrawTextWrapped(HDC dc, LPCWSTR text, const RECT& rect, UINT flags, int* consumed)
{
    if (!text || !*text)
        return 0;
    const int length = int(std::char_traits<char16_t>::length(text));
    const int lineHeight = LineHeight(dc);
    const int tabStop = DefaultTabStop(dc);
    const int width = rect.right - rect.left;
    // Not even one whole line fits. Nothing is consumed, so the caller can carry the entire text
    // to its next rectangle.
    if (rect.top - lineHeight < rect.bottom || width < 0) {
        if (consumed)
            *consumed = 0;
        return 0;
    }
    // The clip region set next is undone by the RestoreDC at the end, so every way out from here
    // on must pass through it.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
    RECT clipBox{};
    // When the area is clipped away entirely, the layout still runs without drawing, so the height
    // and consumed come out the same.
    const bool visible = GetClipBox(dc, &clipBox) != NULLREGION;
    const bool draw = visible && !(flags & printtext::kMeasure);
    auto put = [&](int from, int to, int top) {
        if (!draw || to <= from)
            return;
        const int w = TabbedWidth(dc, text + from, to - from, tabStop);
        int x = rect.left;
        if (flags & printtext::kCenter)
            x += std::max(0, (width - w) / 2);
        else if (flags & printtext::kRight)
            x += std::max(0, width - w);
        TabbedOut(dc, x, top, text + from, to - from, tabStop);
    };
    int top = rect.top;
    int at = 0;
    while (at < length) {
        int lineEnd = at;
        while (lineEnd < length && text[lineEnd] != u'\r' && text[lineEnd] != u'\n')
            ++lineEnd;
        // Without wrapping, one character more than fits is drawn and the clip region cuts it at
        // the edge. The rest of the line is skipped and counts as consumed.
        if (!(flags & printtext::kWrap)) {
            const int fit = std::min(lineEnd, CountFittingChars(dc, text, at, lineEnd, width, tabStop) + 1);
            put(at, fit, top);
            top -= lineHeight;
            at = lineEnd;
        } else {
            int piece = at;
            // The loop body runs at least once, which is how an empty line takes up its height.
            bool more = true;
            while (more) {
                int end = CountFittingChars(dc, text, piece, lineEnd, width, tabStop);
                if (end < lineEnd) {
                    // Steps back to the last space. In "one two three" with room for 9 characters,
                    // end is 9 (the "h"), the search stops at 7, and "one two" goes on this line.
                    // If the character at end is itself a space, the break stays there. A word
                    // with no space before it is split where the width runs out.
                    int space = end;
                    while (space > piece && !IsSpace(text[space]))
                        --space;
                    if (space > piece)
                        end = space;
                    else if (end == piece)
                        end = piece + 1; // a character wider than the line still goes on it
                }
                // True when no further whole line fits below this one: with top 100, lines of 40
                // and bottom 30, the next line would end at 20.
                const bool lastLine = top - 2 * lineHeight < rect.bottom;
                // Compared with the length of the whole text and not with lineEnd, so the dots
                // also show when this paragraph is complete but later text is left out.
                if ((flags & printtext::kEllipsis) && lastLine && end < length) {
                    CString shown = CString(text + piece, end - piece) + u"...";
                    FitTextToWidth(dc, width, shown);
                    if (draw && !shown.IsEmpty()) {
                        const RECT line{rect.left, top, rect.right, top - lineHeight};
                        // Only the alignment flags go on, as the text has already been shortened.
                        DrawTextLine(dc, shown, shown.GetLength(), line, flags & (printtext::kCenter | printtext::kRight));
                    }
                } else {
                    put(piece, end, top);
                }
                top -= lineHeight;
                piece = end;
                // Spaces at the break are swallowed, so a continued line does not begin with them
                // and trailing spaces do not produce an extra line.
                while (piece < lineEnd && IsSpace(text[piece]))
                    ++piece;
                more = piece < lineEnd && top - lineHeight >= rect.bottom;
            }
            at = piece < lineEnd ? piece : lineEnd;
            // Room ran out inside a paragraph. No line break is skipped, and consumed points at
            // the first character of the next line.
            if (at < lineEnd)
                break;
        }
        // CR LF counts as one break, as does either character alone. It is skipped even when the
        // room is used up, so the remainder does not start with an empty line.
        if (at < length && text[at] == u'\r')
            ++at;
        if (at < length && text[at] == u'\n')
            ++at;
        if (top - lineHeight < rect.bottom)
            break;
    }
    RestoreDC(dc, saved);
    if (consumed)
        *consumed = at;
    // Whole lines times the line height, also when only measuring.
    return rect.top - top;
}

void DrawSmallMonth(HDC dc, const RECT& rect, const CPrintInfoVL& job, const COleDateTime& date)
{
    const int cellWidth = job.m_nCalCellWidth, rowHeight = job.m_nCalRowHeight;
    const RECT titleRect{rect.left, rect.top, rect.right, rect.bottom};
    const CString title = date.Format(u"%B %Y");
    // Only the 0x1 (centre) of 0x21 has an effect in DrawTextLine; likewise 0x2 (right) in the
    // 0x22 below.
    const SIZE titleSize = DrawTextLine(dc, title, title.GetLength(), titleRect, 0x21);
    int top = rect.top - titleSize.cy - 1;

    const int firstDay = GetFirstDayOfWeekSetting(); // 0 Monday ... 6 Sunday
    // 2024-01-01 was a Monday: day names from the locale by formatting the days of that week.
    const COleDateTime monday(2024, 1, 1, 0, 0, 0);
    // English names are shown as two capitals ("MO"); other languages get the first character of
    // the short name, aligned right like the numbers beneath it.
    const bool englishNames = monday.Format(u"%A").CompareNoCase(u"Monday") == 0;
    for (int column = 0; column < 7; ++column) {
        // With Sunday first (6), column 0 is 1 January + 6 days, a Sunday, and column 1 wraps
        // round to 0, the Monday.
        const COleDateTime day = monday + COleDateTimeSpan(double((firstDay + column) % 7));
        const RECT cell{rect.left + column * cellWidth, top, rect.left + (column + 1) * cellWidth, top - rowHeight};
        if (englishNames) {
            CString name = day.Format(u"%A").Left(2);
            name.MakeUpper();
            DrawTextLine(dc, name, name.GetLength(), cell, 0x21);
        } else {
            const CString name = day.Format(u"%a").Left(1);
            DrawTextLine(dc, name, name.GetLength(), cell, 0x22);
        }
    }
    top -= rowHeight;
    MoveToEx(dc, rect.left, top, nullptr);
    LineTo(dc, rect.left + 7 * cellWidth, top);
    top -= 1;

    const COleDateTime first(date.GetYear(), date.GetMonth(), 1, 0, 0, 0);
    // Weekday counted from Sunday as 1; the grid starts on the first day of the week.
    const int back = (first.GetDayOfWeek() + 5 - firstDay) % 7;
    // For a month that begins on a Thursday (5) with Monday first (0), back is (5 + 5 - 0) % 7 =
    // 3, so the grid starts on the Monday three days earlier. The + 5 keeps the sum from going
    // negative for a Sunday with Sunday first: 1 + 5 - 6 = 0.
    const COleDateTime gridStart = first - COleDateTimeSpan(double(back));
    // Six weeks are needed: up to 6 leading days and 31 days of the month make 37 cells, more than
    // five rows hold.
    for (int cell = 0; cell < 42; ++cell) {
        const COleDateTime day = gridStart + COleDateTimeSpan(double(cell));
        // The position comes from the cell number, so skipped days still leave their gap.
        if (day.GetMonth() != date.GetMonth() || day.GetYear() != date.GetYear())
            continue;
        const int row = cell / 7, column = cell % 7;
        const RECT box{rect.left + column * cellWidth, top - row * rowHeight, rect.left + (column + 1) * cellWidth,
                       top - (row + 1) * rowHeight};
        const CString number = day.Format(u"%#d");
        DrawTextLine(dc, number, number.GetLength(), box, 0x22);
    }
}

void DrawArrowTriangle(HDC dc, const RECT& rect, BOOL down)
{
    LOGBRUSH brush{BS_SOLID, RGB(0, 0, 0), 0};
    // A geometric pen has its width in logical units, so the outline scales with the page.
    HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_SQUARE | PS_JOIN_MITER, 4, &brush, 0, nullptr);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    const int middle = (rect.left + rect.right) / 2;
    POINT points[3];
    if (down) {
        points[0] = {rect.left, rect.top};
        points[1] = {rect.right, rect.top};
        points[2] = {middle, rect.bottom};
    } else {
        points[0] = {rect.left, rect.bottom};
        points[1] = {rect.right, rect.bottom};
        points[2] = {middle, rect.top};
    }
    Polygon(dc, points, 3);
    // The old objects go back first, because a pen must not be deleted while it is selected. The
    // white brush is a stock object and needs no deletion.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

void DrawFrameRect(HDC dc, const RECT& rect, int width, COLORREF line, COLORREF fill)
{
    LOGBRUSH penBrush{BS_SOLID, line, 0};
    HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_SQUARE | PS_JOIN_MITER, width, &penBrush, 0, nullptr);
    // -1 means no fill: the stock hollow brush is selected instead, so whatever lies under the
    // rectangle stays visible.
    HBRUSH brush = fill == COLORREF(-1) ? nullptr : CreateSolidBrush(fill);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush ? HGDIOBJ(brush) : GetStockObject(NULL_BRUSH));
    Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    if (brush)
        DeleteObject(brush);
}

void DrawRenderedPicture(HDC dc, const RECT& rect, int width, int height, COLORREF background, int colorChoice,
                         const std::function<void(HDC)>& draw)
{
    if (width <= 0 || height <= 0)
        return;
    HDC memory = CreateCompatibleDC(nullptr);
    // The drawing is made at its own pixel size, with 32-bit colour whatever the target device
    // offers, and is only scaled when copied.
    HBITMAP bitmap = CreateBitmap(width, height, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(memory, bitmap);
    const RECT all{0, 0, width, height};
    HBRUSH back = CreateSolidBrush(background);
    FillRect(memory, &all, back);
    DeleteObject(back);
    draw(memory);
    // Pixels are compared exactly with the background. Choice 1 leaves matching pixels in their
    // own colour; choice 2 makes them white and all others black, so a softened edge counts as
    // ink.
    if (colorChoice == 1 || colorChoice == 2)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const COLORREF pixel = GetPixel(memory, x, y);
                if (pixel == background && colorChoice == 1)
                    continue;
                SetPixel(memory, x, y, colorChoice == 1 ? ToGrayColor(pixel)
                                       : pixel == background ? RGB(255, 255, 255) : RGB(0, 0, 0));
            }
    const int rw = rect.right - rect.left, rh = std::abs(rect.top - rect.bottom);
    // The smaller ratio keeps the proportions: a 16 x 16 picture in a 100 x 60 rectangle is scaled
    // by 3.75 to 60 x 60, with 20 units free on either side. Small pictures are enlarged as well.
    const double scale = std::min(double(rw) / width, double(rh) / height);
    const int dw = int(width * scale), dh = int(height * scale);
    const int x = rect.left + (rw - dw) / 2;
    const int top = std::max(rect.top, rect.bottom) - (rh - dh) / 2;
    // In a y-up mapping the destination height runs downwards: a negative height.
    const int sign = GetMapMode(dc) == MM_TEXT ? 1 : -1;
    // y is the picture's upper edge in either mapping; min and max make it independent of which of
    // top and bottom is larger.
    const int y = sign > 0 ? std::min(rect.top, rect.bottom) + (rh - dh) / 2 : top;
    SetStretchBltMode(dc, HALFTONE);
    StretchBlt(dc, x, y, dw, sign * dh, memory, 0, 0, width, height, SRCCOPY);
    // The bitmap has to leave the memory context before it can be deleted.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

void DrawImageListImage(HDC dc, const RECT& rect, CImageList* images, int index, COLORREF background, COLORREF color,
                        BOOL transparent)
{
    if (!images || index < 0)
        return;
    IMAGEINFO info{};
    if (!images->GetImageInfo(index, &info))
        return;
    const int w = info.rcImage.right - info.rcImage.left, h = info.rcImage.bottom - info.rcImage.top;
    (void)color;
    // Drawn through a bitmap because image lists draw in pixels with y down. Choice 0 keeps the
    // colours as they are.
    DrawRenderedPicture(dc, rect, w, h, transparent ? RGB(255, 255, 255) : background, 0, [&](HDC memory) {
        ImageList_Draw(images->GetSafeHandle(), index, memory, 0, 0, ILD_TRANSPARENT);
    });
}

int DrawRichTextRange(HWND richEdit, HDC dc, RECT& rect, const CPrintInfoVL& job, int gap, int* length, int* first,
                      bool placeFirstLine)
{
    GETTEXTLENGTHEX request{GTL_PRECISE | GTL_NUMCHARS, 1200};
    const int textLength = int(SendMessageW(richEdit, EM_GETTEXTLENGTHEX, WPARAM(&request), 0));
    if (length)
        *length = textLength;
    if (textLength <= 0) {
        if (first)
            *first = 0;
        return 0;
    }
    // The caller's rectangle itself is changed, so it sees the lowered top; the returned height
    // does not include the gap.
    if (first && *first == 0)
        rect.top -= gap;
    // No room: *first stays as it was, so the same text can be tried again in the next rectangle.
    if (rect.top <= rect.bottom)
        return 0;
    RECT area = rect;
    area.bottom += 14;
    if (area.top <= area.bottom)
        return 0;
    // The rectangle in twips of the page, through the context's printer dots.
    POINT corners[2] = {{area.left, area.top}, {area.right, area.bottom}};
    // Device dots count from the printable area, but the control measures from the corner of the
    // paper, hence the added offsets. At 600 dpi with an offset of 100, a corner at dot 500
    // becomes 600 * 1440 / 600 = 1440 twips, one inch.
    LPtoDP(dc, corners, 2);
    const int dpiX = std::max(1, GetDeviceCaps(dc, LOGPIXELSX)), dpiY = std::max(1, GetDeviceCaps(dc, LOGPIXELSY));
    const int offX = GetDeviceCaps(dc, PHYSICALOFFSETX), offY = GetDeviceCaps(dc, PHYSICALOFFSETY);
    FORMATRANGE range{};
    range.hdc = dc;
    range.hdcTarget = dc;
    range.rc = RECT{MulDiv(corners[0].x + offX, 1440, dpiX), MulDiv(corners[0].y + offY, 1440, dpiY),
                    MulDiv(corners[1].x + offX, 1440, dpiX), MulDiv(corners[1].y + offY, 1440, dpiY)};
    range.rcPage = RECT{0, 0, MulDiv(GetDeviceCaps(dc, PHYSICALWIDTH), 1440, dpiX),
                        MulDiv(GetDeviceCaps(dc, PHYSICALHEIGHT), 1440, dpiY)};
    range.chrg.cpMin = first ? *first : 0;
    // Up to the end of the text; the rectangle decides where this piece stops.
    range.chrg.cpMax = -1;
    // The control draws in the printer's dots from the physical page's corner.
    const int saved = SaveDC(dc);
    // Logical units become dots one to one, and the origin moves back by the unprintable margin,
    // so positions measured from the paper's corner land where the rectangle lies.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetWindowExtEx(dc, 1, 1, nullptr);
    SetViewportExtEx(dc, 1, 1, nullptr);
    SetViewportOrgEx(dc, -offX, -offY, nullptr);
    // A null range makes the control drop its cached formatting; it is done before for a clean
    // start and afterwards to free what this call cached.
    SendMessageW(richEdit, EM_FORMATRANGE, FALSE, 0);
    // Returns the index of the first character that did not fit, and sets range.rc.bottom to where
    // the text ended. The caller passes that index back through first for the next piece until it
    // reaches the text length.
    const int next = int(SendMessageW(richEdit, EM_FORMATRANGE, TRUE | (placeFirstLine ? FR_PLACEFIRSTLINE : 0), LPARAM(&range)));
    SendMessageW(richEdit, EM_FORMATRANGE, FALSE, 0);
    // Must precede the DPtoLP below, which has to convert with the page's own mapping and not the
    // one-to-one mapping set for the control.
    RestoreDC(dc, saved);
    (void)job;
    // The bottom the control reached (twips) back to logical units.
    POINT used[2] = {{0, MulDiv(range.rc.top, dpiY, 1440) - offY}, {0, MulDiv(range.rc.bottom, dpiY, 1440) - offY}};
    DPtoLP(dc, used, 2);
    if (first)
        *first = next;
    // The absolute difference, because y falls on the way down the page.
    return std::abs(used[0].y - used[1].y);
}
