#include "platform/images/RasterImageCodecs.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/images/GifLibrary.h"

namespace rasterimage {
namespace {

struct MemoryReader {
    const BYTE* data;
    size_t size;
    size_t position;
};

int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int length)
{
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    size_t count = std::min(size_t(length < 0 ? 0 : length), reader->size - reader->position);
    std::memcpy(buffer, reader->data + reader->position, count);
    reader->position += count;
    return int(count);
}

int WriteToVector(GifFileType* gif, const GifByteType* buffer, int length)
{
    auto* bytes = static_cast<std::vector<BYTE>*>(gif->UserData);
    bytes->insert(bytes->end(), buffer, buffer + length);
    return length;
}

std::string GifError(int code)
{
    const char* text = GifErrorString(code);
    return std::string("GIF: ") + (text ? text : "unknown error");
}

// Closes a file on every way out.
struct GifCloser {
    GifFileType* gif;
    bool decoding;
    ~GifCloser()
    {
        int ignored = 0;
        if (gif && decoding)
            DGifCloseFile(gif, &ignored);
        else if (gif)
            EGifCloseFile(gif, &ignored);
    }
};

// While LZW codes are w bits wide the table has at most 2^w entries, so a code stands for at most
// 2^w pixels: at best 4096 pixels in 12 bits.
constexpr unsigned long long kMaxGifPixelsPerByte = (4096 * 8 + 11) / 12;

// Where the first frame lies on the picture: the logical screen with the frame at its offset,
// clipped to the screen. A frame larger than the screen, or starting outside it, is shown alone (as
// browsers do), so an offset never makes the picture larger than the screen or the frame.
struct Placement {
    int width, height, left, top;
};

Placement PlaceFrame(const GifFileType& gif, const GifImageDesc& desc)
{
    if (desc.Width > gif.SWidth || desc.Height > gif.SHeight || desc.Left >= gif.SWidth || desc.Top >= gif.SHeight)
        return {desc.Width, desc.Height, 0, 0};
    return {gif.SWidth, gif.SHeight, desc.Left, desc.Top};
}

// Reads the records up to the first picture and renders it on the logical screen: pixels it does
// not cover, and those of its transparent colour, stay transparent. Later frames are never read,
// so their sizes cannot make the decoder allocate.
bool ReadFirstFrame(GifFileType* gif, size_t size, size_t maxPixels, DecodedImage& image, std::string& error)
{
    int transparent = NO_TRANSPARENT_COLOR;
    GifRecordType record;
    do {
        if (DGifGetRecordType(gif, &record) != GIF_OK) {
            error = GifError(gif->Error);
            return false;
        }
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) != GIF_OK) {
                error = GifError(gif->Error);
                return false;
            }
            GraphicsControlBlock control;
            if (code == GRAPHICS_EXT_FUNC_CODE && block && DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
                transparent = control.TransparentColor;
            while (block) {
                if (DGifGetExtensionNext(gif, &block) != GIF_OK) {
                    error = GifError(gif->Error);
                    return false;
                }
            }
        }
    } while (record != IMAGE_DESC_RECORD_TYPE && record != TERMINATE_RECORD_TYPE);
    if (record != IMAGE_DESC_RECORD_TYPE) {
        error = "GIF: the file holds no picture";
        return false;
    }
    if (DGifGetImageDesc(gif) != GIF_OK) {
        error = GifError(gif->Error);
        return false;
    }
    const GifImageDesc& desc = gif->Image;
    const ColorMapObject* colors = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!colors) {
        error = "GIF: the picture has no colour table";
        return false;
    }
    if (desc.Width <= 0 || desc.Height <= 0 || desc.Left < 0 || desc.Top < 0) {
        error = "GIF: the picture has no size";
        return false;
    }
    const Placement place = PlaceFrame(*gif, desc);
    const int width = place.width, height = place.height;
    if (!IsAcceptableSize((unsigned long long)width, (unsigned long long)height)) {
        error = "GIF: the picture is too large";
        return false;
    }
    if ((unsigned long long)width * (unsigned long long)height > maxPixels) {
        error = "GIF: the picture is too large for its use";
        return false;
    }
    if (!FitsTheData((unsigned long long)width, (unsigned long long)height, size, kMaxGifPixelsPerByte)) {
        error = "GIF: the picture is larger than its data can hold";
        return false;
    }

    std::vector<GifPixelType> line(size_t(desc.Width));
    image.width = width;
    image.height = height;
    image.pixels.assign(size_t(width) * size_t(height), RgbaPixel{});
    // Every row is decoded, also those the screen clips: the next row's data follows them.
    const int shownWidth = std::min(desc.Width, width - place.left);
    auto readRow = [&](int y) {
        if (DGifGetLine(gif, line.data(), desc.Width) != GIF_OK)
            return false;
        if (place.top + y >= height)
            return true;
        RgbaPixel* target = &image.pixels[size_t(place.top + y) * size_t(width) + size_t(place.left)];
        for (int x = 0; x < shownWidth; ++x) {
            const int index = line[size_t(x)];
            if (index == transparent || index >= colors->ColorCount)
                continue;
            const GifColorType& c = colors->Colors[index];
            target[x] = {c.Red, c.Green, c.Blue, 255};
        }
        return true;
    };
    bool ok = true;
    if (desc.Interlace) {
        // Rows arrive in four passes: every 8th from 0, every 8th from 4, every 4th from 2, every 2nd from 1.
        static constexpr int kStart[] = {0, 4, 2, 1};
        static constexpr int kStep[] = {8, 8, 4, 2};
        for (int pass = 0; ok && pass < 4; ++pass)
            for (int y = kStart[pass]; ok && y < desc.Height; y += kStep[pass])
                ok = readRow(y);
    } else {
        for (int y = 0; ok && y < desc.Height; ++y)
            ok = readRow(y);
    }
    if (!ok) {
        error = GifError(gif->Error);
        return false;
    }
    return true;
}

