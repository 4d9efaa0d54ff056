// RasterImageCodecs: the codecs behind CRasterImage, one per format, each over its library. Inside
// the platform library only.
#pragma once

#include "platform/images/CRasterImage.h"

namespace rasterimage {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<RgbaPixel> pixels;
};

// Each returns false with a reason on failure; a decoder refuses pictures of more than
// CRasterImage::kMaxPixels pixels before it allocates them.
bool DecodePng(const BYTE* data, size_t size, DecodedImage& image, std::string& error);
bool DecodeJpeg(const BYTE* data, size_t size, DecodedImage& image, std::string& error);
bool DecodeGif(const BYTE* data, size_t size, DecodedImage& image, std::string& error);
bool EncodePng(const DecodedImage& image, std::vector<BYTE>& bytes, std::string& error);
bool EncodeJpeg(const DecodedImage& image, int quality, std::vector<BYTE>& bytes, std::string& error);
bool EncodeGif(const DecodedImage& image, std::vector<BYTE>& bytes, std::string& error);

// Whether a size is one the decoders accept.
inline bool IsAcceptableSize(unsigned long long width, unsigned long long height)
{
    return width > 0 && height > 0 && width <= 0x7FFFFFFF && height <= 0x7FFFFFFF &&
           width * height <= CRasterImage::kMaxPixels;
}

} // namespace rasterimage
