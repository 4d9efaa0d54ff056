#include "platform/window/MessageCore.h"

#include "platform/dates/Clock.h"
#include "platform/window/Display.h"
#include "platform/window/MessageCoreInternal.h"
#include "platform/kernel/Sync.h"
#include "platform/window/WindowBackend.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

using namespace msgcore;

namespace {

constexpr size_t kPostedLimit = 10000;
constexpr UINT kTimerMinimum = 10;
constexpr UINT kTimerMaximum = 0x7FFFFFFF;
constexpr UINT kFirstRegisteredMessage = 0xC000;
constexpr UINT kLastRegisteredMessage = 0xFFFF;
constexpr UINT PM_QS_SHIFT = 16;

std::u16string FoldCase(const char16_t* text)
{
    std::u16string folded;
    for (; text && *text; ++text)
        folded.push_back(*text >= u'A' && *text <= u'Z' ? char16_t(*text - u'A' + u'a') : *text);
    return folded;
}

// A name that may be an integer atom (a value below 0x10000 in place of a pointer).
std::u16string NameKey(LPCWSTR name)
{
    auto value = reinterpret_cast<uintptr_t>(name);
    if (value < 0x10000) {
        std::string number = "#" + std::to_string(value);
        return std::u16string(number.begin(), number.end());
    }
    return FoldCase(name);
}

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
    std::vector<BYTE> extra;
    HWND lastActivePopup = nullptr;
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
    bool destroying = false;
};

struct DeferredMove {
    HWND window;
    HWND insertAfter;
    int x, y, cx, cy;
    UINT flags;
};

struct CoreState {
    std::unordered_map<uintptr_t, std::unique_ptr<Window>> windows;
    uintptr_t nextWindow = (uintptr_t(1) << 32) + 0x10000;
    Window desktop;
    Window messageRoot;
    std::map<std::u16string, std::shared_ptr<WindowClass>> classes;
    std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>> queues;
    std::map<std::u16string, UINT> registeredMessages;
    UINT nextRegisteredMessage = kFirstRegisteredMessage;
    UINT_PTR nextTimerId = 0x7FF0;
    HWND foreground = nullptr;
    std::unordered_map<uintptr_t, std::vector<DeferredMove>> deferred;
    uintptr_t nextDeferred = (uintptr_t(2) << 32);
    std::atomic<IWindowBackend*> backend{nullptr};
};

CoreState& Core()
{
    static CoreState* state = [] {
        auto* s = new CoreState;
        s->desktop.handle = reinterpret_cast<HWND>(uintptr_t(1) << 32 | 0x10);
        s->desktop.style = WS_VISIBLE | WS_CLIPCHILDREN;
        s->messageRoot.handle = nullptr;
        auto cls = std::make_shared<WindowClass>();
        cls->name = u"Static";
        cls->info.cbSize = sizeof(WNDCLASSEXW);
        cls->info.lpfnWndProc = DefWindowProcW;
        s->classes.emplace(FoldCase(u"Static"), cls);
        return s;
    }();
    return *state;
}

thread_local int t_inSendMessage = 0;

// Lock held for all functions below until the public calls.
Window* FindWindow(HWND hwnd)
{
    CoreState& core = Core();
    if (hwnd == core.desktop.handle && hwnd)
        return &core.desktop;
    auto it = core.windows.find(reinterpret_cast<uintptr_t>(hwnd));
    return it == core.windows.end() ? nullptr : it->second.get();
}

bool IsRoot(const Window* w)
{
    return w == &Core().desktop || w == &Core().messageRoot;
}

bool IsTopLevel(const Window* w)
{
    return w->parent && IsRoot(w->parent);
}

bool IsChildWindow(const Window* w)
{
    return (w->style & WS_CHILD) && w->parent && !IsRoot(w->parent);
}

Window* RootOf(Window* w)
{
    while (w->parent && !IsRoot(w->parent))
        w = w->parent;
    return w;
}

// The window behind a handle; when there is none, null with the invalid-handle error already set, so
// the caller only returns its failure value.
Window* FindWindowOrFail(HWND hwnd)
{
    Window* w = FindWindow(hwnd);
    if (!w)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return w;
}

// As FindWindowOrFail, but the desktop and the message-only root are no window a caller may change.
Window* FindNonRootWindowOrFail(HWND hwnd)
{
    Window* w = FindWindow(hwnd);
    if (!w || IsRoot(w)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return w;
}

void QueueCleanup(DWORD threadId);

std::shared_ptr<ThreadQueue> QueueOf(DWORD threadId)
{
    auto it = Core().queues.find(threadId);
    return it == Core().queues.end() ? nullptr : it->second;
}

// The calling thread's queue, made on first use as the platform does on a thread's first
// window or message call.
std::shared_ptr<ThreadQueue> CurrentQueue()
{
    DWORD self = GetCurrentThreadId();
    auto queue = QueueOf(self);
    if (queue)
        return queue;
    queue = std::make_shared<ThreadQueue>();
    queue->threadId = self;
    Core().queues.emplace(self, queue);
    return queue;
}

// Called without the lock: registers the thread's end and the queue clean-up once.
void EnsureThreadRegistered()
{
    static std::once_flag once;
    std::call_once(once, [] { SetQueueCleanup(QueueCleanup); });
    RegisterThreadEnd();
}

std::shared_ptr<ThreadQueue> CurrentQueueLocked(std::unique_lock<std::mutex>& lock)
{
    if (!QueueOf(GetCurrentThreadId())) {
        lock.unlock();
        EnsureThreadRegistered();
        lock.lock();
    }
    return CurrentQueue();
}

bool InRange(UINT message, UINT filterMin, UINT filterMax)
{
    if (filterMin == 0 && filterMax == 0)
        return true;
    if (filterMin > filterMax) // the platform reads a reversed range as everything outside it
        return message >= filterMin || message <= filterMax;
    return message >= filterMin && message <= filterMax;
}

bool MatchesWindow(HWND msgWindow, HWND filter)
{
    if (!filter)
        return true;
    if (filter == reinterpret_cast<HWND>(static_cast<intptr_t>(-1)))
        return msgWindow == nullptr;
    return msgWindow == filter;
}

UINT QueueStatusBits(const ThreadQueue& q, Clock::time_point now)
{
    UINT bits = 0;
    if (!q.posted.empty() || q.quitPosted)
        bits |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
    if (!q.incoming.empty())
        bits |= QS_SENDMESSAGE;
    for (const auto& m : q.input)
        bits |= m.kind;
    for (const auto& t : q.timers)
        if (t.due <= now)
            bits |= QS_TIMER;
    return bits;
}

std::optional<Clock::time_point> NextTimerDue(const ThreadQueue& q)
{
    std::optional<Clock::time_point> next;
    for (const auto& t : q.timers)
        if (!next || t.due < *next)
            next = t.due;
    return next;
}

MSG MakeMsg(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return MSG{hwnd, message, wParam, lParam, GetTickCount(), POINT{0, 0}};
}

bool PostToQueue(ThreadQueue& q, const MSG& msg)
{
    if (q.posted.size() >= kPostedLimit) {
        SetLastError(ERROR_NOT_ENOUGH_QUOTA);
        return false;
    }
    q.posted.push_back(QueuedMessage{msg, QS_POSTMESSAGE});
    return true;
}

WNDPROC ProcedureOf(HWND hwnd)
{
    Window* w = FindWindow(hwnd);
    return w ? w->procedure : nullptr;
}

// The window's procedure now (it may have been replaced meanwhile). Lock not held.
WNDPROC CurrentProcedure(HWND hwnd)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    return ProcedureOf(hwnd);
}

