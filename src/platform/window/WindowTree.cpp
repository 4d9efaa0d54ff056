// The window tree: creation and destruction, parents, owners and the other relations of windows.
#include "platform/window/MessageCore.h"

#include "platform/base/HandleValues.h"
#include "platform/kernel/Sync.h"
#include "platform/window/MessageCoreInternal.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/WindowHooks.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

using namespace msgcore;

namespace {
// Unlinks the window from its parent's list only; w->parent keeps its old value, so the caller
// must set it anew or drop the window. The lock must be held.
void RemoveFromParent(Window* w)
{
    if (!w->parent)
        return;
    auto& siblings = w->parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), w), siblings.end());
}

// Lists each window before its children, with w itself at index 0; EnumChildWindows relies on that
// to leave the parent out. The lock must be held, as the pointers are valid only while the windows
// stay in the map.
void CollectSubtree(Window* w, std::vector<Window*>& out)
{
    out.push_back(w);
    for (Window* child : w->children)
        CollectSubtree(child, out);
}

// The window's procedure now (it may have been replaced meanwhile). Lock not held.
WNDPROC CurrentProcedure(HWND hwnd)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    return ProcedureOf(hwnd);
}

// The window's direct children now (none for a window that is gone). Lock not held: the destroy
// messages run between the snapshots, so each level is taken afresh.
std::vector<HWND> ChildHandles(HWND hwnd)
{
    std::vector<HWND> children;
    std::lock_guard<std::mutex> lock(CoreLock());
    if (Window* w = FindWindow(hwnd))
        for (Window* c : w->children)
            children.push_back(c->handle);
    return children;
}

// The parent hears WM_DESTROY while its children still exist. They are listed only after its
// handler has run, so children it destroyed itself are not visited.
void SendDestroyTopDown(HWND hwnd)
{
    SendMessageW(hwnd, WM_DESTROY, 0, 0);
    for (HWND c : ChildHandles(hwnd))
        SendDestroyTopDown(c);
}

// The reverse order of WM_DESTROY: a window gets WM_NCDESTROY after all its descendants. The
// records stay in the map throughout, so the handles still resolve inside the handlers.
void SendNcDestroyBottomUp(HWND hwnd)
{
    for (HWND c : ChildHandles(hwnd))
        SendNcDestroyBottomUp(c);
    SendMessageW(hwnd, WM_NCDESTROY, 0, 0);
}

} // namespace

namespace msgcore {
// Removes a window and its descendants without sending any message. The lock must be held. The
// subtree is flattened first because erasing a map entry frees the window, after which its
// children list could no longer be walked.
void DropWindowSilently(Window* w)
{
    std::vector<Window*> all;
    CollectSubtree(w, all);
    RemoveFromParent(w);
    for (Window* x : all) {
        // Undoes the count that CreateWindowExW added to the class.
        if (x->windowClass)
            --x->windowClass->windows;
        if (Core().foreground == x->handle)
            Core().foreground = nullptr;
    }
    for (Window* x : all)
        Core().windows.erase(reinterpret_cast<uintptr_t>(x->handle));
}

} // namespace msgcore

