// Rectangles, coordinates and z-order: moving and sizing windows, one at a time or in a batch.
#include "platform/window/MessageCore.h"

#include "platform/base/HandleValues.h"
#include "platform/kernel/Sync.h"
#include "platform/window/Display.h"
#include "platform/window/MessageCoreInternal.h"
#include "platform/window/WindowBackend.h"

#include <algorithm>
#include <mutex>
#include <vector>

using namespace msgcore;

namespace msgcore {
// The client area in its own coordinates. Insets larger than the window give a size of 0, not a
// negative one. Lock held.
RECT ClientRectOf(const Window* w)
{
    return RECT{0, 0, std::max<LONG>(0, RectWidth(w->rect) - w->insets.left - w->insets.right),
                std::max<LONG>(0, RectHeight(w->rect) - w->insets.top - w->insets.bottom)};
}

POINT ClientOrigin(const Window* w)
{
    POINT origin{0, 0};
    // Each window's rectangle counts from its parent's client area, so the offsets add up to the
    // root. A child at (10, 10) without insets, in a window at (100, 50) with insets 4 and 26,
    // starts at (114, 86).
    for (const Window* x = w; x && !IsRoot(x); x = x->parent) {
        origin.x += x->rect.left + x->insets.left;
        origin.y += x->rect.top + x->insets.top;
    }
    return origin;
}

void RecalcClientArea(HWND hwnd)
{
    RECT rect{};
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        Window* w = FindWindow(hwnd);
        if (!w)
            return;
        rect = w->rect;
    }
    RECT client = rect;
    // With FALSE the message carries one rectangle: the window's on the way in, the client area's
    // on the way out. It is sent without the lock because the procedure may call back into this
    // code.
    SendMessageW(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&client));
    std::lock_guard<std::mutex> lock(CoreLock());
    // Looked up again, as the window may have been destroyed while it handled the message.
    if (Window* w = FindWindow(hwnd)) {
        // Insets, so that they hold when the window moves; a client area never reaches outside.
        w->insets = RECT{std::max<LONG>(0, client.left - rect.left), std::max<LONG>(0, client.top - rect.top),
                         std::max<LONG>(0, rect.right - client.right), std::max<LONG>(0, rect.bottom - client.bottom)};
        w->frameDirty = HasFrame(w);
    }
}
} // namespace msgcore

namespace {
POINT ScreenOrigin(const Window* w)
{
    return ClientOrigin(w);
}

void Reorder(Window* w, HWND insertAfter)
{
    auto& list = w->parent->children;
    // The front of the list is the top of the z-order. The window is taken out first, so it cannot
    // appear twice after the insertion. Lock held.
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
    if (insertAfter == HWND_BOTTOM) {
        list.push_back(w);
        return;
    }
    if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
        if (insertAfter == HWND_TOPMOST)
            w->exStyle |= WS_EX_TOPMOST;
        if (insertAfter == HWND_NOTOPMOST)
            w->exStyle &= ~WS_EX_TOPMOST;
        list.insert(list.begin(), w);
        return;
    }
    auto it = std::find_if(list.begin(), list.end(), [&](Window* s) { return s->handle == insertAfter; });
    // Goes directly below the given sibling; a handle that is not a sibling puts the window on
    // top.
    list.insert(it == list.end() ? list.begin() : it + 1, w);
}
} // namespace

BOOL GetWindowRect(HWND hwnd, RECT* rect)
{
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (hwnd && hwnd == GetDesktopWindow()) {
        // The desktop's rectangle is that of the monitor found for the point (0, 0).
        MONITORINFO info{sizeof(MONITORINFO), {}, {}, 0};
        GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, 1), &info);
        *rect = info.rcMonitor;
        return TRUE;
    }
    std::lock_guard<std::mutex> lock(CoreLock());
    Window* w = FindWindowOrFail(hwnd);
    if (!w)
        return FALSE;
    // A top-level window's rectangle is already in screen coordinates; a child's counts from its
    // parent's client area and is shifted by that origin.
    POINT parentOrigin = w->parent && !IsRoot(w->parent) ? ScreenOrigin(w->parent) : POINT{0, 0};
    *rect = w->rect;
    OffsetRect(rect, parentOrigin.x, parentOrigin.y);
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect)
{
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (hwnd && hwnd == GetDesktopWindow())
        return GetWindowRect(hwnd, rect);
    std::lock_guard<std::mutex> lock(CoreLock());
    Window* w = FindWindowOrFail(hwnd);
    if (!w)
        return FALSE;
    *rect = ClientRectOf(w);
    return TRUE;
}

