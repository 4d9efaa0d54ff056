// The default window procedure: what a window does with the messages its own procedure passes on.
#include "platform/window/MessageCore.h"

#include "platform/window/Cursors.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/MessageCoreInternal.h"
#include "platform/window/ScrollBars.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/WindowFrame.h"
#include "platform/window/WindowPaint.h"

#include <algorithm>
#include <mutex>

using namespace msgcore;

LRESULT CallWindowProcW(WNDPROC procedure, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return procedure ? procedure(hwnd, message, wParam, lParam) : 0;
}

namespace {
LRESULT SetTextDefault(HWND hwnd, LPCWSTR text)
{
    {
        std::lock_guard<std::mutex> lock(CoreLock());
        Window* w = FindWindow(hwnd);
        if (!w)
            return FALSE;
        w->text = text ? text : u"";
    }
    if (auto* backend = Backend())
        backend->WindowTextChanged(hwnd);
    return TRUE;
}

bool IsChildWindowStyle(HWND hwnd)
{
    return (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD) && GetParent(hwnd);
}

HCURSOR ClassCursorOf(HWND hwnd)
{
    std::lock_guard<std::mutex> lock(CoreLock());
    Window* w = FindWindow(hwnd);
    return w && w->windowClass ? w->windowClass->info.hCursor : nullptr;
}

// The cursor for what the pointer is over; wParam names the window under it (a child's parent
// sets the child's class cursor).
LRESULT SetCursorDefault(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    auto hit = static_cast<int16_t>(LOWORD(lParam));
    // Only the sizing edges are the window's own to decide; elsewhere a child lets its parent first.
    bool sizingEdge = hit >= HTLEFT && hit <= HTBOTTOMRIGHT;
    if (!sizingEdge && IsChildWindowStyle(hwnd) && SendMessageW(GetParent(hwnd), WM_SETCURSOR, wParam, lParam))
        return TRUE;
    switch (hit) {
    case HTERROR: {
        WORD mouse = HIWORD(lParam);
        if (mouse == WM_LBUTTONDOWN || mouse == WM_RBUTTONDOWN || mouse == WM_MBUTTONDOWN)
            MessageBeep(MB_SIMPLEBEEP);
        break;
    }
    case HTCLIENT: {
        HCURSOR cursor = ClassCursorOf(reinterpret_cast<HWND>(wParam));
        if (!cursor)
            return FALSE; // the window sets its cursor itself
        SetCursor(cursor);
        return TRUE;
    }
    case HTLEFT: case HTRIGHT:
        SetCursor(LoadCursorW(nullptr, IDC_SIZEWE));
        return TRUE;
    case HTTOP: case HTBOTTOM:
        SetCursor(LoadCursorW(nullptr, IDC_SIZENS));
        return TRUE;
    case HTTOPLEFT: case HTBOTTOMRIGHT:
        SetCursor(LoadCursorW(nullptr, IDC_SIZENWSE));
        return TRUE;
    case HTTOPRIGHT: case HTBOTTOMLEFT:
        SetCursor(LoadCursorW(nullptr, IDC_SIZENESW));
        return TRUE;
    default:
        break;
    }
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    return TRUE;
}

// The pointer over the frame: the scroll-bar part under it looks hot.
void NonClientMoveDefault(HWND hwnd, WPARAM hit, LPARAM lParam)
{
    POINT screen{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))};
    for (int bar : {SB_HORZ, SB_VERT}) {
        int part = kScrollPartNone;
        ScrollBarView view;
        if (LRESULT(hit) == (bar == SB_VERT ? HTVSCROLL : HTHSCROLL) && GetScrollBarView(hwnd, bar, &view) && view.enabled) {
            RECT window{};
            GetWindowRect(hwnd, &window);
            part = ScrollBarPartAt(view.layout, POINT{screen.x - window.left, screen.y - window.top});
        }
        SetScrollBarHot(hwnd, bar, part);
    }
    ShowHotFrameButton(hwnd, LRESULT(hit));
}

