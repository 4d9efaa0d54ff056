// BlankImageSurface: an image surface whose pixels start at zero without the program writing them. A
// window's backing surface or a paint buffer of a few megabytes is painted whole before anything
// shows, yet cairo's own image surface clears its memory first (calloc, which writes zeros whenever
// the block comes from the heap), and the kernel clears every page again when it is first touched.
// Pages mapped for the surface alone come zeroed by the kernel at their first touch, once: making
// the surface costs a mapping, and a context that only measures text never touches its pixels.
#pragma once

#include "draw/LibraryExport.h"

#include <cairo.h>

// The caller owns the reference; the pixels go with the surface. Small surfaces are cairo's own.
QRVN_DRAW_EXPORT cairo_surface_t* CreateBlankImageSurface(cairo_format_t format, int width, int height);
