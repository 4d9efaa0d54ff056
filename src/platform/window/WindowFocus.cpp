// Keyboard focus, the active window of each thread, the foreground window and last active pop-ups.
#include "platform/window/MessageCore.h"

#include "platform/kernel/Sync.h"
#include "platform/window/MessageCoreInternal.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowPaint.h"

#include <mutex>
#include <vector>

using namespace msgcore;

namespace {
// A bordered control shows the focus in its frame: the frames of the window that lost or gained it
// and of the bordered control around it (a combo box around its edit) draw again.
void RedrawFocusFrames(HWND hwnd)
{
    // Two rounds at most: the window itself and its parent. A null window, such as the previous
    // focus when there was none, ends the loop at once.
    for (int depth = 0; hwnd && IsWindow(hwnd) && depth < 2; ++depth, hwnd = GetParent(hwnd)) {
        const auto style = DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE));
        // The walk ends at the first window that is not a child, so the frame of a top-level
        // window is left alone.
        if (!(style & WS_CHILD))
            return;
        const auto exStyle = DWORD(GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
        if ((style & WS_BORDER) || (exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)))
            RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
    }
}

// Whether the focus of the window's thread is the window or inside it. Lock held.
bool HoldsFocus(const Window* w)
{
    auto q = QueueOf(w->threadId);
    if (!q || !q->focus)
        return false;
    // Climbs from the focused window towards the root, so w also counts when the focus is in a
    // control several levels below it.
    for (const Window* x = FindWindow(q->focus); x && !IsRoot(x); x = x->parent)
        if (x == w)
            return true;
    return false;
}

// A window takes the activation by this rule only if it is visible, enabled, not being destroyed
// and neither a tool window nor marked WS_EX_NOACTIVATE. Lock held.
bool CanTakeActivation(const Window* w)
{
    return (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED) && !w->destroying &&
           !(w->exStyle & (WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW));
}

// The window that becomes active when an unowned active window goes: the topmost other top-level
// window of its thread that can take it. Lock held.
Window* NextToActivate(const Window* leaving)
{
    // The desktop's children are kept topmost first, so the first match is the highest one.
    // Pop-ups owned directly by the leaving window are passed over.
    for (Window* top : Core().desktop.children)
        if (top != leaving && top->threadId == leaving->threadId && top->owner != leaving->handle &&
            CanTakeActivation(top))
            return top;
    return nullptr;
}

// Follows the chain of owners upwards, so a pop-up of a pop-up counts too. Owners can be set
// freely through SetWindowLongPtrW and may form a ring; the guard ends such a walk after 1000
// steps. Lock held.
bool IsOwnedBy(const Window* popup, HWND owner)
{
    int guard = 0;
    for (HWND o = popup->owner; o && guard < 1000; ++guard) {
        if (o == owner)
            return true;
        Window* ow = FindWindow(o);
        o = ow ? ow->owner : nullptr;
    }
    return false;
}

// WM_ACTIVATEAPP to the top-level windows of the window's thread: the thread gains (or loses) the
// activation. Lock not held.
void TellThreadActivation(HWND hwnd, bool active)
{
    // The handles are gathered under the lock and the windows told after it is released, since
    // their procedures may call functions that take it.
    std::vector<HWND> windows;
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        Window* w = FindWindow(hwnd);
        if (!w)
            return;
        for (Window* top : Core().desktop.children)
            if (top->threadId == w->threadId)
                windows.push_back(top->handle);
    }
    for (HWND top : windows)
        NotifyWindow(top, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
}

