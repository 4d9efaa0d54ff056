// PrintDrawing: the drawing functions of printed pages, used by every print window and by the
// calendar tables on screen. They keep no state and work in the context's logical units; on paper and
// in the preview that is 0.1 mm with y growing upwards, so a rectangle's top is above its bottom
// (top > bottom), heights are top - bottom and moving down the page subtracts from y.
//
// Text flags of DrawTextLine and DrawTextWrapped: 0x1 centre, 0x2 right (else left), 0x4 centre
// vertically (DrawTextLine), 0x10 wrap at words (DrawTextWrapped), 0x400 measure only, 0x8000 shorten
// with "..." when the text does not fit. Other bits are ignored.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/dates/COleDateTime.h"
#include "platform/window/WindowTypes.h"
#include "ui/views/LibraryExport.h"

#include <functional>

class CPrintInfoVL;
class CImageList;

namespace printtext {
constexpr UINT kCenter = 0x1;
constexpr UINT kRight = 0x2;
constexpr UINT kVCenter = 0x4;
constexpr UINT kWrap = 0x10;
constexpr UINT kMeasure = 0x400;
constexpr UINT kEllipsis = 0x8000;
} // namespace printtext

// The grey of the same brightness (0.2126 R + 0.7152 G + 0.0722 B, truncated) in all three channels.
QRVN_UIVIEWS_EXPORT COLORREF ToGrayColor(COLORREF color);
// A small calendar of the date's month at the top of the rectangle: the title "%B %Y", the day names
// from the first day of the week, a line, and six rows of seven cells of the job's cell width and row
// height with the month's days right-aligned (other months' cells stay empty).
QRVN_UIVIEWS_EXPORT void DrawSmallMonth(HDC dc, const RECT& rect, const CPrintInfoVL& job, const COleDateTime& date);
// Shortens the text in place to the width: "..." after as many characters as fit, else the first
// character and ".", else the first character, else nothing. Returns the text.
QRVN_UIVIEWS_EXPORT CString& FitTextToWidth(HDC dc, int width, CString& text);
// One line at the rectangle's top (or centred with 0x4), aligned by the flags, not clipped; with 0x400
// only measured. The size of the text.
QRVN_UIVIEWS_EXPORT SIZE DrawTextLine(HDC dc, LPCWSTR text, int length, const RECT& rect, UINT flags);
// The index of the first character after start that makes text[start, index) wider than the width.
QRVN_UIVIEWS_EXPORT int CountFittingChars(HDC dc, LPCWSTR text, int start, int end, int width, int tabStop);
// Lines (CR or CR LF separated) downwards from the rectangle's top, clipped to it; with 0x10 wrapped at
// white space. consumed receives the index of the first character not laid out. The height used.
QRVN_UIVIEWS_EXPORT int DrawTextWrapped(HDC dc, LPCWSTR text, const RECT& rect, UINT flags, int* consumed);
// A triangle filled white with a 4-unit black outline: base along the top and tip at the bottom
// middle when pointing down, the reverse when pointing up.
QRVN_UIVIEWS_EXPORT void DrawArrowTriangle(HDC dc, const RECT& rect, BOOL down);
// A rectangle outlined with a square-ended pen of the width and colour, filled unless fill is -1.
QRVN_UIVIEWS_EXPORT void DrawFrameRect(HDC dc, const RECT& rect, int width, COLORREF line, COLORREF fill);
// A picture drawn by `draw` on a width x height bitmap of the background colour (in pixels, y down, as on
// the screen), scaled to fit the rectangle and centred. Colour choice 1 prints it in greys, 2 in black
// on white (every pixel that is not the background black). Screen drawings reach paper so.
QRVN_UIVIEWS_EXPORT void DrawRenderedPicture(HDC dc, const RECT& rect, int width, int height, COLORREF background,
                                             int colorChoice, const std::function<void(HDC)>& draw);
// An image of the list scaled to fit the rectangle and centred; with transparent, its shape in the colour.
QRVN_UIVIEWS_EXPORT void DrawImageListImage(HDC dc, const RECT& rect, CImageList* images, int index, COLORREF background,
                                            COLORREF color, BOOL transparent);
// The rich-edit control's text from *first into the rectangle (its top lowered by the gap for the first
// piece; the bottom 1.4 mm kept free), formatted by EM_FORMATRANGE on the context; *first moves to the
// first character not printed, length receives the text length. The height used, 0 when nothing fit.
// With placeFirstLine (a rectangle that starts a page), a first line or picture taller than the
// rectangle is printed clipped to it and passed, so what follows is not lost.
QRVN_UIVIEWS_EXPORT int DrawRichTextRange(HWND richEdit, HDC dc, RECT& rect, const CPrintInfoVL& job, int gap, int* length,
                                          int* first, bool placeFirstLine = false);
// The font height (negative, logical units of the context) of a point size, at least minimum points.
QRVN_UIVIEWS_EXPORT int PrintFontHeight(HDC dc, int points, int minimumPoints);
// Line widths of printed pages: frames 4, grid and item lines 3, doubled on a 72-dpi printer.
QRVN_UIVIEWS_EXPORT int PrintLineWidth(HDC dc, BOOL frame);
