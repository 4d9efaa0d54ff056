// Scrolling a window's pixels in its backing surface: what stays visible moves, and only the strip
// the move uncovers (with the update region that moved along) needs drawing.
#include "draw/ScrollWindow.h"

#include "draw/Gdi.h"
#include "draw/GdiInternal.h"
#include "draw/WindowSurfaces.h"
#include "platform/window/WindowPaint.h"

#include <cstring>
#include <vector>

using namespace gdi;

namespace {
void MovePixels(cairo_surface_t* surface, const RegionBands& destination, POINT origin, int dx, int dy)
{
    PixelView v = ViewOf(surface);
    // Copy of the source rows first: source and destination overlap.
    std::vector<uint32_t> copy(size_t(v.width) * v.height);
    for (int y = 0; y < v.height; ++y)
        std::memcpy(&copy[size_t(y) * v.width], v.Row(y), size_t(v.width) * 4);
    for (const RECT& r : destination.Rects()) {
        for (LONG y = r.top; y < r.bottom; ++y) {
            LONG sy = y - dy + origin.y, ty = y + origin.y;
            if (sy < 0 || sy >= v.height || ty < 0 || ty >= v.height)
                continue;
            LONG x0 = std::max<LONG>(r.left + origin.x, std::max<LONG>(0, dx));
            LONG x1 = std::min<LONG>(r.right + origin.x, std::min<LONG>(v.width, v.width + dx));
            if (x0 < x1)
                std::memcpy(v.Row(ty) + x0, &copy[size_t(sy) * v.width + (x0 - dx)], size_t(x1 - x0) * 4);
        }
    }
    MarkDirty(surface);
}
} // namespace

int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN updateRegion, RECT* updateRect,
                   UINT flags)
{
    RECT client;
    if (!GetClientRect(hwnd, &client))
        return RGN_ERROR;
    RECT area = scroll ? *scroll : client;
    RECT limit = clip ? *clip : client;
    RegionBands inside(area);
    inside.Intersect(limit);
    inside.Intersect(client);
    RegionBands visible;
    GetVisibleRegion(hwnd, false, &visible);
    // What can move: visible pixels of the area; where they land: inside the area and the clip.
    RegionBands source = RegionBands::Combined(inside, visible, RGN_AND);
    RegionBands moved = source;
    moved.Offset(dx, dy);
    moved.Combine(inside, RGN_AND);
    // Pixels still waiting to be drawn are not worth moving: they are drawn where they land.
    RegionBands pending;
    GetUpdateRegionBands(hwnd, &pending);
    RegionBands pendingMoved = RegionBands::Combined(pending, inside, RGN_AND);
    pendingMoved.Offset(dx, dy);
    pendingMoved.Combine(inside, RGN_AND);

    POINT offset{};
    HWND root = GetPaintRoot(hwnd, &offset);
    if (cairo_surface_t* surface = root ? GetWindowSurface(root) : nullptr) {
        MovePixels(surface, moved, offset, dx, dy);
        // The moved pixels are new to the display too, which shows only what it is told changed.
        RECT box = moved.Box();
        OffsetRect(&box, offset.x, offset.y);
        ReportSurfaceChanged(root, box);
    }

    RegionBands uncovered = RegionBands::Combined(inside, moved, RGN_DIFF);
    uncovered.Combine(pendingMoved, RGN_OR);
    if (flags & SW_SCROLLCHILDREN) {
        for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            RECT r;
            GetWindowRect(child, &r);
            MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&r), 2);
            if (!scroll || RegionBands(area).Intersects(r))
                SetWindowPos(child, nullptr, r.left + dx, r.top + dy, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        }
    }
    if (flags & SW_INVALIDATE)
        RedrawWindowArea(hwnd, nullptr, &uncovered,
                         RDW_INVALIDATE | ((flags & SW_ERASE) ? RDW_ERASE : 0) |
                             ((flags & SW_SCROLLCHILDREN) ? RDW_ALLCHILDREN : RDW_NOCHILDREN));
    if (const RegionBands* out = updateRegion ? RegionBandsOf(updateRegion) : nullptr)
        *const_cast<RegionBands*>(out) = uncovered;
    if (updateRect)
        *updateRect = uncovered.Box();
    return uncovered.Kind();
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip)
{
    UINT flags = SW_INVALIDATE | SW_ERASE | (scroll ? 0 : SW_SCROLLCHILDREN);
    return ScrollWindowEx(hwnd, dx, dy, scroll, clip, nullptr, nullptr, flags) != RGN_ERROR;
}
