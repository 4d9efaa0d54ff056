/*
 * Draws and runs a window's scroll bars in place of the platform's own. Install hangs a state
 * record on the window as a property and puts CustomScrollBar_WndProc in front of its procedure;
 * from there room for the bars is reserved in the frame, the bars are painted and mouse presses
 * become scroll messages. A press does not change the stored position itself: the owner answers
 * the message with SetInfo or SetVertPos. What the pointer is doing lives in one record, g_track,
 * shared by all windows with such bars. Uninstall, also run when the window is destroyed, restores
 * the old procedure and frees the state.
 */
#include "ui/extensions/CustomScrollBar.h"

#include "controls/FlatPaint.h"
#include "core/log/CLogMan.h"
#include "draw/FrameControls.h"
#include "draw/Gdi.h"
#include "draw/WindowSurfaces.h"
#include "platform/window/Cursors.h"
#include "platform/window/InputRouting.h"
#include "platform/window/SystemColors.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowFrame.h"
#include "platform/window/WindowMessages.h"
#include "ui/extensions/CustomScrollBarDraw.h"
#include "ui/extensions/CustomScrollBarGeometry.h"

#include <algorithm>
#include <utility>

namespace {

constexpr char16_t kStateProperty[] = u"VL_SB_ExtraInfo";
// How far, in pixels, the pointer may stray from the bar during a thumb drag before the thumb is
// drawn back at its starting place.
constexpr int kDragToleranceAlong = 48;
constexpr int kDragToleranceAcross = 24;
constexpr UINT kFrameChanged = SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE;

// Describes one window at a time, so code that reads it for painting or mouse input compares its
// window field first.
CustomScrollBarTracking g_track;

CustomScrollBarState* StateOf(HWND hwnd)
{
    return hwnd ? static_cast<CustomScrollBarState*>(GetPropW(hwnd, kStateProperty)) : nullptr;
}

CustomScrollBarBar& BarOf(CustomScrollBarState& s, int bar)
{
    // Any value but SB_VERT yields the horizontal bar, which is why GetInfo and SetInfo check the
    // number beforehand.
    return bar == SB_VERT ? s.vert : s.horz;
}

int ArrowLength(const CustomScrollBarBar& b)
{
    // A negative length counts in system arrow sizes: -1 is one system arrow, and -2 with a system
    // arrow of 17 pixels gives 34. Thickness reads its field in the same way.
    if (b.arrowLength >= 0)
        return b.arrowLength;
    return -b.arrowLength * GetSystemMetrics(b.orientation ? SM_CYVSCROLL : SM_CXHSCROLL);
}

int Thickness(const CustomScrollBarBar& b)
{
    if (b.thickness >= 0)
        return b.thickness;
    return -b.thickness * GetSystemMetrics(b.orientation ? SM_CXVSCROLL : SM_CYHSCROLL);
}

bool Enabled(const CustomScrollBarBar& b)
{
    // One disabled arrow leaves the bar usable; it takes both bits, or scroll info that
    // ScrollInfoUsable turns down, to disable it as a whole.
    return (b.flags & ESB_DISABLE_BOTH) != ESB_DISABLE_BOTH && ScrollInfoUsable(b.info);
}

void RecalcFrame(HWND hwnd)
{
    // Nothing moves or changes size. The flag makes the platform send WM_NCCALCSIZE again, and
    // OnNcCalcSize then decides anew which bars are shown.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, kFrameChanged);
}

void RepaintFrame(HWND hwnd)
{
    // A region value of 1 stands for the whole frame. The message is sent, not posted, so the bars
    // are repainted before this returns.
    SendMessageW(hwnd, WM_NCPAINT, 1, 0);
}

int ClampPos(const SCROLLINFO& info, int pos)
{
    pos = std::max(pos, info.nMin);
    // The upper limit is raised to nMin should ScrollMaxPos lie below it, so the result cannot
    // drop under nMin.
    return std::min(pos, std::max(info.nMin, ScrollMaxPos(info)));
}

// A rectangle along a bar: for a vertical bar the coordinates are swapped.
struct Along {
    int start, end, top, bottom;
};
Along AlongOf(const RECT& r, bool vertical)
{
    // A vertical bar with left 100, top 20, right 117 and bottom 220 becomes start 20, end 220,
    // top 100, bottom 117. RectOf turns such values back, so the code between needs no case for
    // the direction.
    return vertical ? Along{r.top, r.bottom, r.left, r.right} : Along{r.left, r.right, r.top, r.bottom};
}
RECT RectOf(int start, int end, int top, int bottom, bool vertical)
{
    return vertical ? RECT{top, start, bottom, end} : RECT{start, top, end, bottom};
}
POINT AlongPoint(POINT p, bool vertical)
{
    return vertical ? POINT{p.y, p.x} : p;
}

RECT BarRectScreen(HWND hwnd, const CustomScrollBarState& s, int bar)
{
    // Works from the insets and shown flags that the last OnNcCalcSize stored, so the result is
    // right only after a frame calculation. A hidden bar counts as zero thick.
    RECT w{};
    GetWindowRect(hwnd, &w);
    const int vThick = s.vert.shown ? Thickness(s.vert) : 0;
    const int hThick = s.horz.shown ? Thickness(s.horz) : 0;
    if (bar == SB_HORZ) {
        if (!s.horz.shown)
            return RECT{};
        RECT r;
        // The horizontal bar stops where the vertical one begins. In a window from 0 to 300 with
        // insets of 1 and a vertical bar 17 thick on the right, it runs from 1 to 282 and the
        // vertical bar from 282 to 299.
        r.left = w.left + s.insetLeft + (s.leftScrollBar ? vThick : 0);
        r.right = w.right - s.insetRight - (s.leftScrollBar ? 0 : vThick);
        r.bottom = w.bottom - s.insetBottom;
        r.top = r.bottom - hThick;
        return r;
    }
    if (!s.vert.shown)
        return RECT{};
    RECT r;
    r.top = w.top + s.insetTop;
    r.bottom = w.bottom - s.insetBottom - hThick;
    if (s.leftScrollBar) {
        r.left = w.left + s.insetLeft;
        r.right = r.left + vThick;
    } else {
        r.right = w.right - s.insetRight;
        r.left = r.right - vThick;
    }
    return r;
}

RECT SizeBoxScreen(HWND hwnd, const CustomScrollBarState& s)
{
    if (!s.horz.shown || !s.vert.shown)
        return RECT{};
    // The corner takes its columns from the vertical bar and its height from the horizontal one,
    // so it follows the vertical bar to the left side as well.
    const RECT v = BarRectScreen(hwnd, s, SB_VERT);
    RECT w{};
    GetWindowRect(hwnd, &w);
    const int bottom = w.bottom - s.insetBottom;
    return RECT{v.left, bottom - Thickness(s.horz), v.right, bottom};
}

int HitTest(const CustomScrollBarBar& b, const RECT& barScreen, POINT screen)
{
    const bool vertical = b.orientation == 1;
    const Along a = AlongOf(barScreen, vertical);
    const POINT p = AlongPoint(screen, vertical);
    return ScrollPartAt(a.start, a.end, a.top, a.bottom, ArrowLength(b), b.info, p.x, p.y, b.minThumb);
}

// Where scroll messages and custom-draw notifications go.
HWND ScrollTarget(HWND hwnd, const CustomScrollBarState& s)
{
    // A window without a parent gets its own messages even when notifyParent is set.
    return s.notifyParent && GetParent(hwnd) ? GetParent(hwnd) : hwnd;
}
HWND DrawTarget(HWND hwnd, const CustomScrollBarState& s)
{
    // The parent is asked to draw only if it also receives the scroll messages; parentDraws alone
    // has no effect.
    return s.notifyParent && s.parentDraws && GetParent(hwnd) ? GetParent(hwnd) : hwnd;
}

void SendScroll(HWND hwnd, const CustomScrollBarState& s, int code, int pos = 0)
{
    // g_track.scrollMessage is set by OnPress and cleared by EndPress, so this may be called only
    // between the two.
    const HWND target = ScrollTarget(hwnd, s);
    // The position is cut to 16 bits: 70000 arrives as 4464. As with the platform's bars, lParam
    // is 0 for the window's own bar and the sending window when a parent is told.
    SendMessageW(target, g_track.scrollMessage, MAKELONG(WORD(code), WORD(pos & 0xFFFF)),
                 target == hwnd ? 0 : reinterpret_cast<LPARAM>(hwnd));
}

LRESULT Notify(HWND hwnd, const CustomScrollBarState& s, HDC dc, DWORD stage, const RECT& rc, int part, UINT state,
               LPARAM itemParam)
{
    NMCUSTOMDRAW record{};
    const int id = GetDlgCtrlID(hwnd);
    record.hdr.hwndFrom = hwnd;
    record.hdr.idFrom = UINT_PTR(id);
    record.hdr.code = NM_COOLSB_CUSTOMDRAW;
    record.dwDrawStage = stage;
    record.hdc = dc;
    record.rc = rc;
    // Part numbers below zero are raised to 0, as the field is unsigned.
    record.dwItemSpec = uintptr_t(std::max(part, 0));
    record.uItemState = state;
    record.lItemlParam = itemParam;
    // The control id goes along as wParam for single parts only; the pre-paint and post-paint
    // calls for the bar pass 0. The receiver's answer is returned, and PaintBar reads
    // CDRF_SKIPDEFAULT from it.
    return SendMessageW(DrawTarget(hwnd, s), WM_NOTIFY, stage == CDDS_ITEMPREPAINT ? WPARAM(id) : 0,
                        reinterpret_cast<LPARAM>(&record));
}

// The engine's own look, for windows whose owner does not draw the parts.
void DrawPartDefault(HDC dc, const RECT& rc, int part, UINT state, bool vertical, int style)
{
    const bool pressed = state & CDIS_SELECTED, hot = state & CDIS_HOT, disabled = state & CDIS_DISABLED;
    if (part == kScrollPartArrowBefore || part == kScrollPartArrowAfter) {
        UINT kind = part == kScrollPartArrowBefore ? (vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT)
                                                   : (vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT);
        if (disabled)
            kind |= DFCS_INACTIVE;
        // Style 0 shows a press as a pushed button; other styles stay flat and mark press and
        // hover by a frame drawn over the arrow.
        if (pressed || style != 0)
            kind |= DFCS_FLAT;
        if (pressed && style == 0)
            kind |= DFCS_PUSHED;
        // DrawFrameControl takes a changeable rectangle, so it gets a copy.
        RECT r = rc;
        DrawFrameControl(dc, &r, DFC_SCROLL, kind);
        if (style != 0 && (pressed || hot))
            FrameSolid(dc, rc, GetSysColor(pressed ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW));
        return;
    }
    if (part == kScrollPartThumb) {
        if (style != 0 && (pressed || hot)) {
            FillSolid(dc, rc, GetSysColor(COLOR_BTNSHADOW));
            return;
        }
        FillSolid(dc, rc, GetSysColor(COLOR_BTNFACE));
        FrameSolid(dc, rc, GetSysColor(COLOR_BTNSHADOW));
        return;
    }
    const COLORREF channel = GetSysColor(COLOR_SCROLLBAR);
    // A pressed channel is shown in the complement of its colour, for example 0xC8C8C8 as
    // 0x373737.
    FillSolid(dc, rc, pressed ? (0xFFFFFF - channel) : channel);
}

UINT ItemState(bool pressed, bool hot, bool disabled)
{
    // One state comes out, in the order pressed, hot, disabled; a part that is both pressed and
    // hot counts as pressed.
    return pressed ? CDIS_SELECTED : hot ? CDIS_HOT : disabled ? CDIS_DISABLED : CDIS_DEFAULT;
}

// Paints one bar (window coordinates) with the pressed part; returns the pre-paint answer.
LRESULT PaintBar(HWND hwnd, CustomScrollBarState& s, int bar, HDC dc, int pressed)
{
    CustomScrollBarBar& b = BarOf(s, bar);
    RECT screen = BarRectScreen(hwnd, s, bar);
    RECT w{};
    GetWindowRect(hwnd, &w);
    // The window's corner is subtracted because a window DC has its origin there, not at the
    // corner of the screen.
    OffsetRect(&screen, -w.left, -w.top);
    const bool vertical = b.orientation == 1;
    const Along a = AlongOf(screen, vertical);
    const int length = a.end - a.start;
    if (length <= 0)
        return 0;
    // A press recorded for another window must not show on this one.
    if (g_track.window != hwnd)
        pressed = -1;
    const bool usable = ScrollInfoUsable(b.info);
    const bool firstDisabled = (b.flags & ESB_DISABLE_LTUP) || !usable;
    const bool secondDisabled = (b.flags & ESB_DISABLE_RTDN) || !usable;
    // Hover is shown in style 2 alone, the style CustomScrollBar_SetStyle sets.
    const bool hotBar = g_track.hotBar == bar && g_track.window == hwnd && b.style == 2;
    // The thumb and enabled arrows light up; a disabled arrow and the channel do not.
    auto isHot = [&](int part) {
        if (!hotBar || g_track.hotPart != part)
            return false;
        return part == kScrollPartThumb || (part == kScrollPartArrowBefore && !firstDisabled) ||
               (part == kScrollPartArrowAfter && !secondDisabled);
    };
    // The answer decides who draws: with CDRF_SKIPDEFAULT each part below is sent to the target as
    // an item, otherwise DrawPartDefault paints it.
    const LRESULT answer = Notify(hwnd, s, dc, CDDS_PREPAINT, RECT{}, 0, 0, b.orientation);
    const bool items = answer & CDRF_SKIPDEFAULT;
    auto part = [&](int code, int start, int end, UINT state) {
        const RECT rc = RectOf(start, end, a.top, a.bottom, vertical);
        if (items)
            Notify(hwnd, s, dc, CDDS_ITEMPREPAINT, rc, code, state, b.orientation);
        else
            DrawPartDefault(dc, rc, code, state, vertical, b.style);
    };
    const int arrow = ArrowLength(b);
    // The comparison is strict, so at least one channel pixel is left. A bar of 200 with arrows of
    // 17 has its channel from 17 to 183.
    if (2 * arrow < length) {
        part(kScrollPartArrowBefore, a.start, a.start + arrow,
             ItemState(pressed == kScrollPartArrowBefore, isHot(kScrollPartArrowBefore), firstDisabled));
        const ScrollThumb thumb = ScrollThumbOf(a.start, a.end, arrow, b.info, b.minThumb);
        const int channelEnd = a.end - arrow;
        // A thumb that fills the channel, or a bar that is not enabled, gives one plain stretch of
        // channel without a thumb.
        if (thumb.length > 0 && thumb.length < channelEnd - (a.start + arrow) && Enabled(b)) {
            part(kScrollPartPageBefore, a.start + arrow, thumb.start, ItemState(pressed == kScrollPartPageBefore, false, false));
            part(kScrollPartPageAfter, thumb.start + thumb.length, channelEnd,
                 ItemState(pressed == kScrollPartPageAfter, false, false));
            part(kScrollPartThumb, thumb.start, thumb.start + thumb.length,
                 ItemState(pressed == kScrollPartThumb, isHot(kScrollPartThumb), false));
        } else {
            part(kScrollPartPageAfter, a.start + arrow, channelEnd, CDIS_DEFAULT);
        }
        part(kScrollPartArrowAfter, channelEnd, a.end,
             ItemState(pressed == kScrollPartArrowAfter, isHot(kScrollPartArrowAfter), secondDisabled));
    } else {
        // Too short for two arrows: half each, and one channel pixel between them when odd.
        const int half = length / 2;
        // For a length of 33 the first arrow covers 0 to 16, the channel pixel 16 to 17 and the
        // second arrow 17 to 33.
        part(kScrollPartArrowBefore, a.start, a.start + half,
             ItemState(pressed == kScrollPartArrowBefore, isHot(kScrollPartArrowBefore), firstDisabled));
        if (length % 2)
            part(kScrollPartPageAfter, a.start + half, a.start + half + 1, CDIS_DEFAULT);
        part(kScrollPartArrowAfter, a.end - half, a.end,
             ItemState(pressed == kScrollPartArrowAfter, isHot(kScrollPartArrowAfter), secondDisabled));
    }
    Notify(hwnd, s, dc, CDDS_POSTPAINT, RECT{}, 0, 0, b.orientation);
    return answer;
}

// The thumb and the channel only, while the thumb is dragged.
void PaintDrag(HWND hwnd, CustomScrollBarState& s, int thumbStart)
{
    CustomScrollBarBar& b = BarOf(s, g_track.clickedBar);
    HDC dc = GetWindowDC(hwnd);
    // The bar's rectangle was frozen at the press, so the picture matches the geometry TrackDrag
    // calculates with, whatever the owner changes meanwhile.
    RECT screen = g_track.dragBar;
    RECT w{};
    GetWindowRect(hwnd, &w);
    OffsetRect(&screen, -w.left, -w.top);
    const bool vertical = b.orientation == 1;
    const Along a = AlongOf(screen, vertical);
    const int arrow = ArrowLength(b);
    const int offset = vertical ? w.top : w.left;
    // The caller passes a screen coordinate, while the drawing below is in window coordinates.
    thumbStart -= offset;
    const LRESULT answer = Notify(hwnd, s, dc, CDDS_PREPAINT, RECT{}, 0, 0, b.orientation);
    auto part = [&](int code, int start, int end, UINT state) {
        const RECT rc = RectOf(start, end, a.top, a.bottom, vertical);
        if (answer & CDRF_SKIPDEFAULT)
            Notify(hwnd, s, dc, CDDS_ITEMPREPAINT, rc, code, state, b.orientation);
        else
            DrawPartDefault(dc, rc, code, state, vertical, b.style);
    };
    part(kScrollPartPageBefore, a.start + arrow, thumbStart, CDIS_DEFAULT);
    part(kScrollPartPageAfter, thumbStart + g_track.dragThumbLength, a.end - arrow, CDIS_DEFAULT);
    // Both state bits are set here, unlike in ItemState, since the dragged thumb is pressed and
    // under the pointer at once.
    part(kScrollPartThumb, thumbStart, thumbStart + g_track.dragThumbLength, CDIS_SELECTED | CDIS_HOT);
    Notify(hwnd, s, dc, CDDS_POSTPAINT, RECT{}, 0, 0, b.orientation);
    ReleaseDC(hwnd, dc);
}

void PaintSizeBox(HWND hwnd, CustomScrollBarState& s, HDC dc, bool asItem)
{
    RECT box = SizeBoxScreen(hwnd, s);
    if (IsRectEmpty(&box))
        return;
    RECT w{};
    GetWindowRect(hwnd, &w);
    OffsetRect(&box, -w.left, -w.top);
    if (asItem) {
        // The last argument is 3 instead of a bar's orientation of 0 or 1, so the receiver can
        // tell the corner from a bar.
        Notify(hwnd, s, dc, CDDS_ITEMPREPAINT, box, kScrollPartSizeBox, CDIS_DEFAULT, 3);
        return;
    }
    FillSolid(dc, box, GetSysColor(COLOR_BTNFACE));
}

bool PaintBars(HWND hwnd, CustomScrollBarState& s, HDC dc)
{
    bool items = false;
    for (int bar : {SB_HORZ, SB_VERT}) {
        // The pressed part goes to the clicked bar alone; the other is painted with -1. One bar
        // whose target draws its own parts is enough to make the result true.
        if (BarOf(s, bar).shown)
            items |= (PaintBar(hwnd, s, bar, dc, g_track.clickedBar == bar ? g_track.shownPressedPart : -1) &
                      CDRF_SKIPDEFAULT) != 0;
    }
    return items;
}

void RepaintBar(HWND hwnd, CustomScrollBarState& s, int bar, int pressed)
{
    if (!BarOf(s, bar).shown)
        return;
    // Paints straight into the window's frame, which spares the rest of the frame the repaint that
    // RepaintFrame would cause.
    HDC dc = GetWindowDC(hwnd);
    PaintBar(hwnd, s, bar, dc, pressed);
    ReleaseDC(hwnd, dc);
}

// Runs the saved procedure with the scroll styles taken away, so the platform neither reserves nor
// draws bars of its own.
template <typename F>
LRESULT WithoutScrollStyles(HWND hwnd, CustomScrollBarState& s, F&& call)
{
    const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    const LONG_PTR scroll = style & (WS_HSCROLL | WS_VSCROLL);
    if (!scroll)
        return call();
    s.restyling = 1;
    SetWindowLongPtrW(hwnd, GWL_STYLE, style & ~scroll);
    const LRESULT result = call();
    // The style is read again, not restored from the first copy, so that other bits changed during
    // the call survive; just the scroll bits are put back.
    SetWindowLongPtrW(hwnd, GWL_STYLE, GetWindowLongPtrW(hwnd, GWL_STYLE) | scroll);
    s.restyling = 0;
    return result;
}

LRESULT OnNcCalcSize(HWND hwnd, CustomScrollBarState& s, WPARAM wParam, LPARAM lParam)
{
    // In both forms of this message lParam starts with the window's rectangle: it is either a RECT
    // or a structure whose first member is one.
    auto* rect = reinterpret_cast<RECT*>(lParam);
    if (!rect)
        return CallWindowProcW(s.savedProc, hwnd, WM_NCCALCSIZE, wParam, lParam);
    // The saved procedure overwrites the rectangle in place, so the proposal is copied first to
    // measure the frame against.
    const RECT proposed = *rect;
    const LRESULT result =
        WithoutScrollStyles(hwnd, s, [&] { return CallWindowProcW(s.savedProc, hwnd, WM_NCCALCSIZE, wParam, lParam); });
    // The insets are taken before the bars are cut off and so hold the frame alone. A proposal
    // from 0 to 300 that comes back as 1 to 299 gives 1 on both sides.
    s.insetLeft = rect->left - proposed.left;
    s.insetRight = proposed.right - rect->right;
    s.insetTop = rect->top - proposed.top;
    s.insetBottom = proposed.bottom - rect->bottom;
    const int hThick = Thickness(s.horz);
    // Wanted and shown differ: a wanted bar stays hidden while the client area is too small, and
    // appears at a later frame calculation once it fits. This bar must be thinner than the height
    // left.
    s.horz.shown = (s.horz.flags & CustomScrollBarBar::kBarWanted) && hThick < rect->bottom - rect->top;
    if (s.horz.shown)
        rect->bottom -= hThick;
    const int vThick = Thickness(s.vert);
    // The vertical bar may use up the whole width, where the horizontal one has to leave at least
    // a pixel of height.
    s.vert.shown = (s.vert.flags & CustomScrollBarBar::kBarWanted) && rect->right - rect->left >= vThick;
    if (s.vert.shown) {
        if (s.leftScrollBar)
            rect->left += vThick;
        else
            rect->right -= vThick;
    }
    return result;
}

LRESULT OnNcPaint(HWND hwnd, CustomScrollBarState& s, WPARAM wParam, LPARAM lParam)
{
    // The saved procedure paints the rest of the frame first: the platform's own frame painting fills
    // what it takes for frame, and the bars must come out on top.
    const LRESULT result =
        WithoutScrollStyles(hwnd, s, [&] { return CallWindowProcW(s.savedProc, hwnd, WM_NCPAINT, wParam, lParam); });
    HDC dc = GetWindowDC(hwnd);
    const bool items = PaintBars(hwnd, s, dc);
    // The corner is sent to the target as an item if the target drew the parts of a bar, so both
    // come from one hand.
    PaintSizeBox(hwnd, s, dc, items);
    ReleaseDC(hwnd, dc);
    return result;
}

LRESULT OnPress(HWND hwnd, CustomScrollBarState& s, UINT message, WPARAM wParam, LPARAM lParam)
{
    g_track.window = hwnd;
    int bar;
    if (wParam == HTHSCROLL) {
        g_track.scrollMessage = WM_HSCROLL;
        bar = SB_HORZ;
    } else if (wParam == HTVSCROLL) {
        g_track.scrollMessage = WM_VSCROLL;
        bar = SB_VERT;
    } else {
        // With -1 here, later mouse moves and the button release pass on to the saved procedure.
        g_track.clickedPart = -1;
        return CallWindowProcW(s.savedProc, hwnd, message, wParam, lParam);
    }
    g_track.clickedBar = bar;
    CustomScrollBarBar& b = BarOf(s, bar);
    // The halves are read as signed numbers, since screen coordinates are negative on a monitor
    // left of or above the main one.
    const POINT screen{short(LOWORD(lParam)), short(HIWORD(lParam))};
    g_track.lastPointer = screen;
    const RECT barRect = BarRectScreen(hwnd, s, bar);
    const int part = HitTest(b, barRect, screen);
    g_track.clickedPart = part;
    if ((part == kScrollPartArrowBefore && (b.flags & ESB_DISABLE_LTUP)) ||
        (part == kScrollPartArrowAfter && (b.flags & ESB_DISABLE_RTDN))) {
        // A press on a disabled arrow is swallowed: no message, no capture and no timer.
        g_track.clickedPart = -1;
        return 0;
    }
    const bool vertical = b.orientation == 1;
    if (part == kScrollPartThumb) {
        if (Enabled(b)) {
            const Along a = AlongOf(barRect, vertical);
            const ScrollThumb thumb = ScrollThumbOf(a.start, a.end, ArrowLength(b), b.info, b.minThumb);
            const int x = AlongPoint(screen, vertical).x;
            // The bar and thumb are stored as they stand now; the whole drag is measured against
            // these values.
            g_track.dragBar = barRect;
            g_track.dragThumbLength = thumb.length;
            g_track.dragThumbStart = thumb.start;
            // While this is set, SetInfo, SetVertPos and Show leave the frame unpainted, so that
            // TrackDrag alone draws the bar.
            s.dragging = 1;
            b.info.nTrackPos = b.info.nPos;
            g_track.trackedPos = b.info.nPos;
            // Keeps the thumb from jumping to the pointer. A thumb at 60 gripped at 65 gives an
            // offset of 5, and with the pointer at 90 it is placed at 85.
            g_track.grabOffset = x - thumb.start;
            g_track.lastCoord = x;
            g_track.shownPressedPart = kScrollPartThumb;
            RepaintBar(hwnd, s, bar, kScrollPartThumb);
            // The capture brings mouse moves and the release here even when the pointer leaves the
            // bar or the window.
            SetCapture(hwnd);
        } else {
            g_track.clickedPart = -1;
        }
        return 0;
    }
    if (part == kScrollNoPart) {
        return CallWindowProcW(s.savedProc, hwnd, message, wParam, lParam);
    }
    if (Enabled(b)) {
        // The part number itself serves as the scroll code. The first step is sent at once, before
        // any timer runs.
        SendScroll(hwnd, s, part);
        // The part is looked up again because the owner may have moved the thumb under the pointer
        // while handling the message.
        RepaintBar(hwnd, s, bar, HitTest(b, BarRectScreen(hwnd, s, bar), screen));
        g_track.shownPressedPart = part;
        g_track.lastPressHit = part;
        // The longer first wait lets a short click scroll once; OnTimer then changes to the repeat
        // timer.
        g_track.repeatTimer = kScrollRepeatDelayTimer;
        g_track.repeatElapse = kScrollRepeatDelayMs;
        SetTimer(hwnd, kScrollRepeatDelayTimer, kScrollRepeatDelayMs, nullptr);
    }
    SetCapture(hwnd);
    return 0;
}

void TrackPress(HWND hwnd, CustomScrollBarState& s, POINT screen)
{
    CustomScrollBarBar& b = BarOf(s, g_track.clickedBar);
    const int hit = HitTest(b, BarRectScreen(hwnd, s, g_track.clickedBar), screen);
    // Sliding off the clicked part shows it released and halts the repeat; sliding back shows it
    // pressed again.
    g_track.shownPressedPart = hit == g_track.clickedPart ? g_track.clickedPart : -1;
    // Repaints only when the part under the pointer has changed, not on each mouse move.
    if (hit != g_track.lastPressHit)
        RepaintBar(hwnd, s, g_track.clickedBar, g_track.shownPressedPart);
    g_track.lastPressHit = hit;
}

void TrackDrag(HWND hwnd, CustomScrollBarState& s, POINT screen)
{
    CustomScrollBarBar& b = BarOf(s, g_track.clickedBar);
    const bool vertical = b.orientation == 1;
    const int arrow = ArrowLength(b);
    const Along bar = AlongOf(g_track.dragBar, vertical);
    const POINT p = AlongPoint(screen, vertical);
    const bool inside = p.x >= bar.start - kDragToleranceAlong && p.x < bar.end + kDragToleranceAlong &&
                        p.y >= bar.top - kDragToleranceAcross && p.y < bar.bottom + kDragToleranceAcross;
    const int channelStart = bar.start + arrow, channelEnd = bar.end - arrow;
    int thumbStart = g_track.dragThumbStart;
    // The upper bound is kept from falling below the lower one, because std::clamp needs them in
    // order. Outside the tolerance the thumb is drawn where the drag began.
    if (inside)
        thumbStart = std::clamp(p.x - g_track.grabOffset, channelStart,
                                std::max(channelStart, channelEnd - g_track.dragThumbLength));
    PaintDrag(hwnd, s, thumbStart);
    int pos = ScrollPosOfThumb(thumbStart - channelStart, channelEnd - channelStart, g_track.dragThumbLength, b.info);
    // Rounding, or a range the owner changed during the drag, can yield a position on the wrong
    // side of the last one. With 10 tracked and the pointer moving back, a computed 12 is replaced
    // by 10.
    const int t = g_track.trackedPos;
    // The position never moves against the pointer.
    if (p.x < g_track.lastCoord && pos > t)
        pos = t < b.info.nMin ? b.info.nMin : t;
    else if (p.x > g_track.lastCoord && pos < t)
        pos = t > b.info.nMax ? b.info.nMax : t;
    else if (p.x == g_track.lastCoord)
        pos = t;
    if (pos != t) {
        // Stored before the message goes out, so that the receiver can read the full position with
        // CustomScrollBar_GetInfo and SIF_TRACKPOS, past the 16 bits of the message.
        b.info.nTrackPos = pos;
        SendScroll(hwnd, s, SB_THUMBTRACK, pos);
    }
    g_track.trackedPos = pos;
    g_track.lastCoord = p.x;
}

void EndPress(HWND hwnd, CustomScrollBarState& s)
{
    ReleaseCapture();
    // Only arrows and channel start a repeat timer, and only on an enabled bar, hence the check of
    // both.
    if (g_track.clickedPart >= kScrollPartArrowBefore && g_track.clickedPart <= kScrollPartPageAfter &&
        g_track.repeatTimer) {
        KillTimer(hwnd, g_track.repeatTimer);
    }
    if (s.dragging) {
        // The final position is sent while dragging is still set, so painting caused by the
        // owner's answer is held back until the repaint at the end.
        SendScroll(hwnd, s, SB_THUMBPOSITION, g_track.trackedPos);
        s.dragging = 0;
    }
    SendScroll(hwnd, s, SB_ENDSCROLL);
    // The bar is remembered for the last repaint, since the record is cleared first. The clearing
    // has to follow the messages above, which need scrollMessage.
    const int bar = g_track.clickedBar;
    g_track.clickedPart = g_track.shownPressedPart = -1;
    g_track.repeatTimer = 0;
    g_track.scrollMessage = 0;
    g_track.clickedBar = -1;
    RepaintBar(hwnd, s, bar, -1);
}

void StartHot(HWND hwnd, CustomScrollBarState& s, WPARAM hit)
{
    g_track.window = hwnd;
    const int bar = hit == HTHSCROLL ? SB_HORZ : hit == HTVSCROLL ? SB_VERT : -1;
    // A bar that is already hot keeps its running timer; other parts of the frame start nothing.
    if (bar < 0 || g_track.hotBar == bar)
        return;
    g_track.hotPart = g_track.previousHotPart = -1;
    g_track.hotRect = BarRectScreen(hwnd, s, bar);
    g_track.hotBar = bar;
    g_track.hotTimer = kScrollHotTimer;
    // The timer polls the pointer to notice when it leaves the bar; HotTick does the check.
    SetTimer(hwnd, kScrollHotTimer, kScrollHotMs, nullptr);
    RepaintFrame(hwnd);
}

void HotTick(HWND hwnd, CustomScrollBarState& s)
{
    // During a drag the thumb keeps its look even with the pointer off the bar, so hover is left
    // alone.
    if (s.dragging)
        return;
    POINT cursor{};
    GetCursorPos(&cursor);
    // The pointer has left the bar: the timer stops, and the frame is repainted without the hover
    // look.
    if (!PtInRect(&g_track.hotRect, cursor)) {
        KillTimer(hwnd, kScrollHotTimer);
        g_track.hotTimer = 0;
        g_track.hotBar = g_track.hotPart = g_track.previousHotPart = -1;
        RepaintFrame(hwnd);
        return;
    }
    const int part = HitTest(BarOf(s, g_track.hotBar), g_track.hotRect, cursor);
    g_track.hotPart = part;
    // A tick with the pointer still on the same part paints nothing.
    if (part != g_track.previousHotPart)
        RepaintBar(hwnd, s, g_track.hotBar, -1);
    g_track.previousHotPart = part;
}

LRESULT OnTimer(HWND hwnd, CustomScrollBarState& s, WPARAM id, LPARAM lParam)
{
    if (id == kScrollRepeatDelayTimer) {
        // Platform timers go on firing until killed, so the delay timer is removed before the
        // faster one takes over.
        KillTimer(hwnd, kScrollRepeatDelayTimer);
        g_track.repeatTimer = kScrollRepeatTimer;
        g_track.repeatElapse = kScrollRepeatMs;
        SetTimer(hwnd, kScrollRepeatTimer, kScrollRepeatMs, nullptr);
        return 0;
    }
    if (id == kScrollRepeatTimer) {
        // A tick that was still queued when the press ended finds no clicked part and is dropped.
        if (g_track.clickedPart < 0)
            return 0;
        // The last known pointer position is tested again, because the thumb may have arrived
        // under a pointer that has not moved. This ends paging once the thumb is reached.
        TrackPress(hwnd, s, g_track.lastPointer);
        if (g_track.shownPressedPart != -1)
            SendScroll(hwnd, s, g_track.shownPressedPart);
        return 0;
    }
    if (id == kScrollHotTimer) {
        HotTick(hwnd, s);
        return 0;
    }
    // Other timer ids belong to the window, which therefore must not use the ids handled above for
    // its own timers.
    return CallWindowProcW(s.savedProc, hwnd, WM_TIMER, id, lParam);
}

} // namespace

