// GdiText: fonts and text on the drawing calls. A LOGFONT becomes a pango font over the program's
// private fontconfig configuration, which loads only the faces the program ships with (see
// CFontLibrary): the Windows faces map to metric-compatible or look-alike faces. Heights follow the
// platform: a negative height is the em in pixels, a positive one the cell (ascent + descent), both
// through the mapping mode. Advances are whole pixels; text is anti-aliased.
#pragma once

#include "draw/GdiTypes.h"
#include "draw/LibraryExport.h"

struct DRAWTEXTPARAMS;

QRVN_DRAW_EXPORT BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);
QRVN_DRAW_EXPORT BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int length, SIZE* size);
// Characters of the text that fit maxExtent (fit), and the extent after each (dx, may be null).
QRVN_DRAW_EXPORT BOOL GetTextExtentExPointW(HDC dc, LPCWSTR text, int length, int maxExtent, int* fit, int* dx, SIZE* size);
QRVN_DRAW_EXPORT int GetTextFaceW(HDC dc, int count, LPWSTR face);
QRVN_DRAW_EXPORT BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int length);
// One line at the reference point of the text alignment. ETO_OPAQUE fills the rectangle with the
// background colour, ETO_CLIPPED clips to it. dx (may be null) gives each character's advance in
// logical units, in place of the font's (pairs of x and y with ETO_PDY). A font with an escapement
// turns the line about the reference point, counter-clockwise in tenths of a degree; the rectangle
// stays upright.
QRVN_DRAW_EXPORT BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT length, const int* dx);

// DrawText flags.
constexpr UINT DT_TOP = 0x00000000;
constexpr UINT DT_LEFT = 0x00000000;
constexpr UINT DT_CENTER = 0x00000001;
constexpr UINT DT_RIGHT = 0x00000002;
constexpr UINT DT_VCENTER = 0x00000004;
constexpr UINT DT_BOTTOM = 0x00000008;
constexpr UINT DT_WORDBREAK = 0x00000010;
constexpr UINT DT_SINGLELINE = 0x00000020;
constexpr UINT DT_EXPANDTABS = 0x00000040;
constexpr UINT DT_TABSTOP = 0x00000080;
constexpr UINT DT_NOCLIP = 0x00000100;
constexpr UINT DT_EXTERNALLEADING = 0x00000200;
constexpr UINT DT_CALCRECT = 0x00000400;
constexpr UINT DT_NOPREFIX = 0x00000800;
constexpr UINT DT_INTERNAL = 0x00001000;
constexpr UINT DT_EDITCONTROL = 0x00002000;
constexpr UINT DT_PATH_ELLIPSIS = 0x00004000;
constexpr UINT DT_END_ELLIPSIS = 0x00008000;
constexpr UINT DT_MODIFYSTRING = 0x00010000;
constexpr UINT DT_RTLREADING = 0x00020000;
constexpr UINT DT_WORD_ELLIPSIS = 0x00040000;
constexpr UINT DT_NOFULLWIDTHCHARBREAK = 0x00080000;
constexpr UINT DT_HIDEPREFIX = 0x00100000;
constexpr UINT DT_PREFIXONLY = 0x00200000;

// Draws formatted text in the rectangle; -1 for the whole (null-terminated) text. Returns the height
// of the text (with DT_VCENTER or DT_BOTTOM the offset of its bottom from the rectangle's top), 0 on
// failure. DT_CALCRECT measures only: right becomes left plus the widest line and bottom the top plus
// the height of all lines. DT_MODIFYSTRING with an ellipsis writes the text as shown back into the
// text (which needs room for four more characters than its length; null-terminated). DT_EDITCONTROL
// shows no partly visible last line and breaks a word wider than the rectangle at a character.
QRVN_DRAW_EXPORT int DrawTextW(HDC dc, LPCWSTR text, int length, RECT* rect, UINT format);

inline BOOL GetTextMetrics(HDC dc, TEXTMETRICW* m) { return GetTextMetricsW(dc, m); }
inline BOOL GetTextExtentPoint32(HDC dc, LPCWSTR t, int n, SIZE* s) { return GetTextExtentPoint32W(dc, t, n, s); }
inline BOOL TextOut(HDC dc, int x, int y, LPCWSTR t, int n) { return TextOutW(dc, x, y, t, n); }
inline BOOL ExtTextOut(HDC dc, int x, int y, UINT o, const RECT* r, LPCWSTR t, UINT n, const int* dx)
{
    return ExtTextOutW(dc, x, y, o, r, t, n, dx);
}
inline int DrawText(HDC dc, LPCWSTR t, int n, RECT* r, UINT f) { return DrawTextW(dc, t, n, r, f); }
