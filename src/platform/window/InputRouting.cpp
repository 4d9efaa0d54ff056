#include "platform/window/InputRouting.h"

#include <algorithm>

#include "platform/dates/Clock.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/MessageCoreInternal.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/WindowFrame.h"

#include <cstdlib>
#include <mutex>

using namespace msgcore;

namespace {
struct RoutingState {
    std::mutex lock;
    HWND capture = nullptr;
    HWND tracked = nullptr;
    HWND trackedFrame = nullptr; // TME_NONCLIENT: the window whose frame the pointer is over
    struct {
        HWND window = nullptr;
        DWORD time = 0;  // how long the pointer must rest
        DWORD since = 0; // input clock when it came to rest at the anchor
        POINT anchor{};
    } hover;
    DWORD (*clock)() = nullptr;
    POINT lastPoint{0, 0};
    WPARAM buttons = 0; // MK_ bits of the buttons held
    struct {
        HWND window = nullptr;
        int button = -1;
        DWORD time = 0;
        POINT point{};
    } lastPress;
    UINT doubleClickTime = 500;
};

RoutingState& State()
{
    static RoutingState* s = new RoutingState;
    return *s;
}

constexpr DWORD kDefaultHoverTime = 400;
constexpr int kHoverSize = 4; // the pointer may wander this far (in all) while resting

DWORD Now(const RoutingState& s)
{
    return s.clock ? s.clock() : GetTickCount();
}

bool Contains(const Window* w, POINT p)
{
    POINT origin = IsTopLevel(w) || IsRoot(w->parent) ? POINT{0, 0} : ClientOrigin(w->parent);
    RECT r = w->rect;
    OffsetRect(&r, origin.x, origin.y);
    if (!PtInRect(&r, p))
        return false;
    // A shaped window has no pixels outside its shape: a point there is the window's beneath.
    return !w->shaped || w->shape.Contains(p.x - r.left, p.y - r.top);
}

// The window beneath one that lets the pointer through (HTTRANSPARENT, as group boxes and plain labels
// do): the deepest window under the point among its siblings below it in z-order, else its parent.
HWND WindowBeneath(HWND transparent, POINT p);

// The deepest visible, enabled child under the point, or the window itself. Lock held.
Window* Deepest(Window* w, POINT p)
{
    for (Window* child : w->children)
        if ((child->style & WS_VISIBLE) && Contains(child, p))
            return (child->style & WS_DISABLED) ? w : Deepest(child, p);
    return w;
}

HWND WindowBeneath(HWND transparent, POINT p)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    Window* w = FindWindow(transparent);
    if (!w || !w->parent || IsTopLevel(w) || IsRoot(w->parent))
        return nullptr;
    Window* parent = w->parent;
    auto at = std::find(parent->children.begin(), parent->children.end(), w);
    if (at == parent->children.end())
        return parent->handle;
    for (auto below = at + 1; below != parent->children.end(); ++below)
        if (((*below)->style & WS_VISIBLE) && Contains(*below, p))
            return ((*below)->style & WS_DISABLED) ? parent->handle : Deepest(*below, p)->handle;
    return parent->handle;
}

WPARAM ButtonBit(int button)
{
    return button == 1 ? MK_RBUTTON : button == 2 ? MK_MBUTTON : MK_LBUTTON;
}

UINT ClientMessage(const PointerEvent& e, bool doubleClick)
{
    if (e.kind == PointerEvent::Move)
        return WM_MOUSEMOVE;
    UINT base = e.button == 1 ? WM_RBUTTONDOWN : e.button == 2 ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
    return e.kind == PointerEvent::Release ? base + 1 : doubleClick ? base + 2 : base;
}

UINT NonClientMessage(UINT clientMessage)
{
    return clientMessage == WM_MOUSEMOVE ? WM_NCMOUSEMOVE : clientMessage - WM_LBUTTONDOWN + WM_NCLBUTTONDOWN;
}

bool WantsDoubleClicks(HWND hwnd)
{
    char16_t name[256];
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    return GetClassNameW(hwnd, name, 256) && GetClassInfoExW(nullptr, name, &wc) && (wc.style & CS_DBLCLKS);
}

