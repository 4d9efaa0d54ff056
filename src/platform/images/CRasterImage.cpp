/*
 * Holds one picture as rows of RGBA pixels and moves it between memory and the picture codecs.
 * Decoding finds the format from the first bytes if the caller names none, runs the matching codec
 * into a separate image, and hands that to Take only on success. Failures go through Fail, which
 * records the reason and leaves the current picture as it was. The decoding limits are shared by
 * the whole process and kept in atomics, so any thread may read them.
 */
#include "platform/images/CRasterImage.h"

#include "platform/images/DecodingLimits.h"
#include "platform/images/RasterImageCodecs.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

const BYTE kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
const BYTE kJpegSignature[] = {0xFF, 0xD8, 0xFF};

bool StartsWith(const BYTE* data, size_t size, const BYTE* signature, size_t length)
{
    // The length is tested first, so that memcmp does not read past the end of short data.
    return size >= length && std::memcmp(data, signature, length) == 0;
}

// What the decoders accept (LimitPictureDecoding may lower it). The pixels times scans of a
// progressive JPEG: a 36-megapixel photo with fourteen scans.
std::atomic<unsigned long long> g_maxDecodedPixels{CRasterImage::kMaxPixels};
// 512 * 2^20 is about 537 million; 36 million pixels times 14 scans is 504 million and fits.
constexpr unsigned long long kMaxPixelScans = 512ull << 20;
std::atomic<unsigned long long> g_maxPixelScans{kMaxPixelScans};

// The least a fitted decode may hold, whatever the side: a long thin picture (its middle square is a
// thumbnail) still decodes.
constexpr size_t kMinFittedPixels = size_t(1) << 20;

// Looks at the leading bytes only, so a match does not mean the rest can be decoded. Every test
// checks the size it needs first, and data too short for all of them is unknown.
int DetectFormat(const BYTE* data, size_t size)
{
    if (StartsWith(data, size, kPngSignature, sizeof kPngSignature))
        return imageformat::kPng;
    if (StartsWith(data, size, kJpegSignature, sizeof kJpegSignature))
        return imageformat::kJpeg;
    if (size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0))
        return imageformat::kGif;
    if (size >= 2 && data[0] == 'B' && data[1] == 'M')
        return imageformat::kBmp;
    if (size >= 4 && (std::memcmp(data, "II*\0", 4) == 0 || std::memcmp(data, "MM\0*", 4) == 0 || std::memcmp(data, "II+\0", 4) == 0
                      || std::memcmp(data, "MM\0+", 4) == 0))
        return imageformat::kTiff;
    return imageformat::kUnknown;
}

} // namespace

// Returns false so that callers can report and leave in one statement. It is const because Encode,
// a const method, reports through it too.
bool CRasterImage::Fail(const std::string& reason) const
{
    m_lastError = reason;
    return false;
}

// The single place where a new picture replaces the old one. The vector must hold width * height
// pixels, as GetPixel, SetPixel and Crop compute their index from the width. A reason left by an
// earlier failure is cleared.
void CRasterImage::Take(int width, int height, std::vector<RgbaPixel>&& pixels)
{
    m_width = width;
    m_height = height;
    m_pixels = std::move(pixels);
    m_lastError.clear();
}

// Leaves the last error in place, so the reason for a failure can still be read afterwards.
void CRasterImage::Destroy()
{
    m_width = m_height = 0;
    m_pixels.clear();
}

bool CRasterImage::Create(int width, int height, RgbaPixel fill)
{
    // The sign is checked before the casts: -1 as unsigned would be a huge size.
    if (width <= 0 || height <= 0 || !rasterimage::IsAcceptableSize(unsigned(width), unsigned(height)))
        return Fail("invalid picture size");
    Take(width, height, std::vector<RgbaPixel>(size_t(width) * size_t(height), fill));
    return true;
}

bool CRasterImage::Decode(const void* data, size_t size, int format)
{
    return DecodeBounded(data, size, format, 0, kMaxPixels);
}

size_t CRasterImage::MaxFittedPixels(int side)
{
    // Allows eight times the side in each direction. Side 100 gives 800 * 800 = 640000, which is
    // raised to the minimum of 1048576; side 256 gives 2048 * 2048 = 4194304. Both are still
    // subject to kMaxPixels.
    const size_t span = size_t(std::max(side, 1)) * 8;
    return std::min(std::max(span * span, kMinFittedPixels), kMaxPixels);
}

// Each limit is cut to its built-in maximum, so a call can lower it or bring it back up, but not
// go beyond. The two are stored one after the other, so a decode on another thread may briefly see
// one new and one old value.
void LimitPictureDecoding(size_t maxPixels, unsigned long long maxPixelScans)
{
    g_maxDecodedPixels = std::min<unsigned long long>(maxPixels, CRasterImage::kMaxPixels);
    g_maxPixelScans = std::min(maxPixelScans, kMaxPixelScans);
}

namespace rasterimage {

unsigned long long MaxDecodedPixels()
{
    // Relaxed order is enough, because the number stands alone and no other data is published with
    // it.
    return g_maxDecodedPixels.load(std::memory_order_relaxed);
}

unsigned long long MaxPixelScans()
{
    return g_maxPixelScans.load(std::memory_order_relaxed);
}

} // namespace rasterimage

