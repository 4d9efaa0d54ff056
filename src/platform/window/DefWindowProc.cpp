// The default window procedure: what a window does with the messages its own procedure passes on.
#include "platform/window/MessageCore.h"

#include "platform/window/MessageCoreInternal.h"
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
} // namespace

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
        if (!pos)
            return 0;
        // WM_MOVE and WM_SIZE tell where the client area went and its size.
        if (!(pos->flags & SWP_NOMOVE)) {
            POINT origin{0, 0};
            ClientToScreen(hwnd, &origin);
            if (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD)
                ScreenToClient(GetParent(hwnd), &origin);
            SendMessageW(hwnd, WM_MOVE, 0, MAKELONG(WORD(origin.x), WORD(origin.y)));
        }
        if (!(pos->flags & SWP_NOSIZE)) {
            RECT client{};
            GetClientRect(hwnd, &client);
            SendMessageW(hwnd, WM_SIZE, IsZoomed(hwnd) ? SIZE_MAXIMIZED : SIZE_RESTORED,
                         MAKELONG(WORD(client.right), WORD(client.bottom)));
        }
        return 0;
    }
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
    case WM_SETCURSOR:
        // A child lets its parent decide first.
        if ((GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD) && GetParent(hwnd)) {
            LRESULT parent = SendMessageW(GetParent(hwnd), message, wParam, lParam);
            if (parent)
                return parent;
        }
        return message == WM_MOUSEACTIVATE ? MA_ACTIVATE : FALSE;
    case WM_NCPAINT:
        if (auto* host = GetPaintHost())
            host->PaintFrame(hwnd);
        return 0;
    default:
        return 0;
    }
}
