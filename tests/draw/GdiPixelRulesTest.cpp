// The raster rules, probed pixel by pixel on a sheet.
#include "draw/Gdi.h"
#include "support/draw/DrawTestSupport.h"

#include <gtest/gtest.h>

using testsupport::CDrawingSheet;

namespace {
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Selects an object for a scope and owns it: the destructor puts the previous one back before
// deleting, as GDI does not delete a selected object. It has to be declared after the sheet, so
// that it is destroyed while the context still exists.
struct Selected {
    HDC dc;
    HGDIOBJ object, previous;
    Selected(HDC d, HGDIOBJ o) : dc(d), object(o), previous(SelectObject(d, o)) {}
    ~Selected()
    {
        SelectObject(dc, previous);
        DeleteObject(object);
    }
};
} // namespace

TEST(GdiPixelRules, LinesLeaveOutTheirEndPoint)
{
    CDrawingSheet sheet(20, 20);
    Selected pen(sheet.Dc(), CreatePen(PS_SOLID, 1, kRed));
    MoveToEx(sheet.Dc(), 2, 3, nullptr);
    LineTo(sheet.Dc(), 10, 3);
    MoveToEx(sheet.Dc(), 5, 15, nullptr);
    LineTo(sheet.Dc(), 5, 8); // upwards: 15 down to 9
    // From 2 to 10 the pixels 2 to 9 are set. The upward line leaves out its end in the same way,
    // so 8 stays white and not 15.
    const struct { int x, y; COLORREF c; } probes[] = {
        {2, 3, kRed}, {9, 3, kRed}, {10, 3, kWhite}, {1, 3, kWhite}, {2, 4, kWhite},
        {5, 15, kRed}, {5, 9, kRed}, {5, 8, kWhite},
    };
    for (const auto& p : probes)
        EXPECT_EQ(sheet.Pixel(p.x, p.y), p.c) << p.x << "," << p.y;
}

TEST(GdiPixelRules, RectangleFramesInsideItsBoundsAndFillsTheRest)
{
    CDrawingSheet sheet(20, 20);
    Selected pen(sheet.Dc(), CreatePen(PS_SOLID, 1, kRed));
    Selected brush(sheet.Dc(), CreateSolidBrush(kBlue));
    // Right and bottom are exclusive: the frame runs along columns 2 and 7 and rows 2 and 5,
    // leaving columns 3 to 6 and rows 3 to 4 for the brush.
    Rectangle(sheet.Dc(), 2, 2, 8, 6);
    const struct { int x, y; COLORREF c; } probes[] = {
        {2, 2, kRed}, {7, 2, kRed}, {7, 5, kRed}, {2, 5, kRed}, {8, 2, kWhite}, {2, 6, kWhite},
        {3, 3, kBlue}, {6, 4, kBlue}, {1, 1, kWhite},
    };
    for (const auto& p : probes)
        EXPECT_EQ(sheet.Pixel(p.x, p.y), p.c) << p.x << "," << p.y;
}

TEST(GdiPixelRules, FillRectExcludesRightAndBottomAndTakesSystemColourIndexes)
{
    CDrawingSheet sheet(20, 20);
    HBRUSH red = CreateSolidBrush(kRed);
    // Covers columns 3 to 6 and rows 4 to 8.
    RECT r{3, 4, 7, 9};
    FillRect(sheet.Dc(), &r, red);
    EXPECT_EQ(sheet.Pixel(3, 4), kRed);
    EXPECT_EQ(sheet.Pixel(6, 8), kRed);
    EXPECT_EQ(sheet.Pixel(7, 8), kWhite);
    EXPECT_EQ(sheet.Pixel(6, 9), kWhite);
    RECT s{10, 10, 12, 12};
    // A system colour index plus one may stand in for a brush; the one keeps index 0 apart from a
    // null handle. No object is created, so there is none to delete.
    FillRect(sheet.Dc(), &s, reinterpret_cast<HBRUSH>(uintptr_t(8 /* COLOR_WINDOWTEXT */ + 1)));
    EXPECT_EQ(sheet.Pixel(10, 10), kBlack);
    DeleteObject(red);
}

TEST(GdiPixelRules, NullPenRectangleIsOnePixelSmaller)
{
    CDrawingSheet sheet(20, 20);
    Selected brush(sheet.Dc(), CreateSolidBrush(kBlue));
    // A stock object is not the test's to delete, so it is selected by hand and not through
    // Selected.
    HGDIOBJ old = SelectObject(sheet.Dc(), GetStockObject(NULL_PEN));
    // The same bounds as in the framed rectangle above, but the fill now ends at column 6 and row
    // 4, one short of where the frame would have been.
    Rectangle(sheet.Dc(), 2, 2, 8, 6);
    SelectObject(sheet.Dc(), old);
    EXPECT_EQ(sheet.Pixel(2, 2), kBlue);
    EXPECT_EQ(sheet.Pixel(6, 4), kBlue);
    EXPECT_EQ(sheet.Pixel(7, 4), kWhite);
    EXPECT_EQ(sheet.Pixel(6, 5), kWhite);
}