// Runs the messages other threads sent to the calling thread. Lock held on entry and exit,
// released around each window procedure.
bool RunIncomingSent(std::unique_lock<std::mutex>& lock, ThreadQueue& q)
{
    bool ran = false;
    while (!q.incoming.empty()) {
        std::shared_ptr<SentMessage> sent = q.incoming.front();
        q.incoming.pop_front();
        WNDPROC procedure = ProcedureOf(sent->hwnd);
        LRESULT result = 0;
        if (procedure) {
            lock.unlock();
            ++t_inSendMessage;
            try {
                result = procedure(sent->hwnd, sent->message, sent->wParam, sent->lParam);
            } catch (...) {
                --t_inSendMessage;
                lock.lock();
                sent->done = true;
                NotifyChanged();
                throw;
            }
            --t_inSendMessage;
            lock.lock();
        }
        sent->result = result;
        sent->done = true;
        ran = true;
        NotifyChanged();
    }
    return ran;
}

// Takes (or with remove false, looks at) the next message that matches. Lock held.
bool TakeMessage(ThreadQueue& q, MSG* msg, HWND filter, UINT filterMin, UINT filterMax, bool remove, UINT kinds)
{
    auto takeFrom = [&](std::deque<QueuedMessage>& list) {
        for (auto it = list.begin(); it != list.end(); ++it) {
            if ((it->kind & kinds) && MatchesWindow(it->msg.hwnd, filter) &&
                InRange(it->msg.message, filterMin, filterMax)) {
                *msg = it->msg;
                if (remove)
                    list.erase(it);
                return true;
            }
        }
        return false;
    };
    if (takeFrom(q.posted) || takeFrom(q.input))
        return true;
    if (q.quitPosted && (kinds & QS_POSTMESSAGE) && InRange(WM_QUIT, filterMin, filterMax)) {
        *msg = MakeMsg(nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0);
        if (remove)
            q.quitPosted = false;
        return true;
    }
    if (kinds & QS_TIMER) {
        const auto now = Clock::now();
        for (auto& t : q.timers) {
            if (t.due <= now && MatchesWindow(t.hwnd, filter) && InRange(WM_TIMER, filterMin, filterMax)) {
                *msg = MakeMsg(t.hwnd, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.procedure));
                if (remove)
                    t.due = now + std::chrono::milliseconds(t.elapse);
                return true;
            }
        }
    }
    return false;
}

// Sends a message without waiting for the answer (the platform's notify form): runs at once on the
// window's own thread, else is queued as a sent message of that thread. Lock not held.
void NotifyWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
HWND Activate(HWND hwnd);

IWindowBackend* Backend()
{
    return Core().backend.load();
}

// Queue input, timers and sent messages as a condition of the common wait.
class QueueInputCondition : public WaitCondition {
public:
    QueueInputCondition(std::shared_ptr<ThreadQueue> queue, UINT mask) : m_queue(std::move(queue)), m_mask(mask) {}
    bool Ready(Clock::time_point now) override { return (QueueStatusBits(*m_queue, now) & m_mask) != 0; }
    std::optional<Clock::time_point> NextDue() const override
    {
        return (m_mask & QS_TIMER) ? NextTimerDue(*m_queue) : std::nullopt;
    }
    void BeforeCheck() override
    {
        if (auto* backend = Backend())
            backend->PumpPendingEvents();
    }
    std::optional<Clock::duration> PollInterval() const override
    {
        auto* backend = Backend();
        if (!backend || backend->PollInterval() == INFINITE)
            return std::nullopt;
        return std::chrono::milliseconds(backend->PollInterval());
    }

private:
    std::shared_ptr<ThreadQueue> m_queue;
    UINT m_mask;
};

void RemoveFromParent(Window* w)
{
    if (!w->parent)
        return;
    auto& siblings = w->parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), w), siblings.end());
}

void CollectSubtree(Window* w, std::vector<Window*>& out)
{
    out.push_back(w);
    for (Window* child : w->children)
        CollectSubtree(child, out);
}

// Forgets a window and everything below it without messages (its thread has ended). Lock held.
void DropWindowSilently(Window* w)
{
    std::vector<Window*> all;
    CollectSubtree(w, all);
    RemoveFromParent(w);
    for (Window* x : all) {
        if (x->windowClass)
            --x->windowClass->windows;
        if (Core().foreground == x->handle)
            Core().foreground = nullptr;
    }
    for (Window* x : all)
        Core().windows.erase(reinterpret_cast<uintptr_t>(x->handle));
}

