// WindowBackend: the seam between the message core and a display. The core keeps every window's state
// itself and tells the installed backend what changed, so a backend only mirrors top-level windows on
// screen and feeds input back as messages. Without a backend (tests, the display-less build) the
// notifications go nowhere and windows exist only in memory.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/window/MessageCore.h"

struct IDataObject;

class QRVN_PLATFORM_EXPORT IWindowBackend {
public:
    virtual ~IWindowBackend() = default;

    // Notifications, called on the window's thread after the change, with no lock of the core held
    // (a backend may call the core back).
    virtual void WindowCreated(HWND /*window*/) {}
    virtual void WindowDestroyed(HWND /*window*/) {}
    virtual void WindowShown(HWND /*window*/, bool /*visible*/) {}
    virtual void WindowEnabled(HWND /*window*/, bool /*enabled*/) {}
    virtual void WindowMoved(HWND /*window*/, const RECT& /*screenRect*/) {}
    // A shown window was minimized, maximized or restored (ShowWindow; IsIconic and IsZoomed read the
    // new state): a desktop's window manager is asked to do the same.
    virtual void WindowStateChanged(HWND /*window*/) {}
    virtual void WindowTextChanged(HWND /*window*/) {}
    // The window's shape changed (SetWindowRegion; GetWindowRegion reads it).
    virtual void WindowRegionChanged(HWND /*window*/) {}
    // A layered window's opacity changed (SetLayeredWindowAttributes; GetLayeredWindowAlpha reads it).
    virtual void WindowAlphaChanged(HWND /*window*/) {}
    virtual void WindowActivated(HWND /*window*/) {}
    // The cursor the pointer shows changed (SetCursor); null hides it. StandardCursorId tells which
    // of the standard shapes it is.
    virtual void CursorChanged(HCURSOR /*cursor*/) {}
    // The program moved the pointer to the screen point (SetCursorPos).
    virtual void PointerWarped(POINT /*screen*/) {}
    // The mouse capture moved to the window (SetCapture) or went (null), on the capturing thread: a
    // display gives the capture the pointer's events wherever it is, also outside the program's windows.
    virtual void CaptureChanged(HWND /*window*/) {}

    // The focus window's text caret moved (SetInputMethodCaret), in screen coordinates: the input
    // method's pop-ups go beside it.
    virtual void InputMethodCaretMoved(HWND /*window*/, const RECT& /*screenCaret*/) {}
    // An in-program drag (a drag loop's DoDragDrop) reached a point over none of the program's windows
    // with the button held: the desktop's drag and drop carries the data on to other programs. Runs
    // (dispatching the thread's messages) until the drop or the cancel; effect is the DROPEFFECT the
    // other program took (0 none, 1 copy, 2 move, 4 link) among the allowed ones. False when the
    // backend does not take the drag over (the loop goes on).
    virtual bool ContinueDragOutside(IDataObject* /*data*/, DWORD /*allowedEffects*/, DWORD& /*effect*/) { return false; }
    // A press on a top-level window's caption (SC_MOVE) or sizing edge (SC_SIZE plus the WMSZ_ edge)
    // at the screen point, with the button still held: a desktop's window manager moves or sizes the
    // window, the window following what it does. Runs (dispatching the thread's messages) until the
    // window manager is done, between the core's WM_ENTERSIZEMOVE and WM_EXITSIZEMOVE; false when the
    // backend leaves the move to the core's own loop.
    virtual bool RunWindowManagerSizeMove(HWND /*window*/, WPARAM /*command*/, POINT /*start*/) { return false; }

    // Called by a thread that is about to look at its queue or to wait for input: the backend
    // turns the display events it has for that thread's windows into messages (QueueInputMessage).
    virtual void PumpPendingEvents() {}
    // The longest a thread sleeps while waiting for input, for backends that must poll their event
    // source (INFINITE when the backend wakes waiting threads itself with WakeMessageQueues).
    virtual DWORD PollInterval() { return INFINITE; }

    // For a backend whose events arrive on descriptors of the thread that shows its windows: true
    // when the calling thread is that thread, which then waits for messages in Sleep instead of the
    // core's own wait, so one sleep serves the queue and the display.
    virtual bool SleepsThread() { return false; }
    // Sleeps (no lock of the core held) until the display has events, WakeSleeper is called or the
    // milliseconds pass (INFINITE: no limit). A wake that comes before the sleep ends the next sleep
    // at once.
    virtual void Sleep(DWORD /*milliseconds*/) {}
    // Called from any thread whenever the core changes (a post, a signal); must be cheap and safe.
    virtual void WakeSleeper() {}
};

// Installs the backend for the process (null: none) and gives back the previous one. The caller keeps
// ownership. Install before the first window is created.
QRVN_PLATFORM_EXPORT IWindowBackend* SetWindowBackend(IWindowBackend* backend);
QRVN_PLATFORM_EXPORT IWindowBackend* GetWindowBackend();

// Queues an input message (keyboard, mouse, paint) for the window's thread; queueStatus is its QS_
// kind, which a wake mask selects. FALSE when the window does not exist.
QRVN_PLATFORM_EXPORT BOOL QueueInputMessage(const MSG& msg, UINT queueStatus);
// Wakes every thread waiting for messages, so it looks at its queue and the backend again.
QRVN_PLATFORM_EXPORT void WakeMessageQueues();
