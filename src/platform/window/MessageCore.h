// MessageCore: windows and messages of our own, with no display. A window is an object with a class
// name, a window procedure, styles, a parent or owner, a rectangle and properties; it belongs to the
// thread that created it, and that thread's message queue receives what is posted to it. Messages
// sent to a window of another thread are run by that thread while it pumps messages (GetMessageW,
// PeekMessageW) or is itself sending; the sender waits. The queue also yields WM_TIMER for the
// thread's timers and WM_QUIT after PostQuitMessage, and MsgWaitForMultipleObjects waits for kernel
// objects and queue input together.
// Handles are numbers of a process-wide table, never reused, so a destroyed window's handle is simply
// no window (IsWindow false). A display backend (WindowBackend.h) can be attached to show the
// top-level windows; without one everything works headless.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/kernel/KernelObjects.h"
#include "platform/base/PlatformTypes.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowTypes.h"

#define CALLBACK
#define WINAPI

using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
using TIMERPROC = void (*)(HWND window, UINT message, UINT_PTR id, DWORD tickCount);
using WNDENUMPROC = BOOL (*)(HWND window, LPARAM lParam);

struct QRVN_PLATFORM_EXPORT MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

struct QRVN_PLATFORM_EXPORT WNDCLASSEXW {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra; // bytes of extra window memory (GetWindowLongPtrW with index >= 0)
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
    HICON hIconSm;
};

struct QRVN_PLATFORM_EXPORT CREATESTRUCTW {
    void* lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCWSTR lpszName;
    LPCWSTR lpszClass;
    DWORD dwExStyle;
};

// The data of WM_COPYDATA: a number the two sides agree on, and a block of bytes.
struct QRVN_PLATFORM_EXPORT COPYDATASTRUCT {
    ULONG_PTR dwData;
    DWORD cbData;
    void* lpData;
};

struct QRVN_PLATFORM_EXPORT WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
};

// WM_GETMINMAXINFO: the sizes a window may take. The sender fills in the defaults (the screen for the
// maximised size, the system's smallest tracking size) and the window may change them.
struct QRVN_PLATFORM_EXPORT MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

// Window classes. Class names compare without regard to case. The class "Static" with
// DefWindowProcW is always there, for windows that only hold a rectangle and a text.
QRVN_PLATFORM_EXPORT ATOM RegisterClassExW(const WNDCLASSEXW* windowClass); // 0 and ERROR_CLASS_ALREADY_EXISTS for a taken name
QRVN_PLATFORM_EXPORT BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance);
QRVN_PLATFORM_EXPORT BOOL GetClassInfoExW(HINSTANCE instance, LPCWSTR className, WNDCLASSEXW* windowClass);

// Creation and destruction. A child window (WS_CHILD) needs a parent and takes hMenu as its control
// id; any other window takes the parent as its owner. WM_NCCREATE then WM_CREATE are sent; -1 from
// WM_CREATE (or FALSE from WM_NCCREATE) destroys the window and gives null. WS_VISIBLE shows it.
QRVN_PLATFORM_EXPORT HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
inline HWND CreateWindowEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                           int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param)
{
    return CreateWindowExW(exStyle, className, windowName, style, x, y, width, height, parent, menu, instance, param);
}
// Destroys the window, its owned windows and its children (WM_DESTROY from the top down, then
// WM_NCDESTROY). Only the thread that created the window may destroy it (ERROR_ACCESS_DENIED).
QRVN_PLATFORM_EXPORT BOOL DestroyWindow(HWND window);
QRVN_PLATFORM_EXPORT BOOL IsWindow(HWND window);