// A press on the frame: the caption moves the window, the sizing edges size it, the caption buttons
// do their command when released over them.
void NonClientPressDefault(HWND hwnd, WPARAM hit, LPARAM lParam)
{
    switch (LRESULT(hit)) {
    case HTCAPTION:
        SendMessageW(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
        break;
    case HTLEFT: case HTRIGHT: case HTTOP: case HTTOPLEFT: case HTTOPRIGHT: case HTBOTTOM: case HTBOTTOMLEFT:
    case HTBOTTOMRIGHT:
        // The hit codes run in the order of the WMSZ_ edges.
        SendMessageW(hwnd, WM_SYSCOMMAND, SC_SIZE + (hit - HTLEFT + WMSZ_LEFT), lParam);
        break;
    case HTCLOSE: case HTMINBUTTON: case HTMAXBUTTON:
        TrackCaptionButton(hwnd, LRESULT(hit));
        break;
    case HTVSCROLL:
        SendMessageW(hwnd, WM_SYSCOMMAND, SC_VSCROLL | hit, lParam);
        break;
    case HTHSCROLL:
        SendMessageW(hwnd, WM_SYSCOMMAND, SC_HSCROLL | hit, lParam);
        break;
    default:
        break;
    }
}

LRESULT SysCommandDefault(HWND hwnd, WPARAM command, LPARAM lParam)
{
    switch (command & 0xFFF0) {
    case SC_CLOSE:
        SendMessageW(hwnd, WM_CLOSE, 0, 0);
        break;
    case SC_MINIMIZE:
        ShowWindow(hwnd, SW_MINIMIZE);
        break;
    case SC_MAXIMIZE:
        ShowWindow(hwnd, SW_MAXIMIZE);
        break;
    case SC_RESTORE:
        ShowWindow(hwnd, SW_RESTORE);
        break;
    case SC_MOVE:
    case SC_SIZE:
        RunSizeMoveLoop(hwnd, command, POINT{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))});
        break;
    case SC_VSCROLL:
    case SC_HSCROLL:
        TrackScrollBar(hwnd, (command & 0xFFF0) == SC_VSCROLL ? SB_VERT : SB_HORZ,
                       POINT{int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))});
        break;
    default:
        break;
    }
    return 0;
}
} // namespace

namespace msgcore {
void SendSizeAndMove(HWND hwnd, bool size, bool move)
{
    if (move) {
        POINT origin{0, 0};
        ClientToScreen(hwnd, &origin);
        if (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD)
            ScreenToClient(GetParent(hwnd), &origin);
        SendMessageW(hwnd, WM_MOVE, 0, MAKELONG(WORD(origin.x), WORD(origin.y)));
    }
    if (size) {
        RECT client{};
        GetClientRect(hwnd, &client);
        WPARAM kind = IsIconic(hwnd) ? SIZE_MINIMIZED : IsZoomed(hwnd) ? SIZE_MAXIMIZED : SIZE_RESTORED;
        SendMessageW(hwnd, WM_SIZE, kind, MAKELONG(WORD(client.right), WORD(client.bottom)));
    }
}

void SendFirstSizeAndMove(HWND hwnd)
{
    SendSizeAndMove(hwnd, true, false);
    SendSizeAndMove(hwnd, false, true);
}
} // namespace msgcore

LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        if (cs && cs->lpszName)
            SetTextDefault(hwnd, cs->lpszName);
        return TRUE;
    }
    case WM_SETTEXT:
        return SetTextDefault(hwnd, reinterpret_cast<LPCWSTR>(lParam));
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<LPWSTR>(lParam);
        if (!buffer || wParam == 0)
            return 0;
        std::lock_guard<std::mutex> lock(CoreLock());
        Window* w = FindWindow(hwnd);
        if (!w) {
            buffer[0] = 0;
            return 0;
        }
        size_t n = std::min<size_t>(w->text.size(), wParam - 1);
        std::copy_n(w->text.data(), n, buffer);
        buffer[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: {
        std::lock_guard<std::mutex> lock(CoreLock());
        Window* w = FindWindow(hwnd);
        return w ? static_cast<LRESULT>(w->text.size()) : 0;
    }
    case WM_SETICON:
    case WM_GETICON: {
        std::lock_guard<std::mutex> lock(CoreLock());
        Window* w = FindWindow(hwnd);
        if (!w)
            return 0;
        HICON& slot = wParam == ICON_BIG ? w->bigIcon : w->smallIcon;
        HICON previous = slot;
        if (message == WM_SETICON)
            slot = reinterpret_cast<HICON>(lParam);
        return reinterpret_cast<LRESULT>(previous);
    }
    case WM_PAINT:
        if (auto* host = GetPaintHost())
            host->DefaultPaint(hwnd);
        else
            TakeUpdateRegion(hwnd, nullptr, nullptr); // nothing draws: the client and the frame count as done
        return 0;
    case WM_ERASEBKGND:
        if (auto* host = GetPaintHost())
            return host->EraseBackground(hwnd, reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_PRINT:
        if (auto* host = GetPaintHost())
            host->Print(hwnd, reinterpret_cast<HDC>(wParam), lParam);
        return 0;
    case WM_PRINTCLIENT:
        if (auto* host = GetPaintHost())
            host->PrintClient(hwnd, reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(hwnd))
            SetFocus(hwnd);
        return 0;
    case WM_WINDOWPOSCHANGED: {
        auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (pos)
            SendSizeAndMove(hwnd, !(pos->flags & SWP_NOSIZE), !(pos->flags & SWP_NOMOVE));
        return 0;
    }
    case WM_WINDOWPOSCHANGING: {
        // A sizable or overlapped window keeps within its size limits.
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        if (!pos || (pos->flags & SWP_NOSIZE) || !AsksSizeLimits(DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE))))
            return 0;
        MINMAXINFO limits = QueryMinMaxInfo(hwnd);
        pos->cx = std::max<int>(std::min<int>(pos->cx, limits.ptMaxTrackSize.x), limits.ptMinTrackSize.x);
        pos->cy = std::max<int>(std::min<int>(pos->cy, limits.ptMaxTrackSize.y), limits.ptMinTrackSize.y);
        return 0;
    }
    case WM_NCACTIVATE:
        // The caption and border show whether the window is active: the frame draws again.
        RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
        return TRUE;
    case WM_NCCALCSIZE: {
        // The frame the styles ask for, inside the window rectangle.
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (!rect)
            return 0;
        RECT frame = FrameThickness(DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE)), DWORD(GetWindowLongPtrW(hwnd, GWL_EXSTYLE)));
        rect->left += frame.left;
        rect->top += frame.top;
        rect->right = std::max(rect->left, rect->right - frame.right);
        rect->bottom = std::max(rect->top, rect->bottom - frame.bottom);
        return 0;
    }
    case WM_NCHITTEST: {
        RECT window{};
        GetWindowRect(hwnd, &window);
        POINT p{short(LOWORD(lParam)), short(HIWORD(lParam))};
        return NonClientHitTest(DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE)), DWORD(GetWindowLongPtrW(hwnd, GWL_EXSTYLE)),
                                window, p);
    }
    case WM_MOUSEACTIVATE:
        // A child lets its parent decide first.
        if (IsChildWindowStyle(hwnd)) {
            LRESULT parent = SendMessageW(GetParent(hwnd), message, wParam, lParam);
            if (parent)
                return parent;
        }
        return MA_ACTIVATE;
    case WM_SETCURSOR:
        return SetCursorDefault(hwnd, wParam, lParam);
    case WM_RBUTTONUP: {
        // The right button's release asks for the window's context menu at the pointer, as the
        // keyboard's menu key does (a window that shows none passes it on to its parent).
        POINT p{short(LOWORD(lParam)), short(HIWORD(lParam))};
        ClientToScreen(hwnd, &p);
        SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), LPARAM(DWORD(WORD(p.x)) | (DWORD(WORD(p.y)) << 16)));
        return 0;
    }
    case WM_CONTEXTMENU:
        // Unhandled, the menu request goes up the parents (a dialog's menu for its buttons).
        return IsChildWindowStyle(hwnd) ? SendMessageW(GetParent(hwnd), message, wParam, lParam) : 0;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        // Unhandled, the wheel goes up the parents (a list inside a scrolling pane scrolls the pane).
        return IsChildWindowStyle(hwnd) ? SendMessageW(GetParent(hwnd), message, wParam, lParam) : 0;
    case WM_NCLBUTTONDOWN:
        NonClientPressDefault(hwnd, wParam, lParam);
        return 0;
    case WM_NCMOUSEMOVE:
        NonClientMoveDefault(hwnd, wParam, lParam);
        return 0;
    case WM_NCMOUSELEAVE:
        ShowHotFrameButton(hwnd, HTNOWHERE);
        return 0;
    case WM_NCLBUTTONDBLCLK:
        if (LRESULT(wParam) == HTCAPTION && (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_MAXIMIZEBOX))
            SendMessageW(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, lParam);
        else if (LRESULT(wParam) == HTSYSMENU)
            SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
        else
            NonClientPressDefault(hwnd, wParam, lParam); // a quick second press on a button or an edge
        return 0;
    case WM_SYSCOMMAND:
        return SysCommandDefault(hwnd, wParam, lParam);
    case WM_SYSKEYDOWN:
        // Alt+F4 closes the top-level window, whichever of its windows has the focus.
        if (wParam == VK_F4 && (lParam & (1 << 29)))
            PostMessageW(GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_NCPAINT:
        if (auto* host = GetPaintHost())
            host->PaintFrame(hwnd);
        return 0;
    default:
        return 0;
    }
}
