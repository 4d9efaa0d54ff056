// ColorFrameShade: the frame a coloured control (a coloured check box, a read-only field, a colour
// swatch) draws around itself on its own background: lighter on a dark background, darker on a
// light one, in the background's hue.
#pragma once

#include "platform/base/PlatformTypes.h"
#include "ui/controls/LibraryExport.h"

// Dark backgrounds get lightness L / 2 + 120 (240 from L 242 up), light ones 2 L / 3 (0..240 scale).
QRVN_UICONTROLS_EXPORT COLORREF GetColorFrameShade(COLORREF background);
// The two shades on their own: lightness L / 2 + 120 (240 from L 242 up), and 2 L / 3.
QRVN_UICONTROLS_EXPORT COLORREF GetColorLightShade(COLORREF color);
QRVN_UICONTROLS_EXPORT COLORREF GetColorDarkShade(COLORREF color);