namespace {
// The screen position of a window's client origin; (0, 0) for the desktop and no window.
bool ClientOriginOf(HWND hwnd, POINT& origin)
{
    origin = POINT{0, 0};
    if (!hwnd || hwnd == GetDesktopWindow())
        return true;
    std::lock_guard<std::mutex> lock(CoreLock());
    Window* w = FindWindowOrFail(hwnd);
    if (!w)
        return false;
    origin = ClientOrigin(w);
    return true;
}
} // namespace

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
    // SWP_NOZORDER makes the null insertAfter meaningless; without it, null would be HWND_TOP and
    // raise the window.
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

namespace {

// The position and size a SWP_NOMOVE or SWP_NOSIZE change keeps: the window's own.
void KeepUnchangedParts(const Window& w, UINT flags, WINDOWPOS& pos)
{
    if (flags & SWP_NOMOVE) {
        pos.x = w.rect.left;
        pos.y = w.rect.top;
    }
    if (flags & SWP_NOSIZE) {
        pos.cx = RectWidth(w.rect);
        pos.cy = RectHeight(w.rect);
    }
}

} // namespace

// Works in stages: ask the window, store the result under the lock, then tell the window, the
// painting and the backend without it. Handlers may destroy the window in between, so it is looked
// up again instead of keeping a pointer across messages.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    WINDOWPOS pos{hwnd, insertAfter, x, y, width, height, flags};
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        Window* w = FindNonRootWindowOrFail(hwnd);
        if (!w)
            return FALSE;
        // Filled in first, so the handler of WM_WINDOWPOSCHANGING sees the real position and size
        // instead of the caller's ignored values.
        KeepUnchangedParts(*w, flags, pos);
    }
    if (!(flags & SWP_NOSENDCHANGING)) {
        SendMessageW(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
        // The window may veto parts of the change by adding SWP_NO* flags, or change the values.
        flags = pos.flags;
    }
    bool moved = false;
    bool show = false;
    bool hide = false;
    bool topLevel;
    RECT screen{};
    RECT oldRect{};
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        Window* w = FindWindow(hwnd);
        if (!w)
            return FALSE;
        // Repeated because the handler may have added SWP_NOMOVE or SWP_NOSIZE, and the window may
        // have moved meanwhile.
        KeepUnchangedParts(*w, flags, pos);
        RECT target{pos.x, pos.y, pos.x + std::max(0, pos.cx), pos.y + std::max(0, pos.cy)};
        moved = !EqualRect(&target, &w->rect);
        oldRect = w->rect;
        // The flags passed on are narrowed to what really changed. A window at (10, 10) of 100 by
        // 50 set to 120 by 50 at the same place gets SWP_NOMOVE but not SWP_NOSIZE.
        if (moved && !(flags & SWP_NOMOVE) && target.left == w->rect.left && target.top == w->rect.top)
            pos.flags |= SWP_NOMOVE;
        if (moved && !(flags & SWP_NOSIZE) && RectWidth(target) == RectWidth(w->rect) &&
            RectHeight(target) == RectHeight(w->rect))
            pos.flags |= SWP_NOSIZE;
        if (!moved)
            pos.flags |= SWP_NOMOVE | SWP_NOSIZE;
        w->rect = target;
        if (!(flags & SWP_NOZORDER))
            Reorder(w, pos.hwndInsertAfter);
        // Showing a visible window or hiding a hidden one counts as no change.
        show = (flags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE);
        hide = (flags & SWP_HIDEWINDOW) && (w->style & WS_VISIBLE);
        if (show)
            w->style |= WS_VISIBLE;
        if (hide)
            w->style &= ~WS_VISIBLE;
        topLevel = IsTopLevel(w);
        screen = w->rect;
        // The backend is told screen coordinates, so a child's rectangle is shifted by its
        // parent's client origin.
        if (!topLevel) {
            POINT origin = ScreenOrigin(w->parent);
            OffsetRect(&screen, origin.x, origin.y);
        }
    }
    // Done before WM_WINDOWPOSCHANGED, so its handler finds the new client size. A mere move needs
    // no recalculation, because the insets stay the same.
    if ((moved && !(pos.flags & SWP_NOSIZE)) || (flags & SWP_FRAMECHANGED))
        RecalcClientArea(hwnd);
    // SetActiveWindow refuses windows of other threads, so activation is tried only for the
    // calling thread's own.
    const bool activate = topLevel && !(flags & SWP_NOACTIVATE) &&
                          GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId();
    // A window that shows is active before it hears that it changed; one that hides gives up the
    // activation and the focus after.
    if (show && activate && IsWindowVisible(hwnd))
        SetActiveWindow(hwnd);
    SendMessageW(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    if (hide) {
        if (topLevel)
            PassActivationFrom(hwnd);
        PassFocusFrom(hwnd);
    }
    // The old rectangle is passed along when the window has left it, by moving or by hiding.
    if (((moved && !(flags & SWP_NOREDRAW)) || show || hide))
        InvalidateAfterChange(hwnd, (moved || hide) ? &oldRect : nullptr, !hide);
    if (auto* backend = Backend()) {
        if (moved)
            backend->WindowMoved(hwnd, screen);
        if (show || hide)
            backend->WindowShown(hwnd, show);
    }
    // A window that was visible before is activated last; one being shown had its turn above.
    if (!show && activate && IsWindowVisible(hwnd))
        SetActiveWindow(hwnd);
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point)
{
    POINT origin;
    if (!point || !hwnd || !ClientOriginOf(hwnd, origin))
        return FALSE;
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point)
{
    POINT origin;
    if (!point || !hwnd || !ClientOriginOf(hwnd, origin))
        return FALSE;
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

// A null window stands for the screen, so this converts between two windows or between a window
// and the screen. From a client origin of (114, 86) to one of (104, 76), the point (3, 3) becomes
// (13, 13).
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count)
{
    POINT fromOrigin, toOrigin;
    if (!ClientOriginOf(from, fromOrigin) || !ClientOriginOf(to, toOrigin))
        return 0;
    int dx = fromOrigin.x - toOrigin.x;
    int dy = fromOrigin.y - toOrigin.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // Windows with the same origin give 0, as a failure does; the cleared error lets the caller
    // tell them apart.
    SetLastError(ERROR_SUCCESS);
    // The shift is returned as two signed 16-bit halves, dx low and dy high: a dx of -5 is stored
    // as 0xFFFB.
    return MAKELONG(WORD(static_cast<int16_t>(dx)), WORD(static_cast<int16_t>(dy)));
}

