// Windows bitmap files: our own reader. Every offset and length the file gives is checked against the
// bytes there are before anything is read or allocated; a row or run that runs past the data ends the
// picture as damaged.
#include "platform/images/RasterImageCodecs.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace rasterimage {
namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;
// A run-length pair draws at most 255 pixels. End-of-line and move pairs can skip more, but a picture
// made mostly of skipped pixels is no picture anyone draws: such a file is refused before it can claim
// a large picture from a few bytes.
constexpr unsigned long long kMaxRlePixelsPerByte = 255;

uint32_t Read16(const BYTE* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t Read32(const BYTE* p) { return Read16(p) | Read16(p + 2) << 16; }

// A colour channel given by a bit mask, scaled to 8 bits.
struct Channel {
    uint32_t mask = 0;
    int shift = 0, bits = 0;
    explicit Channel(uint32_t m = 0) : mask(m)
    {
        if (!m)
            return;
        while (!(m & 1)) {
            m >>= 1;
            ++shift;
        }
        while (m & 1) {
            m >>= 1;
            ++bits;
        }
    }
    BYTE Of(uint32_t value, BYTE none) const
    {
        if (!mask)
            return none;
        const uint32_t v = (value & mask) >> shift, max = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
        return BYTE((uint64_t(v) * 255 + max / 2) / max);
    }
};

struct Header {
    uint32_t headerSize = 0, compression = kRgb, colors = 0;
    int64_t width = 0, height = 0;
    int bits = 0;
    bool topDown = false;
    Channel red, green, blue, alpha;
};

bool Fail(std::string& error, const char* reason)
{
    error = std::string("BMP: ") + reason;
    return false;
}

// The header at the start of a DIB (the bytes after a file's 14-byte header).
bool ReadHeader(const BYTE* info, size_t size, Header& h, std::string& error)
{
    if (size < 4)
        return Fail(error, "damaged header");
    h.headerSize = Read32(info);
    if (h.headerSize < kCoreHeaderSize || h.headerSize > size)
        return Fail(error, "damaged header");
    if (h.headerSize == kCoreHeaderSize) {
        h.width = Read16(info + 4);
        h.height = Read16(info + 6);
        h.bits = int(Read16(info + 10));
    } else {
        if (h.headerSize < 16)
            return Fail(error, "damaged header");
        h.width = int32_t(Read32(info + 4));
        h.height = int32_t(Read32(info + 8));
        h.bits = int(Read16(info + 14));
        if (h.headerSize >= 20)
            h.compression = Read32(info + 16);
        if (h.headerSize >= 36)
            h.colors = Read32(info + 32);
    }
    if (h.height < 0) {
        h.topDown = true;
        h.height = -h.height;
    }
    if (h.width <= 0 || h.height <= 0 || !IsAcceptableSize((unsigned long long)h.width, (unsigned long long)h.height))
        return Fail(error, "invalid picture size");
    const bool rle = h.compression == kRle8 || h.compression == kRle4;
    if (rle && (h.topDown || h.bits != (h.compression == kRle8 ? 8 : 4)))
        return Fail(error, "damaged compressed bitmap");
    if (h.compression != kRgb && !rle && h.compression != kBitFields && h.compression != kAlphaBitFields)
        return Fail(error, "compression not supported");
    if (h.bits != 1 && h.bits != 4 && h.bits != 8 && h.bits != 16 && h.bits != 24 && h.bits != 32)
        return Fail(error, "bit depth not supported");
    // Masks: in the header from version 2 on, else after a 40-byte header.
    if (h.compression == kBitFields || h.compression == kAlphaBitFields) {
        if (h.bits != 16 && h.bits != 32)
            return Fail(error, "damaged bit fields");
        const size_t masks = 40, count = h.compression == kAlphaBitFields ? 4 : 3;
        if (h.headerSize < 40 || masks + 4 * count > size)
            return Fail(error, "damaged bit fields");
        h.red = Channel(Read32(info + masks));
        h.green = Channel(Read32(info + masks + 4));
        h.blue = Channel(Read32(info + masks + 8));
        if (count == 4 || h.headerSize >= 56)
            h.alpha = Channel(Read32(info + masks + 12));
    } else if (h.bits == 16) {
        h.red = Channel(0x7C00);
        h.green = Channel(0x03E0);
        h.blue = Channel(0x001F);
    }
    return true;
}

// Where the colour table starts: after the header and, in a 40-byte header's bitmap, its masks.
size_t PaletteStart(const Header& h)
{
    const bool masksAfter = (h.compression == kBitFields || h.compression == kAlphaBitFields) && h.headerSize == 40;
    return h.headerSize + (masksAfter ? (h.compression == kAlphaBitFields ? 16 : 12) : 0);
}

size_t PaletteEntries(const Header& h)
{
    if (h.bits > 8)
        return h.headerSize == kCoreHeaderSize ? 0 : std::min<size_t>(h.colors, 256); // an optional table, unused
    const size_t most = size_t(1) << h.bits;
    return h.colors ? std::min<size_t>(h.colors, most) : most;
}

size_t PaletteEntrySize(const Header& h) { return h.headerSize == kCoreHeaderSize ? 3 : 4; }

// The colour table after the header: 3 bytes an entry in the oldest header, else 4.
bool ReadPalette(const BYTE* info, size_t size, const Header& h, std::vector<RgbaPixel>& palette, std::string& error)
{
    if (h.bits > 8)
        return true;
    const size_t entry = PaletteEntrySize(h), at = PaletteStart(h), most = size_t(1) << h.bits;
    if (at > size)
        return Fail(error, "damaged colour table");
    const size_t count = std::min(PaletteEntries(h), (size - at) / entry);
    if (count == 0)
        return Fail(error, "no colour table");
    palette.assign(most, RgbaPixel{0, 0, 0, 255}); // indexes past the table show black
    for (size_t i = 0; i < count; ++i)
        palette[i] = {info[at + i * entry + 2], info[at + i * entry + 1], info[at + i * entry], 255};
    return true;
}

RgbaPixel Masked(const Header& h, uint32_t value)
{
    return {h.red.Of(value, 0), h.green.Of(value, 0), h.blue.Of(value, 0), h.alpha.Of(value, 255)};
}

bool ReadRows(const BYTE* pixels, size_t available, const Header& h, const std::vector<RgbaPixel>& palette,
              DecodedImage& image, std::string& error)
{
    const size_t width = size_t(h.width), stride = ((width * size_t(h.bits) + 31) / 32) * 4;
    // The last row need not be padded.
    const size_t lastRow = (width * size_t(h.bits) + 7) / 8;
    if (available < lastRow || (available - lastRow) / stride < size_t(h.height - 1))
        return Fail(error, "the pixel data ends early");
    for (size_t row = 0; row < size_t(h.height); ++row) {
        const BYTE* src = pixels + row * stride;
        RgbaPixel* out = image.pixels.data() + (h.topDown ? row : size_t(h.height) - 1 - row) * width;
        for (size_t x = 0; x < width; ++x) {
            switch (h.bits) {
            case 1: out[x] = palette[(src[x / 8] >> (7 - x % 8)) & 1]; break;
            case 4: out[x] = palette[(src[x / 2] >> (x % 2 ? 0 : 4)) & 15]; break;
            case 8: out[x] = palette[src[x]]; break;
            case 16: out[x] = Masked(h, Read16(src + 2 * x)); break;
            case 24: out[x] = {src[3 * x + 2], src[3 * x + 1], src[3 * x], 255}; break;
            default:
                out[x] = h.red.mask ? Masked(h, Read32(src + 4 * x)) : RgbaPixel{src[4 * x + 2], src[4 * x + 1], src[4 * x], 255};
            }
        }
    }
    return true;
}

// Run-length pictures (bottom-up only): pairs of a count and an index (two alternating indexes in 4
// bits), or an escape: end of line, end of picture, a move, or literal indexes padded to a word.
bool ReadRunLengths(const BYTE* data, size_t available, const Header& h, const std::vector<RgbaPixel>& palette,
                    DecodedImage& image, std::string& error)
{
    const bool four = h.compression == kRle4;
    const size_t width = size_t(h.width), height = size_t(h.height);
    size_t x = 0, y = 0, at = 0;
    std::fill(image.pixels.begin(), image.pixels.end(), RgbaPixel{0, 0, 0, 0}); // pixels never drawn stay clear
    auto put = [&](BYTE index) {
        if (x < width && y < height)
            image.pixels[(height - 1 - y) * width + x] = palette[index];
        ++x;
    };
    while (y < height) {
        if (at + 2 > available)
            return Fail(error, "the pixel data ends early");
        const BYTE count = data[at], value = data[at + 1];
        at += 2;
        if (count) {
            for (int i = 0; i < count && x < width; ++i)
                put(four ? BYTE(i % 2 ? value & 15 : value >> 4) : value);
            continue;
        }
        if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            if (at + 2 > available)
                return Fail(error, "the pixel data ends early");
            x += data[at];
            y += data[at + 1];
            at += 2;
        } else {
            const size_t bytes = four ? (size_t(value) + 1) / 2 : value;
            if (at + bytes > available)
                return Fail(error, "the pixel data ends early");
            for (int i = 0; i < value; ++i)
                put(four ? BYTE(i % 2 ? data[at + size_t(i) / 2] & 15 : data[at + size_t(i) / 2] >> 4) : data[at + size_t(i)]);
            at += (bytes + 1) & ~size_t(1);
        }
    }
    return true;
}

} // namespace

