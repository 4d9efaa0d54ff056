// Bitmap files (our own reader) and TIFF pictures (libtiff) decode to the pixels they hold, in every
// depth, header and compression programs write; damaged files are refused without reading past their
// bytes or allocating the pictures they claim.
#include "platform/images/CRasterImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Low byte first: 0x07E0 is written as E0 07.
void Put16(Bytes& b, unsigned v) { b.insert(b.end(), {BYTE(v), BYTE(v >> 8)}); }
// The low half goes first, so 0x80102030 is written as 30 20 10 80.
void Put32(Bytes& b, uint32_t v) { Put16(b, v & 0xFFFF); Put16(b, v >> 16); }
void Add(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

// Rows as written: padded to 4 bytes; pixel data of compressed files as given.
struct Bmp {
    // Five pixels fill 1, 3, 5 and 15 bytes at 1, 4, 8 and 24 bits, so at these depths the rows
    // need padding to reach a multiple of 4.
    int width = 5, height = 3, bits = 24;
    uint32_t compression = 0;
    bool topDown = false, core = false;
    Bytes masks, palette, pixels;

    // Builds the bitmap without the file header. Masks, palette and pixels follow the information
    // header in this order, and File() relies on the pixels being last.
    Bytes Dib() const
    {
        Bytes b;
        // The 12-byte header has 16-bit sizes and no compression field, so topDown and compression
        // have no effect here.
        if (core) {
            Put32(b, 12);
            Put16(b, unsigned(width));
            Put16(b, unsigned(height));
            Put16(b, 1);
            Put16(b, unsigned(bits));
        } else {
            Put32(b, 40);
            Put32(b, uint32_t(width));
            // A negative height says that the first stored row is the top one.
            Put32(b, uint32_t(topDown ? -height : height));
            Put16(b, 1);
            Put16(b, unsigned(bits));
            Put32(b, compression);
            Put32(b, uint32_t(pixels.size()));
            Put32(b, 2835);
            Put32(b, 2835);
            // The first of these two zeros is the colour count, where 0 stands for the full
            // palette of the depth. A later test overwrites it to shorten the palette.
            Put32(b, 0);
            Put32(b, 0);
        }
        Add(b, masks);
        Add(b, palette);
        Add(b, pixels);
        return b;
    }
    Bytes File() const
    {
        const Bytes dib = Dib();
        Bytes b{'B', 'M'};
        Put32(b, uint32_t(14 + dib.size()));
        Put32(b, 0);
        // The offset of the pixels from the start of the file. With 48 pixel bytes and no palette
        // the bitmap has 88 bytes, which gives 14 + 88 - 48 = 54.
        Put32(b, uint32_t(14 + dib.size() - pixels.size()));
        Add(b, dib);
        return b;
    }
};

// Pads with zeros up to a multiple of 4: 3 bytes become 4, and 15 become 16.
Bytes Row(std::initializer_list<int> bytes)
{
    Bytes row;
    for (int v : bytes)
        row.push_back(BYTE(v));
    while (row.size() % 4)
        row.push_back(0);
    return row;
}

// The three channels follow different rules, so swapped colours or a wrong index show up in the
// comparison. Red wraps at a byte: entry 200 has 600 - 512 = 88. The core form has 3-byte entries,
// the other form adds a fourth, zero byte.
Bytes Palette(int entries, bool core = false)
{
    Bytes b;
    for (int i = 0; i < entries; ++i) {
        b.insert(b.end(), {BYTE(i), BYTE(255 - i), BYTE(i * 3)}); // blue, green, red
        if (!core)
            b.push_back(0);
    }
    return b;
}

// The pixel expected for index i of Palette(), in red, green, blue order and opaque. Its
// arithmetic has to stay in step with Palette(), the wrap of red included.
RgbaPixel Entry(int i) { return {BYTE(i * 3), BYTE(255 - i), BYTE(i), 255}; }

// Passing kUnknown makes Decode recognise the format by itself. A failure is recorded without
// ending the test, and the image is returned all the same.
CRasterImage Decoded(const Bytes& file)
{
    CRasterImage image;
    EXPECT_EQ(CRasterImage::FormatOf(file.data(), file.size()), imageformat::kBmp);
    EXPECT_TRUE(image.Decode(file.data(), file.size(), imageformat::kUnknown)) << image.GetLastError();
    return image;
}

TEST(BitmapDecode, EachDepthAndHeaderGivesItsPixels)
{
    // Rows are stored from the bottom: the first stored row is the picture's last.
    Bmp one;
    one.bits = 1;
    one.palette = Palette(2);
    // The highest bit is the leftmost pixel, so the row reads 1 0 1 0 0. All three rows are equal,
    // which leaves the row order to the cases below.
    for (int y = 0; y < 3; ++y)
        Add(one.pixels, Row({0b10100000}));
    CRasterImage image = Decoded(one.File());
    ASSERT_EQ(image.GetWidth(), 5);
    EXPECT_EQ(image.GetPixel(0, 0), Entry(1));
    EXPECT_EQ(image.GetPixel(1, 0), Entry(0));
    EXPECT_EQ(image.GetPixel(2, 2), Entry(1));

    Bmp four;
    four.bits = 4;
    four.palette = Palette(16);
    // The high half of a byte is the left pixel: 01 23 40 gives 0 1 2 3 4 and an unused half. This
    // row is stored first and so becomes y = 2, while FE DC B0 ends up at y = 0.
    Add(four.pixels, Row({0x01, 0x23, 0x40}));
    Add(four.pixels, Row({0x55, 0x55, 0x50}));
    Add(four.pixels, Row({0xFE, 0xDC, 0xB0}));
    image = Decoded(four.File());
    EXPECT_EQ(image.GetPixel(0, 2), Entry(0));
    EXPECT_EQ(image.GetPixel(3, 2), Entry(3));
    EXPECT_EQ(image.GetPixel(4, 2), Entry(4));
    EXPECT_EQ(image.GetPixel(0, 0), Entry(15));

    Bmp eight;
    eight.bits = 8;
    // Now the first stored row is y = 0, so pixel (4, 2) is 2 * 5 + 4 = 14.
    eight.topDown = true;
    eight.palette = Palette(256);
    for (int y = 0; y < 3; ++y)
        Add(eight.pixels, Row({y * 5, y * 5 + 1, y * 5 + 2, y * 5 + 3, y * 5 + 4}));
    image = Decoded(eight.File());
    EXPECT_EQ(image.GetPixel(0, 0), Entry(0));
    EXPECT_EQ(image.GetPixel(4, 2), Entry(14));

    // The same pixel bytes read from the bottom up: index 0 moves to y = 2, and the last stored
    // row, 10 to 14, becomes y = 0.
    Bmp core = eight;
    core.core = true;
    core.topDown = false;
    core.palette = Palette(256, true);
    image = Decoded(core.File());
    EXPECT_EQ(image.GetPixel(0, 2), Entry(0));
    EXPECT_EQ(image.GetPixel(1, 0), Entry(11));

    Bmp sixteen; // 5-6-5 through bit fields
    sixteen.bits = 16;
    sixteen.compression = 3;
    // With compression 3 the masks for red, green and blue stand between header and pixels. A full
    // field of 5 or 6 bits has to widen to 255.
    Put32(sixteen.masks, 0xF800);
    Put32(sixteen.masks, 0x07E0);
    Put32(sixteen.masks, 0x001F);
    for (int y = 0; y < 3; ++y) {
        Bytes row;
        for (int x = 0; x < 5; ++x)
            Put16(row, x == 0 ? 0xF800 : x == 1 ? 0x07E0 : 0x001F);
        // Five pixels of 2 bytes make 10 bytes, padded to 12.
        row.resize(12);
        Add(sixteen.pixels, row);
    }
    image = Decoded(sixteen.File());
    EXPECT_EQ(image.GetPixel(0, 1), (RgbaPixel{255, 0, 0, 255}));
    EXPECT_EQ(image.GetPixel(1, 1), (RgbaPixel{0, 255, 0, 255}));
    EXPECT_EQ(image.GetPixel(4, 1), (RgbaPixel{0, 0, 255, 255}));

    Bmp true24;
    // Pixels are stored as blue, green, red, so 10, 20, 30 reads as red 30. The last byte is the
    // red of the fifth pixel and carries the stored row number: 2 at the top of the picture, 0 at
    // the bottom.
    for (int y = 0; y < 3; ++y)
        Add(true24.pixels, Row({10, 20, 30, 40, 50, 60, 70, 80, 90, 1, 2, 3, 4, 5, y}));
    image = Decoded(true24.File());
    EXPECT_EQ(image.GetPixel(0, 0), (RgbaPixel{30, 20, 10, 255}));
    EXPECT_EQ(image.GetPixel(4, 0), (RgbaPixel{2, 5, 4, 255}));
    EXPECT_EQ(image.GetPixel(4, 2), (RgbaPixel{0, 5, 4, 255}));

    Bmp alpha; // 32 bits with an alpha mask
    alpha.bits = 32;
    // Here a fourth mask, for alpha, follows the three colours. 0x80102030 splits into alpha 80,
    // red 10, green 20 and blue 30.
    alpha.compression = 6;
    for (uint32_t m : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u})
        Put32(alpha.masks, m);
    for (int i = 0; i < 15; ++i)
        Put32(alpha.pixels, 0x80102030u);
    image = Decoded(alpha.File());
    EXPECT_EQ(image.GetPixel(2, 1), (RgbaPixel{0x10, 0x20, 0x30, 0x80}));
}

