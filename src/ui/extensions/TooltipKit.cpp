/*
 * Works out the tooltip's geometry and paints its shadow. PlaceTooltip yields a placement in which
 * body and tip are in window coordinates; the region and the mask are both built from it with the
 * same row-by-row triangle, so the window's outline and the painted shape agree.
 * PaintTooltipShadow then takes the mask from FillTooltipShapeMask and darkens only pixels outside
 * it.
 */
#include "ui/extensions/TooltipKit.h"

#include "draw/Gdi.h"

#include <algorithm>
#include <vector>

TooltipPlacement PlaceTooltip(int code, POINT point, SIZE body, const TooltipAnchor& anchor, const RECT& bounds)
{
    TooltipPlacement p;
    // The anchor sits on a vertical edge, so its height adds to the width.
    const int totalWidth = body.cx + anchor.height;
    const bool fitsRight = point.x + totalWidth <= bounds.right;
    p.code = code == kPlaceLeftOfCursor || !fitsRight ? kPlaceLeftOfCursor : kPlaceRightOfCursor;
    // A left placement that overruns the left bound flips back only if the right side has room;
    // when neither side fits, the left one stays.
    if (p.code == kPlaceLeftOfCursor && point.x - totalWidth < bounds.left && fitsRight)
        p.code = kPlaceRightOfCursor;
    const int left = p.code == kPlaceRightOfCursor ? point.x : point.x - totalWidth;
    int top = point.y - body.cy / 2;
    // The top bound is applied last, so a body taller than the bounds starts at their top. With
    // bounds from 0 to 600, a body 100 high and the cursor at y 20, the top goes from -30 to 0 and
    // the tip lands at row 20 of the body instead of 50.
    top = std::max(int(bounds.top), std::min(top, int(bounds.bottom) - int(body.cy)));
    p.window = CRect(left, top, left + totalWidth, top + body.cy);
    // The anchor stays on the body's edge even where the body was pushed up or down.
    const int tipY = std::clamp(int(point.y) - top, anchor.width / 2, std::max(anchor.width / 2, int(body.cy) - anchor.width / 2));
    if (p.code == kPlaceRightOfCursor) {
        p.body = CRect(anchor.height, 0, totalWidth, body.cy);
        p.tip = POINT{0, tipY};
    } else {
        p.body = CRect(0, 0, body.cx, body.cy);
        p.tip = POINT{totalWidth - 1, tipY};
    }
    return p;
}

namespace {

// The anchor's row at dy from its tip's row: how far it reaches out of the body.
int AnchorReach(const TooltipAnchor& anchor, int dy)
{
    const int half = anchor.width / 2;
    // With width 22 and height 11 the reach is 11 at dy 0, 6 at dy 5 or -5, and 0 at dy -11. The
    // divisor is held at 1 or more for an anchor narrower than 2.
    return anchor.height * (half - std::abs(dy)) / std::max(1, half);
}

} // namespace

void FillTooltipShapeMask(const TooltipPlacement& p, const TooltipAnchor& anchor, unsigned char* mask, int width,
                          int height)
{
    std::fill(mask, mask + size_t(width) * height, 0);
    auto span = [&](int y, int left, int right) {
        if (y < 0 || y >= height)
            return;
        // Clipping to the bitmap keeps the fill inside the buffer when a placement reaches past
        // its edges.
        left = std::max(0, left);
        right = std::min(width, right);
        if (left < right)
            std::fill(mask + size_t(y) * width + left, mask + size_t(y) * width + right, 1);
    };
    for (int y = p.body.top; y < p.body.bottom; ++y)
        span(y, p.body.left, p.body.right);
    const int half = anchor.width / 2;
    for (int dy = -half; dy < half; ++dy) {
        const int reach = AnchorReach(anchor, dy);
        if (reach <= 0)
            continue;
        if (p.code == kPlaceRightOfCursor)
            span(p.tip.y + dy, p.body.left - reach, p.body.left);
        else
            span(p.tip.y + dy, p.body.right, p.body.right + reach);
    }
}