// Makes a top-level window the active window of its thread and the foreground window, and the
// last active pop-up of its owners. Lock not held.
HWND Activate(HWND hwnd)
{
    HWND previous;
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        Window* w = FindWindow(hwnd);
        if (!w || !IsTopLevel(w)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        // A disabled window (the owner of a modal dialog) passes the activation to its last active
        // pop-up, as a click on it would.
        if (w->style & WS_DISABLED) {
            // With a dialog D owned by a window M, activating D stored D as M's last active
            // pop-up; activating the disabled M then leads to D. The stored handle may be out of
            // date, so the pop-up must still exist, be visible and enabled, and be owned by M.
            Window* popup = FindWindow(w->lastActivePopup);
            if (popup && popup != w && (popup->style & WS_VISIBLE) && !(popup->style & WS_DISABLED) &&
                IsOwnedBy(popup, hwnd)) {
                w = popup;
                hwnd = popup->handle;
            }
        }
        auto q = QueueOf(w->threadId);
        if (!q)
            return nullptr;
        previous = q->active;
        Core().foreground = hwnd;
        w->lastActivePopup = hwnd;
        int guard = 0;
        // Each owner up the chain learns of the pop-up, so that a later activation of any of them
        // while disabled can find it.
        for (Window* o = FindWindow(w->owner); o && guard < 1000; o = FindWindow(o->owner), ++guard)
            o->lastActivePopup = hwnd;
        // A window already active in its thread gets no messages, but by now it has become the
        // foreground window, which matters when another thread's window was in front.
        if (previous == hwnd)
            return previous;
        // Set before the messages go out, so a handler that asks for the active window already
        // gets the new one.
        q->active = hwnd;
    }
    // The old window hears of its loss before the new one hears of its gain, and each WM_ACTIVATE
    // names the other window.
    if (previous && IsWindow(previous)) {
        NotifyWindow(previous, WM_NCACTIVATE, FALSE, 0);
        NotifyWindow(previous, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(hwnd));
    } else {
        TellThreadActivation(hwnd, true); // the thread had no active window
    }
    NotifyWindow(hwnd, WM_NCACTIVATE, TRUE, 0);
    NotifyWindow(hwnd, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(previous));
    if (auto* backend = Backend())
        backend->WindowActivated(hwnd);
    return previous;
}
} // namespace

namespace msgcore {
// Called when a window hides and must give up the activation. The owner is preferred, then the
// topmost other window of the thread; if neither can take it, the thread is left without an active
// window.
void PassActivationFrom(HWND hwnd)
{
    HWND next = nullptr;
    bool wasActive = false;
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        Window* w = FindWindow(hwnd);
        if (!w)
            return;
        auto q = QueueOf(w->threadId);
        wasActive = q && q->active == hwnd;
        // The foreground is given up even when the window is not the active one of its thread; the
        // rest applies only to the active one.
        if (Core().foreground == hwnd)
            Core().foreground = nullptr;
        if (!wasActive)
            return;
        Window* owner = FindWindow(w->owner);
        // When a successor is found, the queue still names the leaving window as active. Activate
        // needs that to see it as the previous window and send it the deactivation.
        if (owner && CanTakeActivation(owner))
            next = owner->handle;
        else if (Window* other = NextToActivate(w))
            next = other->handle;
        else
            q->active = nullptr;
    }
    if (next) {
        Activate(next); // tells this window first
        return;
    }
    NotifyWindow(hwnd, WM_NCACTIVATE, FALSE, 0);
    NotifyWindow(hwnd, WM_ACTIVATE, WA_INACTIVE, 0);
    TellThreadActivation(hwnd, false);
}

// Tries the focused window of the foreground thread, then its active window, then the foreground
// window itself. In the last two cases noFocus is true. Without a foreground window the result is
// null and noFocus is left as the caller set it.
HWND KeyboardInputTarget(bool& noFocus)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    Window* foreground = FindWindow(Core().foreground);
    if (!foreground)
        return nullptr;
    auto q = QueueOf(foreground->threadId);
    Window* target = q ? FindWindow(q->focus) : nullptr;
    noFocus = target == nullptr;
    if (!target && q)
        target = FindWindow(q->active);
    if (!target)
        target = foreground;
    // A disabled window anywhere between the target and the root blocks the input, so a control in
    // a disabled dialog gets none.
    for (Window* x = target; x && !IsRoot(x); x = x->parent)
        if (x->style & WS_DISABLED)
            return nullptr;
    return target->handle;
}

void PassFocusFrom(HWND hwnd)
{
    HWND parent = nullptr;
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        Window* w = FindWindow(hwnd);
        if (!w)
            return;
        // SetFocus below works on the calling thread's queue, so a window of another thread is
        // left alone.
        if (w->threadId != GetCurrentThreadId() || !HoldsFocus(w))
            return;
        // A parent that is itself being destroyed is not given the focus; it is dropped instead.
        if (IsChildWindow(w) && !w->parent->destroying)
            parent = w->parent->handle;
    }
    if (parent)
        SetFocus(parent);
    else
        DropFocusFrom(hwnd);
}