void QueueCleanup(DWORD threadId)
{
    std::vector<HWND> dropped;
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        auto queue = QueueOf(threadId);
        if (!queue)
            return;
        queue->alive = false;
        for (auto& sent : queue->incoming)
            sent->done = true; // the senders get 0
        queue->incoming.clear();
        Core().queues.erase(threadId);
        std::vector<Window*> owned;
        for (auto& entry : Core().windows)
            if (entry.second->threadId == threadId)
                owned.push_back(entry.second.get());
        // Drop the highest windows of the thread first; their subtrees go with them.
        for (Window* w : owned) {
            bool ancestorOwned = false;
            for (Window* p = w->parent; p && !IsRoot(p); p = p->parent)
                if (p->threadId == threadId)
                    ancestorOwned = true;
            if (!ancestorOwned)
                dropped.push_back(w->handle);
        }
        for (HWND h : dropped)
            if (Window* w = FindWindow(h))
                DropWindowSilently(w);
    }
    NotifyChanged();
    if (auto* backend = Backend())
        for (HWND h : dropped)
            backend->WindowDestroyed(h);
}

POINT ScreenOrigin(const Window* w)
{
    POINT origin{0, 0};
    for (const Window* x = w; x && !IsRoot(x); x = x->parent) {
        origin.x += x->rect.left;
        origin.y += x->rect.top;
    }
    return origin;
}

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

} // namespace

// ---- window classes -------------------------------------------------------------------------

ATOM RegisterClassExW(const WNDCLASSEXW* windowClass)
{
    if (!windowClass || !windowClass->lpszClassName || !*windowClass->lpszClassName || !windowClass->lpfnWndProc ||
        windowClass->cbWndExtra < 0 || windowClass->cbClsExtra < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard<std::mutex> lock(CoreLock());
    std::u16string key = FoldCase(windowClass->lpszClassName);
    if (Core().classes.count(key)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto cls = std::make_shared<WindowClass>();
    cls->name = windowClass->lpszClassName;
    cls->info = *windowClass;
    cls->info.lpszClassName = nullptr; // the name is kept in the object
    cls->info.lpszMenuName = nullptr;
    Core().classes.emplace(key, cls);
    return static_cast<ATOM>(0xC000 + Core().classes.size());
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    auto it = Core().classes.find(NameKey(className));
    if (it == Core().classes.end()) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    if (it->second->windows > 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    Core().classes.erase(it);
    return TRUE;
}

BOOL GetClassInfoExW(HINSTANCE, LPCWSTR className, WNDCLASSEXW* windowClass)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    auto it = Core().classes.find(NameKey(className));
    if (it == Core().classes.end() || !windowClass) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    *windowClass = it->second->info;
    windowClass->lpszClassName = it->second->name.c_str();
    return TRUE;
}

// ---- creation and destruction ---------------------------------------------------------------

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, void* param)
{
    EnsureThreadRegistered();
    HWND hwnd;
    WNDPROC procedure;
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
        if ((style & WS_CHILD) && (!parentWindow || IsRoot(parentWindow))) {
            SetLastError(ERROR_TLW_WITH_WSCHILD);
            return nullptr;
        }
        auto w = std::make_unique<Window>();
        hwnd = reinterpret_cast<HWND>(Core().nextWindow);
        Core().nextWindow += 2;
        w->handle = hwnd;
        w->windowClass = cls->second;
        w->procedure = cls->second->info.lpfnWndProc;
        w->style = style & ~WS_VISIBLE;
        w->exStyle = exStyle;
        w->instance = instance;
        w->threadId = GetCurrentThreadId();
        w->extra.assign(static_cast<size_t>(cls->second->info.cbWndExtra), 0);
        if (x == CW_USEDEFAULT)
            x = y = 0;
        if (width == CW_USEDEFAULT) {
            width = (style & WS_CHILD) ? 0 : 640;
            height = (style & WS_CHILD) ? 0 : 480;
        }
        w->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
        if (style & WS_CHILD) {
            w->parent = parentWindow;
            w->id = reinterpret_cast<UINT_PTR>(menu);
            parentWindow->children.push_back(w.get());
        } else {
            w->parent = parentWindow == &Core().messageRoot ? parentWindow : &Core().desktop;
            if (parentWindow && !IsRoot(parentWindow))
                w->owner = RootOf(parentWindow)->handle;
            w->parent->children.insert(w->parent->children.begin(), w.get());
        }
        ++cls->second->windows;
        procedure = w->procedure;
        Core().windows.emplace(reinterpret_cast<uintptr_t>(hwnd), std::move(w));
    }

    CREATESTRUCTW cs{param,       instance,  menu,          parent, height, width, y, x, static_cast<LONG>(style),
                     windowName, className, exStyle};
    auto fail = [&]() -> HWND {
        if (IsWindow(hwnd))
            DestroyWindow(hwnd);
        return nullptr;
    };
    if (!CallWindowProcW(procedure, hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)))
        return fail();
    if (CallWindowProcW(CurrentProcedure(hwnd), hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1)
        return fail();
    if (!IsWindow(hwnd))
        return nullptr;
    if (auto* backend = Backend())
        backend->WindowCreated(hwnd);
    RECT rect{};
    GetClientRect(hwnd, &rect);
    SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELONG(WORD(rect.right), WORD(rect.bottom)));
    GetWindowRect(hwnd, &rect);
    SendMessageW(hwnd, WM_MOVE, 0, MAKELONG(WORD(rect.left), WORD(rect.top)));
    if (showAfter && IsWindow(hwnd)) {
        bool child = (style & WS_CHILD) != 0;
        ShowWindow(hwnd, child ? SW_SHOWNA : SW_SHOW);
    }
    return IsWindow(hwnd) ? hwnd : nullptr;
}

namespace {

// Moves the activation away from a window that goes away or hides: to its owner when that can
// take it, else to nothing. Lock not held.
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
        if (Core().foreground == hwnd)
            Core().foreground = nullptr;
        if (!wasActive)
            return;
        Window* owner = FindWindow(w->owner);
        if (owner && (owner->style & WS_VISIBLE) && !(owner->style & WS_DISABLED))
            next = owner->handle;
        q->active = nullptr;
    }
    NotifyWindow(hwnd, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(next));
    if (next)
        Activate(next);
}