// Whether this press completes a double click (and remembers it as the first of the next).
bool IsDoubleClick(HWND target, const PointerEvent& e)
{
    RoutingState& s = State();
    std::lock_guard<std::mutex> lock(s.lock);
    auto& last = s.lastPress;
    bool twice = last.window == target && last.button == e.button && e.time - last.time <= s.doubleClickTime &&
                 std::abs(e.screen.x - last.point.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                 std::abs(e.screen.y - last.point.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    if (twice)
        last.window = nullptr; // a third press starts again
    else
        last = {target, e.button, e.time, e.screen};
    return twice;
}

// The pointer is over the window at the hit (null: over none): a tracked frame it left hears of it.
void LeaveTrackedFrame(HWND now, LRESULT hit)
{
    HWND left = nullptr;
    {
        std::lock_guard<std::mutex> lock(State().lock);
        if (State().trackedFrame && (State().trackedFrame != now || hit == HTCLIENT)) {
            left = State().trackedFrame;
            State().trackedFrame = nullptr;
        }
    }
    if (left)
        PostMessageW(left, WM_NCMOUSELEAVE, 0, 0);
}

void LeaveTrackedWindow(HWND now)
{
    HWND left = nullptr;
    {
        std::lock_guard<std::mutex> lock(State().lock);
        if (State().tracked && State().tracked != now) {
            left = State().tracked;
            State().tracked = nullptr;
        }
        if (State().hover.window && State().hover.window != now)
            State().hover.window = nullptr; // hovering ends with the pointer's leaving
    }
    if (left)
        PostMessageW(left, WM_MOUSELEAVE, 0, 0);
}

// A move starts the rest again once the pointer leaves the hover rectangle around where it rested.
void RestartHoverIfMoved(POINT screen)
{
    std::lock_guard<std::mutex> lock(State().lock);
    auto& h = State().hover;
    if (!h.window)
        return;
    if (std::abs(screen.x - h.anchor.x) > kHoverSize / 2 || std::abs(screen.y - h.anchor.y) > kHoverSize / 2) {
        h.anchor = screen;
        h.since = Now(State());
    }
}

WORD ButtonKey(int button)
{
    return button == 1 ? VK_RBUTTON : button == 2 ? VK_MBUTTON : VK_LBUTTON;
}

bool IsDisabledTree(HWND hwnd)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    for (Window* x = FindWindow(hwnd); x && !IsRoot(x); x = x->parent)
        if (x->style & WS_DISABLED)
            return true;
    return false;
}

// The window a pointer event at the screen point goes to when nothing holds the capture: the deepest
// window under it, handed on to the window beneath while it lets the pointer through (HTTRANSPARENT,
// as group boxes and plain labels do). Only enabled child windows are asked: a disabled window hears
// of nothing but the cursor. hitTarget and knownHit: the window last asked and its answer.
HWND PointerTarget(POINT screen, HWND& hitTarget, LRESULT& knownHit)
{
    hitTarget = nullptr;
    knownHit = HTNOWHERE;
    HWND target = WindowFromPoint(screen);
    const LPARAM at = MAKELONG(WORD(screen.x), WORD(screen.y));
    for (int depth = 0; target && depth < 32 && (GetWindowLongPtrW(target, GWL_STYLE) & WS_CHILD) &&
                        !IsDisabledTree(target);
         ++depth) {
        knownHit = SendMessageW(target, WM_NCHITTEST, 0, at);
        hitTarget = target;
        if (knownHit != HTTRANSPARENT)
            break;
        HWND beneath = WindowBeneath(target, screen);
        if (!beneath)
            break;
        target = beneath;
    }
    return target;
}

// The wheel scrolls the window under the pointer, as the desktop's programs do, not the one with the
// focus: the window holding the capture (a drag, an open list), else the one under the pointer, and
// the focus only while the pointer is over none of the program's windows. Unhandled, it goes up the
// parents (DefWindowProc). Nothing under a window a modal state disables.
BOOL RouteWheel(const PointerEvent& e)
{
    HWND target = GetCapture();
    if (!target) {
        HWND hitTarget = nullptr;
        LRESULT knownHit = HTNOWHERE;
        target = PointerTarget(e.screen, hitTarget, knownHit);
    }
    if (!target) {
        bool noFocus = false;
        target = KeyboardInputTarget(noFocus);
    }
    if (!target || IsDisabledTree(target))
        return FALSE;
    UINT message = e.kind == PointerEvent::Wheel ? WM_MOUSEWHEEL : WM_MOUSEHWHEEL;
    WPARAM keys;
    {
        std::lock_guard<std::mutex> lock(State().lock);
        keys = State().buttons | e.keys | ModifierKeys();
    }
    MSG msg{target, message, MAKELONG(WORD(keys), WORD(static_cast<int16_t>(e.wheelDelta))),
            LPARAM(MAKELONG(WORD(e.screen.x), WORD(e.screen.y))), e.time, e.screen};
    return QueueInputMessage(msg, QS_MOUSEBUTTON);
}

// A press on a window disabled by a modal state: the pop-up that holds the state comes forward.
bool RefusedByModalState(HWND top)
{
    if (IsWindowEnabled(top))
        return false;
    HWND popup = GetLastActivePopup(top);
    if (popup && popup != top && IsWindowEnabled(popup))
        SetActiveWindow(popup);
    MessageBeep(MB_SIMPLEBEEP);
    return true;
}
} // namespace

