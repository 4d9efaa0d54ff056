// ScrollBarControl: the "ScrollBar" window class (SBS_HORZ, SBS_VERT, and the size box and grip). Its
// scroll information, geometry, press tracking and look are those of the frame's bars
// (platform/window/ScrollBars.h, draw/ScrollBarPainter.h); the control adds its SBM_ messages, the
// keyboard (arrows, Page Up and Down, Home and End send their SB_ code, the key's release
// SB_ENDSCROLL) and the hot part under the pointer. It tells its parent by WM_HSCROLL / WM_VSCROLL
// with itself as lParam.
#pragma once

#include "controls/LibraryExport.h"
#include "platform/window/MessageCore.h"

QRVN_CONTROLS_EXPORT LRESULT ScrollBarWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
QRVN_CONTROLS_EXPORT void RegisterScrollBarClass();
