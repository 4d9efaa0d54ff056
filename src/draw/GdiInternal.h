// GdiInternal: the objects behind the drawing handles (not for code outside src/draw). A handle is a
// number of a process-wide table, never reused; the objects are shared, so a device context keeps
// what it has selected alive even when the program deletes the handle too early.
#pragma once

#include "draw/GdiTypes.h"
#include "platform/window/RegionBands.h"

#include <cairo.h>

#include <memory>
#include <optional>
#include <vector>

namespace gdi {

// Pixels of a bitmap: a cairo image surface (32 bits a pixel, blue, green, red, alpha in memory)
// over memory the bitmap owns or a DIB section's bits. Monochrome bitmaps hold black and white
// pixels and report one bit a pixel.
struct BitmapData {
    int width = 0;
    int height = 0;
    int bitsPixel = 32;
    bool dibSection = false;
    bool bottomUp = false;
    std::vector<uint32_t> pixels;
    cairo_surface_t* surface = nullptr;
    BYTE* bits = nullptr; // a DIB section's rows as the program sees them

    ~BitmapData();
};
// A bitmap of the size (monochrome with 1 bit a pixel); bottomUp keeps rows from the bottom in memory.
std::shared_ptr<BitmapData> MakeBitmap(int width, int height, int bitsPixel, bool alpha, bool bottomUp);

struct GdiObject {
    int type = 0;
    bool stock = false;
    LOGPEN pen{};
    LOGBRUSH brush{};
    std::shared_ptr<BitmapData> pattern; // BS_PATTERN
    LOGFONTW font{};
    std::shared_ptr<BitmapData> bitmap;
    RegionBands region;
    std::vector<PALETTEENTRY> palette;
    int stockIndex = -1; // DC_BRUSH and DC_PEN take the context's colours
};

// The 1 x 1 monochrome bitmap a new memory context holds (beside the program's stock objects).
constexpr int kStockBitmap = 21;
HGDIOBJ StockObject(int index);
HGDIOBJ AddObject(std::shared_ptr<GdiObject> object);
std::shared_ptr<GdiObject> FindObject(HGDIOBJ handle, int type = 0); // null for no such object
GdiObject* RegionOf(HRGN region);                                   // null for no region

struct DcState {
    std::shared_ptr<GdiObject> pen, brush, font, bitmap;
    HGDIOBJ hPen = nullptr, hBrush = nullptr, hFont = nullptr, hBitmap = nullptr;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    COLORREF dcBrushColor = RGB(255, 255, 255);
    COLORREF dcPenColor = RGB(0, 0, 0);
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int stretchMode = BLACKONWHITE;
    int polyFillMode = ALTERNATE;
    int mapMode = MM_TEXT;
    POINT windowOrg{0, 0}, viewportOrg{0, 0};
    SIZE windowExt{1, 1}, viewportExt{1, 1};
    std::optional<RegionBands> clip; // device coordinates; none: no clip of the program's own
    POINT position{0, 0};           // logical
    UINT textAlign = TA_LEFT | TA_TOP;
    POINT brushOrg{0, 0};
};

struct PrinterState; // PrinterDc.cpp

struct DeviceContext {
    HDC handle = nullptr;
    bool memory = false;
    HWND window = nullptr;
    cairo_surface_t* target = nullptr;
    cairo_t* cr = nullptr;
    POINT origin{0, 0};                // device (0, 0) in the target surface
    std::optional<RegionBands> system; // where a window context may draw (device coordinates)
    int dpiX = 96, dpiY = 96;
    // Printer and preview contexts: surface units per device unit (a PDF page counts points, a preview
    // screen pixels, while the context counts the printer's dots), their own size in device units, and
    // the printer's page and document state.
    double deviceScale = 1.0;
    int deviceWidth = -1, deviceHeight = -1;
    std::shared_ptr<PrinterState> printer;
    DcState state;
    std::vector<DcState> saved;
    unsigned clipVersion = 1;
    unsigned appliedClip = 0;
    std::optional<RegionBands> effectiveClip; // cache for clipVersion
    unsigned effectiveVersion = 0;

