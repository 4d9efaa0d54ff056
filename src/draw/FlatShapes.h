// FlatShapes: the few shapes the flat look is drawn from (solid fills, 1-pixel frames, colour mixes and
// chevron arrows whose stroke follows their size, so they stay crisp at any DPI).
#pragma once

#include "draw/GdiTypes.h"
#include "draw/LibraryExport.h"

// a moved percent of the way to b.
QRVN_DRAW_EXPORT COLORREF MixColors(COLORREF a, COLORREF b, int percent);
QRVN_DRAW_EXPORT void FillSolid(HDC dc, const RECT& r, COLORREF color);
QRVN_DRAW_EXPORT void FrameSolid(HDC dc, const RECT& r, COLORREF color);
QRVN_DRAW_EXPORT void FillFramed(HDC dc, const RECT& r, COLORREF face, COLORREF edge);

enum class ChevronDirection { Up, Down, Left, Right };
// The one arrow of combo boxes, scroll bars and spin buttons: a filled chevron sized by the DPI (7 x 6
// at 96, 11 x 9 at 144, scaled above), made smaller only where the cell has no room for it, centred.
QRVN_DRAW_EXPORT void FillChevron(HDC dc, const RECT& cell, ChevronDirection direction, COLORREF ink, int dpi);
// The painter's arrow, else FillChevron at the context's DPI.
QRVN_DRAW_EXPORT void DrawChevron(HDC dc, const RECT& cell, ChevronDirection direction, COLORREF ink);
// The arrows, check marks and field frames a visual manager draws in its own look, so that every control shows one
// arrow and one check mark at every DPI and in every theme. Null members keep the built-in shapes.
struct QRVN_DRAW_EXPORT FlatGlyphPainter {
    void (*arrow)(HDC dc, const RECT& cell, ChevronDirection direction, COLORREF ink) = nullptr;
    void (*checkMark)(HDC dc, const RECT& box, COLORREF background, COLORREF ink) = nullptr;
    void (*fieldFrame)(HDC dc, const RECT& frame, bool focused, bool enabled) = nullptr;
    // A control whose frame the look colours itself (an edit field under a colour theme): true with the
    // band inside the line (the field's background, so no ring of the window colour shows) and the line.
    bool (*controlFrameColors)(HWND control, bool focused, COLORREF& band, COLORREF& line) = nullptr;
};
// Null restores the built-in shapes; the painter must outlive its use.
QRVN_DRAW_EXPORT void SetFlatGlyphPainter(const FlatGlyphPainter* painter);
QRVN_DRAW_EXPORT const FlatGlyphPainter* GetFlatGlyphPainter();
// A check mark in the box over its background: the painter's, else a stroke that follows the box.
QRVN_DRAW_EXPORT void DrawCheckMarkGlyph(HDC dc, const RECT& box, COLORREF background, COLORREF ink);
// The frame of a control that has a border or an edge (edits, lists, trees, combo boxes): one line,
// 1 pixel, whatever the styles ask for (a border, a client edge or both), in the accent colour while
// the control has the focus: the painter's, else the system colours.
QRVN_DRAW_EXPORT void DrawFieldFrame(HDC dc, const RECT& frame, bool focused, bool enabled);
// The painter's own colours for the control's frame; false where it has none (the frame is DrawFieldFrame's).
QRVN_DRAW_EXPORT bool GetControlFrameColors(HWND control, bool focused, COLORREF& band, COLORREF& line);
// The focus on a part of a control (a button's face, a check box's label, a list's row, a tab): the
// same accent frame as a focused field's, never a dotted rectangle.
QRVN_DRAW_EXPORT void DrawFocusFrame(HDC dc, const RECT& frame);
