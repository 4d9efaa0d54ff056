// CustomScrollBarDraw: the custom-draw record a drawn scroll bar sends its window for each part, and
// the part numbers. The window answers with what the visual manager's DrawScrollBarPart returns.
#pragma once

#include "controls/CustomDraw.h"
#include "platform/window/ScrollBars.h"

// The parts are the platform's (kScrollPartArrowBefore, ...); the size box between two bars is drawn
// as this part.
constexpr int kScrollPartSizeBox = 8;

// A part of a drawn scroll bar: the NMCUSTOMDRAW fields with the part in dwItemSpec, its state in
// uItemState (CDIS_HOT, CDIS_SELECTED for pressed, CDIS_DISABLED) and which bar.
struct NMCSBCUSTOMDRAW {
    NMCUSTOMDRAW nmcd;
    UINT nBar; // SB_HORZ 0, SB_VERT 1
};
