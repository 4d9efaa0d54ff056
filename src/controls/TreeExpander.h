// TreeExpander: the one expander of the trees, a thin chevron pointing right (closed) or down (open),
// centred in its cell and sized by it, so the platform's tree and the program's own drawn trees show
// the same glyph in every theme.
#pragma once

#include "controls/LibraryExport.h"
#include "draw/GdiTypes.h"

QRVN_CONTROLS_EXPORT void DrawTreeExpander(HDC dc, const RECT& cell, bool opened, COLORREF ink);
