// TooltipKit: the shape of the item tooltip: where it goes next to the cursor (placement codes), its
// window region with the anchor triangle, and its drop shadow (offset, blur and darkness) painted
// into the window's own pixels over the colour below it.
#pragma once

#include "draw/GdiTypes.h"
#include "framework/Geometry.h"
#include "ui/extensions/LibraryExport.h"

// Placement codes: where the body goes and on which of its edges the anchor sits. 34: right of the
// cursor, the anchor on the body's left edge, vertically centred on the cursor; 33: the mirror image
// (left of the cursor, the anchor on the right edge), taken when 34 leaves the bounds.
constexpr int kPlaceRightOfCursor = 34;
constexpr int kPlaceLeftOfCursor = 33;

struct QRVN_UIEXTENSIONS_EXPORT TooltipAnchor {
    int width = 22;  // along the edge it sits on
    int height = 11; // how far it reaches out to the point
};

struct QRVN_UIEXTENSIONS_EXPORT TooltipShadow {
    int offsetX = 6, offsetY = 6;
    int blurX = 7, blurY = 7;
    int darkness = 50; // percent
    bool IsNone() const { return offsetX == 0 && offsetY == 0; }
};

struct QRVN_UIEXTENSIONS_EXPORT TooltipPlacement {
    int code = kPlaceRightOfCursor; // the code used
    CRect window;                    // screen rectangle of body and anchor (without the shadow)
    CRect body;                      // the body, in window coordinates
    POINT tip{0, 0};                 // the anchor's tip, in window coordinates
};

// Places a body of the size next to the point within the bounds.
QRVN_UIEXTENSIONS_EXPORT TooltipPlacement PlaceTooltip(int code, POINT point, SIZE body, const TooltipAnchor& anchor, const RECT& bounds);
// The region of the body and its anchor in window coordinates; with a shadow, joined with itself moved
// by the shadow's offset (the caller owns it).
QRVN_UIEXTENSIONS_EXPORT HRGN CreateTooltipRegion(const TooltipPlacement& placement, const TooltipAnchor& anchor, const TooltipShadow& shadow,
                         bool withShadow);
// The shape of body and anchor (without the shadow) as a mask of 0 and 1 per pixel of a window-sized
// bitmap, row by row as the region is made.
QRVN_UIEXTENSIONS_EXPORT void FillTooltipShapeMask(const TooltipPlacement& placement, const TooltipAnchor& anchor, unsigned char* mask,
                          int width, int height);
// Darkens the pixels of the 32-bit top-down bitmap that lie in the shadow of the shape (a mask of 0 and
// 1 per pixel, same size) but outside it, blending the colour below towards black.
QRVN_UIEXTENSIONS_EXPORT void PaintTooltipShadow(DWORD* pixels, int width, int height, const unsigned char* shape, const TooltipShadow& shadow,
                        COLORREF below);
