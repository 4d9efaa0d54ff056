/*
 * Turns the screen's DPI into picture sizes for a ribbon and into the resource ids of three format
 * tool bars, and lists the button commands behind each of those ids. The ids that
 * FormatToolbarResources can yield are the ones FormatToolbarButtons knows, so the two must change
 * together.
 */
#include "ui/editors/RibbonImageSizes.h"

#include "platform/window/WindowTypes.h"
#include "ui/richedit/RichEditCommands.h"

RibbonImageSizes RibbonImageSizes::ForDpi(int dpi, BOOL alternate)
{
    RibbonImageSizes sizes;
    sizes.valid = TRUE;
    sizes.alternateImages = alternate;
    sizes.scaledLargeWidth = sizes.scaledLargeHeight = MulDiv(32, dpi, 96);
    sizes.scaledSmallWidth = sizes.scaledSmallHeight = MulDiv(16, dpi, 96);
    // One size still at its 96-DPI value is enough for FALSE: 98 DPI rounds to 33 and 16, so
    // scaled stays FALSE, while 120 DPI gives 40 and 20 and TRUE.
    sizes.scaled = !(sizes.scaledSmallWidth == 16 || sizes.scaledLargeWidth == 32);
    return sizes;
}

FormatToolbarResources FormatToolbarResources::ForDpi(int dpi, BOOL alternate)
{
    FormatToolbarResources resources;
    // The 16-pixel defaults stay for 144 DPI itself; 145 already takes the 24-pixel set.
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
    // The arrays are static because the returned span only points at them.
    static constexpr UINT kFont[] = {cmd::kBold, cmd::kItalic, cmd::kUnderline, cmd::kStrikethrough, 0, cmd::kSubscript, cmd::kSuperscript, 0, cmd::kGrowFont, cmd::kShrinkFont, 0, cmd::kFontColor, cmd::kHighlightColor};
    static constexpr UINT kParagraphSmall[] = {cmd::kBullets, cmd::kNumbering, cmd::kDecreaseIndent, cmd::kIncreaseIndent, 0, cmd::kAlignLeft, cmd::kCenter, cmd::kAlignRight, cmd::kJustify};
    static constexpr UINT kParagraphLarge[] = {cmd::kAlignLeft, cmd::kCenter, cmd::kAlignRight, cmd::kJustify, 0, cmd::kBullets, cmd::kNumbering, cmd::kDecreaseIndent, cmd::kIncreaseIndent};
    static constexpr UINT kInsert[] = {cmd::kInsertTable, cmd::kInsertPicture, cmd::kInsertHyperlink};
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
