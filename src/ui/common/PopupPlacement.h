// PopupPlacement: where a pop-up (a drop-down calendar, a list, a palette) opens next to the window it
// belongs to: below it when it fits on the anchor's monitor, else above, else below after all; shifted
// left to end one pixel before the monitor's right edge. A topmost anchor may use the whole monitor,
// others its work area.
#pragma once

#include "platform/window/MessageCore.h"
#include "ui/common/LibraryExport.h"

// The rectangle (left and top 0, its size as right and bottom) moved to screen coordinates.
QRVN_UICOMMON_EXPORT void PlacePopupNextToWindow(HWND anchor, RECT& rect);
// The same for an anchor rectangle within bounds.
QRVN_UICOMMON_EXPORT void PlacePopupNextToRect(const RECT& anchor, const RECT& bounds, RECT& rect);
