// Device contexts: the table, their state, saving and restoring it, and the mapping of logical to
// device coordinates.
#include "draw/Gdi.h"

#include "core/windowing/WindowHelpers.h"
#include "draw/GdiInternal.h"
#include "platform/base/HandleValues.h"

#include <cmath>
#include <mutex>
#include <unordered_map>

namespace gdi {
namespace {
// Owns the contexts that AddDc hands out, keyed by handle value. The lock guards the map alone:
// FindDc returns a plain pointer that is used after the lock is released, so a context must not be
// deleted while another thread draws with it.
struct DcTable {
    std::mutex lock;
    std::unordered_map<uintptr_t, std::unique_ptr<DeviceContext>> dcs;
};

// Allocated once and never freed, so handles can still be looked up while static objects are being
// destroyed at exit.
DcTable& Dcs()
{
    static DcTable* table = new DcTable;
    return *table;
}

// Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2. Rounding away from zero would
// make the steps uneven around the origin.
LONG Round(double v)
{
    return LONG(std::floor(v + 0.5));
}

// Device pixels per logical unit, signed (the metric and English modes count y upwards).
void Scale(const DeviceContext& dc, double& sx, double& sy)
{
    const DcState& s = dc.state;
    switch (s.mapMode) {
    // The divisors are the units in an inch, such as 254 tenths of a millimetre or 1440 twips. At
    // 96 DPI, 1440 twips to the right are 96 pixels, and 1440 upwards are -96.
    case MM_LOMETRIC: sx = dc.dpiX / 254.0; sy = -dc.dpiY / 254.0; return;
    case MM_HIMETRIC: sx = dc.dpiX / 2540.0; sy = -dc.dpiY / 2540.0; return;
    case MM_LOENGLISH: sx = dc.dpiX / 100.0; sy = -dc.dpiY / 100.0; return;
    case MM_HIENGLISH: sx = dc.dpiX / 1000.0; sy = -dc.dpiY / 1000.0; return;
    case MM_TWIPS: sx = dc.dpiX / 1440.0; sy = -dc.dpiY / 1440.0; return;
    case MM_ISOTROPIC:
    case MM_ANISOTROPIC:
        // A window of 100 on a viewport of 200 gives 2 pixels a unit; extents of opposite sign
        // flip the axis. The test for 0 avoids a division by zero.
        sx = s.windowExt.cx ? double(s.viewportExt.cx) / s.windowExt.cx : 1;
        sy = s.windowExt.cy ? double(s.viewportExt.cy) / s.windowExt.cy : 1;
        return;
    default: sx = 1; sy = 1; return;
    }
}
} // namespace

// Gives up only this context's own reference to the surface; a bitmap that still holds the surface
// keeps it alive.
DeviceContext::~DeviceContext()
{
    if (cr)
        cairo_destroy(cr);
    if (target)
        cairo_surface_destroy(target);
}

// Switches the context to another surface, or to none with null. A cairo context is bound to its
// surface, so the old one is dropped here and Cairo() makes the next when it is needed; a pointer
// got from Cairo() earlier is then no longer valid.
void DeviceContext::SetTarget(cairo_surface_t* surface)
{
    if (cr)
        cairo_destroy(cr);
    cr = nullptr;
    // The new surface is referenced before the old one is released, so setting the current target
    // again cannot free it in between.
    if (surface)
        cairo_surface_reference(surface);
    if (target)
        cairo_surface_destroy(target);
    target = surface;
    appliedClip = 0;
}

// Returns the cairo context ready for drawing in device pixels relative to origin, with the clip
// applied and an empty path, or null without a target. Clip and matrix are set again only when
// clipVersion differs from the applied one, so a change of origin or deviceScale takes effect only
// together with a new clip version.
cairo_t* DeviceContext::Cairo()
{
    if (!target)
        return nullptr;
    if (!cr) {
        cr = cairo_create(target);
        // Pixels are either painted or left alone, as GDI draws shapes; blended edges would add
        // colours that were not asked for.
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        appliedClip = 0;
    }
    if (appliedClip != clipVersion) {
        // Cairo intersects a new clip with the one in force, and scales and translations
        // accumulate, so both start afresh.
        cairo_reset_clip(cr);
        cairo_identity_matrix(cr);
        if (deviceScale != 1.0)
            cairo_scale(cr, deviceScale, deviceScale);
        // The clip is set before the translation below, so the origin is added to each rectangle
        // by hand. A clip without rectangles hides all drawing, while no clip at all leaves the
        // whole surface open.
        if (const auto& clip = Clip()) {
            for (const RECT& r : clip->Rects())
                cairo_rectangle(cr, r.left + origin.x, r.top + origin.y, RectWidth(r), RectHeight(r));
            cairo_clip(cr);
        }
        cairo_translate(cr, origin.x, origin.y);
        appliedClip = clipVersion;
    }
    // Otherwise a path left by an earlier caller would be drawn along with the next one.
    cairo_new_path(cr);
    return cr;
}

// Gives the area open to drawing: system and state.clip intersected, the one that is set, or no
// value for no limit. The result is kept per clipVersion, so whoever changes either region must
// also change the version, or the old area is returned.
const std::optional<RegionBands>& DeviceContext::Clip()
{
    if (effectiveVersion != clipVersion) {
        effectiveClip.reset();
        if (system && state.clip)
            effectiveClip = RegionBands::Combined(*system, *state.clip, RGN_AND);
        else if (system)
            effectiveClip = system;
        else if (state.clip)
            effectiveClip = state.clip;
        effectiveVersion = clipVersion;
    }
    return effectiveClip;
}

// A deviceWidth of 0 or more takes precedence; a negative one means the size of the target.
int DeviceContext::Width() const
{
    if (deviceWidth >= 0)
        return deviceWidth;
    return target ? cairo_image_surface_get_width(target) : 0;
}

int DeviceContext::Height() const
{
    if (deviceHeight >= 0)
        return deviceHeight;
    return target ? cairo_image_surface_get_height(target) : 0;
}

COLORREF DeviceContext::TargetColor(COLORREF c) const
{
    if (!IsMonochrome())
        return c;
    // A monochrome target knows black and white only: the nearer of the two by brightness.
    int luma = GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11;
    // The weights add up to 100, so luma runs from 0 to 25500 and the limit stands for a grey of
    // 128. Pure red has 7650 and turns black, pure green 15045 and turns white.
    return luma >= 12800 ? RGB(255, 255, 255) : RGB(0, 0, 0);
}

// The viewport origin is added after rounding, so moving it shifts a shape by whole pixels without
// changing its form. With 1.5 pixels a unit, window origin 10 and viewport origin 5, x = 13 gives
// 4.5, rounded to 5, and so 10.
POINT DeviceContext::ToDevice(POINT p) const
{
    double sx, sy;
    Scale(*this, sx, sy);
    return POINT{Round((p.x - state.windowOrg.x) * sx) + state.viewportOrg.x,
                 Round((p.y - state.windowOrg.y) * sy) + state.viewportOrg.y};
}

// Undoes ToDevice up to rounding: in the same mapping, device x 10 gives 5 / 1.5, rounded to 3,
// and so 13 again.
POINT DeviceContext::ToLogical(POINT p) const
{
    double sx, sy;
    Scale(*this, sx, sy);
    return POINT{Round((p.x - state.viewportOrg.x) / sx) + state.windowOrg.x,
                 Round((p.y - state.viewportOrg.y) / sy) + state.windowOrg.y};
}

// Sorts the mapped corners, because a negative scale, as in the metric modes, puts the top below
// the bottom.
RECT DeviceContext::ToDevice(const RECT& r) const
{
    POINT a = ToDevice(POINT{r.left, r.top});
    POINT b = ToDevice(POINT{r.right, r.bottom});
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// A length takes the scale but no origin, and loses its sign after rounding, so flipped axes still
// give a positive size.
int DeviceContext::ToDeviceX(int length) const
{
    double sx, sy;
    Scale(*this, sx, sy);
    return std::abs(Round(length * sx));
}

int DeviceContext::ToDeviceY(int length) const
{
    double sx, sy;
    Scale(*this, sx, sy);
    return std::abs(Round(length * sy));
}

int DeviceContext::ToLogicalY(int length) const
{
    double sx, sy;
    Scale(*this, sx, sy);
    return std::abs(Round(length / sy));
}

// Null for a handle that is unknown or already removed. The table keeps ownership; the pointer is
// good until RemoveDc.
DeviceContext* FindDc(HDC handle)
{
    DcTable& t = Dcs();
    std::lock_guard<std::mutex> lock(t.lock);
    auto it = t.dcs.find(reinterpret_cast<uintptr_t>(handle));
    return it == t.dcs.end() ? nullptr : it->second.get();
}

// Takes ownership of the context and gives it its handle. No bitmap is selected here:
// CreateCompatibleDC does that itself before the call, and CreateDcForSurface selects none.
HDC AddDc(std::unique_ptr<DeviceContext> dc)
{
    // Every context starts with the stock objects selected.
    dc->state.pen = FindObject(StockObject(BLACK_PEN));
    dc->state.hPen = StockObject(BLACK_PEN);
    dc->state.brush = FindObject(StockObject(WHITE_BRUSH));
    dc->state.hBrush = StockObject(WHITE_BRUSH);
    dc->state.font = FindObject(StockObject(SYSTEM_FONT));
    dc->state.hFont = StockObject(SYSTEM_FONT);
    DcTable& t = Dcs();
    std::lock_guard<std::mutex> lock(t.lock);
    uintptr_t id = platform::NewHandleValue();
    HDC handle = reinterpret_cast<HDC>(id);
    dc->handle = handle;
    t.dcs.emplace(id, std::move(dc));
    return handle;
}

void RemoveDc(HDC handle)
{
    // Declared before the lock and so destroyed after it: the destructor releases cairo objects
    // and selected drawing objects, and other threads need not wait for that.
    std::unique_ptr<DeviceContext> gone;
    DcTable& t = Dcs();
    std::lock_guard<std::mutex> lock(t.lock);
    auto it = t.dcs.find(reinterpret_cast<uintptr_t>(handle));
    if (it != t.dcs.end()) {
        gone = std::move(it->second);
        t.dcs.erase(it);
    }
}

void SetSource(cairo_t* cr, COLORREF c)
{
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}
} // namespace gdi

using namespace gdi;

HDC CreateCompatibleDC(HDC reference)
{
    auto dc = std::make_unique<DeviceContext>();
    dc->memory = true;
    // An unknown reference counts as none, and the screen's DPI is used.
    DeviceContext* ref = reference ? FindDc(reference) : nullptr;
    dc->dpiX = ref ? ref->dpiX : GetScreenDpiX();
    dc->dpiY = ref ? ref->dpiY : GetScreenDpiY();
    // The stock bitmap serves as target until the caller selects one of its own, so a memory
    // context can be drawn on from the start.
    HGDIOBJ stock = StockObject(kStockBitmap);
    dc->state.bitmap = FindObject(stock);
    dc->state.hBitmap = stock;
    dc->SetTarget(dc->state.bitmap->bitmap->surface);
    return AddDc(std::move(dc));
}

// Takes image surfaces only, since Width() and Height() ask the target for an image's size. The
// context holds its own reference, so the caller may release the surface at once.
HDC CreateDcForSurface(cairo_surface_t* surface, int dpiX, int dpiY)
{
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return nullptr;
    auto dc = std::make_unique<DeviceContext>();
    dc->dpiX = dpiX;
    dc->dpiY = dpiY;
    dc->SetTarget(surface);
    return AddDc(std::move(dc));
}

BOOL DeleteDC(HDC handle)
{
    if (!FindDc(handle))
        return FALSE;
    RemoveDc(handle);
    return TRUE;
}

int GetDeviceCaps(HDC handle, int index)
{
    DeviceContext* dc = FindDc(handle);
    if (!dc)
        return 0;
    // A printer context answers first; a negative answer passes the question on to the general
    // cases below.
    if (dc->printer)
        if (const int caps = PrinterCaps(*dc, index); caps >= 0)
            return caps;
    switch (index) {
    case LOGPIXELSX: return dc->dpiX;
    case LOGPIXELSY: return dc->dpiY;
    case HORZRES: return dc->Width();
    case VERTRES: return dc->Height();
    // Millimetres in whole numbers: 25.4 becomes 254 over a DPI times 10, so 1920 pixels at 96 DPI
    // are 1920 * 254 / 960 = 508.
    case HORZSIZE: return MulDiv(dc->Width(), 254, dc->dpiX * 10);
    case VERTSIZE: return MulDiv(dc->Height(), 254, dc->dpiY * 10);
    case BITSPIXEL: return dc->IsMonochrome() ? 1 : 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case RASTERCAPS: return 0;
    case SIZEPALETTE: return 0;
    default: return 0;
    }
}

// Puts the object into the slot of its type and returns the handle it replaces, which callers
// select again when done. The slot shares ownership, so the object's data stays alive while it is
// selected.
HGDIOBJ SelectObject(HDC handle, HGDIOBJ object)
{
    DeviceContext* dc = FindDc(handle);
    auto o = FindObject(object);
    if (!dc || !o)
        return nullptr;
    DcState& s = dc->state;
    auto swap = [&](std::shared_ptr<GdiObject>& slot, HGDIOBJ& hslot) {
        HGDIOBJ previous = hslot;
        slot = o;
        hslot = object;
        return previous;
    };
    switch (o->type) {
    case OBJ_PEN: return swap(s.pen, s.hPen);
    case OBJ_BRUSH: return swap(s.brush, s.hBrush);
    case OBJ_FONT: return swap(s.font, s.hFont);
    case OBJ_BITMAP: {
        // Other contexts stay on the surface they were made with.
        if (!dc->memory)
            return nullptr;
        HGDIOBJ previous = swap(s.bitmap, s.hBitmap);
        dc->SetTarget(o->bitmap->surface);
        // The clip was set for the previous bitmap and does not carry over to the new one.
        dc->state.clip.reset();
        dc->ClipChanged();
        return previous;
    }
    // For a region the result is the code SelectClipRgn returns, cast to a handle type; it must
    // not be selected or deleted.
    case OBJ_REGION: return reinterpret_cast<HGDIOBJ>(intptr_t(SelectClipRgn(handle, static_cast<HRGN>(object))));
    default: return nullptr;
    }
}

HGDIOBJ GetCurrentObject(HDC handle, UINT type)
{
    DeviceContext* dc = FindDc(handle);
    if (!dc)
        return nullptr;
    switch (type) {
    case OBJ_PEN: return dc->state.hPen;
    case OBJ_BRUSH: return dc->state.hBrush;
    case OBJ_FONT: return dc->state.hFont;
    case OBJ_BITMAP: return dc->state.hBitmap;
    default: return nullptr;
    }
}

// Stores a copy of the whole state and returns its level, counted from 1, so that 0 can mean
// failure. The copy shares the selected objects and keeps them alive.
int SaveDC(HDC handle)
{
    DeviceContext* dc = FindDc(handle);
    if (!dc)
        return 0;
    dc->saved.push_back(dc->state);
    return int(dc->saved.size());
}

BOOL RestoreDC(HDC handle, int saved)
{
    DeviceContext* dc = FindDc(handle);
    if (!dc)
        return FALSE;
    int depth = int(dc->saved.size());
    // A positive number names a level, a negative one counts back from the newest: with three
    // saved, -1 gives 3 and -3 gives 1. Zero gives depth-independent level 0 and is refused.
    int target = saved < 0 ? depth + saved + 1 : saved;
    if (target < 1 || target > depth)
        return FALSE;
    HGDIOBJ bitmapBefore = dc->state.hBitmap;
    const std::optional<RegionBands> clipBefore = std::move(dc->state.clip);
    dc->state = dc->saved[size_t(target - 1)];
    // Drops the restored level and all levels above it, so a level can be restored once.
    dc->saved.resize(size_t(target - 1));
    // Switches the surface only when the bitmap differs, since SetTarget discards the cairo
    // context.
    if (dc->memory && dc->state.hBitmap != bitmapBefore && dc->state.bitmap)
        dc->SetTarget(dc->state.bitmap->bitmap->surface);
    // A painter saves and restores around every item it draws, mostly leaving the clip as it was:
    // the clip made for the drawing surface then still holds (making it again for a clip of hundreds
    // of rectangles cost more than the item's drawing).
    if (dc->state.clip != clipBefore)
        dc->ClipChanged();
    return TRUE;
}

// Defines one setter for each use below: it stores the value without checking it and returns the
// previous one, or the given failure value for an unknown handle.
#define QRVN_DC_ACCESSOR(Type, Name, member, failure)     \
    Type Set##Name(HDC handle, Type value)                 \
    {                                                      \
        DeviceContext* dc = FindDc(handle);                \
        if (!dc)                                           \
            return failure;                                \
        Type previous = dc->state.member;                  \
        dc->state.member = value;                          \
        return previous;                                   \
    }
QRVN_DC_ACCESSOR(COLORREF, TextColor, textColor, CLR_INVALID)
QRVN_DC_ACCESSOR(COLORREF, BkColor, bkColor, CLR_INVALID)
QRVN_DC_ACCESSOR(int, BkMode, bkMode, 0)
QRVN_DC_ACCESSOR(int, ROP2, rop2, 0)
QRVN_DC_ACCESSOR(int, StretchBltMode, stretchMode, 0)
QRVN_DC_ACCESSOR(int, PolyFillMode, polyFillMode, 0)
QRVN_DC_ACCESSOR(UINT, TextAlign, textAlign, GDI_ERROR)
QRVN_DC_ACCESSOR(COLORREF, DCBrushColor, dcBrushColor, CLR_INVALID)
QRVN_DC_ACCESSOR(COLORREF, DCPenColor, dcPenColor, CLR_INVALID)
#undef QRVN_DC_ACCESSOR

COLORREF GetTextColor(HDC handle)
{
    DeviceContext* dc = FindDc(handle);
    return dc ? dc->state.textColor : CLR_INVALID;
}

COLORREF GetBkColor(HDC handle)
{
    DeviceContext* dc = FindDc(handle);
    return dc ? dc->state.bkColor : CLR_INVALID;
}

int GetBkMode(HDC handle)
{
    DeviceContext* dc = FindDc(handle);
    return dc ? dc->state.bkMode : 0;
}

int GetStretchBltMode(HDC handle)
{
    DeviceContext* dc = FindDc(handle);
    return dc ? dc->state.stretchMode : 0;
}

int GetROP2(HDC handle)
{
    DeviceContext* dc = FindDc(handle);
    return dc ? dc->state.rop2 : 0;
}

UINT GetTextAlign(HDC handle)
{
    DeviceContext* dc = FindDc(handle);
    return dc ? dc->state.textAlign : GDI_ERROR;
}

BOOL SetBrushOrgEx(HDC handle, int x, int y, POINT* previous)
{
    DeviceContext* dc = FindDc(handle);
    if (!dc)
        return FALSE;
    if (previous)
        *previous = dc->state.brushOrg;
    dc->state.brushOrg = POINT{x, y};
    return TRUE;
}

int SetMapMode(HDC handle, int mode)
{
    DeviceContext* dc = FindDc(handle);
    // The modes are consecutive numbers from MM_TEXT to MM_ANISOTROPIC, so a range test covers
    // them; 0 is none of them and reports failure.
    if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return 0;
    int previous = dc->state.mapMode;
    dc->state.mapMode = mode;
    // The extents go back to 1, so a later change to a scalable mode starts at one pixel a unit. A
    // change between the two scalable modes keeps them.
    if (mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC) {
        dc->state.windowExt = SIZE{1, 1};
        dc->state.viewportExt = SIZE{1, 1};
    }
    return previous;
}

int GetMapMode(HDC handle)
{
    DeviceContext* dc = FindDc(handle);
    return dc ? dc->state.mapMode : 0;
}

namespace {
// Common body of the origin setters: member selects the window's or the viewport's origin, and
// offset adds to the present value instead of replacing it.
BOOL SetPointMember(HDC handle, POINT DcState::*member, int x, int y, POINT* previous, bool offset)
{
    DeviceContext* dc = FindDc(handle);
    if (!dc)
        return FALSE;
    POINT& p = dc->state.*member;
    if (previous)
        *previous = p;
    p = offset ? POINT{p.x + x, p.y + y} : POINT{x, y};
    return TRUE;
}

// Common body of the extent setters. The extents count only in the isotropic and anisotropic
// modes, so the mode has to be set before them.
BOOL SetExtent(HDC handle, SIZE DcState::*member, int x, int y, SIZE* previous)
{
    DeviceContext* dc = FindDc(handle);
    if (!dc)
        return FALSE;
    SIZE& s = dc->state.*member;
    // Filled before the checks, so the caller gets the present extent even when the new one is
    // ignored or refused.
    if (previous)
        *previous = s;
    if (dc->state.mapMode != MM_ISOTROPIC && dc->state.mapMode != MM_ANISOTROPIC)
        return TRUE; // the fixed modes ignore extents
    // Scale divides by the window extent and ToLogical by the resulting scale, so a zero is
    // refused and the old extent stays.
    if (x == 0 || y == 0)
        return FALSE;
    s = SIZE{x, y};
    if (dc->state.mapMode == MM_ISOTROPIC) {
        // One unit is as long across as down: the viewport shrinks to keep the aspect.
        SIZE& w = dc->state.windowExt;
        SIZE& v = dc->state.viewportExt;
        // A window of 100 by 100 and a viewport of 300 by 200 give scales 3 and 2, so the viewport
        // becomes 200 by 200. The shrunken size replaces the requested one, so the window extent
        // should be set first: a later change of it starts from the smaller viewport.
        double sx = double(v.cx) / w.cx, sy = double(v.cy) / w.cy;
        // Magnitudes are compared and copysign keeps the sign, so a flipped axis stays flipped.
        if (std::abs(sx) > std::abs(sy))
            v.cx = LONG(std::lround(std::copysign(std::abs(sy) * w.cx, double(v.cx))));
        else
            v.cy = LONG(std::lround(std::copysign(std::abs(sx) * w.cy, double(v.cy))));
    }
    return TRUE;
}
} // namespace

BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous)
{
    return SetPointMember(dc, &DcState::windowOrg, x, y, previous, false);
}

BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous)
{
    return SetPointMember(dc, &DcState::viewportOrg, x, y, previous, false);
}

BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* previous)
{
    return SetPointMember(dc, &DcState::viewportOrg, dx, dy, previous, true);
}

BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* previous)
{
    return SetPointMember(dc, &DcState::windowOrg, dx, dy, previous, true);
}

BOOL GetWindowOrgEx(HDC handle, POINT* point)
{
    DeviceContext* dc = FindDc(handle);
    if (!dc || !point)
        return FALSE;
    *point = dc->state.windowOrg;
    return TRUE;
}

BOOL GetViewportOrgEx(HDC handle, POINT* point)
{
    DeviceContext* dc = FindDc(handle);
    if (!dc || !point)
        return FALSE;
    *point = dc->state.viewportOrg;
    return TRUE;
}

BOOL SetWindowExtEx(HDC dc, int x, int y, SIZE* previous)
{
    return SetExtent(dc, &DcState::windowExt, x, y, previous);
}

BOOL SetViewportExtEx(HDC dc, int x, int y, SIZE* previous)
{
    return SetExtent(dc, &DcState::viewportExt, x, y, previous);
}

// Converts in place; a count of 0 changes nothing and still succeeds. The results do not include
// the context's origin, which Cairo() adds when drawing.
BOOL LPtoDP(HDC handle, POINT* points, int count)
{
    DeviceContext* dc = FindDc(handle);
    if (!dc || !points)
        return FALSE;
    for (int i = 0; i < count; ++i)
        points[i] = dc->ToDevice(points[i]);
    return TRUE;
}

// Rounding can keep a point from coming back: at half a pixel a unit, logical 3 maps to device 2,
// and that maps to logical 4.
BOOL DPtoLP(HDC handle, POINT* points, int count)
{
    DeviceContext* dc = FindDc(handle);
    if (!dc || !points)
        return FALSE;
    for (int i = 0; i < count; ++i)
        points[i] = dc->ToLogical(points[i]);
    return TRUE;
}
