// InputRouting: raw pointer events (from a display backend, or a test) turned into the window
// messages of the platform. For each event the core finds the window under the pointer (or the
// capture window), asks it WM_NCHITTEST; a button press activates the window's top-level window
// (WM_MOUSEACTIVATE first) and a press on a window disabled by a modal state activates its last
// active pop-up instead and beeps (MessageBeep); WM_SETCURSOR follows; then the mouse message is queued, in client
// coordinates over the client area and as a non-client message elsewhere. Presses become double
// clicks when they come within the double-click time and distance: on the frame always, over the
// client area for classes with CS_DBLCLKS only. A
// window tracking the pointer's leaving gets one WM_MOUSELEAVE (WM_NCMOUSELEAVE for its frame); one
// tracking its hovering gets one
// WM_MOUSEHOVER when the pointer rests for the hover time (measured by the input clock, which tests
// replace). The wheel goes to the focus window (WM_MOUSEWHEEL, WM_MOUSEHWHEEL), and DefWindowProc
// passes it on to the parent while nobody handles it. A disabled window gets no mouse message; a
// move over one sets the cursor with HTERROR.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/window/MessageCore.h"


struct QRVN_PLATFORM_EXPORT PointerEvent {
    enum Kind { Move, Press, Release, Wheel, HorizontalWheel } kind = Move;
    int button = 0;     // 0 left, 1 right, 2 middle
    POINT screen{0, 0};
    DWORD time = 0;     // milliseconds, for double clicks
    WPARAM keys = 0;    // MK_SHIFT, MK_CONTROL held (besides those the routed keys hold)
    int wheelDelta = 0; // Wheel, HorizontalWheel: multiples of WHEEL_DELTA, positive away from the user
                        // (and to the right)
};

// Routes the event; FALSE when no window is under the pointer and none has the capture.
QRVN_PLATFORM_EXPORT BOOL RouteInputEvent(const PointerEvent& event);

// The window under a screen point: visible, enabled children preferred to their parents.
QRVN_PLATFORM_EXPORT HWND WindowFromPoint(POINT point);

QRVN_PLATFORM_EXPORT HWND SetCapture(HWND window); // the previous capture window
QRVN_PLATFORM_EXPORT BOOL ReleaseCapture();
QRVN_PLATFORM_EXPORT HWND GetCapture();

constexpr DWORD TME_HOVER = 0x00000001;
constexpr DWORD TME_LEAVE = 0x00000002;
constexpr DWORD HOVER_DEFAULT = 0xFFFFFFFF; // the system's hover time, 400 ms
constexpr DWORD TME_NONCLIENT = 0x00000010;
constexpr DWORD TME_CANCEL = 0x80000000;
struct QRVN_PLATFORM_EXPORT TRACKMOUSEEVENT {
    DWORD cbSize;
    DWORD dwFlags;
    HWND hwndTrack;
    DWORD dwHoverTime;
};
// TME_LEAVE and TME_HOVER, each for one window at a time and ended by its message; TME_CANCEL ends
// the kinds given for the window. TME_LEAVE with TME_NONCLIENT tracks the window's frame instead: one
// WM_NCMOUSELEAVE when the pointer goes into its client area or off the window (the caption buttons
// of a frame go out with it).
QRVN_PLATFORM_EXPORT BOOL TrackMouseEvent(TRACKMOUSEEVENT* track);

// The clock of hovering, in milliseconds (null: GetTickCount). Waiting threads look at it when they
// look at their queue.
QRVN_PLATFORM_EXPORT void SetInputClock(DWORD (*clock)());

QRVN_PLATFORM_EXPORT UINT GetDoubleClickTime();
QRVN_PLATFORM_EXPORT BOOL SetDoubleClickTime(UINT milliseconds); // 0 restores 500
