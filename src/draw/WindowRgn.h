// WindowRgn: a window's shape as a region handle (SetWindowRgn, GetWindowRgn), over the window core's
// shapes (platform/window/WindowRegion.h). Coordinates are the window's, from its frame's top-left.
#pragma once

#include "draw/GdiTypes.h"
#include "draw/LibraryExport.h"

// Gives the window the region's shape (null: none); the region then belongs to the system, which
// deletes it. Nonzero on success; 0 when the window or the region does not exist (the caller keeps
// the region then).
QRVN_DRAW_EXPORT int SetWindowRgn(HWND window, HRGN region, BOOL redraw);
// Copies the window's shape into the region; its kind (SIMPLEREGION, COMPLEXREGION, NULLREGION), or
// ERROR (0) when the window has no shape or the region does not exist.
QRVN_DRAW_EXPORT int GetWindowRgn(HWND window, HRGN region);
