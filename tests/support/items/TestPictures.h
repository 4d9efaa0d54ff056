// A picture for the tests of contact pictures and cards: a colour gradient, so that scaling and
// cropping change what it holds.
#pragma once

#include "platform/images/CRasterImage.h"

#include <cstdint>
#include <vector>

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

// A picture blob as the database holds it: format code, a decoded size (not read), length, bytes.
inline std::vector<BYTE> PictureBlob(int format, const std::vector<BYTE>& encoded)
{
    std::vector<BYTE> blob = {BYTE(format), 0, 0, 0, 0, 0, 0, 0};
    const uint32_t length = uint32_t(encoded.size());
    for (int shift = 0; shift < 32; shift += 8)
        blob.push_back(BYTE(length >> shift));
    blob.insert(blob.end(), encoded.begin(), encoded.end());
    return blob;
}

} // namespace itemtest
