// ScrollBarState: what the window core keeps for one scroll bar of a window: the horizontal or
// vertical bar of its frame, or the bar of a scroll-bar control. The frame's bars and the control
// share it, and with it the one implementation of ScrollBars.h.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

struct QRVN_PLATFORM_EXPORT ScrollBarState {
    int min = 0;
    int max = 0;
    UINT page = 0;
    int pos = 0;
    int trackPos = 0;         // the thumb's position while it is dragged
    UINT disabledArrows = 0;  // ESB_DISABLE_LTUP, ESB_DISABLE_RTDN
    bool made = false;        // set once: GetScrollInfo answers from now on
};
