#include "platform/images/CRasterImage.h"
#include "platform/images/DecodingLimits.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr RgbaPixel kRed{220, 20, 30, 255};
constexpr RgbaPixel kBlue{10, 40, 200, 255};
constexpr RgbaPixel kWhite{255, 255, 255, 255};
constexpr RgbaPixel kClear{0, 0, 0, 0};
constexpr int kFittedTestSide = 336;

// Four quadrants: red, blue, white and (optionally) transparent; big flat areas survive JPEG.
CRasterImage MakeQuadrants(int width, int height, bool withTransparency)
{
    CRasterImage image;
    EXPECT_TRUE(image.Create(width, height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool right = x >= width / 2, bottom = y >= height / 2;
            RgbaPixel p = !bottom ? (right ? kBlue : kRed) : (right ? (withTransparency ? kClear : kRed) : kWhite);
            image.SetPixel(x, y, p);
        }
    return image;
}

int Distance(RgbaPixel a, RgbaPixel b)
{
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
}

std::vector<BYTE> EncodeOrFail(const CRasterImage& image, int format)
{
    std::vector<BYTE> bytes;
    EXPECT_TRUE(image.Encode(format, bytes)) << image.GetLastError();
    return bytes;
}

// A picture of pseudo-random colours: it compresses badly, so its data is long for its size.
CRasterImage MakeNoise(int width, int height)
{
    CRasterImage image;
    EXPECT_TRUE(image.Create(width, height));
    uint32_t state = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            state = state * 1103515245u + 12345u;
            image.SetPixel(x, y, RgbaPixel{BYTE(state >> 24), BYTE(state >> 16), BYTE(state >> 8), 255});
        }
    return image;
}

void PutBigEndian16(std::vector<BYTE>& bytes, size_t at, int value)
{
    bytes[at] = BYTE(value >> 8);
    bytes[at + 1] = BYTE(value);
}

void PutLittleEndian16(std::vector<BYTE>& bytes, size_t at, int value)
{
    bytes[at] = BYTE(value);
    bytes[at + 1] = BYTE(value >> 8);
}

// The offset of a JPEG's baseline frame header (its marker).
size_t FindJpegFrame(const std::vector<BYTE>& jpeg)
{
    for (size_t i = 0; i + 9 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0)
            return i;
    ADD_FAILURE() << "no frame header";
    return 0;
}

// A GIF of ours with its logical screen and its frame's offset changed.
std::vector<BYTE> MoveGifFrame(std::vector<BYTE> gif, int screenWidth, int screenHeight, int left, int top)
{
    PutLittleEndian16(gif, 6, screenWidth);
    PutLittleEndian16(gif, 8, screenHeight);
    size_t at = 13 + (gif[10] & 0x80 ? 3u << ((gif[10] & 7) + 1) : 0);
    while (at < gif.size() && gif[at] == 0x21) // extensions: label, then blocks until an empty one
        for (at += 2; at < gif.size() && gif[at] != 0; at += gif[at] + 1u) {
        }
    while (at < gif.size() && gif[at] == 0)
        ++at;
    EXPECT_EQ(gif.at(at), 0x2C) << "no frame";
    PutLittleEndian16(gif, at + 1, left);
    PutLittleEndian16(gif, at + 3, top);
    return gif;
}

// A flat gray picture of the size, JPEG with arithmetic coding (which codes a flat block in a small
// part of a bit), written row by row so that no picture of that size is ever held.
std::vector<BYTE> FlatArithmeticJpeg(int width, int height)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    jpeg_mem_dest(&info, &buffer, &length);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    info.arith_code = TRUE;
    jpeg_start_compress(&info, TRUE);
    std::vector<BYTE> row(size_t(width) * 3, 128);
    while (info.next_scanline < info.image_height) {
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<BYTE> bytes(buffer, buffer + length);
    std::free(buffer);
    return bytes;
}

} // namespace

