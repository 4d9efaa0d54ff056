// Raster operations on the pixels' bits: transfers between contexts with the ternary operations,
// pattern fills, binary operations of pens and brushes, and single pixels. They work on the target's
// memory directly, within the clip; monochrome sources and targets convert with the text and
// background colours as the platform does.
#include "draw/Gdi.h"

#include "draw/GdiInternal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace gdi;

namespace gdi {
// Gives direct access to an image surface's memory. The view borrows the pointer, so it must not
// outlive the surface, and whoever writes through it has to call MarkDirty afterwards. A null
// surface gives a default-constructed view.
PixelView ViewOf(cairo_surface_t* surface)
{
    PixelView v;
    if (!surface)
        return v;
    // Cairo may still hold drawing back; the flush puts it into memory before the pixels are read
    // or changed by hand.
    cairo_surface_flush(surface);
    v.data = cairo_image_surface_get_data(surface);
    v.stride = cairo_image_surface_get_stride(surface);
    v.width = cairo_image_surface_get_width(surface);
    v.height = cairo_image_surface_get_height(surface);
    return v;
}

// Tells cairo that the memory was changed behind its back; without it cairo may go on using what
// it had cached of the surface.
void MarkDirty(cairo_surface_t* surface)
{
    if (surface)
        cairo_surface_mark_dirty(surface);
}
} // namespace gdi

namespace {
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;

// The ternary operation's result for pattern, source and destination bits: bit k of the operation
// code says what (p, s, d) with value k gives.
inline uint32_t Rop3(BYTE code, uint32_t p, uint32_t s, uint32_t d)
{
    // The named cases are shortcuts for codes that the loop below would also work out. 0xB8, for
    // example, keeps the destination where the source is white and takes the pattern where it is
    // black; 0xE2 does the reverse.
    switch (code) {
    case 0xCC: return s;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x66: return s ^ d;
    case 0xF0: return p;
    case 0x5A: return p ^ d;
    case 0x55: return ~d;
    case 0x33: return ~s;
    case 0x00: return 0;
    case 0xFF: return ~0u;
    case 0xAA: return d;
    case 0x44: return s & ~d;
    case 0x11: return ~(s | d);
    case 0xC0: return p & s;
    case 0xBB: return ~s | d;
    case 0xB8: return (p & ~s) | (s & d);
    case 0xE2: return (d & ~s) | (p & s);
    default: break;
    }
    // Adds up one term for each set bit of the code. Code 0x22 has bits 1 and 5 set, which give
    // (~p & ~s & d) | (p & ~s & d), in short ~s & d. The 32 bits of a pixel are handled at once,
    // alpha included.
    uint32_t r = 0;
    for (int k = 0; k < 8; ++k)
        if (code & (1 << k))
            r |= ((k & 4) ? p : ~p) & ((k & 2) ? s : ~s) & ((k & 1) ? d : ~d);
    return r;
}

// The binary operation of a pen or brush pixel p with the destination d. It works on the alpha
// bits too, so the caller has to restore them; an unknown code leaves the destination as it is.
inline uint32_t Rop2(int rop2, uint32_t p, uint32_t d)
{
    switch (rop2) {
    case R2_BLACK: return 0;
    case R2_NOTMERGEPEN: return ~(p | d);
    case R2_MASKNOTPEN: return ~p & d;
    case R2_NOTCOPYPEN: return ~p;
    case R2_MASKPENNOT: return p & ~d;
    case R2_NOT: return ~d;
    case R2_XORPEN: return p ^ d;
    case R2_NOTMASKPEN: return ~(p & d);
    case R2_MASKPEN: return p & d;
    case R2_NOTXORPEN: return ~(p ^ d);
    case R2_NOP: return d;
    case R2_MERGENOTPEN: return ~p | d;
    case R2_COPYPEN: return p;
    case R2_MERGEPENNOT: return p | ~d;
    case R2_MERGEPEN: return p | d;
    case R2_WHITE: return ~0u;
    default: return d;
    }
}

// Keeps the alpha byte of what the pixel operations write meaningful on targets with alpha.
inline uint32_t Opaque(uint32_t px)
{
    return px | 0xFF000000u;
}

uint32_t PatternPixel(DeviceContext& dc)
{
    // A missing or null brush yields 0. The stock DC_BRUSH has no colour of its own here: it takes
    // the one currently set in the context's state.
    const GdiObject* b = dc.state.brush.get();
    if (!b || b->brush.lbStyle == BS_NULL)
        return 0;
    COLORREF c = b->stockIndex == DC_BRUSH ? dc.state.dcBrushColor : b->brush.lbColor;
    return PixelOf(dc.TargetColor(c));
}

// False when the rectangles do not overlap; the callers then skip that clip rectangle, which also
// keeps empty targets away from the divisions by their size.
bool Intersect(RECT& out, const RECT& a, const RECT& b)
{
    return IntersectRect(&out, &a, &b) != FALSE;
}

// One transfer with its coordinates already mapped. Surface coordinates are device coordinates
// plus the context's origin, so they index the pixel memory directly. src may be null when the
// operation does not use a source.
struct Transfer {
    DeviceContext* dst;
    DeviceContext* src;
    RECT dstRect; // surface coordinates of the destination
    LONG srcX, srcY, srcW, srcH; // surface coordinates of the source
    DWORD rop;
};

// Reads the source pixel as the destination sees it.
struct SourceReader {
    PixelView view;
    bool monoToColor = false;
    bool colorToMono = false;
    uint32_t fg = 0, bg = 0;  // mono to colour: black pixels take fg, white bg
    uint32_t srcBk = 0;       // colour to mono: this colour becomes white

