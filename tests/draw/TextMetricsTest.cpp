/*
 * Compares the metrics and extents reported for a selected font with values worked out from the
 * face's own design units, and checks drawn ink against the reported cell. Sizes start as points,
 * become an em height in pixels through the sheet's dpi, and go to MakeFont as a negative height.
 * Each font is selected into the sheet's context, measured, and deselected before it is deleted.
 */
#include "draw/Gdi.h"
#include "draw/GdiText.h"
#include "support/draw/DrawTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using testsupport::CDrawingSheet;

namespace {
// Everything except the name is in design units; multiplying by em / unitsPerEm gives pixels.
struct FaceUnits {
    const char16_t* name;
    int unitsPerEm, winAscent, winDescent, avgWidth;
};
// The OS/2 values of the faces the names map to.
const FaceUnits kFaces[] = {
    {u"Segoe UI", 2048, 2189, 600, 1206},      {u"Tahoma", 2048, 2189, 600, 1206},
    {u"MS Shell Dlg", 2048, 2189, 600, 1206},  {u"MS Sans Serif", 2048, 2189, 600, 1206},
    {u"Arial", 2048, 1854, 434, 1187},         {u"Times New Roman", 2048, 1825, 443, 1124},
    {u"Courier New", 2048, 1705, 615, 1229},
};

// The small tolerance keeps a product that lands a hair above a whole number from rounding up a
// pixel: 13.0000000001 gives 13, not 14.
int Ceil(double v)
{
    return int(std::ceil(v - 1e-9));
}

// A negative height asks for that em size, a positive one for the height of the whole cell.
HFONT MakeFont(const char16_t* face, int height, int weight = FW_NORMAL)
{
    return CreateFontW(height, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
}
} // namespace

TEST(TextMetrics, FollowTheFacesWinMetricsAtEverySizeAndDpi)
{
    for (int dpi : {96, 144}) {
        CDrawingSheet sheet(10, 10, dpi);
        for (const FaceUnits& f : kFaces) {
            for (int points : {8, 9, 10, 12}) {
                int em = MulDiv(points, dpi, 72);
                HFONT font = MakeFont(f.name, -em);
                HGDIOBJ old = SelectObject(sheet.Dc(), font);
                TEXTMETRICW tm{};
                ASSERT_TRUE(GetTextMetricsW(sheet.Dc(), &tm));
                // Segoe UI at 9 points and 96 dpi: the em is 12, so the ascent is 2189 * 12 / 2048
                // = 12.83, rounded up to 13, the descent 3.52 becomes 4, and the average width
                // 7.07 becomes 7.
                double scale = double(em) / f.unitsPerEm;
                std::string what = std::to_string(dpi) + " dpi " + std::to_string(points) + " pt face " +
                                   std::to_string(&f - kFaces);
                // Rounded up; a hinted size whose ink reaches further gets one more pixel.
                EXPECT_GE(tm.tmAscent, Ceil(f.winAscent * scale)) << what;
                EXPECT_LE(tm.tmAscent, Ceil(f.winAscent * scale) + 1) << what;
                EXPECT_GE(tm.tmDescent, Ceil(f.winDescent * scale)) << what;
                EXPECT_LE(tm.tmDescent, Ceil(f.winDescent * scale) + 1) << what;
                EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent) << what;
                EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - em) << what;
                EXPECT_EQ(tm.tmAveCharWidth, int(std::floor(f.avgWidth * scale + 0.5))) << what;
                SelectObject(sheet.Dc(), old);
                DeleteObject(font);
            }
        }
    }
}

TEST(TextMetrics, PositiveHeightIsTheCell)
{
    CDrawingSheet sheet(10, 10);
    // Open Sans: cell = 2789 / 2048 em, so a 16-pixel cell is a 12-pixel em.
    HFONT cell = MakeFont(u"Segoe UI", 16);
    HFONT em = MakeFont(u"Segoe UI", -12);
    TEXTMETRICW a{}, b{};
    HGDIOBJ old = SelectObject(sheet.Dc(), cell);
    GetTextMetricsW(sheet.Dc(), &a);
    SelectObject(sheet.Dc(), em);
    GetTextMetricsW(sheet.Dc(), &b);
    SelectObject(sheet.Dc(), old);
    // Compared with the other font rather than with 16: 16 * 2048 / 2789 = 11.75 gives an em of
    // 12, whose ascent and descent, each rounded up, total at least 17.
    EXPECT_EQ(a.tmHeight, b.tmHeight);
    EXPECT_EQ(a.tmHeight - a.tmInternalLeading, 12);
    DeleteObject(cell);
    DeleteObject(em);
}

TEST(TextMetrics, InkOfAccentsAndDescendersStaysInsideTheCell)
{
    const std::u16string text = u"ÅÉÇgjpqy";
    for (int dpi : {96, 144}) {
        for (const FaceUnits& f : kFaces) {
            for (int points : {8, 9, 10, 12}) {
                CDrawingSheet sheet(200, 60, dpi);
                HFONT font = MakeFont(f.name, -MulDiv(points, dpi, 72));
                HGDIOBJ old = SelectObject(sheet.Dc(), font);
                TEXTMETRICW tm{};
                GetTextMetricsW(sheet.Dc(), &tm);
                SetBkMode(sheet.Dc(), TRANSPARENT);
                const int top = 10;
                TextOutW(sheet.Dc(), 5, top, text.c_str(), int(text.size()));
                // Both start outside the sheet, so a sheet without ink leaves inkBottom at -1 and
                // stops at the assertion below.
                int inkTop = 60, inkBottom = -1;
                for (int y = 0; y < 60; ++y)
                    for (int x = 0; x < 200; ++x)
                        if (sheet.Pixel(x, y) != RGB(255, 255, 255)) {
                            inkTop = std::min(inkTop, y);
                            inkBottom = std::max(inkBottom, y);
                        }
                std::string what = std::to_string(dpi) + " dpi " + std::to_string(points) + " pt face " +
                                   std::to_string(&f - kFaces);
                ASSERT_GE(inkBottom, 0) << what;
                EXPECT_GE(inkTop, top) << what;
                EXPECT_LT(inkBottom, top + tm.tmHeight) << what;
                SelectObject(sheet.Dc(), old);
                DeleteObject(font);
            }
        }
    }
}

TEST(TextMetrics, AdvancesAreWholePixelsThatAddUp)
{
    CDrawingSheet sheet(10, 10);
    HFONT font = MakeFont(u"Segoe UI", -12);
    HGDIOBJ old = SelectObject(sheet.Dc(), font);
    SIZE ab{}, a{}, b{};
    GetTextExtentPoint32W(sheet.Dc(), u"il", 2, &ab);
    GetTextExtentPoint32W(sheet.Dc(), u"i", 1, &a);
    GetTextExtentPoint32W(sheet.Dc(), u"l", 1, &b);
    // Holds when each character's advance is rounded by itself; rounding just the total, or
    // kerning the pair, could break the sum.
    EXPECT_EQ(ab.cx, a.cx + b.cx);
    EXPECT_GT(a.cx, 0);
    SelectObject(sheet.Dc(), old);
    DeleteObject(font);
}