HWND WindowFromPoint(POINT point)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    for (Window* top : Core().desktop.children) {
        if (!(top->style & WS_VISIBLE) || !Contains(top, point))
            continue;
        return Deepest(top, point)->handle;
    }
    return nullptr;
}

namespace msgcore {
POINT LastPointerPosition()
{
    std::lock_guard<std::mutex> lock(State().lock);
    return State().lastPoint;
}

void SetLastPointerPosition(POINT point)
{
    std::lock_guard<std::mutex> lock(State().lock);
    State().lastPoint = point;
}

void PostDueInput()
{
    HWND window = nullptr;
    POINT point{};
    WPARAM keys = 0;
    {
        std::lock_guard<std::mutex> lock(State().lock);
        auto& h = State().hover;
        if (!h.window || Now(State()) - h.since < h.time)
            return;
        window = h.window;
        point = State().lastPoint;
        keys = State().buttons;
        h.window = nullptr; // one message per request
    }
    keys |= ModifierKeys();
    if (!ScreenToClient(window, &point))
        return;
    PostMessageW(window, WM_MOUSEHOVER, keys, MAKELONG(WORD(point.x), WORD(point.y)));
}

DWORD MillisecondsUntilDueInput()
{
    std::lock_guard<std::mutex> lock(State().lock);
    const auto& h = State().hover;
    if (!h.window)
        return INFINITE;
    DWORD passed = Now(State()) - h.since;
    return passed >= h.time ? 0 : h.time - passed;
}
} // namespace msgcore

