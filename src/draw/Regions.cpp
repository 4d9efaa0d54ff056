// Regions as drawing objects, and the clip of a device context (both in device coordinates).
#include "draw/Gdi.h"

#include "draw/GdiInternal.h"
#include "platform/window/WindowPaint.h"

using namespace gdi;

namespace {
// The bands inside the region object itself, not a copy: writing through the pointer changes the
// region for each holder of the handle. Null when the handle is no region.
RegionBands* BandsOf(HRGN region)
{
    GdiObject* o = RegionOf(region);
    return o ? &o->region : nullptr;
}

// The whole drawing area of a context, where "no clip" means everything.
RegionBands Everything(DeviceContext& dc)
{
    // The surface's area in device coordinates. With the origin at (10, 20), a surface of 100 x 50
    // is the rectangle from (-10, -20) to (90, 30).
    return RegionBands(RECT{-dc.origin.x, -dc.origin.y, dc.Width() - dc.origin.x, dc.Height() - dc.origin.y});
}

// A context without a clip reports SIMPLEREGION, since its area is one rectangle.
int ClipKind(DeviceContext& dc)
{
    const auto& clip = dc.Clip();
    return clip ? clip->Kind() : SIMPLEREGION;
}

// The common path of the clip calls. The region is in device coordinates and is copied into the
// context's state, so the caller may change or delete its own afterwards. A null region is
// accepted only with RGN_COPY, where it removes the clip.
int ChangeClip(HDC handle, const RegionBands* region, int mode)
{
    DeviceContext* dc = FindDc(handle);
    if (!dc)
        return RGN_ERROR;
    auto& clip = dc->state.clip;
    if (mode == RGN_COPY) {
        if (region)
            clip = *region;
        else
            clip.reset();
    } else {
        if (!region)
            return RGN_ERROR;
        // Without a clip everything is already visible, and adding a region to that changes
        // nothing, so the clip stays unset.
        if (!(mode == RGN_OR && !clip)) {
            // The other modes need something to combine with: excluding a rectangle from an
            // unclipped context starts from its whole area.
            RegionBands current = clip ? *clip : Everything(*dc);
            clip = RegionBands::Combined(current, *region, mode);
        }
    }
    // Has to follow the change of state.clip, and comes before the kind of the new clip is read.
    dc->ClipChanged();
    return ClipKind(*dc);
}
} // namespace

const RegionBands* RegionBandsOf(HRGN region)
{
    return BandsOf(region);
}

// Stores a copy of the bands in a new object; the caller owns the returned handle.
HRGN CreateRgnFromBands(const RegionBands& bands)
{
    auto o = std::make_shared<GdiObject>();
    o->type = OBJ_REGION;
    o->region = bands;
    return static_cast<HRGN>(AddObject(o));
}

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    // The platform orders the corners itself.
    RECT r{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    return CreateRgnFromBands(RegionBands(r));
}

HRGN CreateRectRgnIndirect(const RECT* rect)
{
    return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode)
{
    RegionBands* out = BandsOf(destination);
    RegionBands* a = BandsOf(source1);
    // RGN_COPY does not use the second source, so it is replaced by the first and a null handle
    // there is no error.
    RegionBands* b = mode == RGN_COPY ? a : BandsOf(source2);
    // Nothing is written unless the handles and the mode are valid. The destination may be one of
    // the sources, because the result is complete before it is stored.
    if (!out || !a || !b || mode < RGN_AND || mode > RGN_COPY)
        return RGN_ERROR;
    *out = mode == RGN_COPY ? *a : RegionBands::Combined(*a, *b, mode);
    return out->Kind();
}

// Reuses the existing region object, so its handle stays valid; the corners may come in either
// order, as in CreateRectRgn.
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom)
{
    RegionBands* r = BandsOf(region);
    if (!r)
        return FALSE;
    r->SetRect(RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)});
    return TRUE;
}

int OffsetRgn(HRGN region, int dx, int dy)
{
    RegionBands* r = BandsOf(region);
    if (!r)
        return RGN_ERROR;
    r->Offset(dx, dy);
    return r->Kind();
}

int GetRgnBox(HRGN region, RECT* rect)
{
    RegionBands* r = BandsOf(region);
    if (!r || !rect)
        return RGN_ERROR;
    *rect = r->Box();
    return r->Kind();
}

BOOL PtInRegion(HRGN region, int x, int y)
{
    RegionBands* r = BandsOf(region);
    return r && r->Contains(x, y);
}

BOOL RectInRegion(HRGN region, const RECT* rect)
{
    RegionBands* r = BandsOf(region);
    return r && rect && r->Intersects(*rect);
}

BOOL EqualRgn(HRGN a, HRGN b)
{
    RegionBands* x = BandsOf(a);
    RegionBands* y = BandsOf(b);
    return x && y && *x == *y;
}

BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush)
{
    RegionBands* r = BandsOf(region);
    if (!r)
        return FALSE;
    for (const RECT& rect : r->Rects())
        FillRect(dc, &rect, brush);
    return TRUE;
}

BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height)
{
    RegionBands* r = BandsOf(region);
    if (!r)
        return FALSE;
    // The frame is the region less the region shrunk by the pen's size on every side.
    RegionBands inner = *r;
    // Intersecting the region with itself moved left and right removes a strip at both sides, and
    // the next loop does the same for top and bottom. A 100 x 50 rectangle at the origin with
    // width 3 and height 2 leaves (3, 2) to (97, 48).
    for (int dx : {-width, width}) {
        RegionBands moved = *r;
        moved.Offset(dx, 0);
        inner.Combine(moved, RGN_AND);
    }
    for (int dy : {-height, height}) {
        RegionBands moved = *r;
        moved.Offset(0, dy);
        inner.Combine(moved, RGN_AND);
    }
    // The frame's rectangles do not overlap the inner part, so the inside is left unpainted.
    RegionBands frame = RegionBands::Combined(*r, inner, RGN_DIFF);
    for (const RECT& rect : frame.Rects())
        FillRect(dc, &rect, brush);
    return TRUE;
}

