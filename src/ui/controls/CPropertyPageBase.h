// CPropertyPageBase: a page of a sheet hosted by a CSheetBaseDlg. Cancel reaches the hosting dialog,
// the dialog hears (WM_USER+1, wParam 1) when a page becomes active, and the pages load, save and
// validate their settings through three operations.
#pragma once

#include "controls/CPropertyPage.h"
#include "ui/controls/LibraryExport.h"

constexpr UINT kPageActivatedMessage = 0x0401; // WM_USER + 1, wParam 1

class QRVN_UICONTROLS_EXPORT CPropertyPageBase : public CPropertyPage {
    DECLARE_DYNAMIC(CPropertyPageBase)
public:
    explicit CPropertyPageBase(UINT templateId) : CPropertyPage(templateId) {}

    // Fill the controls from the settings (subclasses call it at the end of OnInitDialog).
    virtual BOOL LoadPage() { return TRUE; }
    // Store the controls' values; FALSE keeps the dialog open.
    virtual BOOL SavePage() { return TRUE; }
    // FALSE keeps the page active.
    virtual BOOL ValidatePage() { return TRUE; }

    BOOL OnSetActive() override;
    BOOL OnKillActive() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
