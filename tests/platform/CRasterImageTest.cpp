#include "platform/images/CRasterImage.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr RgbaPixel kRed{220, 20, 30, 255};
constexpr RgbaPixel kBlue{10, 40, 200, 255};
constexpr RgbaPixel kWhite{255, 255, 255, 255};
constexpr RgbaPixel kClear{0, 0, 0, 0};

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