QRVN_PLATFORM_EXPORT LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
QRVN_PLATFORM_EXPORT LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// State.
QRVN_PLATFORM_EXPORT BOOL ShowWindow(HWND window, int command); // whether the window was visible before
QRVN_PLATFORM_EXPORT BOOL IsWindowVisible(HWND window);         // the window and all its parents are visible
QRVN_PLATFORM_EXPORT BOOL IsIconic(HWND window);
QRVN_PLATFORM_EXPORT BOOL IsZoomed(HWND window);
QRVN_PLATFORM_EXPORT BOOL EnableWindow(HWND window, BOOL enable); // whether the window was disabled before
QRVN_PLATFORM_EXPORT BOOL IsWindowEnabled(HWND window);
// Keyboard focus of the calling thread. SetFocus gives the previous focus window, or null (no change)
// for a window of another thread or a destroyed one.
QRVN_PLATFORM_EXPORT HWND SetFocus(HWND window);
QRVN_PLATFORM_EXPORT HWND GetFocus();
// Activation: the active top-level window of the calling thread, and the process's foreground
// window. Activating a window makes it the last active pop-up of its owners.
QRVN_PLATFORM_EXPORT HWND SetActiveWindow(HWND window);
QRVN_PLATFORM_EXPORT HWND GetActiveWindow();
QRVN_PLATFORM_EXPORT BOOL SetForegroundWindow(HWND window);
QRVN_PLATFORM_EXPORT HWND GetForegroundWindow();
QRVN_PLATFORM_EXPORT HWND GetLastActivePopup(HWND window);
QRVN_PLATFORM_EXPORT BOOL BringWindowToTop(HWND window);

// Relations. GetParent gives the parent of a child window and the owner of any other window.
QRVN_PLATFORM_EXPORT HWND GetParent(HWND window);
QRVN_PLATFORM_EXPORT HWND SetParent(HWND window, HWND newParent);
QRVN_PLATFORM_EXPORT HWND GetWindow(HWND window, UINT relation);
QRVN_PLATFORM_EXPORT HWND GetAncestor(HWND window, UINT flags);
QRVN_PLATFORM_EXPORT HWND GetTopWindow(HWND window); // first child, or the topmost top-level window for null
QRVN_PLATFORM_EXPORT BOOL IsChild(HWND parent, HWND window);
QRVN_PLATFORM_EXPORT HWND GetDlgItem(HWND dialog, int id);
QRVN_PLATFORM_EXPORT int GetDlgCtrlID(HWND window);
QRVN_PLATFORM_EXPORT HWND GetDesktopWindow();
// Top-level windows of the process (of one thread) in z-order, and all descendants of a window.
QRVN_PLATFORM_EXPORT BOOL EnumWindows(WNDENUMPROC procedure, LPARAM lParam);
QRVN_PLATFORM_EXPORT BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC procedure, LPARAM lParam);
QRVN_PLATFORM_EXPORT BOOL EnumChildWindows(HWND parent, WNDENUMPROC procedure, LPARAM lParam);
QRVN_PLATFORM_EXPORT DWORD GetWindowThreadProcessId(HWND window, DWORD* processId);
// The first window, top-level first and then message-only, whose class name (case ignored) and
// text (exactly) match; a null class or text matches any. Null when there is none.
QRVN_PLATFORM_EXPORT HWND FindWindowW(LPCWSTR className, LPCWSTR windowName);

// Class name, text, long values and properties.
QRVN_PLATFORM_EXPORT int GetClassNameW(HWND window, LPWSTR buffer, int maxCount); // length copied, 0 on failure
QRVN_PLATFORM_EXPORT int GetWindowTextW(HWND window, LPWSTR buffer, int maxCount);
QRVN_PLATFORM_EXPORT int GetWindowTextLengthW(HWND window);
QRVN_PLATFORM_EXPORT BOOL SetWindowTextW(HWND window, LPCWSTR text);
QRVN_PLATFORM_EXPORT LONG_PTR GetWindowLongPtrW(HWND window, int index);
QRVN_PLATFORM_EXPORT LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value); // previous value
QRVN_PLATFORM_EXPORT BOOL SetPropW(HWND window, LPCWSTR name, HANDLE data);
QRVN_PLATFORM_EXPORT HANDLE GetPropW(HWND window, LPCWSTR name);
QRVN_PLATFORM_EXPORT HANDLE RemovePropW(HWND window, LPCWSTR name);
// Calls the procedure for each property (name as first set, or the integer atom) until it gives
// FALSE; that value, or the last one, or -1 for a window without properties. Properties stay until
// the window's WM_NCDESTROY has run.
using PROPENUMPROCW = BOOL (*)(HWND window, LPCWSTR name, HANDLE data);
QRVN_PLATFORM_EXPORT int EnumPropsW(HWND window, PROPENUMPROCW procedure);

