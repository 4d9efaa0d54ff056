#include "draw/ScrollBarPainter.h"

#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "platform/window/SystemColors.h"

#include <algorithm>

namespace {
using Direction = ChevronDirection;

void Fill(HDC dc, const RECT& r, COLORREF color) { FillSolid(dc, r, color); }

void PaintArrow(HDC dc, const RECT& cell, Direction direction, bool enabled, bool hot, bool pressed)
{
    if (IsRectEmpty(&cell))
        return;
    if (enabled && (hot || pressed))
        Fill(dc, cell, GetSysColor(pressed ? COLOR_3DDKSHADOW : COLOR_SCROLLBAR));
    COLORREF ink = !enabled ? GetSysColor(COLOR_BTNSHADOW) : pressed ? GetSysColor(COLOR_BTNHIGHLIGHT) : GetSysColor(COLOR_3DDKSHADOW);
    DrawChevron(dc, cell, direction, ink);
}

void PaintThumb(HDC dc, const ScrollBarView& view)
{
    const ScrollBarLayout& l = view.layout;
    if (IsRectEmpty(&l.thumb))
        return;
    // The thumb stands a little apart from the bar's long edges, like a handle laid in the channel.
    int thickness = l.vertical ? RectWidth(l.bar) : RectHeight(l.bar);
    int gap = std::max(1, thickness / 6);
    RECT r = l.thumb;
    if (l.vertical)
        InflateRect(&r, -gap, 0);
    else
        InflateRect(&r, 0, -gap);
    int color = view.pressed == kScrollPartThumb ? COLOR_3DDKSHADOW
                : view.hot == kScrollPartThumb   ? COLOR_BTNSHADOW
                                                 : COLOR_SCROLLBAR;
    Fill(dc, r, GetSysColor(color));
}
} // namespace

void PaintScrollBar(HDC dc, const ScrollBarView& view)
{
    const ScrollBarLayout& l = view.layout;
    // The channel a shade darker than a dialog's face, so a bar on a dialog still shows its length.
    Fill(dc, l.bar, MixColors(GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNSHADOW), 12));
    // A page press shows as a darker channel on its side of the thumb.
    for (int part : {kScrollPartPageBefore, kScrollPartPageAfter}) {
        if (view.pressed != part || IsRectEmpty(&l.thumb))
            continue;
        RECT side = l.channel;
        if (l.vertical)
            (part == kScrollPartPageBefore ? side.bottom : side.top) = part == kScrollPartPageBefore ? l.thumb.top : l.thumb.bottom;
        else
            (part == kScrollPartPageBefore ? side.right : side.left) = part == kScrollPartPageBefore ? l.thumb.left : l.thumb.right;
        Fill(dc, side, MixColors(GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNSHADOW), 35));
    }
    bool before = view.enabled && !(view.state.disabledArrows & ESB_DISABLE_LTUP);
    bool after = view.enabled && !(view.state.disabledArrows & ESB_DISABLE_RTDN);
    PaintArrow(dc, l.arrowBefore, l.vertical ? Direction::Up : Direction::Left, before,
               view.hot == kScrollPartArrowBefore, view.pressed == kScrollPartArrowBefore);
    PaintArrow(dc, l.arrowAfter, l.vertical ? Direction::Down : Direction::Right, after,
               view.hot == kScrollPartArrowAfter, view.pressed == kScrollPartArrowAfter);
    PaintThumb(dc, view);
}

void PaintSizeBox(HDC dc, const RECT& box, bool grip)
{
    Fill(dc, box, GetSysColor(COLOR_BTNFACE));
    if (!grip)
        return;
    // Six dots in a triangle against the corner.
    int dot = std::max(2, RectWidth(box) / 8), step = dot * 2;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col <= row; ++col) {
            int x = box.right - step * (col + 1), y = box.bottom - step * (3 - row);
            RECT r{x, y, x + dot, y + dot};
            Fill(dc, r, GetSysColor(COLOR_BTNSHADOW));
        }
    }
}
