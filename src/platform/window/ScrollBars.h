// ScrollBars: scroll bars, one implementation for the bars of a window's frame (WS_HSCROLL,
// WS_VSCROLL) and for the "ScrollBar" control (SB_CTL): the scroll information, the geometry of a
// bar (arrows, channel, thumb), hit-testing and the tracking of a press.
// - SetScrollInfo keeps the page within the range and the position within [nMin, nMax - nPage + 1];
//   when the range needs no scrolling a frame bar hides, or, with SIF_DISABLENOSCROLL, stays and is
//   disabled; a range that needs scrolling shows and enables it again (not when only the page is
//   given). A control's bar never hides. The result is the position after the change.
// - A press runs a loop of its own until the button is released: the arrows and the channel send
//   their SB_ code at once and again while held (the channel only while the pointer stays on its side
//   of the thumb); the thumb sends SB_THUMBTRACK with each new position and SB_THUMBPOSITION at the
//   release; every press ends with SB_ENDSCROLL. The window moves its content and sets the position
//   itself, as on the platform. Frame bars send WM_HSCROLL / WM_VSCROLL to their window with lParam 0,
//   a control to its parent with itself as lParam.
// For SB_CTL the functions send the control's SBM_ messages; the control answers them through
// ApplyScrollInfo and ReadScrollInfo, so a subclassed control sees them.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/window/MessageCore.h"
#include "platform/window/ScrollBarState.h"

constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;

constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_CTL = 2;
constexpr int SB_BOTH = 3;

constexpr WORD SB_LINEUP = 0;
constexpr WORD SB_LINELEFT = 0;
constexpr WORD SB_LINEDOWN = 1;
constexpr WORD SB_LINERIGHT = 1;
constexpr WORD SB_PAGEUP = 2;
constexpr WORD SB_PAGELEFT = 2;
constexpr WORD SB_PAGEDOWN = 3;
constexpr WORD SB_PAGERIGHT = 3;
constexpr WORD SB_THUMBPOSITION = 4;
constexpr WORD SB_THUMBTRACK = 5;
constexpr WORD SB_TOP = 6;
constexpr WORD SB_LEFT = 6;
constexpr WORD SB_BOTTOM = 7;
constexpr WORD SB_RIGHT = 7;
constexpr WORD SB_ENDSCROLL = 8;

constexpr UINT SIF_RANGE = 0x0001;
constexpr UINT SIF_PAGE = 0x0002;
constexpr UINT SIF_POS = 0x0004;
constexpr UINT SIF_DISABLENOSCROLL = 0x0008;
constexpr UINT SIF_TRACKPOS = 0x0010;
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

constexpr UINT ESB_ENABLE_BOTH = 0x0000;
constexpr UINT ESB_DISABLE_LEFT = 0x0001;
constexpr UINT ESB_DISABLE_UP = 0x0001;
constexpr UINT ESB_DISABLE_LTUP = 0x0001;
constexpr UINT ESB_DISABLE_RIGHT = 0x0002;
constexpr UINT ESB_DISABLE_DOWN = 0x0002;
constexpr UINT ESB_DISABLE_RTDN = 0x0002;
constexpr UINT ESB_DISABLE_BOTH = 0x0003;

// The "ScrollBar" control.
constexpr char16_t WC_SCROLLBARW[] = u"ScrollBar";
constexpr DWORD SBS_HORZ = 0x0000;
constexpr DWORD SBS_VERT = 0x0001;
constexpr DWORD SBS_TOPALIGN = 0x0002;
constexpr DWORD SBS_LEFTALIGN = 0x0002;
constexpr DWORD SBS_BOTTOMALIGN = 0x0004;
constexpr DWORD SBS_RIGHTALIGN = 0x0004;
constexpr DWORD SBS_SIZEBOX = 0x0008;
constexpr DWORD SBS_SIZEGRIP = 0x0010;
constexpr UINT SBM_SETPOS = 0x00E0;
constexpr UINT SBM_GETPOS = 0x00E1;
constexpr UINT SBM_SETRANGE = 0x00E2;
constexpr UINT SBM_GETRANGE = 0x00E3;
constexpr UINT SBM_ENABLE_ARROWS = 0x00E4;
constexpr UINT SBM_SETRANGEREDRAW = 0x00E6;
constexpr UINT SBM_SETSCROLLINFO = 0x00E9;
constexpr UINT SBM_GETSCROLLINFO = 0x00EA;

// WM_SYSCOMMAND codes of a press on a frame bar.
constexpr WPARAM SC_VSCROLL = 0xF070;
constexpr WPARAM SC_HSCROLL = 0xF080;

struct QRVN_PLATFORM_EXPORT SCROLLINFO {
    UINT cbSize;
    UINT fMask;
    int nMin;
    int nMax;
    UINT nPage;
    int nPos;
    int nTrackPos;
};
using LPSCROLLINFO = SCROLLINFO*;
using LPCSCROLLINFO = const SCROLLINFO*;

