// CProgressBar: a plain progress bar with a fixed recipe: a smooth child control (id 757) with the
// range 0 to 100 and the step 1, placed 4 pixels inside the slot it is given.
#pragma once

#include "controls/CProgressCtrl.h"
#include "ui/extensions/LibraryExport.h"

class QRVN_UIEXTENSIONS_EXPORT CProgressBar : public CProgressCtrl {
    DECLARE_DYNCREATE(CProgressBar)
public:
    CProgressBar() = default;
    ~CProgressBar() override;

    using CProgressCtrl::Create;
    // FALSE at once without a parent or when the control cannot be made.
    bool Create(CWnd* parent);
    // The range 0..100 and the step 1; false without a window.
    bool Reset();
    // Shows the bar (the step set to 1 again).
    void ShowBar();
    // Moves the bar into the slot (parent coordinates), 4 pixels in on every side (3 at top and bottom
    // before Windows 7); moved only when it is elsewhere; false without a window.
    bool Reposition(const RECT& slot);
    // The rectangle Reposition gives the slot.
    static RECT PlaceInSlot(const RECT& slot, int versionClass);
};
