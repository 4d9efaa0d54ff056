#include "featurepack/CMFCColorPopupMenu.h"

#include "featurepack/CMFCColorMenuButton.h"
#include "platform/window/Display.h"

IMPLEMENT_DYNAMIC(CMFCColorPopupMenu, CWnd)

CMFCColorPopupMenu::CMFCColorPopupMenu(const std::vector<COLORREF>& colors, COLORREF color, LPCWSTR automaticText,
                                       LPCWSTR otherText, int columns, COLORREF automaticColor, UINT commandId,
                                       CMFCColorMenuButton* parentBtn)
    : m_wndColorBar(colors, color, automaticText, otherText, automaticColor, commandId, columns), m_pParentBtn(parentBtn)
{
}

CMFCColorPopupMenu::~CMFCColorPopupMenu() = default;

BOOL CMFCColorPopupMenu::Create(CWnd* target, int x, int y)
{
    CMFCColorBar* bar = GetMenuBar();
    if (!bar || m_hWnd)
        return FALSE;
    const SIZE inside = bar->CalcSize();
    const int border = GetSystemMetrics(SM_CXBORDER);
    CRect rect(x, y, x + inside.cx + 2 * border, y + inside.cy + 2 * border);
    // Kept on the work area: above the point when it would run off the bottom, left of it at the right.
    MONITORINFO info{sizeof(info), {}, {}, 0};
    if (GetMonitorInfoW(MonitorFromPoint(POINT{x, y}, 2), &info)) {
        if (rect.bottom > info.rcWork.bottom)
            rect.OffsetRect(0, std::max(info.rcWork.top, y - rect.Height()) - rect.top);
        if (rect.right > info.rcWork.right)
            rect.OffsetRect(std::max(info.rcWork.left, info.rcWork.right - rect.Width()) - rect.left, 0);
    }
    // Owned by the window that takes its command: it goes with that window, and that window's return to
    // the keyboard (a context menu it opened from just closed) leaves it the active window.
    if (!CWnd::CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, nullptr, u"", WS_POPUP | WS_BORDER, rect, target, 0))
        return FALSE;
    CRect client;
    GetClientRect(&client);
    bar->SetCommandTarget(target ? target->GetSafeHwnd() : nullptr);
    bar->SetPopupHost(this, m_pParentBtn);
    if (!bar->CreateBar(this, client, 1)) {
        DestroyWindow();
        return FALSE;
    }
    ShowWindow(SW_SHOWNOACTIVATE);
    bar->HotSelected();
    bar->SetFocus();
    return TRUE;
}

void CMFCColorPopupMenu::SetCommandTarget(HWND target)
{
    if (CMFCColorBar* bar = GetMenuBar())
        bar->SetCommandTarget(target);
}

void CMFCColorPopupMenu::DetachButton()
{
    m_pParentBtn = nullptr;
    if (CMFCColorBar* bar = GetMenuBar())
        bar->SetPopupHost(this, nullptr);
}

LRESULT CMFCColorPopupMenu::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY && m_pParentBtn)
        m_pParentBtn->OnPopupClosed();
    return CWnd::WindowProc(message, wParam, lParam);
}
