// MessageCoreInternal: state shared by the kernel objects and the files of the message core (not for
// other code). One lock guards all of it; one condition variable is notified on every change that a
// waiting thread may be interested in, and each waiter re-checks its own condition. The program has
// few threads, so the simplicity is worth more than finer locking.
// The message core is one table of windows, classes and thread queues (CoreState below), worked on by
// WindowClasses.cpp, WindowTree.cpp (creation, destruction, parents and owners), WindowState.cpp
// (shown and enabled), WindowFocus.cpp (focus and activation), WindowGeometry.cpp (rectangles and
// z-order), WindowData.cpp (texts, long values, properties), DefWindowProc.cpp, MessageQueue.cpp
// (post, send, get, wait) and WindowTimers.cpp.
#pragma once

#include "platform/kernel/KernelObjects.h"
#include "platform/window/MessageCore.h"
#include "platform/window/RegionBands.h"
#include "platform/window/ScrollBarState.h"
#include "platform/window/WindowBackend.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace msgcore {
using Clock = std::chrono::steady_clock;

std::mutex& CoreLock();
// Notified (all waiters) whenever an object is signalled or a queue receives something.
std::condition_variable& CoreChanged();
// Notifies the waiters, the thread a display backend sleeps included.
void NotifyChanged();
// Sleeps until NotifyChanged or the time comes (none: no limit); a thread a display backend sleeps
// (IWindowBackend::SleepsThread) sleeps in the backend, so the display's events wake it too. Lock
// held on entry and on return.
void SleepUntilChanged(std::unique_lock<std::mutex>& lock, std::optional<Clock::time_point> wake);

// A waitable object. All members are called with the core lock held.
class KernelObject {
public:
    virtual ~KernelObject() = default;
    virtual bool IsSignaled(Clock::time_point now, DWORD threadId) = 0;
    // Takes the signal as a successful wait does (auto-reset, mutex ownership, semaphore count);
    // true when the wait reports the object abandoned.
    virtual bool Acquire(DWORD threadId) = 0;
    // When the object becomes signalled by the passing of time (timers), the moment.
    virtual std::optional<Clock::time_point> NextDue() const { return std::nullopt; }
};

// The object of a handle, or null (pseudo handles included: the current thread's object when the
// thread was made by CreateThread). Lock held.
std::shared_ptr<KernelObject> LookupObject(HANDLE handle);

// Something other than kernel objects that ends a wait (queue input). Lock held.
class WaitCondition {
public:
    virtual ~WaitCondition() = default;
    virtual bool Ready(Clock::time_point now) = 0;
    virtual std::optional<Clock::time_point> NextDue() const = 0;
    // Called without the lock before each check (a display backend turns its events into input).
    virtual void BeforeCheck() {}
    // Longest sleep between checks, for event sources that cannot wake the waiter.
    virtual std::optional<Clock::duration> PollInterval() const { return std::nullopt; }
};

// The waits of the platform over objects and an optional condition: WAIT_OBJECT_0 + index,
// WAIT_ABANDONED_0 + index, WAIT_OBJECT_0 + count for the condition, WAIT_TIMEOUT, WAIT_FAILED
// (last error set). Takes the lock itself.
DWORD WaitForObjects(DWORD count, const HANDLE* handles, bool waitAll, DWORD milliseconds, WaitCondition* condition);

// Ends what the calling thread holds at its end (mutexes abandoned, queue and windows removed),
// before its thread object is signalled. Safe to call more than once.
void ReleaseThreadResources();
// Makes sure the calling thread's end runs ReleaseThreadResources.
void RegisterThreadEnd();
// Registered by the message core: removes a thread's queue and windows. Lock not held.
void SetQueueCleanup(void (*cleanup)(DWORD threadId));

// ---- the message core's state ---------------------------------------------------------------

constexpr UINT kFirstRegisteredMessage = 0xC000;

// Class names, property names and message names compare without regard to case (ASCII letters).
std::u16string FoldCase(const char16_t* text);
// A name that may be an integer atom (a value below 0x10000 in place of a pointer).
std::u16string NameKey(LPCWSTR name);

struct WindowClass {
    std::u16string name;
    WNDCLASSEXW info{};
    int windows = 0;
};

struct SentMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool waited = true; // false for notifications nobody waits for
    bool done = false;
    LRESULT result = 0;
};