// ---- creation and destruction ---------------------------------------------------------------

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, void* param)
{
    EnsureThreadRegistered();
    HWND hwnd;
    // WS_VISIBLE is kept out of the stored style and applied by ShowWindow at the end, so
    // WM_NCCREATE and WM_CREATE run on a window that is still hidden.
    bool showAfter = (style & WS_VISIBLE) != 0;
    {
        std::unique_lock<std::mutex> lock(CoreLock());
        CurrentQueueLocked(lock);
        auto cls = Core().classes.find(NameKey(className));
        if (cls == Core().classes.end()) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        Window* parentWindow = nullptr;
        if (parent == HWND_MESSAGE) {
            parentWindow = &Core().messageRoot;
        } else if (parent) {
            parentWindow = FindWindowOrFail(parent);
            if (!parentWindow)
                return nullptr;
        }
        // A child needs a real window as parent: null, the desktop and HWND_MESSAGE are all
        // refused.
        if ((style & WS_CHILD) && (!parentWindow || IsRoot(parentWindow))) {
            SetLastError(ERROR_TLW_WITH_WSCHILD);
            return nullptr;
        }
        auto w = std::make_unique<Window>();
        hwnd = reinterpret_cast<HWND>(platform::NewHandleValue());
        w->handle = hwnd;
        w->windowClass = cls->second;
        w->procedure = cls->second->info.lpfnWndProc;
        w->style = style & ~WS_VISIBLE;
        w->exStyle = exStyle;
        w->instance = instance;
        w->threadId = GetCurrentThreadId();
        w->extra.assign(static_cast<size_t>(cls->second->info.cbWndExtra), 0);
        // A default x sets y to 0 as well, whatever the caller gave for it.
        if (x == CW_USEDEFAULT)
            x = y = 0;
        // A default width decides the height too: 640 by 480, or 0 by 0 for a child.
        if (width == CW_USEDEFAULT) {
            width = (style & WS_CHILD) ? 0 : 640;
            height = (style & WS_CHILD) ? 0 : 480;
        }
        // Negative sizes count as zero, so x = 10 with width = -5 gives left and right both 10.
        w->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
        if (style & WS_CHILD) {
            w->parent = parentWindow;
            // For a child the menu argument carries the control id that GetDlgItem looks for.
            w->id = reinterpret_cast<UINT_PTR>(menu);
            // The front of a children list is the top of the z-order, so a new child starts below
            // its siblings, while a new top-level window goes in front of the others.
            parentWindow->children.push_back(w.get());
        } else {
            // Without WS_CHILD the parent argument only names an owner. The window hangs under the
            // desktop or the message root, and the owner is the top-level window above the one
            // given: naming a button in a dialog makes the dialog the owner.
            w->parent = parentWindow == &Core().messageRoot ? parentWindow : &Core().desktop;
            if (parentWindow && !IsRoot(parentWindow))
                w->owner = RootOf(parentWindow)->handle;
            w->parent->children.insert(w->parent->children.begin(), w.get());
        }
        w->sizeOnShow = !(style & (WS_CHILD | WS_POPUP));
        ++cls->second->windows;
        // The map owns the window from here on, so later failures must go through DestroyWindow
        // instead of a plain return.
        Core().windows.emplace(reinterpret_cast<uintptr_t>(hwnd), std::move(w));
    }

    // The position and size have CW_USEDEFAULT already replaced, while the style is the caller's,
    // WS_VISIBLE included.
    CREATESTRUCTW cs{param,       instance,  menu,          parent, height, width, y, x, static_cast<LONG>(style),
                     windowName, className, exStyle};
    // The hook or handler that refused may have destroyed the window already, hence the check.
    auto fail = [&]() -> HWND {
        if (IsWindow(hwnd))
            DestroyWindow(hwnd);
        return nullptr;
    };
    CBT_CREATEWNDW cbt{&cs, HWND_TOP};
    if (RunCbtHooks(HCBT_CREATEWND, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(&cbt)))
        return fail(); // a hook refuses the window
    if (AsksSizeLimits(style))
        QueryMinMaxInfo(hwnd); // asked as the platform does; the size given stays as the caller chose it
    // A hook may have subclassed the window (the framework attaches its objects there), so the
    // first message goes to the procedure in place now.
    if (!CallWindowProcW(CurrentProcedure(hwnd), hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)))
        return fail();
    // Runs between the two messages so that the client area is worked out before the WM_CREATE
    // handler asks for it.
    RecalcClientArea(hwnd);
    // The two messages refuse differently: WM_NCCREATE with zero, WM_CREATE with -1.
    if (CallWindowProcW(CurrentProcedure(hwnd), hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1)
        return fail();
    // A WM_CREATE handler can destroy its own window and still return success.
    if (!IsWindow(hwnd))
        return nullptr;
    if (auto* backend = Backend())
        backend->WindowCreated(hwnd);
    // The other windows get their first size and move from ShowWindow, through sizeOnShow.
    if (style & (WS_CHILD | WS_POPUP))
        SendFirstSizeAndMove(hwnd);
    if (showAfter && IsWindow(hwnd)) {
        bool child = (style & WS_CHILD) != 0;
        // A child appears without taking the activation; a top-level window is activated.
        ShowWindow(hwnd, child ? SW_SHOWNA : SW_SHOW);
    }
    return IsWindow(hwnd) ? hwnd : nullptr;
}

