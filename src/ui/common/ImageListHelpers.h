// ImageListHelpers: icons, image lists and glyph strips scaled to the screen's DPI by the scaling
// rule, images drawn as silhouettes in one colour, and images packed for printing.
#pragma once

#include "draw/ImageLists.h"
#include "platform/images/CRasterImage.h"
#include "ui/common/LibraryExport.h"

// Resource ids of the pictures these helpers load themselves.
constexpr UINT kRecolorPictureResource = 805; // 112 x 112, the contact placeholder
constexpr UINT kGlyphStripResource = 822;     // 80 x 16, cells of 16 x 16

// The icon at the source size, converted and scaled by the rule when the target differs; null when it
// cannot be loaded, converted or scaled.
QRVN_UICOMMON_EXPORT HICON LoadIconScaled(UINT iconId, int sourceWidth, int sourceHeight, int targetWidth, int targetHeight);
// Loads the bitmap resource into a list of source-sized cells (with the mask colour); at another
// target size a 32-bit list of that size gets every image scaled by the rule. FALSE on any failure
// (a list being filled keeps what was added). list receives the new list.
QRVN_UICOMMON_EXPORT BOOL LoadImageListScaled(HIMAGELIST& list, UINT bitmapId, COLORREF mask, int sourceWidth, int sourceHeight,
                         int targetWidth, int targetHeight);
// The same rescaling for an existing list, which is replaced by the scaled one.
QRVN_UICOMMON_EXPORT BOOL RescaleImageList(HIMAGELIST& list, int sourceWidth, int sourceHeight, int targetWidth, int targetHeight);
// Reloads the glyph strip resource scaled to (cells x target width) x target height as a 32-bit
// bitmap in place of the given one; nothing when the sizes are equal.
QRVN_UICOMMON_EXPORT void RescaleGlyphStrip(HBITMAP& bitmap, int cellWidth, int cellHeight, int targetWidth, int targetHeight);
// Loads the contact placeholder (a head and shoulders), recolours it and puts it into the picture
// scaled by dpi / 96.
QRVN_UICOMMON_EXPORT bool LoadPlaceholderImage(CRasterImage& picture, int dpi, COLORREF color);

// Image 0 of the list as a silhouette in the foreground colour over the pixels (its mask ANDed black,
// then ORed with the colours); the context's colours are restored.
QRVN_UICOMMON_EXPORT void DrawImageInColor(HDC dc, HIMAGELIST list, COLORREF background, COLORREF foreground, int x, int y, int width,
                      int height);
// The same for any image; in high contrast CLR_NONE colours become the button face and text colours.
QRVN_UICOMMON_EXPORT void DrawImageInColorThemed(HDC dc, HIMAGELIST list, int index, const RECT& rect, COLORREF background,
                            COLORREF foreground);
// One image drawn on a bitmap of its size filled with the background colour (normally, or in the
// foreground colour when monochrome), packed as a device-independent bitmap; null on failure.
QRVN_UICOMMON_EXPORT HGLOBAL ImageToPackedDib(HDC dc, HIMAGELIST list, int index, COLORREF background, COLORREF foreground, BOOL monochrome);