// For a bitmap without a file header, which DetectFormat could not recognise: it looks for "BM" at
// the start. With null data the codec is not called and error stays empty, hence the fallback
// text.
bool CRasterImage::DecodeDib(const void* data, size_t size)
{
    rasterimage::DecodedImage image;
    std::string error;
    if (!data || !rasterimage::DecodeDib(static_cast<const BYTE*>(data), size, image, error))
        return Fail(error.empty() ? std::string("no picture") : error);
    Take(image.width, image.height, std::move(image.pixels));
    return true;
}

int CRasterImage::FormatOf(const void* data, size_t size)
{
    return data ? DetectFormat(static_cast<const BYTE*>(data), size) : imageformat::kUnknown;
}

bool CRasterImage::DecodeFitted(const void* data, size_t size, int format, int side)
{
    // The side is raised to at least 1, so it never equals the 0 that Decode passes for a decode
    // without fitting.
    return DecodeBounded(data, size, format, std::max(side, 1), MaxFittedPixels(side));
}

bool CRasterImage::DecodeBounded(const void* data, size_t size, int format, int fitSide, size_t maxPixels)
{
    const BYTE* bytes = static_cast<const BYTE*>(data);
    if (!bytes || size == 0)
        return Fail("no picture data");
    // A format named by the caller is used as given and not compared with the data; a wrong one is
    // left to the codec.
    if (format == imageformat::kUnknown)
        format = DetectFormat(bytes, size);
    rasterimage::DecodedImage image;
    std::string error;
    bool ok = false;
    switch (format) {
    case imageformat::kPng: ok = rasterimage::DecodePng(bytes, size, image, error, maxPixels); break;
    // Only the JPEG codec is told the side to fit; the others get just the pixel limit.
    case imageformat::kJpeg: ok = rasterimage::DecodeJpeg(bytes, size, image, error, fitSide, maxPixels); break;
    case imageformat::kGif: ok = rasterimage::DecodeGif(bytes, size, image, error, maxPixels); break;
    case imageformat::kBmp: ok = rasterimage::DecodeBmp(bytes, size, image, error, maxPixels); break;
    case imageformat::kTiff: ok = rasterimage::DecodeTiff(bytes, size, image, error, maxPixels); break;
    default: return Fail("unknown picture format");
    }
    if (!ok)
        return Fail(error);
    Take(image.width, image.height, std::move(image.pixels));
    return true;
}

bool CRasterImage::Encode(int format, std::vector<BYTE>& bytes) const
{
    if (!IsValid())
        return Fail("no picture");
    // The codecs read a plain image; lend them the pixels for the call.
    rasterimage::DecodedImage image;
    image.width = m_width;
    image.height = m_height;
    // The assignment copies the pixels, so memory holds the picture twice during the call.
    image.pixels = m_pixels;
    std::string error;
    bool ok = false;
    // Fewer formats can be written than read: BMP and TIFF end in the default branch.
    switch (format) {
    case imageformat::kPng: ok = rasterimage::EncodePng(image, bytes, error); break;
    case imageformat::kJpeg: ok = rasterimage::EncodeJpeg(image, kDefaultJpegQuality, bytes, error); break;
    case imageformat::kGif: ok = rasterimage::EncodeGif(image, bytes, error); break;
    default: return Fail("unknown picture format");
    }
    return ok ? true : Fail(error);
}

DWORD CRasterImage::GetSize() const
{
    if (!IsValid())
        return 0;
    // Size as a 24-bit bitmap: a 40-byte header and rows padded to a multiple of four. Width 5
    // takes 15 bytes, padded to 16, so with height 2 the result is 40 + 32 = 72.
    const unsigned long long rowBytes = (unsigned long long)(m_width * 3 + 3) & ~3ULL;
    return DWORD(40 + rowBytes * unsigned(m_height));
}

// Stops at the first pixel that is not fully opaque. An empty picture has none and gives false.
bool CRasterImage::HasTransparency() const
{
    for (const RgbaPixel& p : m_pixels)
        if (p.a != 255)
            return true;
    return false;
}

RgbaPixel CRasterImage::GetPixel(int x, int y) const
{
    // Points outside give a default pixel and no error, so callers may probe past the edges. With
    // no picture both sizes are 0 and every point is outside.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return {};
    return m_pixels[size_t(y) * size_t(m_width) + size_t(x)];
}

void CRasterImage::SetPixel(int x, int y, RgbaPixel pixel)
{
    // Writes outside the picture are dropped silently.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    m_pixels[size_t(y) * size_t(m_width) + size_t(x)] = pixel;
}

bool CRasterImage::Crop(int left, int top, int right, int bottom)
{
    if (!IsValid())
        return Fail("no picture");
    // The rectangle is cut to the picture, with right and bottom exclusive. On a 10 by 10 picture,
    // (-5, 2, 4, 20) becomes (0, 2, 4, 10), which gives 4 by 8 pixels.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, m_width);
    bottom = std::min(bottom, m_height);
    if (right <= left || bottom <= top)
        return Fail("empty crop rectangle");
    const int width = right - left, height = bottom - top;
    std::vector<RgbaPixel> pixels(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        // Source rows are m_width apart and target rows width apart, so each row is copied by
        // itself. The old pixels must stay until the last row is done, so Take comes after the
        // loop.
        const RgbaPixel* source = &m_pixels[size_t(top + y) * size_t(m_width) + size_t(left)];
        std::copy(source, source + width, &pixels[size_t(y) * size_t(width)]);
    }
    Take(width, height, std::move(pixels));
    return true;
}