// Geometry. Without a display a window has no frame: its client area is its whole rectangle.
// Positions of top-level windows are screen coordinates, those of child windows are relative to the
// parent's client area.
QRVN_PLATFORM_EXPORT BOOL GetWindowRect(HWND window, RECT* rect);   // screen coordinates
QRVN_PLATFORM_EXPORT BOOL GetClientRect(HWND window, RECT* rect);   // left and top 0
QRVN_PLATFORM_EXPORT BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
QRVN_PLATFORM_EXPORT BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
QRVN_PLATFORM_EXPORT BOOL ClientToScreen(HWND window, POINT* point);
QRVN_PLATFORM_EXPORT BOOL ScreenToClient(HWND window, POINT* point);
QRVN_PLATFORM_EXPORT int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
// A batch of window moves that is applied at once by EndDeferWindowPos; a failing DeferWindowPos
// abandons the batch (its handle is no longer valid).
QRVN_PLATFORM_EXPORT HDWP BeginDeferWindowPos(int count);
QRVN_PLATFORM_EXPORT HDWP DeferWindowPos(HDWP batch, HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
QRVN_PLATFORM_EXPORT BOOL EndDeferWindowPos(HDWP batch);

// Messages.
// Posts to the window's thread (null window: the calling thread; HWND_BROADCAST: every top-level
// window). FALSE with ERROR_INVALID_WINDOW_HANDLE for no window, ERROR_NOT_ENOUGH_QUOTA when the
// queue holds 10000 messages.
QRVN_PLATFORM_EXPORT BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Posts a message without a window; the thread must have a queue (it has one after its first
// message call), else ERROR_INVALID_THREAD_ID.
QRVN_PLATFORM_EXPORT BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
// Runs the window procedure, on the window's own thread; 0 for no window or when the window's
// thread ends before it answers.
QRVN_PLATFORM_EXPORT LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Runs the window procedure at once on the own thread; for another thread's window queues the
// message as sent and returns without waiting.
QRVN_PLATFORM_EXPORT BOOL SendNotifyMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
constexpr UINT SMTO_NORMAL = 0x0000;
constexpr UINT SMTO_BLOCK = 0x0001;
constexpr UINT SMTO_ABORTIFHUNG = 0x0002;
// As SendMessageW with a limit; 0 with ERROR_TIMEOUT when the window's thread does not answer in time.
QRVN_PLATFORM_EXPORT LRESULT SendMessageTimeoutW(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeout,
                            DWORD_PTR* result);
// Whether the calling thread is running a message another thread sent.
QRVN_PLATFORM_EXPORT BOOL InSendMessage();
// Ends the message loop of the calling thread: WM_QUIT with the exit code comes when the posted
// messages before it are taken.
QRVN_PLATFORM_EXPORT void PostQuitMessage(int exitCode);
// The same number for the same name (case ignored), in 0xC000..0xFFFF; 0 for an empty name.
QRVN_PLATFORM_EXPORT UINT RegisterWindowMessageW(LPCWSTR name);

// Takes the next message: sent messages are run first, then posted ones, then WM_QUIT, then WM_TIMER.
// GetMessageW waits and gives 0 for WM_QUIT, -1 for a filter window that is no window.
QRVN_PLATFORM_EXPORT BOOL GetMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax);
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;
// Kinds of messages PeekMessageW takes (none of them: all kinds).
constexpr UINT PM_QS_INPUT = 0x1C07u << 16;
constexpr UINT PM_QS_POSTMESSAGE = (0x0008u | 0x0010u | 0x0100u) << 16;
constexpr UINT PM_QS_PAINT = 0x0020u << 16;
constexpr UINT PM_QS_SENDMESSAGE = 0x0040u << 16;
QRVN_PLATFORM_EXPORT BOOL PeekMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
QRVN_PLATFORM_EXPORT BOOL TranslateMessage(const MSG* msg);
QRVN_PLATFORM_EXPORT LRESULT DispatchMessageW(const MSG* msg);
QRVN_PLATFORM_EXPORT BOOL WaitMessage();
// Queue state bits (wake masks).
constexpr UINT QS_KEY = 0x0001;
constexpr UINT QS_MOUSEMOVE = 0x0002;
constexpr UINT QS_MOUSEBUTTON = 0x0004;
constexpr UINT QS_POSTMESSAGE = 0x0008;
constexpr UINT QS_TIMER = 0x0010;
constexpr UINT QS_PAINT = 0x0020;
constexpr UINT QS_SENDMESSAGE = 0x0040;
constexpr UINT QS_HOTKEY = 0x0080;
constexpr UINT QS_ALLPOSTMESSAGE = 0x0100;
constexpr UINT QS_RAWINPUT = 0x0400;
constexpr UINT QS_TOUCH = 0x0800;
constexpr UINT QS_POINTER = 0x1000;
constexpr UINT QS_MOUSE = QS_MOUSEMOVE | QS_MOUSEBUTTON;
constexpr UINT QS_INPUT = QS_MOUSE | QS_KEY | QS_RAWINPUT | QS_TOUCH | QS_POINTER;
constexpr UINT QS_ALLEVENTS = QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_HOTKEY;
constexpr UINT QS_ALLINPUT = QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_HOTKEY | QS_SENDMESSAGE;
// High word: the kinds of input in the queue; low word: the same (all counted as new).
QRVN_PLATFORM_EXPORT DWORD GetQueueStatus(UINT flags);
constexpr DWORD MWMO_WAITALL = 0x0001;
constexpr DWORD MWMO_ALERTABLE = 0x0002;
constexpr DWORD MWMO_INPUTAVAILABLE = 0x0004;
// Waits for the objects (any, or with waitAll all of them together with input) and for queue input
// of the wake mask: WAIT_OBJECT_0 + count when input is there. Input counts while it stays in the
// queue, whether or not it was seen before, so a loop that takes one message per wake misses none.
QRVN_PLATFORM_EXPORT DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                                DWORD wakeMask);
QRVN_PLATFORM_EXPORT DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD milliseconds, DWORD wakeMask,
                                  DWORD flags);

