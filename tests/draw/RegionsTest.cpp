/*
 * Checks the region functions by building small rectangles, combining them with CombineRgn and
 * reading the result back. A region comes back as bands, rows of rectangles listed from top to
 * bottom and from left to right inside a row, so the tests compare the exact list as well as the
 * returned kind. The same region handles are reused as output for several calls, each of which
 * replaces the earlier contents.
 */
#include "draw/Gdi.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
std::vector<RECT> RectsOf(HRGN region)
{
    return RegionBandsOf(region)->Rects();
}

// The order counts: equal rectangles in another sequence do not match, so band order is checked
// too.
bool Same(const std::vector<RECT>& a, const std::vector<RECT>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!EqualRect(&a[i], &b[i]))
            return false;
    return true;
}
} // namespace

TEST(CombineRgn, EachModeGivesTheBandsAndKindOfThePlatform)
{
    // a = (0,0)-(10,10), b = (5,5)-(15,15)
    const struct {
        int mode;
        int kind;
        std::vector<RECT> rects;
    } cases[] = {
        {RGN_AND, SIMPLEREGION, {{5, 5, 10, 10}}},
        {RGN_OR, COMPLEXREGION, {{0, 0, 10, 5}, {0, 5, 15, 10}, {5, 10, 15, 15}}},
        {RGN_XOR, COMPLEXREGION, {{0, 0, 10, 5}, {0, 5, 5, 10}, {10, 5, 15, 10}, {5, 10, 15, 15}}},
        {RGN_DIFF, COMPLEXREGION, {{0, 0, 10, 5}, {0, 5, 5, 10}}},
        {RGN_COPY, SIMPLEREGION, {{0, 0, 10, 10}}},
    };
    // RGN_XOR traced: rows 0-5 hold a alone, rows 5-10 lose the shared columns 5-10 and keep two
    // pieces, rows 10-15 hold b alone, which makes four rectangles.
    for (const auto& c : cases) {
        HRGN a = CreateRectRgn(0, 0, 10, 10);
        HRGN b = CreateRectRgn(5, 5, 15, 15);
        HRGN out = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.kind) << c.mode;
        EXPECT_TRUE(Same(RectsOf(out), c.rects)) << c.mode;
        for (HRGN r : {a, b, out})
            DeleteObject(r);
    }
}

TEST(CombineRgn, DisjointAndEmptyResults)
{
    HRGN a = CreateRectRgn(0, 0, 4, 4);
    HRGN b = CreateRectRgn(10, 0, 14, 4);
    HRGN out = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(out, a, b, RGN_AND), NULLREGION);
    EXPECT_EQ(CombineRgn(out, a, b, RGN_OR), COMPLEXREGION);
    EXPECT_TRUE(Same(RectsOf(out), {{0, 0, 4, 4}, {10, 0, 14, 4}}));
    // Touching rectangles of one band merge into one span.
    SetRectRgn(b, 4, 0, 8, 4);
    // Right edges are exclusive, so a ending at x = 4 and b starting there leave no gap.
    EXPECT_EQ(CombineRgn(out, a, b, RGN_OR), SIMPLEREGION);
    RECT box;
    GetRgnBox(out, &box);
    EXPECT_EQ(box.right, 8);
    EXPECT_EQ(CombineRgn(out, a, a, RGN_DIFF), NULLREGION);
    EXPECT_EQ(CombineRgn(out, a, nullptr, 99), RGN_ERROR);
    for (HRGN r : {a, b, out})
        DeleteObject(r);
}

TEST(CombineRgn, BandsOfTheSameAreaCompareEqualWhateverTheirHistory)
{
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN top = CreateRectRgn(0, 0, 10, 5);
    HRGN bottom = CreateRectRgn(0, 5, 10, 10);
    HRGN joined = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(joined, top, bottom, RGN_OR);
    // Equality needs the two stacked halves, which share columns 0-10, to be one band again.
    EXPECT_TRUE(EqualRgn(a, joined));
    EXPECT_TRUE(PtInRegion(joined, 9, 9));
    EXPECT_FALSE(PtInRegion(joined, 10, 9));
    RECT inside{9, 9, 20, 20}, outside{10, 0, 20, 20};
    EXPECT_TRUE(RectInRegion(joined, &inside));
    EXPECT_FALSE(RectInRegion(joined, &outside));
    for (HRGN r : {a, top, bottom, joined})
        DeleteObject(r);
}
