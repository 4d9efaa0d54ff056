/*
 * Builds the separator for category names from the user's locale and paints a row of colour
 * squares whose right edge tells the caller where to go on.
 */
#include "ui/controls/CategoryFieldDrawing.h"

#include "draw/FlatShapes.h"
#include "platform/base/LocaleInfo.h"
#include "platform/window/SystemColors.h"

CString CategoryNameSeparator()
{
    char16_t value[8] = {};
    char16_t first = u',';
    // The returned length includes the terminator, so more than 1 means a real character; ";"
    // returns 2 and gives "; ". A failure returns 0 and keeps the comma.
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SLIST, value, 8) > 1 && value[0] != u' ')
        first = value[0];
    CString separator;
    separator += first;
    separator += u' ';
    return separator;
}

int DrawCategorySquares(HDC dc, const RECT& field, int dpi, const std::vector<CategorySquare>& squares, COLORREF outline,
                        bool frameWindowColored)
{
    // At 96 DPI with field.left 10, two squares span 12 to 19 and 21 to 28, and 28 is returned.
    // Only the width scales, not the gaps.
    const int width = MulDiv(7, dpi, 96);
    int x = field.left + 2;
    int right = field.left;
    for (const CategorySquare& square : squares) {
        const RECT cell{x, field.top + 2, x + width, field.bottom - 2};
        const bool windowColored = frameWindowColored && square.background == GetSysColor(COLOR_WINDOW);
        if (square.ownColors && !windowColored)
            FillSolid(dc, cell, square.background);
        else
            FrameSolid(dc, cell, outline);
        right = cell.right;
        x += width + 2;
    }
    return right;
}
