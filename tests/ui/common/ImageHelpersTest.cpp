/*
 * Checks scaling and cropping of raster images, and the helpers that grey, tint, recolour, read or
 * pack GDI bitmaps. The bitmap tests start from a small 32-bit bitmap whose pixels can be read and
 * written through a pointer, which shows at once what a helper changed in place. Copies, buffers
 * and global memory that a helper returns belong to the caller, so the tests free them.
 */
#include "draw/Gdi.h"
#include "platform/base/Exceptions.h"
#include "platform/window/DataObject.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/common/BitmapHelpers.h"
#include "platform/images/ImageScaling.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(ScalingRule, MethodFollowsTheWholeFactorOfTheWidths)
{
    // 32 / 16 = 2 and 48 / 16 = 3 are whole factors and keep hard pixels. 24 and 31 are no
    // multiples of 16, and 12 makes the picture smaller, so these are interpolated.
    const struct { int from, to, method; } cases[] = {
        {16, 32, imageresample::kNearestNeighbour}, {16, 48, imageresample::kNearestNeighbour},
        {16, 24, imageresample::kBicubic}, {16, 12, imageresample::kBicubic}, {16, 31, imageresample::kBicubic},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScalingMethodFor(c.from, c.to), c.method) << c.from << "->" << c.to;
}

TEST(ScalingRule, DoublingKeepsPixelsSharp)
{
    CRasterImage image;
    image.Create(2, 1, {0, 0, 0, 255});
    image.SetPixel(1, 0, {255, 255, 255, 255});
    // Each source pixel becomes a 2 x 2 block: columns 0 and 1 are black, 2 and 3 white, with no
    // grey between them.
    ASSERT_TRUE(ScaleImageByRule(image, 4, 2));
    EXPECT_EQ(image.GetPixel(1, 1), (RgbaPixel{0, 0, 0, 255}));
    EXPECT_EQ(image.GetPixel(2, 0), (RgbaPixel{255, 255, 255, 255}));
}

TEST(FitImageToSize, WidePictureIsScaledToTheHeightAndCroppedInTheMiddle)
{
    CRasterImage image;
    image.Create(200, 100, {0, 0, 255, 255});
    for (int y = 0; y < 100; ++y)
        for (int x = 50; x < 150; ++x)
            image.SetPixel(x, y, {255, 0, 0, 255});
    // Scaling 200 x 100 to height 50 gives 100 x 50. Cutting 25 columns from each side leaves
    // columns 25 to 74, which come from the red source columns 50 to 149.
    ASSERT_TRUE(FitImageToSize(image, false, 50, 50));
    EXPECT_EQ(image.GetWidth(), 50);
    EXPECT_EQ(image.GetHeight(), 50);
    // The middle half of the picture (red) is what remains.
    EXPECT_EQ(image.GetPixel(2, 25).r, 255);
    EXPECT_EQ(image.GetPixel(47, 25).r, 255);
}

TEST(FitImageToSize, PictureThatFitsStaysUnlessForced)
{
    CRasterImage image;
    image.Create(20, 10);
    // 20 x 10 is smaller than the target both ways, so the unforced call succeeds and leaves the
    // size alone.
    ASSERT_TRUE(FitImageToSize(image, false, 50, 50));
    EXPECT_EQ(image.GetWidth(), 20);
    ASSERT_TRUE(FitImageToSize(image, true, 50, 50));
    EXPECT_EQ(image.GetWidth(), 50);
    EXPECT_EQ(image.GetHeight(), 50);
}

namespace {
// Makes a 32-bit bitmap filled with one value and hands out a pointer to its pixels. The memory
// belongs to the bitmap: the pointer is valid only until DeleteObject.
HBITMAP Dib32(int w, int h, uint32_t fill, uint32_t** bits)
{
    BITMAPINFO info{};
    // The negative height makes the rows run top-down, so bits[0] is the top left pixel.
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* p = nullptr;
    HBITMAP b = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &p, nullptr, 0);
    *bits = static_cast<uint32_t*>(p);
    // 32-bit rows need no padding, so the pixels form one run of w * h values.
    for (int i = 0; i < w * h; ++i)
        (*bits)[i] = fill;
    return b;
}
} // namespace

TEST(MakeDisabledBitmap, GreysAndDividesAlphaWithAFactorOfAtLeastOneAndAHalf)
{
    uint32_t* bits = nullptr;
    HBITMAP b = Dib32(2, 1, 0xF0300060u, &bits); // alpha F0, red 30, green 00, blue 60
    MakeDisabledBitmap(b, 1.0);
    EXPECT_EQ(bits[0], 0xA0303030u); // grey (0x30 + 0 + 0x60) / 3 = 0x30, alpha 0xF0 / 1.5 = 0xA0
    // Works on the result of the first call: alpha 0xA0 / 4 = 0x28. Here the factor is above 1.5
    // and is used as given.
    MakeDisabledBitmap(b, 4.0);
    EXPECT_EQ(bits[0] >> 24, 0x28u);
    DeleteObject(b);
}

