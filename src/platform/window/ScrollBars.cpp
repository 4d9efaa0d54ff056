/*
 * Keeps the range, page, position and arrow flags of window scroll bars, computes a bar's geometry
 * from them, and runs the message loop of a press. Setters change the stored state under the core
 * lock and act on the window only after releasing it, because style changes and repaints call back
 * into window code. Layout and hit-testing work on copies of that state, so painting and tracking
 * see the same geometry. During a press the tracker only reports scroll codes and the drag
 * position; the receiving window sets the real position through the setters, and the next layout
 * picks it up. Which part is pressed or hot is shared by the whole process and has a lock of its
 * own.
 */
#include "platform/window/ScrollBars.h"

#include "platform/window/Cursors.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageCoreInternal.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowFrame.h"
#include "platform/window/WindowPaint.h"

#include <algorithm>
#include <cstdint>
#include <mutex>

using namespace msgcore;

namespace {
// Runs on the pressed window itself, so that window must not use the same timer id: the loop in
// Run swallows its ticks during a press.
constexpr UINT_PTR kRepeatTimer = 0xFFF5;
// Milliseconds: the first repeat comes after 250, the later ones every 50, because Repeat sets the
// timer again with the shorter delay.
constexpr UINT kFirstRepeatDelay = 250;
constexpr UINT kRepeatDelay = 50;

bool IsBar(int bar) { return bar == SB_HORZ || bar == SB_VERT || bar == SB_CTL; }

DWORD StyleOf(HWND hwnd) { return DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE)); }

// 0 for SB_CTL and for an unknown bar, since neither has a frame style; ShowScrollBar relies on
// that to refuse a wrong bar number.
DWORD StyleBitOf(int bar) { return bar == SB_HORZ ? WS_HSCROLL : bar == SB_VERT ? WS_VSCROLL : 0; }

bool IsVertical(HWND hwnd, int bar) { return bar == SB_VERT || (bar == SB_CTL && (StyleOf(hwnd) & SBS_VERT)); }

// The last position the thumb can take: the range less the part a page covers.
int64_t LastPos(const ScrollBarState& s) { return int64_t(s.max) - std::max<int64_t>(int64_t(s.page) - 1, 0); }

// With the range 0 to 100, a page of 20 leaves 81 as the last position and the bar scrolls; a page
// of 101 leaves 0 and it does not.
bool NeedsScrolling(const ScrollBarState& s) { return s.min < LastPos(s); }

// A frame bar starts with the range 0 to 100, a control's with an empty one.
ScrollBarState& StateOf(Window* w, int bar)
{
    // The bar number is the array index and the result points into the window, so callers check
    // IsBar first and hold CoreLock as long as they use the reference.
    ScrollBarState& s = w->scrollBars[bar];
    // The default range is filled in at the first access that finds the style set; made keeps it
    // from overwriting a range set later.
    if (bar != SB_CTL && !s.made && (w->style & StyleBitOf(bar))) {
        s.max = 100;
        s.made = true;
    }
    return s;
}

// Copies the state out under the lock, so the caller can compute with it while other code changes
// the bar.
bool ReadState(HWND hwnd, int bar, ScrollBarState* out)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    Window* w = FindWindow(hwnd);
    if (!w || !IsBar(bar))
        return false;
    *out = StateOf(w, bar);
    return true;
}

// Runs change on the bar's state while CoreLock is held. That is a plain std::mutex, so change
// must not send messages or call anything that takes the lock again; callers note what to do in
// locals and do it after the return.
template <class Change>
bool ChangeState(HWND hwnd, int bar, Change change)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    Window* w = FindWindow(hwnd);
    if (!w || !IsBar(bar))
        return false;
    ScrollBarState& s = StateOf(w, bar);
    // Covers a bar whose window lacks the style, which StateOf leaves alone: a first call giving
    // only position 30 is then held to 0 to 100, not forced to 0.
    if (bar != SB_CTL && !s.made)
        s.max = 100;
    change(s);
    return true;
}

