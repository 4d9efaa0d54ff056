#include "ui/views/CInfoPaneWnd.h"

#include "draw/CDC.h"
#include "platform/window/MessageCore.h"
#include "platform/window/SystemColors.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WindowFrame.h"
#include "platform/window/WindowMessages.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"

BOOL CInfoPaneWnd::Create(CWnd* parent)
{
    return CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_CLIPSIBLINGS, RECT{0, 0, 0, 0}, parent,
                    kControlId);
}

int CInfoPaneWnd::FixedHeight()
{
    return MulDiv(kBaseHeight, int(GetDpiForSystem()), 96);
}

void CInfoPaneWnd::SetUpForView(int viewType, const CString& caption)
{
    m_nViewType = viewType;
    m_strCaption = caption;
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

BOOL CInfoPaneWnd::IsPaneVisible() const
{
    return m_hWnd && ::IsWindowVisible(m_hWnd);
}

void CInfoPaneWnd::UpdateColors(BOOL)
{
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CInfoPaneWnd::Paint(HDC hdc)
{
    CDC dc;
    dc.m_hDC = hdc;
    CRect client;
    GetClientRect(&client);
    const CVLMFCVisualManagerFlat* manager = CVLMFCVisualManagerFlat::GetActive();
    dc.FillSolidRect(&client, manager ? manager->m_clrBarBackground : ::GetSysColor(COLOR_BTNFACE));
    CRect line(client.left, client.bottom - 1, client.right, client.bottom);
    dc.FillSolidRect(&line, manager ? manager->m_clrBorder : ::GetSysColor(COLOR_BTNSHADOW));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(manager ? manager->m_clrBarText : ::GetSysColor(COLOR_WINDOWTEXT));
    CRect text = client;
    text.DeflateRect(MulDiv(8, int(GetDpiForSystem()), 96), 0);
    dc.DrawText(m_strCaption, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    dc.m_hDC = nullptr;
}

LRESULT CInfoPaneWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        return TRUE;
    case WM_PAINT: {
        CPaintDC dc(m_hWnd);
        Paint(dc.m_hDC);
        return 0;
    }
    default:
        return CBaseWnd::WindowProc(message, wParam, lParam);
    }
}
