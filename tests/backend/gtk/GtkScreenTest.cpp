/*
 * Runs a table of X resource strings through XftDpiOfResources: the number after the exact key
 * Xft.dpi comes back, and 0 stands for a key that is absent, unreadable or out of range.
 */
#include "backend/gtk/GtkScreen.h"

#include <gtest/gtest.h>

TEST(GtkScreen, FontDpiOfTheXResources)
{
    const struct { const char* resources; double dpi; } cases[] = {
        {"Xft.dpi:\t144\n", 144},
        {"Xcursor.size:\t24\nXft.dpi:\t120.5\nXft.antialias:\t1\n", 120.5},
        {"Xft.dpi: 96", 96},
        {"Xft.dpi:\tlarge\n", 0},
        {"Xft.dpi:\t5\n", 0},       // outside any real screen's range
        {"Xft.dpi:\t1e9\n", 0},
        {"Xft.dpi:\tnan\n", 0},
        {"Xft.dpix:\t144\n", 0},
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XftDpiOfResources(c.resources), c.dpi) << c.resources;
}