    uint32_t Read(LONG x, LONG y) const
    {
        // Pixels outside the source read as 0, before any colour conversion, so callers may ask
        // for coordinates beyond its edges.
        if (x < 0 || y < 0 || x >= view.width || y >= view.height)
            return 0;
        uint32_t px = view.Row(y)[x];
        // The alpha byte is masked out, so a monochrome pixel counts as black only when its three
        // colour bytes are zero.
        if (monoToColor)
            return (px & 0x00FFFFFF) ? bg : fg;
        // The comparison uses the source context's background colour, while fg and bg come from
        // the destination context.
        if (colorToMono)
            return (px & 0x00FFFFFF) == (srcBk & 0x00FFFFFF) ? kWhite : kBlack;
        return px;
    }
};

// HALFTONE stretching: the average of the source pixels a destination pixel covers when shrinking,
// and the blend of the four nearest ones when enlarging, channel by channel (alpha too).
struct SmoothSampler {
    // Held by reference: the reader must outlive the sampler.
    const SourceReader& reader;
    LONG srcX, srcY, srcW, srcH, dw, dh;

    uint32_t Sample(LONG dx, LONG dy) const
    {
        // Averaging needs both axes to shrink or stay equal; as soon as one axis grows, both are
        // blended.
        if (srcW >= dw && srcH >= dh)
            return Average(dx, dy);
        return Blend(dx, dy);
    }

    uint32_t Average(LONG dx, LONG dy) const
    {
        // The start is rounded down and the end up, so neighbouring pixels may share a source
        // column. With 10 columns shrunk to 4, pixel 0 covers columns 0 to 2 and pixel 1 covers 2
        // to 4. At least one column is taken, so n is never 0 below.
        LONG x0 = dx * srcW / dw, x1 = std::max(x0 + 1, ((dx + 1) * srcW + dw - 1) / dw);
        LONG y0 = dy * srcH / dh, y1 = std::max(y0 + 1, ((dy + 1) * srcH + dh - 1) / dh);
        uint64_t sum[4] = {0, 0, 0, 0};
        uint64_t n = 0;
        for (LONG y = y0; y < y1; ++y)
            for (LONG x = x0; x < x1; ++x) {
                uint32_t px = reader.Read(srcX + x, srcY + y);
                for (int c = 0; c < 4; ++c)
                    sum[c] += (px >> (8 * c)) & 0xFF;
                ++n;
            }
        uint32_t out = 0;
        // Adding n / 2 before dividing rounds to the nearest value instead of always down.
        for (int c = 0; c < 4; ++c)
            out |= uint32_t((sum[c] + n / 2) / n) << (8 * c);
        return out;
    }

