// CPropertyPage: one page of a property sheet or wizard, a child dialog made from its template when
// the sheet first shows it. The sheet talks to the page by PSN_ notifications, which arrive here as
// the virtual operations below; the page tells the sheet of a change with SetModified (PSM_CHANGED,
// which enables Apply). A page keeps its caption (the tab's text) from the template unless given one.
#pragma once

#include "controls/LibraryExport.h"
#include "controls/PropertySheetTypes.h"
#include "framework/CDialog.h"

class CPropertySheet;

class QRVN_CONTROLS_EXPORT CPropertyPage : public CDialog {
    DECLARE_DYNAMIC(CPropertyPage)
public:
    explicit CPropertyPage(UINT templateId, LPCWSTR caption = nullptr);

    // The page is being shown; FALSE keeps the sheet where it was. After the first time the controls
    // are filled again from the members.
    virtual BOOL OnSetActive();
    // The page is being left (another page, OK, Apply); FALSE keeps it, with the focus where the
    // check put it. The default reads and checks the controls (UpdateData).
    virtual BOOL OnKillActive();
    // OK or Apply: the page stores its values; FALSE keeps the sheet open on this page.
    virtual BOOL OnApply();
    // Cancel: the sheet closes without storing.
    virtual void OnReset();
    // Cancel was asked for; FALSE keeps the sheet open.
    virtual BOOL OnQueryCancel();
    // Wizard moves: 0 the neighbouring page, -1 stay, or the template id of the page to go to.
    virtual LRESULT OnWizardBack();
    virtual LRESULT OnWizardNext();
    // FALSE keeps the wizard open.
    virtual BOOL OnWizardFinish();
    // OK and Cancel of a page store or drop nothing themselves and never end the sheet.
    void OnOK() override;
    void OnCancel() override;

    // Marks the page changed or unchanged; the sheet enables Apply while a page is changed.
    void SetModified(BOOL changed = TRUE);
    // Makes the page's window as a child of the sheet at the rectangle (sheet client coordinates).
    BOOL CreatePage(HWND sheet, const RECT& place);
    UINT TemplateId() const { return m_nIDHelp; }
    CString m_strCaption;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    CPropertySheet* GetSheet() const;

private:
    // The answer to one of the sheet's notifications (PSN_ code).
    LRESULT Answer(UINT code);
    bool m_bFirstSetActive = true;
};
