// DecodingLimits: what the picture decoders of this process accept, lowered below the program's bounds
// (CRasterImage::kMaxPixels pixels a picture; a progressive JPEG's pixels times scans) and never
// raised past them. For the fuzz targets under the sanitizers, where a picture costs several times its
// time: with the program's bounds one input may take a second and a run explores little. The program
// itself keeps its bounds.
#pragma once

#include "platform/LibraryExport.h"

#include <cstddef>

QRVN_PLATFORM_EXPORT void LimitPictureDecoding(size_t maxPixels, unsigned long long maxPixelScans);