// Takes the focus from a window or its descendants (disabled, hidden or destroyed). Lock not held.
void DropFocusFrom(HWND hwnd)
{
    HWND focus = nullptr;
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        Window* w = FindWindow(hwnd);
        if (!w)
            return;
        auto q = QueueOf(w->threadId);
        if (!q || !q->focus)
            return;
        Window* f = FindWindow(q->focus);
        bool inside = false;
        for (Window* x = f; x && !IsRoot(x); x = x->parent)
            if (x == w)
                inside = true;
        if (!inside)
            return;
        focus = q->focus;
        q->focus = nullptr;
    }
    NotifyWindow(focus, WM_KILLFOCUS, 0, 0);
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

void SendDestroyTopDown(HWND hwnd)
{
    SendMessageW(hwnd, WM_DESTROY, 0, 0);
    for (HWND c : ChildHandles(hwnd))
        SendDestroyTopDown(c);
}

void SendNcDestroyBottomUp(HWND hwnd)
{
    for (HWND c : ChildHandles(hwnd))
        SendNcDestroyBottomUp(c);
    SendMessageW(hwnd, WM_NCDESTROY, 0, 0);
}

} // namespace

BOOL DestroyWindow(HWND hwnd)
{
    std::vector<HWND> ownedWindows;
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        Window* w = FindNonRootWindowOrFail(hwnd);
        if (!w)
            return FALSE;
        if (w->threadId != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        if (w->destroying)
            return TRUE;
        w->destroying = true;
        for (auto& entry : Core().windows)
            if (entry.second->owner == hwnd && IsTopLevel(entry.second.get())) {
                if (entry.second->threadId == w->threadId)
                    ownedWindows.push_back(entry.second->handle);
                else
                    entry.second->owner = nullptr;
            }
    }
    // Owned windows go first, entirely.
    for (HWND owned : ownedWindows)
        DestroyWindow(owned);

    DropFocusFrom(hwnd);
    PassActivationFrom(hwnd);
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        if (Window* w = FindWindow(hwnd))
            w->style &= ~WS_VISIBLE;
    }
    SendDestroyTopDown(hwnd);
    SendNcDestroyBottomUp(hwnd);
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        Window* w = FindWindow(hwnd);
        if (w) {
            std::vector<Window*> all;
            CollectSubtree(w, all);
            for (Window* x : all)
                if (auto q = QueueOf(x->threadId)) {
                    auto& timers = q->timers;
                    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                                [&](const ThreadTimer& t) { return t.hwnd == x->handle; }),
                                 timers.end());
                }
            DropWindowSilently(w);
        }
    }
    if (auto* backend = Backend())
        backend->WindowDestroyed(hwnd);
    return TRUE;
}

BOOL IsWindow(HWND hwnd)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    return FindWindow(hwnd) != nullptr;
}

LRESULT CallWindowProcW(WNDPROC procedure, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return procedure ? procedure(hwnd, message, wParam, lParam) : 0;
}

namespace {
LRESULT SetTextDefault(HWND hwnd, LPCWSTR text)
{
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        Window* w = FindWindow(hwnd);
        if (!w)
            return FALSE;
        w->text = text ? text : u"";
    }
    if (auto* backend = Backend())
        backend->WindowTextChanged(hwnd);
    return TRUE;
}
} // namespace

LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        if (cs && cs->lpszName)
            SetTextDefault(hwnd, cs->lpszName);
        return TRUE;
    }
    case WM_SETTEXT:
        return SetTextDefault(hwnd, reinterpret_cast<LPCWSTR>(lParam));
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<LPWSTR>(lParam);
        if (!buffer || wParam == 0)
            return 0;
        std::lock_guard<std::mutex> lock(CoreLock());
        Window* w = FindWindow(hwnd);
        if (!w) {
            buffer[0] = 0;
            return 0;
        }
        size_t n = std::min<size_t>(w->text.size(), wParam - 1);
        std::copy_n(w->text.data(), n, buffer);
        buffer[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: {
        std::lock_guard<std::mutex> lock(CoreLock());
        Window* w = FindWindow(hwnd);
        return w ? static_cast<LRESULT>(w->text.size()) : 0;
    }
    case WM_SETICON:
    case WM_GETICON: {
        std::lock_guard<std::mutex> lock(CoreLock());
        Window* w = FindWindow(hwnd);
        if (!w)
            return 0;
        HICON& slot = wParam == ICON_BIG ? w->bigIcon : w->smallIcon;
        HICON previous = slot;
        if (message == WM_SETICON)
            slot = reinterpret_cast<HICON>(lParam);
        return reinterpret_cast<LRESULT>(previous);
    }
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(hwnd))
            SetFocus(hwnd);
        return 0;
    case WM_WINDOWPOSCHANGED: {
        auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (!pos)
            return 0;
        if (!(pos->flags & SWP_NOMOVE))
            SendMessageW(hwnd, WM_MOVE, 0, MAKELONG(WORD(pos->x), WORD(pos->y)));
        if (!(pos->flags & SWP_NOSIZE))
            SendMessageW(hwnd, WM_SIZE, IsZoomed(hwnd) ? SIZE_MAXIMIZED : SIZE_RESTORED,
                         MAKELONG(WORD(pos->cx), WORD(pos->cy)));
        return 0;
    }
    default:
        return 0;
    }
}

// ---- state ----------------------------------------------------------------------------------

