// NavigationTreeMetrics: the geometry and the small drawing rules the navigation trees paint their
// rows by: row height, box and indent sizes (even, so boxes and triangles centre on whole pixels),
// the expand triangles, the folder-type glyph of a colour box, the occurrences of the filter text in
// a name and the dimmed colour of a name without one.
#pragma once

#include "platform/base/PlatformTypes.h"
#include "ui/navigation/LibraryExport.h"

#include <utility>
#include <vector>

struct QRVN_UINAVIGATION_EXPORT NavigationTreeMetrics {
    int gap = 0;        // between the box and the row's edges
    int itemHeight = 0; // the row
    int box = 0;        // the side of the check box and of the colour box
    int rowOffset = 0;  // the box's distance from the row's top
    int indent = 0;     // per level
    int collapsedWidth = 0, collapsedHeight = 0; // the triangle pointing right
    int expandedSide = 0;                        // the right-angled triangle of an open item

    // For the screen's vertical DPI, the folder glyphs' height and the row height the tree control
    // asks for its font; checkBoxes for the trees with a check box per row.
    static NavigationTreeMetrics Compute(int dpiY, int glyphHeight, int controlItemHeight, bool checkBoxes);
};

// The glyph of a folder type in its colour box: -1 for none (types 0, 1 and 254 have no box at all; a
// disabled folder of an unlisted type shows an empty box).
QRVN_UINAVIGATION_EXPORT int FolderTypeGlyph(int folderType, bool disabled);
// Whether a folder type gets a colour box.
QRVN_UINAVIGATION_EXPORT bool FolderTypeHasBox(int folderType);

// Where the filter text stands in the name, ignoring case: (start, length) pairs in the name's own
// characters, left to right, not overlapping; none for an empty filter.
QRVN_UINAVIGATION_EXPORT std::vector<std::pair<int, int>> FindFilterOccurrences(const CString& name,
                                                                                 const CString& filter);
// The colour of a name the filter does not match: the text colour moved 172 toward the background
// (darkened when the text is light, as on the dark theme; lightened otherwise).
QRVN_UINAVIGATION_EXPORT COLORREF DimmedNameColor(COLORREF text);
// The frame of a folder's colour box: its colour moved 127 away from its own side (lightened when
// dark, darkened otherwise), so the box shows on either theme.
QRVN_UINAVIGATION_EXPORT COLORREF ColourBoxFrameColor(COLORREF folderColor);
// The highlight of a filter hit: the selection's colours, as the platform's lists mark a match (it was
// a pure magenta).
QRVN_UINAVIGATION_EXPORT COLORREF FilterHitBackground();
QRVN_UINAVIGATION_EXPORT COLORREF FilterHitText();
