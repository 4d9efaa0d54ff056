// CustomScrollBarGeometry: where the parts of a drawn scroll bar lie, along the bar (x: left to right
// for a horizontal bar, top to bottom for a vertical one; callers swap coordinates for vertical bars),
// which part a point hits, and which position a dragged thumb stands for.
#pragma once

#include "platform/window/ScrollBars.h"
#include "ui/extensions/LibraryExport.h"

constexpr int kScrollNoPart = -1;
constexpr int kMinThumbLength = 6;

struct QRVN_UIEXTENSIONS_EXPORT ScrollThumb {
    int start = 0;  // along the bar
    int length = 0; // 0: no thumb
};

// The thumb of a bar [start, end) with arrows of the length and the scroll information. With a page
// of 0 the thumb is as long as an arrow; a range too large to map has no thumb.
QRVN_UIEXTENSIONS_EXPORT ScrollThumb ScrollThumbOf(int start, int end, int arrow, const SCROLLINFO& info, int minThumb = kMinThumbLength);
// The part at x along the bar [start, end); y outside [top, bottom) across it hits nothing. Arrows
// of a bar shorter than two arrows take half its length each.
QRVN_UIEXTENSIONS_EXPORT int ScrollPartAt(int start, int end, int top, int bottom, int arrow, const SCROLLINFO& info, int x, int y,
                 int minThumb = kMinThumbLength);
// The position of a thumb whose start is offset pixels into a channel of the length, always within
// [nMin, nMax + 1 - nPage]: nMin when the range is empty or the thumb fills the channel.
QRVN_UIEXTENSIONS_EXPORT int ScrollPosOfThumb(int offset, int channelLength, int thumbLength, const SCROLLINFO& info);
// Whether the scroll information can scroll: nPage <= nMax (unsigned), nMin < nMax and nMax != 0.
QRVN_UIEXTENSIONS_EXPORT bool ScrollInfoUsable(const SCROLLINFO& info);
// The highest position the information allows: nMax + 1 - nPage (nMax + 1 for a page of 0).
QRVN_UIEXTENSIONS_EXPORT int ScrollMaxPos(const SCROLLINFO& info);
