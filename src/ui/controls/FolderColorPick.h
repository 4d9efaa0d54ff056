// FolderColorPick: what a folder colour pop-up chose, shared by the pop-up's bar and the window that
// opened it (user-interface thread only), and the palette object of the folder colours.
// The bar writes the chosen pair (background 0xFFFFFFFF for "None") and whether "Custom Colors..." was
// pressed, then sends its command; the receiver reads the pick and resets it. 0xFF000000 in both
// colours means nothing is picked; the same pair, set by the opener, is what the bar shows as current.
#pragma once

#include "platform/base/PlatformTypes.h"
#include "ui/controls/LibraryExport.h"

class CPalette;

// The command of the folder colour pop-up, "Change Folder &Colors".
constexpr UINT ID_CHANGE_FOLDER_COLORS = 35269;
// Posted to the pop-up's notification window when the pop-up has closed.
constexpr UINT WM_FOLDER_COLOR_MENU_CLOSED = 0x0400 + 102; // WM_USER + 102
constexpr COLORREF kNoColorPicked = 0xFF000000;

struct QRVN_UICONTROLS_EXPORT FolderColorPick {
    COLORREF background = kNoColorPicked;
    COLORREF text = kNoColorPicked;
    bool customChosen = false; // "Custom Colors..." was pressed
    bool menuOpen = false;     // a combo's colour pop-up is open
};

// The program's one pick state.
QRVN_UICONTROLS_EXPORT FolderColorPick& SharedFolderColorPick();
// Nothing picked: both colours 0xFF000000 and no custom request (the open flag stays).
QRVN_UICONTROLS_EXPORT void ResetFolderColorPick();

// Unless the object holds a palette already, gives it one of the 18 folder background colours in
// order (version 0x300, no entry flags). TRUE when the object holds a palette afterwards.
QRVN_UICONTROLS_EXPORT BOOL CreateColorPalette(CPalette& palette);
