// Scaling and sharpening of CRasterImage.
#include "platform/images/CRasterImage.h"

#include "platform/images/RasterImageCodecs.h"

#include <algorithm>
#include <cmath>

#include "platform/images/StbLibrary.h"

namespace {

// Filtered resampling of straight-alpha pixels; the library weighs colour by alpha, so see-through
// pixels do not bleed their colour into their neighbours.
bool ResampleFiltered(const std::vector<RgbaPixel>& source, int width, int height, std::vector<RgbaPixel>& target,
                      int newWidth, int newHeight, stbir_filter filter)
{
    // The resizer opens with the first filtered resampling.
    if (FAILED(LoadStb()))
        return false;
    target.assign(size_t(newWidth) * size_t(newHeight), RgbaPixel{});
    // A stride of 0 means tightly packed rows, and the two numbers after it say four channels with
    // alpha at index 3. Zero flags declare the colour as not premultiplied, which is what makes
    // the library weigh it by alpha. The linear colour space filters the byte values as they
    // stand, with no sRGB conversion.
    return stbir_resize_uint8_generic(reinterpret_cast<const unsigned char*>(source.data()), width, height, 0,
                                      reinterpret_cast<unsigned char*>(target.data()), newWidth, newHeight, 0, 4, 3,
                                      0, STBIR_EDGE_CLAMP, filter, STBIR_COLORSPACE_LINEAR, nullptr) == 1;
}

// Each new pixel takes the source pixel under its centre.
void ResampleNearest(const std::vector<RgbaPixel>& source, int width, int height, std::vector<RgbaPixel>& target,
                     int newWidth, int newHeight)
{
    target.resize(size_t(newWidth) * size_t(newHeight));
    for (int y = 0; y < newHeight; ++y) {
        // The half picks the pixel centre: going from 2 rows to 4, rows 0 to 3 give 0.25, 0.75,
        // 1.25 and 1.75, so source rows 0, 0, 1, 1. The limit keeps the index inside the picture
        // whatever the rounding.
        const int sy = std::min(int((y + 0.5) * height / newHeight), height - 1);
        for (int x = 0; x < newWidth; ++x) {
            const int sx = std::min(int((x + 0.5) * width / newWidth), width - 1);
            target[size_t(y) * size_t(newWidth) + size_t(x)] = source[size_t(sy) * size_t(width) + size_t(sx)];
        }
    }
}

std::vector<float> GaussianKernel(double sigma)
{
    // The kernel reaches two standard deviations to each side, so its length is always odd with
    // the peak in the middle; a sigma of 4 gives half = 8 and 17 weights. Sigma must be above zero
    // because it divides below.
    const int half = int(std::ceil(2 * sigma));
    std::vector<float> kernel(size_t(2 * half + 1));
    double sum = 0;
    for (int i = -half; i <= half; ++i) {
        const double w = std::exp(-(i * i) / (2 * sigma * sigma));
        kernel[size_t(i + half)] = float(w);
        sum += w;
    }
    // Scaling the weights to a total of 1 makes up for the cut-off tails, so an evenly coloured
    // area keeps its brightness.
    for (float& w : kernel)
        w = float(w / sum);
    return kernel;
}

// One pass of a separable blur over the three colour channels; edges repeat their pixels.
void BlurPass(const std::vector<float>& in, std::vector<float>& out, int width, int height, const std::vector<float>& kernel,
              bool horizontal)
{
    const int half = int(kernel.size() / 2);
    // The output is cleared before the input is read, so the two must be different vectors.
    out.assign(in.size(), 0.0f);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float sum[3] = {0, 0, 0};
            for (int k = -half; k <= half; ++k) {
                // Clamping the position rather than skipping it keeps the full weight of 1 at the
                // borders: at x = 0 the offsets -2 and -1 read column 0 again.
                const int sx = horizontal ? std::clamp(x + k, 0, width - 1) : x;
                const int sy = horizontal ? y : std::clamp(y + k, 0, height - 1);
                const float w = kernel[size_t(k + half)];
                const float* p = &in[(size_t(sy) * size_t(width) + size_t(sx)) * 3];
                sum[0] += w * p[0];
                sum[1] += w * p[1];
                sum[2] += w * p[2];
            }
            float* q = &out[(size_t(y) * size_t(width) + size_t(x)) * 3];
            q[0] = sum[0];
            q[1] = sum[1];
            q[2] = sum[2];
        }
    }
}

} // namespace

