// ThemedBackground: the background erasing of the thin themed controls (link, static): the owner's
// background colour while the control colour set is in force, else nothing (the standard background
// shows); the erase is reported as done either way.
#pragma once

#include "draw/GdiTypes.h"

struct ControlColorSet;

BOOL EraseThemedBackground(HWND control, HDC dc, const ControlColorSet* colors, COLORREF background);
