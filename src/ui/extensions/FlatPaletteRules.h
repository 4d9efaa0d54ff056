// FlatPaletteRules: the palette of the flat visual manager as one table: for every entry its colour in
// the white theme, the rule of the custom theme, its colour in the dark theme and the system colour of
// high contrast. The custom rules derive from the contrast-safe base Z and the theme text colour T.
#pragma once

#include "ui/common/ColorThemeTable.h"
#include "ui/extensions/FlatPalette.h"

enum class FlatPaletteMode { Custom = 0, White = 1, Dark = 2, HighContrast = 3 };

// What the custom rules derive from.
struct FlatThemeInputs {
    COLORREF base = 0xFFFFFF;        // Z: the base after EnsureColorContrast
    COLORREF textOnLight = 0x121212; // TD
    COLORREF textOnDark = 0xFFFFFF;  // TL
    COLORREF accent = kNoThemeColor; // F
    const ColorThemeEntry* themeRow = nullptr;
    BOOL oew = TRUE, oeb = TRUE, oec = TRUE, oecb = TRUE;
};

// Fills every entry of the palette's theme table (not the entries set after it) for the mode.
void FillFlatPalette(FlatPalette& palette, FlatPaletteMode mode, const FlatThemeInputs& inputs);
// Every entry of the theme table and the entries after it to the reset marker, the colour set to 0.
void ResetFlatPalette(FlatPalette& palette);
// The control colour set for the mode (left at 0 in the white theme and in high contrast).
void FillControlColorSet(FlatPalette& palette, FlatPaletteMode mode, const FlatThemeInputs& inputs);
