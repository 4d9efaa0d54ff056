/*
 * Works out row sizes and small painting choices for the navigation trees from the values passed
 * in. The functions keep no state, so they can be called in any order; only the filter highlight
 * asks the system for its colours.
 */
#include "ui/navigation/NavigationTreeMetrics.h"

#include "platform/window/SystemColors.h"
#include "platform/window/WindowTypes.h"
#include "ui/common/ColorMaths.h"

#include <algorithm>

namespace {

int MakeEven(int value)
{
    // Rounds odd values up, so 3 becomes 4 and a size never shrinks below what was asked for.
    return value % 2 ? value + 1 : value;
}

} // namespace

// At 96 DPI with glyphs 16 high and a control height of 20, gap is 2, itemHeight 16 + 2 + 8 = 26,
// box 24 and rowOffset 1. The indent is 12 with check boxes and 11 without.
NavigationTreeMetrics NavigationTreeMetrics::Compute(int dpiY, int glyphHeight, int controlItemHeight, bool checkBoxes)
{
    NavigationTreeMetrics m;
    m.gap = MakeEven(MulDiv(2, dpiY, 96));
    m.itemHeight = MakeEven(std::max(glyphHeight + m.gap + 8, controlItemHeight));
    m.box = MakeEven(std::max(m.itemHeight - m.gap, MulDiv(13, dpiY, 96)));
    m.rowOffset = (m.itemHeight - m.box) / 2;
    m.indent = checkBoxes ? std::max(m.box / 2, 9) : std::max(std::max(m.itemHeight - 4, 13) / 2, 9);
    // An odd height gives the triangles a tip on a whole pixel.
    int h = m.itemHeight / 2;
    if (h % 2 == 0)
        --h;
    // For a row of 26, h is 13, giving a triangle 7 wide and 13 high and an expandedSide of (13 +
    // 7) / 2 - 1 = 9.
    h = std::max(h, 9);
    m.collapsedWidth = (h + 1) / 2;
    m.collapsedHeight = h;
    m.expandedSide = (h + (h + 1) / 2) / 2 - 1;
    return m;
}

bool FolderTypeHasBox(int folderType)
{
    // These three types must match the first cases of FolderTypeGlyph. Its -1 can also mean an
    // empty box, so only this function tells whether a box is drawn.
    return folderType != 0 && folderType != 1 && folderType != 254;
}

int FolderTypeGlyph(int folderType, bool disabled)
{
    switch (folderType) {
    case 0:
    case 1:
    case 254:
        return -1;
    case 2:
        return 5;
    case 3:
        return 1;
    case 4:
    case 7:
        return 2;
    case 5:
    case 8:
        return 3;
    case 6:
    case 9:
        return 4;
    default:
        return disabled ? -1 : 0;
    }
}

std::vector<std::pair<int, int>> FindFilterOccurrences(const CString& name, const CString& filter)
{
    std::vector<std::pair<int, int>> found;
    if (filter.IsEmpty())
        return found;
    CString lowerName = name, lowerFilter = filter;
    lowerName.MakeLower();
    lowerFilter.MakeLower();
    // Positions are the name's own: a letter whose lower case is longer leaves nothing to map them by.
    if (lowerName.GetLength() != name.GetLength())
        return found;
    // The search resumes behind each hit, so "ana" in "Banana" gives only (1, 3). The empty filter
    // was refused above; it would never advance.
    for (int at = lowerName.Find(lowerFilter.GetString()); at >= 0;
         at = lowerName.Find(lowerFilter.GetString(), at + lowerFilter.GetLength()))
        found.emplace_back(at, lowerFilter.GetLength());
    return found;
}

COLORREF DimmedNameColor(COLORREF text)
{
    // The theme is judged from the text colour alone: dark text is taken to stand on a light
    // background.
    return IsDarkColor(text) ? LightenColor(172, text) : DarkenColor(172, text);
}

COLORREF ColourBoxFrameColor(COLORREF folderColor)
{
    return IsDarkColor(folderColor) ? LightenColor(127, folderColor) : DarkenColor(127, folderColor);
}

COLORREF FilterHitBackground()
{
    return GetSysColor(COLOR_HIGHLIGHT);
}

COLORREF FilterHitText()
{
    return GetSysColor(COLOR_HIGHLIGHTTEXT);
}
