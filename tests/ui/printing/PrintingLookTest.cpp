// Pictures of the printing windows in build/look/printing: the print dialog (with the private
// daemon's printers) per style list, the progress dialog, and printed memo pages as the preview draws
// them, at 96 and 144 DPI in the white and the dark theme.
#include "core/paths/Profile.h"
#include "core/windowing/WindowHelpers.h"
#include "draw/Gdi.h"
#include "draw/PrinterDc.h"
#include "items/CContactObj.h"
#include "items/CNoteObj.h"
#include "support/TestSupport.h"
#include "support/draw/DrawTestSupport.h"
#include "support/draw/GoldenCompare.h"
#include "support/printing/CupsTestDaemon.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/printing/CBaseReportViewPrintWnd.h"
#include "ui/printing/CPrintDialogVL.h"
#include "ui/printing/CPrintingDialog.h"
#include "ui/printing/PrintPageFrame.h"
#include "ui/printing/PrintWindows.h"
#include "ui/views/CPrintInfoVL.h"
#include "ui/views/PrintRequest.h"

#include "ui/printing/PrintingLooks.h"

#include <gtest/gtest.h>

#include <cairo.h>
#include <filesystem>
#include <memory>
#include <string>

namespace {

std::string PrintingLook(const std::string& name)
{
    const std::string path = testsupport::LookPath("printing/" + name + ".png");
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    return path;
}
} // namespace

TEST(PrintingLook, PrintDialogPerStyleList)
{
    testsupport::TempHome home;
    testsupport::CupsTestDaemon cups;
    ASSERT_TRUE(cups.IsRunning()) << cups.GetFailure();
    ASSERT_TRUE(cups.AddPrinter("Office_Laser", true));
    ASSERT_TRUE(cups.AddPrinter("Kitchen", false));
    GetPrintRequest().First = COleDateTime(2026, 3, 2, 0, 0, 0);
    GetPrintRequest().Last = COleDateTime(2026, 3, 8, 0, 0, 0);
    const struct {
        int viewKind;
        int style;
        const char* name;
    } cases[] = {{3, 2, "week"}, {5, 9, "contacts"}, {0, 8, "editor"}, {11, 7, "deleted-items"}};
    ForEachLook([&](const std::string& look) {
        for (const auto& c : cases) {
            GetPrintRequest().Style = c.style;
            CPrintDialogVL dialog(CPrintDialogVL::kUseDevModeCopies, c.viewKind, nullptr);
            ASSERT_TRUE(dialog.Create(CPrintDialogVL::kTemplateId, nullptr));
            dialog.ShowWindow(SW_SHOW);
            const std::string path = PrintingLook("print-dialog-" + std::string(c.name) + "-" + look);
            // The week's dialog in the white theme at 96 DPI guards the dialog's drawing; the daemon's
            // folder (a new name each run) is left out of its "Where:" line.
            const bool golden = look == "white-96" && std::string(c.name) == "week";
            if (golden)
                ::SetWindowTextW(::GetDlgItem(dialog.m_hWnd, CPrintDialogVL::kWhereText), u"capture:Office_Laser.out");
            EXPECT_TRUE(testsupport::RenderWindowToPng(dialog.m_hWnd, path));
            dialog.DestroyWindow();
            if (golden) {
                cairo_surface_t* picture = cairo_image_surface_create_from_png(path.c_str());
                EXPECT_LE(testsupport::CompareWithGolden(picture, "print-dialog-week-white-96.png", 8), 200);
                cairo_surface_destroy(picture);
            }
        }
    });
}

TEST(PrintingLook, ProgressDialog)
{
    testsupport::TempHome home;
    ForEachLook([&](const std::string& look) {
        CPrintingDialog progress(nullptr);
        ASSERT_TRUE(progress.Create(CPrintingDialog::kTemplateId, nullptr));
        progress.ShowWindow(SW_SHOW);
        progress.SetLine(CPrintingDialog::kDocumentLine, u"Quorvane - Memo Style");
        progress.SetLine(CPrintingDialog::kPrinterLine, u"Office_Laser");
        progress.SetLine(CPrintingDialog::kPortLine, u"on Office_Laser");
        progress.SetLine(CPrintingDialog::kPageLine, u"Page 2");
        EXPECT_TRUE(testsupport::RenderWindowToPng(progress.m_hWnd, PrintingLook("progress-" + look)));
        progress.DestroyWindow();
    });
}

