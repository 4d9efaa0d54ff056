#include "items/CContactObj.h"

#include "items/CCardVisualItem.h"
#include "platform/images/CRasterImage.h"
#include "items/CVisualItemRequest.h"
#include "VisualItemTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

CRasterImage Gradient(int width, int height)
{
    CRasterImage image;
    image.Create(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.SetPixel(x, y, RgbaPixel{BYTE(x * 255 / width), BYTE(y * 255 / height), 128, 255});
    }
    return image;
}

uint32_t BlobInt(const CContactObj& contact, size_t offset)
{
    uint32_t value = 0;
    std::memcpy(&value, contact.GetPictureData() + offset, 4);
    return value;
}

std::vector<BYTE> EncodedPart(const CContactObj& contact)
{
    return std::vector<BYTE>(contact.GetPictureData() + 12, contact.GetPictureData() + contact.GetPictureSize());
}

// A picture blob as the database holds it: format code, a decoded size (not read), length, bytes.
std::vector<BYTE> BlobOf(int format, const std::vector<BYTE>& encoded)
{
    std::vector<BYTE> blob = {BYTE(format), 0, 0, 0, 0, 0, 0, 0};
    const uint32_t length = uint32_t(encoded.size());
    for (int shift = 0; shift < 32; shift += 8)
        blob.push_back(BYTE(length >> shift));
    blob.insert(blob.end(), encoded.begin(), encoded.end());
    return blob;
}

std::unique_ptr<CCardVisualItem> Card(CContactObj& contact, bool large, int dpi)
{
    visualtest::TestTable table(true, {});
    table.largeCards = large;
    table.smallCards = !large;
    CVisualItemRequest request;
    request.table = &table;
    request.screenDpi = dpi;
    CBaseVisualItem* item = nullptr;
    EXPECT_TRUE(contact.CreateVisualItem(&item, request));
    return visualtest::Take<CCardVisualItem>(item);
}

} // namespace

TEST(ContactPicture, LongerSideBecomes336ByShrinkingOrResampling)
{
    const struct {
        int width, height;
        int expectedWidth, expectedHeight;
        bool shrink;
    } cases[] = {
        {1000, 500, 336, 168, true},
        {100, 50, 336, 168, false},
        {500, 1000, 168, 336, true},
        {336, 100, 336, 100, false}, // the longer side keeps its size: resampled in place
        {700, 3, 336, 1, true},
    };
    for (const auto& c : cases) {
        CRasterImage source = Gradient(c.width, c.height);
        CContactObj contact;
        ASSERT_TRUE(contact.SetPicture(source)) << c.width << "x" << c.height;

        CRasterImage expected = source;
        ASSERT_TRUE(c.shrink ? expected.QIShrink(c.expectedWidth, c.expectedHeight)
                             : expected.Resample2(c.expectedWidth, c.expectedHeight, imageresample::kBilinear,
                                                  kImageOverflowRepeat));
        std::vector<BYTE> expectedBytes;
        ASSERT_TRUE(expected.Encode(imageformat::kJpeg, expectedBytes));
        EXPECT_EQ(EncodedPart(contact), expectedBytes) << c.width << "x" << c.height;

        CRasterImage stored;
        ASSERT_TRUE(contact.GetPictureImage(stored));
        EXPECT_EQ(stored.GetWidth(), c.expectedWidth);
        EXPECT_EQ(stored.GetHeight(), c.expectedHeight);
    }
}

TEST(ContactPicture, BlobHoldsFormatDecodedSizeLengthAndBytes)
{
    CContactObj contact;
    ASSERT_TRUE(contact.SetPicture(Gradient(1000, 500)));
    ASSERT_GT(contact.GetPictureSize(), 12u);
    EXPECT_EQ(BlobInt(contact, 0), 3u);                      // JPEG
    EXPECT_EQ(BlobInt(contact, 4), 40u + 1008u * 168u);      // a 24-bit bitmap of 336 x 168
    EXPECT_EQ(BlobInt(contact, 8), contact.GetPictureSize() - 12);
    EXPECT_EQ(contact.GetPictureData()[12], 0xFF);           // the JPEG signature follows
    EXPECT_EQ(contact.GetPictureData()[13], 0xD8);
}

TEST(ContactPicture, AnInvalidImageLeavesNoPicture)
{
    CContactObj contact;
    ASSERT_TRUE(contact.SetPicture(Gradient(40, 40)));
    ASSERT_TRUE(contact.HasPicture());
    EXPECT_FALSE(contact.SetPicture(CRasterImage()));
    EXPECT_FALSE(contact.HasPicture());
    CRasterImage image;
    EXPECT_FALSE(contact.GetPictureImage(image));
}

