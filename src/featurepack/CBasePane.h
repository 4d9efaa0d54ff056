// CBasePane: the base of the framework's bars (tool bars, menu bars, the ribbon, status bars, pane
// dividers) as the visual manager sees them when it fills and separates them. A bar used as a control
// of a dialog keeps the framework's look.
#pragma once

#include "featurepack/LibraryExport.h"
#include "framework/CWnd.h"

class QRVN_FEATUREPACK_EXPORT CBasePane : public CWnd {
    DECLARE_DYNAMIC(CBasePane)
public:
    CBasePane() = default;

    BOOL IsDialogControl() const { return m_bIsDlgControl; }
    void SetDialogControl(BOOL on) { m_bIsDlgControl = on; }

protected:
    BOOL m_bIsDlgControl = FALSE;
};