bool CRasterImage::Resample2(int width, int height, int method, int overflow)
{
    if (!IsValid())
        return Fail("no picture");
    if (width <= 0 || height <= 0 || !rasterimage::IsAcceptableSize(unsigned(width), unsigned(height)))
        return Fail("invalid picture size");
    if (overflow != kImageOverflowRepeat)
        return Fail("unsupported overflow method");
    // The result is built in its own buffer and handed to Take only after success, so each failure
    // return leaves m_pixels untouched.
    std::vector<RgbaPixel> pixels;
    bool ok = true;
    switch (method) {
    case imageresample::kNearestNeighbour: ResampleNearest(m_pixels, m_width, m_height, pixels, width, height); break;
    case imageresample::kBilinear:
        ok = ResampleFiltered(m_pixels, m_width, m_height, pixels, width, height, STBIR_FILTER_TRIANGLE);
        break;
    case imageresample::kBSpline:
        ok = ResampleFiltered(m_pixels, m_width, m_height, pixels, width, height, STBIR_FILTER_CUBICBSPLINE);
        break;
    case imageresample::kBicubic:
        ok = ResampleFiltered(m_pixels, m_width, m_height, pixels, width, height, STBIR_FILTER_CATMULLROM);
        break;
    default: return Fail("unknown resampling method");
    }
    if (!ok)
        return Fail("resampling failed");
    Take(width, height, std::move(pixels));
    return true;
}

bool CRasterImage::QIShrink(int width, int height)
{
    if (!IsValid())
        return Fail("no picture");
    if (width <= 0 || height <= 0 || width > m_width || height > m_height)
        return Fail("a shrink cannot enlarge");
    std::vector<RgbaPixel> pixels;
    if (!ResampleFiltered(m_pixels, m_width, m_height, pixels, width, height, STBIR_FILTER_BOX))
        return Fail("shrinking failed");
    Take(width, height, std::move(pixels));
    return true;
}

bool CRasterImage::UnsharpMask(float radius, float amount, int threshold)
{
    if (!IsValid())
        return Fail("no picture");
    const size_t count = m_pixels.size();
    std::vector<float> colour(count * 3), pass, blurred;
    for (size_t i = 0; i < count; ++i) {
        colour[i * 3 + 0] = m_pixels[i].r;
        colour[i * 3 + 1] = m_pixels[i].g;
        colour[i * 3 + 2] = m_pixels[i].b;
    }
    // The added 1 keeps sigma at 1 or more even for a radius of 0, and a negative radius counts as
    // its absolute value.
    const std::vector<float> kernel = GaussianKernel(std::fabs(radius) + 1.0);
    // Blurring rows and then columns equals one two-dimensional Gaussian but reads far less: with
    // 17 weights, 34 samples a pixel instead of 289.
    BlurPass(colour, pass, m_width, m_height, kernel, true);
    BlurPass(pass, blurred, m_width, m_height, kernel, false);
    auto sharpen = [&](BYTE value, float blur) {
        const float diff = value - blur;
        // With a threshold of 50, a value of 200 over a blur of 180 stays as it is, since 2 * 20
        // is below 50. A threshold of 0 skips nothing.
        if (std::fabs(2 * diff) < float(threshold))
            return value;
        // Clamping comes before the cast so that bright edges do not wrap round: 250 over a blur
        // of 200 with amount 0.6 gives 280, stored as 255.
        return BYTE(std::clamp(std::lround(value + amount * diff), 0L, 255L));
    };
    // Overwriting in place is possible because the blur was computed in full from the copy in
    // colour.
    for (size_t i = 0; i < count; ++i) {
        RgbaPixel& p = m_pixels[i];
        p.r = sharpen(p.r, blurred[i * 3 + 0]);
        p.g = sharpen(p.g, blurred[i * 3 + 1]);
        p.b = sharpen(p.b, blurred[i * 3 + 2]);
    }
    m_lastError.clear();
    return true;
}
