/*
 * Runs the drag of a divider between two stacked bars. A press enters StartTracking, pointer moves
 * go to TrackTo, and a release, Escape or lost capture ends in StopTracking, which asks the owner
 * to move only after a release. During the drag only the tracking bar moves; the divider's window
 * stays put, and the final offset is measured against it. The owner is held by reference and must
 * outlive the divider.
 */
#include "ui/navigation/CSupportBarDividerHorz.h"

#include "draw/CDC.h"
#include "framework/WindowClassRegistration.h"
#include "platform/window/Cursors.h"
#include "platform/window/InputRouting.h"
#include "ui/navigation/CPaneDividerEx.h"
#include "ui/navigation/CPaneTrackingWnd.h"
#include "ui/navigation/CSupportBarManager.h"

CSupportBarDividerHorz::CSupportBarDividerHorz(CSupportBarManager& owner) : m_owner(owner) {}

CSupportBarDividerHorz::~CSupportBarDividerHorz()
{
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

BOOL CSupportBarDividerHorz::Create(CWnd* pane)
{
    RegisterWindowClassOnce(kClassName, ::DefWindowProcW);
    return CreateEx(0, kClassName, u"", WS_CHILD | WS_CLIPSIBLINGS, CRect(0, 0, 0, 0), pane, 0);
}

void CSupportBarDividerHorz::StartTracking()
{
    int minOffset = 0, maxOffset = 0;
    if (!m_owner.GetDividerLimits(*this, minOffset, maxOffset, m_step))
        return;
    m_tracking = true;
    ::SetCapture(m_hWnd);
    ::SetFocus(m_hWnd); // Escape ends the drag where it began
    GetWindowRect(&m_dragRect);
    // The bounds are the divider's rectangle stretched by the two limits: for a divider from 300
    // to 306 with offsets -80 and 120 they run from 220 to 426.
    m_dragBounds = m_dragRect;
    m_dragBounds.top += minOffset;
    m_dragBounds.bottom += maxOffset;
    m_tracker = std::make_unique<CPaneTrackingWnd>();
    if (!m_tracker->Create(m_dragRect, this))
        m_tracker.reset(); // the drag still works, only unseen
    // The pointer goes onto the divider's middle line, so the bar follows it centred.
    POINT cursor{};
    ::GetCursorPos(&cursor);
    const int middle = m_dragRect.top + m_dragRect.Height() / 2;
    if (cursor.y != middle)
        ::SetCursorPos(cursor.x, middle);
}

void CSupportBarDividerHorz::TrackTo(POINT screen)
{
    const CRect rect =
        CPaneDividerEx::NextTrackedRect(m_dragRect, m_dragBounds, screen, TRUE, m_dragRect.Height(), m_step);
    if (rect == m_dragRect)
        return;
    m_dragRect = rect;
    // Only the tracking bar is moved; without one, m_dragRect alone carries the drag.
    if (m_tracker && m_tracker->GetSafeHwnd())
        ::SetWindowPos(m_tracker->m_hWnd, nullptr, rect.left, rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CSupportBarDividerHorz::StopTracking(bool move)
{
    if (!m_tracking)
        return;
    CRect now;
    GetWindowRect(&now);
    // Both rectangles are in screen coordinates, and a positive offset means down: a divider at
    // 300 with the bar at 340 gives 40.
    const int offset = m_dragRect.top - now.top;
    if (m_tracker && m_tracker->GetSafeHwnd())
        m_tracker->DestroyWindow();
    m_tracker.reset();
    // Marked ended before the capture goes, so the capture's loss does not end it twice.
    m_tracking = false;
    m_dragRect = CRect();
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    // The owner is called last, when the drag state is already cleared, so a new layout finds no
    // drag under way.
    if (move && offset != 0)
        m_owner.MoveDivider(*this, offset);
}

LRESULT CSupportBarDividerHorz::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: // a quick second press is a drag as well
        if (!m_tracking)
            StartTracking();
        return 0;
    case WM_MOUSEMOVE:
        if (m_tracking) {
            // With the capture held, the pointer can be above or left of the divider, so the
            // coordinates must keep their sign.
            POINT screen{short(LOWORD(lParam)), short(HIWORD(lParam))};
            ::ClientToScreen(m_hWnd, &screen);
            TrackTo(screen);
        }
        return 0;
    case WM_LBUTTONUP:
        StopTracking(true);
        return 0;
    // StopTracking returns at once when no drag is running, so these messages may come at any
    // time.
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
        StopTracking(false);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE)
            StopTracking(false);
        return 0;
    case WM_SETCURSOR:
        ::SetCursor(::LoadCursorW(nullptr, IDC_SIZENS));
        return TRUE;
    case WM_ERASEBKGND: return TRUE; // the paint covers everything
    case WM_PAINT: {
        CPaintDC dc(m_hWnd);
        CRect client;
        GetClientRect(&client);
        m_owner.PaintDivider(dc, client);
        return 0;
    }
    // The tracking bar must not outlast the divider if the window goes in the middle of a drag.
    case WM_DESTROY:
        if (m_tracker && m_tracker->GetSafeHwnd())
            m_tracker->DestroyWindow();
        m_tracker.reset();
        break;
    default: break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