struct QueuedMessage {
    MSG msg;
    UINT kind; // QS_ bit
};

struct ThreadTimer {
    HWND hwnd;
    UINT_PTR id;
    UINT elapse;
    TIMERPROC procedure;
    Clock::time_point due;
};

struct ThreadQueue {
    DWORD threadId = 0;
    bool alive = true;
    std::deque<QueuedMessage> posted;
    std::deque<QueuedMessage> input;
    std::deque<std::shared_ptr<SentMessage>> incoming;
    bool quitPosted = false;
    int quitCode = 0;
    std::vector<ThreadTimer> timers;
    HWND focus = nullptr;
    HWND active = nullptr;
    std::vector<HWND> paintPending; // windows that may have something to draw
};

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> windowClass;
    WNDPROC procedure = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    LONG_PTR userData = 0;
    UINT_PTR id = 0;
    HINSTANCE instance = nullptr;
    DWORD threadId = 0;
    Window* parent = nullptr; // the desktop or the message root for top-level windows
    HWND owner = nullptr;
    std::vector<Window*> children; // z-order, top first
    RECT rect{};                   // in the parent's client coordinates
    std::u16string text;
    std::map<std::u16string, HANDLE> properties;
    std::map<std::u16string, std::u16string> propertyNames; // as first set (the key is folded)
    std::vector<BYTE> extra;
    HWND lastActivePopup = nullptr;
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
    bool destroying = false;
    bool sizeOnShow = false; // an overlapped window hears its first WM_SIZE and WM_MOVE when first shown
    RECT insets{0, 0, 0, 0}; // the frame's thickness on each side (WM_NCCALCSIZE)
    bool frameDirty = false;  // the frame needs WM_NCPAINT
    RegionBands update; // client coordinates
    bool shaped = false; // the window shows and takes input only inside its shape
    RegionBands shape;   // window coordinates (from the window's top-left corner)
    BYTE alpha = 255;    // a layered window's opacity (SetLayeredWindowAttributes)
    bool eraseRequested = false;
    bool internalPaint = false;
    ScrollBarState scrollBars[3]; // SB_HORZ, SB_VERT, SB_CTL
};

struct DeferredMove {
    HWND window;
    HWND insertAfter;
    int x, y, cx, cy;
    UINT flags;
};

struct CoreState {
    std::unordered_map<uintptr_t, std::unique_ptr<Window>> windows;
    Window desktop;
    Window messageRoot;
    std::map<std::u16string, std::shared_ptr<WindowClass>> classes;
    std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>> queues;
    std::map<std::u16string, UINT> registeredMessages;
    UINT nextRegisteredMessage = kFirstRegisteredMessage;
    UINT_PTR nextTimerId = 0x7FF0;
    HWND foreground = nullptr;
    std::unordered_map<uintptr_t, std::vector<DeferredMove>> deferred;
    std::atomic<IWindowBackend*> backend{nullptr};
};

// The process's windows, classes and queues; made on first use and never destroyed.
CoreState& Core();

// Lookups (MessageCore.cpp). Lock held.
Window* FindWindow(HWND hwnd);
bool IsRoot(const Window* w); // the desktop or the message-only root
bool IsTopLevel(const Window* w);
bool IsChildWindow(const Window* w);
Window* RootOf(Window* w);
// The window behind a handle; when there is none, null with the invalid-handle error already set, so
// the caller only returns its failure value.
Window* FindWindowOrFail(HWND hwnd);
// As FindWindowOrFail, but the desktop and the message-only root are no window a caller may change.
Window* FindNonRootWindowOrFail(HWND hwnd);
WNDPROC ProcedureOf(HWND hwnd);
// The installed display backend, or null. Lock not needed.
IWindowBackend* Backend();

