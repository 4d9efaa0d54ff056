/*
 * Runs a divider drag from the window procedure: a press starts tracking, mouse moves shift only a
 * rectangle and its bar, and release, Escape or a lost capture ends it. The rectangle and its
 * bounds are kept in screen coordinates while the divider's own window stays put, so the distance
 * to move is the difference between the two. That distance has to be read before StopTracking
 * clears the rectangle.
 */
#include "ui/navigation/CPaneDividerEx.h"

#include "featurepack/CFrameWndEx.h"
#include "platform/window/Cursors.h"
#include "platform/window/InputRouting.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/navigation/CPaneTrackingWnd.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CPaneDividerEx, CPaneDivider)

CPaneDividerEx::CPaneDividerEx() = default;

CPaneDividerEx::~CPaneDividerEx()
{
    // Destroyed here, while this class's WindowProc still answers and its members still exist, so
    // WM_DESTROY can drop the bar.
    if (GetSafeHwnd())
        DestroyWindow();
}

bool CPaneDividerEx::InMainWindow() const
{
    IMainFrame* main = GetMainFrame();
    CFrameWndEx* frame = main ? main->GetFrameWnd() : nullptr;
    return frame && frame->GetSafeHwnd() && ::GetParent(m_hWnd) == frame->m_hWnd;
}

void CPaneDividerEx::StartTracking()
{
    SetTracking(TRUE);
    ::SetCapture(m_hWnd);
    ::SetFocus(m_hWnd); // Escape ends the drag where it began
    GetWindowRect(&m_dragRect);
    m_dragBounds = m_dragRect;
    m_tracker = std::make_unique<CPaneTrackingWnd>();
    if (!m_tracker->Create(m_dragRect, this))
        m_tracker.reset(); // the drag still works, only unseen
    AskOffsets();
    // The offsets count from the divider's present edges: with a top of 400, a bottom of 404 and
    // offsets of -200 and 100, the bounds become 200 to 504. The bar as a whole must stay inside
    // them.
    if (IsHorizontal()) {
        m_dragBounds.top += GetMinOffset();
        m_dragBounds.bottom += GetMaxOffset();
    } else {
        m_dragBounds.left += GetMinOffset();
        m_dragBounds.right += GetMaxOffset();
    }
    // The pointer goes onto the divider's middle line, so the bar follows it centred.
    POINT cursor{};
    ::GetCursorPos(&cursor);
    const int half = GetWidth() / 2;
    if (IsHorizontal() && cursor.y != m_dragRect.top + half)
        ::SetCursorPos(cursor.x, m_dragRect.top + half);
    else if (!IsHorizontal() && cursor.x != m_dragRect.left + half)
        ::SetCursorPos(m_dragRect.left + half, cursor.y);
}

CRect CPaneDividerEx::NextTrackedRect(const CRect& now, const CRect& bounds, POINT cursor, BOOL horizontal,
                                      int width, int step)
{
    CRect rect = now;
    if (!horizontal) {
        // The far bound is applied last, so it wins if the bounds are narrower than the bar. With
        // a width of 4, bounds of 200 to 504 and the pointer at 600, left becomes 598 and then
        // 500.
        int left = std::max(int(cursor.x) - width / 2, int(bounds.left));
        left = std::min(left, int(bounds.right) - rect.Width());
        rect.OffsetRect(left - rect.left, 0);
    } else if (step <= 1) {
        int top = std::max(int(cursor.y) - width / 2, int(bounds.top));
        top = std::min(top, int(bounds.bottom) - rect.Height());
        rect.OffsetRect(0, top - rect.top);
    } else {
        // Whole steps: the bar follows once the pointer is more than half a step away.
        const int y = std::clamp(int(cursor.y), int(bounds.top), int(bounds.bottom));
        // One call moves at most one step, so a fast pointer is caught up over later mouse moves.
        // With a step of 20, a top of 300 and the pointer at 285, the distance of 15 exceeds 10
        // and the top becomes 280; at 295 the bar stays.
        int top = rect.top;
        if (y < top) {
            if (top - bounds.top < step / 2)
                top = bounds.top;
            else if (top - y > step / 2 && top - step >= bounds.top)
                top -= step;
        } else if (y - top > step / 2 && top + step + rect.Height() <= bounds.bottom) {
            top += step;
        }
        rect.OffsetRect(0, top - rect.top);
    }
    return rect;
}