// A picture of few colours gets them exactly: each distinct colour of the opaque pixels one entry.
bool TryExactPalette(const DecodedImage& image, int slots, std::vector<GifByteType>& indexes, GifColorType* table)
{
    std::unordered_map<uint32_t, GifByteType> entries;
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        const RgbaPixel& p = image.pixels[i];
        if (p.a < 128)
            continue;
        const uint32_t key = uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b;
        auto found = entries.find(key);
        if (found == entries.end()) {
            if (int(entries.size()) == slots)
                return false;
            const GifByteType index = GifByteType(entries.size());
            table[index] = {p.r, p.g, p.b};
            found = entries.emplace(key, index).first;
        }
        indexes[i] = found->second;
    }
    return true;
}

// More colours than entries: the library's median cut picks the table.
bool QuantizePalette(const DecodedImage& image, int slots, std::vector<GifByteType>& indexes, GifColorType* table)
{
    const size_t count = image.pixels.size();
    std::vector<GifByteType> red(count), green(count), blue(count);
    for (size_t i = 0; i < count; ++i) {
        red[i] = image.pixels[i].r;
        green[i] = image.pixels[i].g;
        blue[i] = image.pixels[i].b;
    }
    int colorCount = slots;
    return GifQuantizeBuffer(unsigned(image.width), unsigned(image.height), &colorCount, red.data(), green.data(),
                             blue.data(), indexes.data(), table) == GIF_OK;
}

} // namespace

bool DecodeGif(const BYTE* data, size_t size, DecodedImage& image, std::string& error, size_t maxPixels)
{
    if (!CodecLibraryReady(LoadGif(), "GIF", "libgif.so.7", error))
        return false;
    MemoryReader reader{data, size, 0};
    int code = 0;
    GifCloser file{DGifOpen(&reader, ReadFromMemory, &code), true};
    if (!file.gif) {
        error = GifError(code);
        return false;
    }
    DecodedImage decoded;
    if (!ReadFirstFrame(file.gif, size, maxPixels, decoded, error))
        return false;
    image = std::move(decoded);
    return true;
}

bool EncodeGif(const DecodedImage& image, std::vector<BYTE>& bytes, std::string& error)
{
    if (!CodecLibraryReady(LoadGif(), "GIF", "libgif.so.7", error))
        return false;
    if (image.width > 0xFFFF || image.height > 0xFFFF) {
        error = "GIF: the picture is too large for the format";
        return false;
    }
    const size_t count = image.pixels.size();
    bool transparent = false;
    for (const RgbaPixel& p : image.pixels)
        transparent = transparent || p.a < 128;
    std::vector<GifByteType> indexes(count);
    // With transparency the last table entry is kept for it.
    constexpr int kTableSize = 256;
    const int transparentIndex = kTableSize - 1;
    const int colorCount = transparent ? kTableSize - 1 : kTableSize;
    GifColorType table[kTableSize] = {};
    if (!TryExactPalette(image, colorCount, indexes, table) &&
        !QuantizePalette(image, colorCount, indexes, table)) {
        error = "GIF: the colours could not be reduced";
        return false;
    }
    if (transparent)
        for (size_t i = 0; i < count; ++i)
            if (image.pixels[i].a < 128)
                indexes[i] = GifByteType(transparentIndex);

    std::vector<BYTE> encoded;
    int code = 0;
    GifCloser file{EGifOpen(&encoded, WriteToVector, &code), false};
    if (!file.gif) {
        error = GifError(code);
        return false;
    }
    ColorMapObject* map = GifMakeMapObject(kTableSize, table);
    if (!map) {
        error = "GIF: out of memory";
        return false;
    }
    EGifSetGifVersion(file.gif, transparent);
    bool ok = EGifPutScreenDesc(file.gif, image.width, image.height, 8, 0, map) == GIF_OK;
    GifFreeMapObject(map);
    if (ok && transparent) {
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSAL_UNSPECIFIED;
        control.TransparentColor = transparentIndex;
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&control, extension);
        ok = EGifPutExtension(file.gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension) == GIF_OK;
    }
    ok = ok && EGifPutImageDesc(file.gif, 0, 0, image.width, image.height, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < image.height; ++y)
        ok = EGifPutLine(file.gif, &indexes[size_t(y) * size_t(image.width)], image.width) == GIF_OK;
    if (!ok) {
        error = GifError(file.gif->Error);
        return false;
    }
    int closeCode = 0;
    GifFileType* gif = file.gif;
    file.gif = nullptr;
    if (EGifCloseFile(gif, &closeCode) != GIF_OK) {
        error = GifError(closeCode);
        return false;
    }
    bytes = std::move(encoded);
    return true;
}

} // namespace rasterimage
