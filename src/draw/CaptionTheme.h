// CaptionTheme: the colours of the frames and captions the drawing library draws for top-level windows
// (dialogs, message boxes, frame windows) under a colour theme that colours its dialogs.
#pragma once

#include "draw/GdiTypes.h"
#include "draw/LibraryExport.h"

// CLR_NONE for either (the default) keeps the system's colours.
QRVN_DRAW_EXPORT void SetCaptionThemeColors(COLORREF background, COLORREF text);
