#include "backend/gtk/WheelAccumulator.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

TEST(WheelAccumulator, SmoothDeltasSumToWholeNotchesInThePlatformsSense)
{
    const struct { std::vector<double> deltas; std::vector<int> notches; } cases[] = {
        {{1.0}, {-1}},                                  // one notch down
        {{-1.0}, {1}},                                  // one notch up
        {{0.4, 0.4, 0.4}, {0, 0, -1}},                  // a touchpad's small steps
        {{0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1}, {0, 0, 0, 0, 0, 0, 0, 0, 0, -1}}, // rounding
        {{2.5, 0.5}, {-2, -1}},                         // a fast flick, its rest kept
        {{0.9, -0.5, -0.5}, {0, 0, 1}},                 // turning back forgets the kept part
        {{-0.3, -0.3, -0.3, -0.3}, {0, 0, 0, 1}},
        {{1e300}, {-1000}},                             // a broken device's value is bounded
        {{std::numeric_limits<double>::quiet_NaN(), 1.0}, {0, -1}},
    };
    for (const auto& c : cases) {
        CWheelAccumulator wheel;
        std::vector<int> got;
        for (double d : c.deltas)
            got.push_back(wheel.AddSmooth(d));
        EXPECT_EQ(got, c.notches) << c.deltas.size() << " deltas starting " << c.deltas.front();
    }
}

TEST(WheelAccumulator, ClassicStepsAreOneNotchAndDropTheKeptPart)
{
    CWheelAccumulator wheel;
    EXPECT_EQ(wheel.AddSmooth(0.8), 0);
    EXPECT_EQ(wheel.AddStep(false), 1);
    EXPECT_EQ(wheel.AddSmooth(0.5), 0); // the 0.8 before the step is gone
    EXPECT_EQ(wheel.AddStep(true), -1);
}