HDWP BeginDeferWindowPos(int count)
{
    if (count < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(CoreLock());
    uintptr_t id = platform::NewHandleValue();
    // The count only reserves room; a batch may take more moves than announced.
    Core().deferred[id].reserve(static_cast<size_t>(count));
    return reinterpret_cast<HDWP>(id);
}

// Only records the move: no window changes before EndDeferWindowPos. After a null result the
// caller must not go on with the batch.
HDWP DeferWindowPos(HDWP batch, HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    auto it = Core().deferred.find(reinterpret_cast<uintptr_t>(batch));
    if (it == Core().deferred.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    Window* w = FindNonRootWindowOrFail(hwnd);
    if (!w) {
        Core().deferred.erase(it); // a failing step abandons the batch
        return nullptr;
    }
    it->second.push_back(DeferredMove{hwnd, insertAfter, x, y, width, height, flags});
    return batch;
}

BOOL EndDeferWindowPos(HDWP batch)
{
    std::vector<DeferredMove> moves;
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        auto it = Core().deferred.find(reinterpret_cast<uintptr_t>(batch));
        if (it == Core().deferred.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        // The batch is taken out under the lock, so its handle is invalid before the first move,
        // and the moves run without the lock that SetWindowPos takes itself.
        moves = std::move(it->second);
        Core().deferred.erase(it);
    }
    // The moves are made one by one in the order they were recorded, so a later one can place its
    // window below one already moved. A window destroyed meanwhile does not stop the rest.
    for (const auto& m : moves)
        SetWindowPos(m.window, m.insertAfter, m.x, m.y, m.cx, m.cy, m.flags);
    return TRUE;
}

BOOL BringWindowToTop(HWND hwnd)
{
    // SWP_NOACTIVATE is left out on purpose of the z-order change alone: a visible top-level
    // window of the calling thread also becomes active.
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}