HRGN CreateTooltipRegion(const TooltipPlacement& p, const TooltipAnchor& anchor, const TooltipShadow& shadow,
                         bool withShadow)
{
    HRGN region = CreateRectRgnIndirect(&p.body);
    // The triangle row by row: full width at the body's edge, a point at the tip.
    const int half = anchor.width / 2;
    for (int dy = -half; dy < half; ++dy) {
        const int reach = AnchorReach(anchor, dy);
        if (reach <= 0)
            continue;
        const int y = p.tip.y + dy;
        HRGN row = p.code == kPlaceRightOfCursor
                       ? CreateRectRgn(p.body.left - reach, y, p.body.left, y + 1)
                       : CreateRectRgn(p.body.right, y, p.body.right + reach, y + 1);
        CombineRgn(region, region, row, RGN_OR);
        DeleteObject(row);
    }
    if (withShadow && !shadow.IsNone()) {
        HRGN moved = CreateRectRgn(0, 0, 0, 0);
        // The copy is taken before the move, so the region keeps its own shape and gains the
        // shifted one.
        CombineRgn(moved, region, nullptr, RGN_COPY);
        OffsetRgn(moved, shadow.offsetX, shadow.offsetY);
        CombineRgn(region, region, moved, RGN_OR);
        DeleteObject(moved);
    }
    return region;
}

void PaintTooltipShadow(DWORD* pixels, int width, int height, const unsigned char* shape, const TooltipShadow& shadow,
                        COLORREF below)
{
    // Only the offsets decide whether there is a shadow: a blur with both offsets 0 paints
    // nothing.
    if (shadow.IsNone() || width <= 0 || height <= 0)
        return;
    // The shape moved by the offset, blurred by a box in each direction (two passes of running sums).
    std::vector<float> mask(size_t(width) * height, 0.f), blurred(mask.size(), 0.f);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Each pixel looks back by the offset: with 6 and 6, the pixel at (10, 10) is set if
            // the shape covers (4, 4).
            const int sx = x - shadow.offsetX, sy = y - shadow.offsetY;
            if (sx >= 0 && sy >= 0 && sx < width && sy < height && shape[size_t(sy) * width + sx])
                mask[size_t(y) * width + x] = 1.f;
        }
    const int rx = std::max(0, shadow.blurX / 2), ry = std::max(0, shadow.blurY / 2);
    for (int y = 0; y < height; ++y) {
        float sum = 0;
        // Starting rx before the row fills the running sum before the first pixel is written. A
        // blur of 7 gives rx 3 and a box of 7 pixels; the divisor stays 7 at the edges, so the
        // shadow fades there.
        for (int x = -rx; x < width + rx; ++x) {
            if (x + rx < width)
                sum += mask[size_t(y) * width + x + rx];
            if (x - rx - 1 >= 0)
                sum -= mask[size_t(y) * width + x - rx - 1];
            if (x >= 0 && x < width)
                blurred[size_t(y) * width + x] = sum / float(2 * rx + 1);
        }
    }
    // The second pass reads the row-blurred values and writes the result back into mask, which is
    // no longer needed as input.
    for (int x = 0; x < width; ++x) {
        float sum = 0;
        for (int y = -ry; y < height + ry; ++y) {
            if (y + ry < height)
                sum += blurred[size_t(y + ry) * width + x];
            if (y - ry - 1 >= 0)
                sum -= blurred[size_t(y - ry - 1) * width + x];
            if (y >= 0 && y < height)
                mask[size_t(y) * width + x] = sum / float(2 * ry + 1);
        }
    }
    const float dark = float(shadow.darkness) / 100.f;
    const int r = GetRValue(below), g = GetGValue(below), b = GetBValue(below);
    for (size_t i = 0; i < mask.size(); ++i) {
        if (shape[i] || mask[i] <= 0.f)
            continue;
        // At darkness 50 a full mask keeps half: a channel of 200 becomes 100. The cap at 1
        // absorbs rounding in the running sums.
        const float keep = 1.f - dark * std::min(1.f, mask[i]);
        pixels[i] = 0xFF000000u | (DWORD(r * keep) << 16) | (DWORD(g * keep) << 8) | DWORD(b * keep);
    }
}