    uint32_t Blend(LONG dx, LONG dy) const
    {
        // The destination pixel's centre in source pixels, between the centres around it.
        double fx = (dx + 0.5) * srcW / dw - 0.5, fy = (dy + 0.5) * srcH / dh - 0.5;
        // Centres beyond the outermost source pixels are pulled back onto them. Enlarging 2
        // columns to 4 gives -0.25, 0.25, 0.75 and 1.25, which become 0, 0.25, 0.75 and 1. The
        // clamp needs srcW and srcH of at least 1, which RunTransfer checks before it chooses
        // smoothing.
        fx = std::clamp(fx, 0.0, double(srcW - 1));
        fy = std::clamp(fy, 0.0, double(srcH - 1));
        LONG x0 = LONG(fx), y0 = LONG(fy);
        // At the last column or row the neighbour is the pixel itself, so nothing beyond the
        // source rectangle bleeds in.
        LONG x1 = std::min(x0 + 1, srcW - 1), y1 = std::min(y0 + 1, srcH - 1);
        double ax = fx - x0, ay = fy - y0;
        uint32_t p00 = reader.Read(srcX + x0, srcY + y0), p10 = reader.Read(srcX + x1, srcY + y0);
        uint32_t p01 = reader.Read(srcX + x0, srcY + y1), p11 = reader.Read(srcX + x1, srcY + y1);
        uint32_t out = 0;
        for (int c = 0; c < 4; ++c) {
            auto ch = [c](uint32_t px) { return double((px >> (8 * c)) & 0xFF); };
            // Mixes horizontally within the upper and the lower row first; the next line mixes the
            // two results vertically.
            double top = ch(p00) * (1 - ax) + ch(p10) * ax, bottom = ch(p01) * (1 - ax) + ch(p11) * ax;
            out |= uint32_t(std::lround(top * (1 - ay) + bottom * ay)) << (8 * c);
        }
        return out;
    }
};

// A transfer onto a vector context (a printed page, a preview): the source's pixels are painted
// scaled into the rectangle, or the brush fills it; the page has no pixels to combine with.
BOOL RunVectorTransfer(const Transfer& t, bool usesSource)
{
    DeviceContext& dst = *t.dst;
    cairo_t* cr = dst.Cairo();
    if (!cr)
        return FALSE;
    const LONG dw = t.dstRect.right - t.dstRect.left, dh = t.dstRect.bottom - t.dstRect.top;
    // An empty rectangle is a success with nothing drawn, and leaving here keeps the scale factors
    // below from being zero.
    if (dw <= 0 || dh <= 0)
        return TRUE;
    cairo_save(cr);
    // The rectangle already includes the context's origin, whereas drawing through the cairo
    // context is in device coordinates, as in AlphaBlend; the translation takes the origin out
    // again.
    cairo_translate(cr, -dst.origin.x, -dst.origin.y);
    cairo_rectangle(cr, t.dstRect.left, t.dstRect.top, dw, dh);
    cairo_clip(cr);
    if (usesSource) {
        if (!t.src || !t.src->target || t.srcW <= 0 || t.srcH <= 0) {
            // Balances the cairo_save above; otherwise the clip and translation would stay in
            // force for later drawing.
            cairo_restore(cr);
            return FALSE;
        }
        cairo_translate(cr, t.dstRect.left, t.dstRect.top);
        // From here one user unit is one source pixel: 100 source columns over 600 dots give a
        // scale of 6. The source offsets on the next line are therefore in source pixels.
        cairo_scale(cr, double(dw) / t.srcW, double(dh) / t.srcH);
        cairo_set_source_surface(cr, t.src->target, -t.srcX, -t.srcY);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    } else {
        SetSource(cr, ColorOf(PatternPixel(dst)));
    }
    // Paints the whole clip, which is why the clip was set to the rectangle first.
    cairo_paint(cr);
    cairo_restore(cr);
    return TRUE;
}

BOOL RunTransfer(const Transfer& t)
{
    DeviceContext& dst = *t.dst;
    if (!dst.target)
        return FALSE;
    // The operation code sits in bits 16 to 23 of the raster operation; SRCCOPY, 0x00CC0020, gives
    // 0xCC.
    BYTE code = BYTE(t.rop >> 16);
    // An operand matters if flipping its bit in the index changes the result. For the source the
    // code's bits 2, 3, 6 and 7 are compared with bits 0, 1, 4 and 5: 0xCC gives 0x33 against
    // 0x00, so it uses the source; 0xF0 gives 0x30 twice, so it does not.
    bool usesSource = ((code >> 2) & 0x33) != (code & 0x33);
    // The same test for the destination compares odd with even bits: 0x5A gives 0x05 against 0x50
    // and needs the old pixel, 0xF0 gives 0x50 twice and does not.
    bool usesDest = ((code >> 1) & 0x55) != (code & 0x55);
    if (dst.IsVector())
        return RunVectorTransfer(t, usesSource);
    SourceReader reader;
    if (usesSource) {
        if (!t.src || !t.src->target)
            return FALSE;
        reader.view = ViewOf(t.src->target);
        bool srcMono = t.src->IsMonochrome(), dstMono = dst.IsMonochrome();
        // At most one of the two conversions is on; between contexts of the same kind the pixels
        // pass unchanged.
        reader.monoToColor = srcMono && !dstMono;
        reader.colorToMono = !srcMono && dstMono;
        reader.fg = PixelOf(dst.state.textColor);
        reader.bg = PixelOf(dst.state.bkColor);
        reader.srcBk = PixelOf(t.src->state.bkColor);
    }
    // Reading and writing the same surface: work on a copy of the source.
    std::vector<uint32_t> copy;
    // Without the copy, moving a picture to the right or down within one surface would read pixels
    // that this loop has already overwritten.
    if (usesSource && t.src->target == dst.target) {
        copy.resize(size_t(reader.view.width) * reader.view.height);
        for (int y = 0; y < reader.view.height; ++y)
            std::memcpy(&copy[size_t(y) * reader.view.width], reader.view.Row(y), size_t(reader.view.width) * 4);
        // The reader now points into the vector, whose rows are packed without padding, so the
        // stride changes with it.
        reader.view.data = reinterpret_cast<BYTE*>(copy.data());
        reader.view.stride = reader.view.width * 4;
    }
    PixelView out = ViewOf(dst.target);
    const uint32_t p = PatternPixel(dst);
    const LONG dw = t.dstRect.right - t.dstRect.left, dh = t.dstRect.bottom - t.dstRect.top;
    const bool straight = t.srcW == dw && t.srcH == dh;
    // Only a plain copy into a surface with alpha carries the source's alpha over. Other
    // operations would leave a meaningless alpha byte (~d turns 255 into 0), so their result is
    // made opaque.
    const bool keepAlpha = cairo_image_surface_get_format(dst.target) == CAIRO_FORMAT_ARGB32 && code == 0xCC;
    // Only colour pictures blend; monochrome masks keep their two colours in any mode.
    const bool smooth = !straight && usesSource && dst.state.stretchMode == HALFTONE && !reader.monoToColor &&
                        !reader.colorToMono && !dst.IsMonochrome() && t.srcW > 0 && t.srcH > 0 && dw > 0 && dh > 0;
    const SmoothSampler sampler{reader, t.srcX, t.srcY, t.srcW, t.srcH, dw, dh};
    // ClipRects crops to the surface, so the writes below need no bounds check of their own.
    for (const RECT& clip : ClipRects(dst)) {
        RECT r;
        if (!Intersect(r, clip, t.dstRect))
            continue;
        for (LONG y = r.top; y < r.bottom; ++y) {
            uint32_t* row = out.Row(y);
            // Stretching without smoothing takes the nearest pixel rounded down: 10 source rows
            // onto 4 target rows read rows 0, 2, 5 and 7. dh is positive here because the
            // intersection was not empty.
            LONG sy = straight ? t.srcY + (y - t.dstRect.top) : t.srcY + (y - t.dstRect.top) * t.srcH / dh;
            // An unconverted copy at equal size can move whole rows at once; a row outside the
            // source goes through the pixel loop instead.
            if (straight && code == 0xCC && !reader.monoToColor && !reader.colorToMono && sy >= 0 &&
                sy < reader.view.height) {
                LONG sx0 = t.srcX + (r.left - t.dstRect.left);
                // Limits the copy to columns the source has. With sx0 = -3 the first three target
                // columns have no source, so from is 3.
                LONG from = std::max<LONG>(0, -sx0), to = std::min<LONG>(r.right - r.left, reader.view.width - sx0);
                if (from < to)
                    std::memcpy(row + r.left + from, reader.view.Row(sy) + sx0 + from, size_t(to - from) * 4);
                continue;
            }
            for (LONG x = r.left; x < r.right; ++x) {
                LONG sx = straight ? t.srcX + (x - t.dstRect.left) : t.srcX + (x - t.dstRect.left) * t.srcW / dw;
                // The offsets count from the full destination rectangle, not from the clipped
                // part, so a partial repaint gives the same pixels as a full one.
                uint32_t s = smooth ? sampler.Sample(x - t.dstRect.left, y - t.dstRect.top)
                             : usesSource ? reader.Read(sx, sy) : 0;
                uint32_t d = usesDest ? row[x] : 0;
                uint32_t v = Rop3(code, p, s, d);
                row[x] = keepAlpha ? v : Opaque(v);
            }
        }
    }
    MarkDirty(dst.target);
    return TRUE;
}

// Maps a logical rectangle to surface coordinates: first the context's mapping to device units,
// then its origin.
RECT DeviceRect(DeviceContext& dc, int x, int y, int w, int h)
{
    RECT r = dc.ToDevice(RECT{x, y, x + w, y + h});
    OffsetRect(&r, dc.origin.x, dc.origin.y);
    return r;
}
} // namespace