TEST(MakeDisabledBitmap, BitmapOfAnotherDepthThrowsTheResourceException)
{
    HBITMAP mono = CreateBitmap(8, 8, 1, 1, nullptr);
    try {
        MakeDisabledBitmap(mono, 2.0);
        ADD_FAILURE() << "no exception";
    } catch (CResourceException* e) {
        // MFC exceptions are thrown as pointers, and the handler that ends them has to delete
        // them.
        e->Delete();
    }
    DeleteObject(mono);
}

TEST(TintBitmap, MixesTheGreyWithTheColourAndGivesTheFirstPixel)
{
    uint32_t* bits = nullptr;
    HBITMAP b = Dib32(1, 1, 0xFF306090u, &bits); // r 0x30, g 0x60, b 0x90: grey 0x60
    COLORREF c = TintBitmap(b, RGB(200, 100, 0));
    int g = 0x60;
    // For grey 96 this gives red (10560 + 29000) / 256 = 154, green (10560 + 14500) / 256 = 97 and
    // blue 10560 / 256 = 41, each rounded down.
    COLORREF expected = RGB((g * 110 + 200 * 145) / 256, (g * 110 + 100 * 145) / 256, (g * 110) / 256);
    EXPECT_EQ(c, expected);
    // A COLORREF has red in its low byte, a 32-bit DIB pixel has blue there, so the channels are
    // put in the other order before comparing.
    EXPECT_EQ(bits[0] & 0xFFFFFF, uint32_t(GetRValue(expected)) << 16 | uint32_t(GetGValue(expected)) << 8 | GetBValue(expected));
    DeleteObject(b);
}

TEST(RecolorBitmap32, PixelsWithAlphaTakeTheColourAndKeepTheirAlpha)
{
    uint32_t* bits = nullptr;
    HBITMAP b = Dib32(2, 1, 0x80112233u, &bits);
    bits[1] = 0x00445566u;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, b); // selected: the copy still reads it
    HBITMAP copy = RecolorBitmap32(b, RGB(255, 0, 0), dc);
    ASSERT_TRUE(copy);
    // A bitmap can be selected into only one DC at a time, so the function is given the DC that
    // holds it and must leave it selected there.
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), b);
    DIBSECTION ds{};
    // GetObjectW fills a whole DIBSECTION only for a DIB section, so this size also proves that
    // bmBits points to readable pixels.
    ASSERT_EQ(GetObjectW(copy, sizeof(ds), &ds), int(sizeof(ds)));
    auto* out = static_cast<uint32_t*>(ds.dsBm.bmBits);
    // Bottom-up copy of one row: the same pixels.
    EXPECT_EQ(out[0], 0x80FF0000u);
    // A pixel with alpha 0 is not recoloured at all: it keeps even its unseen colour.
    EXPECT_EQ(out[1], 0x00445566u);
    // The DC has to let go of the bitmap before either of them is deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(copy);
    DeleteObject(b);
}

TEST(GetBitmapBits32, ReadsThirtyTwoBitBitmapsOnly)
{
    uint32_t* bits = nullptr;
    HBITMAP b = Dib32(3, 2, 0x01020304u, &bits);
    BITMAPINFO32* header = nullptr;
    BYTE* data = nullptr;
    DWORD size = 0;
    ASSERT_TRUE(GetBitmapBits32(nullptr, b, &header, &data, &size));
    // 3 x 2 pixels of 4 bytes each.
    EXPECT_EQ(size, 24u);
    EXPECT_EQ(header->header.biBitCount, 32);
    uint32_t first;
    std::memcpy(&first, data, 4);
    EXPECT_EQ(first, 0x01020304u);
    // On success the caller owns both blocks: the pixels are an array, the header a single object,
    // hence the two forms of delete.
    delete[] data;
    delete header;
    HBITMAP mono = CreateBitmap(8, 8, 1, 1, nullptr);
    EXPECT_FALSE(GetBitmapBits32(nullptr, mono, &header, &data, &size));
    DeleteObject(mono);
    DeleteObject(b);
}

TEST(BitmapToPackedDib, HeaderThenRowsInGlobalMemory)
{
    uint32_t* bits = nullptr;
    HBITMAP b = Dib32(2, 2, 0xFF112233u, &bits);
    HGLOBAL packed = BitmapToPackedDib(b, BI_RGB, nullptr);
    ASSERT_TRUE(packed);
    auto* base = static_cast<BYTE*>(GlobalLock(packed));
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(base);
    EXPECT_EQ(h->biWidth, 2);
    // The height is positive although the source was made top-down, so the packed rows are
    // described as bottom-up.
    EXPECT_EQ(h->biHeight, 2);
    EXPECT_EQ(h->biBitCount, 32);
    // 2 x 2 pixels of 4 bytes make 16. With BI_RGB at 32 bits no colour table or masks stand
    // between header and pixels.
    EXPECT_EQ(GlobalSize(packed), sizeof(BITMAPINFOHEADER) + 16);
    uint32_t px;
    std::memcpy(&px, base + sizeof(BITMAPINFOHEADER), 4);
    EXPECT_EQ(px, 0xFF112233u);
    GlobalUnlock(packed);
    GlobalFree(packed);
    DeleteObject(b);
}