namespace {

// A DIB whose pixels start pixelOffset bytes after its header's start (npos: right after its colour
// table, as in a packed DIB).
bool DecodeDibAt(const BYTE* info, size_t size, size_t pixelOffset, DecodedImage& image, std::string& error, size_t maxPixels)
{
    Header h;
    if (!ReadHeader(info, size, h, error))
        return false;
    const unsigned long long pixels = (unsigned long long)h.width * (unsigned long long)h.height;
    if (pixels > maxPixels)
        return Fail(error, "picture too large for its use");
    if (pixelOffset == std::string::npos)
        pixelOffset = PaletteStart(h) + PaletteEntries(h) * PaletteEntrySize(h);
    if (pixelOffset < h.headerSize || pixelOffset >= size)
        return Fail(error, "damaged pixel data offset");
    const bool rle = h.compression == kRle8 || h.compression == kRle4;
    const size_t available = size - pixelOffset;
    if (!FitsTheData((unsigned long long)h.width, (unsigned long long)h.height, available, rle ? kMaxRlePixelsPerByte : 8))
        return Fail(error, "the pixel data ends early");
    std::vector<RgbaPixel> palette;
    if (!ReadPalette(info, size, h, palette, error))
        return false;
    image.width = int(h.width);
    image.height = int(h.height);
    image.pixels.assign(size_t(pixels), RgbaPixel{});
    const bool ok = rle ? ReadRunLengths(info + pixelOffset, available, h, palette, image, error)
                        : ReadRows(info + pixelOffset, available, h, palette, image, error);
    if (!ok)
        image = DecodedImage{};
    return ok;
}

} // namespace

bool DecodeBmp(const BYTE* data, size_t size, DecodedImage& image, std::string& error, size_t maxPixels)
{
    if (size < kFileHeaderSize || data[0] != 'B' || data[1] != 'M')
        return Fail(error, "not a bitmap file");
    const size_t offset = Read32(data + 10);
    if (offset < kFileHeaderSize)
        return Fail(error, "damaged pixel data offset");
    return DecodeDibAt(data + kFileHeaderSize, size - kFileHeaderSize, offset - kFileHeaderSize, image, error, maxPixels);
}

bool DecodeDib(const BYTE* data, size_t size, DecodedImage& image, std::string& error, size_t maxPixels)
{
    return DecodeDibAt(data, size, std::string::npos, image, error, maxPixels);
}

} // namespace rasterimage