// The process's one pressed bar and one bar under the pointer (one mouse presses one bar at a time).
struct Highlight {
    // Guards the fields below. It must be free before a repaint, since a painter calling
    // GetScrollBarView takes it again.
    std::mutex lock;
    HWND pressedWindow = nullptr;
    int pressedBar = -1;
    int pressedPart = kScrollPartNone;
    bool dragging = false;
    HWND hotWindow = nullptr;
    int hotBar = -1;
    int hotPart = kScrollPartNone;
};
Highlight& Highlighted()
{
    static Highlight h;
    return h;
}

// A control is only invalidated and paints later, but a frame bar is painted at once through a
// sent WM_NCPAINT (wParam 1 means the whole frame). Callers must therefore hold no lock.
void RepaintBar(HWND hwnd, int bar)
{
    if (!IsWindowVisible(hwnd))
        return;
    if (bar == SB_CTL)
        InvalidateRect(hwnd, nullptr, FALSE);
    else
        SendMessageW(hwnd, WM_NCPAINT, 1, 0);
}

// Records the pressed part, with kScrollPartNone clearing the window, and repaints the bar only if
// something changed.
void SetPressed(HWND hwnd, int bar, int part, bool dragging)
{
    {
        Highlight& h = Highlighted();
        std::lock_guard<std::mutex> lock(h.lock);
        // Follow comes here with every mouse message of a held arrow or channel; without this test
        // each one would repaint the bar.
        if (h.pressedWindow == (part == kScrollPartNone ? nullptr : hwnd) && h.pressedBar == bar &&
            h.pressedPart == part && h.dragging == dragging)
            return;
        h.pressedWindow = part == kScrollPartNone ? nullptr : hwnd;
        h.pressedBar = bar;
        h.pressedPart = part;
        h.dragging = dragging;
    }
    RepaintBar(hwnd, bar);
}

// The screen point of the coordinate system a bar's layout is in: the window's top-left corner for a
// frame bar, the client origin for a control.
POINT LayoutOrigin(HWND hwnd, int bar)
{
    POINT origin{0, 0};
    if (bar == SB_CTL) {
        ClientToScreen(hwnd, &origin);
    } else {
        RECT window{};
        GetWindowRect(hwnd, &window);
        origin = POINT{window.left, window.top};
    }
    return origin;
}

// The rectangle is in the coordinates whose origin LayoutOrigin gives; the two must agree, or
// hit-testing would be off by the frame's width.
RECT BarRect(HWND hwnd, int bar)
{
    if (bar == SB_CTL) {
        RECT client{};
        GetClientRect(hwnd, &client);
        return client;
    }
    RECT window{};
    GetWindowRect(hwnd, &window);
    FrameLayout f = LayoutFrame(StyleOf(hwnd), DWORD(GetWindowLongPtrW(hwnd, GWL_EXSTYLE)), RectWidth(window),
                                RectHeight(window));
    return bar == SB_VERT ? f.verticalScroll : f.horizontalScroll;
}

// These three read a point or rectangle along the bar's direction, so the thumb arithmetic is
// written once for both orientations.
int Along(const ScrollBarLayout& layout, POINT p) { return layout.vertical ? p.y : p.x; }
int Start(const ScrollBarLayout& layout, const RECT& r) { return layout.vertical ? r.top : r.left; }
int Length(const ScrollBarLayout& layout, const RECT& r) { return layout.vertical ? RectHeight(r) : RectWidth(r); }

