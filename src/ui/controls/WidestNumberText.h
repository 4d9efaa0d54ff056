// The width of the widest number of a range written in decimal, in the font selected into a DC. A date
// field sizes its year cell for every year it can hold (1601 to 4000): laying out 2,400 texts made the
// first date field of a process cost some 40 ms, so the number is chosen from the widths of the ten
// digits and only that one is laid out.
#pragma once

#include "draw/GdiTypes.h"
#include "ui/controls/LibraryExport.h"

namespace datefield {

// The DT_CALCRECT width of the widest of from..to ("%d"); 0 for an empty range. A range that reaches
// below zero is laid out number by number.
QRVN_UICONTROLS_EXPORT int WidestNumberWidth(HDC dc, int from, int to);

// The same by laying out every number: the reference the quick way is checked against.
QRVN_UICONTROLS_EXPORT int WidestNumberWidthOneByOne(HDC dc, int from, int to);

} // namespace datefield
