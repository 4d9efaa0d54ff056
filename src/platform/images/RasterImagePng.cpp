#include "platform/images/RasterImageCodecs.h"

#include <cstdint>
#include <cstring>

#include <png.h>

namespace rasterimage {
namespace {

constexpr size_t kSignatureSize = 8;
constexpr size_t kChunkHeaderSize = 8; // length, type
constexpr size_t kChunkCrcSize = 4;
// Deflate gives at most 1032 bytes for one, and a pixel takes at least one bit of those.
constexpr unsigned long long kMaxPngPixelsPerByte = 1032 * 8;

uint32_t ReadBigEndian32(const BYTE* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// libpng reserves (and clears) what an ancillary chunk claims before it reads the chunk, so 41 bytes
// claiming a 2 GiB text would cost 2 GiB and seconds; a chunk that claims more than the data holds
// is refused before libpng sees it. What else is wrong with the chunks is libpng's to judge.
bool ChunksFitTheData(const BYTE* data, size_t size)
{
    size_t at = kSignatureSize;
    while (at <= size && size - at >= kChunkHeaderSize) {
        const size_t length = ReadBigEndian32(data + at);
        if (length > size - at - kChunkHeaderSize)
            return false;
        const bool last = std::memcmp(data + at + 4, "IEND", 4) == 0;
        at += kChunkHeaderSize + length + kChunkCrcSize;
        if (last)
            break;
    }
    return true;
}

} // namespace

bool DecodePng(const BYTE* data, size_t size, DecodedImage& image, std::string& error, size_t maxPixels)
{
    if (!ChunksFitTheData(data, size)) {
        error = "PNG: a chunk claims more bytes than the file holds";
        return false;
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data, size)) {
        error = std::string("PNG: ") + png.message;
        return false;
    }
    if (!IsAcceptableSize(png.width, png.height)) {
        png_image_free(&png);
        error = "PNG: the picture is too large";
        return false;
    }
    if ((unsigned long long)png.width * png.height > maxPixels) {
        png_image_free(&png);
        error = "PNG: the picture is too large for its use";
        return false;
    }
    if (!FitsTheData(png.width, png.height, size, kMaxPngPixelsPerByte)) {
        png_image_free(&png);
        error = "PNG: the picture is larger than its data can hold";
        return false;
    }
    png.format = PNG_FORMAT_RGBA;
    static_assert(sizeof(RgbaPixel) == 4);
    std::vector<RgbaPixel> pixels(size_t(png.width) * png.height);
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
        error = std::string("PNG: ") + png.message;
        png_image_free(&png);
        return false;
    }
    image.width = int(png.width);
    image.height = int(png.height);
    image.pixels = std::move(pixels);
    return true;
}

bool EncodePng(const DecodedImage& image, std::vector<BYTE>& bytes, std::string& error)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.width);
    png.height = png_uint_32(image.height);
    // An opaque picture goes without its alpha channel: a quarter smaller before compression.
    bool opaque = true;
    for (const RgbaPixel& p : image.pixels)
        if (p.a != 255) {
            opaque = false;
            break;
        }
    std::vector<BYTE> rgb;
    const void* buffer = image.pixels.data();
    png.format = PNG_FORMAT_RGBA;
    if (opaque) {
        rgb.reserve(image.pixels.size() * 3);
        for (const RgbaPixel& p : image.pixels)
            rgb.insert(rgb.end(), {p.r, p.g, p.b});
        buffer = rgb.data();
        png.format = PNG_FORMAT_RGB;
    }
    png_alloc_size_t length = 0;
    if (!png_image_write_to_memory(&png, nullptr, &length, 0, buffer, 0, nullptr)) {
        error = std::string("PNG: ") + png.message;
        return false;
    }
    std::vector<BYTE> encoded(length);
    if (!png_image_write_to_memory(&png, encoded.data(), &length, 0, buffer, 0, nullptr)) {
        error = std::string("PNG: ") + png.message;
        return false;
    }
    encoded.resize(length);
    bytes = std::move(encoded);
    return true;
}

} // namespace rasterimage