void CPaneDividerEx::TrackTo(POINT screen)
{
    const CRect rect = NextTrackedRect(m_dragRect, m_dragBounds, screen, IsHorizontal(), GetWidth(), GetStep());
    // Small pointer moves in a stepped drag end here, without touching the bar's window.
    if (rect == m_dragRect)
        return;
    m_dragRect = rect;
    if (m_tracker && m_tracker->GetSafeHwnd())
        ::SetWindowPos(m_tracker->m_hWnd, nullptr, rect.left, rect.top, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int CPaneDividerEx::TrackedOffset() const
{
    // A bar at 250 over a divider still at 400 gives -150, a move up or to the left.
    CRect now;
    GetWindowRect(&now);
    return IsHorizontal() ? m_dragRect.top - now.top : m_dragRect.left - now.left;
}

void CPaneDividerEx::StopTracking(BOOL move)
{
    // Cancel messages and Escape can arrive with no drag under way; they end here, without calling
    // OnTrackingStopped.
    if (!IsTracking())
        return;
    // Read first, because the rectangle it depends on is emptied below.
    const int offset = TrackedOffset();
    if (m_tracker && m_tracker->GetSafeHwnd())
        m_tracker->DestroyWindow();
    m_tracker.reset();
    // Marked ended before the capture goes, so the capture's loss does not end it twice.
    SetTracking(FALSE);
    m_dragRect = CRect();
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    // The move waits until the tracking state, bar and capture are gone, and the notification
    // comes last, so an override finds the divider already moved.
    if (move)
        MoveBy(offset);
    OnTrackingStopped();
}

void CPaneDividerEx::Release()
{
    if (!InMainWindow()) {
        StopTracking(TRUE);
        return;
    }
    // The hook runs while the divider is still in its old place, and gets the offset now because
    // StopTracking clears it.
    OnBeforeReleaseMove(TrackedOffset());
    StopTracking(TRUE);
    // A divider beside the view: the main window shares its room out again.
    if (!IsHorizontal())
        if (IMainFrame* main = GetMainFrame())
            main->LayoutPanesAfterDrag(this);
}

LRESULT CPaneDividerEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: // a quick second press is a drag as well
        if (!IsTracking())
            StartTracking();
        return 0;
    case WM_MOUSEMOVE:
        if (IsTracking()) {
            // The casts to short keep the sign: under capture the pointer may be left of or above
            // the divider, where -5 arrives as 65531.
            POINT screen{short(LOWORD(lParam)), short(HIWORD(lParam))};
            ::ClientToScreen(m_hWnd, &screen);
            TrackTo(screen);
        }
        return 0;
    case WM_LBUTTONUP:
        if (IsTracking())
            Release();
        return 0;
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
        StopTracking(FALSE);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE)
            StopTracking(FALSE);
        return 0;
    case WM_WINDOWPOSCHANGED: {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        // Plain moves and resizes carry neither flag and leave the remembered state alone.
        if (pos && (pos->flags & SWP_SHOWWINDOW))
            m_shown = TRUE;
        else if (pos && (pos->flags & SWP_HIDEWINDOW))
            m_shown = FALSE;
        break;
    }
    case WM_DESTROY:
        // The bar is dropped directly rather than through StopTracking, so this step neither moves
        // the divider nor calls OnTrackingStopped.
        if (m_tracker && m_tracker->GetSafeHwnd())
            m_tracker->DestroyWindow();
        m_tracker.reset();
        break;
    default:
        break;
    }
    return CPaneDivider::WindowProc(message, wParam, lParam);
}
