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

#include <cairo.h>

// Objects.
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);
// A pen with end caps and joins (PS_GEOMETRIC | PS_ENDCAP_* | PS_JOIN_* with a line style) in the
// brush's colour; only solid brushes and no user dashes (styleCount 0). Cosmetic pens are 1 pixel.
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
HFONT CreateFontIndirectW(const LOGFONTW* font);
HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCWSTR faceName);
HGDIOBJ GetStockObject(int index);
// Deleting a stock object does nothing and succeeds.
BOOL DeleteObject(HGDIOBJ object);
// Bytes copied (LOGPEN, LOGBRUSH, LOGFONTW, BITMAP or DIBSECTION); with a null buffer the size.
int GetObjectW(HGDIOBJ object, int size, void* buffer);
DWORD GetObjectType(HGDIOBJ object);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object); // regions select a copy as the clip and give its kind
HGDIOBJ GetCurrentObject(HDC dc, UINT type);

// Device contexts.
HDC CreateCompatibleDC(HDC dc); // a memory context holding a 1 x 1 monochrome bitmap
BOOL DeleteDC(HDC dc);
// A context over a cairo image surface the caller keeps (a reference is taken); dpi for the
// font sizes and the metric mapping modes.
HDC CreateDcForSurface(cairo_surface_t* surface, int dpiX, int dpiY);
int GetDeviceCaps(HDC dc, int index);
int SaveDC(HDC dc);                // the new depth, 0 on failure
BOOL RestoreDC(HDC dc, int saved); // negative: relative to the current depth
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
int SetROP2(HDC dc, int rop2);
int GetROP2(HDC dc);
// COLORONCOLOR (and the other plain modes) stretch by taking the nearest pixel; HALFTONE blends the
// pixels a destination pixel covers, for colour pictures.
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
int SetPolyFillMode(HDC dc, int mode);
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
COLORREF SetDCBrushColor(HDC dc, COLORREF color);
COLORREF SetDCPenColor(HDC dc, COLORREF color);
BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* previous);

// Mapping.
int SetMapMode(HDC dc, int mode);
int GetMapMode(HDC dc);
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* previous);
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* previous);
BOOL GetWindowOrgEx(HDC dc, POINT* point);
BOOL GetViewportOrgEx(HDC dc, POINT* point);
BOOL SetWindowExtEx(HDC dc, int x, int y, SIZE* previous);   // isotropic and anisotropic modes only
BOOL SetViewportExtEx(HDC dc, int x, int y, SIZE* previous); // isotropic and anisotropic modes only
BOOL LPtoDP(HDC dc, POINT* points, int count);
BOOL DPtoLP(HDC dc, POINT* points, int count);

// Clipping (regions are kept in device coordinates, as the platform does).
int SelectClipRgn(HDC dc, HRGN region); // null: no clip
int ExtSelectClipRgn(HDC dc, HRGN region, int mode);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int OffsetClipRgn(HDC dc, int dx, int dy);
int GetClipBox(HDC dc, RECT* rect);  // logical; the kind of the clip
int GetClipRgn(HDC dc, HRGN region); // 1 with a clip, 0 without, -1 on failure
BOOL PtVisible(HDC dc, int x, int y);
BOOL RectVisible(HDC dc, const RECT* rect);

// Regions.
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
int OffsetRgn(HRGN region, int dx, int dy);
int GetRgnBox(HRGN region, RECT* rect);
BOOL PtInRegion(HRGN region, int x, int y);
BOOL RectInRegion(HRGN region, const RECT* rect);
BOOL EqualRgn(HRGN a, HRGN b);
BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush);
BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height);
BOOL InvertRgn(HDC dc, HRGN region);
// The geometry behind a region (for the window calls); null for no region.
const RegionBands* RegionBandsOf(HRGN region);
HRGN CreateRgnFromBands(const RegionBands& bands);
BOOL InvalidateRgn(HWND window, HRGN region, BOOL erase);
BOOL RedrawWindow(HWND window, const RECT* rect, HRGN region, UINT flags);
int GetUpdateRgn(HWND window, HRGN region, BOOL erase);

// Lines and shapes. Pens draw with their width (0 counts as 1); rectangles and ellipses exclude the
// right and bottom edges of their bounds.
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL LineTo(HDC dc, int x, int y); // the end point is not drawn
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL Polygon(HDC dc, const POINT* points, int count);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
BOOL Pie(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC dc, const RECT* rect);
// The dotted focus outline, drawn with XOR so that a second call removes it.
BOOL DrawFocusRect(HDC dc, const RECT* rect);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y); // CLR_INVALID outside the target or the clip
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
BOOL GradientFill(HDC dc, TRIVERTEX* vertices, ULONG vertexCount, void* mesh, ULONG meshCount, ULONG mode);

// Bitmaps and transfers.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPixel, const void* bits);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
// Reads rows of a bitmap as 32-bit (or 24-bit, or 1-bit) device-independent pixels; with null bits
// fills in the header only. The bitmap must not be selected into a context.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage);
int SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage);
int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int xSrc, int ySrc, UINT start, UINT lines,
                      const void* bits, const BITMAPINFO* info, UINT usage);
BOOL GetBitmapDimensionEx(HBITMAP bitmap, SIZE* size);
BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, DWORD rop);
BOOL StretchBlt(HDC dc, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, int srcWidth,
                int srcHeight, DWORD rop);
// Source pixels carry premultiplied alpha with AC_SRC_ALPHA.
BOOL AlphaBlend(HDC dc, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, int srcWidth,
                int srcHeight, BLENDFUNCTION blend);
BOOL TransparentBlt(HDC dc, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, int srcWidth,
                    int srcHeight, UINT transparent);

// The cairo surface a bitmap's pixels live in (no reference added), for code that hands pixels to
// cairo directly; null for no bitmap.
cairo_surface_t* GetBitmapSurface(HBITMAP bitmap);

inline int GetObject(HGDIOBJ o, int size, void* buffer) { return GetObjectW(o, size, buffer); }
inline HFONT CreateFontIndirect(const LOGFONTW* f) { return CreateFontIndirectW(f); }