TEST(PrintingLook, MemoPagesAsThePreviewDrawsThem)
{
    testsupport::TempHome home;
    RegisterPrintWindows();
    auto note = std::make_unique<CNoteObj>();
    note->SetName(u"Garden plans for the spring – Gartenpläne 庭の計画");
    // Notes with their formatting: a heading, bold and coloured words, a list, over two pages.
    CString text;
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}{\\colortbl ;\\red0\\green110\\blue40;\\red190\\green40\\blue0;}"
                      "\\f0\\fs32\\b Spring sowing\\b0\\fs20\\par ";
    for (int i = 1; i <= 60; ++i) {
        CString line;
        line.Format(u"%d. Sow tomatoes, basil and marigolds along the south wall; water every second evening.\r\n", i);
        text += line;
        rtf += std::to_string(i) + ". Sow \\b tomatoes\\b0 , \\cf1 basil\\cf0  and \\i marigolds\\i0  along the south wall; "
               "water \\cf2\\ul every second evening\\ul0\\cf0 .\\par ";
    }
    note->SetNotesText(text, 1 << 20);
    note->SetNotesRtf(CStringA((rtf + "}").c_str()));
    CPrintInfoVL job;
    job.m_selectedItems.Add(tagVItemInfoPrint{5, note.get()});
    job.m_styleInfo.m_texts[1] = u"[Page #]";
    GetPrintRequest().Style = 8;
    PrinterPage page;
    page.physicalWidth = 4961;
    page.physicalHeight = 7016;
    page.offsetX = page.offsetY = 100;
    page.printableWidth = 4761;
    page.printableHeight = 6816;
    HDC printer = CreatePrinterDCForPage(PrinterDcSetup(), page);
    ASSERT_TRUE(job.PreparePrintData(nullptr));
    job.m_styleInfo.m_texts[1] = u"[Page #]";
    ASSERT_GE(BeginPrintJob(printer, job), 2);
    for (int dpi : {96, 144}) {
        const int width = MulDiv(page.physicalWidth, dpi, 600), height = MulDiv(page.physicalHeight, dpi, 600);
        for (int number = 1; number <= 2; ++number) {
            HDC preview = CreatePreviewDC(printer, width, height);
            job.m_nCurPage = UINT(number);
            PrintJobPage(preview, job);
            cairo_surface_t* surface = GetBitmapSurface(GetPreviewBitmap(preview));
            EXPECT_EQ(cairo_surface_write_to_png(surface, PrintingLook("memo-page" + std::to_string(number) + "-" +
                                                                       std::to_string(dpi)).c_str()),
                      CAIRO_STATUS_SUCCESS);
            // The drawing of a memo page is guarded by its golden (text anti-aliasing may stray a little).
            if (dpi == 96 && number == 2)
                EXPECT_LE(testsupport::CompareWithGolden(surface, "memo-page2-96.png", 8), 300);
            DeleteDC(preview);
        }
    }
    DeleteDC(printer);
}