TEST(GdiPixelRules, FocusRectangleIsDottedAndASecondCallRemovesIt)
{
    CDrawingSheet sheet(20, 20);
    RECT r{2, 2, 12, 8};
    // The dots are made by inverting every other pixel, which turns white into black.
    DrawFocusRect(sheet.Dc(), &r);
    EXPECT_EQ(sheet.Pixel(2, 2), kBlack);
    EXPECT_EQ(sheet.Pixel(3, 2), kWhite);
    EXPECT_EQ(sheet.Pixel(4, 2), kBlack);
    EXPECT_EQ(sheet.Pixel(12, 2), kWhite);
    EXPECT_EQ(sheet.Pixel(5, 5), kWhite);
    // Inverting the same pixels again restores them, so the same rectangle must be passed to
    // remove the dots.
    DrawFocusRect(sheet.Dc(), &r);
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 20; ++y)
            ASSERT_EQ(sheet.Pixel(x, y), kWhite) << x << "," << y;
}

TEST(GdiPixelRules, LometricCountsTenthsOfAMillimetreUpwards)
{
    CDrawingSheet sheet(200, 200, 254); // 254 DPI: one unit is one pixel
    SetMapMode(sheet.Dc(), MM_LOMETRIC);
    // The viewport origin is in device pixels whatever the mapping mode, so logical 0 is row 100
    // and y = 20 is row 80.
    SetViewportOrgEx(sheet.Dc(), 0, 100, nullptr);
    HBRUSH red = CreateSolidBrush(kRed);
    RECT r{10, 20, 30, 5}; // y up: from 5 to 20 above the origin
    // Logical 20 down to 5 becomes rows 80 to 95, the last one excluded, so row 94 is red and 95
    // is not.
    FillRect(sheet.Dc(), &r, red);
    EXPECT_EQ(sheet.Pixel(10, 80), kRed);
    EXPECT_EQ(sheet.Pixel(29, 94), kRed);
    EXPECT_EQ(sheet.Pixel(10, 79), kWhite);
    EXPECT_EQ(sheet.Pixel(10, 95), kWhite);
    POINT p{10, 20};
    LPtoDP(sheet.Dc(), &p, 1);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 80);
    DeleteObject(red);
}

TEST(GdiPixelRules, MonochromeMaskWithAndThenPaintDrawsASilhouette)
{
    CDrawingSheet sheet(10, 10);
    RECT all{0, 0, 10, 10};
    HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
    FillRect(sheet.Dc(), &all, grey);
    // A 4 x 1 mask: black, white, black, white (1 bits are white).
    const BYTE bits[2] = {0x50, 0};
    HBITMAP mask = CreateBitmap(4, 1, 1, 1, bits);
    HDC memory = CreateCompatibleDC(sheet.Dc());
    HGDIOBJ old = SelectObject(memory, mask);
    // Pass 1: black where the mask is black, the destination kept where white.
    SetTextColor(sheet.Dc(), kBlack);
    // A monochrome source takes the destination's colours: 0 bits become its text colour and 1
    // bits its background colour.
    SetBkColor(sheet.Dc(), kWhite);
    // On the grey, 128 AND 0 gives black and 128 AND 255 stays 128.
    BitBlt(sheet.Dc(), 0, 0, 4, 1, memory, 0, 0, SRCAND);
    // Pass 2: the colour where the mask is black, nothing added where white.
    SetTextColor(sheet.Dc(), kRed);
    SetBkColor(sheet.Dc(), kBlack);
    // Red OR black gives pure red. Without the first pass, the grey would shine through as (255,
    // 128, 128).
    BitBlt(sheet.Dc(), 0, 0, 4, 1, memory, 0, 0, SRCPAINT);
    EXPECT_EQ(sheet.Pixel(0, 0), kRed);
    EXPECT_EQ(sheet.Pixel(1, 0), RGB(128, 128, 128));
    EXPECT_EQ(sheet.Pixel(2, 0), kRed);
    EXPECT_EQ(sheet.Pixel(3, 0), RGB(128, 128, 128));
    // The mask leaves the memory context before either is deleted.
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(mask);
    DeleteObject(grey);
}

