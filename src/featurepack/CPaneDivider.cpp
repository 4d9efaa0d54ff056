/*
 * Turns mouse movement over the bar into moves of the panes beside it. Button down gets the bounds
 * and step and captures the mouse; each move then works out the total offset from the start and
 * passes on only the part not yet applied. A default divider sends its moves to the frame's
 * docking manager, an inner one to its container manager. Button up, Escape or loss of the capture
 * ends the drag, and Escape first takes the divider back to its start.
 */
#include "featurepack/CPaneDivider.h"

#include "draw/CDC.h"
#include "featurepack/CFrameWndEx.h"
#include "featurepack/CMFCVisualManager.h"
#include "featurepack/CPaneContainerManager.h"
#include "platform/window/Cursors.h"
#include "platform/window/InputRouting.h"
#include "draw/WindowSurfaces.h"
#include "platform/window/SystemColors.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CPaneDivider, CBasePane)

int CPaneDivider::m_nDefaultWidth = 4;
CPaneDivider::Factory CPaneDivider::s_factory = nullptr;

BEGIN_MESSAGE_MAP(CPaneDivider, CBasePane)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_MESSAGE(WM_SETCURSOR, OnSetCursor)
    ON_MESSAGE(WM_CAPTURECHANGED, OnCaptureChanged)
    ON_MESSAGE(WM_KEYDOWN, OnKeyDownMessage)
END_MESSAGE_MAP()

CPaneDivider::CPaneDivider() = default;

CPaneDivider::~CPaneDivider()
{
    // The window goes before the members do, so an owned manager and the dividers registered with
    // it are still alive while it is destroyed.
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CPaneDivider::CreateEx(BOOL horizontal, const RECT& rect, CWnd* parent, UINT id, CPaneContainerManager* manager)
{
    m_bHorizontal = horizontal;
    // The width is copied, so a later change of the default leaves existing dividers as they are.
    m_nWidth = m_nDefaultWidth;
    m_pContainerManager = manager;
    return CWnd::CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rect, parent, id);
}

void CPaneDivider::SetOwnedContainerManager(std::unique_ptr<CPaneContainerManager> manager)
{
    m_pOwnedManager = std::move(manager);
    // The plain pointer is set for default dividers too, so GetContainerManager works for both
    // kinds; ownership alone makes IsDefault true.
    m_pContainerManager = m_pOwnedManager.get();
}

void CPaneDivider::OnPaint()
{
    CPaintDC dc(m_hWnd);
    CRect client;
    GetClientRect(&client);
    if (CMFCVisualManager* manager = CMFCVisualManager::GetInstance())
        manager->OnFillBarBackground(dc.GetSafeHdc(), this, client, client);
    else
        ::FillRect(dc.GetSafeHdc(), &client, GetSysColorBrush(COLOR_BTNFACE));
}

LRESULT CPaneDivider::OnSetCursor(WPARAM, LPARAM)
{
    ::SetCursor(::LoadCursorW(nullptr, m_bHorizontal ? IDC_SIZENS : IDC_SIZEWE));
    // TRUE stops further processing that would set another cursor.
    return TRUE;
}

void CPaneDivider::AskOffsets()
{
    // Zero bounds are the fallback when the parent is no CFrameWndEx or there is no manager.
    m_nMinOffset = m_nMaxOffset = 0;
    m_nStep = 1;
    if (IsDefault()) {
        if (auto* frame = dynamic_cast<CFrameWndEx*>(FromHandlePermanent(::GetParent(m_hWnd))))
            frame->GetDockingManager()->GetMinMaxOffset(this, m_nMinOffset, m_nMaxOffset);
    } else if (m_pContainerManager) {
        m_pContainerManager->GetMinMaxOffset(this, m_nMinOffset, m_nMaxOffset, m_nStep);
    }
    LimitOffsets(m_nMinOffset, m_nMaxOffset);
    // LimitOffsets may be overridden, so its result is put in order here: std::clamp in MoveTo
    // needs min <= max, and the step is a divisor there and must not be 0.
    m_nMaxOffset = std::max(m_nMaxOffset, m_nMinOffset);
    m_nStep = std::max(1, m_nStep);
}

void CPaneDivider::OnLButtonDown(UINT, CPoint point)
{
    AskOffsets();
    m_ptStart = point;
    // The start is kept in screen coordinates because the divider's own client area moves along
    // during the drag.
    ClientToScreen(&m_ptStart);
    m_nApplied = 0;
    m_bTracking = TRUE;
    ::SetCapture(m_hWnd);
    ::SetFocus(m_hWnd); // Escape ends the drag where it began
}

void CPaneDivider::OnMouseMove(UINT, CPoint point)
{
    if (!m_bTracking)
        return;
    POINT screen = point;
    ClientToScreen(&screen);
    MoveTo(m_bHorizontal ? screen.y - m_ptStart.y : screen.x - m_ptStart.x);
}

void CPaneDivider::MoveTo(int offset)
{
    // With bounds -100 to 46 and step 10, a pointer offset of 60 is clamped to 46 and cut to 40,
    // while -37 becomes -30. Cutting toward 0 cannot leave bounds that include 0.
    offset = std::clamp(offset, m_nMinOffset, m_nMaxOffset);
    // Whole steps from the start, toward the start, still within the bounds.
    offset -= offset % m_nStep;
    // The managers move from the present position, not from the start: if 30 is applied and 40 is
    // wanted, only 10 is passed on.
    const int delta = offset - m_nApplied;
    if (delta == 0)
        return;
    m_nApplied = offset;
    MoveBy(delta);
}

void CPaneDivider::MoveBy(int offset)
{
    if (offset == 0)
        return;
    if (IsDefault()) {
        if (auto* frame = dynamic_cast<CFrameWndEx*>(FromHandlePermanent(::GetParent(m_hWnd))))
            frame->GetDockingManager()->MoveDefaultDivider(this, offset);
    } else if (m_pContainerManager) {
        m_pContainerManager->MoveDivider(this, offset);
    }
}

void CPaneDivider::OnLButtonUp(UINT, CPoint)
{
    if (m_bTracking)
        EndTracking();
}

LRESULT CPaneDivider::OnKeyDownMessage(WPARAM key, LPARAM)
{
    if (m_bTracking && key == VK_ESCAPE) {
        // Offset 0 is the start of the drag, so with 40 applied this moves the divider by -40.
        MoveTo(0);
        EndTracking();
    }
    return 0;
}

LRESULT CPaneDivider::OnCaptureChanged(WPARAM, LPARAM)
{
    // When the capture goes elsewhere, the drag stops and the divider stays where it was last
    // moved.
    m_bTracking = FALSE;
    return 0;
}

void CPaneDivider::EndTracking()
{
    // The flag is cleared first because ReleaseCapture sends WM_CAPTURECHANGED, which comes back
    // to OnCaptureChanged.
    m_bTracking = FALSE;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}
