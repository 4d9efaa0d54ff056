/*
 * Answers the messages of scroll bar controls and size boxes without keeping data of its own:
 * scroll values and layout are fetched through the shared scroll bar functions, with SB_CTL,
 * whenever a message needs them. A scroll key does not move the thumb here. It only sends a code
 * to the parent, and the bar changes once someone sets a new position by SBM_SETPOS or
 * SBM_SETSCROLLINFO.
 */
#include "controls/ScrollBarControl.h"

#include "controls/ControlData.h"
#include "controls/ControlNotify.h"
#include "draw/Gdi.h"
#include "draw/ScrollBarPainter.h"
#include "draw/WindowSurfaces.h"
#include "framework/WindowClassRegistration.h"
#include "platform/window/InputRouting.h"
#include "platform/window/ScrollBars.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowPaint.h"

namespace {
// A box has no thumb or range, so drawing, hovering, pressing and the keys test this before they
// use any scroll data.
bool IsBox(HWND hwnd) { return ControlStyle(hwnd) & (SBS_SIZEBOX | SBS_SIZEGRIP); }

// The position half of wParam stays 0, since these codes carry none. The handle in lParam tells
// the parent that a control is speaking and not its own frame's bar, for which lParam is 0.
void Send(HWND hwnd, WORD code)
{
    HWND parent = GetParent(hwnd);
    if (parent)
        SendMessageW(parent, (ControlStyle(hwnd) & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, 0),
                     reinterpret_cast<LPARAM>(hwnd));
}

void Paint(HWND hwnd, HDC dc)
{
    RECT client;
    GetClientRect(hwnd, &client);
    if (IsBox(hwnd)) {
        PaintSizeBox(dc, client, ControlStyle(hwnd) & SBS_SIZEGRIP);
        return;
    }
    ScrollBarView view;
    if (!GetScrollBarView(hwnd, SB_CTL, &view))
        return;
    PaintScrollBar(dc, view);
    // The frame marks the focus on the thumb; a bar without room for a thumb has an empty
    // rectangle and gets none.
    if (GetFocus() == hwnd && ShowsKeyboardCues(hwnd) && !IsRectEmpty(&view.layout.thumb))
        FrameRect(dc, &view.layout.thumb, GetSysColorBrush(COLOR_HIGHLIGHT));
}

void MouseOver(HWND hwnd, LPARAM lParam)
{
    ScrollBarView view;
    if (IsBox(hwnd) || !GetScrollBarView(hwnd, SB_CTL, &view) || !view.enabled)
        return;
    // The casts to short keep coordinates left of or above the client area negative.
    SetScrollBarHot(hwnd, SB_CTL, ScrollBarPartAt(view.layout, POINT{short(LOWORD(lParam)), short(HIWORD(lParam))}));
    // A leave request is used up once it fires, so it is made anew on each move; without it
    // WM_MOUSELEAVE would not come and the part would stay hot.
    TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, hwnd, 0};
    TrackMouseEvent(&track);
}

void Press(HWND hwnd, LPARAM lParam)
{
    if (IsBox(hwnd))
        return;
    if (ControlStyle(hwnd) & WS_TABSTOP)
        SetFocus(hwnd);
    POINT p{short(LOWORD(lParam)), short(HIWORD(lParam))};
    // Tracking is given screen coordinates, unlike the hover test, which works in client ones.
    ClientToScreen(hwnd, &p);
    TrackScrollBar(hwnd, SB_CTL, p);
}

LRESULT SetPos(HWND hwnd, int pos, BOOL redraw)
{
    // SIF_POS alone leaves range and page as they are. The old position has to be read before the
    // new one is written, as it is the message's answer.
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
    ReadScrollInfo(hwnd, SB_CTL, &info);
    int previous = info.nPos;
    info.nPos = pos;
    ApplyScrollInfo(hwnd, SB_CTL, &info, redraw);
    return previous;
}

LRESULT SetRange(HWND hwnd, int minPos, int maxPos, BOOL redraw)
{
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, minPos, maxPos, 0, 0, 0};
    return ApplyScrollInfo(hwnd, SB_CTL, &info, redraw);
}
} // namespace

LRESULT ScrollBarWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Without this a dialog would take the arrow keys to move the focus between its controls.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case SBM_SETSCROLLINFO: return ApplyScrollInfo(hwnd, SB_CTL, reinterpret_cast<LPCSCROLLINFO>(lParam), BOOL(wParam));
    case SBM_GETSCROLLINFO: return ReadScrollInfo(hwnd, SB_CTL, reinterpret_cast<LPSCROLLINFO>(lParam));
    case SBM_SETPOS: return SetPos(hwnd, int(wParam), BOOL(lParam));
    case SBM_GETPOS: {
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
        ReadScrollInfo(hwnd, SB_CTL, &info);
        return info.nPos;
    }
    case SBM_SETRANGE: return SetRange(hwnd, int(wParam), int(lParam), FALSE);
    case SBM_SETRANGEREDRAW: return SetRange(hwnd, int(wParam), int(lParam), TRUE);
    case SBM_GETRANGE: {
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, 0, 0, 0, 0, 0};
        ReadScrollInfo(hwnd, SB_CTL, &info);
        // Either pointer may be null when the caller wants just one limit.
        if (auto* minPos = reinterpret_cast<int*>(wParam))
            *minPos = info.nMin;
        if (auto* maxPos = reinterpret_cast<int*>(lParam))
            *maxPos = info.nMax;
        return 0;
    }
    case SBM_ENABLE_ARROWS: return ApplyScrollArrows(hwnd, SB_CTL, UINT(wParam));
    case WM_LBUTTONDOWN:
    // The class has CS_DBLCLKS, so the second of two quick clicks arrives as a double click; it
    // has to press too, or fast clicking would lose steps.
    case WM_LBUTTONDBLCLK:
        Press(hwnd, lParam);
        return 0;
    case WM_MOUSEMOVE:
        MouseOver(hwnd, lParam);
        return 0;
    case WM_MOUSELEAVE:
        SetScrollBarHot(hwnd, SB_CTL, kScrollPartNone);
        return 0;
    case WM_KEYDOWN: {
        int code = ScrollCodeOfKey(wParam);
        // Any key counts as keyboard use, also one that does not scroll (a negative code).
        NoteKeyboardUse(hwnd);
        if (code >= 0 && !IsBox(hwnd))
            Send(hwnd, WORD(code));
        return 0;
    }
    case WM_KEYUP:
        if (ScrollCodeOfKey(wParam) >= 0 && !IsBox(hwnd))
            Send(hwnd, SB_ENDSCROLL);
        return 0;
    // The focus frame and the enabled look depend on these states.
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
        RedrawControl(hwnd);
        return 0;
    // Claims the background as done, so that it is not filled and then painted over.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        Paint(hwnd, dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_PRINTCLIENT:
        Paint(hwnd, reinterpret_cast<HDC>(wParam));
        return 0;
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

void RegisterScrollBarClass() { RegisterWindowClassOnce(WC_SCROLLBARW, ScrollBarWindowProc, nullptr, 0, CS_DBLCLKS); }
