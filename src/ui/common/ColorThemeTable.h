// ColorThemeTable: the colour themes the user chooses from, in the order of the theme combo box.
// A theme is stored and passed around as its key, the base colour; the visual manager takes a
// theme's accent and frame colour from its row when the base is one of the keys.
#pragma once

#include "platform/base/PlatformTypes.h"
#include "ui/common/LibraryExport.h"

// 0xFF000000: no colour of the theme's own (the visual manager's default applies).
constexpr COLORREF kNoThemeColor = 0xFF000000;
constexpr int kColorThemeCount = 25;

struct QRVN_UICOMMON_EXPORT ColorThemeEntry {
    COLORREF key;
    COLORREF accent;        // replaces the default accent, or kNoThemeColor
    COLORREF secondColor;   // replaces a border or marker colour, or kNoThemeColor
    DWORD swatchInKey;      // 1: the swatch shows the key; 0: 30 lightness steps away from it
    const char16_t* name;   // shown as it stands
};

// The entry at index 0..24.
QRVN_UICOMMON_EXPORT const ColorThemeEntry& GetColorThemeEntry(int index);
// The first entry whose key is the colour, with its index; null and kColorThemeCount when none is.
QRVN_UICOMMON_EXPORT const ColorThemeEntry* FindColorTheme(COLORREF key, int* index = nullptr);
