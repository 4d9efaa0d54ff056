/*
 * Takes a row's height from the font's text metrics and, for check-box rows, pads it around the
 * box.
 */
#include "ui/common/ItemHeights.h"

#include "core/windowing/WindowHelpers.h"
#include "draw/Gdi.h"
#include "draw/GdiText.h"

#include <algorithm>

int CalcItemHeight(HDC dc, HFONT font, BOOL marginFlag, BOOL checkBoxFlag)
{
    int margin = GetCheckBoxMargin(marginFlag);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    int height = tm.tmHeight + margin;
    if (!checkBoxFlag)
        return std::max(height, 16);
    int box = GetCheckBoxSize().cy;
    height = std::max(height, MulDiv(4, GetScreenDpiY(), 96) + box);
    // Text height 20 with a 13-pixel box leaves 7, so the row becomes 21 with 4 each side.
    if ((height - box) % 2)
        ++height;
    return height;
}
