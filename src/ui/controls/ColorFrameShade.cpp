/*
 * Derives frame colours by changing only the lightness in HLS, choosing the darker shade for light
 * backgrounds and the lighter one for the rest.
 */
#include "ui/controls/ColorFrameShade.h"

#include "core/windowing/ColorShades.h"

COLORREF GetColorLightShade(COLORREF color)
{
    WORD hue = 0, lightness = 0, saturation = 0;
    RgbToHls(color, hue, lightness, saturation);
    // Lightness 60 becomes 150. The cap keeps the result within 240: 241 still gives 240, but 242
    // would give 241.
    return HlsToRgb(hue, lightness >= 242 ? 240 : WORD(lightness / 2 + 120), saturation);
}

COLORREF GetColorDarkShade(COLORREF color)
{
    WORD hue = 0, lightness = 0, saturation = 0;
    RgbToHls(color, hue, lightness, saturation);
    return HlsToRgb(hue, WORD(2 * lightness / 3), saturation);
}

COLORREF GetColorFrameShade(COLORREF background)
{
    return IsLightColor(background) ? GetColorDarkShade(background) : GetColorLightShade(background);
}