BOOL ShowWindow(HWND hwnd, int command)
{
    bool wasVisible;
    bool nowVisible;
    bool activate = false;
    bool topLevel;
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        Window* w = FindNonRootWindowOrFail(hwnd);
        if (!w)
            return FALSE;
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
    if (wasVisible != nowVisible)
        NotifyWindow(hwnd, WM_SHOWWINDOW, nowVisible, 0);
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

HWND SetFocus(HWND hwnd)
{
    HWND original;
    HWND rootToActivate = nullptr;
    {
        std::unique_lock<std::mutex> lock(CoreLock());
        auto q = CurrentQueueLocked(lock);
        original = q->focus;
        if (hwnd) {
            Window* w = FindWindow(hwnd);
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
        previous = q->focus;
        if (previous == hwnd)
            return original;
        if (hwnd && !FindWindow(hwnd))
            return nullptr;
        q->focus = hwnd;
    }
    if (previous && IsWindow(previous))
        SendMessageW(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    if (hwnd)
        SendMessageW(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return original;
}

HWND GetFocus()
{
    std::lock_guard<std::mutex> lock(CoreLock());
    auto q = QueueOf(GetCurrentThreadId());
    if (!q || !FindWindow(q->focus))
        return nullptr;
    return q->focus;
}

namespace {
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
        for (Window* o = FindWindow(w->owner); o && guard < 1000; o = FindWindow(o->owner), ++guard)
            o->lastActivePopup = hwnd;
        if (previous == hwnd)
            return previous;
        q->active = hwnd;
    }
    if (previous && IsWindow(previous))
        NotifyWindow(previous, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(hwnd));
    NotifyWindow(hwnd, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(previous));
    if (auto* backend = Backend())
        backend->WindowActivated(hwnd);
    return previous;
}
} // namespace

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
        if (!IsTopLevel(w))
            hwnd = RootOf(w)->handle;
    }
    return Activate(hwnd);
}

HWND GetActiveWindow()
{
    std::lock_guard<std::mutex> lock(CoreLock());
    auto q = QueueOf(GetCurrentThreadId());
    return q && FindWindow(q->active) ? q->active : nullptr;
}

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
    Window* popup = FindWindow(w->lastActivePopup);
    if (popup && popup != w && IsTopLevel(w) && (popup->style & WS_VISIBLE) && IsOwnedBy(popup, hwnd))
        return popup->handle;
    return hwnd;
}

BOOL BringWindowToTop(HWND hwnd)
{
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// ---- relations ------------------------------------------------------------------------------

HWND GetParent(HWND hwnd)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    Window* w = FindWindowOrFail(hwnd);
    if (!w)
        return nullptr;
    if (IsChildWindow(w))
        return w->parent->handle;
    return FindWindow(w->owner) ? w->owner : nullptr;
}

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
    for (Window* x = p; x && !IsRoot(x); x = x->parent)
        if (x == w) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
    HWND previous = IsRoot(w->parent) ? Core().desktop.handle : w->parent->handle;
    RemoveFromParent(w);
    w->parent = p;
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
        if (relation == GW_HWNDNEXT)
            return ++it == list->end() ? nullptr : (*it)->handle;
        return it == list->begin() ? nullptr : (*--it)->handle;
    }
    case GW_ENABLEDPOPUP:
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
        return w->parent == &Core().messageRoot ? nullptr : w->parent->handle;
    case GA_ROOT:
        return RootOf(w)->handle;
    case GA_ROOTOWNER: {
        Window* x = RootOf(w);
        int guard = 0;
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
        for (Window* w : Core().desktop.children)
            if (!threadId || w->threadId == *threadId)
                handles.push_back(w->handle);
    }
    return EnumHandles(handles, procedure, lParam);
}
} // namespace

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
    if (processId)
        *processId = GetCurrentProcessId();
    return w->threadId;
}

// ---- names, texts, long values, properties --------------------------------------------------

namespace {
int CopyText(const std::u16string& text, LPWSTR buffer, int maxCount)
{
    if (!buffer || maxCount <= 0)
        return 0;
    size_t n = std::min<size_t>(text.size(), static_cast<size_t>(maxCount - 1));
    std::copy_n(text.data(), n, buffer);
    buffer[n] = 0;
    return static_cast<int>(n);
}
} // namespace

int GetClassNameW(HWND hwnd, LPWSTR buffer, int maxCount)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    Window* w = FindWindow(hwnd);
    if (!w || !w->windowClass) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return CopyText(w->windowClass->name, buffer, maxCount);
}

int GetWindowTextW(HWND hwnd, LPWSTR buffer, int maxCount)
{
    if (buffer && maxCount > 0)
        buffer[0] = 0;
    DWORD threadId = GetWindowThreadProcessId(hwnd, nullptr);
    if (!threadId)
        return 0;
    // The own thread asks the window; another thread's window gives its kept text without
    // waiting for that thread.
    if (threadId == GetCurrentThreadId())
        return static_cast<int>(SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(std::max(0, maxCount)),
                                             reinterpret_cast<LPARAM>(buffer)));
    std::lock_guard<std::mutex> lock(CoreLock());
    Window* w = FindWindow(hwnd);
    return w ? CopyText(w->text, buffer, maxCount) : 0;
}

int GetWindowTextLengthW(HWND hwnd)
{
    DWORD threadId = GetWindowThreadProcessId(hwnd, nullptr);
    if (!threadId)
        return 0;
    if (threadId == GetCurrentThreadId())
        return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
    std::lock_guard<std::mutex> lock(CoreLock());
    Window* w = FindWindow(hwnd);
    return w ? static_cast<int>(w->text.size()) : 0;
}

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text)
{
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0;
}

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    Window* w = FindWindowOrFail(hwnd);
    if (!w)
        return 0;
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->procedure);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(IsChildWindow(w) ? w->parent->handle : w->owner);
    case GWLP_ID:
        return static_cast<LONG_PTR>(w->id);
    case GWL_STYLE:
        return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
    case GWLP_USERDATA:
        return w->userData;
    default:
        if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) {
            LONG_PTR value;
            std::memcpy(&value, w->extra.data() + index, sizeof value);
            return value;
        }
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    Window* w = FindNonRootWindowOrFail(hwnd);
    if (!w)
        return 0;
    LONG_PTR previous = 0;
    switch (index) {
    case GWLP_WNDPROC:
        if (!value) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        previous = reinterpret_cast<LONG_PTR>(w->procedure);
        w->procedure = reinterpret_cast<WNDPROC>(value);
        break;
    case GWLP_HINSTANCE:
        previous = reinterpret_cast<LONG_PTR>(w->instance);
        w->instance = reinterpret_cast<HINSTANCE>(value);
        break;
    case GWLP_HWNDPARENT:
        // Changes the owner of a top-level window (a child keeps its parent).
        previous = reinterpret_cast<LONG_PTR>(IsChildWindow(w) ? w->parent->handle : w->owner);
        if (!IsChildWindow(w))
            w->owner = reinterpret_cast<HWND>(value);
        break;
    case GWLP_ID:
        previous = static_cast<LONG_PTR>(w->id);
        w->id = static_cast<UINT_PTR>(value);
        break;
    case GWL_STYLE:
        previous = static_cast<LONG>(w->style);
        w->style = static_cast<DWORD>(value);
        break;
    case GWL_EXSTYLE:
        previous = static_cast<LONG>(w->exStyle);
        w->exStyle = static_cast<DWORD>(value);
        break;
    case GWLP_USERDATA:
        previous = w->userData;
        w->userData = value;
        break;
    default:
        if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) {
            std::memcpy(&previous, w->extra.data() + index, sizeof previous);
            std::memcpy(w->extra.data() + index, &value, sizeof value);
            break;
        }
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    SetLastError(ERROR_SUCCESS);
    return previous;
}

