/*
 * Reads GDI bitmaps into memory as raw rows, changes or repacks them, and hands back the result.
 * The pixel code works on four-byte pixels in blue, green, red, alpha order. MakeDisabledBitmap
 * and TintBitmap write into the bitmap they are given, while GetBitmapBits32, RecolorBitmap32 and
 * BitmapToPackedDib leave its pixels alone and return new objects that the caller must free. The
 * closing function is separate and repaints the ring between two rectangles.
 */
#include "ui/common/BitmapHelpers.h"

#include "core/log/CLogMan.h"
#include "draw/Gdi.h"
#include "platform/base/Exceptions.h"
#include "platform/window/DataObject.h"
#include "platform/window/WindowPaint.h"

#include <cstring>
#include <vector>

namespace {
bool Is32Bit(HBITMAP bitmap, BITMAP& bm)
{
    return GetObjectW(bitmap, sizeof(bm), &bm) && bm.bmBitsPixel == 32;
}

// A positive height asks for bottom-up rows, a negative one for top-down; at 32 bits a row needs
// no padding.
BITMAPINFO Header32(int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    return info;
}

// Reads a 32-bit bitmap's rows, changes them and writes them back.
template <typename F>
bool EditPixels(HBITMAP bitmap, F&& edit)
{
    BITMAP bm{};
    if (!Is32Bit(bitmap, bm))
        return false;
    BITMAPINFO info = Header32(bm.bmWidth, bm.bmHeight);
    std::vector<BYTE> bits(size_t(bm.bmWidth) * bm.bmHeight * 4);
    HDC dc = CreateCompatibleDC(nullptr);
    GetDIBits(dc, bitmap, 0, UINT(bm.bmHeight), bits.data(), &info, DIB_RGB_COLORS);
    edit(bits);
    SetDIBits(dc, bitmap, 0, UINT(bm.bmHeight), bits.data(), &info, DIB_RGB_COLORS);
    DeleteDC(dc);
    return true;
}
} // namespace

// On success the caller owns both results: the header came from new and the bits from new[]. On
// FALSE neither pointer has been written and the buffers are already released.
BOOL GetBitmapBits32(HDC dc, HBITMAP bitmap, BITMAPINFO32** header, BYTE** bits, DWORD* size)
{
    BITMAP bm{};
    if (!header || !bits || !Is32Bit(bitmap, bm))
        return FALSE;
    auto* h = new BITMAPINFO32{};
    h->header = Header32(bm.bmWidth, bm.bmHeight).bmiHeader;
    h->header.biSizeImage = DWORD(bm.bmWidth * 4 * bm.bmHeight);
    h->masks[0] = 0x00FF0000;
    h->masks[1] = 0x0000FF00;
    h->masks[2] = 0x000000FF;
    auto* data = new BYTE[h->header.biSizeImage];
    if (GetDIBits(dc, bitmap, 0, UINT(bm.bmHeight), data, reinterpret_cast<BITMAPINFO*>(h), DIB_RGB_COLORS) !=
        bm.bmHeight) {
        delete[] data;
        delete h;
        return FALSE;
    }
    *header = h;
    *bits = data;
    if (size)
        *size = h->header.biSizeImage;
    return TRUE;
}

void MakeDisabledBitmap(HBITMAP bitmap, double factor)
{
    // At least 1.5, so the alpha clearly drops: 255 / 1.5 leaves 170, and a factor of 2 leaves
    // 127. This also rules out division by zero.
    if (factor < 1.5)
        factor = 1.5;
    bool done = EditPixels(bitmap, [factor](std::vector<BYTE>& bits) {
        for (size_t i = 0; i + 3 < bits.size(); i += 4) {
            BYTE grey = BYTE((bits[i] + bits[i + 1] + bits[i + 2]) / 3);
            bits[i] = bits[i + 1] = bits[i + 2] = grey;
            bits[i + 3] = BYTE(bits[i + 3] / factor);
        }
    });
    if (!done) {
        QLOG_LINE(CString(u"MakeDisabledBitmap: the bitmap is not a 32-bit bitmap"), 3);
        AfxThrowResourceException();
    }
}

COLORREF TintBitmap(HBITMAP bitmap, COLORREF color)
{
    COLORREF first = CLR_INVALID;
    BITMAP bm{};
    if (!GetObjectW(bitmap, sizeof(bm), &bm))
        return CLR_INVALID;
    // Works on the pixels as 32-bit rows whatever the bitmap's depth; 32-bit bitmaps keep their alpha.
    BITMAPINFO info = Header32(bm.bmWidth, -bm.bmHeight);
    std::vector<BYTE> bits(size_t(bm.bmWidth) * bm.bmHeight * 4);
    HDC dc = CreateCompatibleDC(nullptr);
    GetDIBits(dc, bitmap, 0, UINT(bm.bmHeight), bits.data(), &info, DIB_RGB_COLORS);
    for (size_t i = 0; i + 3 < bits.size(); i += 4) {
        int g = (bits[i] + bits[i + 1] + bits[i + 2]) / 3;
        // Each channel is 110 parts grey and 145 parts tint out of 256: grey 100 with tint 200
        // gives 40000 / 256 = 156. The parts add up to 255, so no channel can overflow a byte.
        bits[i] = BYTE((g * 110 + GetBValue(color) * 145) / 256);
        bits[i + 1] = BYTE((g * 110 + GetGValue(color) * 145) / 256);
        bits[i + 2] = BYTE((g * 110 + GetRValue(color) * 145) / 256);
    }
    // A 1-bit bitmap is left as it was; the tint is then only reported through the return value.
    if (bm.bmBitsPixel != 1)
        SetDIBits(dc, bitmap, 0, UINT(bm.bmHeight), bits.data(), &info, DIB_RGB_COLORS);
    // The rows were read top-down, so these bytes are the top-left pixel, stored blue first.
    if (!bits.empty())
        first = RGB(bits[2], bits[1], bits[0]);
    DeleteDC(dc);
    return first;
}

