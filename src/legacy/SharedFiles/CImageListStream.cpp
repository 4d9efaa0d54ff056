/*
 * Turns an image-list stream into separate icons and back. Reading decodes each sheet into 32-bit
 * pixels with the top row first, whatever its depth, and then cuts it into cells of cx by cy;
 * writing pastes the cells onto a sheet four icons wide and emits a colour and a mask bitmap. The
 * images and masks arrays run in parallel: the same index means the same icon, and the same offset
 * the same pixel.
 */
#include "legacy/SharedFiles/CImageListStream.h"

#include "legacy/SharedFiles/RecordHelpers.h"

namespace pvra {

namespace {

constexpr WORD kMagic = 0x4C49; // "IL"
constexpr WORD kVersion = 0x101;
constexpr int kIconsPerRow = 4;
constexpr int64_t kMaxPixels = 1 << 24;

[[noreturn]] void Broken()
{
    PV_BAD_RECORD(CArchiveException::badClass);
}

struct Bitmap {
    int width = 0, height = 0, bitCount = 0;
    std::vector<DWORD> pixels; // top row first
};

// Leaves the stream just behind the last pixel row, because the mask bitmap follows the colour
// bitmap with nothing in between. Pixels come out as 0xAARRGGBB.
Bitmap ReadBitmap(CByteStream& stream)
{
    const size_t fileStart = stream.Tell();
    if (stream.ReadInt16() != 0x4D42) // "BM"
        Broken();
    stream.ReadInt32();
    stream.ReadInt32();
    const DWORD bitsOffset = stream.ReadInt32();
    const DWORD headerSize = stream.ReadInt32();
    if (headerSize < 40)
        Broken();
    Bitmap bitmap;
    bitmap.width = int32_t(stream.ReadInt32());
    int32_t height = int32_t(stream.ReadInt32());
    stream.ReadInt16(); // planes
    bitmap.bitCount = stream.ReadInt16();
    const DWORD compression = stream.ReadInt32();
    stream.SkipBytes(12);
    DWORD colorsUsed = stream.ReadInt32();
    stream.ReadInt32();
    stream.SkipBytes(int64_t(headerSize) - 40);
    // A positive height means that the bottom row is stored first, a negative one that the top row
    // is. The copy loop turns the rows so that y = 0 is the top in both cases.
    const bool bottomUp = height > 0;
    bitmap.height = height < 0 ? -height : height;
    const int bits = bitmap.bitCount;
    // The product is taken in 64 bits, so two large sides cannot wrap round and slip under the
    // pixel limit.
    if (compression != 0 || bitmap.width <= 0 || bitmap.height <= 0 ||
        int64_t(bitmap.width) * bitmap.height > kMaxPixels || (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
        Broken();
    std::vector<DWORD> palette;
    if (bits <= 8) {
        // Zero stands for a full table, such as 16 entries at 4 bits. The fourth byte of an entry
        // holds no alpha, so each colour is made opaque.
        DWORD entries = colorsUsed ? colorsUsed : (1u << bits);
        if (entries > (1u << bits))
            Broken();
        for (DWORD i = 0; i < entries; ++i)
            palette.push_back(stream.ReadInt32() | 0xFF000000u);
    }
    // The offset counts from the "BM" mark, not from the start of the stream. With zero the pixels
    // are taken to follow the palette directly.
    if (bitsOffset)
        stream.SeekForward(fileStart + bitsOffset);
    // Rows are padded to four bytes: 10 pixels at 24 bits are 240 bits, (240 + 31) / 32 = 8 words,
    // so 32 bytes of which 30 are used.
    const size_t stride = ((size_t(bitmap.width) * bits + 31) / 32) * 4;
    if (stride * size_t(bitmap.height) > stream.GetRemaining())
        PV_BAD_RECORD(CArchiveException::endOfFile);
    const BYTE* data = stream.m_pCursor;
    bitmap.pixels.resize(size_t(bitmap.width) * bitmap.height);
    for (int y = 0; y < bitmap.height; ++y) {
        const BYTE* row = data + stride * size_t(bottomUp ? bitmap.height - 1 - y : y);
        for (int x = 0; x < bitmap.width; ++x) {
            DWORD pixel = 0;
            if (bits == 32) {
                pixel = Get32(row + 4 * x);
            } else if (bits == 24) {
                pixel = 0xFF000000u | DWORD(row[3 * x]) | DWORD(row[3 * x + 1]) << 8 | DWORD(row[3 * x + 2]) << 16;
            } else {
                int perByte = 8 / bits;
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 gives shift 4 and
                // x = 1 gives shift 0.
                int shift = 8 - bits * (x % perByte + 1);
                DWORD index = (row[x / perByte] >> shift) & ((1u << bits) - 1);
                // The palette may be shorter than the depth allows; an index behind its end
                // becomes opaque black.
                pixel = index < palette.size() ? palette[index] : 0xFF000000u;
            }
            bitmap.pixels[size_t(y) * bitmap.width + x] = pixel;
        }
    }
    stream.SkipBytes(int64_t(stride * size_t(bitmap.height)));
    return bitmap;
}

void WriteBitmap(CByteStream& stream, int width, int height, int bits, const std::vector<DWORD>& pixels)
{
    const size_t stride = ((size_t(width) * bits + 31) / 32) * 4;
    const DWORD paletteBytes = bits == 1 ? 8 : 0;
    const DWORD offset = 14 + 40 + paletteBytes;
    stream.WriteInt16(0x4D42);
    stream.WriteInt32(offset + DWORD(stride * size_t(height)));
    stream.WriteInt32(0);
    stream.WriteInt32(offset);
    for (DWORD word : {40u, DWORD(width), DWORD(height)})
        stream.WriteInt32(word);
    stream.WriteInt16(1);
    stream.WriteInt16(uint16_t(bits));
    for (DWORD word : {0u, DWORD(stride * size_t(height)), 0u, 0u, 0u, 0u})
        stream.WriteInt32(word);
    if (bits == 1) {
        // Black, then white: a set bit is white, which Read takes as transparent.
        stream.WriteInt32(0);
        stream.WriteInt32(0xFFFFFF);
    }
    std::vector<BYTE> row(stride);
    // The height was written as a positive number, so the bottom row has to go out first.
    for (int y = height - 1; y >= 0; --y) {
        std::fill(row.begin(), row.end(), 0);
        for (int x = 0; x < width; ++x) {
            DWORD pixel = pixels[size_t(y) * width + x];
            if (bits == 32)
                Put32(row.data() + 4 * x, pixel);
            else if (pixel)
                row[x / 8] |= BYTE(0x80 >> (x % 8));
        }
        stream.Write(row.data(), row.size());
    }
}

} // namespace

void CImageListData::Read(CByteStream& stream)
{
    if (stream.ReadInt16() != kMagic || stream.ReadInt16() != kVersion)
        Broken();
    const int count = stream.ReadInt16();
    stream.ReadInt16(); // capacity
    grow = stream.ReadInt16();
    cx = stream.ReadInt16();
    cy = stream.ReadInt16();
    background = stream.ReadInt32();
    flags = stream.ReadInt16();
    stream.SkipBytes(8);
    // A zero side would divide by zero below, and the upper bound limits what each icon can
    // allocate.
    if (cx <= 0 || cy <= 0 || cx > 256 || cy > 256)
        Broken();
    Bitmap colour = ReadBitmap(stream);
    Bitmap mask;
    if (flags & kFlagMask)
        mask = ReadBitmap(stream);
    const int columns = colour.width / cx, rows = colour.height / cy;
    // The sheet needs a cell for each icon, and the mask must cover the whole colour sheet because
    // both are read at the same coordinates.
    if (int64_t(columns) * rows < count || ((flags & kFlagMask) && (mask.width < colour.width || mask.height < colour.height)))
        Broken();
    bitCount = colour.bitCount;
    images.assign(size_t(count), std::vector<DWORD>(size_t(cx) * cy));
    masks.assign(size_t(count), std::vector<BYTE>(size_t(cx) * cy, 0));
    for (int i = 0; i < count; ++i) {
        // With four columns of 16-pixel icons, image 5 lies at left 16, top 16.
        int left = (i % columns) * cx, top = (i / columns) * cy;
        for (int y = 0; y < cy; ++y)
            for (int x = 0; x < cx; ++x) {
                size_t at = size_t(top + y) * colour.width + size_t(left + x);
                images[size_t(i)][size_t(y) * cx + x] = colour.pixels[at];
                if (flags & kFlagMask)
                    masks[size_t(i)][size_t(y) * cx + x] =
                        (mask.pixels[size_t(top + y) * mask.width + size_t(left + x)] & 0xFFFFFF) ? 1 : 0;
            }
    }
}

// Changes only the description, since ReadBitmap has already widened the pixels. Bits 1 to 7 of
// the flags are cleared before the 32-bit and mask flags are set; bit 0 and the bits from 8 up
// pass through.
void CImageListData::MakeColor32()
{
    bitCount = 32;
    flags = WORD((flags & ~0xFE) | kFlagColor32 | kFlagMask);
    grow = 1;
}

void CImageListData::Write(CByteStream& stream) const
{
    const int count = int(images.size());
    // An empty list still gets one row, because ReadBitmap refuses a height of zero. Five icons
    // take two rows and give a capacity of 8.
    const int rows = count == 0 ? 1 : (count + kIconsPerRow - 1) / kIconsPerRow;
    const int width = cx * kIconsPerRow, height = cy * rows;
    for (WORD word : {kMagic, kVersion, WORD(count), WORD(rows * kIconsPerRow), WORD(grow), WORD(cx), WORD(cy)})
        stream.WriteInt16(word);
    stream.WriteInt32(background);
    stream.WriteInt16(WORD(kFlagColor32 | kFlagMask));
    stream.WriteZeros(8);
    // Cells without an icon stay zero in the colour sheet and white, that is transparent, in the
    // mask.
    std::vector<DWORD> colour(size_t(width) * height, 0), mask(size_t(width) * height, 0xFFFFFF);
    for (int i = 0; i < count; ++i) {
        int left = (i % kIconsPerRow) * cx, top = (i / kIconsPerRow) * cy;
        for (int y = 0; y < cy; ++y)
            for (int x = 0; x < cx; ++x) {
                size_t at = size_t(top + y) * width + size_t(left + x);
                colour[at] = images[size_t(i)][size_t(y) * cx + x];
                mask[at] = masks[size_t(i)][size_t(y) * cx + x] ? 0xFFFFFF : 0;
            }
    }
    WriteBitmap(stream, width, height, 32, colour);
    WriteBitmap(stream, width, height, 1, mask);
}

} // namespace pvra
