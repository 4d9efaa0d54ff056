#include "platform/images/RasterImageCodecs.h"

#include <png.h>

namespace rasterimage {

bool DecodePng(const BYTE* data, size_t size, DecodedImage& image, std::string& error)
{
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
