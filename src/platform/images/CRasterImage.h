// CRasterImage: a picture in memory (8-bit red, green, blue and straight alpha per pixel, rows from
// the top) with what the program does to pictures: decode BMP and TIFF, decode and encode GIF, JPEG and PNG, resample,
// shrink, crop and sharpen. It stands in for the image library of the original program, whose
// format numbers are stored with pictures (contact pictures keep the format code of their encoded
// bytes), so those numbers never change. The codecs are our own BMP reader, libpng, libjpeg-turbo, giflib and libtiff; the
// filtered resampling is stb_image_resize. An operation that fails returns false, leaves the picture
// as it was and keeps the reason in GetLastError.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

#include <cstddef>
#include <string>
#include <vector>

// Format codes of encoded pictures.
namespace imageformat {
constexpr int kUnknown = 0; // Decode: recognise the format by its signature
constexpr int kBmp = 1;     // decoded only
constexpr int kGif = 2;
constexpr int kJpeg = 3;
constexpr int kPng = 4;
constexpr int kTiff = 6;    // decoded only (the first page)
} // namespace imageformat

// Resampling methods (the original library's numbers).
namespace imageresample {
constexpr int kNearestNeighbour = 1; // keeps pixels sharp when enlarging by whole factors
constexpr int kBilinear = 2;
constexpr int kBSpline = 3;
constexpr int kBicubic = 4;
} // namespace imageresample

// What a resampling filter reads beyond the edges: the edge pixels repeated.
constexpr int kImageOverflowRepeat = 5;

struct QRVN_PLATFORM_EXPORT RgbaPixel {
    BYTE r = 0, g = 0, b = 0, a = 0;
    bool operator==(const RgbaPixel&) const = default;
};

class QRVN_PLATFORM_EXPORT CRasterImage {
public:
    // Larger pictures are refused, so a small file cannot claim gigabytes of memory.
    static constexpr size_t kMaxPixels = size_t(64) * 1024 * 1024;
    static constexpr int kDefaultJpegQuality = 90;

    CRasterImage() = default;

    // A picture of the size filled with the colour; false for a size of 0 or beyond kMaxPixels.
    bool Create(int width, int height, RgbaPixel fill = {0, 0, 0, 255});
    // Decodes encoded bytes of the format (kUnknown: whatever the signature says).
    bool Decode(const void* data, size_t size, int format);
    // Decodes a packed device-independent bitmap (a bitmap file's content after its 14-byte header, as
    // metafiles and the clipboard hold it).
    bool DecodeDib(const void* data, size_t size);
    // The format the bytes' signature names; kUnknown when none.
    static int FormatOf(const void* data, size_t size);
    // Decodes a picture that is only ever shown fitted into a square of the side (a contact picture, a
    // card's thumbnail): a large JPEG at the smallest of libjpeg's reduced scales (1/2, 1/4, 1/8) that
    // still covers the side, and any picture refused past kMaxFittedPixels(side) pixels as decoded, so a
    // small file cannot cost seconds and hundreds of megabytes for a few hundred pixels.
    bool DecodeFitted(const void* data, size_t size, int format, int side);
    // What a fitted decode may hold: eight times the side each way, at most kMaxPixels.
    static size_t MaxFittedPixels(int side);
    // Encodes into bytes of the format. JPEG has no transparency: see-through pixels are laid on
    // white. GIF gets at most 256 colours, one of them transparent when some pixels are.
    bool Encode(int format, std::vector<BYTE>& bytes) const;

    bool IsValid() const { return m_width > 0 && m_height > 0; }
    void Destroy();
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    // The picture's size in memory as the original library reported it: a 24-bit device-independent
    // bitmap, 40 header bytes and rows padded to 4 bytes. 0 for no picture.
    DWORD GetSize() const;
    // Whether some pixel is not fully opaque.
    bool HasTransparency() const;

    // Pixels; (0, 0) is the top-left corner. Outside the picture Get gives a zero pixel and Set
    // does nothing.
    RgbaPixel GetPixel(int x, int y) const;
    void SetPixel(int x, int y, RgbaPixel pixel);

    // Scales to the new size with the method; only kImageOverflowRepeat is known as overflow.
    bool Resample2(int width, int height, int method = imageresample::kBicubic, int overflow = kImageOverflowRepeat);
    // Shrinks by averaging the source pixels each new pixel covers; both sides must not grow.
    bool QIShrink(int width, int height);
    // Keeps the rectangle from (left, top) up to (right, bottom), which are excluded; the rectangle
    // is limited to the picture and must not be empty.
    bool Crop(int left, int top, int right, int bottom);
    // Sharpens colour (not transparency): each channel moves away from a Gaussian blur of radius
    // (standard deviation radius + 1) by amount times the difference, unless twice the difference
    // is below the threshold.
    bool UnsharpMask(float radius, float amount, int threshold);

    // The reason of the last failure.
    const char* GetLastError() const { return m_lastError.c_str(); }

    const std::vector<RgbaPixel>& Pixels() const { return m_pixels; }

private:
    bool Fail(const std::string& reason) const;
    void Take(int width, int height, std::vector<RgbaPixel>&& pixels);
    bool DecodeBounded(const void* data, size_t size, int format, int fitSide, size_t maxPixels);

    int m_width = 0;
    int m_height = 0;
    std::vector<RgbaPixel> m_pixels;
    mutable std::string m_lastError;
};