TEST(GdiPixelRules, ColourToMonochromeMakesTheBackgroundColourWhite)
{
    CDrawingSheet sheet(4, 1);
    SetPixel(sheet.Dc(), 1, 0, kRed);
    HDC memory = CreateCompatibleDC(sheet.Dc());
    // Created without initial bits, so its contents count only once the blit has covered all four
    // pixels.
    HBITMAP mask = CreateBitmap(4, 1, 1, 1, nullptr);
    HGDIOBJ old = SelectObject(memory, mask);
    // In this direction the source's background colour decides: pixels equal to it become white
    // and all others black, so it is set on the sheet and not on the memory context.
    SetBkColor(sheet.Dc(), kWhite);
    BitBlt(memory, 0, 0, 4, 1, sheet.Dc(), 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(memory, 0, 0), kWhite);
    EXPECT_EQ(GetPixel(memory, 1, 0), kBlack);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(mask);
}

TEST(GdiPixelRules, XorPenDrawnTwiceLeavesNoTrace)
{
    CDrawingSheet sheet(10, 10);
    SetPixel(sheet.Dc(), 3, 3, kBlue);
    Selected pen(sheet.Dc(), CreatePen(PS_SOLID, 1, kWhite));
    SetROP2(sheet.Dc(), R2_XORPEN);
    for (int i = 0; i < 2; ++i) {
        MoveToEx(sheet.Dc(), 0, 3, nullptr);
        LineTo(sheet.Dc(), 10, 3);
        if (i == 0) {
            // Blue XOR white is yellow, (0, 0, 255) to (255, 255, 0); the second pass inverts it
            // back to blue.
            EXPECT_EQ(sheet.Pixel(3, 3), RGB(255, 255, 0));
        }
    }
    EXPECT_EQ(sheet.Pixel(3, 3), kBlue);
    EXPECT_EQ(sheet.Pixel(0, 3), kWhite);
}

TEST(GdiPixelRules, ClipLimitsDrawingAndRestoreDcBringsBackObjectsClipAndMapping)
{
    CDrawingSheet sheet(20, 20);
    HDC dc = sheet.Dc();
    HBRUSH red = CreateSolidBrush(kRed);
    HGDIOBJ originalBrush = GetCurrentObject(dc, OBJ_BRUSH);
    // The return value is the level of the saved state, counted from 1.
    int saved = SaveDC(dc);
    EXPECT_EQ(saved, 1);
    SelectObject(dc, red);
    IntersectClipRect(dc, 5, 5, 10, 10);
    SetMapMode(dc, MM_LOMETRIC);
    SetTextColor(dc, kBlue);
    RECT box;
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    // -1 takes back the latest save. That also deselects the red brush, so it can be deleted at
    // the end.
    EXPECT_TRUE(RestoreDC(dc, -1));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), originalBrush);
    EXPECT_EQ(GetMapMode(dc), MM_TEXT);
    EXPECT_EQ(GetTextColor(dc), kBlack);
    RECT all{0, 0, 20, 20};
    FillRect(dc, &all, red);
    EXPECT_EQ(sheet.Pixel(0, 0), kRed); // no clip any more
    // The one saved state has been used up, so there is nothing left to restore.
    EXPECT_FALSE(RestoreDC(dc, -1));

    SaveDC(dc);
    IntersectClipRect(dc, 5, 5, 10, 10);
    HBRUSH blue = CreateSolidBrush(kBlue);
    // The sheet is all red by now, so red outside 5 to 9 shows where the clip held the blue back.
    FillRect(dc, &all, blue);
    EXPECT_EQ(sheet.Pixel(5, 5), kBlue);
    EXPECT_EQ(sheet.Pixel(9, 9), kBlue);
    EXPECT_EQ(sheet.Pixel(10, 10), kRed);
    EXPECT_EQ(sheet.Pixel(4, 5), kRed);
    // A positive number names the level itself; the stack was empty before the last save, so that
    // is 1 again.
    RestoreDC(dc, 1);
    DeleteObject(red);
    DeleteObject(blue);
}

TEST(GdiPixelRules, GetDIBitsReadsRowsBottomUpOrTopDown)
{
    HDC screen = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    // The negative height makes the section top-down, so px[0] and px[1] are the upper row. At 32
    // bits a pixel, rows have no padding.
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 2, -2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_TRUE(dib);
    auto* px = static_cast<uint32_t*>(bits);
    px[0] = 0x11000001;
    px[1] = 0x22000002;
    px[2] = 0x33000003;
    px[3] = 0x44000004;
    uint32_t out[4] = {};
    BITMAPINFO read = info;
    read.bmiHeader.biHeight = 2; // bottom-up
    // Returns the number of rows copied.
    ASSERT_EQ(GetDIBits(screen, dib, 0, 2, out, &read, DIB_RGB_COLORS), 2);
    // Bottom-up output begins with the lower row, so out[0] is px[2] and out[3], the end of the
    // upper row, is px[1].
    EXPECT_EQ(out[0], 0x33000003u);
    EXPECT_EQ(out[3], 0x22000002u);
    // The pixel memory belongs to the section, so px must not be used after this.
    DeleteObject(dib);
    DeleteDC(screen);
}
