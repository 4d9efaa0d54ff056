// CustomScrollBar: scroll bars the program draws itself in a window's frame, in place of the
// platform's (WS_HSCROLL, WS_VSCROLL), so that they follow the visual manager. Installing subclasses
// the window: the engine keeps its own scroll information per bar, reserves the bars' space in the
// frame, hit-tests, paints (through NM_COOLSB_CUSTOMDRAW, CustomScrollBarDraw.h) and tracks the mouse.
// Windows with the engine use the CustomScrollBar_ functions instead of the platform's scroll calls;
// each falls back to the platform call for a window without the engine.
// The press of an arrow or the channel scrolls at once, again after 300 ms and then every 55 ms while
// the pointer stays on the pressed part; the thumb drag reports SB_THUMBTRACK, snaps back when the
// pointer leaves the bar by more than 48 pixels along or 24 across it, and never reports a position
// against the pointer's movement; every release ends with SB_ENDSCROLL. The engine never moves a
// position itself: the window sets it again from the messages.
#pragma once

#include "platform/window/ScrollBars.h"
#include "ui/extensions/LibraryExport.h"

// One bar of a window.
struct QRVN_UIEXTENSIONS_EXPORT CustomScrollBarBar {
    DWORD flags = 0;     // ESB_DISABLE_LTUP (1), ESB_DISABLE_RTDN (2), kBarWanted (8)
    int shown = 0;       // wanted and fitted at the last frame layout
    SCROLLINFO info{};
    int arrowLength = -1; // pixels; -n: n times the system's arrow metric
    int thickness = -1;   // pixels; -n: n times the system's bar metric
    int orientation = 0;  // 0 horizontal, 1 vertical
    int style = 0;        // 0 standard, 2 flat with hot tracking
    int minThumb = 6;
    static constexpr DWORD kBarWanted = 0x8;
};

// The engine's state of a window (the window property "VL_SB_ExtraInfo").
struct QRVN_UIEXTENSIONS_EXPORT CustomScrollBarState {
    WNDPROC savedProc = nullptr;
    CustomScrollBarBar horz, vert;
    int dragging = 0;
    int leftScrollBar = 0;
    int insetLeft = 0, insetRight = 0, insetTop = 0, insetBottom = 0;
    int restyling = 0;
    int notifyParent = 0;
    int parentDraws = 0;
    int releaseCaptureOnShow = 0;
    int capturePending = 0;
};

// The engine's timers inside every window that installs it.
constexpr UINT_PTR kScrollRepeatDelayTimer = 0xFFFD;
constexpr UINT_PTR kScrollRepeatTimer = 0xFFFE;
constexpr UINT_PTR kScrollHotTimer = 0xFFFFFFF2;
constexpr UINT kScrollRepeatDelayMs = 300;
constexpr UINT kScrollRepeatMs = 55;
constexpr UINT kScrollHotMs = 20;

// The press, drag and hot state shared by all windows (one mouse presses one bar at a time).
struct QRVN_UIEXTENSIONS_EXPORT CustomScrollBarTracking {
    HWND window = nullptr;
    UINT scrollMessage = 0;
    int clickedBar = -1, clickedPart = -1, shownPressedPart = -1, lastPressHit = -1;
    UINT_PTR repeatTimer = 0;
    UINT repeatElapse = 0; // the period the repeat timer was last set to
    int hotBar = -1, hotPart = -1, previousHotPart = -1;
    RECT hotRect{};
    UINT_PTR hotTimer = 0;
    RECT dragBar{};
    int dragThumbLength = 0, dragThumbStart = 0, grabOffset = 0, trackedPos = -1, lastCoord = -1;
    POINT lastPointer{-1, -1}; // screen
};
QRVN_UIEXTENSIONS_EXPORT const CustomScrollBarTracking& CustomScrollBar_GetTracking();

// 1 installed; 0 when the window has the engine already.
QRVN_UIEXTENSIONS_EXPORT int CustomScrollBar_Install(HWND window, BOOL notifyParent, BOOL parentDraws, BOOL releaseCaptureOnShow);
// 0, or E_FAIL when the window has no engine.
QRVN_UIEXTENSIONS_EXPORT HRESULT CustomScrollBar_Uninstall(HWND window);
// The window's state, or null without the engine.
QRVN_UIEXTENSIONS_EXPORT CustomScrollBarState* CustomScrollBar_GetState(HWND window);
QRVN_UIEXTENSIONS_EXPORT BOOL CustomScrollBar_GetInfo(HWND window, int bar, LPSCROLLINFO info, UINT mask);
// The position after the change; page and position are clamped as SetScrollInfo does.
QRVN_UIEXTENSIONS_EXPORT int CustomScrollBar_SetInfo(HWND window, int bar, LPCSCROLLINFO info);
// The previous position.
QRVN_UIEXTENSIONS_EXPORT int CustomScrollBar_SetVertPos(HWND window, int position);
QRVN_UIEXTENSIONS_EXPORT BOOL CustomScrollBar_Show(HWND window, int bar, BOOL show);
QRVN_UIEXTENSIONS_EXPORT BOOL CustomScrollBar_Enable(HWND window, int bar, UINT arrows);
// The flat style with hot tracking for SB_HORZ, SB_VERT or SB_BOTH; 0 without the engine.
QRVN_UIEXTENSIONS_EXPORT BOOL CustomScrollBar_SetStyle(HWND window, int bar);
// Both bars and the size box into the context (window coordinates); 0 without the engine.
QRVN_UIEXTENSIONS_EXPORT BOOL CustomScrollBar_PaintInto(HWND window, HDC dc);
// A bar's rectangle in screen coordinates (empty when not shown).
QRVN_UIEXTENSIONS_EXPORT RECT CustomScrollBar_BarRect(HWND window, int bar);
QRVN_UIEXTENSIONS_EXPORT LRESULT CustomScrollBar_WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
