// Gdi: the drawing calls of the window platform over cairo. A device context draws into a cairo image
// surface: a window's backing surface (GetDC, BeginPaint), a bitmap selected into a memory context,
// or any surface a caller wraps (CreateDcForSurface). Output follows the platform's raster rules:
// aliased, pixel-exact, right and bottom edges excluded, 1-pixel pens on pixel centres, ternary
// raster operations on the pixels' bits, monochrome masks. Coordinates are logical and go through
// the mapping mode (MM_TEXT, the metric and English modes with y up, isotropic, anisotropic) to
// device pixels before anything is drawn.
// Text is drawn with pango and is anti-aliased; see GdiText.h.
#pragma once

#include "draw/GdiTypes.h"
#include "draw/LibraryExport.h"

#include <cairo.h>

// Objects.
QRVN_DRAW_EXPORT HPEN CreatePen(int style, int width, COLORREF color);
QRVN_DRAW_EXPORT HPEN CreatePenIndirect(const LOGPEN* pen);
// A pen with end caps and joins (PS_GEOMETRIC | PS_ENDCAP_* | PS_JOIN_* with a line style) in the
// brush's colour; only solid brushes and no user dashes (styleCount 0). Cosmetic pens are 1 pixel.
QRVN_DRAW_EXPORT HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles);
QRVN_DRAW_EXPORT HBRUSH CreateSolidBrush(COLORREF color);
QRVN_DRAW_EXPORT HBRUSH CreateHatchBrush(int hatch, COLORREF color);
QRVN_DRAW_EXPORT HBRUSH CreatePatternBrush(HBITMAP bitmap);
QRVN_DRAW_EXPORT HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
QRVN_DRAW_EXPORT HFONT CreateFontIndirectW(const LOGFONTW* font);
QRVN_DRAW_EXPORT HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCWSTR faceName);
QRVN_DRAW_EXPORT HGDIOBJ GetStockObject(int index);
// A palette of the logical palette's entries (none without entries); GetObjectW gives its entry count
// as a WORD.
QRVN_DRAW_EXPORT HPALETTE CreatePalette(const LOGPALETTE* palette);
// Copies up to count entries from start; the number copied (with a null buffer the palette's size).
QRVN_DRAW_EXPORT UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries);
// Deleting a stock object does nothing and succeeds.
QRVN_DRAW_EXPORT BOOL DeleteObject(HGDIOBJ object);
// Bytes copied (LOGPEN, LOGBRUSH, LOGFONTW, BITMAP or DIBSECTION); with a null buffer the size.
QRVN_DRAW_EXPORT int GetObjectW(HGDIOBJ object, int size, void* buffer);
QRVN_DRAW_EXPORT DWORD GetObjectType(HGDIOBJ object);
QRVN_DRAW_EXPORT HGDIOBJ SelectObject(HDC dc, HGDIOBJ object); // regions select a copy as the clip and give its kind
QRVN_DRAW_EXPORT HGDIOBJ GetCurrentObject(HDC dc, UINT type);

