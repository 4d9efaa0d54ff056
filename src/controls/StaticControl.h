// StaticControl: the "Static" window class: texts (left, centred, right, no word wrap, simple,
// ellipses), filled and framed rectangles, etched lines, icons and bitmaps, owner-drawn statics.
// The parent's WM_CTLCOLORSTATIC colours the text and background. With SS_NOTIFY a click gives
// STN_CLICKED and a double click STN_DBLCLK; otherwise the static lets the mouse through to its
// parent.
#pragma once

#include "controls/LibraryExport.h"
#include "platform/window/MessageCore.h"

QRVN_CONTROLS_EXPORT LRESULT StaticWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
QRVN_CONTROLS_EXPORT void RegisterStaticClass();
