// Pictures for the developer to look at (build/look): a sample window with a custom-drawn child, and
// a sheet of the primitives and every mapped face, at 96 and 144 DPI. The tests check only that the
// pictures were written and hold something; the look is judged by eye.
#include "core/windowing/WindowHelpers.h"
#include "draw/FrameControls.h"
#include "draw/Gdi.h"
#include "draw/GdiPlus.h"
#include "draw/GdiText.h"
#include "draw/WindowSurfaces.h"
#include "platform/window/SystemColors.h"
#include "support/draw/DrawTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using testsupport::CDrawingSheet;
using testsupport::LookPath;

namespace {
// MulDiv multiplies before it divides and rounds to the nearest whole number, so 96 DPI leaves a
// length as it is and 13 at 144 DPI becomes 19.5, then 20. Because each call rounds separately,
// the sum of two scaled lengths can differ by a pixel from their scaled sum.
int Scaled(int v, int dpi)
{
    return MulDiv(v, dpi, 96);
}

// A negative height asks CreateFontW for the size of the characters themselves, without internal
// leading. A point is 1/72 inch, so 9 points give 12 pixels at 96 DPI and 18 at 144. The caller
// owns the font and has to select it out of the context before deleting it.
HFONT UiFont(int points, int dpi, int weight = FW_NORMAL, const char16_t* face = u"Segoe UI")
{
    return CreateFontW(-MulDiv(points, dpi, 72), 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
}

// FillRect takes the brush as an argument, so the brush selected into the context stays as it was.
// The right and bottom edges of r are not painted, which lets neighbouring rectangles share a
// coordinate without overlapping.
void Fill(HDC dc, RECT r, COLORREF c)
{
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

// A week-like view: a header row, an hour ruler, day columns and item boxes with a colour bar.
void DrawSampleContent(HDC dc, RECT client, int dpi)
{
    Fill(dc, client, RGB(255, 255, 255));
    int header = Scaled(28, dpi), ruler = Scaled(44, dpi), hour = Scaled(36, dpi);
    int days = 5;
    // Whole-number division leaves up to four pixels unused at the right: a client 650 wide at 96
    // DPI gives (650 - 44) / 5 = 121 per day and one pixel over.
    int dayWidth = (RectWidth(client) - ruler) / days;
    HFONT font = UiFont(9, dpi);
    HFONT bold = UiFont(9, dpi, FW_SEMIBOLD);
    // The context's own font is kept in old until the end; both fonts made here can be deleted
    // only once it is selected again.
    HGDIOBJ old = SelectObject(dc, bold);
    SetBkMode(dc, TRANSPARENT);
    Fill(dc, RECT{client.left, client.top, client.right, client.top + header}, RGB(243, 243, 243));
    const char16_t* names[] = {u"Monday 14", u"Tuesday 15", u"Wednesday 16", u"Thursday 17", u"Friday 18"};
    HPEN grid = CreatePen(PS_SOLID, 1, RGB(225, 225, 225));
    HGDIOBJ oldPen = SelectObject(dc, grid);
    for (int d = 0; d < days; ++d) {
        // Columns are counted from x = 0 and the header from y = 0, so the drawing relies on a
        // client rectangle whose origin is 0,0, as GetClientRect gives.
        RECT r{ruler + d * dayWidth, 0, ruler + (d + 1) * dayWidth, header};
        SetTextColor(dc, d == 2 ? RGB(0, 120, 215) : RGB(51, 51, 51));
        DrawTextW(dc, names[d], -1, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_END_ELLIPSIS);
        MoveToEx(dc, r.left, 0, nullptr);
        LineTo(dc, r.left, client.bottom);
    }
    SelectObject(dc, font);
    SetTextColor(dc, RGB(102, 102, 102));
    // Rows go on while their top edge is inside the client, so the last one may be cut off. At 96
    // DPI and a height of 370, h = 9 starts at 28 + 9 * 36 = 352 and is drawn; h = 10 would start
    // at 388 and ends the loop.
    for (int h = 0; header + h * hour < client.bottom; ++h) {
        int y = header + h * hour;
        MoveToEx(dc, 0, y, nullptr);
        LineTo(dc, client.right, y);
        RECT label{0, y + Scaled(2, dpi), ruler - Scaled(6, dpi), y + hour};
        // The ruler begins at eight o'clock. This line is right for one-digit hours, h = 0 giving
        // "08"; from ten on the next step replaces the text with both digits, h = 9 giving '1' and
        // '7' for 17.
        std::u16string text = std::u16string(h + 8 < 10 ? u"0" : u"") + char16_t(u'0' + (h + 8) % 10);
        if (h + 8 >= 10)
            text = std::u16string(1, char16_t(u'0' + (h + 8) / 10)) + char16_t(u'0' + (h + 8) % 10);
        text += u":00";
        DrawTextW(dc, text.c_str(), -1, &label, DT_RIGHT | DT_SINGLELINE);
    }
    SelectObject(dc, oldPen);
    DeleteObject(grid);
    // day is a column counted from 0; start and length count hour rows below the header. Since row
    // 0 is 08:00, start 1 with length 2 covers 09:00 to 11:00.
    struct Item {
        int day, start, length;
        COLORREF bar, fill;
        const char16_t* text;
    } items[] = {
        {0, 1, 2, RGB(0, 120, 215), RGB(222, 236, 249), u"Planning meeting with the design team, room 4.12"},
        {1, 0, 1, RGB(16, 137, 62), RGB(223, 246, 221), u"Dentist"},
        {2, 2, 3, RGB(202, 80, 16), RGB(253, 231, 217), u"Quarterly review: figures, forecasts and the list of open questions that came up"},
        {3, 1, 2, RGB(135, 100, 184), RGB(237, 230, 247), u"Call Åsa & Jürgen (gjpqy)"},
        {4, 3, 2, RGB(0, 120, 215), RGB(222, 236, 249), u"Übergabe des Projekts"},
    };
    HPEN frame = CreatePen(PS_SOLID, 1, RGB(180, 180, 180));
    oldPen = SelectObject(dc, frame);
    for (const Item& it : items) {
        // The small insets keep the box off the grid lines around it. At 96 DPI the first item
        // runs from 28 + 36 + 1 = 65 down to 28 + 3 * 36 - 1 = 135.
        RECT box{ruler + it.day * dayWidth + Scaled(2, dpi), header + it.start * hour + Scaled(1, dpi),
                 ruler + (it.day + 1) * dayWidth - Scaled(3, dpi), header + (it.start + it.length) * hour - Scaled(1, dpi)};
        HBRUSH fill = CreateSolidBrush(it.fill);
        HGDIOBJ oldBrush = SelectObject(dc, fill);
        Rectangle(dc, box.left, box.top, box.right, box.bottom);
        SelectObject(dc, oldBrush);
        DeleteObject(fill);
        // The bar has to come after Rectangle, as it covers the left part of the fill and of the
        // outline.
        Fill(dc, RECT{box.left, box.top, box.left + Scaled(4, dpi), box.bottom}, it.bar);
        RECT text{box.left + Scaled(8, dpi), box.top + Scaled(3, dpi), box.right - Scaled(4, dpi), box.bottom - Scaled(2, dpi)};
        SetTextColor(dc, RGB(32, 32, 32));
        // DT_NOPREFIX keeps the ampersand in "Åsa & Jürgen" as a character; without it DrawText
        // would take it as a mnemonic mark. Text too long for the box ends in an ellipsis.
        DrawTextW(dc, it.text, -1, &text, DT_WORDBREAK | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
    SelectObject(dc, oldPen);
    DeleteObject(frame);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteObject(bold);
}

// Sizes follow the DPI the paint context reports, so the procedure needs no state of its own.
// BeginPaint and EndPaint must stay paired: they validate the update region, and without that
// WM_PAINT would keep coming.
LRESULT SampleChildProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT client;
        GetClientRect(hwnd, &client);
        DrawSampleContent(dc, client, GetDeviceCaps(dc, LOGPIXELSY));
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Fills the entire client area and writes a title in the top 40 units, the strip the test leaves
// free above the child. The frame's WS_CLIPCHILDREN style keeps this fill from painting over the
// child.
LRESULT SampleFrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT client;
        GetClientRect(hwnd, &client);
        int dpi = GetDeviceCaps(dc, LOGPIXELSY);
        Fill(dc, client, GetSysColor(COLOR_BTNFACE));
        HFONT font = UiFont(10, dpi, FW_SEMIBOLD);
        HGDIOBJ old = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        RECT title{Scaled(12, dpi), 0, client.right, Scaled(40, dpi)};
        DrawTextW(dc, u"Week 51, December 2026", -1, &title, DT_SINGLELINE | DT_VCENTER);
        SelectObject(dc, old);
        DeleteObject(font);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// One structure serves both classes, with the procedure and name changed in between. The zeroed
// fields leave the classes without a background brush, so each procedure has to paint its whole
// client area itself.
void RegisterSampleClasses()
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = SampleFrameProc;
    wc.lpszClassName = u"QrvnLookFrame";
    RegisterClassExW(&wc);
    wc.lpfnWndProc = SampleChildProc;
    wc.lpszClassName = u"QrvnLookChild";
    RegisterClassExW(&wc);
}

// The sheet at 96 dots per inch; the row of frame glyphs reaches past the primitives' column, so the
// sheet leaves room beyond it.
constexpr int kSheetWidth = 860;
// Both sizes go through Scaled before use, so the sheet at 144 DPI is 1290 x 1020 pixels.
constexpr int kSheetHeight = 680;

// Text turned by its font's escapement, about the reference point each sample marks with a dot.
void DrawRotatedText(HDC dc, int dpi, int top)
{
    // Escapement is in tenths of a degree, counter-clockwise from level, so 900 reads upwards and
    // 2700 downwards. x and y are in 96 DPI units, with y counted from top; the upward sample
    // therefore starts low, at 210, to have room above it.
    const struct { int escapement; int x, y; const char16_t* text; } samples[] = {
        {900, 20, 210, u"Up at 90\u00B0 ÅÉgjpqy"},
        {450, 60, 200, u"At 45\u00B0 ÅÉgjpqy"},
        {0, 60, 10, u"Level ÅÉgjpqy"},
        {-450, 200, 40, u"At \u221245\u00B0 gjpqy"},
        {2700, 390, 10, u"Down at 270\u00B0 gjpqy"},
        {1800, 390, 205, u"Upside down gjpqy"},
    };
    SetTextColor(dc, RGB(32, 32, 32));
    for (const auto& sample : samples) {
        // The angle belongs to the font, so each sample needs a font of its own. It is passed as
        // both escapement and orientation, because GDI's default graphics mode expects the two to
        // be equal.
        HFONT font = CreateFontW(-MulDiv(10, dpi, 72), 0, sample.escapement, sample.escapement, FW_NORMAL, 0, 0, 0,
                                 DEFAULT_CHARSET, 0, 0, 0, 0, u"Segoe UI");
        HGDIOBJ old = SelectObject(dc, font);
        int x = Scaled(sample.x, dpi), y = top + Scaled(sample.y, dpi);
        TextOutW(dc, x, y, sample.text, int(std::char_traits<char16_t>::length(sample.text)));
        // Three pixels square at either DPI, centred on the reference point and painted over the
        // text.
        Fill(dc, RECT{x - 1, y - 1, x + 2, y + 2}, RGB(215, 0, 0));
        SelectObject(dc, old);
        DeleteObject(font);
    }
}

// A small picture stretched with the nearest pixel (COLORONCOLOR) and with blending (HALFTONE): four
// times larger, and a finer one shrunk to a third.
void DrawStretchedImages(HDC dc, int dpi, int left, int top)
{
    HDC memory = CreateCompatibleDC(dc);
    // The bitmap is made compatible with dc and not with memory: a fresh memory context holds a
    // monochrome bitmap, and one made to match it would have no colours.
    HBITMAP picture = CreateCompatibleBitmap(dc, 48, 48);
    HGDIOBJ old = SelectObject(memory, picture);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            int dx = x - 24, dy = y - 24;
            // Squared distances from the centre (24,24) spare a square root. Pixel (40,24) gives
            // 16 * 16 = 256, between 144 and 400, so it is in the ring; the centre gives 0 and
            // gets a check. The checks are two pixels wide.
            bool ring = dx * dx + dy * dy < 20 * 20 && dx * dx + dy * dy > 12 * 12;
            COLORREF c = ring ? RGB(0, 120, 215) : ((x / 2 + y / 2) % 2 ? RGB(255, 255, 255) : RGB(60, 60, 60));
            if (x < 12)
                c = RGB(BYTE(x * 20), BYTE(200 - y * 4), BYTE(y * 5)); // a colour ramp
            // The ramp replaces the ring and checks in the first 12 columns, and its factors stay
            // within a byte over the 48 rows: red reaches 11 * 20 = 220, green falls to 200 - 47 *
            // 4 = 12 and blue reaches 235.
            SetPixel(memory, x, y, c);
        }
    HFONT font = UiFont(8, dpi);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetTextColor(dc, RGB(51, 51, 51));
    const struct { int mode; const char16_t* name; } modes[] = {{COLORONCOLOR, u"COLORONCOLOR"}, {HALFTONE, u"HALFTONE"}};
    int x = left;
    for (const auto& m : modes) {
        SetStretchBltMode(dc, m.mode);
        // The scale follows the DPI. At 96 the 12-pixel corner grows to 96, eight times, and the
        // 48-pixel picture shrinks to 16, a third; at 144 they become 144 and 24, twelve times and
        // a half.
        int big = Scaled(48 * 2, dpi), small = Scaled(16, dpi);
        // Enlarged from the 12 x 12 corner of the ramp and checks, and the whole picture shrunk.
        StretchBlt(dc, x, top, big, big, memory, 8, 18, 12, 12, SRCCOPY);
        StretchBlt(dc, x + big + Scaled(8, dpi), top, small, small, memory, 0, 0, 48, 48, SRCCOPY);
        TextOutW(dc, x, top + big + Scaled(2, dpi), m.name, int(std::char_traits<char16_t>::length(m.name)));
        x += big + small + Scaled(24, dpi);
    }
    // Keeps HALFTONE, the last mode of the loop, from carrying over into later drawing on this
    // context.
    SetStretchBltMode(dc, COLORONCOLOR);
    SelectObject(dc, oldFont);
    DeleteObject(font);
    // The bitmap has to be out of the memory context before it can be deleted.
    SelectObject(memory, old);
    DeleteObject(picture);
    DeleteDC(memory);
}

// Lays the sheet out in two columns: the faces flow down the left by their measured heights, with
// the turned text after them, while the right column starts at 580 units and uses fixed offsets.
// The transparent background mode set here also serves DrawRotatedText and DrawStretchedImages,
// which do not set it themselves.
void DrawSheet(HDC dc, int dpi)
{
    RECT all{0, 0, Scaled(kSheetWidth, dpi), Scaled(kSheetHeight, dpi)};
    Fill(dc, all, RGB(255, 255, 255));
    SetBkMode(dc, TRANSPARENT);
    int y = Scaled(10, dpi);
    const char16_t* faces[] = {u"Segoe UI", u"Tahoma", u"MS Shell Dlg", u"MS Sans Serif", u"Arial", u"Courier New", u"Times New Roman"};
    for (const char16_t* face : faces) {
        for (int pt : {8, 9, 12}) {
            HFONT font = UiFont(pt, dpi, FW_NORMAL, face);
            HGDIOBJ old = SelectObject(dc, font);
            TEXTMETRICW tm{};
            GetTextMetricsW(dc, &tm);
            // A single digit is enough for 8 and 9; 12 would come out as "2", so the line is
            // rebuilt below with its size spelled out.
            std::u16string line = std::u16string(face) + u" " + char16_t(u'0' + pt % 10) + u" pt: ÅÉÇgjpqy The quick brown fox 0123";
            if (pt >= 10)
                line = std::u16string(face) + u" 12 pt: ÅÉÇgjpqy The quick brown fox 0123";
            // The grey bar shows the height of the font's cell beside its line, which makes
            // clipped accents or descenders easy to spot.
            Fill(dc, RECT{Scaled(10, dpi), y, Scaled(14, dpi), y + tm.tmHeight}, RGB(230, 230, 230));
            SetTextColor(dc, RGB(0, 0, 0));
            TextOutW(dc, Scaled(18, dpi), y, line.c_str(), int(line.size()));
            y += tm.tmHeight + Scaled(2, dpi);
            SelectObject(dc, old);
            DeleteObject(font);
        }
    }
    // Below the faces: turned text, and stretched pictures.
    int band = std::max(y + Scaled(8, dpi), Scaled(440, dpi));
    // band lies at 440 units, or eight units below the last face line if that is lower. The
    // stretched pictures keep to 440, as the faces do not flow in their column.
    DrawRotatedText(dc, dpi, band);
    DrawStretchedImages(dc, dpi, Scaled(580, dpi), Scaled(440, dpi));
    // Primitives.
    int x0 = Scaled(580, dpi), top = Scaled(10, dpi);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HBRUSH brush = CreateSolidBrush(RGB(0, 120, 215));
    HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
    Rectangle(dc, x0, top, x0 + Scaled(60, dpi), top + Scaled(40, dpi));
    Ellipse(dc, x0 + Scaled(70, dpi), top, x0 + Scaled(130, dpi), top + Scaled(40, dpi));
    RoundRect(dc, x0 + Scaled(140, dpi), top, x0 + Scaled(200, dpi), top + Scaled(40, dpi), Scaled(10, dpi), Scaled(10, dpi));
    POINT tri[3] = {{x0, top + Scaled(90, dpi)}, {x0 + Scaled(30, dpi), top + Scaled(50, dpi)}, {x0 + Scaled(60, dpi), top + Scaled(90, dpi)}};
    Polygon(dc, tri, 3);
    for (int i = 0; i < 8; ++i) {
        MoveToEx(dc, x0 + Scaled(70, dpi), top + Scaled(50, dpi) + i * Scaled(5, dpi), nullptr);
        LineTo(dc, x0 + Scaled(130, dpi), top + Scaled(50, dpi) + i * Scaled(3, dpi) + i * i);
    }
    HPEN dash = CreatePen(PS_DOT, 1, RGB(200, 0, 0));
    // The solid pen comes out of the context here and oldPen still holds the original, so
    // restoring that one frees both pens for deletion.
    SelectObject(dc, dash);
    MoveToEx(dc, x0 + Scaled(140, dpi), top + Scaled(60, dpi), nullptr);
    LineTo(dc, x0 + Scaled(200, dpi), top + Scaled(60, dpi));
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(dash);
    DeleteObject(pen);
    DeleteObject(brush);
    RECT focus{x0 + Scaled(140, dpi), top + Scaled(70, dpi), x0 + Scaled(200, dpi), top + Scaled(90, dpi)};
    // The focus rectangle is drawn by XOR; a second call with the same rectangle would erase it.
    DrawFocusRect(dc, &focus);
    // TRIVERTEX channels are 16 bits wide with the usual value in the high byte: 0x7800 is 120 and
    // 0xD700 is 215. The fill thus runs from white at the top to RGB(0, 120, 215) at the bottom; g
    // holds the indexes of the two corners in v.
    TRIVERTEX v[2] = {{x0, top + Scaled(100, dpi), 0xFF00, 0xFF00, 0xFF00, 0}, {x0 + Scaled(200, dpi), top + Scaled(130, dpi), 0x0000, 0x7800, 0xD700, 0}};
    GRADIENT_RECT g{0, 1};
    GradientFill(dc, v, 2, &g, 1, GRADIENT_FILL_RECT_V);
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 120, 215));
    RECT h{x0, top + Scaled(140, dpi), x0 + Scaled(60, dpi), top + Scaled(170, dpi)};
    FillRect(dc, &h, hatch);
    DeleteObject(hatch);
    // Marlett is a symbol font, hence SYMBOL_CHARSET; its glyphs are pictures placed on ordinary
    // characters. The length 10 given to TextOutW must match the string.
    HFONT marlett = CreateFontW(-Scaled(16, dpi), 0, 0, 0, FW_NORMAL, 0, 0, 0, SYMBOL_CHARSET, 0, 0, 0, 0, u"Marlett");
    HGDIOBJ old = SelectObject(dc, marlett);
    SetTextColor(dc, RGB(0, 0, 0));
    TextOutW(dc, x0 + Scaled(70, dpi), top + Scaled(140, dpi), u"3456abr012", 10);
    SelectObject(dc, old);
    DeleteObject(marlett);
    HFONT text = UiFont(9, dpi);
    old = SelectObject(dc, text);
    RECT para{x0, top + Scaled(180, dpi), x0 + Scaled(200, dpi), top + Scaled(260, dpi)};
    HBRUSH frame = CreateSolidBrush(RGB(200, 200, 200));
    FrameRect(dc, &para, frame);
    DeleteObject(frame);
    // Without DT_NOPREFIX the ampersand is not shown and the w after it is underlined. The grey
    // frame marks the rectangle the text has to stay within.
    DrawTextW(dc, u"DrawText with &word break and an end ellipsis on a word that is far too long: Donaudampfschifffahrtsgesellschaft",
              -1, &para, DT_WORDBREAK | DT_END_ELLIPSIS);
    RECT path{x0, top + Scaled(270, dpi), x0 + Scaled(200, dpi), top + Scaled(290, dpi)};
    // DT_PATH_ELLIPSIS shortens a path in the middle, so that as much as possible of the file name
    // after the last backslash remains.
    DrawTextW(dc, u"C:\\Users\\someone\\Documents\\Quarterly report.txt", -1, &path, DT_SINGLELINE | DT_PATH_ELLIPSIS);
    SelectObject(dc, old);
    DeleteObject(text);
    // Frame controls and anti-aliased shapes.
    int cy = top + Scaled(300, dpi), box = Scaled(13, dpi), step = Scaled(20, dpi);
    const UINT buttons[] = {DFCS_BUTTONCHECK, DFCS_BUTTONCHECK | DFCS_CHECKED, DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE,
                            DFCS_BUTTONRADIO, DFCS_BUTTONRADIO | DFCS_CHECKED};
    for (int i = 0; i < 5; ++i) {
        RECT r{x0 + i * step, cy, x0 + i * step + box, cy + box};
        DrawFrameControl(dc, &r, DFC_BUTTON, buttons[i] | DFCS_FLAT);
    }
    const UINT captions[] = {DFCS_CAPTIONMIN, DFCS_CAPTIONMAX, DFCS_CAPTIONRESTORE, DFCS_CAPTIONCLOSE};
    int cw = Scaled(46, dpi), ch = Scaled(30, dpi);
    for (int i = 0; i < 4; ++i) {
        RECT r{x0 + i * cw, cy + Scaled(24, dpi), x0 + (i + 1) * cw, cy + Scaled(24, dpi) + ch};
        DrawFrameControl(dc, &r, DFC_CAPTION, captions[i] | DFCS_FLAT);
    }
    for (int i = 0; i < 4; ++i) {
        RECT r{x0 + i * Scaled(18, dpi), cy + Scaled(60, dpi), x0 + i * Scaled(18, dpi) + Scaled(17, dpi), cy + Scaled(77, dpi)};
        // The loop index doubles as the arrow's direction: DFCS_SCROLLUP, DOWN, LEFT and RIGHT are
        // 0 to 3.
        DrawFrameControl(dc, &r, DFC_SCROLL, UINT(i) | DFCS_FLAT);
    }
    Gdiplus::Graphics gp(dc);
    gp.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    Gdiplus::Pen ring(Gdiplus::Color(255, 0, 120, 215), Gdiplus::REAL(Scaled(2, dpi)));
    gp.DrawEllipse(&ring, Gdiplus::REAL(x0 + Scaled(90, dpi)), Gdiplus::REAL(cy + Scaled(60, dpi)), Gdiplus::REAL(Scaled(40, dpi)),
                  Gdiplus::REAL(Scaled(40, dpi)));
    // The first Color argument is alpha, so 128 is about half opaque. The ellipse overlaps the
    // ring drawn before it, which lets the blending be seen.
    Gdiplus::SolidBrush translucent(Gdiplus::Color(128, 202, 80, 16));
    gp.FillEllipse(&translucent, Gdiplus::REAL(x0 + Scaled(110, dpi)), Gdiplus::REAL(cy + Scaled(70, dpi)),
                  Gdiplus::REAL(Scaled(40, dpi)), Gdiplus::REAL(Scaled(30, dpi)));
    Gdiplus::GraphicsPath rounded;
    Gdiplus::REAL l = Gdiplus::REAL(x0 + Scaled(160, dpi)), t = Gdiplus::REAL(cy + Scaled(60, dpi)), d = Gdiplus::REAL(Scaled(8, dpi));
    Gdiplus::REAL w = Gdiplus::REAL(Scaled(40, dpi)), rh = Gdiplus::REAL(Scaled(30, dpi));
    // Each arc takes the square around its corner's circle, so d is a diameter and the radius is 4
    // units. Angles run clockwise from the right: 180 with a sweep of 90 goes from the left side
    // to the top. The path joins successive arcs with straight lines, and CloseFigure adds the
    // left edge.
    rounded.AddArc(l, t, d, d, 180, 90);
    rounded.AddArc(l + w - d, t, d, d, 270, 90);
    rounded.AddArc(l + w - d, t + rh - d, d, d, 0, 90);
    rounded.AddArc(l, t + rh - d, d, d, 90, 90);
    rounded.CloseFigure();
    Gdiplus::Pen thin(Gdiplus::Color(255, 51, 51, 51), 1);
    gp.DrawPath(&thin, &rounded);
}
} // namespace