TEST(CRasterImage, EachFormatRoundTrips)
{
    const CRasterImage original = MakeQuadrants(40, 30, false);
    const struct { int format; const char* signature; int tolerance; } cases[] = {
        {imageformat::kPng, "\x89PNG", 0},
        {imageformat::kGif, "GIF8", 0}, // four colours fit the palette exactly
        {imageformat::kJpeg, "\xFF\xD8\xFF", 12},
    };
    for (const auto& c : cases) {
        const std::vector<BYTE> bytes = EncodeOrFail(original, c.format);
        ASSERT_GT(bytes.size(), 4u);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + long(strlen(c.signature))), c.signature) << c.format;
        for (int format : {c.format, imageformat::kUnknown}) {
            CRasterImage decoded;
            ASSERT_TRUE(decoded.Decode(bytes.data(), bytes.size(), format)) << decoded.GetLastError();
            ASSERT_EQ(decoded.GetWidth(), 40);
            ASSERT_EQ(decoded.GetHeight(), 30);
            // Away from the quadrant borders (JPEG blurs them) the colours come back.
            for (int y : {2, 27})
                for (int x : {2, 37})
                    EXPECT_LE(Distance(decoded.GetPixel(x, y), original.GetPixel(x, y)), c.tolerance)
                        << c.format << " at " << x << "," << y;
        }
    }
}

TEST(CRasterImage, GifReducesManyColoursToItsTable)
{
    CRasterImage gradient;
    ASSERT_TRUE(gradient.Create(64, 64));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            gradient.SetPixel(x, y, RgbaPixel{BYTE(x * 4), BYTE(y * 4), BYTE(128), 255}); // 4096 colours
    const std::vector<BYTE> bytes = EncodeOrFail(gradient, imageformat::kGif);
    CRasterImage decoded;
    ASSERT_TRUE(decoded.Decode(bytes.data(), bytes.size(), imageformat::kGif)) << decoded.GetLastError();
    int worst = 0, total = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const int distance = Distance(decoded.GetPixel(x, y), gradient.GetPixel(x, y));
            worst = std::max(worst, distance);
            total += distance;
        }
    EXPECT_LE(worst, 40);
    EXPECT_LE(total / (64 * 64), 16);
    EXPECT_FALSE(decoded.HasTransparency());
}

TEST(CRasterImage, TransparencyAsEachFormatKeepsIt)
{
    CRasterImage original = MakeQuadrants(16, 16, true);
    original.SetPixel(0, 0, RgbaPixel{220, 20, 30, 100}); // half transparent
    EXPECT_TRUE(original.HasTransparency());

    CRasterImage png;
    std::vector<BYTE> bytes = EncodeOrFail(original, imageformat::kPng);
    ASSERT_TRUE(png.Decode(bytes.data(), bytes.size(), imageformat::kPng));
    EXPECT_EQ(png.Pixels(), original.Pixels());

    // GIF: one colour of the table is see-through; the rest is opaque.
    CRasterImage gif;
    bytes = EncodeOrFail(original, imageformat::kGif);
    ASSERT_TRUE(gif.Decode(bytes.data(), bytes.size(), imageformat::kGif)) << gif.GetLastError();
    EXPECT_EQ(gif.GetPixel(12, 12).a, 0);
    EXPECT_EQ(gif.GetPixel(0, 0).a, 0); // alpha below one half
    EXPECT_EQ(gif.GetPixel(3, 3), kRed);

    // JPEG: laid on white.
    CRasterImage jpeg;
    bytes = EncodeOrFail(original, imageformat::kJpeg);
    ASSERT_TRUE(jpeg.Decode(bytes.data(), bytes.size(), imageformat::kJpeg));
    EXPECT_FALSE(jpeg.HasTransparency());
    EXPECT_LE(Distance(jpeg.GetPixel(13, 13), kWhite), 8);
}