// Device contexts.
QRVN_DRAW_EXPORT HDC CreateCompatibleDC(HDC dc); // a memory context holding a 1 x 1 monochrome bitmap
QRVN_DRAW_EXPORT BOOL DeleteDC(HDC dc);
// A context over a cairo image surface the caller keeps (a reference is taken); dpi for the
// font sizes and the metric mapping modes.
QRVN_DRAW_EXPORT HDC CreateDcForSurface(cairo_surface_t* surface, int dpiX, int dpiY);
QRVN_DRAW_EXPORT int GetDeviceCaps(HDC dc, int index);
QRVN_DRAW_EXPORT int SaveDC(HDC dc);                // the new depth, 0 on failure
QRVN_DRAW_EXPORT BOOL RestoreDC(HDC dc, int saved); // negative: relative to the current depth
QRVN_DRAW_EXPORT COLORREF SetTextColor(HDC dc, COLORREF color);
QRVN_DRAW_EXPORT COLORREF GetTextColor(HDC dc);
QRVN_DRAW_EXPORT COLORREF SetBkColor(HDC dc, COLORREF color);
QRVN_DRAW_EXPORT COLORREF GetBkColor(HDC dc);
QRVN_DRAW_EXPORT int SetBkMode(HDC dc, int mode);
QRVN_DRAW_EXPORT int GetBkMode(HDC dc);
QRVN_DRAW_EXPORT int SetROP2(HDC dc, int rop2);
QRVN_DRAW_EXPORT int GetROP2(HDC dc);
// COLORONCOLOR (and the other plain modes) stretch by taking the nearest pixel; HALFTONE blends the
// pixels a destination pixel covers, for colour pictures.
QRVN_DRAW_EXPORT int SetStretchBltMode(HDC dc, int mode);
QRVN_DRAW_EXPORT int GetStretchBltMode(HDC dc);
QRVN_DRAW_EXPORT int SetPolyFillMode(HDC dc, int mode);
QRVN_DRAW_EXPORT UINT SetTextAlign(HDC dc, UINT align);
QRVN_DRAW_EXPORT UINT GetTextAlign(HDC dc);
QRVN_DRAW_EXPORT COLORREF SetDCBrushColor(HDC dc, COLORREF color);
QRVN_DRAW_EXPORT COLORREF SetDCPenColor(HDC dc, COLORREF color);
QRVN_DRAW_EXPORT BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* previous);

// Mapping.
QRVN_DRAW_EXPORT int SetMapMode(HDC dc, int mode);
QRVN_DRAW_EXPORT int GetMapMode(HDC dc);
QRVN_DRAW_EXPORT BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous);
QRVN_DRAW_EXPORT BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous);
QRVN_DRAW_EXPORT BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* previous);
QRVN_DRAW_EXPORT BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* previous);
QRVN_DRAW_EXPORT BOOL GetWindowOrgEx(HDC dc, POINT* point);
QRVN_DRAW_EXPORT BOOL GetViewportOrgEx(HDC dc, POINT* point);
QRVN_DRAW_EXPORT BOOL SetWindowExtEx(HDC dc, int x, int y, SIZE* previous);   // isotropic and anisotropic modes only
QRVN_DRAW_EXPORT BOOL SetViewportExtEx(HDC dc, int x, int y, SIZE* previous); // isotropic and anisotropic modes only
QRVN_DRAW_EXPORT BOOL LPtoDP(HDC dc, POINT* points, int count);
QRVN_DRAW_EXPORT BOOL DPtoLP(HDC dc, POINT* points, int count);

// Clipping (regions are kept in device coordinates, as the platform does).
QRVN_DRAW_EXPORT int SelectClipRgn(HDC dc, HRGN region); // null: no clip
QRVN_DRAW_EXPORT int ExtSelectClipRgn(HDC dc, HRGN region, int mode);
QRVN_DRAW_EXPORT int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
QRVN_DRAW_EXPORT int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
QRVN_DRAW_EXPORT int OffsetClipRgn(HDC dc, int dx, int dy);
QRVN_DRAW_EXPORT int GetClipBox(HDC dc, RECT* rect);  // logical; the kind of the clip
QRVN_DRAW_EXPORT int GetClipRgn(HDC dc, HRGN region); // 1 with a clip, 0 without, -1 on failure
QRVN_DRAW_EXPORT BOOL PtVisible(HDC dc, int x, int y);
QRVN_DRAW_EXPORT BOOL RectVisible(HDC dc, const RECT* rect);

// Regions.
QRVN_DRAW_EXPORT HRGN CreateRectRgn(int left, int top, int right, int bottom);
QRVN_DRAW_EXPORT HRGN CreateRectRgnIndirect(const RECT* rect);
QRVN_DRAW_EXPORT int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode);
QRVN_DRAW_EXPORT BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
QRVN_DRAW_EXPORT int OffsetRgn(HRGN region, int dx, int dy);
QRVN_DRAW_EXPORT int GetRgnBox(HRGN region, RECT* rect);
QRVN_DRAW_EXPORT BOOL PtInRegion(HRGN region, int x, int y);
QRVN_DRAW_EXPORT BOOL RectInRegion(HRGN region, const RECT* rect);
QRVN_DRAW_EXPORT BOOL EqualRgn(HRGN a, HRGN b);
QRVN_DRAW_EXPORT BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush);
QRVN_DRAW_EXPORT BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height);
QRVN_DRAW_EXPORT BOOL InvertRgn(HDC dc, HRGN region);
// The geometry behind a region (for the window calls); null for no region.
QRVN_DRAW_EXPORT const RegionBands* RegionBandsOf(HRGN region);
QRVN_DRAW_EXPORT HRGN CreateRgnFromBands(const RegionBands& bands);
QRVN_DRAW_EXPORT BOOL InvalidateRgn(HWND window, HRGN region, BOOL erase);
QRVN_DRAW_EXPORT BOOL RedrawWindow(HWND window, const RECT* rect, HRGN region, UINT flags);
QRVN_DRAW_EXPORT int GetUpdateRgn(HWND window, HRGN region, BOOL erase);