const CustomScrollBarTracking& CustomScrollBar_GetTracking()
{
    // Returns the live record, not a copy, so the values change under the caller with the next
    // mouse message.
    return g_track;
}

CustomScrollBarState* CustomScrollBar_GetState(HWND window)
{
    return StateOf(window);
}

int CustomScrollBar_Install(HWND hwnd, BOOL notifyParent, BOOL parentDraws, BOOL releaseCaptureOnShow)
{
    // A second Install on the same window is refused; it would save CustomScrollBar_WndProc as the
    // old procedure and call itself without end.
    if (!hwnd || StateOf(hwnd))
        return 0;
    auto* s = new CustomScrollBarState;
    for (int bar : {SB_HORZ, SB_VERT}) {
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
        // A window that has no scroll info yet starts with an empty range from 0 to 0.
        if (!GetScrollInfo(hwnd, bar, &info))
            info = SCROLLINFO{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
        BarOf(*s, bar).info = info;
        BarOf(*s, bar).orientation = bar == SB_VERT ? 1 : 0;
    }
    const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    s->leftScrollBar = (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_LEFTSCROLLBAR) != 0;
    // The property has to be there before the procedure is exchanged, since
    // CustomScrollBar_WndProc treats a window without state as a plain default window.
    SetPropW(hwnd, kStateProperty, s);
    if (style & WS_HSCROLL)
        s->horz.flags |= CustomScrollBarBar::kBarWanted;
    if (style & WS_VSCROLL)
        s->vert.flags |= CustomScrollBarBar::kBarWanted;
    s->notifyParent = notifyParent ? 1 : 0;
    s->parentDraws = parentDraws ? 1 : 0;
    s->releaseCaptureOnShow = releaseCaptureOnShow ? 1 : 0;
    // Starts out pending, so a window that is already visible gives up its capture too, at its
    // first mouse move that finds it held.
    s->capturePending = s->releaseCaptureOnShow;
    s->savedProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWLP_WNDPROC,
                                                                reinterpret_cast<LONG_PTR>(&CustomScrollBar_WndProc)));
    // Comes last, as the frame calculation it causes already runs through the new procedure and
    // needs savedProc.
    RecalcFrame(hwnd);
    return 1;
}

