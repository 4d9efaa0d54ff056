// CPropertySheet: a dialog of pages (CPropertyPage) under a row of tabs, with OK, Cancel, Apply and
// (with PSH_HASHELP) Help below; or, in wizard mode, a page at a time with Back, Next, Finish and
// Cancel. Run modally (DoModal) or made as a child of another dialog (Create), which has no buttons.
// Pages are made when first shown. Leaving a page asks it (PSN_KILLACTIVE): a refusal keeps the page,
// the tab and the focus where they are. OK and Apply ask every page made so far to store
// (PSN_APPLY); Apply is enabled while a page has told the sheet of a change (PSM_CHANGED).
// Ctrl+Tab and Ctrl+Shift+Tab (and Ctrl+Page Down, Ctrl+Page Up) walk the tabs.
#pragma once

#include "controls/CPropertyPage.h"
#include "controls/CTabCtrl.h"
#include "controls/LibraryExport.h"
#include "controls/PropertySheetTypes.h"
#include "framework/CDialog.h"

#include <set>
#include <vector>

// The parts of the platform's sheet header that the program sets.
struct QRVN_CONTROLS_EXPORT PROPSHEETHEADERW {
    DWORD dwFlags = PSH_DEFAULT;
    UINT nStartPage = 0;
};

class QRVN_CONTROLS_EXPORT CPropertySheet : public CDialog {
    DECLARE_DYNAMIC(CPropertySheet)
public:
    CPropertySheet() = default;
    explicit CPropertySheet(LPCWSTR caption, CWnd* parent = nullptr, UINT selectPage = 0);
    PROPSHEETHEADERW m_psh;

    // Pages stay owned by the caller.
    void AddPage(CPropertyPage* page);
    void RemovePage(int index);
    int GetPageCount() const { return int(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    int GetPageIndex(const CPropertyPage* page) const;
    CPropertyPage* GetActivePage() const { return GetPage(m_active); }
    int GetActiveIndex() const { return m_active; }
    // Shows the page as the user's choice would: the current page may refuse to be left.
    BOOL SetActivePage(int index);
    BOOL SetActivePage(CPropertyPage* page) { return SetActivePage(GetPageIndex(page)); }
    void SetTitle(LPCWSTR title, UINT style = 0);
    CTabCtrl* GetTabControl() { return &m_tab; }
    // The row of tabs is shown (the default) or hidden, the pages taking its place.
    void ShowTabs(BOOL show);
    void SetWizardMode() { m_psh.dwFlags |= PSH_WIZARD; }
    BOOL IsWizard() const { return (m_psh.dwFlags & PSH_WIZARD) != 0; }
    void SetWizardButtons(DWORD flags);
    void SetFinishText(LPCWSTR text);
    // Presses one of the sheet's buttons (PSBTN_).
    BOOL PressButton(int button);

    // A sheet inside another window: no buttons; the caller places it. The style by default
    // WS_CHILD | WS_VISIBLE | WS_TABSTOP | DS_CONTROL.
    using CDialog::Create;
    BOOL Create(CWnd* parent, DWORD style = DWORD(-1), DWORD exStyle = 0);
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    BOOL CreateFromTemplate(UINT templateId, CWnd* parent) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    BOOL CreateSheet(HWND parent, DWORD style, DWORD exStyle);
    void CreateButtons();
    void Layout();
    LRESULT Notify(CPropertyPage* page, UINT code, LPARAM lParam = 0);
    bool LeaveActive();
    bool EnterPage(int index, int step);
    bool ChangePage(int index, int step);
    void FocusPage();
    bool Apply(bool ok);
    void Cancel();
    void WizardMove(UINT code, int step);
    void Finish();
    void Changed(HWND page, bool changed);
    int IndexOfTemplate(LRESULT templateId) const;
    bool ShowsButtons() const;
    bool TabsShown() const { return m_tabsShown && !IsWizard(); }
    HWND Button(int id) const { return ::GetDlgItem(m_hWnd, id); }
    LRESULT SheetMessage(UINT message, WPARAM wParam, LPARAM lParam);

    std::vector<CPropertyPage*> m_pages;
    int m_active = -1;
    CTabCtrl m_tab;
    std::set<HWND> m_changed;
    CString m_title;
    CString m_finishText;
    DWORD m_wizardButtons = PSWIZB_BACK | PSWIZB_NEXT;
    bool m_tabsShown = true;
    RECT m_pageRect{0, 0, 0, 0};
};
