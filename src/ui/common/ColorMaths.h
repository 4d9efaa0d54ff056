// ColorMaths: the colour arithmetic the drawn windows derive their shades, borders and text colours
// from, on top of the HLS conversion of core (core/windowing/ColorShades.h): the screen's colour count,
// HSV, lightness steps on the 0..240 scale, darkening and lightening by channel, and the dark test.
// All pure functions of their arguments except the cached colour count.
#pragma once

#include "core/windowing/ColorShades.h"
#include "platform/base/PlatformTypes.h"
#include "ui/common/LibraryExport.h"

// The screen's colour count (2, 16, 256 or 64000), asked once and cached; force asks again (the
// hidden frame does when the system settings change).
QRVN_UICOMMON_EXPORT int GetDeviceColorCount(BOOL force);
// The count for a screen of planes x bits per pixel: 2 -> 2, 4 -> 16, 8 -> 256, anything else 64000.
QRVN_UICOMMON_EXPORT int ColorCountOfDepth(int planesTimesBits);

// Channels as doubles 0..255: hue in degrees (-1 for black), saturation and value 0..1.
QRVN_UICOMMON_EXPORT void RgbToHsv(double red, double green, double blue, double& value, double& saturation, double& hue);
// The colour with its lightness moved by delta, kept within 0..240: -240 always gives black and
// +240 white, whatever the saturation.
QRVN_UICOMMON_EXPORT COLORREF AdjustColorLightness(int delta, COLORREF color);
// Every channel scaled towards 0 by amount / 255 (rounded).
QRVN_UICOMMON_EXPORT COLORREF DarkenColor(int amount, COLORREF color);
// Every channel moved towards 255 by amount / 255 of the way (rounded).
QRVN_UICOMMON_EXPORT COLORREF LightenColor(int amount, COLORREF color);
// Exactly the negation of IsLightColor.
QRVN_UICOMMON_EXPORT BOOL IsDarkColor(COLORREF color);
// The colour moved steps lightness steps away from its own side: lighter for a dark colour,
// darker for a light one (the visual manager's "L(c, +n / -n)").
QRVN_UICOMMON_EXPORT COLORREF ShadeAwayFromSide(COLORREF color, int steps);
// Lightness on the 0..240 scale.
QRVN_UICOMMON_EXPORT int ColorLightness(COLORREF color);