// Lines and shapes. Pens draw with their width (0 counts as 1); rectangles and ellipses exclude the
// right and bottom edges of their bounds.
QRVN_DRAW_EXPORT BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
QRVN_DRAW_EXPORT BOOL LineTo(HDC dc, int x, int y); // the end point is not drawn
QRVN_DRAW_EXPORT BOOL Polyline(HDC dc, const POINT* points, int count);
QRVN_DRAW_EXPORT BOOL Polygon(HDC dc, const POINT* points, int count);
QRVN_DRAW_EXPORT BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
QRVN_DRAW_EXPORT BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height);
QRVN_DRAW_EXPORT BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
QRVN_DRAW_EXPORT BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
QRVN_DRAW_EXPORT BOOL Pie(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
QRVN_DRAW_EXPORT int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
QRVN_DRAW_EXPORT int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
QRVN_DRAW_EXPORT BOOL InvertRect(HDC dc, const RECT* rect);
// The dotted focus outline, drawn with XOR so that a second call removes it.
QRVN_DRAW_EXPORT BOOL DrawFocusRect(HDC dc, const RECT* rect);
QRVN_DRAW_EXPORT COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
QRVN_DRAW_EXPORT COLORREF GetPixel(HDC dc, int x, int y); // CLR_INVALID outside the target or the clip
QRVN_DRAW_EXPORT BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
QRVN_DRAW_EXPORT BOOL GradientFill(HDC dc, TRIVERTEX* vertices, ULONG vertexCount, void* mesh, ULONG meshCount, ULONG mode);

// Bitmaps and transfers.
QRVN_DRAW_EXPORT HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPixel, const void* bits);
QRVN_DRAW_EXPORT HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
QRVN_DRAW_EXPORT HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
// Reads rows of a bitmap as 32-bit (or 24-bit, or 1-bit) device-independent pixels; with null bits
// fills in the header only. The bitmap must not be selected into a context.
QRVN_DRAW_EXPORT int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage);
QRVN_DRAW_EXPORT int SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage);
QRVN_DRAW_EXPORT int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int xSrc, int ySrc, UINT start, UINT lines,
                      const void* bits, const BITMAPINFO* info, UINT usage);
QRVN_DRAW_EXPORT BOOL GetBitmapDimensionEx(HBITMAP bitmap, SIZE* size);
QRVN_DRAW_EXPORT BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, DWORD rop);
QRVN_DRAW_EXPORT BOOL StretchBlt(HDC dc, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, int srcWidth,
                int srcHeight, DWORD rop);
// Source pixels carry premultiplied alpha with AC_SRC_ALPHA.
QRVN_DRAW_EXPORT BOOL AlphaBlend(HDC dc, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, int srcWidth,
                int srcHeight, BLENDFUNCTION blend);
QRVN_DRAW_EXPORT BOOL TransparentBlt(HDC dc, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, int srcWidth,
                    int srcHeight, UINT transparent);

// The cairo surface a bitmap's pixels live in (no reference added), for code that hands pixels to
// cairo directly; null for no bitmap.
QRVN_DRAW_EXPORT cairo_surface_t* GetBitmapSurface(HBITMAP bitmap);

inline int GetObject(HGDIOBJ o, int size, void* buffer) { return GetObjectW(o, size, buffer); }
inline HFONT CreateFontIndirect(const LOGFONTW* f) { return CreateFontIndirectW(f); }
