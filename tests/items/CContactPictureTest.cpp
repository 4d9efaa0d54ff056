/*
 * Checks how a contact keeps its picture: SetPicture scales an image until its longer side is 336
 * pixels, encodes it as JPEG and stores it behind a 12-byte header, and GetPictureImage decodes it
 * again. The helpers read the stored bytes directly, so the layout is pinned as well as the round
 * trip. PNG and GIF blobs go in through SetPictureBytes and come out through the same decoder.
 */
#include "items/CContactObj.h"

#include "platform/images/CRasterImage.h"
#include "support/items/TestPictures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

using itemtest::Gradient;
using itemtest::PictureBlob;

namespace {

uint32_t BlobInt(const CContactObj& contact, size_t offset)
{
    // Copying the four bytes avoids an unaligned read; the contact must hold at least offset + 4
    // bytes.
    uint32_t value = 0;
    std::memcpy(&value, contact.GetPictureData() + offset, 4);
    return value;
}

std::vector<BYTE> EncodedPart(const CContactObj& contact)
{
    // Skips the three 4-byte header fields, so the blob must be at least 12 bytes long.
    return std::vector<BYTE>(contact.GetPictureData() + 12, contact.GetPictureData() + contact.GetPictureSize());
}

} // namespace

TEST(ContactPicture, LongerSideBecomes336ByShrinkingOrResampling)
{
    // The shorter side scales by the same factor and drops its fraction: 700 x 3 gives 3 * 336 /
    // 700 = 1.44, stored as 1.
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

        // Repeats the scaling and encoding by hand; equal bytes prove which of the two scaling
        // methods SetPicture chose, which the size alone would not show.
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
    // A row takes 336 * 3 = 1008 bytes, already a multiple of 4 and so without padding; 40 is the
    // bitmap info header.
    EXPECT_EQ(BlobInt(contact, 4), 40u + 1008u * 168u);      // a 24-bit bitmap of 336 x 168
    EXPECT_EQ(BlobInt(contact, 8), contact.GetPictureSize() - 12);
    EXPECT_EQ(contact.GetPictureData()[12], 0xFF);           // the JPEG signature follows
    EXPECT_EQ(contact.GetPictureData()[13], 0xD8);
}

TEST(ContactPicture, AnInvalidImageLeavesNoPicture)
{
    CContactObj contact;
    // A valid picture goes in first, so the failed call must also remove what was there.
    ASSERT_TRUE(contact.SetPicture(Gradient(40, 40)));
    ASSERT_TRUE(contact.HasPicture());
    EXPECT_FALSE(contact.SetPicture(CRasterImage()));
    EXPECT_FALSE(contact.HasPicture());
    CRasterImage image;
    EXPECT_FALSE(contact.GetPictureImage(image));
}

TEST(ContactPicture, StoredBlobsOfOtherFormatsDecodeByTheirCode)
{
    CRasterImage image = Gradient(30, 20);
    for (int format : {imageformat::kPng, imageformat::kGif}) {
        std::vector<BYTE> encoded;
        ASSERT_TRUE(image.Encode(format, encoded));
        const std::vector<BYTE> blob = PictureBlob(format, encoded);
        CContactObj contact;
        contact.SetPictureBytes(blob.data(), blob.size());
        CRasterImage decoded;
        ASSERT_TRUE(contact.GetPictureImage(decoded)) << format;
        EXPECT_EQ(decoded.GetWidth(), 30);
        EXPECT_EQ(decoded.GetHeight(), 20);
    }
}
