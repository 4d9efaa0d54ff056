// Moving and sizing a window by dragging its caption or its sizing edges, and pressing its caption
// buttons. Both follow the mouse in a loop of their own, as the platform does: the command that
// started them returns when the mouse button is released, and the messages the loop does not use
// (painting, timers, posted messages) are dispatched meanwhile.
#include "platform/window/MessageCore.h"

#include "platform/window/Display.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageCoreInternal.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowBackend.h"
#include "platform/window/WindowFrame.h"
#include "platform/window/WindowPaint.h"

#include <algorithm>
#include <mutex>

using namespace msgcore;

namespace {
bool IsMouseMessage(UINT m)
{
    return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK);
}

bool IsLeftRelease(UINT m)
{
    return m == WM_LBUTTONUP || m == WM_NCLBUTTONUP;
}

// A move or size started without the button held (from the keyboard or a program) ends with a click.
bool EndsTheDrag(UINT m)
{
    return IsLeftRelease(m) || m == WM_LBUTTONDOWN || m == WM_NCLBUTTONDOWN;
}

// Takes the loop's next message; false when the loop must end (WM_QUIT, which goes back to the queue
// for the outer loop, or a lost capture).
bool NextLoopMessage(HWND hwnd, MSG& msg)
{
    if (GetCapture() != hwnd)
        return false;
    if (!GetMessageW(&msg, nullptr, 0, 0)) {
        PostQuitMessage(int(msg.wParam));
        return false;
    }
    return true;
}

// The rectangle after the pointer moved by (dx, dy): the whole window for a move, the edges of the
// command for a size, kept within the tracking sizes.
RECT Tracked(const RECT& original, WPARAM edge, bool move, int dx, int dy, const MINMAXINFO& limits)
{
    RECT r = original;
    if (move) {
        OffsetRect(&r, dx, dy);
        return r;
    }
    bool left = edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT;
    bool right = edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT;
    bool top = edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT;
    bool bottom = edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT;
    auto clampSize = [](LONG size, LONG low, LONG high) { return std::max(low, std::min(size, high)); };
    if (left || right) {
        LONG width = clampSize(RectWidth(original) + (right ? dx : -dx), limits.ptMinTrackSize.x, limits.ptMaxTrackSize.x);
        if (left)
            r.left = r.right - width;
        else
            r.right = r.left + width;
    }
    if (top || bottom) {
        LONG height = clampSize(RectHeight(original) + (bottom ? dy : -dy), limits.ptMinTrackSize.y, limits.ptMaxTrackSize.y);
        if (top)
            r.top = r.bottom - height;
        else
            r.bottom = r.top + height;
    }
    return r;
}

// Places the window at a screen rectangle (a child's position is its parent's client coordinates).
void PlaceAt(HWND hwnd, RECT screen, bool move)
{
    if (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD) {
        POINT corner{screen.left, screen.top};
        ScreenToClient(GetParent(hwnd), &corner);
        OffsetRect(&screen, corner.x - screen.left, corner.y - screen.top);
    }
    SetWindowPos(hwnd, nullptr, screen.left, screen.top, RectWidth(screen), RectHeight(screen),
                 SWP_NOZORDER | SWP_NOACTIVATE | (move ? SWP_NOSIZE : 0));
}

// The button held down, and the window whose frame shows it pushed.
struct PressedButton {
    std::mutex lock;
    HWND window = nullptr;
    LRESULT hit = HTNOWHERE;
};

PressedButton& Pressed()
{
    static PressedButton* p = new PressedButton;
    return *p;
}

// Shows the button pushed (or not) at once, as the pointer comes onto it or leaves it.
void ShowPressed(HWND hwnd, LRESULT hit)
{
    {
        std::lock_guard<std::mutex> lock(Pressed().lock);
        if (Pressed().window == (hit == HTNOWHERE ? nullptr : hwnd) && Pressed().hit == hit)
            return;
        Pressed().window = hit == HTNOWHERE ? nullptr : hwnd;
        Pressed().hit = hit;
    }
    RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
}

// A top-level window dragged by its caption or an edge is moved by the desktop's window manager
// where there is one (it knows the other windows' edges, the work areas and its own snapping).
bool ByWindowManager(HWND hwnd, WPARAM command, POINT start)
{
    const bool move = (command & 0xFFF0) == SC_MOVE;
    const bool byMouse = move ? (command & 0x000F) == HTCAPTION : (command & 0x000F) != 0;
    if (!byMouse || (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD))
        return false;
    IWindowBackend* backend = GetWindowBackend();
    return backend && backend->RunWindowManagerSizeMove(hwnd, command, start);
}

WPARAM CommandOfButton(HWND hwnd, LRESULT hit)
{
    if (hit == HTCLOSE)
        return SC_CLOSE;
    if (hit == HTMINBUTTON)
        return SC_MINIMIZE;
    return IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE;
}
} // namespace

namespace msgcore {
MINMAXINFO QueryMinMaxInfo(HWND hwnd)
{
    MONITORINFO monitor{sizeof(MONITORINFO), {}, {}, 0};
    GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, 1), &monitor);
    RECT frame = FrameThickness(DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE)), DWORD(GetWindowLongPtrW(hwnd, GWL_EXSTYLE)));
    int border = std::max(frame.left, frame.right);
    MINMAXINFO info{};
    // A maximised window's frame lies just beyond the work area, so only its client area shows.
    info.ptMaxSize = POINT{RectWidth(monitor.rcWork) + 2 * border, RectHeight(monitor.rcWork) + 2 * border};
    info.ptMaxPosition = POINT{-border, -border};
    info.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    info.ptMaxTrackSize = POINT{RectWidth(monitor.rcMonitor) + 2 * border, RectHeight(monitor.rcMonitor) + 2 * border};
    SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    return info;
}

