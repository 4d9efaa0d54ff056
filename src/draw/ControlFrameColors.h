// ControlFrameColors: a control's frame in colours of its own. The window frame painter draws a
// control's frame as one line around the window colour; a look that colours some controls (an edit
// field under a colour theme) installs a hook that gives such a control the band inside the line in
// the field's background, and the line.
#pragma once

#include "draw/GdiTypes.h"
#include "draw/LibraryExport.h"

// True with the band and line colours when the look colours this control's frame.
using ControlFrameColorsHook = bool (*)(HWND control, bool focused, COLORREF& band, COLORREF& line);

// Null removes the hook; the hook must outlive its use.
QRVN_DRAW_EXPORT void SetControlFrameColorsHook(ControlFrameColorsHook hook);
QRVN_DRAW_EXPORT ControlFrameColorsHook GetControlFrameColorsHook();
// The hook's answer; false without a hook.
QRVN_DRAW_EXPORT bool GetControlFrameColors(HWND control, bool focused, COLORREF& band, COLORREF& line);