TEST(CRasterImage, BadDataIsRefusedAndThePictureKept)
{
    CRasterImage image = MakeQuadrants(8, 8, false);
    const std::vector<BYTE> png = EncodeOrFail(image, imageformat::kPng);
    const std::vector<BYTE> jpeg = EncodeOrFail(image, imageformat::kJpeg);
    const std::vector<BYTE> gif = EncodeOrFail(image, imageformat::kGif);
    const std::string garbage = "this is not a picture at all";
    const struct { const char* what; std::vector<BYTE> bytes; int format; } cases[] = {
        {"garbage", std::vector<BYTE>(garbage.begin(), garbage.end()), imageformat::kUnknown},
        {"garbage as PNG", std::vector<BYTE>(garbage.begin(), garbage.end()), imageformat::kPng},
        {"PNG read as JPEG", png, imageformat::kJpeg},
        {"truncated PNG", std::vector<BYTE>(png.begin(), png.begin() + long(png.size() / 2)), imageformat::kPng},
        {"truncated GIF", std::vector<BYTE>(gif.begin(), gif.begin() + 20), imageformat::kGif},
        {"JPEG header only", std::vector<BYTE>(jpeg.begin(), jpeg.begin() + 20), imageformat::kJpeg},
        {"unknown format code", png, 7},
    };
    CRasterImage target = MakeQuadrants(5, 4, false);
    for (const auto& c : cases) {
        EXPECT_FALSE(target.Decode(c.bytes.data(), c.bytes.size(), c.format)) << c.what;
        EXPECT_STRNE(target.GetLastError(), "") << c.what;
        EXPECT_EQ(target.GetWidth(), 5) << c.what;
    }
    EXPECT_FALSE(target.Decode(nullptr, 0, imageformat::kPng));
    std::vector<BYTE> out;
    EXPECT_FALSE(CRasterImage().Encode(imageformat::kPng, out));
    EXPECT_FALSE(target.Encode(1, out));
}

TEST(CRasterImage, HugeClaimedSizesAreRefusedBeforeAllocating)
{
    // A GIF whose screen and picture claim 65535 x 65535 pixels, with a few bytes of data.
    const BYTE gif[] = {'G', 'I', 'F', '8', '9', 'a', 0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0, 0,
                        0, 0, 0, 255, 255, 255,                               // two colours
                        0x2C, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0,         // picture descriptor
                        2, 2, 0x4C, 0x01, 0, 0x3B};
    CRasterImage image;
    EXPECT_FALSE(image.Decode(gif, sizeof gif, imageformat::kGif));
    EXPECT_STREQ(image.GetLastError(), "GIF: the picture is too large");

    // A real JPEG whose frame header is changed to claim 60000 x 60000 pixels.
    std::vector<BYTE> jpeg = EncodeOrFail(MakeQuadrants(8, 8, false), imageformat::kJpeg);
    bool patched = false;
    for (size_t i = 0; i + 9 < jpeg.size() && !patched; ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = 0xEA; jpeg[i + 6] = 0x60; // height
            jpeg[i + 7] = 0xEA; jpeg[i + 8] = 0x60; // width
            patched = true;
        }
    ASSERT_TRUE(patched);
    EXPECT_FALSE(image.Decode(jpeg.data(), jpeg.size(), imageformat::kJpeg));
    EXPECT_STREQ(image.GetLastError(), "JPEG: the picture is too large");
    EXPECT_FALSE(image.Create(20000, 20000));
}

// libpng reserves and clears what a text chunk claims before reading it: 41 bytes claiming 2 GiB
// must be refused before libpng sees them. Bytes after the end chunk are no chunk and do not count.
TEST(CRasterImage, PngChunkClaimingMoreThanTheFileHoldsIsRefused)
{
    const BYTE bigText[] = {0x89, 'P',  'N',  'G',  0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 'I', 'H',
                            'D',  'R',  0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00,
                            0x00, 0x90, 0x77, 0x53, 0xDE, 0x7F, 0xFF, 0xFF, 0xF0, 'z',  'T',  'X',  't'};
    CRasterImage image;
    EXPECT_FALSE(image.Decode(bigText, sizeof bigText, imageformat::kUnknown));
    EXPECT_STREQ(image.GetLastError(), "PNG: a chunk claims more bytes than the file holds");

    std::vector<BYTE> png = EncodeOrFail(MakeQuadrants(6, 4, false), imageformat::kPng);
    png.insert(png.end(), {0x7F, 0xFF, 0xFF, 0xF0, 'z', 'T', 'X', 't'});
    ASSERT_TRUE(image.Decode(png.data(), png.size(), imageformat::kPng)) << image.GetLastError();
    EXPECT_EQ(image.GetWidth(), 6);
}

