// ColorThemeMode: which of the three looks the program's colours follow, for windows that choose
// their own colours: 0 a custom base colour, 1 white (the default), 2 dark. The flat visual manager
// sets it on every colour update.
#pragma once

#include "ui/extensions/LibraryExport.h"

constexpr int kColorThemeCustom = 0;
constexpr int kColorThemeWhite = 1;
constexpr int kColorThemeDark = 2;

QRVN_UIEXTENSIONS_EXPORT int GetColorThemeMode();
QRVN_UIEXTENSIONS_EXPORT void SetColorThemeMode(int mode);
