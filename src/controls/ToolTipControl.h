// ToolTipControl: the "tooltips_class32" window class: a top-most pop-up that shows a tool's text when
// the pointer rests on the tool. Tools are rectangles of a window, or whole windows (TTF_IDISHWND);
// the owner relays its mouse messages (TTM_RELAYEVENT), or the tooltip takes them itself from tools
// added with TTF_SUBCLASS.
// - The tip shows once the pointer has rested on one tool for the initial delay (the double-click
//   time, 500 ms, unless TTM_SETDELAYTIME says otherwise), measured by the control clock
//   (ControlClock.h); its timer only makes it look at the clock, so a test lets time pass by moving
//   the clock and sending the timer (or relaying another move).
// - A tool added with LPSTR_TEXTCALLBACKW asks for its text each time with TTN_NEEDTEXTW
//   (TTN_GETDISPINFOW) to the tool's window: the answer goes into the 80-unit szText, or lpszText
//   points elsewhere; at most 80 units are read from szText, with or without a terminator. An empty
//   text shows nothing. TTN_SHOW comes before the tip shows, TTN_POP when it goes.
// - A key or a button press relayed hides the tip, and the tip stays away until the pointer moves
//   onto another tool; leaving the tool, TTM_POP, TTM_ACTIVATE FALSE and the pop-down delay hide it too.
// - Without TTS_ALWAYSTIP the tip shows only while the tool's top-level window is active.
// - A tool with TTF_TRACK shows only while its owner tracks it (TTM_TRACKACTIVATE), at the position it
//   gives (TTM_TRACKPOSITION: with TTF_ABSOLUTE the tip's corner, else just below and right of the
//   point); the pointer, clicks, keys and the pop-down delay leave it alone.
// - TTS_BALLOON draws the tip as a rounded balloon with a stem pointing up at its anchor.
// - The A forms of adding, removing and updating a tool take 8-bit text (UTF-8, the system's page).
#pragma once

#include "controls/LibraryExport.h"
#include "draw/GdiTypes.h"
#include "framework/ControlMessages.h"

constexpr char16_t TOOLTIPS_CLASSW[] = u"tooltips_class32";
constexpr DWORD TTS_ALWAYSTIP = 0x01;
constexpr DWORD TTS_NOPREFIX = 0x02;
constexpr DWORD TTS_NOANIMATE = 0x10;
constexpr DWORD TTS_NOFADE = 0x20;
constexpr DWORD TTS_BALLOON = 0x40;
constexpr UINT TTF_IDISHWND = 0x0001;
constexpr UINT TTF_CENTERTIP = 0x0002;
constexpr UINT TTF_SUBCLASS = 0x0010;
constexpr UINT TTF_TRACK = 0x0020;
constexpr UINT TTF_ABSOLUTE = 0x0080;
constexpr UINT TTF_TRANSPARENT = 0x0100;
constexpr UINT TTF_DI_SETITEM = 0x8000;
constexpr WPARAM TTDT_AUTOMATIC = 0;
constexpr WPARAM TTDT_RESHOW = 1;
constexpr WPARAM TTDT_AUTOPOP = 2;
constexpr WPARAM TTDT_INITIAL = 3;
constexpr UINT TTM_ACTIVATE = WM_USER + 1;
constexpr UINT TTM_ADDTOOLA = WM_USER + 4;
constexpr UINT TTM_DELTOOLA = WM_USER + 5;
constexpr UINT TTM_UPDATETIPTEXTA = WM_USER + 12;
constexpr UINT TTM_TRACKACTIVATE = WM_USER + 17;
constexpr UINT TTM_TRACKPOSITION = WM_USER + 18;
constexpr UINT TTM_SETDELAYTIME = WM_USER + 3;
constexpr UINT TTM_RELAYEVENT = WM_USER + 7;
constexpr UINT TTM_GETTOOLCOUNT = WM_USER + 13;
constexpr UINT TTM_SETTIPBKCOLOR = WM_USER + 19;
constexpr UINT TTM_SETTIPTEXTCOLOR = WM_USER + 20;
constexpr UINT TTM_GETDELAYTIME = WM_USER + 21;
constexpr UINT TTM_SETMAXTIPWIDTH = WM_USER + 24;
constexpr UINT TTM_GETMAXTIPWIDTH = WM_USER + 25;
constexpr UINT TTM_POP = WM_USER + 28;
constexpr UINT TTM_UPDATE = WM_USER + 29;
constexpr UINT TTM_ADDTOOLW = WM_USER + 50;
constexpr UINT TTM_DELTOOLW = WM_USER + 51;
constexpr UINT TTM_NEWTOOLRECTW = WM_USER + 52;
constexpr UINT TTM_GETTOOLINFOW = WM_USER + 53;
constexpr UINT TTM_SETTOOLINFOW = WM_USER + 54;
constexpr UINT TTM_GETTEXTW = WM_USER + 56;
constexpr UINT TTM_UPDATETIPTEXTW = WM_USER + 57;
constexpr UINT TTM_ADDTOOL = TTM_ADDTOOLW;
constexpr UINT TTM_DELTOOL = TTM_DELTOOLW;
constexpr UINT TTM_UPDATETIPTEXT = TTM_UPDATETIPTEXTW;
constexpr UINT TTN_FIRST = UINT(-520);
constexpr UINT TTN_GETDISPINFOA = TTN_FIRST - 0;
constexpr UINT TTN_SHOW = TTN_FIRST - 1;
constexpr UINT TTN_POP = TTN_FIRST - 2;
constexpr UINT TTN_GETDISPINFOW = TTN_FIRST - 10;
constexpr UINT TTN_NEEDTEXTA = TTN_GETDISPINFOA;
constexpr UINT TTN_NEEDTEXTW = TTN_GETDISPINFOW;
constexpr UINT TTN_NEEDTEXT = TTN_NEEDTEXTW;
inline const LPWSTR LPSTR_TEXTCALLBACKW = reinterpret_cast<LPWSTR>(intptr_t(-1));

