/*
 * Draws round frames and check boxes on a fresh white sheet for each case and samples pixels at
 * the edges, just outside them and in the middle. A fresh sheet keeps the ink of one case out of
 * the next.
 */
#include "platform/window/SystemColors.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/common/DrawingHelpers.h"

#include <gtest/gtest.h>

using testsupport::CDrawingSheet;

TEST(DrawRoundRectFrame, ThicknessOneIsOneOutlineAndThreeMovesInwards)
{
    // The frame grows inwards from the rectangle: thickness 3 colours rows 0 to 2, and row 3 must
    // be white again.
    const struct { int thickness; int lastRow; } cases[] = {{1, 0}, {3, 2}};
    for (const auto& c : cases) {
        CDrawingSheet sheet(30, 20);
        DrawRoundRectFrame(sheet.Dc(), RECT{0, 0, 24, 16}, RGB(255, 0, 0), c.thickness);
        // The same index serves as a row at the top edge and as a column at the left edge, each
        // sampled near the middle, away from the rounded corners.
        for (int y = 0; y <= c.lastRow; ++y) {
            EXPECT_EQ(sheet.Pixel(12, y), RGB(255, 0, 0)) << c.thickness << " row " << y;
            EXPECT_EQ(sheet.Pixel(y, 8), RGB(255, 0, 0)) << c.thickness << " column " << y;
        }
        EXPECT_EQ(sheet.Pixel(12, c.lastRow + 1), RGB(255, 255, 255)) << c.thickness;
        // Right and bottom edges lie at x + width - 1 and y + height - 1.
        EXPECT_EQ(sheet.Pixel(23, 8), RGB(255, 0, 0)) << c.thickness;
        // The rectangle ends at 24, which is exclusive, so column 23 is the last one coloured.
        EXPECT_EQ(sheet.Pixel(24, 8), RGB(255, 255, 255)) << c.thickness;
        EXPECT_EQ(sheet.Pixel(12, 15), RGB(255, 0, 0)) << c.thickness;
        // The corners are rounded: the corner pixel is lighter than the edges.
        EXPECT_NE(sheet.Pixel(0, 0), RGB(255, 0, 0)) << c.thickness;
    }
}

TEST(DrawThemedCheckBox, StatesDrawAFrameAndAMark)
{
    // State 2 has a mark on a button-coloured face, while flag 0x4 changes only the face and adds
    // no mark.
    const struct { int state; UINT flags; bool mark; COLORREF face; } cases[] = {
        {0, 0, false, GetSysColor(COLOR_WINDOW)},
        {1, 0, true, GetSysColor(COLOR_WINDOW)},
        {2, 0, true, GetSysColor(COLOR_BTNFACE)},
        {0, 0x4, false, GetSysColor(COLOR_BTNFACE)},
    };
    for (const auto& c : cases) {
        CDrawingSheet sheet(13, 13);
        DrawThemedCheckBox(sheet.Dc(), RECT{0, 0, 13, 13}, c.state, c.flags);
        EXPECT_NE(sheet.Pixel(0, 6), RGB(255, 255, 255)) << c.state; // the frame
        EXPECT_EQ(sheet.Pixel(2, 2), c.face) << c.state;
        int ink = 0;
        // Counts only the inner 7 x 7 pixels, 3 to 9 each way, so that the frame is not taken for
        // a mark.
        for (int y = 3; y < 10; ++y)
            for (int x = 3; x < 10; ++x)
                ink += sheet.Pixel(x, y) != c.face;
        EXPECT_EQ(ink > 0, c.mark) << c.state;
    }
}
