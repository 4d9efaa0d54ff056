#include "ui/editors/RibbonImageSizes.h"

#include "platform/window/WindowTypes.h"

RibbonImageSizes RibbonImageSizes::ForDpi(int dpi, BOOL alternate)
{
    RibbonImageSizes sizes;
    sizes.valid = TRUE;
    sizes.alternateImages = alternate;
    sizes.scaledLargeWidth = sizes.scaledLargeHeight = MulDiv(32, dpi, 96);
    sizes.scaledSmallWidth = sizes.scaledSmallHeight = MulDiv(16, dpi, 96);
    sizes.scaled = !(sizes.scaledSmallWidth == 16 || sizes.scaledLargeWidth == 32);
    return sizes;
}

FormatToolbarResources FormatToolbarResources::ForDpi(int dpi, BOOL alternate)
{
    FormatToolbarResources resources;
    if (dpi >= 192) {
        resources = {516, 518, 520, 32};
    } else if (dpi > 144) {
        resources = {510, 512, 514, 24};
    }
    if (alternate) {
        ++resources.font;
        ++resources.paragraph;
        ++resources.insert;
    }
    return resources;
}

std::span<const UINT> FormatToolbarButtons(UINT resource)
{
    static constexpr UINT kFont[] = {33831, 33832, 33833, 33842, 0, 33836, 33835, 0, 33850, 33849, 0, 33845, 33847};
    static constexpr UINT kParagraphSmall[] = {33841, 33844, 33840, 33839, 0, 33834, 33837, 33838, 33848};
    static constexpr UINT kParagraphLarge[] = {33834, 33837, 33838, 33848, 0, 33841, 33844, 33840, 33839};
    static constexpr UINT kInsert[] = {33846, 33829, 33853};
    switch (resource) {
    case 504: case 505: case 510: case 511: case 516: case 517:
        return kFont;
    case 506: case 507:
        return kParagraphSmall;
    case 512: case 513: case 518: case 519:
        return kParagraphLarge;
    case 508: case 509: case 514: case 515: case 520: case 521:
        return kInsert;
    default:
        return {};
    }
}
