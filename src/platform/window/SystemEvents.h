// SystemEvents: the messages the system sends every top-level window about the session, power and the
// clock, which a display backend turns the desktop's events into.
#pragma once

#include "platform/window/MessageCore.h"

constexpr UINT WM_QUERYENDSESSION = 0x0011; // answer non-zero to let the session end
constexpr UINT WM_ENDSESSION = 0x0016;      // wParam: TRUE when it ends
constexpr UINT WM_TIMECHANGE = 0x001E;
constexpr UINT WM_POWERBROADCAST = 0x0218;
constexpr UINT WM_WTSSESSION_CHANGE = 0x02B1;
// The screen and the desktop's look: WM_DISPLAYCHANGE (wParam the bits per pixel, lParam the primary
// monitor's width and height), WM_SETTINGCHANGE (wParam the SPI_ value of what changed),
// WM_THEMECHANGED and WM_SYSCOLORCHANGE.
constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
constexpr UINT WM_DISPLAYCHANGE = 0x007E;
constexpr UINT WM_THEMECHANGED = 0x031A;
// The desktop's compositor came or went.
constexpr UINT WM_DWMCOMPOSITIONCHANGED = 0x031E;
constexpr WPARAM SPI_SETNONCLIENTMETRICS = 0x002A; // the fonts and sizes of windows' parts (and the DPI)
// The DPI of a top-level window changed (the monitor's scale or the desktop's font DPI): wParam the new
// DPI (x in the low word, y in the high word), lParam the RECT* the window is asked to take in screen
// coordinates. The window sends WM_DPICHANGED_AFTERPARENT to its descendants once it has its new size.
constexpr UINT WM_DPICHANGED = 0x02E0;
constexpr UINT WM_DPICHANGED_AFTERPARENT = 0x02E3;

// WM_POWERBROADCAST events.
constexpr WPARAM PBT_APMSUSPEND = 0x0004;
constexpr WPARAM PBT_APMRESUMESUSPEND = 0x0007;
// WM_WTSSESSION_CHANGE events.
constexpr WPARAM WTS_CONSOLE_CONNECT = 0x1;
constexpr WPARAM WTS_CONSOLE_DISCONNECT = 0x2;
