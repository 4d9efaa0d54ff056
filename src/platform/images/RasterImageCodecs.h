// RasterImageCodecs: the codecs behind CRasterImage, one per format, each over its library. Inside
// the platform library only.
#pragma once

#include "platform/images/CRasterImage.h"

namespace rasterimage {

// Whether a format's library opened (each opens with its format's first picture, not at the program's
// start: loaded is its Load result); false with the reason when it did not.
inline bool CodecLibraryReady(HRESULT loaded, const char* format, const char* fileName, std::string& error)
{
    if (SUCCEEDED(loaded))
        return true;
    error = std::string(format) + ": the picture library " + fileName + " is not installed";
    return false;
}

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<RgbaPixel> pixels;
};

// Each returns false with a reason on failure; a decoder refuses pictures of more than
// CRasterImage::kMaxPixels pixels, pictures of more than maxPixels ("too large for its use"), and
// pictures larger than their data can hold, before it allocates them, and a picture whose data ends
// before it does. With fitSide, the JPEG decoder decodes at the smallest reduced scale that still
// covers that side (or a smaller one when the picture would pass maxPixels); maxPixels counts the
// pixels as decoded.
bool DecodePng(const BYTE* data, size_t size, DecodedImage& image, std::string& error,
               size_t maxPixels = CRasterImage::kMaxPixels);
bool DecodeJpeg(const BYTE* data, size_t size, DecodedImage& image, std::string& error, int fitSide = 0,
                size_t maxPixels = CRasterImage::kMaxPixels);
bool DecodeGif(const BYTE* data, size_t size, DecodedImage& image, std::string& error,
               size_t maxPixels = CRasterImage::kMaxPixels);
bool DecodeBmp(const BYTE* data, size_t size, DecodedImage& image, std::string& error,
               size_t maxPixels = CRasterImage::kMaxPixels);
// A packed DIB: a bitmap's header, masks, colour table and pixels with no file header before them.
bool DecodeDib(const BYTE* data, size_t size, DecodedImage& image, std::string& error,
               size_t maxPixels = CRasterImage::kMaxPixels);
bool DecodeTiff(const BYTE* data, size_t size, DecodedImage& image, std::string& error,
                size_t maxPixels = CRasterImage::kMaxPixels);
bool EncodePng(const DecodedImage& image, std::vector<BYTE>& bytes, std::string& error);
bool EncodeJpeg(const DecodedImage& image, int quality, std::vector<BYTE>& bytes, std::string& error);
bool EncodeGif(const DecodedImage& image, std::vector<BYTE>& bytes, std::string& error);

// The most pixels a decoder accepts in a picture: CRasterImage::kMaxPixels unless the process lowered
// it (LimitPictureDecoding).
unsigned long long MaxDecodedPixels();
// The most pixels times scans a progressive JPEG may decode, likewise.
unsigned long long MaxPixelScans();

// Whether a size is one the decoders accept.
inline bool IsAcceptableSize(unsigned long long width, unsigned long long height)
{
    return width > 0 && height > 0 && width <= 0x7FFFFFFF && height <= 0x7FFFFFFF &&
           width * height <= MaxDecodedPixels();
}

// Whether an acceptable size can come from size bytes of a format that holds at most
// maxPixelsPerByte pixels in a byte of its data. A few bytes claiming millions of pixels are
// damaged or hostile, and must not make a decoder allocate and fill the picture they claim.
inline bool FitsTheData(unsigned long long width, unsigned long long height, size_t size,
                        unsigned long long maxPixelsPerByte)
{
    return width * height <= (unsigned long long)size * maxPixelsPerByte;
}

} // namespace rasterimage
