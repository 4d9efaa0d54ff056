// FontSettings: fonts kept in the settings as binary LOGFONT values (heights as point sizes), square
// pens, and picking a colour.
#pragma once

#include "draw/CGdiObject.h"
#include "ui/common/LibraryExport.h"

// Reads a font from the binary profile value: a 92-byte LOGFONTW as it is, or a 60-byte LOGFONTA
// of older settings (its face name read in the legacy code page); any other size counts as missing.
// A face name without a terminator is cut at 31 characters. A height of 0 takes the default height
// and heights below 5 become 5; without a value the weight is the default weight; an empty face
// name becomes the system's interface face; the quality is the program's font quality option.
QRVN_UICOMMON_EXPORT void LoadLogFontSetting(LOGFONTW& font, LPCWSTR section, LPCWSTR entry, int defaultHeight, int defaultWeight);
// Writes the font as a 92-byte LOGFONTW with its height as a point size at the screen's vertical DPI
// (-MulDiv(height, 72, dpi)); the caller's structure stays as it was. TRUE when written.
QRVN_UICOMMON_EXPORT BOOL SaveLogFontSetting(const LOGFONTW& font, LPCWSTR section, LPCWSTR entry);
// Gives the pen a solid pen of the width and colour in place of its handle, with square ends and
// mitred corners so that thick lines end and turn sharply.
QRVN_UICOMMON_EXPORT void CreateSquarePen(CPen& pen, int width, COLORREF color);
// Lets the user choose a colour (the colour dialog; with the "SCD" option the system's, whose 16
// custom colours live in "Common"/"CCS"). 1 and the colour set when one was chosen, 0 unchanged.
QRVN_UICOMMON_EXPORT int PickColor(COLORREF& color, HWND owner);
// The program's own colour dialog, which PickColor shows while "SCD" is 0 (the controls library
// installs it at start-up; until then the system's dialog serves): 1 and the colour set when one was
// chosen. Null removes it. Returns the previous one.
using ProgramColorDialog = int (*)(COLORREF& color, HWND owner);
QRVN_UICOMMON_EXPORT ProgramColorDialog SetProgramColorDialog(ProgramColorDialog dialog);

// The quality of the program's fonts from the font quality option.
QRVN_UICOMMON_EXPORT BYTE ProgramFontQuality();
