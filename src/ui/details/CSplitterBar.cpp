/*
 * Runs a sideways drag whose state is held in m_grab: -1 when idle, otherwise the pointer's offset
 * inside the bar. A press records the offset and the starting edge and captures the mouse, moves
 * shift the window at once, and the release reports a changed edge through m_onMoved. The current
 * edge is read back from the window in the parent's client coordinates. Release and lost capture
 * both end in WM_CAPTURECHANGED, and m_grab tells that handler whether to undo the drag.
 */
#include "ui/details/CSplitterBar.h"

#include "draw/Gdi.h"
#include "draw/WindowSurfaces.h"
#include "framework/WindowClassRegistration.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/Cursors.h"
#include "platform/window/InputRouting.h"
#include "platform/window/MessageCore.h"
#include "platform/window/SystemColors.h"
#include "platform/window/WindowPaint.h"

#include <algorithm>

namespace {
constexpr char16_t kSplitterClassName[] = u"QrvnSplitterBar";
} // namespace

BOOL CSplitterBar::Create(CWnd* parent, UINT id)
{
    // One pixel high at the parent's corner until Place gives it its position and height.
    return CWnd::Create(RegisterWindowClassOnce(kSplitterClassName, ::DefWindowProcW), u"", WS_CHILD | WS_VISIBLE,
                        RECT{0, 0, kWidth, 1}, parent, id);
}

void CSplitterBar::Place(int x, int top, int height)
{
    ::SetWindowPos(m_hWnd, nullptr, x, top, kWidth, std::max(0, height), SWP_NOZORDER | SWP_NOACTIVATE);
}

int CSplitterBar::LeftInParent() const
{
    RECT rect{};
    ::GetWindowRect(m_hWnd, &rect);
    POINT corner{rect.left, rect.top};
    ::ScreenToClient(::GetParent(m_hWnd), &corner);
    return corner.x;
}

// Keeps the top and size, then repaints the parent at once so the strip the bar uncovers does not
// lag behind the drag.
void CSplitterBar::MoveTo(int x)
{
    RECT rect{};
    ::GetWindowRect(m_hWnd, &rect);
    POINT corner{rect.left, rect.top};
    ::ScreenToClient(::GetParent(m_hWnd), &corner);
    ::SetWindowPos(m_hWnd, nullptr, x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::UpdateWindow(::GetParent(m_hWnd));
}

void CSplitterBar::SetBackground(COLORREF color)
{
    m_background = color;
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CSplitterBar::Paint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    if (m_background != kParentBackground) {
        HBRUSH own = ::CreateSolidBrush(m_background);
        ::FillRect(dc, &client, own);
        ::DeleteObject(own);
    } else {
        // The parent's own background, as it gives it to its statics (the theme's in a themed dialog).
        auto brush = reinterpret_cast<HBRUSH>(::SendMessageW(::GetParent(m_hWnd), WM_CTLCOLORSTATIC,
                                                             reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(m_hWnd)));
        ::FillRect(dc, &client, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
    }
    // A rectangle's right side is exclusive, so this covers just the last column.
    RECT line{client.right - 1, client.top, client.right, client.bottom};
    HBRUSH shadow = ::CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
    ::FillRect(dc, &line, shadow);
    ::DeleteObject(shadow);
    ::EndPaint(m_hWnd, &ps);
}

LRESULT CSplitterBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETCURSOR:
        ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEWE));
        return TRUE;
    case WM_LBUTTONDOWN:
        // Clamped to 0 to 5, as a negative offset would read as no drag.
        m_grab = std::clamp(int(short(LOWORD(lParam))), 0, kWidth - 1);
        m_startX = LeftInParent();
        ::SetCapture(m_hWnd);
        return 0;
    case WM_MOUSEMOVE:
        if (IsTracking()) {
            // With the bar at 200, grabbed at 2 and the pointer now at 10 in it, the new edge is
            // 208. The signed cast matters because a captured pointer left of the bar has a
            // negative x.
            int x = LeftInParent() + int(short(LOWORD(lParam))) - m_grab;
            if (m_limits) {
                const auto [least, greatest] = m_limits();
                // Should the limits cross, the least one wins.
                x = std::max(least, std::min(x, greatest));
            }
            if (x != LeftInParent())
                MoveTo(x);
        }
        return 0;
    case WM_LBUTTONUP:
        if (IsTracking()) {
            const int x = LeftInParent();
            // Cleared before the release, since ReleaseCapture sends WM_CAPTURECHANGED at once and
            // that case would put the bar back.
            m_grab = -1;
            ::ReleaseCapture();
            if (x != m_startX && m_onMoved)
                m_onMoved(x);
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Taken away while dragging: the bar goes back and nothing moves.
        if (IsTracking()) {
            m_grab = -1;
            MoveTo(m_startX);
        }
        return 0;
    case WM_KEYDOWN:
        // m_grab is left set here, so the capture change that follows returns the bar to m_startX.
        if (wParam == VK_ESCAPE && IsTracking()) {
            ::ReleaseCapture();
            return 0;
        }
        break;
    // Paint fills the whole client area, so erasing first would only flicker.
    case WM_ERASEBKGND:
        return TRUE;
    case WM_PAINT:
        Paint();
        return 0;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
