/*
 * Loads image lists, icons, a glyph strip and a placeholder picture from images registered under
 * an id, and compares the results with the pictures they came from. Register encodes a generated
 * picture as PNG, and the loaders find it by its id, so it must run before the load. Other tests
 * build an image list directly and draw it in one colour.
 */
#include "draw/Gdi.h"
#include "platform/window/DataObject.h"
#include "platform/window/Icons.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/common/ImageListHelpers.h"

#include <gtest/gtest.h>

#include <vector>

using testsupport::CDrawingSheet;

namespace {
constexpr UINT kStripId = 900;
constexpr UINT kIconId = 901;

// A picture whose pixel (x, y) has a colour of its own, with the right half of each cell see-through
// in the bottom row.
CRasterImage Pattern(int width, int height)
{
    CRasterImage image;
    image.Create(width, height);
    // Red steps by 7 per column and green by 13 per row, so a pixel read back tells where it came
    // from. In a 32 x 16 strip nothing wraps: 31 * 7 = 217 and 15 * 13 = 195.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetPixel(x, y, RgbaPixel{BYTE(x * 7), BYTE(y * 13), BYTE((x + y) % 2 ? 255 : 0), 255});
    return image;
}

// Registers a picture as an image resource; the bytes live as long as the process.
void Register(UINT id, const CRasterImage& image)
{
    auto* bytes = new std::vector<BYTE>;
    // PNG is lossless, so the loaded pixels can be compared exactly. The ASSERT macros need a
    // function that returns void, as this one does.
    ASSERT_TRUE(image.Encode(imageformat::kPng, *bytes));
    RegisterImageResource(id, bytes->data(), bytes->size());
}
} // namespace

TEST(LoadImageListScaled, EqualSizesGiveTheLoadedListUnchanged)
{
    CRasterImage strip = Pattern(32, 16);
    Register(kStripId, strip);
    HIMAGELIST list = nullptr;
    ASSERT_TRUE(LoadImageListScaled(list, kStripId, CLR_NONE, 16, 16, 16, 16));
    // A strip 32 wide holds two cells of 16.
    EXPECT_EQ(ImageList_GetImageCount(list), 2);
    CRasterImage second;
    ASSERT_TRUE(ImageList_GetImagePixels(list, 1, second));
    // The second cell starts at column 16, so its pixel 3 is column 19 of the strip.
    EXPECT_EQ(second.GetPixel(3, 5), strip.GetPixel(19, 5));
    ImageList_Destroy(list);
}

TEST(LoadImageListScaled, DoublingKeepsEveryPixelAndOtherSizesAreResampled)
{
    CRasterImage strip = Pattern(32, 16);
    Register(kStripId, strip);
    HIMAGELIST doubled = nullptr;
    ASSERT_TRUE(LoadImageListScaled(doubled, kStripId, CLR_NONE, 16, 16, 32, 32));
    CRasterImage image;
    ASSERT_TRUE(ImageList_GetImagePixels(doubled, 1, image));
    EXPECT_EQ(image.GetWidth(), 32);
    // Each source pixel fills a 2 x 2 block, hence the halved coordinates. Steps of 5 and 3 reach
    // both odd and even positions without reading every pixel.
    for (int y = 0; y < 32; y += 5)
        for (int x = 0; x < 32; x += 3)
            ASSERT_EQ(image.GetPixel(x, y), strip.GetPixel(16 + x / 2, y / 2)) << x << "," << y;
    // 24 and 12 are no whole multiples of 16, so the pixels are mixed and only the size and the
    // number of images can be checked.
    for (int size : {24, 12}) {
        HIMAGELIST list = nullptr;
        ASSERT_TRUE(LoadImageListScaled(list, kStripId, CLR_NONE, 16, 16, size, size));
        int cx = 0, cy = 0;
        ImageList_GetIconSize(list, &cx, &cy);
        EXPECT_EQ(cx, size);
        EXPECT_EQ(ImageList_GetImageCount(list), 2);
        ImageList_Destroy(list);
    }
    HIMAGELIST missing = nullptr;
    // Nothing is registered under this id, so the load reports failure.
    EXPECT_FALSE(LoadImageListScaled(missing, 12345, CLR_NONE, 16, 16, 32, 32));
    ImageList_Destroy(doubled);
}

TEST(LoadIconScaled, ScalesTheIconsPixelsOrGivesNull)
{
    Register(kIconId, Pattern(16, 16));
    HICON same = LoadIconScaled(kIconId, 16, 16, 16, 16);
    HICON doubled = LoadIconScaled(kIconId, 16, 16, 32, 32);
    SIZE size{};
    ASSERT_TRUE(GetIconSize(doubled, &size));
    EXPECT_EQ(size.cx, 32);
    CRasterImage a, b;
    ASSERT_TRUE(GetIconImage(same, a));
    ASSERT_TRUE(GetIconImage(doubled, b));
    // At double size pixel 9 comes from 9 / 2 = 4.
    EXPECT_EQ(b.GetPixel(9, 9), a.GetPixel(4, 4));
    EXPECT_EQ(LoadIconScaled(4321, 16, 16, 32, 32), nullptr);
    DestroyIcon(same);
    DestroyIcon(doubled);
}

