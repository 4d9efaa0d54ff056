// CNavigationBarDividerVert: the divider at the right edge of the navigation pane (control id 770).
// A drag never narrows the view beside it below 299 pixels nor the pane below its minimum width; while
// the pane is widened over the view the divider is filled whole. CreatePaneDivider is the program's
// divider factory for the panes of this library.
#pragma once

#include "ui/navigation/CPaneDividerEx.h"
#include "ui/navigation/LibraryExport.h"

class CDockablePane;

class QRVN_UINAVIGATION_EXPORT CNavigationBarDividerVert : public CPaneDividerEx {
    DECLARE_DYNAMIC(CNavigationBarDividerVert)
public:
    static constexpr UINT kControlId = 770;
    // What the view keeps beside the navigation pane.
    static constexpr int kMinCanvasWidth = 299;

    // The divider of a pane of the main window: the navigation pane's (770), the preview pane's (771),
    // the support pane's (772); null for any other (the framework's own divider).
    static CPaneDivider* CreatePaneDivider(CDockablePane* pane, UINT& id);

    void SetExtended(BOOL extended) { m_extended = extended; }
    BOOL IsExtended() const { return m_extended; }

protected:
    void LimitOffsets(int& minOffset, int& maxOffset) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    BOOL m_extended = FALSE;
};