// libjpeg makes up gray rows for data that is missing and goes on; a picture whose data ends early
// is refused, and so is one that claims more pixels than its data can hold. A file that only lacks
// its end marker has every row and still decodes.
TEST(CRasterImage, JpegWhoseDataEndsBeforeThePictureIsRefused)
{
    const std::vector<BYTE> full = EncodeOrFail(MakeNoise(64, 64), imageformat::kJpeg);
    ASSERT_EQ(full[full.size() - 2], 0xFF);
    ASSERT_EQ(full[full.size() - 1], 0xD9);

    std::vector<BYTE> tall = EncodeOrFail(MakeNoise(801, 16), imageformat::kJpeg);
    PutBigEndian16(tall, FindJpegFrame(tall) + 5, 62984); // 716 bytes claiming 801 x 62984
    ASSERT_GT(tall.size(), 716u);
    tall.resize(716);

    const struct {
        const char* what;
        std::vector<BYTE> bytes;
        const char* error; // null: decodes like the whole file
    } cases[] = {
        {"cut in its data", std::vector<BYTE>(full.begin(), full.begin() + long(full.size() * 2 / 3)),
         "JPEG: the data ends before the picture does"},
        {"cut before its last bytes of data", std::vector<BYTE>(full.begin(), full.end() - 12),
         "JPEG: the data ends before the picture does"},
        {"claiming far more rows than its data holds", tall, "JPEG: the picture is larger than its data can hold"},
        {"without its end marker", std::vector<BYTE>(full.begin(), full.end() - 2), nullptr},
    };
    CRasterImage whole;
    ASSERT_TRUE(whole.Decode(full.data(), full.size(), imageformat::kJpeg)) << whole.GetLastError();
    for (const auto& c : cases) {
        CRasterImage image;
        const bool decoded = image.Decode(c.bytes.data(), c.bytes.size(), imageformat::kJpeg);
        if (c.error) {
            EXPECT_FALSE(decoded) << c.what;
            EXPECT_STREQ(image.GetLastError(), c.error) << c.what;
            EXPECT_FALSE(image.IsValid()) << c.what;
        } else {
            ASSERT_TRUE(decoded) << c.what << ": " << image.GetLastError();
            EXPECT_EQ(image.Pixels(), whole.Pixels()) << c.what;
        }
    }
}