// Frame bars show and hide by the window's style; a change of the style lays the frame out again.
void SetBarStyles(HWND hwnd, DWORD bits, bool show)
{
    DWORD style = StyleOf(hwnd);
    DWORD wanted = show ? style | bits : style & ~bits;
    // An unchanged style returns early, which saves laying out the whole frame again.
    if (wanted == style)
        return;
    SetWindowLongPtrW(hwnd, GWL_STYLE, LONG_PTR(wanted));
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// One object serves one press. It keeps the layout, origin and position of the moment of the
// press, but reads the stored state again as it goes, because the window handles the codes it
// sends while the loop is running.
class CScrollTracker {
public:
    CScrollTracker(HWND hwnd, int bar, const ScrollBarView& view, int part)
        : m_hwnd(hwnd), m_bar(bar), m_part(part), m_layout(view.layout), m_origin(LayoutOrigin(hwnd, bar))
    {
        m_message = view.layout.vertical ? WM_VSCROLL : WM_HSCROLL;
        // A control without a parent leaves this null, and Send then does nothing.
        m_target = bar == SB_CTL ? GetParent(hwnd) : hwnd;
        m_lParam = bar == SB_CTL ? reinterpret_cast<LPARAM>(hwnd) : 0;
        m_trackPos = view.state.pos;
        m_startPos = view.state.pos;
        m_grab = 0;
    }

    void Run(POINT start)
    {
        // Capture brings the mouse messages here even when the pointer is outside the window;
        // losing it ends the loop.
        SetCapture(m_hwnd);
        m_start = start;
        if (m_part == kScrollPartThumb) {
            // A thumb starting at 40 and taken at 47 gives 7; with the pointer later at 60, its
            // start belongs at 53. Without this the thumb would jump to the pointer.
            m_grab = Along(m_layout, start) - Start(m_layout, m_layout.thumb);
            // Must come before SetPressed: once the drag is marked the bar is painted at trackPos,
            // which may still hold the value of an earlier drag.
            ChangeState(m_hwnd, m_bar, [this](ScrollBarState& s) { s.trackPos = m_trackPos; });
            SetPressed(m_hwnd, m_bar, m_part, true);
        } else {
            SetPressed(m_hwnd, m_bar, m_part, false);
            // Part numbers are the scroll codes themselves, so the part is sent as it is.
            Send(WORD(m_part), 0);
            SetTimer(m_hwnd, kRepeatTimer, kFirstRepeatDelay, nullptr);
        }
        MSG msg;
        while (NextMessage(msg)) {
            // Taken out here and not dispatched, so the window procedure does not see the repeat
            // ticks.
            if (msg.message == WM_TIMER && msg.hwnd == m_hwnd && msg.wParam == kRepeatTimer) {
                Repeat();
                continue;
            }
            if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST)
                continue; // the press has the keyboard until it ends
            bool mouse = (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) ||
                         (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCMBUTTONDBLCLK);
            // Other messages are dispatched as usual, so the window goes on painting and running
            // its own timers during the press. Mouse messages, the release included, stay in this
            // loop.
            if (!mouse) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
                continue;
            }
            // msg.pt is in screen coordinates for client and frame messages alike, whereas the
            // meaning of lParam differs between them.
            m_pointer = POINT{msg.pt.x - m_origin.x, msg.pt.y - m_origin.y};
            // Runs before the release is tested, so the place where the button came up still
            // counts for the final position.
            Follow();
            if (msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP)
                break;
        }
        End();
    }

