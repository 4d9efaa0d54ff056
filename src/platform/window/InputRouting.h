// InputRouting: raw pointer events (from a display backend, or a test) turned into the window
// messages of the platform. For each event the core finds the window under the pointer (or the
// capture window), asks it WM_NCHITTEST; a button press activates the window's top-level window
// (WM_MOUSEACTIVATE first) and a press on a window disabled by a modal state activates its last
// active pop-up instead and beeps (MessageBeep); WM_SETCURSOR follows; then the mouse message is queued, in client
// coordinates over the client area and as a non-client message elsewhere. Presses become double
// clicks for classes with CS_DBLCLKS when they come within the double-click time and distance. A
// window tracking the pointer's leaving gets one WM_MOUSELEAVE.
#pragma once

#include "platform/window/MessageCore.h"


struct PointerEvent {
    enum Kind { Move, Press, Release } kind = Move;
    int button = 0;     // 0 left, 1 right, 2 middle
    POINT screen{0, 0};
    DWORD time = 0;     // milliseconds, for double clicks
    WPARAM keys = 0;    // MK_SHIFT, MK_CONTROL held
};

// Routes the event; FALSE when no window is under the pointer and none has the capture.
BOOL RouteInputEvent(const PointerEvent& event);

// The window under a screen point: visible, enabled children preferred to their parents.
HWND WindowFromPoint(POINT point);

HWND SetCapture(HWND window); // the previous capture window
BOOL ReleaseCapture();
HWND GetCapture();

constexpr DWORD TME_LEAVE = 0x00000002;
constexpr DWORD TME_CANCEL = 0x80000000;
struct TRACKMOUSEEVENT {
    DWORD cbSize;
    DWORD dwFlags;
    HWND hwndTrack;
    DWORD dwHoverTime;
};
BOOL TrackMouseEvent(TRACKMOUSEEVENT* track);

UINT GetDoubleClickTime();
BOOL SetDoubleClickTime(UINT milliseconds); // 0 restores 500
