// ColorThemeLogLine: the line that names the colour theme the program starts with, so a log sent to
// support tells at once which look the user saw: the theme's name as the options list it ("Custom" for
// a base colour of no listed theme) and the colours it gives (white, custom, dark, or the system's
// high-contrast colours, which override any theme).
#pragma once

#include "app/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

// The line for a stored base colour (Colors\B) and the look the visual manager chose from it (0 custom,
// 1 white, 2 dark).
QRVN_APP_EXPORT CString ColorThemeLogLine(COLORREF base, int themeMode, bool highContrast);
// The line of the running visual manager's choice; written once the manager has read the colours.
QRVN_APP_EXPORT void LogColorTheme();