HBITMAP RecolorBitmap32(HBITMAP bitmap, COLORREF color, HDC dc)
{
    BITMAP bm{};
    if (!GetObjectW(bitmap, sizeof(bm), &bm))
        return nullptr;
    // A bitmap selected into the context cannot be read: a 1 x 1 bitmap takes its place meanwhile.
    HBITMAP standIn = nullptr;
    HGDIOBJ selected = nullptr;
    if (dc && GetCurrentObject(dc, OBJ_BITMAP) == bitmap) {
        standIn = CreateBitmap(1, 1, 1, 32, nullptr);
        selected = SelectObject(dc, standIn);
    }
    BITMAPINFO info = Header32(bm.bmWidth, bm.bmHeight);
    void* out = nullptr;
    HBITMAP copy = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &out, nullptr, 0);
    if (copy) {
        HDC memory = CreateCompatibleDC(nullptr);
        GetDIBits(memory, bitmap, 0, UINT(bm.bmHeight), out, &info, DIB_RGB_COLORS);
        DeleteDC(memory);
        auto* px = static_cast<BYTE*>(out);
        // Fully transparent pixels are skipped and the alpha byte is kept, so the shape and its
        // soft edges survive the new colour.
        for (size_t i = 0; i < size_t(bm.bmWidth) * bm.bmHeight; ++i, px += 4)
            if (px[3]) {
                px[0] = GetBValue(color);
                px[1] = GetGValue(color);
                px[2] = GetRValue(color);
            }
        // The pixels were written directly, so cairo must be told to drop what it has cached of
        // them.
        cairo_surface_mark_dirty(GetBitmapSurface(copy));
    }
    // Put back before the delete, since GDI will not delete a bitmap that is selected.
    if (standIn) {
        SelectObject(dc, selected);
        DeleteObject(standIn);
    }
    return copy;
}

HGLOBAL BitmapToPackedDib(HBITMAP bitmap, DWORD compression, HPALETTE)
{
    BITMAP bm{};
    if (!GetObjectW(bitmap, sizeof(bm), &bm))
        return nullptr;
    // 1 and 32 bits are kept; other depths become 24.
    WORD bitCount = bm.bmBitsPixel == 1 ? 1 : bm.bmBitsPixel == 32 ? 32 : 24;
    size_t colors = bitCount <= 8 ? (size_t(1) << bitCount) : 0;
    BITMAPINFOHEADER h{sizeof(BITMAPINFOHEADER), bm.bmWidth, bm.bmHeight, 1, bitCount, compression, 0, 0, 0, 0, 0};
    // Rows are padded to 4 bytes: 5 pixels at 24 bits are 120 bits, rounded up to 16 bytes.
    DWORD rowBytes = DWORD(((bm.bmWidth * bitCount + 31) / 32) * 4);
    DWORD image = rowBytes * DWORD(bm.bmHeight);
    if (compression != BI_RGB)
        image = image * 3 / 2; // room for a compressed form that grows
    h.biSizeImage = image;
    size_t headerBytes = sizeof(BITMAPINFOHEADER) + colors * sizeof(RGBQUAD);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, headerBytes + image);
    if (!memory)
        return nullptr;
    auto* base = static_cast<BYTE*>(GlobalLock(memory));
    std::memcpy(base, &h, sizeof(h));
    auto* info = reinterpret_cast<BITMAPINFO*>(base);
    info->bmiHeader.biCompression = BI_RGB; // the rows are read uncompressed
    HDC dc = CreateCompatibleDC(nullptr);
    int lines = GetDIBits(dc, bitmap, 0, UINT(bm.bmHeight), base + headerBytes, info, DIB_RGB_COLORS);
    DeleteDC(dc);
    info->bmiHeader.biCompression = compression;
    GlobalUnlock(memory);
    if (lines != bm.bmHeight) {
        GlobalFree(memory);
        return nullptr;
    }
    return memory;
}

void RedrawFrameDifference(HWND window, const RECT& outer, const RECT& inner)
{
    // Removing the inner rectangle leaves only the ring, so the middle is not invalidated.
    RegionBands frame(outer);
    frame.Subtract(inner);
    RedrawWindowArea(window, nullptr, &frame, RDW_FRAME | RDW_INVALIDATE | RDW_NOINTERNALPAINT);
}
