// ControlFrame: the one-pixel frame that the themed lists and trees paint around their client area
// and scroll bars (drawn or standard), in the window's frame DC.
#pragma once

#include "draw/GdiTypes.h"

// Fills the window's area outside the client rectangle and its shown scroll bars with the colour.
void PaintFrameOutsideClient(HWND window, HDC windowDc, COLORREF color);