// Runs in stages: owned windows, hiding, WM_DESTROY, WM_NCDESTROY, then removal of the records.
// The lock is held only between the stages, never while messages are sent, because the handlers
// call back into functions that take it.
BOOL DestroyWindow(HWND hwnd)
{
    std::vector<HWND> ownedWindows;
    if (IsWindow(hwnd) && RunCbtHooks(HCBT_DESTROYWND, reinterpret_cast<WPARAM>(hwnd), 0))
        return FALSE; // a hook keeps the window
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        Window* w = FindNonRootWindowOrFail(hwnd);
        if (!w)
            return FALSE;
        if (w->threadId != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        // A handler that destroys its window again during the destruction gets TRUE at once, and
        // the outer call finishes the work.
        if (w->destroying)
            return TRUE;
        w->destroying = true;
        for (auto& entry : Core().windows)
            if (entry.second->owner == hwnd && IsTopLevel(entry.second.get())) {
                // An owned window of another thread cannot be destroyed from here, since the
                // thread check above would refuse it, so it only loses its owner. The rest are
                // gathered and destroyed after the lock is released, because DestroyWindow takes
                // it itself.
                if (entry.second->threadId == w->threadId)
                    ownedWindows.push_back(entry.second->handle);
                else
                    entry.second->owner = nullptr;
            }
    }
    // Owned windows go first, entirely.
    for (HWND owned : ownedWindows)
        DestroyWindow(owned);

    // A shown window hides first, which gives up its activation and focus; a hidden one may still
    // hold them.
    if (IsWindowVisible(hwnd)) {
        // ShowWindow sends a child WM_SHOWWINDOW on the way; a top-level window is hidden through
        // SetWindowPos directly.
        if (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD)
            ShowWindow(hwnd, SW_HIDE);
        else
            SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    PassActivationFrom(hwnd);
    PassFocusFrom(hwnd);
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        // Also covers a window that has the bit but was skipped above because an ancestor is
        // hidden.
        if (Window* w = FindWindow(hwnd))
            w->style &= ~WS_VISIBLE;
    }
    SendDestroyTopDown(hwnd);
    SendNcDestroyBottomUp(hwnd);
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        // Looked up again, as the lock was released while the handlers ran and the earlier pointer
        // may be stale.
        Window* w = FindWindow(hwnd);
        if (w) {
            std::vector<Window*> all;
            CollectSubtree(w, all);
            // The windows' timers and the messages posted to them go with them: a message
            // left behind would reach whatever reads the queue next (a later loop's wait, or a
            // window that is given the same handle).
            for (Window* x : all)
                if (auto q = QueueOf(x->threadId)) {
                    // Each window's own thread is used, since a descendant may belong to a
                    // different thread than the one destroying.
                    auto& timers = q->timers;
                    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                                [&](const ThreadTimer& t) { return t.hwnd == x->handle; }),
                                 timers.end());
                    auto forWindow = [&](const QueuedMessage& m) { return m.msg.hwnd == x->handle; };
                    q->posted.erase(std::remove_if(q->posted.begin(), q->posted.end(), forWindow), q->posted.end());
                }
            // Must come after the queues are cleared: it frees the records whose handles were
            // compared there.
            DropWindowSilently(w);
        }
    }
    // The handle no longer resolves at this point, so the backend can use it only to find its own
    // data.
    if (auto* backend = Backend())
        backend->WindowDestroyed(hwnd);
    return TRUE;
}