BOOL SetPropW(HWND hwnd, LPCWSTR name, HANDLE data)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    Window* w = FindWindow(hwnd);
    if (!w || !name) {
        SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    w->properties[NameKey(name)] = data;
    return TRUE;
}

HANDLE GetPropW(HWND hwnd, LPCWSTR name)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    Window* w = FindWindow(hwnd);
    if (!w || !name)
        return nullptr;
    auto it = w->properties.find(NameKey(name));
    return it == w->properties.end() ? nullptr : it->second;
}

HANDLE RemovePropW(HWND hwnd, LPCWSTR name)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    Window* w = FindWindow(hwnd);
    if (!w || !name)
        return nullptr;
    auto it = w->properties.find(NameKey(name));
    if (it == w->properties.end())
        return nullptr;
    HANDLE data = it->second;
    w->properties.erase(it);
    return data;
}

// ---- geometry -------------------------------------------------------------------------------

BOOL GetWindowRect(HWND hwnd, RECT* rect)
{
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (hwnd && hwnd == GetDesktopWindow()) {
        MONITORINFO info{sizeof(MONITORINFO), {}, {}, 0};
        GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, 1), &info);
        *rect = info.rcMonitor;
        return TRUE;
    }
    std::lock_guard<std::mutex> lock(CoreLock());
    Window* w = FindWindowOrFail(hwnd);
    if (!w)
        return FALSE;
    POINT parentOrigin = w->parent && !IsRoot(w->parent) ? ScreenOrigin(w->parent) : POINT{0, 0};
    *rect = w->rect;
    OffsetRect(rect, parentOrigin.x, parentOrigin.y);
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect)
{
    RECT window;
    if (!GetWindowRect(hwnd, &window))
        return FALSE;
    *rect = RECT{0, 0, RectWidth(window), RectHeight(window)};
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

namespace {
void Reorder(Window* w, HWND insertAfter)
{
    auto& list = w->parent->children;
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
    list.insert(it == list.end() ? list.begin() : it + 1, w);
}
} // namespace

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    WINDOWPOS pos{hwnd, insertAfter, x, y, width, height, flags};
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        Window* w = FindNonRootWindowOrFail(hwnd);
        if (!w)
            return FALSE;
        if (flags & SWP_NOMOVE) {
            pos.x = w->rect.left;
            pos.y = w->rect.top;
        }
        if (flags & SWP_NOSIZE) {
            pos.cx = RectWidth(w->rect);
            pos.cy = RectHeight(w->rect);
        }
    }
    if (!(flags & SWP_NOSENDCHANGING))
        SendMessageW(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    bool moved = false;
    bool show = false;
    bool hide = false;
    bool topLevel;
    RECT screen{};
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        Window* w = FindWindow(hwnd);
        if (!w)
            return FALSE;
        RECT target{pos.x, pos.y, pos.x + std::max(0, pos.cx), pos.y + std::max(0, pos.cy)};
        moved = !EqualRect(&target, &w->rect);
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
        show = (flags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE);
        hide = (flags & SWP_HIDEWINDOW) && (w->style & WS_VISIBLE);
        if (show)
            w->style |= WS_VISIBLE;
        if (hide)
            w->style &= ~WS_VISIBLE;
        topLevel = IsTopLevel(w);
        screen = w->rect;
        if (!topLevel) {
            POINT origin = ScreenOrigin(w->parent);
            OffsetRect(&screen, origin.x, origin.y);
        }
    }
    if (hide) {
        DropFocusFrom(hwnd);
        if (topLevel)
            PassActivationFrom(hwnd);
    }
    SendMessageW(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    if (auto* backend = Backend()) {
        if (moved)
            backend->WindowMoved(hwnd, screen);
        if (show || hide)
            backend->WindowShown(hwnd, show);
    }
    if (topLevel && !(flags & SWP_NOACTIVATE) && IsWindowVisible(hwnd) &&
        GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId())
        SetActiveWindow(hwnd);
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point)
{
    RECT rect;
    if (!point || !GetWindowRect(hwnd, &rect))
        return FALSE;
    point->x += rect.left;
    point->y += rect.top;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point)
{
    RECT rect;
    if (!point || !GetWindowRect(hwnd, &rect))
        return FALSE;
    point->x -= rect.left;
    point->y -= rect.top;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count)
{
    RECT fromRect{}, toRect{};
    if ((from && !GetWindowRect(from, &fromRect)) || (to && !GetWindowRect(to, &toRect)))
        return 0;
    if (from == GetDesktopWindow())
        fromRect = RECT{};
    if (to == GetDesktopWindow())
        toRect = RECT{};
    int dx = fromRect.left - toRect.left;
    int dy = fromRect.top - toRect.top;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    SetLastError(ERROR_SUCCESS);
    return MAKELONG(WORD(static_cast<int16_t>(dx)), WORD(static_cast<int16_t>(dy)));
}

HDWP BeginDeferWindowPos(int count)
{
    if (count < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(CoreLock());
    uintptr_t id = Core().nextDeferred++;
    Core().deferred[id].reserve(static_cast<size_t>(count));
    return reinterpret_cast<HDWP>(id);
}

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
        moves = std::move(it->second);
        Core().deferred.erase(it);
    }
    for (const auto& m : moves)
        SetWindowPos(m.window, m.insertAfter, m.x, m.y, m.cx, m.cy, m.flags);
    return TRUE;
}

