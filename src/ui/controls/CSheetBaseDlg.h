// CSheetBaseDlg: a dialog that hosts a property sheet as a child, sizes itself around it and lines its
// buttons up below it: OK, Cancel, Help from the left, Help ending at the sheet's right edge, 6 pixels
// (at 96 DPI) apart.
#pragma once

#include "ui/controls/CDialogSpecial.h"
#include "ui/controls/CPropertySheetBase.h"
#include "ui/controls/LibraryExport.h"

#include <initializer_list>

class QRVN_UICONTROLS_EXPORT CSheetBaseDlg : public CDialogSpecial {
    DECLARE_DYNAMIC(CSheetBaseDlg)
public:
    CSheetBaseDlg(UINT templateId, CPropertySheetBase* sheet, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    // The default: ArrangeButtonsRight with Help, Cancel and OK.
    virtual void ArrangeButtons();
    // From the sheet's right edge leftwards, in the order given; missing controls are skipped.
    void ArrangeButtonsRight(std::initializer_list<int> ids);
    // From the sheet's left edge rightwards.
    void ArrangeButtonsLeft(std::initializer_list<int> ids);
    // The gap between buttons: 6 pixels scaled by the horizontal DPI.
    static int ButtonGap();

    CPropertySheetBase* m_pSheet;
    UINT m_nCaptionId = 0;

protected:
    void OnDestroy() override;
};
