// CPaneDividerForDetails: the preview pane's divider (control id 771). In the main window a drag keeps
// (in pixels at 96 DPI, scaled by the screen's DPI) the view 299 pixels wide beside a preview at the right, or 341 pixels high (plus its information
// bar) above one at the bottom, and the preview its minimum size; when the drag ends, the view's new
// width or height is what the preview pane remembers for its side (saved as "PCS"). In the search and
// reminder windows the list (the frame's view) keeps 671 pixels beside the preview and 244 above it. In
// the main window it is drawn with a 1-pixel border line (framed when horizontal, at its right edge when
// vertical).
#pragma once

#include "ui/navigation/CPaneDividerEx.h"
#include "ui/navigation/LibraryExport.h"

class QRVN_UINAVIGATION_EXPORT CPaneDividerForDetails : public CPaneDividerEx {
    DECLARE_DYNAMIC(CPaneDividerForDetails)
public:
    static constexpr UINT kControlId = 771;
    // What the view keeps beside or above the preview pane (pixels at 96 DPI, scaled to the screen's).
    static constexpr int kMinCanvasWidth = 299;
    static constexpr int kMinCanvasHeight = 341;
    // What the list of the search and reminder windows keeps beside or above the preview pane (the same).
    static constexpr int kMinListWidth = 671;
    static constexpr int kMinListHeight = 244;

protected:
    void LimitOffsets(int& minOffset, int& maxOffset) override;
    void OnTrackingStopped() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool InMainWindow() const;
    // The limits in a window of its own with a list and the preview (the search and reminder windows).
    void LimitOffsetsBesideList(int& minOffset, int& maxOffset);
    void Paint(HDC dc, const CRect& client);
    // The view's size as the preview pane's remembered one, after a drag.
    void RememberCanvasSize();
};