namespace gdi {
// Applies a binary operation where a shape was drawn into an 8-bit mask. The mask shares the
// target's surface coordinates and must be at least as large as the clipped area. Bitwise
// operations cannot be mixed by coverage, so a pixel counts as inside from 128, about half
// covered.
void CombineMask(DeviceContext& dc, cairo_surface_t* mask, int rop2, COLORREF color)
{
    cairo_surface_flush(mask);
    const BYTE* m = cairo_image_surface_get_data(mask);
    int mstride = cairo_image_surface_get_stride(mask);
    PixelView out = ViewOf(dc.target);
    uint32_t p = PixelOf(color);
    for (const RECT& r : ClipRects(dc))
        for (LONG y = r.top; y < r.bottom; ++y) {
            uint32_t* row = out.Row(y);
            const BYTE* mrow = m + size_t(y) * mstride;
            for (LONG x = r.left; x < r.right; ++x)
                if (mrow[x] >= 128)
                    row[x] = Opaque(Rop2(rop2, p, row[x]));
        }
    MarkDirty(dc.target);
}
} // namespace gdi

// The source may be null for operations that use only the brush or the destination; RunTransfer
// refuses the others.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, DWORD rop)
{
    DeviceContext* dst = FindDc(dest);
    if (!dst)
        return FALSE;
    DeviceContext* src = source ? FindDc(source) : nullptr;
    RECT d = DeviceRect(*dst, x, y, width, height);
    // The source size is taken from the destination in device units, so BitBlt never stretches.
    // Only the source's corner passes through the source context's own mapping.
    Transfer t{dst, src, d, 0, 0, d.right - d.left, d.bottom - d.top, rop};
    if (src) {
        POINT s = src->ToDevice(POINT{xSrc, ySrc});
        t.srcX = s.x + src->origin.x;
        t.srcY = s.y + src->origin.y;
    }
    return RunTransfer(t);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, int srcWidth,
                int srcHeight, DWORD rop)
{
    DeviceContext* dst = FindDc(dest);
    DeviceContext* src = FindDc(source);
    if (!dst || !src || srcWidth == 0 || srcHeight == 0)
        return FALSE;
    RECT d = DeviceRect(*dst, x, y, width, height);
    // Unlike in BitBlt, the source's size also goes through the source context's mapping; if both
    // sizes come out equal, RunTransfer copies without scaling.
    RECT s = DeviceRect(*src, xSrc, ySrc, srcWidth, srcHeight);
    Transfer t{dst, src, d, s.left, s.top, s.right - s.left, s.bottom - s.top, rop};
    if (d.right <= d.left || d.bottom <= d.top)
        return TRUE;
    return RunTransfer(t);
}

