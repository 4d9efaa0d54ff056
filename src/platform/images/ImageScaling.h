// ImageScaling: the one rule by which the program scales icons, image lists and pictures, and the
// cover-and-crop fitting of pictures to a box.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/images/CRasterImage.h"

// The method the rule picks for a scale from sourceWidth to targetWidth: whole enlargements (twice
// or more) keep pixels sharp with nearest neighbour; anything else is bicubic and then sharpened.
QRVN_PLATFORM_EXPORT int ScalingMethodFor(int sourceWidth, int targetWidth);
// Scales the picture by the rule: bicubic followed by an unsharp mask (radius 3, amount 0.6,
// threshold 0) when the target width is less than twice the source width, else nearest neighbour;
// edge pixels repeat beyond the edges. False when the picture cannot be scaled.
QRVN_PLATFORM_EXPORT bool ScaleImageByRule(CRasterImage& image, int width, int height);
// Scales a picture to cover the box and crops the middle to the box; nothing to do when the force
// flag is off and the picture fits already. False on failure.
QRVN_PLATFORM_EXPORT bool FitImageToSize(CRasterImage& image, bool force, int boxWidth, int boxHeight);
