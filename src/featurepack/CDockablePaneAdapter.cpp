/*
 * Reparents an ordinary window into the pane, fits it once on wrapping, then refits it on every
 * WM_SIZE.
 */
#include "featurepack/CDockablePaneAdapter.h"

IMPLEMENT_DYNAMIC(CDockablePaneAdapter, CDockablePane)

BEGIN_MESSAGE_MAP(CDockablePaneAdapter, CDockablePane)
    ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL CDockablePaneAdapter::SetWrappedWnd(CWnd* wnd)
{
    // Both windows must already exist, because reparenting and sizing work on their handles.
    if (!wnd || !wnd->GetSafeHwnd() || !GetSafeHwnd())
        return FALSE;
    m_pWnd = wnd;
    ::SetParent(wnd->m_hWnd, m_hWnd);
    CRect client;
    GetClientRect(&client);
    wnd->MoveWindow(client);
    // The adapter's own visibility shows and hides the page from now on.
    wnd->ShowWindow(SW_SHOWNOACTIVATE);
    return TRUE;
}

void CDockablePaneAdapter::OnSize(UINT type, int cx, int cy)
{
    CDockablePane::OnSize(type, cx, cy);
    // Sizes can arrive before a window is wrapped or after its handle is gone.
    if (m_pWnd && m_pWnd->GetSafeHwnd())
        ::SetWindowPos(m_pWnd->m_hWnd, nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}