void RunSizeMoveLoop(HWND hwnd, WPARAM command, POINT start)
{
    const bool move = (command & 0xFFF0) == SC_MOVE;
    WPARAM edge = command & 0x000F;
    // Size from the keyboard (the window menu's Size): the first arrow key chooses the edge.
    const bool edgeByKey = !move && edge == 0;
    if (IsZoomed(hwnd) || IsIconic(hwnd) || (!move && !edgeByKey && (edge < WMSZ_LEFT || edge > WMSZ_BOTTOMRIGHT)))
        return;
    RECT original{};
    GetWindowRect(hwnd, &original);
    SendMessageW(hwnd, WM_ENTERSIZEMOVE, 0, 0);
    if (ByWindowManager(hwnd, command, start)) {
        SendMessageW(hwnd, WM_EXITSIZEMOVE, 0, 0);
        return;
    }
    MINMAXINFO limits = QueryMinMaxInfo(hwnd);
    SetCapture(hwnd);
    POINT last = start;
    MSG msg;
    while (NextLoopMessage(hwnd, msg)) {
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
            PlaceAt(hwnd, original, false);
            break;
        }
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN)
            break;
        if (msg.message == WM_KEYDOWN && msg.wParam >= VK_LEFT && msg.wParam <= VK_DOWN) {
            // The arrows move the window, or its edge, by steps of 8 pixels.
            constexpr int kStep = 8;
            const WPARAM key = msg.wParam;
            if (edgeByKey && edge == 0)
                edge = key == VK_LEFT ? WMSZ_LEFT : key == VK_RIGHT ? WMSZ_RIGHT : key == VK_UP ? WMSZ_TOP : WMSZ_BOTTOM;
            last.x += key == VK_LEFT ? -kStep : key == VK_RIGHT ? kStep : 0;
            last.y += key == VK_UP ? -kStep : key == VK_DOWN ? kStep : 0;
            RECT r = Tracked(original, edge, move, last.x - start.x, last.y - start.y, limits);
            SendMessageW(hwnd, move ? WM_MOVING : WM_SIZING, move ? 0 : edge, reinterpret_cast<LPARAM>(&r));
            PlaceAt(hwnd, r, move);
            continue;
        }
        if (edgeByKey && edge == 0 && IsMouseMessage(msg.message) && !EndsTheDrag(msg.message))
            continue; // no edge chosen yet
        if (!IsMouseMessage(msg.message)) {
            if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            continue; // the loop has the keyboard
        }
        if (msg.pt.x != last.x || msg.pt.y != last.y) {
            last = msg.pt;
            RECT r = Tracked(original, edge, move, msg.pt.x - start.x, msg.pt.y - start.y, limits);
            SendMessageW(hwnd, move ? WM_MOVING : WM_SIZING, move ? 0 : edge, reinterpret_cast<LPARAM>(&r));
            PlaceAt(hwnd, r, move);
        }
        if (EndsTheDrag(msg.message))
            break;
    }
    if (GetCapture() == hwnd)
        ReleaseCapture();
    SendMessageW(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

void TrackCaptionButton(HWND hwnd, LRESULT hit)
{
    SetCapture(hwnd);
    ShowPressed(hwnd, hit);
    MSG msg;
    while (NextLoopMessage(hwnd, msg)) {
        if (!IsMouseMessage(msg.message)) {
            if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            continue;
        }
        LPARAM point = MAKELONG(WORD(msg.pt.x), WORD(msg.pt.y));
        bool over = SendMessageW(hwnd, WM_NCHITTEST, 0, point) == hit;
        if (!IsLeftRelease(msg.message)) {
            ShowPressed(hwnd, over ? hit : HTNOWHERE);
            continue;
        }
        ShowPressed(hwnd, HTNOWHERE);
        ReleaseCapture();
        // Released elsewhere, the press does nothing, as on a push button.
        if (over)
            SendMessageW(hwnd, WM_SYSCOMMAND, CommandOfButton(hwnd, hit), point);
        return;
    }
    ShowPressed(hwnd, HTNOWHERE);
    if (GetCapture() == hwnd)
        ReleaseCapture();
}
} // namespace msgcore

namespace msgcore {
PressedButton& Hot()
{
    static PressedButton* p = new PressedButton;
    return *p;
}

void ShowHotFrameButton(HWND hwnd, LRESULT hit)
{
    const bool button = hit == HTCLOSE || hit == HTMINBUTTON || hit == HTMAXBUTTON;
    HWND before = nullptr;
    {
        std::lock_guard<std::mutex> lock(Hot().lock);
        if (Hot().window == (button ? hwnd : nullptr) && (!button || Hot().hit == hit))
            return;
        before = Hot().window;
        Hot().window = button ? hwnd : nullptr;
        Hot().hit = button ? hit : HTNOWHERE;
    }
    if (button) {
        // The frame hears when the pointer leaves it, and the button goes out then.
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE | TME_NONCLIENT, hwnd, 0};
        TrackMouseEvent(&track);
    }
    if (before && before != hwnd && IsWindow(before))
        RedrawWindow(before, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    if (IsWindow(hwnd))
        RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
}
} // namespace msgcore

LRESULT GetHotFrameButton(HWND hwnd)
{
    std::lock_guard<std::mutex> lock(Hot().lock);
    return hwnd && Hot().window == hwnd ? Hot().hit : HTNOWHERE;
}

LRESULT GetPressedFrameButton(HWND hwnd)
{
    std::lock_guard<std::mutex> lock(Pressed().lock);
    return hwnd && Pressed().window == hwnd ? Pressed().hit : HTNOWHERE;
}
