// CVLMFCRibbonRichEditCtrl: the edit window of the program's ribbon combo boxes. Enabled it shows
// the flat visual manager's edit text and background colours, disabled its disabled ones. Tab while
// the element is not in the ribbon's keyboard navigation beeps and leaves the caret where it is.
#pragma once

#include "featurepack/CMFCRibbonRichEditCtrl.h"
#include "ui/extensions/LibraryExport.h"

class QRVN_UIEXTENSIONS_EXPORT CVLMFCRibbonRichEditCtrl : public CMFCRibbonRichEditCtrl {
    DECLARE_DYNAMIC(CVLMFCRibbonRichEditCtrl)
public:
    explicit CVLMFCRibbonRichEditCtrl(CMFCRibbonEdit& edit) : CMFCRibbonRichEditCtrl(edit) {}
    ~CVLMFCRibbonRichEditCtrl() override;

    // Set once the combo box created the window.
    BOOL m_bCreated = FALSE;

    // The manager's colours for the enabled or disabled field (nothing without the flat manager).
    void ApplyColors(BOOL enabled);
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void OnEnable(BOOL enable);
    DECLARE_MESSAGE_MAP()
};
