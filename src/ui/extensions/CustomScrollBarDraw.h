// CustomScrollBarDraw: the custom-draw notification a drawn scroll bar sends for itself and each of
// its parts. The record is the platform's NMCUSTOMDRAW: dwItemSpec the part (the platform's
// kScrollPart* codes, kScrollPartSizeBox for the corner between two bars), uItemState CDIS_SELECTED
// (pressed), CDIS_HOT, CDIS_DISABLED or CDIS_DEFAULT, lItemlParam the bar (0 horizontal, 1 vertical;
// 3 for the size box). The window answers with what the visual manager's DrawScrollBarPart returns.
#pragma once

#include "controls/CustomDraw.h"
#include "platform/window/ScrollBars.h"

constexpr UINT NM_COOLSB_CUSTOMDRAW = 0xFFFFF001; // -4095
constexpr int kScrollPartSizeBox = 32;