HRESULT CustomScrollBar_Uninstall(HWND hwnd)
{
    CustomScrollBarState* s = StateOf(hwnd);
    if (!s)
        return E_FAIL;
    // The old procedure goes back before the state is removed, so no later message reaches this
    // engine without its state.
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s->savedProc));
    RemovePropW(hwnd, kStateProperty);
    if (g_track.window == hwnd) {
        // The timers are stopped before the record is reset, because the record tells which of
        // them are running.
        if (g_track.hotTimer)
            KillTimer(hwnd, kScrollHotTimer);
        if (g_track.repeatTimer)
            KillTimer(hwnd, g_track.repeatTimer);
        g_track = CustomScrollBarTracking{};
    }
    delete s;
    // With the old procedure back in place, this lets the platform reserve room for its own bars
    // again.
    RecalcFrame(hwnd);
    return S_OK;
}

BOOL CustomScrollBar_GetInfo(HWND hwnd, int bar, LPSCROLLINFO info, UINT mask)
{
    CustomScrollBarState* s = StateOf(hwnd);
    if (!info)
        return FALSE;
    // Windows without the engine, and other bar numbers, are answered by the platform, so callers
    // need not know which kind of window they have.
    if (!s || (bar != SB_HORZ && bar != SB_VERT)) {
        info->cbSize = sizeof(SCROLLINFO);
        info->fMask = mask;
        return GetScrollInfo(hwnd, bar, info);
    }
    const SCROLLINFO& stored = BarOf(*s, bar).info;
    info->cbSize = sizeof(SCROLLINFO);
    info->fMask = mask;
    // Fields not named in the mask keep what the caller had in them.
    if (mask & SIF_PAGE)
        info->nPage = stored.nPage;
    if (mask & SIF_POS)
        info->nPos = stored.nPos;
    if (mask & SIF_TRACKPOS)
        info->nTrackPos = stored.nTrackPos;
    if (mask & SIF_RANGE) {
        info->nMin = stored.nMin;
        info->nMax = stored.nMax;
        return TRUE;
    }
    // With neither range, page, position nor track position asked for, the answer is FALSE.
    return (mask & (SIF_PAGE | SIF_POS | SIF_TRACKPOS)) != 0;
}

