// CategoryFieldDrawing: what the closed category picker and the read-only category field share: the
// separator between category names and the row of colour squares before them.
#pragma once

#include "draw/GdiTypes.h"
#include "platform/base/CStringT.h"
#include "ui/controls/LibraryExport.h"

#include <vector>

// The first character of the user locale's list separator and a space; ", " where the locale has none
// or its separator starts with a space.
QRVN_UICONTROLS_EXPORT CString CategoryNameSeparator();

struct CategorySquare {
    bool ownColors;      // the category has its own colour
    COLORREF background; // that colour
};
// Squares 7 x dpi / 96 wide from top + 2 to bottom - 2, the first 2 pixels in, 2 apart: filled with a
// category's own colour, framed in the outline colour without one (and, when asked, for a colour that
// is the window's). Returns the right edge of the last square, or the field's left edge for none.
QRVN_UICONTROLS_EXPORT int DrawCategorySquares(HDC dc, const RECT& field, int dpi, const std::vector<CategorySquare>& squares,
                                               COLORREF outline, bool frameWindowColored);
