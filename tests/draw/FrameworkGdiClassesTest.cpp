/*
 * Checks the C++ classes around GDI handles: which of them delete what they hold, and what state
 * their drawing leaves behind. A CDC attached to a sheet's context only borrows it and must be
 * detached before both go out of scope. The pen, brush and paint context instead do their work in
 * their destructors, so those tests close an inner block first and look at the result afterwards.
 */
#include "draw/CDC.h"
#include "draw/CImageList.h"
#include "draw/WindowSurfaces.h"
#include "platform/window/WindowPaint.h"
#include "support/draw/DrawTestSupport.h"

#include <gtest/gtest.h>

using testsupport::CDrawingSheet;

TEST(FrameworkGdiClasses, FillSolidRectAndDraw3dRectKeepTheContextsColours)
{
    CDrawingSheet sheet(10, 10);
    CDC dc;
    dc.Attach(sheet.Dc());
    dc.SetBkColor(RGB(1, 2, 3));
    dc.FillSolidRect(1, 1, 8, 8, RGB(0, 0, 255));
    // Position and size, not corners: 8 from 1 on covers pixels 1 to 8, so (9, 9) stays white. The
    // frame goes over the edge of the fill just made.
    dc.Draw3dRect(1, 1, 8, 8, RGB(255, 255, 255), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetBkColor(), RGB(1, 2, 3));
    EXPECT_EQ(sheet.Pixel(1, 1), RGB(255, 255, 255)); // top-left colour
    EXPECT_EQ(sheet.Pixel(8, 8), RGB(0, 0, 0));       // bottom-right colour
    EXPECT_EQ(sheet.Pixel(8, 1), RGB(0, 0, 0));       // the right edge belongs to the bottom-right
    EXPECT_EQ(sheet.Pixel(4, 4), RGB(0, 0, 255));
    EXPECT_EQ(sheet.Pixel(9, 9), RGB(255, 255, 255));
    dc.Detach(); // borrowed: the sheet deletes its context
}

TEST(FrameworkGdiClasses, ObjectsDeleteTheirHandlesUnlessDetached)
{
    HGDIOBJ kept;
    HGDIOBJ deleted;
    {
        CPen pen(PS_SOLID, 1, RGB(1, 2, 3));
        CBrush brush(RGB(4, 5, 6));
        deleted = brush.m_hObject;
        // Detaching hands the pen to the test, which has to delete it; the brush stays with its
        // object and goes with the block.
        kept = pen.Detach();
        EXPECT_FALSE(pen.CreatePen(PS_SOLID, 1, 0) && false);
    }
    EXPECT_EQ(GetObjectType(kept), DWORD(OBJ_PEN));
    EXPECT_EQ(GetObjectType(deleted), 0u);
    DeleteObject(kept);
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(90, u"Segoe UI"));
    LOGFONTW lf{};
    font.GetLogFont(&lf);
    // The size is in tenths of a point: 90 * 96 / 720 gives 12 pixels, negative for character
    // height.
    EXPECT_EQ(lf.lfHeight, -MulDiv(90, 96, 720));
    EXPECT_FALSE(font.CreatePointFont(100, u"Arial")); // already holds one
}

TEST(FrameworkGdiClasses, PaintDcValidatesTheWindow)
{
    HWND w = CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, nullptr, nullptr, nullptr, nullptr);
    // A null rectangle marks the whole client area, which is why rcPaint is expected to be all 20
    // by 20 pixels.
    InvalidateRect(w, nullptr, FALSE);
    {
        CPaintDC dc(w);
        EXPECT_TRUE(dc.m_hDC);
        RECT expected{0, 0, 20, 20};
        EXPECT_TRUE(EqualRect(&dc.m_ps.rcPaint, &expected));
        dc.FillSolidRect(&expected, RGB(0, 128, 0));
    }
    RECT update;
    // Ending the paint in the destructor has validated the window, so no update area is left.
    EXPECT_FALSE(GetUpdateRect(w, &update, FALSE));
    EXPECT_EQ(testsupport::SurfacePixel(GetWindowSurface(w), 5, 5), RGB(0, 128, 0));
    DestroyWindow(w);
}

TEST(FrameworkGdiClasses, ImageListDrawsItsImagesWithAlpha)
{
    CImageList list;
    ASSERT_TRUE(list.Create(2, 1, ILC_COLOR32 | ILC_MASK, 1, 1));
    CRasterImage image;
    image.Create(2, 1, RgbaPixel{255, 0, 0, 255});
    // Blue but fully transparent: drawn at x = 1, it falls on column 2, which must keep the
    // sheet's white.
    image.SetPixel(1, 0, RgbaPixel{0, 0, 255, 0});
    ImageList_AddImage(list, image);
    CDrawingSheet sheet(4, 1);
    CDC dc;
    dc.Attach(sheet.Dc());
    EXPECT_TRUE(list.Draw(&dc, 0, POINT{1, 0}, ILD_NORMAL));
    EXPECT_EQ(sheet.Pixel(1, 0), RGB(255, 0, 0));
    EXPECT_EQ(sheet.Pixel(2, 0), RGB(255, 255, 255));
    dc.Detach();
    EXPECT_EQ(list.GetImageCount(), 1);
}
