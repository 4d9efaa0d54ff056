// Fuzzes the pictures of notes as the text control reads them (notes come from other users, imports
// and other programs) and the picture files Insert Picture reads. An input that begins with "{" is a
// picture group: whatever its bytes, its size is positive, and a decoded picture (PNG, JPEG, or a
// static picture's bitmap of any depth) stays within the pixel cap. Any other input is a picture file
// (BMP, TIFF, GIF, PNG, JPEG by their signatures). Either way a decoded picture written again as a
// static picture reads back the same, and one that goes into the note as PNG data comes back whole.
#include "controls/RichEditPictures.h"
#include "fuzz/FuzzInput.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Larger pictures are only decoded: writing and reading them back costs time per pixel.
constexpr size_t kRewrittenPixels = 4096;

void CheckRewritten(const CRasterImage& image, bool asPng)
{
    FUZZ_CHECK(image.IsValid());
    const size_t pixels = size_t(image.GetWidth()) * size_t(image.GetHeight());
    FUZZ_CHECK(pixels <= CRasterImage::kMaxPixels);
    if (pixels > kRewrittenPixels)
        return;
    const std::string again = richedit::BuildStaticPictureGroup(image, 96);
    CRasterImage back;
    FUZZ_CHECK(richedit::DecodePictureGroup(again, richedit::ReadPictureGroup(again), back));
    FUZZ_CHECK(back.GetWidth() == image.GetWidth() && back.GetHeight() == image.GetHeight());
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            const RgbaPixel a = image.GetPixel(x, y), b = back.GetPixel(x, y);
            FUZZ_CHECK(a.r == b.r && a.g == b.g && a.b == b.b); // a static picture has no see-through pixels
        }
    if (!asPng)
        return;
    std::vector<BYTE> png;
    FUZZ_CHECK(image.Encode(imageformat::kPng, png));
    CRasterImage decoded;
    FUZZ_CHECK(decoded.Decode(png.data(), png.size(), imageformat::kPng));
    FUZZ_CHECK(decoded.Pixels() == image.Pixels());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || data[0] != '{') {
        CRasterImage picture;
        const int format = CRasterImage::FormatOf(data, size);
        if (format != imageformat::kUnknown && picture.Decode(data, size, format))
            CheckRewritten(picture, format == imageformat::kBmp);
        return 0;
    }
    const std::string group(reinterpret_cast<const char*>(data), size);
    const richedit::PictureGroup picture = richedit::ReadPictureGroup(group);
    for (int dpi : {96, 144}) {
        const SIZE shown = richedit::PictureShownSize(picture, dpi);
        FUZZ_CHECK(shown.cx >= 1 && shown.cy >= 1);
    }
    CRasterImage image;
    if (richedit::DecodePictureGroup(group, picture, image))
        CheckRewritten(image, false);
    return 0;
}
