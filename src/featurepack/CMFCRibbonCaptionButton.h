// CMFCRibbonCaptionButton: a caption button the ribbon draws in the caption it replaces (minimize,
// maximize or restore, close, help), or a small one for a maximized MDI child.
#pragma once

#include "featurepack/CMFCRibbonBaseElement.h"
#include "featurepack/LibraryExport.h"

class QRVN_FEATUREPACK_EXPORT CMFCRibbonCaptionButton : public CMFCRibbonBaseElement {
    DECLARE_DYNAMIC(CMFCRibbonCaptionButton)
public:
    explicit CMFCRibbonCaptionButton(UINT command = 0, BOOL mdiChild = FALSE)
        : m_nCommand(command), m_bMDIChild(mdiChild)
    {
    }

    // The system command (SC_CLOSE, SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE, SC_CONTEXTHELP).
    UINT GetID() const { return m_nCommand; }
    // The maximize button becomes the restore button while the frame is maximized, and back.
    void SetID(UINT command) { m_nCommand = command; }
    BOOL IsMDIChildButton() const { return m_bMDIChild; }

private:
    UINT m_nCommand;
    BOOL m_bMDIChild;
};
