#include "featurepack/CFrameWndEx.h"

#include "featurepack/CDockablePane.h"
#include "featurepack/CPaneContainerManager.h"

IMPLEMENT_DYNCREATE(CFrameWndEx, CFrameWnd)

BEGIN_MESSAGE_MAP(CFrameWndEx, CFrameWnd)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CFrameWndEx::CFrameWndEx() : m_dockManager(this) {}

CFrameWndEx::~CFrameWndEx() = default;

BOOL CFrameWndEx::EnableDocking(DWORD alignment)
{
    m_dockManager.EnableDocking(alignment);
    return TRUE;
}

BOOL CFrameWndEx::AddPane(CBasePane* pane) { return m_dockManager.AddPane(pane); }

BOOL CFrameWndEx::DockPane(CDockablePane* pane, DWORD alignment) { return m_dockManager.DockPane(pane, alignment); }

void CFrameWndEx::ShowPane(CBasePane* pane, BOOL show, BOOL delay, BOOL activate)
{
    m_dockManager.ShowPane(pane, show, delay);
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
