// CVLMFCSectionBar: the sections pane, the frame of the main window's navigation pane: a docking pane
// holding one page per section (Calendar, Contacts, Notes, Tasks, Folders), one shown at a time, with
// an information box above the pages and a row of section buttons below them. It never floats and
// accepts no panes; its content is the tab control CVLMFCSectionBarTabCtrl (control id 101). The
// navigation pane derives from it and gives the information box.
#pragma once

#include "featurepack/CBaseTabbedPane.h"
#include "ui/extensions/LibraryExport.h"

#include <memory>
#include <vector>

class CVLMFCSectionBarTabCtrl;

class QRVN_UIEXTENSIONS_EXPORT CVLMFCSectionBar : public CBaseTabbedPane {
    DECLARE_DYNAMIC(CVLMFCSectionBar)
public:
    CVLMFCSectionBar();
    ~CVLMFCSectionBar() override;

    static constexpr UINT kTabControlId = 101;

    BOOL CanFloat() const override { return FALSE; }
    BOOL CanAcceptPane(const CBasePane* pane) const override;
    BOOL LoadState(LPCWSTR, int = -1, UINT = UINT(-1)) override { return FALSE; }
    BOOL SaveState(LPCWSTR, int = -1, UINT = UINT(-1)) override { return FALSE; }
    BOOL CanSetCaptionTextToTabName() const override { return m_b2003Style != 0; }
    BOOL FloatTab(CWnd* wnd, int tab, BOOL hide = FALSE) override;
    const CString& GetPaneName() const { return m_strName; }

    // The pane without gripper or floating; the caption becomes its name.
    BOOL CreateSectionBar(LPCWSTR caption, CWnd* parent, const RECT& rect, UINT id,
                          DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    CVLMFCSectionBarTabCtrl* GetTabControl() const;
    // The information and search box above the pages (dialog 30970 of the navigation pane); null
    // without one.
    virtual CWnd* CreateInfoBox(CWnd* parent) { return nullptr; }
    // The page scroll buttons' notification and the page change notifications.
    virtual void OnScroll(BOOL down) {}
    virtual BOOL OnBeforeChangePage(int page) { return TRUE; }
    virtual void OnAfterChangePage(int page) {}

    void SetCaptionFont(HFONT font);
    HFONT GetCaptionFont() const { return m_hCaptionFont; }

    // Set to 1 by the navigation pane.
    int m_b2003Style = 0;

protected:
    int OnCreate(CREATESTRUCTW* cs);
    void OnSize(UINT type, int cx, int cy);
    void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    CString m_strName;
    HFONT m_hCaptionFont = nullptr;
    std::unique_ptr<CVLMFCSectionBarTabCtrl> m_tabs;
};
