// CMFCBaseTabCtrl: the framework's tab window: a list of tabs, each a window with a label, shown one at
// a time, in a display order of its own (the tab order) that may differ from the order they were
// added. Tabbed panes hold one; the frame learns of a change of the active tab through the registered
// message AFX_WM_CHANGE_ACTIVE_TAB (tab index, tab window).
#pragma once

#include "featurepack/LibraryExport.h"
#include "framework/CWnd.h"

#include <vector>

class QRVN_FEATUREPACK_EXPORT CMFCBaseTabCtrl : public CWnd {
    DECLARE_DYNAMIC(CMFCBaseTabCtrl)
public:
    CMFCBaseTabCtrl() = default;

    // The registered message a frame gets when the user switches tabs.
    static UINT GetChangeActiveTabMessage();

    virtual void AddTab(CWnd* wnd, LPCWSTR label, UINT image = UINT(-1), BOOL detachable = TRUE);
    int GetTabsNum() const { return int(m_tabs.size()); }
    CWnd* GetTabWnd(int tab) const;
    BOOL GetTabLabel(int tab, CString& label) const;
    UINT GetTabIcon(int tab) const;
    BOOL ShowTab(int tab, BOOL show = TRUE);
    BOOL IsTabVisible(int tab) const;
    // The tab of a window; -1 for none.
    int GetTabFromWnd(const CWnd* wnd) const;

    int GetActiveTab() const { return m_iActiveTab; }
    CWnd* GetActiveWnd() const { return GetTabWnd(m_iActiveTab); }
    // Shows the tab's window and hides the one before; FALSE for a tab outside the list.
    virtual BOOL SetActiveTab(int tab);
    virtual void RecalcLayout() {}
    virtual BOOL IsTabDetachable(int tab) const;

    // The display order: position i shows tab GetTabsOrder()[i].
    const std::vector<int>& GetTabsOrder() const { return m_order; }
    // Takes a permutation of the tabs; FALSE (and nothing changes) for anything else.
    BOOL SetTabsOrder(const std::vector<int>& order);
    void ResetTabsOrder();

protected:
    struct Tab {
        CWnd* wnd = nullptr;
        CString label;
        UINT image = UINT(-1);
        BOOL detachable = TRUE;
        BOOL visible = TRUE;
    };
    std::vector<Tab> m_tabs;
    std::vector<int> m_order;
    int m_iActiveTab = -1;
};