// A GIF's picture is its logical screen: a frame offset never makes it larger. A frame that does
// not fit the screen, or starts outside it, is the picture alone; a frame partly off the screen is
// cut at its edge. A screen far larger than the data can paint is refused.
TEST(CRasterImage, GifPictureIsBoundedByItsScreenAndItsData)
{
    CRasterImage red;
    ASSERT_TRUE(red.Create(4, 4, kRed));
    const std::vector<BYTE> gif = EncodeOrFail(red, imageformat::kGif);
    const struct {
        const char* what;
        int screenWidth, screenHeight, left, top;
        int width, height;        // of the picture
        int frameLeft, frameTop;  // where its red frame begins
    } cases[] = {
        {"frame on its screen", 4, 4, 0, 0, 4, 4, 0, 0},
        {"frame partly off the screen", 4, 4, 2, 1, 4, 4, 2, 1},
        {"frame larger than the screen", 2, 3, 0, 0, 4, 4, 0, 0},
        {"frame beyond the screen", 4, 4, 60000, 0, 4, 4, 0, 0},
        {"frame below the screen", 4, 4, 0, 4, 4, 4, 0, 0},
        {"screen larger than the frame", 9, 5, 5, 1, 9, 5, 5, 1},
    };
    for (const auto& c : cases) {
        const std::vector<BYTE> moved = MoveGifFrame(gif, c.screenWidth, c.screenHeight, c.left, c.top);
        CRasterImage image;
        ASSERT_TRUE(image.Decode(moved.data(), moved.size(), imageformat::kGif)) << c.what << ": " << image.GetLastError();
        EXPECT_EQ(image.GetWidth(), c.width) << c.what;
        EXPECT_EQ(image.GetHeight(), c.height) << c.what;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const bool inFrame = x >= c.frameLeft && x < c.frameLeft + 4 && y >= c.frameTop && y < c.frameTop + 4;
                EXPECT_EQ(image.GetPixel(x, y), inFrame ? kRed : kClear) << c.what << " at " << x << "," << y;
            }
    }

    // 8000 x 8000 is within the pixel limit, but not what some 800 bytes can paint.
    const std::vector<BYTE> vast = MoveGifFrame(gif, 8000, 8000, 0, 0);
    CRasterImage image;
    EXPECT_FALSE(image.Decode(vast.data(), vast.size(), imageformat::kGif));
    EXPECT_STREQ(image.GetLastError(), "GIF: the picture is larger than its data can hold");
}

// The bounds of what data can hold are those of the formats themselves: a flat picture, which each
// format compresses about as far as it can, still decodes.
TEST(CRasterImage, FlatPicturesDecodeWithinWhatTheirDataCanHold)
{
    CRasterImage flat;
    ASSERT_TRUE(flat.Create(1500, 1500, kBlue));
    for (int format : {imageformat::kPng, imageformat::kGif, imageformat::kJpeg}) {
        const std::vector<BYTE> bytes = EncodeOrFail(flat, format);
        CRasterImage decoded;
        ASSERT_TRUE(decoded.Decode(bytes.data(), bytes.size(), format)) << format << ": " << decoded.GetLastError();
        EXPECT_EQ(decoded.GetWidth(), 1500) << format;
        EXPECT_LE(Distance(decoded.GetPixel(700, 700), kBlue), 4) << format;
    }
}

// Arithmetic coding packs a flat picture far tighter than Huffman coding, but not without bound: a few
// hundred bytes claiming tens of millions of pixels are refused before they cost seconds and memory.
TEST(CRasterImage, ArithmeticJpegIsBoundedByItsDataToo)
{
    const std::vector<BYTE> small = FlatArithmeticJpeg(600, 400);
    CRasterImage decoded;
    ASSERT_TRUE(decoded.Decode(small.data(), small.size(), imageformat::kJpeg)) << decoded.GetLastError();
    EXPECT_EQ(decoded.GetWidth(), 600);

    const std::vector<BYTE> huge = FlatArithmeticJpeg(8000, 8000);
    ASSERT_LT(huge.size(), 8000u) << "the flat picture no longer packs tightly";
    CRasterImage refused;
    EXPECT_FALSE(refused.Decode(huge.data(), huge.size(), imageformat::kJpeg));
    EXPECT_STREQ(refused.GetLastError(), "JPEG: the picture is larger than its data can hold");
}