// A transfer without a source: operations that need one fail in RunTransfer. The source size
// equals the target's, so no stretching is worked out.
BOOL PatBlt(HDC dest, int x, int y, int width, int height, DWORD rop)
{
    DeviceContext* dst = FindDc(dest);
    if (!dst)
        return FALSE;
    RECT d = DeviceRect(*dst, x, y, width, height);
    return RunTransfer(Transfer{dst, nullptr, d, 0, 0, d.right - d.left, d.bottom - d.top, rop});
}

BOOL TransparentBlt(HDC dest, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, int srcWidth,
                    int srcHeight, UINT transparent)
{
    DeviceContext* dst = FindDc(dest);
    DeviceContext* src = FindDc(source);
    if (!dst || !src || !dst->target || !src->target || srcWidth <= 0 || srcHeight <= 0)
        return FALSE;
    RECT d = DeviceRect(*dst, x, y, width, height);
    RECT s = DeviceRect(*src, xSrc, ySrc, srcWidth, srcHeight);
    PixelView in = ViewOf(src->target);
    PixelView out = ViewOf(dst->target);
    // The key is compared by colour alone, without the alpha byte.
    uint32_t key = PixelOf(transparent) & 0x00FFFFFF;
    LONG dw = d.right - d.left, dh = d.bottom - d.top;
    for (const RECT& clip : ClipRects(*dst)) {
        RECT r;
        if (!Intersect(r, clip, d))
            continue;
        for (LONG yy = r.top; yy < r.bottom; ++yy) {
            // Takes the nearest source row rather than a blend: blended edge pixels would no
            // longer equal the key and would show as a fringe.
            LONG sy = s.top + (yy - d.top) * (s.bottom - s.top) / dh;
            if (sy < 0 || sy >= in.height)
                continue;
            for (LONG xx = r.left; xx < r.right; ++xx) {
                LONG sx = s.left + (xx - d.left) * (s.right - s.left) / dw;
                if (sx < 0 || sx >= in.width)
                    continue;
                uint32_t px = in.Row(sy)[sx];
                if ((px & 0x00FFFFFF) != key)
                    out.Row(yy)[xx] = Opaque(px);
            }
        }
    }
    MarkDirty(dst->target);
    return TRUE;
}

