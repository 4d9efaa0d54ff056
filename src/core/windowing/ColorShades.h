// ColorShades: colour arithmetic in hue, lightness and saturation (each on the 0..240 scale of the
// system's colour dialog) and the derived colours that folders and categories keep beside their
// background: a darker variant for frames and a light and a dark shade for borders and gradients.
// The integer steps follow the system's published HLS conversion exactly, so the derived colours
// match those stored and shown by earlier versions.
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/PlatformTypes.h"



// "No colour" as folders store it (-1).
constexpr COLORREF kNoColor = 0xFFFFFFFF;
// The colour of a folder whose colour the user took away ("None"): stored as such, unlike kNoColor, for
// which a calendar is given the palette's next colour.
constexpr COLORREF kFolderColorNone = 0xFF000000;
// Whether a folder's colour is one (neither none nor taken away).
constexpr bool IsFolderColor(COLORREF color) { return color != kNoColor && color != kFolderColorNone; }

// One step of HlsToRgb: a channel on the 0..240 scale.
QRVN_CORE_EXPORT WORD HueToRgb(WORD n1, WORD n2, WORD hue);
QRVN_CORE_EXPORT COLORREF HlsToRgb(WORD hue, WORD lightness, WORD saturation);
QRVN_CORE_EXPORT void RgbToHls(COLORREF color, WORD& hue, WORD& lightness, WORD& saturation);

// Light enough for dark text: both luminance forms reach one half.
QRVN_CORE_EXPORT bool IsLightColor(COLORREF color);
// The colour with two thirds of its lightness.
QRVN_CORE_EXPORT COLORREF GetDarkShade(COLORREF color);
// The light and the dark shade of a colour; "no colour" and white give the colour itself for both.
// (Screens are true-colour, so the palette-era rule that leaves 256-colour screens unshaded never
// applies.)
QRVN_CORE_EXPORT void GetColorShades(COLORREF color, COLORREF& lightShade, COLORREF& darkShade);
