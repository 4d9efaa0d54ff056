// Bitmaps: device-dependent ones (32 bits, or monochrome), DIB sections whose bits the program
// writes directly, and the conversions to and from device-independent rows.
#include "draw/Gdi.h"

#include "draw/GdiInternal.h"

#include <cstring>

using namespace gdi;

namespace {
// Wraps the pixel data in a GDI object and returns its handle. Null data gives a null handle, so a
// failed MakeBitmap can be passed straight in.
HBITMAP AddBitmap(std::shared_ptr<BitmapData> data)
{
    if (!data)
        return nullptr;
    auto o = std::make_shared<GdiObject>();
    o->type = OBJ_BITMAP;
    o->bitmap = std::move(data);
    return static_cast<HBITMAP>(AddObject(o));
}

// Length of a device-independent row, rounded up to whole 32-bit units: 5 pixels of 24 bits need
// 15 bytes and take 16.
int RowBytes(int width, int bitCount)
{
    return ((width * bitCount + 31) / 32) * 4;
}

// Pixel (x, y) from the top of a bitmap.
uint32_t& At(BitmapData& b, int x, int y)
{
    // In a bottom-up bitmap the top line is stored last: with height 10, y 0 is row 9. The row
    // functions go through here and need not know the storage order.
    int row = b.bottomUp ? b.height - 1 - y : y;
    return b.pixels[size_t(row) * b.width + x];
}

// Without an alpha format the top byte of a pixel has no meaning; WriteRow then stores it as FF
// and ReadRow hands it out as 0.
bool HasAlpha(const BitmapData& b)
{
    return cairo_image_surface_get_format(b.surface) == CAIRO_FORMAT_ARGB32;
}

void ReadRow(BitmapData& b, int y, BYTE* out, int bitCount)
{
    // The 1-bit case only sets bits and never clears them, so the row has to start at zero.
    if (bitCount == 1)
        std::memset(out, 0, size_t(RowBytes(b.width, 1)));
    for (int x = 0; x < b.width; ++x) {
        uint32_t px = At(b, x, y);
        switch (bitCount) {
        case 32: {
            uint32_t v = HasAlpha(b) ? px : (px & 0x00FFFFFF);
            std::memcpy(out + x * 4, &v, 4);
            break;
        }
        case 24:
            out[x * 3] = BYTE(px);
            out[x * 3 + 1] = BYTE(px >> 8);
            out[x * 3 + 2] = BYTE(px >> 16);
            break;
        case 1:
            // Any colour other than black counts as set, leftmost pixel in the highest bit: x 10
            // goes to byte 1 as 0x20.
            if (px & 0x00FFFFFF)
                out[x / 8] |= BYTE(0x80 >> (x % 8));
            break;
        }
    }
}

// Converts one row to stored 32-bit pixels. The colour table is read for 1-bit input only and
// needs two entries then. Callers report the change to cairo themselves.
void WriteRow(BitmapData& b, int y, const BYTE* in, int bitCount, const RGBQUAD* colors)
{
    for (int x = 0; x < b.width; ++x) {
        uint32_t px = 0;
        switch (bitCount) {
        case 32: std::memcpy(&px, in + x * 4, 4); break;
        case 24: px = 0xFF000000u | (uint32_t(in[x * 3 + 2]) << 16) | (uint32_t(in[x * 3 + 1]) << 8) | in[x * 3]; break;
        case 1: {
            bool set = (in[x / 8] >> (7 - x % 8)) & 1;
            const RGBQUAD& c = colors[set ? 1 : 0];
            px = 0xFF000000u | (uint32_t(c.rgbRed) << 16) | (uint32_t(c.rgbGreen) << 8) | c.rgbBlue;
            break;
        }
        }
        // A monochrome bitmap also stores 32-bit pixels, so input is reduced here to opaque black
        // or white; any colour but black becomes white.
        if (b.bitsPixel == 1)
            px = (px & 0x00FFFFFF) ? 0xFFFFFFFFu : 0xFF000000u;
        else if (!HasAlpha(b))
            px |= 0xFF000000u;
        At(b, x, y) = px;
    }
}
} // namespace

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPixel, const void* bits)
{
    if (planes != 1 || (bitsPixel != 1 && bitsPixel != 32))
        return nullptr;
    auto b = MakeBitmap(width, height, int(bitsPixel), bitsPixel == 32, false);
    if (!b)
        return nullptr;
    if (bits) {
        // Device-dependent rows: 1-bit rows padded to 16 bits, 32-bit rows as they are.
        const BYTE* in = static_cast<const BYTE*>(bits);
        // RowBytes does not fit here: a 1-bit row of 10 pixels takes 2 bytes in this layout but 4
        // in a device-independent one.
        int stride = bitsPixel == 1 ? ((width + 15) / 16) * 2 : width * 4;
        static const RGBQUAD mono[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
        for (int y = 0; y < height; ++y)
            WriteRow(*b, y, in + size_t(y) * stride, int(bitsPixel), mono);
    }
    // Cairo has to be told about pixels written behind its back, or it may go on using what it has
    // cached.
    cairo_surface_mark_dirty(b->surface);
    return AddBitmap(b);
}

HBITMAP CreateCompatibleBitmap(HDC handle, int width, int height)
{
    DeviceContext* dc = FindDc(handle);
    if (!dc)
        return nullptr;
    int bits = dc->IsMonochrome() ? 1 : 32;
    auto b = MakeBitmap(width, height, bits, false, false);
    // Starts as opaque black: the top byte is FF, as WriteRow also leaves it for a bitmap without
    // alpha.
    if (b && bits == 32)
        std::fill(b->pixels.begin(), b->pixels.end(), 0xFF000000u);
    return AddBitmap(b);
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, HANDLE section, DWORD)
{
    // Cleared first, so that the caller holds no stale pointer when one of the checks below fails.
    if (bits)
        *bits = nullptr;
    if (!info || section)
        return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biBitCount != 32 || (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS) || h.biWidth <= 0 ||
        h.biHeight == 0)
        return nullptr;
    // The sign of the height is the row order, positive meaning bottom-up, and only its magnitude
    // is a size.
    auto b = MakeBitmap(h.biWidth, std::abs(h.biHeight), 32, true, h.biHeight > 0);
    if (!b)
        return nullptr;
    b->dibSection = true;
    if (bits)
        *bits = b->bits;
    return AddBitmap(b);
}

int GetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT)
{
    auto o = FindObject(bitmap, OBJ_BITMAP);
    if (!o || !info)
        return 0;
    BitmapData& b = *o->bitmap;
    BITMAPINFOHEADER& h = info->bmiHeader;
    // A null buffer or a zero bit count asks for the format. A bit count given by the caller is
    // kept and used for the image size, so asking for 24 bits of a 5 by 4 bitmap reports 64 bytes.
    if (h.biBitCount == 0 || !bits) {
        // The header only: the bitmap's own format.
        bool topDown = h.biHeight < 0;
        if (h.biBitCount == 0)
            h.biBitCount = WORD(b.bitsPixel);
        h.biSize = sizeof(BITMAPINFOHEADER);
        h.biWidth = b.width;
        h.biHeight = topDown ? -b.height : b.height;
        h.biPlanes = 1;
        h.biCompression = BI_RGB;
        h.biSizeImage = DWORD(RowBytes(b.width, h.biBitCount) * b.height);
        // The structure declares one colour, so for 1-bit data the caller's memory must have room
        // for a second one behind it.
        if (h.biBitCount == 1) {
            info->bmiColors[0] = RGBQUAD{0, 0, 0, 0};
            (&info->bmiColors[0])[1] = RGBQUAD{255, 255, 255, 0};
        }
        return b.height;
    }
    int bitCount = h.biBitCount;
    if ((bitCount != 32 && bitCount != 24 && bitCount != 1) || h.biCompression != BI_RGB)
        return 0;
    bool topDown = h.biHeight < 0;
    int rowBytes = RowBytes(b.width, bitCount);
    int copied = 0;
    // Drawing that cairo still holds back has to reach the pixels before they are read directly.
    cairo_surface_flush(b.surface);
    for (UINT i = 0; i < lines; ++i) {
        int line = int(start + i); // scan lines count from the bottom in a bottom-up layout
        if (line >= b.height)
            break;
        int y = topDown ? line : b.height - 1 - line;
        ReadRow(b, y, static_cast<BYTE*>(bits) + size_t(i) * rowBytes, bitCount);
        ++copied;
    }
    if (bitCount == 1) {
        info->bmiColors[0] = RGBQUAD{0, 0, 0, 0};
        (&info->bmiColors[0])[1] = RGBQUAD{255, 255, 255, 0};
    }
    return copied;
}

int SetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT)
{
    auto o = FindObject(bitmap, OBJ_BITMAP);
    if (!o || !info || !bits)
        return 0;
    BitmapData& b = *o->bitmap;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    int bitCount = h.biBitCount;
    // The width must equal the bitmap's, since rows are neither clipped nor scaled. Of the height
    // only the sign is used.
    if ((bitCount != 32 && bitCount != 24 && bitCount != 1) || h.biCompression != BI_RGB || h.biWidth != b.width)
        return 0;
    bool topDown = h.biHeight < 0;
    int rowBytes = RowBytes(b.width, bitCount);
    int copied = 0;
    cairo_surface_flush(b.surface);
    for (UINT i = 0; i < lines; ++i) {
        int line = int(start + i);
        // Lines past the bitmap are ignored, so the returned count can be smaller than the number
        // asked for.
        if (line >= b.height)
            break;
        int y = topDown ? line : b.height - 1 - line;
        WriteRow(b, y, static_cast<const BYTE*>(bits) + size_t(i) * rowBytes, bitCount, info->bmiColors);
        ++copied;
    }
    cairo_surface_mark_dirty(b.surface);
    return copied;
}

int SetDIBitsToDevice(HDC handle, int x, int y, DWORD width, DWORD height, int xSrc, int ySrc, UINT start,
                      UINT lines, const void* bits, const BITMAPINFO* info, UINT usage)
{
    if (!info || !bits)
        return 0;
    BITMAPINFO header = *info;
    LONG fullHeight = std::abs(info->bmiHeader.biHeight);
    HDC memory = CreateCompatibleDC(handle);
    BITMAPINFO dib = *info;
    // CreateDIBSection takes 32 bits only, so the temporary bitmap has that depth while SetDIBits
    // reads the rows by the caller's own header.
    dib.bmiHeader.biBitCount = 32;
    HBITMAP temp = CreateDIBSection(memory, &dib, DIB_RGB_COLORS, nullptr, nullptr, 0);
    int copied = SetDIBits(memory, temp, start, lines, bits, &header, usage);
    HGDIOBJ old = SelectObject(memory, temp);
    // In a bottom-up source ySrc counts from the bottom, whereas BitBlt counts from the top: with
    // full height 100, ySrc 10 and height 20, the copy starts at 70.
    BitBlt(handle, x, y, int(width), int(height), memory, xSrc, info->bmiHeader.biHeight > 0 ? int(fullHeight) - ySrc - int(height) : ySrc,
           SRCCOPY);
    // The bitmap must be out of the device context before it is deleted, as GDI does not delete a
    // selected one.
    SelectObject(memory, old);
    DeleteObject(temp);
    DeleteDC(memory);
    return copied;
}

// Reports 0 by 0 for every valid bitmap, which is not its pixel size: in the Windows API this is a
// separate size that stays zero until a program sets it.
BOOL GetBitmapDimensionEx(HBITMAP bitmap, SIZE* size)
{
    auto o = FindObject(bitmap, OBJ_BITMAP);
    if (!o || !size)
        return FALSE;
    *size = SIZE{0, 0};
    return TRUE;
}
