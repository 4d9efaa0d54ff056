// CalendarPrintShapes: what the print tables add to the page drawing functions (ui/views/PrintDrawing.h):
// black and white, an item's printed colours, straight lines with square ends, text widths, and the text
// functions taking the program's strings.
#pragma once

#include "draw/Gdi.h"
#include "platform/base/CStringT.h"
#include "ui/printing/LibraryExport.h"
#include "ui/views/PrintDrawing.h"

constexpr COLORREF kPrintBlack = RGB(0, 0, 0);
constexpr COLORREF kPrintWhite = RGB(255, 255, 255);
constexpr COLORREF kNoFill = COLORREF(-1);

// A straight line of the width and colour with square ends.
QRVN_UIPRINTING_EXPORT void DrawPrintLine(HDC dc, int x1, int y1, int x2, int y2, int width, COLORREF color);
// An item's colours as the job's colour choice prints them: its own (0) or their greys (1) when it has
// colours of its own, black on white otherwise and always in black and white (2).
QRVN_UIPRINTING_EXPORT void MapPrintItemColors(int colorChoice, BOOL hasColor, COLORREF& text, COLORREF& fill,
                                               COLORREF& frame);
// The width of the text in the context's font.
QRVN_UIPRINTING_EXPORT int PrintTextWidth(HDC dc, const CString& text);

inline SIZE DrawTextLine(HDC dc, const CString& text, const RECT& rect, UINT flags)
{
    return DrawTextLine(dc, text.GetString(), text.GetLength(), rect, flags);
}

inline int DrawTextWrapped(HDC dc, const CString& text, const RECT& rect, UINT flags, int* consumed = nullptr)
{
    return DrawTextWrapped(dc, text.GetString(), rect, flags, consumed);
}
