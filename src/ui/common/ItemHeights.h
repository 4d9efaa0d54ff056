// ItemHeights: the row height of lists and combo boxes for a font and the screen's DPI.
#pragma once

#include "draw/GdiTypes.h"
#include "ui/common/LibraryExport.h"

// Text height of the font plus the check-box margin (GetCheckBoxMargin of the margin flag), at least
// 16; with the check-box flag at least 4 DPI-scaled pixels more than the check box, made even above
// it so the check box centres exactly.
QRVN_UICOMMON_EXPORT int CalcItemHeight(HDC dc, HFONT font, BOOL marginFlag, BOOL checkBoxFlag);