BOOL IsWindow(HWND hwnd)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    return FindWindow(hwnd) != nullptr;
}

// ---- relations ------------------------------------------------------------------------------

HWND GetParent(HWND hwnd)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    Window* w = FindWindowOrFail(hwnd);
    if (!w)
        return nullptr;
    // A child gives its parent, any other window its owner. The owner is stored as a handle and
    // looked up each time, so one that is gone gives null.
    if (IsChildWindow(w))
        return w->parent->handle;
    return FindWindow(w->owner) ? w->owner : nullptr;
}

// A null parent means the desktop. Only the tree link changes: the styles and the owner stay as
// they were, and no message is sent.
HWND SetParent(HWND hwnd, HWND newParent)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    Window* w = FindWindow(hwnd);
    Window* p = newParent ? FindWindow(newParent) : &Core().desktop;
    if (newParent == HWND_MESSAGE)
        p = &Core().messageRoot;
    if (!w || IsRoot(w) || !p) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // Refuses the window itself or one of its descendants as the new parent. Such a link would
    // close a loop, and walks up the tree like the one in IsWindowVisible would not end.
    for (Window* x = p; x && !IsRoot(x); x = x->parent)
        if (x == w) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
    // A window that was under the message root reports the desktop as well.
    HWND previous = IsRoot(w->parent) ? Core().desktop.handle : w->parent->handle;
    RemoveFromParent(w);
    w->parent = p;
    // Keeps the order used at creation: on top under a root, at the bottom inside another window.
    if (IsRoot(p))
        p->children.insert(p->children.begin(), w);
    else
        p->children.push_back(w);
    return previous;
}

HWND GetWindow(HWND hwnd, UINT relation)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    Window* w = FindWindowOrFail(hwnd);
    if (!w)
        return nullptr;
    // Null for a root, which has no parent and so no siblings.
    auto siblings = [&]() -> std::vector<Window*>* { return w->parent ? &w->parent->children : nullptr; };
    switch (relation) {
    case GW_CHILD:
        return w->children.empty() ? nullptr : w->children.front()->handle;
    case GW_OWNER:
        return IsChildWindow(w) || !FindWindow(w->owner) ? nullptr : w->owner;
    case GW_HWNDFIRST:
    case GW_HWNDLAST: {
        auto* list = siblings();
        if (!list || list->empty())
            return nullptr;
        return relation == GW_HWNDFIRST ? list->front()->handle : list->back()->handle;
    }
    case GW_HWNDNEXT:
    case GW_HWNDPREV: {
        auto* list = siblings();
        if (!list)
            return nullptr;
        auto it = std::find(list->begin(), list->end(), w);
        if (it == list->end())
            return nullptr;
        // The next window is the one below in z-order, the previous one the one above; null at
        // either end.
        if (relation == GW_HWNDNEXT)
            return ++it == list->end() ? nullptr : (*it)->handle;
        return it == list->begin() ? nullptr : (*--it)->handle;
    }
    case GW_ENABLEDPOPUP:
        // Gives the topmost visible and enabled window owned directly by this one, or null when
        // there is none.
        for (Window* top : Core().desktop.children)
            if (top->owner == hwnd && (top->style & WS_VISIBLE) && !(top->style & WS_DISABLED))
                return top->handle;
        return nullptr;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

HWND GetAncestor(HWND hwnd, UINT flags)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    Window* w = FindWindow(hwnd);
    if (!w || IsRoot(w))
        return nullptr;
    switch (flags) {
    case GA_PARENT:
        // A message-only window gives null, while an ordinary top-level window gives the desktop.
        return w->parent == &Core().messageRoot ? nullptr : w->parent->handle;
    case GA_ROOT:
        return RootOf(w)->handle;
    case GA_ROOTOWNER: {
        Window* x = RootOf(w);
        int guard = 0;
        // Climbs from owner to owner until one has none or its owner is gone. The count ends the
        // walk after 1000 steps, so owners that form a loop cannot hang it with the lock held.
        while (FindWindow(x->owner) && guard++ < 1000)
            x = FindWindow(x->owner);
        return x->handle;
    }
    default:
        return nullptr;
    }
}

