// SupportPaneLayout: how the support pane shares its height among its three bars (date navigator,
// agenda, TaskPad, top to bottom) with a divider between two shown bars. Room to spare brings back a bar
// the layout hid for lack of room (the agenda first, then the TaskPad) and goes to the lowest shown
// bar; too little room is taken from the TaskPad down to its minimum, then the agenda, then the date
// navigator, which keeps whole month rows; when that is not enough the TaskPad and then the agenda
// are hidden for room, and the bar above takes over their height.
#pragma once

#include "ui/navigation/LibraryExport.h"

#include <array>
#include <functional>

struct QRVN_UINAVIGATION_EXPORT SupportBarSlot {
    bool on = true;            // the user wants the bar
    bool hiddenForRoom = false; // the layout hid it for lack of height
    int height = 0;
    int minHeight = 90;
    bool Shown() const { return on && !hiddenForRoom; }
};

using SupportBars = std::array<SupportBarSlot, 3>;

// Shares the available height (the pane's client height) among the bars with dividers of the width;
// fit gives the date navigator's height of whole month rows for a proposed height (null: unchanged).
QRVN_UINAVIGATION_EXPORT void DistributeSupportHeight(SupportBars& bars, int available, int divider,
                                                      const std::function<int(int)>& fit);
// The first sharing of the available height, before the user moved a divider: the date navigator takes
// whole month rows for half of it, the agenda half of the rest and the TaskPad what remains.
QRVN_UINAVIGATION_EXPORT void ArrangeSupportBars(SupportBars& bars, int available, int divider,
                                                 const std::function<int(int)>& fit);
// The height the shown bars and their dividers take.
QRVN_UINAVIGATION_EXPORT int UsedSupportHeight(const SupportBars& bars, int divider);
