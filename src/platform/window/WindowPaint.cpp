// Update regions, WM_PAINT generation and visible regions. Without frames a window's client area is
// its whole rectangle, so client and window coordinates coincide.
#include "platform/window/WindowPaint.h"

#include "platform/window/MessageCoreInternal.h"

#include <algorithm>
#include <atomic>
#include <mutex>

using namespace msgcore;

namespace {
// Atomic because it is read and swapped without the core lock. Nothing here deletes the host.
std::atomic<IPaintHost*> g_paintHost{nullptr};
// The window whose drawing is frozen (LockWindowUpdate); core lock held.
HWND g_lockedWindow = nullptr;

// Looks at the window and its ancestors below the root, so locking a window freezes its
// descendants too.
bool InLockedWindow(const Window* w)
{
    if (!g_lockedWindow)
        return false;
    for (const Window* x = w; x && !IsRoot(x); x = x->parent)
        if (x->handle == g_lockedWindow)
            return true;
    return false;
}

// A window with WS_VISIBLE still does not show when one of its ancestors lacks the style.
bool Shown(const Window* w)
{
    for (const Window* x = w; x && !IsRoot(x); x = x->parent)
        if (!(x->style & WS_VISIBLE))
            return false;
    return true;
}

// A top-level window has depth 1, its child 2; the root is not counted.
int Depth(const Window* w)
{
    int depth = 0;
    for (const Window* x = w; x && !IsRoot(x); x = x->parent)
        ++depth;
    return depth;
}

// Lists the handle at most once in the queue of the window's own thread, which may not be the
// calling one. An entry is only a hint: NeedsPaint decides later whether a message is due. Core
// lock held.
void MarkPending(Window* w)
{
    if (auto q = QueueOf(w->threadId)) {
        if (std::find(q->paintPending.begin(), q->paintPending.end(), w->handle) == q->paintPending.end())
            q->paintPending.push_back(w->handle);
        NotifyChanged();
    }
}

// Hiding or locking a window holds its painting back but leaves what has gathered in it, so the
// paint can still come later.
bool NeedsPaint(const Window* w)
{
    return (!w->update.IsEmpty() || w->internalPaint || w->frameDirty) && Shown(w) && !InLockedWindow(w);
}

// After a lock: what gathered in the window and its children is due again.
void MarkGatheredPending(Window* w)
{
    if (NeedsPaint(w))
        MarkPending(w);
    for (Window* child : w->children)
        MarkGatheredPending(child);
}

// RDW_ALLCHILDREN is tested first and wins over RDW_NOCHILDREN; with neither, the window's own
// style decides.
bool IncludesChildren(const Window* w, UINT flags)
{
    if (flags & RDW_ALLCHILDREN)
        return true;
    if (flags & RDW_NOCHILDREN)
        return false;
    return !(w->style & WS_CLIPCHILDREN);
}

// A child's frame under an area of its parent's client area (parent coordinates) waits for WM_NCPAINT.
// Lock held.
void MarkFrameUnder(Window* child, const RegionBands& area)
{
    if (child->frameDirty || !HasFrame(child) || !area.Intersects(child->rect))
        return;
    const RECT& r = child->rect;
    // The client area in the parent's coordinates. A child at 10,10 to 110,60 with insets of 20 at
    // the top and 2 elsewhere gives 12,30 to 108,58; an area wholly inside that leaves no frame to
    // paint.
    const RECT client{r.left + child->insets.left, r.top + child->insets.top, r.right - child->insets.right,
                      r.bottom - child->insets.bottom};
    RegionBands frame = RegionBands::Combined(area, RegionBands(r), RGN_AND);
    frame.Subtract(client);
    if (frame.IsEmpty())
        return;
    child->frameDirty = true;
    MarkPending(child);
}

// Applies the flags to a window and, as they say, to its children. area is in w's client
// coordinates. Lock held.
void ApplyRedraw(Window* w, const RegionBands& area, UINT flags)
{
    // Clipping here also bounds what is handed down to the children, at each level of the
    // recursion.
    RegionBands inside = RegionBands::Combined(area, RegionBands(ClientRectOf(w)), RGN_AND);
    // The frame is marked whole, and even when the area misses the client area.
    if ((flags & RDW_FRAME) && (flags & RDW_INVALIDATE) && HasFrame(w)) {
        w->frameDirty = true;
        MarkPending(w);
    }
    if (flags & RDW_INVALIDATE) {
        // An area outside the client area must not set eraseRequested or make a paint due.
        if (!inside.IsEmpty()) {
            w->update.Combine(inside, RGN_OR);
            if (flags & RDW_ERASE)
                w->eraseRequested = true;
            MarkPending(w);
        }
    } else if (flags & RDW_VALIDATE) {
        // The window may stay in the pending list; HasPaintPending drops it once nothing is left
        // to paint.
        w->update.Combine(inside, RGN_DIFF);
        if (flags & RDW_FRAME)
            w->frameDirty = false;
        if (flags & RDW_NOERASE)
            w->eraseRequested = false;
    }
    if (flags & RDW_INTERNALPAINT) {
        // Makes WM_PAINT due even with an empty update region.
        w->internalPaint = true;
        MarkPending(w);
    }
    if (flags & RDW_NOINTERNALPAINT)
        w->internalPaint = false;
    if (!IncludesChildren(w, flags))
        return;
    for (Window* child : w->children) {
        if (!(child->style & WS_VISIBLE))
            continue;
        RegionBands part = inside;
        // From the parent's client coordinates to the child's: with rect.left 50 and a left inset
        // of 3, x 60 becomes 7.
        part.Offset(-child->rect.left - child->insets.left, -child->rect.top - child->insets.top);
        ApplyRedraw(child, part, flags);
    }
}

// What of a window's descendants (frames included) lies in an area of its client area is drawn again.
// Lock held.
void RedrawDescendantsUnder(Window* w, const RegionBands& area)
{
    for (Window* child : w->children) {
        if (!(child->style & WS_VISIBLE) || !area.Intersects(child->rect))
            continue;
        // Goes before the shift below, since MarkFrameUnder expects the parent's coordinates.
        MarkFrameUnder(child, area);
        RegionBands part = area;
        part.Offset(-child->rect.left - child->insets.left, -child->rect.top - child->insets.top);
        part.Intersect(ClientRectOf(child));
        // RDW_NOCHILDREN because the next line does the descent itself, which also marks just the
        // frames that are touched, whatever the clipping style.
        ApplyRedraw(child, part, RDW_INVALIDATE | RDW_ERASE | RDW_NOCHILDREN);
        RedrawDescendantsUnder(child, part);
    }
}

// A window that does not clip its children paints over them: whatever of them lies in the area it is
// about to paint is drawn again after it, even when they painted first (a page that drew itself at once
// inside a sheet that still had the previous page's place to fill). Lock held.
void RepaintChildrenUnder(Window* w, const RegionBands& area)
{
    if (!(w->style & WS_CLIPCHILDREN) && !area.IsEmpty())
        RedrawDescendantsUnder(w, area);
}

// Lists a parent before its children, the order they must be drawn in. It gives handles, not
// pointers, because painting happens after the lock is released and may destroy windows.
void CollectToPaint(Window* w, UINT flags, std::vector<HWND>& out)
{
    if (NeedsPaint(w))
        out.push_back(w->handle);
    if (!IncludesChildren(w, flags))
        return;
    for (Window* child : w->children)
        CollectToPaint(child, flags, out);
}
} // namespace