HWND GetTopWindow(HWND hwnd)
{
    if (!hwnd)
        hwnd = GetDesktopWindow();
    return GetWindow(hwnd, GW_CHILD);
}

BOOL IsChild(HWND parent, HWND hwnd)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    Window* w = FindWindow(hwnd);
    Window* p = FindWindow(parent);
    if (!w || !p)
        return FALSE;
    // Starts at the parent, so a window is not its own child, and follows parent links only, never
    // owners.
    for (Window* x = w; IsChildWindow(x); x = x->parent)
        if (x->parent == p)
            return TRUE;
    return FALSE;
}

HWND GetDlgItem(HWND dialog, int id)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    Window* w = FindWindowOrFail(dialog);
    if (!w)
        return nullptr;
    // Searches direct children only; when several share an id, the one nearest the top is given.
    for (Window* c : w->children)
        if (static_cast<int>(c->id) == id)
            return c->handle;
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    Window* w = FindWindow(hwnd);
    return w && IsChildWindow(w) ? static_cast<int>(w->id) : 0;
}

HWND GetDesktopWindow()
{
    return Core().desktop.handle;
}

namespace {
// A handle whose window went away since the list was made is skipped. The result is FALSE once the
// procedure stops the walk, and TRUE for an empty list.
BOOL EnumHandles(const std::vector<HWND>& handles, WNDENUMPROC procedure, LPARAM lParam)
{
    for (HWND h : handles)
        if (IsWindow(h) && !procedure(h, lParam))
            return FALSE;
    return TRUE;
}

// The top-level windows (only those of one thread when it is given) in z-order. The procedure runs
// on this list without the lock, so it may create and destroy windows.
BOOL EnumTopLevelWindows(const DWORD* threadId, WNDENUMPROC procedure, LPARAM lParam)
{
    if (!procedure) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<HWND> handles;
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        // Message-only windows hang under the other root and are therefore not listed.
        for (Window* w : Core().desktop.children)
            if (!threadId || w->threadId == *threadId)
                handles.push_back(w->handle);
    }
    return EnumHandles(handles, procedure, lParam);
}
} // namespace

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName)
{
    const std::u16string wantedClass = className ? FoldCase(className) : std::u16string();
    std::lock_guard<std::mutex> lock(CoreLock());
    // Desktop windows are searched before message-only ones, each from the top down. A null class
    // or title matches any; the class is compared without regard to case, the title exactly.
    for (Window* root : {&Core().desktop, &Core().messageRoot})
        for (Window* w : root->children) {
            if (w->destroying || !w->windowClass)
                continue;
            if (className && FoldCase(w->windowClass->name.c_str()) != wantedClass)
                continue;
            if (windowName && w->text != windowName)
                continue;
            return w->handle;
        }
    return nullptr;
}

BOOL EnumWindows(WNDENUMPROC procedure, LPARAM lParam)
{
    return EnumTopLevelWindows(nullptr, procedure, lParam);
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC procedure, LPARAM lParam)
{
    return EnumTopLevelWindows(&threadId, procedure, lParam);
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC procedure, LPARAM lParam)
{
    if (!procedure) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<HWND> handles;
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        Window* p = parent ? FindWindow(parent) : &Core().desktop;
        if (!p) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        std::vector<Window*> all;
        CollectSubtree(p, all);
        // Starts at 1 to leave out the parent itself. Descendants of every depth follow, not just
        // direct children.
        for (size_t i = 1; i < all.size(); ++i)
            handles.push_back(all[i]->handle);
    }
    return EnumHandles(handles, procedure, lParam);
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    Window* w = FindWindowOrFail(hwnd);
    if (!w)
        return 0;
    // Written only when the window exists; on failure the caller's variable keeps its value.
    if (processId)
        *processId = GetCurrentProcessId();
    return w->threadId;
}