private:
    bool NextMessage(MSG& msg)
    {
        // Tested before each wait: a handler that gave the capture away has ended the press, and
        // waiting for a release could block.
        if (GetCapture() != m_hwnd)
            return false;
        // WM_QUIT is posted again because this inner loop has removed it and the outer message
        // loop still needs it to end.
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            PostQuitMessage(int(msg.wParam));
            return false;
        }
        return true;
    }

    // The message has only 16 bits for the position, so 70000 arrives as 4464. A receiver with
    // larger ranges reads the full value with SIF_TRACKPOS.
    void Send(WORD code, int pos)
    {
        if (m_target)
            SendMessageW(m_target, m_message, WPARAM(MAKELONG(code, WORD(pos))), m_lParam);
    }

    // Laid out anew because the window moves the thumb in answer to the codes; if the bar is no
    // longer shown, the layout of the press serves.
    ScrollBarLayout CurrentLayout() const
    {
        ScrollBarView view;
        return GetScrollBarView(m_hwnd, m_bar, &view) ? view.layout : m_layout;
    }

    // While held, an arrow repeats; the channel repeats until the thumb reaches the pointer.
    void Repeat()
    {
        SetTimer(m_hwnd, kRepeatTimer, kRepeatDelay, nullptr);
        if (m_part != kScrollPartThumb && m_hasPointer && ScrollBarPartAt(CurrentLayout(), m_pointer) == m_part)
            Send(WORD(m_part), 0);
    }

    void Follow()
    {
        m_hasPointer = true;
        // An arrow or channel part looks pressed only while the pointer is on it; sliding off
        // releases the look but does not end the press.
        if (m_part != kScrollPartThumb) {
            bool over = ScrollBarPartAt(CurrentLayout(), m_pointer) == m_part;
            SetPressed(m_hwnd, m_bar, over ? m_part : kScrollPartNone, false);
            return;
        }
        ScrollBarState state;
        if (!ReadState(m_hwnd, m_bar, &state))
            return;
        // Back where it was taken, the thumb stands for the position it had, whatever the rounding.
        int pos = Along(m_layout, m_pointer) == Along(m_layout, m_start)
                      ? m_startPos
                      : ScrollPosFromThumb(m_layout, state, Along(m_layout, m_pointer) - m_grab);
        // Several pixels can stand for one position, so the window hears only of real changes.
        if (pos == m_trackPos)
            return;
        m_trackPos = pos;
        // Stored before the repaint and the message, so both the painted thumb and a handler
        // asking for SIF_TRACKPOS get the new position.
        ChangeState(m_hwnd, m_bar, [pos](ScrollBarState& s) { s.trackPos = pos; });
        RepaintBar(m_hwnd, m_bar);
        Send(SB_THUMBTRACK, pos);
    }

    // Reached however the loop ended, so the receiver gets SB_ENDSCROLL even after a lost capture.
    void End()
    {
        KillTimer(m_hwnd, kRepeatTimer);
        if (m_part == kScrollPartThumb)
            Send(SB_THUMBPOSITION, m_trackPos);
        Send(SB_ENDSCROLL, 0);
        // Cleared only after the messages: from here the thumb is painted at pos, which the window
        // has just had the chance to set. Clearing earlier could show it jump back.
        SetPressed(m_hwnd, m_bar, kScrollPartNone, false);
        // Another window may hold the capture by now, and it must keep it.
        if (GetCapture() == m_hwnd)
            ReleaseCapture();
    }

    HWND m_hwnd;
    int m_bar;
    int m_part;
    ScrollBarLayout m_layout; // as pressed: the thumb follows the pointer over the channel of the press
    POINT m_origin;
    UINT m_message = 0;
    HWND m_target = nullptr;
    LPARAM m_lParam = 0;
    // The last position tracked, compared in Follow and sent by End.
    int m_trackPos = 0;
    int m_startPos = 0;
    int m_grab = 0; // where in the thumb the pointer took it
    POINT m_pointer{0, 0};
    POINT m_start{0, 0};
    bool m_hasPointer = false;
};
} // namespace

