// The printer's device context: the page it reports, the PDF it writes (to a file and to a private
// CUPS queue), copies, cancelling, and the preview context that draws the same page on screen.
#include "draw/Gdi.h"
#include "draw/PrinterDc.h"
#include "support/TestSupport.h"
#include "support/draw/DrawTestSupport.h"
#include "support/printing/CupsTestDaemon.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <filesystem>

namespace {
PrinterPage A4Page()
{
    PrinterPage page;
    page.dpi = 600;
    page.physicalWidth = 4961;
    page.physicalHeight = 7016;
    page.offsetX = page.offsetY = 100;
    page.printableWidth = page.physicalWidth - 200;
    page.printableHeight = page.physicalHeight - 200;
    return page;
}

// A black box 2 cm square, 1 cm from the printable area's top-left corner (0.1 mm units, y up).
void DrawBox(HDC dc)
{
    SetMapMode(dc, MM_LOMETRIC);
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    const RECT box{100, -100, 300, -300};
    FillRect(dc, &box, black);
    DeleteObject(black);
}


} // namespace

TEST(PrinterDc, ReportsThePageInPrinterDots)
{
    HDC dc = CreatePrinterDCForPage(PrinterDcSetup(), A4Page());
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 600);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 4961);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETY), 100);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 4761);
    // 0.1 mm: 254 units are one inch, 600 dots.
    SetMapMode(dc, MM_LOMETRIC);
    POINT p{254, -254};
    LPtoDP(dc, &p, 1);
    EXPECT_EQ(p.x, 600);
    EXPECT_EQ(p.y, 600);
    EXPECT_TRUE(IsPrinterDC(dc));
    DeleteDC(dc);
}

TEST(PrinterDc, PrintsPagesIntoAPdfFileOfThePaperSize)
{
    testsupport::TempDir folder;
    const std::string path = folder.File("out.pdf");
    HDC dc = CreatePrinterDCForPage(PrinterDcSetup(), A4Page());
    DOCINFOW info;
    const CString output(path.c_str());
    info.lpszDocName = u"Quorvane - Test";
    info.lpszOutput = output.GetString();
    ASSERT_GT(StartDoc(dc, &info), 0);
    for (int page = 0; page < 3; ++page) {
        ASSERT_GT(StartPage(dc), 0);
        DrawBox(dc);
        ASSERT_GT(EndPage(dc), 0);
    }
    ASSERT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    const testsupport::PdfInfo pdf = testsupport::ReadPdfInfo(path);
    EXPECT_EQ(pdf.pages, 3);
    EXPECT_NEAR(pdf.width, 595.3, 1.0);
    EXPECT_NEAR(pdf.height, 842.0, 1.0);
    // The box lies 1 cm inside the printable area, which starts 100 dots from the paper's corner.
    const std::string png = testsupport::RenderPdfPage(path, 1, 60, folder.File("page"));
    ASSERT_FALSE(png.empty());
    cairo_surface_t* picture = cairo_image_surface_create_from_png(png.c_str());
    // At 60 dpi: 10 dots offset, then 1 cm = 23.6 dots; the box's middle at about 10 + 47 = 57.
    EXPECT_EQ(testsupport::SurfacePixel(picture, 57, 57), RGB(0, 0, 0));
    EXPECT_EQ(testsupport::SurfacePixel(picture, 20, 20), RGB(255, 255, 255));
    cairo_surface_destroy(picture);
}

TEST(PrinterDc, ADryRunWithAnEmptyClipDrawsNothing)
{
    HDC printer = CreatePrinterDCForPage(PrinterDcSetup(), A4Page());
    HDC preview = CreatePreviewDC(printer, 496, 702);
    ASSERT_NE(preview, nullptr);
    const int saved = SaveDC(preview);
    IntersectClipRect(preview, 0, 0, 0, 0);
    DrawBox(preview);
    RestoreDC(preview, saved);
    cairo_surface_t* surface = GetBitmapSurface(GetPreviewBitmap(preview));
    EXPECT_EQ(testsupport::SurfacePixel(surface, 50, 50), RGB(255, 255, 255));
    DrawBox(preview);
    surface = GetBitmapSurface(GetPreviewBitmap(preview));
    // The preview maps 600 dots to 60 pixels: the box's middle at about 10 + 47 = 57.
    EXPECT_EQ(testsupport::SurfacePixel(surface, 57, 57), RGB(0, 0, 0));
    DeleteDC(preview);
    DeleteDC(printer);
}

TEST(PrinterDc, PrintsToTheQueueWithItsCopiesAndPaper)
{
    testsupport::CupsTestDaemon cups;
    ASSERT_TRUE(cups.IsRunning()) << cups.GetFailure();
    ASSERT_TRUE(cups.AddPrinter("Test", true));
    PrinterDcSetup setup;
    setup.printer = u"Test";
    setup.paper = 1;       // Letter
    setup.orientation = 2; // landscape
    setup.copies = 2;
    setup.collate = true;
    HDC dc = CreatePrinterDC(setup);
    ASSERT_NE(dc, nullptr);
    // Letter from our PPD: 11 x 8.5 in, the margins of its imageable area (18 pt = 150 dots).
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 6600);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), 5100);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), 150);
    DOCINFOW info;
    info.lpszDocName = u"Quorvane - Memo Style";
    ASSERT_GT(StartDoc(dc, &info), 0);
    for (int page = 0; page < 2; ++page) {
        StartPage(dc);
        DrawBox(dc);
        EndPage(dc);
    }
    ASSERT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    ASSERT_TRUE(cups.WaitForJob("Test"));
    const testsupport::PdfInfo pdf = testsupport::ReadPdfInfo(cups.CapturePath("Test"));
    EXPECT_EQ(pdf.pages, 2);
    EXPECT_NEAR(pdf.width, 792.0, 1.0);
    EXPECT_NEAR(pdf.height, 612.0, 1.0);
    EXPECT_EQ(cups.CapturedCopies("Test"), 2);
}

TEST(PrinterDc, AbortCancelsTheQueuesJob)
{
    testsupport::CupsTestDaemon cups;
    ASSERT_TRUE(cups.IsRunning()) << cups.GetFailure();
    ASSERT_TRUE(cups.AddPrinter("Test", true));
    PrinterDcSetup setup;
    setup.printer = u"Test";
    HDC dc = CreatePrinterDC(setup);
    DOCINFOW info;
    info.lpszDocName = u"Quorvane - Table Style";
    ASSERT_GT(StartDoc(dc, &info), 0);
    for (int page = 0; page < 2; ++page) {
        StartPage(dc);
        DrawBox(dc);
        EndPage(dc);
    }
    AbortDoc(dc);
    DeleteDC(dc);
    EXPECT_FALSE(cups.WaitForJob("Test", 1500));
    EXPECT_EQ(cups.CountJobs("not-completed"), 0);
}

TEST(PrinterDc, AnUnknownQueueRefusesTheDocument)
{
    testsupport::CupsTestDaemon cups;
    ASSERT_TRUE(cups.IsRunning()) << cups.GetFailure();
    PrinterDcSetup setup;
    setup.printer = u"Gone";
    HDC dc = CreatePrinterDC(setup); // the paper's own size with quarter-inch margins
    ASSERT_NE(dc, nullptr);
    DOCINFOW info;
    EXPECT_EQ(StartDoc(dc, &info), SP_ERROR);
    DeleteDC(dc);
}
