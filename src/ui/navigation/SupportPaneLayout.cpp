/*
 * Decides the height of three stacked bars from plain numbers, touching no window itself. Heights
 * and the two visibility flags live in the caller's SupportBars, which both entry points change in
 * place. ArrangeSupportBars computes a sharing afresh, while DistributeSupportHeight starts from
 * the present heights and moves just the difference to the available height. A bar counts as shown
 * when it is on and not hidden for room, and dividers are counted between shown bars alone.
 */
#include "ui/navigation/SupportPaneLayout.h"

#include <algorithm>

namespace {

constexpr int kNavigator = 0, kAgenda = 1, kTaskPad = 2;

int ShownCount(const SupportBars& bars)
{
    return int(std::count_if(bars.begin(), bars.end(), [](const SupportBarSlot& bar) { return bar.Shown(); }));
}

// The lowest shown bar, -1 when none is.
int LowestShown(const SupportBars& bars)
{
    for (int i = kTaskPad; i >= kNavigator; --i)
        if (bars[size_t(i)].Shown())
            return i;
    return -1;
}

// A bar hidden for room comes back at its minimum when the minimums of all that would then be shown fit.
bool BringBack(SupportBars& bars, int index, int available, int divider)
{
    // Works on a copy, so a bar that doesn't fit leaves the caller's heights and flags untouched.
    SupportBarSlot& bar = bars[size_t(index)];
    if (!bar.on || !bar.hiddenForRoom)
        return false;
    SupportBars trial = bars;
    trial[size_t(index)].hiddenForRoom = false;
    int needed = 0;
    for (const SupportBarSlot& slot : trial)
        if (slot.Shown())
            needed += slot.minHeight;
    needed += std::max(0, ShownCount(trial) - 1) * divider;
    if (available < needed)
        return false;
    // The returning bar and the shown bars above it start at their minimums; the caller then
    // measures the spare height again.
    for (int i = kNavigator; i <= index; ++i)
        if (trial[size_t(i)].Shown())
            trial[size_t(i)].height = trial[size_t(i)].minHeight;
    bars = trial;
    return true;
}

// The bar hides for room; the shown bar above it takes its height and the divider, less the shortage.
void HideForRoom(SupportBars& bars, int index, int divider, int& shortage)
{
    SupportBarSlot& bar = bars[size_t(index)];
    // The divider is freed only when another bar is shown, so this count must come before the flag
    // is set. With a bar of 90, a divider of 4 and a shortage of 30, 94 is freed: 30 covers the
    // shortage and the bar above grows by 64.
    const int freed = bar.height + (ShownCount(bars) > 1 ? divider : 0);
    bar.hiddenForRoom = true;
    for (int above = index - 1; above >= kNavigator; --above)
        if (bars[size_t(above)].Shown()) {
            const int taken = std::min(freed, shortage);
            bars[size_t(above)].height += freed - taken;
            shortage -= taken;
            return;
        }
    shortage = std::max(0, shortage - freed);
}

} // namespace

int UsedSupportHeight(const SupportBars& bars, int divider)
{
    int used = 0;
    for (const SupportBarSlot& bar : bars)
        if (bar.Shown())
            used += bar.height;
    return used + std::max(0, ShownCount(bars) - 1) * divider;
}

void ArrangeSupportBars(SupportBars& bars, int available, int divider, const std::function<int(int)>& fit)
{
    const int shown = ShownCount(bars);
    if (shown == 0)
        return;
    // With 604 available and two dividers of 4, rest is 596. If fit turns the half, 302, into 280,
    // 316 remains and the agenda and TaskPad get 158 apiece.
    int rest = available - (shown - 1) * divider;
    SupportBarSlot& navigator = bars[kNavigator];
    if (navigator.Shown() && shown > 1) {
        const int half = available / 2;
        int height = fit ? fit(half) : half;
        // Whole rows may come out above the half: one row less, unless a single month is all it has.
        if (height > half && navigator.minHeight < height && fit)
            height = fit(height - 1);
        navigator.height = std::max(navigator.minHeight, height);
        rest -= navigator.height;
    } else if (navigator.Shown()) {
        navigator.height = rest;
        return;
    }
    const bool agenda = bars[kAgenda].Shown(), taskPad = bars[kTaskPad].Shown();
    if (agenda && taskPad) {
        bars[kAgenda].height = rest / 2;
        // Subtracting instead of halving again keeps the odd pixel: 317 becomes 158 and 159.
        bars[kTaskPad].height = rest - rest / 2;
    } else if (agenda) {
        bars[kAgenda].height = rest;
    } else if (taskPad) {
        bars[kTaskPad].height = rest;
    }
}

void DistributeSupportHeight(SupportBars& bars, int available, int divider, const std::function<int(int)>& fit)
{
    // Heights below the minimum are raised first, so the height minus minimum taken further down
    // can't be negative.
    for (SupportBarSlot& bar : bars)
        if (bar.Shown())
            bar.height = std::max(bar.height, bar.minHeight);
    int spare = available - UsedSupportHeight(bars, divider);
    if (spare > 0) {
        // The single | runs both calls; with || a returning agenda would keep the TaskPad from
        // being tried.
        if (BringBack(bars, kAgenda, available, divider) | BringBack(bars, kTaskPad, available, divider))
            spare = available - UsedSupportHeight(bars, divider);
        if (const int lowest = LowestShown(bars); lowest >= 0 && spare > 0)
            bars[size_t(lowest)].height += spare;
        return;
    }
    int shortage = -spare;
    for (int i : {kTaskPad, kAgenda}) {
        SupportBarSlot& bar = bars[size_t(i)];
        if (!bar.Shown() || shortage == 0)
            continue;
        const int taken = std::min(shortage, bar.height - bar.minHeight);
        bar.height -= taken;
        shortage -= taken;
    }
    SupportBarSlot& navigator = bars[kNavigator];
    if (shortage > 0 && navigator.Shown()) {
        const int proposed = std::max(navigator.minHeight, navigator.height - shortage);
        const int fitted = std::max(navigator.minHeight, fit ? std::min(fit(proposed), proposed) : proposed);
        // The shortage falls by the proposed cut, not the fitted one, because the rounding loss is
        // handed to a bar below. Going from 150 with 40 short proposes 110; if fit gives 100, the
        // other 10 go to the agenda.
        shortage -= navigator.height - proposed;
        navigator.height = fitted;
        // What whole month rows give back goes to the bar below.
        if (const int back = proposed - fitted; back > 0) {
            if (bars[kAgenda].Shown())
                bars[kAgenda].height += back;
            else if (bars[kTaskPad].Shown())
                bars[kTaskPad].height += back;
            else
                navigator.height = proposed;
        }
    }
    if (shortage > 0 && bars[kTaskPad].Shown() && ShownCount(bars) > 1)
        HideForRoom(bars, kTaskPad, divider, shortage);
    if (shortage > 0 && bars[kAgenda].Shown() && ShownCount(bars) > 1)
        HideForRoom(bars, kAgenda, divider, shortage);
    // Reached with the navigator as the last bar shown, which may now go below its minimum, down
    // to 0.
    if (shortage > 0 && navigator.Shown())
        navigator.height = std::max(0, navigator.height - shortage);
}
