// DialogLines: the separator lines of the shell's dialogs run from their left edge to the dialog's right
// edge, whatever width the dialog units gave the window in pixels.
#pragma once

#include "platform/window/MessageCore.h"

// Widens the dialog's control to the client area's right edge, keeping its left edge, top and height.
void StretchToRightEdge(HWND dialog, int controlId);
