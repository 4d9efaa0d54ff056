// ScrollBarPainter: the one look of every scroll bar, the frame's and the control's: a light channel,
// a rounded-off thumb that darkens when hot and when pressed, chevron arrows whose cell tints when hot
// or pressed, everything greyed when the bar is disabled. The colours are the system's, so a
// high-contrast scheme applies.
#pragma once

#include "draw/GdiTypes.h"
#include "draw/LibraryExport.h"
#include "platform/window/ScrollBars.h"

// A colour theme's bars: shades between the face and the ink (CLR_NONE both, the default: the system's
// colours). The visual manager sets them for a dark or custom theme.
struct QRVN_DRAW_EXPORT ScrollBarThemeColors {
    COLORREF face = CLR_NONE;
    COLORREF ink = CLR_NONE;
};
QRVN_DRAW_EXPORT void SetScrollBarThemeColors(const ScrollBarThemeColors& colors);

// Paints the bar in the view's coordinates.
QRVN_DRAW_EXPORT void PaintScrollBar(HDC dc, const ScrollBarView& view);
// The corner between two scroll bars; with grip, the dots of a window sized from that corner.
QRVN_DRAW_EXPORT void PaintSizeBox(HDC dc, const RECT& box, bool grip);