BOOL InvertRgn(HDC dc, HRGN region)
{
    RegionBands* r = BandsOf(region);
    if (!r)
        return FALSE;
    for (const RECT& rect : r->Rects())
        InvertRect(dc, &rect);
    return TRUE;
}

int SelectClipRgn(HDC dc, HRGN region)
{
    // A handle that is no region is refused here; passed on as null it would remove the clip
    // instead.
    if (region && !BandsOf(region))
        return RGN_ERROR;
    return ChangeClip(dc, region ? BandsOf(region) : nullptr, RGN_COPY);
}

int ExtSelectClipRgn(HDC dc, HRGN region, int mode)
{
    if (region && !BandsOf(region))
        return RGN_ERROR;
    return ChangeClip(dc, region ? BandsOf(region) : nullptr, mode);
}

int IntersectClipRect(HDC handle, int left, int top, int right, int bottom)
{
    DeviceContext* dc = FindDc(handle);
    if (!dc)
        return RGN_ERROR;
    // The rectangle is in logical units, whereas the regions given to SelectClipRgn are already in
    // device units, so it is mapped first.
    RegionBands r(dc->ToDevice(RECT{left, top, right, bottom}));
    return ChangeClip(handle, &r, RGN_AND);
}

int ExcludeClipRect(HDC handle, int left, int top, int right, int bottom)
{
    DeviceContext* dc = FindDc(handle);
    if (!dc)
        return RGN_ERROR;
    // Mapped like the rectangle of IntersectClipRect; in an unclipped context it is cut out of the
    // whole drawing area.
    RegionBands r(dc->ToDevice(RECT{left, top, right, bottom}));
    return ChangeClip(handle, &r, RGN_DIFF);
}

int OffsetClipRgn(HDC handle, int dx, int dy)
{
    DeviceContext* dc = FindDc(handle);
    if (!dc)
        return RGN_ERROR;
    if (dc->state.clip) {
        dc->state.clip->Offset(dc->ToDeviceX(dx) * (dx < 0 ? -1 : 1), dc->ToDeviceY(dy) * (dy < 0 ? -1 : 1));
        dc->ClipChanged();
    }
    return ClipKind(*dc);
}

int GetClipBox(HDC handle, RECT* rect)
{
    DeviceContext* dc = FindDc(handle);
    if (!dc || !rect)
        return RGN_ERROR;
    const auto& clip = dc->Clip();
    RECT box = clip ? clip->Box() : Everything(*dc).Box();
    POINT a = dc->ToLogical(POINT{box.left, box.top});
    POINT b = dc->ToLogical(POINT{box.right, box.bottom});
    *rect = RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    return clip ? clip->Kind() : SIMPLEREGION;
}

// Answers 1 when a clip was copied out, 0 when none is set, leaving the region untouched, and -1
// for a bad handle. It reads the clip set in the state, whereas GetClipBox asks Clip().
int GetClipRgn(HDC handle, HRGN region)
{
    DeviceContext* dc = FindDc(handle);
    RegionBands* out = BandsOf(region);
    if (!dc || !out)
        return -1;
    if (!dc->state.clip)
        return 0;
    *out = *dc->state.clip;
    return 1;
}

BOOL PtVisible(HDC handle, int x, int y)
{
    DeviceContext* dc = FindDc(handle);
    if (!dc)
        return FALSE;
    POINT p = dc->ToDevice(POINT{x, y});
    const auto& clip = dc->Clip();
    // Without a clip, a point is visible when it lies within the context's surface.
    return clip ? clip->Contains(p.x, p.y) : Everything(*dc).Contains(p.x, p.y);
}

BOOL RectVisible(HDC handle, const RECT* rect)
{
    DeviceContext* dc = FindDc(handle);
    if (!dc || !rect)
        return FALSE;
    RECT d = dc->ToDevice(*rect);
    const auto& clip = dc->Clip();
    return clip ? clip->Intersects(d) : Everything(*dc).Intersects(d);
}

BOOL InvalidateRgn(HWND window, HRGN region, BOOL erase)
{
    return RedrawWindowArea(window, nullptr, region ? BandsOf(region) : nullptr,
                            RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL RedrawWindow(HWND window, const RECT* rect, HRGN region, UINT flags)
{
    return RedrawWindowArea(window, rect, region ? BandsOf(region) : nullptr, flags);
}

int GetUpdateRgn(HWND window, HRGN region, BOOL)
{
    RegionBands* out = BandsOf(region);
    if (!out)
        return RGN_ERROR;
    return GetUpdateRegionBands(window, out);
}

namespace gdi {
// The clip as rectangles in surface coordinates, cropped to the surface. The pixel loops in the
// raster operations write to memory without further checks and depend on that cropping.
std::vector<RECT> ClipRects(DeviceContext& dc)
{
    RegionBands all(RECT{0, 0, dc.Width(), dc.Height()});
    const auto& clip = dc.Clip();
    if (!clip)
        return all.Rects();
    // Works on a copy, because Offset changes the bands in place and the context's clip must stay
    // in device coordinates. With the origin at (10, 20), a clip from (0, 0) to (50, 50) becomes
    // (10, 20) to (60, 70).
    RegionBands c = *clip;
    c.Offset(dc.origin.x, dc.origin.y);
    return RegionBands::Combined(c, all, RGN_AND).Rects();
}
} // namespace gdi