// Thread queues (MessageQueue.cpp). Lock held unless said otherwise.
std::shared_ptr<ThreadQueue> QueueOf(DWORD threadId);
// The calling thread's queue, made on first use as the platform does on a thread's first
// window or message call.
std::shared_ptr<ThreadQueue> CurrentQueue();
// Called without the lock: registers the thread's end and the queue clean-up once.
void EnsureThreadRegistered();
// CurrentQueue for a thread that may not be registered yet: the lock is released while it is.
std::shared_ptr<ThreadQueue> CurrentQueueLocked(std::unique_lock<std::mutex>& lock);
// Sends a message without waiting for the answer (the platform's notify form): runs at once on the
// window's own thread, else is queued as a sent message of that thread. Lock not held.
void NotifyWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Window tree (WindowTree.cpp): forgets a window and everything below it without messages (its
// thread has ended). Lock held.
void DropWindowSilently(Window* w);

// Client areas (WindowGeometry.cpp). Lock held: a window's client rectangle (left and top 0), and
// the screen position of its client area's origin.
RECT ClientRectOf(const Window* w);
inline bool HasFrame(const Window* w)
{
    return w->insets.left > 0 || w->insets.top > 0 || w->insets.right > 0 || w->insets.bottom > 0;
}
POINT ClientOrigin(const Window* w);
// Lock not held: asks the window for its client area (WM_NCCALCSIZE) and keeps the frame's sizes.
void RecalcClientArea(HWND hwnd);

// Painting (WindowPaint.cpp). Lock held: whether a thread has a window to paint, and the message
// for the first one.
bool HasPaintPending(ThreadQueue& q);
bool TakePaintMessage(ThreadQueue& q, HWND filter, MSG* msg);
// Lock not held: the area a shown, hidden or moved window covers needs drawing (its own client area,
// and where it was in its parent for a child).
void InvalidateAfterChange(HWND hwnd, const RECT* oldRectInParent, bool selfToo);

// Focus and activation (WindowFocus.cpp). Lock not held.
// Moves the activation away from a window that goes away or hides: to its owner when that can
// take it, else to the topmost other window of its thread that can, else to nothing.
void PassActivationFrom(HWND hwnd);
// Takes the focus from a window or its descendants (disabled, hidden or destroyed).
void DropFocusFrom(HWND hwnd);
// The window that takes keys and the wheel: the focus window of the thread that owns the foreground
// window, else that thread's active window (noFocus tells which). Null when there is none or it or a
// parent of it is disabled.
HWND KeyboardInputTarget(bool& noFocus);
// As DropFocusFrom for a window that hides or goes away: a child passes the focus to its parent.
void PassFocusFrom(HWND hwnd);
// Whether the platform asks a window of the style for its size limits (WM_GETMINMAXINFO): sizable
// and overlapped windows.
inline bool AsksSizeLimits(DWORD style)
{
    return (style & WS_THICKFRAME) || !(style & (WS_POPUP | WS_CHILD));
}

// Keyboard state (KeyboardInput.cpp). Lock not needed: the pointer router keeps the mouse buttons
// in it, and reads the MK_SHIFT and MK_CONTROL bits of the keys held.
void SetKeyDown(WORD vk, bool down);
WPARAM ModifierKeys();
bool IsAltDown();

// Pointer (InputRouting.cpp). Lock not held: the last routed pointer position, and input that comes
// due by the passing of time (hover): posts what is due, and tells how long until the next (INFINITE
// for nothing).
POINT LastPointerPosition();
// The pointer moved without an input event (SetCursorPos).
void SetLastPointerPosition(POINT point);
void PostDueInput();
DWORD MillisecondsUntilDueInput();

// WM_SIZE (the client area's size and the window's state) and WM_MOVE (the client area's origin, in
// the parent's client coordinates for a child), as DefWindowProc sends them after a change. Lock not held.
void SendSizeAndMove(HWND hwnd, bool size, bool move);
// The first size and move a window hears of, at its creation or first showing: WM_SIZE first.
void SendFirstSizeAndMove(HWND hwnd);

// Moving and sizing with the mouse (SizeMoveLoop.cpp). Lock not held.
// The limits of a window's size: the defaults, then the window's answer to WM_GETMINMAXINFO.
MINMAXINFO QueryMinMaxInfo(HWND hwnd);
// SC_MOVE and SC_SIZE (with the edge in the low bits): follows the mouse with the capture until the
// button is released (or Escape puts the window back), between WM_ENTERSIZEMOVE and WM_EXITSIZEMOVE.
void RunSizeMoveLoop(HWND hwnd, WPARAM command, POINT start);
// A press on a caption button: the command comes when the button is released over the same button.
void TrackCaptionButton(HWND hwnd, LRESULT hit);
// Lights the caption button the pointer is over on the window's frame (HTNOWHERE or another part: none).
void ShowHotFrameButton(HWND hwnd, LRESULT hit);

} // namespace msgcore
