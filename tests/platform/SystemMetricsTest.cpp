#include "platform/window/SystemMetrics.h"

#include <gtest/gtest.h>

TEST(SystemMetrics, Windows10ValuesScaleWithTheDpi)
{
    const struct { int index; int at96, at144, at192; } cases[] = {
        {SM_CYCAPTION, 23, 35, 46}, {SM_CXVSCROLL, 17, 26, 34}, {SM_CXEDGE, 2, 3, 4},
        {SM_CXBORDER, 1, 1, 2},     {SM_CXSMICON, 16, 24, 32},  {SM_CXFRAME, 4, 6, 8},
        {SM_CXSIZE, 36, 54, 72},    {SM_CXMENUCHECK, 15, 23, 30},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetSystemMetricsForDpi(c.index, 96), c.at96) << c.index;
        EXPECT_EQ(GetSystemMetricsForDpi(c.index, 144), c.at144) << c.index;
        EXPECT_EQ(GetSystemMetricsForDpi(c.index, 192), c.at192) << c.index;
    }
    EXPECT_EQ(GetSystemMetricsForDpi(9999, 96), 0);
}

TEST(SystemMetrics, TheSystemDpiIsSettable)
{
    SetSystemDpi(144);
    EXPECT_EQ(GetDpiForSystem(), 144u);
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 35);
    SetSystemDpi(0);
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 23);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
}
