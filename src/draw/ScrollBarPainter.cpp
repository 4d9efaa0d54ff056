/*
 * Paints scroll bars and the size box at their corner from a ready-made layout and state; it
 * measures nothing and tracks no mouse. The painters pick a role for each part, and RoleColor
 * turns the role into a colour, either mixed from the theme's face and ink or taken from the
 * system colours. The theme is one value shared by all bars, so setting it affects whatever is
 * painted afterwards. Parts are laid over each other, so the channel must come first and the
 * arrows and thumb after it.
 */
#include "draw/ScrollBarPainter.h"

#include "draw/FlatShapes.h"
#include "draw/Gdi.h"
#include "platform/window/SystemColors.h"

#include <algorithm>

namespace {
using Direction = ChevronDirection;

void Fill(HDC dc, const RECT& r, COLORREF color) { FillSolid(dc, r, color); }

ScrollBarThemeColors g_theme;

// The bar's roles: in the theme's shades when one is set, else in the system's colours.
enum class Role { Channel, ChannelPressed, Thumb, ThumbHot, ThumbPressed, ArrowCellHot, ArrowCellPressed, Arrow, ArrowPressed, ArrowDisabled, Face, Grip };

COLORREF RoleColor(Role role)
{
    // The theme counts only when both colours are set; with one missing, the system colours are
    // used.
    if (g_theme.face != CLR_NONE && g_theme.ink != CLR_NONE) {
        // Indexed by Role, so the order must match the enum and a new role needs an entry here:
        // Thumb is number 2 and mixes at 30, Face is number 10 and mixes at 0.
        static constexpr int kPercent[] = {8, 20, 30, 45, 60, 15, 35, 70, 100, 30, 0, 40};
        return MixColors(g_theme.face, g_theme.ink, kPercent[int(role)]);
    }
    switch (role) {
    case Role::Channel: return MixColors(GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNSHADOW), 12);
    case Role::ChannelPressed: return MixColors(GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNSHADOW), 35);
    case Role::Thumb: return GetSysColor(COLOR_SCROLLBAR);
    case Role::ThumbHot: return GetSysColor(COLOR_BTNSHADOW);
    case Role::ThumbPressed: return GetSysColor(COLOR_3DDKSHADOW);
    case Role::ArrowCellHot: return GetSysColor(COLOR_SCROLLBAR);
    case Role::ArrowCellPressed: return GetSysColor(COLOR_3DDKSHADOW);
    case Role::Arrow: return GetSysColor(COLOR_3DDKSHADOW);
    case Role::ArrowPressed: return GetSysColor(COLOR_BTNHIGHLIGHT);
    case Role::ArrowDisabled: return GetSysColor(COLOR_BTNSHADOW);
    case Role::Face: return GetSysColor(COLOR_BTNFACE);
    case Role::Grip: return GetSysColor(COLOR_BTNSHADOW);
    }
    return GetSysColor(COLOR_BTNFACE);
}

void PaintArrow(HDC dc, const RECT& cell, Direction direction, bool enabled, bool hot, bool pressed)
{
    if (IsRectEmpty(&cell))
        return;
    // A disabled arrow ignores hover and press, and pressed wins over hot. An idle cell is not
    // filled, so the channel's colour shows behind the chevron.
    if (enabled && (hot || pressed))
        Fill(dc, cell, RoleColor(pressed ? Role::ArrowCellPressed : Role::ArrowCellHot));
    COLORREF ink = RoleColor(!enabled ? Role::ArrowDisabled : pressed ? Role::ArrowPressed : Role::Arrow);
    DrawChevron(dc, cell, direction, ink);
}

void PaintThumb(HDC dc, const ScrollBarView& view)
{
    const ScrollBarLayout& l = view.layout;
    if (IsRectEmpty(&l.thumb))
        return;
    // The thumb stands a little apart from the bar's long edges, like a handle laid in the channel.
    int thickness = l.vertical ? RectWidth(l.bar) : RectHeight(l.bar);
    // A bar 17 thick gives a gap of 2 and a thumb 13 wide; the lower limit keeps a gap of 1 on
    // bars thinner than 12.
    int gap = std::max(1, thickness / 6);
    RECT r = l.thumb;
    // Only the long edges are pulled in; the thumb's length and position stay as laid out.
    if (l.vertical)
        InflateRect(&r, -gap, 0);
    else
        InflateRect(&r, 0, -gap);
    const Role role = view.pressed == kScrollPartThumb ? Role::ThumbPressed
                      : view.hot == kScrollPartThumb   ? Role::ThumbHot
                                                       : Role::Thumb;
    Fill(dc, r, RoleColor(role));
}
} // namespace

// Takes effect at the next painting; nothing is redrawn here.
void SetScrollBarThemeColors(const ScrollBarThemeColors& colors)
{
    g_theme = colors;
}

void PaintScrollBar(HDC dc, const ScrollBarView& view)
{
    const ScrollBarLayout& l = view.layout;
    // The channel a shade darker than a dialog's face, so a bar on a dialog still shows its length.
    Fill(dc, l.bar, RoleColor(Role::Channel));
    // A page press shows as a darker channel on its side of the thumb.
    for (int part : {kScrollPartPageBefore, kScrollPartPageAfter}) {
        // The pressed side ends at the thumb's edge, so without a thumb there is no side to mark.
        if (view.pressed != part || IsRectEmpty(&l.thumb))
            continue;
        // Starts from the full channel and moves the one edge that faces the thumb: in a vertical
        // bar a press before the thumb keeps the channel's top and sets the bottom to the thumb's
        // top.
        RECT side = l.channel;
        if (l.vertical)
            (part == kScrollPartPageBefore ? side.bottom : side.top) = part == kScrollPartPageBefore ? l.thumb.top : l.thumb.bottom;
        else
            (part == kScrollPartPageBefore ? side.right : side.left) = part == kScrollPartPageBefore ? l.thumb.left : l.thumb.right;
        Fill(dc, side, RoleColor(Role::ChannelPressed));
    }
    // An arrow works only if the bar as a whole is enabled and its own disable bit is clear, so
    // one end can be grey while the other still responds.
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
    Fill(dc, box, RoleColor(Role::Face));
    if (!grip)
        return;
    // Six dots in a triangle against the corner.
    int dot = std::max(2, RectWidth(box) / 8), step = dot * 2;
    // Row 0 has one dot and row 2 has three, each row starting at the right edge. In a box 16 wide
    // a dot is 2 and the step 4, so the bottom row's dots lie 4, 8 and 12 left of the edge.
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col <= row; ++col) {
            int x = box.right - step * (col + 1), y = box.bottom - step * (3 - row);
            RECT r{x, y, x + dot, y + dot};
            Fill(dc, r, RoleColor(Role::Grip));
        }
    }
}