TEST(Look, SampleWindowAt96And144Dpi)
{
    RegisterSampleClasses();
    for (int dpi : {96, 144}) {
        // The DPI is set before the window exists, so that its size here and the DPI its
        // procedures read while painting agree.
        SetScreenDpi(dpi, dpi);
        HWND frame = CreateWindowExW(0, u"QrvnLookFrame", u"Quorvane \u2013 Calendar", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                     0, 0, Scaled(660, dpi), Scaled(440, dpi), nullptr, nullptr, nullptr, nullptr);
        RECT client;
        GetClientRect(frame, &client);
        int header = Scaled(40, dpi);
        // The child is sized from the client area, which is smaller than the window by its frame
        // and caption. Its handle is not kept, since destroying the frame destroys it too.
        CreateWindowExW(0, u"QrvnLookChild", u"", WS_CHILD | WS_VISIBLE, 0, header, client.right, client.bottom - header,
                        frame, nullptr, nullptr, nullptr);
        ShowWindow(frame, SW_SHOW);
        std::string path = LookPath("sample-window-" + std::to_string(dpi) + ".png");
        EXPECT_TRUE(testsupport::RenderWindowToPng(frame, path));
        cairo_surface_t* s = GetWindowSurface(frame);
        // A spot in the hour ruler, between a label and the next grid line: at 96 DPI the rows
        // start 64 and 100 pixels below the child's top, and 90 is beneath the text. White there
        // shows that the child painted, as the frame's own fill is COLOR_BTNFACE. With the window
        // at 0,0, screen coordinates also serve as surface coordinates.
        POINT inClient{Scaled(20, dpi), header + Scaled(90, dpi)};
        ClientToScreen(frame, &inClient);
        EXPECT_EQ(testsupport::SurfacePixel(s, inClient.x, inClient.y), RGB(255, 255, 255));
        EXPECT_EQ(testsupport::SurfacePixel(s, 0, Scaled(200, dpi)), GetSysColor(COLOR_ACTIVEBORDER)); // the frame
        DestroyWindow(frame);
    }
    // The screen DPI outlasts the test, so it goes back to 96 for those that follow. The checks
    // above are EXPECTs, which do not return early and skip this.
    SetScreenDpi(96, 96);
}

TEST(Look, SheetOfPrimitivesAndFacesAt96And144Dpi)
{
    for (int dpi : {96, 144}) {
        CDrawingSheet sheet(Scaled(kSheetWidth, dpi), Scaled(kSheetHeight, dpi), dpi);
        DrawSheet(sheet.Dc(), dpi);
        EXPECT_TRUE(sheet.WritePng(LookPath("sheet-" + std::to_string(dpi) + ".png")));
        // Two units inside the corner of the first rectangle, at (580,10), and so past its
        // one-pixel outline and in the blue fill. A sheet left blank fails here even if its file
        // was written.
        EXPECT_NE(sheet.Pixel(Scaled(582, dpi), Scaled(12, dpi)), RGB(255, 255, 255));
    }
}
