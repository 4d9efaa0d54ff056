// How the support pane shares its height: shrinking takes the TaskPad and then the agenda to their
// minimum, fits the date navigator to fewer month rows, then hides the TaskPad and the agenda for room;
// growing brings the agenda and then the TaskPad back.
#include "ui/navigation/SupportPaneLayout.h"

#include <gtest/gtest.h>

namespace {

constexpr int kDivider = 4;
constexpr int kMonth = 150; // one row of months; the navigator's minimum

int WholeMonths(int proposed) { return std::max(kMonth, proposed / kMonth * kMonth); }

SupportBars Bars()
{
    SupportBars bars;
    bars[0].height = 2 * kMonth;
    bars[0].minHeight = kMonth;
    bars[1].height = 200;
    bars[2].height = 200;
    return bars;
}

} // namespace

TEST(SupportPaneLayout, ShrinkingTakesTheBarsInTurnAndGrowingBringsThemBack)
{
    const struct {
        int available;
        int navigator, agenda, taskPad; // heights, -1 hidden for room
    } steps[] = {
        {708, 300, 200, 200},  // all fit as they are
        {608, 300, 200, 100},  // the TaskPad gives first
        {488, 300, 90, 90},    // both pads at their minimum
        {450, 150, 202, 90},   // the navigator drops a month row; what it gives back goes to the agenda
        {300, 150, 146, -1},   // the TaskPad is hidden for room, the agenda takes its place
        {200, 200, -1, -1},    // then the agenda
        {330, 150, 176, -1},   // growing: the agenda comes back, the navigator at its minimum
        {350, 150, 90, 102},   // then the TaskPad, once the three minimums fit; it takes what is spare
        {700, 150, 90, 452},
    };
    SupportBars bars = Bars();
    for (const auto& step : steps) {
        DistributeSupportHeight(bars, step.available, kDivider, WholeMonths);
        const int expected[3] = {step.navigator, step.agenda, step.taskPad};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(bars[size_t(i)].Shown() ? bars[size_t(i)].height : -1, expected[i])
                << "height " << step.available << ", bar " << i;
        }
        EXPECT_EQ(UsedSupportHeight(bars, kDivider), step.available) << step.available;
    }
}

TEST(SupportPaneLayout, ABarTheUserSwitchedOffNeverComesBack)
{
    SupportBars bars = Bars();
    bars[1].on = false;
    DistributeSupportHeight(bars, 900, kDivider, WholeMonths);
    EXPECT_FALSE(bars[1].Shown());
    EXPECT_EQ(bars[0].height + bars[2].height + kDivider, 900);
}
