// ScrollWindow: moves the pixels of a window's client area and asks for drawing only where the
// move uncovered the area (plus any part of the update region, which moves along).
#pragma once

#include "draw/GdiTypes.h"
#include "draw/LibraryExport.h"

constexpr UINT SW_SCROLLCHILDREN = 0x0001;
constexpr UINT SW_INVALIDATE = 0x0002;
constexpr UINT SW_ERASE = 0x0004;

// The kind of the region that needs drawing (NULLREGION, SIMPLEREGION, COMPLEXREGION), RGN_ERROR for
// no window. The region and its box are given back when asked for; with SW_INVALIDATE the window
// is invalidated there.
QRVN_DRAW_EXPORT int ScrollWindowEx(HWND window, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN updateRegion,
                   RECT* updateRect, UINT flags);
QRVN_DRAW_EXPORT BOOL ScrollWindow(HWND window, int dx, int dy, const RECT* scroll, const RECT* clip);
