// CPaneDividerSupport: the divider at the left edge of the support pane (control id 772). A drag keeps
// the support pane 120 pixels wide and the view 299 (pixels at 96 DPI, scaled by the screen's DPI);
// while the preview pane shows at the right, the preview gives the room instead of the view (down to
// its minimum width), so the view keeps its size.
#pragma once

#include "ui/navigation/CPaneDividerEx.h"
#include "ui/navigation/LibraryExport.h"

class QRVN_UINAVIGATION_EXPORT CPaneDividerSupport : public CPaneDividerEx {
    DECLARE_DYNAMIC(CPaneDividerSupport)
public:
    static constexpr UINT kControlId = 772;
    static constexpr int kMinSupportWidth = 120;
    static constexpr int kMinCanvasWidth = 299;

protected:
    void LimitOffsets(int& minOffset, int& maxOffset) override;
    void OnBeforeReleaseMove(int offset) override;
};