TEST(DrawImageInColor, ShowsTheImageAsASilhouetteOfTheForeground)
{
    HIMAGELIST list = ImageList_Create(4, 1, ILC_COLOR32 | ILC_MASK, 1, 1);
    CRasterImage image;
    image.Create(4, 1, RgbaPixel{10, 20, 30, 255});
    // Columns 1 and 3 become see-through, columns 0 and 2 stay opaque.
    image.SetPixel(1, 0, RgbaPixel{0, 0, 0, 0});
    image.SetPixel(3, 0, RgbaPixel{0, 0, 0, 0});
    ASSERT_EQ(ImageList_AddImage(list, image), 0);
    CDrawingSheet sheet(4, 1);
    RECT all{0, 0, 4, 1};
    HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
    // A grey ground tells a see-through pixel from one painted white or black.
    FillRect(sheet.Dc(), &all, grey);
    // An unusual text colour, so the check after the drawing notices if the function does not put
    // it back.
    SetTextColor(sheet.Dc(), RGB(1, 2, 3));
    DrawImageInColor(sheet.Dc(), list, RGB(0, 0, 0), RGB(255, 0, 0), 0, 0, 4, 1);
    EXPECT_EQ(sheet.Pixel(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(sheet.Pixel(1, 0), RGB(128, 128, 128));
    EXPECT_EQ(sheet.Pixel(2, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetTextColor(sheet.Dc()), RGB(1, 2, 3));
    HGLOBAL packed = ImageToPackedDib(sheet.Dc(), list, 0, RGB(255, 255, 255), RGB(0, 0, 255), TRUE);
    ASSERT_TRUE(packed);
    auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(packed));
    EXPECT_EQ(h->biWidth, 4);
    // The pixels follow the header directly, as there is no colour table.
    auto* px = reinterpret_cast<uint32_t*>(h + 1);
    // Blue is the low byte of a DIB pixel, so RGB(0, 0, 255) appears here as 0x0000FF.
    EXPECT_EQ(px[0] & 0xFFFFFF, 0x0000FFu); // the foreground
    EXPECT_EQ(px[1] & 0xFFFFFF, 0xFFFFFFu); // the background
    GlobalUnlock(packed);
    GlobalFree(packed);
    DeleteObject(grey);
    ImageList_Destroy(list);
}

TEST(RescaleGlyphStrip, ScalesTheWholeStripOrLeavesEqualSizes)
{
    // RescaleGlyphStrip takes no id, so the strip must be registered under the one it uses itself.
    Register(kGlyphStripResource, Pattern(80, 16));
    HBITMAP bitmap = nullptr;
    RescaleGlyphStrip(bitmap, 16, 16, 16, 16);
    // Equal sizes leave the handle as it was, here still null.
    EXPECT_EQ(bitmap, nullptr);
    RescaleGlyphStrip(bitmap, 16, 16, 20, 20);
    BITMAP bm{};
    ASSERT_TRUE(GetObjectW(bitmap, sizeof(bm), &bm));
    // The strip is scaled as a whole: 80 * 20 / 16 = 100.
    EXPECT_EQ(bm.bmWidth, 100);
    EXPECT_EQ(bm.bmHeight, 20);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    DeleteObject(bitmap);
}

TEST(LoadPlaceholderImage, RecoloursAndScalesByTheDpi)
{
    CRasterImage source;
    source.Create(112, 112, RgbaPixel{0, 0, 0, 0});
    for (int y = 40; y < 70; ++y)
        for (int x = 40; x < 70; ++x)
            source.SetPixel(x, y, RgbaPixel{1, 2, 3, 255});
    Register(kRecolorPictureResource, source);
    CRasterImage picture;
    ASSERT_TRUE(LoadPlaceholderImage(picture, 144, RGB(200, 10, 20)));
    // The source counts as a 96 DPI picture: 112 * 144 / 96 = 168.
    EXPECT_EQ(picture.GetWidth(), 168);
    // 82 / 1.5 is about 54, well inside the opaque square of 40 to 69, so blending at its edges
    // does not reach this pixel.
    RgbaPixel middle = picture.GetPixel(82, 82);
    EXPECT_EQ(middle.a, 255);
    // The source has red 1, so a value above 150 can only come from the new colour.
    EXPECT_GT(middle.r, 150);
    EXPECT_EQ(picture.GetPixel(5, 5).a, 0);
}
