// CMainRibbonStatusBar: the main window's status bar: the displayed-items pane (35274) at the left,
// the synchronization progress (35276) and the synchronize-now pane (35277) at the right. Views
// write their item count into it; the print preview empties the count and hides the sync pane.
#pragma once

#include "featurepack/CMFCRibbonStatusBar.h"
#include "ui/mainframe/LibraryExport.h"
#include "ui/extensions/MainCommands.h"

namespace statuspane {
constexpr UINT kBarId = 59393;
} // namespace statuspane

class QRVN_UIMAINFRAME_EXPORT CMainRibbonStatusBar : public CMFCRibbonStatusBar {
    DECLARE_DYNAMIC(CMainRibbonStatusBar)
public:
    CMainRibbonStatusBar() = default;

    // The element of the command in either area; null when missing.
    CMFCRibbonBaseElement* FindElement(UINT id) const;
    void SetSyncPaneVisible(int visible);
    // 1 when the print preview starts, 0 when it ends.
    void SetPreviewMode(int entering);
    void SetInfoText(const CString& text);
    // "%d items"; a negative count empties the pane.
    void SetItemCount(int count, UINT pane = cmd::kStatusItems);
    // Any text in the item-count pane (the print preview's page line).
    void SetItemCountText(const CString& text, UINT pane = cmd::kStatusItems);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void RedrawElement(CMFCRibbonBaseElement* element);
    void Relayout();
};