int CustomScrollBar_SetInfo(HWND hwnd, int bar, LPCSCROLLINFO info)
{
    CustomScrollBarState* s = StateOf(hwnd);
    if (!info)
        return 0;
    if (!s || (bar != SB_HORZ && bar != SB_VERT))
        return SetScrollInfo(hwnd, bar, info, TRUE);
    CustomScrollBarBar& b = BarOf(*s, bar);
    SCROLLINFO& stored = b.info;
    // Range, page and position are taken in this order, since the page is limited by the new range
    // and the position by both.
    if (info->fMask & SIF_RANGE) {
        stored.nMin = info->nMin;
        stored.nMax = info->nMax;
    }
    if (info->fMask & SIF_PAGE) {
        // The page is at most the size of the range: for 0 to 99 a page of 500 is stored as 100.
        // Unsigned arithmetic keeps a very wide range from overflowing.
        stored.nPage = std::min(info->nPage, unsigned(stored.nMax) - unsigned(stored.nMin) + 1u);
        // A page of 0 also sets nMax to 0, so a range starting at 0 becomes empty and its bar is
        // hidden unless SIF_DISABLENOSCROLL is given.
        if (stored.nPage == 0 && stored.nMax != 0)
            stored.nMax = 0;
    }
    if (info->fMask & SIF_POS)
        stored.nPos = std::min(std::max(info->nPos, stored.nMin), ScrollMaxPos(stored));
    const bool mustShow = info->fMask & SIF_DISABLENOSCROLL;
    // For a range of 0 to 99 a page of 99 still shows the bar, while a page of 100 covers
    // everything and hides it.
    const bool needed = mustShow || (stored.nPage <= unsigned(stored.nMax) && stored.nMax > stored.nMin &&
                                     !(stored.nPage == 0 && stored.nMax == 0));
    const bool wanted = b.flags & CustomScrollBarBar::kBarWanted;
    bool changed = false;
    if (needed && !wanted) {
        CustomScrollBar_Show(hwnd, bar, TRUE);
        changed = true;
    } else if (!needed && wanted) {
        CustomScrollBar_Show(hwnd, bar, FALSE);
        changed = true;
    }
    // A bar just shown or hidden has already had its frame recalculated by CustomScrollBar_Show,
    // so no second repaint is needed.
    if (!s->dragging && !changed)
        RepaintFrame(hwnd);
    return stored.nPos;
}

