// Shown, minimized, maximized and enabled: the states of a window and what changing them sets off.
#include "platform/window/MessageCore.h"

#include "platform/kernel/Sync.h"
#include "platform/window/MessageCoreInternal.h"
#include "platform/window/WindowBackend.h"

#include <mutex>

using namespace msgcore;

// Works in two steps: the minimize and maximize bits change under the lock, then SetWindowPos
// changes the visibility with the lock released. The result is the earlier visibility, not
// success, so showing a hidden window returns FALSE.
BOOL ShowWindow(HWND hwnd, int command)
{
    bool wasVisible;
    bool nowVisible;
    bool activate = false;
    bool topLevel;
    bool firstShow = false;
    bool stateChanged = false;
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        Window* w = FindNonRootWindowOrFail(hwnd);
        if (!w)
            return FALSE;
        wasVisible = (w->style & WS_VISIBLE) != 0;
        topLevel = IsTopLevel(w);
        const DWORD stateBefore = w->style & (WS_MINIMIZE | WS_MAXIMIZE);
        // The state changes here; the visibility itself changes in SetWindowPos, after WM_SHOWWINDOW.
        switch (command) {
        case SW_HIDE:
            nowVisible = false;
            break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
            w->style = (w->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
            nowVisible = true;
            // Of the three minimizing commands only SW_SHOWMINIMIZED activates.
            activate = command == SW_SHOWMINIMIZED;
            break;
        case SW_SHOWMAXIMIZED:
            w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
            nowVisible = true;
            activate = true;
            break;
        case SW_SHOWNORMAL:
        case SW_RESTORE:
        case SW_SHOWDEFAULT:
            w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
            nowVisible = true;
            activate = true;
            break;
        case SW_SHOWNOACTIVATE:
            w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
            nowVisible = true;
            break;
        // Leaves the state bits alone, so a window hidden while minimized comes back minimized.
        case SW_SHOW:
            nowVisible = true;
            activate = true;
            break;
        case SW_SHOWNA:
            nowVisible = true;
            break;
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            // Leaves before any style bit or visibility has changed.
            return wasVisible;
        }
        stateChanged = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) != stateBefore;
        // Set by CreateWindowExW for windows that are neither child nor pop-up. Cleared under the
        // lock, so that only one show sends the first size and move.
        if (nowVisible && w->sizeOnShow) {
            w->sizeOnShow = false;
            firstShow = true;
        }
    }
    const bool sameThread = GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId();
    if (wasVisible != nowVisible) {
        NotifyWindow(hwnd, WM_SHOWWINDOW, nowVisible, 0);
        UINT flags = (nowVisible ? SWP_SHOWWINDOW : SWP_HIDEWINDOW) | SWP_NOSIZE | SWP_NOMOVE;
        // Only an activating show of a top-level window may raise it to HWND_TOP. SW_SHOWNA,
        // SW_HIDE and any command on a child keep the z-order and the activation.
        if (!topLevel || !nowVisible || !activate)
            flags |= SWP_NOZORDER | SWP_NOACTIVATE;
        // A window of another thread is still raised here, but its activation is left to
        // SetForegroundWindow at the end.
        if (!sameThread)
            flags |= SWP_NOACTIVATE;
        SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, flags);
        // The messages sent so far run window code that may have destroyed the window.
        if (firstShow && IsWindow(hwnd))
            SendFirstSizeAndMove(hwnd);
    } else if (activate && topLevel && nowVisible && sameThread) {
        SetActiveWindow(hwnd);
    }
    // A window shown already changes its state on the screen too; one being shown takes it with it.
    if (stateChanged && wasVisible && topLevel)
        if (auto* backend = Backend())
            backend->WindowStateChanged(hwnd);
    if (activate && topLevel && nowVisible && !sameThread)
        SetForegroundWindow(hwnd);
    return wasVisible;
}

BOOL IsWindowVisible(HWND hwnd)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    Window* w = FindWindow(hwnd);
    if (!w)
        return FALSE;
    // Every ancestor below the root must be visible too: a child with WS_VISIBLE in a hidden
    // parent gives FALSE. ShowWindow's wasVisible looks at the window's own bit alone.
    for (Window* x = w; x && !IsRoot(x); x = x->parent)
        if (!(x->style & WS_VISIBLE))
            return FALSE;
    return TRUE;
}

BOOL IsIconic(HWND hwnd)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    Window* w = FindWindow(hwnd);
    return w && (w->style & WS_MINIMIZE);
}

BOOL IsZoomed(HWND hwnd)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    Window* w = FindWindow(hwnd);
    return w && (w->style & WS_MAXIMIZE);
}

BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    bool wasDisabled;
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        Window* w = FindNonRootWindowOrFail(hwnd);
        if (!w)
            return FALSE;
        wasDisabled = (w->style & WS_DISABLED) != 0;
        if (enable)
            w->style &= ~WS_DISABLED;
        else
            w->style |= WS_DISABLED;
    }
    // Equal values mean a change: disabled and now enabling (true, true), or enabled and now
    // disabling (false, false). Otherwise no message is sent.
    if (wasDisabled == (enable != FALSE)) {
        // The style bit is already set here, and the focus is dropped before WM_ENABLE arrives.
        if (!enable)
            DropFocusFrom(hwnd);
        NotifyWindow(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
        if (auto* backend = Backend())
            backend->WindowEnabled(hwnd, enable != FALSE);
    }
    // The earlier state, so FALSE means either that it was enabled or that the window was not
    // found.
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    Window* w = FindWindow(hwnd);
    // Reads the window's own bit only; a disabled parent does not count.
    return w && !(w->style & WS_DISABLED);
}
