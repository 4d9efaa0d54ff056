// Helpers of the drawing tests: a window rendered to a PNG file, a sheet to draw samples on, pixel
// reads, and the folder build/look where the pictures a developer looks at are written.
#pragma once

#include "draw/GdiTypes.h"

#include <cairo.h>

#include <string>
#include <vector>

namespace testsupport {

// The path of a picture under build/look (the folder is made).
std::string LookPath(const std::string& name);

// Paints the window and everything in it now and writes its top-level window's surface to the file.
bool RenderWindowToPng(HWND window, const std::string& path);

// The colour of a window's pixel at a point of its client area, as its top-level window's surface
// holds it after a paint (CLR_INVALID outside the surface).
COLORREF WindowPixel(HWND window, POINT client);
// The colour a person sees now at a client point: what the window's own paints left on its top-level
// window's surface, nothing repainted for the asking (a window that failed to repaint shows the old).
COLORREF ShownPixel(HWND window, POINT client);
// The colours of a rectangle of a window's client area, row by row, as one paint leaves its top-level
// window's surface: a paint per pixel (WindowPixel in a loop) repaints the whole window each time.
std::vector<COLORREF> WindowPixels(HWND window, const RECT& client);

// A white picture to draw on through a device context at a DPI, written to a PNG file at the end.
class CDrawingSheet {
public:
    CDrawingSheet(int width, int height, int dpi = 96);
    ~CDrawingSheet();
    CDrawingSheet(const CDrawingSheet&) = delete;
    CDrawingSheet& operator=(const CDrawingSheet&) = delete;

    HDC Dc() const { return m_dc; }
    cairo_surface_t* Surface() const { return m_surface; }
    COLORREF Pixel(int x, int y) const; // device pixel
    bool WritePng(const std::string& path) const;

private:
    cairo_surface_t* m_surface;
    HDC m_dc;
};

// The colour of a pixel of an image surface.
COLORREF SurfacePixel(cairo_surface_t* surface, int x, int y);

} // namespace testsupport