int CustomScrollBar_SetVertPos(HWND hwnd, int position)
{
    CustomScrollBarState* s = StateOf(hwnd);
    if (!s)
        return SetScrollPos(hwnd, SB_VERT, position, TRUE);
    const int previous = s->vert.info.nPos;
    s->vert.info.nPos = ClampPos(s->vert.info, position);
    if (!s->dragging)
        RepaintFrame(hwnd);
    // Returns the position before the call, as SetScrollPos does, whereas CustomScrollBar_SetInfo
    // returns the new one.
    return previous;
}

BOOL CustomScrollBar_Show(HWND hwnd, int bar, BOOL show)
{
    CustomScrollBarState* s = StateOf(hwnd);
    if (!s)
        return ShowScrollBar(hwnd, bar, show);
    const LONG_PTR styleBit = bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL;
    CustomScrollBarBar& b = BarOf(*s, bar);
    const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    if (show) {
        // The flag and the window style are changed together: the flag steers OnNcCalcSize, while
        // the style tells other code which bars the window has.
        b.flags |= CustomScrollBarBar::kBarWanted;
        SetWindowLongPtrW(hwnd, GWL_STYLE, style | styleBit);
    } else {
        b.flags &= ~CustomScrollBarBar::kBarWanted;
        SetWindowLongPtrW(hwnd, GWL_STYLE, style & ~styleBit);
    }
    // In a drag the frame is left as it is; the flag takes effect at the next frame calculation.
    if (!s->dragging)
        RecalcFrame(hwnd);
    return TRUE;
}

