// UpDownControl: the "msctls_updown32" window class: two arrow buttons that step a position within a
// range (100 down to 0 at first, so the up arrow lowers it, as on the platform; any range may run
// either way). A press, an arrow key in the buddy (UDS_ARROWKEYS) or a timer tick while the button is
// held asks the parent with UDN_DELTAPOS (NMUPDOWN: the position and the change); a non-zero answer
// vetoes the step. The step is applied (kept within the range, or wrapping with UDS_WRAP), the buddy
// shows the new number (UDS_SETBUDDYINT), and the parent hears WM_VSCROLL (WM_HSCROLL with UDS_HORZ)
// SB_THUMBPOSITION with the position in either case; releasing the button sends SB_ENDSCROLL.
// Held, the step grows by the acceleration table (seconds held, increment) measured by the control
// clock (ControlClock.h): 1 at once, 5 after 2 s and 20 after 5 s unless UDM_SETACCEL says otherwise.
// The buddy is the window before the control with UDS_AUTOBUDDY; UDS_ALIGNRIGHT and UDS_ALIGNLEFT
// put the control inside the buddy's old rectangle at that side and narrow the buddy.
#pragma once

#include "controls/LibraryExport.h"
#include "framework/ControlMessages.h"

constexpr char16_t UPDOWN_CLASSW[] = u"msctls_updown32";
constexpr DWORD UDS_WRAP = 0x0001;
constexpr DWORD UDS_SETBUDDYINT = 0x0002;
constexpr DWORD UDS_ALIGNRIGHT = 0x0004;
constexpr DWORD UDS_ALIGNLEFT = 0x0008;
constexpr DWORD UDS_AUTOBUDDY = 0x0010;
constexpr DWORD UDS_ARROWKEYS = 0x0020;
constexpr DWORD UDS_HORZ = 0x0040;
constexpr DWORD UDS_NOTHOUSANDS = 0x0080;
constexpr DWORD UDS_HOTTRACK = 0x0100;
constexpr UINT UDM_SETRANGE = WM_USER + 101;
constexpr UINT UDM_GETRANGE = WM_USER + 102;
constexpr UINT UDM_SETPOS = WM_USER + 103;
constexpr UINT UDM_GETPOS = WM_USER + 104;
constexpr UINT UDM_SETBUDDY = WM_USER + 105;
constexpr UINT UDM_GETBUDDY = WM_USER + 106;
constexpr UINT UDM_SETACCEL = WM_USER + 107;
constexpr UINT UDM_GETACCEL = WM_USER + 108;
constexpr UINT UDM_SETBASE = WM_USER + 109;
constexpr UINT UDM_GETBASE = WM_USER + 110;
constexpr UINT UDM_SETRANGE32 = WM_USER + 111;
constexpr UINT UDM_GETRANGE32 = WM_USER + 112;
constexpr UINT UDM_SETPOS32 = WM_USER + 113;
constexpr UINT UDM_GETPOS32 = WM_USER + 114;
constexpr UINT UDN_FIRST = UINT(-721);
constexpr UINT UDN_DELTAPOS = UDN_FIRST - 1;
constexpr int UD_MAXVAL = 0x7FFF;
constexpr int UD_MINVAL = -UD_MAXVAL;

struct QRVN_CONTROLS_EXPORT UDACCEL {
    UINT nSec;
    UINT nInc;
};

struct QRVN_CONTROLS_EXPORT NMUPDOWN {
    NMHDR hdr;
    int iPos;
    int iDelta;
};
using NM_UPDOWN = NMUPDOWN;

QRVN_CONTROLS_EXPORT LRESULT UpDownWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
QRVN_CONTROLS_EXPORT void RegisterUpDownClass();
