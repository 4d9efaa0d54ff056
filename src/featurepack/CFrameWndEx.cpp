/*
 * A frame window that hands its pane work to the docking manager it owns. The pane calls forward
 * to that manager, while a size or DPI message ends in RecalcLayout, so the panes follow the
 * frame.
 */
#include "featurepack/CFrameWndEx.h"

#include "featurepack/CDockablePane.h"
#include "featurepack/CMFCVisualManager.h"
#include "featurepack/CPaneContainerManager.h"
#include "platform/window/SystemEvents.h"
#include "platform/window/WindowPaint.h"

IMPLEMENT_DYNCREATE(CFrameWndEx, CFrameWnd)

BEGIN_MESSAGE_MAP(CFrameWndEx, CFrameWnd)
    ON_WM_SIZE()
    ON_MESSAGE(WM_DPICHANGED, OnDpiChanged)
END_MESSAGE_MAP()

CFrameWndEx::CFrameWndEx() : m_dockManager(this) {}

CFrameWndEx::~CFrameWndEx() = default;

BOOL CFrameWndEx::EnableDocking(DWORD alignment)
{
    // The manager's outcome is not looked at, so callers get TRUE for whatever alignment they
    // pass.
    m_dockManager.EnableDocking(alignment);
    return TRUE;
}

BOOL CFrameWndEx::AddPane(CBasePane* pane) { return m_dockManager.AddPane(pane); }

BOOL CFrameWndEx::DockPane(CDockablePane* pane, DWORD alignment) { return m_dockManager.DockPane(pane, alignment); }

void CFrameWndEx::ShowPane(CBasePane* pane, BOOL show, BOOL delay, BOOL activate)
{
    m_dockManager.ShowPane(pane, show, delay);
    // Hiding a pane leaves the focus alone, and so does showing one that has no window yet.
    if (show && activate && pane && pane->GetSafeHwnd())
        pane->SetFocus();
}

void CFrameWndEx::RecalcLayout() { m_dockManager.RecalcLayout(); }

std::unique_ptr<CPaneContainerManager> CFrameWndEx::CreatePaneContainerManager()
{
    return std::make_unique<CPaneContainerManager>();
}

void CFrameWndEx::OnSize(UINT type, int cx, int cy)
{
    CFrameWnd::OnSize(type, cx, cy);
    RecalcLayout();
}

namespace {

BOOL CALLBACK TellDpiChanged(HWND child, LPARAM dpi)
{
    ::SendMessageW(child, WM_DPICHANGED_AFTERPARENT, WPARAM(dpi), 0);
    // TRUE keeps the enumeration going, which also reaches the children of children.
    return TRUE;
}

} // namespace

LRESULT CFrameWndEx::OnDpiChanged(WPARAM dpi, LPARAM suggested)
{
    // The manager comes first, so that the children and the layout below meet its renewed metrics.
    if (CMFCVisualManager* manager = CMFCVisualManager::GetInstance())
        manager->OnUpdateSystemColors();
    ::EnumChildWindows(m_hWnd, TellDpiChanged, LPARAM(dpi));
    if (const auto* rect = reinterpret_cast<const RECT*>(suggested))
        ::SetWindowPos(m_hWnd, nullptr, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    // Needed even after the move, since SetWindowPos sends no WM_SIZE when the size stays the
    // same.
    RecalcLayout();
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    return 0;
}
