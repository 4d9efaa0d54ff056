// Fuzzes the pictures of notes as the text control reads them (notes come from other users, imports
// and other programs): whatever the group's bytes, its size is positive, a decoded picture stays within
// the pixel cap, and a decoded picture written again as a static picture reads back the same.
#include "controls/RichEditPictures.h"
#include "fuzz/FuzzInput.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string group(reinterpret_cast<const char*>(data), size);
    const richedit::PictureGroup picture = richedit::ReadPictureGroup(group);
    for (int dpi : {96, 144}) {
        const SIZE shown = richedit::PictureShownSize(picture, dpi);
        FUZZ_CHECK(shown.cx >= 1 && shown.cy >= 1);
    }
    CRasterImage image;
    if (!richedit::DecodePictureGroup(group, picture, image))
        return 0;
    FUZZ_CHECK(image.IsValid());
    const size_t pixels = size_t(image.GetWidth()) * size_t(image.GetHeight());
    FUZZ_CHECK(pixels <= CRasterImage::kMaxPixels);
    if (pixels > 4096)
        return 0;
    const std::string again = richedit::BuildStaticPictureGroup(image, 96);
    CRasterImage back;
    FUZZ_CHECK(richedit::DecodePictureGroup(again, richedit::ReadPictureGroup(again), back));
    FUZZ_CHECK(back.GetWidth() == image.GetWidth() && back.GetHeight() == image.GetHeight());
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            const RgbaPixel a = image.GetPixel(x, y), b = back.GetPixel(x, y);
            FUZZ_CHECK(a.r == b.r && a.g == b.g && a.b == b.b); // a static picture has no see-through pixels
        }
    return 0;
}
