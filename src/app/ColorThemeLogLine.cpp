/*
 * Composes the start-up log line on the colour theme from the stored base colour, the visual
 * manager's mode and the high-contrast state, and writes it to the log.
 */
#include "app/ColorThemeLogLine.h"

#include "core/log/CLogMan.h"
#include "core/paths/Profile.h"
#include "platform/window/SystemColors.h"
#include "ui/common/ColorThemeTable.h"
#include "ui/common/UiSettings.h"
#include "ui/extensions/ColorThemeMode.h"

CString ColorThemeLogLine(COLORREF base, int themeMode, bool highContrast)
{
    if (highContrast)
        return u"Colour theme: High contrast, the system's colours";
    // Name and look are found separately, so an unlisted base colour in dark mode gives "Colour
    // theme: Custom, dark colours".
    const ColorThemeEntry* theme = FindColorTheme(base);
    const char16_t* colours = themeMode == kColorThemeWhite  ? u"white"
                            : themeMode == kColorThemeDark ? u"dark"
                                                             : u"custom";
    CString line;
    line.Format(u"Colour theme: %s, %s colours", theme ? theme->name : u"Custom", colours);
    return line;
}

void LogColorTheme()
{
    const COLORREF base = COLORREF(uisettings::ThemeBaseColour());
    QLOG_LINE(ColorThemeLogLine(base, GetColorThemeMode(), IsHighContrastColors()), 0);
}
