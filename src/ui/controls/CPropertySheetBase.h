// CPropertySheetBase: the sheet a CSheetBaseDlg hosts. Enter on a focused push button clicks that
// button, not the dialog's default button.
#pragma once

#include "controls/CPropertySheet.h"
#include "ui/controls/LibraryExport.h"

class QRVN_UICONTROLS_EXPORT CPropertySheetBase : public CPropertySheet {
    DECLARE_DYNAMIC(CPropertySheetBase)
public:
    CPropertySheetBase() = default;
    BOOL PreTranslateMessage(MSG* msg) override;
};