// A printed event list in the table style: the heading row shaded, a frame of 4 units and grid lines of
// 3 between the columns, a row per event; the first page guarded by its golden.
TEST(PrintingLook, TablePagesAsThePreviewDrawsThem)
{
    testsupport::TempHome home;
    RegisterPrintWindows();
    CPrintInfoVL job;
    job.m_nStyle = 7;
    auto* window = new CBaseReportViewPrintWnd;
    window->AddTable(&window->m_table);
    job.m_pPrintWnd.reset(window);
    job.m_styleInfo.m_texts[1] = u"[Page #]";
    CBaseTableReportPrint& table = window->m_table;
    table.m_columns = {{6, u"Subject", 220, 0}, {15, u"Location", 140, 0}, {256, u"Start", 130, 0},
                       {257, u"End", 130, 0}, {18, u"Categories", 120, 0}};
    const char16_t* subjects[] = {u"Team stand-up", u"Dentist – Dr. Ødegaard", u"Quarterly review with finance",
                                  u"Lunch with Grace", u"Sailing club: spring regatta", u"庭の計画 (garden)",
                                  u"Parents' evening", u"Budget 2027 draft due"};
    const char16_t* places[] = {u"Room 4.12", u"Strandkaien 4, Bergen", u"Board room", u"Café Nordlys", u"Harbour",
                                u"", u"St. Mary's School", u"Online"};
    for (int i = 0; i < 8; ++i) {
        CString start, end;
        start.Format(u"Mon 3/%d/2027 %d:00 AM", 1 + i, 8 + i % 4);
        end.Format(u"Mon 3/%d/2027 %d:30 AM", 1 + i, 8 + i % 4);
        table.m_rows.push_back({subjects[i], places[i], start, end, i % 3 == 0 ? u"Business" : u"Personal"});
    }
    PrinterPage page;
    page.physicalWidth = 4961;
    page.physicalHeight = 7016;
    page.offsetX = page.offsetY = 100;
    page.printableWidth = 4761;
    page.printableHeight = 6816;
    HDC printer = CreatePrinterDCForPage(PrinterDcSetup(), page);
    ASSERT_EQ(BeginPrintJob(printer, job), 1);
    for (int dpi : {96, 144}) {
        HDC preview = CreatePreviewDC(printer, MulDiv(page.physicalWidth, dpi, 600), MulDiv(page.physicalHeight, dpi, 600));
        job.m_nCurPage = 1;
        PrintJobPage(preview, job);
        cairo_surface_t* surface = GetBitmapSurface(GetPreviewBitmap(preview));
        EXPECT_EQ(cairo_surface_write_to_png(surface, PrintingLook("table-page1-" + std::to_string(dpi)).c_str()),
                  CAIRO_STATUS_SUCCESS);
        if (dpi == 96)
            EXPECT_LE(testsupport::CompareWithGolden(surface, "table-page1-96.png", 8), 300);
        DeleteDC(preview);
    }
    DeleteDC(printer);
}

TEST(PrintingLook, CardPagesAsThePreviewDrawsThem)
{
    testsupport::TempHome home;
    RegisterPrintWindows();
    const struct {
        const char16_t* last;
        const char16_t* first;
        const char16_t* company;
    } people[] = {{u"Adams", u"Grace", u"Harbour Freight Ltd."}, {u"Baker", u"Tom", u"Baker & Sons"},
                  {u"Brown", u"Lena", u""}, {u"Ødegaard", u"Siri", u"Nordlys AS"}, {u"山田", u"花子", u"山田商事"},
                  {u"42nd Street Deli", u"", u"42nd Street Deli"}};
    std::vector<std::unique_ptr<CContactObj>> contacts;
    CPrintInfoVL job;
    for (const auto& person : people) {
        auto contact = std::make_unique<CContactObj>();
        contact->SetFieldText(0, person.last);
        contact->SetFieldText(1, person.first);
        contact->SetFieldText(5, person.last);
        contact->SetFieldText(7, person.company);
        contact->SetFieldText(8, u"Buyer");
        contact->SetName(person.last);
        job.m_selectedItems.Add(tagVItemInfoPrint{4, contact.get()});
        contacts.push_back(std::move(contact));
    }
    GetPrintRequest().Style = 9;
    PrinterPage page;
    page.physicalWidth = 4961;
    page.physicalHeight = 7016;
    page.offsetX = page.offsetY = 100;
    page.printableWidth = 4761;
    page.printableHeight = 6816;
    HDC printer = CreatePrinterDCForPage(PrinterDcSetup(), page);
    ASSERT_TRUE(job.PreparePrintData(nullptr));
    ASSERT_GE(BeginPrintJob(printer, job), 1);
    for (int dpi : {96, 144}) {
        HDC preview = CreatePreviewDC(printer, MulDiv(page.physicalWidth, dpi, 600), MulDiv(page.physicalHeight, dpi, 600));
        job.m_nCurPage = 1;
        PrintJobPage(preview, job);
        EXPECT_EQ(cairo_surface_write_to_png(GetBitmapSurface(GetPreviewBitmap(preview)),
                                             PrintingLook("card-page1-" + std::to_string(dpi)).c_str()),
                  CAIRO_STATUS_SUCCESS);
        if (dpi == 96)
            EXPECT_LE(testsupport::CompareWithGolden(GetBitmapSurface(GetPreviewBitmap(preview)), "card-page1-96.png", 8),
                      300);
        DeleteDC(preview);
    }
    DeleteDC(printer);
}
