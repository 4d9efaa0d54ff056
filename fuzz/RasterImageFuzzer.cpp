// Fuzzes the picture decoders (PNG, JPEG, GIF, BMP, TIFF) with pictures from contacts, vCards and files. The
// input is the encoded picture, recognised by its signature, decoded as the program decodes such
// pictures: fitted into a contact picture's side. A picture that decodes has the size it reports and
// no more pixels than a fitted decode allows; a small one also decodes whole, goes through the
// operations the program applies to pictures and comes back unchanged through the lossless PNG
// encoder.
#include "fuzz/FuzzInput.h"
#include "platform/images/CRasterImage.h"
#include "platform/images/DecodingLimits.h"

#include <cstdint>
#include <vector>

namespace {

// Pictures up to this many pixels are also scaled, sharpened and encoded, which costs time per pixel.
constexpr size_t kOperatedPixels = 64 * 64;
// The side of a contact's picture, the largest a picture from outside is fitted into.
constexpr int kContactSide = 336;

void Operate(const CRasterImage& picture)
{
    std::vector<BYTE> png;
    FUZZ_CHECK(picture.Encode(imageformat::kPng, png));
    CRasterImage decoded;
    FUZZ_CHECK(decoded.Decode(png.data(), png.size(), imageformat::kPng));
    FUZZ_CHECK(decoded.GetWidth() == picture.GetWidth() && decoded.GetHeight() == picture.GetHeight());
    FUZZ_CHECK(decoded.Pixels() == picture.Pixels());

    std::vector<BYTE> other;
    picture.Encode(imageformat::kGif, other);
    picture.Encode(imageformat::kJpeg, other);

    const int width = picture.GetWidth(), height = picture.GetHeight();
    CRasterImage copy = picture;
    FUZZ_CHECK(copy.Resample2(width / 2 + 1, height * 2, imageresample::kBicubic, kImageOverflowRepeat));
    FUZZ_CHECK(copy.QIShrink((width + 1) / 2, height));
    FUZZ_CHECK(copy.UnsharpMask(3, 0.6f, 0));
    FUZZ_CHECK(copy.Crop(copy.GetWidth() / 4, copy.GetHeight() / 2, copy.GetWidth(), copy.GetHeight()));
    FUZZ_CHECK(copy.GetWidth() > 0 && copy.GetHeight() > 0);
}

} // namespace

#ifndef __has_feature
#define __has_feature(x) 0
#endif

// Under the sanitizers a picture costs several times its time: with the program's bounds a large or
// many-scan picture takes half a second or more, and a run tries two inputs a second. Smaller bounds
// keep every path (the refusals too) at milliseconds; the ordinary replay of the corpus keeps the
// program's.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
#if defined(__SANITIZE_ADDRESS__) || __has_feature(address_sanitizer)
    LimitPictureDecoding(size_t(2048) * 2048, 32ull << 20);
#endif
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // As the program decodes outside pictures (a contact's, a vCard's, Google's): fitted into the side
    // of a contact picture, within the pixels a fitted picture may have.
    CRasterImage fitted;
    if (!fitted.DecodeFitted(data, size, imageformat::kUnknown, kContactSide)) {
        FUZZ_CHECK(!fitted.IsValid());
        return 0;
    }
    const size_t fittedPixels = size_t(fitted.GetWidth()) * size_t(fitted.GetHeight());
    FUZZ_CHECK(fittedPixels <= CRasterImage::MaxFittedPixels(kContactSide));
    FUZZ_CHECK(fitted.Pixels().size() == fittedPixels);
    // A small one (at most eight times as large whole) also decodes whole and goes through the
    // operations.
    if (fittedPixels > kOperatedPixels)
        return 0;
    CRasterImage picture;
    if (!picture.Decode(data, size, imageformat::kUnknown)) {
        FUZZ_CHECK(!picture.IsValid());
        return 0;
    }
    FUZZ_CHECK(picture.IsValid());
    const size_t pixels = size_t(picture.GetWidth()) * size_t(picture.GetHeight());
    FUZZ_CHECK(pixels <= CRasterImage::kMaxPixels);
    FUZZ_CHECK(picture.Pixels().size() == pixels);
    if (pixels <= kOperatedPixels)
        Operate(picture);
    return 0;
}