// Timers of the calling thread. With a window the id is the caller's and replaces a timer of the same
// window and id; without one a new id is made. The interval is raised to 10 ms. WM_TIMER is
// generated when the queue has nothing else, at most one pending per timer; with a procedure
// DispatchMessageW calls it.
QRVN_PLATFORM_EXPORT UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure);
QRVN_PLATFORM_EXPORT BOOL KillTimer(HWND window, UINT_PTR id);

// Unsuffixed names as the original headers map them.
inline ATOM RegisterClassEx(const WNDCLASSEXW* c) { return RegisterClassExW(c); }
inline LRESULT DefWindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcW(w, m, wp, lp); }
inline LRESULT CallWindowProc(WNDPROC p, HWND w, UINT m, WPARAM wp, LPARAM lp) { return CallWindowProcW(p, w, m, wp, lp); }
inline HWND FindWindow(LPCWSTR c, LPCWSTR n) { return FindWindowW(c, n); }
inline int GetClassName(HWND w, LPWSTR b, int n) { return GetClassNameW(w, b, n); }
inline int GetWindowText(HWND w, LPWSTR b, int n) { return GetWindowTextW(w, b, n); }
inline int GetWindowTextLength(HWND w) { return GetWindowTextLengthW(w); }
inline BOOL SetWindowText(HWND w, LPCWSTR t) { return SetWindowTextW(w, t); }
inline LONG_PTR GetWindowLongPtr(HWND w, int i) { return GetWindowLongPtrW(w, i); }
inline LONG_PTR SetWindowLongPtr(HWND w, int i, LONG_PTR v) { return SetWindowLongPtrW(w, i, v); }
inline BOOL SetProp(HWND w, LPCWSTR n, HANDLE d) { return SetPropW(w, n, d); }
inline HANDLE GetProp(HWND w, LPCWSTR n) { return GetPropW(w, n); }
inline HANDLE RemoveProp(HWND w, LPCWSTR n) { return RemovePropW(w, n); }
inline int EnumProps(HWND w, PROPENUMPROCW p) { return EnumPropsW(w, p); }
inline BOOL PostMessage(HWND w, UINT m, WPARAM wp, LPARAM lp) { return PostMessageW(w, m, wp, lp); }
inline BOOL PostThreadMessage(DWORD t, UINT m, WPARAM wp, LPARAM lp) { return PostThreadMessageW(t, m, wp, lp); }
inline LRESULT SendMessage(HWND w, UINT m, WPARAM wp, LPARAM lp) { return SendMessageW(w, m, wp, lp); }
inline UINT RegisterWindowMessage(LPCWSTR n) { return RegisterWindowMessageW(n); }
inline BOOL GetMessage(MSG* msg, HWND w, UINT a, UINT b) { return GetMessageW(msg, w, a, b); }
inline BOOL PeekMessage(MSG* msg, HWND w, UINT a, UINT b, UINT r) { return PeekMessageW(msg, w, a, b, r); }
inline LRESULT DispatchMessage(const MSG* msg) { return DispatchMessageW(msg); }
