#include "ui/controls/ColorFrameShade.h"

#include "core/windowing/ColorShades.h"

COLORREF GetColorFrameShade(COLORREF background)
{
    WORD hue = 0, lightness = 0, saturation = 0;
    RgbToHls(background, hue, lightness, saturation);
    if (IsLightColor(background))
        lightness = WORD(2 * lightness / 3);
    else
        lightness = lightness >= 242 ? 240 : WORD(lightness / 2 + 120);
    return HlsToRgb(hue, lightness, saturation);
}