IPaintHost* SetPaintHost(IPaintHost* host)
{
    // Hands back the previous host, so a caller can put it back later.
    return g_paintHost.exchange(host);
}

IPaintHost* GetPaintHost()
{
    return g_paintHost.load();
}

namespace msgcore {
bool HasPaintPending(ThreadQueue& q)
{
    auto& pending = q.paintPending;
    // Drops windows that are destroyed, hidden, locked or no longer in need of paint. Whatever
    // makes such a window due again must therefore mark it anew, as LockWindowUpdate does when it
    // unlocks.
    pending.erase(std::remove_if(pending.begin(), pending.end(),
                                 [](HWND h) {
                                     Window* w = FindWindow(h);
                                     return !w || !NeedsPaint(w);
                                 }),
                  pending.end());
    return !pending.empty();
}

// Leaves the window in the pending list: until TakeUpdateRegion or a validation clears its state,
// the same WM_PAINT is made again.
bool TakePaintMessage(ThreadQueue& q, HWND filter, MSG* msg)
{
    if (!HasPaintPending(q))
        return false;
    Window* best = nullptr;
    for (HWND h : q.paintPending) {
        Window* w = FindWindow(h);
        if (filter && filter != h)
            continue;
        // The least deep window goes first so that children draw on top of their parents; at equal
        // depth the strict < keeps the one marked earlier.
        if (!best || Depth(w) < Depth(best))
            best = w;
    }
    if (!best)
        return false;
    *msg = MSG{best->handle, WM_PAINT, 0, 0, 0, POINT{0, 0}};
    return true;
}

void InvalidateAfterChange(HWND hwnd, const RECT* oldRectInParent, bool selfToo)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    Window* w = FindWindow(hwnd);
    if (!w)
        return;
    // A window that has just been hidden is skipped here, but its old place in the parent is still
    // repainted below.
    if (selfToo && Shown(w))
        ApplyRedraw(w, RegionBands(ClientRectOf(w)), RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    // Where the window was, the parent and every sibling showing there paint again: a sibling the window
    // covered keeps no stale pixels of it.
    if (oldRectInParent && IsChildWindow(w) && !IsRoot(w->parent))
        ApplyRedraw(w->parent, RegionBands(*oldRectInParent), RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}
} // namespace msgcore

BOOL RedrawWindowArea(HWND hwnd, const RECT* rect, const RegionBands* area, UINT flags)
{
    std::vector<HWND> toPaint;
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        Window* w = FindNonRootWindowOrFail(hwnd);
        if (!w)
            return FALSE;
        // A region takes precedence over a rectangle, and with neither the whole client area is
        // meant.
        RegionBands target = area ? *area : RegionBands(rect ? *rect : ClientRectOf(w));
        ApplyRedraw(w, target, flags);
        if (flags & RDW_UPDATENOW)
            CollectToPaint(w, flags, toPaint);
    }
    // Runs after the lock is released, because UpdateWindow takes the same non-recursive mutex. It
    // looks each handle up again, so a window destroyed by an earlier paint does no harm.
    for (HWND h : toPaint)
        UpdateWindow(h);
    return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase)
{
    // Names no choice for children, so they are included unless the window has WS_CLIPCHILDREN.
    return RedrawWindowArea(hwnd, rect, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL ValidateRect(HWND hwnd, const RECT* rect)
{
    return RedrawWindowArea(hwnd, rect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL UpdateWindow(HWND hwnd)
{
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        Window* w = FindNonRootWindowOrFail(hwnd);
        if (!w)
            return FALSE;
        if (!NeedsPaint(w))
            return TRUE;
    }
    // Sent directly and not through the queue, so the painting is done on return. The lock must be
    // free by now, since the window procedure calls back into functions that take it.
    SendMessageW(hwnd, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL LockWindowUpdate(HWND hwnd)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    if (g_lockedWindow && !FindWindow(g_lockedWindow))
        g_lockedWindow = nullptr; // destroyed while locked
    if (hwnd) {
        // One window at a time: a second lock fails, even for the same window.
        if (g_lockedWindow || !FindNonRootWindowOrFail(hwnd))
            return FALSE;
        g_lockedWindow = hwnd;
        return TRUE;
    }
    if (!g_lockedWindow)
        return FALSE;
    Window* w = FindWindow(g_lockedWindow);
    // Must be cleared before the marking below, or NeedsPaint would still see the window as locked
    // and nothing would become due.
    g_lockedWindow = nullptr;
    if (w)
        MarkGatheredPending(w);
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase)
{
    RECT box{0, 0, 0, 0};
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        Window* w = FindWindowOrFail(hwnd);
        if (!w)
            return FALSE;
        // The bounding box, which can cover more than the update region itself.
        box = w->update.Box();
    }
    if (rect)
        *rect = box;
    return !IsRectEmpty(&box);
}

// Copies the region and leaves the paint state alone, unlike TakeUpdateRegion.
int GetUpdateRegionBands(HWND hwnd, RegionBands* area)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    Window* w = FindWindowOrFail(hwnd);
    if (!w || !area)
        return RGN_ERROR;
    *area = w->update;
    return area->Kind();
}

BOOL TakeUpdateRegion(HWND hwnd, RegionBands* area, bool* erase)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    Window* w = FindWindowOrFail(hwnd);
    if (!w)
        return FALSE;
    if (area)
        *area = w->update;
    if (erase)
        *erase = w->eraseRequested;
    // Must come before the Clear below, which empties the very area it is given. The children it
    // marks are painted after this window.
    RepaintChildrenUnder(w, w->update);
    // From here on NeedsPaint is false, which ends the run of WM_PAINT messages for this window.
    w->update.Clear();
    w->frameDirty = false;
    w->eraseRequested = false;
    w->internalPaint = false;
    return TRUE;
}

// Ask before TakeUpdateRegion, which resets frameDirty.
BOOL NeedsFramePaint(HWND hwnd)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    Window* w = FindWindow(hwnd);
    return w && w->frameDirty && HasFrame(w);
}