BOOL RouteInputEvent(const PointerEvent& e)
{
    if (e.kind == PointerEvent::Wheel || e.kind == PointerEvent::HorizontalWheel)
        return RouteWheel(e);
    PostDueInput(); // a rest that ended before this event
    {
        std::lock_guard<std::mutex> lock(State().lock);
        State().lastPoint = e.screen;
    }
    if (e.kind != PointerEvent::Move)
        SetKeyDown(ButtonKey(e.button), e.kind == PointerEvent::Press);
    HWND target = GetCapture();
    bool captured = target != nullptr;
    // The hit test already asked of the target (none yet).
    HWND hitTarget = nullptr;
    LRESULT knownHit = HTNOWHERE;
    if (!target)
        target = PointerTarget(e.screen, hitTarget, knownHit);
    LeaveTrackedWindow(target);
    if (!target) {
        LeaveTrackedFrame(nullptr, HTNOWHERE);
        return FALSE;
    }
    {
        std::lock_guard<std::mutex> lock(State().lock);
        if (e.kind == PointerEvent::Press)
            State().buttons |= ButtonBit(e.button);
        else if (e.kind == PointerEvent::Release)
            State().buttons &= ~ButtonBit(e.button);
    }
    RestartHoverIfMoved(e.screen);
    LPARAM screen = MAKELONG(WORD(e.screen.x), WORD(e.screen.y));
    HWND top = GetAncestor(target, GA_ROOT);
    if (!captured && IsDisabledTree(target)) {
        // Only a disabled window's pop-up may come forward; the window itself hears of nothing but
        // the cursor.
        if (e.kind == PointerEvent::Press)
            RefusedByModalState(top);
        else if (e.kind == PointerEvent::Move)
            SendMessageW(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELONG(WORD(HTERROR), WORD(WM_MOUSEMOVE)));
        return TRUE;
    }
    LRESULT hit = captured ? HTCLIENT : target == hitTarget ? knownHit : SendMessageW(target, WM_NCHITTEST, 0, screen);
    LeaveTrackedFrame(target, hit);
    // The frame makes double clicks whatever the class (a double click on the caption maximises).
    bool doubleClick = e.kind == PointerEvent::Press && (hit != HTCLIENT || WantsDoubleClicks(target)) &&
                       IsDoubleClick(target, e);
    UINT message = ClientMessage(e, doubleClick);
    if (e.kind == PointerEvent::Press && !captured) {
        if (RefusedByModalState(top))
            return TRUE;
        LRESULT answer = SendMessageW(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top), MAKELONG(WORD(hit), WORD(message)));
        if (answer != MA_NOACTIVATE && answer != MA_NOACTIVATEANDEAT && GetActiveWindow() != top)
            SetActiveWindow(top);
        if (answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT)
            return TRUE;
    }
    if (!captured)
        SendMessageW(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELONG(WORD(hit), WORD(message)));
    MSG msg{target, message, 0, 0, e.time, e.screen};
    if (hit == HTCLIENT) {
        POINT client = e.screen;
        ScreenToClient(target, &client);
        std::lock_guard<std::mutex> lock(State().lock);
        msg.wParam = State().buttons | e.keys | ModifierKeys();
        msg.lParam = MAKELONG(WORD(client.x), WORD(client.y));
    } else {
        msg.message = NonClientMessage(message);
        msg.wParam = WPARAM(hit);
        msg.lParam = screen;
    }
    return QueueInputMessage(msg, e.kind == PointerEvent::Move ? QS_MOUSEMOVE : QS_MOUSEBUTTON);
}

HWND SetCapture(HWND hwnd)
{
    HWND previous;
    {
        std::lock_guard<std::mutex> lock(State().lock);
        previous = State().capture;
        State().capture = hwnd;
    }
    if (previous != hwnd)
        if (auto* backend = Backend())
            backend->CaptureChanged(hwnd);
    if (previous && previous != hwnd)
        SendMessageW(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return previous;
}

BOOL ReleaseCapture()
{
    HWND previous;
    {
        std::lock_guard<std::mutex> lock(State().lock);
        previous = State().capture;
        State().capture = nullptr;
    }
    if (previous) {
        if (auto* backend = Backend())
            backend->CaptureChanged(nullptr);
        SendMessageW(previous, WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}

HWND GetCapture()
{
    std::lock_guard<std::mutex> lock(State().lock);
    if (State().capture && !IsWindow(State().capture))
        State().capture = nullptr;
    return State().capture;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track)
{
    if (!track || !(track->dwFlags & (TME_LEAVE | TME_HOVER)) || !IsWindow(track->hwndTrack)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(State().lock);
    RoutingState& s = State();
    bool cancel = (track->dwFlags & TME_CANCEL) != 0;
    if (track->dwFlags & TME_LEAVE) {
        HWND& tracked = (track->dwFlags & TME_NONCLIENT) ? s.trackedFrame : s.tracked;
        if (!cancel)
            tracked = track->hwndTrack;
        else if (tracked == track->hwndTrack)
            tracked = nullptr;
    }
    if (track->dwFlags & TME_HOVER) {
        if (!cancel) {
            s.hover.window = track->hwndTrack;
            s.hover.time = track->dwHoverTime == HOVER_DEFAULT ? kDefaultHoverTime : track->dwHoverTime;
            s.hover.since = Now(s);
            s.hover.anchor = s.lastPoint;
        } else if (s.hover.window == track->hwndTrack) {
            s.hover.window = nullptr;
        }
    }
    return TRUE;
}

void SetInputClock(DWORD (*clock)())
{
    std::lock_guard<std::mutex> lock(State().lock);
    State().clock = clock;
}

UINT GetDoubleClickTime()
{
    std::lock_guard<std::mutex> lock(State().lock);
    return State().doubleClickTime;
}

BOOL SetDoubleClickTime(UINT milliseconds)
{
    std::lock_guard<std::mutex> lock(State().lock);
    State().doubleClickTime = milliseconds ? milliseconds : 500;
    return TRUE;
}