struct QRVN_CONTROLS_EXPORT TOOLINFOW {
    UINT cbSize;
    UINT uFlags;
    HWND hwnd;      // the tool's window: where the notifications go
    UINT_PTR uId;   // the tool's id, or its window with TTF_IDISHWND
    RECT rect;      // in hwnd's client coordinates
    HINSTANCE hinst;
    LPWSTR lpszText;
    LPARAM lParam;
    void* lpReserved;
};
using TTTOOLINFOW = TOOLINFOW;
struct QRVN_CONTROLS_EXPORT TOOLINFOA {
    UINT cbSize;
    UINT uFlags;
    HWND hwnd;
    UINT_PTR uId;
    RECT rect;
    HINSTANCE hinst;
    LPSTR lpszText;
    LPARAM lParam;
    void* lpReserved;
};
inline const LPSTR LPSTR_TEXTCALLBACKA = reinterpret_cast<LPSTR>(intptr_t(-1));
using LPTOOLINFOW = TOOLINFOW*;

struct QRVN_CONTROLS_EXPORT NMTTDISPINFOW {
    NMHDR hdr;
    LPWSTR lpszText;
    char16_t szText[80];
    HINSTANCE hinst;
    UINT uFlags;
    LPARAM lParam;
};
struct QRVN_CONTROLS_EXPORT NMTTDISPINFOA {
    NMHDR hdr;
    LPSTR lpszText;
    char szText[80];
    HINSTANCE hinst;
    UINT uFlags;
    LPARAM lParam;
};
using TOOLTIPTEXTW = NMTTDISPINFOW;
using TOOLTIPTEXTA = NMTTDISPINFOA;

// The colours a tooltip takes where its owner set none (TTM_SETTIPBKCOLOR, TTM_SETTIPTEXTCOLOR): the
// visual manager hands its theme's out, so that a dark theme reaches the tooltips too; an entry left
// CLR_NONE falls back to the system's colours.
struct QRVN_CONTROLS_EXPORT ToolTipColors {
    COLORREF face = CLR_NONE;
    COLORREF text = CLR_NONE;
    COLORREF edge = CLR_NONE;
};
QRVN_CONTROLS_EXPORT void SetToolTipThemeColors(const ToolTipColors& colors);
QRVN_CONTROLS_EXPORT ToolTipColors ToolTipThemeColors();

QRVN_CONTROLS_EXPORT LRESULT ToolTipWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
QRVN_CONTROLS_EXPORT void RegisterToolTipClass();