// bar: SB_HORZ, SB_VERT or SB_CTL. The position after the change.
QRVN_PLATFORM_EXPORT int SetScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL redraw);
// FALSE when the bar has no information yet (never set, and the window lacks the bar's style).
QRVN_PLATFORM_EXPORT BOOL GetScrollInfo(HWND window, int bar, LPSCROLLINFO info);
QRVN_PLATFORM_EXPORT int SetScrollPos(HWND window, int bar, int pos, BOOL redraw); // the previous position
QRVN_PLATFORM_EXPORT int GetScrollPos(HWND window, int bar);
QRVN_PLATFORM_EXPORT BOOL SetScrollRange(HWND window, int bar, int minPos, int maxPos, BOOL redraw);
QRVN_PLATFORM_EXPORT BOOL GetScrollRange(HWND window, int bar, int* minPos, int* maxPos);
// SB_HORZ, SB_VERT, SB_BOTH: the frame bars by the window's style; SB_CTL shows or hides the control.
QRVN_PLATFORM_EXPORT BOOL ShowScrollBar(HWND window, int bar, BOOL show);
// ESB_ flags for SB_HORZ, SB_VERT, SB_BOTH or SB_CTL; FALSE when nothing changed.
QRVN_PLATFORM_EXPORT BOOL EnableScrollBar(HWND window, UINT bar, UINT arrows);

// The one implementation behind the functions above and the control's SBM_ messages.
QRVN_PLATFORM_EXPORT int ApplyScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL redraw);
QRVN_PLATFORM_EXPORT BOOL ReadScrollInfo(HWND window, int bar, LPSCROLLINFO info);
QRVN_PLATFORM_EXPORT BOOL ApplyScrollArrows(HWND window, int bar, UINT arrows);

// The parts of a bar; each part's code is the scroll code it sends.
constexpr int kScrollPartNone = -1;
constexpr int kScrollPartArrowBefore = SB_LINEUP;
constexpr int kScrollPartArrowAfter = SB_LINEDOWN;
constexpr int kScrollPartPageBefore = SB_PAGEUP;
constexpr int kScrollPartPageAfter = SB_PAGEDOWN;
constexpr int kScrollPartThumb = SB_THUMBTRACK;

// A bar laid out in a rectangle; the thumb is empty when the bar is disabled or too short for it.
struct QRVN_PLATFORM_EXPORT ScrollBarLayout {
    bool vertical = true;
    RECT bar{};
    RECT arrowBefore{};
    RECT arrowAfter{};
    RECT channel{};
    RECT thumb{};
};
// Whether the bar scrolls: not both arrows disabled.
inline bool ScrollBarEnabled(const ScrollBarState& s) { return s.disabledArrows != ESB_DISABLE_BOTH; }
// thumbPos: the position the thumb shows (trackPos while dragged).
QRVN_PLATFORM_EXPORT ScrollBarLayout LayoutScrollBar(const RECT& bar, bool vertical, const ScrollBarState& state, int thumbPos);
QRVN_PLATFORM_EXPORT int ScrollBarPartAt(const ScrollBarLayout& layout, POINT point);
// The position a thumb whose leading edge is at the coordinate (along the bar) stands for.
QRVN_PLATFORM_EXPORT int ScrollPosFromThumb(const ScrollBarLayout& layout, const ScrollBarState& state, int thumbStart);

// What a painter needs of one bar: where it is (window coordinates for the frame bars, client
// coordinates for a control), its state, and the part pressed or under the pointer.
struct QRVN_PLATFORM_EXPORT ScrollBarView {
    ScrollBarState state;
    ScrollBarLayout layout;
    bool enabled = true;
    int pressed = kScrollPartNone;
    int hot = kScrollPartNone;
};
// FALSE when the window does not show the bar.
QRVN_PLATFORM_EXPORT BOOL GetScrollBarView(HWND window, int bar, ScrollBarView* view);

// Runs the press on a bar at the screen point until the button is released (DefWindowProc's
// SC_VSCROLL / SC_HSCROLL, the control's WM_LBUTTONDOWN).
QRVN_PLATFORM_EXPORT void TrackScrollBar(HWND window, int bar, POINT screenPoint);
// The part under the pointer, for the hot look (kScrollPartNone when the pointer left the bar).
QRVN_PLATFORM_EXPORT void SetScrollBarHot(HWND window, int bar, int part);
// The part held down, for the pressed look (kScrollPartNone: none); the tracking of a press sets it.
QRVN_PLATFORM_EXPORT void SetScrollBarPressed(HWND window, int bar, int part);
// The scroll code of a key on a focused scroll-bar control, or -1 for a key it does not use.
QRVN_PLATFORM_EXPORT int ScrollCodeOfKey(WPARAM key);
