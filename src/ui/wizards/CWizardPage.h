// CWizardPage: what every page of the import and export wizards does with its controls: texts read
// trimmed, the focus moved to the control a message names, warnings owned by the sheet, the wizard's
// buttons set through the sheet's message, and the command handlers reached by control id.
#pragma once

#include "controls/CPropertyPage.h"
#include "platform/base/CStringT.h"
#include "ui/wizards/LibraryExport.h"

class QRVN_UIWIZARDS_EXPORT CWizardPage : public CPropertyPage {
public:
    explicit CWizardPage(UINT templateId) : CPropertyPage(templateId) {}

    CString ItemText(int id) const;
    void SetItemText(int id, const CString& text);
    bool IsChecked(int id) const;
    void SetChecked(int id, bool checked);
    void EnableItem(int id, bool enable);
    // Moves the focus to the control, as the dialog manager moves it (WM_NEXTDLGCTL).
    void FocusItem(int id);
    // A warning over the sheet, then the focus on the control it names (0: left where it is).
    void Warn(const CString& text, int focusId = 0);
    // PSM_SETWIZBUTTONS posted to the sheet.
    void SetWizardButtons(DWORD buttons);
    HWND SheetWindow() const;

protected:
    // A button of the page was clicked (BN_CLICKED); true when the page handled it.
    virtual bool OnButton(int id) { return false; }
    // Any other notification of a control (LBN_DBLCLK ...); true when handled.
    virtual bool OnControlCommand(int id, int code) { return false; }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // A page takes the colours the theme gives its sheet.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
