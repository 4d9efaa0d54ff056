// WindowSurfaces: the pixels of the windows. Every top-level window has one backing surface of its
// size, made by a factory (the display-less default makes image surfaces; an on-screen backend
// installs its own and shows what is painted). GetDC and BeginPaint give contexts on it whose origin
// is the window's client area, clipped to the visible part (and for BeginPaint to the update
// region, which the paint validates). The drawing library installs itself as the window core's paint
// host when it is loaded.
#pragma once

#include "draw/GdiTypes.h"
#include "draw/LibraryExport.h"

#include <cairo.h>

class QRVN_DRAW_EXPORT IWindowSurfaceFactory {
public:
    virtual ~IWindowSurfaceFactory() = default;
    // A new image surface of the size for the top-level window (the caller owns the reference).
    virtual cairo_surface_t* CreateSurface(HWND window, int width, int height) = 0;
    // Drawing into the window's surface ended (EndPaint, ReleaseDC): the area in the surface.
    virtual void SurfaceChanged(HWND /*window*/, const RECT& /*area*/) {}
};
// Installs the factory (null: the display-less default) and gives the previous one; the caller keeps
// ownership.
QRVN_DRAW_EXPORT IWindowSurfaceFactory* SetWindowSurfaceFactory(IWindowSurfaceFactory* factory);

// The backing surface of a window's top-level window, made or resized to the window's size; no
// reference added. Null for no window or a window of size 0.
QRVN_DRAW_EXPORT cairo_surface_t* GetWindowSurface(HWND window);

QRVN_DRAW_EXPORT HDC GetDC(HWND window);   // the client area, clipped to its visible part
QRVN_DRAW_EXPORT HDC GetWindowDC(HWND window); // the frame: origin at the window's top-left corner, clipped to the frame
QRVN_DRAW_EXPORT HDC GetDCEx(HWND window, HRGN clip, DWORD flags);
QRVN_DRAW_EXPORT int ReleaseDC(HWND window, HDC dc);
QRVN_DRAW_EXPORT HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
QRVN_DRAW_EXPORT BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
// A brush of a system colour, owned by the system (deleting it does nothing).
QRVN_DRAW_EXPORT HBRUSH GetSysColorBrush(int index);
