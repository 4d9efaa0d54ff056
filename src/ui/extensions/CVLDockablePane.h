// CVLDockablePane: the base of the program's docking panes. They never float; a pane that sizes itself
// in steps (the date navigator's month rows) tells the layout and the dividers through GetHeightHint
// and SnapHeight. The pane remembers whether it was last shown or hidden, so code that hides every
// pane and brings them back later shows exactly the ones that were visible.
#pragma once

#include "featurepack/CDockablePane.h"
#include "ui/extensions/LibraryExport.h"

class QRVN_UIEXTENSIONS_EXPORT CVLDockablePane : public CDockablePane {
    DECLARE_DYNAMIC(CVLDockablePane)
public:
    CVLDockablePane() = default;

    BOOL CanFloat() const override { return FALSE; }
    // The height of one step of the pane (-1: the pane has no steps).
    virtual int GetHeightHint() { return -1; }
    // The height the pane takes when offered the proposed one.
    virtual int SnapHeight(int proposed) { return proposed; }
    // Pixels a divider below the pane may move beyond the usual bounds on either side (the agenda's
    // list lines up with the frame one pixel past them).
    virtual int GetDividerSlack() const { return 0; }

    // 1 when the pane was last shown, 0 when last hidden.
    int m_shown = 0;

protected:
    LRESULT OnWindowPosChanged(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