BOOL GetFrameRegion(HWND hwnd, RegionBands* area)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    Window* w = FindWindowOrFail(hwnd);
    if (!w || !area)
        return FALSE;
    RECT client = ClientRectOf(w);
    // From client to window coordinates, whose origin is the outer corner, so that the subtraction
    // leaves just the frame.
    OffsetRect(&client, w->insets.left, w->insets.top);
    *area = RegionBands(RECT{0, 0, RectWidth(w->rect), RectHeight(w->rect)});
    area->Subtract(client);
    return TRUE;
}

BOOL GetVisibleRegion(HWND hwnd, bool clipChildren, RegionBands* area)
{
    // False does not mean unclipped: the window's WS_CLIPCHILDREN still counts.
    return GetVisibleArea(hwnd, clipChildren ? ChildClip::Always : ChildClip::ByStyle, area);
}

BOOL GetVisibleArea(HWND hwnd, ChildClip children, RegionBands* area)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    Window* w = FindWindowOrFail(hwnd);
    if (!w || !area)
        return FALSE;
    area->Clear();
    // A hidden window is no error: the call succeeds with an empty region.
    if (!Shown(w))
        return TRUE;
    RegionBands visible(ClientRectOf(w));
    if (children == ChildClip::Always || (children == ChildClip::ByStyle && (w->style & WS_CLIPCHILDREN)))
        for (Window* child : w->children)
            if (child->style & WS_VISIBLE)
                visible.Subtract(child->rect);
    // Up the tree: each ancestor's client area bounds it, and siblings above that clip cut into it.
    LONG dx = 0, dy = 0;
    // dx and dy hold the origin of w's client area in the client coordinates of x's parent, so
    // shifting by their negatives brings a rectangle there into w's coordinates. The walk ends at
    // the top-level window; other top-level windows cut nothing out.
    for (Window* x = w; !IsRoot(x) && !IsRoot(x->parent) && IsChildWindow(x); x = x->parent) {
        dx += x->rect.left + x->insets.left;
        dy += x->rect.top + x->insets.top;
        RECT parentClient = ClientRectOf(x->parent);
        OffsetRect(&parentClient, -dx, -dy);
        visible.Intersect(parentClient);
        for (Window* sibling : x->parent->children) {
            // Siblings before x in the list lie above it; those after it cannot cover it.
            if (sibling == x)
                break;
            // The style of x counts, not that of the sibling, so each ancestor decides for its own
            // level.
            if ((sibling->style & WS_VISIBLE) && (x->style & WS_CLIPSIBLINGS)) {
                RECT r = sibling->rect; // the whole window, frame included
                OffsetRect(&r, -dx, -dy);
                visible.Subtract(r);
            }
        }
    }
    *area = std::move(visible);
    return TRUE;
}

HWND GetPaintRoot(HWND hwnd, POINT* clientOffset)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    Window* w = FindWindowOrFail(hwnd);
    if (!w)
        return nullptr;
    // Ends as the position of the client origin from the outer corner of the returned window: left
    // inset 2, rect.left 10 and a parent's left inset of 5 give x 17.
    POINT offset{w->insets.left, w->insets.top};
    Window* x = w;
    while (IsChildWindow(x) && !IsRoot(x->parent)) {
        offset.x += x->rect.left + x->parent->insets.left;
        offset.y += x->rect.top + x->parent->insets.top;
        x = x->parent;
    }
    if (clientOffset)
        *clientOffset = offset;
    return x->handle;
}
