/*
 * Keeps a window's shape and opacity in its record, guarded by the core lock. The setters change
 * the record first and call the display backend once the lock is released; the getters copy the
 * value out under the same lock.
 */
#include "platform/window/WindowRegion.h"

#include "platform/window/MessageCore.h"
#include "platform/window/MessageCoreInternal.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/WindowPaint.h"

#include <mutex>

using namespace msgcore;

BOOL SetWindowRegion(HWND hwnd, const RegionBands* shape, BOOL redraw)
{
    bool visible;
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        Window* w = FindNonRootWindowOrFail(hwnd);
        if (!w)
            return FALSE;
        // A flag of its own tells an empty region, which is still a shape, from no shape at all.
        w->shaped = shape != nullptr;
        w->shape = shape ? *shape : RegionBands();
        visible = (w->style & WS_VISIBLE) != 0;
    }
    // Outside the lock, because CoreLock is a plain mutex: a backend that calls GetWindowRegion
    // from here would otherwise block on it.
    if (auto* backend = Backend())
        backend->WindowRegionChanged(hwnd);
    if (redraw && visible)
        RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    return TRUE;
}

bool GetWindowRegion(HWND hwnd, RegionBands& shape)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    Window* w = FindWindow(hwnd);
    if (!w || !w->shaped)
        return false;
    shape = w->shape;
    return true;
}

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF, BYTE alpha, DWORD flags)
{
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        Window* w = FindNonRootWindowOrFail(hwnd);
        if (!w)
            return FALSE;
        if (!(w->exStyle & WS_EX_LAYERED)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        // Flags without LWA_ALPHA, such as LWA_COLORKEY alone, succeed and change nothing.
        if (!(flags & LWA_ALPHA) || w->alpha == alpha)
            return TRUE;
        w->alpha = alpha;
    }
    if (auto* backend = Backend())
        backend->WindowAlphaChanged(hwnd);
    return TRUE;
}

BYTE GetLayeredWindowAlpha(HWND hwnd)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    Window* w = FindWindow(hwnd);
    return w ? w->alpha : 255;
}
