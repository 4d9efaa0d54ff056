// RibbonImageSizes: the image sizes an editor's ribbon is built with at the screen's DPI, and the
// choice of the text-format tool bars' pictures (16, 24 or 32 pixels) by that DPI.
#pragma once

#include "platform/base/PlatformTypes.h"
#include "ui/editors/LibraryExport.h"

#include <span>

struct QRVN_UIEDITORS_EXPORT RibbonImageSizes {
    BOOL valid = FALSE;
    BOOL alternateImages = FALSE;
    // The scaled sizes differ from the 96-DPI ones.
    BOOL scaled = FALSE;
    int largeWidth = 32, largeHeight = 32;
    int smallWidth = 16, smallHeight = 16;
    int scaledLargeWidth = 32, scaledLargeHeight = 32;
    int scaledSmallWidth = 16, scaledSmallHeight = 16;

    // The sizes at the DPI (integer rounding as MulDiv); alternate: the visual manager's flag.
    static RibbonImageSizes ForDpi(int dpi, BOOL alternate);
};

// The Font, Paragraph and Insert tool-bar resources at the DPI, and their image width: 16 px up to
// 144 DPI, 24 px up to 191, 32 px from 192; the alternate images are the next resource of each.
struct QRVN_UIEDITORS_EXPORT FormatToolbarResources {
    UINT font = 504, paragraph = 506, insert = 508;
    int imageWidth = 16;

    static FormatToolbarResources ForDpi(int dpi, BOOL alternate);
};

// The buttons of a format tool-bar resource in order (0 separates button groups); empty for another id.
QRVN_UIEDITORS_EXPORT std::span<const UINT> FormatToolbarButtons(UINT resource);
