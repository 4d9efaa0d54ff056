// BitmapHelpers: reading, greying, tinting and recolouring 32-bit bitmaps, packing bitmaps as
// device-independent bitmaps in global memory, and invalidating the frame between two rectangles.
#pragma once

#include "draw/GdiTypes.h"
#include "ui/common/LibraryExport.h"

// A 32-bit bitmap's header (the 40-byte header and three colour masks) and its rows (bottom-up) in
// new memory the caller frees with delete[]; FALSE (nothing allocated) for any other bit depth.
struct QRVN_UICOMMON_EXPORT BITMAPINFO32 {
    BITMAPINFOHEADER header;
    DWORD masks[3];
};
QRVN_UICOMMON_EXPORT BOOL GetBitmapBits32(HDC dc, HBITMAP bitmap, BITMAPINFO32** header, BYTE** bits, DWORD* size);

// Turns a 32-bit bitmap grey and more transparent in place: blue, green and red become their average,
// alpha is divided by the factor (at least 1.5). A bitmap of another depth logs an error and throws
// CResourceException.
QRVN_UICOMMON_EXPORT void MakeDisabledBitmap(HBITMAP bitmap, double factor);
// Tints every pixel: with g = (R + G + B) / 3, each channel becomes (g * 110 + colour channel * 145)
// / 256. Returns the colour of pixel (0, 0) afterwards (CLR_INVALID for no bitmap).
QRVN_UICOMMON_EXPORT COLORREF TintBitmap(HBITMAP bitmap, COLORREF color);
// A new 32-bit DIB section copy in which every pixel with alpha takes the colour and keeps its alpha.
// When the bitmap is selected into the context, a 1 x 1 bitmap stands in during the copy.
QRVN_UICOMMON_EXPORT HBITMAP RecolorBitmap32(HBITMAP bitmap, COLORREF color, HDC dc);

// A packed device-independent bitmap (header with the compression, colour table for 8 bits or
// fewer, rows) in movable global memory; null on failure.
QRVN_UICOMMON_EXPORT HGLOBAL BitmapToPackedDib(HBITMAP bitmap, DWORD compression, HPALETTE palette);

// Invalidates the frame between the outer and the inner rectangle (client coordinates).
QRVN_UICOMMON_EXPORT void RedrawFrameDifference(HWND window, const RECT& outer, const RECT& inner);
