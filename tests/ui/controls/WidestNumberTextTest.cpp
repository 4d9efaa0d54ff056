// The date field's widest number, found from the digits' widths, agrees with laying out every number of
// the range, in the faces and sizes the program draws its fields with.
#include "ui/controls/WidestNumberText.h"

#include "draw/Gdi.h"

#include <gtest/gtest.h>

namespace {
struct Range {
    int from;
    int to;
};

TEST(WidestNumberText, TheDigitsWayAgreesWithLayingOutEveryNumber)
{
    const Range ranges[] = {{1, 12}, {1, 31}, {1601, 4000}, {0, 9}, {7, 7}};
    HDC dc = CreateCompatibleDC(nullptr);
    for (const char16_t* face : {u"Open Sans", u"Liberation Sans", u"DejaVu Sans", u"Segoe UI", u"Liberation Serif"}) {
        for (int height : {-11, -12, -13, -16, -18, -20, -24}) {
            for (int weight : {FW_NORMAL, FW_BOLD}) {
                HFONT font = CreateFontW(height, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
                HGDIOBJ old = SelectObject(dc, font);
                for (const Range& r : ranges)
                    EXPECT_EQ(datefield::WidestNumberWidth(dc, r.from, r.to),
                              datefield::WidestNumberWidthOneByOne(dc, r.from, r.to))
                        << "face " << std::u16string(face).size() << " height " << height << " weight " << weight
                        << " range " << r.from << ".." << r.to;
                SelectObject(dc, old);
                DeleteObject(font);
            }
        }
    }
    DeleteDC(dc);
}

TEST(WidestNumberText, AnEmptyRangeHasNoWidth)
{
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(datefield::WidestNumberWidth(dc, 5, 4), 0);
    EXPECT_GT(datefield::WidestNumberWidth(dc, -12, 3), 0);
    DeleteDC(dc);
}
} // namespace
