// FlatPaint: the small drawing steps the header, tree view and list view share, in the controls'
// flat look (tints of the system colours, 1-pixel lines, thin chevrons), and their font metrics.
#pragma once

#include "controls/LibraryExport.h"
#include "draw/FlatShapes.h" // FillSolid, FrameSolid
#include "draw/GdiTypes.h"
#include "platform/window/MessageCore.h"

// a moved toward b by percent (0 = a, 100 = b).
QRVN_CONTROLS_EXPORT COLORREF MixColor(COLORREF a, COLORREF b, int percent);
// The colour of quiet lines (dividers, grid lines) against the window colour.
QRVN_CONTROLS_EXPORT COLORREF QuietLineColor();
// Tints of selection and hot tracking over the window colour: hot, selected without focus, selected.
QRVN_CONTROLS_EXPORT COLORREF HotTint();
QRVN_CONTROLS_EXPORT COLORREF HotTint(COLORREF background);
QRVN_CONTROLS_EXPORT COLORREF InactiveSelectionTint();
// The same over another background (a dark field's): the shadow mixed into it.
QRVN_CONTROLS_EXPORT COLORREF InactiveSelectionTint(COLORREF background);

// A chevron pointing up or down, centred in the rectangle, for sort marks.
QRVN_CONTROLS_EXPORT void DrawSortChevron(HDC dc, const RECT& r, bool up, COLORREF color);
// A check box in the rectangle, drawn through the button theme; on the selection's accent colour a
// checked box keeps an edge in the selection's text colour so that it does not melt into the row.
QRVN_CONTROLS_EXPORT void DrawCheckBoxGlyph(HDC dc, const RECT& r, bool checked, bool disabled, bool onAccent = false);

// A list group's header line in the list's colours: its text at the left in a deep tone of the accent
// (a light one on a dark list), then a quiet rule to the line's right end; a disabled list passes its
// grey text as fore.
QRVN_CONTROLS_EXPORT void DrawGroupHeader(HDC dc, const RECT& line, const char16_t* text, int length, UINT align,
                                          COLORREF back, COLORREF fore, bool disabled);

// One half of a spin button (the up-down control's, the date-time picker's): framed, tinted while hot
// or pressed, with the chevron pointing its way. Halves drawn side by side share their frame line
// when the second starts on the first one's last pixel.
QRVN_CONTROLS_EXPORT void DrawSpinHalf(HDC dc, const RECT& r, ChevronDirection direction, bool enabled, bool hot, bool pressed);

// The underline of a link: under the text in the selected font drawn at (x, top) and width wide, one
// pixel thick at 96 DPI and thicker with the DPI, two pixels below the baseline at most, so that it
// never falls outside the text's cell nor disappears at small sizes. Links draw it themselves
// rather than through an underlined font, whose line small sizes lose.
QRVN_CONTROLS_EXPORT void DrawTextUnderline(HDC dc, int x, int top, int width, COLORREF ink);

// The cell height of a font (the stock GUI font for null).
QRVN_CONTROLS_EXPORT int FontCellHeight(HFONT font);
// The width of a text in a font.
QRVN_CONTROLS_EXPORT int TextWidth(HFONT font, const char16_t* text, int length);
// A new bold copy of a font (the stock GUI font for null); the caller deletes it.
QRVN_CONTROLS_EXPORT HFONT CreateBoldFont(HFONT font);
// The font a control draws with: its own or the stock GUI font.
QRVN_CONTROLS_EXPORT HGDIOBJ FontOrDefault(HFONT font);