// Applies the fields named in fMask, then corrects page and position to fit, all in one locked
// step; showing, hiding or repainting the bar follows after the lock.
int ApplyScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw)
{
    // The shorter size is the structure without its last field, nTrackPos, which is not used here.
    // Any other size changes nothing and gives 0.
    if (!info || (info->cbSize != sizeof(SCROLLINFO) && info->cbSize != sizeof(SCROLLINFO) - sizeof(int)))
        return 0;
    enum class Show { Keep, Show, Hide } show = Show::Keep;
    bool repaint = false;
    int result = 0;
    bool found = ChangeState(hwnd, bar, [&](ScrollBarState& s) {
        ScrollBarState before = s;
        bool paramsChanged = false;
        if ((info->fMask & SIF_PAGE) && s.page != info->nPage) {
            s.page = info->nPage;
            paramsChanged = true;
        }
        if (info->fMask & SIF_RANGE) {
            // A reversed or too large range becomes empty, as on the platform.
            bool valid = info->nMin <= info->nMax && int64_t(info->nMax) - info->nMin < 0x80000000LL;
            // The difference is taken in 64 bits because it can overflow an int: -1 to 2147483647
            // gives 0x80000000, one too many, and the range becomes 0 to 0.
            int newMin = valid ? info->nMin : 0, newMax = valid ? info->nMax : 0;
            if (newMin != s.min || newMax != s.max) {
                s.min = newMin;
                s.max = newMax;
                paramsChanged = true;
            }
        }
        // Both ends count: 0 to 100 has 101 positions, so a page of 200 is cut to 101.
        int64_t span = int64_t(s.max) - s.min + 1;
        if (int64_t(s.page) > span)
            s.page = UINT(span);
        // Comes after range and page, since both decide the limit. With 0 to 100 and a page of 20,
        // a position of 95 ends up at 81. The limits below also apply when no position was given,
        // so a shrinking range pulls the old one in.
        if (info->fMask & SIF_POS)
            s.pos = info->nPos;
        if (s.pos < s.min)
            s.pos = s.min;
        else if (s.pos > LastPos(s))
            s.pos = int(LastPos(s));
        // Setting the position alone does not touch the arrows or the bar's visibility.
        if (info->fMask & (SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL)) {
            UINT arrows = s.disabledArrows;
            // Hiding and showing need a real change of range or page, so giving the same values
            // again does not undo what ShowScrollBar did.
            if (!NeedsScrolling(s)) {
                if (info->fMask & SIF_DISABLENOSCROLL)
                    arrows = ESB_DISABLE_BOTH;
                else if (bar != SB_CTL && paramsChanged)
                    show = Show::Hide;
            } else if (info->fMask != SIF_PAGE) {
                arrows = ESB_ENABLE_BOTH;
                if (bar != SB_CTL && paramsChanged)
                    show = Show::Show;
            }
            s.disabledArrows = arrows;
        }
        s.made = true;
        // Compared with the corrected values, so a request that was clamped back to the old state
        // causes no repaint.
        repaint = before.min != s.min || before.max != s.max || before.page != s.page || before.pos != s.pos ||
                  before.disabledArrows != s.disabledArrows;
        result = s.pos;
    });
    if (!found)
        return 0;
    if (show != Show::Keep)
        SetBarStyles(hwnd, StyleBitOf(bar), show == Show::Show);
    else if (redraw && repaint)
        RepaintBar(hwnd, bar);
    return result;
}

// Writes only the fields named in fMask and leaves the others as the caller had them. An unset
// frame bar gives FALSE, a control's bar answers even before it is set.
BOOL ReadScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info)
{
    ScrollBarState s;
    if (!info || !ReadState(hwnd, bar, &s) || (bar != SB_CTL && !s.made))
        return FALSE;
    if (info->fMask & SIF_RANGE) {
        info->nMin = s.min;
        info->nMax = s.max;
    }
    if (info->fMask & SIF_PAGE)
        info->nPage = s.page;
    if (info->fMask & SIF_POS)
        info->nPos = s.pos;
    if (info->fMask & SIF_TRACKPOS)
        info->nTrackPos = s.trackPos;
    // FALSE also when the mask asks for none of the fields.
    return (info->fMask & SIF_ALL) != 0;
}

// Keeps only the two arrow bits of the argument; an unknown window or bar gives FALSE, as an
// unchanged state does.
BOOL ApplyScrollArrows(HWND hwnd, int bar, UINT arrows)
{
    bool changed = false;
    ChangeState(hwnd, bar, [&](ScrollBarState& s) {
        changed = s.disabledArrows != (arrows & ESB_DISABLE_BOTH);
        s.disabledArrows = arrows & ESB_DISABLE_BOTH;
    });
    if (changed)
        RepaintBar(hwnd, bar);
    return changed;
}