// ---- messages -------------------------------------------------------------------------------

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!hwnd)
        return PostThreadMessageW(GetCurrentThreadId(), message, wParam, lParam);
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        if (hwnd == HWND_BROADCAST) {
            for (Window* w : Core().desktop.children)
                if (auto q = QueueOf(w->threadId))
                    PostToQueue(*q, MakeMsg(w->handle, message, wParam, lParam));
        } else {
            Window* w = FindWindow(hwnd);
            auto q = w ? QueueOf(w->threadId) : nullptr;
            if (!w || IsRoot(w) || !q) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return FALSE;
            }
            if (!PostToQueue(*q, MakeMsg(hwnd, message, wParam, lParam)))
                return FALSE;
        }
    }
    NotifyChanged();
    return TRUE;
}

BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (threadId == GetCurrentThreadId())
        EnsureThreadRegistered();
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        auto q = threadId == GetCurrentThreadId() ? CurrentQueue() : QueueOf(threadId);
        if (!q) {
            SetLastError(ERROR_INVALID_THREAD_ID);
            return FALSE;
        }
        if (!PostToQueue(*q, MakeMsg(nullptr, message, wParam, lParam)))
            return FALSE;
    }
    NotifyChanged();
    return TRUE;
}

namespace {

// Sends to a window of another thread and waits for the answer, running the messages sent to the
// calling thread meanwhile (two threads sending to each other do not lock up).
LRESULT SendAcrossThreads(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, std::optional<DWORD> timeout,
                          bool* answered)
{
    EnsureThreadRegistered();
    std::unique_lock<std::mutex> lock(CoreLock());
    auto self = CurrentQueue();
    Window* w = FindWindow(hwnd);
    auto target = w ? QueueOf(w->threadId) : nullptr;
    if (!target) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        *answered = false;
        return 0;
    }
    auto sent = std::make_shared<SentMessage>();
    *sent = SentMessage{hwnd, message, wParam, lParam};
    target->incoming.push_back(sent);
    NotifyChanged();
    std::optional<Clock::time_point> deadline;
    if (timeout)
        deadline = Clock::now() + std::chrono::milliseconds(*timeout);
    while (!sent->done) {
        if (RunIncomingSent(lock, *self))
            continue;
        if (!target->alive)
            break;
        if (deadline) {
            if (CoreChanged().wait_until(lock, *deadline) == std::cv_status::timeout && !sent->done &&
                self->incoming.empty()) {
                auto& in = target->incoming;
                in.erase(std::remove(in.begin(), in.end(), sent), in.end());
                SetLastError(ERROR_TIMEOUT);
                *answered = false;
                return 0;
            }
        } else {
            CoreChanged().wait(lock);
        }
    }
    *answered = sent->done && target->alive;
    return sent->result;
}

void NotifyWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC procedure;
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        Window* w = FindWindow(hwnd);
        if (!w || IsRoot(w))
            return;
        if (w->threadId != GetCurrentThreadId()) {
            if (auto q = QueueOf(w->threadId)) {
                auto sent = std::make_shared<SentMessage>();
                *sent = SentMessage{hwnd, message, wParam, lParam};
                sent->waited = false;
                q->incoming.push_back(sent);
                CoreChanged().notify_all();
            }
            return;
        }
        procedure = w->procedure;
    }
    CallWindowProcW(procedure, hwnd, message, wParam, lParam);
}

} // namespace

LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (hwnd == HWND_BROADCAST) {
        std::vector<HWND> targets;
        {
            std::lock_guard<std::mutex> lock(CoreLock());
            for (Window* w : Core().desktop.children)
                targets.push_back(w->handle);
        }
        for (HWND t : targets)
            SendMessageW(t, message, wParam, lParam);
        return 0;
    }
    WNDPROC procedure;
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        Window* w = FindNonRootWindowOrFail(hwnd);
        if (!w)
            return 0;
        procedure = w->procedure;
        if (w->threadId != GetCurrentThreadId())
            procedure = nullptr;
    }
    if (procedure)
        return procedure(hwnd, message, wParam, lParam);
    bool answered;
    return SendAcrossThreads(hwnd, message, wParam, lParam, std::nullopt, &answered);
}

BOOL SendNotifyMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    NotifyWindow(hwnd, message, wParam, lParam);
    return TRUE;
}

LRESULT SendMessageTimeoutW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT, UINT timeout,
                            DWORD_PTR* result)
{
    DWORD threadId = GetWindowThreadProcessId(hwnd, nullptr);
    if (!threadId)
        return 0;
    LRESULT value;
    bool answered = true;
    if (threadId == GetCurrentThreadId())
        value = SendMessageW(hwnd, message, wParam, lParam);
    else
        value = SendAcrossThreads(hwnd, message, wParam, lParam, timeout, &answered);
    if (!answered)
        return 0;
    if (result)
        *result = static_cast<DWORD_PTR>(value);
    return 1;
}

BOOL InSendMessage()
{
    return t_inSendMessage > 0;
}

void PostQuitMessage(int exitCode)
{
    EnsureThreadRegistered();
    {
        std::unique_lock<std::mutex> lock(CoreLock());
        auto q = CurrentQueue();
        q->quitPosted = true;
        q->quitCode = exitCode;
    }
    NotifyChanged();
}

UINT RegisterWindowMessageW(LPCWSTR name)
{
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard<std::mutex> lock(CoreLock());
    std::u16string key = FoldCase(name);
    auto it = Core().registeredMessages.find(key);
    if (it != Core().registeredMessages.end())
        return it->second;
    if (Core().nextRegisteredMessage > kLastRegisteredMessage) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    UINT value = Core().nextRegisteredMessage++;
    Core().registeredMessages.emplace(key, value);
    return value;
}

namespace {
// The message kinds a PeekMessageW call takes: all, or those of its PM_QS_ bits.
UINT KindsOf(UINT removeFlags)
{
    UINT qs = removeFlags >> PM_QS_SHIFT;
    return qs ? qs : 0xFFFF;
}
} // namespace

BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (auto* backend = Backend())
        backend->PumpPendingEvents();
    EnsureThreadRegistered();
    std::unique_lock<std::mutex> lock(CoreLock());
    auto q = CurrentQueue();
    const UINT kinds = KindsOf(removeFlags);
    if (kinds & QS_SENDMESSAGE)
        RunIncomingSent(lock, *q);
    return TakeMessage(*q, msg, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0, kinds) ? TRUE : FALSE;
}

BOOL GetMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax)
{
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (hwnd && hwnd != reinterpret_cast<HWND>(static_cast<intptr_t>(-1))) {
        DWORD threadId = GetWindowThreadProcessId(hwnd, nullptr);
        if (threadId != GetCurrentThreadId()) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return -1;
        }
    }
    for (;;) {
        if (PeekMessageW(msg, hwnd, filterMin, filterMax, PM_REMOVE))
            return msg->message == WM_QUIT ? FALSE : TRUE;
        // Sleep until the queue changes: every post, send and signal notifies. Only the next timer
        // (and a polling backend) need a wake-up time of their own.
        std::unique_lock<std::mutex> lock(CoreLock());
        auto q = CurrentQueue();
        MSG probe;
        if (!q->incoming.empty() || TakeMessage(*q, &probe, hwnd, filterMin, filterMax, false, 0xFFFF))
            continue;
        const auto now = Clock::now();
        std::optional<Clock::time_point> wake;
        for (const auto& t : q->timers)
            if (t.due > now && (!wake || t.due < *wake))
                wake = t.due;
        if (auto* backend = Backend())
            if (backend->PollInterval() != INFINITE) {
                auto poll = now + std::chrono::milliseconds(backend->PollInterval());
                if (!wake || poll < *wake)
                    wake = poll;
            }
        if (wake)
            CoreChanged().wait_until(lock, *wake);
        else
            CoreChanged().wait(lock);
    }
}

BOOL TranslateMessage(const MSG*)
{
    return FALSE; // character messages come with the keyboard input of a display backend
}

LRESULT DispatchMessageW(const MSG* msg)
{
    if (!msg)
        return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        // Only a procedure that a timer of this thread holds is called, never a value that came
        // with a posted message.
        TIMERPROC procedure = nullptr;
        {
            std::lock_guard<std::mutex> lock(CoreLock());
            if (auto q = QueueOf(GetCurrentThreadId()))
                for (const auto& t : q->timers)
                    if (t.hwnd == msg->hwnd && t.id == msg->wParam &&
                        reinterpret_cast<LPARAM>(t.procedure) == msg->lParam)
                        procedure = t.procedure;
        }
        if (procedure) {
            procedure(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
            return 0;
        }
    }
    if (!msg->hwnd)
        return 0;
    WNDPROC procedure;
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        Window* w = FindWindow(msg->hwnd);
        if (!w || w->threadId != GetCurrentThreadId()) {
            SetLastError(w ? ERROR_WINDOW_OF_OTHER_THREAD : ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        procedure = w->procedure;
    }
    return CallWindowProcW(procedure, msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL WaitMessage()
{
    return MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE) == WAIT_OBJECT_0;
}

DWORD GetQueueStatus(UINT flags)
{
    EnsureThreadRegistered();
    std::lock_guard<std::mutex> lock(CoreLock());
    UINT bits = QueueStatusBits(*CurrentQueue(), Clock::now()) & flags;
    return MAKELONG(WORD(bits), WORD(bits));
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds, DWORD wakeMask)
{
    return MsgWaitForMultipleObjectsEx(count, handles, milliseconds, wakeMask, waitAll ? MWMO_WAITALL : 0);
}

DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD milliseconds, DWORD wakeMask,
                                  DWORD flags)
{
    if (count >= MAXIMUM_WAIT_OBJECTS || (flags & ~(MWMO_WAITALL | MWMO_ALERTABLE | MWMO_INPUTAVAILABLE))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    EnsureThreadRegistered();
    std::shared_ptr<ThreadQueue> q;
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        q = CurrentQueue();
    }
    QueueInputCondition condition(q, wakeMask);
    return WaitForObjects(count, handles, (flags & MWMO_WAITALL) != 0, milliseconds, &condition);
}

// ---- timers ---------------------------------------------------------------------------------

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC procedure)
{
    EnsureThreadRegistered();
    elapse = std::clamp(elapse, kTimerMinimum, kTimerMaximum);
    UINT_PTR result;
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        auto q = CurrentQueue();
        if (hwnd) {
            Window* w = FindWindow(hwnd);
            if (!w || IsRoot(w) || w->threadId != q->threadId) {
                SetLastError(w ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
                return 0;
            }
        }
        auto existing = std::find_if(q->timers.begin(), q->timers.end(),
                                     [&](const ThreadTimer& t) { return t.hwnd == hwnd && t.id == id; });
        if (!hwnd && existing == q->timers.end())
            id = Core().nextTimerId++;
        ThreadTimer timer{hwnd, id, elapse, procedure, Clock::now() + std::chrono::milliseconds(elapse)};
        if (existing != q->timers.end())
            *existing = timer;
        else
            q->timers.push_back(timer);
        result = hwnd && id == 0 ? 1 : id;
    }
    NotifyChanged();
    return result;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    auto q = QueueOf(GetCurrentThreadId());
    if (!q) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto it = std::find_if(q->timers.begin(), q->timers.end(),
                           [&](const ThreadTimer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == q->timers.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    q->timers.erase(it);
    return TRUE;
}

// ---- backend --------------------------------------------------------------------------------

IWindowBackend* SetWindowBackend(IWindowBackend* backend)
{
    return Core().backend.exchange(backend);
}

IWindowBackend* GetWindowBackend()
{
    return Core().backend.load();
}

BOOL QueueInputMessage(const MSG& msg, UINT queueStatus)
{
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        Window* w = FindWindow(msg.hwnd);
        auto q = w ? QueueOf(w->threadId) : nullptr;
        if (!q) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        q->input.push_back(QueuedMessage{msg, queueStatus ? queueStatus : QS_POSTMESSAGE});
    }
    NotifyChanged();
    return TRUE;
}

void WakeMessageQueues()
{
    NotifyChanged();
}
