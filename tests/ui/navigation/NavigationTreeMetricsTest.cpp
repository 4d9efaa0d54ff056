// The navigation trees' row geometry at the usual screen densities, the folder-type glyphs of the
// colour boxes and their frames, the filter's occurrences in a name and the dimmed colour of a name
// it misses.
#include "ui/navigation/NavigationTreeMetrics.h"

#include "platform/window/SystemColors.h"

#include <gtest/gtest.h>

TEST(NavigationTreeMetricsTest, RowGeometryAtEachDensity)
{
    // Glyphs 16 pixels high scaled with the screen; the control's own row height for its font.
    const struct {
        int dpi, glyph, control;
        bool checks;
        NavigationTreeMetrics expected;
    } cases[] = {
        // gap, item height, box, row offset, indent, collapsed w x h, expanded side
        {96, 16, 20, false, {2, 26, 24, 1, 11, 7, 13, 9}},
        {96, 16, 20, true, {2, 26, 24, 1, 12, 7, 13, 9}},
        {120, 20, 23, false, {4, 32, 28, 2, 14, 8, 15, 10}},
        {144, 24, 29, true, {4, 36, 32, 2, 16, 9, 17, 12}},
        {192, 32, 37, false, {4, 44, 40, 2, 20, 11, 21, 15}},
        // A tall font: the control's height wins, made even; the box keeps its gap.
        {96, 16, 31, false, {2, 32, 30, 1, 14, 8, 15, 10}},
        // No glyphs and a small font: the box is at least 13 scaled, the triangle at least 9 high.
        {96, 0, 9, true, {2, 10, 14, -2, 9, 5, 9, 6}},
    };
    for (const auto& c : cases) {
        const NavigationTreeMetrics m = NavigationTreeMetrics::Compute(c.dpi, c.glyph, c.control, c.checks);
        const NavigationTreeMetrics& e = c.expected;
        const auto trace = testing::Message() << c.dpi << " dpi, control " << c.control << ", checks " << c.checks;
        EXPECT_EQ(m.gap, e.gap) << trace;
        EXPECT_EQ(m.itemHeight, e.itemHeight) << trace;
        EXPECT_EQ(m.box, e.box) << trace;
        EXPECT_EQ(m.rowOffset, e.rowOffset) << trace;
        EXPECT_EQ(m.indent, e.indent) << trace;
        EXPECT_EQ(m.collapsedWidth, e.collapsedWidth) << trace;
        EXPECT_EQ(m.collapsedHeight, e.collapsedHeight) << trace;
        EXPECT_EQ(m.expandedSide, e.expandedSide) << trace;
        EXPECT_EQ(m.gap % 2, 0);
        EXPECT_EQ(m.itemHeight % 2, 0);
        EXPECT_EQ(m.box % 2, 0);
    }
}

TEST(NavigationTreeMetricsTest, FolderTypeGlyphs)
{
    const struct {
        int type, glyph;
    } cases[] = {{2, 5}, {3, 1}, {4, 2}, {7, 2}, {5, 3}, {8, 3}, {6, 4}, {9, 4}, {0, -1}, {1, -1}, {254, -1}, {10, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(FolderTypeGlyph(c.type, false), c.glyph) << c.type;
        EXPECT_EQ(FolderTypeHasBox(c.type), c.glyph >= 0) << c.type;
    }
    EXPECT_EQ(FolderTypeGlyph(10, true), -1); // a disabled folder of another type: an empty box
    EXPECT_EQ(FolderTypeGlyph(3, true), 1);
}

TEST(NavigationTreeMetricsTest, FilterOccurrencesIgnoreCaseAndKeepTheNamesPositions)
{
    using Hits = std::vector<std::pair<int, int>>;
    EXPECT_EQ(FindFilterOccurrences(u"Work", u"wor"), (Hits{{0, 3}}));
    EXPECT_EQ(FindFilterOccurrences(u"Network", u"wor"), (Hits{{3, 3}}));
    EXPECT_EQ(FindFilterOccurrences(u"WORK and worms", u"wor"), (Hits{{0, 3}, {9, 3}}));
    EXPECT_EQ(FindFilterOccurrences(u"aaaa", u"aa"), (Hits{{0, 2}, {2, 2}})); // no overlaps
    EXPECT_EQ(FindFilterOccurrences(u"Ημερολόγιο Εργασίας", u"εργ"), (Hits{{11, 3}}));
    EXPECT_TRUE(FindFilterOccurrences(u"Home", u"wor").empty());
    EXPECT_TRUE(FindFilterOccurrences(u"Work", u"").empty());
    EXPECT_TRUE(FindFilterOccurrences(u"", u"wor").empty());
}

TEST(NavigationTreeMetricsTest, UnmatchedNamesAreDimmedTowardTheBackground)
{
    // Dark text on the white theme is lightened; light text on the dark theme is darkened.
    const COLORREF onWhite = DimmedNameColor(RGB(0, 0, 0));
    EXPECT_GT(GetRValue(onWhite), 150);
    EXPECT_EQ(GetRValue(onWhite), GetBValue(onWhite));
    const COLORREF onDark = DimmedNameColor(RGB(255, 255, 255));
    EXPECT_LT(GetRValue(onDark), 100);
    // A hit is marked in the selection's colours.
    EXPECT_EQ(FilterHitBackground(), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(FilterHitText(), GetSysColor(COLOR_HIGHLIGHTTEXT));
}

TEST(NavigationTreeMetricsTest, AColourBoxIsFramedAwayFromItsOwnColour)
{
    const COLORREF navy = RGB(0, 0, 128), yellow = RGB(250, 220, 40);
    const COLORREF navyFrame = ColourBoxFrameColor(navy), yellowFrame = ColourBoxFrameColor(yellow);
    EXPECT_GT(GetRValue(navyFrame), 100); // lightened half way to white
    EXPECT_GT(GetBValue(navyFrame), GetBValue(navy));
    EXPECT_LT(GetRValue(yellowFrame), 150); // darkened half way to black
    EXPECT_LT(GetGValue(yellowFrame), GetGValue(yellow));
}