void DropFocusFrom(HWND hwnd)
{
    HWND focus = nullptr;
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        Window* w = FindWindow(hwnd);
        if (!w)
            return;
        auto q = QueueOf(w->threadId);
        // HoldsFocus is false for a thread without a queue, so the queue can be used after this
        // test.
        if (!HoldsFocus(w))
            return;
        // The focus may be in a control inside the window; that control, not the window, gets
        // WM_KILLFOCUS.
        focus = q->focus;
        q->focus = nullptr;
    }
    NotifyWindow(focus, WM_KILLFOCUS, 0, 0);
}

} // namespace msgcore

HWND SetFocus(HWND hwnd)
{
    HWND original;
    HWND rootToActivate = nullptr;
    {
        std::unique_lock<std::mutex> lock(CoreLock());
        auto q = CurrentQueueLocked(lock);
        // Remembered before the activation, whose handlers may move the focus, because the caller
        // is owed the window that had it at the start.
        original = q->focus;
        if (hwnd) {
            Window* w = FindWindow(hwnd);
            // Only windows of the calling thread qualify; a null window skips these checks and
            // just takes the focus away.
            if (!w || IsRoot(w) || w->threadId != q->threadId) {
                SetLastError(w ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
                return nullptr;
            }
            Window* root = RootOf(w);
            if (IsTopLevel(root) && q->active != root->handle)
                rootToActivate = root->handle;
        }
    }
    if (rootToActivate)
        Activate(rootToActivate); // its default handling may already move the focus to the root
    HWND previous;
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        auto q = QueueOf(GetCurrentThreadId());
        // Read again, since handlers may have moved the focus during the activation. If it is
        // already on the wanted window, sending the messages here would repeat them.
        previous = q->focus;
        if (previous == hwnd)
            return original;
        // The window may have been destroyed by a handler during the activation.
        if (hwnd && !FindWindow(hwnd))
            return nullptr;
        // Stored before the messages are sent, so GetFocus called from WM_KILLFOCUS or WM_SETFOCUS
        // gives the new window.
        q->focus = hwnd;
    }
    if (previous && IsWindow(previous))
        SendMessageW(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    if (hwnd)
        SendMessageW(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    RedrawFocusFrames(previous);
    RedrawFocusFrames(hwnd);
    return original;
}

HWND GetFocus()
{
    std::lock_guard<std::mutex> lock(CoreLock());
    auto q = QueueOf(GetCurrentThreadId());
    // The stored handle may outlast its window; a focus that no longer exists reads as none.
    if (!q || !FindWindow(q->focus))
        return nullptr;
    return q->focus;
}

HWND SetActiveWindow(HWND hwnd)
{
    {
        std::unique_lock<std::mutex> lock(CoreLock());
        auto q = CurrentQueueLocked(lock);
        if (!hwnd) {
            HWND previous = q->active;
            q->active = nullptr;
            return previous;
        }
        Window* w = FindWindow(hwnd);
        if (!w || w->threadId != q->threadId) {
            SetLastError(w ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        // A child stands for the top-level window around it.
        if (!IsTopLevel(w))
            hwnd = RootOf(w)->handle;
    }
    // The lock is released by now, since Activate takes it itself.
    return Activate(hwnd);
}

HWND GetActiveWindow()
{
    std::lock_guard<std::mutex> lock(CoreLock());
    auto q = QueueOf(GetCurrentThreadId());
    return q && FindWindow(q->active) ? q->active : nullptr;
}

// Unlike SetActiveWindow, this accepts windows of other threads: Activate works on the queue of
// the window's own thread. A child stands for its root.
BOOL SetForegroundWindow(HWND hwnd)
{
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        Window* w = FindNonRootWindowOrFail(hwnd);
        if (!w)
            return FALSE;
        hwnd = RootOf(w)->handle;
    }
    Activate(hwnd);
    return TRUE;
}

HWND GetForegroundWindow()
{
    std::lock_guard<std::mutex> lock(CoreLock());
    return FindWindow(Core().foreground) ? Core().foreground : nullptr;
}

HWND GetLastActivePopup(HWND hwnd)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    Window* w = FindWindow(hwnd);
    if (!w || IsRoot(w))
        return nullptr;
    // A pop-up that is gone, hidden or no longer owned by the window does not count; the window
    // itself is then the answer.
    Window* popup = FindWindow(w->lastActivePopup);
    if (popup && popup != w && IsTopLevel(w) && (popup->style & WS_VISIBLE) && IsOwnedBy(popup, hwnd))
        return popup->handle;
    return hwnd;
}
