/*
 * Holds tabs in the order they were added and, apart from them, a display order made of indices
 * into that list. Methods take and return indices of the first list, so reordering the display
 * changes no tab's index. Changes to visibility, order or the active tab go through the virtual
 * RecalcLayout, which is empty here.
 */
#include "featurepack/CMFCBaseTabCtrl.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CMFCBaseTabCtrl, CWnd)

UINT CMFCBaseTabCtrl::GetChangeActiveTabMessage()
{
    // The system gives the same number for the same string, so one call is enough.
    static const UINT message = RegisterWindowMessageW(u"AFX_WM_CHANGE_ACTIVE_TAB");
    return message;
}

void CMFCBaseTabCtrl::AddTab(CWnd* wnd, LPCWSTR label, UINT image, BOOL detachable)
{
    m_tabs.push_back(Tab{wnd, CString(label ? label : u""), image, detachable, TRUE});
    // A new tab is displayed last, and m_order stays as long as m_tabs.
    m_order.push_back(int(m_tabs.size()) - 1);
    // No tab is active at first (-1), so even the first window is hidden until SetActiveTab shows
    // it.
    if (wnd && wnd->GetSafeHwnd() && int(m_tabs.size()) - 1 != m_iActiveTab)
        wnd->ShowWindow(SW_HIDE);
}

CWnd* CMFCBaseTabCtrl::GetTabWnd(int tab) const
{
    return tab >= 0 && tab < GetTabsNum() ? m_tabs[size_t(tab)].wnd : nullptr;
}

BOOL CMFCBaseTabCtrl::GetTabLabel(int tab, CString& label) const
{
    if (tab < 0 || tab >= GetTabsNum())
        return FALSE;
    label = m_tabs[size_t(tab)].label;
    return TRUE;
}

UINT CMFCBaseTabCtrl::GetTabIcon(int tab) const
{
    // The same value is the default image, so a bad index looks like a tab without one.
    return tab >= 0 && tab < GetTabsNum() ? m_tabs[size_t(tab)].image : UINT(-1);
}

BOOL CMFCBaseTabCtrl::ShowTab(int tab, BOOL show)
{
    if (tab < 0 || tab >= GetTabsNum())
        return FALSE;
    m_tabs[size_t(tab)].visible = show;
    RecalcLayout();
    return TRUE;
}

BOOL CMFCBaseTabCtrl::IsTabVisible(int tab) const
{
    return tab >= 0 && tab < GetTabsNum() && m_tabs[size_t(tab)].visible;
}

int CMFCBaseTabCtrl::GetTabFromWnd(const CWnd* wnd) const
{
    for (size_t i = 0; i < m_tabs.size(); ++i)
        if (m_tabs[i].wnd == wnd)
            return int(i);
    return -1;
}

BOOL CMFCBaseTabCtrl::SetActiveTab(int tab)
{
    if (tab < 0 || tab >= GetTabsNum())
        return FALSE;
    if (tab == m_iActiveTab)
        return TRUE;
    if (CWnd* before = GetTabWnd(m_iActiveTab); before && before->GetSafeHwnd())
        before->ShowWindow(SW_HIDE);
    m_iActiveTab = tab;
    // The layout runs before the window is shown, so a derived class can place it unseen.
    RecalcLayout();
    if (CWnd* now = GetTabWnd(tab); now && now->GetSafeHwnd())
        now->ShowWindow(SW_SHOWNOACTIVATE);
    return TRUE;
}

BOOL CMFCBaseTabCtrl::IsTabDetachable(int tab) const
{
    return tab >= 0 && tab < GetTabsNum() && m_tabs[size_t(tab)].detachable;
}

BOOL CMFCBaseTabCtrl::SetTabsOrder(const std::vector<int>& order)
{
    // A sorted permutation equals its own indices: {2,0,1} becomes {0,1,2} and passes, while
    // {0,0,2} fails at position 1.
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 0; i < sorted.size(); ++i)
        if (sorted[i] != int(i))
            return FALSE;
    // Catches a list that is sound but too short, such as {0,1} for three tabs.
    if (int(order.size()) != GetTabsNum())
        return FALSE;
    m_order = order;
    RecalcLayout();
    return TRUE;
}

void CMFCBaseTabCtrl::ResetTabsOrder()
{
    m_order.resize(m_tabs.size());
    for (size_t i = 0; i < m_order.size(); ++i)
        m_order[i] = int(i);
}