    ~DeviceContext();
    // Device coordinates of a logical point, and back.
    POINT ToDevice(POINT p) const;
    POINT ToLogical(POINT p) const;
    RECT ToDevice(const RECT& r) const; // normalised so left <= right, top <= bottom
    // Logical lengths in device pixels (absolute values).
    int ToDeviceX(int length) const;
    int ToDeviceY(int length) const;
    int ToLogicalY(int length) const;
    // Where drawing may go, in device coordinates; none: the whole target.
    const std::optional<RegionBands>& Clip();
    void ClipChanged() { ++clipVersion; }
    // The cairo context with the clip applied and no source set; null without a target.
    cairo_t* Cairo();
    bool IsMonochrome() const { return state.bitmap && state.bitmap->bitmap && state.bitmap->bitmap->bitsPixel == 1; }
    // The colour a pen or brush draws with on this target (black or white on a monochrome one).
    COLORREF TargetColor(COLORREF c) const;
    int Width() const;
    int Height() const;
    // Drawing goes through cairo paths only (a PDF page, or a preview that scales the printer's dots):
    // raster operations copy and fill instead of combining pixels.
    bool IsVector() const { return deviceScale != 1.0 || (target && cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE); }
    void SetTarget(cairo_surface_t* surface);
};

DeviceContext* FindDc(HDC dc); // null for no context
// The printer's answer to GetDeviceCaps for a printer or preview context (PrinterDc.cpp); -1 when the
// index is not a printer's.
int PrinterCaps(const DeviceContext& dc, int index);
HDC AddDc(std::unique_ptr<DeviceContext> dc);
void RemoveDc(HDC dc);

// Pixel helpers for the raster operations (software, over the target's memory).
struct PixelView {
    BYTE* data = nullptr;
    int stride = 0;
    int width = 0;
    int height = 0;
    uint32_t* Row(int y) const { return reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride); }
};
PixelView ViewOf(cairo_surface_t* surface); // flushes the surface first
void MarkDirty(cairo_surface_t* surface);
// Tells the display that an area of a top-level window's surface (in surface pixels) holds new pixels.
void ReportSurfaceChanged(HWND root, const RECT& area);
inline uint32_t PixelOf(COLORREF c)
{
    return 0xFF000000u | (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}
inline COLORREF ColorOf(uint32_t px) { return RGB(BYTE(px >> 16), BYTE(px >> 8), BYTE(px)); }
void SetSource(cairo_t* cr, COLORREF c);

// Runs a drawing callback on the context's cairo target with the colour, or, for a binary raster
// operation other than R2_COPYPEN, renders it as a mask and combines the colour with the pixels it
// covers. The callback builds and fills paths in device coordinates with antialiasing off.
template <typename F>
void PaintWithRop(DeviceContext& dc, COLORREF color, F&& draw);
void CombineMask(DeviceContext& dc, cairo_surface_t* mask, int rop2, COLORREF color);

// Rectangles of the clip (device coordinates), or the whole target without a clip.
std::vector<RECT> ClipRects(DeviceContext& dc);

template <typename F>
void PaintWithRop(DeviceContext& dc, COLORREF color, F&& draw)
{
    cairo_t* cr = dc.Cairo();
    if (!cr)
        return;
    color = dc.TargetColor(color);
    if (dc.state.rop2 == R2_COPYPEN || dc.IsVector()) {
        SetSource(cr, color);
        draw(cr);
        return;
    }
    if (dc.state.rop2 == R2_NOP)
        return;
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, dc.Width(), dc.Height());
    cairo_t* mcr = cairo_create(mask);
    cairo_set_antialias(mcr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgba(mcr, 0, 0, 0, 1);
    draw(mcr);
    cairo_destroy(mcr);
    CombineMask(dc, mask, dc.state.rop2, color);
    cairo_surface_destroy(mask);
}

} // namespace gdi