BOOL CustomScrollBar_Enable(HWND hwnd, int bar, UINT arrows)
{
    CustomScrollBarState* s = StateOf(hwnd);
    if (!s)
        return EnableScrollBar(hwnd, UINT(bar), arrows);
    bool allChanged = true;
    for (int one : {SB_HORZ, SB_VERT}) {
        if (bar != SB_BOTH && bar != one)
            continue;
        CustomScrollBarBar& b = BarOf(*s, one);
        // Only the two disable bits are replaced; the wanted flag in the same field stays. Nothing
        // is repainted here.
        const DWORD flags = (b.flags & ~DWORD(ESB_DISABLE_BOTH)) | (arrows & ESB_DISABLE_BOTH);
        // The result is TRUE only if the flags of each addressed bar really changed.
        allChanged &= flags != b.flags;
        b.flags = flags;
    }
    return allChanged;
}

BOOL CustomScrollBar_SetStyle(HWND hwnd, int bar)
{
    CustomScrollBarState* s = StateOf(hwnd);
    if (!s)
        return FALSE;
    for (int one : {SB_HORZ, SB_VERT})
        if (bar == SB_BOTH || bar == one)
            BarOf(*s, one).style = 2;
    RepaintFrame(hwnd);
    return TRUE;
}

BOOL CustomScrollBar_PaintInto(HWND hwnd, HDC dc)
{
    CustomScrollBarState* s = StateOf(hwnd);
    if (!s)
        return FALSE;
    // The context needs its origin at the window's top left corner, as the parts are placed in
    // window coordinates.
    const bool items = PaintBars(hwnd, *s, dc);
    PaintSizeBox(hwnd, *s, dc, items);
    return TRUE;
}

