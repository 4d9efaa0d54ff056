/*
 * Resizes a CRasterImage in place, either by a rule that looks only at the widths or to suit a
 * box. The rule picks a resampling method, resamples and, after bicubic, sharpens. The box path
 * scales both sides by one ratio taken from the shorter side, then cuts whatever still sticks out
 * evenly from the middle.
 */
#include "platform/images/ImageScaling.h"

#include <algorithm>

int ScalingMethodFor(int sourceWidth, int targetWidth)
{
    // Integer division drops the fraction: 16 to 31 gives 1 and bicubic, 16 to 40 gives 2 and
    // nearest neighbour.
    int factor = sourceWidth > 0 ? targetWidth / sourceWidth : 0;
    return factor >= 2 ? imageresample::kNearestNeighbour : imageresample::kBicubic;
}

bool ScaleImageByRule(CRasterImage& image, int width, int height)
{
    int method = ScalingMethodFor(image.GetWidth(), width);
    if (!image.Resample2(width, height, method, kImageOverflowRepeat))
        return false;
    if (method == imageresample::kBicubic)
        return image.UnsharpMask(3.0f, 0.6f, 0);
    return true;
}

bool FitImageToSize(CRasterImage& image, bool force, int boxWidth, int boxHeight)
{
    int w = image.GetWidth(), h = image.GetHeight();
    if (!image.IsValid() || boxWidth <= 0 || boxHeight <= 0)
        return false;
    if (!force && w <= boxWidth && h <= boxHeight)
        return true;
    int m = std::min(w, h);
    // The shorter side to the box's height for a tall picture, else to its width.
    int k = h > w ? boxHeight : boxWidth;
    int newW = int(int64_t(w) * k / m), newH = int(int64_t(h) * k / m);
    // For 200x100 and a 60x40 box the first try gives 120x60, too wide, so the box's height is
    // used instead: 80x40, later cropped by 10 columns on each side.
    if (newW > boxWidth || newH <= boxHeight) {
        k = w >= h ? boxHeight : boxWidth;
        newW = int(int64_t(w) * k / m);
        newH = int(int64_t(h) * k / m);
    }
    bool ok = newW < w && newH < h ? image.QIShrink(newW, newH)
                                    : image.Resample2(newW, newH, imageresample::kBilinear, kImageOverflowRepeat);
    if (!ok)
        return false;
    if (image.GetWidth() > boxWidth || image.GetHeight() > boxHeight) {
        int left = std::max(0, (image.GetWidth() - boxWidth) / 2), top = std::max(0, (image.GetHeight() - boxHeight) / 2);
        return image.Crop(left, top, left + std::min(boxWidth, image.GetWidth()), top + std::min(boxHeight, image.GetHeight()));
    }
    return true;
}
