// CBaseTabbedPane: a docking pane whose content is a tab window (CMFCBaseTabCtrl) with one tab per
// page. The program's panes never float and accept no panes dropped onto them.
#pragma once

#include "featurepack/CDockablePane.h"
#include "featurepack/LibraryExport.h"

class CMFCBaseTabCtrl;

class QRVN_FEATUREPACK_EXPORT CBaseTabbedPane : public CDockablePane {
    DECLARE_DYNAMIC(CBaseTabbedPane)
public:
    CBaseTabbedPane() = default;

    CMFCBaseTabCtrl* GetUnderlyingWindow() const { return m_pTabWnd; }
    // Whether a pane may be docked onto this one as a tab.
    virtual BOOL CanAcceptPane(const CBasePane*) const { return TRUE; }
    // Whether the pane's caption follows the active tab's label.
    virtual BOOL CanSetCaptionTextToTabName() const { return FALSE; }
    virtual BOOL LoadState(LPCWSTR, int = -1, UINT = UINT(-1)) { return TRUE; }
    virtual BOOL SaveState(LPCWSTR, int = -1, UINT = UINT(-1)) { return TRUE; }
    // A tab taken out as a floating pane; the program's panes never float.
    virtual BOOL FloatTab(CWnd*, int, BOOL = FALSE) { return FALSE; }

protected:
    CMFCBaseTabCtrl* m_pTabWnd = nullptr;
};
