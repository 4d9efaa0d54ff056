// PrintFontSample: the print options' font choice as its pages show it: a sample box in the chosen
// face at the page's display height with "  10 pt. Face", and the choice of a scalable screen font.
#pragma once

#include "draw/CGdiObject.h"
#include "platform/base/PlatformTypes.h"

// The font's size in points, at least 1.
int PrintFontPoints(const LOGFONTW& font);
// Shows the chosen font in the page's sample control (font keeps the shown font alive).
void ShowPrintFontSample(HWND page, int sampleId, CFont& font, const LOGFONTW& chosen, int displayHeight);
// The font dialog over the owner, started at font; true with the new choice in font.
bool ChoosePrintFont(HWND owner, LOGFONTW& font);
