// Shown, minimized, maximized and enabled: the states of a window and what changing them sets off.
#include "platform/window/MessageCore.h"

#include "platform/kernel/Sync.h"
#include "platform/window/MessageCoreInternal.h"
#include "platform/window/WindowBackend.h"

#include <mutex>

using namespace msgcore;

BOOL ShowWindow(HWND hwnd, int command)
{
    bool wasVisible;
    bool nowVisible;
    bool activate = false;
    bool topLevel;
    RECT rect{};
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        Window* w = FindNonRootWindowOrFail(hwnd);
        if (!w)
            return FALSE;
        rect = w->rect;
        wasVisible = (w->style & WS_VISIBLE) != 0;
        topLevel = IsTopLevel(w);
        switch (command) {
        case SW_HIDE:
            w->style &= ~WS_VISIBLE;
            break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
            w->style = (w->style | WS_VISIBLE | WS_MINIMIZE) & ~WS_MAXIMIZE;
            activate = command == SW_SHOWMINIMIZED;
            break;
        case SW_SHOWMAXIMIZED:
            w->style = (w->style | WS_VISIBLE | WS_MAXIMIZE) & ~WS_MINIMIZE;
            activate = true;
            break;
        case SW_SHOWNORMAL:
        case SW_RESTORE:
        case SW_SHOWDEFAULT:
            w->style = (w->style | WS_VISIBLE) & ~(WS_MINIMIZE | WS_MAXIMIZE);
            activate = true;
            break;
        case SW_SHOWNOACTIVATE:
            w->style = (w->style | WS_VISIBLE) & ~(WS_MINIMIZE | WS_MAXIMIZE);
            break;
        case SW_SHOW:
            w->style |= WS_VISIBLE;
            activate = true;
            break;
        case SW_SHOWNA:
            w->style |= WS_VISIBLE;
            break;
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return wasVisible;
        }
        nowVisible = (w->style & WS_VISIBLE) != 0;
    }
    if (wasVisible != nowVisible) {
        NotifyWindow(hwnd, WM_SHOWWINDOW, nowVisible, 0);
        InvalidateAfterChange(hwnd, nowVisible ? nullptr : &rect, nowVisible);
    }
    if (!nowVisible) {
        DropFocusFrom(hwnd);
        if (topLevel)
            PassActivationFrom(hwnd);
    }
    if (wasVisible != nowVisible)
        if (auto* backend = Backend())
            backend->WindowShown(hwnd, nowVisible);
    if (activate && topLevel && nowVisible) {
        DWORD threadId = GetWindowThreadProcessId(hwnd, nullptr);
        if (threadId == GetCurrentThreadId())
            SetActiveWindow(hwnd);
        else
            SetForegroundWindow(hwnd);
    }
    return wasVisible;
}

BOOL IsWindowVisible(HWND hwnd)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    Window* w = FindWindow(hwnd);
    if (!w)
        return FALSE;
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
    if (wasDisabled == (enable != FALSE)) {
        if (!enable)
            DropFocusFrom(hwnd);
        NotifyWindow(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
        if (auto* backend = Backend())
            backend->WindowEnabled(hwnd, enable != FALSE);
    }
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    Window* w = FindWindow(hwnd);
    return w && !(w->style & WS_DISABLED);
}
