/*
 * Maps between a scroll position and pixels along a drawn bar, keeping no state. ScrollThumbOf
 * turns the scroll information into a thumb, ScrollPartAt hit-tests a point against that same
 * thumb, and ScrollPosOfThumb goes the other way for a drag.
 */
#include "ui/extensions/CustomScrollBarGeometry.h"

#include "platform/window/WindowTypes.h"

#include <algorithm>
#include <cstdint>

namespace {
constexpr unsigned kUnmappableRange = 0x7FFFFFFE;

unsigned RangeOf(const SCROLLINFO& info)
{
    return unsigned(info.nMax) - unsigned(info.nMin);
}
} // namespace

bool ScrollInfoUsable(const SCROLLINFO& info)
{
    return info.nPage <= unsigned(info.nMax) && info.nMin < info.nMax && info.nMax != 0;
}

int ScrollMaxPos(const SCROLLINFO& info)
{
    return int(int64_t(info.nMax) + 1 - int64_t(info.nPage));
}

// The thumb's share of the channel is the page's share of the range. For a bar [0, 100) with
// arrows of 10, range 0 to 99, page 20 and position 40, the channel is 80, the length 20 * 80 /
// 100 = 16 and the start 10 + 40 * 64 / 80 = 42.
ScrollThumb ScrollThumbOf(int start, int end, int arrow, const SCROLLINFO& info, int minThumb)
{
    const int channel = (end - start) - 2 * arrow;
    const int channelStart = start + arrow;
    const unsigned range = RangeOf(info);
    ScrollThumb thumb{channelStart, 0};
    // Tested before the casts below, because int(range) + 1 would overflow from 0x7FFFFFFF on.
    if (range > kUnmappableRange)
        return thumb;
    if (info.nPage != 0)
        thumb.length = std::max(MulDiv(int(info.nPage), channel, int(range) + 1), minThumb);
    else
        thumb.length = arrow;
    const int span = int(range) - int(std::max(info.nPage, 1u)) + 1;
    // Nothing to scroll (the page holds the whole range): no thumb, which would promise more to see.
    if (span <= 0) {
        thumb.length = 0;
        return thumb;
    }
    int offset = span > 0 ? MulDiv(info.nPos - info.nMin, channel - thumb.length, span) : 0;
    offset = std::clamp(offset, 0, std::max(0, channel - thumb.length));
    thumb.start = channelStart + offset;
    return thumb;
}

int ScrollPartAt(int start, int end, int top, int bottom, int arrow, const SCROLLINFO& info, int x, int y,
                 int minThumb)
{
    if (y < top || y >= bottom)
        return kScrollNoPart;
    const int length = end - start;
    // Halving keeps the arrows from overlapping: a bar of 15 with arrows of 10 gives each 7, and
    // the pixel between them hits nothing.
    const int hitArrow = 2 * arrow >= length ? length / 2 : arrow;
    if (x >= start && x < start + hitArrow)
        return kScrollPartArrowBefore;
    if (x >= end - hitArrow && x < end)
        return kScrollPartArrowAfter;
    const ScrollThumb thumb = ScrollThumbOf(start, end, arrow, info, minThumb);
    if (thumb.length >= length - 2 * arrow)
        return kScrollNoPart;
    if (x >= thumb.start && x < thumb.start + thumb.length)
        return kScrollPartThumb;
    if (x >= start + arrow && x < thumb.start)
        return kScrollPartPageBefore;
    if (x >= thumb.start + thumb.length && x < end - arrow)
        return kScrollPartPageAfter;
    return kScrollNoPart;
}

int ScrollPosOfThumb(int offset, int channelLength, int thumbLength, const SCROLLINFO& info)
{
    // A range that emptied during the drag, or a thumb that fills the channel, has one place only.
    const int travel = channelLength - thumbLength;
    const int64_t span = int64_t(info.nMax) - info.nMin - int64_t(info.nPage) + 1;
    if (travel <= 0 || span <= 0 || info.nMax <= info.nMin)
        return info.nMin;
    // Inverse of the thumb's offset: 32 pixels of a travel of 64 with a span of 80 give position
    // 40.
    const int position = info.nMin + MulDiv(std::clamp(offset, 0, travel), int(span), travel);
    return std::clamp(position, info.nMin, std::max(info.nMin, ScrollMaxPos(info)));
}
