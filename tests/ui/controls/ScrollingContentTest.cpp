#include "platform/window/ScrollBars.h"
#include "ui/controls/ScrollingContent.h"

#include <gtest/gtest.h>

namespace {
// 1000 pixels of content in a 300-pixel window, at 96 DPI.
ScrollingContent Made(int position = 0)
{
    ScrollingContent c(96);
    c.SetContentHeight(1000);
    c.Resize(300);
    c.Scroll(SB_THUMBPOSITION, position);
    return c;
}
} // namespace

TEST(ScrollingContent, LinesPagesAndThumbStayWithinTheRange)
{
    EXPECT_EQ(ScrollingContent(96).LineStep(), 16);
    EXPECT_EQ(ScrollingContent(144).LineStep(), 24);
    const struct { int start, code, thumb, step; } cases[] = {
        {0, SB_LINEUP, 0, 0},          {5, SB_LINEUP, 0, -5},        {100, SB_LINEDOWN, 0, 16},
        {695, SB_LINEDOWN, 0, 5},      {700, SB_LINEDOWN, 0, 0},     {100, SB_PAGEUP, 0, -100},
        {100, SB_PAGEDOWN, 0, 300},    {600, SB_PAGEDOWN, 0, 100},   {100, SB_THUMBTRACK, 450, 350},
        {100, SB_THUMBPOSITION, 9999, 600}, {100, SB_TOP, 0, 0},     {100, SB_ENDSCROLL, 0, 0},
    };
    for (const auto& c : cases) {
        ScrollingContent content = Made(c.start);
        EXPECT_EQ(content.Scroll(c.code, c.thumb), c.step) << c.start << " " << c.code;
        EXPECT_EQ(content.Position(), c.start + c.step);
    }
}

TEST(ScrollingContent, OneLinePerWheelMessageNeverPastTheEnds)
{
    ScrollingContent c = Made(0);
    EXPECT_EQ(c.Wheel(120), 0);
    EXPECT_EQ(c.Wheel(-360), 16); // a big delta is still one line
    EXPECT_EQ(c.Wheel(-1), 16);
    EXPECT_EQ(c.Wheel(0), -16);   // 0 counts as up
    ScrollingContent end = Made(690);
    EXPECT_EQ(end.Wheel(-120), 10);
    EXPECT_EQ(end.Wheel(-120), 0);
}

TEST(ScrollingContent, FocusShowsTheBottomWhenLittleIsHiddenElseTheTop)
{
    const struct { int position, top, bottom, step; } cases[] = {
        {0, 100, 130, 0},     // fully visible
        {0, 280, 320, 23},    // 20 hidden, under a quarter of 300: bottom + 3
        {0, 400, 430, 397},   // far below: top - 3
        {200, -50, -20, -53}, // above: top - 3
        {100, 10, 400, 0},    // taller than the view with its top in view: stays
        {0, 950, 990, 700},   // the target is lowered to the maximum
    };
    for (const auto& c : cases) {
        ScrollingContent content = Made(c.position);
        EXPECT_EQ(content.BringIntoView(c.top, c.bottom), c.step) << c.top << ".." << c.bottom;
    }
}

TEST(ScrollingContent, GrowingByMoreThanThePositionStopsAtTheTop)
{
    ScrollingContent c = Made(50);
    EXPECT_EQ(c.Resize(400), -50); // grew by 100 while 50 down: stops at 0, never below
    EXPECT_EQ(c.Position(), 0);
    ScrollingContent d = Made(200);
    EXPECT_EQ(d.Resize(350), -50); // grew by 50: the content follows the bottom edge
    EXPECT_EQ(d.Position(), 150);
    EXPECT_EQ(d.Resize(1200), -150); // as tall as the content: back to the top
    ScrollingContent e = Made(700);
    EXPECT_EQ(e.AdjustContent(-200), -200); // the content shrank under the position
    EXPECT_EQ(e.Position(), 500);
}
