// A picture for the tests of contact pictures and cards: a colour gradient, so that scaling and
// cropping change what it holds.
#pragma once

#include "platform/images/CRasterImage.h"

namespace itemtest {

inline CRasterImage Gradient(int width, int height)
{
    CRasterImage image;
    image.Create(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.SetPixel(x, y, RgbaPixel{BYTE(x * 255 / width), BYTE(y * 255 / height), 128, 255});
    }
    return image;
}

} // namespace itemtest
