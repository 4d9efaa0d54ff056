// TIFF pictures through libtiff, read from memory: the first page only, converted to 8-bit RGBA by the
// library's own reader. The size is checked before any pixel is read, and libtiff's messages go to
// the error text, never to the terminal.
#include "platform/images/RasterImageCodecs.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/images/TiffLibrary.h"

namespace rasterimage {
namespace {

struct MemoryFile {
    const BYTE* data;
    size_t size;
    toff_t position;
    std::string message; // libtiff's last error
};

tmsize_t ReadMemory(thandle_t handle, void* buffer, tmsize_t length)
{
    auto* file = static_cast<MemoryFile*>(handle);
    if (length <= 0 || file->position >= file->size)
        return 0;
    const size_t count = std::min(size_t(length), size_t(file->size - file->position));
    std::memcpy(buffer, file->data + file->position, count);
    file->position += count;
    return tmsize_t(count);
}

tmsize_t WriteNothing(thandle_t, void*, tmsize_t) { return 0; }

toff_t SeekMemory(thandle_t handle, toff_t offset, int whence)
{
    auto* file = static_cast<MemoryFile*>(handle);
    toff_t base = whence == SEEK_CUR ? file->position : whence == SEEK_END ? toff_t(file->size) : 0;
    // Offsets are unsigned: a seek before the start wraps to far past the end, where reads find nothing.
    file->position = base + offset;
    return file->position;
}

int CloseMemory(thandle_t) { return 0; }
toff_t SizeOfMemory(thandle_t handle) { return toff_t(static_cast<MemoryFile*>(handle)->size); }
int MapNothing(thandle_t, void**, toff_t*) { return 0; }
void UnmapNothing(thandle_t, void*, toff_t) {}

int KeepError(TIFF*, void* handle, const char* module, const char* format, va_list args)
{
    char text[256];
    std::vsnprintf(text, sizeof text, format, args);
    auto* file = static_cast<MemoryFile*>(handle);
    file->message = std::string(module ? module : "") + ": " + text;
    return 1;
}

int IgnoreWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// Deflate packs about a thousand pixels into a byte; the pixel data can be no denser than that.
constexpr unsigned long long kMaxTiffPixelsPerByte = 1032 * 8;
// What libtiff may allocate at once besides the picture (strips, tables).
constexpr tmsize_t kMaxSingleAllocation = tmsize_t(256) * 1024 * 1024;

} // namespace

bool DecodeTiff(const BYTE* data, size_t size, DecodedImage& image, std::string& error, size_t maxPixels)
{
    if (!CodecLibraryReady(LoadTiff(), "TIFF", "libtiff.so.6", error))
        return false;
    MemoryFile file{data, size, 0, {}};
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, KeepError, &file);
    TIFFOpenOptionsSetWarningHandlerExtR(options, IgnoreWarning, &file);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxSingleAllocation);
    TIFF* tiff = TIFFClientOpenExt("memory", "rm", &file, ReadMemory, WriteNothing, SeekMemory, CloseMemory, SizeOfMemory,
                                   MapNothing, UnmapNothing, options);
    TIFFOpenOptionsFree(options);
    auto fail = [&](const std::string& reason) {
        error = "TIFF: " + (file.message.empty() ? reason : file.message);
        if (tiff)
            TIFFClose(tiff);
        image = DecodedImage{};
        return false;
    };
    if (!tiff)
        return fail("not a TIFF picture");
    uint32_t width = 0, height = 0;
    if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height)
        || !IsAcceptableSize(width, height))
        return fail("invalid picture size");
    if ((unsigned long long)width * height > maxPixels)
        return fail("picture too large for its use");
    if (!FitsTheData(width, height, size, kMaxTiffPixelsPerByte))
        return fail("the picture is larger than its data can hold");
    std::vector<uint32_t> raster(size_t(width) * height);
    if (!TIFFReadRGBAImageOriented(tiff, width, height, raster.data(), ORIENTATION_TOPLEFT, 1))
        return fail("damaged picture");
    TIFFClose(tiff);
    image.width = int(width);
    image.height = int(height);
    image.pixels.resize(raster.size());
    for (size_t i = 0; i < raster.size(); ++i) {
        const uint32_t p = raster[i];
        // The library hands colour premultiplied by alpha; our pictures keep straight alpha.
        const BYTE a = BYTE(TIFFGetA(p));
        auto straight = [a](uint32_t c) { return BYTE(a == 0 || a == 255 ? c : std::min<uint32_t>(255, (c * 255 + a / 2) / a)); };
        const BYTE r = straight(TIFFGetR(p)), g = straight(TIFFGetG(p)), b = straight(TIFFGetB(p));
        image.pixels[i] = {r, g, b, a};
    }
    return true;
}

} // namespace rasterimage