int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw)
{
    if (bar == SB_CTL)
        return int(SendMessageW(hwnd, SBM_SETSCROLLINFO, WPARAM(redraw), reinterpret_cast<LPARAM>(info)));
    return ApplyScrollInfo(hwnd, bar, info, redraw);
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info)
{
    if (bar == SB_CTL)
        return BOOL(SendMessageW(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
    return ReadScrollInfo(hwnd, bar, info);
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw)
{
    if (bar == SB_CTL)
        return int(SendMessageW(hwnd, SBM_SETPOS, WPARAM(pos), LPARAM(redraw)));
    // Read first, because ApplyScrollInfo answers the new position and this function the old one.
    // A frame bar without information yet gives 0 and stays unset.
    SCROLLINFO before{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
    if (!ReadScrollInfo(hwnd, bar, &before))
        return 0;
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, pos, 0};
    ApplyScrollInfo(hwnd, bar, &info, redraw);
    return before.nPos;
}

int GetScrollPos(HWND hwnd, int bar)
{
    if (bar == SB_CTL)
        return int(SendMessageW(hwnd, SBM_GETPOS, 0, 0));
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
    // 0 can mean position 0 or a bar without information; GetScrollInfo tells them apart.
    return ReadScrollInfo(hwnd, bar, &info) ? info.nPos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw)
{
    if (bar == SB_CTL) {
        SendMessageW(hwnd, redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, WPARAM(minPos), LPARAM(maxPos));
        return TRUE;
    }
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, minPos, maxPos, 0, 0, 0};
    ApplyScrollInfo(hwnd, bar, &info, redraw);
    // Says only that the window exists, not that the range was taken as given.
    return IsWindow(hwnd);
}

BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos)
{
    if (!minPos || !maxPos)
        return FALSE;
    if (bar == SB_CTL) {
        SendMessageW(hwnd, SBM_GETRANGE, reinterpret_cast<WPARAM>(minPos), reinterpret_cast<LPARAM>(maxPos));
        return TRUE;
    }
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, 0, 0, 0, 0, 0};
    // On failure both outputs become 0, so the caller does not read leftover values.
    BOOL ok = ReadScrollInfo(hwnd, bar, &info);
    *minPos = ok ? info.nMin : 0;
    *maxPos = ok ? info.nMax : 0;
    return ok;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show)
{
    if (!IsWindow(hwnd))
        return FALSE;
    if (bar == SB_CTL) {
        ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
        return TRUE;
    }
    DWORD bits = bar == SB_BOTH ? WS_HSCROLL | WS_VSCROLL : StyleBitOf(bar);
    if (!bits)
        return FALSE;
    // Marks the bars as set before the style changes, also when hiding them. ChangeState has given
    // an unset bar the range 0 to 100 by then, so GetScrollInfo has a usable range to report.
    for (int b : {SB_HORZ, SB_VERT})
        if (bits & StyleBitOf(b))
            ChangeState(hwnd, b, [](ScrollBarState& s) { s.made = true; });
    SetBarStyles(hwnd, bits, show);
    return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows)
{
    if (bar == UINT(SB_CTL))
        return BOOL(SendMessageW(hwnd, SBM_ENABLE_ARROWS, WPARAM(arrows), 0));
    if (bar == UINT(SB_BOTH)) {
        // Each result goes into a variable first; calling both inside the || would skip the
        // vertical bar whenever the horizontal one changed.
        BOOL horizontal = ApplyScrollArrows(hwnd, SB_HORZ, arrows);
        BOOL vertical = ApplyScrollArrows(hwnd, SB_VERT, arrows);
        return horizontal || vertical;
    }
    return ApplyScrollArrows(hwnd, int(bar), arrows);
}