TEST(BitmapDecode, RunLengthPicturesDrawTheirRunsAndLeaveSkippedPixelsClear)
{
    Bmp rle8;
    rle8.bits = 8;
    rle8.compression = 1;
    // Pairs are a count and an index. A count of 0 starts an escape: 0 0 ends the row, 0 1 ends
    // the picture, 0 2 moves by the two bytes after it, and 0 with 3 or more copies that many
    // indexes, padded to an even number of bytes. The first 0 after the literal 2 3 4 is that
    // padding.
    rle8.palette = Palette(256);
    // Bottom row: 3 × index 1, then literal 2 3 4; next row: a move of two right, then 2 × 7; end.
    rle8.pixels = {3, 1, 0, 3, 2, 3, 4, 0, 0, 0, 0, 2, 2, 0, 2, 7, 0, 1};
    CRasterImage image = Decoded(rle8.File());
    EXPECT_EQ(image.GetPixel(0, 2), Entry(1));
    EXPECT_EQ(image.GetPixel(2, 2), Entry(1));
    EXPECT_EQ(image.GetPixel(3, 2), Entry(2));
    // The run and the literal make six indexes for five columns. The sixth, 4, falls off the right
    // edge and must not spill into the next row, whose first pixel stays clear.
    EXPECT_EQ(image.GetPixel(4, 2), Entry(3));
    // Alpha 0 tells a skipped pixel from one drawn with palette entry 0, which would be opaque.
    EXPECT_EQ(image.GetPixel(0, 1).a, 0);
    EXPECT_EQ(image.GetPixel(2, 1), Entry(7));
    EXPECT_EQ(image.GetPixel(0, 0).a, 0); // after the end

    Bmp rle4;
    rle4.bits = 4;
    rle4.compression = 2;
    rle4.palette = Palette(16);
    // A run alternates the two halves of its byte, so 5 times 0x12 gives 1 2 1 2 1. The literal
    // takes three halves, 3 4 5, from 34 50; these two bytes are already even in number and need
    // no padding.
    rle4.pixels = {5, 0x12, 0, 0, 0, 3, 0x34, 0x50, 0, 1};
    image = Decoded(rle4.File());
    EXPECT_EQ(image.GetPixel(0, 2), Entry(1));
    EXPECT_EQ(image.GetPixel(1, 2), Entry(2));
    EXPECT_EQ(image.GetPixel(4, 2), Entry(1));
    EXPECT_EQ(image.GetPixel(2, 1), Entry(5));
}