// A picture that only ever becomes a contact picture or a thumbnail is decoded for that: a large JPEG
// at a reduced scale no smaller than the target, and nothing past a pixel count far below the
// general one.
TEST(CRasterImage, FittedDecodeScalesLargeJpegsAndCapsThePixels)
{
    const struct {
        int width, height, side;
        int decodedWidth, decodedHeight;
    } cases[] = {
        {2000, 1500, 336, 500, 375},    // a quarter: 375 rows still cover the side, an eighth would not
        {4096, 4096, 336, 512, 512},    // an eighth at most
        {300, 200, 336, 300, 200},      // smaller than the side: as it is
        {60000, 60, 52, 30000, 30},     // past the pixel cap at full scale: halved below the side
    };
    for (const auto& c : cases) {
        CRasterImage source;
        ASSERT_TRUE(source.Create(c.width, c.height, kBlue));
        const std::vector<BYTE> jpeg = EncodeOrFail(source, imageformat::kJpeg);
        CRasterImage fitted;
        ASSERT_TRUE(fitted.DecodeFitted(jpeg.data(), jpeg.size(), imageformat::kJpeg, c.side))
            << c.width << "x" << c.height << ": " << fitted.GetLastError();
        EXPECT_EQ(fitted.GetWidth(), c.decodedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(fitted.GetHeight(), c.decodedHeight) << c.width << "x" << c.height;
        EXPECT_LE(Distance(fitted.GetPixel(fitted.GetWidth() / 2, fitted.GetHeight() / 2), kBlue), 4);
    }

    // A 1-bit PNG of a few kilobytes may claim what deflate can hold; fitted, far less is taken.
    CRasterImage big;
    ASSERT_TRUE(big.Create(4000, 3000, kWhite));
    const std::vector<BYTE> png = EncodeOrFail(big, imageformat::kPng);
    CRasterImage whole;
    EXPECT_TRUE(whole.Decode(png.data(), png.size(), imageformat::kPng)) << whole.GetLastError();
    CRasterImage fitted;
    EXPECT_FALSE(fitted.DecodeFitted(png.data(), png.size(), imageformat::kPng, kFittedTestSide));
    EXPECT_STREQ(fitted.GetLastError(), "PNG: the picture is too large for its use");
}

// A process may lower what its decoders accept (the fuzz targets do under the sanitizers), never raise
// it; the program's bounds come back with the defaults.
TEST(CRasterImage, DecodingLimitsOnlyLowerTheBounds)
{
    CRasterImage source;
    ASSERT_TRUE(source.Create(1200, 1000, kBlue));
    const std::vector<BYTE> png = EncodeOrFail(source, imageformat::kPng);
    CRasterImage decoded;
    LimitPictureDecoding(1000 * 1000, 32ull << 20);
    EXPECT_FALSE(decoded.Decode(png.data(), png.size(), imageformat::kPng)) << "1.2 megapixels past the limit";
    CRasterImage created;
    EXPECT_FALSE(created.Create(1200, 1000));
    LimitPictureDecoding(size_t(1) << 40, ~0ull);
    EXPECT_TRUE(decoded.Decode(png.data(), png.size(), imageformat::kPng)) << decoded.GetLastError();
    EXPECT_FALSE(created.Create(9000, 9000)) << "the program's bound stays";
}

TEST(CRasterImage, ResamplingMethods)
{
    CRasterImage strip;
    ASSERT_TRUE(strip.Create(2, 1, RgbaPixel{0, 0, 0, 255}));
    strip.SetPixel(1, 0, kWhite);

    // Nearest neighbour repeats pixels; bilinear and bicubic make the steps in between.
    CRasterImage nearest = strip;
    ASSERT_TRUE(nearest.Resample2(8, 2, imageresample::kNearestNeighbour));
    EXPECT_EQ(nearest.GetWidth(), 8);
    EXPECT_EQ(nearest.GetHeight(), 2);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(nearest.GetPixel(x, 1).r, x < 4 ? 0 : 255) << x;
    for (int method : {imageresample::kBilinear, imageresample::kBicubic}) {
        CRasterImage smooth = strip;
        ASSERT_TRUE(smooth.Resample2(8, 1, method)) << smooth.GetLastError();
        EXPECT_EQ(smooth.GetPixel(0, 0).r, 0) << method;   // edges repeat their pixel
        EXPECT_EQ(smooth.GetPixel(7, 0).r, 255) << method;
        const int middle = smooth.GetPixel(3, 0).r;
        EXPECT_GT(middle, 20) << method;
        EXPECT_LT(middle, 235) << method;
    }

    // A flat colour stays that colour whatever the method and size.
    CRasterImage flat;
    ASSERT_TRUE(flat.Create(30, 20, kBlue));
    ASSERT_TRUE(flat.Resample2(7, 45, imageresample::kBicubic));
    EXPECT_EQ(flat.GetPixel(3, 30), kBlue);

    CRasterImage unchanged = strip;
    EXPECT_FALSE(unchanged.Resample2(4, 4, 99));
    EXPECT_FALSE(unchanged.Resample2(4, 4, imageresample::kBilinear, 1));
    EXPECT_FALSE(unchanged.Resample2(0, 4, imageresample::kBilinear));
    EXPECT_EQ(unchanged.Pixels(), strip.Pixels());
}

TEST(CRasterImage, QuickShrinkAveragesWhatEachPixelCovers)
{
    // 1000 x 500 becomes 336 x 168, as a contact picture is shrunk.
    CRasterImage large = MakeQuadrants(1000, 500, false);
    ASSERT_TRUE(large.QIShrink(336, 168));
    EXPECT_EQ(large.GetWidth(), 336);
    EXPECT_EQ(large.GetHeight(), 168);
    EXPECT_EQ(large.GetPixel(10, 10), kRed);
    EXPECT_EQ(large.GetPixel(300, 150), kRed);
    EXPECT_EQ(large.GetPixel(10, 150), kWhite);

    CRasterImage checker;
    ASSERT_TRUE(checker.Create(4, 4, RgbaPixel{0, 0, 0, 255}));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            if ((x + y) % 2)
                checker.SetPixel(x, y, kWhite);
    ASSERT_TRUE(checker.QIShrink(2, 2));
    EXPECT_NEAR(checker.GetPixel(1, 1).r, 128, 1);

    EXPECT_FALSE(checker.QIShrink(3, 1)); // would grow
    EXPECT_EQ(checker.GetWidth(), 2);
}

TEST(CRasterImage, CropKeepsTheRectangleWithinThePicture)
{
    CRasterImage image = MakeQuadrants(20, 10, false);
    ASSERT_TRUE(image.Crop(5, -3, 15, 5)); // limited to the top
    EXPECT_EQ(image.GetWidth(), 10);
    EXPECT_EQ(image.GetHeight(), 5);
    EXPECT_EQ(image.GetPixel(0, 0), kRed);
    EXPECT_EQ(image.GetPixel(9, 0), kBlue);
    EXPECT_FALSE(image.Crop(4, 0, 4, 5));
    EXPECT_FALSE(image.Crop(50, 0, 60, 5));
    EXPECT_EQ(image.GetWidth(), 10);
}

TEST(CRasterImage, UnsharpMaskRaisesEdgeContrast)
{
    CRasterImage edge;
    ASSERT_TRUE(edge.Create(20, 4, RgbaPixel{100, 100, 100, 200}));
    for (int y = 0; y < 4; ++y)
        for (int x = 10; x < 20; ++x)
            edge.SetPixel(x, y, RgbaPixel{160, 160, 160, 200});

    CRasterImage sharpened = edge;
    ASSERT_TRUE(sharpened.UnsharpMask(3, 0.6f, 0));
    EXPECT_LT(sharpened.GetPixel(9, 1).r, 100);
    EXPECT_GT(sharpened.GetPixel(10, 1).r, 160);
    EXPECT_EQ(sharpened.GetPixel(0, 1).r, 100); // far from the edge nothing moves
    EXPECT_EQ(sharpened.GetPixel(9, 1).a, 200);

    CRasterImage held = edge;
    ASSERT_TRUE(held.UnsharpMask(3, 0.6f, 200)); // every difference below the threshold
    EXPECT_EQ(held.Pixels(), edge.Pixels());
}

TEST(CRasterImage, SizeIsThatOfATrueColourBitmap)
{
    CRasterImage image;
    EXPECT_EQ(image.GetSize(), 0u);
    ASSERT_TRUE(image.Create(3, 2));
    EXPECT_EQ(image.GetSize(), 40u + 12u * 2u); // rows of 9 bytes padded to 12
    ASSERT_TRUE(image.Create(336, 168));
    EXPECT_EQ(image.GetSize(), 40u + 1008u * 168u);
}
