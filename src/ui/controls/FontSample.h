// FontSample: a font choice as the option pages show it (the print styles', the view settings'): a sample
// box in the chosen face at the page's display height with "  10 pt. Face", and the choice of a scalable
// screen font.
#pragma once

#include "draw/CGdiObject.h"
#include "platform/base/PlatformTypes.h"
#include "ui/controls/LibraryExport.h"

// The font's size in points, at least 1.
QRVN_UICONTROLS_EXPORT int FontSamplePoints(const LOGFONTW& font);
// Shows the chosen font in the page's sample control (font keeps the shown font alive).
QRVN_UICONTROLS_EXPORT void ShowFontSample(HWND page, int sampleId, CFont& font, const LOGFONTW& chosen,
                                           int displayHeight);
// The font dialog over the owner, started at font; true with the new choice in font.
QRVN_UICONTROLS_EXPORT bool ChooseScalableFont(HWND owner, LOGFONTW& font);