TEST(BitmapDecode, DamagedFilesAreRefusedWithoutReadingPastThem)
{
    Bmp good;
    for (int y = 0; y < 3; ++y)
        Add(good.pixels, Row({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    const Bytes file = good.File();
    auto refused = [](Bytes bytes, const char* why) {
        CRasterImage image;
        // A picture of known size goes in first, to show that a failed decode does not replace it.
        image.Create(2, 2);
        EXPECT_FALSE(image.Decode(bytes.data(), bytes.size(), imageformat::kBmp)) << why;
        EXPECT_EQ(image.GetWidth(), 2) << why; // the picture is kept
    };
    // The last stored row has 15 bytes and one of padding, so cutting 5 takes pixel data and not
    // just padding.
    refused(Bytes(file.begin(), file.end() - 5), "rows cut");
    refused(Bytes(file.begin(), file.begin() + 20), "header cut");
    Bytes offset = file;
    // Bytes 10 to 13 hold the pixel offset. It changes from 54 to 240 in a file of 102 bytes.
    offset[10] = 0xF0;
    refused(offset, "pixel data past the end");
    Bytes huge = file;
    // The width starts at byte 18, so it becomes 0x7F7F7F, or 8355711.
    huge[18] = huge[19] = huge[20] = 0x7F; // a width of millions from a few bytes
    refused(huge, "huge width");
    Bytes depth = file;
    // Bits per pixel stand at byte 28, which is 14 bytes into the information header.
    depth[28] = 7;
    refused(depth, "no such depth");

    Bmp rle;
    rle.bits = 8;
    rle.compression = 1;
    rle.palette = Palette(256);
    rle.pixels = {0, 40, 1, 2}; // a literal of 40 indexes with 2 bytes there
    refused(rle.File(), "literal run past the data");
    Bmp topDownRle = rle;
    // One run and an end mark, valid by themselves, so that the negative height is the reason for
    // the refusal.
    topDownRle.pixels = {1, 1, 0, 1};
    topDownRle.topDown = true;
    refused(topDownRle.File(), "top-down run lengths");

    // A palette shorter than its indexes: the missing entries show black.
    Bmp shortTable;
    shortTable.bits = 8;
    shortTable.palette = Palette(2);
    for (int y = 0; y < 3; ++y)
        Add(shortTable.pixels, Row({0, 1, 2, 200, 255}));
    Bytes bytes = shortTable.File();
    // The colour count lies 32 bytes into the information header, after the 14 bytes of the file
    // header. Its other bytes are zero already, so the palette now has 2 entries.
    bytes[46] = 2; // the header's colour count
    CRasterImage image;
    ASSERT_TRUE(image.Decode(bytes.data(), bytes.size(), imageformat::kBmp)) << image.GetLastError();
    EXPECT_EQ(image.GetPixel(1, 0), Entry(1));
    EXPECT_EQ(image.GetPixel(4, 0), (RgbaPixel{0, 0, 0, 255}));
}

TEST(BitmapDecode, APackedBitmapIsReadAsAFileIs)
{
    Bmp eight;
    eight.bits = 8;
    eight.palette = Palette(256);
    for (int y = 0; y < 3; ++y)
        Add(eight.pixels, Row({y, 1, 2, 3, 4}));
    // Without the file header there is no stored pixel offset; it has to follow from the header
    // and the palette: 40 + 256 * 4 = 1064.
    const Bytes dib = eight.Dib();
    CRasterImage packed;
    ASSERT_TRUE(packed.DecodeDib(dib.data(), dib.size())) << packed.GetLastError();
    EXPECT_EQ(packed.Pixels(), Decoded(eight.File()).Pixels());
    // 60 bytes hold the header and five palette entries, and no pixels.
    EXPECT_FALSE(packed.DecodeDib(dib.data(), 60));
}

// A TIFF of one strip: 8 bits a sample, the samples given.
// stripAt: where the directory says the strip is (0: where it is).
Bytes Tiff(int width, int height, int samples, int photometric, const Bytes& strip, int compression = 1, bool bigEndian = false,
           uint32_t stripAt = 0)
{
    // The file is laid out as an 8-byte header, the strip, one 16-bit depth for each sample, then
    // the directory.
    Bytes b;
    auto p16 = [&](unsigned v) {
        if (bigEndian)
            b.insert(b.end(), {BYTE(v >> 8), BYTE(v)});
        else
            Put16(b, v);
    };
    auto p32 = [&](uint32_t v) {
        if (bigEndian) {
            p16(v >> 16);
            p16(v & 0xFFFF);
        } else {
            Put32(b, v);
        }
    };
    b = bigEndian ? Bytes{'M', 'M', 0, 42} : Bytes{'I', 'I', 42, 0};
    // For the 5 by 3 colour picture the strip has 45 bytes, so the depths start at 53 and the
    // directory at 59.
    const uint32_t bitsAt = uint32_t(8 + strip.size()), ifdAt = bitsAt + uint32_t(samples * 2);
    p32(ifdAt);
    Add(b, strip);
    for (int i = 0; i < samples; ++i)
        p16(8);
    struct Tag { unsigned tag, type; uint32_t count, value; };
    // Tags stand in ascending order, with type 3 for 16-bit and 4 for 32-bit values. The value
    // field has 4 bytes: up to two depths fit inside it, while three need an offset to the list
    // written above.
    const Tag tags[] = {{256, 4, 1, uint32_t(width)}, {257, 4, 1, uint32_t(height)},
                        {258, 3, uint32_t(samples), samples > 2 ? bitsAt : 8}, {259, 3, 1, uint32_t(compression)},
                        {262, 3, 1, uint32_t(photometric)}, {273, 4, 1, stripAt ? stripAt : 8}, {277, 3, 1, uint32_t(samples)},
                        {278, 4, 1, uint32_t(height)}, {279, 4, 1, uint32_t(strip.size())}};
    p16(unsigned(std::size(tags)));
    for (const Tag& t : tags) {
        p16(t.tag);
        p16(t.type);
        p32(t.count);
        // Short values fill the field from its start in either byte order. Writing them through
        // p32 would put a big-endian value into the wrong half.
        if (t.type == 3 && t.count <= 2) {
            p16(t.value);
            p16(t.count == 2 ? t.value : 0);
        } else {
            p32(t.value);
        }
    }
    // No further directory follows.
    p32(0);
    return b;
}

TEST(TiffDecode, ColourAndGreyPicturesInEitherByteOrder)
{
    Bytes rgb;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            rgb.insert(rgb.end(), {BYTE(x * 50), BYTE(y * 100), 150});
    // The samples are single bytes, so one strip serves both byte orders; only the header, the
    // depths and the directory differ.
    for (bool bigEndian : {false, true}) {
        const Bytes file = Tiff(5, 3, 3, 2, rgb, 1, bigEndian);
        EXPECT_EQ(CRasterImage::FormatOf(file.data(), file.size()), imageformat::kTiff);
        CRasterImage image;
        ASSERT_TRUE(image.Decode(file.data(), file.size(), imageformat::kUnknown)) << image.GetLastError();
        ASSERT_EQ(image.GetWidth(), 5);
        ASSERT_EQ(image.GetHeight(), 3);
        EXPECT_EQ(image.GetPixel(0, 0), (RgbaPixel{0, 0, 150, 255}));
        EXPECT_EQ(image.GetPixel(4, 2), (RgbaPixel{200, 200, 150, 255}));
    }
    Bytes grey;
    for (int i = 0; i < 15; ++i)
        grey.push_back(BYTE(i * 10));
    const Bytes file = Tiff(5, 3, 1, 1, grey);
    CRasterImage image;
    ASSERT_TRUE(image.Decode(file.data(), file.size(), imageformat::kTiff)) << image.GetLastError();
    // Pixel (3, 1) is sample 1 * 5 + 3 = 8, with the value 80 in all three channels.
    EXPECT_EQ(image.GetPixel(3, 1), (RgbaPixel{80, 80, 80, 255}));
}

TEST(TiffDecode, DamagedOrOversizedPicturesAreRefused)
{
    Bytes rgb(45, 7);
    auto refused = [](const Bytes& bytes, const char* why) {
        CRasterImage image;
        EXPECT_FALSE(image.Decode(bytes.data(), bytes.size(), imageformat::kTiff)) << why;
        // The image starts without a picture here, and a refused file must not leave a partial
        // one.
        EXPECT_FALSE(image.IsValid()) << why;
    };
    // The whole file has 173 bytes, far short of offset 4000.
    refused(Tiff(5, 3, 3, 2, rgb, 1, false, 4000), "strip past the end of the file");
    // The sizes claim 60000 * 60000 * 3 bytes, over ten billion, against a strip of 45.
    refused(Tiff(60000, 60000, 3, 2, rgb), "millions of pixels claimed by a small file");
    refused(Tiff(5, 3, 3, 2, rgb, 7), "unknown compression data");
    const Bytes file = Tiff(5, 3, 3, 2, rgb);
    // Six bytes end in the middle of the directory offset, which takes bytes 4 to 7.
    refused(Bytes(file.begin(), file.begin() + 6), "header only");
}

} // namespace