// Splits the bar into arrows, channel and thumb. Example: length 240 and arrows of 20 leave a
// channel of 200. Range 0 to 99 with page 25 gives a thumb of 200 * 25 / 100 = 50, so 150 pixels
// are free for 75 steps. Position 30 lies at offset 60, and the thumb covers 80 to 130.
ScrollBarLayout LayoutScrollBar(const RECT& bar, bool vertical, const ScrollBarState& s, int thumbPos)
{
    ScrollBarLayout l;
    l.vertical = vertical;
    l.bar = bar;
    int length = vertical ? RectHeight(bar) : RectWidth(bar);
    int thickness = vertical ? RectWidth(bar) : RectHeight(bar);
    int arrowMetric = GetSystemMetrics(vertical ? SM_CYVSCROLL : SM_CXHSCROLL);
    // On a short bar the arrows share the length: at 30 pixels with a metric of 20 each gets 15
    // and no channel is left.
    int arrow = std::min(arrowMetric, length / 2);
    auto span = [&](int from, int to) {
        return vertical ? RECT{bar.left, bar.top + from, bar.right, bar.top + to}
                        : RECT{bar.left + from, bar.top, bar.left + to, bar.bottom};
    };
    l.arrowBefore = span(0, arrow);
    l.arrowAfter = span(length - arrow, length);
    l.channel = span(arrow, length - arrow);
    int channel = length - 2 * arrow;
    // A lower limit, so the thumb of a small page in a huge range can still be seen and grabbed.
    int minThumb = std::max(arrowMetric / 2, 4);
    // Arrows and channel are already set at this point, so a bar without a thumb can still be
    // painted and hit-tested.
    if (!ScrollBarEnabled(s) || channel < minThumb)
        return l;
    int64_t range = int64_t(s.max) - s.min + 1;
    // Without a page the thumb is as long as the bar is thick, a square. The product is taken in
    // 64 bits because page and channel together can exceed an int.
    int thumb = s.page ? int(int64_t(channel) * s.page / std::max<int64_t>(range, 1)) : thickness;
    thumb = std::min(channel, std::max(thumb, minThumb));
    int64_t steps = LastPos(s) - s.min;
    // Nothing to scroll (the range fits in the page, or is a single position): no thumb, as if there
    // were more to see (an empty text field's bar).
    if (steps <= 0)
        return l;
    int free = channel - thumb;
    // The position passed in may lie outside a range that has changed since, for instance during a
    // drag; clamping keeps the thumb inside the channel.
    int64_t at = std::clamp<int64_t>(int64_t(thumbPos) - s.min, 0, std::max<int64_t>(steps, 0));
    // Adding half of steps rounds to the nearest pixel instead of down.
    int offset = steps > 0 ? int((free * at + steps / 2) / steps) : 0;
    l.thumb = span(arrow + offset, arrow + offset + thumb);
    return l;
}

int ScrollBarPartAt(const ScrollBarLayout& l, POINT p)
{
    if (PtInRect(&l.arrowBefore, p))
        return kScrollPartArrowBefore;
    if (PtInRect(&l.arrowAfter, p))
        return kScrollPartArrowAfter;
    if (!PtInRect(&l.channel, p))
        return kScrollPartNone;
    // With no thumb to compare with, the middle of the channel separates paging back from paging
    // on.
    if (IsRectEmpty(&l.thumb)) {
        int middle = Start(l, l.channel) + Length(l, l.channel) / 2;
        return Along(l, p) < middle ? kScrollPartPageBefore : kScrollPartPageAfter;
    }
    if (PtInRect(&l.thumb, p))
        return kScrollPartThumb;
    return Along(l, p) < Start(l, l.thumb) ? kScrollPartPageBefore : kScrollPartPageAfter;
}

// The reverse of the thumb placement in LayoutScrollBar, and it must change together with it. In
// the example there, a thumb start of 80 less the channel's 20 is offset 60, and (60 * 75 + 75) /
// 150 gives position 30 again.
int ScrollPosFromThumb(const ScrollBarLayout& l, const ScrollBarState& s, int thumbStart)
{
    int free = Length(l, l.channel) - Length(l, l.thumb);
    // A thumb that fills the channel, or none at all, cannot express a position; this also avoids
    // dividing by zero.
    if (free <= 0 || IsRectEmpty(&l.thumb))
        return s.min;
    // A pointer dragged past either end keeps the thumb at that end.
    int offset = std::clamp(thumbStart - Start(l, l.channel), 0, free);
    int64_t steps = std::max<int64_t>(LastPos(s) - s.min, 0);
    return int(s.min + (offset * steps + free / 2) / free);
}