BOOL AlphaBlend(HDC dest, int x, int y, int width, int height, HDC source, int xSrc, int ySrc, int srcWidth,
                int srcHeight, BLENDFUNCTION blend)
{
    DeviceContext* dst = FindDc(dest);
    DeviceContext* src = FindDc(source);
    if (!dst || !src || !src->target || srcWidth <= 0 || srcHeight <= 0 || width <= 0 || height <= 0)
        return FALSE;
    cairo_t* cr = dst->Cairo();
    if (!cr)
        return FALSE;
    // The destination stays in device coordinates, since it is drawn through the cairo context;
    // the source is read as a bare surface and needs its origin added.
    RECT d = dst->ToDevice(RECT{x, y, x + width, y + height});
    RECT s = src->ToDevice(RECT{xSrc, ySrc, xSrc + srcWidth, ySrc + srcHeight});
    OffsetRect(&s, src->origin.x, src->origin.y);
    cairo_surface_t* pixels = src->target;
    cairo_surface_t* opaque = nullptr;
    if (!(blend.AlphaFormat & AC_SRC_ALPHA) && cairo_image_surface_get_format(pixels) == CAIRO_FORMAT_ARGB32) {
        // Without per-pixel alpha the source counts as opaque: the same memory read without alpha.
        cairo_surface_flush(pixels);
        // The second surface shares the source's memory, so nothing is copied, and it must be gone
        // before that memory is.
        opaque = cairo_image_surface_create_for_data(cairo_image_surface_get_data(pixels), CAIRO_FORMAT_RGB24,
                                                     cairo_image_surface_get_width(pixels),
                                                     cairo_image_surface_get_height(pixels),
                                                     cairo_image_surface_get_stride(pixels));
        pixels = opaque;
    }
    cairo_save(cr);
    cairo_rectangle(cr, d.left, d.top, d.right - d.left, d.bottom - d.top);
    cairo_clip(cr);
    cairo_translate(cr, d.left, d.top);
    // After this a user unit is a source pixel, as in RunVectorTransfer.
    cairo_scale(cr, double(d.right - d.left) / (s.right - s.left), double(d.bottom - d.top) / (s.bottom - s.top));
    cairo_set_source_surface(cr, pixels, -s.left, -s.top);
    bool sameSize = (d.right - d.left) == (s.right - s.left) && (d.bottom - d.top) == (s.bottom - s.top);
    // At equal size the nearest filter keeps the pixels exact; scaling uses the smoother one.
    cairo_pattern_set_filter(cairo_get_source(cr), sameSize ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    // The constant alpha multiplies any per-pixel alpha; 255 leaves it unchanged and 128 gives
    // about 0.5.
    cairo_paint_with_alpha(cr, blend.SourceConstantAlpha / 255.0);
    cairo_restore(cr);
    if (opaque)
        cairo_surface_destroy(opaque);
    return TRUE;
}

namespace {

// The device context and its target's pixel at the logical point; null where the point lies outside
// the clip or the target.
uint32_t* TargetPixel(HDC handle, int x, int y, DeviceContext*& dc)
{
    // dc is set even when the result is null, so a caller must look at the returned pointer before
    // using dc.
    dc = FindDc(handle);
    if (!dc || !dc->target)
        return nullptr;
    POINT p = dc->ToDevice(POINT{x, y});
    // The clip is in device coordinates, so it has to be tested before the origin is added; the
    // bounds check below is in surface coordinates.
    const auto& clip = dc->Clip();
    if (clip && !clip->Contains(p.x, p.y))
        return nullptr;
    p.x += dc->origin.x;
    p.y += dc->origin.y;
    PixelView v = ViewOf(dc->target);
    if (p.x < 0 || p.y < 0 || p.x >= v.width || p.y >= v.height)
        return nullptr;
    return &v.Row(p.y)[p.x];
}

} // namespace

// Returns the colour as the target takes it, which may differ from the one asked for, or
// CLR_INVALID when nothing was written.
COLORREF SetPixel(HDC handle, int x, int y, COLORREF color)
{
    DeviceContext* dc = nullptr;
    uint32_t* pixel = TargetPixel(handle, x, y, dc);
    if (!pixel)
        return CLR_INVALID;
    const COLORREF c = dc->TargetColor(color);
    *pixel = PixelOf(c);
    MarkDirty(dc->target);
    return c;
}

COLORREF GetPixel(HDC handle, int x, int y)
{
    DeviceContext* dc = nullptr;
    const uint32_t* pixel = TargetPixel(handle, x, y, dc);
    return pixel ? ColorOf(*pixel) : CLR_INVALID;
}
