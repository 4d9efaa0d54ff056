/*
 * Turns region handles into the window core's bands and back, so that a window's shape can be set
 * from one handle and read into another.
 */
#include "draw/WindowRgn.h"

#include "draw/Gdi.h"
#include "platform/window/WindowRegion.h"

int SetWindowRgn(HWND window, HRGN region, BOOL redraw)
{
    const RegionBands* shape = region ? RegionBandsOf(region) : nullptr;
    if (region && !shape)
        return 0;
    if (!SetWindowRegion(window, shape, redraw))
        return 0;
    if (region)
        DeleteObject(region);
    return 1;
}

int GetWindowRgn(HWND window, HRGN region)
{
    RegionBands shape;
    if (!region || !RegionBandsOf(region) || !GetWindowRegion(window, shape))
        return RGN_ERROR;
    // CombineRgn works on handles, so the bands pass through a temporary one.
    HRGN copy = CreateRgnFromBands(shape);
    CombineRgn(region, copy, nullptr, RGN_COPY);
    DeleteObject(copy);
    return shape.Kind();
}