// Collects state, geometry and highlight for painting and for tracking. On FALSE the view may
// already be partly filled and is not to be used.
BOOL GetScrollBarView(HWND hwnd, int bar, ScrollBarView* view)
{
    if (!view || !IsBar(bar) || !ReadState(hwnd, bar, &view->state))
        return FALSE;
    if (bar != SB_CTL && !(StyleOf(hwnd) & StyleBitOf(bar)))
        return FALSE;
    RECT r = BarRect(hwnd, bar);
    if (IsRectEmpty(&r))
        return FALSE;
    view->enabled = ScrollBarEnabled(view->state) && IsWindowEnabled(hwnd);
    // A disabled window's bar is laid out as if both arrows were disabled, hence without a thumb,
    // while view->state keeps the flags really stored.
    ScrollBarState shown = view->state;
    if (!view->enabled)
        shown.disabledArrows = ESB_DISABLE_BOTH;
    // A frame bar hears no leaving: it is hot only while the pointer is still over it.
    bool pointerOver = true;
    POINT pointer{};
    // If the pointer's position cannot be read, the stored hot part is believed.
    if (bar != SB_CTL && GetCursorPos(&pointer)) {
        POINT origin = LayoutOrigin(hwnd, bar);
        pointerOver = PtInRect(&r, POINT{pointer.x - origin.x, pointer.y - origin.y}) != FALSE;
    }
    Highlight& h = Highlighted();
    std::lock_guard<std::mutex> lock(h.lock);
    bool pressedHere = h.pressedWindow == hwnd && h.pressedBar == bar;
    view->pressed = pressedHere ? h.pressedPart : kScrollPartNone;
    view->hot = h.hotWindow == hwnd && h.hotBar == bar && pointerOver ? h.hotPart : kScrollPartNone;
    bool dragging = pressedHere && h.dragging;
    // While dragged, the thumb follows trackPos even if the window has not yet set its position.
    view->layout = LayoutScrollBar(r, IsVertical(hwnd, bar), shown, dragging ? view->state.trackPos : view->state.pos);
    return TRUE;
}

// Returns only when the press is over. The window's state may have changed by then, so callers
// should not rely on what they read before.
void TrackScrollBar(HWND hwnd, int bar, POINT screenPoint)
{
    ScrollBarView view;
    if (!GetScrollBarView(hwnd, bar, &view) || !view.enabled)
        return;
    POINT origin = LayoutOrigin(hwnd, bar);
    POINT p{screenPoint.x - origin.x, screenPoint.y - origin.y};
    int part = ScrollBarPartAt(view.layout, p);
    if (part == kScrollPartNone)
        return;
    // With one arrow disabled the bar as a whole is still enabled, so a press on that arrow has to
    // be ignored here.
    if ((part == kScrollPartArrowBefore && (view.state.disabledArrows & ESB_DISABLE_LTUP)) ||
        (part == kScrollPartArrowAfter && (view.state.disabledArrows & ESB_DISABLE_RTDN)))
        return;
    CScrollTracker(hwnd, bar, view, part).Run(p);
}

// Does not mark a drag, so the thumb stays painted at pos.
void SetScrollBarPressed(HWND hwnd, int bar, int part) { SetPressed(hwnd, bar, part, false); }

void SetScrollBarHot(HWND hwnd, int bar, int part)
{
    HWND before = nullptr;
    int beforeBar = -1;
    {
        Highlight& h = Highlighted();
        std::lock_guard<std::mutex> lock(h.lock);
        HWND window = part == kScrollPartNone ? nullptr : hwnd;
        if (h.hotWindow == window && h.hotBar == bar && h.hotPart == part)
            return;
        if (part == kScrollPartNone && h.hotWindow != hwnd)
            return; // another window's bar is hot; leaving this one changes nothing
        before = h.hotWindow;
        beforeBar = h.hotBar;
        h.hotWindow = window;
        h.hotBar = bar;
        h.hotPart = part;
    }
    // The bar that was hot before loses its look too; both repaints happen after the lock is
    // released.
    if (before && (before != hwnd || beforeBar != bar))
        RepaintBar(before, beforeBar);
    RepaintBar(hwnd, bar);
}

// Up and Left share a code, as do Down and Right, so both pairs of keys work whatever the
// control's direction.
int ScrollCodeOfKey(WPARAM key)
{
    switch (key) {
    case VK_UP: case VK_LEFT: return SB_LINEUP;
    case VK_DOWN: case VK_RIGHT: return SB_LINEDOWN;
    case VK_PRIOR: return SB_PAGEUP;
    case VK_NEXT: return SB_PAGEDOWN;
    case VK_HOME: return SB_TOP;
    case VK_END: return SB_BOTTOM;
    default: return -1;
    }
}
