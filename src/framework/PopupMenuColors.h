// PopupMenuColors: the colours the program's pop-up menus (the tray menu, context menus, every menu
// tracked by TrackPopupMenu) are drawn in. The defaults are the light flat look; a colour theme hands
// its menu colours over (the visual manager does, for a dark or custom theme) so that the menus follow
// the rest of the program.
#pragma once

#include "draw/GdiTypes.h"
#include "framework/LibraryExport.h"

struct QRVN_FRAMEWORK_EXPORT PopupMenuColors {
    COLORREF background = RGB(0xFA, 0xFA, 0xFA);
    COLORREF border = RGB(0xC8, 0xC8, 0xC8);
    COLORREF highlight = RGB(0xDB, 0xEA, 0xF7); // the item under the pointer or the keys
    COLORREF text = RGB(0x1A, 0x1A, 0x1A);
    COLORREF highlightedText = RGB(0x1A, 0x1A, 0x1A);
    COLORREF disabledText = RGB(0xA0, 0xA0, 0xA0);
    COLORREF acceleratorText = RGB(0x6A, 0x6A, 0x6A);
    COLORREF separator = RGB(0xDC, 0xDC, 0xDC);
    COLORREF mark = RGB(0x1A, 0x1A, 0x1A); // check and radio marks, sub-menu arrows
};

// Sets the colours of the menus opened from now on (a default-made set restores the light look).
QRVN_FRAMEWORK_EXPORT void SetPopupMenuColors(const PopupMenuColors& colors);
QRVN_FRAMEWORK_EXPORT PopupMenuColors GetPopupMenuColors();
