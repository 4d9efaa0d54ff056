/*
 * Reads what a control shows by finding its top-level window and taking pixels from that window's
 * surface. Reading does not repaint, so RepaintNow comes first whenever the surface may be out of
 * date.
 */
#include "controls/ControlPixels.h"

#include "draw/Gdi.h"
#include "draw/WindowSurfaces.h"
#include "platform/window/WindowPaint.h"
#include "support/draw/DrawTestSupport.h"

#include <algorithm>

namespace controlstest {
namespace {
HWND TopOf(HWND window)
{
    HWND top = window;
    while (GetParent(top))
        top = GetParent(top);
    return top;
}
} // namespace

void RepaintNow(HWND control)
{
    RedrawWindow(TopOf(control), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

COLORREF ControlPixel(HWND control, int x, int y)
{
    HWND top = TopOf(control);
    // The point goes from client to screen and then to the frame's corner: screen (45, 60) with a
    // frame at (10, 10) reads (35, 50).
    POINT p{x, y};
    ClientToScreen(control, &p);
    RECT frame;
    GetWindowRect(top, &frame);
    return testsupport::SurfacePixel(GetWindowSurface(top), p.x - frame.left, p.y - frame.top);
}

std::vector<COLORREF> ControlPixels(HWND control, const RECT& r)
{
    std::vector<COLORREF> out;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            out.push_back(ControlPixel(control, x, y));
    return out;
}

int CountColor(HWND control, const RECT& r, COLORREF color)
{
    auto pixels = ControlPixels(control, r);
    return int(std::count(pixels.begin(), pixels.end(), color));
}

} // namespace controlstest
