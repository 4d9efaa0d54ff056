// PrintDrawing: the drawing helpers every print window uses on a page. They keep no state and work in
// the logical units of the device context; on paper and in the preview that is the 0.1 mm mapping
// mode, in which y grows upwards: a rectangle's top is greater than its bottom, and "down the page"
// subtracts from y. Widths are right - left, heights top - bottom.
#pragma once

#include "draw/Gdi.h"
#include "platform/base/CStringT.h"
#include "ui/printing/LibraryExport.h"

// Flags of DrawTextLine and DrawTextWrapped.
namespace printtext {
constexpr UINT kCentre = 0x1;
constexpr UINT kRight = 0x2;
constexpr UINT kCentreVertically = 0x4; // DrawTextLine only
constexpr UINT kWrap = 0x10;            // DrawTextWrapped only
constexpr UINT kMeasureOnly = 0x400;
constexpr UINT kEllipsis = 0x8000;
} // namespace printtext

// The grey of the colour's brightness (0.2126 red + 0.7152 green + 0.0722 blue, truncated) in all
// three channels: pure red gives 54, 54, 54.
QRVN_UIPRINTING_EXPORT COLORREF ToGrayColor(COLORREF color);
// The height of a font of the size in points for the device context: 0.1 mm units on a page in the
// 0.1 mm mapping mode, else pixels of the context's resolution (negative: a character height).
QRVN_UIPRINTING_EXPORT int PrintFontHeight(HDC dc, int points);
// One line of text in the rectangle, aligned by the flags (left and top without them); with
// kEllipsis cut to the width (at most 254 characters). The rectangle does not clip. The text's size.
QRVN_UIPRINTING_EXPORT SIZE DrawTextLine(HDC dc, const CString& text, const RECT& rect, UINT flags);
// Lines of text down from the rectangle's top (carriage returns end lines; kWrap breaks them at word
// boundaries), as many whole lines as fit; with kEllipsis the last line that fits ends in "...". The
// count of characters laid out goes to consumed (when given). The height used, 0 when not even the
// first line fits.
QRVN_UIPRINTING_EXPORT int DrawTextWrapped(HDC dc, const CString& text, const RECT& rect, UINT flags,
                                           int* consumed = nullptr);
// A white triangle outlined with a 4-unit black pen: pointing down, its base is the rectangle's top
// edge and its tip the middle of the bottom edge; pointing up, the reverse.
QRVN_UIPRINTING_EXPORT void DrawArrowTriangle(HDC dc, const RECT& rect, BOOL down);
// A rectangle outlined with a square-ended pen of the width and colour, filled with the fill colour,
// or hollow for a fill of -1 (kNoFill).
QRVN_UIPRINTING_EXPORT void DrawFrameRect(HDC dc, const RECT& rect, int width, COLORREF line, COLORREF fill);
// A straight line of the width and colour with square ends.
QRVN_UIPRINTING_EXPORT void DrawPrintLine(HDC dc, int x1, int y1, int x2, int y2, int width, COLORREF color);
constexpr COLORREF kNoFill = COLORREF(-1);
constexpr COLORREF kPrintBlack = RGB(0, 0, 0);
constexpr COLORREF kPrintWhite = RGB(255, 255, 255);
// The width of the text in the context's font.
QRVN_UIPRINTING_EXPORT int PrintTextWidth(HDC dc, const CString& text);