TEST(ContactPicture, CardThumbnailFillsItsSquareAtTheScreenResolution)
{
    const struct {
        bool large;
        int dpi;
        int side;
    } cases[] = {{true, 96, 52}, {false, 96, 38}, {true, 192, 104}, {false, 144, 57}};
    CContactObj contact;
    ASSERT_TRUE(contact.SetPicture(Gradient(200, 100)));
    for (const auto& c : cases) {
        auto card = Card(contact, c.large, c.dpi);
        ASSERT_NE(card->GetThumbnail(), nullptr) << c.dpi;
        EXPECT_EQ(card->GetThumbnail()->GetWidth(), c.side) << c.dpi;
        EXPECT_EQ(card->GetThumbnail()->GetHeight(), c.side) << c.dpi;
    }
}

TEST(ContactPicture, ADamagedBlobGivesACardWithoutPicture)
{
    CContactObj contact;
    ASSERT_TRUE(contact.SetPicture(Gradient(60, 60)));
    std::vector<BYTE> blob(contact.GetPictureData(), contact.GetPictureData() + contact.GetPictureSize());

    std::vector<BYTE> overlong = blob;
    overlong[8] = 0xFF; // the length claims more bytes than the blob holds
    overlong[9] = 0xFF;
    std::vector<BYTE> truncated(blob.begin(), blob.begin() + 8);
    std::vector<BYTE> garbage = blob;
    std::fill(garbage.begin() + 12, garbage.end(), BYTE(0x55));
    for (const auto& bytes : {overlong, truncated, garbage}) {
        contact.SetPictureBytes(bytes.data(), bytes.size());
        CRasterImage image;
        EXPECT_FALSE(contact.GetPictureImage(image));
        auto card = Card(contact, true, 96);
        EXPECT_EQ(card->GetThumbnail(), nullptr);
    }
}

TEST(ContactPicture, StoredBlobsOfOtherFormatsDecodeByTheirCode)
{
    CRasterImage image = Gradient(30, 20);
    for (int format : {imageformat::kPng, imageformat::kGif}) {
        std::vector<BYTE> encoded;
        ASSERT_TRUE(image.Encode(format, encoded));
        const std::vector<BYTE> blob = BlobOf(format, encoded);
        CContactObj contact;
        contact.SetPictureBytes(blob.data(), blob.size());
        CRasterImage decoded;
        ASSERT_TRUE(contact.GetPictureImage(decoded)) << format;
        EXPECT_EQ(decoded.GetWidth(), 30);
        EXPECT_EQ(decoded.GetHeight(), 20);
    }
}

// A card's thumbnail is the middle of the picture, cut to the square before it is scaled: a long
// thin picture scaled first would need a huge picture in between (65535 x 2 into 52 x 52 would be
// 88 million pixels, beyond what a picture may have) only to be cut.
TEST(ContactPicture, CardThumbnailIsTheMiddleSquareOfEvenAVeryLongPicture)
{
    constexpr RgbaPixel kMiddle{20, 160, 40, 255};
    constexpr RgbaPixel kOutside{200, 30, 30, 255};
    const struct {
        int width, height;
    } cases[] = {{65535, 2}, {2, 65535}, {47879, 5}, {300, 100}, {100, 300}, {52, 52}, {20, 10}};
    for (const auto& c : cases) {
        // The square the thumbnail shows, centred as the card centres it, has its own colour.
        CRasterImage picture;
        ASSERT_TRUE(picture.Create(c.width, c.height, kOutside));
        const int side = std::min(c.width, c.height);
        const int left = (c.width - side) / 2, top = (c.height - side) / 2;
        for (int y = top; y < top + side; ++y)
            for (int x = left; x < left + side; ++x)
                picture.SetPixel(x, y, kMiddle);
        std::vector<BYTE> png;
        ASSERT_TRUE(picture.Encode(imageformat::kPng, png));
        const std::vector<BYTE> blob = BlobOf(imageformat::kPng, png);
        CContactObj contact;
        contact.SetPictureBytes(blob.data(), blob.size());

        auto card = Card(contact, true, 96);
        const CRasterImage* thumbnail = card->GetThumbnail();
        ASSERT_NE(thumbnail, nullptr) << c.width << "x" << c.height;
        ASSERT_EQ(thumbnail->GetWidth(), 52) << c.width << "x" << c.height;
        ASSERT_EQ(thumbnail->GetHeight(), 52) << c.width << "x" << c.height;
        for (const RgbaPixel& p : thumbnail->Pixels())
            ASSERT_EQ(p, kMiddle) << c.width << "x" << c.height;
    }
}
