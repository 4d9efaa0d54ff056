/*
 * Reads pixels back from cairo surfaces, either a window's or a sheet's own, and writes them as
 * PNG files. The window functions turn client points into positions on the top-level window's
 * surface, and pixel reads end in SurfacePixel, which does the bounds check and the colour
 * conversion. All of them paint first except ShownPixel, which takes the surface as it stands.
 */
#include "support/draw/DrawTestSupport.h"

#include "draw/Gdi.h"
#include "draw/WindowSurfaces.h"
#include "platform/window/WindowPaint.h"

#include <algorithm>
#include <filesystem>

namespace testsupport {

std::string LookPath(const std::string& name)
{
    // The name may hold a subsystem's folder ("extensions/ribbon-..."): the picture must not depend on
    // another test having made that folder first.
    const std::string path = std::string(QRVN_LOOK_DIR) + "/" + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    return path;
}

bool RenderWindowToPng(HWND window, const std::string& path)
{
    // RDW_UPDATENOW paints before the call returns, so the surface fetched next holds the new
    // picture.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    cairo_surface_t* surface = GetWindowSurface(window);
    return surface && cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

COLORREF WindowPixel(HWND window, POINT client)
{
    // The rectangle is one pixel wide and high, so the list has one entry and front() is valid.
    return WindowPixels(window, RECT{client.x, client.y, client.x + 1, client.y + 1}).front();
}

COLORREF ShownPixel(HWND window, POINT client)
{
    HWND top = GetAncestor(window, GA_ROOT);
    cairo_surface_t* surface = GetWindowSurface(top);
    if (!surface)
        return CLR_INVALID;
    RECT frame{};
    GetWindowRect(top, &frame);
    ClientToScreen(window, &client);
    // The surface starts at the frame's corner, not the client area's: a point at screen (108,130)
    // in a frame at (100,100) is surface pixel (8,30).
    return SurfacePixel(surface, client.x - frame.left, client.y - frame.top);
}

std::vector<COLORREF> WindowPixels(HWND window, const RECT& client)
{
    std::vector<COLORREF> pixels;
    pixels.reserve(size_t(std::max<long>(0, client.right - client.left)) *
                   size_t(std::max<long>(0, client.bottom - client.top)));
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    HWND top = GetAncestor(window, GA_ROOT);
    cairo_surface_t* surface = GetWindowSurface(top);
    RECT frame{};
    GetWindowRect(top, &frame);
    POINT origin{client.left, client.top};
    ClientToScreen(window, &origin);
    // An empty or reversed rectangle gives an empty list; without a surface each entry is
    // CLR_INVALID, so the size still fits the rectangle.
    for (int y = 0; y < client.bottom - client.top; ++y)
        for (int x = 0; x < client.right - client.left; ++x)
            pixels.push_back(surface ? SurfacePixel(surface, origin.x - frame.left + x, origin.y - frame.top + y)
                                     : CLR_INVALID);
    return pixels;
}

CDrawingSheet::CDrawingSheet(int width, int height, int dpi)
    : m_surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)), m_dc(nullptr)
{
    // A new image surface is all zero, which is black in RGB24, so it is painted white before the
    // DC is made.
    cairo_t* cr = cairo_create(m_surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    m_dc = CreateDcForSurface(m_surface, dpi, dpi);
}

CDrawingSheet::~CDrawingSheet()
{
    // The DC draws on the surface, so it goes first.
    DeleteDC(m_dc);
    cairo_surface_destroy(m_surface);
}

COLORREF CDrawingSheet::Pixel(int x, int y) const
{
    return SurfacePixel(m_surface, x, y);
}

bool CDrawingSheet::WritePng(const std::string& path) const
{
    return cairo_surface_write_to_png(m_surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

COLORREF SurfacePixel(cairo_surface_t* surface, int x, int y)
{
    // Cairo asks for a flush before the pixel memory is read directly.
    cairo_surface_flush(surface);
    if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(surface) || y >= cairo_image_surface_get_height(surface))
        return CLR_INVALID;
    // The stride is in bytes, so the row is found on a byte pointer before the cast to 32-bit
    // pixels.
    const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    uint32_t px = reinterpret_cast<const uint32_t*>(row)[x];
    // Cairo keeps red in the high byte, COLORREF in the low one: 0x112233 becomes 0x332211.
    return RGB(BYTE(px >> 16), BYTE(px >> 8), BYTE(px));
}

} // namespace testsupport