RECT CustomScrollBar_BarRect(HWND hwnd, int bar)
{
    CustomScrollBarState* s = StateOf(hwnd);
    // The rectangle is in screen coordinates, and empty for a hidden bar or a window without the
    // engine.
    return s ? BarRectScreen(hwnd, *s, bar) : RECT{};
}

LRESULT CustomScrollBar_WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CustomScrollBarState* s = StateOf(hwnd);
    if (!s)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_NCCALCSIZE:
        return OnNcCalcSize(hwnd, *s, wParam, lParam);
    case WM_NCHITTEST: {
        const POINT p{short(LOWORD(lParam)), short(HIWORD(lParam))};
        for (int bar : {SB_HORZ, SB_VERT}) {
            const RECT r = BarRectScreen(hwnd, *s, bar);
            // The codes returned here come back as wParam of the frame's mouse messages, which is
            // how the cases below recognise a bar.
            if (BarOf(*s, bar).shown && PtInRect(&r, p))
                return bar == SB_HORZ ? HTHSCROLL : HTVSCROLL;
        }
        return CallWindowProcW(s->savedProc, hwnd, message, wParam, lParam);
    }
    case WM_NCPAINT:
        return OnNcPaint(hwnd, *s, wParam, lParam);
    case WM_NCMOUSEMOVE:
        StartHot(hwnd, *s, wParam);
        return CallWindowProcW(s->savedProc, hwnd, message, wParam, lParam);
    case WM_NCLBUTTONDOWN:
        return OnPress(hwnd, *s, message, wParam, lParam);
    // The second of two quick clicks arrives as a double click; treating it as a press keeps fast
    // clicking on an arrow from losing steps.
    case WM_NCLBUTTONDBLCLK:
        if (wParam == HTHSCROLL || wParam == HTVSCROLL)
            return OnPress(hwnd, *s, message, wParam, lParam);
        return CallWindowProcW(s->savedProc, hwnd, message, wParam, lParam);
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONUP:
        // Right and middle buttons on a bar are swallowed, so the saved procedure does not act on
        // them.
        if (wParam == HTHSCROLL || wParam == HTVSCROLL)
            return 0;
        return CallWindowProcW(s->savedProc, hwnd, message, wParam, lParam);
    case WM_MOUSEMOVE: {
        // Releases a capture the window holds, once after it has been shown; clearing the flag
        // first keeps later captures, such as that of a thumb drag, intact.
        if (s->releaseCaptureOnShow && s->capturePending && GetCapture() == hwnd) {
            s->capturePending = 0;
            ReleaseCapture();
        }
        if (g_track.clickedPart == -1 || g_track.window != hwnd)
            return CallWindowProcW(s->savedProc, hwnd, message, wParam, lParam);
        POINT screen{short(LOWORD(lParam)), short(HIWORD(lParam))};
        // Captured moves come in client coordinates, whereas the bars and g_track are kept in
        // screen coordinates.
        ClientToScreen(hwnd, &screen);
        g_track.lastPointer = screen;
        if (s->dragging)
            TrackDrag(hwnd, *s, screen);
        else
            TrackPress(hwnd, *s, screen);
        return 0;
    }
    case WM_LBUTTONUP:
        // A release that belongs to no press on this window's bars is left to the window.
        if (g_track.clickedPart == -1 || g_track.window != hwnd)
            return CallWindowProcW(s->savedProc, hwnd, message, wParam, lParam);
        EndPress(hwnd, *s);
        return 0;
    case WM_TIMER:
        return OnTimer(hwnd, *s, wParam, lParam);
    case WM_WINDOWPOSCHANGED: {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        // Being shown again arms the one-time release of the capture in WM_MOUSEMOVE anew.
        if (s->releaseCaptureOnShow && pos && (pos->flags & SWP_SHOWWINDOW))
            s->capturePending = 1;
        return CallWindowProcW(s->savedProc, hwnd, message, wParam, lParam);
    }
    case WM_CAPTURECHANGED:
        // A null lParam means no other window took the capture; for windows with this option the
        // saved procedure is not told of it.
        if (s->releaseCaptureOnShow && lParam == 0)
            return 0;
        return CallWindowProcW(s->savedProc, hwnd, message, wParam, lParam);
    case WM_NCDESTROY: {
        QLOG_LINE(u"1", 1);
        // Copied out first, because Uninstall deletes the state, and the saved procedure still has
        // to receive this last message.
        const WNDPROC saved = s->savedProc;
        CustomScrollBar_Uninstall(hwnd);
        return CallWindowProcW(saved, hwnd, message, wParam, lParam);
    }
    default:
        return CallWindowProcW(s->savedProc, hwnd, message, wParam, lParam);
    }
}
